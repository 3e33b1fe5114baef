/*
 * Checks that settings written through one QtPreferences object can be read through another and
 * reach a file on disk, and that Platform offers usable directories, app information and dialog
 * errors. Both tests create a TestEnv before they touch AppPaths, the preferences or Platform.
 */
#include <gtest/gtest.h>

#include "utils/errors.h"
#include "services/platform/platform.h"
#include "services/platform/qt_preferences.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

TEST(QtPreferencesTest, KeepsStringsBooleansAndIntegersInTheIniFile)
{
    TestEnv env;
    QtPreferences preferences;
    EXPECT_FALSE(preferences.getBool("shared_inspection_files_repaired_v1").has_value());
    preferences.setBool("shared_inspection_files_repaired_v1", true);
    preferences.setString("welkomBannerVerborgenVoorVersie", "1.0.0+1");
    preferences.setInt("metrel_bb_test_id", 12);
    // Quotes, an equals sign, a semicolon and a non-ASCII letter need escaping or encoding in an
    // ini file, so this value proves the round trip.
    preferences.setString("fm_username", "Jan=\"de Vries\"; ë");

    // Another instance (as at the next start) reads the same values back.
    QtPreferences again;
    EXPECT_EQ(again.getBool("shared_inspection_files_repaired_v1"), true);
    EXPECT_EQ(again.getString("welkomBannerVerborgenVoorVersie"), "1.0.0+1");
    EXPECT_EQ(again.getInt("metrel_bb_test_id"), 12);
    EXPECT_EQ(again.getString("fm_username"), "Jan=\"de Vries\"; ë");
    EXPECT_FALSE(again.getBool("welkomBannerVerborgenVoorVersie").has_value()) << "text is no boolean";
    EXPECT_FALSE(again.getInt("fm_username").has_value());
    EXPECT_TRUE(QFile::exists(AppPaths::preferencesFile()));

    again.remove("metrel_bb_test_id");
    // Removed through one object, seen through the other: the older object may not answer from a
    // stale copy.
    EXPECT_FALSE(preferences.getInt("metrel_bb_test_id").has_value());
}

TEST(PlatformTest, FallsBackToQtServicesAndReportsMissingDialogs)
{
    TestEnv env;
    EXPECT_EQ(Platform::documentsDirectory().path(), QDir(AppPaths::documentsDir()).absolutePath());
    EXPECT_TRUE(QDir(Platform::documentsDirectory().path()).exists());
    EXPECT_FALSE(Platform::appInfo().version().isEmpty());
    EXPECT_FALSE(Platform::appInfo().buildNumber().isEmpty());
    auto previous = Platform::setFileDialogs(nullptr);
    EXPECT_THROW(Platform::fileDialogs(), AppException);
    // The dialogs are process-wide, so the previous ones go back for later tests.
    Platform::setFileDialogs(std::move(previous));
}
