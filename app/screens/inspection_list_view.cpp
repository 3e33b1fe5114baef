/*
 * Leaves free space after the last card and turns upward wheel movement at the top into a refresh
 * request. The space comes from widening the scroll range after the base class has set it; the
 * request comes from adding up wheel deltas over several events.
 */
#include "screens/inspection_list_view.h"

#include <QScrollBar>
#include <QWheelEvent>

InspectionListView::InspectionListView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("inspectionList"));
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown: a bar that comes and goes would change the viewport, whose new size would
    // move the range again (the free space below the last card keeps it from settling).
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setSpacing(0);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
}

void InspectionListView::updateGeometries()
{
    QListView::updateGeometries();
    if (!model() || model()->rowCount(rootIndex()) == 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    // Contents of 1000 in a viewport of 600 give 1000 + 150 - 600 = 550; contents of 400 give -50,
    // which becomes 0, so nothing scrolls.
    const int wanted = std::max(0, contentsSize().height() + bottomSpace - viewport()->height());
    bar->setRange(0, wanted);
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(24);
}

void InspectionListView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        // Deltas add up over events: 120 three times reaches 360 and asks once, then counting
        // starts again from 0. Any other wheel event also drops the sum.
        m_pull += delta;
        if (m_pull >= refreshPull) {
            m_pull = 0;
            emit refreshRequested();
        }
        event->accept();
        return;
    }
    m_pull = 0;
    QListView::wheelEvent(event);
}
