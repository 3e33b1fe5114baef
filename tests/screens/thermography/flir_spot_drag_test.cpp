// The drag of a spot marker over the thermal image: its centre kept on the image while it moves,
// the drop on the nearest pixel of the image, and nothing without an image.
#include "screens/thermography/flir_spot_drag.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

IrbridgeResult imageOf(qint64 width, qint64 height)
{
    IrbridgeResult result;
    result.ok = true;
    result.width = width;
    result.height = height;
    return result;
}

} // namespace

TEST(FlirSpotDragTest, TheCentreStaysOnTheImageAndDropsOnItsNearestPixel)
{
    struct Case
    {
        const char *what;
        QPointF start;
        std::vector<QPointF> moves;
        QPointF centre;
        qint64 x;
        qint64 y;
    };
    const std::vector<Case> cases = {
        {"inside", {10, 10}, {{5.6, 2.2}}, {15.6, 12.2}, 15, 12},
        {"in steps", {10, 10}, {{3, 0}, {3, 0}, {0, 4}}, {16, 14}, 16, 14},
        {"past the right and bottom edges", {300, 200}, {{400, 400}}, {320, 240}, 319, 239},
        {"past the left and top edges", {5, 5}, {{-50, -9}}, {0, 0}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<IrbridgeResult> image = imageOf(320, 240);
        FlirSpotDrag drag(image, nullptr);
        QSignalSpy changed(&drag, &FlirSpotDrag::changed);
        QSignalSpy dropped(&drag, &FlirSpotDrag::dropped);
        drag.start(7, c.start);
        for (const QPointF &delta : c.moves)
            drag.moveBy(delta);
        EXPECT_EQ(changed.count(), int(c.moves.size()) + 1);
        ASSERT_TRUE(drag.current());
        EXPECT_EQ(drag.current()->first, 7);
        EXPECT_EQ(drag.current()->second, c.centre);
        drag.drop();
        ASSERT_EQ(dropped.count(), 1);
        EXPECT_EQ(dropped.at(0).at(0).toLongLong(), 7);
        EXPECT_EQ(dropped.at(0).at(1).toLongLong(), c.x);
        EXPECT_EQ(dropped.at(0).at(2).toLongLong(), c.y);
        // The marker stays where it was dropped until the move is over.
        EXPECT_TRUE(drag.current());
        drag.reset();
        EXPECT_FALSE(drag.current());
        EXPECT_EQ(changed.count(), int(c.moves.size()) + 1);
    }
}

TEST(FlirSpotDragTest, WithoutAnImageOrADragNothingMovesOrDrops)
{
    std::optional<IrbridgeResult> image;
    FlirSpotDrag drag(image, nullptr);
    QSignalSpy dropped(&drag, &FlirSpotDrag::dropped);
    drag.moveBy({4, 4});
    drag.drop();
    EXPECT_FALSE(drag.current());

    drag.start(3, {10, 10});
    drag.moveBy({4, 4});
    drag.drop();
    ASSERT_TRUE(drag.current());
    EXPECT_EQ(drag.current()->second, QPointF(10, 10));
    EXPECT_EQ(dropped.count(), 0);

    // The image read later is the one the drag keeps to.
    image = imageOf(20, 20);
    drag.moveBy({40, 0});
    EXPECT_EQ(drag.current()->second, QPointF(20, 10));
    drag.drop();
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(1).toLongLong(), 19);
}
