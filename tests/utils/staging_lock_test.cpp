// Ownership of staging folders and markers through a lock that the owner's end releases.
#include "support/lock_holder.h"
#include "utils/errors.h"
#include "utils/staging_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

TEST(StagingLockTest, AFolderCannotBeTakenWhileItsOwnerLivesAndCanOnceItIsGone)
{
    QTemporaryDir dir;
    // An owner in this process (a held lock object) and one in another process, each ended the
    // way it ends in practice: the lock given up, the process killed.
    struct Owner
    {
        const char *name;
        std::function<std::function<void()>(const QString &)> take; // answers how to end it
    };
    const Owner owners[] = {
        {"this process",
         [](const QString &path) -> std::function<void()> {
             auto lock = std::make_shared<StagingLock>(StagingLock::createFolder(path));
             EXPECT_TRUE(lock->isHeld());
             return [lock] { lock->release(); };
         }},
        {"another process",
         [](const QString &path) -> std::function<void()> {
             EXPECT_TRUE(QDir().mkdir(path));
             auto holder = std::make_shared<LockHolder>(path);
             EXPECT_TRUE(holder->holds());
             return [holder] { holder->kill(); };
         }},
    };
    for (const Owner &owner : owners) {
        const QString path = dir.filePath(QString::fromLatin1(owner.name).replace(' ', '_'));
        const std::function<void()> end = owner.take(path);
        EXPECT_FALSE(StagingLock::tryTake(path).isHeld()) << owner.name;
        EXPECT_FALSE(StagingLock::tryTake(path).isHeld()) << owner.name << " (a second look)";
        end();
        StagingLock taken = StagingLock::tryTake(path);
        EXPECT_TRUE(taken.isHeld()) << owner.name;
        EXPECT_TRUE(QFileInfo(path).isDir()) << owner.name; // taking removes nothing
        // Held by the clean-up now: a new owner is refused.
        EXPECT_FALSE(StagingLock::tryTake(path).isHeld()) << owner.name;
    }
}

TEST(StagingLockTest, AMarkerFileIsWrittenAndRefusedToASecondOwner)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(".import-7");
    StagingLock owner = StagingLock::createFile(marker, "import\n");
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "import\n");
    EXPECT_THROW(StagingLock::createFile(marker, "import\n"), AppException);
    EXPECT_FALSE(StagingLock::tryTake(marker).isHeld());

    // A marker left by a killed owner is taken over.
    owner = StagingLock();
    LockHolder other(marker);
    ASSERT_TRUE(other.holds());
    EXPECT_THROW(StagingLock::createFile(marker, "import\n"), AppException);
    other.kill();
    EXPECT_TRUE(StagingLock::createFile(marker, "import\n").isHeld());
}

TEST(StagingLockTest, NothingAtThePathOrAnExistingFolderGivesNoLock)
{
    QTemporaryDir dir;
    EXPECT_FALSE(StagingLock::tryTake(dir.filePath("weg")).isHeld());
    ASSERT_TRUE(QDir().mkdir(dir.filePath("er")));
    try {
        StagingLock::createFolder(dir.filePath("er"));
        FAIL() << "an existing folder is no new staging folder";
    } catch (const AppException &e) {
        EXPECT_TRUE(e.message().startsWith("Map kan niet worden aangemaakt: " + dir.filePath("er")))
            << e.message().toStdString();
    }
    // A link is never followed to what it names.
    ASSERT_TRUE(QFile::link(dir.filePath("er"), dir.filePath("link")));
    EXPECT_FALSE(StagingLock::tryTake(dir.filePath("link")).isHeld());
}
