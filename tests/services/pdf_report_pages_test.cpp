// Every report of a seeded inspection (tests/tools/seed_inspection, small), read back with
// poppler-utils page by page: no page ends in a heading, and no text comes out below 80 % of the
// smallest text size of the reports.
#include <gtest/gtest.h>

#include "services/database_service.h"
#include "services/pdf_export_service.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <functional>
#include <set>

namespace {

// The report fonts draw a word's box 1.117 times its size high.
constexpr double kBoxPerPoint = 1.117;
// The smallest text size of the reports: the labels of photo annotations and drawing pins.
constexpr double kKleinsteGrootte = 6;

double grootte(const QRectF &box)
{
    return box.height() / kBoxPerPoint;
}

class PdfReportPagesTest : public ::testing::Test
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

    static void keep(const QString &path, const char *name)
    {
        const QString dir = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        if (!dir.isEmpty())
            QFile::copy(path, dir + QStringLiteral("/seeded_%1.pdf").arg(QString::fromLatin1(name)));
    }

    static TestEnv *s_env;
    static qint64 s_id;
    static QString s_error;
};

TestEnv *PdfReportPagesTest::s_env = nullptr;
qint64 PdfReportPagesTest::s_id = 0;
QString PdfReportPagesTest::s_error;

} // namespace

TEST_F(PdfReportPagesTest, NoPageEndsInAHeadingAndNoTextIsShrunkUnreadably)
{
    DatabaseService db(AppPaths::databasePath());
    using Maak = std::function<QString(PdfExportService &)>;
    const std::vector<std::pair<const char *, Maak>> rapporten = {
        {"rapport", [&](PdfExportService &s) { return s.generatePdf(s_id, false); }},
        {"constatering", [&](PdfExportService &s) { return s.generateConstateringPdf(s_id); }},
        {"constatering_intern", [&](PdfExportService &s) { return s.generateConstateringInternPdf(s_id); }},
        {"herstel", [&](PdfExportService &s) { return s.generateHerstelPdf(s_id); }},
        {"schakelv", [&](PdfExportService &s) { return s.generateSwitchboardsConstateringPdf(s_id); }},
        {"noodverlichting", [&](PdfExportService &s) { return s.generateNoodverlichtingPdf(s_id); }},
        {"noodverlichting_intern",
         [&](PdfExportService &s) { return s.generateNoodverlichtingInternPdf(s_id); }},
    };
    // An attachment page's caption heads the rasterised page below it.
    static const QRegularExpression bijlageKop(QStringLiteral("\\(\\d+/\\d+\\)$"));
    for (const auto &[naam, maak] : rapporten) {
        SCOPED_TRACE(naam);
        PdfExportService service(&db);
        QString path;
        try {
            path = maak(service);
        } catch (const AppException &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        keep(path, naam);
        const auto words = pdfprobe::words(path);
        const auto lines = pdfprobe::lines(words);
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i + 1].page == lines[i].page || bijlageKop.match(lines[i].text).hasMatch())
                continue;
            // A cover page holds its title alone.
            if (i == 0 || lines[i - 1].page != lines[i].page)
                continue;
            // Body text is 8 to 10 pt; headings are 13 pt and more.
            EXPECT_LT(grootte(lines[i].box), 12.5)
                << "page " << lines[i].page << " ends in a heading: " << lines[i].text.toStdString();
        }
        // The sketch is a drawing, scaled as a whole to its page; every other text keeps its size.
        std::set<int> schets;
        for (const auto &l : lines)
            if (l.text == QLatin1String("Digitale schets"))
                schets.insert(l.page);
        for (const auto &w : words) {
            if (!schets.count(w.page)) {
                EXPECT_GE(grootte(w.box), 0.8 * kKleinsteGrootte)
                    << w.text.toStdString() << " on page " << w.page;
            }
        }
    }
}
