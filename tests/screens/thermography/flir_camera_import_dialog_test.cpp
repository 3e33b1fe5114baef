// The camera import dialog on simulated cameras of the real thermal-camera tool.

#include "screens/thermography/flir_camera_import_dialog.h"
#include "services/thermal/irbridge_service.h"
#include "services/platform/platform.h"
#include "widgets/app_theme.h"

#include "support/page_test_support.h"
#include "support/test_env.h"
#include "support/ui_wait.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <utime.h>

#ifdef IRBRIDGE_TOOL

namespace {

using uitest::waitUntil;

using Phase = FlirCameraImportDialog::Phase;

// Fixture that points the camera service at the real tool while the tool sees simulated cameras
// kept in a temporary folder. Each test first describes its cameras with camera(), then builds the
// dialog and follows its phases. Everything waits on the event loop, because scans, listings and
// downloads finish later than the call that starts them.
class FlirCameraImportDialogTest : public ::testing::Test
{
protected:
    // Every start condition is set here: no remembered address and an empty picture folder.
    // Otherwise an address stored by one test would let the next skip its scan, and a picture left
    // behind could pass for a fresh download.
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        m_previousPath = qgetenv("IRBRIDGE_PATH");
        qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
        qputenv("ACS_SIMULATED_CAMERAS", m_cameras.path().toLocal8Bit());
        // Needed after each change of IRBRIDGE_PATH, here and in TearDown, so that a path found
        // earlier is not used again.
        IrbridgeService::_forgetToolPath();
        Platform::preferences().remove(QStringLiteral("flir_camera_ip"));
        QDir(flirCameraFolder()).removeRecursively();
        m_window.resize(1200, 800);
        m_window.show();
    }
    void TearDown() override
    {
        qunsetenv("ACS_SIMULATED_CAMERAS");
        qputenv("IRBRIDGE_PATH", m_previousPath);
        IrbridgeService::_forgetToolPath();
    }

    // A simulated camera with `count` pictures, the first one the newest.
    void camera(const QString &folder, const QStringList &settings, int count)
    {
        // Lays out one camera as a folder with camera.conf, one setting per line, and storage/DCIM
        // holding FLIR0001.jpg, FLIR0002.jpg and so on. A failed assertion here leaves only this
        // helper; the calling test carries on.
        const QString dir = m_cameras.filePath(folder);
        QDir().mkpath(dir + "/storage/DCIM");
        QSaveFile conf(dir + "/camera.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write((settings.join('\n') + '\n').toUtf8());
        // QSaveFile writes to a temporary file, so camera.conf comes into being only with this
        // commit.
        ASSERT_TRUE(conf.commit());
        for (int i = 1; i <= count; ++i) {
            QImage picture(64, 48, QImage::Format_RGB32);
            // Hue steps of 37 degrees give neighbouring pictures clearly different colours: the
            // first has hue 37, the tenth 370 % 360 = 10.
            picture.fill(QColor::fromHsv((i * 37) % 360, 200, 220));
            const QString path = dir + QStringLiteral("/storage/DCIM/FLIR%1.jpg").arg(i, 4, 10, QChar('0'));
            ASSERT_TRUE(picture.save(path, "JPEG"));
            // Each picture is a minute older than the one before: number 1 gets 1699999940, number
            // 2 gets 1699999880. The tests count on the dialog listing the newest first, so tile 0
            // is FLIR0001.jpg.
            const time_t when = time_t(1700000000 - i * 60);
            struct utimbuf times = {when, when};
            utime(QFile::encodeName(path).constData(), &times);
        }
    }

    // True once no batch runs and each tile has either its file or a failure, so a picture the
    // camera refuses does not hold up the wait. It is also true with no tiles at all, so wait for
    // the browsing phase first.
    static bool allLoaded(FlirCameraImportDialog &dialog)
    {
        if (dialog.batchRunning())
            return false;
        for (FlirCameraTile *tile : dialog.tiles())
            if (!tile->isDownloaded() && !tile->isFailed())
                return false;
        return true;
    }

    QTemporaryDir m_cameras;
    QByteArray m_previousPath;
    QWidget m_window;
    TestEnv m_env;
};

} // namespace

// Thirty pictures against a first page of 24 exercise both the paging and the loading by batches.
// The import delay slows the downloads enough to catch the state between two batches.
TEST_F(FlirCameraImportDialogTest, ARememberedCameraOpensWithoutAScanAndThumbnailsLoadInBatches)
{
    // discover=0: a scan would not find it, so browsing proves the remembered address was used.
    camera("cam1", {"ip=127.0.0.5", "name=E8", "discover=0", "import_delay_ms=150"}, 30);
    rememberFlirCameraIp("127.0.0.5");
    FlirCameraImportDialog dialog(&m_window);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.phase() == Phase::browsing; }, 20000));
    // The title says "Camera" and not "E8": without a scan the dialog has only the address. The
    // test that does scan expects the name.
    EXPECT_EQ(dialog.subtitle()->text(), "Camera · 127.0.0.5");
    EXPECT_TRUE(dialog.otherCameraButton()->isVisible());
    ASSERT_EQ(dialog.tiles().size(), 24);
    EXPECT_EQ(dialog.tiles().first()->file().name, "FLIR0001.jpg");
    EXPECT_TRUE(dialog.moreButton()->isVisible());
    // 30 pictures less the 24 shown leaves 6.
    EXPECT_EQ(dialog.moreButton()->text(), "Meer tonen (6)");
    EXPECT_EQ(dialog.footerText()->text(), "30 beelden op de camera · miniaturen laden…");

    // Six at a time, in list order: while the first batch runs, the seventh has not come.
    ASSERT_TRUE(waitUntil([&] { return dialog.tiles()[0]->isDownloaded(); }, 20000));
    EXPECT_FALSE(dialog.tiles()[6]->isDownloaded());
    // A tile still loading cannot be chosen.
    QTest::mouseClick(dialog.tiles()[23], Qt::LeftButton);
    EXPECT_TRUE(dialog.selection().isEmpty());

    ASSERT_TRUE(waitUntil([&] { return allLoaded(dialog); }, 60000));
    EXPECT_EQ(dialog.footerText()->text(), "30 beelden op de camera");
    // Having the file and showing its picture are separate states, so the image gets its own wait
    // after the download.
    ASSERT_TRUE(waitUntil([&] { return dialog.tiles()[0]->hasImage(); }));

    // The click itself must add the last six tiles and start their batch, since both are checked
    // before the event loop runs again.
    QTest::mouseClick(dialog.moreButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.tiles().size(), 30);
    EXPECT_FALSE(dialog.moreButton()->isVisible());
    EXPECT_TRUE(dialog.batchRunning());
    ASSERT_TRUE(waitUntil([&] { return allLoaded(dialog); }, 30000));
    for (FlirCameraTile *tile : dialog.tiles())
        EXPECT_TRUE(tile->isDownloaded()) << tile->file().name.toStdString();

    // Several chosen: the result keeps the camera's order, not the order of choosing.
    QTest::mouseClick(dialog.tiles()[2], Qt::LeftButton);
    QTest::mouseClick(dialog.tiles()[0], Qt::LeftButton);
    EXPECT_EQ(dialog.importButton()->text(), "Importeren (2)");
    // Back to the top, so that the chosen tiles are in the screenshot.
    for (QScrollArea *scroll : dialog.findChildren<QScrollArea *>())
        scroll->verticalScrollBar()->setValue(0);
    pagetest::screenshot(&dialog, "flir_camera_thumbnails");
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    // paths() stays empty until something is imported, hence the assertion before it is
    // dereferenced.
    ASSERT_TRUE(dialog.paths());
    ASSERT_EQ(dialog.paths()->size(), 2);
    // The local name joins the camera folder and the file name with an underscore:
    // DCIM/FLIR0001.jpg ends up as DCIM_FLIR0001.jpg.
    EXPECT_TRUE(dialog.paths()->at(0).endsWith("DCIM_FLIR0001.jpg"));
    EXPECT_TRUE(dialog.paths()->at(1).endsWith("DCIM_FLIR0003.jpg"));
    EXPECT_TRUE(QFileInfo(dialog.paths()->at(0)).isFile());
    EXPECT_FALSE(dialog.isVisible());
}

// Follows one file name that is not valid UTF-8 through listing, download and import. The name
// must be readable on the tile and in the local path, while the camera's own bytes must still find
// the file.
TEST_F(FlirCameraImportDialogTest, AFileNamedInLatin1IsShownReadableAndImported)
{
    camera("cam1", {"ip=127.0.0.5", "name=E8", "discover=0"}, 1);
    // A camera that writes its names in Latin-1: "Kelder_ü.jpg" with ü as the one byte 0xFC.
    const QString utf8Name = m_cameras.filePath("cam1/storage/DCIM/latin1.jpg");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(utf8Name, "JPEG"));
    // Built as raw bytes and renamed with the C call, because a QString path would have ü encoded
    // as two bytes in UTF-8. Hence the picture is first saved under a plain ASCII name.
    const QByteArray latin1 = QFile::encodeName(m_cameras.filePath("cam1/storage/DCIM/")) + "Kelder_\xfc.jpg";
    ASSERT_EQ(::rename(QFile::encodeName(utf8Name).constData(), latin1.constData()), 0);
    // Later than the 1699999940 of FLIR0001.jpg, so this file comes first in the list and is the
    // tile picked below.
    const time_t when = time_t(1800000000);
    struct utimbuf times = {when, when};
    utime(latin1.constData(), &times);

    rememberFlirCameraIp("127.0.0.5");
    FlirCameraImportDialog dialog(&m_window);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.phase() == Phase::browsing; }, 20000));
    ASSERT_EQ(dialog.tiles().size(), 2);
    FlirCameraTile *tile = dialog.tiles().first();
    EXPECT_EQ(tile->file().name, QString::fromUtf8("Kelder_\xc3\xbc.jpg"));
    ASSERT_TRUE(waitUntil([&] { return allLoaded(dialog); }, 30000));
    EXPECT_TRUE(tile->isDownloaded());
    EXPECT_FALSE(tile->isFailed());
    ASSERT_TRUE(waitUntil([&] { return tile->hasImage(); }));
    QTest::mouseClick(tile, Qt::LeftButton);
    pagetest::screenshot(&dialog, "flir_camera_latin1_name");
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.paths());
    ASSERT_EQ(dialog.paths()->size(), 1);
    EXPECT_TRUE(dialog.paths()->at(0).endsWith(QString::fromUtf8("DCIM_Kelder_\xc3\xbc.jpg")))
        << dialog.paths()->at(0).toStdString();
    // Decoding the file shows that its content came across, not just its name.
    EXPECT_FALSE(QImage(dialog.paths()->at(0)).isNull());
}

TEST_F(FlirCameraImportDialogTest, ADeadRememberedAddressFallsBackToAScanThatConnectsToTheOneCamera)
{
    camera("cam1", {"ip=127.0.0.5", "name=E8"}, 3);
    rememberFlirCameraIp("127.0.0.9");
    // The second argument turns off multiple choice, which also drops the count from the import
    // button.
    FlirCameraImportDialog dialog(&m_window, false);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.phase() == Phase::browsing; }, 30000));
    EXPECT_TRUE(dialog.errorText().isEmpty());
    EXPECT_EQ(dialog.subtitle()->text(), "E8 · 127.0.0.5");
    EXPECT_EQ(lastFlirCameraIp().value_or(""), "127.0.0.5");
    ASSERT_TRUE(waitUntil([&] { return allLoaded(dialog); }, 20000));

    // Single choice: a second tile replaces the first; a double tap imports at once.
    QTest::mouseClick(dialog.tiles()[0], Qt::LeftButton);
    QTest::mouseClick(dialog.tiles()[1], Qt::LeftButton);
    EXPECT_EQ(dialog.selection(), QStringList{dialog.tiles()[1]->file().ref});
    EXPECT_EQ(dialog.importButton()->text(), "Importeren");
    // Tile 1 is still chosen at this point; the double click must deliver tile 2 alone.
    QTest::mouseDClick(dialog.tiles()[2], Qt::LeftButton);
    ASSERT_TRUE(dialog.paths());
    ASSERT_EQ(dialog.paths()->size(), 1);
    EXPECT_TRUE(dialog.paths()->at(0).endsWith("DCIM_FLIR0003.jpg"));
}

// With no remembered address and a camera that hides from scans, the dialog ends at the address
// field. The camera also refuses its second picture, which covers the failed tile.
TEST_F(FlirCameraImportDialogTest, NoCameraShowsTheHintAndATypedAddressConnects)
{
    camera("cam1", {"ip=127.0.0.5", "name=E8", "discover=0", "import_fail=5 /DCIM/FLIR0002.jpg"}, 2);
    FlirCameraImportDialog dialog(&m_window);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.phase() == Phase::choosing; }, 30000));
    EXPECT_TRUE(dialog.findChild<QLabel *>("flirCameraNoCamera")->isVisible());
    EXPECT_TRUE(dialog.cameraEntries().isEmpty());
    EXPECT_EQ(dialog.subtitle()->text(), "Via wifi");
    EXPECT_FALSE(dialog.otherCameraButton()->isVisible());

    // An address where nothing answers: the failure names it.
    dialog.addressField()->setText("  127.0.0.9 ");
    // The address was typed with spaces around it; the error text below shows it without them.
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.phase() == Phase::failed; }, 30000));
    EXPECT_TRUE(dialog.errorText().startsWith("Geen verbinding met de camera op 127.0.0.9: "))
        << dialog.errorText().toStdString();
    pagetest::screenshot(&dialog, "flir_camera_connect");

    // A failed attempt leaves the field usable, and Return connects just as the button does.
    dialog.addressField()->setText("127.0.0.5");
    dialog.addressField()->setFocus();
    QTest::keyClick(dialog.addressField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog.phase() == Phase::browsing; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return allLoaded(dialog); }, 30000));
    // The picture the camera would not give shows as failed and cannot be chosen.
    FlirCameraTile *broken = dialog.tiles()[1];
    EXPECT_TRUE(broken->isFailed());
    QTest::mouseClick(broken, Qt::LeftButton);
    EXPECT_TRUE(dialog.selection().isEmpty());
    EXPECT_FALSE(dialog.importButton()->isEnabled());
    // Cancelling answers nothing.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.paths());
}

// The slow listing of the first camera leaves time to close the dialog while it is still loading.
TEST_F(FlirCameraImportDialogTest, ClosingWhileLoadingStillRemembersTheAddress)
{
    camera("cam1", {"ip=127.0.0.5", "name=E8", "list_delay_ms=1500"}, 2);
    camera("cam2", {"ip=127.0.0.6", "name=T5"}, 1);
    {
        // The inner scope destroys the dialog before the address is checked, so storing it cannot
        // depend on the dialog still being there.
        FlirCameraImportDialog dialog(&m_window);
        dialog.show();
        // Two cameras: the choice.
        ASSERT_TRUE(waitUntil([&] { return dialog.phase() == Phase::choosing; }, 30000));
        ASSERT_EQ(dialog.cameraEntries().size(), 2);
        QTest::mouseClick(dialog.cameraEntries()[0], Qt::LeftButton);
        ASSERT_EQ(dialog.phase(), Phase::loading);
        EXPECT_EQ(dialog.bodyText()->text(), "Verbinden en beeldenlijst ophalen…");
        dialog.reject();
    }
    // The address arrives some time after the close, so it is waited for.
    EXPECT_TRUE(waitUntil([] { return lastFlirCameraIp().value_or("") == "127.0.0.5"; }, 20000));
}

#endif
