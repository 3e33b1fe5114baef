/*
 * Shows the measurement groups of one inspection and lets them be typed in, imported from a
 * workbook, measured on the tester or all deleted. A stack holds a spinner, an empty view and the
 * group list. The list does the reading and signals loaded, after which _afterLoad picks the view.
 * Importing, measuring and clearing write to the database first and then have the list read again,
 * so the page keeps no copy of the groups itself.
 */
#include "screens/switchboards/meetgegevens_page.h"

#include "screens/switchboards/measurement_group_list.h"
#include "screens/switchboards/metrel_measure_dialog.h"
#include "services/database/database_service.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/platform/platform.h"
#include "services/workbooks/measurement_import_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

Q_LOGGING_CATEGORY(lcMeetgegevens, "rovelin.meetgegevens")

MeetgegevensPage::MeetgegevensPage(qint64 inspectionId, DatabaseService &database, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_db(database)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Meetgegevens"));
    const QColor onBar = AppTheme::colors().onSurface;
    m_importAction = m_appBar->addIconAction(screenIcon(QStringLiteral("import"), onBar),
                                             QStringLiteral("Excel-bestand importeren"));
    // Takes the place of the import action during an import; _setImporting shows one of the two
    // and hides the other.
    m_importSpinner = new BusySpinner(m_appBar, 20);
    m_importSpinner->hide();
    m_appBar->addActionWidget(m_importSpinner);
    m_metrelAction = m_appBar->addIconAction(screenIcon(QStringLiteral("bluetooth"), onBar),
                                             QStringLiteral("Meting ophalen van Metrel (Bluetooth)"));
    m_addGroupAction = m_appBar->addIconAction(screenIcon(QStringLiteral("playlist_add"), onBar),
                                               QStringLiteral("Groep handmatig toevoegen"));
    m_clearAllAction = m_appBar->addIconAction(screenIcon(QStringLiteral("delete"), onBar),
                                               QStringLiteral("Alles verwijderen"));
    // Hidden until _afterLoad has found at least one group to delete.
    m_clearAllAction->hide();
    connect(m_importAction, &QToolButton::clicked, this, [this] { _pickAndImport(); });
    connect(m_metrelAction, &QToolButton::clicked, this, [this] { _measureWithMetrel(); });
    // m_list is still null here. The lambda reads it at the click, when the constructor has long
    // filled it in; passing m_list itself to connect at this point would not work.
    connect(m_addGroupAction, &QToolButton::clicked, this, [this] { m_list->addGroup(); });
    connect(m_clearAllAction, &QToolButton::clicked, this, [this] { _clearAll(); });
    layout->addWidget(m_appBar);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    // A QStackedWidget shows the first page added to it, so adding the spinner first keeps it in
    // view until _afterLoad chooses another page.
    auto *loadingView = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(loadingView);
    loadingLayout->addWidget(new BusySpinner(loadingView), 0, Qt::AlignCenter);
    m_stack->addWidget(loadingView);
    _buildEmpty();

    MeasurementGroupList::Config config;
    config.inspectionId = inspectionId;
    config.keyPrefix = QStringLiteral("measurement_group_");
    config.keyedReadings = true;
    config.margins = QMargins(12, 12, 12, 88);
    m_list = new MeasurementGroupList(config, m_db.stores(), m_stack);
    // Connected before the first load, because the outcome of a load reaches this page only
    // through this signal.
    connect(m_list, &MeasurementGroupList::loaded, this, &MeetgegevensPage::_afterLoad);
    m_stack->addWidget(m_list);

    // The first load waits for the event loop, so the constructor finishes before any data is
    // read. With this as context, the call is dropped if the page is destroyed earlier.
    QTimer::singleShot(0, this, [this] { _load(); });
}

// Builds the view for an inspection without groups. Its three buttons lead to the same calls as
// the actions in the app bar, so a change to one of those routes applies to both places.
void MeetgegevensPage::_buildEmpty()
{
    m_emptyView = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_emptyView);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(8);
    column->addStretch(1);
    auto *icon = new QLabel(m_emptyView);
    icon->setPixmap(menuIcon(QStringLiteral("table_chart"), AppTheme::color(u"grey400")).pixmap(64, 64));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *line = new QLabel(QStringLiteral("Nog geen meetgegevens."), m_emptyView);
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("font-size: 16px;"));
    column->addWidget(line, 0, Qt::AlignHCenter);
    auto *hint =
        new QLabel(QStringLiteral("Importeer een Excel-export (.xlsx of .xls) van uw meetinstrument, of "
                                  "voer een groep handmatig in."),
                   m_emptyView);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 13px;"));
    column->addWidget(hint);
    column->addSpacing(16);
    m_emptyImport = new QPushButton(screenIcon(QStringLiteral("import"), AppTheme::colors().onPrimary),
                                    QStringLiteral("Excel-bestand importeren"), m_emptyView);
    m_emptyMetrel = new QPushButton(screenIcon(QStringLiteral("bluetooth"), AppTheme::colors().primary),
                                    QStringLiteral("Meting ophalen van Metrel"), m_emptyView);
    m_emptyAddGroup = new QPushButton(screenIcon(QStringLiteral("playlist_add"), AppTheme::colors().primary),
                                      QStringLiteral("Groep handmatig toevoegen"), m_emptyView);
    m_emptyImport->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }")
            .arg(AppTheme::colors().primary.name(), AppTheme::colors().onPrimary.name()));
    const QString outlined =
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; }")
            .arg(AppTheme::colors().primary.name(), AppTheme::colors().outline.name());
    for (QPushButton *b : {m_emptyMetrel, m_emptyAddGroup}) {
        b->setProperty("variant", QStringLiteral("outlined"));
        b->setStyleSheet(outlined);
    }
    connect(m_emptyImport, &QPushButton::clicked, this, [this] { _pickAndImport(); });
    connect(m_emptyMetrel, &QPushButton::clicked, this, [this] { _measureWithMetrel(); });
    connect(m_emptyAddGroup, &QPushButton::clicked, this, [this] { m_list->addGroup(); });
    for (QPushButton *b : {m_emptyImport, m_emptyMetrel, m_emptyAddGroup})
        column->addWidget(b, 0, Qt::AlignHCenter);
    // Together with the stretch of 1 at the top this sets the content above the middle: of 300
    // spare pixels, 100 go above it and 200 below.
    column->addStretch(2);
    m_stack->addWidget(m_emptyView);
}

// Only asks the list to read; m_loading and the visible view change later, in _afterLoad.
void MeetgegevensPage::_load()
{
    m_list->load();
}

// Runs each time the list signals loaded. With no groups it shows the empty view and hides the
// delete action; with one or more it shows the list and the action. An id in revealReadingId also
// brings that reading into view, and without one the scroll position is left alone.
void MeetgegevensPage::_afterLoad(std::optional<qint64> revealReadingId)
{
    m_loading = false;
    const bool empty = m_list->groups().empty();
    m_stack->setCurrentWidget(empty ? m_emptyView : static_cast<QWidget *>(m_list));
    m_clearAllAction->setVisible(!empty);
    if (!revealReadingId)
        return;
    // After the next frame, when the new row has its place.
    QPointer<MeasurementGroupList> list(m_list);
    QTimer::singleShot(0, this, [list, id = *revealReadingId] {
        if (list)
            list->reveal(id);
    });
}

// Keeps the flag, the action and the spinner in step; change them through here only, or
// isImporting() and the app bar will disagree.
void MeetgegevensPage::_setImporting(bool importing)
{
    m_importing = importing;
    m_importAction->setVisible(!importing);
    m_importSpinner->setVisible(importing);
}

// Lets the user pick a workbook and imports it on a background thread. Cancelling the file dialog
// ends the method before anything has changed.
void MeetgegevensPage::_pickAndImport()
{
    const auto path =
        Platform::fileDialogs().openFile(QStringLiteral("Excel-bestand importeren"),
                                         {FileTypeGroup{QStringLiteral("Excel meetgegevens"),
                                                        {QStringLiteral("xlsx"), QStringLiteral("xls")}}});
    if (!path)
        return;
    _setImporting(true);
    const QString fileName = QFileInfo(*path).fileName();
    // The job gets this pointer and copies of the path and the inspection id, so it reads no
    // member of the page from the other thread. The database has to live until the job ends.
    DatabaseService *db = &m_db;
    runInBackground(
        this,
        [db, path = *path, inspectionId = m_inspectionId] {
            MeasurementImportService service(*db);
            return service.importFile(path, inspectionId);
        },
        [this, fileName](int count) {
            // Read again before the message appears. With 3 groups from metingen.xlsx the message
            // is "3 groep(en) geïmporteerd uit metingen.xlsx".
            _load();
            SnackBar::show(this, QString::number(count) + QStringLiteral(" groep(en) geïmporteerd uit ") +
                                     fileName);
            _setImporting(false);
        },
        [this](std::exception_ptr error) {
            QString message;
            // The error arrives as an exception_ptr, and rethrowing it is the way to reach its
            // text. Anything not derived from std::exception gets a general text.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                message = errorText(e);
            } catch (...) {
                message = QStringLiteral("onbekende fout");
            }
            // A failed import reloads too, so that the list shows what is stored now, whatever the
            // import did before it stopped.
            _load();
            SnackBar::showError(this, QStringLiteral("Import mislukt: ") + message);
            _setImporting(false);
        });
}

// The dialog measures and returns the reading with a destination; writing it to the database
// happens here.
void MeetgegevensPage::_measureWithMetrel()
{
    QPointer<MeetgegevensPage> self(this);
    QList<MeasurementGroup> groups(m_list->groups().begin(), m_list->groups().end());
    auto *dialog = new MetrelMeasureDialog(groups, this);
    dialog->exec();
    const std::optional<MetrelMeasureResult> answer = dialog->measureResult();
    delete dialog;
    if (!self || !answer)
        return;
    // Holds the group that receives the reading: the chosen one, or the id of the group created
    // below. The group comes first because storeReading needs its id.
    qint64 target = 0;
    if (!guarded(this, lcMeetgegevens, "Meting niet opgeslagen:", [&] {
            if (answer->groupId) {
                target = *answer->groupId;
            } else {
                // A name of spaces only counts as empty and gives way to the default name.
                const QString name = answer->newGroupName.trimmed().isEmpty()
                                         ? QStringLiteral("Metrel MI 3155")
                                         : answer->newGroupName;
                target = m_list->storeGroup(QStringLiteral("Metrel Bluetooth"),
                                            QStringLiteral("Metrel MI 3155"), QString(), QString(), name);
            }
            m_list->storeReading(target, answer->point, answer->name, answer->result.toMeasurementValues());
        }))
        return;
    // A reading in a listed group changes that group's rows alone; a new group comes in as a row.
    if (answer->groupId)
        m_list->reloadGroup(target);
    else
        m_list->reloadGroups();
    SnackBar::show(this, QStringLiteral("Meting \"") + answer->name + QStringLiteral("\" opgeslagen"));
}

void MeetgegevensPage::_clearAll()
{
    // The question waits for an answer, and the page may be gone by then, so self is tested before
    // any member is used.
    QPointer<MeetgegevensPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Alles verwijderen"),
        QStringLiteral("Weet u zeker dat u alle meetgegevens van deze inspectie wilt verwijderen?"),
        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!self || !yes)
        return;
    // If deleting fails, the method stops here and the list stays as it is; after success the
    // reload leads to the empty view.
    if (!guarded(this, lcMeetgegevens, "Meetgegevens niet verwijderd:", [&] {
            m_db.stores().switchboards().deleteMeasurementGroupsForInspection(m_inspectionId);
        }))
        return;
    _load();
}
