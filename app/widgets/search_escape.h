#pragma once

#include <functional>

class QLineEdit;
class QWidget;

// Escape in a search field is the search's before it is the page's or the dialog's: the first
// Escape clears the field (its textChanged tells the list) and leaves the search; only an Escape
// outside the field then goes back or closes the dialog.
//
// A field that always stands: Escape clears it and puts the focus on `leaveTo` (when null, on
// no control of the window); in an empty field Escape is the page's at once.
void leaveSearchOnEscape(QLineEdit *field, QWidget *leaveTo);
// A search mode of the page: Escape, also in the empty field, clears it and runs `leave`, which
// ends the mode and puts the focus where it belongs.
void leaveSearchOnEscape(QLineEdit *field, std::function<void()> leave);
