#include <gtest/gtest.h>

#include "widgets/pdf_view_zoom.h"

#include <QApplication>
#include <QPdfView>
#include <QWheelEvent>

TEST(PdfViewZoom, CtrlWheelZoomsWithinItsRangeAPlainWheelScrolls)
{
    QPdfView view;
    PdfViewZoom::install(&view);
    view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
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
    for (int i = 0; i < 40; ++i)
        wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(view.zoomFactor(), 6.0, 1e-9);
    for (int i = 0; i < 80; ++i)
        wheel(-120, Qt::ControlModifier);
    EXPECT_NEAR(view.zoomFactor(), 0.25, 1e-9);
}
