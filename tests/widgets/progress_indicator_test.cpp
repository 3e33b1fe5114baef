#include <gtest/gtest.h>

#include "utils/errors.h"
#include "widgets/progress_indicator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <atomic>

namespace {
struct Window
{
    Window()
    {
        widget.resize(800, 600);
        widget.show();
    }
    QWidget widget;
};
} // namespace

TEST(ProgressIndicatorTest, ShowsWhileWorkRunsAndCannotBeDismissed)
{
    Window window;
    std::atomic<bool> release{false};
    bool seen = false;
    bool stayedAfterDismissal = false;
    QString message;

    // While the work runs the user tries Escape and closing the indicator; it stays.
    QTimer::singleShot(0, [&] {
        ProgressIndicator *indicator = ProgressIndicator::current(&window.widget);
        seen = indicator && indicator->isVisible() && indicator->isModal();
        if (indicator) {
            message = indicator->message();
            QTest::keyClick(indicator, Qt::Key_Escape);
            indicator->close();
            indicator->reject();
            stayedAfterDismissal = indicator->isVisible();
        }
        release = true;
    });
    const int result = ProgressIndicator::run(
        &window.widget,
        [&] {
            while (!release)
                QThread::msleep(1);
            return 42;
        },
        QStringLiteral("Rapport inlezen…"));

    EXPECT_EQ(result, 42);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(stayedAfterDismissal);
    EXPECT_EQ(message, QStringLiteral("Rapport inlezen…"));
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);
}

TEST(ProgressIndicatorTest, ClosesAndPassesTheFailureOn)
{
    Window window;
    try {
        ProgressIndicator::run(&window.widget,
                               []() -> void { throw AppException(QStringLiteral("schijf vol")); });
        FAIL() << "the failure must reach the caller";
    } catch (const AppException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("schijf vol"));
    }
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);

    // The same for work kept on the UI thread under a scope.
    try {
        ProgressIndicator::Scope scope(&window.widget);
        EXPECT_NE(ProgressIndicator::current(&window.widget), nullptr);
        throw AppException(QStringLiteral("kapot"));
    } catch (const AppException &) {
    }
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);
}

TEST(ProgressIndicatorTest, WithoutScreenTheWorkRunsWithoutIndicator)
{
    bool ran = false;
    bool indicatorShown = true;
    ProgressIndicator::run(nullptr, [&] { ran = true; });
    indicatorShown = ProgressIndicator::current() != nullptr;
    EXPECT_TRUE(ran);
    EXPECT_FALSE(indicatorShown);
}
