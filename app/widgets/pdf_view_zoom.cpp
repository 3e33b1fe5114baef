#include "widgets/pdf_view_zoom.h"

#include "widgets/view_zoom_keys.h"

#include <QGuiApplication>
#include <QNativeGestureEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double minimumZoom = 0.25;
constexpr double maximumZoom = 6.0;

// Where the pages stand in the view's document: the pages are laid out top to bottom at one
// scale (pixels per point), with the view's margins around them and its spacing between them.
struct PageColumn
{
    double pixelsPerPoint = 0;
    double top = 0;
    double spacing = 0;
    QList<double> pageHeights; // in points

    double pageTop(int page) const
    {
        double y = top;
        for (int i = 0; i < page; ++i)
            y += pageHeights[i] * pixelsPerPoint + spacing;
        return y;
    }
};

// The column as the view has laid it out now, read from the height of its document; empty when
// there is nothing to read it from.
PageColumn readColumn(const QPdfView *view)
{
    PageColumn column;
    QPdfDocument *document = view->document();
    if (!document || document->status() != QPdfDocument::Status::Ready || document->pageCount() <= 0)
        return column;
    const int pages = document->pageCount();
    double points = 0;
    for (int page = 0; page < pages; ++page) {
        const double height = document->pagePointSize(page).height();
        column.pageHeights.append(height);
        points += height;
    }
    const QMargins margins = view->documentMargins();
    column.spacing = view->pageSpacing();
    column.top = margins.top();
    const double documentHeight = view->verticalScrollBar()->maximum() + view->viewport()->height();
    const double pagesHeight =
        documentHeight - margins.top() - margins.bottom() - column.spacing * (pages - 1);
    if (points > 0 && pagesHeight > 0)
        column.pixelsPerPoint = pagesHeight / points;
    return column;
}

// The zoom factor that shows the pages at `pixelsPerPoint`, as the view counts it.
double zoomOfScale(const QPdfView *view, double pixelsPerPoint)
{
    const QScreen *screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const double pixelsPerPointAtOne = screen ? screen->logicalDotsPerInch() / 72.0 : 96.0 / 72.0;
    return pixelsPerPoint / pixelsPerPointAtOne;
}

} // namespace

PdfViewZoom::PdfViewZoom(QPdfView *view) : QObject(view), m_view(view)
{
    view->viewport()->installEventFilter(this);
    addViewZoomKeys(
        view, [view](double factor) { zoomAt(view, factor, QRectF(view->viewport()->rect()).center()); },
        [view] { view->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
}

void PdfViewZoom::install(QPdfView *view)
{
    new PdfViewZoom(view);
}

void PdfViewZoom::zoomAt(QPdfView *view, double factor, const QPointF &viewPos)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    QScrollBar *vertical = view->verticalScrollBar();
    QScrollBar *horizontal = view->horizontalScrollBar();
    const PageColumn before = readColumn(view);

    // The spot under the pointer: a page and how far down it (a fraction of its height).
    int page = -1;
    double fraction = 0;
    if (before.pixelsPerPoint > 0) {
        const double y = vertical->value() + viewPos.y();
        page = 0;
        while (page + 1 < before.pageHeights.size() && y >= before.pageTop(page + 1))
            ++page;
        const double height = before.pageHeights[page] * before.pixelsPerPoint;
        fraction = height > 0 ? (y - before.pageTop(page)) / height : 0;
    }
    const double width = horizontal->maximum() + view->viewport()->width();
    const double xFraction = width > 0 ? (horizontal->value() + viewPos.x()) / width : 0;

    // A fitted view zooms on from the size it shows.
    const double current = view->zoomMode() == QPdfView::ZoomMode::Custom || before.pixelsPerPoint <= 0
                               ? view->zoomFactor()
                               : zoomOfScale(view, before.pixelsPerPoint);
    view->setZoomMode(QPdfView::ZoomMode::Custom);
    view->setZoomFactor(std::clamp(current * factor, minimumZoom, maximumZoom));

    const PageColumn after = readColumn(view);
    if (page >= 0 && after.pixelsPerPoint > 0) {
        const double y = after.pageTop(page) + fraction * after.pageHeights[page] * after.pixelsPerPoint;
        vertical->setValue(int(std::lround(y - viewPos.y())));
    }
    const double newWidth = horizontal->maximum() + view->viewport()->width();
    horizontal->setValue(int(std::lround(xFraction * newWidth - viewPos.x())));
}

bool PdfViewZoom::eventFilter(QObject *watched, QEvent *event)
{
    double factor = 0;
    QPointF at;
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            factor = std::pow(1.15, wheel->angleDelta().y() / 120.0);
            at = wheel->position();
        }
    } else if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            factor = 1.0 + gesture->value();
            at = gesture->position();
        }
    }
    if (factor <= 0)
        return QObject::eventFilter(watched, event);
    zoomAt(m_view, factor, at);
    return true;
}
