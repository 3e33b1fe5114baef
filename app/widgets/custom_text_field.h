#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class InputFormatterBinding;
class OutlinedFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// A labelled, outlined text input, single- or multi-line, with an optional clear button.
// Free text gets sentence capitalisation while the user types; e-mail, URL and password inputs
// are left as typed. The owning screen holds the field and reads and sets its text.
class CustomTextField : public QWidget
{
    Q_OBJECT
public:
    enum class KeyboardType {
        Text,
        Number,
        SignedNumber,
        DecimalNumber,
        SignedDecimalNumber,
        Phone,
        EmailAddress,
        Url,
        VisiblePassword,
        Multiline,
    };
    enum class TextCapitalization { None, Words, Sentences, Characters };

    struct Config
    {
        QString label;
        std::optional<QString> hint;
        // Called with the new text after each edit by the user.
        std::function<void(const QString &)> onChanged;
        int maxLines = 1;
        KeyboardType keyboardType = KeyboardType::Text;
        bool readOnly = false;
        std::function<void()> onTap;
        // When set, a clear button shows while the text is not empty; the owner empties the text.
        std::function<void()> onClear;
        // Shown at the right end when the clear button is not; the field takes ownership.
        QWidget *suffixIcon = nullptr;
        // Fills the height of its parent, without a line limit.
        bool expands = false;
        TextCapitalization textCapitalization = TextCapitalization::Sentences;
        QString text; // initial text
    };

    explicit CustomTextField(Config config, QWidget *parent = nullptr);

    QString text() const;
    // Programmatic change: not formatted and not reported through onChanged.
    void setText(const QString &text);

    const QString &label() const { return m_config.label; }
    bool isMultiLine() const { return m_plainTextEdit != nullptr; }
    // The input itself: a QLineEdit for a single line, a QPlainTextEdit otherwise.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPlainTextEdit *plainTextEdit() const { return m_plainTextEdit; }
    QToolButton *clearButton() const { return m_clearButton; }
    QWidget *suffixIcon() const { return m_config.suffixIcon; }

    KeyboardType effectiveKeyboardType() const;
    TextCapitalization effectiveCapitalization() const;
    bool hasCapitalizationFormatter() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Qt::InputMethodHints inputMethodHints() const;
    void updateTrailing();

    Config m_config;
    OutlinedFrame *m_frame = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QPlainTextEdit *m_plainTextEdit = nullptr;
    InputFormatterBinding *m_binding = nullptr;
    QToolButton *m_clearButton = nullptr;
    // The text last given to a multi-line field, and what its document made of it (plain
    // spaces for non-breaking ones): while the field still holds that, text() answers the text
    // as given, so that a field nobody typed in changes nothing when it is written back.
    QString m_givenText;
    QString m_givenShown;
};
