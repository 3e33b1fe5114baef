// Defects, their numbering and photo annotations.
#include "models/defect.h"
#include "models/herstel.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QFileInfo>
#include <functional>
#include <optional>
#include <vector>

using namespace store_test;

namespace {

// Returns the id the store gives the new row. Without a number the defect starts unnumbered, and
// with the default sort order several defects share position 0, so a test that depends on order
// has to pass one or set it through the store.
qint64 addDefect(TestDatabase &service, qint64 inspectionId, const QString &classification,
                 std::optional<qint64> number = std::nullopt, qint64 sortOrder = 0)
{
    DefectFields f;
    f.classification = classification;
    f.defectNumber = number;
    f.sortOrder = sortOrder;
    return service.stores().defects().insertDefect(Defect(inspectionId, f));
}

// Empty means the defect exists but has no number. The lookup result is dereferenced unchecked, so
// the id must belong to a defect that is still stored.
std::optional<qint64> numberOf(TestDatabase &service, qint64 defectId)
{
    return service.stores().defects().getDefect(defectId)->defectNumber();
}

// Asks the store for the next number just before inserting, so annotations of one defect count on
// across its photos: two on photo 1 and one on photo 2 become 1, 2 and 3.
qint64 addAnnotation(TestDatabase &service, qint64 defectId, qint64 photo)
{
    DefectAnnotationFields f;
    f.orderNumber = service.stores().defects().getNextAnnotationNumber(defectId);
    return service.stores().defects().insertAnnotation(
        DefectAnnotation(defectId, photo, 0.1, 0.1, 0.2, 0.2, f));
}

// (photo, order number) of every annotation of the defect, in number order.
std::vector<std::pair<qint64, qint64>> annotationNumbers(TestDatabase &service, qint64 defectId)
{
    std::vector<std::pair<qint64, qint64>> out;
    // Nothing is sorted here. The pairs keep the order the store returns, so comparing them with a
    // literal list checks that order too.
    for (const DefectAnnotation &a : service.stores().defects().getAllAnnotationsForDefect(defectId))
        out.emplace_back(a.photoNumber(), a.orderNumber());
    return out;
}

// Reads the flag from the defect record instead of counting annotations, so a test sees whether
// the store keeps the flag in step with its annotation writes.
bool hasAnnotationsFlag(TestDatabase &service, qint64 defectId)
{
    return service.stores().defects().getDefect(defectId)->hasAnnotations();
}

} // namespace

// Freezing hands out numbers above the highest one present and leaves classification "I" without a
// number. With 2 already given to the first defect, the next ones get 3, none and 4; the free
// number 1 is not filled in.
TEST(DefectsStoreTest, FreezingNumbersSkipsInternalAndKeepsGivenNumbers)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    service.stores().defects().freezeDefectNumbers(id); // no defects: nothing to do

    // Sort order and creation order agree for these four, so the expected numbers hold whichever
    // of the two the store follows.
    const qint64 ge = addDefect(service, id, "Ge", 2, 0);
    const qint64 rd = addDefect(service, id, "Rd", std::nullopt, 1);
    const qint64 in = addDefect(service, id, "I", std::nullopt, 2);
    const qint64 bl = addDefect(service, id, "Bl", std::nullopt, 3);
    // Belongs to another inspection id, for which no inspection is created here. It must stay
    // unnumbered, which shows that freezing is limited to the inspection it is given.
    const qint64 elsewhere = addDefect(service, id + 1, "Rd");

    // Has to come after the inserts, because inserting a defect moves the inspection's stamp
    // itself. Only then does an unmoved stamp say something about the freeze.
    plantStamp(service, id);
    service.stores().defects().freezeDefectNumbers(id);
    EXPECT_FALSE(stampMoved(service, id));
    EXPECT_EQ(numberOf(service, ge), 2);
    EXPECT_EQ(numberOf(service, rd), 3);
    EXPECT_EQ(numberOf(service, in), std::nullopt);
    EXPECT_EQ(numberOf(service, bl), 4);
    EXPECT_EQ(numberOf(service, elsewhere), std::nullopt);

    // A second freeze gives no new numbers; a later defect gets the next one.
    service.stores().defects().freezeDefectNumbers(id);
    EXPECT_EQ(numberOf(service, bl), 4);
    // The highest number is 4 by now, so this one gets 5. The internal defect is passed over again
    // and uses up no number.
    const qint64 later = addDefect(service, id, "Or", std::nullopt, 4);
    service.stores().defects().freezeDefectNumbers(id);
    EXPECT_EQ(numberOf(service, later), 5);
    EXPECT_EQ(numberOf(service, in), std::nullopt);
}

// Renumbering counts from 1 along the given order and skips "I", but only when some defect already
// has a number. In the first case the shown order is Rd, I, Ge, which gives 1, none, 2. In the
// second nothing is numbered and that stays so. In the third the 7 on the internal defect is
// enough to count as numbering in use: Ge and Bl get 1 and 2, and the internal one loses its 7.
TEST(DefectsStoreTest, RenumberingFollowsTheShownOrder)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, std::optional<qint64>>> defects; // classification, stored number
        std::vector<std::optional<qint64>> expectedNumbers; // in the shown order (reverse of creation)
    };
    const std::vector<Case> cases = {
        {"numbering in use", {{"Ge", 1}, {"I", std::nullopt}, {"Rd", std::nullopt}}, {1, std::nullopt, 2}},
        {"no numbers", {{"Ge", std::nullopt}, {"Rd", std::nullopt}}, {std::nullopt, std::nullopt}},
        {"only an internal number",
         {{"I", 7}, {"Bl", std::nullopt}, {"Ge", std::nullopt}},
         {1, 2, std::nullopt}},
    };
    for (const Case &c : cases) {
        TestEnv env;
        TestDatabase service(env.filePath("inspections.db"));
        const qint64 id = service.stores().inspections().createInspection();
        // Each new id goes in at the front, so the shown order is the reverse of creation. The
        // check on the order would prove little if the two were the same.
        std::vector<qint64> shown;
        for (const auto &[classification, number] : c.defects)
            shown.insert(shown.begin(), addDefect(service, id, classification, number));

        plantStamp(service, id);
        service.stores().defects().renumberDefects(id, shown);
        EXPECT_FALSE(stampMoved(service, id)) << c.name;
        std::vector<qint64> order;
        std::vector<std::optional<qint64>> numbers;
        // The defects are read back from the store, so this checks the saved order and the saved
        // numbers together.
        for (const Defect &d : service.stores().defects().getDefects(id)) {
            order.push_back(*d.id());
            numbers.push_back(d.defectNumber());
        }
        EXPECT_EQ(order, shown) << c.name;
        EXPECT_EQ(numbers, c.expectedNumbers) << c.name;
    }
}

// A position is the index in the given list, also when an id in it is skipped. For a, x, b the
// foreign x takes up index 1 without being changed, so a gets 0 and b gets 2. A defect of the
// inspection that is missing from the list keeps its old sort order, here 9.
TEST(DefectsStoreTest, RenumberingSkipsForeignIdsButUsesTheirPosition)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 a = addDefect(service, id, "Ge", std::nullopt, 5);
    const qint64 b = addDefect(service, id, "Ge", std::nullopt, 5);
    const qint64 untouched = addDefect(service, id, "Ge", std::nullopt, 9);
    const qint64 x = addDefect(service, id + 1, "Ge", 3, 4);

    service.stores().defects().renumberDefects(id, {a, x, b});
    EXPECT_EQ(service.stores().defects().getDefect(a)->sortOrder(), 0);
    EXPECT_EQ(service.stores().defects().getDefect(b)->sortOrder(), 2);
    EXPECT_EQ(service.stores().defects().getDefect(untouched)->sortOrder(), 9);
    EXPECT_EQ(service.stores().defects().getDefect(x)->sortOrder(), 4);
    EXPECT_EQ(numberOf(service, x), 3);
}

// Saving a defect must not write the number or the annotation flag from the record passed in.
// Otherwise a screen holding an older copy would wipe what a freeze or a new annotation stored in
// the meantime.
TEST(DefectsStoreTest, SavingKeepsNumberAndAnnotationFlag)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 d = addDefect(service, id, "Rd");
    service.stores().defects().freezeDefectNumbers(id);
    addAnnotation(service, d, 1);

    DefectChanges c;
    c.description = "Afdekking ontbreekt";
    c.classification = "Or";
    // A record read before the number and the annotation existed.
    DefectFields stale;
    // Only the id is filled in, so this record knows nothing of number 1 or of the annotation.
    // Both must still be there after the save.
    stale.id = d;
    service.stores().defects().updateDefect(Defect(id, stale).copyWith(c));
    const Defect saved = *service.stores().defects().getDefect(d);
    EXPECT_EQ(saved.description(), "Afdekking ontbreekt");
    EXPECT_EQ(saved.classification(), "Or");
    EXPECT_EQ(saved.defectNumber(), 1);
    EXPECT_TRUE(saved.hasAnnotations());
}

// Runs each write of the table against one database and checks whether it moved the inspection's
// stamp. The rows depend on their order: the annotation updates need the annotations of d1, the
// photo 2 delete removes what the insertAnnotation row added, and the deletes of defects come
// last. A new row that needs a defect belongs before them.
TEST(DefectsStoreTest, OnlyInsertAndSaveOfADefectStamp)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 d1 = addDefect(service, id, "Ge");
    const qint64 d2 = addDefect(service, id, "Ge");
    const qint64 d3 = addDefect(service, id, "Ge");
    const qint64 annotation = addAnnotation(service, d1, 1);

    // The save without an id is expected to stamp as well, although the record points to no stored
    // defect; it does carry the inspection id.
    const std::vector<std::tuple<const char *, std::function<void()>, bool>> cases = {
        {"insertDefect", [&] { addDefect(service, id, "Rd"); }, true},
        {"updateDefect",
         [&] { service.stores().defects().updateDefect(*service.stores().defects().getDefect(d1)); }, true},
        {"updateDefect without id", [&] { service.stores().defects().updateDefect(Defect(id)); }, true},
        {"updateDefectOrder",
         [&] {
             service.stores().defects().updateDefectOrder({d3, d2, d1});
         },
         false},
        {"insertAnnotation", [&] { addAnnotation(service, d1, 2); }, false},
        {"updateAnnotation",
         [&] {
             service.stores().defects().updateAnnotation(
                 service.stores().defects().getAllAnnotationsForDefect(d1).front().copyWith({}));
         },
         false},
        {"updateAnnotationsColorForDefect",
         [&] { service.stores().defects().updateAnnotationsColorForDefect(d1, "Rd"); }, false},
        {"deleteAnnotation", [&] { service.stores().defects().deleteAnnotation(annotation, d1); }, false},
        {"deleteAnnotationsForPhoto", [&] { service.stores().defects().deleteAnnotationsForPhoto(d1, 2); },
         false},
        {"freezeDefectNumbers", [&] { service.stores().defects().freezeDefectNumbers(id); }, false},
        {"deleteDefect", [&] { service.stores().defects().deleteDefect(d3); }, false},
        {"deleteDefects", [&] { service.stores().defects().deleteDefects({d2}); }, false},
        {"deleteAllDefects", [&] { service.stores().defects().deleteAllDefects(id); }, false},
    };
    for (const auto &[name, write, stamps] : cases) {
        // Planted again for every row, so that a stamp moved by one write cannot be mistaken for
        // the effect of the next.
        plantStamp(service, id);
        write();
        EXPECT_EQ(stampMoved(service, id), stamps) << name;
    }
}

TEST(DefectsStoreTest, OrderAndDeletes)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    std::vector<qint64> ds;
    for (int i = 0; i < 5; ++i)
        ds.push_back(addDefect(service, id, "Ge"));
    const qint64 other = addDefect(service, id + 1, "Ge");
    const qint64 annotation = addAnnotation(service, ds[0], 1);
    // Gives the first defect a repair record next to its annotation, so that deleting it later
    // shows what is left behind.
    service.stores().herstel().insertHerstel(Herstel(ds[0]));

    // The list runs from first to last, and reading the defects must return them in exactly this
    // order.
    service.stores().defects().updateDefectOrder({ds[4], ds[2], ds[0], ds[1], ds[3]});
    std::vector<qint64> order;
    for (const Defect &d : service.stores().defects().getDefects(id))
        order.push_back(*d.id());
    EXPECT_EQ(order, (std::vector<qint64>{ds[4], ds[2], ds[0], ds[1], ds[3]}));

    // An empty list deletes nothing; it does not mean all defects.
    service.stores().defects().deleteDefects({});
    EXPECT_EQ(service.stores().defects().getDefects(id).size(), 5u);
    // The unknown id 9999 is ignored and does not stop the other two from being deleted, so 5
    // becomes 3.
    service.stores().defects().deleteDefects({ds[1], ds[3], 9999});
    EXPECT_EQ(service.stores().defects().getDefects(id).size(), 3u);
    service.stores().defects().deleteDefect(ds[0]);
    EXPECT_FALSE(service.stores().defects().getDefect(ds[0]).has_value());
    // The deleted defect's annotation and repair record stay in their tables.
    EXPECT_EQ(countRows(service, "defect_annotations", "id = ?", {annotation}), 1);
    EXPECT_TRUE(service.stores().herstel().getHerstel(ds[0]).has_value());

    // Clears one inspection only: the defect stored under the other inspection id remains.
    service.stores().defects().deleteAllDefects(id);
    EXPECT_TRUE(service.stores().defects().getDefects(id).empty());
    EXPECT_TRUE(service.stores().defects().getDefect(other).has_value());
}

// The database file is made at the first real operation, so its absence shows that an empty list
// returns before the database is touched. A list with an id does open it, even though no defect 1
// exists in the new file.
TEST(DefectsStoreTest, DeletingNoDefectsDoesNotOpenTheDatabase)
{
    TestEnv env;
    const QString path = env.filePath("inspections.db");
    TestDatabase service(path);
    service.stores().defects().deleteDefects({});
    EXPECT_FALSE(QFileInfo::exists(path));
    service.stores().defects().deleteDefects({1});
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(DefectsStoreTest, AnnotationNumbersRenumberAfterADeleteOnly)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();

    // Deleting number 1: the rest close up over both photos.
    const qint64 d = addDefect(service, id, "Ge");
    EXPECT_EQ(service.stores().defects().getNextAnnotationNumber(d), 1);
    const qint64 first = addAnnotation(service, d, 1);
    addAnnotation(service, d, 1);
    addAnnotation(service, d, 2);
    EXPECT_TRUE(hasAnnotationsFlag(service, d));
    // Before this the pairs are (1, 1), (1, 2) and (2, 3). With the first gone, 2 and 3 move down
    // to 1 and 2, also across the photo boundary.
    service.stores().defects().deleteAnnotation(first, d);
    EXPECT_EQ(annotationNumbers(service, d), (std::vector<std::pair<qint64, qint64>>{{1, 1}, {2, 2}}));
    EXPECT_EQ(service.stores().defects().getAnnotations(d, 2).size(), 1u);

    // Removing photo 1 instead: photo 2 keeps number 3, the next one is 4.
    const qint64 e = addDefect(service, id, "Ge");
    addAnnotation(service, e, 1);
    addAnnotation(service, e, 1);
    addAnnotation(service, e, 2);
    service.stores().defects().deleteAnnotationsForPhoto(e, 1);
    EXPECT_EQ(annotationNumbers(service, e), (std::vector<std::pair<qint64, qint64>>{{2, 3}}));
    // The next number is the highest plus one, not the count plus one: with only number 3 left,
    // counting would give 2.
    EXPECT_EQ(service.stores().defects().getNextAnnotationNumber(e), 4);
    EXPECT_TRUE(hasAnnotationsFlag(service, e));
    service.stores().defects().deleteAnnotationsForPhoto(e, 2);
    EXPECT_FALSE(hasAnnotationsFlag(service, e));

    // Deleting the last annotation clears the flag.
    for (const DefectAnnotation &a : service.stores().defects().getAllAnnotationsForDefect(d))
        service.stores().defects().deleteAnnotation(*a.id(), d);
    // The loop deletes by id, so the renumbering after each delete does not disturb it. With no
    // annotations left, numbering starts at 1 again.
    EXPECT_FALSE(hasAnnotationsFlag(service, d));
    EXPECT_EQ(service.stores().defects().getNextAnnotationNumber(d), 1);
}

TEST(DefectsStoreTest, AnnotationUpdatesAndColour)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 d = addDefect(service, id, "Ge");
    const qint64 other = addDefect(service, id, "Ge");
    addAnnotation(service, d, 1);
    addAnnotation(service, d, 2);
    addAnnotation(service, other, 1);

    // Only the label and x are changed; the order number must come through the copy and the save
    // unaltered.
    DefectAnnotationChanges c;
    c.label = "Kabel los";
    c.x = 0.5;
    service.stores().defects().updateAnnotation(
        service.stores().defects().getAnnotations(d, 1).front().copyWith(c));
    const DefectAnnotation updated = service.stores().defects().getAnnotations(d, 1).front();
    EXPECT_EQ(updated.label(), "Kabel los");
    EXPECT_DOUBLE_EQ(updated.x(), 0.5);
    EXPECT_EQ(updated.orderNumber(), 1);

    // Recolours the annotations of this defect on both photos. The other defect's annotation was
    // added without a colour and must still read "Ge".
    service.stores().defects().updateAnnotationsColorForDefect(d, "Rd");
    for (const DefectAnnotation &a : service.stores().defects().getAllAnnotationsForDefect(d))
        EXPECT_EQ(a.color(), "Rd");
    EXPECT_EQ(service.stores().defects().getAllAnnotationsForDefect(other).front().color(), "Ge");
}
