#pragma once

#include "widgets/text_editing_value.h"

#include <QList>
#include <memory>

// Rewrites what the user typed before it is shown. An input calls it for every edit by the user
// that changes the text; programmatic changes of the text do not pass through it.
class TextInputFormatter
{
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                              const TextEditingValue &newValue) = 0;
};

using TextInputFormatters = QList<std::shared_ptr<TextInputFormatter>>;
