/*
 * Shows the thermograms of one inspection as cards and lets the user create, open, reorder, delete
 * and import them. m_thermograms holds the records in shown order and the model holds the rows
 * built from them, so both must change together. Changes are written to the database first and
 * then read back through _loadData(). Pictures take a separate path: rows first get a placeholder
 * and a key, the model hands out the keys not yet asked for, background workers decode them in
 * batches, and the results are put into the rows that still carry those keys.
 */
#include "screens/thermography/thermografie_list_page.h"

#include "screens/shared/record_card_look.h"
#include "screens/thermography/thermografie_live_link.h"

#include "l10n/app_localizations.h"
#include "screens/thermography/thermogram_detail_page.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "screens/thermography/thermogram_radiometric_actions.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/thermal/irbridge_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QCache>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcThermografie, "rovelin.thermografie")

// The pictures of a camera-dialog import, worked through one after another.
struct CameraImportRun
{
    QStringList paths; // oldest first
    int next = 0;
    // Each different message once, in the order they came.
    QStringList messages;
    // The first record the run created, selected at the end; empty as long as none was made.
    std::optional<qint64> firstId;
};

namespace {

const QColor kGrey = AppTheme::color(u"grey500");
const QSize kThumbnailBox(48, 36);
// Pictures decoded by one worker before their thumbnails go in: the first screenful comes soon.
constexpr int kThumbnailBatch = 32;
// Workers decoding at the same time: a few, so that the list itself stays quick while a long one
// is decoded.
const int kThumbnailWorkers = std::max(2, QThread::idealThreadCount() / 4);

// Rethrowing is how the exception behind the pointer can be looked at. The pointer must not be
// null, and the catch-all turns what is no std::exception into a general text.
QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Onbekende fout");
    }
}

// Decoded thumbnails by file, change time and size: a list that is opened again decodes nothing.
QMutex g_thumbnailMutex;
// Entries go in at the default cost of 1, so the limit is 400 pictures, after which the least
// recently used go. Lookups need the mutex as well, since object() changes the order of use.
QCache<QString, QImage> g_thumbnails(400);

// Gives for instance "/a/b.jpg|1700000000000|52341". A file that is rewritten normally gets
// another key, so its old thumbnail is no longer found and needs no explicit removal.
QString thumbnailKey(const QString &path)
{
    const QFileInfo info(path);
    return path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('|') + QString::number(info.size());
}

} // namespace

// ---- ThermogramListModel ----

ThermogramListModel::Row ThermogramListModel::_rowOf(const Thermogram &thermogram, int position) const
{
    const qint64 id = thermogram.id().value_or(0);
    const QString code = thermogram.classification();
    const QString subtitle = ThermografieListPage::_subtitle(thermogram);
    Row row;
    row.key = QStringLiteral("r:%1").arg(id);
    row.values.insert(CardRole::RecordId, id);
    row.values.insert(Qt::DisplayRole, ThermografieListPage::title(thermogram, position));
    row.values.insert(CardRole::Subtitle, subtitle);
    if (!subtitle.isEmpty())
        row.values.insert(Qt::ToolTipRole, subtitle);
    row.values.insert(CardRole::BadgeColor, ThermografieListPage::badgeColor(code));
    row.values.insert(CardRole::BadgeLabel, code);
    row.values.insert(Qt::AccessibleTextRole, code);
    QImage thumbnail = m_placeholder;
    QString file;
    // The key goes into the row as soon as there is a picture file, which is what makes
    // takePendingThumbnails() ask for it. The picture and its file go in only once decoded; a null
    // entry means that decoding failed, and the placeholder stays.
    if (const std::optional<QString> source = ThermografieListPage::thumbnailSource(thermogram)) {
        const QString key = thumbnailKey(*source);
        row.values.insert(ThumbnailKeyRole, key);
        if (const auto in = m_thumbnails.constFind(key); in != m_thumbnails.constEnd() && !in->isNull()) {
            thumbnail = *in;
            file = *source;
        }
    }
    row.values.insert(CardRole::Thumbnail, thumbnail);
    row.values.insert(ThumbnailFileRole, file);
    return row;
}

void ThermogramListModel::setThermograms(const std::vector<Thermogram> &thermograms)
{
    std::vector<Row> rows;
    rows.reserve(thermograms.size());
    int position = 0;
    for (const Thermogram &thermogram : thermograms)
        rows.push_back(_rowOf(thermogram, ++position));
    // Thumbnails of pictures no row shows any longer go.
    QSet<QString> shown;
    for (const Row &row : rows)
        if (const QVariant key = row.values.value(ThumbnailKeyRole); key.isValid())
            shown.insert(key.toString());
    // Both sets are pruned by the same keys. A result still under way for a dropped key is then
    // ignored by setThumbnails(), and the picture can be asked for again if a row shows it later.
    m_thumbnails.removeIf([&shown](const auto &entry) { return !shown.contains(entry.key()); });
    m_asked.removeIf([&shown](const QString &key) { return !shown.contains(key); });
    setRows(std::move(rows));
}

void ThermogramListModel::updateThermogram(const Thermogram &thermogram, int position)
{
    setRow(_rowOf(thermogram, position));
}

// Takes everything up to the third part from the end. "/a|b.jpg|1700|52" has the parts "/a",
// "b.jpg", "1700" and "52", which gives "/a|b.jpg".
QString ThermogramListModel::fileOf(const QString &key)
{
    // The path may hold the separator itself; the change time and size never do.
    return key.section(QLatin1Char('|'), 0, -3);
}

// Hands out each key once: it is marked as asked in the same pass, so two rows with the same
// picture give one key, and a second call before the result arrives gives nothing for it.
QStringList ThermogramListModel::takePendingThumbnails()
{
    QStringList keys;
    for (const Row &row : rows()) {
        const QString key = row.values.value(ThumbnailKeyRole).toString();
        if (key.isEmpty() || m_thumbnails.contains(key) || m_asked.contains(key))
            continue;
        m_asked.insert(key);
        keys << key;
    }
    return keys;
}

void ThermogramListModel::setThumbnails(const QList<std::pair<QString, QImage>> &thumbnails)
{
    QSet<QString> arrived;
    for (const auto &[key, thumbnail] : thumbnails) {
        if (!m_asked.remove(key))
            continue; // no row shows that picture any longer
        // A null picture is stored too. It marks the file as tried, so that an unreadable one is
        // not handed out again at every load.
        m_thumbnails.insert(key, thumbnail);
        if (!thumbnail.isNull())
            arrived.insert(key);
    }
    if (arrived.isEmpty())
        return;
    // All rows are looked through, as more than one may show the same picture. Each match goes
    // through setRow() as a changed copy, so that the model handles it like any other row change.
    for (int i = 0; i < rowCount(); ++i) {
        const QString key = rows()[size_t(i)].values.value(ThumbnailKeyRole).toString();
        if (key.isEmpty() || !arrived.contains(key))
            continue;
        Row changed = rows()[size_t(i)];
        changed.values.insert(CardRole::Thumbnail, m_thumbnails.value(key));
        changed.values.insert(ThumbnailFileRole, fileOf(key));
        setRow(std::move(changed));
    }
}

// ---- What a card shows ----

QString ThermografieListPage::title(const Thermogram &thermogram, int position)
{
    // The position is the 1-based place in the list, not the id: the third record without a
    // location and with id 17 becomes "3. Thermogram #17".
    const QString location = thermogram.locationFull();
    return QString::number(position) + QStringLiteral(". ") +
           (location.isEmpty() ? QStringLiteral("Thermogram #") + QString::number(thermogram.id().value_or(0))
                               : location);
}

// Joins what is there: a maximum of 65.4, a reference of 22.1 and the description "Kast" give "T
// max 65.4 °C  ·  ΔT 43.3 K  —  Kast". A reference without a maximum shows nothing, and with
// neither readings nor description the result is empty.
QString ThermografieListPage::_subtitle(const Thermogram &thermogram)
{
    QString temperature;
    if (thermogram.tMax()) {
        temperature =
            QStringLiteral("T max ") + QString::number(*thermogram.tMax(), 'f', 1) + QStringLiteral(" °C");
        if (thermogram.tRef())
            temperature += QStringLiteral("  ·  ΔT ") +
                           QString::number(*thermogram.tMax() - *thermogram.tRef(), 'f', 1) +
                           QStringLiteral(" K");
    }
    QStringList parts;
    if (!temperature.isEmpty())
        parts << temperature;
    if (!thermogram.description().isEmpty())
        parts << thermogram.description();
    return parts.join(QStringLiteral("  —  "));
}

// The comparison is exact, upper and lower case included; an empty or unknown code gets grey.
QColor ThermografieListPage::badgeColor(const QString &classification)
{
    if (classification == QLatin1String("Rd"))
        return QColor(0xF4, 0x43, 0x36);
    if (classification == QLatin1String("Or"))
        return QColor(0xFF, 0x98, 0x00);
    if (classification == QLatin1String("Ge"))
        return QColor(0xFB, 0xC0, 0x2D);
    if (classification == QLatin1String("Bl"))
        return QColor(0x21, 0x96, 0xF3);
    if (classification == QLatin1String("Pa"))
        return QColor(0x9C, 0x27, 0xB0);
    return kGrey;
}

// The rendered picture comes first, the radiometric image only when there is no such file. A path
// whose file has gone is passed over, so a caller gets a path that existed at the moment of
// asking.
std::optional<QString> ThermografieListPage::thumbnailSource(const Thermogram &thermogram)
{
    for (const std::optional<QString> &candidate :
         {thermogram.renderPath(), thermogram.radiometricImagePath()})
        if (candidate && !candidate->isEmpty() && QFileInfo(*candidate).isFile())
            return candidate;
    return std::nullopt;
}

void ThermografieListPage::_clearThumbnailCache()
{
    QMutexLocker lock(&g_thumbnailMutex);
    g_thumbnails.clear();
}

std::optional<QImage> ThermografieListPage::_cachedThumbnail(const QString &path)
{
    const QString key = thumbnailKey(path);
    QMutexLocker lock(&g_thumbnailMutex);
    // The copy is made under the lock: the pointer belongs to the cache, and another thread's
    // insert could delete what it points to.
    if (const QImage *cached = g_thumbnails.object(key))
        return *cached;
    return std::nullopt;
}

// The lock is held for the lookup and the insert but not for the decoding, so workers decode side
// by side. Two of them may decode the same file at once; the later insert then replaces the
// earlier one.
QImage ThermografieListPage::_thumbnail(const QString &path)
{
    QMutex &mutex = g_thumbnailMutex;
    QCache<QString, QImage> &cache = g_thumbnails;
    const QString key = thumbnailKey(path);
    {
        QMutexLocker lock(&mutex);
        if (const QImage *cached = cache.object(key))
            return *cached;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling while reading saves memory and time on large pictures. 96 is twice the card's 48,
    // enough for a screen with a pixel ratio of 2. A picture of 640 × 480 becomes 96 × 72; the
    // 64-bit product cannot overflow, and the minimum of 1 keeps a very wide picture from getting
    // height 0.
    if (size.isValid() && size.width() > 96)
        reader.setScaledSize(QSize(96, std::max(1, int(qint64(size.height()) * 96 / size.width()))));
    QImage image = reader.read();
    // A failure is not cached here, so a later call tries the file again.
    if (image.isNull())
        return image;
    QMutexLocker lock(&mutex);
    // The cache takes ownership of the new object and may delete it at any later insert; the
    // caller gets the separate, implicitly shared value.
    cache.insert(key, new QImage(image));
    return image;
}

QImage ThermografieListPage::_cardThumbnail(const QImage &decoded, qreal devicePixelRatio)
{
    const QSize box = kThumbnailBox;
    // The image has real device pixels, while the ratio set on it lets all painting below use the
    // 48 × 36 card coordinates.
    QImage out(box * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, box.width(), box.height()), 4, 4);
    painter.setClipPath(clip);
    // The decoding workers leave null pictures out, so this branch, with its shared icon, runs for
    // the placeholder the constructor makes. The 18-pixel icon at (15, 9) is centred in the 48 ×
    // 36 box.
    if (decoded.isNull()) {
        painter.fillRect(QRectF(0, 0, box.width(), box.height()), AppTheme::color(u"grey200"));
        static const QIcon thermometer = menuIcon(QStringLiteral("thermostat"), kGrey);
        thermometer.paint(&painter, QRect(15, 9, 18, 18));
        return out;
    }
    // The larger factor fills the whole box and lets the excess fall outside the clip. An upright
    // 72 × 96 picture gets max(0.667, 0.375), becomes 48 × 64 and starts at y = -14, so that its
    // middle shows.
    const double s = std::max(double(box.width()) / decoded.width(), double(box.height()) / decoded.height());
    const QSizeF scaled(decoded.width() * s, decoded.height() * s);
    painter.drawImage(
        QRectF(QPointF((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2), scaled),
        decoded);
    return out;
}

// ---- Life ----

namespace {

RecordListPage::Config listConfig()
{
    CardDelegate::Look look = RecordCardLook::framedCardLook(QMargins(12, 8, 4, 8), 32, 10);
    look.frameInset = 12;
    look.badgeLabelPixelSize = 15; // 11 points
    look.thumbnailSize = kThumbnailBox;
    look.subtitlePixelSize = 12;
    look.subtitleColor = AppTheme::colors().onSurfaceVariant;
    // Beside the detail pane the list is too narrow for the readings and the description
    // together, and cutting the end would hide ΔT on every card: the line breaks at its
    // separators onto a second one, and only that one is cut.
    look.subtitleLines = 2;
    // These must stay equal, spaces included, to the separators _subtitle() puts in, or the line
    // has no known place to break.
    look.subtitleSeparators = {QStringLiteral("  ·  "), QStringLiteral("  —  ")};
    return {.contentName = QStringLiteral("thermografieBody"),
            .listName = QStringLiteral("thermogramList"),
            .emptyText = QStringLiteral("Nog geen thermogrammen.\nVoeg een radiometrisch FLIR-beeld en een "
                                        "gewone foto toe via \"Nieuw thermogram\"."),
            .placeholder = QStringLiteral("Selecteer een thermogram om de details te bekijken."),
            .dividerName = QStringLiteral("paneDivider"),
            .newButtonText = QStringLiteral("Nieuw thermogram"),
            .newButtonName = QStringLiteral("newThermogramButton"),
            .look = look};
}

} // namespace

ThermografieListPage::ThermografieListPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : RecordListPage(listConfig(), parent), m_inspectionId(inspectionId), m_services(services),
      m_db(services.stores)
{
    setObjectName(QStringLiteral("thermografieListPage"));

    // The app bar, with the camera entries while a camera import is offered.
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Thermografie"));
    m_liveButton = new QToolButton(m_appBar);
    m_liveButton->setObjectName(QStringLiteral("liveButton"));
    m_liveButton->setText(QStringLiteral("Live koppelen"));
    m_liveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_liveButton->setIcon(screenIcon(QStringLiteral("wifi")));
    m_liveButton->setAutoRaise(true);
    // A press does nothing while an import runs, even if the button has not been disabled yet.
    connect(m_liveButton, &QToolButton::clicked, this, [this] {
        if (m_liveLink && !m_busyText)
            m_liveLink->start();
    });
    m_appBar->addActionWidget(m_liveButton);
    m_cameraButton = new QToolButton(m_appBar);
    m_cameraButton->setObjectName(QStringLiteral("cameraButton"));
    m_cameraButton->setText(QStringLiteral("Van camera"));
    m_cameraButton->setIcon(screenIcon(QStringLiteral("download")));
    m_cameraButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_cameraButton->setAutoRaise(true);
    connect(m_cameraButton, &QToolButton::clicked, this, [this] { _importFromCamera(); });
    m_appBar->addActionWidget(m_cameraButton);
    barLayout()->addWidget(m_appBar);

    // The navigation bar.
    barLayout()->addWidget(new InspectionNavBar(inspectionId, true, NavSection::thermografie, false, this));

    // The live camera link's status bar, shown while the link is on.
    ThermografieLiveLink::Host host;
    // The link works through these two calls into the page: it brings in a file as a new record
    // and selects it. They hold the bare page, which is why the destructor deletes the link before
    // anything else is taken down.
    host.importAsNew = [this](const QString &path, auto done) { _importAsNew(path, std::move(done)); };
    host.selectInSplitView = [this](std::optional<qint64> id) { _selectInSplitView(id); };
    m_liveLink = new ThermografieLiveLink(std::move(host), this);
    connect(m_liveLink, &ThermografieLiveLink::statusChanged, this, [this] { _updateCameraButtons(); });
    barLayout()->addWidget(m_liveLink);

    // Progress of an import.
    m_busyBox = new QWidget(this);
    auto *busyLayout = new QVBoxLayout(m_busyBox);
    busyLayout->setContentsMargins(0, 0, 0, 4);
    busyLayout->setSpacing(2);
    auto *busyBar = new QProgressBar(m_busyBox);
    busyBar->setObjectName(QStringLiteral("busyBar"));
    // An empty range makes the bar run without a percentage.
    busyBar->setRange(0, 0);
    busyBar->setTextVisible(false);
    busyBar->setFixedHeight(4);
    busyLayout->addWidget(busyBar);
    m_busyLabel = new QLabel(m_busyBox);
    m_busyLabel->setObjectName(QStringLiteral("busyText"));
    m_busyLabel->setAlignment(Qt::AlignCenter);
    m_busyLabel->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    busyLayout->addWidget(m_busyLabel);
    m_busyBox->hide();
    barLayout()->addWidget(m_busyBox);

    m_model = new ThermogramListModel(this);
    // Set before any rows exist, as _rowOf() copies the placeholder into each row it builds.
    m_model->setPlaceholder(_cardThumbnail(QImage(), devicePixelRatioF()));
    setListModel(m_model);
    _updateCardActions();
    // Space opens the current card as Enter does.
    cards()->listView()->installEventFilter(this);

    _updateCameraButtons();
    // The first load waits for the event loop, so that the page is fully constructed when it runs
    // and an error can be shown. With the page as context, the call is dropped if the page goes
    // first.
    QTimer::singleShot(0, this, [this] { _loadData(); });
}

ThermografieListPage::~ThermografieListPage()
{
    // The editor in the pane writes its last texts while the list is still whole.
    m_closing = true;
    // The link goes first: no picture arrives into a list being taken down.
    delete m_liveLink.data();
    // Done here and not left to the base class, because this class's members are gone by the time
    // the base destructor runs. With m_closing set, the view's callbacks return without touching
    // the list.
    dropEditor();
}

// Null while no thermogram is open in the pane.
ThermogramDetailView *ThermografieListPage::detailView() const
{
    return qobject_cast<ThermogramDetailView *>(editor());
}

bool ThermografieListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cards()->listView() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        const QModelIndex current = cards()->listView()->currentIndex();
        // An id of 0 stands for a record without one. Then, or without a current card, Space goes
        // on to the base class; otherwise the event ends here, so that the list does not act on it
        // too.
        if (const qint64 id = current.isValid() ? current.data(CardRole::RecordId).toLongLong() : 0) {
            recordActivated(id);
            return true;
        }
    }
    return RecordListPage::eventFilter(watched, event);
}

// Measures the whole window, not this page, to choose between showing a record beside the list and
// opening a page for it.
bool ThermografieListPage::_windowIsWide() const
{
    return window()->width() >= splitWidth;
}

// Delete, beside the detail pane the chevron, and the grip.
void ThermografieListPage::_updateCardActions()
{
    QList<CardDelegate::Action> actions = {
        {.name = QStringLiteral("deleteButton"),
         .icon = cachedScreenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")),
         .toolTip = QStringLiteral("Verwijderen")},
    };
    // The available actions depend on the split, so splitChanged() has the whole set built again.
    if (isSplit())
        actions.append(
            {.name = QStringLiteral("chevron"),
             .icon = cachedScreenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary")),
             .iconSize = 20,
             .passive = true});
    actions.append(RecordCardLook::gripAction(AppTheme::color(u"textSecondary")));
    cards()->setCardActions(std::move(actions), true);
}

void ThermografieListPage::splitChanged()
{
    _updateCardActions();
}

void ThermografieListPage::_updateCameraButtons()
{
    // Asked again at each update, so a change in availability shows after the next load, link
    // status or busy text.
    const bool offered = ThermogramRadiometricActions::cameraImportAvailable();
    // Both entries wait while the link is on or an import runs.
    const bool free =
        !m_busyText && (!m_liveLink || m_liveLink->status() == ThermografieLiveLink::Status::off);
    m_liveButton->setVisible(offered);
    m_liveButton->setEnabled(free);
    m_cameraButton->setVisible(offered);
    m_cameraButton->setEnabled(free);
}

// The text is also the lock: while it is set, _importFromCamera() returns at once and both camera
// buttons are disabled. Passing no value ends the busy state.
void ThermografieListPage::_setBusyText(const std::optional<QString> &text)
{
    m_busyText = text;
    m_busyLabel->setText(text.value_or(QString()));
    m_busyBox->setVisible(text.has_value());
    _updateCameraButtons();
}

// ---- Loading ----

void ThermografieListPage::_loadData()
{
    // Read into a local list first, so that a failed read leaves the records and cards on screen
    // as they were.
    std::vector<Thermogram> loaded;
    if (!guardedLoad(this, lcThermografie, "reading the thermograms failed:", [&] {
            loaded = m_db.drawings().getThermogrammen(m_inspectionId);
        }))
        return;
    m_thermograms = std::move(loaded);
    // The selected record may have been deleted meanwhile. The editor is then closed before the
    // rows change, so the pane does not keep showing a record the list no longer has.
    if (selectedId() && std::none_of(m_thermograms.begin(), m_thermograms.end(),
                                     [this](const Thermogram &t) { return t.id() == selectedId(); }))
        showRecord(std::nullopt);
    m_model->setThermograms(m_thermograms);
    cards()->setLoading(false);
    _updateCameraButtons();
    _decodeThumbnails();
}

// Starts workers until the limit is reached or the queue is empty, and is called again by each
// batch that arrives. With 100 pictures and two workers, 32 and 32 start and 36 wait; the first to
// finish takes 32 of those, the next the last 4.
void ThermografieListPage::_decodeThumbnails()
{
    m_thumbnailQueue += m_model->takePendingThumbnails();
    // Read here, since the workers must not touch the widget.
    const qreal dpr = devicePixelRatioF();
    QPointer<ThermografieListPage> self(this);
    while (m_decoders < kThumbnailWorkers && !m_thumbnailQueue.isEmpty()) {
        QStringList keys = m_thumbnailQueue.mid(0, kThumbnailBatch);
        m_thumbnailQueue.remove(0, keys.size());
        ++m_decoders;
        runInBackground(
            this,
            [keys = std::move(keys), dpr] {
                QList<std::pair<QString, QImage>> out;
                for (const QString &key : keys) {
                    const QImage decoded = ThermografieListPage::_thumbnail(ThermogramListModel::fileOf(key));
                    out.append({key, decoded.isNull() ? QImage() : _cardThumbnail(decoded, dpr)});
                }
                return out;
            },
            [self](const QList<std::pair<QString, QImage>> &thumbnails) {
                if (!self || self->m_closing)
                    return;
                // The place is given back on failure as well; a count that stayed up would in the
                // end keep new batches from starting.
                --self->m_decoders;
                self->m_model->setThumbnails(thumbnails);
                self->_decodeThumbnails();
            },
            [self](const std::exception_ptr &) {
                if (self && !self->m_closing)
                    --self->m_decoders;
            });
    }
}

// ---- The thermogram beside the list ----

QWidget *ThermografieListPage::makeEditor(qint64 id)
{
    // The view may call back while the page is being taken down, so each callback checks both the
    // guarded pointer and m_closing before using the page.
    QPointer<ThermografieListPage> self(this);
    ThermogramDetailView::Callbacks callbacks;
    // Both come from inside the view: the selection is cleared once its call is over.
    callbacks.onClose = [self] {
        if (self && !self->m_closing)
            self->_clearSelectionLater();
    };
    callbacks.onChanged = [self](const Thermogram &thermogram) {
        if (self && !self->m_closing)
            self->_onViewChanged(thermogram);
    };
    callbacks.onMissing = [self] {
        if (self && !self->m_closing)
            self->_clearSelectionLater();
    };
    return new ThermogramDetailView(id, m_inspectionId, m_services, std::move(callbacks), detailPane());
}

void ThermografieListPage::_clearSelectionLater()
{
    QTimer::singleShot(0, this, [this] {
        // Checked again, as the page may have begun to close between the request and this call.
        if (!m_closing)
            showRecord(std::nullopt);
    });
}

// Takes over what the view reports without reading the database. An id that is not in the list is
// ignored.
void ThermografieListPage::_onViewChanged(const Thermogram &thermogram)
{
    const auto entry = std::find_if(m_thermograms.begin(), m_thermograms.end(),
                                    [&thermogram](const Thermogram &t) { return t.id() == thermogram.id(); });
    if (entry == m_thermograms.end())
        return;
    *entry = thermogram;
    // The position is the index plus one, as in setThermograms(), so the number in the title stays
    // the same. A newly rendered picture gives the row a new key, hence the decoding that follows.
    m_model->updateThermogram(thermogram, int(entry - m_thermograms.begin()) + 1);
    _decodeThumbnails();
}

// The page may change or remove the record, so the list is read again when it returns.
void ThermografieListPage::openRecordPage(qint64 id)
{
    pushListDetailPage(
        this, [this, id] { return new ThermogramDetailPage(id, m_inspectionId, m_services); },
        [this] { _loadData(); });
}

// ---- Actions ----

Thermogram ThermografieListPage::_newThermogram(qint64 sortOrder) const
{
    // Callers pass the number of records already there as the order: with three records the new
    // one gets 3.
    ThermogramFields fields;
    fields.classification = QStringLiteral("Ge");
    fields.palette = QStringLiteral("iron");
    fields.colorDist = QStringLiteral("linear");
    fields.sortOrder = sortOrder;
    return Thermogram(m_inspectionId, fields);
}

void ThermografieListPage::newRequested()
{
    _create();
}

void ThermografieListPage::_create()
{
    const bool wide = _windowIsWide();
    qint64 id = 0;
    if (!guarded(
            this, lcThermografie, "creating a thermogram failed:",
            [&] { id = m_db.drawings().insertThermogram(_newThermogram(qint64(m_thermograms.size()))); },
            QStringLiteral("Aanmaken mislukt: ")))
        return;
    // In the split view the record must be in the list before it can be selected, so the load
    // comes first. Otherwise openRecordPage() reloads on the way back.
    if (wide) {
        _loadData();
        showRecord(id);
    } else {
        openRecordPage(id);
    }
}

void ThermografieListPage::reorderRequested(int row, int dropRow)
{
    _reorder(row, dropRow);
}

void ThermografieListPage::_reorder(int oldIndex, int dropIndex)
{
    // False means that nothing moved, and then nothing is written.
    if (!moveRecord(m_thermograms, oldIndex, dropIndex))
        return;
    std::vector<qint64> ids;
    for (const Thermogram &t : m_thermograms)
        if (t.id())
            ids.push_back(*t.id());
    // The whole list is rebuilt, as the titles start with the position: moving the fourth card to
    // the top renumbers the first three as well.
    m_model->setThermograms(m_thermograms);
    if (!guarded(this, lcThermografie,
                 "storing the order failed:", [&] { m_db.drawings().updateThermogramOrder(ids); }))
        return;
    // The records carry their new places, so that no later write of the editor puts back the
    // order it loaded.
    _loadData();
    if (ThermogramDetailView *view = detailView())
        for (const Thermogram &t : m_thermograms)
            if (t.id() == view->thermogramId())
                view->_adoptSortOrder(t.sortOrder());
}

void ThermografieListPage::deleteRequested(qint64 id)
{
    // A copy of the record goes on, because the list may be loaded again while the question is
    // open.
    if (const std::optional<Thermogram> chosen = recordWithId(m_thermograms, id))
        _delete(*chosen);
}

void ThermografieListPage::_delete(const Thermogram &thermogram)
{
    const bool nl = AppLocalizations::current().isNl();
    // The dialog runs its own event loop, in which the page can be destroyed; the pointer is
    // tested before any member is used again.
    QPointer<ThermografieListPage> self(this);
    const QString shown = thermogram.id() ? cards()->recordTitle(*thermogram.id()) : QString();
    const bool yes = ConfirmDialog::askDelete(
        this, QStringLiteral("Thermogram verwijderen"),
        shown.isEmpty() ? QString() : QStringLiteral("Thermogram ") + shown,
        QStringLiteral("Weet je zeker dat je dit thermogram en de bijbehorende beelden wilt "
                       "verwijderen?"),
        nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
        nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
    if (!self || !yes || !thermogram.id())
        return;
    // The editor goes now, so that its last write comes before the row is deleted.
    if (selectedId() == thermogram.id())
        showRecord(std::nullopt);
    // The row goes before the files. When the database refuses, the method returns with the
    // pictures still on disk, and the reload shows what is really stored.
    if (!guarded(
            this, lcThermografie,
            "deleting a thermogram failed:", [&] { m_db.drawings().deleteThermogram(*thermogram.id()); },
            QStringLiteral("Verwijderen mislukt: "))) {
        _loadData();
        return;
    }
    // The side files are worked out from the radiometric path, as the record itself does not list
    // them here.
    QList<std::optional<QString>> files;
    files << thermogram.radiometricPath();
    for (const QString &side : IrbridgeService::companionFiles(thermogram.radiometricPath()))
        files << side;
    files << thermogram.renderPath() << thermogram.photoPath();
    ThermogramFileService::deleteFiles(files);
    _loadData();
}

void ThermografieListPage::_importFromCamera()
{
    if (m_busyText)
        return;
    QPointer<ThermografieListPage> self(this);
    const QStringList chosen = ThermogramRadiometricActions::showCameraDialog(this, true);
    if (!self || chosen.isEmpty())
        return;
    auto run = std::make_shared<CameraImportRun>();
    // The dialog's choice is walked backwards to get the oldest first, so that c, b, a is imported
    // as a, b, c and the records are added in that order.
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
        run->paths << *it;
    _importNext(run);
}

// Does one picture and is called again from its completion, so imports never overlap and each new
// record counts the ones before it. The shared run lives on in the completion callback until the
// last picture is done.
void ThermografieListPage::_importNext(std::shared_ptr<CameraImportRun> run)
{
    const int n = int(run->paths.size());
    if (run->next >= n) {
        // The busy state ends before the selection and the message, so the camera buttons are free
        // again unless the link holds them.
        _setBusyText(std::nullopt);
        _selectInSplitView(run->firstId);
        QString text = n == 1 ? QStringLiteral("1 thermogram geïmporteerd.")
                              : QString::number(n) + QStringLiteral(" thermogrammen geïmporteerd.");
        for (const QString &message : run->messages)
            text += QLatin1Char('\n') + message;
        SnackBar::show(this, text);
        return;
    }
    const int i = run->next + 1;
    _setBusyText(QStringLiteral("Importeren ") + QString::number(i) + QStringLiteral(" van ") +
                 QString::number(n) + QStringLiteral("…"));
    _importAsNew(run->paths[run->next],
                 [this, run](std::optional<qint64> id, std::optional<QString> message) {
                     // The same cause often repeats for several pictures; it is listed once.
                     if (message && !run->messages.contains(*message))
                         run->messages << *message;
                     // Stays at the first id that came. A picture for which no record could be
                     // made leaves it empty for the next one.
                     if (!run->firstId)
                         run->firstId = id;
                     ++run->next;
                     _importNext(run);
                 });
}

// Creates a record, then fills it from the file in the background. Every path ends in done, which
// the caller needs to go on: an id with a message means that the record exists but something went
// wrong, no id that none was made.
void ThermografieListPage::_importAsNew(
    const QString &path, std::function<void(std::optional<qint64>, std::optional<QString>)> done)
{
    qint64 id = 0;
    std::optional<Thermogram> fresh;
    try {
        // Counted in the database rather than in m_thermograms, which may not have been reloaded
        // since another record was added.
        const qint64 count = qint64(m_db.drawings().getThermogrammen(m_inspectionId).size());
        id = m_db.drawings().insertThermogram(_newThermogram(count));
        // Read back so that the import works on the record as stored, with its id.
        fresh = m_db.drawings().getThermogram(id);
    } catch (const std::exception &e) {
        qCWarning(lcThermografie) << "creating a thermogram for an import failed:" << errorText(e);
        // The id is still 0 when counting or inserting failed. A later failure, in reading back,
        // passes on the id of the record that was made.
        done(id ? std::optional<qint64>(id) : std::nullopt, errorText(e));
        return;
    }
    if (!fresh) {
        _loadData();
        done(id, std::nullopt);
        return;
    }
    runInBackground(
        this,
        [thermogram = *fresh, path] { return ThermogramFileService::importRadiometric(thermogram, path); },
        [this, id, done](const ThermogramFileResult &result) {
            // The reload comes before done, because done may select the new record and the list
            // must have it by then. The same holds after a failure, where the record remains.
            _loadData();
            done(id, result.message);
        },
        [this, id, done](const std::exception_ptr &error) {
            _loadData();
            done(id, exceptionText(error));
        });
}

// In a narrow window nothing is opened, so an import does not take the user away from the list.
void ThermografieListPage::_selectInSplitView(std::optional<qint64> id)
{
    if (id && _windowIsWide())
        showRecord(*id);
}
