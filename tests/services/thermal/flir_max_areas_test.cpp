/*
 * Checks how the maximum areas of an image are kept in a JSON side file: decoding keeps the
 * entries before the first fault, and writing an empty list deletes the file.
 */
#include "services/thermal/flir_max_areas.h"
#include "support/qt_print.h"
#include "support/thermal_fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FlirMaxAreasTest, ReadingStopsAtTheFirstFault)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        int count;
    };
    // x and y must be whole numbers, while left and top may be fractions. A fault in the second
    // entry leaves the first one (count 1); a fault in the first also loses the sound entry behind
    // it (count 0).
    const std::vector<Case> cases = {
        {"two entries", R"([{"x":1,"y":2,"left":-3,"top":-2},{"x":5,"y":6,"left":1.5,"top":2}])", 2},
        {"a real x ends reading", R"([{"x":1,"y":2,"left":0,"top":0},{"x":1.5,"y":2,"left":0,"top":0}])", 1},
        {"a text for top", R"([{"x":1,"y":2,"left":0,"top":"0"},{"x":1,"y":2,"left":0,"top":0}])", 0},
        {"missing left", R"([{"x":1,"y":2,"top":0}])", 0},
        {"not a list", R"({"x":1})", 0},
        {"not JSON", "[{", 0},
        {"empty", "", 0},
        {"a number too large for x", R"([{"x":18446744073709551615,"y":2,"left":0,"top":0}])", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeMaxAreas(c.text).size(), c.count) << c.name;
    // Only left and top are stored, so decoding has to supply the 8 × 8 size itself.
    const QList<FlirMaxArea> areas = decodeMaxAreas(cases[0].text);
    EXPECT_EQ(areas[1].area, QRectF(1.5, 2, 8, 8));
}

TEST(FlirMaxAreasTest, WrittenCompactAndRemovedWhenEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IR.jpg.areas.json");
    writeMaxAreasFile(path,
                      {FlirMaxArea{636, 0, QRectF(634, -4, 8, 8)}, FlirMaxArea{5, 6, QRectF(1.5, 2, 8, 8)}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"([{"x":636,"y":0,"left":634,"top":-4},{"x":5,"y":6,"left":1.5,"top":2}])");
    file.close();
    EXPECT_EQ(readMaxAreasFile(path).size(), 2);
    writeMaxAreasFile(path, {});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(readMaxAreasFile(path).isEmpty());
}
