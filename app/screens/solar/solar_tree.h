#pragma once

#include <QtGlobal>

class Stores;

// The deletions of the solar screens. The database service deletes only the row it is given;
// these take the rows that belong to it along, children first, one statement after the other.

// The inverter with its string measurements.
void deleteSolarInverterWithStrings(Stores &db, qint64 inverterId);
// The installation with its inverters, their string measurements and its bonding rows.
void deleteSolarInstallationWithChildren(Stores &db, qint64 installationId);
