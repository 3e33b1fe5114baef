#pragma once

#include <QSize>

class QDialog;
class QWidget;

// The room a dialog may take over its owner: the owner's window, bounded by the area of its
// screen that windows may use. Without an owner, the primary screen's available area.
QSize dialogRoom(const QWidget *owner);

// Moves the dialog to the centre of its owner's window, kept inside the screen's available area.
void centreDialogOverOwner(QDialog *dialog, const QWidget *owner);
