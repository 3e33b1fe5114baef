#pragma once

// Helpers of the tests of the inspection's form pages: the root window at laptop size with a page
// pushed on it, and an optional screenshot for a person to look at.

#include "support/menu_test_support.h"
#include "widgets/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace pagetest {

// Whether the page still reads what it shows; a list of records tells by its list column.
template <typename Page> bool isLoading(const Page *page)
{
    if constexpr (requires { page->cards(); })
        return page->cards()->isLoading();
    else
        return page->isLoading();
}

// The root window at 1366×768 with the app theme, the page pushed on its home page, and the
// page's first load waited for.
template <typename Page> struct PageScreen
{
    std::unique_ptr<VidurirApp> root;
    Page *page = nullptr;

    explicit PageScreen(Page *opened) : PageScreen([opened] { return opened; }) {}
    // The page is made once the root window stands (which sets the language from the preferences).
    explicit PageScreen(const std::function<Page *()> &make)
    {
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(1366, 768);
        page = make();
        root->navigator()->push(page);
        waitLoaded();
    }
    void waitLoaded() const
    {
        QTRY_VERIFY(!isLoading(page));
        QCoreApplication::processEvents();
    }
    Navigator *navigator() const { return root->navigator(); }
    // Closes the page as the back action does.
    void close()
    {
        navigator()->pop();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page = nullptr;
    }
};

// Writes a picture of the window to $ROVELIN_SCREENSHOTS/<name>.png when that variable is set.
inline void screenshot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOTS");
    if (dir.isEmpty() || !window)
        return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The same, with the page's scroll area scrolled to its end first.
inline void screenshotOfEnd(QWidget *window, QWidget *page, const QString &name)
{
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty() || !page)
        return;
    for (QScrollArea *scroll : page->findChildren<QScrollArea *>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    screenshot(window, name);
}

} // namespace pagetest
