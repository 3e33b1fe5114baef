#include "widgets/pdf_view_zoom.h"

#include <QNativeGestureEvent>
#include <QPdfView>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PdfViewZoom::PdfViewZoom(QPdfView *view) : QObject(view), m_view(view)
{
    view->viewport()->installEventFilter(this);
}

void PdfViewZoom::install(QPdfView *view)
{
    new PdfViewZoom(view);
}

bool PdfViewZoom::eventFilter(QObject *watched, QEvent *event)
{
    double factor = 0;
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier)
            factor = std::pow(1.15, wheel->angleDelta().y() / 120.0);
    } else if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            factor = 1.0 + gesture->value();
    }
    if (factor <= 0)
        return QObject::eventFilter(watched, event);
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(std::clamp(m_view->zoomFactor() * factor, 0.25, 6.0));
    return true;
}
