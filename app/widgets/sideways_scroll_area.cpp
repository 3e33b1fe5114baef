/*
 * Reports a height that fits the content, so that the surrounding layout and not this area deals
 * with vertical space. The size hints are computed from the content and from whether the
 * horizontal bar is needed. Two events make the layout ask for them again: a layout request of the
 * content and a resize that changes the need for the bar.
 */
#include "widgets/sideways_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

SidewaysScrollArea::SidewaysScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Fixed makes the layout use the height of sizeHint() exactly; with the vertical bar off, a
    // smaller height would cut rows off.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SidewaysScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    content->installEventFilter(this);
    updateGeometry();
}

int SidewaysScrollArea::_contentHeight() const
{
    const QWidget *content = widget();
    if (!content)
        return 0;
    // Content that wraps is measured at the width it really gets, as its plain hint may assume
    // another one.
    const int hint = content->hasHeightForWidth() ? content->heightForWidth(viewport()->width())
                                                  : content->sizeHint().height();
    return std::max(hint, content->minimumSizeHint().height());
}

bool SidewaysScrollArea::_barNeeded() const
{
    const QWidget *content = widget();
    // A resizable content is squeezed down to its minimum width before the area scrolls, so that
    // minimum decides and not the preferred width.
    return content && content->minimumSizeHint().width() > viewport()->width();
}

QSize SidewaysScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int bar = _barNeeded() ? horizontalScrollBar()->sizeHint().height() : 0;
    const int width = widget() ? widget()->sizeHint().width() : QScrollArea::sizeHint().width();
    return {width + frame, _contentHeight() + bar + frame};
}

QSize SidewaysScrollArea::minimumSizeHint() const
{
    return {QScrollArea::minimumSizeHint().width(), sizeHint().height()};
}

bool SidewaysScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // A row shown, hidden, added or removed asks the content for a new layout: the area's own
    // height changes with it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void SidewaysScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Whether the sideways bar shows depends on the width just given.
    const bool bar = _barNeeded();
    // Only a change of the bar alters the height, so other resizes do not ask for another layout.
    if (bar != m_barShown) {
        m_barShown = bar;
        updateGeometry();
    }
}
