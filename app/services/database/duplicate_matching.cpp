/*
 * Decides whether two records describe the same thing by comparing a few identifying fields per
 * kind of record, all of which must agree. The texts go through sameNorm, and so through _norm on
 * both sides, which makes case and outer spaces irrelevant.
 */
#include "services/database/duplicate_matching.h"

#include "models/defect.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"

namespace {
bool sameNorm(const QString &a, const QString &b)
{
    return _norm(a) == _norm(b);
}
} // namespace

QString _norm(const QString &text)
{
    // Spaces inside the text still count: " Hall A" equals "hall a", but "Hall  A" does not.
    return text.trimmed().toLower();
}

bool matchesForDuplicate(const Switchboard &a, const Switchboard &b)
{
    return sameNorm(a.name(), b.name()) && sameNorm(a.locationFull(), b.locationFull());
}

bool matchesForDuplicate(const SolarInstallation &a, const SolarInstallation &b)
{
    return sameNorm(a.locationFull(), b.locationFull()) &&
           sameNorm(a.panelSublocation(), b.panelSublocation());
}

bool matchesForDuplicate(const Defect &a, const Defect &b)
{
    return sameNorm(a.locationFull(), b.locationFull()) && sameNorm(a.naamCode(), b.naamCode()) &&
           sameNorm(a.description(), b.description());
}

bool matchesForDuplicate(const NoodverlichtingInstallation &a, const NoodverlichtingInstallation &b)
{
    return a.componentNr() == b.componentNr() && sameNorm(a.name(), b.name()) &&
           sameNorm(a.locationFull(), b.locationFull());
}
