// One app per home: a second start of the app on the same home hands over to the first and
// touches nothing, a tool run meanwhile works without the start-up clean-up, and the clean-up
// runs again once the app is gone.
#include "services/platform/app_paths.h"
#include "services/platform/home_lock.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QProcessEnvironment homeEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ROVELIN_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

bool waitUntil(const std::function<bool()> &holds, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!holds()) {
        if (timer.elapsed() > limitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// What a package import has on disk while it runs: the marker and the photo folder of the
// inspection id it is filling, with no row of that inspection yet.
QStringList makeRunningImport(qint64 id, int photos)
{
    const QString root = QDir(AppPaths::documentsDir()).filePath(QStringLiteral("photos"));
    QDir().mkpath(root + QStringLiteral("/%1").arg(id));
    QFile marker(root + QStringLiteral("/.import-%1").arg(id));
    EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QStringList paths{marker.fileName()};
    for (int i = 0; i < photos; ++i) {
        QFile photo(root + QStringLiteral("/%1/foto%2.jpg").arg(id).arg(i));
        EXPECT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write(QByteArray(4096, char('a' + i)));
        paths << photo.fileName();
    }
    return paths;
}

int countPresent(const QStringList &paths)
{
    int present = 0;
    for (const QString &path : paths)
        present += QFileInfo::exists(path) ? 1 : 0;
    return present;
}

} // namespace

TEST(HomeLockTest, ASecondAppIsHandedOverAndARunningImportStaysWhole)
{
    TestEnv env;
    const qint64 inspectionId = [] {
        TestDatabase database(AppPaths::databasePath());
        return database.insert("inspections", {{"created_at", "2024-01-01T00:00:00.000"},
                                               {"updated_at", "2024-01-01T00:00:00.000"}});
    }();

    QProcess first;
    first.setProcessEnvironment(homeEnvironment(env.path()));
    first.start(QStringLiteral(ROVELIN_APP), {});
    ASSERT_TRUE(first.waitForStarted());
    // Up once it holds the home and has shown its home page (which opened the database).
    ASSERT_TRUE(
        waitUntil([&] { return QFileInfo::exists(HomeLock::lockPath(AppPaths::databaseDir())); }, 60000));
    QThread::msleep(1500);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    const QStringList importFiles = makeRunningImport(inspectionId + 100, 12);

    QProcess second;
    second.setProcessEnvironment(homeEnvironment(env.path()));
    second.start(QStringLiteral(ROVELIN_APP), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(HomeLock::handedOverMessage()));
    EXPECT_EQ(countPresent(importFiles), importFiles.size());

    // A tool works on the held home, without the start-up clean-up.
    QProcess tool;
    tool.setProcessEnvironment(homeEnvironment(env.path()));
    tool.start(
        QStringLiteral(ROVELIN_TOOLS_DIR "/exchange_tool"),
        {QStringLiteral("write-zip"), QString::number(inspectionId), env.filePath(QStringLiteral("p.zip"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(env.filePath(QStringLiteral("p.zip"))));
    EXPECT_EQ(countPresent(importFiles), importFiles.size());
    EXPECT_EQ(first.state(), QProcess::Running);

    // The app gone (killed: its lock is left behind), the leftovers of the cut-off import go.
    first.kill();
    first.waitForFinished();
    tool.start(
        QStringLiteral(ROVELIN_TOOLS_DIR "/exchange_tool"),
        {QStringLiteral("write-zip"), QString::number(inspectionId), env.filePath(QStringLiteral("q.zip"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(countPresent(importFiles), 0);
}

TEST(HomeLockTest, AHomeHeldByAProcessThatDoesNotAnswerIsBusy)
{
    TestEnv env;
    QDir().mkpath(AppPaths::databaseDir());
    QLockFile other(HomeLock::lockPath(AppPaths::databaseDir()));
    ASSERT_TRUE(other.tryLock(0));
    HomeLock home;
    EXPECT_EQ(home.claimForApp({}), HomeLock::Claim::Busy);
    EXPECT_FALSE(HomeLock::runCleanUp([] { FAIL() << "clean-up ran on a held home"; }));
    other.unlock();

    HomeLock again;
    EXPECT_EQ(again.claimForApp({}), HomeLock::Claim::Owned);
    // The app itself cleans up; a tool in the same process would not get the lock.
    bool ran = false;
    EXPECT_TRUE(HomeLock::runCleanUp([&] { ran = true; }));
    EXPECT_TRUE(ran);
    QLockFile tool(HomeLock::lockPath(AppPaths::databaseDir()));
    EXPECT_FALSE(tool.tryLock(0));
}

// A process killed between making its lock file and writing it leaves a file that names no
// process: the next start and the next clean-up take the home as free, not as held for ever.
TEST(HomeLockTest, ALockFileThatNamesNoProcessDoesNotHoldTheHome)
{
    TestEnv env;
    QDir().mkpath(AppPaths::databaseDir());
    const QString path = HomeLock::lockPath(AppPaths::databaseDir());
    for (const QByteArray &left : {QByteArray(), QByteArray("12")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        bool ran = false;
        EXPECT_TRUE(HomeLock::runCleanUp([&] { ran = true; })) << left.constData();
        EXPECT_TRUE(ran);

        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        HomeLock home;
        EXPECT_EQ(home.claimForApp({}), HomeLock::Claim::Owned) << left.constData();
    }
}

TEST(HomeLockTest, ACleanUpOnAFreeHomeRunsAndLeavesItFree)
{
    TestEnv env;
    bool ran = false;
    EXPECT_TRUE(HomeLock::runCleanUp([&] { ran = true; }));
    EXPECT_TRUE(ran);
    QLockFile lock(HomeLock::lockPath(AppPaths::databaseDir()));
    EXPECT_TRUE(lock.tryLock(0));
}
