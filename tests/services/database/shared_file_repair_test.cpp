/*
 * Runs the one-time repair of shared inspection files against a failing and a working database,
 * and checks through the preferences when it is recorded as done.
 */
#include <gtest/gtest.h>

#include "services/database/shared_file_repair.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QFile>

TEST(SharedFileRepairTest, SetsTheFlagOnlyAfterSuccessAndSkipsOnceSet)
{
    TestEnv env;
    FakePreferences preferences;

    // A plain file where the database path needs a folder: a database below it cannot be opened.
    QFile blocker(env.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestDatabase broken(env.filePath("blocker/inspections.db"));
    EXPECT_THROW(repairSharedInspectionFilesOnce(broken, preferences), AppException);
    // No value at all, so a later start tries again.
    EXPECT_FALSE(preferences.getBool(kSharedInspectionFilesRepairedKey).has_value());

    TestDatabase database(env.filePath("inspections.db"));
    repairSharedInspectionFilesOnce(database, preferences);
    EXPECT_EQ(preferences.getBool(kSharedInspectionFilesRepairedKey), true);

    // Set: nothing runs, so even the broken database is no failure.
    EXPECT_NO_THROW(repairSharedInspectionFilesOnce(broken, preferences));
    // The key is stored with the preferences of the user; under another name the repair would run
    // once more.
    EXPECT_EQ(kSharedInspectionFilesRepairedKey, "shared_inspection_files_repaired_v1");
}
