/*
 * Builds the answer maps for the checklists, the header with three set-all buttons, and the grid
 * in which electrical measurements are typed. Row and column keys drive the grid: joined, they
 * name a cell in the stored map, the edit field and the lookup of that field. The table reads the
 * map once, while it is built, and afterwards reports each edit or unit choice as a key and a text
 * through its callback. It does not write to the map itself, so the owner has to store what is
 * reported.
 */
#include "screens/switchboards/switchboard_checklists.h"

#include "utils/natural_order.h"
#include "widgets/app_theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace SwitchboardChecklists {

// Works on a copy, so the caller's map stays as it was and the result can be handed on as a
// change.
OrderedTextMap answer(const OrderedTextMap &map, const QString &item, const QString &choice)
{
    OrderedTextMap copy = map;
    copy.insert(item, choice);
    return copy;
}

// Starts from an empty map: an answer under a key outside items is not carried over.
OrderedTextMap setAll(const QStringList &items, const QString &choice)
{
    OrderedTextMap map;
    for (const QString &item : items)
        map.insert(item, choice);
    return map;
}

// The order is that of the grid rows and must match the row labels in the table's constructor,
// which are picked by the same index.
const QStringList &rowKeys()
{
    static const QStringList keys = {"un", "zcir", "ik", "i", "riso"};
    return keys;
}

// The order fixes the grid columns: index c lands in grid column c + 1, under header cells that
// are written out separately. Moving a key here without moving its headers puts values under the
// wrong conductors.
const QStringList &columnKeys()
{
    static const QStringList keys = {"l1",   "l1_l2", "l1_l3", "l1_n",  "l1_pe", "l2_l3",
                                     "l2_n", "l2_pe", "l3_n",  "l3_pe", "n_pe"};
    return keys;
}

// The current row takes one value and the insulation row only the four pairs with "pe"; other rows
// take all eleven columns. That makes 3 * 11 + 1 + 4 = 38 fields.
QStringList editableColumns(const QString &rowKey)
{
    if (rowKey == QLatin1String("i"))
        return {QStringLiteral("l1")};
    if (rowKey == QLatin1String("riso"))
        return {QStringLiteral("l1_pe"), QStringLiteral("l2_pe"), QStringLiteral("l3_pe"),
                QStringLiteral("n_pe")};
    return columnKeys();
}

// For example "riso" and "l1_pe" give "riso_l1_pe". These keys are stored with the record, so
// another separator would no longer find existing values.
QString cellKey(const QString &rowKey, const QString &columnKey)
{
    return rowKey + QLatin1Char('_') + columnKey;
}

// A key with an empty text, as left by a cleared field, does not count. The keys are not looked
// at, so a stored unit counts like a measured value.
bool hasStoredValue(const OrderedTextMap &electricalMeasurements)
{
    for (const auto &[key, value] : electricalMeasurements)
        if (!value.isEmpty())
            return true;
    return false;
}

} // namespace SwitchboardChecklists

// ---- ChecklistHeader ----

ChecklistHeader::ChecklistHeader(const QString &title, std::function<void(const QString &)> onSetAll,
                                 const QStringList &labels, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 4);
    column->setSpacing(4);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("checklistTitle"));
    titleLabel->setStyleSheet(AppTheme::css(u"color: @accent; font-size: 16px; font-weight: bold;"));
    column->addWidget(titleLabel);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 3 against three buttons of stretch 1 keeps the buttons in the right half of the row.
    row->addStretch(3);
    // These are the answers handed to onSetAll, whatever language the labels are in. With fewer
    // than three labels, value(i) leaves the remaining buttons without text.
    static const QStringList answers = {"Ja", "Nee", "N.v.t."};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(labels.value(i), this);
        button->setObjectName(QStringLiteral("setAll_%1").arg(i));
        button->setStyleSheet(AppTheme::css(u"QPushButton { color: @accent; border: 1px solid @accent; "
                                            "border-radius: 4px; padding: 2px 8px; font-size: 12px; "
                                            "background: transparent; }"));
        const QString choice = answers[i];
        connect(button, &QPushButton::clicked, this, [onSetAll, choice] {
            if (onSetAll)
                onSetAll(choice);
        });
        m_buttons << button;
        row->addWidget(button, 1);
    }
    column->addLayout(row);
}

// ---- ElectricalMeasurementsTable ----

namespace {

constexpr int kHeaderHeight = 26;
constexpr int kRowHeight = 36;

QLabel *headerCell(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(kHeaderHeight);
    label->setStyleSheet(AppTheme::css(u"background: @blue50; border: 1px solid @grey400; font-weight: bold; "
                                       "font-size: 11px;"));
    return label;
}

} // namespace

ElectricalMeasurementsTable::ElectricalMeasurementsTable(
    const OrderedTextMap &measurements, std::function<void(const QString &, const QString &)> onChanged,
    QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    using namespace SwitchboardChecklists;
    setObjectName(QStringLiteral("electricalMeasurementsTable"));
    // Must be set before the rows are built, because _unitBox selects its first entry from these
    // members.
    _zcirUnit = measurements.value(QStringLiteral("zcir_unit"), QStringLiteral("Ω"));
    _ikUnit = measurements.value(QStringLiteral("ik_unit"), QStringLiteral("kA"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, labelWidth);
    for (int c = 1; c <= 11; ++c)
        grid->setColumnMinimumWidth(c, columnWidth);

    // First header row: the first conductor of each group, spanning its columns.
    grid->addWidget(headerCell(QString(), this), 0, 0);
    struct Span
    {
        const char *text;
        int first;
        int count;
    };
    // Each span is text, first grid column and column count. Column 0 holds the row labels, so the
    // spans cover 1, 2-5, 6-8, 9-10 and 11; "L2" at 6 with 3 columns stands above l2_l3, l2_n and
    // l2_pe.
    for (const Span &span :
         {Span{"L1", 1, 1}, Span{"L1", 2, 4}, Span{"L2", 6, 3}, Span{"L3", 9, 2}, Span{"N", 11, 1}})
        grid->addWidget(headerCell(QString::fromLatin1(span.text), this), 0, span.first, 1, span.count);
    // Second header row: the second conductor of each column.
    const QStringList second = {"", "", "L2", "L3", "N", "Pe", "L3", "N", "Pe", "N", "Pe", "Pe"};
    // Entry 0 is the blank above the row labels and entry 1 the blank under the single "L1"; from
    // entry 2 on, each names the second conductor of its column.
    for (int c = 0; c < second.size(); ++c)
        grid->addWidget(headerCell(second[c], this), 1, c);

    const QStringList labels = {"Un (V)", "Zcir", "Ik", "I (A)", "Riso (MΩ)"};
    for (int r = 0; r < rowKeys().size(); ++r) {
        const QString rowKey = rowKeys()[r];
        auto *labelCell = new QWidget(this);
        labelCell->setFixedSize(labelWidth, kRowHeight);
        labelCell->setStyleSheet(AppTheme::css(u"background: @blue50;"));
        auto *labelRow = new QHBoxLayout(labelCell);
        labelRow->setContentsMargins(4, 0, 2, 0);
        labelRow->setSpacing(2);
        auto *label = new QLabel(labels[r], labelCell);
        label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: bold;"));
        labelRow->addWidget(label);
        if (rowKey == QLatin1String("zcir"))
            labelRow->addWidget(
                m_zcirUnit =
                    _unitBox(QStringLiteral("zcir_unit"),
                             {QStringLiteral("Ω"), QStringLiteral("mΩ"), QStringLiteral("kΩ")}, &_zcirUnit));
        else if (rowKey == QLatin1String("ik"))
            labelRow->addWidget(m_ikUnit = _unitBox(QStringLiteral("ik_unit"),
                                                    {QStringLiteral("kA"), QStringLiteral("A")}, &_ikUnit));
        labelRow->addStretch(1);
        // The two header rows take grid rows 0 and 1, hence r + 2.
        grid->addWidget(labelCell, r + 2, 0);

        const QStringList editable = editableColumns(rowKey);
        for (int c = 0; c < columnKeys().size(); ++c) {
            const QString columnKey = columnKeys()[c];
            // A closed cell gets a grey filler of the same size, so the grid keeps its shape. It
            // has no entry in m_cells, so a lookup there must allow for a missing key.
            if (!editable.contains(columnKey)) {
                auto *blank = new QWidget(this);
                blank->setFixedSize(columnWidth, kRowHeight);
                blank->setStyleSheet(AppTheme::css(u"background: @grey200; border: 1px solid @divider;"));
                grid->addWidget(blank, r + 2, c + 1);
                continue;
            }
            const QString key = cellKey(rowKey, columnKey);
            auto *box = new QWidget(this);
            box->setFixedSize(columnWidth, kRowHeight);
            auto *boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(2, 4, 2, 4);
            auto *edit = new QLineEdit(measurements.value(key), box);
            edit->setObjectName(key);
            edit->setAlignment(Qt::AlignCenter);
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            edit->setStyleSheet(AppTheme::css(u"QLineEdit { font-size: 12px; border: 1px solid @blue200; "
                                              "border-radius: 3px; padding: 0px; }"));
            // textEdited fires on typing but not on setText, so filling a field from code reports
            // no change.
            connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &text) {
                if (m_onChanged)
                    m_onChanged(key, text);
            });
            boxLayout->addWidget(edit);
            m_cells.insert(key, edit);
            grid->addWidget(box, r + 2, c + 1);
        }
    }
    // With no spacing or margins the height is exactly 2 * 26 + 5 * 36 = 232. The counts 11 and 5
    // are written out and must follow the column and row keys.
    setFixedSize(labelWidth + 11 * columnWidth, 2 * kHeaderHeight + 5 * kRowHeight);
}

// current points to a member of the table and is written on each later choice, so it must live as
// long as the box; a local variable would not do.
QComboBox *ElectricalMeasurementsTable::_unitBox(const QString &key, const QStringList &units,
                                                 QString *current)
{
    auto *box = new QComboBox(this);
    box->setObjectName(key);
    box->addItems(alfabetisch(units));
    // Looked up by text because sorting may have moved the units. A stored unit outside the list
    // gives -1: the box then shows no choice and *current keeps its text.
    box->setCurrentIndex(box->findText(*current));
    box->setStyleSheet(QStringLiteral("QComboBox { font-size: 11px; padding: 0px 2px; min-height: 18px; }"));
    // activated comes only from a choice by the user, so the selection set above is not reported
    // as a change.
    connect(box, &QComboBox::activated, this, [this, box, key, current](int index) {
        *current = box->itemText(index);
        if (m_onChanged)
            m_onChanged(key, *current);
    });
    return box;
}
