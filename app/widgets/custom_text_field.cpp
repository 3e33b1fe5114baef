/*
 * Wraps either a one-line or a many-line editor in a labelled frame; the constructor picks one,
 * and the pointer to the other stays null, which the remaining methods test. Typed text passes
 * through the formatter binding, whose edited signal leads to onChanged. Text from the owner goes
 * in through setText(), which for the many-line editor also remembers the exact string given.
 * Every change of the text reaches updateTrailing(), which shows either the clear button or the
 * suffix.
 */
#include "widgets/custom_text_field.h"

#include "widgets/input_formatter_binding.h"
#include "widgets/outlined_frame.h"
#include "widgets/sentence_capitalization_formatter.h"
#include "widgets/widget_icons.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString clearTooltip()
{
    return QStringLiteral("Wissen");
}

QFont fieldFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(14);
    return f;
}

} // namespace

CustomTextField::CustomTextField(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new OutlinedFrame(m_config.label, this);
    outer->addWidget(m_frame);

    // An expanding field is many-line whatever its maxLines; a field of one line that does not
    // expand gets the line edit.
    const bool multiLine = m_config.expands || m_config.maxLines > 1;
    TextInputFormatters formatters;
    // Sentences is the one mode that installs formatters; Words and Characters leave the list
    // empty.
    if (effectiveCapitalization() == TextCapitalization::Sentences)
        formatters = sentenceCapitalizationFormatters();

    QWidget *input = nullptr;
    if (multiLine) {
        m_plainTextEdit = new QPlainTextEdit(m_frame);
        m_plainTextEdit->setFrameShape(QFrame::NoFrame);
        m_plainTextEdit->setFont(fieldFont(font()));
        m_plainTextEdit->setPlainText(m_config.text);
        // The editor can hand back other characters than it was given: "a\r\nb" is read back as
        // "a\nb". Keeping both forms lets text() return the original until the user changes
        // something.
        m_givenText = m_config.text;
        m_givenShown = m_plainTextEdit->toPlainText();
        m_plainTextEdit->setReadOnly(m_config.readOnly);
        // Tab goes on to the next field instead of typing a tab character.
        m_plainTextEdit->setTabChangesFocus(true);
        if (m_config.hint)
            m_plainTextEdit->setPlaceholderText(*m_config.hint);
        m_plainTextEdit->viewport()->setAutoFillBackground(false);
        if (m_config.expands) {
            setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            m_plainTextEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        } else {
            // Shows maxLines lines and scrolls beyond them.
            const QFontMetrics metrics(m_plainTextEdit->font());
            const int margin = int(m_plainTextEdit->document()->documentMargin());
            // The document margin counts above and below, with 2 px to spare: at a line spacing of
            // 17, 3 lines and a margin of 4, the height is 51 + 8 + 2 = 61.
            m_plainTextEdit->setFixedHeight(metrics.lineSpacing() * m_config.maxLines + 2 * margin + 2);
        }
        m_binding = InputFormatterBinding::attach(m_plainTextEdit, formatters);
        // Mouse events of a text edit arrive at its viewport, key events at the edit itself, so
        // onTap needs a filter here as well.
        m_plainTextEdit->viewport()->installEventFilter(this);
        input = m_plainTextEdit;
    } else {
        m_lineEdit = new QLineEdit(m_frame);
        m_lineEdit->setFrame(false);
        m_lineEdit->setFont(fieldFont(font()));
        m_lineEdit->setText(m_config.text);
        m_lineEdit->setReadOnly(m_config.readOnly);
        if (m_config.hint)
            m_lineEdit->setPlaceholderText(*m_config.hint);
        m_binding = InputFormatterBinding::attach(m_lineEdit, formatters);
        input = m_lineEdit;
    }
    input->setInputMethodHints(inputMethodHints());
    // Installed after the formatter binding, so that this filter sees key presses first.
    input->installEventFilter(this);
    m_frame->contentLayout()->addWidget(input, 1);

    // Connected after the first text has been set, so onChanged does not report that text.
    connect(m_binding, &InputFormatterBinding::edited, this, [this](const QString &text) {
        updateTrailing();
        if (m_config.onChanged)
            m_config.onChanged(text);
    });

    if (m_config.onClear) {
        m_clearButton = new QToolButton(m_frame);
        m_clearButton->setIcon(widgetIcon(QStringLiteral("clear")));
        m_clearButton->setIconSize(QSize(18, 18));
        // No taller than the text line, so that the field keeps its height.
        m_clearButton->setFixedSize(22, 22);
        m_clearButton->setToolTip(clearTooltip());
        m_clearButton->setAutoRaise(true);
        // The cursor stays in the editor on a click, and Tab and Enter skip the button on their
        // way to the next field.
        m_clearButton->setFocusPolicy(Qt::NoFocus);
        // The button leaves the text alone; emptying the field is up to the owner's onClear.
        connect(m_clearButton, &QToolButton::clicked, this, [this] {
            if (m_config.onClear)
                m_config.onClear();
        });
        m_frame->contentLayout()->addWidget(m_clearButton, 0, Qt::AlignTop);
    }
    if (m_config.suffixIcon) {
        // The frame becomes the icon's parent and so deletes it along with itself.
        m_config.suffixIcon->setParent(m_frame);
        m_frame->contentLayout()->addWidget(m_config.suffixIcon, 0, Qt::AlignTop);
    }
    // Any change of the text, also by the owner, decides between clear button and suffix.
    if (m_lineEdit)
        connect(m_lineEdit, &QLineEdit::textChanged, this, &CustomTextField::updateTrailing);
    else
        connect(m_plainTextEdit, &QPlainTextEdit::textChanged, this, &CustomTextField::updateTrailing);
    updateTrailing();
}

QString CustomTextField::text() const
{
    if (m_lineEdit)
        return m_lineEdit->text();
    const QString shown = m_plainTextEdit->toPlainText();
    // As long as the editor shows what it showed after the last given text, that text is returned
    // exactly. Typing something and undoing it by hand counts as unchanged too.
    return shown == m_givenShown ? m_givenText : shown;
}

void CustomTextField::setText(const QString &text)
{
    // The binding goes first, since m_givenShown has to be read from the editor once it holds the
    // new text.
    m_binding->setText(text);
    if (m_plainTextEdit) {
        m_givenText = text;
        m_givenShown = m_plainTextEdit->toPlainText();
    }
    // Decides again now that text() compares with the new pair; a textChanged during the change
    // above still saw the old one.
    updateTrailing();
}

QWidget *CustomTextField::editor() const
{
    if (m_lineEdit)
        return m_lineEdit;
    return m_plainTextEdit;
}

CustomTextField::KeyboardType CustomTextField::effectiveKeyboardType() const
{
    // The number of lines outranks the configured type: a many-line field set to Number still gets
    // the Multiline hints.
    return isMultiLine() ? KeyboardType::Multiline : m_config.keyboardType;
}

CustomTextField::TextCapitalization CustomTextField::effectiveCapitalization() const
{
    // Looks at the configured type and not the effective one, so a many-line field set to Url is
    // not capitalized either.
    switch (m_config.keyboardType) {
    case KeyboardType::EmailAddress:
    case KeyboardType::Url:
    case KeyboardType::VisiblePassword:
        return TextCapitalization::None;
    default:
        return m_config.textCapitalization;
    }
}

bool CustomTextField::hasCapitalizationFormatter() const
{
    return m_binding && !m_binding->formatters().isEmpty();
}

Qt::InputMethodHints CustomTextField::inputMethodHints() const
{
    Qt::InputMethodHints hints;
    switch (effectiveKeyboardType()) {
    case KeyboardType::Text:
        break;
    case KeyboardType::Number:
        hints |= Qt::ImhDigitsOnly;
        break;
    case KeyboardType::SignedNumber:
    case KeyboardType::DecimalNumber:
    case KeyboardType::SignedDecimalNumber:
        hints |= Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::Phone:
        hints |= Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::EmailAddress:
        hints |= Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::Url:
        hints |= Qt::ImhUrlCharactersOnly;
        break;
    case KeyboardType::VisiblePassword:
        hints |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        break;
    case KeyboardType::Multiline:
        hints |= Qt::ImhMultiLine;
        break;
    }
    // Added to the hints of the type: EmailAddress resolves to None here and ends with
    // ImhEmailCharactersOnly and ImhNoAutoUppercase. Words and Sentences add no hint.
    switch (effectiveCapitalization()) {
    case TextCapitalization::None:
        hints |= Qt::ImhNoAutoUppercase;
        break;
    case TextCapitalization::Characters:
        hints |= Qt::ImhPreferUppercase;
        break;
    case TextCapitalization::Words:
    case TextCapitalization::Sentences:
        break;
    }
    return hints;
}

void CustomTextField::updateTrailing()
{
    // The clear button needs both onClear and some text. Without onClear the suffix stays visible
    // whatever the text is.
    const bool showClear = m_clearButton && !text().isEmpty();
    if (m_clearButton)
        m_clearButton->setVisible(showClear);
    if (m_config.suffixIcon)
        m_config.suffixIcon->setVisible(!showClear);
}

bool CustomTextField::eventFilter(QObject *watched, QEvent *event)
{
    // Limited to the line edit, so that Enter in a many-line field still starts a new line.
    if (watched == m_lineEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries KeypadModifier, which is masked out so that both
        // keys act alike. Shift+Enter or Ctrl+Enter is left to the editor.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // In a dialog Enter goes on to the dialog, which confirms with its default button;
            // on a page it moves to the next field.
            if (qobject_cast<QDialog *>(window()))
                return false;
            focusNextChild();
            // The key is consumed here, so the line edit does not handle it after the focus has
            // moved.
            return true;
        }
    }
    // The release is only observed: it goes on to the editor, which still handles the click
    // itself. A read-only field reports its taps as well.
    if (m_config.onTap && event->type() == QEvent::MouseButtonRelease &&
        (watched == m_lineEdit || (m_plainTextEdit && watched == m_plainTextEdit->viewport()))) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_config.onTap();
    }
    return QWidget::eventFilter(watched, event);
}
