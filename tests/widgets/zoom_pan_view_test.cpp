/*
 * These tests drive a ZoomPanView with mouse, wheel and key events and check how it translates
 * between view pixels and content units. Each test builds a Fixture: a content widget of 2000 by
 * 1400 with one button on it, shown in a view of 800 by 600. Positions go one way through
 * transformation() and come back through the tapped signal or toContent(), so an error in either
 * direction shows as a difference. The button records its own mouse events, which tells whether a
 * drag reached the control or the page.
 */
#include <gtest/gtest.h>

#include "widgets/app_theme.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A button that records where a drag over it went, in its own coordinates.
class DragTarget : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QPoint pressedAt;
    QPoint movedTo;

protected:
    // The position is stored before the base class handles the event, and is in the button's own
    // coordinates, so the zoom has already been taken out of it.
    void mousePressEvent(QMouseEvent *e) override
    {
        pressedAt = e->position().toPoint();
        QPushButton::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        movedTo = e->position().toPoint();
        QPushButton::mouseMoveEvent(e);
    }
};

// Only the view is deleted at the end. The content is handed to the view and not freed here, and
// the button is a child of the content.
struct Fixture
{
    Fixture()
    {
        AppTheme::apply(*qApp);
        content = new QWidget;
        content->resize(2000, 1400);
        button = new DragTarget("blok", content);
        button->setGeometry(400, 300, 200, 72);
        view = new ZoomPanView(content);
        view->setScaleRange(0.25, 4);
        view->setBoundaryMargin(200);
        view->resize(800, 600);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    ~Fixture() { delete view; }

    // Clicks at a position in the viewport and returns the content position reported. The spy
    // exists only during the click, so a count of 1 means this click and no earlier one; without a
    // signal the result is (0, 0) after a failed expectation.
    QPointF tapAt(QPoint viewPos)
    {
        QSignalSpy spy(view, &ZoomPanView::tapped);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPos);
        EXPECT_EQ(spy.count(), 1);
        return spy.isEmpty() ? QPointF() : spy.first().first().toPointF();
    }

    QWidget *content;
    DragTarget *button;
    ZoomPanView *view;
};

// Rounds to whole view pixels, since mouse events are sent at those. At scale 1 this may shift the
// content position by half a unit, which the tolerances of the callers allow for.
QPoint viewPosOf(ZoomPanView *view, QPointF contentPos)
{
    return view->transformation().map(contentPos).toPoint();
}

} // namespace

TEST(ZoomPanViewTest, TapsGiveContentCoordinatesAtAnyZoomAndPan)
{
    Fixture f;
    const QPointF target(150, 120);
    const QPointF atOne = f.tapAt(viewPosOf(f.view, target));
    EXPECT_NEAR(atOne.x(), target.x(), 1.0);
    EXPECT_NEAR(atOne.y(), target.y(), 1.0);

    f.view->zoomAt(2.5, QPointF(300, 200));
    EXPECT_DOUBLE_EQ(f.view->scale(), 2.5);
    // Pan with a drag on empty content.
    QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, QPoint(700, 500));
    QTest::mouseMove(f.view->viewport(), QPoint(650, 460));
    QTest::mouseMove(f.view->viewport(), QPoint(600, 420));
    QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, QPoint(600, 420));
    const QPointF afterZoom = f.tapAt(viewPosOf(f.view, target));
    // At scale 2.5 one view pixel is 0.4 content units, so the tolerance can be tighter than at
    // scale 1.
    EXPECT_NEAR(afterZoom.x(), target.x(), 0.5);
    EXPECT_NEAR(afterZoom.y(), target.y(), 0.5);
}

TEST(ZoomPanViewTest, ScaleStaysInRangeAndResetGivesIdentity)
{
    Fixture f;
    f.view->zoomAt(100, QPointF(10, 10));
    EXPECT_DOUBLE_EQ(f.view->scale(), 4);
    f.view->zoomAt(1e-6, QPointF(10, 10));
    EXPECT_DOUBLE_EQ(f.view->scale(), 0.25);
    // One wheel step is 120 in Qt, so this is 40 steps at once with Ctrl held. The scale starts at
    // the lower limit of 0.25 and has to stop at 4.
    QWheelEvent wheel(QPointF(100, 100), f.view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, 120 * 40), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(f.view->scale(), 4);

    f.view->resetTransformation();
    const QTransform t = f.view->transformation();
    EXPECT_DOUBLE_EQ(t.m11(), 1);
    EXPECT_DOUBLE_EQ(t.m22(), 1);
    EXPECT_NEAR(t.dx(), 0, 0.5);
    EXPECT_NEAR(t.dy(), 0, 0.5);
}

TEST(ZoomPanViewTest, AChildControlKeepsItsDragAndThePageDoesNotPan)
{
    Fixture f;
    f.view->zoomAt(2, QPointF(0, 0));
    const QTransform before = f.view->transformation();
    QSignalSpy taps(f.view, &ZoomPanView::tapped);
    const QPoint start = viewPosOf(f.view, QPointF(450, 320));
    QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(f.view->viewport(), start + QPoint(40, 20));
    QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, start + QPoint(40, 20));
    // The press was aimed at content (450, 320) and the button starts at (400, 300), which leaves
    // (50, 20) inside the button.
    EXPECT_NEAR(f.button->pressedAt.x(), 50, 1);
    EXPECT_NEAR(f.button->pressedAt.y(), 20, 1);
    // 40 view pixels at zoom 2 are 20 content units.
    EXPECT_NEAR(f.button->movedTo.x(), 70, 1);
    EXPECT_NEAR(f.button->movedTo.y(), 30, 1);
    EXPECT_EQ(f.view->transformation(), before);
    // A press that a control takes is no tap on the page either.
    EXPECT_EQ(taps.count(), 0);
}

TEST(ZoomPanViewTest, TheKeysZoomAroundTheMiddleAndCtrlZeroFitsAgain)
{
    Fixture f;
    f.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.view));
    // The middle is computed in floating point, as the centre of a QRect would be rounded to a
    // whole pixel.
    const QPointF middle = QRectF(f.view->viewport()->rect()).center();
    const QPointF underMiddle = f.view->toContent(middle);
    QTest::keyClick(f.view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(f.view->scale(), 1.25, 1e-9);
    // Ctrl with the equals key zooms in as well. Each step multiplies by 1.25, so two steps give
    // 1.5625 and one step back gives 1.25 again.
    QTest::keyClick(f.view, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(f.view->scale(), 1.5625, 1e-9);
    const QPointF still = f.view->toContent(middle);
    EXPECT_NEAR(still.x(), underMiddle.x(), 1.0);
    EXPECT_NEAR(still.y(), underMiddle.y(), 1.0);
    QTest::keyClick(f.view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(f.view->scale(), 1.25, 1e-9);
    QTest::keyClick(f.view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(f.view->transformation(), QTransform());
}
