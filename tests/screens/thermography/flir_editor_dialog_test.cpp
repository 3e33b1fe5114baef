/*
 * Drives the thermal image editor through its widgets and its state object, from opening a source
 * to saving or discarding. Opening makes a stamped working copy in the temporary folder; each edit
 * changes that copy and leads to a new numbered rendering, and saving writes the copy and its side
 * files back to the source. Commands finish later than the click that starts them, so the tests
 * wait for the state to be idle before reading results. IS2 images run without the external tool,
 * while FLIR images run against a fake tool with fixed answers or against the real one.
 */
#include "screens/thermography/flir_editor_dialog.h"

#include "screens/thermography/flir_editor_controls.h"
#include "screens/thermography/flir_editor_image_panel.h"
#include "screens/thermography/flir_image_canvas.h"

#include "peers/fake_irbridge.h"
#include "services/platform/app_paths.h"
#include "services/thermal/irbridge_service.h"
#include "support/qt_print.h"
#include "support/test_env.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fixtures;

namespace {

// An IS2 image of 160 × 120 (640 × 480 on screen): 20 °C, warmer at thermal pixel (5, 10) and
// in the top-right corner, two markers, a small photo.
QByteArray sampleIs2()
{
    // Counts are stored row by row, so pixel (x, y) is at y * 160 + x and (5, 10) is at 1605. The
    // screen image is four times as large: that pixel covers display pixels 20 to 23 across and 40
    // to 43 down, and its marker is at (22, 42).
    Is2Description d;
    d.width = 160;
    d.height = 120;
    d.counts.assign(160 * 120, 1200);
    d.counts[size_t(10 * 160 + 5)] = 1400;
    // Covers display pixels 636 to 639 across and 0 to 3 down, the target of the search at the
    // top-right edge.
    d.counts[size_t(0 * 160 + 159)] = 1500;
    // Covers display pixels 200 to 203 both ways; the max spot that is moved to (201, 203) has to
    // find it.
    d.counts[size_t(50 * 160 + 50)] = 1450;
    d.markers = {{"P1", 5, 10, true, 0, 0}, {"P2", 100, 100, true, 0, 0}};
    d.photoWidth = 2;
    d.photoHeight = 1;
    d.photo = {0xF800, 0x001F};
    return is2Bytes(d);
}

QByteArray readBytes(const QString &path)
{
    // An unreadable file gives a marker text instead of nothing, so a missing file is not taken
    // for an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

QStringList stampFiles(const QString &stamp)
{
    // Finds what one editing session has in the temporary folder, the working copy, its side files
    // and the renderings alike, since the stamp is part of their names. An empty list after
    // closing means the session cleaned up.
    return QDir(AppPaths::tempDir())
        .entryList({QStringLiteral("*") + stamp + QStringLiteral("*")}, QDir::Files);
}

// Holds one editor at a time over a shown window, with helpers that act on it by pixel position or
// by object name. Tests that need the tool choose it before calling open(), because opening
// already loads the image.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        window.resize(1366, 768);
        window.show();
        // Sources belong under this folder: saving writes back to files here and leaves those
        // elsewhere alone.
        photos = QDir(AppPaths::documentsDir()).filePath("photos/1");
        QDir().mkpath(photos);
    }
    // Deletes the editor while the window and the environment still exist. A test may delete it
    // earlier, as the QPointer is then null and deleting null does nothing.
    void TearDown() override { delete dialog; }

    QString writeSource(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(photos).filePath(name);
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    FlirEditorDialog *open(const QString &path, FlirEditorOptions options = {})
    {
        // Replaces the pointer without deleting an earlier editor, so a test that opens a second
        // one deletes the first itself.
        dialog = new FlirEditorDialog(&window, path, options);
        dialog->open();
        // The window has to be on screen and laid out before press() can map image pixels to view
        // positions; the wait for idle then covers the first load and rendering.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(idle());
        return dialog;
    }

    bool idle(int timeoutMs = 20000)
    {
        // Gives false on a timeout and also when the editor no longer exists, so the lambda never
        // follows a null pointer.
        return uitest::waitUntil([&] { return dialog && !dialog->state()->_busy(); }, timeoutMs);
    }

    // Presses the image over pixel (x, y).
    void press(qint64 x, qint64 y)
    {
        // Maps image coordinates to the view under the current zoom and pan. The quarter pixel
        // keeps the truncation to whole view pixels from slipping to a neighbour: at zoom 1
        // without an offset, 300 becomes 300.25 and then 300 again, where 299.999 would have
        // become 299.
        ZoomPanView *view = dialog->imagePanel()->imageView();
        const QPointF at = view->transformation().map(QPointF(x + 0.25, y + 0.25));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(int(at.x()), int(at.y())));
    }

    // A missing widget is reported under its object name, which tells more than the failing line
    // alone.
    template <typename T> T *find(const QString &name)
    {
        T *widget = dialog->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }

    // Looks for the common base class, so push buttons and tool buttons both work.
    void click(const QString &name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }

    QString status() const { return dialog->state()->_status().value_or(QString()); }

    // The entry of the spot at (x, y) in "Meetpunten".
    QWidget *spotCard(qint64 x, qint64 y) const
    {
        // The leading underscore keeps (22, 42) from matching an entry at (122, 42). The part
        // between prefix and suffix is left open, so the caller need not know it.
        const QString suffix = QStringLiteral("_%1_%2").arg(x).arg(y);
        for (QWidget *w : dialog->findChildren<QWidget *>())
            if (w->objectName().startsWith("spot_") && w->objectName().endsWith(suffix))
                return w;
        return nullptr;
    }

    const FlirSpot *spotAt(qint64 x, qint64 y) const
    {
        // Needs a loaded result. The pointer leads into the current list of spots, so after an
        // edit the tests look the spot up again or use an id they copied beforehand.
        for (const FlirSpot &s : dialog->state()->_result()->spots)
            if (s.x() == x && s.y() == y)
                return &s;
        return nullptr;
    }

    // Declared first, so it is set up before the window and outlives it.
    TestEnv env;
    QWidget window;
    QString photos;
    QPointer<FlirEditorDialog> dialog;
};

} // namespace

// The working copy keeps the source's extension, letter case included, and only the last one of
// several. A name without an extension gets .jpg, and a dot in a folder name, as in /a.b/x, does
// not count as one.
TEST(FlirEditorFilesTest, WorkingCopyNames)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"/p/IR_1.jpg", "/t/flir_editor_work_42.jpg"},  {"/p/IR_1.IS2", "/t/flir_editor_work_42.IS2"},
        {"/p/a.b.jpeg", "/t/flir_editor_work_42.jpeg"}, {"/p/scan", "/t/flir_editor_work_42.jpg"},
        {"/a.b/x", "/t/flir_editor_work_42.jpg"},
    };
    for (const auto &[source, expected] : cases)
        EXPECT_EQ(FlirWorkingCopy::_workingPathFor(source, "/t", "42"), expected) << source.toStdString();
}

// The cases pin the range from -40 to 150 and the span from 0.5 to 190. A level too near an end is
// shifted to keep the span whole: span 20 at level 145 would reach 155, so it becomes 130 to 150.
// A span of 0.1 at level 10 widens to 9.75 to 10.25.
TEST(FlirEditorScaleTest, SpanAndLevel)
{
    struct Case
    {
        double span, level, low, high;
    };
    const std::vector<Case> cases = {
        {190, 55, -40, 150}, {190, -30, -40, 150}, {190, 149, -40, 150},   {20, 145, 130, 150},
        {20, -35, -40, -20}, {20, 60, 50, 70},     {0.1, 10, 9.75, 10.25}, {400, 0, -40, 150},
    };
    for (const Case &c : cases) {
        const auto [low, high] = FlirEditorState::_spanLevel(c.span, c.level);
        EXPECT_DOUBLE_EQ(low, c.low) << c.span << " " << c.level;
        EXPECT_DOUBLE_EQ(high, c.high) << c.span << " " << c.level;
    }
}

// One long session through every kind of edit, ending in a save. The steps build on each other:
// later ones use the spots, areas and open sections left by earlier ones.
TEST_F(EditorTest, Is2ImageWithoutTheToolEveryCommandAndSaving)
{
    NoIrbridge noTool;
    // The areas file has to lie beside the source before the editor opens, because it is copied
    // along with the image.
    const QString source = writeSource("IR_0001.IS2", sampleIs2());
    // One area under the first marker's display position (22, 42), one under no spot.
    ASSERT_TRUE(writeFile(source + ".areas.json",
                          R"([{"x":22,"y":42,"left":18,"top":38},{"x":7,"y":7,"left":3,"top":3}])"));
    open(source);

    const QString tempDir = AppPaths::tempDir();
    EXPECT_EQ(dialog->state()->workingCopy().path(),
              tempDir + "/flir_editor_work_" + dialog->state()->workingCopy().stamp() + ".IS2");
    EXPECT_TRUE(QFileInfo::exists(dialog->state()->workingCopy().path()));
    EXPECT_EQ(readBytes(dialog->state()->workingCopy().path() + ".areas.json"),
              readBytes(source + ".areas.json"));
    // Both areas are loaded, also the one under no spot; it goes only when saving.
    EXPECT_EQ(dialog->state()->_maxAreas().size(), 2);
    ASSERT_TRUE(dialog->state()->_result());
    EXPECT_EQ(dialog->state()->_result()->width, 640);
    ASSERT_TRUE(dialog->state()->_renderPath());
    EXPECT_EQ(*dialog->state()->_renderPath(),
              tempDir + "/flir_editor_" + dialog->state()->workingCopy().stamp() + "_1.png");
    // A load that succeeds leaves the status empty, so texts seen later come from the edits.
    EXPECT_FALSE(dialog->state()->_status());
    EXPECT_EQ(dialog->imagePanel()->canvas()->markerIds().size(), 2);

    // The temperature under the pointer.
    press(20, 40);
    // The reading arrives after the press. Display pixel (20, 40) is thermal pixel (20 / 4, 40 /
    // 4) = (5, 10), the warm one, so forty-odd degrees are expected where the surroundings have
    // 20.
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->state()->reading().has_value(); }));
    EXPECT_TRUE(QRegularExpression(R"(^4\d\.\d\d °C  \(20, 40\)$)")
                    .match(dialog->imagePanel()->readingLabel()->text())
                    .hasMatch())
        << dialog->imagePanel()->readingLabel()->text().toStdString();

    // A spot.
    dialog->controls()->setSectionOpen("Meetgereedschap", true);
    click("tool_Spot");
    press(300, 200);
    ASSERT_TRUE(idle());
    const FlirSpot *added = spotAt(300, 200);
    ASSERT_TRUE(added);
    EXPECT_EQ(status(), "Spot toegevoegd: " + QString::number(added->temperature(), 'f', 1) + " °C");

    // Max 8×8 at the top-right edge: only pixels inside the image are searched.
    click("tool_Max 8×8");
    // The area starts four pixels left of and above the press, at (634, -3), and runs to (641, 4).
    // Inside the image that leaves 634 to 639 across and 0 to 4 down; the hottest block begins at
    // (636, 0), and its first pixel gets the spot.
    press(638, 1);
    ASSERT_TRUE(idle());
    const FlirSpot *hottest = spotAt(636, 0);
    ASSERT_TRUE(hottest) << status().toStdString();
    EXPECT_EQ(status(), "Max 8×8: " + QString::number(hottest->temperature(), 'f', 1) + " °C op (636, 0)");
    EXPECT_GT(hottest->temperature(), 45);
    // The area is filed under the spot found, yet it lies around the point pressed and is not cut
    // off at the image edge.
    EXPECT_EQ(dialog->state()->_maxAreas().value({636, 0}), QRectF(634, -3, 8, 8));
    // Copied now, because the spot is looked up anew after the move.
    const qint64 maxId = hottest->id();

    // Moving the max-area spot searches around the drop point; its area follows.
    dialog->controls()->setSectionOpen("Meetpunten", true);
    QWidget *card = spotCard(636, 0);
    ASSERT_TRUE(card);
    // The fields are sought inside the card, as object names such as "spotX" say nothing about
    // which spot they belong to.
    auto *xField = card->findChild<QLineEdit *>("spotX");
    auto *yField = card->findChild<QLineEdit *>("spotY");
    xField->setText("201");
    yField->setText("203");
    // Around (201, 203) the area starts at (197, 199) and ends at (204, 206). The warm block at
    // 200 to 203 lies inside it, so the spot settles on (200, 200) and not on the typed position.
    QTest::mouseClick(card->findChild<QPushButton *>("applySpot"), Qt::LeftButton);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(spotAt(200, 200));
    EXPECT_EQ(status(), QStringLiteral("Spot %1 verplaatst naar (200, 200): %2 °C")
                            .arg(maxId)
                            .arg(QString::number(spotAt(200, 200)->temperature(), 'f', 1)));
    // The area must move to the new key; an entry left under the old position would belong to no
    // spot.
    EXPECT_FALSE(dialog->state()->_maxAreas().contains({636, 0}));
    EXPECT_EQ(dialog->state()->_maxAreas().value({200, 200}), QRectF(197, 199, 8, 8));

    // Removing it drops its area.
    card = spotCard(200, 200);
    ASSERT_TRUE(card);
    QTest::mouseClick(card->findChild<QToolButton *>("removeSpot"), Qt::LeftButton);
    ASSERT_TRUE(idle());
    EXPECT_EQ(status(), QStringLiteral("Spot %1 verwijderd").arg(maxId));
    EXPECT_FALSE(dialog->state()->_maxAreas().contains({200, 200}));
    // Removing one spot leaves the area of another untouched.
    EXPECT_TRUE(dialog->state()->_maxAreas().contains({22, 42}));

    // Parameters and an isotherm.
    dialog->controls()->setSectionOpen("Thermische parameters", true);
    click("applyParams");
    ASSERT_TRUE(idle());
    EXPECT_EQ(status(), "Thermische parameters toegepast");
    dialog->controls()->setSectionOpen("Isothermen", true);
    click("addIsotherm");
    ASSERT_TRUE(idle());
    EXPECT_EQ(status(), "Isotherm toegevoegd");

    // A palette change while a spot is being placed keeps the spot.
    click("tool_Spot");
    press(400, 300);
    // Clicked without waiting for the spot placed just before, so the two operations overlap. Both
    // must survive: the spot in the result and the palette in the state.
    click("palette_rainbow");
    ASSERT_TRUE(idle());
    EXPECT_TRUE(spotAt(400, 300));
    EXPECT_EQ(dialog->state()->_palette(), FlirPalette::rainbow);
    EXPECT_TRUE(find<QPushButton>("palette_rainbow")->isChecked());
    EXPECT_FALSE(find<QPushButton>("palette_iron")->isChecked());
    EXPECT_EQ(dialog->imagePanel()->colouringLabel()->text(), "Palet: Rainbow  |  Lineair (temp.)");

    // Renderings are numbered in order.
    const QStringList renders = dialog->state()->workingCopy().tempFiles();
    // The first file ends in _1.png, the second in _2.png; a gap or a swap in the list fails here.
    for (qsizetype i = 0; i < renders.size(); ++i)
        EXPECT_TRUE(renders[i].endsWith(QStringLiteral("_%1.png").arg(i + 1)));

    // Saving writes the copy and its side files back; the areas file holds only areas under spots.
    const QString stamp = dialog->state()->workingCopy().stamp();
    // Read before saving, since the working copy is gone once the editor has closed.
    const QByteArray working = readBytes(dialog->state()->workingCopy().path());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->isVisible(); }));
    ASSERT_TRUE(dialog->result());
    EXPECT_EQ(dialog->result()->palette, FlirPalette::rainbow);
    // The manual scale was never turned on, so the result carries no scale ends.
    EXPECT_FALSE(dialog->result()->scaleMin);
    EXPECT_EQ(readBytes(source), working);
    EXPECT_EQ(readBytes(source + ".areas.json"), R"([{"x":22,"y":42,"left":18,"top":38}])");
    EXPECT_TRUE(QFileInfo::exists(source + ".json"));
    EXPECT_EQ(stampFiles(stamp), QStringList());
}

// Refuses the discard once and confirms it once, after a real edit. The source and its side files
// must come out byte for byte as they were.
TEST_F(EditorTest, DiscardingLeavesTheSourceAsItWas)
{
    NoIrbridge noTool;
    const QString source = writeSource("IR_0002.IS2", sampleIs2());
    // An existing side file with known content shows whether discarding touches it.
    ASSERT_TRUE(writeFile(source + ".json", "{}"));
    const QByteArray image = readBytes(source);
    open(source);
    dialog->state()->setTool(MeasurementTool::spot);
    press(100, 100);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(spotAt(100, 100));
    // Taken while the editor is open, to look for leftovers after it has closed.
    const QString stamp = dialog->state()->workingCopy().stamp();

    // "Annuleren" keeps the editor open; "Verwerpen" closes it without a result.
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Wijzigingen verwerpen?");
        d->cancelButton()->click();
    });
    // The answer to the question is arranged before this click, because the question is put and
    // answered while the click is handled. The second question therefore needs its own
    // arrangement.
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *d) {
        EXPECT_EQ(d->confirmButton()->text(), "Verwerpen");
        d->confirmButton()->click();
    });
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_FALSE(dialog->result());
    EXPECT_EQ(readBytes(source), image);
    EXPECT_EQ(readBytes(source + ".json"), "{}");
    // The edit must not leave a side file that was not there before.
    EXPECT_FALSE(QFileInfo::exists(source + ".areas.json"));
    EXPECT_EQ(stampFiles(stamp), QStringList());
}

// Both scale ends are given, so the editor opens with the manual scale on and hands the same ends
// back on saving.
TEST_F(EditorTest, ScaleInputsAndSpotEntries)
{
    NoIrbridge noTool;
    const QString source = writeSource("IR_0003.IS2", sampleIs2());
    FlirEditorOptions options;
    options.scaleMin = 10;
    options.scaleMax = 60;
    open(source, options);
    EXPECT_TRUE(dialog->state()->_manualScale());
    EXPECT_EQ(dialog->state()->_scaleMin(), 10);
    EXPECT_EQ(dialog->state()->_scaleMax(), 60);

    // A spot entry refuses non-integers and keeps values on the image.
    dialog->controls()->setSectionOpen("Meetpunten", true);
    QWidget *card = spotCard(22, 42);
    ASSERT_TRUE(card);
    auto *xField = card->findChild<QLineEdit *>("spotX");
    xField->setText("2.5");
    QTest::mouseClick(card->findChild<QPushButton *>("applySpot"), Qt::LeftButton);
    SnackBar *bar = SnackBar::current(dialog);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), "Voer geldige gehele x- en y-waarden in.");
    EXPECT_EQ(bar->duration(), std::chrono::milliseconds(4000));
    // The image is 640 wide, so 5000 is brought back to the last column, 639. The field shows the
    // corrected value, and Return applies it as the button does.
    xField->setText("5000");
    QTest::keyClick(xField, Qt::Key_Return);
    EXPECT_EQ(xField->text(), "639");
    ASSERT_TRUE(idle());
    EXPECT_TRUE(spotAt(639, 42));

    // Parameters outside a slider's range go out unchanged.
    dialog->state()->setParams(0.95, 1, 200, 50);
    dialog->controls()->setSectionOpen("Thermische parameters", true);
    // The label keeps the true 200 while the slider stands at its end, 15000. The slider must not
    // pull the value back into its own range.
    EXPECT_EQ(find<QLabel>("paramValue_Geref. temp. (°C)")->text(), "200");
    EXPECT_EQ(find<QSlider>("param_Geref. temp. (°C)")->value(), 15000);

    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->isVisible(); }));
    ASSERT_TRUE(dialog->result());
    EXPECT_EQ(dialog->result()->scaleMin, 10.0);
    EXPECT_EQ(dialog->result()->scaleMax, 60.0);
}

// One end alone is not a manual scale: the given 10 is dropped and both ends start from the
// image's scale, ready for when the box is ticked.
TEST_F(EditorTest, OneScaleEndStartsFromTheImagesScale)
{
    NoIrbridge noTool;
    const QString source = writeSource("IR_0004.IS2", sampleIs2());
    FlirEditorOptions options;
    options.scaleMin = 10;
    open(source, options);
    EXPECT_FALSE(dialog->state()->_manualScale());
    ASSERT_TRUE(dialog->state()->_result() && dialog->state()->_result()->scale);
    EXPECT_EQ(dialog->state()->_scaleMin(), dialog->state()->_result()->scale->min);
    EXPECT_EQ(dialog->state()->_scaleMax(), dialog->state()->_result()->scale->max);
    EXPECT_FALSE(find<QWidget>("scaleRow_Min:")->isVisible());
    auto *manual = find<QCheckBox>("manualScale");
    // Aimed at the box at the left. A check box reacts only on its box and text, so a click in the
    // middle of a wide one could miss.
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, manual->height() / 2));
    EXPECT_TRUE(dialog->state()->_manualScale());
    EXPECT_TRUE(find<QWidget>("scaleRow_Min:")->isVisible());
    ASSERT_TRUE(idle());
}

// The scale and distribution controls that the other cases leave alone reach the editor's state:
// the distribution chips, the scale ends' sliders and the letting go of a slider.
TEST_F(EditorTest, DistributionAndScaleSlidersReachTheState)
{
    NoIrbridge noTool;
    open(writeSource("IR_0003.IS2", sampleIs2()));
    ASSERT_TRUE(dialog->state()->_result());

    dialog->controls()->setSectionOpen("Kleurverdeling", true);
    click("dist_histogram");
    // Checked before waiting: the choice is in the state at once, and only the rendering comes
    // later.
    EXPECT_EQ(dialog->state()->_colorDist(), FlirColorDist::histogram);
    EXPECT_TRUE(find<QPushButton>("dist_histogram")->isChecked());
    EXPECT_FALSE(find<QPushButton>("dist_linear")->isChecked());
    ASSERT_TRUE(idle());

    dialog->state()->setManualScale(true);
    ASSERT_TRUE(idle());
    auto *low = find<QSlider>("slider_Min:");
    auto *high = find<QSlider>("slider_Max:");
    // The sliders count in tenths of a degree, so -300 is -30 °C and 700 is 70 °C. The span shown
    // follows as 70 - (-30) = 100.
    low->setValue(-300);
    high->setValue(700);
    EXPECT_NEAR(dialog->state()->_scaleMin(), -30, 1e-9);
    EXPECT_NEAR(dialog->state()->_scaleMax(), 70, 1e-9);
    EXPECT_EQ(find<QLabel>("value_Span:")->text(), "100.0 °C");
    // Taken after the values have changed, so the difference below is due to letting go of the
    // slider.
    const std::optional<QString> before = dialog->state()->_renderPath();
    // Setting a value in code does not make Qt send this signal, so it is sent by hand.
    emit low->sliderReleased();
    ASSERT_TRUE(idle());
    EXPECT_NE(dialog->state()->_renderPath(), before);
}

// A fake tool with fixed answers allows values that a real image would hardly give, such as a
// scale far beyond the sliders. Its recorded calls show what the editor sent.
TEST_F(EditorTest, ImagePanelWithTheStandInTool)
{
    FakeIrbridge tool;
    ASSERT_TRUE(tool.ok());
    tool.setStdout(R"({"ok": true, "width": 320, "height": 240, "temperature": 33.3,
        "scale": {"min": 100, "max": 300},
        "spots": [{"id": 1, "label": "Sp1", "x": 10, "y": 20, "temperature": 30.5, "state": 1},
                  {"id": 2, "label": "Sp2", "x": 50, "y": 60, "temperature": 99, "state": 2}]})");
    QByteArray pixels;
    // Three bytes per pixel for the whole 320 × 240 picture. The length is passed along, so
    // exactly three bytes are added each time.
    for (int i = 0; i < 320 * 240; ++i)
        pixels.append("\x40\x80\xC0", 3);
    tool.setPpm(FakeIrbridge::ppm(320, 240, pixels));
    const QString source = writeSource("FLIR0001.jpg", "FLIR");
    open(source);

    // Only readable spots get a marker; the image's own scale puts Span and Level at their ends.
    EXPECT_EQ(dialog->imagePanel()->canvas()->markerIds(), QList<qint64>{1});
    // 300 - 100 gives the span and (100 + 300) / 2 the level, both 200. The labels show these true
    // values, while the sliders stop at 190.0 and 150.0, stored in tenths.
    EXPECT_EQ(find<QLabel>("value_Span:")->text(), "200.0 °C");
    EXPECT_EQ(find<QLabel>("value_Level:")->text(), "200.0 °C");
    EXPECT_EQ(find<QSlider>("slider_Span:")->value(), 1900);
    EXPECT_EQ(find<QSlider>("slider_Level:")->value(), 1500);
    EXPECT_EQ(dialog->imagePanel()->colouringLabel()->text(), "Palet: Iron  |  Lineair (temp.)");

    // A marker dragged past the right edge lands on the last pixel.
    QWidget *marker = dialog->imagePanel()->canvas()->marker(1);
    ASSERT_TRUE(marker);
    ZoomPanView *view = dialog->imagePanel()->imageView();
    // Marker geometry is in image coordinates, but the mouse acts on the view, so the centre goes
    // through the transformation.
    const QPoint start = view->transformation().map(QPointF(marker->geometry().center())).toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    for (int dx = 40; dx <= 800; dx += 40)
        QTest::mouseMove(view->viewport(), start + QPoint(dx, 0));
    ASSERT_TRUE(dialog->state()->drag()->current());
    // While dragging, the position is held at the image edge, 320. On release it becomes a pixel,
    // and the last column is 319.
    EXPECT_EQ(dialog->state()->drag()->current()->second.x(), 320.0);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start + QPoint(800, 0));
    ASSERT_TRUE(idle());
    bool moved = false;
    for (const QStringList &call : tool.calls())
        if (call.value(0) == "move-spot")
            moved = call.mid(3) == QStringList{"1", "319", "20"};
    EXPECT_TRUE(moved);
    EXPECT_FALSE(dialog->state()->drag()->current());

    // Zoom: buttons, slider text, and 100% undoing any pan.
    const QTransform opening = view->transformation();
    QTest::mouseClick(find<QToolButton>("zoomIn"), Qt::LeftButton);
    EXPECT_EQ(dialog->imagePanel()->zoomLabel()->text(), "125%");
    // Sets a pan by hand on top of the zoom; the reset must restore the opening transformation,
    // offset included.
    view->setTransformation(QTransform(1.25, 0, 0, 1.25, 15, 12));
    QTest::mouseClick(find<QToolButton>("zoomReset"), Qt::LeftButton);
    EXPECT_EQ(dialog->imagePanel()->zoomLabel()->text(), "100%");
    EXPECT_EQ(view->transformation(), opening);
    // More clicks than it takes to reach the smallest zoom, which is a quarter.
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(find<QToolButton>("zoomOut"), Qt::LeftButton);
    EXPECT_EQ(dialog->imagePanel()->_zoom(), 0.25);
    dialog->imagePanel()->_setZoom(1.0);

    // A rendering that vanished.
    QFile::remove(*dialog->state()->_renderPath());
    // The zoom does not change here, yet setting it makes the panel look for the file again and
    // report that it is gone.
    dialog->imagePanel()->_setZoom(1.0);
    EXPECT_TRUE(dialog->imagePanel()->imageMessage()->isVisible());
    EXPECT_EQ(dialog->imagePanel()->imageMessage()->text(), "Render niet gevonden");
}

// Runs the form through valid and unreadable input and compares the words that reach the tool. The
// same form is reused for all cases, so texts from one case are still there when the next begins.
TEST_F(EditorTest, IsothermFormSendsWhatReads)
{
    FakeIrbridge tool;
    tool.setStdout(R"({"ok": true, "width": 32, "height": 24})");
    tool.setPpm(FakeIrbridge::ppm(1, 1, "abc"));
    open(writeSource("FLIR0003.jpg", "FLIR"));
    dialog->controls()->setSectionOpen("Isothermen", true);
    auto *first = find<QLineEdit>("isoFirst");
    EXPECT_EQ(first->text(), "40");
    EXPECT_EQ(find<QLineEdit>("isoSecond")->text(), "45");
    // The second temperature is for the interval only, and the form does not open on that type.
    EXPECT_FALSE(find<QLineEdit>("isoSecond")->isVisible());

    // Gives the arguments of the latest isotherm call, or an empty list if there was none; the
    // first three words of the call are left out.
    auto lastIsotherm = [&] {
        QStringList words;
        for (const QStringList &call : tool.calls())
            if (call.value(0) == "add-isotherm")
                words = call.mid(3);
        return words;
    };
    struct Case
    {
        const char *segment, *first, *second;
        QStringList words; // empty: nothing sent
    };
    // Without a usable second temperature the first plus 5 is sent: "below" 12.5 gives 17.5,
    // although the hidden field holds 99, and an interval from 30 to "abc" gives 35. "4,5" does
    // not read as a number because of its comma, so nothing is sent.
    const std::vector<Case> cases = {
        {"iso_Boven", "40", "45", {"above", "40.0", "45.0", "iron"}},
        {"iso_Onder", "12.5", "99", {"below", "12.5", "17.5", "iron"}},
        {"iso_Interval", "30", "38", {"interval", "30.0", "38.0", "iron"}},
        // A maximum that does not read passes no second temperature (the facade then sends its filler).
        {"iso_Interval", "30", "abc", {"interval", "30.0", "35.0", "iron"}},
        {"iso_Boven", "4,5", "45", {}},
    };
    for (const Case &c : cases) {
        // For a refused entry the number of calls must stay the same, which an error text alone
        // would not prove.
        const qsizetype before = tool.calls().size();
        click(c.segment);
        first->setText(c.first);
        find<QLineEdit>("isoSecond")->setText(c.second);
        click("addIsotherm");
        ASSERT_TRUE(idle());
        if (c.words.isEmpty()) {
            EXPECT_EQ(tool.calls().size(), before) << c.first;
        } else {
            EXPECT_EQ(lastIsotherm(), c.words) << c.first << " " << c.second;
            EXPECT_EQ(status(), "Isotherm toegevoegd");
        }
    }
    // Closing the section forgets the form; opening starts from the defaults.
    dialog->controls()->setSectionOpen("Isothermen", false);
    // The form held "4,5" from the last case, so 40 shows that it was built anew.
    dialog->controls()->setSectionOpen("Isothermen", true);
    EXPECT_EQ(find<QLineEdit>("isoFirst")->text(), "40");
}

TEST_F(EditorTest, MalformedAnswersAndPressesBesideTheImage)
{
    FakeIrbridge tool;
    tool.setStdout(R"({"ok": true, "width": 32, "height": 24})");
    tool.setPpm(FakeIrbridge::ppm(1, 1, "abc"));
    open(writeSource("FLIR0004.jpg", "FLIR"));

    // A press in the free space around the image does nothing.
    dialog->state()->setTool(MeasurementTool::spot);
    // Counted after opening, so that the calls made while loading are left out.
    const qsizetype before = tool.calls().size();
    ZoomPanView *view = dialog->imagePanel()->imageView();
    // Eight pixels left of and above the image's origin, mapped to the view, is a point beside the
    // picture.
    const QPointF beside = view->transformation().map(QPointF(-8, -8));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, beside.toPoint());
    ASSERT_TRUE(idle());
    EXPECT_EQ(tool.calls().size(), before);

    // The search answers ok without its numbers: the operation ends, its error is the status.
    dialog->state()->setTool(MeasurementTool::maxArea);
    // Changed only after opening, so the load gets a proper answer and just the search gets the
    // incomplete one.
    tool.setStdout(R"({"ok": true, "width": 32, "height": 24, "temperature": 30})");
    press(10, 10);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(dialog->state()->_busy());
    // The status names the missing field. The state must also leave busy, or the editor would stay
    // locked after a bad answer.
    EXPECT_TRUE(status().contains("\"x\"")) << status().toStdString();
    EXPECT_TRUE(dialog->closeButton()->isEnabled());
}

// Once the last area is gone, saving deletes the source's areas file instead of leaving the old
// one or writing an empty list.
TEST_F(EditorTest, SavingWithoutAreasRemovesTheSourcesAreasFile)
{
    NoIrbridge noTool;
    const QString source = writeSource("IR_0006.IS2", sampleIs2());
    ASSERT_TRUE(writeFile(source + ".areas.json", R"([{"x":22,"y":42,"left":18,"top":38}])"));
    open(source);
    const FlirSpot *marked = spotAt(22, 42);
    ASSERT_TRUE(marked);
    // Removing the spot takes its area along, as the map is empty afterwards.
    dialog->state()->_onRemoveSpot(marked->id());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(dialog->state()->_maxAreas().isEmpty());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_FALSE(QFileInfo::exists(source + ".areas.json"));
    EXPECT_TRUE(QFileInfo::exists(source + ".json"));
}

// Two cases in a row: a source the tool refuses, and a source outside the photo folder, which can
// be edited while its file stays as it is.
TEST_F(EditorTest, LoadFailureAndSourcesOutsideThePhotoFolder)
{
    FakeIrbridge tool;
    tool.setStdout(
        R"({"ok": false, "error": "not_thermal", "message": "File does not contain radiometric FLIR data."})");
    const QString source = writeSource("plain.jpg", "JPEG");
    open(source);
    EXPECT_EQ(status(), "Kan FLIR-data niet laden: File does not contain radiometric FLIR data.");
    EXPECT_FALSE(dialog->state()->_result());
    press(1, 1); // nothing without a result
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // Needed before the second open(), which would lose track of this editor.
    delete dialog;

    // A source outside the photo folder is never written.
    NoIrbridge noTool;
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("IR.IS2");
    ASSERT_TRUE(writeFile(foreign, sampleIs2()));
    const QByteArray before = readBytes(foreign);
    open(foreign);
    dialog->state()->setTool(MeasurementTool::spot);
    press(200, 200);
    ASSERT_TRUE(idle());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->isVisible(); }));
    // Saving still closes with a result, so the caller cannot tell from it whether the source was
    // written.
    EXPECT_TRUE(dialog->result());
    EXPECT_EQ(readBytes(foreign), before);
    EXPECT_FALSE(QFileInfo::exists(foreign + ".json"));
}

#ifdef IRBRIDGE_TOOL
// The same steps of opening, placing spots and saving, now with a generated FLIR image and the
// real tool.
TEST_F(EditorTest, FlirImageThroughTheRealTool)
{
    QTemporaryDir fixtures;
    ASSERT_EQ(QProcess::execute(QStringLiteral(MAKE_IR_FIXTURES), {fixtures.path()}), 0);
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
    // The service must look up the tool again after the variable has changed, and once more after
    // it is put back at the end.
    IrbridgeService::_forgetToolPath();
    const QString source = writeSource("FLIR0002.jpg", readBytes(fixtures.filePath("full.jpg")));
    open(source);
    ASSERT_TRUE(dialog->state()->_result());
    // This image is shown at its own width, so the positions below are within 160 and not within
    // the 640 of the IS2 sample.
    EXPECT_EQ(dialog->state()->_result()->width, 160);
    dialog->state()->setTool(MeasurementTool::spot);
    press(30, 40);
    ASSERT_TRUE(idle());
    const FlirSpot *spot = spotAt(30, 40);
    ASSERT_TRUE(spot) << status().toStdString();
    EXPECT_EQ(status(), "Spot toegevoegd: " + QString::number(spot->temperature(), 'f', 1) + " °C");
    // Next to the right edge, beside the markers (a press on a marker belongs to the marker).
    dialog->state()->setTool(MeasurementTool::maxArea);
    // The area would run from 154 to 161 and so past the last column, 159; the search must still
    // give an answer.
    press(158, 70);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(status().startsWith("Max 8×8: ")) << status().toStdString();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->isVisible(); }));
    // The source had no areas file; the max spot makes saving create one.
    EXPECT_TRUE(QFileInfo::exists(source + ".areas.json"));
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();
}

// Drags with the mouse the marker of spot id to the pixel (x, y), in steps as a hand would.
static void dragMarker(FlirEditorDialog *dialog, qint64 id, QPointF to)
{
    // A failed assertion here ends only this helper, and the calling test goes on without a drag.
    QWidget *marker = dialog->imagePanel()->canvas()->marker(id);
    ASSERT_TRUE(marker);
    ZoomPanView *view = dialog->imagePanel()->imageView();
    const QPoint start = view->transformation().map(QPointF(marker->geometry().center())).toPoint();
    // Both ends are in view coordinates, so the tenth step lands exactly on the point where the
    // button is released.
    const QPoint end = view->transformation().map(to).toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(view->viewport(), start + (end - start) * step / 10);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, end);
}

// With a measuring tool active, a press on the picture adds a spot, but a press that begins on a
// marker has to be a drag. The test repeats this for both tools and then checks labels and saving
// on the same image.
TEST_F(EditorTest, DraggingASpotMovesItAndAddsNoneWhateverTheTool)
{
    QTemporaryDir fixtures;
    ASSERT_EQ(QProcess::execute(QStringLiteral(MAKE_IR_FIXTURES), {fixtures.path()}), 0);
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
    IrbridgeService::_forgetToolPath();
    const QString source = writeSource("FLIR0003.jpg", readBytes(fixtures.filePath("full.jpg")));
    open(source);
    ASSERT_TRUE(dialog->state()->_result());
    ASSERT_EQ(dialog->state()->_result()->spots.size(), 3);

    for (const MeasurementTool tool : {MeasurementTool::spot, MeasurementTool::maxArea}) {
        dialog->state()->setTool(tool);
        const FlirSpot *before = spotAt(10, 10);
        ASSERT_TRUE(before);
        // Copied before the drag, because the status is checked for it after the move.
        const qint64 id = before->id();
        // The half pixels aim at the middle of pixel (60, 80).
        dragMarker(dialog, id, QPointF(60.5, 80.5));
        ASSERT_TRUE(idle());
        // A drag also taken as a press would add a fourth spot here.
        EXPECT_EQ(dialog->state()->_result()->spots.size(), 3) << status().toStdString();
        EXPECT_EQ(dialog->imagePanel()->canvas()->markerIds().size(), 3);
        EXPECT_FALSE(spotAt(10, 10));
        EXPECT_TRUE(status().startsWith(QStringLiteral("Spot %1 verplaatst naar (").arg(id)))
            << status().toStdString();
        // Back to where it was for the next tool (a plain move: the spot has no area yet).
        if (tool == MeasurementTool::spot) {
            dialog->state()->_onMoveSpot(id, 10, 10);
            ASSERT_TRUE(idle());
        }
    }

    // Every label lies whole on the picture, also for the spot in the bottom-right corner.
    ASSERT_TRUE(spotAt(159, 119));
    const QRect picture = dialog->imagePanel()->canvas()->rect();
    int labels = 0;
    for (QLabel *label : dialog->imagePanel()->canvas()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        // Hidden labels take up no room on the picture and are left out of the count.
        if (!label->isVisible())
            continue;
        ++labels;
        EXPECT_TRUE(picture.contains(label->geometry())) << label->text().toStdString();
    }
    // One label per spot; without this count the loop could pass by finding no labels at all.
    EXPECT_EQ(labels, 3);
    // Pictures are saved only when a folder is named. The zoom is put back to 1 afterwards, so the
    // rest runs the same either way.
    const QString shots = qEnvironmentVariable("ROVELIN_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        dialog->imagePanel()->_setZoom(3.0);
        dialog->imagePanel()->imageView()->centerOn(QPointF(120, 90));
        QTest::qWait(50);
        dialog->grab().save(QDir(shots).filePath("flir_editor_after_drag.png"));
        dialog->imagePanel()->_setZoom(1.0);
    }

    // Saving writes the image back and keeps its mode.
    const QByteArray sourceName = QFile::encodeName(source);
    // An unusual mode, so that a file newly created with default rights would be noticed after
    // saving.
    ASSERT_EQ(::chmod(sourceName.constData(), 0640), 0);
    const QByteArray original = readBytes(source);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_NE(readBytes(source), original);
    struct stat saved;
    ASSERT_EQ(::stat(sourceName.constData(), &saved), 0);
    // The mask drops the file type and leaves the permission bits.
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();
}

// Each edit makes the tool work on the image file, which has colouring of its own. After every
// one, the picture shown must still have the palette and distribution chosen in the editor.
TEST_F(EditorTest, AnEditKeepsThePaletteChosenOnScreen)
{
    QTemporaryDir fixtures;
    ASSERT_EQ(QProcess::execute(QStringLiteral(MAKE_IR_FIXTURES), {fixtures.path()}), 0);
    const QByteArray previous = qgetenv("IRBRIDGE_PATH");
    qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
    IrbridgeService::_forgetToolPath();
    // The image stores "hottest" with plateau equalisation; the thermogram shows rainbow.
    const QString source = writeSource("FLIR0004.jpg", readBytes(fixtures.filePath("full.jpg")));
    FlirEditorOptions options;
    options.palette = FlirPalette::rainbow;
    options.colorDist = FlirColorDist::histogram;
    open(source, options);
    ASSERT_TRUE(dialog->state()->_result());
    const QString work = fixtures.filePath("expected.png");

    // The edits run one after another on the same working copy, so each starts from the result of
    // those before it.
    const struct
    {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        {"add a spot",
         [&] {
             dialog->state()->setTool(MeasurementTool::spot);
             press(30, 40);
         }},
        {"move a spot", [&] { dialog->state()->_onMoveSpot(1, 50, 50); }},
        {"remove a spot", [&] { dialog->state()->_onRemoveSpot(2); }},
        {"parameters",
         [&] {
             // Setting the values only puts them in the state; the apply call below carries them
             // to the image.
             dialog->state()->setParams(0.9, 2, 21, 40);
             dialog->state()->_onParamsApply();
         }},
        {"isotherm", [&] { dialog->state()->_onAddIsotherm(FlirIsothermType::above, 60, std::nullopt); }},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::optional<QString> shownBefore = dialog->state()->_renderPath();
        edit.edit();
        ASSERT_TRUE(idle());
        ASSERT_TRUE(dialog->state()->_renderPath());
        // A new path shows that the picture compared below belongs to this edit and is not the one
        // from before.
        EXPECT_NE(dialog->state()->_renderPath(), shownBefore);
        EXPECT_EQ(dialog->imagePanel()->colouringLabel()->text(), "Palet: Rainbow  |  Histogram EQ");
        // The picture shown is the one the chosen colouring gives for the edited copy.
        ASSERT_TRUE(IrbridgeService::render(dialog->state()->workingCopy().path(), work,
                                            FlirColorDist::histogram, FlirPalette::rainbow));
        // Compared as decoded pixels, so differences in how the files are written do not matter.
        EXPECT_EQ(QImage(*dialog->state()->_renderPath()), QImage(work));
    }
    qputenv("IRBRIDGE_PATH", previous);
    IrbridgeService::_forgetToolPath();
}
#endif

// Brings palette, manual scale, isotherm and open sections into one picture of the whole editor.
TEST_F(EditorTest, Screenshot)
{
    NoIrbridge noTool;
    const QString source = writeSource("IR_0005.IS2", sampleIs2());
    ASSERT_TRUE(writeFile(source + ".areas.json", R"([{"x":22,"y":42,"left":18,"top":38}])"));
    open(source);
    // The editor covers its parent window exactly.
    EXPECT_EQ(dialog->geometry(), window.geometry());
    dialog->state()->_onPaletteChanged(FlirPalette::rainbow);
    dialog->state()->setManualScale(true);
    dialog->state()->setScale(19, 25);
    // Asked for explicitly, as setting the scale ends is separate from drawing with them. The
    // commands here follow each other without waiting, and the one wait below covers them all.
    dialog->state()->_render();
    dialog->state()->_onAddIsotherm(FlirIsothermType::above, 30, std::nullopt);
    ASSERT_TRUE(idle());
    for (const char *title : {"Thermische parameters", "Isothermen", "Meetpunten", "Meetgereedschap"})
        dialog->controls()->setSectionOpen(title, true);
    // Gives the newly opened sections time to be laid out and painted before the grab.
    QTest::qWait(50);
    // Falls back to the temporary folder, so this picture is written on every run.
    const QString out = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR", QDir::tempPath()) + "/flir_editor.png";
    EXPECT_TRUE(dialog->grab().save(out));
}
