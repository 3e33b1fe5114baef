#pragma once

#include "models/measurement.h"

#include <QHash>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

class DatabaseService;
class MeasurementGroupCard;
class QVBoxLayout;

// The group cards of the inspection's own measurement groups or of one switchboard's, with the
// actions on groups and readings that both places share: add, edit and delete groups (deleting
// asks first), add, edit, duplicate and delete readings (deleting a reading asks nothing). Every
// action stores at once; a group action ends with a load of the list, a reading action with a
// load of its group's readings into that group's card alone.
class MeasurementGroupList : public QWidget
{
    Q_OBJECT

public:
    struct Config
    {
        qint64 inspectionId = 0;
        // Set: the groups of that switchboard, and groups added here carry it.
        std::optional<qint64> switchboardId;
        // The card's object name is this prefix and the group id.
        QString keyPrefix;
        // Reading rows get names, so that a new reading can be scrolled into view.
        bool keyedReadings = false;
    };

    MeasurementGroupList(Config config, DatabaseService &db, QWidget *parent = nullptr);

    // Reads the groups and their readings and shows them; nothing happens after a database failure.
    void load();
    // Reads the readings of one listed group again and shows them in a new card in the place of
    // its card, opened when the group is among the expanded ones; the other cards stay. A group
    // not listed loads the whole list.
    void reloadGroup(qint64 groupId);

    const std::vector<MeasurementGroup> &groups() const { return m_groups; }
    // Whether cards of the listed groups are still to be built. A long list builds the cards that
    // fill the first view at once and the rest in short rounds of the event loop after it; asking
    // for the cards (cards(), card(), readingRow()) builds what is left first.
    bool hasPendingCards() const { return m_built < m_groups.size(); }
    // The readings held for a group (empty when none are held).
    std::vector<MeasurementReading> readingsOf(qint64 groupId) const { return m_readings.value(groupId); }
    const QSet<qint64> &expandedGroups() const { return m_expanded; }
    QList<MeasurementGroupCard *> cards() const;
    MeasurementGroupCard *card(qint64 groupId) const;
    // The row of a reading while its card is open.
    QWidget *readingRow(qint64 readingId) const;

    // Opens the group's card and inserts a reading there; answers its id.
    qint64 storeReading(qint64 groupId, const QString &puntNummer, const QString &metingType,
                        const QList<MeasurementValue> &waarden);
    // Inserts a group of the list's owner (inspection, switchboard) after the listed ones; answers its id.
    qint64 storeGroup(const QString &bronBestand, const QString &label, const QString &groepNummer,
                      const QString &puntNummer, const QString &omschrijving);

    void addGroup();
    void editGroup(const MeasurementGroup &group);
    void deleteGroup(const MeasurementGroup &group);
    void addReading(const MeasurementGroup &group);
    void editReading(const MeasurementReading &reading);
    void duplicateReading(const MeasurementReading &reading);
    void deleteReading(const MeasurementReading &reading);

signals:
    // After every load; with the reading to bring into view when an action made one.
    void loaded(std::optional<qint64> revealReadingId);

private:
    void _rebuild();
    // Builds the cards of the next groups, up to count or until the round's time is up.
    void _buildCards(std::size_t count, qint64 budgetNs);
    void _scheduleMoreCards();
    // Builds every card still to be built.
    void _finishCards() const;
    MeasurementGroupCard *_makeCard(const MeasurementGroup &group);

    Config m_config;
    DatabaseService &m_db;
    std::vector<MeasurementGroup> m_groups;
    QHash<qint64, std::vector<MeasurementReading>> m_readings;
    QSet<qint64> m_expanded;
    std::optional<qint64> m_reveal;
    QVBoxLayout *m_layout;
    // The cards of m_groups[0, m_built) are in the layout; the generation tells a scheduled round
    // of an earlier load to stop.
    std::size_t m_built = 0;
    quint64 m_generation = 0;
};
