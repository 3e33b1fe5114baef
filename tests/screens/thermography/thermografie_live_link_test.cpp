// The live camera link: its status bar and events, on a simulated camera of the real tool and on
// the stand-in tool for endings the simulator does not give.

#include "screens/thermography/thermografie_live_link.h"
#include "services/thermal/irbridge_service.h"
#include "services/platform/platform.h"
#include "widgets/app_theme.h"
#include "widgets/snack_bar.h"

#include "peers/fake_irbridge.h"
#include "support/page_test_support.h"
#include "support/test_env.h"
#include "support/ui_wait.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using uitest::waitUntil;
using Status = ThermografieLiveLink::Status;

// A page holding the link, recording what it imports.
struct LinkPage
{
    QWidget page;
    ThermografieLiveLink *link = nullptr;
    QStringList imported;
    QList<std::optional<qint64>> selected;
    QList<Status> statuses;
    // Messages the imports give, in order; an empty text gives none.
    QStringList messages;
    int importMs = 20;

    LinkPage()
    {
        auto *column = new QVBoxLayout(&page);
        ThermografieLiveLink::Host host;
        // Stands in for the real import: the file name is recorded at once and the answer follows
        // importMs later. The timer has the page as its context, so no answer comes once the page
        // is gone.
        host.importAsNew = [this](const QString &path, auto done) {
            imported << QFileInfo(path).fileName();
            const QString message = messages.isEmpty() ? QString() : messages.takeFirst();
            // n is the number of imports so far, taken at the moment of asking. It serves as the
            // id of the new thermogram, so the ids run 1, 2, 3.
            QTimer::singleShot(importMs, &page, [done, n = imported.size(), message] {
                // An id is given with a message as well as without one, so an import that has
                // something to report still counts as an added thermogram.
                done(qint64(n), message.isEmpty() ? std::nullopt : std::optional<QString>(message));
            });
        };
        host.selectInSplitView = [this](std::optional<qint64> id) { selected << id; };
        link = new ThermografieLiveLink(host, &page);
        column->addWidget(link);
        column->addStretch();
        QObject::connect(link, &ThermografieLiveLink::statusChanged, &page, [this](Status s) { statuses << s; });
        page.resize(1000, 600);
        page.show();
    }
    QString snack() const
    {
        SnackBar *bar = SnackBar::current(&page);
        return bar ? bar->text() : QString();
    }
};

class LiveLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        // An address remembered by an earlier test would change how a search without a camera
        // ends, so a test starts without one.
        Platform::preferences().remove(QStringLiteral("flir_camera_ip"));
        // The limits are shared by the whole process: they are kept here and put back in TearDown.
        // A watch gets one second to stop, which keeps the tests that wait for its end short.
        m_limits = FlirCameras::cameraTimeLimits();
        FlirCameraTimeLimits limits = m_limits;
        limits.watchStop = std::chrono::milliseconds(1000);
        FlirCameras::setCameraTimeLimits(limits);
        m_asked = 0;
        // Replaces the question for an address: it counts how often it is asked and answers with
        // m_typed, which without a value means that the question was cancelled.
        ThermografieLiveLink::setAddressDialog([this](QWidget *) -> std::optional<QString> {
            ++m_asked;
            return m_typed;
        });
    }
    void TearDown() override
    {
        // The dialog captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        ThermografieLiveLink::setAddressDialog({});
        FlirCameras::setCameraTimeLimits(m_limits);
    }

    TestEnv m_env;
    FlirCameraTimeLimits m_limits;
    int m_asked = 0;
    std::optional<QString> m_typed;
};

#ifdef IRBRIDGE_TOOL
class SimulatedLiveLinkTest : public LiveLinkTest
{
protected:
    void SetUp() override
    {
        LiveLinkTest::SetUp();
        m_previousPath = qgetenv("IRBRIDGE_PATH");
        // The tool and the camera folder must be in the environment before the tool is first
        // started. A tool path found earlier is dropped afterwards, so that the new one is looked
        // up.
        qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
        qputenv("ACS_SIMULATED_CAMERAS", m_cameras.path().toLocal8Bit());
        IrbridgeService::_forgetToolPath();
    }
    void TearDown() override
    {
        qunsetenv("ACS_SIMULATED_CAMERAS");
        qputenv("IRBRIDGE_PATH", m_previousPath);
        IrbridgeService::_forgetToolPath();
        LiveLinkTest::TearDown();
    }
    // One folder under m_cameras is one simulated camera: its settings in camera.conf, one per
    // line, and its pictures in storage/DCIM. Calling this again for the same folder replaces the
    // settings while the link is running.
    void camera(const QString &folder, const QStringList &settings)
    {
        const QString dir = m_cameras.filePath(folder);
        QDir().mkpath(dir + "/storage/DCIM");
        // QSaveFile puts the finished file in place on commit, so a tool that reads the settings
        // meanwhile does not find half of them.
        QSaveFile conf(dir + "/camera.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write((settings.join('\n') + '\n').toUtf8());
        ASSERT_TRUE(conf.commit());
    }
    void takePicture(const QString &folder, const QString &name)
    {
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = m_cameras.filePath(folder) + "/storage/DCIM/" + name;
        // The picture is written under a name ending in .part and then renamed, so that it is
        // complete when it appears under its own name. The format is named because it cannot be
        // derived from that suffix.
        ASSERT_TRUE(picture.save(path + ".part", "JPEG"));
        ASSERT_TRUE(QFile::rename(path + ".part", path));
    }

    QTemporaryDir m_cameras;
    QByteArray m_previousPath;
};

TEST_F(SimulatedLiveLinkTest, PicturesTakenWithTheCameraBecomeThermogramsInOrder)
{
    camera("cam1", {"ip=127.0.0.5", "name=E8"});
    camera("cam2", {"ip=127.0.0.6", "name=T5"});
    LinkPage page;
    EXPECT_FALSE(page.link->isVisible());
    page.link->start();
    EXPECT_EQ(page.link->status(), Status::searching);
    EXPECT_EQ(page.link->statusText()->text(), "Camera zoeken…");
    EXPECT_TRUE(page.link->isVisible());
    EXPECT_FALSE(page.link->snapshotButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return page.link->status() == Status::listening; }, 30000));
    EXPECT_EQ(page.statuses, (QList<Status>{Status::searching, Status::connecting, Status::listening}));
    // Two cameras: the first, remembered, named with its address.
    EXPECT_EQ(lastFlirCameraIp().value_or(""), "127.0.0.5");
    EXPECT_EQ(page.link->statusText()->text(), "Live gekoppeld met E8 (127.0.0.5) · wacht op opnames");
    EXPECT_EQ(m_asked, 0);

    // The three are taken without waiting for an import, so they can queue up; the order of import
    // must still be that of taking.
    takePicture("cam1", "FLIR0001.jpg");
    takePicture("cam1", "FLIR0002.jpg");
    takePicture("cam1", "FLIR0003.jpg");
    ASSERT_TRUE(waitUntil([&] { return page.link->addedCount() == 3; }, 30000));
    // The imported file carries the folder in its name, DCIM_FLIR0003.jpg, while the message below
    // shows the camera's own name for it, FLIR0003.jpg.
    EXPECT_EQ(page.imported, (QStringList{"DCIM_FLIR0001.jpg", "DCIM_FLIR0002.jpg", "DCIM_FLIR0003.jpg"}));
    EXPECT_EQ(page.selected.size(), 3);
    EXPECT_EQ(page.snack(), "FLIR0003.jpg toegevoegd als thermogram.");
    EXPECT_TRUE(page.link->statusText()->text().endsWith(" · 3 toegevoegd"));

    // "Opname maken" waits for its outcome; the new picture comes as an image.
    ASSERT_TRUE(page.link->snapshotButton()->isEnabled());
    pagetest::screenshot(&page.page, "thermografie_live_bar");
    QTest::mouseClick(page.link->snapshotButton(), Qt::LeftButton);
    EXPECT_TRUE(page.link->snapshotPending());
    EXPECT_FALSE(page.link->snapshotButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !page.link->snapshotPending(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return page.link->addedCount() == 4; }, 30000));
    EXPECT_TRUE(page.imported.last().startsWith("SNAP_")) << page.imported.last().toStdString();
    // A snapshot the camera refuses.
    camera("cam1", {"ip=127.0.0.5", "name=E8", "snapshot=fail"});
    QTest::mouseClick(page.link->snapshotButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page.link->snapshotPending(); }, 30000));
    EXPECT_TRUE(page.snack().startsWith("Opname mislukt: ")) << page.snack().toStdString();

    // A lost link: reconnecting, and pictures still come.
    QFile(m_cameras.filePath("cam1/link_lost")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return page.link->status() == Status::reconnecting; }, 30000));
    EXPECT_EQ(page.link->statusText()->text(), "Verbinding verbroken, opnieuw verbinden… · 4 toegevoegd");
    takePicture("cam1", "FLIR0004.jpg");
    ASSERT_TRUE(waitUntil([&] { return page.link->addedCount() == 5; }, 30000));
    EXPECT_EQ(page.link->status(), Status::reconnecting);

    // Stopping: off at once, the tool gone by itself, no "stopped" message.
    QPointer<FlirCameraWatch> watch = page.link->watch();
    QTest::mouseClick(page.link->stopButton(), Qt::LeftButton);
    EXPECT_EQ(page.link->status(), Status::off);
    EXPECT_FALSE(page.link->isVisible());
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }, 10000));
    EXPECT_NE(page.snack(), "De live koppeling met de camera is gestopt.");
}

TEST_F(SimulatedLiveLinkTest, WithoutACameraTheRememberedAddressOrTheQuestion)
{
    // With discover=0 the search does not find this camera, though it can still be reached at its
    // address.
    camera("cam1", {"ip=127.0.0.5", "name=E8", "discover=0"});
    {
        // Nothing found, nothing remembered: the question; cancelled, the link is off.
        LinkPage page;
        page.link->start();
        ASSERT_TRUE(waitUntil([&] { return page.link->status() == Status::off; }, 30000));
        EXPECT_EQ(m_asked, 1);
        EXPECT_FALSE(page.link->watch());
    }
    {
        // Remembered: used without asking.
        rememberFlirCameraIp("127.0.0.5");
        LinkPage page;
        page.link->start();
        ASSERT_TRUE(waitUntil([&] { return page.link->status() == Status::listening; }, 30000));
        // Still 1, the count from the block above: this start did not ask.
        EXPECT_EQ(m_asked, 1);
        EXPECT_EQ(page.link->statusText()->text(), "Live gekoppeld met 127.0.0.5 · wacht op opnames");
        // The screen goes while the link is on: the tool is asked to quit and is gone soon.
        QPointer<FlirCameraWatch> watch = page.link->watch();
        ASSERT_TRUE(watch);
        // Deleting the link takes it out of the page's children, so the page does not delete it a
        // second time when the block ends.
        delete page.link;
        page.link = nullptr;
        ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }, 10000));
    }
    {
        // "Stoppen" during the search: the watch started afterwards is stopped at once.
        LinkPage page;
        page.link->start();
        page.link->stop();
        EXPECT_EQ(page.link->status(), Status::off);
        // The condition never holds, so this waits the full 7.5 seconds while events are handled;
        // a watch started late by the search would show up in that time.
        waitUntil([] { return false; }, 7500);
        EXPECT_EQ(page.link->status(), Status::off);
        EXPECT_FALSE(page.link->watch());
    }
}
#endif

TEST_F(LiveLinkTest, EndingsAndFailuresAreShown)
{
    {
        NoIrbridge none;
        LinkPage page;
        rememberFlirCameraIp("127.0.0.5");
        page.link->start();
        ASSERT_TRUE(waitUntil([&] { return page.link->status() == Status::off; }, 10000));
        EXPECT_EQ(page.snack(), "Live koppelen mislukt: FLIR-tool niet beschikbaar.");
    }
    FakeIrbridge tool;
    ASSERT_TRUE(tool.ok());
    // The stand-in ends every run with code 1: the scan finds nothing (a camera failure, passed
    // over); the watch gives its lines and ends by itself.
    tool.setExitCode(1);
    // The first image event has a name, the second has none, and the failed event brings no
    // picture. Two imports are thus expected from three refs.
    tool.setStdout(R"({"event": "connecting"}
{"event": "ready"}
{"event": "image", "ref": "2:/a.jpg", "name": "a.jpg", "path": "/x/a.jpg"}
{"event": "image", "ref": "2:/b.jpg", "path": "/x/b.jpg"}
{"event": "failed", "ref": "2:/c.jpg"}
)");
    rememberFlirCameraIp("127.0.0.5");
    LinkPage page;
    page.messages << "Kan het beeld niet kopiëren." << "";
    // At 400 ms an import, the messages come well apart, so the polling below can see one before
    // the next replaces it.
    page.importMs = 400;
    QStringList snacks;
    page.link->start();
    ASSERT_TRUE(waitUntil([&] {
        if (!page.snack().isEmpty() && !snacks.contains(page.snack()))
            snacks << page.snack();
        // Both conditions are needed: the watch may end while pictures still wait for import. The
        // count reaches 2 because the import that gave a message counts too.
        return page.link->status() == Status::off && page.link->addedCount() == 2;
    }, 10000));
    EXPECT_TRUE(snacks.contains("De live koppeling met de camera is gestopt.")) << snacks.join('|').toStdString();
    EXPECT_TRUE(snacks.contains("Kan het beeld niet kopiëren.")) << snacks.join('|').toStdString();
    // The failed import was shown, the next picture still came, in order.
    EXPECT_EQ(page.imported, (QStringList{"a.jpg", "b.jpg"}));
    // The second image event had no name, so the message speaks of "Beeld" in its place.
    ASSERT_TRUE(waitUntil([&] { return page.snack() == "Beeld toegevoegd als thermogram."; }, 5000))
        << page.snack().toStdString();

    EXPECT_FALSE(page.link->isVisible());
}

} // namespace
