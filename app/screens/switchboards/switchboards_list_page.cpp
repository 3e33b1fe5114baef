/*
 * Lists the switchboards of one inspection and handles creating, editing, reordering and deleting
 * them. m_switchboards is the page's copy of the stored records, and the model's rows are derived
 * from it, so a change to the vector must be passed on to the model. Requests from the list base
 * class go through guarded() to the method that does the work with the store. Creating and
 * deleting reload from the store, while a save in the editor and a reorder change the copy in
 * place. The editor stands beside the list in the split view or opens as a page of its own.
 */
#include "screens/switchboards/switchboards_list_page.h"

#include "l10n/app_localizations.h"
#include "screens/shared/record_card_look.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "screens/switchboards/switchboard_detail_view.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcSwitchboards, "rovelin.switchboards")

namespace {

const QColor kBlauw = AppTheme::color(u"accent");

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

QPixmap dragHandlePixmap()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(u"textSecondary"), 2, Qt::SolidLine, Qt::RoundCap));
    for (int y : {8, 12, 16})
        painter.drawLine(5, y, 19, y);
    return pixmap;
}

// Falls back to the numbered title when the name is empty; a record without an id would be shown
// with number 0.
QString cardTitle(const Switchboard &switchboard)
{
    return switchboard.name().isEmpty() ? l10n().switchboardNumber(int(switchboard.id().value_or(0)))
                                        : switchboard.name();
}

} // namespace

// ---- SwitchboardListModel ----

SwitchboardListModel::Row SwitchboardListModel::rowOf(const Switchboard &switchboard)
{
    // Made once and shared by the rows, as _onSaved() and every reload come through here.
    static const QIcon icon = menuIcon(QStringLiteral("lan"), kBlauw);
    const qint64 id = switchboard.id().value_or(0);
    Row row;
    // The key is built from the id, so record 12 has the key "r:12" wherever it stands in the
    // list.
    row.key = QStringLiteral("r:%1").arg(id);
    row.values.insert(CardRole::RecordId, id);
    row.values.insert(Qt::DisplayRole, cardTitle(switchboard));
    row.values.insert(CardRole::Subtitle, switchboard.locationFull());
    // The icon stands alone, on no dot of colour.
    row.values.insert(CardRole::BadgeColor, QColor(Qt::transparent));
    row.values.insert(CardRole::BadgeIcon, icon);
    // The name must equal the one given to the duplicate mark in _updateCardActions(); a card
    // without the mark hides it through this list.
    if (!switchboard.isGemarkeerd())
        row.values.insert(CardRole::HiddenActions, QStringList{QStringLiteral("duplicateIcon")});
    return row;
}

void SwitchboardListModel::setSwitchboards(const std::vector<Switchboard> &switchboards)
{
    std::vector<Row> rows;
    rows.reserve(switchboards.size());
    for (const Switchboard &switchboard : switchboards)
        rows.push_back(rowOf(switchboard));
    setRows(std::move(rows));
}

// ---- SwitchboardsListPage ----

namespace {

RecordListPage::Config listConfig()
{
    const AppLocalizations &t = l10n();
    RecordListPage::Config config;
    config.contentName = QStringLiteral("switchboardsContent");
    config.listName = QStringLiteral("switchboardsList");
    config.emptyText = t.noSwitchboards();
    config.placeholder = QStringLiteral("Selecteer een verdeler om de details te bekijken.");
    config.newButtonText = t.newSwitchboard();
    config.newButtonName = QStringLiteral("newSwitchboardButton");
    CardDelegate::Look &look = config.look;
    // Assigns the whole look, so the adjustments below have to come after it. The reference writes
    // straight into config.
    look = RecordCardLook::framedCardLook();
    look.cardMargins = QMargins(16, 9, 8, 9);
    // Icon and badge have the same size, so the icon fills the whole transparent badge.
    look.badgeDiameter = 24;
    look.badgeIconSize = 24;
    look.spacing = 16;
    return config;
}

} // namespace

SwitchboardsListPage::SwitchboardsListPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : RecordListPage(listConfig(), parent), m_inspectionId(inspectionId), m_services(services)
{
    setObjectName(QStringLiteral("switchboardsListPage"));
    auto *appBar = new AppBar(this);
    appBar->setTitle(l10n().switchboardsMenu());
    barLayout()->addWidget(appBar);
    barLayout()->addWidget(new InspectionNavBar(inspectionId, true, NavSection::switchboards, false, this));
    m_model = new SwitchboardListModel(this);
    setListModel(m_model);
    _updateCardActions();
    // The load waits for the event loop, so the constructor returns before the store is read. With
    // the page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        guardedLoad(this, lcSwitchboards, "loading the switchboards failed:", [this] { _loadData(); });
    });
}

SwitchboardsListPage::~SwitchboardsListPage()
{
    // The editor stores its last texts while the page still stands; what it reports back is
    // no longer shown.
    m_closing = true;
    // Done in this destructor because the editor's callbacks use members of this class, which are
    // gone by the time the base class is destroyed.
    dropEditor();
}

SwitchboardDetailView *SwitchboardsListPage::detailView() const
{
    return qobject_cast<SwitchboardDetailView *>(editor());
}

// The duplicate mark, delete, in the split view the chevron, and the grip.
void SwitchboardsListPage::_updateCardActions()
{
    QList<CardDelegate::Action> actions = {
        {.name = QStringLiteral("duplicateIcon"),
         .icon = cachedScreenIcon(QStringLiteral("copy"), AppTheme::color(u"orange500")),
         .toolTip = QStringLiteral("Overgenomen als duplicaat"),
         .width = 24,
         .iconSize = 18,
         .passive = true},
        {.name = QStringLiteral("deleteButton"),
         .icon = cachedScreenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")),
         .toolTip = l10n().delete_()},
    };
    // The chevron depends on the split state, which is why splitChanged() builds the whole set of
    // actions again.
    if (isSplit())
        actions.append(
            {.name = QStringLiteral("chevron"),
             .icon = cachedScreenIcon(QStringLiteral("chevron_right"), AppTheme::colors().onSurface),
             .width = 28,
             .passive = true});
    actions.append({.name = CardListView::dragActionName(),
                    .icon = QIcon(dragHandlePixmap()),
                    .toolTip = l10n().isNl() ? QStringLiteral("Slepen om te verplaatsen")
                                             : QStringLiteral("Drag to reorder"),
                    .iconSize = 24});
    cards()->cardDelegate()->setCardActions(actions);
    cards()->setReorderable(true);
    // The actions differ in number and width between the two layouts, so the cards are laid out
    // anew.
    cards()->listView()->doItemsLayout();
}

void SwitchboardsListPage::splitChanged()
{
    _updateCardActions();
}

// ---- Loading ----

void SwitchboardsListPage::_loadData()
{
    cards()->setLoading(true);
    m_switchboards = m_services.stores.switchboards().getSwitchboards(m_inspectionId);
    // A selected record that is no longer in the store loses its editor before the new rows are
    // shown.
    if (selectedId()) {
        const bool present = std::any_of(m_switchboards.begin(), m_switchboards.end(),
                                         [this](const Switchboard &s) { return s.id() == selectedId(); });
        if (!present)
            showRecord(std::nullopt);
    }
    m_model->setSwitchboards(m_switchboards);
    cards()->setLoading(false);
}

QWidget *SwitchboardsListPage::makeEditor(qint64 id)
{
    SwitchboardDetailView::Callbacks callbacks;
    // Both come from inside the editor: the selection is cleared once its call is over.
    callbacks.onClose = [this] { QTimer::singleShot(0, this, [this] { showRecord(std::nullopt); }); };
    callbacks.onNotFound = [this] { QTimer::singleShot(0, this, [this] { showRecord(std::nullopt); }); };
    callbacks.onSaved = [this](const Switchboard &saved) { _onSaved(saved); };
    return new SwitchboardDetailView(id, m_inspectionId, m_services, std::move(callbacks), detailPane());
}

// Replaces the saved record in the vector and its one row, without a reload, so the rest of the
// list is left alone. A record that is not in the list is ignored.
void SwitchboardsListPage::_onSaved(const Switchboard &saved)
{
    if (m_closing)
        return;
    for (Switchboard &s : m_switchboards)
        if (s.id() == saved.id()) {
            s = saved;
            m_model->setRow(SwitchboardListModel::rowOf(saved));
            return;
        }
}

// ---- Actions ----

void SwitchboardsListPage::_tap(qint64 switchboardId)
{
    recordActivated(switchboardId);
}

void SwitchboardsListPage::newRequested()
{
    guarded(this, lcSwitchboards, "creating a switchboard failed:", [this] { _createSwitchboard(); });
}

void SwitchboardsListPage::deleteRequested(qint64 id)
{
    // Works on a copy of the record, since m_switchboards can be replaced while the question is
    // open and is reloaded after the delete.
    if (const std::optional<Switchboard> chosen = recordWithId(m_switchboards, id))
        guarded(this, lcSwitchboards,
                "deleting the switchboard failed:", [&] { _deleteSwitchboard(*chosen); });
}

void SwitchboardsListPage::reorderRequested(int row, int dropRow)
{
    guarded(this, lcSwitchboards, "storing the order failed:", [&] { _reorderSwitchboards(row, dropRow); });
}

void SwitchboardsListPage::_createSwitchboard()
{
    const bool wide = window()->width() >= splitWidth;
    SwitchboardFields fields;
    // The new record takes the number of loaded switchboards as its order: with three present,
    // orders counted from 0 give it 3.
    fields.sortOrder = qint64(m_switchboards.size());
    QPointer<SwitchboardsListPage> self(this);
    const qint64 id = m_services.stores.switchboards().insertSwitchboard(Switchboard(m_inspectionId, fields));
    // The page's members are touched after the insert only if the page still exists.
    if (!self)
        return;
    if (wide) {
        // Reloaded first, so the new card is in the list by the time its record is selected.
        _loadData();
        showRecord(id);
        return;
    }
    openRecordPage(id);
}

void SwitchboardsListPage::openRecordPage(qint64 switchboardId)
{
    pushListDetailPage(
        this,
        [this, switchboardId] {
            return new SwitchboardDetailPage(switchboardId, m_inspectionId, m_services);
        },
        [this] {
            // The page edits the record outside this list's copy, so this callback reads the list
            // from the store again.
            guardedLoad(this, lcSwitchboards, "loading the switchboards failed:", [this] { _loadData(); });
        });
}

// dropIndex counts positions with the moved row still in place. In A B C D, moving row 0 to drop
// position 3 gives index 2 and the order B C A D; moving row 3 to position 1 needs no correction
// and gives A D B C.
void SwitchboardsListPage::_reorderSwitchboards(int oldIndex, int dropIndex)
{
    const int count = int(m_switchboards.size());
    if (oldIndex < 0 || oldIndex >= count)
        return;
    // Taking the row out shifts everything below it up by one, so a downward move has to aim one
    // lower.
    if (oldIndex < dropIndex)
        dropIndex -= 1;
    // The check on oldIndex has already ruled out an empty list, so count - 1 is at least 0 and
    // the bounds are valid.
    dropIndex = std::clamp(dropIndex, 0, count - 1);
    // Copied out first, because erase() overwrites or destroys the element in the vector.
    Switchboard moved = m_switchboards[std::size_t(oldIndex)];
    m_switchboards.erase(m_switchboards.begin() + oldIndex);
    m_switchboards.insert(m_switchboards.begin() + dropIndex, moved);
    m_model->setSwitchboards(m_switchboards);
    std::vector<qint64> ids;
    for (const Switchboard &s : m_switchboards)
        ids.push_back(s.id().value_or(0));
    // The store receives the ids of the whole list in their new order, not just the moved one.
    m_services.stores.switchboards().updateSwitchboardOrder(ids);
}

void SwitchboardsListPage::_deleteSwitchboard(const Switchboard &switchboard)
{
    const AppLocalizations &t = l10n();
    QPointer<SwitchboardsListPage> self(this);
    const bool yes = ConfirmDialog::askDelete(this, t.deleteSwitchboard(), cardTitle(switchboard),
                                              t.deleteSwitchboardConfirm(), t.delete_(), t.cancel());
    // The question runs its own event loop, so the page may be gone when it returns. A record
    // without an id has nothing to delete in the store.
    if (!yes || !self || !switchboard.id())
        return;
    // The selection is cleared before the record goes, so the editor is not left on a deleted
    // switchboard.
    if (selectedId() == switchboard.id())
        showRecord(std::nullopt);
    m_services.stores.switchboards().deleteSwitchboard(*switchboard.id());
    _loadData();
}
