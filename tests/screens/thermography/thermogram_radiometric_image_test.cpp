// The radiometric image of the thermogram editor: the file shown and its spot markers, the
// information line, the currents per spot, and adding, editing and removing the image with the
// own engine (IS2) and without the thermal-camera tool (FLIR JPEG).
#include "peers/fake_irbridge.h"
#include "screens/thermography/flir_editor_dialog.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "screens/thermography/thermogram_radiometric_actions.h"
#include "screens/thermography/thermogram_radiometric_image.h"
#include "screens/thermography/thermogram_temperature_row.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/measurement_ui.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace fixtures;

namespace {

// An IS2 image of 160 × 120 at 20 °C with two warmer markers and a small photo.
QByteArray sampleIs2()
{
    Is2Description d;
    d.width = 160;
    d.height = 120;
    // One count per pixel in row order, 160 × 120 = 19200 in all. The base value gives the even
    // background from which the two markers stand out.
    d.counts.assign(160 * 120, 1200);
    // A pixel sits at y * width + x, so marker P1 at x 5, y 10 is entry 10 * 160 + 5 = 1605, and
    // P2 at 100, 100 is entry 16100. Keep these indices in step with the marker list below, or the
    // markers land on background pixels.
    d.counts[size_t(10 * 160 + 5)] = 1400;
    d.counts[size_t(100 * 160 + 100)] = 1450;
    d.markers = {{"P1", 5, 10, true, 0, 0}, {"P2", 100, 100, true, 0, 0}};
    d.photoWidth = 2;
    d.photoHeight = 1;
    // The photo holds one entry per pixel, so 2 × 1 needs exactly two.
    d.photo = {0xF800, 0x001F};
    return is2Bytes(d);
}

// Sets up a database, a fake platform and a window with one inspection, so that a test only has to
// add a thermogram and open it. The members are built in the order they are declared: the platform
// and the database take their paths from env, which must therefore stay first. The navigator
// stands last and so goes first on destruction, while the database its views use is still there.
struct Fixture
{
    Fixture()
    {
        AppTheme::apply(*qApp);
        ThermogramFileService::setDatabase(&db.service());
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(1200, 1000);
        navigator.push(new QWidget); // the page below, as the inspection menu is
        navigator.show();
        // The sources lie in "in", beside "documents" and so outside the photo folders. The
        // removal test depends on that split.
        QDir().mkpath(env.filePath("in"));
    }
    ~Fixture()
    {
        // Both setters are static, so what a test installs would outlast it: the service would
        // keep a pointer to a destroyed database, and the editor handler could refer to locals of
        // a finished test.
        ThermogramFileService::setDatabase(nullptr);
        ThermogramRadiometricActions::setEditorDialog({});
    }

    qint64 thermogram(ThermogramFields fields = {})
    {
        return db.stores().drawings().insertThermogram(Thermogram(inspectionId, std::move(fields)));
    }
    // Returns once the window is exposed and the view has finished loading, so a test can click
    // and read widgets at once. The last round of events lets work queued by the load run. The
    // page is the parent of the view, so the pointer is good only as long as that page exists.
    ThermogramDetailView *open(qint64 id)
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *view = new ThermogramDetailView(id, inspectionId, ScreenServices{db, PhotoService::instance()},
                                              {}, page);
        layout->addWidget(view);
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(uitest::waitUntil([view] { return !view->isLoading(); }));
        QCoreApplication::processEvents();
        return view;
    }
    // Reads the row afresh, so the checks see what was written and not what the view holds. The
    // result is dereferenced unchecked: the id must belong to an existing row.
    Thermogram stored(qint64 id) { return *db.stores().drawings().getThermogram(id); }
    // A file outside the photo folders.
    QString source(const QString &name, const QByteArray &bytes)
    {
        const QString path = env.filePath("in/" + name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QString photosDir() const { return env.filePath("documents/photos/" + QString::number(inspectionId)); }

    TestEnv env;
    ScopedFakePlatform platform{env.filePath("documents")};
    TestDatabase db{env.databasePath()};
    qint64 inspectionId = 0;
    Navigator navigator;
};

// An import or a rendering goes on after the click that started it, so its results may be read
// only after this returns true. Callers assert on it, since the checks that follow would otherwise
// look at a half-finished state.
bool waitIdle(ThermogramDetailView *view)
{
    return uitest::waitUntil([view] { return !view->isBusy(); }, 20000);
}

QString snackText(QWidget *context)
{
    // Without a snack bar the text is empty, so an empty result means either none or one without
    // words.
    SnackBar *snack = SnackBar::current(context);
    return snack ? snack->text() : QString();
}

void dropOn(QWidget *area, const QStringList &paths)
{
    // The drop goes to the window with the global point at the centre of the area, not to the area
    // itself. The area must therefore be laid out on screen before this is called.
    FileDropTarget::deliverDrop(area->window(), area->mapToGlobal(area->rect().center()), paths);
    QCoreApplication::processEvents();
}

} // namespace

// The choice of file in short: a rendering that exists on disk comes first, then the JPEG itself,
// otherwise nothing. An IS2 file is not shown directly, so without a rendering it leaves the
// placeholder.
TEST(RadiometricImageTest, TheShownFileAndWhetherSpotsAreMarked)
{
    TestEnv env;
    const QString dir = env.path();
    writeFile(dir + "/a.is2", "is2");
    writeFile(dir + "/a.jpg", smallJpeg());
    writeFile(dir + "/a_render_1.png", "png");
    struct Case
    {
        const char *name;
        QString radiometric;
        QString render;
        qint64 width;
        std::optional<QString> shown;
        bool spots;
    };
    // Markers need both a shown rendering and a known width. The fifth case has the rendering but
    // width 0, so pixel positions cannot be scaled and the spots stay off, though the file is
    // still shown.
    const std::vector<Case> cases = {
        {"IS2 without rendering: placeholder", dir + "/a.is2", QString(), 160, std::nullopt, false},
        {"IS2 with rendering", dir + "/a.is2", dir + "/a_render_1.png", 160, dir + "/a_render_1.png", true},
        {"JPEG without rendering: the JPEG, no markers", dir + "/a.jpg", QString(), 160, dir + "/a.jpg",
         false},
        {"rendering gone: the JPEG", dir + "/a.jpg", dir + "/gone.png", 160, dir + "/a.jpg", false},
        {"rendering with width 0: no markers", dir + "/a.jpg", dir + "/a_render_1.png", 0,
         dir + "/a_render_1.png", false},
        {"nothing", QString(), QString(), 0, std::nullopt, false},
    };
    for (const Case &c : cases) {
        ThermogramFields fields;
        // An empty string in the table means that the field stays unset, which differs from a path
        // that is set but empty.
        if (!c.radiometric.isEmpty())
            fields.radiometricPath = c.radiometric;
        if (!c.render.isEmpty())
            fields.renderPath = c.render;
        fields.imageWidth = c.width;
        fields.imageHeight = c.width ? 120 : 0;
        const Thermogram t(1, fields);
        EXPECT_EQ(RadiometricImage::shownFile(t), c.shown) << c.name;
        // A panel built without a view must come to the same file as the static function above.
        RadiometricImage panel(t, false, {});
        EXPECT_EQ(panel.currentFile(), c.shown) << c.name;
        EXPECT_EQ(panel.spotsShown(), c.spots) << c.name;
        // The two sides are opposites by design: the placeholder has text exactly when there is no
        // file to show.
        EXPECT_EQ(panel.box()->placeholderText().isEmpty(), c.shown.has_value()) << c.name;
    }
}

TEST(RadiometricImageTest, MarkersSitWhereTheContainFitPutsThePixels)
{
    struct Case
    {
        qint64 w, h, x, y;
        QSizeF box;
        QPointF centre;
    };
    // The scale is the smaller of the two ratios, and the space left over is split evenly. For 100
    // × 200 in 400 × 300 it is min(4, 1.5) = 1.5, giving a picture of 150 × 300 that starts at x
    // 125, so x 100 lands on 125 + 150 = 275. No half pixel is added: pixel 0, 0 maps to the
    // corner of the picture.
    const std::vector<Case> cases = {
        {320, 240, 0, 0, {400, 300}, {0, 0}},         {240, 240, 0, 0, {400, 300}, {50, 0}},
        {320, 240, 160, 120, {400, 300}, {200, 150}}, {160, 120, 5, 10, {640, 480}, {20, 40}},
        {100, 200, 100, 0, {400, 300}, {275, 0}},
    };
    for (const Case &c : cases) {
        const QList<QPointF> centres =
            SpotPainter::markerCentres({FlirSpot(1, "", c.x, c.y, 20, 1)}, c.w, c.h, c.box);
        // The next lines index the first centre, so a wrong size has to end the test here.
        ASSERT_EQ(centres.size(), 1);
        EXPECT_NEAR(centres[0].x(), c.centre.x(), 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(centres[0].y(), c.centre.y(), 1e-9) << c.w << "x" << c.h;
    }
    // An image with width 0 has no scale, so the result is an empty list and not a division by
    // zero.
    EXPECT_TRUE(SpotPainter::markerCentres({FlirSpot(1, "", 1, 1, 20, 1)}, 0, 120, {400, 300}).isEmpty());
    EXPECT_EQ(SpotPainter::labelText(FlirSpot(1, "", 0, 0, 45.26, 1)), "45.3°");
}

TEST(RadiometricImageTest, LabelsAtTheEdgesStayWholeOnThePicture)
{
    // A 160 × 120 image fitted into 400 × 300 fills it: the picture is the whole box.
    const QRectF picture = SpotPainter::pictureRect(160, 120, {400, 300});
    EXPECT_EQ(picture, QRectF(0, 0, 400, 300));
    // A tall image leaves bars at the sides: scale 1.5 makes it 150 wide, and (400 - 150) / 2 =
    // 125 is the left edge. Labels are kept within this rectangle, not within the box.
    EXPECT_EQ(SpotPainter::pictureRect(100, 200, {400, 300}), QRectF(125, 0, 150, 300));
    const QSizeF label(40, 16);
    struct Case
    {
        const char *name;
        QPointF centre;
        QRectF expected;
    };
    // A label is centred on the marker with its top 7 below it: for 200, 150 that is 200 - 20 =
    // 180 and 150 + 7 = 157. Sideways it is pushed back into the picture, so at x 400 it starts at
    // 400 - 40 = 360. At y 300 it would end at 323, past the bottom, so it moves above the marker:
    // 300 - 7 - 16 = 277.
    const Case cases[] = {
        {"middle: centred 7 below", {200, 150}, {180, 157, 40, 16}},
        {"left edge: moved right", {0, 150}, {0, 157, 40, 16}},
        {"right edge: moved left", {400, 150}, {360, 157, 40, 16}},
        {"bottom edge: above the marker", {200, 300}, {180, 277, 40, 16}},
        {"bottom-right corner", {399, 299}, {360, 276, 40, 16}},
        {"top-left corner", {0, 0}, {0, 7, 40, 16}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpotPainter::labelRect(c.centre, label, picture), c.expected) << c.name;

    // The panel with spots in all four corners of the picture.
    TestEnv env;
    QImage grey(160, 120, QImage::Format_RGB32);
    grey.fill(QColor(90, 90, 120));
    const QString render = env.path() + "/edge_render_1.png";
    // The rendering must really be on disk, since a missing one makes the panel fall back to the
    // JPEG without markers.
    ASSERT_TRUE(grey.save(render));
    writeFile(env.path() + "/edge.jpg", smallJpeg());
    ThermogramFields fields;
    fields.radiometricPath = env.path() + "/edge.jpg";
    fields.renderPath = render;
    fields.imageWidth = 160;
    fields.imageHeight = 120;
    // The corner pixels are 0 and size - 1, hence 159 and 119. The last value has one digit more,
    // which gives a wider label in the corner where it must shift both left and up.
    fields.spotsJson = Thermogram::encodeSpots(
        {FlirSpot(1, "Sp1", 0, 0, 20.4, 1), FlirSpot(2, "Sp2", 159, 0, 21.5, 1),
         FlirSpot(3, "Sp3", 0, 119, 22.6, 1), FlirSpot(4, "Sp4", 159, 119, 123.7, 1)});
    RadiometricImage panel(Thermogram(1, fields), false, {});
    panel.resize(460, 420);
    panel.show();
    ASSERT_TRUE(panel.spotsShown());
    QCoreApplication::processEvents();
    // Grabbing the box makes it paint, so the drawing of labels at all four corners is run and not
    // just their geometry.
    EXPECT_FALSE(panel.box()->grab().isNull());
    pagetest::screenshot(&panel, "thermogram_edge_labels");
}

TEST(RadiometricImageTest, TheInformationLineAndThePaletteLabels)
{
    ThermogramFields fields;
    fields.cameraModel = "FLIR E8";
    fields.emissivity = 0.95;
    fields.reflectedTemp = 20.04;
    fields.objectDistance = 1.0;
    fields.palette = "lava";
    // The last argument tells whether a spot counts: spot 3 has 0 there and is missing from the
    // second line below. Spot 1 has no name and falls back to its number as "Sp1", while spot 2
    // shows its own name.
    fields.spotsJson = Thermogram::encodeSpots(
        {FlirSpot(1, "", 1, 1, 45.26, 1), FlirSpot(2, "Klem", 2, 2, 30, 1), FlirSpot(3, "X", 3, 3, 99, 0)});
    // Currents are tied to spots by number, so only spot 1 gets the "@" part.
    fields.spotCurrentsJson = Thermogram::encodeCurrents({{1, 12.5}});
    const Thermogram t(1, fields);
    EXPECT_EQ(ImageInfoLine::firstLine(t),
              "FLIR E8  ·  ε 0.95  ·  T refl. 20.0 °C  ·  afstand 1.0 m  ·  Lava");
    EXPECT_EQ(ImageInfoLine::secondLine(t), "Sp1: 45.3 °C @ 12.5 A   Klem: 30.0 °C");
    // Parts without a value drop out together with their separators. Only the palette remains,
    // because it has a default.
    EXPECT_EQ(ImageInfoLine::firstLine(Thermogram(1, {})), "Iron");
    EXPECT_EQ(ImageInfoLine::secondLine(Thermogram(1, {})), "");

    // The last two rows hold the fallback: an unknown name and an empty one both read as "Iron",
    // so a stored palette that is not recognised still gets a label.
    const std::vector<std::pair<QString, QString>> labels = {
        {"iron", "Iron"},
        {"rainbow", "Rainbow"},
        {"whitehot", "White Hot"},
        {"blackhot", "Black Hot"},
        {"arctic", "Arctic"},
        {"lava", "Lava"},
        {"rainHC", "Rain HC"},
        {"doubleRainbow", "Double Rainbow"},
        {"hottest", "Hottest"},
        {"coldest", "Coldest"},
        {"bw", "Zwart-wit"},
        {"colorwheel", "Color Wheel"},
        {"colorwheel6", "Color Wheel 6"},
        {"colorwheel12", "Color Wheel 12"},
        {"geen", "Iron"},
        {"", "Iron"},
    };
    for (const auto &[name, label] : labels)
        EXPECT_EQ(ImageInfoLine::paletteLabel(name), label) << name.toStdString();
}

TEST(RadiometricImageTest, CurrentsAreTypedWithACommaAndClearingRemovesThem)
{
    // Only the decimals that are needed are shown: a whole number loses its ".0", so the field
    // reads 12 and not 12.0.
    EXPECT_EQ(SpotCurrentsTable::currentText(12.0), "12");
    EXPECT_EQ(SpotCurrentsTable::currentText(12.5), "12.5");
    EXPECT_EQ(SpotCurrentsTable::currentText(0.1), "0.1");

    Fixture f;
    ThermogramFields fields;
    fields.spotsJson = Thermogram::encodeSpots(
        {FlirSpot(1, "", 1, 1, 40, 1), FlirSpot(2, "Klem", 2, 2, 30, 1), FlirSpot(9, "", 3, 3, 20, 0)});
    // The keys are spot numbers. Spot 9 is not valid and gets no row in the table, yet it has a
    // current that edits to the other spots must leave alone.
    fields.spotCurrentsJson = "{\"2\":12.0,\"9\":3}";
    const qint64 id = f.thermogram(fields);
    ThermogramDetailView *view = f.open(id);
    SpotCurrentsTable *table = view->currentsTable();
    // The table is null when there are no spots to list, as the removal test checks, so it is
    // tested before use.
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowLabels().size(), 2) << "valid spots only";
    EXPECT_EQ(table->rowLabels()[0]->text(), "Meetpunt 1");
    EXPECT_EQ(table->rowLabels()[1]->text(), "Meetpunt Klem");
    EXPECT_EQ(table->field(2)->text(), "12");
    EXPECT_EQ(table->field(1)->text(), "");
    EXPECT_EQ(table->field(1)->label(), "Stroom");

    measurementui::typeInto(table->field(1), "12,5");
    // The comma is read as a decimal sign, and 12.5 is added for spot 1. An edit changes one entry
    // of the stored set; building the set anew from the visible rows would lose the 3.0 of spot 9.
    SpotCurrents expected = {{2, 12.0}, {9, 3.0}, {1, 12.5}};
    EXPECT_EQ(f.stored(id).spotCurrents(), expected) << "the entry of the hidden spot stays";
    EXPECT_TRUE(view->radiometricImage()->infoLine()->secondLabel()->text().isEmpty() ||
                view->radiometricImage()->infoLine()->secondLabel()->text().contains("@"));

    // Clearing a field removes the entry, which is not the same as storing a current of 0.
    measurementui::typeInto(table->field(2), "");
    expected = {{9, 3.0}, {1, 12.5}};
    EXPECT_EQ(f.stored(id).spotCurrents(), expected);
    // Text that is no number counts as clearing: the 12.5 typed before is removed, not kept.
    measurementui::typeInto(table->field(1), "veel");
    expected = {{9, 3.0}};
    EXPECT_EQ(f.stored(id).spotCurrents(), expected);
}

TEST(RadiometricImageTest, OnlyJpegAndIs2FilesAreTakenFromADrop)
{
    // Only the last extension counts, in upper or lower case. So "a.jpg.txt" is refused, and
    // "/x/jpg" is too, because it has a name but no extension.
    const std::vector<std::pair<QString, bool>> cases = {
        {"/x/a.jpg", true},   {"/x/a.JPEG", true}, {"/x/a.jpeg", true},
        {"/x/a.is2", true},   {"/x/a.IS2", true},  {"/x/a.png", false},
        {"/x/a.json", false}, {"/x/jpg", false},   {"/x/a.jpg.txt", false},
    };
    for (const auto &[path, taken] : cases)
        EXPECT_EQ(RadiometricImage::acceptsDroppedFile(path), taken) << path.toStdString();

    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    // The bytes are a real JPEG under a png name, so it is the extension that gets the file
    // refused, not its contents.
    const QString png = f.source("foto.png", smallJpeg());
    dropOn(view->radiometricImage()->box(), {png});
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(f.stored(id).radiometricPath(), std::nullopt) << "another type is ignored";

    // The first taken file of a drop is imported.
    const QString is2 = f.source("beeld.IS2", sampleIs2());
    // The refused file comes first on purpose: it has to be skipped without ending the search
    // through the rest of the drop.
    dropOn(view->radiometricImage()->box(), {png, is2});
    ASSERT_TRUE(waitIdle(view));
    const Thermogram stored = f.stored(id);
    ASSERT_TRUE(stored.radiometricPath().has_value());
    // The row points to a file in the photo folder of the inspection, not to the place it was
    // dropped from.
    EXPECT_TRUE(stored.radiometricPath()->startsWith(f.photosDir()));
    EXPECT_TRUE(stored.renderPath().has_value());
    EXPECT_TRUE(view->radiometricImage()->spotsShown());
}

TEST(RadiometricImageTest, AnIs2PickedShowsItsRenderingWithMarkersAndFillsTheTemperatures)
{
    // Created before the fixture, so the tool is already absent when the view is built and stays
    // absent until the view is gone.
    NoIrbridge noTool;
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    RadiometricImage *panel = view->radiometricImage();
    EXPECT_EQ(panel->caption()->text(), "Beeld 1 — radiometrisch");
    EXPECT_EQ(panel->box()->placeholderText(), "FLIR-, FOTRIC- of Fluke-beeld toevoegen");
    EXPECT_TRUE(panel->fromCameraButton()->isHidden()) << "no camera import";

    // The fake dialog takes its answer from this list, so the answer must be there before the
    // click.
    f.platform.fileDialogs().answers.push_back(f.source("beeld.is2", sampleIs2()));
    QTest::mouseClick(panel->box(), Qt::LeftButton);
    ASSERT_EQ(f.platform.fileDialogs().calls.size(), 1u);
    const auto &types = f.platform.fileDialogs().calls[0].types;
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].label, "FLIR/FOTRIC radiometrisch");
    EXPECT_EQ(types[0].extensions, QStringList({"jpg", "jpeg"}));
    EXPECT_EQ(types[1].label, "Fluke IS2");
    EXPECT_EQ(types[1].extensions, QStringList({"is2", "IS2"}));
    ASSERT_TRUE(waitIdle(view));

    const Thermogram stored = f.stored(id);
    ASSERT_TRUE(stored.renderPath().has_value());
    EXPECT_TRUE(QFileInfo::exists(*stored.renderPath()));
    // The panel fetched before the import is still the one in use: its contents are updated in
    // place, so the pointer may be kept across an import.
    EXPECT_EQ(panel->currentFile(), stored.renderPath());
    EXPECT_TRUE(panel->spotsShown());
    EXPECT_GT(stored.imageWidth(), 0);
    EXPECT_FALSE(panel->box()->image().isNull());
    EXPECT_TRUE(panel->processable()) << "the own engine reads IS2 without the tool";
    EXPECT_TRUE(panel->editorButton()->isEnabled());
    EXPECT_TRUE(panel->processNote()->isHidden());
    EXPECT_TRUE(panel->cameraButton()->isHidden());
    ASSERT_TRUE(stored.tMax().has_value());
    // The field shows the stored value rounded to one decimal, so the expected text is made the
    // same way and not written out as a number.
    EXPECT_EQ(view->temperatures()->tMaxField()->text(), QString::number(*stored.tMax(), 'f', 1));
    EXPECT_NE(view->currentsTable(), nullptr);
    EXPECT_FALSE(panel->infoLine()->secondLabel()->text().isEmpty());
    // Several rounds, because handling one batch of events can queue further layout and paint
    // events that the screenshot needs.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    pagetest::screenshot(&f.navigator, "thermogram_is2");
    pagetest::screenshotOfEnd(&f.navigator, view, "thermogram_is2_end");
}

TEST(RadiometricImageTest, TheEditorsColouringIsStoredAndRenderedAgain)
{
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    // Calls the import directly, without the file dialog, since this test is about what follows
    // it.
    view->radiometricActions()->_importRadiometric(f.source("beeld.is2", sampleIs2()));
    ASSERT_TRUE(waitIdle(view));
    const Thermogram before = f.stored(id);
    ASSERT_TRUE(before.renderPath().has_value());

    FlirEditorOptions given;
    QString givenPath;
    // The handler stands in for the dialog. It notes what the editor was offered and answers with
    // a fixed result; since it writes to locals by reference, it must not be called after this
    // test.
    ThermogramRadiometricActions::setEditorDialog(
        [&](QWidget *, const QString &path,
            const FlirEditorOptions &options) -> std::optional<FlirEditorResult> {
            given = options;
            givenPath = path;
            FlirEditorResult result;
            result.palette = FlirPalette::lava;
            result.colorDist = FlirColorDist::histogram;
            result.scaleMin = 18.0;
            result.scaleMax = 40.0;
            return result;
        });
    QTest::mouseClick(view->radiometricImage()->editorButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(givenPath, before.radiometricPath());
    // The editor opens with the colouring stored in the row, here that of a fresh import: iron and
    // no fixed scale.
    EXPECT_EQ(given.palette, FlirPalette::iron);
    EXPECT_EQ(given.scaleMin, std::nullopt);

    const Thermogram after = f.stored(id);
    EXPECT_EQ(after.palette(), "lava");
    EXPECT_EQ(after.colorDist(), flirColorDistName(FlirColorDist::histogram));
    EXPECT_EQ(after.scaleMin(), 18.0);
    EXPECT_EQ(after.scaleMax(), 40.0);
    ASSERT_TRUE(after.renderPath().has_value());
    // A new rendering gets a new path, so a changed path shows that the colouring was applied and
    // not merely stored.
    EXPECT_NE(after.renderPath(), before.renderPath()) << "rendered anew";
    EXPECT_TRUE(QFileInfo::exists(*after.renderPath()));
    EXPECT_TRUE(view->radiometricImage()->infoLine()->firstLabel()->text().endsWith("Lava"));

    // One end missing: automatic scale.
    ThermogramRadiometricActions::setEditorDialog(
        [](QWidget *, const QString &, const FlirEditorOptions &options) {
            EXPECT_EQ(options.scaleMax, 40.0);
            FlirEditorResult result;
            // A scale needs both ends. With a minimum of 10 alone, both stored ends are cleared,
            // the earlier maximum of 40 included. The palette goes back to iron because the result
            // replaces the whole colouring and is not merged with the stored lava.
            result.scaleMin = 10.0;
            return std::optional<FlirEditorResult>(result);
        });
    QTest::mouseClick(view->radiometricImage()->box(), Qt::LeftButton); // a tap edits a processable image
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(f.stored(id).scaleMin(), std::nullopt);
    EXPECT_EQ(f.stored(id).scaleMax(), std::nullopt);
    EXPECT_EQ(f.stored(id).palette(), "iron");

    // Cancelled: nothing changes.
    ThermogramRadiometricActions::setEditorDialog([](QWidget *, const QString &, const FlirEditorOptions &) {
        return std::optional<FlirEditorResult>();
    });
    const QString render = f.stored(id).renderPath().value_or(QString());
    QTest::mouseClick(view->radiometricImage()->editorButton(), Qt::LeftButton);
    // Checked without waiting: a cancelled editor starts no work at all.
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(f.stored(id).renderPath(), render);
}

TEST(RadiometricImageTest, RemovalKeepsTheTemperaturesAndThePhotoAndDeletesOwnFilesOnly)
{
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    view->radiometricActions()->_importRadiometric(f.source("beeld.is2", sampleIs2()));
    ASSERT_TRUE(waitIdle(view));
    // A temperature typed by hand, next to those filled in from the image, to show that removal
    // keeps both kinds.
    measurementui::typeInto(view->temperatures()->tRefField(), "19,5");
    const Thermogram before = f.stored(id);
    ASSERT_TRUE(before.renderPath() && before.radiometricPath() && before.tMax());
    ASSERT_TRUE(before.photoPath().has_value()) << "the IS2 photo was taken out";
    // Side files carry the full image name with an ending added, and they have to disappear
    // together with the image.
    const QString sideFile = *before.radiometricPath() + ".json";
    writeFile(sideFile, "{}");
    writeFile(*before.radiometricPath() + ".areas.json", "[]");

    // "Annuleren" keeps everything.
    for (bool confirm : {false, true}) {
        QString title;
        QString message;
        QString cancelText;
        // Registered before the click, as the dialog is answered while the click is being handled.
        // The texts are copied out because the dialog may be gone by the time they are compared.
        uitest::whenShown<ConfirmDialog>([&, confirm](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            cancelText = d->cancelButton()->text();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(view->radiometricImage()->removeButton(), Qt::LeftButton);
        EXPECT_EQ(title, "Foto verwijderen");
        EXPECT_EQ(message, "Weet je zeker dat je deze foto en de bijbehorende annotaties wilt verwijderen?");
        EXPECT_EQ(cancelText, "Annuleren");
        // The path is still there after cancelling and gone after confirming.
        EXPECT_EQ(f.stored(id).radiometricPath().has_value(), !confirm);
    }
    const Thermogram after = f.stored(id);
    EXPECT_EQ(after.renderPath(), std::nullopt);
    EXPECT_EQ(after.spotsJson(), "");
    EXPECT_EQ(after.imageWidth(), 0);
    EXPECT_EQ(after.cameraModel(), "");
    // Only what describes the image is cleared. The temperatures and the photo taken out of it
    // stay as part of the measurement.
    EXPECT_EQ(after.tMax(), before.tMax());
    EXPECT_EQ(after.tRef(), 19.5);
    EXPECT_EQ(after.photoPath(), before.photoPath());
    EXPECT_TRUE(QFileInfo::exists(*before.photoPath()));
    // The paths come from the row as it was before, since the row no longer names them.
    for (const QString &gone : {*before.radiometricPath(), *before.renderPath(), sideFile,
                                *before.radiometricPath() + ".areas.json"})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    EXPECT_EQ(view->radiometricImage()->currentFile(), std::nullopt);
    EXPECT_EQ(view->currentsTable(), nullptr);

    // A row that names a file outside the photo folders leaves that file where it is.
    ThermogramFields outside;
    outside.radiometricPath = f.source("elders.jpg", smallJpeg());
    const qint64 other = f.thermogram(outside);
    // The view of the first thermogram leaves with its page, so the pointer is set anew before it
    // is used again.
    f.navigator.pop();
    view = f.open(other);
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    QTest::mouseClick(view->radiometricImage()->removeButton(), Qt::LeftButton);
    EXPECT_EQ(f.stored(other).radiometricPath(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(*outside.radiometricPath));
}

TEST(RadiometricImageTest, WithoutTheToolAFlirImageIsShownButNotProcessable)
{
    NoIrbridge noTool;
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    f.platform.fileDialogs().answers.push_back(f.source("flir.jpg", smallJpeg(64, 48)));
    QTest::mouseClick(view->radiometricImage()->box(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(view));
    RadiometricImage *panel = view->radiometricImage();
    const Thermogram stored = f.stored(id);
    ASSERT_TRUE(stored.radiometricPath().has_value());
    // The import succeeds without the tool, but no rendering is made, so the panel falls back to
    // the JPEG and has no markers.
    EXPECT_EQ(panel->currentFile(), stored.radiometricPath()) << "the JPEG itself";
    EXPECT_FALSE(panel->spotsShown());
    EXPECT_FALSE(panel->processable());
    EXPECT_FALSE(panel->editorButton()->isEnabled());
    EXPECT_FALSE(panel->processNote()->isHidden());
    EXPECT_EQ(panel->processNote()->text(),
              "Bewerken van radiometrische beelden kan alleen op macOS met de FLIR-tool.");
    EXPECT_TRUE(panel->cameraButton()->isHidden());
    EXPECT_EQ(snackText(view), ThermogramFileService::toolMissingMessage());
    EXPECT_EQ(panel->pickButton()->toolTip(), "Ander beeld kiezen");
    EXPECT_EQ(panel->removeButton()->toolTip(), "Verwijderen");

    // A tap on an image that cannot be processed picks another one.
    QTest::mouseClick(panel->box(), Qt::LeftButton);
    // The count goes from one to two, so the tap opened the file dialog again. On a processable
    // image the same tap opens the editor.
    EXPECT_EQ(f.platform.fileDialogs().calls.size(), 2u);
}

TEST(RadiometricImageTest, AFailureOfTheFileServiceIsShownAndEndsBusy)
{
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    // This file was not created, so the import has to fail inside the file service.
    view->radiometricActions()->_importRadiometric(f.env.filePath("in/bestaat-niet.jpg"));
    ASSERT_TRUE(waitIdle(view));
    EXPECT_FALSE(snackText(view).isEmpty());
    EXPECT_EQ(SnackBar::current(view)->kind(), SnackBar::Kind::Error);
    // A failed import leaves the row as it was, with no path to a file that is not there.
    EXPECT_EQ(f.stored(id).radiometricPath(), std::nullopt);
    EXPECT_TRUE(view->radiometricImage()->pickButton()->isEnabled() ||
                view->radiometricImage()->currentFile() == std::nullopt);
    EXPECT_FALSE(view->radiometricImage()->box()->isBusy());
}
