// The photo half and "Gebrek aanmaken" inside the thermogram editor: the panel follows the held
// record, a new classification recolours every mark, the extraction button is offered only for a
// readable radiometric image, and a defect is made and opened.
#include "models/defect.h"
#include "screens/shared/photo_container.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "screens/thermography/thermogram_photo_panel.h"
#include "screens/thermography/thermogram_photo_section.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/measurement_ui.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"

#include <gtest/gtest.h>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Fixture
{
    Fixture()
    {
        AppTheme::apply(*qApp);
        // The file service is given its database through a static call, so this comes before an
        // editor opens and is taken back in the destructor; left in place, it would point at a
        // database that is gone with this fixture.
        ThermogramFileService::setDatabase(&db.service());
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(1200, 900);
        navigator.push(new QWidget);
        navigator.show();
    }
    ~Fixture() { ThermogramFileService::setDatabase(nullptr); }

    // The editor may still be loading its record once it is built, so the page is shown first and
    // the wait ends when loading does. The view belongs to its page, and the page is handed to the
    // navigator.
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

    // The suffix of the name decides the file format, PNG or JPEG.
    QString picture(const QString &name, QColor color, QSize size = QSize(800, 600))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QPainter p(&image);
        p.fillRect(size.width() / 8, size.height() / 6, size.width() / 3, size.height() / 3,
                   QColor(60, 60, 70));
        // The painter must let go of the image before it is saved.
        p.end();
        const QString path = env.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The order of the members matters: the fake platform and the database take their paths from
    // env, so env is built first and destroyed last.
    TestEnv env;
    ScopedFakePlatform platform{env.filePath("documents")};
    TestDatabase db{env.databasePath()};
    qint64 inspectionId = 0;
    Navigator navigator;
};

// A mark starts with the colour of class Or, which the first test then changes to Rd. The 2 is the
// number of the photo it lies on.
DefectAnnotation mark(qint64 owner, double x, qint64 order, const QString &shape = QStringLiteral("rect"))
{
    DefectAnnotation::Fields f;
    f.id = order;
    f.color = QStringLiteral("Or");
    f.orderNumber = order;
    f.shape = shape;
    return DefectAnnotation(owner, 2, x, 0.25, 0.3, 0.3, f);
}

} // namespace

TEST(ThermogramDetailViewPhotoTest, AClassificationChangeRecoloursEveryMark)
{
    Fixture f;
    const QString render = f.picture("render.png", QColor(200, 60, 0), QSize(640, 480));
    const QString photo = f.picture("foto.jpg", QColor(0x9A, 0xA4, 0xAE));
    ThermogramFields t;
    t.classification = QStringLiteral("Or");
    t.renderPath = render;
    t.photoPath = photo;
    const qint64 id = f.db.stores().drawings().insertThermogram(Thermogram(f.inspectionId, t));
    ThermogramChanges c;
    // The marks need the id of the thermogram, so they are stored by an update after the insert.
    c.photoAnnotationsJson =
        Thermogram::encodeAnnotations({mark(id, 0.1, 1), mark(id, 0.55, 2, QStringLiteral("arrow"))});
    f.db.stores().drawings().updateThermogram(f.db.stores().drawings().getThermogram(id)->copyWith(c));

    ThermogramDetailView *view = f.open(id);
    ThermogramPhotoPanel *panel = view->photoSection()->photoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->showsAnnotatedPhoto());
    EXPECT_EQ(panel->annotateButton()->text(), "Annotaties (2)");
    // The button takes the colour of the classification: #ff9800 for Or here, #e53935 once Rd is
    // chosen below.
    EXPECT_TRUE(panel->annotateButton()->styleSheet().contains("#ff9800"));
    EXPECT_FALSE(view->photoSection()->extractPhotoButton()->isVisible()) << "a PNG is no radiometric image";
    EXPECT_TRUE(view->photoSection()->createDefectButton()->isVisible());
    EXPECT_EQ(view->photoSection()->createDefectButton()->text(), "Gebrek aanmaken");
    QTest::qWait(200); // the photo is decoded on a worker
    if (auto *scroll = view->findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(panel);
    pagetest::screenshot(&f.navigator, "thermogram_detail_marked_photo");

    ASSERT_TRUE(measurementui::choose(view->classificationDropdown(), "Rd"));
    // Read back from the database: the choice must have stored the new colours and not just
    // redrawn the panel.
    const QList<DefectAnnotation> stored = f.db.stores().drawings().getThermogram(id)->photoAnnotations();
    ASSERT_EQ(stored.size(), 2);
    for (const DefectAnnotation &a : stored)
        EXPECT_EQ(a.color(), "Rd");
    EXPECT_EQ(f.db.stores().drawings().getThermogram(id)->classification(), "Rd");
    EXPECT_TRUE(panel->annotateButton()->styleSheet().contains("#e53935")) << "the panel follows at once";
    // The panel gives its own list of marks, which must have changed as well without the editor
    // being opened again.
    for (const DefectAnnotation &a : panel->annotations())
        EXPECT_EQ(a.color(), "Rd");
}

TEST(ThermogramDetailViewPhotoTest, ExtractionIsOfferedForAReadableImageAndDropsTheMarks)
{
    Fixture f;
    fixtures::FotricDescription d;
    // The radiometric file holds a photo of its own, which is what the button can take out.
    d.photo = fixtures::smallJpeg(32, 24);
    const QString ir = f.env.filePath("fotric.jpg");
    ASSERT_TRUE(fixtures::writeFile(ir, fixtures::fotricBytes(d)));
    // The thermogram already has a photo with a mark on it, so taking out the other one replaces
    // something and the question is asked.
    const QString photo = f.picture("foto.jpg", Qt::gray);
    ThermogramFields t;
    t.radiometricPath = ir;
    t.photoPath = photo;
    const qint64 id = f.db.stores().drawings().insertThermogram(Thermogram(f.inspectionId, t));
    ThermogramChanges c;
    c.photoAnnotationsJson = Thermogram::encodeAnnotations({mark(id, 0.1, 1)});
    f.db.stores().drawings().updateThermogram(f.db.stores().drawings().getThermogram(id)->copyWith(c));

    ThermogramDetailView *view = f.open(id);
    ASSERT_TRUE(view->photoSection()->extractPhotoButton()->isVisible());
    EXPECT_EQ(view->photoSection()->extractPhotoButton()->text(), "Foto uit warmtebeeld halen");
    {
        // The answerer must be in place before the click: asked() is read directly after it, so
        // the dialog has to open and close within the click.
        menutest::DialogAnswerer yes(
            [](QDialog *dlg) { static_cast<ConfirmDialog *>(dlg)->confirmButton()->click(); });
        QTest::mouseClick(view->photoSection()->extractPhotoButton(), Qt::LeftButton);
        ASSERT_TRUE(yes.asked());
        EXPECT_EQ(yes.title(), "Foto vervangen?");
    }
    // The extraction may go on after the click. Waiting for the path to differ from the old one,
    // as well as for the busy state to end, keeps the wait from passing before anything has begun.
    ASSERT_TRUE(
        uitest::waitUntil([&] { return !view->isBusy() && view->record()->photoPath() != t.photoPath; }));
    const Thermogram stored = *f.db.stores().drawings().getThermogram(id);
    ASSERT_TRUE(stored.photoPath().has_value());
    EXPECT_TRUE(stored.photoPath()->endsWith(".jpg")) << stored.photoPath()->toStdString();
    // The mark was drawn on the old photo and would have no meaning on the new one, so it goes
    // together with the old photo.
    EXPECT_EQ(stored.photoAnnotationsJson(), QString());
    EXPECT_TRUE(view->photoSection()->photoPanel()->photoSlot()->isFilled());
    EXPECT_FALSE(view->photoSection()->photoPanel()->showsAnnotatedPhoto());
    EXPECT_TRUE(view->photoSection()->extractPhotoButton()->isEnabled());
}

TEST(ThermogramDetailViewPhotoTest, GebrekAanmakenMakesTheDefectFromTheFieldsAsShown)
{
    Fixture f;
    const QString render = f.picture("render.png", Qt::red, QSize(64, 48));
    ThermogramFields t;
    t.classification = QStringLiteral("Gr");
    t.renderPath = render;
    const qint64 id = f.db.stores().drawings().insertThermogram(Thermogram(f.inspectionId, t));
    ThermogramDetailView *view = f.open(id);
    view->descriptionField()->plainTextEdit()->setFocus();
    // The text is typed and nothing in the test saves it. It can reach the defect only if the
    // click on the button first stores what the editor holds.
    QTest::keyClicks(view->descriptionField()->plainTextEdit(), "Warme klem");
    const int depth = f.navigator.depth();
    QTest::mouseClick(view->photoSection()->createDefectButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.depth() == depth + 1; }));
    const std::vector<Defect> defects = f.db.stores().defects().getDefects(f.inspectionId);
    ASSERT_EQ(defects.size(), 1u);
    EXPECT_EQ(defects[0].description(), "Warme klem") << "saved before the defect is made";
    EXPECT_EQ(defects[0].classification(), "Gr");
    // The thermogram has a rendering and no photo, so the defect gets a first photo and no second.
    EXPECT_TRUE(defects[0].photo1Path().has_value());
    EXPECT_FALSE(defects[0].photo2Path().has_value());
}
