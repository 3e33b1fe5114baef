#pragma once

#include <QString>

// A Dutch postcode and city held apart.
struct PostcodePlaats
{
    QString postcode;
    QString plaats;
};

// The one-line form: trimmed postcode, one space, trimmed city, trimmed again so an
// empty part leaves no stray space.
QString combineerPostcodePlaats(const QString &postcode, const QString &plaats);

// Splits a one-line "postcode city" text. A leading postcode (4 or 5 digits, optionally
// two letters with at most one whitespace character between) is returned upper-cased,
// the rest trimmed as the city; a text without such a postcode is all city.
PostcodePlaats splitsPostcodePlaats(const QString &text);
