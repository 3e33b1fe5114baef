#pragma once

#include <QString>
#include <vector>

// One requirement of a fire-alarm requirement section. Its judgement is stored in
// BrandmeldInstallatie::beoordelingen under sleutel.
struct BmiEis
{
    QString sleutel;
    QString onderwerp;
    QString norm;
    QString eis;
    bool metOmschrijving = false;

    bool operator==(const BmiEis &other) const = default;
};

// One requirement section of the fire-alarm report forms.
struct BmiEisenSectie
{
    QString sleutel;
    QString titel;
    QString subtitel;
    QString kolom;
    std::vector<BmiEis> eisen;
    bool groeperen = false;

    bool operator==(const BmiEisenSectie &other) const = default;
};
