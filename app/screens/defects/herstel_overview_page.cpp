/*
 * Shows the defects of one inspection beside the repair editor of the selected one, and sends or
 * fetches their repairs in the background. _loadData fills m_defects and m_records, from which the
 * list, the detail panel and the button states are drawn. Each save in the panel's editor comes
 * back through a callback that updates m_records, the list and the buttons. _pushAll and _syncAll
 * hand copies of the records to a background call and merge the outcome into m_records afterwards;
 * m_pushing and m_syncing block a second start and disable the panel meanwhile. _redraw applies
 * these flags, so it has to follow a change of them or of the panel.
 */
#include "screens/defects/herstel_overview_page.h"

#include "screens/defects/herstel_editor.h"
#include "screens/shared/photo_container.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/stores.h"
#include "services/exchange/herstel_sync_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"
#include "widgets/wrapping_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

// The category has the same name as the one in the editor, so one logging rule covers both.
Q_LOGGING_CATEGORY(lcHerstelOverview, "rovelin.herstel")

namespace {

// The codes are compared with regard to case; an unknown or empty code gets the grey at the end.
QColor classificationColor(const QString &code)
{
    if (code == QLatin1String("Rd"))
        return QColor("#F44336");
    if (code == QLatin1String("Or"))
        return QColor("#FF9800");
    if (code == QLatin1String("Ge"))
        return QColor("#FBC02D");
    if (code == QLatin1String("Bl"))
        return QColor("#2196F3");
    if (code == QLatin1String("Pa"))
        return QColor("#9C27B0");
    return QColor("#9E9E9E");
}

QIcon classificationBadge(const QString &code)
{
    // Drawn at 64 pixels although the list shows its icons at 32, so the badge is scaled down
    // rather than up.
    QPixmap pixmap(64, 64);
    // A new pixmap has undefined content, so without this the corners outside the circle could
    // show noise.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(classificationColor(code));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(pixmap.rect());
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, code);
    return QIcon(pixmap);
}

// Every text of the panel wraps, inside a word too: a long word without spaces (a location
// typed as one) never widens the panel past the window.
WrappingLabel *greyText(const QString &text, int pointSize, QWidget *parent)
{
    auto *label = new WrappingLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setStyleSheet(AppTheme::css(u"color: @grey700;"));
    return label;
}

} // namespace

// The selected defect read-only, and its repair in an editor.
class HerstelOverviewPage::DetailPanel : public QScrollArea
{
public:
    // Reads the repair record from the database itself rather than from m_records, so a panel
    // built after a fetch shows what is stored. Selecting a defect without a record creates one
    // here. The defect is only read during construction and no reference to it is kept.
    DetailPanel(const Defect &defect, std::function<void(const Herstel &)> onChanged, ScreenServices services,
                QWidget *parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("detailPanel_%1").arg(defect.id().value_or(0)));
        setFrameShape(QFrame::NoFrame);
        // The content follows the width of the viewport, and with the horizontal scroll bar off
        // the texts have to wrap to stay readable.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        DatabaseService &db = services.database;
        // The fallback 0 does not come into play: _replacePanel builds a panel only for a defect
        // whose id equals the selected one.
        const qint64 defectId = defect.id().value_or(0);
        std::optional<Herstel> record = db.stores().herstel().getHerstel(defectId);
        if (!record) {
            // The new row is read back so that the editor starts from what the database holds. If
            // that read finds nothing, a record with the returned id stands in, so record is
            // filled from here on. m_records learns of the new row at the editor's first save or
            // at the next load.
            const qint64 id = db.stores().herstel().insertHerstel(Herstel(defectId));
            record = db.stores().herstel().getHerstel(defectId);
            if (!record)
                record = Herstel(defectId, HerstelFields{.id = id});
        }

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(0);
        column->addWidget(new SectionHeader(QStringLiteral("Gebrek"), nullptr, content));
        auto *label = new WrappingLabel(defectLabel(defect), content);
        label->setObjectName(QStringLiteral("defectLabel"));
        QFont labelFont = label->font();
        labelFont.setPointSize(16);
        labelFont.setWeight(QFont::DemiBold);
        label->setFont(labelFont);
        column->addWidget(label);
        if (!defect.installationComponent().isEmpty()) {
            column->addSpacing(2);
            column->addWidget(greyText(defect.installationComponent(), 13, content));
        }
        if (!defect.description().isEmpty()) {
            column->addSpacing(8);
            auto *description = new WrappingLabel(defect.description(), content);
            column->addWidget(description);
        }
        if (!defect.toelichting().isEmpty()) {
            column->addSpacing(4);
            column->addWidget(greyText(defect.toelichting(), 13, content));
        }
        column->addSpacing(12);
        auto *photos = new QHBoxLayout;
        photos->setSpacing(12);
        for (int n : {1, 2}) {
            PhotoContainer::Config config;
            config.label = QStringLiteral("Foto %1").arg(n);
            config.photoPath = n == 1 ? defect.photo1Path() : defect.photo2Path();
            config.aspectRatio = 4.0 / 3.0;
            config.readOnly = true;
            photos->addWidget(new PhotoContainer(std::move(config), services.photos, content), 1);
        }
        column->addLayout(photos);
        column->addSpacing(16);
        auto *divider = new QFrame(content);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(AppTheme::css(u"color: @divider;"));
        column->addWidget(divider);
        column->addSpacing(16);
        column->addWidget(new SectionHeader(QStringLiteral("Herstel"), nullptr, content));
        editor = new HerstelEditor(*record, 4, std::move(onChanged), services, content);
        column->addWidget(editor);
        column->addSpacing(16);
        column->addStretch(1);
        // Follows the filling of the layout, because a layout added to the content after setWidget
        // would leave it invisible. The scroll area takes ownership of content, which was made
        // without a parent.
        setWidget(content);
    }

    // Owned by the content widget, so it lives as long as the panel; the page uses it to save, to
    // replace the record or to stop the closing write.
    HerstelEditor *editor = nullptr;
};

HerstelOverviewPage::HerstelOverviewPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.database)
{
    setObjectName(QStringLiteral("herstelOverviewPage"));
    auto *appBar = new AppBar(this);
    appBar->setTitle(QStringLiteral("Herstel"));
    m_pushButton =
        appBar->addIconAction(menuIcon(QStringLiteral("cloud_upload"), AppTheme::colors().onSurface),
                              QStringLiteral("Herstelde gebreken naar Firebase sturen"));
    m_pushButton->setObjectName(QStringLiteral("pushAllButton"));
    // Falls back to another icon when the menu icon comes out null, since the button would
    // otherwise have no picture.
    if (m_pushButton->icon().isNull())
        m_pushButton->setIcon(screenIcon(QStringLiteral("share"), AppTheme::colors().onSurface));
    connect(m_pushButton, &QToolButton::clicked, this, &HerstelOverviewPage::_pushAll);
    m_syncButton = appBar->addIconAction(screenIcon(QStringLiteral("refresh"), AppTheme::colors().onSurface),
                                         QStringLiteral("Alle herstelmeldingen ophalen"));
    m_syncButton->setObjectName(QStringLiteral("syncAllButton"));
    connect(m_syncButton, &QToolButton::clicked, this, &HerstelOverviewPage::_syncAll);
    // Both buttons stay hidden until _redraw knows, after loading, whether there is something to
    // send or fetch.
    m_pushButton->hide();
    m_syncButton->hide();

    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    // Has to be added first: _redraw selects the loading page by index 0, and a stacked widget
    // starts on its first page.
    m_body->addWidget(loadingPage);
    m_empty = new QLabel(QStringLiteral("Geen gebreken voor deze inspectie"));
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(AppTheme::css(u"color: @grey500;"));
    m_body->addWidget(m_empty);

    m_split = new QWidget;
    auto *row = new QHBoxLayout(m_split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_list = new QListWidget(m_split);
    m_list->setObjectName(QStringLiteral("defectList"));
    m_list->setFixedWidth(320);
    m_list->setIconSize(QSize(32, 32));
    m_list->setFrameShape(QFrame::NoFrame);
    // The id is taken from the item before _select runs, because _select rebuilds the list and
    // thereby deletes the item. Selecting an item from code does not emit itemClicked, so
    // _rebuildList does not lead back here.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { _select(item->data(Qt::UserRole).toLongLong()); });
    row->addWidget(m_list);
    auto *divider = new QFrame(m_split);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    divider->setStyleSheet(AppTheme::css(u"color: @divider; background: @divider;"));
    row->addWidget(divider);
    auto *detail = new QWidget(m_split);
    m_detailArea = new QVBoxLayout(detail);
    m_detailArea->setContentsMargins(0, 0, 0, 0);
    m_noSelection = new QLabel(QStringLiteral("Selecteer een gebrek"), detail);
    m_noSelection->setAlignment(Qt::AlignCenter);
    m_noSelection->setStyleSheet(AppTheme::css(u"color: @grey500;"));
    m_detailArea->addWidget(m_noSelection);
    row->addWidget(detail, 1);
    m_body->addWidget(m_split);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_body, 1);
    // Loading waits for the event loop, so the constructor returns with the spinner as the current
    // page. With this as context the call is dropped if the page is deleted first.
    QTimer::singleShot(0, this, &HerstelOverviewPage::_loadData);
}

HerstelOverviewPage::~HerstelOverviewPage()
{
    // The panel saves while the page still stands.
    if (m_panel) {
        guardedOnLeave(this, lcHerstelOverview,
                       "saving the repair on leaving failed:", [&] { m_panel->editor->_save(); });
        // Without this the editor's destructor would write again when QWidget deletes the
        // children. By then m_records is gone, while the editor's callback would still reach for
        // it through the page.
        m_panel->editor->discardOnClose();
    }
}

QString HerstelOverviewPage::defectLabel(const Defect &defect)
{
    // The list, the panel and the batch entries take their label from here, so a defect reads the
    // same in each of them.
    return HerstelBatch::defectLabel(defect.locationFull(), defect.id().value_or(0));
}

// Answers a copy, so a change to it reaches the page only through _putRecord; nullopt means the
// defect has no record in m_records.
std::optional<Herstel> HerstelOverviewPage::recordOf(qint64 defectId) const
{
    for (const auto &[id, record] : m_records) {
        if (id == defectId)
            return record;
    }
    return std::nullopt;
}

HerstelEditor *HerstelOverviewPage::panelEditor() const
{
    return m_panel ? m_panel->editor : nullptr;
}

void HerstelOverviewPage::_putRecord(qint64 defectId, const Herstel &record)
{
    // Replaces an existing entry in place and appends otherwise, which keeps one entry per defect;
    // recordOf stops at the first match and relies on that.
    for (auto &[id, stored] : m_records) {
        if (id == defectId) {
            stored = record;
            return;
        }
    }
    m_records.append({defectId, record});
}

void HerstelOverviewPage::_loadData()
{
    m_loading = true;
    m_defects.clear();
    m_records.clear();
    // The defects and their repair records in one read, the records in one query.
    std::vector<Defect> defects;
    QHash<qint64, Herstel> records;
    m_db.readBatch([&] {
        defects = m_db.stores().defects().getDefects(m_inspectionId);
        records = m_db.stores().herstel().getHerstelForInspection(m_inspectionId);
    });
    for (const Defect &defect : defects) {
        if (defect.classification() == QLatin1String("I"))
            continue;
        m_defects.append(defect);
        // A defect without a stored record stays in m_defects but gets no entry in m_records; the
        // list then shows it as not repaired.
        if (defect.id()) {
            const auto record = records.constFind(*defect.id());
            if (record != records.constEnd())
                m_records.append({*defect.id(), *record});
        }
    }
    bool kept = false;
    // The test on m_selectedId is needed because two empty optionals compare equal: without it, a
    // defect without an id would count as the kept selection when nothing is selected.
    for (const Defect &defect : m_defects)
        kept = kept || (m_selectedId && defect.id() == m_selectedId);
    // A selection that is gone moves to the first defect: with 7 selected and only 3 and 5 loaded,
    // 3 becomes selected. An empty list clears the selection.
    if (!kept)
        m_selectedId = m_defects.isEmpty() ? std::nullopt : m_defects.first().id();
    // Has to be false before _redraw, which otherwise stays on the loading page.
    m_loading = false;
    _rebuildList();
    _replacePanel(true);
    _redraw();
}

void HerstelOverviewPage::_rebuildList()
{
    // Deletes the items, so no item pointer may be kept across a call. This runs after each save
    // of the editor, not only after loading.
    m_list->clear();
    for (const Defect &defect : m_defects) {
        const qint64 id = defect.id().value_or(0);
        const bool repaired = recordOf(id) && recordOf(id)->isHersteld();
        const QString status = repaired ? QStringLiteral("Hersteld") : QStringLiteral("Nog niet hersteld");
        auto *item = new QListWidgetItem(classificationBadge(defect.classification()),
                                         defectLabel(defect) + u'\n' + status);
        // The click handler reads the id back from this role; the status text is kept apart under
        // the next role.
        item->setData(Qt::UserRole, id);
        item->setData(Qt::UserRole + 1, status);
        item->setForeground(repaired ? AppTheme::color(u"success") : AppTheme::color(u"orange700"));
        item->setSizeHint(QSize(0, 52));
        m_list->addItem(item);
        if (m_selectedId == id) {
            item->setSelected(true);
            // Uses the container colour of the theme, or the primary colour when that one is not
            // valid, at 40 percent opacity so that the text stays visible on it.
            QColor tint = AppTheme::colors().primaryContainer.isValid() ? AppTheme::colors().primaryContainer
                                                                        : AppTheme::colors().primary;
            tint.setAlphaF(0.4);
            item->setBackground(tint);
        }
    }
}

void HerstelOverviewPage::_redraw()
{
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    m_body->setCurrentWidget(m_defects.isEmpty() ? static_cast<QWidget *>(m_empty) : m_split);
    // One repaired record is enough to show the push button. The sync button needs only a defect
    // in the list, so _syncAll itself deals with the case that no record has a token.
    bool anyRepaired = false;
    for (const auto &entry : m_records)
        anyRepaired = anyRepaired || entry.second.isHersteld();
    m_pushButton->setVisible(anyRepaired);
    m_pushButton->setEnabled(!m_pushing);
    m_syncButton->setVisible(!m_defects.isEmpty());
    m_syncButton->setEnabled(!m_syncing);
    // The background call works on copies taken at its start, so edits made meanwhile would not be
    // part of it. A panel opened during the call is disabled as well, because _select ends with
    // _redraw.
    if (m_panel)
        m_panel->setEnabled(!m_pushing && !m_syncing);
    m_noSelection->setVisible(m_panel == nullptr);
}

// Closes the current panel and opens one for the selected defect, if there is one. With
// writeOldOnClose false the old editor drops its closing write, as _syncAll needs after fetching
// newer records.
void HerstelOverviewPage::_replacePanel(bool writeOldOnClose)
{
    if (m_panel) {
        if (!writeOldOnClose)
            m_panel->editor->discardOnClose();
        // deleteLater keeps the old panel alive until control is back in the event loop, so it is
        // hidden now to keep it from showing beside the new one. Its editor does the closing write
        // at that later moment.
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    const Defect *selected = nullptr;
    for (const Defect &defect : m_defects) {
        if (m_selectedId && defect.id() == m_selectedId)
            selected = &defect;
    }
    // Without a selected defect m_panel stays null, and _redraw then shows the text that asks for
    // a selection.
    if (!selected)
        return;
    // The callback keeps its own copy of the id. The old panel's closing write can come after the
    // selection has moved from, say, 3 to 5, and its record still has to be filed under 3.
    const qint64 id = *m_selectedId;
    m_panel = new DetailPanel(
        *selected,
        [this, id](const Herstel &record) {
            _putRecord(id, record);
            _rebuildList();
            _redraw();
        },
        m_services, m_detailArea->parentWidget());
    m_detailArea->addWidget(m_panel);
}

void HerstelOverviewPage::_select(qint64 defectId)
{
    // A click on the defect already selected leaves its panel, with cursor and scroll position, as
    // it is.
    if (m_selectedId == defectId)
        return;
    m_selectedId = defectId;
    _replacePanel(true);
    _rebuildList();
    _redraw();
}

void HerstelOverviewPage::_pushAll()
{
    if (m_pushing)
        return;
    // Collected from m_records, which the editor's callback keeps up to date; only records marked
    // as repaired go along.
    QList<HerstelBatchEntry> entries;
    for (const Defect &defect : m_defects) {
        const qint64 id = defect.id().value_or(0);
        if (auto record = recordOf(id); record && record->isHersteld())
            entries.append({id, defectLabel(defect), *record});
    }
    if (entries.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Geen herstelde gebreken om te versturen."));
        return;
    }
    // Set before _redraw, which turns off the push button and the panel on this flag.
    m_pushing = true;
    _redraw();
    // The background part gets the database pointer and copies, not the page, so it does not touch
    // widgets or members from another thread. The database has to outlive the call. The lambda is
    // mutable because pushAll works on its own entries, which travel back with the report.
    DatabaseService *db = &m_db;
    const HerstelSyncEndpoints endpoints = HerstelSyncEndpoints::current();
    runInBackground(
        this,
        [db, entries, endpoints]() mutable {
            HerstelPushAllReport report = HerstelBatch::pushAll(db->stores(), entries, endpoints);
            return std::make_pair(report, entries);
        },
        [this](std::pair<HerstelPushAllReport, QList<HerstelBatchEntry>> outcome) {
            const auto &[report, entries] = outcome;
            // Only the tokens a push created come back into the map and the panel.
            for (const HerstelBatchEntry &entry : entries) {
                const auto record = recordOf(entry.defectId);
                if (record && record->token() != entry.record.token()) {
                    // Only the token is carried over; the other fields stay as m_records has them
                    // now, not as they were when the push began.
                    HerstelChanges c;
                    c.token = entry.record.token();
                    _putRecord(entry.defectId, record->copyWith(c));
                    // The editor holds its own copy of the record and writes it whole, so without
                    // the new token its next save would put the old one back.
                    if (m_panel && m_selectedId == entry.defectId)
                        m_panel->editor->setRecord(m_panel->editor->record().copyWith(c));
                }
            }
            // Cleared before the dialog below, because exec returns only when it is closed and the
            // buttons and panel would stay disabled until then.
            m_pushing = false;
            _redraw();
            SnackBar::show(this, report.snackText());
            if (!report.failures.isEmpty()) {
                QDialog dialog(this);
                dialog.setObjectName(QStringLiteral("failedUploadsDialog"));
                dialog.setWindowTitle(QStringLiteral("Mislukte uploads"));
                auto *layout = new QVBoxLayout(&dialog);
                auto *title = new QLabel(QStringLiteral("Mislukte uploads"), &dialog);
                QFont font = title->font();
                font.setPointSizeF(font.pointSizeF() * 1.3);
                title->setFont(font);
                layout->addWidget(title);
                auto *text = new QPlainTextEdit(report.failures.join(QStringLiteral("\n\n")), &dialog);
                text->setObjectName(QStringLiteral("failureLines"));
                text->setReadOnly(true);
                layout->addWidget(text);
                auto *buttons = new QDialogButtonBox(&dialog);
                QPushButton *close =
                    buttons->addButton(QStringLiteral("Sluiten"), QDialogButtonBox::AcceptRole);
                close->setObjectName(QStringLiteral("closeButton"));
                connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
                layout->addWidget(buttons);
                dialog.resize(480, 320);
                dialog.exec();
            }
        },
        [this](std::exception_ptr error) {
            // A failed call has to clear the flag too, otherwise the button stays disabled and
            // _pushAll returns at its first test.
            m_pushing = false;
            _redraw();
            SnackBar::showError(this, errorText(error));
        });
}

void HerstelOverviewPage::_syncAll()
{
    if (m_syncing)
        return;
    QList<HerstelBatchEntry> entries;
    for (const Defect &defect : m_defects) {
        const qint64 id = defect.id().value_or(0);
        // A missing token and an empty one are treated alike: both leave the defect out. Whether
        // it is marked as repaired plays no part here.
        if (auto record = recordOf(id); record && !record->token().value_or(QString()).isEmpty())
            entries.append({id, defectLabel(defect), *record});
    }
    if (entries.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Geen gebreken met een herstel-QR gevonden"));
        return;
    }
    m_syncing = true;
    _redraw();
    // As in _pushAll, the background part works without the page: it gets the database pointer and
    // copies, and the entries come back with the report.
    DatabaseService *db = &m_db;
    const qint64 inspectionId = m_inspectionId;
    const HerstelSyncEndpoints endpoints = HerstelSyncEndpoints::current();
    runInBackground(
        this,
        [db, entries, inspectionId, endpoints]() mutable {
            HerstelSyncAllReport report =
                HerstelBatch::syncAll(db->stores(), entries, inspectionId, endpoints);
            return std::make_pair(report, entries);
        },
        [this](std::pair<HerstelSyncAllReport, QList<HerstelBatchEntry>> outcome) {
            const auto &[report, entries] = outcome;
            for (int i = 0; i < entries.size(); ++i) {
                // Results and entries belong together by position: result 2 speaks for entries[2].
                // Entries with another status are skipped, so m_records keeps what it had for
                // them.
                if (report.results.value(i).first == HerstelSyncAllReport::Status::updated)
                    _putRecord(entries[i].defectId, entries[i].record);
            }
            // Cleared before _redraw below, so that the new panel and the button are enabled.
            m_syncing = false;
            ++m_refresh;
            // The new panel reads the stored records; the old one does not write its copy back.
            _replacePanel(false);
            _rebuildList();
            _redraw();
            SnackBar::show(this, report.snackText());
        },
        [this](std::exception_ptr error) {
            // The panel and m_records stay as they were; only the flag is cleared, so that the
            // editor can be used and a new attempt can start.
            m_syncing = false;
            _redraw();
            SnackBar::showError(this, errorText(error));
        });
}
