#pragma once

#include <QString>
#include <vector>

// One editable text of the fire-alarm report: its key, the label shown above the input in the
// standard-text editor and its built-in default.
struct BmiTekstDef
{
    QString sleutel;
    QString label;
    QString standaard;

    // Editor hint: the default is longer than 60 characters or spans more than one line.
    bool meerregelig() const { return standaard.size() > 60 || standaard.contains(QLatin1Char('\n')); }
};

// A titled group of editable texts, in editor order.
struct BmiTekstGroep
{
    QString titel;
    std::vector<BmiTekstDef> teksten;
};
