#pragma once

// Columns that defects, thermograms and switchboards store alike: the three location levels
// and the installation part; for defects and thermograms the name/code, classification and
// description of what was found; for defects and switchboards their two photos. `Fields` and
// `Changes` are a record's own field and change structs, which name these members the same.

#include "utils/row_map.h"

#include <QString>

template <typename Fields> void readPlaceColumns(const RowMap &row, Fields &f)
{
    f.location = row.text(QStringLiteral("location"));
    f.locationA = row.text(QStringLiteral("location_a"));
    f.locationB = row.text(QStringLiteral("location_b"));
    f.installationComponent = row.text(QStringLiteral("installation_component"));
}

template <typename Fields> void writePlaceColumns(RowMap &map, const Fields &f)
{
    map.insert(QStringLiteral("location"), f.location);
    map.insert(QStringLiteral("location_a"), f.locationA);
    map.insert(QStringLiteral("location_b"), f.locationB);
    map.insert(QStringLiteral("installation_component"), f.installationComponent);
}

template <typename Fields, typename Changes> void applyPlaceChanges(Fields &f, const Changes &c)
{
    f.location = c.location.value_or(f.location);
    f.locationA = c.locationA.value_or(f.locationA);
    f.locationB = c.locationB.value_or(f.locationB);
    f.installationComponent = c.installationComponent.value_or(f.installationComponent);
}

// An absent or null classification reads as "Ge".
template <typename Fields> void readFindingColumns(const RowMap &row, Fields &f)
{
    f.naamCode = row.text(QStringLiteral("naam_code"));
    f.classification = row.text(QStringLiteral("classification"), QStringLiteral("Ge"));
    f.description = row.text(QStringLiteral("description"));
}

template <typename Fields> void writeFindingColumns(RowMap &map, const Fields &f)
{
    map.insert(QStringLiteral("naam_code"), f.naamCode);
    map.insert(QStringLiteral("classification"), f.classification);
    map.insert(QStringLiteral("description"), f.description);
}

template <typename Fields, typename Changes> void applyFindingChanges(Fields &f, const Changes &c)
{
    f.naamCode = c.naamCode.value_or(f.naamCode);
    f.classification = c.classification.value_or(f.classification);
    f.description = c.description.value_or(f.description);
}

template <typename Fields> void readTwoPhotoColumns(const RowMap &row, Fields &f)
{
    f.photo1Path = row.optText(QStringLiteral("photo1_path"));
    f.photo2Path = row.optText(QStringLiteral("photo2_path"));
}

template <typename Fields> void writeTwoPhotoColumns(RowMap &map, const Fields &f)
{
    map.insert(QStringLiteral("photo1_path"), f.photo1Path);
    map.insert(QStringLiteral("photo2_path"), f.photo2Path);
}

// A new path replaces the stored one; a clear flag wins over a path given with it.
template <typename Fields, typename Changes> void applyTwoPhotoChanges(Fields &f, const Changes &c)
{
    if (c.photo1Path)
        f.photo1Path = c.photo1Path;
    if (c.photo2Path)
        f.photo2Path = c.photo2Path;
    if (c.clearPhoto1Path)
        f.photo1Path.reset();
    if (c.clearPhoto2Path)
        f.photo2Path.reset();
}
