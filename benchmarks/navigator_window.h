#pragma once

// The window of the screen benchmarks: a navigator filling a window of the given size, as the
// app's root holds one.
#include "widgets/navigator.h"

#include <QCoreApplication>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

struct NavigatorWindow
{
    // Shows the window, with firstPage pushed when one is given: a benchmark that pushes its page
    // on top of it can pop that page again.
    explicit NavigatorWindow(QSize size = QSize(1366, 768), QWidget *firstPage = nullptr)
    {
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        if (firstPage)
            navigator->push(firstPage);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    Navigator *navigator = nullptr;
};
