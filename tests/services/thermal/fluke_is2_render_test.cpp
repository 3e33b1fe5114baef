/*
 * Builds small thermal images with known temperatures, renders them and compares single pixels
 * with values worked out by hand. The helpers form a chain: temperatures become file bytes, the
 * bytes are parsed, and the rendered PNG is decoded again for reading. Most tests use the whitehot
 * palette, where the red channel directly shows the palette entry a pixel received. The other
 * tests check the palette tables, the display scale and the written file directly, and a disabled
 * one draws a sheet to judge by eye.
 */
#include "services/thermal/fluke_is2_image.h"
#include "services/thermal/fluke_is2_service.h"
#include "support/qt_print.h"
#include "support/thermal_fixtures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// An image whose pixels have the given temperatures (counts through 0 °C at 1000, 10 per degree).
FlukeIs2Image imageOf(int width, int height, const std::vector<double> &temperatures)
{
    // The image goes through the real parser instead of being filled in directly, so every render
    // test also depends on parsing. A temperature of 25 °C becomes count 1000 + 10 · 25 = 1250;
    // rounding keeps steps of 0.1 degree. The list must hold width · height values, row by row.
    Is2Description d;
    d.width = width;
    d.height = height;
    for (double t : temperatures)
        d.counts.push_back(quint16(std::lround(1000 + 10 * t)));
    return FlukeIs2Image::parse(is2Bytes(d));
}

QImage rendered(const OwnThermalImage &image, const FlukeEdits &edits)
{
    // Decoding the PNG tests the bytes a viewer would get. The conversion to RGB888 gives every
    // test the same pixel format, whatever format the PNG decoder chose.
    return QImage::fromData(FlukeIs2Service::_renderPng(image, edits), "PNG")
        .convertToFormat(QImage::Format_RGB888);
}

// Emissivity is set to 1 so that the rendered temperatures are the ones given to imageOf. The span
// and the isotherms keep their defaults until a test sets them.
FlukeEdits view(FlirColorDist dist, FlirPalette palette = FlirPalette::whitehot)
{
    FlukeEdits edits;
    edits.emissivity = 1;
    edits.colorDist = dist;
    edits.palette = palette;
    return edits;
}

QRgb lutColour(FlirPalette palette, int entry)
{
    // The table is flat, with three bytes per entry in the order red, green, blue: entry 2
    // occupies bytes 6 to 8. The entry must lie in 0 … 255.
    const auto lut = FlukeIs2Service::_paletteLut(palette);
    return qRgb(lut[3 * entry], lut[3 * entry + 1], lut[3 * entry + 2]);
}

} // namespace

TEST(FlukeIs2RenderTest, ScaleAndDisplaySize)
{
    // The scale is 640 / width rounded up, and at least 1. So 639 already needs 2, 384 gives 1.67
    // and thus 2, and a width of 1000 is not reduced.
    const std::vector<std::pair<int, int>> scales = {{640, 1}, {639, 2}, {1000, 1}, {320, 2},
                                                     {384, 2}, {160, 4}, {1, 640},  {321, 2}};
    for (const auto &[width, scale] : scales)
        EXPECT_EQ(OwnThermalImage::scaleFor(width), scale) << width;

    const FlukeIs2Image image = imageOf(160, 120, std::vector<double>(160 * 120, 25));
    EXPECT_EQ(image.scale(), 4);
    EXPECT_EQ(rendered(image, view(FlirColorDist::linear)).size(), QSize(640, 480));
    EXPECT_TRUE(OwnThermalImage::displayFits(640, 480));
    // A single column is enlarged 640 times, and its 65,535 rows along with it, so a small file
    // could ask for a huge picture.
    EXPECT_FALSE(OwnThermalImage::displayFits(1, 65535));
}

TEST(FlukeIs2RenderTest, UniformImages)
{
    // Four pixels wide means scale 160 and a picture of 640 × 480, so (0, 0) and (639, 479) are
    // its opposite corners.
    const FlukeIs2Image image = imageOf(4, 3, std::vector<double>(12, 25));
    struct Case
    {
        FlirColorDist dist;
        // The palette entry expected over the whole picture. The cumulative share of bin 0 is 12
        // of 12 pixels, hence 255; capping that one bin changes both sides of the fraction alike,
        // so plateau agrees with histogram.
        int entry;
    };
    // The span becomes 25 … 25.1: linear gives entry 0, histogram and plateau bin 0 holding all pixels.
    for (const Case &c : std::vector<Case>{{FlirColorDist::linear, 0},
                                           {FlirColorDist::signal, 0},
                                           {FlirColorDist::histogram, 255},
                                           {FlirColorDist::plateau, 255}}) {
        const QImage picture = rendered(image, view(c.dist, FlirPalette::iron));
        EXPECT_EQ(picture.pixel(0, 0), lutColour(FlirPalette::iron, c.entry))
            << flirColorDistName(c.dist).toStdString();
        EXPECT_EQ(picture.pixel(639, 479), lutColour(FlirPalette::iron, c.entry));
    }
}

TEST(FlukeIs2RenderTest, FixedSpanAndHistogramEnds)
{
    // 0 °C and 40 °C, rendered with the span 10 … 30: below takes 0, above 255, in both modes.
    const FlukeIs2Image image = imageOf(2, 1, {0, 40});
    // Histogram mode shows that the fixed span is used: over the image's own span 0 °C would fall
    // in bin 0 with half of the pixels, giving about 128 instead of 0.
    for (FlirColorDist dist : {FlirColorDist::linear, FlirColorDist::histogram}) {
        FlukeEdits edits = view(dist);
        edits.scaleMin = 10;
        edits.scaleMax = 30;
        const QImage picture = rendered(image, edits);
        EXPECT_EQ(qRed(picture.pixel(0, 0)), 0) << flirColorDistName(dist).toStdString();
        EXPECT_EQ(qRed(picture.pixel(639, 0)), 255) << flirColorDistName(dist).toStdString();
    }
    // Only one end given: the image's own span (0 … 40); the middle pixel column lies near 20 °C.
    FlukeEdits half = view(FlirColorDist::linear);
    half.scaleMin = 10;
    const QImage picture = rendered(image, half);
    EXPECT_EQ(qRed(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(picture.pixel(639, 0)), 255);
}

TEST(FlukeIs2RenderTest, PlateauCapsEveryBin)
{
    // 128 pixels: 127 at 10 °C and one at 20 °C. Histogram: C[0] = 127 of 128; plateau caps the
    // bins at 128 / 64 = 2, so C[0] = 2 of 3.
    std::vector<double> temps(128, 10);
    temps[127] = 20;
    // The scale is 40 and the picture 640 × 320. The hot pixel is the last one, so it lies in the
    // bottom-right corner, and (0, 0) shows a cold one.
    const FlukeIs2Image image = imageOf(16, 8, temps);
    EXPECT_EQ(qRed(rendered(image, view(FlirColorDist::histogram)).pixel(0, 0)), 253); // 127/128·255
    EXPECT_EQ(qRed(rendered(image, view(FlirColorDist::plateau)).pixel(0, 0)), 170);   // 2/3·255
    // The hot pixel adds its own count of 1 to the capped 2, so the running total reaches 3 of 3.
    EXPECT_EQ(qRed(rendered(image, view(FlirColorDist::plateau)).pixel(639, 319)), 255);

    // Fewer than 128 pixels cap at 1: with 63 cold and one hot pixel, C[0] = 1 of 2.
    std::vector<double> small(64, 10);
    small[63] = 20;
    // Both bins count 1 after the cap, and 1/2 · 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(qRed(rendered(imageOf(8, 8, small), view(FlirColorDist::plateau)).pixel(0, 0)), 128);
}

TEST(FlukeIs2RenderTest, Isotherms)
{
    // 128 pixels wide: scale 5, so display column 5k + 2 samples thermal pixel k alone.
    std::vector<double> temps(128, 20);
    temps[0] = 25;
    temps[1] = 30;
    temps[2] = 35;
    temps[3] = 45;
    // With one row the picture is 5 pixels high, and row 2 is its middle. Column 5k + 2 maps back
    // to (5k + 2.5) / 5 − 0.5 = k exactly, so no neighbour is blended into the temperature being
    // tested.
    const FlukeIs2Image image = imageOf(128, 1, temps);
    const QRgb green = qRgb(60, 255, 60);
    struct Case
    {
        const char *name;
        // Holds the type, the first temperature and an optional second one, which only the
        // interval case fills in.
        FlukeIsotherm isotherm;
        std::vector<bool> coloured; // at the centre of each thermal pixel
    };
    // All limits are inclusive: 30 °C is coloured by both the interval and "below 30", and 35 °C
    // by "above 35". Interval ends may come in either order. Without a second end the interval
    // shrinks to the single temperature 35 °C, which is why 45 °C stays uncoloured there.
    const std::vector<Case> cases = {
        {"interval high end first", {FlirIsothermType::interval, 40, 30}, {false, true, true, false}},
        {"interval without a second end", {FlirIsothermType::interval, 35, {}}, {false, false, true, false}},
        {"above at the exact temperature", {FlirIsothermType::above, 35, {}}, {false, false, true, true}},
        {"below", {FlirIsothermType::below, 30, {}}, {true, true, false, false}},
    };
    for (const Case &c : cases) {
        FlukeEdits edits = view(FlirColorDist::linear);
        edits.isotherms = {c.isotherm};
        const QImage picture = rendered(image, edits);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(picture.pixel(5 * k + 2, 2) == green, c.coloured[size_t(k)]) << c.name << " " << k;
    }
}

TEST(FlukeIs2RenderTest, PaletteTables)
{
    struct Case
    {
        FlirPalette palette;
        int entry;
        QRgb colour;
    };
    // The entries sit at the ends of the tables and around their jumps. For hottest, 229 / 255 =
    // 0.898 is still grey and 230 / 255 = 0.902 is not; for coldest, 25 / 255 = 0.098 is coloured
    // and 26 / 255 = 0.102 is grey. The colorwheel runs to hue 300°, so entry 128 is hue 150.6°
    // and its blue is 30.6 / 60 · 255 = 130.
    const std::vector<Case> cases = {
        {FlirPalette::iron, 0, qRgb(0, 0, 0)},
        {FlirPalette::iron, 255, qRgb(255, 255, 230)},
        {FlirPalette::iron, 38, qRgb(40, 0, 119)},
        {FlirPalette::iron, 128, qRgb(210, 41, 89)},
        {FlirPalette::blackhot, 0, qRgb(255, 255, 255)},
        {FlirPalette::bw, 100, qRgb(100, 100, 100)},
        {FlirPalette::hottest, 229, qRgb(220, 220, 220)}, // grey up to 0.9
        {FlirPalette::hottest, 230, qRgb(255, 64, 0)},    // orange-red just above
        {FlirPalette::coldest, 25, qRgb(0, 197, 255)},
        {FlirPalette::coldest, 26, qRgb(40, 40, 40)},
        {FlirPalette::doubleRainbow, 255, qRgb(255, 0, 0)},
        {FlirPalette::colorwheel, 0, qRgb(255, 0, 0)},
        {FlirPalette::colorwheel, 255, qRgb(255, 0, 255)},
        {FlirPalette::colorwheel, 128, qRgb(0, 255, 130)},
        {FlirPalette::colorwheel6, 255, qRgb(43, 0, 255)}, // hue 250°
        {FlirPalette::colorwheel12, 0, qRgb(255, 0, 0)},
        {FlirPalette::colorwheel12, 255, qRgb(149, 0, 255)}, // hue 275°
    };
    for (const Case &c : cases)
        EXPECT_EQ(lutColour(c.palette, c.entry), c.colour)
            << flirPaletteName(c.palette).toStdString() << " " << c.entry;

    // Hues wrap around the circle: 360° equals 0° and −60° equals 300°. At 30° green is halfway
    // up, and 127.5 is rounded to 128.
    const std::vector<std::pair<double, QRgb>> hues = {
        {0, qRgb(255, 0, 0)},     {60, qRgb(255, 255, 0)},  {120, qRgb(0, 255, 0)},
        {180, qRgb(0, 255, 255)}, {240, qRgb(0, 0, 255)},   {300, qRgb(255, 0, 255)},
        {360, qRgb(255, 0, 0)},   {-60, qRgb(255, 0, 255)}, {30, qRgb(255, 128, 0)},
    };
    for (const auto &[hue, colour] : hues) {
        const auto rgb = FlukeIs2Service::_hsvToRgb(hue);
        EXPECT_EQ(qRgb(rgb[0], rgb[1], rgb[2]), colour) << hue;
    }
}

TEST(FlukeIs2RenderTest, BilinearSamplingOfTwoByTwo)
{
    // 0, 10 / 20, 30 °C at scale 320; whitehot over 0 … 30, so red = T / 30 · 255.
    const FlukeIs2Image image = imageOf(2, 2, {0, 10, 20, 30});
    const QImage picture = rendered(image, view(FlirColorDist::linear));
    ASSERT_EQ(picture.size(), QSize(640, 640));
    struct Case
    {
        int row, column, red;
    };
    // A display column c samples x' = (c + 0.5) / 320 − 0.5, limited to 0 … 1, and rows work the
    // same way. The temperature is then 10 · fx + 20 · fy. For row 160 and column 400 that is
    // 7.515625 + 0.03125 = 7.546875 °C, and 7.546875 / 30 · 255 = 64.1 gives 64.
    const std::vector<Case> cases = {
        {0, 0, 0},       // clamped to the top-left pixel
        {639, 639, 255}, // clamped to the bottom-right
        {600, 100, 170}, // y' clamped to 1, x' to 0: 20 °C
        {160, 400, 64},  // fy = 0.0015625, fx = 0.7515625: 7.546875 °C
        {400, 200, 139}, // fy = 0.7515625, fx = 0.1265625: 16.296875 °C
        {320, 320, 128}, // f = 0.5015625 both ways: 15.046875 °C
    };
    for (const Case &c : cases)
        EXPECT_EQ(qRed(picture.pixel(c.column, c.row)), c.red) << c.row << "," << c.column;
}

TEST(FlukeIs2RenderTest, RenderWritesThePicture)
{
    // The folder and the picture in it are removed when this object goes out of scope, so the file
    // must be read back within the test.
    QTemporaryDir dir;
    const FlukeIs2Image image = imageOf(4, 3, std::vector<double>(12, 25));
    const QString out = dir.filePath("x_render_1.png");
    // On success the return value is the output path itself; reading the file back then proves
    // that a complete picture was written.
    EXPECT_EQ(FlukeIs2Service::_render(image, view(FlirColorDist::linear), out), out);
    EXPECT_EQ(QImage(out).size(), QSize(640, 480));
}

// For looking at: every palette (rows) in every colour distribution (columns) of one fixture,
// written to the folder in ROVELIN_CONTACT_SHEET_DIR (default /tmp). Run with
// --gtest_also_run_disabled_tests --gtest_filter=*ContactSheet*.
TEST(FlukeIs2RenderTest, DISABLED_ContactSheet)
{
    // The scene combines a warm spot around (60, 50), a slow rise of 0.05 degree per column and a
    // checkerboard of 2 degrees in squares of 20 pixels. This shows smooth gradients and hard
    // edges in each cell.
    std::vector<double> temps;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            temps.push_back(20 + 15 * std::exp(-((x - 60) * (x - 60) + (y - 50) * (y - 50)) / 400.0) +
                            x * 0.05 + ((x / 20 + y / 20) % 2 ? 2 : 0));
    const FlukeIs2Image image = imageOf(160, 120, temps);
    const int cell = 160;
    const auto dists = flirColorDists();
    const auto palettes = flirPalettes();
    // QImage leaves new pixels uninitialised; the loops below cover the whole sheet, one cell for
    // each pair of palette and distribution.
    QImage sheet(cell * int(dists.size()), 120 * int(palettes.size()), QImage::Format_RGB888);
    QPainter painter(&sheet);
    for (int p = 0; p < palettes.size(); ++p)
        for (int d = 0; d < dists.size(); ++d) {
            FlukeEdits edits = view(dists[d], palettes[p]);
            // Only the first cell gets an isotherm, so the others show their palette undisturbed.
            if (p == 0 && d == 0)
                edits.isotherms = {{FlirIsothermType::above, 33, {}}};
            // The 640 × 480 rendering is shrunk to the 160 × 120 cell by the target rectangle.
            painter.drawImage(QRect(d * cell, p * 120, cell, 120), rendered(image, edits));
        }
    // Painting must be finished before the sheet is saved.
    painter.end();
    const QString dir = qEnvironmentVariable("ROVELIN_CONTACT_SHEET_DIR", QStringLiteral("/tmp"));
    EXPECT_TRUE(sheet.save(dir + "/thermal_contact_sheet.png"));
}
