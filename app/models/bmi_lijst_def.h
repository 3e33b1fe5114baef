#pragma once

#include <QString>

// A free list of the fire-alarm report (residual points or advice). Its points are stored in
// BrandmeldInstallatie::lijsten under sleutel; titel and toelichting are defaults the user may override.
struct BmiLijstDef
{
    QString sleutel;
    QString titel;
    QString toelichting;

    bool operator==(const BmiLijstDef &other) const = default;
};
