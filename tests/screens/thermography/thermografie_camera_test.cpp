// The camera entries of the thermography list and of a thermogram's image, with the real import
// dialog and live link on a simulated camera of the real thermal-camera tool.
#include "screens/thermography/flir_camera_import_dialog.h"
#include "screens/thermography/thermografie_list_page.h"
#include "screens/thermography/thermografie_live_link.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "screens/thermography/thermogram_radiometric_actions.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermal/irbridge_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#ifdef IRBRIDGE_TOOL

namespace {

using uitest::waitUntil;

// Works a modal camera dialog from timers while exec() runs: waits until its thumbnails are in,
// then lets `choose` pick.
void driveNextDialog(std::function<void(FlirCameraImportDialog &)> choose)
{
    // The timer lives on the heap because this function returns before the dialog exists; the
    // click that opens it comes afterwards and blocks in exec(). Each tick of 50 ms looks again
    // until the dialog is ready.
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, choose] {
        auto *dialog = qobject_cast<FlirCameraImportDialog *>(QApplication::activeModalWidget());
        // The cast gives null when no modal widget is open or when it is of another type, so such
        // a tick just waits for the next one.
        if (!dialog || dialog->phase() != FlirCameraImportDialog::Phase::browsing || dialog->batchRunning())
            return;
        // A failed thumbnail counts as finished too; otherwise one unreadable picture would keep
        // the driver waiting forever.
        for (FlirCameraTile *tile : dialog->tiles())
            if (!tile->isDownloaded() && !tile->isFailed())
                return;
        // Stopped before choosing, so events handled during the clicks cannot start a second
        // choice. The deletion is deferred because this lambda belongs to a connection of the
        // timer and is still running.
        timer->stop();
        timer->deleteLater();
        choose(*dialog);
    });
    timer->start();
}

// Fixture with a camera folder on disk, a database of its own and a navigator that shows the
// pages. A failed ASSERT in SetUp makes GoogleTest skip the test body, but TearDown still runs and
// puts the environment back.
class ThermografieCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        ThermogramFileService::setDatabase(&m_db.service());
        m_previousPath = qgetenv("IRBRIDGE_PATH");
        qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
        qputenv("ACS_SIMULATED_CAMERAS", m_cameras.path().toLocal8Bit());
        // Called after every change of IRBRIDGE_PATH in this fixture, so that a tool path found
        // earlier does not outlive the change.
        IrbridgeService::_forgetToolPath();
        ThermogramRadiometricActions::setCameraDialog({});
        m_inspectionId = m_db.stores().inspections().createInspection();
        const QString dir = m_cameras.filePath("cam1");
        QDir().mkpath(dir + "/storage/DCIM");
        QSaveFile conf(dir + "/camera.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("ip=127.0.0.5\nname=E8\ndiscover=0\n");
        ASSERT_TRUE(conf.commit());
        rememberFlirCameraIp("127.0.0.5");
        // Blocks until the fixture generator has exited; full.jpg can only be read after that, and
        // an exit code other than 0 ends the setup.
        ASSERT_EQ(QProcess::execute(QStringLiteral(MAKE_IR_FIXTURES), {m_fixtures.path()}), 0);
        QFile flir(m_fixtures.filePath("full.jpg"));
        ASSERT_TRUE(flir.open(QIODevice::ReadOnly));
        m_flir = flir.readAll();
        // The two pictures have the same bytes and differ in name and time: the second is 60
        // seconds newer, which gives the import a definite order.
        takePicture("FLIR0001.jpg", 1700000000);
        takePicture("FLIR0002.jpg", 1700000060);
        m_navigator.resize(1100, 760);
        m_navigator.push(new QWidget);
        m_navigator.show();
    }
    void TearDown() override
    {
        // An import may still clear the replaced picture's files after the test saw the new one.
        QThreadPool::globalInstance()->waitForDone();
        // The service holds a pointer to the database of this fixture, which is destroyed after
        // TearDown, so the pointer is cleared first.
        ThermogramFileService::setDatabase(nullptr);
        qunsetenv("ACS_SIMULATED_CAMERAS");
        qputenv("IRBRIDGE_PATH", m_previousPath);
        IrbridgeService::_forgetToolPath();
    }
    // A radiometric FLIR picture of the tool's own test images.
    void takePicture(const QString &name, qint64 mtime = -1)
    {
        // Written under another name and renamed when complete, so a reader of the folder never
        // finds a half-written .jpg. The inner scope closes the file before the rename.
        const QString path = m_cameras.filePath("cam1/storage/DCIM/" + name);
        {
            QFile file(path + ".part");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(m_flir);
            // With the default of -1 the file keeps the time at which it was written.
            if (mtime >= 0)
                file.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime);
        }
        // QFile::rename does not overwrite, so each picture needs a name not yet used in the
        // folder.
        ASSERT_TRUE(QFile::rename(path + ".part", path));
    }
    ThermografieListPage *open()
    {
        auto *page = new ThermografieListPage(m_inspectionId, ScreenServices{m_db, PhotoService::instance()});
        m_navigator.push(page);
        QCoreApplication::processEvents();
        return page;
    }
    std::vector<Thermogram> thermograms()
    {
        // Reads the database anew on every call, which lets the waits below see rows added in the
        // meantime.
        return m_db.stores().drawings().getThermogrammen(m_inspectionId);
    }

    // The order of the members matters: the platform and the database take their paths from m_env.
    // Destruction runs in reverse, so the navigator goes first, while the database still exists.
    TestEnv m_env;
    ScopedFakePlatform m_platform{m_env.filePath("documents")};
    TestDatabase m_db{m_env.databasePath()};
    QTemporaryDir m_cameras;
    QTemporaryDir m_fixtures;
    QByteArray m_flir;
    QByteArray m_previousPath;
    qint64 m_inspectionId = 0;
    Navigator m_navigator;
};

} // namespace

TEST_F(ThermografieCameraTest, VanCameraAndTheLiveLinkOnTheListAndTheImagesCameraButton)
{
    ThermografieListPage *page = open();
    ASSERT_FALSE(page->cameraButton()->isHidden());
    ASSERT_FALSE(page->liveButton()->isHidden());

    // "Van camera": both pictures chosen in the real dialog become thermograms, oldest first.
    driveNextDialog([](FlirCameraImportDialog &dialog) {
        for (FlirCameraTile *tile : dialog.tiles())
            QTest::mouseClick(tile, Qt::LeftButton);
        QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    });
    // The driver has to be set up before this click, since the click does not return while the
    // modal dialog is open.
    QTest::mouseClick(page->cameraButton(), Qt::LeftButton);
    // Two rows alone are not enough: the page must also have finished its work before the next
    // step uses its buttons.
    ASSERT_TRUE(waitUntil([&] { return thermograms().size() == 2 && !page->busyText(); }, 60000));
    const std::vector<Thermogram> imported = thermograms();
    for (const Thermogram &thermogram : imported)
        EXPECT_TRUE(thermogram.radiometricImagePath()) << "every picture is the thermogram's image";
    EXPECT_EQ(imported[0].sortOrder(), 0);

    // The live link: a new picture on the camera becomes the third thermogram, shown in the pane.
    QTest::mouseClick(page->liveButton(), Qt::LeftButton);
    ThermografieLiveLink *link = page->liveLink();
    EXPECT_FALSE(page->liveButton()->isEnabled());
    EXPECT_FALSE(page->cameraButton()->isEnabled());
    // The third picture is put on the camera only once the link listens, so it arrives as a new
    // one and not among those already there.
    ASSERT_TRUE(waitUntil([&] { return link->status() == ThermografieLiveLink::Status::listening; }, 40000));
    takePicture("FLIR0003.jpg");
    ASSERT_TRUE(waitUntil([&] { return thermograms().size() == 3 && link->addedCount() == 1; }, 40000));
    ASSERT_TRUE(page->selectedId());
    EXPECT_EQ(*page->selectedId(), *thermograms().back().id());

    // "Opname maken": the camera takes a radiometric picture, which becomes the fourth
    // thermogram, rendered and with its temperatures.
    ASSERT_TRUE(waitUntil([&] { return link->snapshotButton()->isEnabled(); }, 20000));
    QTest::mouseClick(link->snapshotButton(), Qt::LeftButton);
    // The link counts only its own additions: of the four thermograms two came from the dialog,
    // hence 2.
    ASSERT_TRUE(waitUntil([&] { return thermograms().size() == 4 && link->addedCount() == 2; }, 40000));
    const qint64 snapshotId = *thermograms().back().id();
    // The row appears before its temperatures and rendered image are filled in, so it is read
    // again by id until they are all present.
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<Thermogram> t = m_db.stores().drawings().getThermogram(snapshotId);
            return t && t->tMax() && t->tRef() && t->renderPath() && !page->busyText();
        },
        40000));
    const Thermogram snapshot = *m_db.stores().drawings().getThermogram(snapshotId);
    EXPECT_EQ(snapshot.imageWidth(), 160);
    EXPECT_EQ(snapshot.spots().size(), 2);
    EXPECT_GT(*snapshot.tMax(), *snapshot.tRef());
    // QImage gives an empty size for a file it cannot load, so this also proves that the render
    // exists on disk.
    EXPECT_EQ(QImage(*snapshot.renderPath()).size(), QSize(160, 120));
    // Runs only when the variable names a folder; the rounds of event handling let pending layout
    // and painting finish before the grab.
    if (const QString shots = qEnvironmentVariable("ROVELIN_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        m_navigator.grab().save(QDir(shots).filePath("thermografie_live_snapshot.png"));
    }
    QTest::mouseClick(link->stopButton(), Qt::LeftButton);
    EXPECT_TRUE(page->liveButton()->isEnabled());

    // The image's own camera button swaps the picture of the thermogram in the pane.
    const qint64 shownId = *page->selectedId();
    // Taken before the swap, as the last wait recognises the new picture by its different path.
    const QString before =
        m_db.stores().drawings().getThermogram(shownId)->radiometricImagePath().value_or("");
    QToolButton *swap = nullptr;
    // The view and its button are looked up on every poll, because the pane may show no view yet
    // or one of another thermogram. The last poll leaves the usable button in swap.
    ASSERT_TRUE(waitUntil(
        [&] {
            ThermogramDetailView *view = page->detailView();
            swap = view && view->thermogramId() == shownId
                       ? view->findChild<QToolButton *>("otherFromCameraButton")
                       : nullptr;
            return swap && swap->isVisible() && swap->isEnabled();
        },
        20000));
    // Here a double click on one tile is the whole choice; the import button is not needed.
    driveNextDialog(
        [](FlirCameraImportDialog &dialog) { QTest::mouseDClick(dialog.tiles().last(), Qt::LeftButton); });
    QTest::mouseClick(swap, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_db.stores().drawings().getThermogram(shownId)->radiometricImagePath().value_or("") !=
                   before;
        },
        40000));
}

TEST_F(ThermografieCameraTest, WithoutTheToolNoCameraEntryShows)
{
    // A path inside the test's own folder where no tool was put. It must be set before the page
    // opens, and TearDown restores the earlier value.
    qputenv("IRBRIDGE_PATH", m_env.filePath("geen/irbridge").toLocal8Bit());
    IrbridgeService::_forgetToolPath();
    ThermografieListPage *page = open();
    EXPECT_TRUE(page->cameraButton()->isHidden());
    EXPECT_TRUE(page->liveButton()->isHidden());
}

#endif
