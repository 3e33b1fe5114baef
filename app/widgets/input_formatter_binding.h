#pragma once

#include "widgets/text_input_formatter.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;

// Runs input formatters on a QLineEdit or QPlainTextEdit and reports every edit by the user.
//
// Typing (key presses and input-method commits) passes through the formatters, each given the
// value before and after the edit; their result is written back into the input as one undo step.
// Other user edits (context-menu paste, drops, undo from the menu) are reported unformatted.
// setText() changes the text without formatting and without reporting it.
//
// The binding is a child of the input and lives as long as it.
class InputFormatterBinding : public QObject
{
    Q_OBJECT
public:
    static InputFormatterBinding *attach(QLineEdit *edit, TextInputFormatters formatters);
    static InputFormatterBinding *attach(QPlainTextEdit *edit, TextInputFormatters formatters);

    const TextInputFormatters &formatters() const { return m_formatters; }

    // Programmatic change: no formatting, no edited() signal.
    void setText(const QString &text);

signals:
    // After each edit by the user, with the text as shown (formatted).
    void edited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputFormatterBinding(QObject *edit, TextInputFormatters formatters);

    TextEditingValue currentValue() const;
    void applyValue(const TextEditingValue &value);
    void onOtherChange();

    QPointer<QLineEdit> m_lineEdit;
    QPointer<QPlainTextEdit> m_plainTextEdit;
    TextInputFormatters m_formatters;
    QString m_text; // the text as last seen
    bool m_inUserEvent = false;
    bool m_applying = false;
};
