/*
 * Compares the text before and after an edit and raises a single typed letter to its capital where
 * a sentence starts. Each call first checks whether the edit removed the capital made by the call
 * before, then whether one character was typed, then whether that place starts a sentence. The
 * static memory links one call to the next, so the updates must arrive in the order in which the
 * edits happen.
 */
#include "widgets/sentence_capitalization_formatter.h"

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

TextEditingValue SentenceCapitalizationFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                                                   const TextEditingValue &newValue)
{
    const QString &o = oldValue.text;
    const QString &n = newValue.text;

    // The user removed the capital that was just made.
    if (_lastCapitalizedText && *_lastCapitalizedText == o && n.size() == o.size() - 1 &&
        _lastCapitalizedOffset >= 0 && _lastCapitalizedOffset < o.size() &&
        n == QString(o).remove(_lastCapitalizedOffset, 1)) {
        _undoneText = n;
        _undoneOffset = _lastCapitalizedOffset;
        _lastCapitalizedText.reset();
        return newValue;
    }
    // A capital counts as just made only for the update that directly follows it.
    _lastCapitalizedText.reset();

    // Only a single character typed at the cursor is looked at.
    const int c = newValue.selectionBase;
    // With "ab" before, "axb" after and the cursor at 2, "a" matches on the left and "b" on the
    // right, so only "x" is new.
    const bool singleCharacterTyped = newValue.isSelectionCollapsed() && n.size() == o.size() + 1 && c >= 1 &&
                                      c <= n.size() &&
                                      QStringView(n).left(c - 1) == QStringView(o).left(c - 1) &&
                                      QStringView(n).mid(c) == QStringView(o).mid(c - 1);
    if (!singleCharacterTyped) {
        _undoneText.reset();
        return newValue;
    }

    const int p = c - 1;
    const QString ch = n.mid(p, 1);
    const QString up = ch.toUpper();

    // Typed in place of a capital the user removed: stays as typed.
    const bool retyped = _undoneText && *_undoneText == o && _undoneOffset == p;
    // The removed capital is remembered for one update only; later typing at the same place is
    // capitalized again.
    _undoneText.reset();
    if (retyped)
        return newValue;

    // Digits, signs and letters that are already capitals equal their upper case and end here.
    if (up == ch || !_isSentenceStart(n, p))
        return newValue;

    TextEditingValue result = newValue;
    result.text = QString(n).replace(p, 1, up);
    // A letter whose capital is longer than one unit ('ß' gives "SS") moves what follows.
    const int grown = int(up.size()) - 1;
    if (grown != 0) {
        // Only positions behind the letter move: 'ß' typed at 0 leaves the cursor at 1, and "SS"
        // takes it to 2.
        auto shift = [&](int &pos) {
            if (pos > p)
                pos += grown;
        };
        shift(result.selectionBase);
        shift(result.selectionExtent);
        shift(result.composingStart);
        shift(result.composingEnd);
    }
    _lastCapitalizedText = result.text;
    _lastCapitalizedOffset = p;
    return result;
}

bool SentenceCapitalizationFormatter::_isSentenceStart(const QString &text, int position)
{
    if (position <= 0)
        return true;
    int i = std::min<int>(position, text.size()) - 1;
    bool passedSpace = false;
    while (i >= 0 && isSpaceOrTab(text[i])) {
        passedSpace = true;
        --i;
    }
    if (i < 0)
        return true;
    const QChar stop = text[i];
    if (stop == u'\n')
        return true;
    // The space is required: in "Hi. a" the "a" starts a sentence, in "a.b" the "b" does not.
    return passedSpace && (stop == u'.' || stop == u'!' || stop == u'?');
}

TextInputFormatters sentenceCapitalizationFormatters()
{
    return {std::make_shared<SentenceCapitalizationFormatter>()};
}
