// The shared photo slot: picking, dropping, showing and removing a photo as a user does.
#include "screens/shared/photo_container.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/fake_image_picker.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Writes PNG data whatever the name says, creating the folder first. The tests rely on this for
// images named ".jpg" or ".txt", or without an extension.
QString writeImage(const QString &path, const QColor &color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    // The format is given explicitly, as Qt would otherwise derive it from the suffix and fail on
    // a name without one.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Where the slots in these tests put their copies. The path is asked for anew each time, since
// every test sets up its own environment.
QString photosOfNoInspection()
{
    return QDir(AppPaths::documentsDir()).filePath(QStringLiteral("photos/0"));
}

// A window holding one slot, whose owner keeps the path as the screens do.
struct Owner
{
    // Owns the slot through its layout, so the raw pointer below is never deleted by hand.
    QWidget window;
    PhotoContainer *slot = nullptr;
    // What a screen would store. The slot gets it back through setPhotoPath() after each change.
    std::optional<QString> path;
    // One entry for each photo the slot handed over, in order, so its size counts the accepted
    // photos.
    QStringList handed;
    int removes = 0;

    explicit Owner(std::optional<QString> initial, bool withRemove = false) : path(std::move(initial))
    {
        AppTheme::apply(*qApp);
        PhotoContainer::Config config;
        config.photoPath = path;
        config.label = QStringLiteral("Foto toevoegen");
        config.aspectRatio = 4.0 / 3.0;
        // The callbacks capture this, so an Owner must stay where it was built. They also use
        // slot, which is set only once the container's constructor has returned.
        config.onPhotoChanged = [this](const QString &p) {
            handed << p;
            path = p;
            slot->setPhotoPath(path);
        };
        // Without this callback the slot has no way to remove its photo, which one test checks by
        // the hidden button.
        if (withRemove)
            config.onRemove = [this] {
                ++removes;
                path.reset();
                // Passing the emptied path back is what returns the slot to its unfilled look.
                slot->setPhotoPath(path);
            };
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        slot = new PhotoContainer(std::move(config), PhotoService::instance());
        layout->addWidget(slot);
        // Takes up the spare height, so the slot keeps the height that follows from its width.
        layout->addStretch(1);
        window.resize(600, 700);
        window.show();
        // Lets the layout settle; clicks and drops aim at the slot's centre and need its final
        // geometry.
        QCoreApplication::processEvents();
    }

    // Clicks the slot and answers the sheet with the row of that text (none: dismiss).
    QStringList tapAndChoose(const QString &row)
    {
        QStringList rows;
        // Arranged before the click, because the sheet has to be answered while it is open. The
        // callback writes into the local list, so it must have run by the time this function
        // returns.
        uitest::whenShown<BottomSheet>([&rows, row](BottomSheet *sheet) {
            QPushButton *target = nullptr;
            // The loop goes on after a match, so the returned list holds the text of each button
            // and not just those up to the chosen one.
            for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
                rows << button->text();
                if (button->text() == row)
                    target = button;
            }
            if (target)
                QTest::mouseClick(target, Qt::LeftButton);
            else
                QTest::keyClick(sheet, Qt::Key_Escape);
        });
        QTest::mouseClick(slot->slotArea(), Qt::LeftButton);
        QCoreApplication::processEvents();
        return rows;
    }

    // Delivers the paths straight to the drop target at the slot's centre, without a real drag.
    // True means that the drop was taken in, not that a photo came of it: a lone PDF gives true as
    // well.
    bool drop(const QStringList &paths)
    {
        const QPoint centre = slot->slotArea()->mapToGlobal(slot->slotArea()->rect().center());
        return FileDropTarget::deliverDrop(&window, centre, paths);
    }

    // Samples the middle of the slot as drawn, away from borders and buttons, so a filled slot
    // gives the colour of its photo.
    QColor centrePixel() const
    {
        const QImage shot = slot->slotArea()->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }
};

// A file that cannot be opened gives no bytes, which never equals a source image with content, so
// a missing copy fails the comparison.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PhotoContainerTest, GalleryAndFileChoicesStoreACopyAndShowIt)
{
    TestEnv env;
    ScopedFakeImagePicker picker;
    picker.fake().camera = false;
    // The sources lie in a folder of their own, so a stored copy cannot be mistaken for the
    // original.
    const QString red = writeImage(env.filePath("bron/rood.png"), Qt::red);
    const QString blue = writeImage(env.filePath("bron/blauw"), Qt::blue);
    // Each queued entry answers one pick.
    picker.fake().images.push_back(red);
    picker.fake().files.push_back(PickedFile{blue, {}, "blauw"});

    Owner owner(std::nullopt);
    EXPECT_FALSE(owner.slot->isFilled());
    EXPECT_TRUE(owner.slot->captionLabel()->isVisible());

    // No camera on this computer: the sheet offers the library and a file.
    const QStringList rows = owner.tapAndChoose("Galerij");
    EXPECT_EQ(rows, QStringList({"Galerij", "Bestand"}));
    ASSERT_EQ(owner.handed.size(), 1);
    const QString copy = owner.handed.front();
    // Both sides are made absolute, so a different spelling of the same folder does not matter.
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(photosOfNoInspection()).absoluteFilePath());
    EXPECT_TRUE(copy.endsWith(".png"));
    // The copy is byte for byte the source: the photo is not scaled or encoded again.
    EXPECT_EQ(bytesOf(copy), bytesOf(red));
    EXPECT_TRUE(QFileInfo::exists(red)) << "the chosen file stays where it was";
    EXPECT_TRUE(owner.slot->isFilled());
    EXPECT_EQ(owner.centrePixel(), QColor(Qt::red));

    // "Bestand": a file without extension is stored as .jpg.
    owner.tapAndChoose("Bestand");
    ASSERT_EQ(owner.handed.size(), 2);
    EXPECT_TRUE(owner.handed.back().endsWith(".jpg"));
    EXPECT_EQ(bytesOf(owner.handed.back()), bytesOf(blue));

    // Cancelled pickers and a dismissed sheet hand nothing over.
    owner.tapAndChoose("Galerij");
    // Both queues are used up by now, so the fake answers as a picker that was cancelled.
    owner.tapAndChoose("Bestand");
    owner.tapAndChoose(QString());
    EXPECT_EQ(owner.handed.size(), 2);
    EXPECT_EQ(owner.path, owner.handed.back());
}

TEST(PhotoContainerTest, CameraIsOfferedOnlyWithACamera)
{
    TestEnv env;
    ScopedFakeImagePicker picker;
    picker.fake().camera = true;
    picker.fake().images.push_back(writeImage(env.filePath("camera.png"), Qt::green));
    Owner owner(std::nullopt);
    EXPECT_EQ(owner.tapAndChoose("Camera"), QStringList({"Camera", "Galerij", "Bestand"}));
    // Camera and library take their pictures from the same queue; the recorded source is what
    // tells them apart.
    ASSERT_EQ(picker.fake().sources.size(), 1u);
    EXPECT_EQ(picker.fake().sources.front(), ImageSource::camera);
    EXPECT_EQ(owner.handed.size(), 1);
}

TEST(PhotoContainerTest, ADropTakesTheFirstImageOnly)
{
    TestEnv env;
    ScopedFakeImagePicker picker;
    const QString pdf = env.filePath("rapport.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    const QString upper = writeImage(env.filePath("FOTO.PNG"), Qt::red);
    const QString second = writeImage(env.filePath("tweede.jpg"), Qt::blue);

    struct Case
    {
        const char *name;
        QStringList dropped;
        // Empty when the drop should store nothing.
        std::optional<QString> expectedSource;
    };
    const std::vector<Case> cases = {
        {"a PDF and an image in capitals: the image", {pdf, upper}, upper},
        {"two images: the first", {upper, second}, upper},
        {"no image: nothing", {pdf}, std::nullopt},
    };
    for (const Case &c : cases) {
        // A fresh slot for each case, so a photo of the previous one cannot count.
        Owner owner(std::nullopt);
        ASSERT_TRUE(owner.drop(c.dropped)) << c.name;
        QCoreApplication::processEvents();
        // The drag highlight must go even when the dropped files held no image.
        EXPECT_FALSE(owner.slot->isDragActive()) << c.name;
        if (!c.expectedSource) {
            EXPECT_TRUE(owner.handed.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(owner.handed.size(), 1) << c.name;
        // The two images differ in colour and so in bytes, which shows which of them was taken.
        EXPECT_EQ(bytesOf(owner.handed.front()), bytesOf(*c.expectedSource)) << c.name;
        EXPECT_EQ(QFileInfo(owner.handed.front()).absolutePath(),
                  QFileInfo(photosOfNoInspection()).absoluteFilePath())
            << c.name;
    }
}

TEST(PhotoContainerTest, AFileThatIsNoImageIsRefusedWithItsName)
{
    TestEnv env;
    ScopedFakeImagePicker picker;
    picker.fake().camera = true;
    // Writes plain text under an image's name, so a refusal can only come from looking at the
    // content.
    auto textFile = [&](const QString &name) {
        const QString path = env.filePath("bron/" + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A fatal assertion cannot be used here, as it returns nothing and this lambda returns the
        // path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("boodschappen: melk, brood\n");
        return path;
    };

    struct Case
    {
        const char *name;
        QString row; // sheet row; empty: dropped onto the slot
        QString expectedName;
    };
    const std::vector<Case> cases = {
        {"camera", "Camera", "camera.jpg"},
        {"library", "Galerij", "notities.jpg"},
        {"file dialog, by path", "Bestand", "lijst.png"},
        {"file dialog, as bytes", "Bestand", "gedeeld.jpeg"},
        {"drop", QString(), "gesleept.jpg"},
    };
    // The queues are emptied in the order of the cases: the camera gets the first picture and the
    // library the second, and the two file dialog cases share the other queue likewise. Reordering
    // the cases means reordering these.
    picker.fake().images = {textFile("camera.jpg"), textFile("notities.jpg")};
    picker.fake().files.push_back(PickedFile{textFile("lijst.png"), {}, "lijst.png"});
    // Has bytes but no path, so the name in the message has to come from the entry itself.
    picker.fake().files.push_back(PickedFile{{}, "geen foto", "gedeeld.jpeg"});

    for (const Case &c : cases) {
        Owner owner(std::nullopt);
        if (c.row.isEmpty())
            ASSERT_TRUE(owner.drop({textFile(c.expectedName)})) << c.name;
        else
            owner.tapAndChoose(c.row);
        QCoreApplication::processEvents();
        EXPECT_TRUE(owner.handed.isEmpty()) << c.name;
        EXPECT_FALSE(owner.slot->isFilled()) << c.name;
        // Looked up in this owner's own window, so a message from an earlier case does not count.
        SnackBar *bar = SnackBar::current(&owner.window);
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(bar->kind(), SnackBar::Kind::Error) << c.name;
        EXPECT_EQ(bar->text(), c.expectedName + " is geen afbeelding en kan niet als foto worden gebruikt.")
            << c.name;
        // A folder that was never made lists as empty too, so this holds whether or not a copy was
        // written first.
        EXPECT_TRUE(QDir(photosOfNoInspection()).entryList(QDir::Files).isEmpty())
            << c.name << ": the refused copy is not kept";
    }

    // A real image in a file named otherwise is taken.
    picker.fake().images = {writeImage(env.filePath("bron/echt.txt"), Qt::green)};
    Owner owner(std::nullopt);
    owner.tapAndChoose("Galerij");
    EXPECT_EQ(owner.handed.size(), 1);
    // Extension and content disagree here as well, and again the content decides.
    EXPECT_EQ(SnackBar::current(&owner.window), nullptr);
}

TEST(PhotoContainerTest, RemoveOnlyForAnExistingPhotoAndTheFileStays)
{
    TestEnv env;
    // Lies in the folder for stored photos, so the last check shows that even the app's own copy
    // survives a removal.
    const QString photo = writeImage(env.filePath("photos/0/1.png"), Qt::red);

    // A path whose file is gone shows the empty slot, without a remove button.
    Owner gone(env.filePath("weg.png"), true);
    EXPECT_FALSE(gone.slot->isFilled());
    EXPECT_FALSE(gone.slot->removeButton()->isVisible());

    // Without a remove callback a photo can be replaced but not removed.
    Owner fixed(photo, false);
    EXPECT_TRUE(fixed.slot->isFilled());
    EXPECT_FALSE(fixed.slot->removeButton()->isVisible());

    Owner owner(photo, true);
    ASSERT_TRUE(owner.slot->removeButton()->isVisible());
    QTest::mouseClick(owner.slot->removeButton(), Qt::LeftButton);
    EXPECT_EQ(owner.removes, 1);
    EXPECT_FALSE(owner.path.has_value());
    EXPECT_FALSE(owner.slot->isFilled());
    EXPECT_FALSE(owner.slot->removeButton()->isVisible());
    EXPECT_TRUE(QFileInfo::exists(photo)) << "the slot deletes no file";
}

TEST(PhotoContainerTest, AnAspectRatioShapesTheSlotFromItsWidth)
{
    TestEnv env;
    Owner owner(std::nullopt);
    owner.window.resize(600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.slot->slotArea()->width(), 600);
    // The ratio is 4:3, so a width of 600 gives 600 × 3 / 4 = 450. The window is 900 high, which
    // leaves room for it.
    EXPECT_EQ(owner.slot->slotArea()->height(), 450);

    // Without a ratio the height is the given one.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    PhotoContainer::Config config;
    config.height = 150;
    auto *fixed = new PhotoContainer(std::move(config), PhotoService::instance());
    layout->addWidget(fixed);
    window.resize(500, 400);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fixed->slotArea()->height(), 150);
    EXPECT_FALSE(fixed->captionLabel()->isVisible()) << "no caption without a label";
}

TEST(PhotoContainerTest, TheKeyboardOpensTheSheetToo)
{
    TestEnv env;
    ScopedFakeImagePicker picker;
    picker.fake().camera = false;
    picker.fake().images.push_back(writeImage(env.filePath("k.png"), Qt::red));
    Owner owner(std::nullopt);
    owner.slot->slotArea()->setFocus();
    // Set up before the key press for the same reason as in tapAndChoose(): the sheet is answered
    // while it is open.
    uitest::whenShown<BottomSheet>([](BottomSheet *sheet) {
        for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
            if (button->text() == "Galerij")
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QTest::keyClick(owner.slot->slotArea(), Qt::Key_Space);
    // The key leads through the same sheet to a stored photo, not merely to an open sheet.
    EXPECT_EQ(owner.handed.size(), 1);
}
