#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Kind of input of a fire-alarm form field. The order of the members is fixed (index 0 to 4).
enum class BmiVeldType {
    text,      // single-line text input
    multiline, // multi-line text input
    date,      // date, entered through a date picker
    check,     // tick box: stores "true" when ticked, else the empty text
    choice,    // one value out of the field's opties
};

// Text form of a field kind: "BmiVeldType." followed by the member name.
QString bmiVeldTypeNaam(BmiVeldType type);

// One field of the fire-alarm maintenance form. sleutel is the key under which the value is stored in a
// BrandmeldInstallatie and never changes; label is only the default (the user may override it).
struct BmiVeld
{
    QString sleutel;
    QString label;
    BmiVeldType type = BmiVeldType::text;
    QStringList opties; // choice values in display order; empty unless type is choice
    QString eenheid;    // unit shown after the input and the printed value; empty when none

    bool operator==(const BmiVeld &other) const = default;
};

// A titled group of fields, in display order.
struct BmiVeldGroep
{
    QString titel;
    std::vector<BmiVeld> velden;

    bool operator==(const BmiVeldGroep &other) const = default;
};
