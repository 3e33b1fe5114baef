/*
 * Drives the PDF preview page through its save and share buttons, its page strip and the thumbnail
 * generator, with fake file dialogs and a fake share sheet standing in for the system's. The
 * fixture writes small PDFs into the test environment's folder and shows the page on a navigator
 * in a window of fixed size. The tests then read back the snack bar text, the recorded dialog and
 * share calls, and the generator's render count. Thumbnails and the strip's scrolling arrive
 * through the event loop and are awaited, while the outcome of a click on save or share is checked
 * straight after it.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "screens/shared/pdf_preview_page.h"
#include "support/platform_fakes.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using uitest::waitUntil;

namespace {

class PdfPreviewPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected tooltip and messages are Dutch literals, so the language is fixed before
        // any page is built.
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
        AppTheme::apply(*qApp);
    }
    // Runs before the fixture's members are destroyed, so the widgets go while the fakes and the
    // folder still exist. A test that never called show() deletes a null pointer, which does
    // nothing.
    void TearDown() override { delete m_window; }

    // A PDF of `pages` A4 pages, each with its number printed large.
    QString makePdf(const QString &name, int pages)
    {
        const QString path = m_env.filePath(name);
        QPdfWriter writer(path);
        // At 72 dots per inch one unit is one point, so an A4 page measures 595 by 842 units and
        // the text rectangle below spans its full width.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Declared after the writer and so destroyed first: the painter ends, then the writer
        // closes, and the file is complete once the caller has the path.
        QPainter p(&writer);
        for (int i = 0; i < pages; ++i) {
            // The writer starts out on its first page; a new page before number 1 would leave a
            // blank one in front.
            if (i > 0)
                writer.newPage();
            QFont f;
            f.setPointSize(200);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 595, 400), Qt::AlignCenter, QString::number(i + 1));
        }
        return path;
    }

    PdfPreviewPage *show(const QString &path, const QString &title, std::optional<QString> share = {})
    {
        // To be called once per test, as TearDown deletes only the window stored last.
        m_window = new QWidget;
        m_window->resize(1366, 768);
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_navigator = new Navigator(m_window);
        layout->addWidget(m_navigator);
        // An empty page lies underneath, so the preview is a pushed page and not the navigator's
        // first.
        m_navigator->push(new QWidget);
        auto *page = new PdfPreviewPage(path, title, std::move(share));
        m_navigator->push(page);
        m_window->show();
        return page;
    }

    // No snack bar reads as an empty string, so comparing with QString() checks that nothing was
    // reported.
    QString snackText() const
    {
        SnackBar *snack = SnackBar::current(m_window);
        return snack ? snack->text() : QString();
    }

    // Must stay above m_platform, whose initializer reads its path.
    TestEnv m_env;
    ScopedFakePlatform m_platform{m_env.path()};
    QWidget *m_window = nullptr;
    Navigator *m_navigator = nullptr;
};

TEST_F(PdfPreviewPageTest, TheSuggestedNameIsTheTrimmedTitleWithPdf)
{
    // Only a suffix at the very end counts, in either case, so "a.pdf.txt" still gets ".pdf". A
    // title that is blank after trimming falls back to "document".
    const std::vector<std::pair<QString, QString>> cases = {
        {"Inspectie PDF", "Inspectie PDF.pdf"},
        {"RAPPORT.PDF", "RAPPORT.PDF"},
        {"  Kopie  ", "Kopie.pdf"},
        {"", "document.pdf"},
        {"   ", "document.pdf"},
        {"a.pdf.txt", "a.pdf.txt.pdf"},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(PdfPreviewPage::suggestedFileName(title), expected) << title.toStdString();
}

TEST_F(PdfPreviewPageTest, SaveAsWritesAnIdenticalCopyAndCancelShowsNothing)
{
    const QString source = makePdf("bron.pdf", 2);
    PdfPreviewPage *page = show(source, "Inspectie PDF", QStringLiteral("Inspectie PDF"));
    EXPECT_EQ(page->saveButton()->toolTip(), "Opslaan als...");

    // A null path is what a cancelled dialog returns; the call itself is still recorded.
    m_platform.fileDialogs().answers = {QString()}; // cancelled
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EQ(m_platform.fileDialogs().calls.size(), 1u);
    EXPECT_EQ(m_platform.fileDialogs().calls[0].kind, "save");
    EXPECT_EQ(m_platform.fileDialogs().calls[0].suggestedName, "Inspectie PDF.pdf");
    EXPECT_EQ(snackText(), QString());

    const QString target = m_env.filePath("kopie.pdf");
    m_platform.fileDialogs().answers = {target};
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snackText(), "PDF opgeslagen");
    QFile a(source), b(target);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // The folders in this path do not exist, so writing fails. Only the start of the message is
    // compared, as the reason follows it.
    m_platform.fileDialogs().answers = {m_env.filePath("bestaat/niet/kopie.pdf")};
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(snackText().startsWith("Opslaan mislukt: ")) << snackText().toStdString();

    // Sharing hands over the source file itself, not the saved copy.
    QTest::mouseClick(page->shareButton(), Qt::LeftButton);
    ASSERT_EQ(m_platform.shareSheet().requests.size(), 1u);
    EXPECT_EQ(m_platform.shareSheet().requests[0].files, QStringList{source});
    EXPECT_EQ(m_platform.shareSheet().requests[0].text, "Inspectie PDF");
}

TEST_F(PdfPreviewPageTest, AFileThatCannotBeReadFailsSaveWithoutAskingWhere)
{
    PdfPreviewPage *page = show(m_env.filePath("weg.pdf"), "", std::nullopt);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The source is found unreadable before the dialog comes up, so the user is not asked for a
    // place first.
    EXPECT_TRUE(m_platform.fileDialogs().calls.empty());
    EXPECT_TRUE(snackText().startsWith("Opslaan mislukt: ")) << snackText().toStdString();
    // The condition never holds, so this just runs the event loop for 50 ms and gives a late strip
    // the chance to appear.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(page->generator(), nullptr) << "no strip for a file that cannot be opened";

    // Sharing does not depend on the file being readable; without a share text the request carries
    // an empty one.
    QTest::mouseClick(page->shareButton(), Qt::LeftButton);
    ASSERT_EQ(m_platform.shareSheet().requests.size(), 1u);
    EXPECT_EQ(m_platform.shareSheet().requests[0].text, QString());
}

TEST_F(PdfPreviewPageTest, EachThumbnailIsRenderedOnceAsA64PixelJpeg)
{
    QPdfDocument document;
    ASSERT_EQ(document.load(makePdf("drie.pdf", 3)), QPdfDocument::Error::None);
    PdfThumbnailGenerator generator(&document);
    std::vector<PdfThumbnailGenerator::Result> got;
    const auto collect = [&](const PdfThumbnailGenerator::Result &r) { got.push_back(r); };
    // Page numbers count from 1. The second request comes before the first is rendered and must
    // join it instead of rendering again.
    generator.thumbFor(2, collect);
    generator.thumbFor(2, collect);
    generator.thumbFor(9, collect);
    ASSERT_TRUE(waitUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(generator.renderCount(), 2) << "page 2 once, and the page that does not exist";
    ASSERT_TRUE(got[0].has_value());
    EXPECT_EQ(got[0], got[1]);
    EXPECT_FALSE(got[2].has_value());
    QImage image;
    ASSERT_TRUE(image.loadFromData(*got[0], "JPEG"));
    EXPECT_EQ(image.width(), 64);
    EXPECT_EQ(image.height(), 91); // 64 × 842 / 595
    // The corner carries no ink, and JPEG has no transparency, so an unpainted background would
    // come out dark.
    EXPECT_GT(qGray(image.pixel(1, 1)), 240) << "on white";

    generator.thumbFor(2, collect);
    generator.thumbFor(9, collect);
    // No event loop ran since the two requests, so the callbacks were called from within thumbFor.
    EXPECT_EQ(got.size(), 5u) << "cached results come at once, a failure too";
    EXPECT_FALSE(got[4].has_value());
    EXPECT_EQ(generator.renderCount(), 2);

    // Page 3 is not cached yet, so closing catches the request while it waits; its callback still
    // runs, with an empty result.
    generator.thumbFor(3, collect);
    generator.close();
    ASSERT_TRUE(waitUntil([&] { return got.size() == 6; }));
    EXPECT_FALSE(got[5].has_value()) << "a closed document delivers none";
    EXPECT_EQ(generator.renderCount(), 2);
}

TEST_F(PdfPreviewPageTest, TheStripFollowsTheCurrentPageAndATileMovesThePageView)
{
    PdfPreviewPage *page = show(makePdf("dertig.pdf", 30), "Inspectie PDF");
    ASSERT_TRUE(waitUntil([&] { return page->strip() && page->strip()->isVisible(); }));
    QListView *strip = page->strip();
    EXPECT_EQ(strip->width(), PdfPreviewPage::stripWidth);
    EXPECT_EQ(strip->model()->rowCount(), 30);
    EXPECT_EQ(strip->visualRect(strip->model()->index(0, 0)).height(), PdfPreviewPage::tileHeight);
    EXPECT_EQ(page->stripTarget(1), 0);
    EXPECT_EQ(strip->verticalScrollBar()->value(), 0);
    // The visible tiles get their thumbnails; the ones far below are not asked for.
    ASSERT_TRUE(waitUntil([&] { return page->generator()->renderCount() >= 5; }));
    // Gives renders that are still queued time to run, so the upper bound below would catch a
    // strip that asks for all 30.
    waitUntil([] { return false; }, 200);
    EXPECT_LT(page->generator()->renderCount(), 12);

    // The navigator counts pages from 0 and currentPage() from 1, so 19 becomes 20.
    page->pageView()->pageNavigator()->jump(19, QPointF(), 0);
    EXPECT_EQ(page->currentPage(), 20);
    const int target = 19 * PdfPreviewPage::tileHeight - 177;
    EXPECT_EQ(page->stripTarget(20), target);
    ASSERT_TRUE(waitUntil([&] { return strip->verticalScrollBar()->value() == target; }));
    const QRect tile = strip->visualRect(strip->model()->index(19, 0));
    EXPECT_TRUE(strip->viewport()->rect().contains(tile)) << "the current tile is in view";

    // Row 21 is page 22, two tiles below the current one. Its rectangle is in viewport
    // coordinates, so it is taken only after the scrolling has ended.
    const QRect third = strip->visualRect(strip->model()->index(21, 0));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_TRUE(waitUntil([&] { return page->currentPage() == 22; }));

    page->_goToPage(1);
    ASSERT_TRUE(
        waitUntil([&] { return page->currentPage() == 1 && strip->verticalScrollBar()->value() == 0; }));

    // A picture is saved only when the variable names a folder; a normal run skips this.
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        waitUntil([] { return false; }, 500);
        m_window->grab().save(dir + QStringLiteral("/pdf_preview.png"));
    }
}

} // namespace
