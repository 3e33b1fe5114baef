#pragma once

#include "models/brandmeld_installatie.h"

#include <QList>
#include <QString>
#include <optional>

// The number in a free text: the first "-?digits[(.|,)digits]", a comma read as a point.
// An absent text counts as the empty text; no number gives nullopt.
std::optional<double> bmiGetal(const std::optional<QString> &text);

// A number in fixed notation with `decimalen` decimals, rounded on the number's exact
// value with ties away from zero, trailing zeros (and then a trailing point) dropped and
// the point written as a comma: 12.5 gives "12,5", 3.0 gives "3", 0.125 gives "0,13".
QString bmiFormat(double number, int decimalen = 2);

// The allowed unwanted (and false) alarms per year of one side (internal or external).
struct BmiMeldingenUitkomst
{
    QString risicoklasse; // as stored, not trimmed or upper-cased
    double ongewenst = 0;
    double onecht = 0; // computed by the same rule as ongewenst
    bool operator==(const BmiMeldingenUitkomst &) const = default;
};

// The battery capacity of one power supply.
struct BmiAccuUitkomst
{
    double ruststroomA = 0;
    double alarmstroomA = 0;
    double uren = 0;
    double benodigdAh = 0;
    std::optional<double> toegepastAh;
    bool operator==(const BmiAccuUitkomst &) const = default;

    // The battery fulfils when the installed capacity is strictly greater than the
    // required one; without an installed capacity there is no verdict.
    std::optional<bool> voldoet() const;
};

// The required capacity of a power supply (texts "ruststroom", "alarmstroom" in mA and
// "accu_type" in Ah) for a number of hours; nullopt without both currents.
std::optional<BmiAccuUitkomst> bmiAccuVoorVoeding(const BmiVelden &voeding, double uren);

// The calculations of one fire-alarm installation.
struct BmiBerekeningen
{
    // The availability requirement in percent; the availability fulfils when strictly greater.
    static constexpr double beschikbaarheidEis = 99.7;

    std::optional<qint64> aantalMelders;
    std::optional<double> contractUren;
    std::optional<double> meldurenBuitenWerking;
    std::optional<double> beschikbaarheid;
    std::optional<BmiMeldingenUitkomst> meldingenIntern;
    std::optional<BmiMeldingenUitkomst> meldingenExtern;
    QList<std::optional<BmiAccuUitkomst>> accus; // one entry per power supply, in order

    static BmiBerekeningen voor(const BrandmeldInstallatie &installatie);

    // Whether the availability fulfils; no verdict without an availability.
    std::optional<bool> beschikbaarheidVoldoet() const;
};
