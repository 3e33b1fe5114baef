/*
 * Shows the PV installations of one inspection as cards, with their inverters joined below, and
 * keeps cards, selection and editor in step with the database. Both kinds of record share one
 * signed id: an installation keeps its own, an inverter is passed around negated, so the sign
 * alone decides which editor, page or delete applies. _loadData() reads the store into
 * m_installations and m_inverters, and _showRows() has SolarListModel turn these into rows. In
 * split width a record opens in the detail pane, otherwise on a page of its own, after which the
 * list is read again. A save from the pane's editor replaces one record and its row without a
 * reload.
 */
#include "screens/solar/solar_installations_list_page.h"

#include "l10n/app_localizations.h"
#include "screens/shared/record_card_look.h"
#include "screens/solar/solar_installation_detail_page.h"
#include "screens/solar/solar_installation_detail_view.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/solar/solar_inverter_detail_view.h"
#include "screens/solar/solar_inverter_tile.h"
#include "screens/solar/solar_tree.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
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
#include "widgets/navigator.h"
#include "widgets/page_return_watcher.h"
#include "widgets/screen_icons.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSolarList, "rovelin.solar.list")

namespace {

const QColor kZon = AppTheme::color(u"orange600");
const QColor kRood = AppTheme::color(u"error");
// What kind of row a row is (SolarListModel::installationKind() …).
constexpr int kKindRole = Qt::UserRole + 1;

// The actions a card may show, left to right; each row hides those it has not.
const QString kDuplicate = QStringLiteral("duplicateIcon");
const QString kEdit = QStringLiteral("editButton");
const QString kDeleteChip = QStringLiteral("deleteChip");
const QString kCopy = QStringLiteral("copyButton");
const QString kDelete = QStringLiteral("deleteButton");
const QString kChevron = QStringLiteral("chevron");
const QString kArrow = QStringLiteral("arrow");

// Rows state what they hide, while the callers here think in what they show, so this turns one
// into the other: {kCopy, kDelete, kChevron} gives the names of the duplicate, edit, delete-chip
// and arrow actions. An action added to _updateCardActions() must be listed here too, or no row
// could hide it.
QStringList hiddenBut(const QStringList &shown)
{
    QStringList hidden;
    for (const QString &name : {kDuplicate, kEdit, kDeleteChip, kCopy, kDelete, kChevron, kArrow})
        if (!shown.contains(name))
            hidden << name;
    return hidden;
}

// An inverter's row child of an installation's card: further right, within the card's frame.
constexpr int kChildIndent = 20;

} // namespace

// ---- SolarListModel ----

SolarListModel::Row SolarListModel::installationRow(const SolarInstallation &installation, bool wide,
                                                    bool open)
{
    // Built on the first call and shared by the rows made after it.
    static const QIcon icon = menuIcon(QStringLiteral("solar_power"), kZon);
    const qint64 id = installation.id().value_or(0);
    const QString title = SolarInstallationsListPage::installationTitle(installation);
    Row row = iconRow(id, title, SolarInstallationsListPage::panelCountText(installation), icon);
    row.values.insert(kKindRole, installationKind());
    row.values.insert(CardRole::TitleLead, title);
    QStringList shown;
    // The duplicate mark depends on the record alone, so it shows in both widths and whether the
    // card is open or closed.
    if (installation.isGemarkeerd())
        shown << kDuplicate;
    // Edit and the delete chip appear on an opened narrow card because a tap there only folds the
    // card. In split width a tap selects the record, so a delete icon and a chevron are enough.
    if (wide)
        shown << kDelete << kChevron;
    else if (open)
        shown << kEdit << kDeleteChip << kArrow;
    else
        shown << kArrow;
    row.values.insert(CardRole::HiddenActions, hiddenBut(shown));
    // Wide every card holds its inverters; narrow only an opened one.
    row.values.insert(CardRole::Joins, (wide || open) ? CardJoin::Below : CardJoin::None);
    return row;
}

SolarListModel::Row SolarListModel::inverterRow(const SolarInverter &inverter, bool last)
{
    static const QIcon icon = menuIcon(QStringLiteral("bolt"), kZon);
    // The negated id keeps inverter 7 (key -7) apart from installation 7 (key 7) in the same list.
    // Code that gets an id back from a row has to negate it before it looks up the inverter.
    Row row = iconRow(-inverter.id().value_or(0), inverter.displayName(), inverter.locationFull(), icon);
    row.values.insert(kKindRole, inverterKind());
    row.values.insert(CardRole::Indent, kChildIndent);
    row.values.insert(CardRole::HiddenActions, hiddenBut({kCopy, kDelete, kChevron}));
    // Only the last inverter lacks the join below, which ends the shared frame: with three
    // inverters the first two join on both sides and the third only above.
    row.values.insert(CardRole::Joins, last ? CardJoin::Above : (CardJoin::Above | CardJoin::Below));
    return row;
}

// Flattens the two levels into one run of rows: each installation is followed directly by its
// inverters, or by a single line saying there are none. The joins rely on this order.
void SolarListModel::setInstallations(const std::vector<SolarInstallation> &installations,
                                      const std::map<qint64, std::vector<SolarInverter>> &inverters,
                                      bool wide, const std::set<qint64> &expanded)
{
    // Has static storage so that the reference taken below can bind to it, without a copy, for an
    // installation that has no entry in the map.
    static const std::vector<SolarInverter> none;
    std::vector<Row> rows;
    rows.reserve(installations.size() * 2);
    for (const SolarInstallation &installation : installations) {
        const qint64 id = installation.id().value_or(0);
        // Expansion counts only in narrow width. The set itself is left alone when wide, so the
        // same cards are open again once the page narrows.
        const bool open = !wide && expanded.count(id) > 0;
        rows.push_back(installationRow(installation, wide, open));
        if (!wide && !open)
            continue;
        const auto found = inverters.find(id);
        const std::vector<SolarInverter> &list = found == inverters.end() ? none : found->second;
        if (list.empty()) {
            Row row;
            // The prefix keeps this line's key apart from a plain record number, and the
            // installation id makes it unique: installation 12 gives "n:12". It stands for no
            // record, so all actions are hidden.
            row.key = QStringLiteral("n:%1").arg(id);
            row.values.insert(kKindRole, noInvertersKind());
            row.values.insert(CardRole::Subtitle, QStringLiteral("Geen omvormers"));
            row.values.insert(CardRole::Indent, kChildIndent + 12);
            row.values.insert(CardRole::HiddenActions, hiddenBut({}));
            row.values.insert(CardRole::Joins, CardJoin::Above);
            rows.push_back(std::move(row));
        }
        for (std::size_t i = 0; i < list.size(); ++i)
            rows.push_back(inverterRow(list[i], i + 1 == list.size()));
    }
    setRows(std::move(rows));
}

// ---- SolarInstallationsListPage ----

namespace {

RecordListPage::Config listConfig()
{
    const AppLocalizations &t = AppLocalizations::current();
    RecordListPage::Config config;
    config.contentName = QStringLiteral("solarListBody");
    config.listName = QStringLiteral("solarList");
    config.emptyText = t.noInstallations();
    config.placeholder =
        QStringLiteral("Selecteer een zonnestroominstallatie of omvormer om de details te bekijken.");
    config.dividerName = QStringLiteral("solarSplitDivider");
    config.newButtonText = t.newInstallation();
    config.newButtonName = QStringLiteral("newInstallationButton");
    // A reference into config, so the assignment below replaces the whole look. The two sizes have
    // to be set after it or they would be overwritten.
    CardDelegate::Look &look = config.look;
    look = RecordCardLook::framedIconLook(QMargins(12, 6, 8, 6), 26, 10);
    look.subtitlePixelSize = 12;
    look.actionIconSize = 20;
    return config;
}

} // namespace

SolarInstallationsListPage::SolarInstallationsListPage(qint64 inspectionId, ScreenServices services,
                                                       QWidget *parent)
    : RecordListPage(listConfig(), parent), m_inspectionId(inspectionId), m_services(services)
{
    setObjectName(QStringLiteral("solarInstallationsListPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().solarInstallations());
    barLayout()->addWidget(m_appBar);
    barLayout()->addWidget(new InspectionNavBar(inspectionId, true, NavSection::solar, false, this));
    m_model = new SolarListModel(this);
    setListModel(m_model);
    cards()->listView()->setSpaceOpens(true);
    _updateCardActions();

    // Whatever a page on top changed is read again when it closes.
    new PageReturnWatcher(this, [this] { _loadData(); });
    // The first load waits for the event loop, so it runs after the constructor has returned. With
    // the page as context, it is dropped if the page is destroyed before then.
    QTimer::singleShot(0, this, &SolarInstallationsListPage::_loadData);
}

SolarInstallationsListPage::~SolarInstallationsListPage()
{
    // The editors write what they hold while the list still stands; what they report back is
    // no longer shown.
    m_closing = true;
    // Has to happen here and not in the base class: by then m_installations, m_inverters and the
    // other members are gone, while the editor's callbacks still point at this page. m_closing
    // must already be set, as those callbacks test it.
    dropEditor();
}

// An unknown installation gives a shared empty list. The reference points into m_inverters, which
// _loadData() replaces, so it must not be kept across a reload.
const std::vector<SolarInverter> &SolarInstallationsListPage::inverters(qint64 installationId) const
{
    static const std::vector<SolarInverter> none;
    const auto it = m_inverters.find(installationId);
    return it == m_inverters.end() ? none : it->second;
}

std::optional<qint64> SolarInstallationsListPage::selectedInstallation() const
{
    // Positive means an installation. With nothing shown, or an inverter shown, the answer is
    // empty.
    return shownId() && *shownId() > 0 ? shownId() : std::nullopt;
}

std::optional<qint64> SolarInstallationsListPage::selectedInverter() const
{
    // Undoes the negation: a shown id of -7 answers inverter 7.
    return shownId() && *shownId() < 0 ? std::optional<qint64>(-*shownId()) : std::nullopt;
}

QString SolarInstallationsListPage::installationTitle(const SolarInstallation &installation)
{
    // Without a location the record number serves as title, with 0 standing in for a record that
    // has no id yet.
    return installation.location().isEmpty()
               ? AppLocalizations::current().installationNumber(int(installation.id().value_or(0)))
               : installation.location();
}

QString SolarInstallationsListPage::panelCountText(const SolarInstallation &installation)
{
    // Tests whether a count was entered, not its value, so an entered 0 is still shown while a
    // missing count leaves the text empty.
    return installation.panelCount() ? AppLocalizations::current().panelCount(int(*installation.panelCount()))
                                     : QString();
}

SolarInstallationDetailView *SolarInstallationsListPage::installationEditor() const
{
    // Null both when no editor is open and when the open one edits an inverter.
    return qobject_cast<SolarInstallationDetailView *>(editor());
}

SolarInverterDetailView *SolarInstallationsListPage::inverterEditor() const
{
    return qobject_cast<SolarInverterDetailView *>(editor());
}

void SolarInstallationsListPage::_updateCardActions()
{
    const AppLocalizations &t = AppLocalizations::current();
    const QString deleteText = t.isNl() ? QStringLiteral("Verwijderen") : QStringLiteral("Delete");
    const ColorScheme &colors = AppTheme::colors();
    // One set of actions serves all rows; what a given card shows follows from its HiddenActions.
    // Delete is there twice, as a chip with text for an opened narrow card and as a bare icon for
    // wide cards and inverters.
    cards()->cardDelegate()->setCardActions({
        {.name = kDuplicate,
         .icon = cachedScreenIcon(QStringLiteral("copy"), AppTheme::color(u"orange500")),
         .toolTip = QStringLiteral("Overgenomen als duplicaat"),
         .width = 28,
         .iconSize = 18,
         .passive = true},
        {.name = kEdit,
         .icon = cachedScreenIcon(QStringLiteral("edit"), colors.primary),
         .text = QStringLiteral("Bewerken"),
         .chipBackground = Qt::transparent,
         .chipForeground = colors.primary,
         .chipBorder = Qt::transparent},
        {.name = kDeleteChip,
         .icon = cachedScreenIcon(QStringLiteral("delete"), kRood),
         .text = deleteText,
         .chipBackground = Qt::transparent,
         .chipForeground = kRood,
         .chipBorder = Qt::transparent},
        {.name = kCopy,
         .icon = cachedScreenIcon(QStringLiteral("copy"), AppTheme::color(u"accent")),
         .toolTip = QStringLiteral("Omvormer kopiëren")},
        {.name = kDelete, .icon = cachedScreenIcon(QStringLiteral("delete"), kRood), .toolTip = deleteText},
        {.name = kChevron,
         .icon = cachedScreenIcon(QStringLiteral("chevron_right"), colors.onSurface),
         .width = 28,
         .passive = true},
        {.name = kArrow,
         .icon = cachedScreenIcon(QStringLiteral("arrow_drop_down"), colors.onSurface),
         .width = 32,
         .iconSize = 24,
         .passive = true},
    });
}

// The rows for the width the page has and the cards opened.
void SolarInstallationsListPage::_showRows()
{
    m_model->setInstallations(m_installations, m_inverters, isSplit(), m_expanded);
    cards()->updateListState();
}

void SolarInstallationsListPage::splitChanged()
{
    // The width decides which actions a card has and whether its inverters are listed, so the rows
    // are rebuilt from the records already held, without reading the database.
    _showRows();
}

// ---- Loading ----

void SolarInstallationsListPage::_loadData()
{
    cards()->setLoading(true);
    // Filled completely before the members are touched. If any query throws, the page keeps its
    // previous records instead of a half-read mix.
    std::vector<SolarInstallation> installations;
    std::map<qint64, std::vector<SolarInverter>> inverters;
    try {
        Stores &db = m_services.stores;
        installations = db.solar().getSolarInstallations(m_inspectionId);
        for (const SolarInstallation &installation : installations)
            if (installation.id())
                inverters[*installation.id()] = db.solar().getSolarInverters(*installation.id());
    } catch (const std::exception &e) {
        // The indicator stays until a reload succeeds.
        showFailure(this, lcSolarList, "loading the solar installations failed:", e, loadFailedPhrase());
        return;
    }
    m_installations = std::move(installations);
    m_inverters = std::move(inverters);
    // Checked against the records just read, so a selection deleted elsewhere, for example on a
    // page on top, is dropped, while one that still exists keeps its editor.
    const bool present = (selectedInstallation() && recordWithId(m_installations, *selectedInstallation())) ||
                         (selectedInverter() && _inverter(*selectedInverter()));
    if (shownId() && !present)
        showRecord(std::nullopt);
    _showRows();
    cards()->setLoading(false);
}

std::optional<SolarInverter> SolarInstallationsListPage::_inverter(qint64 id) const
{
    // The owning installation is not known from the id, so all lists are searched. The result is a
    // copy, which lets callers hold it while _loadData() replaces m_inverters.
    for (const auto &[installationId, list] : m_inverters)
        if (std::optional<SolarInverter> found = recordWithId(list, id))
            return found;
    return std::nullopt;
}

// ---- What a tap opens ----

void SolarInstallationsListPage::recordActivated(qint64 id)
{
    // Narrow, a tap on an installation opens or closes its card.
    if (id > 0 && !isSplit())
        toggleExpanded(id);
    else
        RecordListPage::recordActivated(id);
}

void SolarInstallationsListPage::toggleExpanded(qint64 id)
{
    // erase() returns how many ids it removed: 1 means the card was open and is now closed, 0
    // means it was closed and has to be added.
    if (!m_expanded.erase(id))
        m_expanded.insert(id);
    _showRows();
}

void SolarInstallationsListPage::selectInstallation(qint64 id)
{
    showRecord(id);
}

void SolarInstallationsListPage::selectInverter(qint64 id)
{
    // Negated to fit the shared id space: selectInverter(7) shows record -7.
    showRecord(-id);
}

void SolarInstallationsListPage::openRecordPage(qint64 id)
{
    // Without a navigator around this page there is nowhere to push to, and the call does nothing.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    if (id > 0)
        navigator->push(new SolarInstallationDetailPage(id, m_inspectionId, m_services));
    else
        navigator->push(new SolarInverterDetailPage(-id, m_inspectionId, m_services));
}

// Each selection gets an editor of its own, named after what it edits.
QWidget *SolarInstallationsListPage::makeEditor(qint64 id)
{
    // The callbacks capture the signed id, as shownId() reports it, while the views and their
    // object names get the record's own positive id. For inverter 7 the callbacks hold -7 and the
    // view is named "inverter-7".
    if (id > 0) {
        auto *view = new SolarInstallationDetailView(
            id, m_inspectionId, m_services,
            {.onClose = [this, id] { _clearSelectionLater(id); },
             .onSaved = [this](const SolarInstallation &installation) { _onInstallationSaved(installation); },
             .onMissing = [this, id] { _clearSelectionLater(id); }},
            detailPane());
        view->setObjectName(QStringLiteral("installation-%1").arg(id));
        return view;
    }
    auto *view = new SolarInverterDetailView(
        -id, m_inspectionId, m_services,
        {.onClose = [this, id] { _clearSelectionLater(id); },
         .onSaved = [this](const SolarInverter &inverter) { _onInverterSaved(inverter); },
         .onMissing = [this, id] { _clearSelectionLater(id); }},
        detailPane());
    view->setObjectName(QStringLiteral("inverter-%1").arg(-id));
    return view;
}

// Called from inside an editor: the editor goes once its own call has returned, unless another
// record was chosen meanwhile.
void SolarInstallationsListPage::_clearSelectionLater(qint64 shown)
{
    // The selection is compared when the timer fires, not when it is set: if installation 5 asks
    // to close and inverter 7 is chosen first, shownId() is -7 and the new editor stays. Deleting
    // the editor directly would destroy the object whose method is still running.
    QTimer::singleShot(0, this, [this, shown] {
        if (shownId() == shown)
            showRecord(std::nullopt);
    });
}

void SolarInstallationsListPage::_onInstallationSaved(const SolarInstallation &installation)
{
    if (m_closing)
        return;
    for (SolarInstallation &stored : m_installations)
        if (stored.id() == installation.id()) {
            // The held record is updated along with the row, because a later _showRows(), such as
            // after a width change, builds the cards from m_installations and would bring back the
            // old title.
            stored = installation;
            // The title follows the typing.
            const bool open = m_expanded.count(installation.id().value_or(0)) > 0;
            // m_expanded can still hold this id from a narrow layout, so the width is tested again
            // here. The row must come out just as setInstallations() would build it.
            m_model->setRow(SolarListModel::installationRow(installation, isSplit(), open && !isSplit()));
        }
}

void SolarInstallationsListPage::_onInverterSaved(const SolarInverter &inverter)
{
    if (m_closing)
        return;
    // Found through the installation the inverter names as its owner. If that one is not in the
    // list, the save is ignored here and shows up with the next load.
    auto list = m_inverters.find(inverter.solarInstallationId());
    if (list == m_inverters.end())
        return;
    for (std::size_t i = 0; i < list->second.size(); ++i)
        if (list->second[i].id() == inverter.id()) {
            list->second[i] = inverter;
            // The position is worked out again so that a saved last inverter still closes the
            // frame and the others keep their join below.
            m_model->setRow(SolarListModel::inverterRow(inverter, i + 1 == list->second.size()));
        }
}

// ---- Actions ----

void SolarInstallationsListPage::rowAction(qint64 id, const QString &name)
{
    // Edit and copy are handled here. The chip is passed on under the plain delete name, so both
    // delete buttons take the same route through the base class.
    if (name == kEdit) {
        openRecordPage(id);
    } else if (name == kCopy) {
        if (const std::optional<SolarInverter> inverter = _inverter(-id))
            _copyInverter(*inverter);
    } else {
        // Either delete asks once the click is over.
        RecordListPage::rowAction(id, name == kDeleteChip ? kDelete : name);
    }
}

void SolarInstallationsListPage::deleteRequested(qint64 id)
{
    // The record is copied out of the list before the question is asked, so a reload while the
    // dialog is open cannot pull it away. An id no longer in the list does nothing.
    if (id > 0) {
        if (const std::optional<SolarInstallation> installation = recordWithId(m_installations, id))
            _delete(*installation);
    } else if (const std::optional<SolarInverter> inverter = _inverter(-id)) {
        _deleteInverter(*inverter);
    }
}

void SolarInstallationsListPage::_create()
{
    const bool wide = isSplit();
    qint64 id = 0;
    // The empty record is stored before anything is filled in, since the editor and the page both
    // open by id. If the insert fails the method ends here and the id of 0 is never used.
    if (!guarded(this, lcSolarList, "creating an installation failed:", [&] {
            id = m_services.stores.solar().insertSolarInstallation(SolarInstallation(m_inspectionId));
        }))
        return;
    if (wide) {
        // Read first, so that the new installation has its card and is among the held records by
        // the time it is selected.
        _loadData();
        selectInstallation(id);
    } else {
        openRecordPage(id); // the list reads again when the page closes
    }
}

void SolarInstallationsListPage::_delete(const SolarInstallation &installation)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool nl = l10n.isNl();
    // The page can be destroyed while the dialog waits for its answer. The pointer turns null
    // then, and it is tested before any member is used.
    const QPointer<SolarInstallationsListPage> self(this);
    const bool yes = ConfirmDialog::askDelete(
        this, l10n.deleteInstallation(),
        installation.id() ? cards()->recordTitle(*installation.id()) : QString(),
        l10n.deleteInstallationConfirm(), nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
        nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
    if (!yes || !self || !installation.id())
        return;
    // An open editor writes its fields once more when it closes, so it is closed while the record
    // still exists and not after the delete.
    if (selectedInstallation() == installation.id())
        showRecord(std::nullopt);
    if (!guarded(this, lcSolarList, "deleting an installation failed:", [&] {
            // With its inverters, their string measurements and its bonding rows; the photo files stay.
            deleteSolarInstallationWithChildren(m_services.stores, *installation.id());
        }))
        return;
    _loadData();
}

void SolarInstallationsListPage::_deleteInverter(const SolarInverter &inverter)
{
    const QPointer<SolarInstallationsListPage> self(this);
    // The order of the tests matters: the question comes first, then whether the page survived it,
    // and only then is the rest of the method allowed to touch members.
    if (!SolarInverterTile::askDelete(this, inverter.displayName()) || !self || !inverter.id())
        return;
    // Closed before the delete for the same reason as in _delete(): its last write has to come
    // while the inverter is still stored.
    if (selectedInverter() == inverter.id())
        showRecord(std::nullopt);
    if (!guarded(this, lcSolarList, "deleting an inverter failed:", [&] {
            deleteSolarInverterWithStrings(m_services.stores,
                                           *inverter.id()); // its photo files stay
        }))
        return;
    _loadData();
}

void SolarInstallationsListPage::_copyInverter(const SolarInverter &inverter)
{
    if (!guarded(this, lcSolarList, "copying an inverter failed:", [&] {
            // The copy gets its row only from the reload below; the current selection stays on the
            // record it was on.
            SolarInverterTile::insertCopy(m_services.stores, inverter);
        }))
        return;
    _loadData();
}
