/*
 * Builds PDF reports from rows stored in a test database and checks the finished files by reading
 * them back: page counts, words and their positions, images and fonts. A test creates an
 * inspection, adds the rows its case needs through the stores, and exports it; the pdfprobe
 * helpers then read the file at the returned path. The rows have to be stored before the export,
 * because the service receives only the database and an inspection id. Two tests run the report
 * tool as a separate process instead, and exist only when ROVELIN_MAKE_REPORT is defined.
 */
#include <gtest/gtest.h>

#include "models/inspection.h"
#include "services/database/company_store.h"
#include "services/database/drawings_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_fonts.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/worker_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <set>

namespace {

// Does nothing unless ROVELIN_KEEP_PDF names a directory. The copy is prefixed with the name of
// the running test, which GoogleTest knows only while a test runs, so call this from within a
// test.
void keep(const QString &path)
{
    const QString dir = qEnvironmentVariable("ROVELIN_KEEP_PDF");
    if (dir.isEmpty())
        return;
    const QString name =
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
        QLatin1Char('_') + QFileInfo(path).fileName();
    // QFile::copy does not overwrite an existing file, so an earlier copy has to go first. Neither
    // result is checked: a copy that fails does not fail the test.
    QFile::remove(dir + QLatin1Char('/') + name);
    QFile::copy(path, dir + QLatin1Char('/') + name);
}

// GoogleTest constructs a new fixture object for each test, so env and db are built anew and no
// test can rely on rows stored by another.
class PdfReportGeneratorTest : public ::testing::Test
{
protected:
    PdfReportGeneratorTest() : db(AppPaths::databasePath()) {}

    // Uses a new service for each call and passes mark on, which decides whether the inspection's
    // status becomes "exported". A report error is not caught here, so a test that expects one
    // calls the service itself.
    QString generate(qint64 id, bool mark = true)
    {
        PdfExportService service(&db.service());
        const QString path = service.generatePdf(id, mark);
        keep(path);
        return path;
    }

    // A PDF of `pages` A4 pages, each with its number printed large.
    QString attachmentPdf(const QString &name, int pages)
    {
        const QString path = env.filePath(name);
        QPdfWriter writer(path);
        // At 72 dots per inch one unit of the painter is one point, so with zero margins the 595
        // by 842 rectangle below covers the A4 page.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Declared after the writer and therefore destroyed before it. Painting ends and the file
        // is complete when the function returns, so callers can use the path at once.
        QPainter p(&writer);
        for (int i = 0; i < pages; ++i) {
            // The writer already has its first page when painting begins. Asking for a new one at
            // i = 0 would put an empty page in front.
            if (i > 0)
                writer.newPage();
            QFont f;
            f.setPointSize(60);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 595, 842), Qt::AlignCenter, QStringLiteral("Blad %1").arg(i + 1));
        }
        return path;
    }

    // Reads the inspection from the store on every call, so a status changed by an export, even
    // one in another process, is seen. The id must exist, as the result is dereferenced directly.
    QString status(qint64 id) { return db.stores().inspections().getInspection(id)->status(); }

    // Page 0 stands for the whole document; real pages count from 1. Words are joined by single
    // spaces, so line breaks disappear and an expected phrase may run over several lines of the
    // page.
    static QString allWords(const QString &pdf, int page = 0)
    {
        QStringList out;
        for (const auto &w : pdfprobe::words(pdf))
            if (page == 0 || w.page == page)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }

    TestEnv env;
    TestDatabase db;
};

TEST_F(PdfReportGeneratorTest, AnEmptyInspectionGivesTheTitlePageAloneAndIsMarkedExported)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The status is compared with its own earlier value, not with a literal, so the test does not
    // depend on what a new inspection starts with.
    const QString before = status(id);
    const QString kept = generate(id, false);
    EXPECT_EQ(status(id), before) << "asked not to mark, the status stays";

    const QString path = generate(id);
    // Two exports of one inspection must not share a file name, or the second would replace the
    // first. The id alone cannot tell them apart; the thirteen digits checked below have to.
    EXPECT_NE(path, kept);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(PhotoService::instance().getExportsDir()).absolutePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^rapport_%1_\\d{13}\\.pdf$").arg(id))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << QFileInfo(path).fileName().toStdString();
    EXPECT_EQ(pdfprobe::pageCount(path), 1);
    EXPECT_EQ(status(id), QStringLiteral("exported"));
}

TEST_F(PdfReportGeneratorTest, TitlePageUsesTheCompanyLayoutAndPrintsTheDatePeriod)
{
    const qint64 id = db.stores().inspections().createInspection();
    TitlePageChanges c;
    c.title = QStringLiteral("Keuringsrapport");
    c.inspectionDate = QStringLiteral("01-02-2026");
    c.inspectionDateEnd = QStringLiteral("03-02-2026");
    // The inspection's own positions, which the report never uses.
    c.titleX = 0.2;
    c.titleY = 0.6;
    c.titleW = 0.3;
    c.titleH = 0.3;
    db.stores().generalSections().insertTitlePage(TitlePage(id).copyWith(c));

    const QString path = generate(id);
    const auto words = pdfprobe::words(path);
    // Points into words, which must stay alive and unchanged while it is used. The title is a
    // single word so that the probe returns it as one box; if it occurred twice, the last one
    // would count.
    const pdfprobe::Word *title = nullptr;
    for (const auto &w : words)
        if (w.text == QLatin1String("Keuringsrapport"))
            title = &w;
    ASSERT_TRUE(title);
    // Default layout: the title block spans 59.53–535.75 across and 84.19–168.38 down; the
    // title is centred in it both ways.
    EXPECT_NEAR(title->box.center().x(), (59.53 + 535.75) / 2, 0.6);
    // The block runs from 10 % to 20 % of the A4 height of 841.89 pt, so its middle lies at
    // 126.285 pt. Across it runs from 10 % to 90 % of 595.28 pt, with its middle at 297.64 pt.
    EXPECT_NEAR(title->box.center().y(), (84.19 + 168.38) / 2, 2.0);
    EXPECT_GT(title->box.top(), 84.19);
    EXPECT_LT(title->box.bottom(), 168.38);
    EXPECT_TRUE(allWords(path).contains(QStringLiteral("Datum: 01-02-2026 t/m 03-02-2026")));

    const TitlePage stored = *db.stores().generalSections().getTitlePage(id);
    TitlePageChanges clear;
    // Assigning a null string is itself a change and clears the end date. Fields left unassigned
    // keep their stored value, which is why the start date is still printed below.
    clear.inspectionDateEnd = QString();
    db.stores().generalSections().updateTitlePage(stored.copyWith(clear));
    const QString single = allWords(generate(id));
    EXPECT_TRUE(single.contains(QStringLiteral("Datum: 01-02-2026")));
    EXPECT_FALSE(single.contains(QStringLiteral("t/m")));
}

TEST_F(PdfReportGeneratorTest, AttachmentsGetAnOverviewAndCaptionedPageImages)
{
    const qint64 id = db.stores().inspections().createInspection();
    db.stores().drawings().insertBijlage(
        Bijlage(id, QStringLiteral("Meetrapport"), attachmentPdf("een.pdf", 1)));
    db.stores().drawings().insertBijlage(
        Bijlage(id, QStringLiteral("Keuring"), attachmentPdf("twee.pdf", 2)));
    const QString damaged = env.filePath("kapot.pdf");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file begins with a PDF signature but has no objects or page tree. It exists and would
    // pass a check of its first bytes, and fails only when it is really parsed.
    f.write("%PDF-1.4\nniet echt een pdf");
    f.close();
    db.stores().drawings().insertBijlage(Bijlage(id, QStringLiteral("Kapotte bijlage"), damaged));

    const QString path = generate(id);
    // One title page, one overview page and three attachment pages: one from een.pdf and two from
    // twee.pdf. The damaged file is listed in the overview but adds no page.
    ASSERT_EQ(pdfprobe::pageCount(path), 1 + 1 + 3);
    const QString overview = allWords(path, 2);
    for (const char *name : {"Bijlagen", "•", "Meetrapport", "Keuring", "Kapotte bijlage"})
        EXPECT_TRUE(overview.contains(QString::fromUtf8(name))) << name;
    EXPECT_EQ(allWords(path, 3), QStringLiteral("Meetrapport")) << "one page: the name alone";
    // The position is added to the caption only when an attachment has more than one page; compare
    // the bare name on page 3.
    EXPECT_EQ(allWords(path, 4), QStringLiteral("Keuring (1/2)"));
    EXPECT_EQ(allWords(path, 5), QStringLiteral("Keuring (2/2)"));
    const auto images = pdfprobe::images(path);
    ASSERT_EQ(images.size(), 3u);
    // Each page image has about two pixels per point: 595 by 842 pt becomes 1190 by 1684 pixels.
    // The tolerance of 2 leaves room for rounding the page size.
    for (const QSize &size : images) {
        EXPECT_NEAR(size.width(), 1190, 2);
        EXPECT_NEAR(size.height(), 1684, 2);
    }
    EXPECT_EQ(status(id), QStringLiteral("exported")) << "a damaged attachment does not fail the report";
}

TEST_F(PdfReportGeneratorTest, AFailedReportWritesNoFileAndLeavesTheStatus)
{
    const qint64 id = db.stores().inspections().createInspection();
    const QString logo = env.filePath("logo.png");
    QFile f(logo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and has an image suffix but holds plain text, so the error comes from
    // reading its content and not from a missing path.
    f.write("geen afbeelding");
    f.close();
    CompanyDetailsChanges company;
    company.logoPath = logo;
    db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(company));
    InspectionDetailChanges c;
    // An introduction gives the report a flowing page, the kind that the logo heads. Without one
    // the broken logo might never be needed.
    c.inleiding = QStringLiteral("Tekst");
    db.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(c));
    const QString before = status(id);

    PdfExportService service(&db.service());
    try {
        service.generatePdf(id);
        // Reached only when no exception came. ADD_FAILURE records this without leaving the test,
        // so the checks on the status and the exports directory still run.
        ADD_FAILURE() << "no error";
    } catch (const pdf::ReportException &e) {
        // Like a photo or a signature, the logo that cannot be read is named.
        EXPECT_EQ(errorText(e), QStringLiteral("Afbeelding kan niet worden gelezen (logo.png)."));
    }
    EXPECT_EQ(status(id), before);
    // The directory must be entirely empty, so a half-written file under any name would fail the
    // test too.
    EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(PdfReportGeneratorTest, TheReportIsMadeOffTheUiThread)
{
    const qint64 id = db.stores().inspections().createInspection();
    db.stores().drawings().insertBijlage(Bijlage(id, QStringLiteral("Tekening"), attachmentPdf("t.pdf", 2)));
    InspectionDetailChanges c;
    c.inleiding = QStringLiteral("Tekst ≥ 5");
    db.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(c));
    // The service is created inside the worker, so it lives on the thread that uses it. The lambda
    // captures this, which is sound because the test waits for the future before the fixture can
    // be destroyed.
    QFuture<QString> future = startWorker([this, id] {
        PdfExportService service(&db.service());
        return service.generatePdf(id);
    });
    future.waitForFinished();
    const QString path = future.result();
    // Title, introduction, the details section (its title alone), the attachments.
    EXPECT_EQ(pdfprobe::pageCount(path), 1 + 1 + 1 + 1 + 2);
    EXPECT_TRUE(allWords(path).contains(QStringLiteral("Tekst ≥ 5")));
    EXPECT_EQ(pdfprobe::images(path).size(), 2u);
}

TEST_F(PdfReportGeneratorTest, ALongAttachmentListContinuesUnderTheLogoAndTitle)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The file of these attachments does not exist, so they add no page images and every page
    // after the title page belongs to the list.
    for (int i = 1; i <= 90; ++i)
        db.stores().drawings().insertBijlage(
            Bijlage(id, QStringLiteral("Document%1").arg(i), env.filePath("ontbreekt.pdf")));
    const QString path = generate(id);
    const int pages = pdfprobe::pageCount(path);
    // At least three pages means the title page and two list pages, so the list has continued at
    // least once.
    ASSERT_GE(pages, 3);
    // Counts on across the pages. A missing, repeated or misplaced name makes the comparison in
    // the loop fail, and a list that is cut short leaves next below 91. The names contain no
    // space, so splitting on spaces keeps each one whole.
    int next = 1;
    for (int page = 2; page <= pages; ++page) {
        const QString words = allWords(path, page);
        EXPECT_TRUE(words.startsWith(QLatin1String("Bijlagen"))) << "page " << page;
        for (const QString &w : words.split(QLatin1Char(' '))) {
            if (w.startsWith(QLatin1String("Document"))) {
                EXPECT_EQ(w, QStringLiteral("Document%1").arg(next++));
            }
        }
    }
    EXPECT_EQ(next, 91) << "every name is listed, in order";
}

TEST_F(PdfReportGeneratorTest, SectionOrderAndHiddenSectionsFollowTheLayout)
{
    const qint64 id = db.stores().inspections().createInspection();
    TitlePageChanges c;
    c.title = QStringLiteral("Titelblad");
    db.stores().generalSections().insertTitlePage(TitlePage(id).copyWith(c));
    db.stores().drawings().insertBijlage(
        Bijlage(id, QStringLiteral("Schema"), attachmentPdf("schema.pdf", 1)));

    PdfOpmaakChanges order;
    // With this order the overview is page 1, the attachment's single page is page 2 and the title
    // page comes last, as page 3.
    order.onderdelen = QStringList{QStringLiteral("bijlagen"), QStringLiteral("titelpagina")};
    db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(order));
    QString path = generate(id);
    ASSERT_EQ(pdfprobe::pageCount(path), 3);
    EXPECT_TRUE(allWords(path, 1).contains(QLatin1String("Bijlagen"))) << "the overview comes first";
    EXPECT_EQ(allWords(path, 3), QStringLiteral("Titelblad"));

    struct Case
    {
        const char *name;
        QStringList verborgen;
        QStringList hiddenModules;
    };
    // The same section is hidden in two ways: through the report settings, or through the modules
    // hidden for this one inspection. Each case leaves the other list empty, so each way is tested
    // on its own.
    const Case cases[] = {
        {"hidden section", {QStringLiteral("bijlagen")}, {}},
        {"hidden module", {}, {QStringLiteral("bijlagen")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PdfOpmaakChanges hide;
        hide.verborgen = k.verborgen;
        // Starts from default settings, so the section order saved above is dropped. Both lists
        // are written in every round, also when empty, so the first case cannot affect the second.
        db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(hide));
        db.stores().inspections().updateInspectionHiddenModules(id, k.hiddenModules);
        path = generate(id);
        EXPECT_EQ(pdfprobe::pageCount(path), 1);
        EXPECT_EQ(allWords(path), QStringLiteral("Titelblad"));
        // In the second case this list must still be empty: hiding a module for one inspection may
        // shape its report but must not end up in the shared settings.
        EXPECT_EQ(db.stores().reportSettings().getPdfOpmaak().verborgen(), k.verborgen)
            << "the stored settings keep their hidden set";
    }
}

TEST_F(PdfReportGeneratorTest, IntroductionAndRepairDeclarationFlowWithTheFrame)
{
    const qint64 id = db.stores().inspections().createInspection();
    InspectionDetailChanges c;
    // Mixes a plain line break, an empty line, a bullet and a numbered item in one text. The
    // checks below look at the start and the end of its page.
    c.inleiding = QStringLiteral("Eerste alinea\nmet een tweede regel\n\n- punt een\n1.1) sub");
    c.herstelVerklaring = QStringLiteral("Regel een\nRegel twee");
    db.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(c));
    PdfOpmaakChanges numbers;
    numbers.paginanummers = true;
    db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(numbers));

    const QString path = generate(id);
    ASSERT_EQ(pdfprobe::pageCount(path), 4);
    EXPECT_TRUE(allWords(path, 2).startsWith(QLatin1String("Inleiding Eerste alinea")));
    EXPECT_TRUE(allWords(path, 2).endsWith(QLatin1String("Pagina 2 van 4")));
    // An exact match: the details section, with none of its own fields filled in, still gets a
    // page with just its title and the footer. The title page counts in the numbering, so this is
    // page 3 of 4.
    EXPECT_EQ(allWords(path, 3), QLatin1String("Inspectie Details Pagina 3 van 4"));
    EXPECT_TRUE(allWords(path, 4).startsWith(QLatin1String("Herstelverklaring Regel een Regel twee")))
        << allWords(path, 4).toStdString();
    EXPECT_FALSE(allWords(path, 1).contains(QLatin1String("Pagina"))) << "the title page has no footer";
}

// A picture of the given size and colour with a diagonal, saved as JPEG or PNG.
QString picture(const QString &path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    // Integer division scales the pen with the picture: a width of 300 gives 7 pixels and 1600
    // gives 40. Below 40 it gives 0, which Qt draws as a line one pixel wide.
    p.setPen(QPen(Qt::white, size.width() / 40));
    p.drawLine(0, 0, size.width(), size.height());
    // The painter has to let go of the image before it is saved. The suffix of the path then
    // selects the format, so .jpg and .png need no further argument.
    p.end();
    image.save(path);
    return path;
}

TEST_F(PdfReportGeneratorTest, AFullReportKeepsEveryWordOnItsPageInTheAppFonts)
{
    const qint64 id = db.stores().inspections().createInspection();
    CompanyDetailsChanges company;
    company.logoPath = picture(env.filePath("logo.png"), QSize(300, 100), QColor(0x19, 0x76, 0xD2));
    company.logoTitelpaginaPath =
        picture(env.filePath("achtergrond.jpg"), QSize(600, 840), QColor(0x30, 0x50, 0x70));
    company.logoZadurPath = picture(env.filePath("zadur.png"), QSize(200, 200), Qt::darkGreen);
    db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(company));
    GeneralDataChanges general;
    general.inspectionAddressName = QStringLiteral("Kantoorpand De Linde");
    db.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(general));
    TitlePageChanges title;
    title.title = QStringLiteral("Inspectierapport NEN 3140 elektrische installatie");
    title.subtitle = QStringLiteral("Periodieke inspectie");
    title.photoPath = picture(env.filePath("foto.jpg"), QSize(1600, 1200), QColor(0xA0, 0x80, 0x40));
    title.inspectionDate = QStringLiteral("01-02-2026");
    title.identificationCode = QStringLiteral("ID-2026-001");
    title.projectNumber = QStringLiteral("P-778");
    title.dateColorWhite = true;
    title.codeColorWhite = true;
    title.projectColorWhite = true;
    db.stores().generalSections().insertTitlePage(TitlePage(id).copyWith(title));
    InspectionDetailChanges detail;
    QString inleiding = QStringLiteral("In opdracht van de eigenaar is de installatie geïnspecteerd.\n\n");
    // Forty items make the introduction run on to a second page, which the page count below relies
    // on. Each holds signs outside Latin-1 and the markers [groen] and [rood], which are expected
    // back as "Groen" and "Rood".
    for (int i = 1; i <= 40; ++i)
        inleiding +=
            QStringLiteral("- Onderdeel %1 met R ≥ 1 MΩ en 2,5 mm², [groen] of [rood] ∅ 20\n").arg(i);
    detail.inleiding = inleiding;
    detail.herstelVerklaring =
        QStringLiteral("Ondergetekende verklaart dat de gebreken zijn hersteld.\nNaam:\nDatum:");
    db.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(detail));
    for (int i = 1; i <= 3; ++i)
        db.stores().drawings().insertBijlage(Bijlage(id, QStringLiteral("Bijlage %1").arg(i),
                                                     attachmentPdf(QStringLiteral("b%1.pdf").arg(i), i)));
    PdfOpmaakChanges numbers;
    numbers.paginanummers = true;
    db.stores().reportSettings().savePdfOpmaak(PdfOpmaak().copyWith(numbers));

    const QString path = generate(id);
    const int pages = pdfprobe::pageCount(path);
    // Title, introduction, general data, details, repair declaration, attachments.
    EXPECT_EQ(pages, 1 + 2 + 1 + 1 + 1 + 1 + 6);
    const auto sizes = pdfprobe::pageSizes(path);
    for (const auto &w : pdfprobe::words(path)) {
        // Word pages count from 1 and the list of sizes from 0, hence the minus one. The box must
        // lie wholly within the page, so a word cut off at an edge fails.
        const QRectF page(QPointF(0, 0), sizes[size_t(w.page - 1)]);
        EXPECT_TRUE(page.contains(w.box)) << w.text.toStdString() << " on page " << w.page;
    }
    // Every font in the file must be embedded and belong to one of these two families, so a
    // fallback to some other font of the machine is caught.
    for (const auto &font : pdfprobe::fonts(path)) {
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
        EXPECT_TRUE(font.name.contains(QLatin1String("LiberationSans")) ||
                    font.name.contains(QLatin1String("NotoSans")))
            << font.name.toStdString();
    }
    const QString all = allWords(path);
    for (const char *expected :
         {"Kantoorpand De Linde", "Datum: 01-02-2026", "Identificatiecode: ID-2026-001",
          "Projectnummer: P-778", "R ≥ 1 MΩ en 2,5 mm², Groen of Rood ∅ 20", "Pagina 13 van 13"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;

    // The logo heads every flowing page, and the file holds it once.
    std::set<int> logoPages;
    std::set<QString> logoObjects;
    const QStringList images =
        pdfprobe::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split('\n');
    for (const QString &line : images) {
        // The columns are those of pdfimages -list: page, number, type, width, height and, at
        // index 10, the object number. Heading lines and soft masks drop out because their third
        // column is not "image". The logo is recognised by its 300 by 100 pixels, a size no other
        // picture here has.
        const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
        if (cols.size() > 10 && cols[2] == QLatin1String("image") && cols[3] == QLatin1String("300") &&
            cols[4] == QLatin1String("100")) {
            // The sets collapse repeats: one counts the different pages that show the logo, the
            // other the different objects behind them. Of the 13 pages, the title page and the six
            // attachment pages carry none.
            logoPages.insert(cols[0].toInt());
            logoObjects.insert(cols[10]);
        }
    }
    EXPECT_EQ(logoPages.size(), 6u)
        << "introduction (2), general data, details, declaration, attachment list";
    EXPECT_EQ(logoObjects.size(), 1u) << "one image object, drawn on every page";
}

#ifdef ROVELIN_MAKE_REPORT
TEST_F(PdfReportGeneratorTest, MakeReportToolWritesTheReportOfOneInspection)
{
    const qint64 id = db.stores().inspections().createInspection();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the tool at the directory of this test, so it opens the database in which the
    // inspection was just created.
    environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
    // Runs the tool to its end, for at most two minutes, before reading its output. Trimming
    // removes the final line break, so standard output can be used directly as the path of the
    // report.
    const auto run = [&](const QStringList &args, QString *out, QString *err) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ROVELIN_MAKE_REPORT), args);
        process.waitForFinished(120000);
        *out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        *err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return process.exitCode();
    };
    QString out, err;
    EXPECT_EQ(run({QString::number(id), QStringLiteral("--no-mark")}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out)) << out.toStdString();
    EXPECT_NE(status(id), QStringLiteral("exported"));
    EXPECT_EQ(run({QString::number(id)}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(pdfprobe::pageCount(out), 1);
    EXPECT_EQ(status(id), QStringLiteral("exported"));
    // An argument that is not a number must give exit code 1 and a message on standard error.
    EXPECT_EQ(run({QStringLiteral("geen-id")}, &out, &err), 1);
    EXPECT_FALSE(err.isEmpty());
}

TEST_F(PdfReportGeneratorTest, AFontOfTheSameFamilyOnTheMachineIsNotUsed)
{
    // The machine's fonts: only a "Liberation Sans" of other shapes and widths.
    const QString fakeDir = env.filePath("systemfonts");
    QDir().mkpath(fakeDir);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(ROVELIN_FIXTURES_DIR "/rename_font_family.py"),
                  QStringLiteral(ROVELIN_FIXTURES_DIR "/../../app/assets/fonts/NotoSansMono-Regular.ttf"),
                  fakeDir + QStringLiteral("/Fake.ttf"), QStringLiteral("Liberation Sans"),
                  QStringLiteral("FakeLiberation")});
    // Without a working python3 there is no font to test against, so the test is skipped and does
    // not count as failed.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3 is needed to make the stand-in font";
    QFile conf(env.filePath("fonts.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // This configuration lists only the directory with the renamed font, so fontconfig offers the
    // tool nothing else. The cache gets its own directory in the test environment, apart from the
    // user's.
    conf.write(QStringLiteral(
                   "<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                   .arg(fakeDir, env.filePath("fontcache"))
                   .toUtf8());
    conf.close();

    const qint64 id = db.stores().inspections().createInspection();
    InspectionDetailChanges c;
    c.inleiding = QStringLiteral("Tekst in de basisletter");
    db.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(c));
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
    // Set for the child process only; the fonts of the test process itself stay as they are.
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), conf.fileName());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ROVELIN_MAKE_REPORT), {QString::number(id)});
    ASSERT_TRUE(tool.waitForFinished(120000));
    // The path is read from the tool's output, so there is nothing to probe after a failure and
    // the test stops here with the tool's own message.
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString path = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    QStringList names;
    for (const auto &font : pdfprobe::fonts(path))
        names << font.name;
    // The list must contain these exact names, for the bold and the regular face. The last check
    // joins all names and searches for "Fake", which the renamed font carries in its
    // FakeLiberation name.
    EXPECT_TRUE(names.contains(QStringLiteral("LiberationSans-Bold"))) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("LiberationSans"))) << names.join(' ').toStdString();
    EXPECT_FALSE(names.join(' ').contains(QLatin1String("Fake"))) << names.join(' ').toStdString();
}
#endif

} // namespace
