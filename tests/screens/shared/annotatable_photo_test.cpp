/*
 * Tests the widget that shows a defect photo with its annotations drawn over it, against a real
 * database and a real image file. The fixture puts the widget on a Navigator page, the tests open
 * the editor from it or insert annotations directly, and the outcome is read back from the widget,
 * the database and grabbed pixels. A change made outside the widget reaches it through rebuild(),
 * which sets its config again. Photos are decoded on a worker, so checks on freshly loaded pixels
 * poll instead of looking once.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "screens/shared/annotatable_photo.h"
#include "screens/shared/defect_annotation_screen.h"
#include "screens/shared/photo_container.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/page_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/defect_photo_annotator.h"
#include "widgets/navigator.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets up one inspection, one defect, one photo file and the widget under test. Members are built
// in declaration order and destroyed in reverse: env must exist before db asks it for a path, and
// the navigator with its pages goes before the database they use.
struct Fixture
{
    Fixture() : db(env.databasePath())
    {
        AppTheme::apply(*qApp);
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
        const qint64 inspectionId = db.stores().inspections().createInspection();
        defectId = db.stores().defects().insertDefect(Defect(inspectionId));
        photo = env.filePath("foto.jpg");
        QImage image(800, 600, QImage::Format_RGB32);
        // Grey with a darker block, both far from the annotation colours. The yellow looked for
        // later has red 253 against 154 and 80 here, so with a tolerance of 10 the bare photo
        // cannot match.
        image.fill(QColor(0x9A, 0xA4, 0xAE));
        QPainter p(&image);
        p.fillRect(100, 100, 300, 200, QColor(0x50, 0x50, 0x58));
        // Painting has to be finished before the image is saved.
        p.end();
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(image.save(photo, "JPG"));

        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        AnnotatablePhoto::Config config;
        config.label = "Foto 1";
        config.photoPath = photo;
        config.defectId = defectId;
        config.photoNumber = 1;
        config.classification = "Ge";
        // Only counts the call. The photo stays in the config, so a test can go on using the
        // widget after clicking delete.
        config.onRemove = [this] { ++removed; };
        widget = new AnnotatablePhoto(config, ScreenServices{db, PhotoService::instance()}, page);
        column->addWidget(widget);
        column->addStretch(1);
        navigator.resize(560, 700);
        navigator.push(page);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }

    // Starts from the widget's present config, lets the caller alter it and sets it again. An
    // empty change is useful too: it makes the widget look again at the language and the file.
    void rebuild(const std::function<void(AnnotatablePhoto::Config &)> &change)
    {
        AnnotatablePhoto::Config config = widget->config();
        change(config);
        widget->setConfig(config);
        QCoreApplication::processEvents();
    }

    TestEnv env;
    TestDatabase db;
    Navigator navigator;
    AnnotatablePhoto *widget = nullptr;
    qint64 defectId = 0;
    QString photo;
    int removed = 0;
};

// Draws with real mouse events and then rejects the label dialog; the annotation itself remains,
// only without a label. A failed assertion here leaves this helper, not the calling test.
void drawRectangle(DefectAnnotationScreen *s, QPointF from, QPointF to)
{
    const QPoint a = s->annotator()->viewportPos(from), b = s->annotator()->viewportPos(to);
    QWidget *viewport = s->annotator()->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, a);
    // Five equal steps, the last exactly on b: a drag of 100 pixels passes 20, 40, 60, 80 and 100.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(viewport, a + (b - a) * i / 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, b);
    ASSERT_TRUE(uitest::waitUntil([&] { return s->labelDialog() && s->labelDialog()->isVisible(); }));
    s->labelDialog()->reject();
    QCoreApplication::processEvents();
}

// Each channel must be within the tolerance on its own, and alpha is ignored. With tolerance 10, a
// difference of 8 in one channel and 12 in another is no match.
bool near(QRgb a, QColor b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Whether some pixel of the picture is close to the colour.
bool shows(const QImage &image, QColor color, int tolerance = 10)
{
    // Stops at the first match. An empty image has no rows and gives false.
    for (int y = 0; y < image.height(); y += 1)
        for (int x = 0; x < image.width(); x += 1)
            if (near(image.pixel(x, y), color, tolerance))
                return true;
    return false;
}

} // namespace

TEST(AnnotatablePhotoTest, AnnotationsDrawnInTheEditorShowOverThePhotoWithTheirCount)
{
    Fixture f;
    auto *w = f.widget;
    // A photo without annotations is the photo slot, with "Annoteer foto" and the delete button.
    EXPECT_FALSE(w->showsAnnotatedPhoto());
    EXPECT_TRUE(w->photoSlot()->isFilled());
    EXPECT_EQ(w->annotateButton()->text(), "Annoteer foto");
    EXPECT_FALSE(w->checkIcon()->isVisible());
    EXPECT_TRUE(w->deleteButton()->isVisible());
    EXPECT_EQ(w->deleteButton()->toolTip(), "Verwijderen");
    QTest::mouseClick(w->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(f.removed, 1);

    // The button opens the editor; two rectangles later the editor is closed.
    QTest::mouseClick(w->annotateButton(), Qt::LeftButton);
    auto *screen = qobject_cast<DefectAnnotationScreen *>(f.navigator.topPage());
    ASSERT_NE(screen, nullptr);
    // The drag points are fractions of the photo, so drawing has to wait until the photo is ready.
    ASSERT_TRUE(
        uitest::waitUntil([&] { return !screen->isLoading() && screen->annotator()->isPhotoReady(); }));
    EXPECT_EQ(screen->appBar()->title(), "Annotaties - Foto 1");
    drawRectangle(screen, {0.1, 0.15}, {0.5, 0.5});
    // Starts outside the first rectangle, which ends at 0.5, so that the press begins a new
    // annotation instead of grabbing the old one.
    drawRectangle(screen, {0.6, 0.6}, {0.9, 0.9});
    QTest::mouseClick(screen->appBar()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.depth() == 1; }));
    QCoreApplication::processEvents();

    // No config was set by the test in between: the widget itself picks up the new annotations
    // when the editor closes.
    EXPECT_EQ(w->annotations().size(), 2u);
    EXPECT_TRUE(w->showsAnnotatedPhoto());
    EXPECT_EQ(w->annotateButton()->text(), "Annotaties (2)");
    EXPECT_TRUE(w->checkIcon()->isVisible());
    EXPECT_TRUE(f.db.stores().defects().getDefect(f.defectId)->hasAnnotations());
    QTest::qWait(100); // the photo is decoded on a worker
    const QColor yellow(0xFD, 0xD8, 0x35), blue(0x1E, 0x88, 0xE5);
    EXPECT_TRUE(uitest::waitUntil([&] { return shows(w->annotatedArea()->grab().toImage(), yellow); }));
    pagetest::screenshot(&f.navigator, "annotated_photo");

    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    // The config is unchanged, yet the button text must now follow the new language.
    f.rebuild([](AnnotatablePhoto::Config &) {});
    EXPECT_EQ(w->annotateButton()->text(), "Annotations (2)");
    AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));

    // A new classification: the editor recolours the stored annotations, then builds the photo again.
    f.db.stores().defects().updateAnnotationsColorForDefect(f.defectId, "Bl");
    // The stored colours were changed on the line before, so this rebuild must pick up both the
    // new classification and the recoloured annotations.
    f.rebuild([](AnnotatablePhoto::Config &c) { c.classification = "Bl"; });
    for (const auto &a : w->annotations())
        EXPECT_EQ(a.color(), "Bl");
    EXPECT_EQ(w->color(), blue);
    EXPECT_TRUE(w->annotateButton()->styleSheet().contains(blue.name()));
    const QImage recoloured = w->annotatedArea()->grab().toImage();
    EXPECT_TRUE(shows(recoloured, blue));
    // Searches with tolerance 6 instead of 10, so a pixel must be closer to the old yellow to
    // count as left over.
    EXPECT_FALSE(shows(recoloured, yellow, 6));
    pagetest::screenshot(&f.navigator, "annotated_photo_blue");

    // A click on the photo opens the editor too.
    QTest::mouseClick(w->annotatedArea(), Qt::LeftButton);
    EXPECT_NE(qobject_cast<DefectAnnotationScreen *>(f.navigator.topPage()), nullptr);
    f.navigator.pop();
    QCoreApplication::processEvents();

    // The file gone from outside: the empty slot, without the row below.
    ASSERT_TRUE(QFile::remove(f.photo));
    // The path in the config is still the same, so the widget has to notice by itself that the
    // file no longer exists.
    f.rebuild([](AnnotatablePhoto::Config &) {});
    EXPECT_FALSE(w->showsAnnotatedPhoto());
    EXPECT_FALSE(w->photoSlot()->isFilled());
    EXPECT_FALSE(w->actionRow()->isVisible());
    pagetest::screenshot(&f.navigator, "annotated_photo_missing");
}

// A photo of another shape than the area is cut at its edges; each annotation stays on the part
// of the photo it was drawn on, not on the same fraction of the area.
TEST(AnnotatablePhotoTest, AnnotationsStayOnTheirPlaceOfAPhotoThatIsCut)
{
    Fixture f;
    const QString portrait = f.env.filePath("staand.png");
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the save.
    QPainter(&image).fillRect(0, 320, 600, 160, Qt::black); // a band from 40 % to 60 % of the height
    ASSERT_TRUE(image.save(portrait));
    DefectAnnotation::Fields fields;
    fields.color = "Rd";
    // Fits the black band exactly: 0.4 of 800 is 320 and 0.2 of 800 is 160. Photo number 1 matches
    // the config, and the row is inserted before the rebuild that has to show it.
    f.db.stores().defects().insertAnnotation(DefectAnnotation(f.defectId, 1, 0.2, 0.4, 0.6, 0.2, fields));
    f.rebuild([&](AnnotatablePhoto::Config &c) { c.photoPath = portrait; });
    ASSERT_TRUE(f.widget->showsAnnotatedPhoto());

    QWidget *area = f.widget->annotatedArea();
    const QColor red(0xE5, 0x39, 0x35);
    // Where the band's top edge lies in the area (the photo scaled to the area's width).
    const double scale = area->width() / 600.0;
    // Half of the height that does not fit is cut off at the top. For an area of 500 by 300 the
    // scale is 0.833, the photo is 666.7 high, 183.3 is cut, and the band starts at 266.7 - 183.3
    // = 83.3. Taking 0.4 of the area would give 120 instead.
    const double bandTop = 320 * scale - (800 * scale - area->height()) / 2;
    int redTop = -1;
    ASSERT_TRUE(uitest::waitUntil([&] {
        // A grab can hold more pixels than the widget's logical size on a high-density screen;
        // scaling it back makes y comparable with bandTop.
        const QImage shot = area->grab().toImage().scaled(area->size());
        // The annotation runs from 0.2 to 0.8 of the width, so the middle column crosses its top
        // edge.
        const int x = area->width() / 2;
        for (int y = 0; y < shot.height(); ++y) {
            // The scan goes downwards, so the first red pixel belongs to the top edge. Even with
            // tolerance 40, white and black both fail: white is 198 off in green, black 229 off in
            // red.
            if (near(shot.pixel(x, y), red, 40)) {
                redTop = y;
                return true;
            }
        }
        return false;
    }));
    EXPECT_NEAR(redTop, bandTop, 3.0);
    pagetest::screenshot(&f.navigator, "annotated_photo_portrait");
}
