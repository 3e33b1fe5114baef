#pragma once

// Driving the measurement dialogs like a user: picking from a drop-down list and typing.
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace measurementui {

// Opens the list with the arrow key, moves to the entry and confirms it with Return.
inline bool choose(CustomDropdown *dropdown, const QString &entry)
{
    QComboBox *combo = dropdown->comboBox();
    const int row = combo->findText(entry);
    if (row < 0)
        return false;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QAbstractItemView *list = combo->view();
    if (!list->isVisible())
        return false;
    list->setCurrentIndex(combo->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    return true;
}

// Replaces the field's text by typing.
inline void typeInto(CustomTextField *field, const QString &text)
{
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace measurementui
