// Importing measurement workbooks: the rows each fixture stores, in both formats.
#include "services/database/database_service.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/readers/xlsx_workbook.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/measurement_import_service.h"
#include "support/kill_trial.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <vector>

namespace {

// The macro has to be a string literal, because it is joined to the path at compile time. The
// closing slash lets a test append a bare file name.
const QString kFixtures = QStringLiteral(ROVELIN_FIXTURES_DIR "/measurements/");

// Every stored group of the inspection with its readings, one line each, in list order.
QStringList dump(DatabaseService &db, qint64 inspectionId)
{
    // The result is plain text so that one list comparison checks content, nesting and order
    // together: a reading under the wrong group or out of turn shows as a changed line.
    QStringList out;
    for (const MeasurementGroup &g : db.stores().switchboards().getMeasurementGroups(inspectionId)) {
        // The first arg call fills %1 to %4 in one pass; each later call fills the lowest marker
        // still left, so volgorde lands on %5 and the file name and board mark on %6 and %7.
        // Changing the order of the calls would shift the fields without an error.
        out << QStringLiteral("G %1|%2|%3|%4|%5|%6|%7")
                   .arg(g.label(), g.groepNummer(), g.puntNummer(), g.omschrijving())
                   .arg(g.volgorde())
                   .arg(g.bronBestand(), g.switchboardId() ? QStringLiteral("board") : QStringLiteral("-"));
        for (const MeasurementReading &r : db.stores().switchboards().getMeasurementReadings(*g.id())) {
            // Values are joined by semicolons as name=value[unit]. A reading without values leaves
            // nothing after the last bar, as in "  R 2|Leeg|1|", and an empty value still shows
            // its name, as in "Zs=[]".
            QStringList values;
            for (const MeasurementValue &v : r.waarden())
                values << QStringLiteral("%1=%2[%3]").arg(v.l(), v.v(), v.u());
            out << QStringLiteral("  R %1|%2|%3|%4")
                       .arg(r.puntNummer(), r.metingType())
                       .arg(r.volgorde())
                       .arg(values.join(QLatin1Char(';')));
        }
    }
    return out;
}

// One fixture file and what the database must hold after its import. The rows are written in the
// format of dump(), so a change there means changing every case.
struct ImportCase
{
    // File name without extension; the test adds .xlsx or .xls, so both formats are held to the
    // same rows.
    const char *stem;
    bool xlsOnlyToo; // the .xls twin exists
    // What importFile must return. It counts the G lines only, so a file with readings but one
    // group still gives 1.
    int groups;
    QStringList rows; // "%f" stands for the file name
};

const std::vector<ImportCase> &cases()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Two numberings can be read from the rows: the volgorde of groups runs on through the
    // whole file (in two_sheets A, B and C get 0, 1 and 2 although C has another label), while
    // that of readings starts at 0 again in each group. In orphans_caption the first two readings
    // hang under a group "(onbekend)" with empty numbers, which takes volgorde 0 and moves the
    // named groups to 1 and 2.
    static const std::vector<ImportCase> all = {
        {"label_row",
         true,
         1,
         {"G Verdeler A|1|2|Groep een|0|%f|-",
          "  R 3.1416|Riso 500 V|0|L1-N=0.25[MΩ];L1-PE=1000000000000000[mê]",
          "  R 4|Zi|1|Zi=1,5[Ω];Zs=2.5[kΩ]"}},
        {"no_header",
         true,
         1,
         {"G Metingen 1|7|01|Zonder kop|0|%f|-", "  R 1|RCD 30 mA|0|1xIdn=18[msec];Zs=[]", "  R 2|Leeg|1|"}},
        {"header_first", true, 1, {"G Eerste|3|4|Kop bovenaan|0|%f|-", "  R 1|Riso 250 V|0|N-PE=299.9[MΩ]"}},
        {"opmerking_label", true, 1, {"G Blad|1|1|Groep|0|%f|-"}},
        {"orphans_caption",
         true,
         3,
         {"G Installatie X|||(onbekend)|0|%f|-", "  R 1|Riso 500 V|0|L1-N=100[MΩ]",
          "  R 2|Riso 500 V|1|L2-N=200[MΩ]", "G Installatie X|1|1|Groep zonder metingen|1|%f|-",
          "G Installatie X|2|1|Groep met metingen|2|%f|-", "  R 5|Zi/Zs B16A|0|Zi=0.3[Ω]",
          "  R 6|Zi/Zs B16A|1|Zs=0.4[Ω]"}},
        {"two_sheets",
         true,
         3,
         {"G Eerste|1|1|A|0|%f|-", "G Eerste|2|1|B|1|%f|-", "G Label twee|1|1|C|2|%f|-",
          "  R 1|RCD 30 mA|0|1xIdn=21.5[msec]"}},
        {"four_groups",
         true,
         4,
         {"G Blad|1|1|Keuken|0|%f|-", "  R 1|Zi/Zs B16A|0|Zi=0.35[Ω];Zs=0.52[Ω]",
          "G Blad|2|1|Woonkamer|1|%f|-", "  R 1|Riso 500 V|0|L1-N=550[MΩ];L1-PE=550[MΩ]",
          "G Blad|3|1|Zolder|2|%f|-", "G Blad|4|1|Buiten|3|%f|-", "  R 1|RCD 30 mA|0|1xIdn=23[msec]"}},
        {"no_groups", true, 0, {}},
        {"booleans", false, 1, {"G Blad|1|2|Groep|0|%f|-", "  R 3|Vrij|0|Aan=true[];Uit=false[]"}},
    };
    return all;
}

// The parameter pairs a case with a file extension. The class holds no state; the test body makes
// its own environment and database, so no case sees the rows of another.
class MeasurementImportTest : public ::testing::TestWithParam<std::tuple<ImportCase, QString>>
{
};

} // namespace

TEST_P(MeasurementImportTest, StoresTheRowsOfTheGrammar)
{
    const auto &[c, ext] = GetParam();
    const QString name = QString::fromUtf8(c.stem) + ext;
    // Declared before db, so that db is destroyed first, while the environment it has its file in
    // still exists.
    TestEnv env;
    DatabaseService db(env.filePath("inspections.db"));
    const qint64 inspection = db.stores().inspections().createInspection();
    // A second inspection that gets no import. It must stay empty at the end, which shows that the
    // rows went to the id passed in and not merely to the database.
    const qint64 other = db.stores().inspections().createInspection();

    MeasurementImportService service(db);
    EXPECT_EQ(service.importFile(kFixtures + name, inspection), c.groups);

    QStringList expected;
    // Taken by value because replace() changes the string in place and the case is const.
    for (QString row : c.rows)
        expected << row.replace(QStringLiteral("%f"), name);
    EXPECT_EQ(dump(db, inspection), expected);
    EXPECT_TRUE(dump(db, other).isEmpty());
}

namespace {

std::vector<std::tuple<ImportCase, QString>> allFiles()
{
    // Eight of the nine cases come in both formats and booleans in .xlsx only, which makes 17
    // parameters.
    std::vector<std::tuple<ImportCase, QString>> out;
    for (const ImportCase &c : cases()) {
        out.emplace_back(c, QStringLiteral(".xlsx"));
        if (c.xlsOnlyToo)
            out.emplace_back(c, QStringLiteral(".xls"));
    }
    return out;
}

std::string fileName(const ::testing::TestParamInfo<std::tuple<ImportCase, QString>> &info)
{
    // GoogleTest wants unique names of letters, digits and underscores. mid(1) drops the dot, so
    // label_row with .xls becomes label_row_xls, and the extension keeps the two formats of a case
    // apart.
    return std::string(std::get<0>(info.param).stem) + "_" + std::get<1>(info.param).mid(1).toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, MeasurementImportTest, ::testing::ValuesIn(allFiles()), fileName);

TEST(MeasurementImportServiceTest, ImportingAgainAddsAndUpperCaseExtensionIsAccepted)
{
    TestEnv env;
    DatabaseService db(env.filePath("inspections.db"));
    const qint64 inspection = db.stores().inspections().createInspection();
    const QString upper = env.filePath("METINGEN.XLSX");
    // The copy changes only the name, so the three groups expected below are those of the
    // two_sheets case.
    ASSERT_TRUE(QFile::copy(kFixtures + "two_sheets.xlsx", upper));
    MeasurementImportService service(db);
    EXPECT_EQ(service.importFile(upper, inspection), 3);
    // The same file into the same inspection: nothing is replaced or recognised as a duplicate,
    // and the return value counts this import alone, not the six groups then present.
    EXPECT_EQ(service.importFile(upper, inspection), 3);
    const auto groups = db.stores().switchboards().getMeasurementGroups(inspection);
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(groups.size(), 6u);
    // Only the file name is kept, without its directory and with its capitals as they were.
    EXPECT_EQ(groups[0].bronBestand(), "METINGEN.XLSX");
    // volgorde restarts with every import: the second import's groups sort between the first's.
    EXPECT_EQ(groups[0].omschrijving(), "A");
    EXPECT_EQ(groups[1].omschrijving(), "A");
    EXPECT_EQ(groups[1].volgorde(), 0);
}

TEST(MeasurementImportServiceTest, RefusedFilesStoreNothing)
{
    TestEnv env;
    DatabaseService db(env.filePath("inspections.db"));
    const qint64 inspection = db.stores().inspections().createInspection();
    const QString csv = env.filePath("metingen.csv");
    // A good workbook under a .csv name, so the refusal can come only from the extension and not
    // from the content.
    ASSERT_TRUE(QFile::copy(kFixtures + "label_row.xlsx", csv));
    const QString noWorkbook = env.filePath("kapot.xls");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ROVELIN_FIXTURES_DIR "/sheets/damaged_no_workbook.xls"), noWorkbook));

    // Each path fails at another stage: the extension, the container of the .xls, and the stream
    // inside it. The exact messages tell these stages apart, so a check that moves or disappears
    // is noticed even when some exception is still thrown.
    const struct
    {
        QString path;
        QString message;
    } refused[] = {
        {csv, "Alleen .xlsx en .xls bestanden worden ondersteund"},
        {kFixtures + "damaged.xls", "Geen geldig OLE2/CFB-bestand (.xls verwacht)"},
        {noWorkbook, "Geen Workbook-stream gevonden in .xls bestand"},
    };
    MeasurementImportService service(db);
    for (const auto &r : refused) {
        // Caught by hand because the message is compared as well as the type. The failure line is
        // reached only when importFile returns normally.
        try {
            service.importFile(r.path, inspection);
            ADD_FAILURE() << r.path.toStdString();
        } catch (const AppException &e) {
            EXPECT_EQ(e.message(), r.message);
        }
    }
    // For a missing file only the exception type is fixed, not the wording.
    try {
        service.importFile(env.filePath("ontbreekt.xlsx"), inspection);
        ADD_FAILURE() << "missing file";
    } catch (const AppException &) {
    }
    // Checked once after all four attempts, which share one inspection: a row left by any of them
    // would show here.
    EXPECT_TRUE(db.stores().switchboards().getMeasurementGroups(inspection).empty());
}

// A sheet of two cells far apart (A1 and the last cell) is read and holds no measurements: the
// import walks what the sheet stores, not the empty grid between.
TEST(MeasurementImportServiceTest, ASheetWithOneFarCellImportsNothing)
{
    TestEnv env;
    DatabaseService db(env.filePath("inspections.db"));
    const qint64 inspection = db.stores().inspections().createInspection();
    MeasurementImportService service(db);
    for (const char *name : {"raw_far_cell.xls", "raw_far_cell.xlsx"}) {
        const QString path = env.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ROVELIN_FIXTURES_DIR "/sheets/") + QString::fromLatin1(name), path));
        // Finding no measurements is a normal result of 0, not an exception.
        EXPECT_EQ(service.importFile(path, inspection), 0) << name;
    }
    EXPECT_TRUE(db.stores().switchboards().getMeasurementGroups(inspection).empty());
}

TEST(MeasurementImportServiceTest, AFailureStoresNothingOfTheFile)
{
    TestEnv env;
    DatabaseService db(env.filePath("inspections.db"));
    const qint64 inspection = db.stores().inspections().createInspection();
    // A trigger makes the third group's insert fail.
    db.database().execute(
        QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON measurement_groups "
                       "WHEN NEW.omschrijving = 'C' BEGIN SELECT RAISE(ABORT, 'vol'); END"));
    MeasurementImportService service(db);
    EXPECT_THROW(service.importFile(kFixtures + "two_sheets.xlsx", inspection), DatabaseException);
    EXPECT_TRUE(db.stores().switchboards().getMeasurementGroups(inspection).empty());
    // Counted over the whole table, because readings whose group is gone would not be found
    // through the group list.
    EXPECT_EQ(db.database().scalarInt("SELECT COUNT(*) FROM measurement_readings"), 0);
}

namespace {

// Also the divisor in the kill trial: a database with only whole imports holds a multiple of this
// number of groups.
constexpr int kKillGroups = 4000;

// A measurement workbook of many groups with two readings each.
void writeLargeWorkbook(const QString &path)
{
    XlsxWorkbook book;
    XlsxSheet &sheet = book.sheet(QStringLiteral("Metingen"));
    sheet.appendRow({SheetCell::text(QStringLiteral("Verdeler"))});
    sheet.appendRow({SheetCell::text(QStringLiteral("L")), SheetCell::text(QStringLiteral("P")),
                     SheetCell::text(QStringLiteral("Omschrijving"))});
    for (int g = 0; g < kKillGroups; ++g) {
        sheet.appendRow({SheetCell::integer(qint64(g + 1)), SheetCell::integer(qint64(1)),
                         SheetCell::text(QStringLiteral("Groep %1").arg(g))});
        // A reading leaves the first column empty, where a group row has its number. The unit is
        // written as "Mê", so the import has units to repair as well.
        for (int r = 0; r < 2; ++r)
            sheet.appendRow({SheetCell(), SheetCell::integer(qint64(r + 1)),
                             SheetCell::text(QStringLiteral("Riso 500 V")),
                             SheetCell::text(QStringLiteral("L1-N")), SheetCell::real(0.25),
                             SheetCell::text(QStringLiteral("Mê"))});
    }
    // A new workbook starts with a default sheet. It goes once "Metingen" is there, leaving that
    // as the one sheet.
    book.deleteSheet(XlsxWorkbook::defaultSheetName);
    QFile file(path);
    // ASSERT_TRUE returns from this helper only, and needs it to return void. The file is closed
    // when the helper ends, before anything reads it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(book.encode());
}

} // namespace

// The child of the kill trial below: imports the workbook it is given.
TEST(MeasurementImportServiceTest, DISABLED_KillTrialChild)
{
    // Runs in a process of its own, so its arguments come through the environment. The DISABLED_
    // prefix keeps it out of ordinary runs, where these variables are not set.
    DatabaseService db(qEnvironmentVariable("ROVELIN_KILL_TRIAL_DB"));
    MeasurementImportService(db).importFile(
        qEnvironmentVariable("ROVELIN_KILL_TRIAL_FILE"),
        qEnvironmentVariable("ROVELIN_KILL_TRIAL_INSPECTION").toLongLong());
}

TEST(MeasurementImportServiceTest, AnImportKilledAtAnyMomentLeavesNothing)
{
    TestEnv env;
    const QString workbook = env.filePath("groot.xlsx");
    writeLargeWorkbook(workbook);
    const QString dbPath = env.filePath("inspections.db");
    qint64 inspection = 0;
    {
        // Its own scope, so this connection is closed before the first child opens the same file.
        DatabaseService db(dbPath);
        inspection = db.stores().inspections().createInspection();
        db.ensureInspectionSchemas(); // the lazy tables made before the trials
    }
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("ROVELIN_KILL_TRIAL_DB"), dbPath);
    extra.insert(QStringLiteral("ROVELIN_KILL_TRIAL_FILE"), workbook);
    extra.insert(QStringLiteral("ROVELIN_KILL_TRIAL_INSPECTION"), QString::number(inspection));
    // Counts the children that were killed and added nothing; whole is the number of complete
    // imports found after the previous trial.
    int cutOff = 0;
    qint64 whole = 0;
    // From killing at once to leaving 160 ms, to hit different moments of the import. The trials
    // share one database, so a child that does finish adds 4000 groups for good.
    for (int delay : {0, 1, 2, 5, 10, 20, 40, 80, 160}) {
        // The child test is picked by its full name, so renaming it means changing this string
        // too.
        const killtrial::Outcome outcome = killtrial::runChildTestAndKill(
            QStringLiteral("MeasurementImportServiceTest.DISABLED_KillTrialChild"), extra, dbPath,
            std::chrono::milliseconds(delay));
        ASSERT_TRUE(outcome.started) << outcome.output.toStdString();
        // Opened again in each pass to see what the killed child left on disk, and closed at the
        // end of the pass, before the next child starts.
        DatabaseService db(dbPath);
        SqlDatabase &sql = db.database();
        EXPECT_EQ(sql.rawQuery("PRAGMA integrity_check").at(0).text("integrity_check"), "ok");
        const qint64 groups = sql.scalarInt("SELECT COUNT(*) FROM measurement_groups");
        // Whole imports only: a cut-off one left nothing.
        EXPECT_EQ(groups % kKillGroups, 0) << "delay " << delay;
        // Two readings per group, as writeLargeWorkbook makes them. This catches groups stored
        // without their readings, which the remainder above cannot see.
        EXPECT_EQ(sql.scalarInt("SELECT COUNT(*) FROM measurement_readings"), 2 * groups)
            << "delay " << delay;
        // An unchanged count means this child stored nothing. One killed just after its commit has
        // raised the count, say from 4000 to 8000, and is rightly not counted as cut off.
        if (groups / kKillGroups == whole)
            cutOff += outcome.killed ? 1 : 0;
        whole = groups / kKillGroups;
    }
    // Without one import really cut off, every check above would hold trivially and the trial
    // would show nothing.
    EXPECT_GE(cutOff, 1);
}

// The table fixes the format: at most four decimals, rounded (1.23456 gives 1.2346), no trailing
// zeros, and large whole numbers in full instead of with an exponent. A small negative number
// rounds to zero but keeps its sign, hence "-0".
TEST(MeasurementImportServiceTest, FormatsNumbersAndRepairsUnits)
{
    const struct
    {
        double in;
        const char *out;
    } numbers[] = {{1.0, "1"},          {3.0, "3"},
                   {-4.0, "-4"},        {0.25, "0.25"},
                   {2.5, "2.5"},        {1.23456, "1.2346"},
                   {3.14159, "3.1416"}, {1e15, "1000000000000000"},
                   {-0.00001, "-0"},    {999999999999999.0, "999999999999999"}};
    for (const auto &n : numbers)
        EXPECT_EQ(MeasurementImportService::formatNumber(n.in), QString::fromUtf8(n.out)) << n.in;
    // An ê alone or after M or k becomes Ω. The match is exact: a small m or a capital Ê leaves
    // the unit as it was, which is why the label_row case stores "[mê]".
    EXPECT_EQ(MeasurementImportService::normalizeUnit("ê"), "Ω");
    EXPECT_EQ(MeasurementImportService::normalizeUnit("Mê"), "MΩ");
    EXPECT_EQ(MeasurementImportService::normalizeUnit("kê"), "kΩ");
    EXPECT_EQ(MeasurementImportService::normalizeUnit("mê"), "mê");
    EXPECT_EQ(MeasurementImportService::normalizeUnit("MÊ"), "MÊ");
}
