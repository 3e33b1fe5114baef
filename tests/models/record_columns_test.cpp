/*
 * Checks the shared helpers that write, read and change groups of columns common to several
 * records. They are called with structs private to this test, so they must be templates that rely
 * on member names alone. Each group (place, finding, two photos) has its own write, read and apply
 * function, and the order of the write calls determines the column order of the row.
 */
#include "models/record_columns.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Holds the members the read and write helpers reach by name; renaming one breaks the build. Just
// the photo paths can be absent, while the texts are empty at worst.
struct Fields
{
    QString location, locationA, locationB, installationComponent;
    QString naamCode, classification = QStringLiteral("Ge"), description;
    std::optional<QString> photo1Path, photo2Path;
};

// Mirrors Fields with everything optional, so "not changed" differs from "changed to empty". The
// photos need extra clear flags because an empty optional already means "keep".
struct Changes
{
    std::optional<QString> location, locationA, locationB, installationComponent;
    std::optional<QString> naamCode, classification, description;
    std::optional<QString> photo1Path, photo2Path;
    bool clearPhoto1Path = false;
    bool clearPhoto2Path = false;
};

// Leaves locationA empty and photo2Path unset on purpose, so that both an empty text and a null go
// through the helpers.
Fields filled()
{
    Fields f;
    f.location = QStringLiteral("Hal");
    f.locationA = QStringLiteral("");
    f.locationB = QStringLiteral("Kast 3");
    f.installationComponent = QStringLiteral("Verdeler");
    f.naamCode = QStringLiteral("V1");
    f.classification = QStringLiteral("Or");
    f.description = QStringLiteral("Warme klem");
    f.photo1Path = QStringLiteral("/f/1.jpg");
    return f;
}

} // namespace

TEST(RecordColumnsTest, WritesTheColumnsInTheirStoredOrderAndReadsThemBack)
{
    RowMap map;
    writePlaceColumns(map, filled());
    writeFindingColumns(map, filled());
    writeTwoPhotoColumns(map, filled());
    EXPECT_EQ(map.keys(),
              QStringList({"location", "location_a", "location_b", "installation_component", "naam_code",
                           "classification", "description", "photo1_path", "photo2_path"}));
    // An unset photo is still written, as a null column.
    EXPECT_TRUE(map.value(QStringLiteral("photo2_path")).isNull());

    Fields read;
    readPlaceColumns(map, read);
    readFindingColumns(map, read);
    readTwoPhotoColumns(map, read);
    EXPECT_EQ(read.locationB, QStringLiteral("Kast 3"));
    EXPECT_EQ(read.installationComponent, QStringLiteral("Verdeler"));
    EXPECT_EQ(read.classification, QStringLiteral("Or"));
    EXPECT_EQ(read.photo1Path, std::optional<QString>(QStringLiteral("/f/1.jpg")));
    EXPECT_FALSE(read.photo2Path);
}

TEST(RecordColumnsTest, AMissingClassificationReadsAsGe)
{
    Fields read;
    // Starts from another value because Fields already defaults to "Ge"; otherwise a helper that
    // left the member alone would pass too.
    read.classification = QStringLiteral("Rd");
    readFindingColumns(RowMap{{QStringLiteral("naam_code"), SqlValue(QStringLiteral("V2"))}}, read);
    EXPECT_EQ(read.classification, QStringLiteral("Ge"));
    EXPECT_EQ(read.naamCode, QStringLiteral("V2"));
}

TEST(RecordColumnsTest, ChangesReplaceOnlyWhatTheyCarryAndAClearWinsOverAPath)
{
    Fields f = filled();
    Changes c;
    c.locationA = QStringLiteral("Vloer 2");
    // An empty string is a real change and must overwrite "Warme klem".
    c.description = QStringLiteral("");
    c.photo2Path = QStringLiteral("/f/2.jpg");
    c.photo1Path = QStringLiteral("/f/new.jpg");
    // The path set just above is ignored because the flag is applied with priority, so the photo
    // ends up empty.
    c.clearPhoto1Path = true;
    applyPlaceChanges(f, c);
    applyFindingChanges(f, c);
    applyTwoPhotoChanges(f, c);
    EXPECT_EQ(f.location, QStringLiteral("Hal"));
    EXPECT_EQ(f.locationA, QStringLiteral("Vloer 2"));
    EXPECT_EQ(f.naamCode, QStringLiteral("V1"));
    EXPECT_EQ(f.description, QStringLiteral(""));
    EXPECT_FALSE(f.photo1Path);
    EXPECT_EQ(f.photo2Path, std::optional<QString>(QStringLiteral("/f/2.jpg")));
}
