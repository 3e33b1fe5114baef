/*
 * Fills a tree model with measurement groups and their readings from the database and carries out
 * the clicks its view reports. A click enters through _act, which picks the handler by the kind of
 * row; the handler asks a dialog where one is needed, writes to the store, and then reads back the
 * one group or the group list. The model changes only from what was read back, so a store call
 * must be followed by a reload to show. Two pieces of state bridge that gap: m_expanded, the ids
 * of open groups, and m_reveal, the id of a reading just inserted.
 */
#include "screens/switchboards/measurement_group_list.h"

#include "screens/switchboards/measurement_group_model.h"
#include "screens/switchboards/measurement_group_view.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/guarded.h"
#include "widgets/reading_edit_dialog.h"
#include "widgets/screen_icons.h"

#include <QEasingCurve>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMeasurements, "rovelin.measurements")

using Action = MeasurementGroupView::Action;
using Kind = MeasurementGroupModel::RowKind;

// Keeps a reference to db, which must therefore outlive this widget. The body reads m_config,
// since config has been moved from by then.
MeasurementGroupList::MeasurementGroupList(Config config, Stores &db, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_db(db)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new MeasurementGroupModel({m_config.keyPrefix, m_config.keyedReadings}, this);
    MeasurementGroupDelegate::Look look;
    look.listMargins = m_config.margins;
    m_view = new MeasurementGroupView(look, this);
    m_view->setObjectName(QStringLiteral("measurementGroups"));
    m_view->setFitsContent(m_config.fitsContent);
    m_view->setModel(m_model);
    layout->addWidget(m_view);
    connect(m_view, &MeasurementGroupView::actionRequested, this,
            [this](const QModelIndex &index, Action action) { _act(index, int(action)); });
    // Remembers open groups by id and not by index, because an id still means the same group after
    // load has replaced the rows. An index without a group id is ignored.
    const auto track = [this](const QModelIndex &index, bool open) {
        const QVariant id = index.data(MeasurementRole::GroupId);
        if (!id.isValid())
            return;
        if (open)
            m_expanded.insert(id.toLongLong());
        else
            m_expanded.remove(id.toLongLong());
    };
    // These signals also fire when the code itself expands a row, so reveal and _openExpanded pass
    // through track as well.
    connect(m_view, &QTreeView::expanded, this, [track](const QModelIndex &i) { track(i, true); });
    connect(m_view, &QTreeView::collapsed, this, [track](const QModelIndex &i) { track(i, false); });
}

const std::vector<MeasurementGroup> &MeasurementGroupList::groups() const
{
    return m_model->groups();
}

std::vector<MeasurementReading> MeasurementGroupList::readingsOf(qint64 groupId) const
{
    return m_model->readingsOf(groupId);
}

void MeasurementGroupList::_emitLoaded()
{
    // Taken out before the signal goes out, so one insert is announced once: a slot that starts
    // another load finds m_reveal empty.
    const std::optional<qint64> reveal = m_reveal;
    m_reveal.reset();
    emit loaded(reveal);
}

// Must run after the model has its new rows, since the ids are looked up there. The ids given only
// narrow the choice: a group that is not in m_expanded stays closed.
void MeasurementGroupList::_openExpanded(const std::vector<qint64> &groupIds)
{
    const auto open = [this](qint64 id) {
        if (!m_expanded.contains(id))
            return;
        // A remembered id may belong to a group that is no longer listed; its index is invalid and
        // it is passed over.
        const QModelIndex index = m_model->groupIndex(id);
        if (index.isValid() && !m_view->isExpanded(index))
            m_view->expand(index);
    };
    if (!groupIds.empty()) {
        for (qint64 id : groupIds)
            open(id);
        return;
    }
    // Walks a copy, because expand leads back into track, which inserts into m_expanded during the
    // loop.
    for (qint64 id : QSet<qint64>(m_expanded))
        open(id);
}

void MeasurementGroupList::load()
{
    // Both results are read into locals first, so a failure in the second query leaves the model
    // with its old groups and readings together.
    std::vector<MeasurementGroup> groups;
    QHash<qint64, std::vector<MeasurementReading>> readings;
    const bool ok = guardedLoad(this, lcMeasurements, "Meetgegevens niet gelezen:", [&] {
        groups = m_config.switchboardId
                     ? m_db.switchboards().getMeasurementGroupsForSwitchboard(*m_config.switchboardId)
                     : m_db.switchboards().getMeasurementGroups(m_config.inspectionId);
        std::vector<qint64> ids;
        ids.reserve(groups.size());
        for (const MeasurementGroup &g : groups)
            if (g.id())
                ids.push_back(*g.id());
        readings = m_db.switchboards().getMeasurementReadingsForGroups(ids);
    });
    if (!ok)
        return;
    m_model->setGroups(std::move(groups), std::move(readings));
    _openExpanded();
    _emitLoaded();
}

// Only groups the model does not have yet get their readings read. With 4 and 7 listed and 4, 7
// and 9 read, added is {9}; the readings of 4 and 7 are not queried.
void MeasurementGroupList::reloadGroups()
{
    std::vector<MeasurementGroup> groups;
    QHash<qint64, std::vector<MeasurementReading>> readings;
    std::vector<qint64> added;
    const bool ok = guardedLoad(this, lcMeasurements, "Meetgegevens niet gelezen:", [&] {
        groups = m_config.switchboardId
                     ? m_db.switchboards().getMeasurementGroupsForSwitchboard(*m_config.switchboardId)
                     : m_db.switchboards().getMeasurementGroups(m_config.inspectionId);
        // Has to be worked out before syncGroups, after which the new groups would be found in the
        // model too.
        for (const MeasurementGroup &g : groups)
            if (g.id() && !m_model->groupIndex(*g.id()).isValid())
                added.push_back(*g.id());
        if (!added.empty())
            readings = m_db.switchboards().getMeasurementReadingsForGroups(added);
    });
    if (!ok)
        return;
    m_model->syncGroups(std::move(groups), std::move(readings));
    // When nothing was added the list is empty, which makes _openExpanded go through all
    // remembered groups; those already open are skipped.
    _openExpanded(added);
    _emitLoaded();
}

void MeasurementGroupList::reloadGroup(qint64 groupId)
{
    if (!m_model->groupIndex(groupId).isValid()) {
        reloadGroups();
        return;
    }
    std::vector<MeasurementReading> readings;
    if (!guardedLoad(this, lcMeasurements, "Meetgegevens niet gelezen:", [&] {
            readings = m_db.switchboards().getMeasurementReadings(groupId);
        }))
        return;
    m_model->setReadings(groupId, std::move(readings));
    // This is what opens a closed card after an insert: storeReading has put the group in
    // m_expanded, and here its rows exist.
    _openExpanded({groupId});
    _emitLoaded();
}

// The reading must already be in the model, so call this after the reload that brought it in; an
// unknown id does nothing.
void MeasurementGroupList::reveal(qint64 readingId)
{
    const QModelIndex index = m_model->readingIndex(readingId);
    if (!index.isValid())
        return;
    // Opened before measuring, so that the row has its place in the content when contentRect is
    // asked for it.
    m_view->expand(index.parent());
    const QRect row = m_view->contentRect(index);
    QScrollBar *bar = m_view->verticalScrollBar();
    // Puts the row's middle at half the viewport height, within the bar's range. A row centred at
    // 900 in a viewport 400 high gives 700; if the bar ends at 650, it stops there.
    const int target =
        std::clamp(row.center().y() - m_view->viewport()->height() / 2, bar->minimum(), bar->maximum());
    auto *animation = new QPropertyAnimation(bar, "value", m_view);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The action arrives as an int because the header only forward-declares the view, so its nested
// enum cannot be named there.
void MeasurementGroupList::_act(const QModelIndex &index, int action)
{
    const MeasurementGroup *group = m_model->groupAt(index);
    if (!group)
        return;
    const Kind kind = m_model->kindOf(index);
    // The handlers get copies of the group, since they reload the model while still using it and
    // the pointer leads into the model's own data. Actions that do not fit the row's kind are
    // dropped.
    if (kind == Kind::Group) {
        if (Action(action) == Action::Menu)
            _openMenu(index);
        else if (Action(action) == Action::Edit)
            editGroup(MeasurementGroup(*group));
        else if (Action(action) == Action::Delete)
            deleteGroup(MeasurementGroup(*group));
        return;
    }
    if (kind == Kind::AddReading) {
        if (Action(action) == Action::Add)
            addReading(MeasurementGroup(*group));
        return;
    }
    // A copy: the action changes the rows it came from.
    const MeasurementReading reading = *m_model->readingAt(index);
    if (Action(action) == Action::Edit)
        editReading(reading);
    else if (Action(action) == Action::Duplicate)
        duplicateReading(reading);
    else if (Action(action) == Action::Delete)
        deleteReading(reading);
}

void MeasurementGroupList::_openMenu(const QModelIndex &index)
{
    // Copied before the menu opens: exec runs an event loop, during which the rows may change and
    // the index go stale.
    const MeasurementGroup group = *m_model->groupAt(index);
    const QRect button = m_view->partRect(index, MeasurementGroupDelegate::Part::Menu);
    QPointer<MeasurementGroupList> self(this);
    QMenu menu(m_view);
    QAction *edit = menu.addAction(screenIcon(QStringLiteral("edit")), QStringLiteral("Bewerken"));
    QAction *remove = menu.addAction(screenIcon(QStringLiteral("delete"), AppTheme::color(u"error")),
                                     QStringLiteral("Verwijderen"));
    menu.setStyleSheet(AppTheme::css(u"QMenu::item:last { color: @error; }"));
    // bottomLeft is the last pixel row inside the button, hence the extra 1: a button at y 10 and
    // 24 high ends at 33, and the menu starts at 34. Dismissing the menu gives null, which matches
    // neither action.
    QAction *chosen = menu.exec(m_view->viewport()->mapToGlobal(button.bottomLeft() + QPoint(0, 1)));
    if (!self)
        return;
    if (chosen == edit)
        editGroup(group);
    else if (chosen == remove)
        deleteGroup(group);
}

// Neither guards nor reloads; the caller does both.
qint64 MeasurementGroupList::storeGroup(const QString &bronBestand, const QString &label,
                                        const QString &groepNummer, const QString &puntNummer,
                                        const QString &omschrijving)
{
    MeasurementGroup::Fields f;
    f.switchboardId = m_config.switchboardId;
    f.bronBestand = bronBestand;
    f.label = label;
    f.groepNummer = groepNummer;
    f.puntNummer = puntNummer;
    f.omschrijving = omschrijving;
    // The count of groups in the model, so with three listed the new one gets 3. It moves on only
    // after a reload: two inserts without one in between get the same number.
    f.volgorde = qint64(m_model->groups().size());
    return m_db.switchboards().insertMeasurementGroup(MeasurementGroup(m_config.inspectionId, f));
}

qint64 MeasurementGroupList::storeReading(qint64 groupId, const QString &puntNummer,
                                          const QString &metingType, const QList<MeasurementValue> &waarden)
{
    MeasurementReading::Fields f;
    f.puntNummer = puntNummer;
    f.metingType = metingType;
    f.waarden = waarden;
    f.volgorde = qint64(m_model->readingsOf(groupId).size());
    const qint64 id = m_db.switchboards().insertMeasurementReading(MeasurementReading(groupId, f));
    // Set after the insert, so an insert that throws leaves no trace here. Nothing opens yet; both
    // marks wait for the next reload.
    m_expanded.insert(groupId);
    if (m_config.keyedReadings)
        m_reveal = id;
    return id;
}

void MeasurementGroupList::addGroup()
{
    // The list may be destroyed while the dialog is open, so self is tested before any member is
    // touched. An empty answer means there is nothing to store.
    QPointer<MeasurementGroupList> self(this);
    const auto answer = GroupEditDialog::ask(this, std::nullopt);
    if (!self || !answer)
        return;
    if (!guarded(this, lcMeasurements, "Groep niet opgeslagen:", [&] {
            storeGroup(QStringLiteral("Handmatig"), QStringLiteral("Handmatig ingevoerd"),
                       answer->groepNummer, answer->puntNummer, answer->omschrijving);
        }))
        return;
    reloadGroups();
}

// The group is used again after the dialog closes, so pass one that stays alive that long, not a
// reference into groups().
void MeasurementGroupList::editGroup(const MeasurementGroup &group)
{
    QPointer<MeasurementGroupList> self(this);
    const auto answer = GroupEditDialog::ask(this, group);
    if (!self || !answer)
        return;
    if (!guarded(this, lcMeasurements, "Groep niet opgeslagen:", [&] {
            m_db.switchboards().updateMeasurementGroup(
                group.copyWith(answer->groepNummer, answer->puntNummer, answer->omschrijving));
        }))
        return;
    reloadGroups();
}

void MeasurementGroupList::deleteGroup(const MeasurementGroup &group)
{
    QPointer<MeasurementGroupList> self(this);
    const bool yes =
        ConfirmDialog::ask(this, QStringLiteral("Groep verwijderen"),
                           QStringLiteral("Weet u zeker dat u \"") + group.omschrijving() +
                               QStringLiteral("\" en alle bijbehorende metingen wilt verwijderen?"),
                           QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!self || !yes)
        return;
    // A group without an id has no row to delete, so the store is skipped and the list is just
    // read again.
    if (group.id() && !guarded(this, lcMeasurements, "Groep niet verwijderd:", [&] {
            m_db.switchboards().deleteMeasurementGroup(*group.id());
        }))
        return;
    reloadGroups();
}

void MeasurementGroupList::addReading(const MeasurementGroup &group)
{
    // A reading is stored under its group's id, so without one the dialog is not even shown.
    if (!group.id())
        return;
    QPointer<MeasurementGroupList> self(this);
    const auto answer = ReadingEditDialog::ask(this, std::nullopt);
    if (!self || !answer)
        return;
    if (!guarded(this, lcMeasurements, "Meting niet opgeslagen:", [&] {
            storeReading(*group.id(), answer->puntNummer, answer->metingType, answer->waarden);
        }))
        return;
    reloadGroup(*group.id());
}

void MeasurementGroupList::editReading(const MeasurementReading &reading)
{
    QPointer<MeasurementGroupList> self(this);
    const auto answer = ReadingEditDialog::ask(this, reading);
    if (!self || !answer)
        return;
    if (!guarded(this, lcMeasurements, "Meting niet opgeslagen:", [&] {
            // copyWith takes the type before the point number, the reverse of storeReading. Both
            // are strings, so a swap would compile.
            m_db.switchboards().updateMeasurementReading(
                reading.copyWith(answer->metingType, answer->puntNummer, answer->waarden));
        }))
        return;
    reloadGroup(reading.groupId());
}

// Goes through storeReading like a new reading, so the copy is numbered after the group's held
// readings (4 when there are four), its card opens, and with keyed readings it is the one
// announced by loaded.
void MeasurementGroupList::duplicateReading(const MeasurementReading &reading)
{
    if (!guarded(this, lcMeasurements, "Meting niet gedupliceerd:", [&] {
            storeReading(reading.groupId(), reading.puntNummer(), reading.metingType(), reading.waarden());
        }))
        return;
    reloadGroup(reading.groupId());
}

void MeasurementGroupList::deleteReading(const MeasurementReading &reading)
{
    if (reading.id() && !guarded(this, lcMeasurements, "Meting niet verwijderd:", [&] {
            m_db.switchboards().deleteMeasurementReading(*reading.id());
        }))
        return;
    // Reloads by the group id the reading carries, so only that card's rows change.
    reloadGroup(reading.groupId());
}
