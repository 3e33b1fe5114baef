#pragma once

#include <QString>

class QLabel;
class QPixmap;
class QPushButton;
class QStackedWidget;
class QWidget;
class SignaturePad;

// The signature field of a form, two pages in a stack: the pad in a white box with "Wissen"
// (which clears the pad) and a save button, and the stored signature with a button that clears
// it. The owner connects the save and clear buttons.
struct SignatureStack
{
    struct Texts
    {
        QString hint;           // inside the empty pad
        QString save;           // the pad's save button
        QString clearSignature; // below the stored signature
    };

    QStackedWidget *stack = nullptr;
    SignaturePad *pad = nullptr;
    QPushButton *padClearButton = nullptr;
    QPushButton *padSaveButton = nullptr;
    QLabel *savedImage = nullptr;
    QPushButton *clearSignatureButton = nullptr;

    static SignatureStack build(const Texts &texts, QWidget *parent);

    // The empty pad.
    void showPad() const;
    // The stored signature, fitted in its box; a null pixmap leaves the box as it is.
    void showSaved(const QPixmap &pixmap) const;
    bool showsSaved() const;
};
