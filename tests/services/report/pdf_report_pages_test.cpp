// Every report of a seeded inspection (tests/tools/seed_inspection, small), read back with
// poppler-utils page by page: no page ends in a heading, no text comes out below 80 % of the
// size of its style, and every part of a table on a following page starts with the table's
// header row. The report engine's paint log says where each text and table part was drawn
// and at which style sizes; the sizes and lines themselves are read from the file.
#include <gtest/gtest.h>

#include "services/database/defects_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_layout.h"
#include "support/pdf_probe.h"
#include "support/seeded_notice.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include <functional>
#include <map>
#include <set>

namespace {

// The report fonts draw a word's box 1.117 times its size high.
constexpr double kBoxPerPoint = 1.117;
// The smallest text size of the reports: the labels of photo annotations and drawing pins.
constexpr double kKleinsteGrootte = 6;
// Read back, a word's size may differ from the size it was drawn at by this much.
constexpr double kLeesMarge = 0.03;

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

// The words of a page whose centres lie inside the rectangle, as lines top to bottom.
std::vector<pdfprobe::Line> linesIn(const std::vector<pdfprobe::Word> &words, int page, const QRectF &rect)
{
    std::vector<pdfprobe::Word> inside;
    for (const auto &w : words)
        if (w.page == page && rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box.center()))
            inside.push_back(w);
    return pdfprobe::lines(inside);
}

// Every text is drawn at no less than 80 % of its style's size: as the engine scaled it, and as
// the file shows it.
void expectNoTextShrunk(const std::vector<pdfprobe::Word> &words, const std::vector<pdfprobe::Line> &lines,
                        const std::vector<pdf::PaintLog::DrawnText> &texts)
{
    for (const auto &t : texts)
        EXPECT_TRUE(t.picture || t.scale >= pdf::kMinScale - 1e-6)
            << "page " << t.page << ": " << t.text.left(60).toStdString() << " drawn at " << t.scale;
    // The sketch is a drawing, scaled as a whole to its page; every other text keeps its size.
    std::set<int> schets;
    for (const auto &l : lines)
        if (l.text == QLatin1String("Digitale schets"))
            schets.insert(l.page);
    std::multimap<int, const pdf::PaintLog::DrawnText *> perPagina;
    for (const auto &t : texts)
        if (!t.picture)
            perPagina.emplace(t.page, &t);
    size_t gemeten = 0;
    for (const auto &w : words) {
        double stijl = 0;
        const auto [van, tot] = perPagina.equal_range(w.page);
        for (auto it = van; it != tot; ++it)
            if (it->second->rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box.center()))
                stijl = stijl > 0 ? std::min(stijl, it->second->smallestSize) : it->second->smallestSize;
        if (stijl > 0) {
            ++gemeten;
            EXPECT_GE(grootte(w.box), pdf::kMinScale * stijl * (1 - kLeesMarge))
                << w.text.toStdString() << " on page " << w.page << " of a " << stijl << " pt style";
        } else if (!schets.count(w.page)) {
            // Drawn by hand or on a picture (badges, labels on photos, thermograms and drawings).
            EXPECT_GE(grootte(w.box), pdf::kMinScale * kKleinsteGrootte)
                << w.text.toStdString() << " on page " << w.page;
        }
    }
    EXPECT_GT(gemeten, words.size() / 2) << "most words lie in a text the engine drew";
}

using Maak = std::function<QString()>;

// Every report of the inspection, by name.
std::vector<std::pair<const char *, Maak>> alleRapporten(TestDatabase &db, qint64 id)
{
    return {
        {"rapport", [&db, id] { return PdfExportService(&db.service()).generatePdf(id, false); }},
        {"constatering", [&db, id] { return PdfExportService(&db.service()).generateConstateringPdf(id); }},
        {"constatering_intern",
         [&db, id] { return PdfExportService(&db.service()).generateConstateringInternPdf(id); }},
        {"herstel", [&db, id] { return PdfExportService(&db.service()).generateHerstelPdf(id); }},
        {"schakelv",
         [&db, id] { return PdfExportService(&db.service()).generateSwitchboardsConstateringPdf(id); }},
        {"noodverlichting",
         [&db, id] { return PdfExportService(&db.service()).generateNoodverlichtingPdf(id); }},
        {"noodverlichting_intern",
         [&db, id] { return PdfExportService(&db.service()).generateNoodverlichtingInternPdf(id); }},
        {"brandmeld", [&db, id] { return BrandmeldPdfExportService(&db.service()).generatePdf(id); }},
        {"melding", [&db, id] { return seededNoticePdf(db, id); }},
    };
}

TEST_F(PdfReportPagesTest, NoPageEndsInAHeadingNoTextIsShrunkAndContinuedTablesRepeatTheirHeader)
{
    TestDatabase db(AppPaths::databasePath());
    const auto rapporten = alleRapporten(db, s_id);
    // An attachment page's caption heads the rasterised page below it.
    static const QRegularExpression bijlageKop(QStringLiteral("\\(\\d+/\\d+\\)$"));
    size_t vervolgdelen = 0;
    for (const auto &[naam, maak] : rapporten) {
        SCOPED_TRACE(naam);
        pdf::PaintLog log;
        QString path;
        try {
            path = maak();
        } catch (const AppException &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        keep(path, naam);
        const auto words = pdfprobe::words(path);
        const auto lines = pdfprobe::lines(words);
        const auto texts = log.texts();
        ASSERT_FALSE(texts.empty()) << "the paint log saw the report's texts";

        // No page ends in a heading.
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

        expectNoTextShrunk(words, lines, texts);

        // A table that runs on over pages starts every following part with its header row.
        std::map<quint64, std::vector<pdf::PaintLog::TablePart>> tabellen;
        for (const auto &part : log.tableParts())
            if (part.header)
                tabellen[part.table].push_back(part);
        for (auto &[id, delen] : tabellen) {
            if (delen.size() < 2)
                continue;
            const auto eerste = linesIn(words, delen.front().page, delen.front().rect);
            ASSERT_FALSE(eerste.empty()) << "table on page " << delen.front().page;
            const QString kop = eerste.front().text;
            for (size_t k = 1; k < delen.size(); ++k) {
                ++vervolgdelen;
                EXPECT_GT(delen[k].page, delen[k - 1].page) << kop.toStdString();
                const auto deel = linesIn(words, delen[k].page, delen[k].rect);
                ASSERT_FALSE(deel.empty()) << "table part on page " << delen[k].page;
                EXPECT_EQ(deel.front().text, kop) << "page " << delen[k].page << " continues a table";
            }
        }
    }
    EXPECT_GT(vervolgdelen, 0u) << "the seeded reports have tables that run on over pages";
}

// With the free layouts of the defect block and of both notice pages switched on, a wide margin,
// large text and tables and defects with long texts, no text of any report shrinks below 80 % of
// its size: blocks whose text does not fit grow and run on over further pages instead. No column
// head is broken inside a word.
TEST_F(PdfReportPagesTest, FreeLayoutsKeepTheirTextReadable)
{
    TestDatabase db(AppPaths::databasePath());
    const PdfOpmaak opgeslagen = db.stores().reportSettings().getPdfOpmaak();
    PdfOpmaakChanges c;
    c.marge = 72;
    c.tekstGrootte = 14;
    c.tabelGrootte = 12;
    c.vrijeLayouts = QStringList{QStringLiteral("constatering"), QStringLiteral("melding_p1"),
                                 QStringLiteral("melding_p2")};
    db.stores().reportSettings().savePdfOpmaak(opgeslagen.copyWith(c));
    QStringList zin;
    for (int i = 0; i < 120; ++i)
        zin << QStringLiteral("leesbaar%1").arg(i);
    std::vector<qint64> extra;
    for (int i = 0; i < 30; ++i) {
        DefectFields f;
        f.classification = i % 3 == 0 ? QStringLiteral("Rd") : QStringLiteral("Or");
        f.description = zin.join(QLatin1Char(' '));
        f.toelichting = zin.mid(0, 60).join(QLatin1Char(' '));
        f.installationComponent = QStringLiteral("Hoofdverdeler kelder met een lange naam");
        extra.push_back(db.stores().defects().insertDefect(Defect(s_id, f)));
    }

    for (const auto &[naam, maak] : alleRapporten(db, s_id)) {
        SCOPED_TRACE(naam);
        pdf::PaintLog log;
        QString path;
        try {
            path = maak();
        } catch (const AppException &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        keep(path, (std::string("vrij_") + naam).c_str());
        const auto words = pdfprobe::words(path);
        expectNoTextShrunk(words, pdfprobe::lines(words), log.texts());
        for (const auto &w : words) {
            EXPECT_LE(w.box.bottom(), pdf::kA4Height + 0.5) << w.text.toStdString() << " on page " << w.page;
            // Column heads keep their words whole, also at a table size of 12.
            EXPECT_NE(w.text, QLatin1String("Klas")) << "page " << w.page;
            EXPECT_NE(w.text, QLatin1String("Herste")) << "page " << w.page;
        }
    }

    db.stores().defects().deleteDefects(extra);
    db.stores().reportSettings().savePdfOpmaak(opgeslagen);
}
