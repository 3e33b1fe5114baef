#pragma once

// Driving the checklist screens like a user: answering the one-line text dialog and dragging a
// row of a reorderable column by its grip.
#include "support/ui_wait.h"
#include "widgets/custom_text_field.h"
#include "widgets/reorderable_column.h"
#include "widgets/text_input_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace checklistui {

// Answers the next text dialog: types the text and confirms, or cancels it when none is given.
// Reports the dialog's title and field label through the optional outputs.
inline void answerTextDialog(std::optional<QString> text, QString *title = nullptr, QString *label = nullptr)
{
    uitest::whenShown<TextInputDialog>([text, title, label](TextInputDialog *dialog) {
        if (title)
            *title = dialog->windowTitle();
        if (label)
            *label = dialog->field()->label();
        if (!text) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QLatin1String("Annuleren"))
                    QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        QLineEdit *edit = dialog->field()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, *text);
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->isDefault())
                QTest::mouseClick(button, Qt::LeftButton);
    });
}

inline void sendMouse(QWidget *target, QEvent::Type type, const QPoint &globalPos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(QPointF(globalPos));
    QMouseEvent event(type, local, local, QPointF(globalPos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Drags the row at `from` by its grip and lets go at the vertical centre of the row at `to`
// (or below the last row when `to` equals the number of rows), a little above it so that the
// drop lands before that row.
inline void dragRow(ReorderableColumn *column, int from, int to)
{
    const QList<QWidget *> rows = column->rows();
    auto *handle = rows[from]->findChild<DragHandle *>();
    const QPoint start = handle->mapToGlobal(handle->rect().center());
    int y = 0;
    if (to < rows.size())
        y = rows[to]->geometry().top() + 2;
    else
        y = rows.last()->geometry().bottom() + 4;
    const QPoint end = column->mapToGlobal(QPoint(column->width() / 2, y));
    sendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, start + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}

} // namespace checklistui
