#pragma once

class QWidget;

// Puts the focus of a page that has just opened in its first field, in Tab order, so that keys
// typed right after opening go somewhere: the first text field, number field or list that takes
// the keyboard. A page that builds its fields after loading gets the focus there once they show;
// nothing moves when the user or the page has put the focus on a control of the page first, when
// the user has pressed a mouse button in the window meanwhile, or when the page has no such field.
void focusFirstFieldWhenShown(QWidget *page);

// The first field of the page in Tab order, or null.
QWidget *firstField(QWidget *page);
