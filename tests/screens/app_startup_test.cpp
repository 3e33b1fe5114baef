#include <gtest/gtest.h>

#include "screens/app_startup.h"
#include "screens/main_window.h"
#include "screens/vidurir_app.h"
#include "services/database/shared_file_repair.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/platform/qt_preferences.h"
#include "support/log_capture.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QThreadPool>

namespace {
// Waits, when a test ends, for the work its pages handed to the thread pool (the home page's
// first load): that work uses the database, which the test destroys right after.
struct WorkersDrained
{
    ~WorkersDrained() { QThreadPool::globalInstance()->waitForDone(); }
};

// One start of the application on the given database; answers the lines the repair logged.
QStringList startOnce(TestDatabase &database, FakePreferences &preferences, bool *rootShown = nullptr)
{
    LogCapture log;
    const WorkersDrained drained; // after the window, before the caller's database
    MainWindow window;
    StartupServices services{database, PhotoService::instance()};
    services.preferences = &preferences;
    services.loadReportFonts = [] {};
    AppStartup::Started started = AppStartup::run(window, services);
    started.sharedFileRepair.waitForFinished();
    started.reportFonts.waitForFinished();
    QCoreApplication::processEvents();
    if (rootShown)
        *rootShown = started.root && started.root->isVisible() && window.centralWidget() == started.root &&
                     window.windowTitle() == QStringLiteral("Rovelin");
    return log.linesStartingWith(AppStartup::repairFailedPrefix());
}
} // namespace

TEST(AppStartupTest, FailedRepairIsLoggedOnceAndTriedAgainAtTheNextStart)
{
    TestEnv env;
    ScopedFakePlatform platform;
    FakePreferences preferences;

    // A database below a regular file cannot be opened: the repair fails.
    QFile blocker(env.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestDatabase broken(env.filePath("blocker/inspections.db"));

    bool shown = false;
    const QStringList failed = startOnce(broken, preferences, &shown);
    ASSERT_EQ(failed.size(), 1) << failed.join('\n').toStdString();
    EXPECT_GT(failed.first().size(), AppStartup::repairFailedPrefix().size());
    EXPECT_TRUE(shown) << "the application starts although the repair failed";
    EXPECT_FALSE(preferences.value(kSharedInspectionFilesRepairedKey).isValid());

    // The next start tries again, and with a working database it succeeds.
    TestDatabase working(env.filePath("ok/inspections.db"));
    EXPECT_TRUE(startOnce(working, preferences).isEmpty());
    EXPECT_EQ(preferences.value(kSharedInspectionFilesRepairedKey), QVariant(true));
    EXPECT_TRUE(working.tableExists("inspections"));

    // Once it has succeeded it is skipped: not even a broken database is touched.
    const int writes = preferences.writes();
    TestDatabase brokenAgain(env.filePath("blocker/again.db"));
    EXPECT_TRUE(startOnce(brokenAgain, preferences).isEmpty());
    EXPECT_EQ(preferences.writes(), writes);
}

TEST(AppStartupTest, FailedFlagWriteLeavesTheRepairForTheNextStart)
{
    TestEnv env;
    ScopedFakePlatform platform;
    FakePreferences preferences;
    preferences.failWrites = true;
    TestDatabase database(env.filePath("inspections.db"));
    const WorkersDrained drained; // before the database goes

    ASSERT_EQ(startOnce(database, preferences).size(), 1);
    EXPECT_FALSE(preferences.value(kSharedInspectionFilesRepairedKey).isValid());
}

TEST(AppStartupTest, AlwaysStartsInDutch)
{
    TestEnv env;
    ScopedFakePlatform platform;
    FakePreferences preferences;
    TestDatabase database(env.filePath("inspections.db"));
    const WorkersDrained drained; // before the database goes

    MainWindow first;
    StartupServices services{database, PhotoService::instance(), &preferences, [] {}};
    auto started = AppStartup::run(first, services);
    VidurirApp::setLocale(started.root, "en");
    ASSERT_EQ(started.root->languageCode(), "en");
    started.sharedFileRepair.waitForFinished();

    MainWindow second;
    auto again = AppStartup::run(second, services);
    EXPECT_EQ(again.root->languageCode(), "nl");
    again.sharedFileRepair.waitForFinished();
}

TEST(AppStartupTest, ARunEndedRightAfterTheRepairHasStoredItsFlagForTheNextStart)
{
    TestEnv env;
    ScopedFakePlatform platform;
    QtPreferences preferences; // the preferences file of the test's home
    TestDatabase database(env.filePath("inspections.db"));
    const WorkersDrained drained; // before the database goes
    {
        MainWindow window;
        AppStartup::Started started =
            AppStartup::run(window, StartupServices{database, PhotoService::instance(), &preferences, [] {}});
        started.sharedFileRepair.waitForFinished();
        // The run ends here: no event loop has run and the window goes at once.
    }

    // The flag is in the file itself, not only in this process.
    QFile file(AppPaths::preferencesFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("shared_inspection_files_repaired_v1=true"));

    // The next start skips the repair: not even a database that cannot be opened is touched.
    QFile blocker(env.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestDatabase broken(env.filePath("blocker/inspections.db"));
    LogCapture log;
    MainWindow window;
    AppStartup::Started again =
        AppStartup::run(window, StartupServices{broken, PhotoService::instance(), &preferences, [] {}});
    again.sharedFileRepair.waitForFinished();
    again.reportFonts.waitForFinished();
    EXPECT_TRUE(log.linesStartingWith(AppStartup::repairFailedPrefix()).isEmpty());
}

TEST(AppStartupTest, EditorFilesLeftByAKilledSessionGoAtTheNextStart)
{
    TestEnv env;
    ScopedFakePlatform platform;
    FakePreferences preferences;
    const QDir temp(AppPaths::tempDir());
    ASSERT_TRUE(QDir().mkpath(temp.path()));
    const QStringList leftovers = {
        "flir_editor_work_1700000000000.jpg", "flir_editor_work_1700000000000.jpg.areas.json",
        "flir_editor_work_1700000000001.IS2", "flir_editor_work_1700000000001.IS2.json",
        "flir_editor_1700000000000_3.png"};
    const QStringList others = {"flir_camera", "ander_bestand.jpg", "werk_flir_editor_work_1.jpg"};
    for (const QString &name : leftovers + others) {
        QFile file(temp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("x");
    }
    TestDatabase database(env.databasePath());
    const WorkersDrained drained; // before the database goes
    startOnce(database, preferences);
    QStringList left = temp.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(left, expected);
}
