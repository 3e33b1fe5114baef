/*
 * Runs the two annotation stores, one on the database and one on a list in memory, through
 * inserting, loading, updating and deleting, and checks how each keeps the order numbers
 * consecutive. Results are mostly compared as pairs of number and label, in the order in which
 * load() returns them. The database test opens several stores on one database, so a change through
 * one photo's store must show through the other's. Within each test the steps build on one
 * another: an expectation holds only after all the steps above it, so moving or adding one shifts
 * the numbers that follow.
 */
#include <gtest/gtest.h>

#include "models/defect.h"
#include "services/database/annotation_store.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <optional>
#include <vector>

namespace {

// The position follows from the number, so annotations with different numbers also differ in
// place: number 3 gives x = 0.3. Without an id the annotation stands for one that is not stored
// yet.
DefectAnnotation annotation(qint64 defectId, qint64 photo, qint64 number, const QString &label = {},
                            std::optional<qint64> id = std::nullopt)
{
    DefectAnnotation::Fields f;
    f.id = id;
    f.orderNumber = number;
    f.label = label;
    return DefectAnnotation(defectId, photo, 0.1 * double(number), 0.2, 0.3, 0.25, f);
}

std::vector<std::pair<qint64, QString>> numbersAndLabels(const std::vector<DefectAnnotation> &list)
{
    std::vector<std::pair<qint64, QString>> out;
    for (const auto &a : list)
        out.emplace_back(a.orderNumber(), a.label());
    return out;
}

using Pairs = std::vector<std::pair<qint64, QString>>;

// The order of the members matters: the database is opened on a path from the environment, so the
// environment is built first and destroyed last. Both defects belong to one inspection, which
// makes the defect id the only thing that separates their annotations.
struct DatabaseFixture
{
    DatabaseFixture() : db(env.databasePath())
    {
        const qint64 inspectionId = db.stores().inspections().createInspection();
        defectId = db.stores().defects().insertDefect(Defect(inspectionId));
        otherDefectId = db.stores().defects().insertDefect(Defect(inspectionId));
    }
    // Reads the defect from the database on each call, so it shows what the stores wrote and not
    // an older copy.
    bool hasAnnotations() { return db.stores().defects().getDefect(defectId)->hasAnnotations(); }

    TestEnv env;
    TestDatabase db;
    qint64 defectId = 0;
    qint64 otherDefectId = 0;
};

} // namespace

TEST(DefectAnnotationStoreTest, NumbersRunOverBothPhotosAndADeleteRenumbersAcrossThem)
{
    DatabaseFixture f;
    DefectAnnotationStore photo1(f.defectId, 1, f.db);
    DefectAnnotationStore photo2(f.defectId, 2, f.db);
    EXPECT_EQ(photo1.nextNumber(), 1);
    EXPECT_FALSE(f.hasAnnotations());

    const qint64 first = photo1.insert(annotation(f.defectId, 1, photo1.nextNumber(), "a"));
    EXPECT_TRUE(f.hasAnnotations());
    photo1.insert(annotation(f.defectId, 1, photo1.nextNumber(), "b"));
    // Photo 2 has no annotation yet, but the two on photo 1 count, so its first number is 3.
    EXPECT_EQ(photo2.nextNumber(), 3);
    photo2.insert(annotation(f.defectId, 2, photo2.nextNumber(), "c"));
    // Another defect's annotations neither count nor move.
    DefectAnnotationStore other(f.otherDefectId, 1, f.db);
    other.insert(annotation(f.otherDefectId, 1, other.nextNumber(), "x"));
    EXPECT_EQ(other.nextNumber(), 2);

    EXPECT_EQ(numbersAndLabels(photo1.load()), (Pairs{{1, "a"}, {2, "b"}}));
    EXPECT_EQ(numbersAndLabels(photo2.load()), (Pairs{{3, "c"}}));

    // Update writes every column of the row with that id.
    auto b = photo1.load()[1];
    // copyWith() keeps the fields that are not named, among them the id by which the update finds
    // its row.
    photo1.update(b.copyWith({.x = 0.5, .y = 0.6, .width = 0.2, .height = 0.1, .label = QString("B")}));
    const auto updated = photo1.load()[1];
    EXPECT_DOUBLE_EQ(updated.x(), 0.5);
    EXPECT_DOUBLE_EQ(updated.height(), 0.1);
    EXPECT_EQ(updated.label(), "B");

    // Number 1 goes, so "B" moves from 2 to 1 and "c", on the other photo, from 3 to 2. Two are
    // left, and both stores answer 3 as the next number.
    photo1.deleteAnnotation(photo1.load()[0]);
    EXPECT_EQ(numbersAndLabels(photo1.load()), (Pairs{{1, "B"}}));
    EXPECT_EQ(numbersAndLabels(photo2.load()), (Pairs{{2, "c"}}));
    EXPECT_EQ(photo1.nextNumber(), 3);
    EXPECT_EQ(photo2.nextNumber(), 3);
    EXPECT_EQ(numbersAndLabels(other.load()), (Pairs{{1, "x"}}));
    EXPECT_TRUE(f.hasAnnotations());
    EXPECT_NE(photo1.load()[0].id(), first);

    photo1.deleteAnnotation(photo1.load()[0]);
    photo2.deleteAnnotation(photo2.load()[0]);
    // The flag belongs to the defect, not to a photo: it was still set with one annotation on each
    // photo and clears only when the last one is gone.
    EXPECT_FALSE(f.hasAnnotations());
    EXPECT_EQ(photo1.nextNumber(), 1);
}

TEST(MemoryAnnotationStoreTest, CopiesItsListAndRenumbersItsIdsFromOne)
{
    // The ids contain a duplicate and the numbers are neither sorted nor consecutive. The store
    // replaces the ids but keeps the numbers and the order of the list.
    const std::vector<DefectAnnotation> given = {annotation(9, 2, 1, "a", 7), annotation(9, 2, 5, "b", 7),
                                                 annotation(9, 2, 2, "c", 12)};
    MemoryAnnotationStore store(given);
    std::vector<std::optional<qint64>> ids;
    for (const auto &a : store.annotations())
        ids.push_back(a.id());
    EXPECT_EQ(ids, (std::vector<std::optional<qint64>>{1, 2, 3}));
    EXPECT_EQ(given[0].id(), 7) << "the caller's list is not touched";
    EXPECT_EQ(numbersAndLabels(store.load()), (Pairs{{1, "a"}, {5, "b"}, {2, "c"}}));
    // Three entries give 4, although the highest number in the list is 5.
    EXPECT_EQ(store.nextNumber(), 4) << "the count plus one, whatever the numbers";

    // The list handed out is the caller's own.
    auto loaded = store.load();
    loaded.clear();
    EXPECT_EQ(store.load().size(), 3u);

    // Delete sorts the rest by number and numbers them 1, 2, ...
    store.deleteAnnotation(store.load()[2]); // "c", number 2
    // "b" had number 5 and is now second by number, so it becomes 2.
    EXPECT_EQ(numbersAndLabels(store.load()), (Pairs{{1, "a"}, {2, "b"}}));
    // Inserting gives one above the highest id (ids 1 and 2 left; then 1 and 3 after a delete).
    EXPECT_EQ(store.insert(annotation(9, 2, 3, "d")), 3);
    store.deleteAnnotation(store.load()[1]); // id 2
    EXPECT_EQ(store.insert(annotation(9, 2, 3, "e")), 4);

    // An update of an unknown id changes nothing; a delete of one still renumbers.
    store.update(annotation(9, 2, 1, "zz", 99));
    EXPECT_EQ(numbersAndLabels(store.load()), (Pairs{{1, "a"}, {2, "d"}, {3, "e"}}));
    // "e" is given number 7 to open a gap. The delete of an unknown id removes nothing, yet closes
    // the gap and brings "e" back to 3.
    store.update(store.load()[2].copyWith({.orderNumber = 7}));
    store.deleteAnnotation(annotation(9, 2, 1, {}, 99));
    EXPECT_EQ(numbersAndLabels(store.load()), (Pairs{{1, "a"}, {2, "d"}, {3, "e"}}));
    store.update(store.load()[1].copyWith({.label = QString("D")}));
    EXPECT_EQ(store.annotations()[1].label(), "D");

    MemoryAnnotationStore empty;
    EXPECT_EQ(empty.nextNumber(), 1);
    EXPECT_EQ(empty.insert(annotation(9, 2, 1)), 1);
}
