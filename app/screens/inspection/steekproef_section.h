#pragma once

// The "Steekproeven" section of the inspection details page: the sampled batches of the
// inspection as a table, and the dialog that adds one with the sample size the fixed plan gives.

#include "models/final_assessment.h"
#include "utils/steekproef_plan.h"

#include <QDialog>
#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

class CustomTextField;
class QLabel;
class QPushButton;
class QGridLayout;
class QToolButton;

class SteekproefSection : public QWidget
{
    Q_OBJECT
public:
    SteekproefSection(std::function<void()> onAdd, std::function<void(const SteekproefItem &)> onDelete,
                      QWidget *parent = nullptr);

    // Shows the items in the given order.
    void setItems(const std::vector<SteekproefItem> &items);

    QPushButton *addButton() const { return m_add; }
    QLabel *emptyLabel() const { return m_empty; }
    // The texts of the table, row by row (the header first), without the bin column.
    QList<QStringList> tableTexts() const;
    // The bin button of the row of the item with that id, or null.
    QToolButton *deleteButton(qint64 id) const;

private:
    std::function<void()> m_onAdd;
    std::function<void(const SteekproefItem &)> m_onDelete;
    QPushButton *m_add;
    QLabel *m_empty;
    QWidget *m_table;
    QGridLayout *m_grid;
    QList<QStringList> m_texts;
    QHash<qint64, QToolButton *> m_bins;
};

// "Steekproef toevoegen": a description and a batch size; the plan of that size, or the note
// that the size is outside the plan. "Toevoegen" hands the item to onAdd, which stores it and
// answers whether that worked; only then the dialog closes.
class SteekproefDialog : public QDialog
{
    Q_OBJECT
public:
    using Adder =
        std::function<bool(const QString &beschrijving, qint64 omvangPartij, const SteekproefPlan &plan)>;

    SteekproefDialog(std::function<std::optional<SteekproefPlan>(qint64)> lookup, Adder onAdd,
                     QWidget *parent = nullptr);

    CustomTextField *beschrijvingField() const { return m_beschrijving; }
    CustomTextField *omvangField() const { return m_omvang; }
    QWidget *planTable() const { return m_planTable; }
    QLabel *rangeNote() const { return m_note; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }
    std::optional<SteekproefPlan> plan() const { return m_plan; }
    // The plan's n, G and F as shown.
    QStringList planTexts() const;

    // A whole decimal number, optional sign, white space around ignored; none otherwise.
    static std::optional<qint64> parseWholeNumber(const QString &text);

private:
    void _onOmvangChanged(const QString &text);
    void _toevoegen();

    std::function<std::optional<SteekproefPlan>(qint64)> m_lookup;
    Adder m_onAdd;
    std::optional<SteekproefPlan> m_plan;
    CustomTextField *m_beschrijving;
    CustomTextField *m_omvang;
    QWidget *m_planTable;
    QList<QLabel *> m_planCells;
    QLabel *m_note;
    QPushButton *m_add;
    QPushButton *m_cancel;
};
