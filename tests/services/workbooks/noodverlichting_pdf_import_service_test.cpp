// A test report applied to an inspection: units with their fields, notes, photos and split
// locations; the general data and title page filled only where empty; adding and replacing;
// a replacing import that fails half-way leaves the units and photo folder as they were.
#include <gtest/gtest.h>

#include "models/general_data.h"
#include "models/noodverlichting_installation.h"
#include "models/title_page.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/workbooks/noodverlichting_pdf_import_service.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "utils/errors.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

using uitest::waitUntil;

// ROVELIN_FIXTURES_DIR has to be a string literal set by the build, since QStringLiteral takes
// nothing else. The file need not exist for a path to come back.
QString fixture(const QString &name)
{
    return QDir(QStringLiteral(ROVELIN_FIXTURES_DIR)).filePath(QStringLiteral("noodverlichting/") + name);
}

// JPEG is lossy, so a colour read back from such a picture is close to the given one but not
// equal; tests must compare it with a margin.
QByteArray jpeg(QColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes and has to be open before save() can use it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Builds a unit as the PDF reader would hand it over, so import rules can be tested without a PDF.
// The defaults give a unit with status "G" and no fields, remarks or photos; a test names only
// what it is about.
NoodverlichtingPdfComponent component(const QString &number, const QString &location,
                                      const QList<QPair<QString, QString>> &fields = {},
                                      const QStringList &remarks = {}, const QString &status = "G",
                                      int photos = 0)
{
    NoodverlichtingPdfComponent c;
    c.componentNumber = number;
    c.locationText = location;
    // Fields go in one by one in the order given. That order matters where several left-over
    // fields end up in the note.
    for (const auto &[key, value] : fields)
        c.fields.set(key, value);
    c.remarks = remarks;
    c.status = status;
    // Each photo gets its own hue, 40 degrees apart: photo 0 has 20, photo 1 has 60, photo 7 has
    // 300. A test can then tell from a saved file which photo it was. Hues must stay below 360, so
    // nine photos is the limit; a tenth would ask for 380.
    for (int i = 0; i < photos; ++i)
        c.photos.append(jpeg(QColor::fromHsv(20 + i * 40, 200, 200)));
    return c;
}

// Every test gets a fresh environment, database and service, so inspections and photo folders
// never carry over from one test to the next.
class NoodverlichtingPdfImportServiceTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so env is already there when
    // databasePath() is asked for, although it isn't in this list.
    NoodverlichtingPdfImportServiceTest()
        : db(AppPaths::databasePath()), service(db, PhotoService::instance())
    {
    }

    // Sorted by name, so that two listings of the same folder compare equal. A folder that does
    // not exist yet gives an empty list, which lets a test take a listing before any photo was
    // written.
    QStringList photoFiles(qint64 inspectionId)
    {
        return QDir(PhotoService::instance()._getPhotosDir(inspectionId)).entryList(QDir::Files, QDir::Name);
    }

    // Gives each unit as "name@sortOrder" in the order the store returns them, such as "oud0@0",
    // so one comparison checks names, numbering and order together.
    QStringList names(qint64 inspectionId)
    {
        QStringList out;
        for (const NoodverlichtingInstallation &u :
             db.stores().noodverlichting().getNoodverlichtingInstallations(inspectionId))
            out << QStringLiteral("%1@%2").arg(u.name()).arg(u.sortOrder());
        return out;
    }

    // Keep this order: db needs the environment's paths and service needs db. Destruction runs the
    // other way round, so the environment goes last.
    TestEnv env;
    TestDatabase db;
    NoodverlichtingPdfImportService service;
};

} // namespace

TEST_F(NoodverlichtingPdfImportServiceTest, FixtureReportGivesUnitsGeneralDataAndTitlePage)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The parse runs on a worker and answers on this thread.
    QObject receiver;
    // Doubles as the sign that parsing is done: only the success callback fills it. After a
    // failure it stays empty, and the wait below runs until its time limit.
    std::optional<NoodverlichtingPdfReport> parsed;
    NoodverlichtingPdfImportService::parse(
        &receiver, fixture("rapport.pdf"), [&](NoodverlichtingPdfReport r) { parsed = std::move(r); },
        [](std::exception_ptr) { ADD_FAILURE() << "parse failed"; });
    // Must stop the test here on a timeout, because the report is dereferenced right after.
    ASSERT_TRUE(waitUntil([&] { return parsed.has_value(); }, 30000));

    // The last argument chooses between replacing (true) and adding (false). The inspection is
    // new, so adding starts at sort order 0 here too.
    const NoodverlichtingPdfImportResult result = service.importReport(*parsed, id, false);
    EXPECT_EQ(result.componentCount, 6);
    EXPECT_EQ(result.photoCount, 12);

    const std::vector<NoodverlichtingInstallation> units =
        db.stores().noodverlichting().getNoodverlichtingInstallations(id);
    // Guards the loop, which uses the unit's index to look up its expected status.
    ASSERT_EQ(units.size(), 6u);
    // One status per unit in report order. Only the fourth is "X", so only that unit should get
    // the extra line in its note.
    const QStringList statuses{"R", "O", "G", "X", "R", "O"};
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        const NoodverlichtingInstallation &u = units[i];
        const int number = int(i) + 1;
        EXPECT_EQ(u.componentNr(), number);
        EXPECT_EQ(u.name(), QString::number(number));
        EXPECT_EQ(u.nameCode(), QString::number(number));
        EXPECT_EQ(u.location(), "Gang");
        // The floor is cut out of the location text and differs per unit, which also shows that no
        // unit got its neighbour's location.
        EXPECT_EQ(u.locationA(), QStringLiteral("%1e verdieping").arg(number));
        EXPECT_EQ(u.locationB(), "");
        EXPECT_EQ(u.merk(), "Acme");
        EXPECT_EQ(u.chemieVanDeAccu(), "NiMH"); // found in the left-over "Accu" field
        EXPECT_EQ(u.hoogte(), "");
        EXPECT_EQ(u.inspectieDatum(), "03-04-2024");
        EXPECT_EQ(u.inspectieInterval(), "");
        EXPECT_EQ(u.typeInstallatie(), "Noodverlichtingsinstallatie");
        EXPECT_EQ(u.installatieOnderdeel(), "Noodverlichting");
        EXPECT_EQ(u.componentFunctie(), "Noodverlichting");
        EXPECT_EQ(u.status(), statuses[qsizetype(i)]);
        EXPECT_EQ(u.sortOrder(), qint64(i));
        // One line for each entry, remarks before left-over fields. The "Accu" line stays in the
        // note even though the chemistry was also taken from it.
        QStringList notes{"Pictogram ontbreekt", "Armatuur: Exit Plus", "Opmerking: lamp defect vervangen",
                          "Accu: NiMH 3,6V"};
        if (u.status() == "X")
            notes << "Niet kunnen of mogen schakelen voor de duurtest.";
        EXPECT_EQ(u.opmerking(), notes.join('\n'));
        // Two photos each: the first is the picture, the second its detail.
        ASSERT_TRUE(u.photoAfbeeldingPath() && u.photoAfbeeldingDetailPath());
        // The fixture's pictures differ in size, so swapped photos would show: 30x20 for the
        // first, 60x40 for the detail and 120x80 for the title page.
        EXPECT_EQ(QImage(*u.photoAfbeeldingPath()).size(), QSize(30, 20));
        EXPECT_EQ(QImage(*u.photoAfbeeldingDetailPath()).size(), QSize(60, 40));
        EXPECT_EQ(QFileInfo(*u.photoAfbeeldingPath()).absolutePath(),
                  QDir(PhotoService::instance()._getPhotosDir(id)).absolutePath());
        // Two photos fill only the first two slots; the later ones stay unset rather than holding
        // an empty path.
        EXPECT_FALSE(u.photoAccuPath());
        EXPECT_FALSE(u.photoGebruiktPictogramPath());
    }

    const std::optional<GeneralData> general = db.stores().generalSections().getGeneralData(id);
    ASSERT_TRUE(general);
    EXPECT_EQ(general->clientCompany(), "Café de Hoek B.V.");
    EXPECT_EQ(general->clientContact(), "J. de Vries");
    EXPECT_EQ(general->inspectionAddressName(), "Dorpsstraat 1");
    EXPECT_EQ(general->clientCity(), "");

    const TitlePage page = *db.stores().generalSections().getTitlePage(id);
    EXPECT_EQ(page.identificationCode(), "20240117");
    EXPECT_EQ(page.projectNumber(), "Project Zuidpark");
    EXPECT_EQ(page.inspectionDate(), "03-04-2024");
    ASSERT_TRUE(page.photoPath());
    EXPECT_EQ(QImage(*page.photoPath()).size(), QSize(120, 80));
    // Twelve unit photos and the title photo.
    EXPECT_EQ(photoFiles(id).size(), 13);
}

TEST_F(NoodverlichtingPdfImportServiceTest, ParseFailuresComeBackWithTheReadersMessage)
{
    // Each file name goes with the exact text the user gets. The last one is a script from the
    // fixtures folder: it can be read, but it is not a PDF.
    const std::vector<std::pair<QString, QString>> cases = {
        {"geen_paginas.pdf", "Geen pagina's gevonden in de PDF."},
        {"zonder_eenheden.pdf", "Geen noodverlichtingscomponenten herkend in deze PDF."},
        {"make_test_reports.py", "Dit lijkt geen (leesbare) PDF te zijn."},
    };
    for (const auto &[name, message] : cases) {
        SCOPED_TRACE(name.toStdString());
        QObject receiver;
        QString error;
        bool done = false;
        // Success sets done as well. A file that parses against expectation then ends the wait at
        // once and fails on the empty error text, instead of running into the time limit.
        NoodverlichtingPdfImportService::parse(
            &receiver, fixture(name), [&](NoodverlichtingPdfReport) { done = true; },
            [&](std::exception_ptr e) {
                try {
                    // An exception_ptr can't be looked into directly; rethrowing it is the way to
                    // reach the exception and its text.
                    std::rethrow_exception(e);
                } catch (const std::exception &x) {
                    error = errorText(x);
                }
                done = true;
            });
        ASSERT_TRUE(waitUntil([&] { return done; }, 30000));
        EXPECT_EQ(error, message);
    }
}

TEST_F(NoodverlichtingPdfImportServiceTest, FieldsNotesHeightAndChemistry)
{
    // The five strings are the expected values after the import. An empty one means that the field
    // must stay empty, not that it goes unchecked.
    struct Case
    {
        const char *what;
        NoodverlichtingPdfComponent unit;
        QString merk, lichtbron, hoogte, chemie, opmerking;
    };
    // Known fields move to their own column and the others become "key: value" lines in the note.
    // A height found in a remark loses its blank, "2,5 m" giving "2,5m", but the remark itself
    // stays. "Chemie" is used up only if "Chemie van de accu" is empty: case 5 takes LiFePO4 from
    // it and leaves no note, while case 6 keeps NiMH and puts "Chemie: NiCd" in the note.
    const std::vector<Case> cases = {
        {"taken-out fields and a left-over one",
         component("1", "Hal", {{"Merk", "Acme"}, {"Lichtbron", "LED"}, {"Autonomie", "1 uur"}}), "Acme",
         "LED", "", "", "Autonomie: 1 uur"},
        {"height from a remark", component("2", "Hal", {}, {"Montagehoogte 2,5 m"}), "", "", "2,5m", "",
         "Montagehoogte 2,5 m"},
        {"an own height field wins", component("3", "Hal", {{"Hoogte", "3m"}}, {"hoogte 2 m"}), "", "", "3m",
         "", "hoogte 2 m"},
        {"chemistry from a left-over field", component("4", "Hal", {{"Accu", "4,8V NiCd"}}), "", "", "",
         "NiCd", "Accu: 4,8V NiCd"},
        {"the short chemistry key when the long one is empty",
         component("5", "Hal", {{"Chemie van de accu", ""}, {"Chemie", "LiFePO4"}}), "", "", "", "LiFePO4",
         ""},
        {"the short key stays when the long one has a value",
         component("6", "Hal", {{"Chemie van de accu", "NiMH"}, {"Chemie", "NiCd"}}), "", "", "", "NiMH",
         "Chemie: NiCd"},
        {"a grey unit gets its note last", component("7", "Hal", {{"Stand", "uit"}}, {"niet getest"}, "X"),
         "", "", "", "", "niet getest\nStand: uit\nNiet kunnen of mogen schakelen voor de duurtest."},
    };
    // All cases go into one inspection with a single import, so unit i in the store belongs to
    // case i.
    const qint64 id = db.stores().inspections().createInspection();
    NoodverlichtingPdfReport report;
    for (const Case &c : cases)
        report.components.push_back(c.unit);
    service.importReport(report, id, false);
    const std::vector<NoodverlichtingInstallation> units =
        db.stores().noodverlichting().getNoodverlichtingInstallations(id);
    // The loop indexes units by case number, so a wrong count has to end the test first.
    ASSERT_EQ(units.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(units[i].merk(), cases[i].merk);
        EXPECT_EQ(units[i].lichtbron(), cases[i].lichtbron);
        EXPECT_EQ(units[i].hoogte(), cases[i].hoogte);
        EXPECT_EQ(units[i].chemieVanDeAccu(), cases[i].chemie);
        EXPECT_EQ(units[i].opmerking(), cases[i].opmerking);
    }
    // No sections, title data or photo: the general data stays absent.
    EXPECT_FALSE(db.stores().generalSections().getGeneralData(id));
}

TEST_F(NoodverlichtingPdfImportServiceTest, EightPhotosAreSavedAndCountedSixLinkedInTheirOrder)
{
    const qint64 id = db.stores().inspections().createInspection();
    NoodverlichtingPdfReport report;
    // Eight photos against six slots: the last two, with hues 260 and 300, are saved and counted
    // but linked nowhere.
    report.components.push_back(component("1", "Hal", {}, {}, "G", 8));
    const NoodverlichtingPdfImportResult result = service.importReport(report, id, false);
    EXPECT_EQ(result.componentCount, 1);
    EXPECT_EQ(result.photoCount, 8);
    EXPECT_EQ(photoFiles(id).size(), 8);
    const NoodverlichtingInstallation u =
        db.stores().noodverlichting().getNoodverlichtingInstallations(id).front();
    // The order of this array is the rule under test: photo 0 goes to the first path listed, photo
    // 5 to the last. Changing the order in which slots are filled means changing it here.
    const std::optional<QString> linked[] = {u.photoAfbeeldingPath(),  u.photoAfbeeldingDetailPath(),
                                             u.photoAccuPath(),        u.photoStekkerAansluitingPath(),
                                             u.photoTypePlaatjePath(), u.photoGebruiktPictogramPath()};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(linked[i]) << i;
        // Each slot holds the photo of its place: its colour's hue tells which one.
        const QColor colour = QImage(*linked[i]).pixelColor(4, 3);
        // The hue is read in the middle of the 8x6 picture. A margin of 8 takes up the JPEG loss
        // and is far less than the 40 between two photos, so a neighbour can't pass for the right
        // one.
        EXPECT_NEAR(colour.hsvHue(), 20 + i * 40, 8) << i;
    }
}

TEST_F(NoodverlichtingPdfImportServiceTest, ReplacingNumbersFromZeroAddingGoesOnAfterTheExisting)
{
    // Both modes run against the same starting point, each on an inspection of its own, so the
    // second round sees nothing of the first.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        const qint64 id = db.stores().inspections().createInspection();
        // Overwritten in every round of the loop below, so it ends as the id of the last old unit,
        // "oud4".
        qint64 oldId = 0;
        for (int i = 0; i < 5; ++i) {
            NoodverlichtingInstallationChanges c;
            c.name = QStringLiteral("oud%1").arg(i);
            oldId = db.stores().noodverlichting().insertNoodverlichtingInstallation(
                NoodverlichtingInstallation(id, std::nullopt, i).copyWith(c));
        }
        // Gives that old unit one row in each of two dependent tables, to see whether they go or
        // stay along with the unit.
        db.insert("noodverlichting_defecten", RowMap{{"noodverlichting_installation_id", oldId}});
        db.insert("noodverlichting_herstel", RowMap{{"noodverlichting_installation_id", oldId}});

        NoodverlichtingPdfReport report;
        report.components = {component("1", "A"), component("2", "B"), component("3", "C")};
        service.importReport(report, id, replace);
        // Adds the counts of both tables into one number: 2 means both rows are still there, 0
        // that both are gone. The id is bound twice, once for each placeholder.
        const qint64 rests = db.scalarInt(
            "SELECT (SELECT COUNT(*) FROM noodverlichting_defecten WHERE noodverlichting_installation_id = "
            "?) + "
            "(SELECT COUNT(*) FROM noodverlichting_herstel WHERE noodverlichting_installation_id = ?)",
            {oldId, oldId});
        if (replace) {
            // The old units no longer count for the numbering, so the new ones start at 0.
            EXPECT_EQ(names(id), QStringList({"1@0", "2@1", "3@2"}));
            EXPECT_EQ(rests, 0);
        } else {
            // The existing units end at sort order 4, so the new ones go on at 5 and keep their
            // report order.
            EXPECT_EQ(names(id),
                      QStringList({"oud0@0", "oud1@1", "oud2@2", "oud3@3", "oud4@4", "1@5", "2@6", "3@7"}));
            EXPECT_EQ(rests, 2);
        }
    }
}

// A replacing import that fails half-way would otherwise leave neither the old units nor all
// new ones: the units stay as they were and the photo files it wrote are gone.
TEST_F(NoodverlichtingPdfImportServiceTest, AFailedReplacingImportLeavesTheUnitsAndFilesAsTheyWere)
{
    const qint64 id = db.stores().inspections().createInspection();
    for (int i = 0; i < 3; ++i) {
        NoodverlichtingInstallationChanges c;
        c.name = QStringLiteral("oud%1").arg(i);
        db.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(id, std::nullopt, i).copyWith(c));
    }
    // Taken before the import, so that any photo file it leaves behind shows up as a difference.
    const QStringList before = photoFiles(id);
    // Refuses just the unit named "kapot". ABORT undoes only the failing statement and leaves an
    // open transaction open, so getting the deleted units back depends on the import rolling back
    // its own work.
    db.execute("CREATE TRIGGER weiger BEFORE INSERT ON noodverlichting_installations "
               "WHEN NEW.name = 'kapot' BEGIN SELECT RAISE(ABORT, 'schijf vol'); END");

    NoodverlichtingPdfReport report;
    // A report number would normally go to the title page; with it set, a missing title page at
    // the end says something.
    report.reportNumber = "999";
    // The failing unit is the second of three and each has photos, so the import breaks off
    // between units rather than at the start.
    report.components = {component("1", "A", {}, {}, "G", 2), component("kapot", "B", {}, {}, "G", 2),
                         component("3", "C", {}, {}, "G", 2)};
    EXPECT_THROW(service.importReport(report, id, true), std::exception);
    // Names and sort orders are both as before: the old units are back and the first new one is
    // gone.
    EXPECT_EQ(names(id), QStringList({"oud0@0", "oud1@1", "oud2@2"}));
    EXPECT_EQ(photoFiles(id), before);
    // The import ended before the title page.
    EXPECT_FALSE(db.stores().generalSections().getTitlePage(id));
}

TEST_F(NoodverlichtingPdfImportServiceTest, GeneralDataAndTitlePageAreFilledOnlyWhereEmpty)
{
    const qint64 id = db.stores().inspections().createInspection();
    // One field with a real value, which must be kept, and one with only blanks, which counts as
    // empty and must be filled.
    GeneralDataChanges g;
    g.clientCompany = "Bestaand B.V.";
    g.inspectorCity = "  ";
    db.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));
    // Lies in the test environment rather than in the inspection's photo folder, so that folder
    // should still be empty at the end.
    const QString ownPhoto = env.filePath("eigen.jpg");
    QImage(4, 4, QImage::Format_RGB32).save(ownPhoto, "JPEG");
    TitlePageChanges t;
    t.photoPath = ownPhoto;
    t.projectNumber = "P-1";
    // The title page has to exist before it can be updated, hence getOrCreateTitlePage first.
    db.stores().generalSections().updateTitlePage(
        db.stores().generalSections().getOrCreateTitlePage(id).copyWith(t));

    NoodverlichtingPdfReport report;
    report.reportNumber = "4711";
    report.projectLine = "Zuidpark";
    report.reportDate = "3/7/2024";
    report.addressLine = "Dorpsstraat 1, Ergenshoven";
    report.titlePhoto = jpeg(Qt::blue);
    // Appends a section with its pairs to the report; keys keep the order in which they are given.
    const auto section = [&](const QString &name, const QList<QPair<QString, QString>> &pairs) {
        NoodverlichtingPdfFields fields;
        for (const auto &[k, v] : pairs)
            fields.set(k, v);
        report.sections.append({name, fields});
    };
    // The company is already known and must not change. "1234 AB Amsterdam" is split into postal
    // code and city, and the address loses its outer blanks.
    section("Opdrachtgever",
            {{"Naam bedrijf", "Nieuw B.V."}, {"Plaats", "1234 AB Amsterdam"}, {"Adres", " Kerkweg 2 "}});
    // The empty address falls back to the report's address line. "Utrecht" has no postal code in
    // front, so it is all city and the postal code stays empty.
    section("Inspectieadres",
            {{"Inspectieadres", ""}, {"Naam", "Piet"}, {"Telefoonummer", "0612"}, {"Plaats", "Utrecht"}});
    // The postal code is stored in capitals, "5678 cd" as "5678 CD", and the city takes the place
    // of the blanks set above.
    section(
        "Dit inspectierapport is opgesteld door",
        {{"Postcode Plaats", "5678 cd Eindhoven"}, {"Auteur", "A. Auteur"}, {"Inspecteur(s)", "Jan, Kees"}});
    report.components = {component("1", "Hal")};
    service.importReport(report, id, false);

    const GeneralData general = *db.stores().generalSections().getGeneralData(id);
    EXPECT_EQ(general.clientCompany(), "Bestaand B.V.");
    EXPECT_EQ(general.clientPostalCode(), "1234 AB");
    EXPECT_EQ(general.clientCity(), "Amsterdam");
    EXPECT_EQ(general.clientAddress(), "Kerkweg 2");
    EXPECT_EQ(general.installationResponsibleName(), "Piet");
    EXPECT_EQ(general.installationResponsiblePhone(), "0612");
    EXPECT_EQ(general.inspectionAddressName(), "Dorpsstraat 1, Ergenshoven");
    EXPECT_EQ(general.inspectionAddressPostalCode(), "");
    EXPECT_EQ(general.inspectionAddressCity(), "Utrecht");
    EXPECT_EQ(general.inspectorPostalCode(), "5678 CD");
    EXPECT_EQ(general.inspectorCity(), "Eindhoven");
    EXPECT_EQ(general.inspectorAuthor(), "A. Auteur");
    EXPECT_EQ(general.inspectors(), "Jan, Kees");
    EXPECT_EQ(general.clientEmail(), "");

    const TitlePage page = *db.stores().generalSections().getTitlePage(id);
    // Own photo and project number win over those of the report; the code and the date were empty
    // and are filled.
    EXPECT_EQ(page.photoPath(), ownPhoto);
    EXPECT_EQ(page.projectNumber(), "P-1");
    EXPECT_EQ(page.identificationCode(), "4711");
    EXPECT_EQ(page.inspectionDate(), "03-07-2024");
    // The report's title photo was not written: the page has one.
    EXPECT_TRUE(photoFiles(id).isEmpty());
}

TEST(NoodverlichtingPdfImportSplitTest, LocationsSplitAtTheirFloor)
{
    // Each row is the input followed by the text before the floor, the floor itself and the text
    // after it. Upper or lower case makes no difference in finding a floor, but its spelling is
    // kept, as "KELDER" shows. The number may come before or after "verdieping". Without a floor
    // the whole text is the location, and a floor at the start leaves the location empty.
    const std::vector<std::array<QString, 4>> cases = {
        {"Gang 1e verdieping bij trappenhuis", "Gang", "1e verdieping", "bij trappenhuis"},
        {"Begane grond hal", "", "Begane grond", "hal"},
        {"Magazijn", "Magazijn", "", ""},
        {"  Trap KELDER  ", "Trap", "KELDER", ""},
        {"Kantoor 2de verdieping", "Kantoor", "2de verdieping", ""},
        {"Hal verdieping 3 west", "Hal", "verdieping 3", "west"},
        {"Dakterras", "Dakterras", "", ""},
        {"Zolder", "", "Zolder", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        const NoodverlichtingLocatie l = NoodverlichtingPdfImportService::splitLocation(c[0]);
        // Compared as one list, so a failure shows all three parts together.
        EXPECT_EQ(QStringList({l.location, l.locationA, l.locationB}), QStringList({c[1], c[2], c[3]}))
            << c[0].toStdString();
    }
}

TEST(NoodverlichtingPdfImportSplitTest, DatesAreNormalised)
{
    // Only a text of exactly three parts is rebuilt: the first two are padded to two digits and
    // joined with dashes, so "3/7/2024" gives "03-07-2024". A longer part is not cut ("123") and a
    // short year is not completed ("24"). Anything with fewer or more parts is just trimmed.
    const std::vector<std::pair<QString, QString>> cases = {
        {"3-7-2024", "03-07-2024"}, {"3/7/2024", "03-07-2024"}, {" 13-12-2024 ", "13-12-2024"},
        {"2024", "2024"},           {" 1-2 ", "1-2"},           {"", ""},
        {"1-2-3-4", "1-2-3-4"},     {"123-7-24", "123-07-24"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NoodverlichtingPdfImportService::_normalizeDate(in), out) << in.toStdString();
}
