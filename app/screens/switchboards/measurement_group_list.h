#pragma once

#include "models/measurement.h"

#include <QMargins>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

class Stores;
class MeasurementGroupModel;
class MeasurementGroupView;

// The group cards of the inspection's own measurement groups or of one switchboard's, with the
// actions on groups and readings that both places share: add, edit and delete groups (deleting
// asks first), add, edit, duplicate and delete readings (deleting a reading asks nothing). Every
// action stores at once. The groups are the rows of a model, shown by a view that paints them as
// cards; a reading action then reads that group's readings again and changes its rows alone, a
// group action reads the group list again and changes the rows of the groups it touched.
class MeasurementGroupList : public QWidget
{
    Q_OBJECT

public:
    struct Config
    {
        qint64 inspectionId = 0;
        // Set: the groups of that switchboard, and groups added here carry it.
        std::optional<qint64> switchboardId;
        // A group row's key (CardRole::Key) is this prefix and the group id.
        QString keyPrefix;
        // Reading rows get keys, so that a new reading can be scrolled into view.
        bool keyedReadings = false;
        // Around the cards: the first card's top, the sides and the room below the last one.
        QMargins margins;
        // As tall as its cards, inside a scrolling form, instead of scrolling them itself.
        bool fitsContent = false;
    };

    MeasurementGroupList(Config config, Stores &db, QWidget *parent = nullptr);

    // Reads the groups and their readings (in one query) and shows them anew; nothing happens
    // after a database failure.
    void load();
    // Reads the group list again: new groups come in with their readings, gone ones go, changed
    // ones are shown anew, and the rows of the others stay as they are.
    void reloadGroups();
    // Reads the readings of one listed group again and changes that group's rows alone, opened
    // when the group is among the expanded ones. A group not listed reads the group list again.
    void reloadGroup(qint64 groupId);

    const std::vector<MeasurementGroup> &groups() const;
    // The readings held for a group (empty when none are held).
    std::vector<MeasurementReading> readingsOf(qint64 groupId) const;
    const QSet<qint64> &expandedGroups() const { return m_expanded; }
    // Scrolls the reading's row to the middle of the view over 300 ms.
    void reveal(qint64 readingId);

    // Opens the group and inserts a reading there; answers its id.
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
    void _act(const QModelIndex &index, int action);
    void _openMenu(const QModelIndex &index);
    // Opens the rows of the expanded groups among the given ones (all when none are given).
    void _openExpanded(const std::vector<qint64> &groupIds = {});
    void _emitLoaded();

    Config m_config;
    Stores &m_db;
    MeasurementGroupModel *m_model;
    MeasurementGroupView *m_view;
    QSet<qint64> m_expanded;
    std::optional<qint64> m_reveal;
};
