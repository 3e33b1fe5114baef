#pragma once

#include "widgets/text_input_formatter.h"

#include <optional>

// Turns the first letter of each sentence into a capital while the user types. Removing such a
// capital right after it was made (backspace or delete) and typing again at that place keeps
// what is typed. Pasted text, deletions and replaced selections pass unchanged.
//
// Inputs create a new formatter each time they are built, so the memory of the last capital is
// shared by all formatters of the process.
class SentenceCapitalizationFormatter : public TextInputFormatter
{
public:
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) override;

    // True when a character at `position` of `text` starts a sentence.
    static bool _isSentenceStart(const QString &text, int position);

private:
    static inline std::optional<QString> _lastCapitalizedText;
    static inline int _lastCapitalizedOffset = 0;
    static inline std::optional<QString> _undoneText;
    static inline int _undoneOffset = 0;
};

// A new list holding one new SentenceCapitalizationFormatter, for inputs that attach formatters
// themselves.
TextInputFormatters sentenceCapitalizationFormatters();
