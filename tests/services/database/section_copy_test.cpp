// Copying switchboards, solar installations, defects and emergency-lighting units between
// inspections, and the rule by which two records count as duplicates.
#include "models/defect.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/duplicate_matching.h"
#include "services/database/duplication_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Returns the path it was given, so a call can stand directly in a field map. The file is closed
// when the function ends, so the bytes are on disk before the path is used. An existing file is
// overwritten.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The base is taken by value, so the map of the caller stays as it was.
RowMap with(RowMap base, const RowMap &more)
{
    for (const auto &[key, value] : more)
        base.insert(key, value);
    return base;
}

// Gives each test an empty database with two inspections, source and target. Copies go from the
// first to the second; a test that needs more inspections adds them itself.
class SectionCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows below are inserted straight into the inspections table, so the schema has to be
        // there first.
        service.ensureInspectionSchemas();
        source = addInspection();
        target = addInspection();
    }

    // Writes the row without going through a store and sets the two times only. A test that
    // depends on the status has to set it afterwards.
    qint64 addInspection()
    {
        return service.database().insert("inspections", {{"created_at", "2020-01-01T00:00:00.000"},
                                                         {"updated_at", "2020-01-01T00:00:00.000"}});
    }
    // Goes through the model and the store, as opposed to a bare row insert, so the defect gets
    // the defaults and the handling of an ordinary insert.
    qint64 addDefect(qint64 inspection, const RowMap &fields)
    {
        return service.stores().defects().insertDefect(
            Defect::fromMap(with({{"inspection_id", inspection}}, fields)));
    }
    // Puts a real file in the photo folder of the inspection. The tests recognise a copied photo
    // by its folder: a path in the folder of the target, where the source record had one in its
    // own.
    QString photo(qint64 inspection, const QString &name, const QByteArray &bytes = "x")
    {
        return writeFile(PhotoService::instance().getPhotosDir(inspection) + "/" + name, bytes);
    }
    QString photosDir(qint64 id) { return PhotoService::instance().getPhotosDir(id); }

    // The order of these two members matters: the service takes its path from env, so env has to
    // be constructed first, and it is destroyed last.
    TestEnv env;
    DatabaseService service{env.databasePath()};
    qint64 source = 0;
    qint64 target = 0;
};

} // namespace

TEST(DuplicateMatchingTest, RecordsMatchByTheRuleOfTheirKind)
{
    // Both sides get the same inspection and no id, so a result depends on the descriptive fields
    // alone.
    auto sb = [](const char *name, const char *location, const char *a = "") {
        return Switchboard::fromMap(
            {{"inspection_id", 1}, {"name", name}, {"location", location}, {"location_a", a}});
    };
    // Case and outer spaces do not count, in the name, the location and location_a alike.
    EXPECT_TRUE(matchesForDuplicate(sb("  HV-1 ", "Kelder", "Ruimte 2"), sb("hv-1", "kelder", "ruimte 2  ")));
    // One differing field is enough to keep two records apart: first the location differs, then
    // the name.
    EXPECT_FALSE(matchesForDuplicate(sb("HV-1", "Kelder"), sb("HV-1", "Zolder")));
    EXPECT_FALSE(matchesForDuplicate(sb("HV-1", "Kelder"), sb("HV-2", "Kelder")));

    auto defect = [](const char *location, const char *code, const char *description) {
        return Defect::fromMap({{"inspection_id", 1},
                                {"location", location},
                                {"naam_code", code},
                                {"description", description}});
    };
    EXPECT_TRUE(matchesForDuplicate(defect("Hal", "WCD", "Kapot"), defect("hal", "wcd", "KAPOT")));
    // Location and description are equal here, so the code alone makes the difference.
    EXPECT_FALSE(matchesForDuplicate(defect("Hal", "WCD", "Kapot"), defect("Hal", "SCH", "Kapot")));

    auto unit = [](SqlValue number, const char *name, const char *location) {
        return NoodverlichtingInstallation::fromMap(
            {{"inspection_id", 1}, {"component_nr", number}, {"name", name}, {"location", location}});
    };
    // Two units without a number can still match on name and location. A missing number equals
    // another missing one, but not the 3 further down.
    EXPECT_TRUE(matchesForDuplicate(unit(nullptr, "Nood", "Gang"), unit(nullptr, " nood", "GANG")));
    EXPECT_TRUE(matchesForDuplicate(unit(3, "Nood", "Gang"), unit(3, "Nood", "Gang")));
    EXPECT_FALSE(matchesForDuplicate(unit(3, "Nood", "Gang"), unit(nullptr, "Nood", "Gang")));

    auto solar = [](const char *location, const char *sub) {
        return SolarInstallation::fromMap(
            {{"inspection_id", 1}, {"location", location}, {"panel_sublocation", sub}});
    };
    EXPECT_TRUE(matchesForDuplicate(solar("Dak", "Oost "), solar("dak", "oost")));
    // The same roof with another sublocation is another installation.
    EXPECT_FALSE(matchesForDuplicate(solar("Dak", "Oost"), solar("Dak", "West")));
}

TEST_F(SectionCopyTest, DecisionsSkipMarkAndUnmarkAndPhotosAndAnnotationsCome)
{
    const QString foto = photo(source, "a.jpg", "a");
    // This path is never written to disk, so the copy meets a photo that does not exist.
    const QString gone = photosDir(source) + "/weg.jpg";
    const qint64 skipped = addDefect(source, {{"description", "overslaan"}, {"is_gemarkeerd", 1}});
    // This defect starts unmarked and the next one starts marked. Each decision therefore has to
    // change the mark; a copy that merely carried it over would fail.
    const qint64 marked = addDefect(source, {{"description", "gemarkeerd"}, {"photo1_path", foto}});
    const qint64 unmarked = addDefect(source, {{"description", "ongemarkeerd"}, {"is_gemarkeerd", 1}});
    // Has no entry among the decisions below, and starts with a mark and a number so that the test
    // can see what happens to both.
    addDefect(
        source,
        {{"description", "geen keuze"}, {"is_gemarkeerd", 1}, {"photo2_path", gone}, {"defect_number", 7}});
    service.stores().defects().insertAnnotation(DefectAnnotation::fromMap({{"defect_id", marked},
                                                                           {"photo_number", 1},
                                                                           {"x", 0.1},
                                                                           {"y", 0.2},
                                                                           {"width", 0.3},
                                                                           {"height", 0.4},
                                                                           {"label", "een"},
                                                                           {"order_number", 1}}));
    // Belongs to photo 2, which this defect does not have. The annotation is expected in the copy
    // all the same.
    service.stores().defects().insertAnnotation(DefectAnnotation::fromMap({{"defect_id", marked},
                                                                           {"photo_number", 2},
                                                                           {"x", 0.5},
                                                                           {"y", 0.5},
                                                                           {"width", 0.1},
                                                                           {"height", 0.1},
                                                                           {"label", "twee"},
                                                                           {"order_number", 2}}));

    // The first map gives a decision per source id, the second the target record to replace per
    // source id. Nothing is replaced here, so the second is empty.
    service.stores().duplication().copyDefectsToInspection(source, target,
                                                           {{skipped, DuplicateCopyAction::skip},
                                                            {marked, DuplicateCopyAction::copyMarked},
                                                            {unmarked, DuplicateCopyAction::copyUnmarked}},
                                                           {});

    const std::vector<Defect> copies = service.stores().defects().getDefects(target);
    // Four defects less the skipped one. The checks below go by index, so a wrong count ends the
    // test here.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].description(), "gemarkeerd");
    EXPECT_TRUE(copies[0].isGemarkeerd());
    EXPECT_FALSE(copies[1].isGemarkeerd());
    EXPECT_EQ(copies[2].description(), "geen keuze");
    EXPECT_FALSE(copies[2].isGemarkeerd()) << "no decision: copied unmarked";
    // A missing file does not stop the copy: the path is taken over unchanged, still pointing into
    // the folder of the source.
    EXPECT_EQ(copies[2].photo2Path(), gone);
    // The 7 of the source is not kept. The target had no defects, so numbering starts at 1, even
    // though this is the third copy.
    EXPECT_EQ(copies[2].defectNumber(), 1) << "a copied number continues after the target's highest";

    ASSERT_TRUE(copies[0].photo1Path());
    // The copy has a file of its own in the folder of the target, and the source file stays where
    // it was. Neither inspection depends on the photo of the other.
    EXPECT_EQ(QFileInfo(*copies[0].photo1Path()).absolutePath(), photosDir(target));
    EXPECT_NE(*copies[0].photo1Path(), foto);
    EXPECT_TRUE(QFileInfo::exists(foto));

    EXPECT_TRUE(copies[0].hasAnnotations());
    // Asked for by the id of the copy, so the annotations found are new rows attached to the new
    // defect.
    const auto annotations = service.stores().defects().getAllAnnotationsForDefect(*copies[0].id());
    ASSERT_EQ(annotations.size(), 2u);
    EXPECT_EQ(annotations[0].label(), "een");
    EXPECT_EQ(annotations[0].orderNumber(), 1);
    EXPECT_EQ(annotations[1].label(), "twee");
    EXPECT_EQ(annotations[1].orderNumber(), 2);
}

TEST_F(SectionCopyTest, CopiedDefectsContinueAfterTheHighestNumberOfTheTarget)
{
    // One row per target: its status, the defects it already has and the numbers the four copies
    // should get, in source order.
    struct Case
    {
        const char *status;
        // Class "I" is internal and does not count for the highest number: with 5 in class "Ge"
        // and 9 in class "I", the copies continue at 6.
        std::vector<std::pair<std::optional<qint64>, const char *>> targetDefects; // number, class
        // The copies of 1 and 2 are renumbered from the highest. The unnumbered defect gets a
        // number in a completed target, or in a draft that already has numbers, as in 6, 7, 8
        // after 5. In a draft without numbers it stays unnumbered. The internal copy has no number
        // in any of the cases, although its source had 3.
        std::vector<std::optional<qint64>> expectedCopyNumbers;
    };
    // The source holds numbers 1 and 2, one unnumbered defect and a numbered internal one.
    const std::vector<Case> cases{
        {"completed", {{1, "Ge"}, {2, "Ge"}, {3, "Ge"}}, {4, 5, 6, std::nullopt}},
        {"completed", {}, {1, 2, 3, std::nullopt}},
        {"draft", {{std::nullopt, "Ge"}}, {1, 2, std::nullopt, std::nullopt}},
        {"draft", {{5, "Ge"}, {9, "I"}}, {6, 7, 8, std::nullopt}},
    };
    addDefect(source, {{"description", "een"}, {"defect_number", 1}});
    addDefect(source, {{"description", "twee"}, {"defect_number", 2}});
    addDefect(source, {{"description", "zonder"}});
    addDefect(source, {{"description", "intern"}, {"classification", "I"}, {"defect_number", 3}});

    for (const Case &c : cases) {
        // Each case copies the same source into a new inspection, so the numbers of one case
        // cannot raise the highest number of the next.
        const qint64 into = addInspection();
        service.stores().inspections().updateInspectionStatus(into, c.status);
        for (const auto &[number, classification] : c.targetDefects) {
            RowMap fields{{"description", "bestaand"}, {"classification", classification}};
            // Without a number the field is left out of the map altogether.
            if (number)
                fields.insert("defect_number", *number);
            addDefect(into, fields);
        }
        service.stores().duplication().copyDefectsToInspection(source, into, {}, {});

        const std::vector<Defect> all = service.stores().defects().getDefects(into);
        // All four source defects are copied, since no decisions are given. The split by index
        // below relies on this total.
        ASSERT_EQ(all.size(), c.targetDefects.size() + 4);
        std::vector<std::optional<qint64>> copied;
        QSet<qint64> seen;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The records of the target come first in the list and the copies after them. With
            // three existing defects, indexes 3 to 6 are the copies.
            if (i >= c.targetDefects.size())
                copied.push_back(all[i].defectNumber());
            // Numbers have to be unique among the defects that are not internal. Internal ones are
            // left out of this check.
            if (all[i].defectNumber() && !all[i].isIntern()) {
                EXPECT_FALSE(seen.contains(*all[i].defectNumber()))
                    << c.status << ": number " << *all[i].defectNumber() << " twice";
                seen.insert(*all[i].defectNumber());
            }
        }
        EXPECT_EQ(copied, c.expectedCopyNumbers) << c.status << " with " << c.targetDefects.size();
    }
}

TEST_F(SectionCopyTest, ReplaceRemovesTheTargetAfterTheCopyAndOnlyFilesNoLongerUsed)
{
    const QString sourceFoto = photo(source, "bron.jpg");
    const QString ownFoto = photo(target, "eigen.jpg");
    // Used by two defects of the target: the one that is replaced and the one added after it. Its
    // file may not go when the first is deleted.
    const QString sharedFoto = photo(target, "gedeeld.jpg");
    const qint64 src = addDefect(source, {{"description", "D"}, {"photo1_path", sourceFoto}});
    const qint64 old =
        addDefect(target, {{"description", "D"}, {"photo1_path", ownFoto}, {"photo2_path", sharedFoto}});
    // Another record of the target still uses one of the photos.
    addDefect(target, {{"description", "ander"}, {"photo1_path", sharedFoto}});

    // A replace needs both maps: the decision for the source defect, and under the same source id
    // the target defect that has to make way.
    service.stores().duplication().copyDefectsToInspection(
        source, target, {{src, DuplicateCopyAction::replace}}, {{src, old}});

    EXPECT_FALSE(service.stores().defects().getDefect(old));
    const std::vector<Defect> defects = service.stores().defects().getDefects(target);
    // The unrelated defect and the new copy. The copy is listed last, not in the place of the one
    // it replaces.
    ASSERT_EQ(defects.size(), 2u);
    EXPECT_EQ(defects[1].description(), "D");
    // No record uses this file any more once the old defect is deleted. The shared file below is
    // still used by the other defect, and the source file belongs to another inspection.
    EXPECT_FALSE(QFileInfo::exists(ownFoto));
    EXPECT_TRUE(QFileInfo::exists(sharedFoto));
    EXPECT_TRUE(QFileInfo::exists(sourceFoto));

    // A replace target that is gone: the copy is made, nothing is deleted.
    service.stores().duplication().copyDefectsToInspection(
        source, target, {{src, DuplicateCopyAction::replace}}, {{src, old}});
    // The second call finds no record under the old id, so it only adds: the unrelated defect, the
    // first copy and the second copy make three. The first copy is not taken for the one to
    // replace.
    EXPECT_EQ(service.stores().defects().getDefects(target).size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(sharedFoto));
}

TEST_F(SectionCopyTest, ReplaceKeepsTheTargetWhenTheCopyFails)
{
    const qint64 src = addDefect(source, {{"description", "D"}, {"photo1_path", photo(source, "bron.jpg")}});
    // Kept outside the photo folder of the target, because a plain file takes the place of that
    // folder below.
    const QString ownFoto = writeFile(env.filePath("elders/eigen.jpg"), "eigen");
    const qint64 old = addDefect(target, {{"description", "D"}, {"photo1_path", ownFoto}});

    // The copy of the source photo cannot be made: a file stands where the target's photo folder
    // would go.
    writeFile(QDir(AppPaths::documentsDir()).filePath("photos/" + QString::number(target)), "in the way");

    // The replaced record may only be deleted after the copy has succeeded. In the other order
    // this failure would cost the target its defect and its photo.
    EXPECT_THROW(service.stores().duplication().copyDefectsToInspection(
                     source, target, {{src, DuplicateCopyAction::replace}}, {{src, old}}),
                 AppException);
    // An assertion, since the next line reads through the result.
    ASSERT_TRUE(service.stores().defects().getDefect(old));
    EXPECT_EQ(service.stores().defects().getDefect(old)->photo1Path(), ownFoto);
    // Just the old defect: the failed copy leaves no partly made record behind.
    EXPECT_EQ(service.stores().defects().getDefects(target).size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(ownFoto));
}

TEST_F(SectionCopyTest, SwitchboardsAndSolarInstallationsComeWithTheirChildren)
{
    const QString foto = photo(source, "kast.jpg");
    // Inserted without a mark, so the mark checked below can only come from the copyMarked
    // decision.
    const qint64 sb = service.stores().switchboards().insertSwitchboard(Switchboard::fromMap(
        {{"inspection_id", source}, {"name", "HV"}, {"photo1_path", foto}, {"opmerking", "let op"}}));
    service.stores().duplication().copySwitchboardsToInspection(source, target,
                                                                {{sb, DuplicateCopyAction::copyMarked}}, {});
    const auto boards = service.stores().switchboards().getSwitchboards(target);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].name(), "HV");
    EXPECT_EQ(boards[0].opmerking(), "let op");
    EXPECT_TRUE(boards[0].isGemarkeerd());
    // The photo path of the copy points at the target, so the file was copied along with the row.
    EXPECT_EQ(QFileInfo(*boards[0].photo1Path()).absolutePath(), photosDir(target));

    const qint64 solar = service.stores().solar().insertSolarInstallation(SolarInstallation::fromMap(
        {{"inspection_id", source}, {"location", "Dak"}, {"photo_roof1_path", photo(source, "dak.jpg")}}));
    // The tree is built from the top down, since each child needs the id of its parent:
    // installation, inverter, string measurement. The bonding row hangs directly under the
    // installation.
    const qint64 inverter = service.stores().solar().insertSolarInverter(
        SolarInverter::fromMap({{"solar_installation_id", solar},
                                {"inverter_name", "WR1"},
                                {"type_plaatje_path", photo(source, "tp.jpg")}}));
    service.stores().solar().insertSolarStringMeasurement(
        SolarStringMeasurement::fromMap({{"solar_inverter_id", inverter}, {"strang", "S1"}}));
    service.stores().solar().insertSolarVereffening(
        SolarVereffening::fromMap({{"solar_installation_id", solar}, {"volgnummer", 1}}));

    // Without decisions the installation is copied, and it comes unmarked.
    service.stores().duplication().copySolarInstallationsToInspection(source, target, {}, {});
    const auto installations = service.stores().solar().getSolarInstallations(target);
    ASSERT_EQ(installations.size(), 1u);
    EXPECT_FALSE(installations[0].isGemarkeerd());
    // From here on the children are looked up by the ids of the copies. Rows still tied to the
    // source would not be found, so the counts show that each level got its new parent.
    const auto inverters = service.stores().solar().getSolarInverters(*installations[0].id());
    ASSERT_EQ(inverters.size(), 1u);
    EXPECT_EQ(inverters[0].inverterName(), "WR1");
    // Photos of the inverter move along to the target too, not just those of the installation
    // itself.
    EXPECT_EQ(QFileInfo(*inverters[0].typePlaatjePath()).absolutePath(), photosDir(target));
    EXPECT_EQ(service.stores().solar().getSolarStringMeasurements(*inverters[0].id()).size(), 1u);
    EXPECT_EQ(service.stores().solar().getSolarVereffeningsrijen(*installations[0].id()).size(), 1u);
}

TEST_F(SectionCopyTest, EmergencyLightingReplaceTakesTheUnitsDefectPhotosAlong)
{
    SqlDatabase &db = service.database();
    const qint64 src = service.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation::fromMap(
            {{"inspection_id", source}, {"name", "NV"}, {"photo_accu_path", photo(source, "accu.jpg")}}));
    // The defect photo is recorded in a child row and not in the unit, so the copy has to look
    // beyond the unit to find it.
    db.insert("noodverlichting_defecten",
              {{"noodverlichting_installation_id", src}, {"photo1_path", photo(source, "def.jpg")}});
    // This row is there to be left behind: a copied unit starts without the herstel rows of its
    // source.
    db.insert("noodverlichting_herstel", {{"noodverlichting_installation_id", src}, {"naam", "niet mee"}});

    const QString oldAccu = photo(target, "oud_accu.jpg");
    const QString oldDefect = photo(target, "oud_def.jpg");
    const qint64 old = service.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation::fromMap(
            {{"inspection_id", target}, {"name", "NV"}, {"photo_accu_path", oldAccu}}));
    // The only reference to this photo is in the child row of the old unit. The replace has to
    // know the path before the row is deleted, or the file would stay on disk unused.
    db.insert("noodverlichting_defecten",
              {{"noodverlichting_installation_id", old}, {"photo2_path", oldDefect}});

    service.stores().duplication().copyNoodverlichtingToInspection(
        source, target, {{src, DuplicateCopyAction::replace}}, {{src, old}});

    const auto units = service.stores().noodverlichting().getNoodverlichtingInstallations(target);
    ASSERT_EQ(units.size(), 1u);
    // The old unit is not overwritten in place: a new row takes over, and with one unit left the
    // old row is deleted.
    EXPECT_NE(units[0].id(), old);
    const auto defects = db.query("noodverlichting_defecten", {.where = "noodverlichting_installation_id = ?",
                                                               .whereArgs = {*units[0].id()}});
    ASSERT_EQ(defects.size(), 1u);
    // The child row itself was copied under the new unit, and its photo with it.
    EXPECT_EQ(QFileInfo(defects[0].text("photo1_path")).absolutePath(), photosDir(target));
    EXPECT_EQ(
        db.scalarInt("SELECT COUNT(*) FROM noodverlichting_herstel WHERE noodverlichting_installation_id = ?",
                     {*units[0].id()}),
        0);
    // Both old files lose their last user with the replaced unit: one belonged to the unit, the
    // other to its defect row.
    EXPECT_FALSE(QFileInfo::exists(oldAccu));
    EXPECT_FALSE(QFileInfo::exists(oldDefect));
}

// Copies line up after the target's own records, in the order the source lists them, whatever
// sort orders the source gave them; the target's records keep theirs. Defects, switchboards
// and emergency-lighting units alike.
TEST_F(SectionCopyTest, CopiesGoAfterTheTargetsRecordsInTheirOwnOrder)
{
    // The source's orders would interleave with the target's 1, 3, 5.
    const std::vector<std::pair<const char *, qint64>> sourceRows = {
        {"b1", 2}, {"b2", 4}, {"b3", 4}, {"b4", 9}};
    // The highest sort order is 5, so copies should start at 6.
    const std::vector<std::pair<const char *, qint64>> targetRows = {{"a1", 1}, {"a2", 3}, {"a3", 5}};
    // For switchboards and lighting units, where nothing is replaced. The defects have their own
    // list below, without a2.
    const QStringList expected = {"a1", "a2", "a3", "b1", "b2", "b3", "b4"};

    for (const auto &[name, order] : sourceRows)
        addDefect(source, {{"description", name}, {"sort_order", order}});
    for (const auto &[name, order] : targetRows)
        addDefect(target, {{"description", name}, {"sort_order", order}});
    // The last source defect replaces the target's second one: its copy still goes at the end.
    const std::vector<Defect> sourceDefects = service.stores().defects().getDefects(source);
    // Index 1 is a2, with sort order 3. It is read before the copy, while the target still holds
    // just its own three defects.
    const qint64 replacedId = *service.stores().defects().getDefects(target)[1].id();
    service.stores().duplication().copyDefectsToInspection(
        source, target, {{*sourceDefects[3].id(), DuplicateCopyAction::replace}},
        {{*sourceDefects[3].id(), replacedId}});
    QStringList defects;
    std::vector<qint64> orders;
    for (const Defect &d : service.stores().defects().getDefects(target)) {
        defects << d.description();
        orders.push_back(d.sortOrder());
    }
    // b4 stands at the end and not in the place that a2 left.
    EXPECT_EQ(defects, QStringList({"a1", "a3", "b1", "b2", "b3", "b4"}));
    // a1 and a3 keep 1 and 5, and the gap at 3 is not closed. The copies get 6, 7, 8 and 9 in
    // place of 2, 4, 4 and 9, so the tie between b2 and b3 is resolved in their listed order.
    EXPECT_EQ(orders, std::vector<qint64>({1, 5, 6, 7, 8, 9}));

    // A fresh pair, used for the switchboards and then again for the lighting units. The two kinds
    // are ordered separately, so the same sort orders can be used for both.
    const qint64 from = addInspection();
    const qint64 into = addInspection();
    for (const auto &[name, order] : sourceRows)
        service.stores().switchboards().insertSwitchboard(
            Switchboard::fromMap({{"inspection_id", from}, {"name", name}, {"sort_order", order}}));
    for (const auto &[name, order] : targetRows)
        service.stores().switchboards().insertSwitchboard(
            Switchboard::fromMap({{"inspection_id", into}, {"name", name}, {"sort_order", order}}));
    // No decisions and no replacements: all four are copied and the three of the target stay.
    service.stores().duplication().copySwitchboardsToInspection(from, into, {}, {});
    QStringList boards;
    for (const Switchboard &s : service.stores().switchboards().getSwitchboards(into))
        boards << s.name();
    EXPECT_EQ(boards, expected);

    for (const auto &[name, order] : sourceRows)
        service.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation::fromMap(
                {{"inspection_id", from}, {"name", name}, {"sort_order", order}}));
    for (const auto &[name, order] : targetRows)
        service.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation::fromMap(
                {{"inspection_id", into}, {"name", name}, {"sort_order", order}}));
    service.stores().duplication().copyNoodverlichtingToInspection(from, into, {}, {});
    QStringList units;
    for (const NoodverlichtingInstallation &u :
         service.stores().noodverlichting().getNoodverlichtingInstallations(into))
        units << u.name();
    EXPECT_EQ(units, expected);
}
