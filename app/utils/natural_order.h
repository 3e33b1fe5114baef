#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// Natural text order: texts are compared case-insensitively run by run, where a run of ASCII
// digits compares as a number ("Verdeler 2" before "Verdeler 10"). Every list that the application
// shows alphabetically is sorted with these two functions.

// Negative when a comes before b, zero only for identical texts, positive otherwise.
int vergelijkAlfabetisch(const QString &a, const QString &b);

// A sorted copy of `items`, ordered by vergelijkAlfabetisch on sortText(element). The sort text is
// asked anew at every comparison; `items` itself is left as it is.
template <typename Container, typename SortText>
Container alfabetisch(const Container &items, SortText sortText)
{
    Container sorted(items);
    // A merge sort: its steps stay within the list even where huge digit runs (compared as text)
    // make the order intransitive.
    std::stable_sort(sorted.begin(), sorted.end(), [&sortText](const auto &x, const auto &y) {
        return vergelijkAlfabetisch(sortText(x), sortText(y)) < 0;
    });
    return sorted;
}

// Texts sorted by themselves.
QStringList alfabetisch(const QStringList &texts);
std::vector<QString> alfabetisch(const std::vector<QString> &texts);
