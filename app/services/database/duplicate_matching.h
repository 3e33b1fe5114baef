#pragma once

#include <QString>

class Switchboard;
class SolarInstallation;
class Defect;
class NoodverlichtingInstallation;

// Whether a record of one inspection duplicates a record of another, by the rule of its kind.
// Texts are compared after _norm.

// Trimmed and lower-cased.
QString _norm(const QString &text);

// Name and full location.
bool matchesForDuplicate(const Switchboard &a, const Switchboard &b);
// Full location and panel sub-location.
bool matchesForDuplicate(const SolarInstallation &a, const SolarInstallation &b);
// Full location, name code and description.
bool matchesForDuplicate(const Defect &a, const Defect &b);
// Component number (two without one are equal), name and full location.
bool matchesForDuplicate(const NoodverlichtingInstallation &a, const NoodverlichtingInstallation &b);
