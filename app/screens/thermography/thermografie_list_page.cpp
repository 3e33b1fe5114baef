#include "screens/thermography/thermografie_list_page.h"

#include "screens/thermography/thermografie_live_link.h"

#include "l10n/app_localizations.h"
#include "screens/thermography/thermogram_detail_page.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "services/database/database_service.h"
#include "services/thermal/irbridge_service.h"
#include "services/thermal/thermogram_file_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/worker_hand_over.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QCache>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <numeric>
#include <vector>

#include <algorithm>

Q_LOGGING_CATEGORY(lcThermografie, "rovelin.thermografie")

// The pictures of a camera-dialog import, worked through one after another.
struct CameraImportRun
{
    QStringList paths; // oldest first
    int next = 0;
    QStringList messages;
    std::optional<qint64> firstId;
};

namespace {

const QColor kRed = AppTheme::color(u"red500");
const QColor kGrey = AppTheme::color(u"grey500");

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

// The thumbnail: the picture cropped to fill 48 × 36 with corners rounded by 4.
QPixmap thumbnailPixmap(const QImage &image, qreal dpr)
{
    const QSize box(48, 36);
    QPixmap out(box * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, box.width(), box.height()), 4, 4);
    painter.setClipPath(clip);
    if (image.isNull()) {
        painter.fillRect(QRectF(0, 0, box.width(), box.height()), AppTheme::color(u"grey200"));
        static const QIcon thermometer = menuIcon(QStringLiteral("thermostat"), kGrey);
        thermometer.paint(&painter, QRect(15, 9, 18, 18));
        return out;
    }
    const double s = std::max(double(box.width()) / image.width(), double(box.height()) / image.height());
    const QSizeF scaled(image.width() * s, image.height() * s);
    painter.drawImage(
        QRectF(QPointF((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2), scaled),
        image);
    return out;
}

// The classification badge: a circle of radius 16 with the code in white bold 11-point text.
QPixmap badgePixmap(const QString &code, qreal dpr)
{
    QPixmap out(QSize(32, 32) * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThermografieListPage::badgeColor(code));
    painter.drawEllipse(QRectF(0, 0, 32, 32));
    QFont font = painter.font();
    font.setPointSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, code);
    return out;
}

} // namespace

// ---- ThermogramCard ----

ThermogramCard::ThermogramCard(const Thermogram &thermogram, int position, bool split, QWidget *parent)
    : QFrame(parent), m_id(thermogram.id().value_or(0))
{
    setObjectName(QStringLiteral("thermogramCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 4, 8);
    row->setSpacing(10);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("classificationBadge"));
    m_badge->setFixedSize(32, 32);
    m_badge->setAlignment(Qt::AlignCenter);
    row->addWidget(m_badge);
    m_thumbnail = new QLabel(this);
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnail->setFixedSize(48, 36);
    row->addWidget(m_thumbnail);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(15);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette subtitlePalette = m_subtitle->palette();
    subtitlePalette.setColor(QPalette::WindowText, AppTheme::colors().onSurfaceVariant);
    m_subtitle->setPalette(subtitlePalette);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    static const QIcon deleteIcon = screenIcon(QStringLiteral("delete"), kRed);
    m_delete->setIcon(deleteIcon);
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Verwijderen"));
    connect(m_delete, &QToolButton::clicked, this, &ThermogramCard::deleteRequested);
    row->addWidget(m_delete);
    if (split) {
        m_chevron = new QLabel(this);
        m_chevron->setObjectName(QStringLiteral("chevron"));
        static const QIcon chevron =
            screenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary"));
        m_chevron->setPixmap(chevron.pixmap(20, 20));
        row->addWidget(m_chevron);
    }
    m_handle = new DragHandle(this);
    row->addWidget(m_handle);
    setThermogram(thermogram, position, false);
}

void ThermogramCard::setThermogram(const Thermogram &thermogram, int position, bool decodeThumbnail)
{
    const QString code = thermogram.classification();
    m_badgeCode = code;
    m_badge->setPixmap(badgePixmap(code, devicePixelRatioF()));
    m_badge->setAccessibleName(code);
    m_titleText = ThermografieListPage::title(thermogram, position);
    m_subtitleText = ThermografieListPage::_subtitle(thermogram);
    m_subtitle->setVisible(!m_subtitleText.isEmpty());
    _elideSubtitle();
    const std::optional<QString> source = ThermografieListPage::thumbnailSource(thermogram);
    m_pendingThumbnail.clear();
    if (!source) {
        setThumbnail(QString(), QImage());
        return;
    }
    if (const std::optional<QImage> cached = ThermografieListPage::_cachedThumbnail(*source)) {
        setThumbnail(*source, *cached);
    } else if (decodeThumbnail) {
        setThumbnail(*source, ThermografieListPage::_thumbnail(*source));
    } else {
        // Decoded in the background by the list; the placeholder until then.
        setThumbnail(QString(), QImage());
        m_pendingThumbnail = *source;
    }
}

void ThermogramCard::setThumbnail(const QString &file, const QImage &image)
{
    if (!file.isEmpty() && file == m_pendingThumbnail)
        m_pendingThumbnail.clear();
    m_thumbnailFile = image.isNull() ? QString() : file;
    m_thumbnail->setPixmap(thumbnailPixmap(image, devicePixelRatioF()));
}

void ThermogramCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ThermogramCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &colors = AppTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    const qreal inset = focused ? 1.0 : 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(colors.surface);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, 12, 12);
    if (m_selected) {
        painter.setBrush(listSelectionTint());
        painter.drawRoundedRect(box, 12, 12);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focused ? colors.primary : colors.outline.lighter(150), focused ? 2 : 1));
    painter.drawRoundedRect(box, 12, 12);
}

void ThermogramCard::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
}

void ThermogramCard::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

// The subtitle on one line, cut with an ellipsis. Beside the detail pane the list is too narrow
// for temperatures and description together, and cutting the end would hide ΔT on every card:
// then the line breaks at its separators onto a second line, and only that one is cut.
void ThermogramCard::_elideSubtitle()
{
    // The title keeps to its line as well, cut with an ellipsis rather than mid-letter.
    const int titleWidth = m_title->width();
    const QString title = titleWidth > 0
                              ? m_title->fontMetrics().elidedText(m_titleText, Qt::ElideRight, titleWidth)
                              : m_titleText;
    if (title != m_title->text())
        m_title->setText(title);

    const int width = std::max(0, m_subtitle->width());
    const QFontMetrics metrics = m_subtitle->fontMetrics();
    QString shown = m_subtitleText;
    if (width > 0 && metrics.horizontalAdvance(m_subtitleText) > width) {
        static const QRegularExpression separator(QStringLiteral("  [·—]  "));
        QStringList pieces;
        QStringList separators;
        qsizetype from = 0;
        for (const QRegularExpressionMatch &match : separator.globalMatch(m_subtitleText)) {
            pieces << m_subtitleText.mid(from, match.capturedStart() - from);
            separators << match.captured();
            from = match.capturedEnd();
        }
        pieces << m_subtitleText.mid(from);
        QString first = pieces.front();
        qsizetype next = 1;
        while (next < pieces.size() &&
               metrics.horizontalAdvance(first + separators[next - 1] + pieces[next]) <= width) {
            first += separators[next - 1] + pieces[next];
            ++next;
        }
        QString second;
        for (qsizetype k = next; k < pieces.size(); ++k)
            second += (k > next ? separators[k - 1] : QString()) + pieces[k];
        shown = metrics.elidedText(first, Qt::ElideRight, width);
        if (!second.isEmpty())
            shown += QLatin1Char('\n') + metrics.elidedText(second, Qt::ElideRight, width);
    }
    if (shown != m_subtitle->text())
        m_subtitle->setText(shown);
    m_subtitle->setToolTip(m_subtitleText);
}

void ThermogramCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    _elideSubtitle();
}

void ThermogramCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

void ThermogramCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- What a card shows ----

QString ThermografieListPage::title(const Thermogram &thermogram, int position)
{
    const QString location = thermogram.locationFull();
    return QString::number(position) + QStringLiteral(". ") +
           (location.isEmpty() ? QStringLiteral("Thermogram #") + QString::number(thermogram.id().value_or(0))
                               : location);
}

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

std::optional<QString> ThermografieListPage::thumbnailSource(const Thermogram &thermogram)
{
    for (const std::optional<QString> &candidate :
         {thermogram.renderPath(), thermogram.radiometricImagePath()})
        if (candidate && !candidate->isEmpty() && QFileInfo(*candidate).isFile())
            return candidate;
    return std::nullopt;
}

namespace {

// Decoded thumbnails by file, change time and size: a list that is built again decodes nothing.
QMutex g_thumbnailMutex;
QCache<QString, QImage> g_thumbnails(400);

} // namespace

void ThermografieListPage::_clearThumbnailCache()
{
    QMutexLocker lock(&g_thumbnailMutex);
    g_thumbnails.clear();
}

namespace {

QString thumbnailKey(const QString &path)
{
    const QFileInfo info(path);
    return path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('|') + QString::number(info.size());
}

} // namespace

std::optional<QImage> ThermografieListPage::_cachedThumbnail(const QString &path)
{
    const QString key = thumbnailKey(path);
    QMutexLocker lock(&g_thumbnailMutex);
    if (const QImage *cached = g_thumbnails.object(key))
        return *cached;
    return std::nullopt;
}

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
    if (size.isValid() && size.width() > 96)
        reader.setScaledSize(QSize(96, std::max(1, int(qint64(size.height()) * 96 / size.width()))));
    QImage image = reader.read();
    if (image.isNull())
        return image;
    QMutexLocker lock(&mutex);
    cache.insert(key, new QImage(image));
    return image;
}

// ---- Life ----

ThermografieListPage::ThermografieListPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.database)
{
    setObjectName(QStringLiteral("thermografieListPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The app bar, with the camera entries while a camera import is offered.
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Thermografie"));
    m_liveButton = new QToolButton(m_appBar);
    m_liveButton->setObjectName(QStringLiteral("liveButton"));
    m_liveButton->setText(QStringLiteral("Live koppelen"));
    m_liveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_liveButton->setIcon(screenIcon(QStringLiteral("wifi")));
    m_liveButton->setAutoRaise(true);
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
    layout->addWidget(m_appBar);

    // The navigation bar.
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::thermografie, false, this));

    // The live camera link's status bar, shown while the link is on.
    ThermografieLiveLink::Host host;
    host.importAsNew = [this](const QString &path, auto done) { _importAsNew(path, std::move(done)); };
    host.selectInSplitView = [this](std::optional<qint64> id) { _selectInSplitView(id); };
    m_liveLink = new ThermografieLiveLink(std::move(host), this);
    connect(m_liveLink, &ThermografieLiveLink::statusChanged, this, [this] { _updateCameraButtons(); });
    layout->addWidget(m_liveLink);

    // Progress of an import.
    m_busyBox = new QWidget(this);
    auto *busyLayout = new QVBoxLayout(m_busyBox);
    busyLayout->setContentsMargins(0, 0, 0, 4);
    busyLayout->setSpacing(2);
    m_busyBar = new QProgressBar(m_busyBox);
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(4);
    busyLayout->addWidget(m_busyBar);
    m_busyLabel = new QLabel(m_busyBox);
    m_busyLabel->setObjectName(QStringLiteral("busyText"));
    m_busyLabel->setAlignment(Qt::AlignCenter);
    m_busyLabel->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    busyLayout->addWidget(m_busyLabel);
    m_busyBox->hide();
    layout->addWidget(m_busyBox);

    // The list and, when wide, the detail pane.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("thermografieBody"));
    const ListColumn list = addListColumn(m_body);
    QHBoxLayout *row = list.row;
    m_listColumn = list.column;
    m_listStack = list.stack;
    m_empty =
        new QLabel(QStringLiteral("Nog geen thermogrammen.\nVoeg een radiometrisch FLIR-beeld en een gewone "
                                  "foto toe via \"Nieuw thermogram\"."));
    m_empty->setObjectName(QStringLiteral("emptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_empty->setStyleSheet(AppTheme::css(u"color: @grey500;"));
    m_listStack->addWidget(m_empty);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("thermogramScrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *scrollContent = new QWidget;
    auto *scrollLayout = new QVBoxLayout(scrollContent);
    scrollLayout->setContentsMargins(12, 12, 12, 80);
    m_column = new ReorderableColumn(scrollContent);
    m_column->setObjectName(QStringLiteral("thermogramColumn"));
    m_column->setSpacing(8);
    connect(m_column, &ReorderableColumn::reorderRequested, this,
            [this](int oldIndex, int newIndex) { _reorder(oldIndex, newIndex); });
    scrollLayout->addWidget(m_column);
    scrollLayout->addStretch(1);
    m_scroll->setWidget(scrollContent);
    m_listStack->addWidget(m_scroll);
    std::tie(m_divider, m_pane, m_paneLayout, m_paneHint) =
        addListOutlinePane(m_body, row, QStringLiteral("Selecteer een thermogram om de details te bekijken."),
                           16)
            .parts();
    layout->addWidget(m_body, 1);
    m_body->installEventFilter(this);

    // "Nieuw thermogram".
    m_fab = newRecordButton(QStringLiteral("Nieuw thermogram"), QStringLiteral("newThermogramButton"), this);
    connect(m_fab, &QPushButton::clicked, this, [this] { _create(); });

    _updateCameraButtons();
    _applyLayout();
    _loadData();
}

ThermografieListPage::~ThermografieListPage()
{
    // The editor in the pane writes its last texts while the list is still whole.
    m_closing = true;
    // The link goes first: no picture arrives into a list being taken down.
    delete m_liveLink.data();
    delete m_detailView.data();
}

bool ThermografieListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        _applyLayout();
    return QWidget::eventFilter(watched, event);
}

bool ThermografieListPage::_windowIsWide() const
{
    return window()->width() >= splitWidth;
}

void ThermografieListPage::_applyLayout()
{
    // The cards are made once the page has its width, not before and again after.
    const bool first = !m_laidOut && m_body->width() > 0 && m_body->isVisible();
    if (first)
        m_laidOut = true;
    const bool changed =
        updateListSplit(m_split, m_body, splitWidth, m_listColumn, listWidth, m_divider, m_pane);
    if ((changed || first) && !m_loading) {
        _buildList();
        _buildDetailPane();
    }
}

void ThermografieListPage::_updateCameraButtons()
{
    const bool offered = ThermogramDetailView::cameraImportAvailable();
    // Both entries wait while the link is on or an import runs.
    const bool free =
        !m_busyText && (!m_liveLink || m_liveLink->status() == ThermografieLiveLink::Status::off);
    m_liveButton->setVisible(offered);
    m_liveButton->setEnabled(free);
    m_cameraButton->setVisible(offered);
    m_cameraButton->setEnabled(free);
}

void ThermografieListPage::_setBusyText(const std::optional<QString> &text)
{
    m_busyText = text;
    m_busyLabel->setText(text.value_or(QString()));
    m_busyBox->setVisible(text.has_value());
    _updateCameraButtons();
}

// ---- Loading and building ----

void ThermografieListPage::_loadData()
{
    std::vector<Thermogram> loaded;
    if (!guardedLoad(this, lcThermografie, "reading the thermograms failed:", [&] {
            loaded = m_db.getThermogrammen(m_inspectionId);
        }))
        return;
    m_thermograms = std::move(loaded);
    m_loading = false;
    if (m_selectedId && std::none_of(m_thermograms.begin(), m_thermograms.end(),
                                     [this](const Thermogram &t) { return t.id() == m_selectedId; }))
        m_selectedId.reset();
    _updateCameraButtons();
    _buildList();
    _buildDetailPane();
}

QList<ThermogramCard *> ThermografieListPage::cards() const
{
    return cardsIn<ThermogramCard>(m_column);
}

ThermogramCard *ThermografieListPage::card(qint64 thermogramId) const
{
    return cardWithId(cards(), thermogramId, &ThermogramCard::thermogramId);
}

void ThermografieListPage::_buildList()
{
    m_column->clear();
    if (m_loading || !m_laidOut) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    if (m_thermograms.empty()) {
        m_listStack->setCurrentWidget(m_empty);
        return;
    }
    int position = 0;
    for (const Thermogram &thermogram : m_thermograms) {
        auto *card = new ThermogramCard(thermogram, ++position, m_split);
        card->setSelected(m_split && thermogram.id() && thermogram.id() == m_selectedId);
        const qint64 id = thermogram.id().value_or(-1);
        connect(card, &ThermogramCard::tapped, this, [this, id] { _tap(id); });
        connect(card, &ThermogramCard::deleteRequested, this, [this, id] {
            if (const std::optional<Thermogram> chosen = recordWithId(m_thermograms, id))
                _delete(*chosen);
        });
        m_column->addRow(card, card->dragHandle());
    }
    m_listStack->setCurrentWidget(m_scroll);
    _decodeThumbnails();
}

void ThermografieListPage::_decodeThumbnails()
{
    QStringList pending;
    for (ThermogramCard *card : cards())
        if (!card->pendingThumbnail().isEmpty() && !pending.contains(card->pendingThumbnail()))
            pending << card->pendingThumbnail();
    if (pending.isEmpty())
        return;
    runInBackground(
        this,
        [pending] {
            QList<QImage> images(pending.size());
            std::vector<qsizetype> indices(size_t(pending.size()));
            std::iota(indices.begin(), indices.end(), qsizetype(0));
            QImage *const decoded = images.data();
            blockingMapHandedOver(indices, [&pending, decoded](qsizetype i) {
                decoded[i] = ThermografieListPage::_thumbnail(pending[i]);
            });
            QList<std::pair<QString, QImage>> out;
            for (qsizetype i = 0; i < pending.size(); ++i)
                out.append({pending[i], images[i]});
            return out;
        },
        [this](const QList<std::pair<QString, QImage>> &decoded) {
            for (ThermogramCard *card : cards())
                for (const auto &[path, image] : decoded)
                    if (card->pendingThumbnail() == path)
                        card->setThumbnail(path, image);
        },
        [](const std::exception_ptr &) {});
}

void ThermografieListPage::_buildDetailPane()
{
    const auto dropView = [this] {
        if (m_detailView) {
            m_detailView->hide();
            m_detailView->deleteLater();
            m_detailView = nullptr;
        }
    };
    if (!m_split) {
        dropView();
        return;
    }
    if (m_detailView && m_selectedId && m_detailView->thermogramId() == *m_selectedId)
        return;
    dropView();
    m_paneHint->setVisible(!m_selectedId);
    if (!m_selectedId)
        return;
    QPointer<ThermografieListPage> self(this);
    ThermogramDetailView::Callbacks callbacks;
    callbacks.onClose = [self] {
        if (self && !self->m_closing)
            self->_select(std::nullopt);
    };
    callbacks.onChanged = [self](const Thermogram &thermogram) {
        if (self && !self->m_closing)
            self->_onViewChanged(thermogram);
    };
    callbacks.onMissing = [self] {
        if (self && !self->m_closing)
            self->_select(std::nullopt);
    };
    m_detailView =
        new ThermogramDetailView(*m_selectedId, m_inspectionId, m_services, std::move(callbacks), m_pane);
    m_paneLayout->addWidget(m_detailView, 1);
}

void ThermografieListPage::_onViewChanged(const Thermogram &thermogram)
{
    const auto entry = std::find_if(m_thermograms.begin(), m_thermograms.end(),
                                    [&thermogram](const Thermogram &t) { return t.id() == thermogram.id(); });
    if (entry == m_thermograms.end())
        return;
    *entry = thermogram;
    if (ThermogramCard *shown = card(thermogram.id().value_or(-1)))
        shown->setThermogram(thermogram, int(entry - m_thermograms.begin()) + 1);
}

void ThermografieListPage::_select(std::optional<qint64> id)
{
    m_selectedId = id;
    for (ThermogramCard *card : cards())
        card->setSelected(m_split && id && card->thermogramId() == *id);
    // Deferred: the view that asked may be in the middle of its own action.
    QPointer<ThermografieListPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && !self->m_closing)
                self->_buildDetailPane();
        },
        Qt::QueuedConnection);
}

void ThermografieListPage::_tap(qint64 thermogramId)
{
    if (m_split)
        _select(thermogramId);
    else
        _openPage(thermogramId);
}

void ThermografieListPage::_openPage(qint64 id)
{
    pushListDetailPage(
        this, [this, id] { return new ThermogramDetailPage(id, m_inspectionId, m_services); },
        [this] { _loadData(); });
}

// ---- Actions ----

Thermogram ThermografieListPage::_newThermogram(qint64 sortOrder) const
{
    ThermogramFields fields;
    fields.classification = QStringLiteral("Ge");
    fields.palette = QStringLiteral("iron");
    fields.colorDist = QStringLiteral("linear");
    fields.sortOrder = sortOrder;
    return Thermogram(m_inspectionId, fields);
}

void ThermografieListPage::_create()
{
    const bool wide = _windowIsWide();
    qint64 id = 0;
    if (!guarded(
            this, lcThermografie, "creating a thermogram failed:",
            [&] { id = m_db.insertThermogram(_newThermogram(qint64(m_thermograms.size()))); },
            QStringLiteral("Aanmaken mislukt: ")))
        return;
    if (wide) {
        _loadData();
        _select(id);
    } else {
        _openPage(id);
    }
}

void ThermografieListPage::_reorder(int oldIndex, int newIndex)
{
    if (!moveRecord(m_thermograms, oldIndex, newIndex))
        return;
    std::vector<qint64> ids;
    for (const Thermogram &t : m_thermograms)
        if (t.id())
            ids.push_back(*t.id());
    _buildList();
    if (!guarded(this, lcThermografie, "storing the order failed:", [&] { m_db.updateThermogramOrder(ids); }))
        return;
    // The records carry their new places, so that no later write of the editor puts back the
    // order it loaded.
    _loadData();
    if (m_detailView)
        for (const Thermogram &t : m_thermograms)
            if (t.id() == m_detailView->thermogramId())
                m_detailView->_adoptSortOrder(t.sortOrder());
}

void ThermografieListPage::_delete(const Thermogram &thermogram)
{
    const bool nl = AppLocalizations::current().isNl();
    QPointer<ThermografieListPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Thermogram verwijderen"),
        QStringLiteral("Weet je zeker dat je dit thermogram en de bijbehorende beelden wilt "
                       "verwijderen?"),
        nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
        nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
    if (!self || !yes || !thermogram.id())
        return;
    if (m_selectedId == thermogram.id()) {
        m_selectedId.reset();
        for (ThermogramCard *card : cards())
            card->setSelected(false);
        // The editor goes now, so that its last write comes before the row is deleted.
        delete m_detailView.data();
        m_detailView = nullptr;
        m_paneHint->setVisible(true);
    }
    if (!guarded(
            this, lcThermografie, "deleting a thermogram failed:",
            [&] { m_db.deleteThermogram(*thermogram.id()); }, QStringLiteral("Verwijderen mislukt: "))) {
        _loadData();
        return;
    }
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
    const QStringList chosen = ThermogramDetailView::showCameraDialog(this, true);
    if (!self || chosen.isEmpty())
        return;
    auto run = std::make_shared<CameraImportRun>();
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
        run->paths << *it;
    _importNext(run);
}

void ThermografieListPage::_importNext(std::shared_ptr<CameraImportRun> run)
{
    const int n = int(run->paths.size());
    if (run->next >= n) {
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
                     if (message && !run->messages.contains(*message))
                         run->messages << *message;
                     if (!run->firstId)
                         run->firstId = id;
                     ++run->next;
                     _importNext(run);
                 });
}

void ThermografieListPage::_importAsNew(
    const QString &path, std::function<void(std::optional<qint64>, std::optional<QString>)> done)
{
    qint64 id = 0;
    std::optional<Thermogram> fresh;
    try {
        const qint64 count = qint64(m_db.getThermogrammen(m_inspectionId).size());
        id = m_db.insertThermogram(_newThermogram(count));
        fresh = m_db.getThermogram(id);
    } catch (const std::exception &e) {
        qCWarning(lcThermografie) << "creating a thermogram for an import failed:" << errorText(e);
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
            _loadData();
            done(id, result.message);
        },
        [this, id, done](const std::exception_ptr &error) {
            _loadData();
            done(id, exceptionText(error));
        });
}

void ThermografieListPage::_selectInSplitView(std::optional<qint64> id)
{
    if (id && _windowIsWide())
        _select(*id);
}
