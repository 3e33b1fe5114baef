// The switchboards in the full report and the report of the switchboards with the defects,
// made with the make_report tool from seeded rows and read back with poppler-utils.
#include <gtest/gtest.h>

#include "models/defect.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_export_service.h"
#include "services/report/report_context.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

// Seeds inspections with switchboards and defects in a temporary database, has the make_report
// tool turn them into a PDF in a process of its own, and checks what the PDF shows. Rows go in
// through the fixture's helpers and must be there before make() is called, because the child
// process reads them from the same home folder. The printed path then goes to flat() or pagesOf(),
// which turn the drawn words into strings with single spaces that the tests search for expected
// texts. The tests also read the same database afterwards to see what the run did to the
// inspection status and the repair records.
QString flatPhoto(const QString &path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

// The upstream protection is the same for each entry, so one made from six empty strings still has
// something to print; that is how the dashes for the other parts are tested.
HoofdschakelaarEntry entry(const QString &stroom, const QString &polen, const QString &type,
                           const QString &aders, const QString &doorsnede, const QString &lengte)
{
    HoofdschakelaarEntryChanges c;
    c.voorbeveiliging = QStringLiteral("C 63 A");
    c.hoofdschakelaar = stroom;
    c.aantalPolen = polen;
    c.leidingType = type;
    c.leidingAders = aders;
    c.leidingDoorsnede = doorsnede;
    c.leidingLengte = lengte;
    return HoofdschakelaarEntry().copyWith(c);
}

class PdfVerdelersTest : public ::testing::Test
{
protected:
    PdfVerdelersTest() : db(AppPaths::databasePath()) {}

    qint64 verdeler(qint64 inspection, SwitchboardFields f)
    {
        // The returned row id is of use only to callers that refer to the switchboard later; the
        // tests here ignore it.
        return db.stores().switchboards().insertSwitchboard(Switchboard(inspection, std::move(f)));
    }
    // The class decides whether the defect is reported: the tests expect "Ge" in the report and
    // "I" to be left out.
    qint64 defect(qint64 inspection, const QString &omschrijving, const QString &klasse)
    {
        DefectFields f;
        f.description = omschrijving;
        f.location = QStringLiteral("Hal");
        f.classification = klasse;
        return db.stores().defects().insertDefect(Defect(inspection, f));
    }
    // A switchboard with nothing filled in: no system, no protection, no main switch.
    static SwitchboardFields leeg(const QString &naam)
    {
        SwitchboardFields f;
        f.name = naam;
        // Cleared by hand so that a default value in SwitchboardFields cannot bring a line into
        // the report that the test takes to be empty.
        f.system.clear();
        f.protection.clear();
        f.protectionClass.clear();
        f.visualInspection = {};
        f.measurements = {};
        return f;
    }

    // Runs make_report; the path it printed, or the error with an empty path.
    QString make(qint64 id, const QStringList &opties, QString *error = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the tool at the folder of this test, so it opens the database the rows were just
        // written to and not that of the user.
        environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ROVELIN_MAKE_REPORT), QStringList{QString::number(id)} + opties);
        process.waitForFinished(180000);
        // Filled on success as well, so a caller tells failure by the empty path and uses this
        // text only for the message.
        if (error)
            *error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (process.exitCode() != 0)
            return QString();
        // The tool ends its output with a line break, which would otherwise become part of the
        // file name.
        const QString path = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        // With this variable set to an existing folder, a copy of each PDF stays behind for
        // viewing, named after the running test. A copy that fails does not fail the test.
        const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        if (!keep.isEmpty())
            QFile::copy(path, keep + QLatin1Char('/') +
                                  QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  QLatin1Char('_') + QFileInfo(path).fileName());
        return path;
    }
    // The words of a page (or all pages) in the order they were drawn, one space apart.
    static QString flat(const QString &pdf, int page = 0)
    {
        // Pages count from 1, which leaves 0 free to mean the whole document.
        QStringList out;
        for (const auto &w : pdfprobe::words(pdf))
            if (page == 0 || w.page == page)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }
    // The pages whose text holds the switchboard's title, joined.
    static QString pagesOf(const QString &pdf, const QString &titel)
    {
        QString out;
        bool binnen = false;
        for (int p = 1; p <= pdfprobe::pageCount(pdf); ++p) {
            const QString tekst = flat(pdf, p);
            // Only a page with a title changes the state; a page without one belongs to the
            // switchboard before it. With "Verdeler: Een" on page 1, no title on page 2 and
            // "Verdeler: Twee" on page 3, asking for Een gives pages 1 and 2. Untitled pages after
            // the last switchboard count as its pages too, and a page with several titles is given
            // for each of them.
            if (tekst.contains(QStringLiteral("Verdeler: ")))
                binnen = tekst.contains(titel);
            if (binnen)
                out += tekst + QLatin1Char('\n');
        }
        return out;
    }

    // Must stay above db: members are built in the order of declaration, so the test's folder is
    // set up before the database path is asked for, and it is torn down after the database.
    TestEnv env;
    TestDatabase db;
};

TEST_F(PdfVerdelersTest, SwitchboardBlocksInBothReports)
{
    const qint64 id = db.stores().inspections().createInspection();
    SwitchboardFields een = leeg(QStringLiteral("Een"));
    een.location = QStringLiteral("Kelder");
    een.system = QStringLiteral("TN-C-S");
    // A single entry is printed without a number, so the cases below expect no "Hoofdschakelaar 1"
    // for this switchboard.
    een.hoofdschakelaars = {entry("40", "3", "YMvK", "5", "10", "12")};
    een.photo2Path = flatPhoto(env.filePath("twee.jpg"), QSize(400, 300), Qt::green);
    // The checklist has an answer on the next line, so its absence from both reports can only come
    // from this switch.
    een.includeChecklistInPdf = false;
    een.visualInspection = {{QStringLiteral("Deur sluit"), QStringLiteral("Ja")}};
    verdeler(id, een);

    SwitchboardFields twee = leeg(QStringLiteral("Twee"));
    // Two entries bring the numbered headings, and the empty first one shows that it keeps its
    // number and prints dashes.
    twee.hoofdschakelaars = {entry("", "", "", "", "", ""), entry("63", "4", "XMvK", "4", "16", "3")};
    twee.measurements = {{QStringLiteral("Isolatieweerstand"), QStringLiteral("Nee")}};
    verdeler(id, twee);

    SwitchboardFields drie = leeg(QStringLiteral("Drie"));
    drie.protection = QStringLiteral("B 40 A"); // the legacy single main switch
    drie.location = QStringLiteral("Hal");
    drie.locationB = QStringLiteral("Kast 3");
    drie.shortCircuitCurrent = 6000;
    verdeler(id, drie);
    defect(id, QStringLiteral("Kabel los"), QStringLiteral("Ge"));

    QString error;
    const QString volledig = make(id, {QStringLiteral("--no-mark")}, &error);
    ASSERT_FALSE(volledig.isEmpty()) << error.toStdString();
    const QString schakelv = make(id, {QStringLiteral("--schakelv")}, &error);
    ASSERT_FALSE(schakelv.isEmpty()) << error.toStdString();

    // One text looked for on the pages of one switchboard in both reports. A false is checked as
    // firmly as a true: the text must then be absent.
    struct Case
    {
        const char *titel;
        bool inVolledig;
        bool inSchakelv;
        QString tekst;
    };
    // The full report drops a line whose values are all empty, while the switchboards report
    // prints it with dashes. Twee has neither system nor short-circuit current, so "Stelsel: -
    // Kortsluitstroom: - A" is expected only in the second report. Drie has 6000 A, which is
    // enough to bring the line into both, with a dash for the system.
    const std::vector<Case> cases = {
        {"Een", true, true, "Locatie: Kelder"},
        {"Een", true, true, "Stelsel: TN-C-S Kortsluitstroom: - A"},
        {"Een", true, true, "Hoofdschakelaar: 40 A, 3 polig"},
        {"Een", true, true, "Leiding: YMvK 5x10 mm² Lengte: 12 m"},
        {"Een", false, false, "Hoofdschakelaar 1"},
        {"Een", false, false, "Visuele inspectie"},
        {"Een", false, false, "Deur sluit"},
        {"Een", false, true, "Beschermingsklasse: -"},
        {"Een", false, true, "Beschermingsgraad omhulsel: -"},
        {"Twee", true, true, "Hoofdschakelaar 1"},
        {"Twee", true, true, "Hoofdschakelaar 2"},
        {"Twee", true, true, "Voorbeveiliging: C 63 A Hoofdschakelaar: - A, - polig"},
        {"Twee", true, true, "Leiding: - -x- mm² Lengte: - m"},
        {"Twee", true, true, "Hoofdschakelaar: 63 A, 4 polig"},
        {"Twee", true, true, "Metingen en beproevingen Isolatieweerstand Nee"},
        {"Twee", false, true, "Visuele inspectie"},
        {"Twee", false, true, "Stelsel: - Kortsluitstroom: - A"},
        {"Twee", false, true, "Locatie:"},
        {"Drie", true, true, "Locatie: Hal - Kast 3"},
        {"Drie", true, true, "Stelsel: - Kortsluitstroom: 6000 A"},
        {"Drie", true, true, "Voorbeveiliging: B 40 A Hoofdschakelaar: - A, - polig"},
        {"Drie", false, false, "Hoofdschakelaar 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.titel) + ": " + c.tekst.toStdString());
        const QString titel = QStringLiteral("Verdeler: ") + QLatin1String(c.titel);
        const QString inVolledig = pagesOf(volledig, titel);
        const QString inSchakelv = pagesOf(schakelv, titel);
        // Without this check an empty result from pagesOf() would let each case that expects
        // absence pass. In the full report the title may stand further down the page.
        ASSERT_TRUE(inVolledig.startsWith(titel) || inVolledig.contains(titel));
        ASSERT_TRUE(inSchakelv.startsWith(titel)) << "each switchboard begins a page under its title";
        EXPECT_EQ(inVolledig.contains(c.tekst), c.inVolledig) << inVolledig.toStdString();
        EXPECT_EQ(inSchakelv.contains(c.tekst), c.inSchakelv) << inSchakelv.toStdString();
    }
    // Een has no second location part, so the dash that joins the two must not be left hanging.
    EXPECT_FALSE(pagesOf(volledig, QStringLiteral("Verdeler: Een")).contains(QStringLiteral("Kelder -")));
    // Photo 2 alone takes the whole width: centred on the page, not in a right half.
    const std::vector<QImage> beelden = report::rasteriseerPdf(schakelv);
    ASSERT_FALSE(beelden.empty());
    const QImage &eerste = beelden.front();
    // Starting values outside the picture: the first green pixel sets both edges, and rechts stays
    // -1 when there is none.
    int links = eerste.width(), rechts = -1;
    // Only the left and right edges matter, so every other row is enough.
    for (int y = 0; y < eerste.height(); y += 2)
        for (int x = 0; x < eerste.width(); ++x) {
            const QColor c = eerste.pixelColor(x, y);
            // Leaves room for the small colour shifts of JPEG and scaling, yet rules out white
            // paper, where red and blue are high, and black text, where green is low.
            if (c.green() > 200 && c.red() < 60 && c.blue() < 60) {
                links = std::min(links, x);
                rechts = std::max(rechts, x);
            }
        }
    ASSERT_GE(rechts, 0);
    // On a page 1000 pixels wide the middle of the photo must lie between 480 and 520; in a right
    // half it would be near 750.
    EXPECT_NEAR((links + rechts) / 2.0, eerste.width() / 2.0, eerste.width() * 0.02);
    // Only the photo of the first switchboard is in the switchboards report: no logo.
    EXPECT_EQ(pdfprobe::images(schakelv).size(), 1u);
}

TEST_F(PdfVerdelersTest, SwitchboardsReportFileStatusTokensAndDefects)
{
    CompanyDetailsChanges company;
    company.herstelWebDomain = QStringLiteral("herstel.example.nl");
    // The logo is set so that its absence from the report means something; without one the image
    // check below would pass by itself.
    company.logoPath = flatPhoto(env.filePath("logo.jpg"), QSize(200, 80), Qt::blue);
    db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(company));
    // The title no longer starts with "Verdeler: ", so pagesOf() cannot be used in this test and
    // pages are read by number.
    db.stores().reportSettings().savePdfTekst(QStringLiteral("vd.titel"), QStringLiteral("Kast {naam}"));

    struct Case
    {
        int verdelers;
        int defects;
        bool overzicht;
    };
    // Switchboards alone, both kinds, and defects alone: each must give a report, and the overview
    // must appear only when there is a defect to list.
    for (const Case &c : {Case{2, 0, false}, Case{1, 2, true}, Case{0, 1, true}}) {
        // Gives 20, 12 and 1 for the three cases, enough to tell them apart in a failure.
        SCOPED_TRACE(c.verdelers * 10 + c.defects);
        const qint64 id = db.stores().inspections().createInspection();
        db.stores().inspections().updateInspectionStatus(id, QStringLiteral("completed"));
        for (int i = 0; i < c.verdelers; ++i)
            verdeler(id, leeg(QStringLiteral("V%1").arg(i + 1)));
        std::vector<qint64> defects;
        for (int i = 0; i < c.defects; ++i)
            defects.push_back(defect(id, QStringLiteral("Punt %1").arg(i + 1), QStringLiteral("Ge")));
        // Present in each case, also in the first, where it must not bring in the defects
        // overview.
        const qint64 intern = defect(id, QStringLiteral("Intern punt"), QStringLiteral("I"));

        QString error;
        const QString path = make(id, {QStringLiteral("--schakelv")}, &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(),
                  QDir(PhotoService::instance().getExportsDir()).absolutePath());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_schakelv_constatering_\\d{13}\\.pdf$").arg(id))
                        .match(QFileInfo(path).fileName())
                        .hasMatch());
        EXPECT_EQ(db.stores().inspections().getInspection(id)->status(), "exported");
        // An empty switchboard fills one page, so page 1 is V1 and page 2 is V2.
        for (int i = 0; i < c.verdelers; ++i)
            EXPECT_TRUE(flat(path, i + 1).startsWith(QStringLiteral("Kast V%1").arg(i + 1)));
        const QString alles = flat(path);
        EXPECT_EQ(alles.contains(QStringLiteral("Constateringen")), c.overzicht);
        EXPECT_FALSE(alles.contains(QStringLiteral("Intern punt")));
        EXPECT_TRUE(pdfprobe::images(path).empty()) << "no logo on any page";
        // Making the report creates a repair record with a token for each defect it lists; the
        // internal defect gets no record at all.
        for (qint64 d : defects) {
            ASSERT_TRUE(db.stores().herstel().getHerstel(d).has_value());
            EXPECT_TRUE(db.stores().herstel().getHerstel(d)->token().has_value());
        }
        EXPECT_FALSE(db.stores().herstel().getHerstel(intern).has_value());
    }
}

TEST_F(PdfVerdelersTest, NothingToReportAndAnUnreadablePhotoWriteNoFile)
{
    const qint64 leegId = db.stores().inspections().createInspection();
    // An internal defect does not count as content, so this inspection has nothing to report.
    defect(leegId, QStringLiteral("Intern"), QStringLiteral("I"));
    const qint64 kapotId = db.stores().inspections().createInspection();
    SwitchboardFields f = leeg(QStringLiteral("Kapot"));
    // The file exists and can be opened but holds plain text, so it is the decoding that fails.
    QFile kapot(env.filePath("kapot.jpg"));
    ASSERT_TRUE(kapot.open(QIODevice::WriteOnly));
    kapot.write("geen foto");
    // Closing writes the buffered bytes to disk before the tool reads the file.
    kapot.close();
    f.photo1Path = kapot.fileName();
    verdeler(kapotId, f);

    const std::vector<std::pair<qint64, QString>> cases = {
        {leegId, QStringLiteral("Er is niets om te rapporteren.")},
        {kapotId, QStringLiteral("Foto 1 van verdeler Kapot kan niet worden gelezen: kapot.jpg")},
    };
    for (const auto &[id, melding] : cases) {
        QString error;
        EXPECT_TRUE(make(id, {QStringLiteral("--schakelv")}, &error).isEmpty());
        EXPECT_EQ(error.toStdString(), melding.toStdString());
        // A run that fails must leave the status as it was when the inspection was created.
        EXPECT_EQ(db.stores().inspections().getInspection(id)->status(), "draft");
    }
    EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());
}

} // namespace
