/*
 * Checks zooming in a PDF view by sending it wheel and key events. PdfViewZoom is installed on
 * each view; after that the tests work only through the view and read back its zoom mode, zoom
 * factor and scroll bar. Two tests load a generated report, because staying on a page and fitting
 * the width need real pages. The view has to be shown before its scroll range can be used for
 * measuring.
 */
#include <gtest/gtest.h>

#include "widgets/pdf_view_zoom.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

TEST(PdfViewZoom, CtrlWheelZoomsWithinItsRangeAPlainWheelScrolls)
{
    // No document is needed here, as only the zoom mode and factor are read.
    QPdfView view;
    PdfViewZoom::install(&view);
    view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // A delta of 120 is one notch of an ordinary wheel. The event goes to the viewport, and
    // sendEvent handles it before returning, so the result can be read at once.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    };
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(view.zoomMode(), QPdfView::ZoomMode::FitToWidth);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(view.zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_NEAR(view.zoomFactor(), 1.15, 1e-9);
    // Forty more steps of 1.15 would pass 200, so the factor must stop at its upper limit of 6.
    for (int i = 0; i < 40; ++i)
        wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(view.zoomFactor(), 6.0, 1e-9);
    // From 6 down to 0.25 is a factor of 24, about 23 steps of 1.15; eighty leave ample room to
    // prove the lower limit holds.
    for (int i = 0; i < 80; ++i)
        wheel(-120, Qt::ControlModifier);
    EXPECT_NEAR(view.zoomFactor(), 0.25, 1e-9);
}

namespace {

// A report of 30 A4 pages in a temporary folder.
QString writeReport(const QTemporaryDir &dir)
{
    // The file lives only as long as the temporary folder, so callers must keep the folder in
    // scope while they use the document.
    const QString path = dir.filePath("rapport.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, the measure in which the text position below is
    // given.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= 30; ++page) {
        // The writer already starts on a first page; a new page there as well would give 31.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(60, 80), QStringLiteral("Pagina %1").arg(page));
    }
    // Ending the painter completes the PDF, so the file can be loaded as soon as the path is
    // returned.
    painter.end();
    return path;
}

// The page (from 0) and the fraction down it at viewport height y, for equal pages.
std::pair<int, double> pageAt(const QPdfView &view, double y)
{
    const int pages = view.document()->pageCount();
    const QMargins m = view.documentMargins();
    // The scroll maximum plus the viewport height is the full document height. Without margins and
    // gaps, and divided by the page count, it gives one page. For example, 30 pages of 100 with
    // gaps of 3 and margins of 6 make 3099, and (3099 - 12 - 87) / 30 = 100. Scrolled to 460 with
    // y at 300, docY is 754, which is page 7 at (754 - 721) / 100 = 0.33.
    const double documentHeight = view.verticalScrollBar()->maximum() + view.viewport()->height();
    const double pageHeight =
        (documentHeight - m.top() - m.bottom() - view.pageSpacing() * (pages - 1)) / pages;
    const double docY = view.verticalScrollBar()->value() + y - m.top();
    const int page = int(docY / (pageHeight + view.pageSpacing()));
    return {page, (docY - page * (pageHeight + view.pageSpacing())) / pageHeight};
}

} // namespace

TEST(PdfViewZoom, CtrlWheelKeepsThePageUnderThePointer)
{
    QTemporaryDir dir;
    // Declared before the view, so the view is destroyed first and never outlives its document.
    QPdfDocument document;
    ASSERT_EQ(document.load(writeReport(dir)), QPdfDocument::Error::None);
    QPdfView view;
    view.setDocument(&document);
    view.setPageMode(QPdfView::PageMode::MultiPage);
    view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
    PdfViewZoom::install(&view);
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Page 8 under the pointer, a third down the page.
    const QPointF pointer(400, 300);
    // Scrolls down in small steps until the pointer is just past a third of page index 7, well
    // away from the page's edges.
    view.verticalScrollBar()->setValue(0);
    while (pageAt(view, pointer.y()).first < 7 ||
           (pageAt(view, pointer.y()).first == 7 && pageAt(view, pointer.y()).second < 0.33))
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 5);
    const auto [before, fraction] = pageAt(view, pointer.y());
    ASSERT_EQ(before, 7);

    const auto wheel = [&](int delta) {
        QWheelEvent event(pointer, view.viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    };
    for (int i = 0; i < 6; ++i) {
        wheel(-120);
        const auto [page, at] = pageAt(view, pointer.y());
        EXPECT_EQ(page, 7) << "notch " << i + 1;
        // The scroll bar moves in whole pixels, so the spot may shift slightly; two percent of the
        // page height is allowed.
        EXPECT_NEAR(at, fraction, 0.02) << "notch " << i + 1;
    }
    for (int i = 0; i < 3; ++i)
        wheel(120);
    EXPECT_EQ(pageAt(view, pointer.y()).first, 7);
}

TEST(PdfViewZoom, TheKeysZoomAndCtrlZeroFitsTheWidthAgain)
{
    QTemporaryDir dir;
    QPdfDocument document;
    ASSERT_EQ(document.load(writeReport(dir)), QPdfDocument::Error::None);
    QWidget window;
    auto *view = new QPdfView(&window);
    view->setDocument(&document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    PdfViewZoom::install(view);
    window.resize(800, 600);
    view->resize(800, 600);
    window.show();
    // Key presses need an active window, hence the wait below before the first one is sent.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The scroll range at fitted width serves as the reference: zooming out must make it smaller,
    // and Ctrl+0 must restore it exactly.
    const int fittedHeight = view->verticalScrollBar()->maximum();

    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_LT(view->verticalScrollBar()->maximum(), fittedHeight);
    const double zoomedOut = view->zoomFactor();
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    // A key press zooms by 1.25, a larger step than the 1.15 of a wheel notch.
    EXPECT_NEAR(view->zoomFactor(), zoomedOut * 1.25, 1e-6);
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), fittedHeight);
}
