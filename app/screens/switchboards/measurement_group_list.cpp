#include "screens/switchboards/measurement_group_list.h"
#include "widgets/guarded.h"

#include "services/database/database_service.h"
#include "utils/errors.h"
#include "widgets/confirm_dialog.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/measurement_group_card.h"
#include "widgets/reading_edit_dialog.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMeasurements, "rovelin.measurements")

namespace {

// Cards built at a load: more than a tall window shows of closed cards.
constexpr std::size_t kFirstCards = 30;
// The rest come in rounds this short, so that the window keeps answering in between.
constexpr std::size_t kCardsPerRound = 40;
constexpr qint64 kRoundBudgetNs = 12'000'000;

} // namespace

MeasurementGroupList::MeasurementGroupList(Config config, DatabaseService &db, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_db(db)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

void MeasurementGroupList::load()
{
    std::vector<MeasurementGroup> groups;
    QHash<qint64, std::vector<MeasurementReading>> readings;
    const bool ok = guardedLoad(this, lcMeasurements, "Meetgegevens niet gelezen:", [&] {
        groups = m_config.switchboardId ? m_db.getMeasurementGroupsForSwitchboard(*m_config.switchboardId)
                                        : m_db.getMeasurementGroups(m_config.inspectionId);
        std::vector<qint64> ids;
        ids.reserve(groups.size());
        for (const MeasurementGroup &g : groups)
            if (g.id())
                ids.push_back(*g.id());
        readings = m_db.getMeasurementReadingsForGroups(ids);
    });
    if (!ok)
        return;
    m_groups = std::move(groups);
    m_readings = std::move(readings);
    _rebuild();
    const std::optional<qint64> reveal = m_reveal;
    m_reveal.reset();
    emit loaded(reveal);
}

void MeasurementGroupList::reloadGroup(qint64 groupId)
{
    MeasurementGroupCard *groupCard = card(groupId);
    if (!groupCard) {
        load();
        return;
    }
    std::vector<MeasurementReading> readings;
    if (!guardedLoad(this, lcMeasurements,
                     "Meetgegevens niet gelezen:", [&] { readings = m_db.getMeasurementReadings(groupId); }))
        return;
    if (readings.empty())
        m_readings.remove(groupId);
    else
        m_readings.insert(groupId, std::move(readings));
    // That group's card is made again in its place; the other cards stay as they are. The old one
    // goes later: the click being handled may have come from one of its buttons.
    const int index = m_layout->indexOf(groupCard);
    m_layout->insertWidget(index, _makeCard(groupCard->group()));
    m_layout->removeWidget(groupCard);
    groupCard->hide();
    groupCard->setParent(nullptr);
    groupCard->deleteLater();
    const std::optional<qint64> reveal = m_reveal;
    m_reveal.reset();
    emit loaded(reveal);
}

MeasurementGroupCard *MeasurementGroupList::_makeCard(const MeasurementGroup &group)
{
    MeasurementGroupCard::Config c;
    c.keyPrefix = m_config.keyPrefix;
    c.keyedReadings = m_config.keyedReadings;
    const std::optional<qint64> id = group.id();
    c.expanded = id && m_expanded.contains(*id);
    c.onExpandedChanged = [this, id](bool open) {
        if (!id)
            return;
        if (open)
            m_expanded.insert(*id);
        else
            m_expanded.remove(*id);
    };
    c.onEdit = [this, group] { editGroup(group); };
    c.onDelete = [this, group] { deleteGroup(group); };
    c.onAddReading = [this, group] { addReading(group); };
    c.onEditReading = [this](const MeasurementReading &r) { editReading(r); };
    c.onDuplicateReading = [this](const MeasurementReading &r) { duplicateReading(r); };
    c.onDeleteReading = [this](const MeasurementReading &r) { deleteReading(r); };
    return new MeasurementGroupCard(group, id ? m_readings.value(*id) : std::vector<MeasurementReading>(),
                                    std::move(c), this);
}

void MeasurementGroupList::_rebuild()
{
    ++m_generation;
    m_built = 0;
    setUpdatesEnabled(false);
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    _buildCards(kFirstCards, 0);
    setUpdatesEnabled(true);
    _scheduleMoreCards();
}

void MeasurementGroupList::_buildCards(std::size_t count, qint64 budgetNs)
{
    QElapsedTimer round;
    round.start();
    // A card shown in a list on the screen lays out the whole list at once: the cards of a round
    // are shown with the layout held, which then lays them all out once.
    const bool onScreen = isVisible();
    if (onScreen)
        m_layout->setEnabled(false);
    for (std::size_t made = 0; made < count && m_built < m_groups.size(); ++made) {
        MeasurementGroupCard *groupCard = _makeCard(m_groups[m_built]);
        m_layout->addWidget(groupCard);
        if (onScreen)
            groupCard->show();
        ++m_built;
        if (budgetNs > 0 && round.nsecsElapsed() > budgetNs)
            break;
    }
    if (onScreen) {
        m_layout->setEnabled(true);
        m_layout->invalidate();
        m_layout->activate();
    }
}

void MeasurementGroupList::_scheduleMoreCards()
{
    if (!hasPendingCards())
        return;
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation != m_generation)
            return;
        _buildCards(kCardsPerRound, kRoundBudgetNs);
        _scheduleMoreCards();
    });
}

void MeasurementGroupList::_finishCards() const
{
    if (!hasPendingCards())
        return;
    // Building cards changes the layout, not what the list holds.
    auto *self = const_cast<MeasurementGroupList *>(this);
    self->setUpdatesEnabled(false);
    self->_buildCards(m_groups.size(), 0);
    self->setUpdatesEnabled(true);
}

QList<MeasurementGroupCard *> MeasurementGroupList::cards() const
{
    _finishCards();
    QList<MeasurementGroupCard *> out;
    for (int i = 0; i < m_layout->count(); ++i)
        if (auto *card = qobject_cast<MeasurementGroupCard *>(m_layout->itemAt(i)->widget()))
            out.append(card);
    return out;
}

MeasurementGroupCard *MeasurementGroupList::card(qint64 groupId) const
{
    // The cards built so far first: a reading added to an early group leaves the rest to their rounds.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m_layout->count(); ++i) {
            auto *c = qobject_cast<MeasurementGroupCard *>(m_layout->itemAt(i)->widget());
            if (c && c->group().id() == groupId)
                return c;
        }
        if (!hasPendingCards())
            break;
        _finishCards();
    }
    return nullptr;
}

QWidget *MeasurementGroupList::readingRow(qint64 readingId) const
{
    _finishCards();
    return findChild<QWidget *>(QStringLiteral("measurement_reading_") + QString::number(readingId));
}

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
    f.volgorde = qint64(m_groups.size());
    return m_db.insertMeasurementGroup(MeasurementGroup(m_config.inspectionId, f));
}

qint64 MeasurementGroupList::storeReading(qint64 groupId, const QString &puntNummer,
                                          const QString &metingType, const QList<MeasurementValue> &waarden)
{
    MeasurementReading::Fields f;
    f.puntNummer = puntNummer;
    f.metingType = metingType;
    f.waarden = waarden;
    f.volgorde = qint64(m_readings.value(groupId).size());
    const qint64 id = m_db.insertMeasurementReading(MeasurementReading(groupId, f));
    m_expanded.insert(groupId);
    if (m_config.keyedReadings)
        m_reveal = id;
    return id;
}

void MeasurementGroupList::addGroup()
{
    QPointer<MeasurementGroupList> self(this);
    const auto answer = GroupEditDialog::ask(this, std::nullopt);
    if (!self || !answer)
        return;
    if (!guarded(this, lcMeasurements, "Groep niet opgeslagen:", [&] {
            storeGroup(QStringLiteral("Handmatig"), QStringLiteral("Handmatig ingevoerd"),
                       answer->groepNummer, answer->puntNummer, answer->omschrijving);
        }))
        return;
    load();
}

void MeasurementGroupList::editGroup(const MeasurementGroup &group)
{
    QPointer<MeasurementGroupList> self(this);
    const auto answer = GroupEditDialog::ask(this, group);
    if (!self || !answer)
        return;
    if (!guarded(this, lcMeasurements, "Groep niet opgeslagen:", [&] {
            m_db.updateMeasurementGroup(
                group.copyWith(answer->groepNummer, answer->puntNummer, answer->omschrijving));
        }))
        return;
    load();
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
    if (group.id() && !guarded(this, lcMeasurements,
                               "Groep niet verwijderd:", [&] { m_db.deleteMeasurementGroup(*group.id()); }))
        return;
    load();
}

void MeasurementGroupList::addReading(const MeasurementGroup &group)
{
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
            m_db.updateMeasurementReading(
                reading.copyWith(answer->metingType, answer->puntNummer, answer->waarden));
        }))
        return;
    reloadGroup(reading.groupId());
}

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
            m_db.deleteMeasurementReading(*reading.id());
        }))
        return;
    reloadGroup(reading.groupId());
}
