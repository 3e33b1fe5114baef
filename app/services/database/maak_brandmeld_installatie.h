#pragma once

#include "utils/ordered_map.h"

#include <QString>

class Stores;

// Creates and stores a new fire-alarm installation of the inspection with the given name and
// sort order: its fields prefilled from the company details, the general data and the title
// page, one power supply named "BMC", nothing else. Answers the new row id.
qint64 maakBrandmeldInstallatie(Stores &db, qint64 inspectionId, const QString &naam, qint64 sortOrder);

// The prefilled fields of a new installation of the inspection, only the non-empty ones, in
// fixed order.
OrderedMap<QString> _voorinvulling(Stores &db, qint64 inspectionId);
