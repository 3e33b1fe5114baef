/*
 * Opens the share dialog with a single export path and checks that the path is shown and that the
 * copy button puts exactly that text on the clipboard of the fake platform, which is set up first.
 */
#include <gtest/gtest.h>

#include "support/platform_fakes.h"
#include "screens/platform/share_stand_in_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

TEST(ShareStandInDialogTest, ShowsThePathAndCopiesIt)
{
    ScopedFakePlatform platform;
    QWidget window;
    window.show();
    ShareStandInDialog dialog(&window, {{"/tmp/exports/rapport_1_123.pdf"}, "Inspectie PDF", "Rapport"});
    dialog.show();
    auto *paths = dialog.findChild<QLabel *>("sharePaths");
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(paths->text(), "/tmp/exports/rapport_1_123.pdf");
    EXPECT_TRUE(dialog.openFolderButton()->isVisible());
    QTest::mouseClick(dialog.copyButton(), Qt::LeftButton);
    EXPECT_EQ(platform.clipboard().text(), "/tmp/exports/rapport_1_123.pdf");
}
