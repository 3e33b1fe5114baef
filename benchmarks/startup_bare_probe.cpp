// The reference of the start-up benchmark: a program that links Qt Widgets alone, makes the
// application object and a QMainWindow, shows it and prints "painted" once the window's first
// paint has been flushed. Started by startup_bench (--bare-probe runs this program).
#include "first_paint_probe.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1280, 820);
    FirstPaintProbe probe(&window);
    app.installEventFilter(&probe);
    window.show();
    return app.exec();
}
