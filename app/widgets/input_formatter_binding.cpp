/*
 * Sits between an input and its user and keeps m_text equal to the last text known, so that a real
 * edit can be told from an echo. Key and input-method events go through eventFilter, which
 * snapshots the value, lets the input act, runs the formatters and writes their result back with
 * applyValue. Other changes reach onOtherChange through the input's signals and count only if they
 * differ from m_text. The flags m_inUserEvent and m_applying silence those signals while the
 * binding itself is causing the change.
 */
#include "widgets/input_formatter_binding.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

InputFormatterBinding::InputFormatterBinding(QObject *edit, TextInputFormatters formatters)
    : QObject(edit), m_formatters(std::move(formatters))
{
}

InputFormatterBinding *InputFormatterBinding::attach(QLineEdit *edit, TextInputFormatters formatters)
{
    auto *binding = new InputFormatterBinding(edit, std::move(formatters));
    binding->m_lineEdit = edit;
    // The text already present is the baseline; without it the first comparison in onOtherChange
    // would run against an empty string.
    binding->m_text = edit->text();
    edit->installEventFilter(binding);
    // textEdited is emitted only for edits by the user; typing is handled in eventFilter.
    connect(edit, &QLineEdit::textEdited, binding, [binding] { binding->onOtherChange(); });
    // Text set directly on the line edit in code moves the baseline along silently, so a later
    // edit is compared with what is really shown.
    connect(edit, &QLineEdit::textChanged, binding, [binding](const QString &text) {
        if (!binding->m_inUserEvent && !binding->m_applying)
            binding->m_text = text;
    });
    return binding;
}

InputFormatterBinding *InputFormatterBinding::attach(QPlainTextEdit *edit, TextInputFormatters formatters)
{
    auto *binding = new InputFormatterBinding(edit, std::move(formatters));
    binding->m_plainTextEdit = edit;
    binding->m_text = edit->toPlainText();
    edit->installEventFilter(binding);
    // A plain text edit does not tell user edits from programmatic ones: programmatic changes go
    // through setText(), which updates m_text first, so they arrive here without a difference.
    connect(edit, &QPlainTextEdit::textChanged, binding, [binding] { binding->onOtherChange(); });
    return binding;
}

void InputFormatterBinding::setText(const QString &text)
{
    m_text = text;
    // The earlier flag value is restored rather than cleared, so a call nested inside another
    // guarded change does not lift the guard too soon.
    const bool wasApplying = m_applying;
    m_applying = true;
    if (m_lineEdit)
        m_lineEdit->setText(text);
    else if (m_plainTextEdit)
        m_plainTextEdit->setPlainText(text);
    m_applying = wasApplying;
}

bool InputFormatterBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod)
        return QObject::eventFilter(watched, event);
    if (m_inUserEvent || (watched != m_lineEdit && watched != m_plainTextEdit))
        return false;

    // Let the input handle the event first, then look at what it did to the text.
    const TextEditingValue before = currentValue();
    // The input emits its change signals synchronously inside event(); the flag keeps
    // onOtherChange from reporting the raw text before it is formatted.
    m_inUserEvent = true;
    watched->event(event);
    m_inUserEvent = false;
    TextEditingValue after = currentValue();
    if (after.text != before.text) {
        // Each formatter gets the same value from before the edit but the result of the formatter
        // ahead of it, so their order matters. With "12" before and "12a" after, a digits-only
        // formatter would hand "12" to the next one.
        for (const auto &formatter : m_formatters)
            after = formatter->formatEditUpdate(before, after);
        applyValue(after);
        // Read back from the input instead of taken from the formatters, since the input has the
        // last word, for example through a maximum length.
        m_text = currentValue().text;
        emit edited(m_text);
    }
    // Filtered: the input has seen the event. An event it ignored still goes on to its parent.
    return true;
}

void InputFormatterBinding::onOtherChange()
{
    if (m_inUserEvent || m_applying)
        return;
    const QString text =
        m_lineEdit ? m_lineEdit->text() : (m_plainTextEdit ? m_plainTextEdit->toPlainText() : QString());
    // A plain text edit also signals textChanged for changes in formatting alone; equal text ends
    // here unreported.
    if (text == m_text)
        return;
    m_text = text;
    emit edited(text);
}

TextEditingValue InputFormatterBinding::currentValue() const
{
    TextEditingValue value;
    if (m_lineEdit) {
        value.text = m_lineEdit->text();
        const int cursor = m_lineEdit->cursorPosition();
        value.selectionExtent = cursor;
        value.selectionBase = cursor;
        if (m_lineEdit->hasSelectedText()) {
            const int start = m_lineEdit->selectionStart();
            const int end = start + int(m_lineEdit->selectedText().size());
            // The base is the end of the selection opposite the cursor. With "bc" selected
            // leftwards in "abcd", cursor and start are 1 and end is 3, so base is 3 and extent 1.
            value.selectionBase = cursor == start ? end : start;
        }
    } else if (m_plainTextEdit) {
        const QTextCursor cursor = m_plainTextEdit->textCursor();
        value.text = m_plainTextEdit->toPlainText();
        value.selectionBase = cursor.anchor();
        value.selectionExtent = cursor.position();
    }
    return value;
}

void InputFormatterBinding::applyValue(const TextEditingValue &value)
{
    const TextEditingValue current = currentValue();
    if (value == current)
        return;
    m_applying = true;
    if (value.text != current.text) {
        // Replace only the part that differs, so that the input keeps its undo history.
        const QString &a = current.text;
        const QString &b = value.text;
        int prefix = 0;
        while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
            ++prefix;
        int suffix = 0;
        // The suffix may not run into the prefix, or repeated characters would count twice: "aa"
        // to "a" has prefix 1 and suffix 0, which removes one character. For "1234" to "1.234",
        // prefix 1 and suffix 3 leave "." to insert and nothing to remove.
        while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
               a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
            ++suffix;
        const QString replacement = b.mid(prefix, b.size() - prefix - suffix);
        const int removed = int(a.size()) - prefix - suffix;
        if (m_lineEdit) {
            m_lineEdit->setSelection(prefix, removed);
            m_lineEdit->insert(replacement);
        } else if (m_plainTextEdit) {
            QTextCursor cursor(m_plainTextEdit->document());
            // Joining the block of the user's own edit makes one undo take back both the typing
            // and its formatting.
            cursor.joinPreviousEditBlock();
            cursor.setPosition(prefix);
            cursor.setPosition(prefix + removed, QTextCursor::KeepAnchor);
            cursor.insertText(replacement);
            cursor.endEditBlock();
        }
    }
    const int length = int(value.text.size());
    // Formatters may return offsets outside their text; QTextCursor rejects positions out of
    // range, so both ends are clamped first.
    const int base = std::clamp(value.selectionBase, 0, length);
    const int extent = std::clamp(value.selectionExtent, 0, length);
    if (m_lineEdit) {
        if (base == extent)
            m_lineEdit->setCursorPosition(extent);
        else
            m_lineEdit->setSelection(base, extent - base);
    } else if (m_plainTextEdit) {
        QTextCursor cursor = m_plainTextEdit->textCursor();
        cursor.setPosition(base);
        cursor.setPosition(extent, QTextCursor::KeepAnchor);
        m_plainTextEdit->setTextCursor(cursor);
    }
    m_applying = false;
}
