#pragma once

#include <QString>

// What a field showed of the stored record when it was filled. Until the user types in it or its
// text changes, the field stands for the stored value as it is: a temperature shows one decimal
// of a value that may have more, and a multi-line field gives plain spaces for non-breaking ones.
template <typename T> struct ShownValue
{
    QString text;
    T stored{};
    bool typedIn = false;
};

// The stored value while the field still shows what it was filled with and the user has not
// typed in it, else the field's own.
template <typename T, typename Read>
T unlessUnchanged(const QString &text, const ShownValue<T> &shown, Read read)
{
    return text == shown.text && !shown.typedIn ? shown.stored : T(read(text));
}
