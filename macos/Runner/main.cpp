// RovelinApp: the host program. It creates the application object and the main window,
// registers the platform services, hands control to the application code and runs the
// main loop until the last window closes.
#include "screens/app_startup.h"
#include "screens/main_window.h"
#include "widgets/platform/qt_platform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Rovelin"));
    QApplication::setApplicationName(QStringLiteral("Rovelin"));
    QApplication::setQuitOnLastWindowClosed(true);

    registerQtPlatformServices();

    MainWindow window;
    const AppStartup::Started started = AppStartup::run(window);
    const int result = app.exec();

    // Let a repair that is still running end before the services go away.
    QFuture<void> repair = started.sharedFileRepair;
    repair.waitForFinished();
    return result;
}
