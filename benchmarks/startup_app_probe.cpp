// The application's side of the start-up benchmark: a program that links what the host links
// (macos/Runner/main.cpp, the App libraries) and takes the host's steps in its order: application
// object, platform services, the claim of the home, main window, start-up. It prints "painted"
// once the window's first paint has been flushed and ends. Started by startup_bench.
#include "screens/app_startup.h"
#include "screens/main_window.h"
#include "screens/platform/qt_platform.h"
#include "services/database/database_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/font_config_warm_up.h"
#include "services/platform/home_lock.h"

#include "first_paint_probe.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Loaded beside the application object, ready for the first text of the window.
    FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    QApplication::setOrganizationName(QStringLiteral("Rovelin"));
    QApplication::setApplicationName(QStringLiteral("Rovelin"));
    QApplication::setQuitOnLastWindowClosed(true);

    registerQtPlatformServices();

    // The benchmark waits for each probe to end before it starts the next: the home is free.
    HomeLock home;
    if (home.claimForApp([] {}) != HomeLock::Claim::Owned) {
        std::fprintf(stderr, "the home is held by another process\n");
        return 1;
    }

    MainWindow window;
    FirstPaintProbe probe(&window);
    app.installEventFilter(&probe);
    const AppStartup::Started started =
        AppStartup::run(window, StartupServices{DatabaseService::instance(), PhotoService::instance()});
    const int result = app.exec();

    QFuture<void> repair = started.sharedFileRepair;
    repair.waitForFinished();
    return result;
}
