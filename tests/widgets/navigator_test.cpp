/*
 * Checks the page stack of the navigator: pushing, popping, replacing, and the callback through
 * which a pusher hears that its page returned. A callback is passed to push together with a
 * receiver object, and it runs when the page is popped, provided the receiver still exists.
 * Removed pages are deleted later through the event queue, so tests that check the deletion
 * deliver those events themselves. The last two tests show the navigator as a window, for the back
 * button and for the error message.
 */
#include <gtest/gtest.h>

#include "support/ui_wait.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {
// The object name is how the tests recognise a page. The page has no parent; once pushed, the
// navigator is responsible for deleting it.
QWidget *page(const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    return w;
}
} // namespace

TEST(NavigatorTest, PushPopAndReturnValues)
{
    Navigator navigator;
    navigator.show();
    navigator.push(page("home"));
    // The first page can never be popped: canPop says so beforehand, and pop itself refuses by
    // returning false.
    EXPECT_FALSE(navigator.canPop());
    EXPECT_FALSE(navigator.pop()) << "the first page stays";

    QObject receiver;
    // Starts with a value that no pop delivers, so the check for 42 proves that the callback wrote
    // it.
    QVariant returned = "nothing yet";
    int calls = 0;
    // A QPointer turns null when its widget is destroyed, which makes the deletion visible at the
    // end of the test.
    QPointer<QWidget> menu = page("menu");
    navigator.push(menu, &receiver, [&](const QVariant &result) {
        returned = result;
        ++calls;
    });
    EXPECT_EQ(navigator.topPage(), menu);
    EXPECT_EQ(navigator.currentWidget(), menu);
    EXPECT_TRUE(navigator.pop(42));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(returned, QVariant(42));
    EXPECT_EQ(navigator.topPage()->objectName(), "home");
    // No event loop runs here, so the pending deletion must be delivered by hand; without this
    // line the page would still be alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull()) << "a popped page is deleted";
}

TEST(NavigatorTest, CallbackIsSkippedWhenTheReceiverIsGone)
{
    Navigator navigator;
    navigator.push(page("home"));
    auto *receiver = new QObject;
    bool called = false;
    navigator.push(page("detail"), receiver, [&](const QVariant &) { called = true; });
    // The receiver goes while its page is still open. The pop must then skip the callback, which
    // could otherwise touch an object that no longer exists.
    delete receiver;
    navigator.pop();
    EXPECT_FALSE(called);
}

TEST(NavigatorTest, PopToFirstAndReplaceAll)
{
    Navigator navigator;
    navigator.push(page("home"));
    navigator.push(page("menu"));
    navigator.push(page("detail"));
    EXPECT_EQ(navigator.depth(), 3);
    navigator.popToFirst();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.topPage()->objectName(), "home");

    navigator.push(page("menu"));
    // Unlike popToFirst, this also removes the first page, so "home" must not come back.
    navigator.replaceAll(page("other"));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.count(), 1);
    EXPECT_EQ(navigator.topPage()->objectName(), "other");
}

TEST(NavigatorTest, ReplaceTopKeepsThePushersCallback)
{
    Navigator navigator;
    navigator.push(page("home"));
    QObject receiver;
    int calls = 0;
    QPointer<QWidget> first = page("first");
    // The callback belongs to the place in the stack and not to the page: it has to survive the
    // replacement and run once, when "second" is popped.
    navigator.push(first, &receiver, [&](const QVariant &) { ++calls; });
    navigator.replaceTop(page("second"));
    EXPECT_EQ(calls, 0) << "the pusher hears nothing while its page is replaced";
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.count(), 2);
    EXPECT_EQ(navigator.topPage()->objectName(), "second");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the replaced page is deleted";
    navigator.pop();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(navigator.topPage()->objectName(), "home");
}

TEST(NavigatorTest, AppBarBackButtonPopsItsPage)
{
    Navigator navigator;
    navigator.resize(600, 400);
    navigator.show();
    navigator.push(page("home"));
    auto *detail = page("detail");
    auto *bar = new AppBar(detail);
    bar->setTitle("Detail");
    navigator.push(detail);
    // Lets pending show and layout events run, so the button is visible and in place before it is
    // clicked.
    QCoreApplication::processEvents();
    QToolButton *back = bar->findChild<QToolButton *>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(Navigator::of(navigator.topPage()), &navigator);
}

// The pusher's reaction to a returning page may fail (a reload against a refusing database): the
// stack stays whole and the failure is shown on the page returned to.
TEST(NavigatorTest, AFailingReactionToAReturnIsShownAndTheStackStays)
{
    AppTheme::apply(*qApp);
    Navigator navigator;
    navigator.resize(600, 400);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    QWidget *home = page("home");
    navigator.push(home);
    QObject receiver;
    // The exception is thrown while pop is running. It must not leave pop, which still returns
    // true and ends on the home page.
    navigator.push(page("editor"), &receiver, [](const QVariant &) {
        throw DatabaseException(QStringLiteral("attempt to write a readonly database"));
    });
    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(navigator.topPage(), home);
    // The message may appear only after pop has returned, so the test waits for it. Its text is
    // the exception's own, behind "Opslaan mislukt: ".
    ASSERT_TRUE(uitest::waitUntil([&] { return SnackBar::current(&navigator) != nullptr; }));
    EXPECT_EQ(SnackBar::current(&navigator)->text(), "Opslaan mislukt: attempt to write a readonly database");
    EXPECT_EQ(SnackBar::current(&navigator)->kind(), SnackBar::Kind::Error);
    // Still usable: the next page comes and goes.
    navigator.push(page("next"));
    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(navigator.topPage(), home);
}
