/*
 * Shows the emergency-lighting units of one inspection as a list of cards with filter chips, and
 * opens an editor or a separate page for a chosen unit. _loadData reads the units and the ids of
 * the repaired ones from the store into m_installations and m_hersteldeIds; the model rows, chip
 * counts and enabled state of the app bar buttons are derived from these two. The editor reports
 * back through callbacks that change the same two members and refresh one card without a reload.
 * Copying and deleting write to the store first and then read everything again, while a reorder
 * changes the list in memory first and stores it afterwards. The dialog class asks whether units
 * found in a PDF are to be added, put in place of the existing ones, or dropped.
 */
#include "screens/emergency_lighting/noodverlichting_list_page.h"

#include "l10n/app_localizations.h"
#include "l10n/count_text.h"
#include "screens/emergency_lighting/noodverlichting_detail_page.h"
#include "screens/emergency_lighting/noodverlichting_detail_view.h"
#include "screens/emergency_lighting/noodverlichting_transfer.h"
#include "screens/shared/record_card_look.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "services/workbooks/noodverlichting_pdf_import_service.h"
#include "utils/errors.h"
#include "utils/row_map.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/chip.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/flow_layout.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcNoodverlichtingList, "rovelin.noodverlichting.list")

namespace {

const QColor kRood = AppTheme::color(u"red600");
const QColor kGroen = AppTheme::color(u"green600");
// The keys, the labels, the chips in m_chips and the dot colours in the constructor share one
// index from 0 to 2, so a change in order must be made in all of them. "R" and "O" are compared
// with the status of a unit; "H" is not a status but stands for membership of m_hersteldeIds.
const QString kKeys[3] = {QStringLiteral("R"), QStringLiteral("O"), QStringLiteral("H")};
const char *const kChipLabels[3] = {"Rood", "Oranje", "Hersteld"};

// A new QPixmap has undefined content, hence the transparent fill before painting. The circle is
// 10 pixels wide in a 12 pixel square, which leaves one pixel on each side for the smoothed edge.
QPixmap dotPixmap(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return pixmap;
}

} // namespace

// ---- NoodverlichtingListModel ----

NoodverlichtingListModel::Row NoodverlichtingListModel::rowOf(const NoodverlichtingInstallation &unit,
                                                              bool repaired)
{
    // Built on the first call and then shared by all rows. As a local static it is not created
    // before a row is needed, when the application object that icons depend on already exists.
    static const QIcon badge = screenIcon(QStringLiteral("emergency"), Qt::white);
    const QIcon &mark = cachedScreenIcon(QStringLiteral("check_circle"), kGroen);
    const qint64 id = unit.id().value_or(0);
    Row row;
    // The key depends on the id alone, so the row that updateUnit builds for a changed unit has
    // the same key as the one setUnits made: id 17 gives "r:17" both times. A unit without an id
    // gets 0.
    row.key = QStringLiteral("r:%1").arg(id);
    row.values.insert(CardRole::RecordId, id);
    row.values.insert(Qt::DisplayRole, NoodverlichtingListPage::titleText(unit));
    // The code is also the start of the title set above, so the lead repeats the first part of the
    // display text and must stay equal to what titleText puts there.
    if (!unit.nameCode().isEmpty())
        row.values.insert(CardRole::TitleLead, unit.nameCode());
    row.values.insert(CardRole::Subtitle, unit.locationFull());
    row.values.insert(CardRole::BadgeColor, noodverlichtingStatusColor(unit.status()));
    row.values.insert(CardRole::BadgeIcon, badge);
    if (repaired) {
        row.values.insert(CardRole::TitleIcon, mark);
        row.values.insert(CardRole::TitleIconText, QStringLiteral("Hersteld"));
    }
    // The tags are the same letters as the filter keys, and _setFilter hands those keys to the
    // card list. A unit with status "O" that is repaired gets "O" and "H" and so belongs to two
    // filters; one with another status and no repair gets an empty list. This must stay in line
    // with matchesKey, which does the counting.
    QStringList tags;
    if (unit.status() == QLatin1String("R") || unit.status() == QLatin1String("O"))
        tags << unit.status();
    if (repaired)
        tags << QStringLiteral("H");
    row.values.insert(CardRole::Tags, tags);
    return row;
}

// Builds a row for every unit, in the order given. A unit without an id counts as not repaired,
// because the set can only be asked about a real id.
void NoodverlichtingListModel::setUnits(const std::vector<NoodverlichtingInstallation> &units,
                                        const std::set<qint64> &repaired)
{
    std::vector<Row> rows;
    rows.reserve(units.size());
    for (const NoodverlichtingInstallation &unit : units)
        rows.push_back(rowOf(unit, unit.id() && repaired.count(*unit.id()) > 0));
    setRows(std::move(rows));
}

// Rebuilds the whole row of one unit, since a changed status touches the badge colour and the tags
// as well as the texts. The caller passes the repaired state, which the unit itself does not
// supply here.
void NoodverlichtingListModel::updateUnit(const NoodverlichtingInstallation &unit, bool repaired)
{
    setRow(rowOf(unit, repaired));
}

// ---- NoodverlichtingPdfImportDialog ----

NoodverlichtingPdfImportDialog::NoodverlichtingPdfImportDialog(QWidget *context, const QString &message,
                                                               int existingUnits)
    : QDialog(context ? context->window() : nullptr)
{
    setObjectName(QStringLiteral("pdfImportDialog"));
    const QString title = QStringLiteral("Importeren uit PDF");
    setWindowTitle(title);
    setModal(true);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setStyleSheet(QStringLiteral("font-size: 20px;"));
    m_message = new QLabel(message, this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(360);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Makes a button that stores its answer before it closes the dialog, so the answer is already
    // set when the caller gets control back. Escape rejects the dialog without passing through
    // here and leaves m_answer as it was.
    const auto button = [&](const QString &text, Answer answer) {
        auto *b = new QPushButton(text, this);
        b->setProperty("variant", QStringLiteral("text"));
        connect(b, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            answer == Answer::cancel ? reject() : accept();
        });
        buttons->addWidget(b);
        return b;
    };
    m_cancel = button(QStringLiteral("Annuleren"), Answer::cancel);
    // Replacing is offered only when the inspection already has units. The last button answers add
    // in both cases and only its text differs: "Toevoegen" next to existing units, "Importeren"
    // for an empty inspection.
    if (existingUnits > 0)
        m_replace = button(QStringLiteral("Vervangen"), Answer::replace);
    m_import =
        button(existingUnits > 0 ? QStringLiteral("Toevoegen") : QStringLiteral("Importeren"), Answer::add);
    // Enter picks adding, which keeps the existing units, unless the focus is on another button.
    m_import->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(titleLabel);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
}

// Puts the text together from optional parts. With no address and no existing units it is the
// count sentence followed by the paragraph on empty fields; an address is added in brackets before
// the full stop, and a count of existing units above 0 gets a paragraph of its own in between.
QString NoodverlichtingPdfImportDialog::messageText(int components, int photos, const QString &addressLine,
                                                    int existingUnits)
{
    QString text = QString::number(components) + QStringLiteral(" noodverlichting(en) met ") +
                   countText(photos, QStringLiteral("foto"), QStringLiteral("foto's")) +
                   QStringLiteral(" gevonden");
    if (!addressLine.isEmpty())
        text += QStringLiteral(" (") + addressLine + QLatin1Char(')');
    text += QLatin1Char('.');
    if (existingUnits > 0)
        text += QStringLiteral("\n\nEr staan al ") + QString::number(existingUnits) +
                QStringLiteral(" noodverlichting(en) in deze inspectie.");
    text += QStringLiteral("\n\nLege velden in Algemene gegevens en de titelpagina worden aangevuld met de "
                           "gegevens uit het rapport.");
    return text;
}

QString NoodverlichtingPdfImportDialog::message() const
{
    return m_message->text();
}

// ---- NoodverlichtingListPage ----

namespace {

RecordListPage::Config listConfig()
{
    RecordListPage::Config config;
    config.contentName = QStringLiteral("noodverlichtingContent");
    config.listName = QStringLiteral("noodverlichtingList");
    config.emptyText = QStringLiteral("Nog geen noodverlichting toegevoegd.");
    config.noMatchText = QStringLiteral("Geen noodverlichting voor dit filter.");
    config.placeholder = QStringLiteral("Selecteer een noodverlichting om de details te bekijken.");
    config.dividerName = QStringLiteral("splitDivider");
    config.newButtonText = QStringLiteral("Nieuwe noodverlichting");
    config.newButtonName = QStringLiteral("newNoodverlichtingButton");
    CardDelegate::Look &look = config.look;
    // The shared look is assigned first and the fields below then override parts of it; the other
    // way round the assignment would wipe them out. As look is a reference into config, the
    // changes end up in the returned value.
    look = RecordCardLook::framedCardLook();
    look.cardMargins = QMargins(12, 9, 4, 9);
    look.badgeDiameter = 40;
    look.badgeIconSize = 22;
    look.spacing = 12;
    look.subtitleLines = 2;
    return config;
}

} // namespace

NoodverlichtingListPage::NoodverlichtingListPage(qint64 inspectionId, ScreenServices services,
                                                 QWidget *parent)
    : RecordListPage(listConfig(), parent), m_inspectionId(inspectionId), m_services(services)
{
    setObjectName(QStringLiteral("noodverlichtingListPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Noodverlichting"));
    m_transfer = new NoodverlichtingTransfer(this, inspectionId, services);
    connect(m_transfer, &NoodverlichtingTransfer::unitsChanged, this, [this](bool replaced) {
        // When the units were replaced, the selected one no longer exists, so its editor is closed
        // before the reload. After a plain addition the selection can stay.
        if (replaced)
            _select(std::nullopt);
        _loadData();
    });
    const QColor ink = AppTheme::colors().onSurface;
    // Adds one app bar button and connects it with the page as context, so the slot is no longer
    // called once the page is gone. The object name identifies the button apart from its visible
    // tooltip.
    const auto action = [&](const QIcon &icon, const QString &tip, const char *name, auto slot) {
        QToolButton *button = m_appBar->addIconAction(icon, tip);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    m_importLogAction =
        action(menuIcon(QStringLiteral("cloud_download"), ink), QStringLiteral("Importeren uit Tessarin"),
               "importLogAction", [this] { m_transfer->openImportLog(); });
    m_importExcelAction =
        action(screenIcon(QStringLiteral("upload_file"), ink), QStringLiteral("Importeren uit Excel"),
               "importExcelAction", [this] { m_transfer->importExcel(); });
    m_importPdfAction =
        action(screenIcon(QStringLiteral("pdf"), ink), QStringLiteral("Importeren uit PDF-rapport"),
               "importPdfAction", [this] { m_transfer->importPdf(); });
    m_exportAction = action(screenIcon(QStringLiteral("share"), ink), QStringLiteral("Exporteren naar Excel"),
                            "exportAction", [this] { m_transfer->exportExcel(); });
    m_deleteAllAction = action(screenIcon(QStringLiteral("delete_sweep"), ink),
                               QStringLiteral("Alle noodverlichting verwijderen"), "deleteAllAction",
                               [this] { _deleteAllInstallations(); });
    barLayout()->addWidget(m_appBar);
    barLayout()->addWidget(
        new InspectionNavBar(inspectionId, true, NavSection::noodverlichting, false, this));

    m_filterBar = new QWidget;
    m_filterBar->setObjectName(QStringLiteral("filterBar"));
    auto *flow = new FlowLayout(m_filterBar, 8, 4);
    flow->setContentsMargins(12, 8, 12, 4);
    // Same order as kKeys: red, orange, and green for repaired.
    const QColor dots[3] = {kRood, AppTheme::color(u"orange600"), kGroen};
    for (int i = 0; i < 3; ++i) {
        m_chips[i] = new FilterChip(QString::fromUtf8(kChipLabels[i]), false, m_filterBar);
        m_chips[i]->setObjectName(QStringLiteral("filterChip_") + kKeys[i]);
        m_chips[i]->setIcon(QIcon(dotPixmap(dots[i])));
        // The handler keeps its own copy of the key, because the loop index is gone by the time a
        // chip is clicked.
        const QString key = kKeys[i];
        connect(m_chips[i], &FilterChip::toggled, this, [this, key](bool on) { _setFilter(key, on); });
        flow->addWidget(m_chips[i]);
    }
    cards()->setListHeader(m_filterBar);
    m_model = new NoodverlichtingListModel(this);
    setListModel(m_model);

    // Needs the buttons made above. No units are loaded yet, so this switches off export and
    // delete-all until _loadData has found some.
    _updateActions();
    _updateCardActions();
    // The load waits until control is back in the event loop, so a failure is reported on a fully
    // constructed page. With the page as context, the timer does nothing if the page is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { _loadData(); });
}

NoodverlichtingListPage::~NoodverlichtingListPage()
{
    // The editor writes what it holds while the page still stands; what it reports back is no
    // longer shown.
    m_closing = true;
    // Has to follow the flag: the callbacks _onSaved and _onHersteldChanged test m_closing and
    // return at once, so they do not touch the model or the chips during destruction.
    dropEditor();
}

// Joins code and name with two spaces if both are present: "A1" and "Hal" give "A1  Hal", and
// either one alone is shown as it is. If both are empty the id stands in, as in "Noodverlichting
// #17".
QString NoodverlichtingListPage::titleText(const NoodverlichtingInstallation &unit)
{
    if (unit.nameCode().isEmpty() && unit.name().isEmpty())
        return QStringLiteral("Noodverlichting #") + QString::number(unit.id().value_or(0));
    QString title = unit.nameCode();
    if (!unit.nameCode().isEmpty() && !unit.name().isEmpty())
        title += QStringLiteral("  ");
    return title + unit.name();
}

namespace {
// One unit can match two keys: with status "O" and its id in the repaired set it matches both "O"
// and "H". A unit without an id never matches "H".
bool matchesKey(const NoodverlichtingInstallation &unit, const QString &key, const std::set<qint64> &repaired)
{
    if (key == QLatin1String("H"))
        return unit.id() && repaired.count(*unit.id()) > 0;
    return unit.status() == key;
}
} // namespace

// The filters add up: a unit is included as soon as it matches one of the chosen keys, so "R" with
// "H" gives the red units plus the repaired ones. No filter at all means all units. The order of
// m_installations is kept.
std::vector<NoodverlichtingInstallation> NoodverlichtingListPage::_visibleInstallations() const
{
    if (m_filters.empty())
        return m_installations;
    std::vector<NoodverlichtingInstallation> visible;
    for (const NoodverlichtingInstallation &unit : m_installations)
        if (std::any_of(m_filters.begin(), m_filters.end(),
                        [&](const QString &key) { return matchesKey(unit, key, m_hersteldeIds); }))
            visible.push_back(unit);
    return visible;
}

// Counts over all loaded units, whatever filter is on, so the numbers on the chips do not shrink
// when one is chosen. A repaired orange unit is counted under two chips, so the counts can add up
// to more than the number of units.
int NoodverlichtingListPage::filterCount(const QString &key) const
{
    return int(std::count_if(
        m_installations.begin(), m_installations.end(),
        [&](const NoodverlichtingInstallation &unit) { return matchesKey(unit, key, m_hersteldeIds); }));
}

// Gives null for a key that is not in kKeys.
FilterChip *NoodverlichtingListPage::filterChip(const QString &key) const
{
    for (int i = 0; i < 3; ++i)
        if (kKeys[i] == key)
            return m_chips[i];
    return nullptr;
}

// Gives null when no editor is open, so callers must check the result.
NoodverlichtingDetailView *NoodverlichtingListPage::detailView() const
{
    return qobject_cast<NoodverlichtingDetailView *>(editor());
}

// ---- Loading and building ----

void NoodverlichtingListPage::_loadData()
{
    cards()->setLoading(true);
    // Both queries fill local variables first. If either one throws, the members still hold the
    // previous, matching pair of units and repaired ids.
    std::vector<NoodverlichtingInstallation> units;
    std::vector<qint64> repaired;
    try {
        Stores &db = m_services.stores;
        units = db.noodverlichting().getNoodverlichtingInstallations(m_inspectionId);
        repaired = db.noodverlichting().getHersteldeNoodverlichtingIds(m_inspectionId);
    } catch (const std::exception &e) {
        // The spinner stays until a reload succeeds.
        showFailure(this, lcNoodverlichtingList, "loading the units failed:", e, loadFailedPhrase());
        return;
    }
    m_installations = std::move(units);
    m_hersteldeIds = std::set<qint64>(repaired.begin(), repaired.end());
    // The selected unit may have gone since the last load. Its editor is then closed before the
    // cards are renewed, so no editor stays open for a unit that is not in the list.
    if (selectedId() &&
        std::none_of(m_installations.begin(), m_installations.end(),
                     [this](const NoodverlichtingInstallation &u) { return u.id() == selectedId(); }))
        _select(std::nullopt);
    m_model->setUnits(m_installations, m_hersteldeIds);
    _updateActions();
    _updateChips();
    cards()->setLoading(false);
}

void NoodverlichtingListPage::_updateActions()
{
    const bool any = !m_installations.empty();
    m_exportAction->setEnabled(any);
    m_deleteAllAction->setEnabled(any);
}

void NoodverlichtingListPage::_updateChips()
{
    for (int i = 0; i < 3; ++i) {
        // Without the blocker, a change of the checked state here could emit toggled, which runs
        // _setFilter and from there this method again.
        const QSignalBlocker block(m_chips[i]);
        m_chips[i]->setChecked(m_filters.count(kKeys[i]) > 0);
        m_chips[i]->setChipText(QString::fromUtf8(kChipLabels[i]) + QStringLiteral(" (") +
                                QString::number(filterCount(kKeys[i])) + QLatin1Char(')'));
    }
}

// The copy and delete buttons, in the split view the chevron, and the grip while no filter is on.
void NoodverlichtingListPage::_updateCardActions()
{
    const QColor grey(0x75, 0x75, 0x75);
    QList<CardDelegate::Action> actions = {
        {.name = QStringLiteral("copyButton"),
         .icon = cachedScreenIcon(QStringLiteral("copy"), AppTheme::color(u"grey700")),
         .toolTip = QStringLiteral("Noodverlichting kopiëren")},
        {.name = QStringLiteral("deleteButton"), .icon = cachedScreenIcon(QStringLiteral("delete"), kRood)},
    };
    if (isSplit())
        actions.append({.name = QStringLiteral("chevron"),
                        .icon = cachedScreenIcon(QStringLiteral("chevron_right"), grey),
                        .width = 28,
                        .passive = true});
    // A drag gives row positions, and these equal positions in m_installations only while every
    // unit is shown. With a filter on, the third and sixth units could be rows 0 and 1, and a move
    // would hit the wrong records. _reorderInstallations tests the same condition.
    const bool reorderable = m_filters.empty();
    if (reorderable)
        actions.append({.name = CardListView::dragActionName(),
                        .icon = cachedScreenIcon(QStringLiteral("drag_handle"), grey),
                        .toolTip = QStringLiteral("Verslepen om te verplaatsen"),
                        .iconSize = 24});
    cards()->cardDelegate()->setCardActions(actions);
    cards()->setReorderable(reorderable);
    // The set of buttons on a card has changed, so the items are laid out anew.
    cards()->listView()->doItemsLayout();
}

// The chevron is part of the cards only in the split view, so the actions are rebuilt whenever the
// layout switches.
void NoodverlichtingListPage::splitChanged()
{
    _updateCardActions();
}

// ---- Layout and selection ----

void NoodverlichtingListPage::_select(std::optional<qint64> id)
{
    showRecord(id);
}

void NoodverlichtingListPage::_clearSelectionLater()
{
    // Called from inside the editor: it goes once its own call has returned.
    const std::optional<qint64> selected = selectedId();
    // The selection is remembered and compared again when the timer fires. If unit 7 asked to
    // close but 9 has been selected by then, 9 stays open.
    QTimer::singleShot(0, this, [this, selected] {
        if (selectedId() == selected)
            _select(std::nullopt);
    });
}

// Connects a new editor to this page. The repaired callback carries only a bool, so the id is
// captured with it; the saved callback brings the whole unit. Close and missing both go through
// the delayed clearing, since they arrive while the editor is still running its own code.
QWidget *NoodverlichtingListPage::makeEditor(qint64 id)
{
    NoodverlichtingDetailView::Callbacks callbacks;
    callbacks.onClose = [this] { _clearSelectionLater(); };
    callbacks.onMissing = [this] { _clearSelectionLater(); };
    callbacks.onSaved = [this](const NoodverlichtingInstallation &unit) { _onSaved(unit); };
    callbacks.onHersteldChanged = [this, id](bool hersteld) { _onHersteldChanged(id, hersteld); };
    return new NoodverlichtingDetailView(id, m_services, std::move(callbacks), detailPane());
}

// Takes over a saved unit without asking the store again, which leaves the other cards alone. The
// unit is found by id; if it is no longer in m_installations, nothing happens.
void NoodverlichtingListPage::_onSaved(const NoodverlichtingInstallation &unit)
{
    if (m_closing)
        return;
    for (NoodverlichtingInstallation &stored : m_installations) {
        if (stored.id() != unit.id())
            continue;
        // Only this card changes; a new status may take it out of the filter.
        stored = unit;
        m_model->updateUnit(unit, m_hersteldeIds.count(unit.id().value_or(0)) > 0);
        _updateChips();
        cards()->updateListState();
        return;
    }
}

// Keeps m_hersteldeIds in step with the editor. Setting the same state twice does no harm, as
// inserting a present id or erasing an absent one leaves the set unchanged. The set is updated
// before the chips, because their counts are taken from it.
void NoodverlichtingListPage::_onHersteldChanged(qint64 unitId, bool hersteld)
{
    if (m_closing)
        return;
    if (hersteld)
        m_hersteldeIds.insert(unitId);
    else
        m_hersteldeIds.erase(unitId);
    for (const NoodverlichtingInstallation &unit : m_installations)
        if (unit.id() == unitId)
            m_model->updateUnit(unit, hersteld);
    _updateChips();
    cards()->updateListState();
}

// m_filters holds the truth about the chosen filters, and the card list, the chips and the card
// buttons are all set from it. The buttons are included because the drag grip goes away with the
// first filter and returns when the last one is switched off.
void NoodverlichtingListPage::_setFilter(const QString &key, bool on)
{
    if (on)
        m_filters.insert(key);
    else
        m_filters.erase(key);
    cards()->setFilterTags(m_filters);
    _updateChips();
    _updateCardActions();
}

// ---- Actions ----

void NoodverlichtingListPage::_tap(qint64 unitId)
{
    recordActivated(unitId);
}

// Used when a unit gets a page of its own instead of the editor beside the list. That page has no
// callbacks into this one, so the second function reloads the list to pick up its changes.
void NoodverlichtingListPage::openRecordPage(qint64 unitId)
{
    pushListDetailPage(
        this, [this, unitId] { return new NoodverlichtingDetailPage(unitId, m_inspectionId, m_services); },
        [this] { _loadData(); });
}

void NoodverlichtingListPage::newRequested()
{
    guarded(this, lcNoodverlichtingList, "creating a unit failed:", [this] { _createInstallation(); });
}

void NoodverlichtingListPage::rowAction(qint64 id, const QString &name)
{
    if (name == QLatin1String("copyButton")) {
        // The lookup gives a local copy of the unit. That matters because the copy action ends
        // with a reload that replaces m_installations, and a reference into that vector would then
        // dangle. deleteRequested relies on the same thing.
        if (const std::optional<NoodverlichtingInstallation> unit = recordWithId(m_installations, id))
            guarded(this, lcNoodverlichtingList, "copying a unit failed:", [&] { _copyInstallation(*unit); });
        return;
    }
    RecordListPage::rowAction(id, name);
}

void NoodverlichtingListPage::deleteRequested(qint64 id)
{
    if (const std::optional<NoodverlichtingInstallation> unit = recordWithId(m_installations, id))
        guarded(this, lcNoodverlichtingList, "deleting a unit failed:", [&] { _deleteInstallation(*unit); });
}

void NoodverlichtingListPage::reorderRequested(int row, int dropRow)
{
    guarded(this, lcNoodverlichtingList,
            "storing the order failed:", [&] { _reorderInstallations(row, dropRow); });
}

void NoodverlichtingListPage::_createInstallation()
{
    const bool wide = window()->width() >= splitWidth;
    // Every text empty but the three inspection choices, status green, no number, no photos.
    const NoodverlichtingInstallation unit(m_inspectionId, std::nullopt, qint64(m_installations.size()));
    const qint64 id = m_services.stores.noodverlichting().insertNoodverlichtingInstallation(unit);
    // In the wide layout the list is loaded first, so the new card is there when it is selected.
    // In the narrow one the page of the new unit opens directly and the reload is left to
    // openRecordPage.
    if (wide) {
        _loadData();
        _select(id);
    } else {
        openRecordPage(id);
    }
}

void NoodverlichtingListPage::_copyInstallation(const NoodverlichtingInstallation &unit)
{
    // Every field but id and sort order, the six photo paths included: the copy names the same
    // files, which the editor's removal of a photo leaves alone while another row names them.
    RowMap row = unit.toMap();
    row.remove(QStringLiteral("id"));
    // The copy goes to the end of the list: with 4 units it gets sort order 4, after 0 to 3.
    row.insert(QStringLiteral("sort_order"), qint64(m_installations.size()));
    m_services.stores.noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation::fromMap(row));
    _loadData();
}

void NoodverlichtingListPage::_deleteInstallation(const NoodverlichtingInstallation &unit)
{
    // The question runs its own event loop, in which this page can be destroyed. The guarded
    // pointer is then null, and the method returns without touching a member.
    const QPointer<NoodverlichtingListPage> self(this);
    const bool yes = ConfirmDialog::askDelete(
        this, QStringLiteral("Noodverlichting verwijderen"), titleText(unit),
        QStringLiteral("Weet je zeker dat je deze noodverlichting wilt verwijderen?"),
        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !self || !unit.id())
        return;
    // The selection is cleared while the row still exists, so the editor does not outlive the unit
    // it is editing.
    if (selectedId() == unit.id())
        _select(std::nullopt);
    // With its defect and repair rows; the photo files stay.
    m_services.stores.noodverlichting().deleteNoodverlichtingInstallation(*unit.id());
    _loadData();
}

void NoodverlichtingListPage::_deleteAllInstallations()
{
    if (m_installations.empty())
        return;
    const QPointer<NoodverlichtingListPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Alle noodverlichting verwijderen"),
        QStringLiteral("Weet je zeker dat je alle ") + QString::number(m_installations.size()) +
            QStringLiteral(" noodverlichting(en) in deze inspectie wilt verwijderen? Dit kan niet ongedaan "
                           "worden gemaakt."),
        QStringLiteral("Alles verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !self)
        return;
    _select(std::nullopt);
    // The store deletes by inspection, not by the list of ids held here. The reload stands outside
    // the guarded call, so afterwards the cards show what the store really holds and not an
    // assumed empty list.
    guarded(this, lcNoodverlichtingList, "deleting all units failed:", [this] {
        m_services.stores.noodverlichting().deleteAllNoodverlichtingInstallations(m_inspectionId);
    });
    _loadData();
}

// Does nothing while a filter is on or when moveRecord reports that nothing was moved, so neither
// the cards nor the store are touched for a drop without effect.
void NoodverlichtingListPage::_reorderInstallations(int oldIndex, int newIndex)
{
    if (!m_filters.empty() || !moveRecord(m_installations, oldIndex, newIndex))
        return;
    // The list shows the new order at once; then the order is stored.
    m_model->setUnits(m_installations, m_hersteldeIds);
    // The ids of all units are passed in their new order, not just the one that moved: with 5, 8,
    // 9 on screen and 9 moved to the front, the store receives 9, 5, 8.
    std::vector<qint64> ids;
    ids.reserve(m_installations.size());
    for (const NoodverlichtingInstallation &unit : m_installations)
        ids.push_back(unit.id().value_or(0));
    m_services.stores.noodverlichting().updateNoodverlichtingInstallationOrder(ids);
}
