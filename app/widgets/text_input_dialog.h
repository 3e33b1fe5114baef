#pragma once

#include <QDialog>
#include <optional>

class CustomTextField;

// A small dialog that asks for one line of text: a title, one labelled field filled with the
// current text and focused at once (sentence capitalisation while typing), "Annuleren" and a
// confirming button. Answers the field's text trimmed, or nothing when cancelled or closed.
class TextInputDialog : public QDialog
{
    Q_OBJECT

public:
    TextInputDialog(QWidget *context, const QString &title, const QString &label, const QString &text,
                    const QString &confirmText = QStringLiteral("Opslaan"));

    static std::optional<QString> ask(QWidget *context, const QString &title, const QString &label,
                                      const QString &text,
                                      const QString &confirmText = QStringLiteral("Opslaan"));

    CustomTextField *field() const { return m_field; }

private:
    CustomTextField *m_field;
};
