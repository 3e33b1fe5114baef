// Every report kind of a seeded inspection (tests/tools/seed_inspection, small) gives the text
// and page count stored in tests/fixtures/report_reference/: the full report, the defect,
// repair, switchboard and emergency-lighting reports, the fire-alarm report, the notice of a
// dangerous situation and the layout workbook. The text is pdftotext's (sheets: every cell),
// with the day of the run and the run's own folder put as fixed words.
//
// To write the references anew from the code as it is:
//     ROVELIN_WRITE_REPORT_REFERENCE=tests/fixtures/report_reference ctest -R ReportReference
#include <gtest/gtest.h>

#include "services/readers/xlsx_workbook.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_opmaak_export_service.h"
#include "support/pdf_probe.h"
#include "support/seeded_notice.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include <functional>

namespace {

const QString kReferenceDir = QStringLiteral(ROVELIN_FIXTURES_DIR "/report_reference");

class ReportReferenceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_env = new TestEnv;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ROVELIN_HOME"), s_env->path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/seed_inspection"),
                      {QStringLiteral("--size"), QStringLiteral("small")});
        process.waitForFinished(240000);
        s_id = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toLongLong();
        s_error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    }
    static void TearDownTestSuite()
    {
        delete s_env;
        s_env = nullptr;
    }

    void SetUp() override { ASSERT_GT(s_id, 0) << s_error.toStdString(); }

    static TestEnv *s_env;
    static qint64 s_id;
    static QString s_error;
};

TestEnv *ReportReferenceTest::s_env = nullptr;
qint64 ReportReferenceTest::s_id = 0;
QString ReportReferenceTest::s_error;

// The text with what changes from run to run put as fixed words: today's date in the forms
// the reports print, and the run's folder.
QString normalised(QString text, const QString &folder)
{
    const QDate today = QDate::currentDate();
    for (const QString &format : {QStringLiteral("dd-MM-yyyy"), QStringLiteral("d-M-yyyy"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")})
        text.replace(today.toString(format), QStringLiteral("<VANDAAG>"));
    text.replace(folder, QStringLiteral("<MAP>"));
    return text;
}

// A PDF as its page count and its text in the layout pdftotext gives.
QString pdfReference(const QString &path)
{
    return QStringLiteral("pagina's: %1\n").arg(pdfprobe::pageCount(path)) + pdfprobe::text(path);
}

// A workbook as its sheets, each a heading and its rows with the cells between tabs.
QString sheetReference(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString out;
    const XlsxWorkbook workbook = XlsxWorkbook::decode(file.readAll());
    for (const XlsxSheet &sheet : workbook.sheets()) {
        out += QStringLiteral("## %1\n").arg(sheet.name());
        for (int r = 0; r < sheet.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < sheet.columnCount(); ++c) {
                const SheetCell cell = sheet.cell(r, c);
                cells << (cell.kind() == SheetCell::Kind::Text ? cell.textValue()
                          : cell.isNumber()                    ? QString::number(cell.numberValue(), 'g', 12)
                          : cell.kind() == SheetCell::Kind::Boolean
                              ? QString::fromLatin1(cell.integerValue() ? "WAAR" : "ONWAAR")
                              : QString());
            }
            out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace

TEST_F(ReportReferenceTest, EveryReportKindGivesTheStoredTextAndPageCount)
{
    TestDatabase db(AppPaths::databasePath());
    const qint64 id = s_id;
    using Maak = std::function<QString()>;
    const auto pdf = [](const Maak &maak) { return [maak] { return pdfReference(maak()); }; };
    const std::vector<std::pair<const char *, Maak>> soorten = {
        {"constatering", pdf([&] { return PdfExportService(&db.service()).generateConstateringPdf(id); })},
        {"constatering_intern",
         pdf([&] { return PdfExportService(&db.service()).generateConstateringInternPdf(id); })},
        {"herstel", pdf([&] { return PdfExportService(&db.service()).generateHerstelPdf(id); })},
        {"schakelv",
         pdf([&] { return PdfExportService(&db.service()).generateSwitchboardsConstateringPdf(id); })},
        {"noodverlichting",
         pdf([&] { return PdfExportService(&db.service()).generateNoodverlichtingPdf(id); })},
        {"noodverlichting_intern",
         pdf([&] { return PdfExportService(&db.service()).generateNoodverlichtingInternPdf(id); })},
        {"brandmeld", pdf([&] { return BrandmeldPdfExportService(&db.service()).generatePdf(id); })},
        {"melding", pdf([&] { return seededNoticePdf(db, id); })},
        {"pdf_opmaak", [&] { return sheetReference(PdfOpmaakExportService(db).generateExcel()); }},
        // Last: the full report marks the inspection exported.
        {"rapport", pdf([&] { return PdfExportService(&db.service()).generatePdf(id); })},
    };
    const QString schrijfMap = qEnvironmentVariable("ROVELIN_WRITE_REPORT_REFERENCE");
    const QString folder = QDir(s_env->path()).canonicalPath();
    for (const auto &[naam, maak] : soorten) {
        SCOPED_TRACE(naam);
        QString tekst;
        try {
            tekst = normalised(maak(), folder);
        } catch (const std::exception &e) {
            ADD_FAILURE() << errorText(e).toStdString();
            continue;
        }
        const QString bestand = QStringLiteral("%1.txt").arg(QString::fromLatin1(naam));
        if (!schrijfMap.isEmpty()) {
            QDir().mkpath(schrijfMap);
            QFile out(QDir(schrijfMap).filePath(bestand));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(tekst.toUtf8());
            continue;
        }
        QFile in(QDir(kReferenceDir).filePath(bestand));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << bestand.toStdString();
        const QStringList verwacht = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        const QStringList gekregen = tekst.split(QLatin1Char('\n'));
        EXPECT_EQ(gekregen.size(), verwacht.size()) << "lines";
        for (qsizetype i = 0; i < std::min(gekregen.size(), verwacht.size()); ++i) {
            if (gekregen[i] != verwacht[i]) {
                ADD_FAILURE() << "line " << i + 1 << ": expected\n"
                              << verwacht[i].toStdString() << "\nbut got\n"
                              << gekregen[i].toStdString();
                break;
            }
        }
    }
}
