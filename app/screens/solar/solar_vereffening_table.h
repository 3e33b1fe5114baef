#pragma once

#include "models/solar_installation.h"

#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class CustomDropdown;
class CustomTextField;
class Stores;
class QLabel;
class SidewaysScrollArea;
class QToolButton;
class QVBoxLayout;

// The equipotential-bonding table of a PV installation, under "Vereffening van de
// zonnestroom": numbered rows with description, conductor material and cross-section and the
// measured Rlow. Every change is written at once; the number orders the rows.
class SolarVereffeningTable : public QWidget
{
    Q_OBJECT
public:
    // The offered descriptions, in the order shown.
    static const QStringList &omschrijvingen();

    SolarVereffeningTable(qint64 installationId, std::vector<SolarVereffening> rows, Stores &db,
                          QWidget *parent = nullptr);

    const std::vector<SolarVereffening> &rows() const { return m_rows; }
    QLabel *emptyLabel() const { return m_empty; }
    QToolButton *addButton() const { return m_add; }

    // The controls of the line of a row (null when it has none).
    struct Line
    {
        QWidget *widget = nullptr;
        CustomDropdown *groep = nullptr;
        CustomTextField *omschrijving = nullptr;
        QToolButton *pick = nullptr;
        CustomDropdown *type = nullptr;
        CustomDropdown *mm2 = nullptr;
        CustomTextField *rlow = nullptr;
        QToolButton *copy = nullptr;
        QToolButton *remove = nullptr;
    };
    const Line *line(qint64 id) const;

    void _addVereffening();
    void _duplicateVereffening(qint64 id);
    void _deleteVereffening(qint64 id);
    // Gives the row the position k (from 1).
    void _reorderVereffening(qint64 id, int k);
    void _pickOmschrijving(qint64 id);
    void _saveVereffening(qint64 id);

private:
    // Writes the row with the changes applied to its latest values and puts it into the list.
    bool _write(qint64 id, const SolarVereffeningChanges &changes);
    void _rebuild();

    qint64 m_installationId;
    Stores &m_db;
    std::vector<SolarVereffening> m_rows;
    std::map<qint64, Line> m_lines;
    QLabel *m_empty = nullptr;
    QToolButton *m_add = nullptr;
    SidewaysScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
};
