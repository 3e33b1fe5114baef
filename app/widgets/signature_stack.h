#pragma once

#include <QString>

class FittedImageLabel;
class QPixmap;
class QPushButton;
class QStackedWidget;
class QWidget;
class SignaturePad;

// The signature field of a form, two pages in a stack: the pad in a white box with "Wissen"
// (which clears the pad) and a save button, and the stored signature with a button that clears
// it. A form's signature widget takes it as a second base, builds it once and connects the save
// and clear buttons.
class SignatureStack
{
public:
    struct Texts
    {
        QString hint;           // inside the empty pad
        QString save;           // the pad's save button
        QString clearSignature; // below the stored signature
    };

    QStackedWidget *signatureStack = nullptr;
    SignaturePad *pad = nullptr;
    QPushButton *padClearButton = nullptr;
    QPushButton *padSaveButton = nullptr;
    FittedImageLabel *savedImage = nullptr;
    QPushButton *clearSignatureButton = nullptr;

    // Makes the stack, a child of `parent`, with its two pages; the caller places signatureStack.
    void buildSignatureStack(const Texts &texts, QWidget *parent);

    // The empty pad.
    void showPad() const;
    // The stored signature, fitted in its box; a null pixmap leaves the box as it is.
    void showSaved(const QPixmap &pixmap) const;
    bool showsSaved() const;
};
