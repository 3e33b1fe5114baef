// Reading a whole inspection at once: the batch reads give what the per-item reads give, and a read
// batch holds the database only while it runs.
#include "models/defect.h"
#include "models/herstel.h"
#include "models/measurement.h"
#include "models/switchboard.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/sql/database_busy.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/row_map.h"

#include <QHash>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Records compared by their row form, the id and the owner included.
template <typename Record> std::vector<RowMap> rowsOf(const std::vector<Record> &records)
{
    std::vector<RowMap> rows;
    for (const Record &record : records)
        rows.push_back(record.toMap());
    return rows;
}

// The batch result has an entry for exactly the owners whose per-item read is not empty, and
// each entry holds what that read gives.
template <typename Record>
void expectSameLists(const QHash<qint64, std::vector<Record>> &batch, const std::vector<qint64> &owners,
                     const std::function<std::vector<Record>(qint64)> &perItem)
{
    qsizetype nonEmpty = 0;
    for (qint64 owner : owners) {
        SCOPED_TRACE(owner);
        const std::vector<Record> expected = perItem(owner);
        if (expected.empty()) {
            EXPECT_FALSE(batch.contains(owner));
            continue;
        }
        ++nonEmpty;
        EXPECT_EQ(rowsOf(batch.value(owner)), rowsOf(expected));
    }
    EXPECT_EQ(batch.size(), nonEmpty);
}

qint64 addSwitchboard(TestDatabase &db, qint64 inspectionId, int sortOrder)
{
    SwitchboardFields f;
    f.name = QStringLiteral("OV%1").arg(sortOrder);
    f.sortOrder = sortOrder;
    return db.stores().switchboards().insertSwitchboard(Switchboard(inspectionId, f));
}

qint64 addGroup(TestDatabase &db, qint64 inspectionId, std::optional<qint64> switchboardId, int volgorde)
{
    MeasurementGroup::Fields f;
    f.switchboardId = switchboardId;
    f.groepNummer = QString::number(volgorde);
    f.volgorde = volgorde;
    return db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(inspectionId, f));
}

void addReading(TestDatabase &db, qint64 groupId, int volgorde, const QString &value)
{
    MeasurementReading::Fields f;
    f.metingType = QStringLiteral("Zs");
    f.volgorde = volgorde;
    f.waarden = {MeasurementValue("L1-N", value, "Ω")};
    db.stores().switchboards().insertMeasurementReading(MeasurementReading(groupId, f));
}

qint64 addDefect(TestDatabase &db, qint64 inspectionId, int sortOrder)
{
    DefectFields f;
    f.description = QStringLiteral("Gebrek %1").arg(sortOrder);
    f.sortOrder = sortOrder;
    return db.stores().defects().insertDefect(Defect(inspectionId, f));
}

void addAnnotation(TestDatabase &db, qint64 defectId, qint64 photo, qint64 number)
{
    DefectAnnotationFields f;
    f.orderNumber = number;
    f.label = QStringLiteral("Punt %1").arg(number);
    db.stores().defects().insertAnnotation(DefectAnnotation(defectId, photo, 0.1, 0.2, 0.3, 0.4, f));
}

void addHerstel(TestDatabase &db, qint64 ownerId, const QString &naam, HerstelBron bron = HerstelBron::gebrek)
{
    HerstelFields f;
    f.naam = naam;
    f.isHersteld = true;
    db.stores().herstel().insertHerstel(Herstel(ownerId, f), bron);
}

// Fills the inspection; other is a second inspection whose rows must stay out of the first's reads.
using Shape = std::function<void(TestDatabase &, qint64 inspection, qint64 other)>;

void compareBatchWithPerItem(TestDatabase &db, qint64 id)
{
    std::vector<qint64> switchboardIds, groupIds, defectIds;
    for (const Switchboard &switchboard : db.stores().switchboards().getSwitchboards(id))
        switchboardIds.push_back(*switchboard.id());
    for (qint64 switchboardId : switchboardIds)
        for (const MeasurementGroup &group :
             db.stores().switchboards().getMeasurementGroupsForSwitchboard(switchboardId))
            groupIds.push_back(*group.id());
    for (const MeasurementGroup &group : db.stores().switchboards().getMeasurementGroups(id))
        groupIds.push_back(*group.id());
    for (const Defect &defect : db.stores().defects().getDefects(id))
        defectIds.push_back(*defect.id());

    expectSameLists<MeasurementGroup>(
        db.stores().switchboards().getSwitchboardMeasurementGroups(id), switchboardIds,
        [&](qint64 s) { return db.stores().switchboards().getMeasurementGroupsForSwitchboard(s); });
    expectSameLists<MeasurementReading>(
        db.stores().switchboards().getMeasurementReadingsForGroups(groupIds), groupIds,
        [&](qint64 g) { return db.stores().switchboards().getMeasurementReadings(g); });
    expectSameLists<DefectAnnotation>(
        db.stores().defects().getAnnotationsForInspection(id), defectIds,
        [&](qint64 d) { return db.stores().defects().getAllAnnotationsForDefect(d); });

    const QHash<qint64, Herstel> herstel = db.stores().herstel().getHerstelForInspection(id);
    qsizetype withRecord = 0;
    for (qint64 defectId : defectIds) {
        SCOPED_TRACE(defectId);
        const std::optional<Herstel> expected = db.stores().herstel().getHerstel(defectId);
        ASSERT_EQ(herstel.contains(defectId), expected.has_value());
        if (!expected)
            continue;
        ++withRecord;
        EXPECT_EQ(herstel.value(defectId, Herstel(0)).toMap(), expected->toMap());
    }
    EXPECT_EQ(herstel.size(), withRecord);
}

} // namespace

TEST(BatchReadsTest, GiveTheRowsAndOrderOfThePerItemReads)
{
    struct Case
    {
        const char *name;
        Shape fill;
    };
    const std::vector<Case> cases = {
        {"an empty inspection", [](TestDatabase &, qint64, qint64) {}},
        {"defects without annotations or repairs",
         [](TestDatabase &db, qint64 id, qint64) {
             for (int i = 0; i < 3; ++i)
                 addDefect(db, id, i);
         }},
        {"annotations on both photos, added out of their order, equal numbers and gaps",
         [](TestDatabase &db, qint64 id, qint64 other) {
             const qint64 first = addDefect(db, id, 1);
             const qint64 second = addDefect(db, id, 0);
             addDefect(db, id, 2); // none
             addAnnotation(db, first, 2, 3);
             addAnnotation(db, second, 1, 2);
             addAnnotation(db, first, 1, 1);
             addAnnotation(db, second, 2, 2); // the same number: made later, read later
             addAnnotation(db, first, 1, 7);
             addAnnotation(db, second, 1, 1);
             addAnnotation(db, addDefect(db, other, 0), 1, 1);
         }},
        {"repairs of both sources, and a defect with two records",
         [](TestDatabase &db, qint64 id, qint64 other) {
             const qint64 repaired = addDefect(db, id, 0);
             const qint64 twice = addDefect(db, id, 1);
             const qint64 unitOnly = addDefect(db, id, 2);
             addDefect(db, id, 3); // no record
             addHerstel(db, repaired, "Installateur");
             addHerstel(db, twice, "Eerste");
             addHerstel(db, twice, "Tweede"); // the lowest id wins
             // An emergency-lighting unit's record under the same number is no defect's record.
             addHerstel(db, unitOnly, "Noodverlichting", HerstelBron::noodverlichting);
             addHerstel(db, repaired, "Noodverlichting", HerstelBron::noodverlichting);
             addHerstel(db, addDefect(db, other, 0), "Elders");
         }},
        {"switchboards with groups and readings out of their order",
         [](TestDatabase &db, qint64 id, qint64 other) {
             const qint64 a = addSwitchboard(db, id, 1);
             const qint64 b = addSwitchboard(db, id, 0);
             addSwitchboard(db, id, 2); // no groups
             std::vector<qint64> groups;
             for (int volgorde : {2, 0, 1, 1})
                 groups.push_back(addGroup(db, id, a, volgorde));
             groups.push_back(addGroup(db, id, b, 5));
             groups.push_back(addGroup(db, id, b, 0));
             addGroup(db, id, std::nullopt, 0); // the inspection's own group, no switchboard's
             addGroup(db, other, addSwitchboard(db, other, 0), 0);
             int n = 0;
             for (qint64 group : groups)
                 for (int volgorde : {1, 0, 1, 3})
                     addReading(db, group, volgorde, QString::number(n++));
             addGroup(db, id, a, 9); // a group without readings
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        TestDatabase db(env.filePath("inspections.db"));
        const qint64 id = db.stores().inspections().createInspection();
        const qint64 other = db.stores().inspections().createInspection();
        db.transaction([&] { c.fill(db, id, other); });
        compareBatchWithPerItem(db, id);
        // The same inside one read batch.
        db.readBatch([&] { compareBatchWithPerItem(db, id); });
    }
}

// The batch holds the file against other programs' writes while it runs; a failure inside ends it
// like its end does, and what was written inside stays as it would have without the batch.
TEST(ReadBatchTest, AThrowInsideEndsTheBatchAndReleasesTheFile)
{
    TestEnv env;
    const QString path = env.filePath("inspections.db");
    TestDatabase db(path);
    TestDatabase otherProgram(path); // a second handle on the same file
    const qint64 id = db.stores().inspections().createInspection();
    const qint64 defect = addDefect(db, id, 0);
    otherProgram.stores().defects().getDefects(id); // opened before the batch

    const auto batch = [&] {
        db.readBatch([&] {
            EXPECT_EQ(db.stores().defects().getDefects(id).size(), 1u);
            db.stores().herstel().ensureHerstelToken(defect); // a write inside
            EXPECT_THROW(addDefect(otherProgram, id, 1), DatabaseBusyException);
            throw std::runtime_error("afgebroken");
        });
    };
    EXPECT_THROW(batch(), std::runtime_error);

    addDefect(otherProgram, id, 2);
    addDefect(db, id, 3);
    EXPECT_EQ(otherProgram.stores().defects().getDefects(id).size(), 3u);
    ASSERT_TRUE(otherProgram.stores().herstel().getHerstel(defect).has_value());
    EXPECT_TRUE(otherProgram.stores().herstel().getHerstel(defect)->token().has_value());
    // The handle is out of the batch: a transaction starts as usual.
    db.transaction([&] { addDefect(db, id, 4); });
    EXPECT_EQ(otherProgram.stores().defects().getDefects(id).size(), 4u);
}

// Another thread's write waits for the batch, which sees the file unchanged until it ends, and
// then lands. Its first use of a lazily made table meets the batch's first use of the same table:
// neither waits for the other for ever.
TEST(ReadBatchTest, AWriteFromAnotherThreadWaitsForTheBatchAndLands)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    const qint64 id = db.stores().inspections().createInspection();
    const qint64 defect = addDefect(db, id, 0);

    std::atomic<bool> written = false;
    std::thread writer;
    db.readBatch([&] {
        EXPECT_EQ(db.stores().defects().getDefects(id).size(), 1u);
        writer = std::thread([&] {
            addAnnotation(db, defect, 1, 1); // the annotation table's first use in this run
            written = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(written);
        EXPECT_TRUE(db.stores().defects().getAllAnnotationsForDefect(defect).empty());
        EXPECT_FALSE(db.stores().defects().getDefect(defect)->hasAnnotations());
    });
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(db.stores().defects().getAllAnnotationsForDefect(defect).size(), 1u);
    EXPECT_TRUE(db.stores().defects().getDefect(defect)->hasAnnotations());
}
