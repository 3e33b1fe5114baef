#pragma once

#include "models/solar_inverter.h"

#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

class CustomTextField;
class Stores;
class QLabel;
class QPushButton;
class SidewaysScrollArea;
class QToolButton;
class QVBoxLayout;

// The seven text fields of one string-measurement line, in the order of the table's columns:
// Streng, Aantal pan., Instraling, Cel/buiten, Uoc, Isc, Riso.
struct RowControllers
{
    static constexpr int kCount = 7;
    std::array<CustomTextField *, kCount> fields{};

    // Makes the seven fields holding the measurement's texts, as children of `parent`.
    static RowControllers from(const SolarStringMeasurement &measurement,
                               const std::function<void()> &onChanged, QWidget *parent);
    // The measurement with the seven texts of the fields.
    SolarStringMeasurement apply(const SolarStringMeasurement &measurement) const;
};

// The string measurements of one inverter under "Strengmeting(en)": a line of seven free texts
// per PV string, with copy and delete buttons, and "Streng toevoegen" below. Every keystroke
// writes the whole row at once.
class SolarStringTable : public QWidget
{
    Q_OBJECT
public:
    SolarStringTable(qint64 inverterId, std::vector<SolarStringMeasurement> measurements, Stores &db,
                     QWidget *parent = nullptr);
    ~SolarStringTable() override;

    const std::vector<SolarStringMeasurement> &measurements() const { return m_rows; }
    // The fields of the row with this id, or null.
    const RowControllers *rowFields(qint64 id) const;
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *header() const { return m_header; }
    QPushButton *addButton() const { return m_add; }
    // The copy and delete buttons of the row with this id.
    QToolButton *copyButton(qint64 id) const;
    QToolButton *deleteButton(qint64 id) const;

    // Writes the row with its field texts; answers whether it was written.
    bool _saveRow(qint64 id);
    // Writes every row in list order; stops at the first failure.
    bool saveAllRows();
    void _addRow();
    void _duplicateRow(qint64 id);
    void _deleteRow(qint64 id);

    // The question asked before a row goes, by its name.
    static QString deleteQuestion(const QString &name);

private:
    struct Line
    {
        QWidget *widget = nullptr;
        RowControllers fields;
        QToolButton *copy = nullptr;
        QToolButton *remove = nullptr;
    };

    void _makeLine(const SolarStringMeasurement &measurement, int position);
    void _updateEmpty();

    qint64 m_inverterId;
    Stores &m_db;
    std::vector<SolarStringMeasurement> m_rows;
    std::map<qint64, Line> m_lines;
    QLabel *m_empty = nullptr;
    SidewaysScrollArea *m_scroll = nullptr;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QPushButton *m_add = nullptr;
};
