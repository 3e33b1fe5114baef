#include "services/platform/app_paths.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace

TEST(AppPathsTest, TempDirIsPrivateAndBelowTheRoot)
{
    TestEnv env;
    const QString expected = QDir(env.path()).filePath("tmp");
    // Made by someone else with room for everybody: tightened all the same.
    ASSERT_TRUE(QDir().mkpath(expected));
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0777), 0);

    EXPECT_EQ(AppPaths::tempDir(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(modeOf(expected), mode_t(0700));

    ASSERT_TRUE(QDir(expected).removeRecursively());
    EXPECT_EQ(AppPaths::tempDir(), expected);
    EXPECT_EQ(modeOf(expected), mode_t(0700));
}
