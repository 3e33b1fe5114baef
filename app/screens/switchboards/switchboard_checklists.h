#pragma once

#include "models/ordered_text_map.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The answers of the switchboard checklists and the keys of its electrical measurements table.
namespace SwitchboardChecklists {

// The map with the item set to the answer; an item not yet there goes at the end.
OrderedTextMap answer(const OrderedTextMap &map, const QString &item, const QString &choice);
// Exactly the given items, in their order, each with the answer; other keys are dropped.
OrderedTextMap setAll(const QStringList &items, const QString &choice);

// Row keys "un", "zcir", "ik", "i", "riso" and the eleven column keys "l1" … "n_pe", in table order.
const QStringList &rowKeys();
const QStringList &columnKeys();
// The columns of a row that take input.
QStringList editableColumns(const QString &rowKey);
// "zcir_l1_n" and its siblings.
QString cellKey(const QString &rowKey, const QString &columnKey);
// Whether the table opens by itself: a stored value, a unit included, is not empty.
bool hasStoredValue(const OrderedTextMap &electricalMeasurements);

} // namespace SwitchboardChecklists

// The title of a checklist with three buttons that answer all its items at once; the buttons
// stand above the three choice columns of the items. The first answers "Ja", the second "Nee",
// the third "N.v.t.", whatever their labels read.
class ChecklistHeader : public QWidget
{
    Q_OBJECT
public:
    ChecklistHeader(const QString &title, std::function<void(const QString &)> onSetAll,
                    const QStringList &labels, QWidget *parent = nullptr);

    QPushButton *button(int index) const { return m_buttons.value(index); }

private:
    QList<QPushButton *> m_buttons;
};

// The grid of measured values per conductor combination. Every keystroke in a cell and every
// chosen unit is handed to the owner with its key; the table keeps its own texts while it is
// open and does not follow the map afterwards.
class ElectricalMeasurementsTable : public QWidget
{
    Q_OBJECT
public:
    ElectricalMeasurementsTable(const OrderedTextMap &measurements,
                                std::function<void(const QString &key, const QString &text)> onChanged,
                                QWidget *parent = nullptr);

    static constexpr int labelWidth = 96;
    static constexpr int columnWidth = 52;

    // The cell with the given key ("zcir_l1_n"), or null for a cell that takes no input.
    QLineEdit *cell(const QString &key) const { return m_cells.value(key); }
    int cellCount() const { return int(m_cells.size()); }
    QComboBox *zcirUnitBox() const { return m_zcirUnit; }
    QComboBox *ikUnitBox() const { return m_ikUnit; }
    const QString &zcirUnit() const { return _zcirUnit; }
    const QString &ikUnit() const { return _ikUnit; }

private:
    QComboBox *_unitBox(const QString &key, const QStringList &units, QString *current);

    std::function<void(const QString &, const QString &)> m_onChanged;
    QMap<QString, QLineEdit *> m_cells;
    QString _zcirUnit;
    QString _ikUnit;
    QComboBox *m_zcirUnit = nullptr;
    QComboBox *m_ikUnit = nullptr;
};
