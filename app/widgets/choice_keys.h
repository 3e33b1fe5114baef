#pragma once

#include <QList>

class QWidget;

// The keys of a dialog of choices laid out as a column of focusable rows: Down and Up move the
// focus to the next and the previous row shown (staying at the ends), Home and End to the first
// and the last; Enter or Space on a row chooses it, as the row itself handles them. The first
// row has the focus when the dialog opens.
void moveChoiceWithArrows(const QList<QWidget *> &rows);
