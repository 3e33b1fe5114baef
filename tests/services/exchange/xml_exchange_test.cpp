// The XML export of an inspection and the import of a picked ZIP (package or XML export).
#include "models/defect.h"
#include "models/general_data.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_export_service.h"
#include "services/exchange/xml_import_service.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/work_progress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <list>
#include <thread>
#include <vector>
#include <zip.h>

namespace {

// A file that can't be opened reads as empty bytes, so a missing golden file or export shows up as
// a failed comparison and not as a separate error.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds an archive from name and content pairs, in the given order, in a temporary folder, and
// returns its bytes. A test can so hand the importer the same kind of input as a picked file
// without leaving one on disk.
QByteArray makeZip(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.zip");
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    std::list<QByteArray> keep;
    for (const auto &[name, bytes] : entries) {
        // With its last argument 0, zip_source_buffer neither copies nor owns the memory, and
        // libzip reads it when the archive is closed. The buffers must therefore live until
        // zip_close; a list keeps earlier elements in place while it grows.
        keep.push_back(bytes);
        zip_file_add(z, name.toUtf8().constData(),
                     zip_source_buffer(z, keep.back().constData(), keep.back().size(), 0), ZIP_FL_ENC_UTF_8);
    }
    // The archive is written to disk by zip_close, so the file can be read back only after it.
    // That has to happen before the return, because the temporary folder is removed with dir.
    EXPECT_EQ(zip_close(z), 0);
    return readFile(path);
}

class XmlTest : public ::testing::Test
{
protected:
    // Stores one inspection with a row in each section and returns its id. The texts hold quotes,
    // ampersands, angle brackets, accents and a control character to exercise escaping and
    // encoding. Some numbers are left unset on purpose, so a test can tell an absent value from
    // zero.
    qint64 seedFull()
    {
        const qint64 id = db.stores().inspections().createInspection();
        // The creation time is fixed directly in the table because the golden comparison doesn't
        // mask it; a time from the clock would make that test fail on each run.
        db.database().update(
            "inspections",
            {{"created_at", "2024-03-01T09:00:00.000"}, {"updated_at", "2024-03-02T10:00:00.000"}}, "id = ?",
            {id});
        // The stored row is taken as a map, changed and written back, so its key and the columns
        // not named here keep their values and the update finds the same row.
        RowMap page = db.stores().generalSections().getOrCreateTitlePage(id).toMap();
        page.insert("title", "Keuring \"Hal\" & <kantoor>");
        page.insert("photo_path", "/foto/titel.jpg");
        page.insert("inspection_date", "01-03-2024");
        page.insert("identification_code", "ID-7");
        page.insert("project_number", "P 12");
        db.stores().generalSections().updateTitlePage(TitlePage::fromMap(page));
        // The inspection address has its postal code and city in one column, with just a city
        // filled in. The round trip test relies on this to see how the combined text is split on
        // import.
        db.stores().generalSections().insertGeneralData(
            GeneralData::fromMap({{"inspection_id", id},
                                  {"client_company", "Bakkerij Zoë"},
                                  {"client_address", "Dorpsstraat 1"},
                                  {"client_postal_code", "1234 AB"},
                                  {"client_city", "Één Dorp"},
                                  {"client_contact", "Mevr. Café"},
                                  {"inspection_address_name", "Hal"},
                                  {"inspection_address_street", "Weg 2"},
                                  {"inspection_address_postal_city", "Amsterdam"},
                                  {"inspection_address_contact", "Jan"},
                                  {"inspector_company", "Keur BV"},
                                  {"inspector_address", "Laan 3"},
                                  {"inspector_postal_code", "5678CD"},
                                  {"inspector_city", "Utrecht"},
                                  {"inspector_phone", "030-1"},
                                  {"inspector_email", "a@b.nl"},
                                  {"inspector_contact", "Piet"},
                                  {"inspectors", "Piet, Klaas"}}));
        db.stores().generalSections().insertInspectionDetail(
            InspectionDetail::fromMap({{"inspection_id", id},
                                       {"scope_description", "Alles bij 20 °C"},
                                       {"not_inspected_parts", "Zolder"},
                                       {"not_inspected_reason", "Geen toegang"},
                                       {"inspection_reason", "Periodiek"},
                                       {"performed_according_to", "NEN 3140"},
                                       {"tested_against", "NEN 1010"}}));
        // Neither the system nor the cable cross section is set. The first comes back from the
        // round trip with a default, the second as no value.
        SwitchboardFields f;
        f.name = "HV 'één'";
        f.location = "Kelder";
        f.shortCircuitCurrent = 6;
        f.cableLength = 12;
        // The keys are deliberately not in alphabetical order, so a container that sorted them
        // would be caught by the round trip test.
        f.visualInspection = OrderedTextMap{{"Kast & deur", "Ja"}, {"Aarding", "N.v.t."}};
        f.measurements = OrderedTextMap{{"Isolatie <1 MΩ>", "Nee"}};
        db.stores().switchboards().insertSwitchboard(Switchboard(id, f));
        db.stores().solar().insertSolarInstallation(
            SolarInstallation::fromMap({{"inspection_id", id},
                                        {"location", "Dak"},
                                        {"panel_count", 20},
                                        {"construction_type", "Plat"}}));
        // The description ends in the character U+0001, which XML 1.0 doesn't allow even in
        // escaped form, so the export has to drop it to stay readable.
        db.stores().defects().insertDefect(Defect::fromMap({{"inspection_id", id},
                                                            {"location", "Kelder"},
                                                            {"classification", "Rood"},
                                                            {"description", "Stof & vocht < norm\x01"}}));
        return id;
    }

    // Must stay above db: members are initialised in order of declaration, and db takes its path
    // from env. Destruction runs the other way, so the database goes first. Googletest makes a new
    // fixture for each test, which gives each one its own pair.
    TestEnv env;
    TestDatabase db{env.databasePath()};
};

} // namespace

TEST_F(XmlTest, ExportMatchesTheGoldenFileAndMarksTheInspectionExported)
{
    const qint64 id = seedFull();
    // Taken before the export, as a lower bound for the milliseconds in the file name.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString path = XmlExportService(db).exportInspection(id);
    const QByteArray written = readFile(path);
    const QString golden = QStringLiteral(ROVELIN_FIXTURES_DIR "/xml/inspectie_volledig.xml");
    // With this variable set, the golden file is first rewritten from the current output, and the
    // comparison below then runs against that new file. For id 1, the text <id>1</id> is stored as
    // <id>ID</id>. The end of this block closes the file, so its content is flushed before it is
    // read again.
    if (qEnvironmentVariableIsSet("ROVELIN_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(written).replace(QByteArray::number(id).prepend("<id>").append("</id>"),
                                              "<id>ID</id>"));
    }
    // The id and the time of the last change differ per run.
    const QRegularExpression updated(QStringLiteral("<updated_at>[^<]*</updated_at>"));
    // The time of change is masked on both sides, but the id only in the fresh output, because the
    // golden file already holds the placeholder.
    EXPECT_EQ(QString::fromUtf8(written)
                  .replace(QStringLiteral("<id>%1</id>").arg(id), "<id>ID</id>")
                  .replace(updated, "<updated_at>T</updated_at>"),
              QString::fromUtf8(readFile(golden)).replace(updated, "<updated_at>T</updated_at>"));
    // The name is the inspection id, an underscore and the time in milliseconds; for id 1 it looks
    // like 1_ followed by digits and .xml.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1_(\\d+)\\.xml$").arg(id)).match(QFileInfo(path).fileName());
    ASSERT_TRUE(m.hasMatch()) << path.toStdString();
    EXPECT_GE(m.captured(1).toLongLong(), before);
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              QFileInfo(PhotoService::instance().getExportsDir()).absoluteFilePath());
    EXPECT_EQ(db.stores().inspections().getInspection(id)->status(), "exported");
}

TEST_F(XmlTest, AnEmptyInspectionGivesItsFourBasicElements)
{
    // Asks for the document text directly, without writing a file, so the status is still draft.
    // Sections without a row leave no element behind, not even an empty one.
    const qint64 id = db.stores().inspections().createInspection();
    const QString doc = QString::fromUtf8(XmlExportService(db)._document(id));
    EXPECT_EQ(doc, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<inspection>\n  <id>%1</id>\n"
                                  "  <created_at>%2</created_at>\n  <updated_at>%3</updated_at>\n"
                                  "  <status>draft</status>\n</inspection>\n")
                       .arg(id)
                       .arg(db.stores().inspections().getInspection(id)->createdAt(),
                            db.stores().inspections().getInspection(id)->updatedAt()));
}

TEST_F(XmlTest, AFailedWriteKeepsTheStatus)
{
    const qint64 id = db.stores().inspections().createInspection();
    const QString exports = PhotoService::instance().getExportsDir();
    // The folder has to go first, because a file can't take its name while it exists. A file in
    // that place makes the write fail whatever rights the user running the tests has.
    QDir(exports).removeRecursively();
    QFile blocker(exports);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_THROW(XmlExportService(db).exportInspection(id), AppException);
    // A status of exported would claim a file that doesn't exist, so the failed write must leave
    // it at draft.
    EXPECT_EQ(db.stores().inspections().getInspection(id)->status(), "draft");
}

TEST_F(XmlTest, AnExportReadBackKeepsEveryField)
{
    // The XML sits in a subfolder, with a capitalised extension and behind another file. The
    // importer has to find it by its extension, regardless of case, depth and position.
    const qint64 id = seedFull();
    const qint64 copy = XmlImportService(db).importFromZip(
        makeZip({{"rapport.pdf", "%PDF"}, {"map/EXPORT.XML", XmlExportService(db)._document(id)}}));
    // Stops the test if the import returned the original inspection, since the checks below would
    // then compare the seeded rows with themselves.
    ASSERT_NE(copy, id);
    const TitlePage page = *db.stores().generalSections().getTitlePage(copy);
    const RowMap t = page.toMap();
    EXPECT_EQ(t.text("title"), "Keuring \"Hal\" & <kantoor>");
    EXPECT_EQ(t.text("identification_code"), "ID-7");
    EXPECT_EQ(t.text("project_number"), "P 12");
    EXPECT_EQ(t.text("inspection_date"), "01-03-2024");
    // The path belongs to the source inspection and the archive holds no photo, so the copy must
    // not take it over.
    EXPECT_NE(t.text("photo_path"), "/foto/titel.jpg");
    const RowMap g = db.stores().generalSections().getGeneralData(copy)->toMap();
    EXPECT_EQ(g.text("client_company"), "Bakkerij Zoë");
    EXPECT_EQ(g.text("client_postal_code"), "1234 AB");
    EXPECT_EQ(g.text("client_city"), "Één Dorp");
    EXPECT_EQ(g.text("client_contact"), "Mevr. Café");
    // The single text "Amsterdam" holds no postal code, so that part stays empty and the whole
    // text becomes the city.
    EXPECT_EQ(g.text("inspection_address_postal_code"), "");
    EXPECT_EQ(g.text("inspection_address_city"), "Amsterdam");
    EXPECT_EQ(g.text("inspector_postal_code"), "5678CD");
    EXPECT_EQ(g.text("inspectors"), "Piet, Klaas");
    EXPECT_EQ(g.text("inspector_email"), "a@b.nl");
    const RowMap d = db.stores().generalSections().getInspectionDetail(copy)->toMap();
    EXPECT_EQ(d.text("scope_description"), "Alles bij 20 °C");
    EXPECT_EQ(d.text("tested_against"), "NEN 1010");
    const auto boards = db.stores().switchboards().getSwitchboards(copy);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].name(), "HV 'één'");
    // The seed sets no system, and the import leaves a missing one empty, as the next test shows.
    // This default is therefore already in the exported document.
    EXPECT_EQ(boards[0].system(), "TN-S");
    EXPECT_EQ(boards[0].shortCircuitCurrent(), 6);
    // A number that was not set comes back as no value; zero would be a measured result.
    EXPECT_FALSE(boards[0].cableCrossSection());
    // Compares the order of the keys as well as their names.
    EXPECT_EQ(boards[0].visualInspection().keys(), QStringList({"Kast & deur", "Aarding"}));
    EXPECT_EQ(boards[0].measurements().value("Isolatie <1 MΩ>"), "Nee");
    const auto solar = db.stores().solar().getSolarInstallations(copy);
    ASSERT_EQ(solar.size(), 1u);
    EXPECT_EQ(solar[0].panelCount(), 20);
    EXPECT_FALSE(solar[0].wattPeak());
    const auto defects = db.stores().defects().getDefects(copy);
    ASSERT_EQ(defects.size(), 1u);
    EXPECT_EQ(defects[0].toMap().text("description"),
              "Stof & vocht < norm"); // the control character is left out
    EXPECT_EQ(defects[0].toMap().text("classification"), "Rood");
    EXPECT_EQ(db.stores().inspections().getInspection(copy)->status(), "draft");
}

TEST_F(XmlTest, ImportRulesOfTheXmlReader)
{
    const QByteArray doc = R"(<?xml version="1.0"?>
<export><switchboards><switchboard><name> A </name><short_circuit_current>6kA</short_circuit_current>
<visual_inspection><item name="x">Ja</item><item>zonder</item><item name="x">Nee</item></visual_inspection>
</switchboard></switchboards>
<defects><defect><location>L</location></defect><defect><classification></classification></defect></defects>
<general_data><client><postal_city>Den Haag</postal_city></client></general_data></export>)";
    // The second XML file is malformed, yet the import succeeds, so one file is used and a broken
    // one after it does no harm. The root element of the first is export instead of inspection,
    // which is accepted too.
    const qint64 id = XmlImportService(db).importFromZip(makeZip({{"a/b.xml", doc}, {"c.xml", "<bad"}}));
    const auto boards = db.stores().switchboards().getSwitchboards(id);
    ASSERT_EQ(boards.size(), 1u);
    // The spaces around the name in the document are trimmed.
    EXPECT_EQ(boards[0].name(), "A");
    EXPECT_EQ(boards[0].system(), "");
    EXPECT_EQ(boards[0].protection(), "");
    // "6kA" is not a whole number, so the field stays empty; the leading 6 is not picked out of
    // it.
    EXPECT_FALSE(boards[0].shortCircuitCurrent());
    // An item without a name gets the empty key. The repeated "x" keeps its first place in the
    // order but takes the later value, so "Ja" becomes "Nee".
    EXPECT_EQ(boards[0].visualInspection().keys(), QStringList({"x", ""}));
    EXPECT_EQ(boards[0].visualInspection().value("x"), "Nee");
    EXPECT_TRUE(boards[0].measurements().keys().isEmpty());
    const auto defects = db.stores().defects().getDefects(id);
    // The first defect has no classification element and the second an empty one. Both still give
    // a row, with the same fallback value.
    ASSERT_EQ(defects.size(), 2u);
    for (const Defect &d : defects)
        EXPECT_EQ(d.toMap().text("classification"), "Ge");
    // "Den Haag" contains a space but no postal code, so it must not be split at that space.
    EXPECT_EQ(db.stores().generalSections().getGeneralData(id)->toMap().text("client_city"), "Den Haag");
    // A section that is absent from the document creates no row.
    EXPECT_FALSE(db.stores().generalSections().getInspectionDetail(id));

    EXPECT_EQ(XmlImportService::_parseInt("12"), 12);
    EXPECT_EQ(XmlImportService::_parseInt("-3"), -3);
    // Trailing space, a fraction and a number too large for the type give no value instead of a
    // partial or wrapped result.
    for (const char *bad : {"", "1.5", "12 ", "x", "99999999999999999999"})
        EXPECT_FALSE(XmlImportService::_parseInt(bad)) << bad;
}

TEST_F(XmlTest, FailuresCreateNothing)
{
    // Run after each case. The expected count stays 0 throughout, because one case that left an
    // inspection behind would also fail the cases after it.
    const auto count = [&] { return db.database().scalarInt("SELECT COUNT(*) FROM inspections"); };
    struct Case
    {
        QByteArray zip;
        // Compares the start of the message, which leaves room for details after it, such as the
        // parser's own text.
        const char *messageStart;
    };
    // The nesting case turns 200 "<" characters into 200 opening tags that are never closed, so
    // the depth limit must act before the missing end is noticed. The entity case would expand to
    // just 32 characters, but the DOCTYPE itself is enough to refuse it. In the last case the XML
    // is valid, yet inspection.json decides the route and its format is unknown.
    const std::vector<Case> cases = {
        {"geen zip", "Geen geldig ZIP-archief"},
        {makeZip({{"a.txt", "x"}, {"map/", ""}}), "Geen XML-bestand gevonden in ZIP"},
        {makeZip({{"a.xml", "<inspection><id>1</inspection>"}}), "XML-bestand is ongeldig"},
        {makeZip(
             {{"a.xml", "<!DOCTYPE x [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><x>&b;</x>"}}),
         "XML-bestand met een DOCTYPE"},
        {makeZip({{"a.xml", QByteArray(200, '<').replace("<", "<a>")}}), "XML-bestand is te diep genest"},
        {makeZip({{"a.xml", "<a>\xff</a>"}}), "XML-bestand a.xml is geen geldige UTF-8-tekst"},
        {makeZip({{"a.xml", "<a/>"}, {"inspection.json", R"({"format":"x"})"}}), "Onbekend exportformaat"},
    };
    for (const Case &c : cases) {
        try {
            XmlImportService(db).importFromZip(c.zip);
            // Reached only if the import throws nothing. An exception of another type passes the
            // handler below and fails the test as well.
            ADD_FAILURE() << "accepted " << c.messageStart;
        } catch (const AppException &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.messageStart)))
                << e.message().toStdString();
        }
        EXPECT_EQ(count(), 0);
    }
}

namespace {

// An XML export with the given number of small defects.
QString defectsXml(int defects, const QString &extra = QString())
{
    QString xml = QStringLiteral("<inspection><title_page><title>Groot</title></title_page>") + extra +
                  QStringLiteral("<defects>");
    // Numbering starts at 0, so a call with 1000 gives "Gebrek 0" up to "Gebrek 999".
    for (int i = 0; i < defects; ++i)
        xml += QStringLiteral("<defect><location>L%1</location><description>Gebrek %1</description></defect>")
                   .arg(i);
    return xml + QStringLiteral("</defects></inspection>");
}

} // namespace

TEST_F(XmlTest, AListLongerThanTheLimitIsRefusedNamingTheTable)
{
    const auto count = [&] { return db.database().scalarInt("SELECT COUNT(*) FROM inspections"); };
    try {
        // One row over the limit, 50,001 in all. The expected message spells out the limit with
        // Dutch digit grouping, so changing the constant means changing that text too.
        XmlImportService(db)._importXml(defectsXml(XmlImportService::maxRowsPerTable + 1));
        ADD_FAILURE() << "accepted";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(),
                  "Tabel defects in het XML-bestand heeft meer dan 50.000 rijen (de grens voor een "
                  "import)");
    }
    EXPECT_EQ(count(), 0);
    // At the limit it is imported whole.
    const qint64 id = XmlImportService(db)._importXml(defectsXml(XmlImportService::maxRowsPerTable));
    EXPECT_EQ(db.database().scalarInt("SELECT COUNT(*) FROM defects WHERE inspection_id = ?", {id}),
              XmlImportService::maxRowsPerTable);
}

TEST_F(XmlTest, AFailureHalfWayLeavesNothing)
{
    // An inspection that was there before the import, to show that undoing the import leaves
    // earlier data alone.
    db.stores().inspections().createInspection();
    SqlDatabase &sql = db.database();
    // RAISE(ABORT) undoes just the failing insert and leaves the transaction open. The rows
    // written before it disappear only if the import rolls back its own transaction, which is what
    // this test checks.
    sql.execute("CREATE TRIGGER kapot BEFORE INSERT ON defects WHEN NEW.description = 'Gebrek 700' "
                "BEGIN SELECT RAISE(ABORT, 'schijf vol'); END");
    // Adds rows for two more tables, so the zero counts below also cover the sections other than
    // defects.
    const QString switchboard = "<switchboards><switchboard><name>V1</name></switchboard></switchboards>"
                                "<general_data><client><company>Klant</company></client></general_data>";
    EXPECT_THROW(XmlImportService(db)._importXml(defectsXml(1000, switchboard)), DatabaseException);
    sql.execute("DROP TRIGGER kapot");
    for (const char *table : {"inspections", "title_pages", "general_data", "switchboards", "defects"})
        EXPECT_EQ(sql.scalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)),
                  table == QString("inspections") ? 1 : 0)
            << table;
    EXPECT_EQ(sql.rawQuery("PRAGMA integrity_check").at(0).text("integrity_check"), "ok");
}

TEST_F(XmlTest, CancellingLeavesNothing)
{
    SqlDatabase &sql = db.database();
    // Cancelled before it starts.
    {
        // Uses a progress object of its own, because the second half needs one that has not been
        // cancelled.
        WorkProgress progress;
        progress.cancel();
        EXPECT_THROW(XmlImportService(db, &progress)._importXml(defectsXml(10)), CancelledException);
    }
    // Cancelled while it writes: each defect is made slow, so the cancel falls between the first
    // report of progress and the end.
    sql.execute("CREATE TRIGGER traag AFTER INSERT ON defects BEGIN SELECT COUNT(*) FROM sqlite_master a, "
                "sqlite_master b, sqlite_master c; END");
    WorkProgress progress;
    // An exception that leaves a thread's function ends the whole program, so the worker stores it
    // here. The main thread reads it after the join, which makes the access free of a race.
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            XmlImportService(db, &progress)._importXml(defectsXml(3000));
        } catch (...) {
            error = std::current_exception();
        }
    });
    // Waits until the import has reported its first progress, so the cancel arrives after the work
    // has begun.
    while (progress.done() == 0)
        std::this_thread::yield();
    // The total equals the number of defects, so the title page in the same document is not
    // counted.
    EXPECT_EQ(progress.total(), 3000);
    progress.cancel();
    // Has to come before the trigger is dropped and the tables are counted, so that the import has
    // ended and its connection is no longer in use by the worker.
    worker.join();
    sql.execute("DROP TRIGGER traag");
    // Rethrowing a null exception pointer is undefined, so the test stops here if the import
    // finished without an error.
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), CancelledException);
    EXPECT_EQ(sql.scalarInt("SELECT COUNT(*) FROM inspections"), 0);
    EXPECT_EQ(sql.scalarInt("SELECT COUNT(*) FROM defects"), 0);
}

TEST_F(XmlTest, APackageWithAnXmlGoesToThePackageReader)
{
    const qint64 id = seedFull();
    // Exporting first sets the status to exported, which then goes into the package written below.
    const QString xml = XmlExportService(db).exportInspection(id);
    const QString zip = env.filePath("pakket.zip");
    // Puts the XML export inside the package, so the archive offers both formats. The status
    // checked below shows that the package reader was chosen.
    InspectionPackageService(db).writeZip(zip, id, {xml});
    const qint64 copy = XmlImportService(db).importFromZip(readFile(zip));
    // The package keeps what the XML does not carry (the status); a photo path that names no
    // file here is dropped.
    EXPECT_EQ(db.stores().inspections().getInspection(copy)->status(), "exported");
    EXPECT_EQ(db.stores().generalSections().getTitlePage(copy)->toMap().text("photo_path"), "");
    EXPECT_EQ(db.stores().defects().getDefects(copy).size(), 1u);
}
