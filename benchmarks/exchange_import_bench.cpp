// Imports against their references, each timed three times in this run and compared by the
// medians: the XML import of an inspection with 1,000 defects against the package import of the
// same inspection, and the unit workbook (5,000 rows) and the findings workbook (8,000 rows)
// against their exports, then the peak memory of those runs. Last, an XML export of 200,000 small
// defects, which must end within 30 s, whole or refused with a Dutch message, and leave no
// inspection behind when refused. Each figure has its verdict, PASS or FAIL, beside it; the
// program ends with 1 when any is FAIL.
//
//     exchange_import_bench [--quick]
#include "models/defect.h"
#include "models/noodverlichting_installation.h"
#include "models/rapport_constatering.h"
#include "models/switchboard.h"
#include "services/database/defects_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_export_service.h"
#include "services/exchange/xml_import_service.h"
#include "services/platform/app_paths.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "services/workbooks/rapport_constateringen_workbook.h"
#include "support/test_database.h"
#include "utils/errors.h"
#include "utils/work_progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>
#include <zip.h>

namespace {

// Set to 1 by --quick before the first measurement. It must stay at least 1, because medianMs
// takes an element from its list of times without checking for an empty one.
int g_runs = 3;
// Once true it stays true, so one failed figure decides the exit code however many pass after it.
bool g_failed = false;

const char *verdict(bool passed)
{
    if (!passed)
        g_failed = true;
    return passed ? "PASS" : "FAIL";
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers cannot
// tell the two apart.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The median in milliseconds of timing the step g_runs times; prepare runs before each, untimed.
double medianMs(const std::function<void()> &prepare, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < g_runs; ++i) {
        // Runs before the timer exists, so a fresh inspection or database can be set up for every
        // round without weighing on the figure.
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With three runs this is index 1: times of 12, 10 and 11 ms sort to 10, 11, 12 and give 11.
    // With one run it is that run, and an even count would give the upper of the two middle
    // values.
    return times[times.size() / 2];
}

void report(const char *what, double importMs, const char *reference, double referenceMs, double limit)
{
    // The verdict uses the unrounded ratio and the limit itself still passes: 300 ms against 100
    // ms is 3.0 and passes at most 3.0, while 300.4 ms prints as 3.00 and fails.
    const double ratio = importMs / referenceMs;
    std::printf("%-34s %9.1f ms   %-28s %9.1f ms   ratio %5.2f (at most %.1f) %s\n", what, importMs,
                reference, referenceMs, ratio, limit, verdict(ratio <= limit));
}

// Packs the bytes as a single entry by way of a file in a temporary folder, which is read back
// into memory before the folder is removed on return.
QByteArray zipOf(const QString &name, const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.zip"));
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The last argument of zip_source_buffer is 0, so libzip neither copies nor frees the buffer.
    // The caller's bytes must stay alive and unchanged until zip_close, which is when they are
    // read and compressed.
    zip_file_add(z, name.toUtf8().constData(),
                 zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0), 0);
    // The archive is written to disk only here, so reading the file back has to come after it.
    zip_close(z);
    return readAll(path);
}

void xmlAgainstPackage(const QString &folder)
{
    TestDatabase db(QDir(folder).filePath(QStringLiteral("xml.db")));
    const qint64 id = db.stores().inspections().createInspection();
    db.transaction([&] {
        for (int i = 0; i < 20; ++i) {
            SwitchboardFields f;
            f.name = QStringLiteral("Verdeler %1").arg(i);
            f.location = QStringLiteral("Kelder");
            db.stores().switchboards().insertSwitchboard(Switchboard(id, f));
        }
        for (int i = 0; i < 1000; ++i)
            db.stores().defects().insertDefect(Defect::fromMap(
                {{QStringLiteral("inspection_id"), id},
                 {QStringLiteral("location"), QStringLiteral("Ruimte %1").arg(i)},
                 {QStringLiteral("classification"), QStringLiteral("Ge")},
                 {QStringLiteral("description"),
                  QStringLiteral("Gebrek %1 met een beschrijving van enige lengte").arg(i)}}));
    });
    // The XML is wrapped in a zip because both forms go through importFromZip. The two timings
    // then share the same entry point and differ in what the archive holds.
    const QByteArray xmlZip =
        zipOf(QStringLiteral("export.xml"), readAll(XmlExportService(db).exportInspection(id)));
    const QString packagePath = QDir(folder).filePath(QStringLiteral("pakket.zip"));
    InspectionPackageService(db).writeZip(packagePath, id);
    const QByteArray package = readAll(packagePath);

    // Both imports write into the database the inspection was exported from, the package rounds
    // first. Nothing is removed in between, so the XML rounds start with the package copies
    // already there.
    const double packageMs = medianMs([] {}, [&] { XmlImportService(db).importFromZip(package); });
    const double xmlMs = medianMs([] {}, [&] { XmlImportService(db).importFromZip(xmlZip); });
    report("XML import, 1,000 defects", xmlMs, "package import, same", packageMs, 3.0);
}

void unitWorkbook(const QString &folder)
{
    TestDatabase db(QDir(folder).filePath(QStringLiteral("units.db")));
    const qint64 source = db.stores().inspections().createInspection();
    db.transaction([&] {
        for (int i = 0; i < 5000; ++i) {
            NoodverlichtingInstallationChanges c;
            c.name = QStringLiteral("Unit %1").arg(i);
            c.nameCode = QStringLiteral("NV-%1").arg(i);
            c.location = QStringLiteral("Gang %1").arg(i % 40);
            c.merk = QStringLiteral("Merk");
            c.lichtbron = QStringLiteral("LED");
            c.inspectieDatum = QStringLiteral("01-02-2026");
            c.status = QStringLiteral("O");
            c.opmerking = QStringLiteral("Accu vervangen");
            db.stores().noodverlichting().insertNoodverlichtingInstallation(
                NoodverlichtingInstallation(source, std::nullopt, i).copyWith(c));
        }
    });
    NoodverlichtingExportService service(db);
    QString written;
    // The step leaves the path of its last export in written, which the import below reads. The
    // export therefore has to be measured first.
    const double exportMs = medianMs([] {}, [&] { written = service.generateExcel(source, folder); });
    qint64 target = 0;
    // With a progress, as the screen runs it.
    WorkProgress progress;
    // Each round gets a new inspection as its target, made untimed, so no round imports over the
    // rows of the one before.
    const double importMs = medianMs([&] { target = db.stores().inspections().createInspection(); },
                                     [&] { service.importExcel(written, target, &progress); });
    report("unit workbook import, 5,000", importMs, "its export", exportMs, 3.0);
}

void findingsWorkbook(const QString &folder)
{
    TestDatabase db(QDir(folder).filePath(QStringLiteral("findings.db")));
    db.transaction([&] {
        for (int i = 0; i < 8000; ++i) {
            RapportConstatering::Fields f;
            f.groep = QStringLiteral("Groep %1").arg(i % 50);
            f.beschrijving = QStringLiteral("Constatering %1").arg(i);
            f.tekst = QStringLiteral("Een tekst die de constatering %1 toelicht voor het rapport.").arg(i);
            f.kwalificatie = QStringLiteral("Ge");
            f.norm = QStringLiteral("NEN 1010");
            db.stores().findingsChecklists().insertRapportConstatering(RapportConstatering(f));
        }
    });
    QString written;
    const double exportMs =
        medianMs([] {},
                 [&] {
                     // The rows are read from the database inside the step, so the reference time
                     // is that of reading plus writing the workbook.
                     written = RapportConstateringenWorkbook::exportToFolder(
                         db.stores().findingsChecklists().getRapportConstateringen(), folder);
                 });
    // Into an empty library (every row added), and over the same library (every row updated); with
    // a progress, as the screen runs them.
    WorkProgress progress;
    // The folder is declared before the database in it, so that on leaving the function the
    // database is destroyed first.
    std::unique_ptr<QTemporaryDir> empty;
    std::unique_ptr<TestDatabase> fresh;
    const double addMs = medianMs(
        [&] {
            // The previous round's database must be closed before the next line, since assigning a
            // new folder to empty deletes the old one together with the file in it.
            fresh.reset();
            empty = std::make_unique<QTemporaryDir>();
            fresh = std::make_unique<TestDatabase>(empty->filePath(QStringLiteral("leeg.db")));
            // A library as the app has it after its start: its table there.
            fresh->stores().findingsChecklists().getRapportConstateringen();
        },
        [&] { RapportConstateringenWorkbook::importFile(*fresh, written, &progress); });
    fresh.reset();
    // Runs on the database the workbook was exported from, whose rows are already there, so no
    // preparation is needed between rounds.
    const double updateMs =
        medianMs([] {}, [&] { RapportConstateringenWorkbook::importFile(db, written, &progress); });
    report("findings import, 8,000 new", addMs, "its export", exportMs, 3.0);
    report("findings import, 8,000 updated", updateMs, "its export", exportMs, 3.0);
}

// An XML export of 200,000 small defects (about 13 MB, packed small), as one import: it must end
// within 30 s, either whole or refused with a Dutch message and no new inspection.
void manySmallDefects(const QString &folder)
{
    constexpr int defects = 200000;
    TestDatabase db(QDir(folder).filePath(QStringLiteral("many.db")));
    QString xml = QStringLiteral("<inspection><title_page><title>Groot</title></title_page><defects>");
    for (int i = 0; i < defects; ++i)
        xml += QStringLiteral("<defect><location>L%1</location><description>Gebrek %1</description></defect>")
                   .arg(i);
    xml += QStringLiteral("</defects></inspection>");
    const QByteArray bytes = xml.toUtf8();
    const QByteArray zip = zipOf(QStringLiteral("export.xml"), bytes);
    // Counted before the import and again after a refusal; equal counts show that the refused
    // import left no inspection behind.
    const auto inspections = [&] { return db.scalarInt("SELECT COUNT(*) FROM inspections"); };
    const auto before = inspections();
    QString outcome;
    bool acceptable = false;
    QElapsedTimer timer;
    timer.start();
    // Only an AppException counts as a refusal. Any other exception is not caught here and ends
    // the program without a verdict.
    try {
        const qint64 id = XmlImportService(db).importFromZip(zip);
        const int stored = int(db.stores().defects().getDefects(id).size());
        outcome = QStringLiteral("imported whole, %1 defects").arg(stored);
        // A partial import does not pass: 199,999 stored defects would fail even within the time.
        acceptable = stored == defects;
    } catch (const AppException &e) {
        outcome = QStringLiteral("refused: \"%1\"").arg(e.message());
        acceptable = inspections() == before;
        if (!acceptable)
            outcome += QStringLiteral(", but an inspection was left");
    }
    // The timer also covers the check after the import, which is reading all defects back or
    // counting the inspections, so the 30 s include it.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%-34s %9.1f ms   (%.1f MB of XML in %.0f KB) within 30 s, whole or refused: %s\n",
                "XML import, 200,000 small defects", ms, double(bytes.size()) / 1e6, double(zip.size()) / 1e3,
                verdict(acceptable && ms < 30000.0));
    // The outcome is passed as an argument and not as the format, because a message from the
    // import may contain a percent sign.
    std::printf("    %s\n", outcome.toUtf8().constData());
}

// The highest resident size of the process so far, which never goes down again. Linux gives
// ru_maxrss in kilobytes, so 204,800 becomes 200 MB.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--quick")))
        g_runs = 1;
    // Declared before the measurements and kept until main returns, as the databases and exports
    // of all four are made in this folder, each database under its own file name.
    QTemporaryDir home;
    AppPaths::setRoot(home.path());
    std::printf("medians of %d runs\n", g_runs);
    xmlAgainstPackage(home.path());
    unitWorkbook(home.path());
    findingsWorkbook(home.path());
    // Has to be read before manySmallDefects: the peak only rises, so the memory of the 200,000
    // defects would otherwise count against the 300 MB.
    const double peak = peakMegabytes();
    std::printf("peak memory up to here: %.0f MB (under 300 MB) %s\n", peak, verdict(peak < 300.0));
    manySmallDefects(home.path());
    // Printed for information only; it has no verdict and cannot make the run fail.
    std::printf("peak memory of the whole run: %.0f MB\n", peakMegabytes());
    std::printf("%s\n", g_failed ? "FAIL" : "PASS");
    // Read after the last verdict call, so that the exit code covers every figure above.
    return g_failed ? 1 : 0;
}
