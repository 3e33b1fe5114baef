// RovelinApp: the host program. It creates the application object and the main window,
// registers the platform services, hands control to the application code and runs the
// main loop until the last window closes.
#include "screens/app_startup.h"
#include "screens/main_window.h"
#include "screens/platform/qt_platform.h"
#include "services/database/database_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/font_config_warm_up.h"
#include "services/platform/home_lock.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Loaded beside the application object, ready for the first text of the window.
    FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    QApplication::setOrganizationName(QStringLiteral("Rovelin"));
    QApplication::setApplicationName(QStringLiteral("Rovelin"));
    QApplication::setQuitOnLastWindowClosed(true);

    registerQtPlatformServices();

    // One app per home: a second start brings the first window to the front and ends.
    MainWindow *shown = nullptr;
    HomeLock home;
    const auto claimHome = [&home, &shown] {
        return home.claimForApp([&shown] {
            if (!shown)
                return;
            shown->setWindowState((shown->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            shown->show();
            shown->raise();
            shown->activateWindow();
        });
    };
    HomeLock::Claim claim = claimHome();
    // A data folder that cannot be written may be mended while the message stands.
    while (claim == HomeLock::Claim::Unwritable) {
        const QString message = home.unwritableMessage();
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Rovelin"), message);
        QPushButton *retry = box.addButton(QStringLiteral("Opnieuw proberen"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Sluiten"), QMessageBox::RejectRole);
        box.setDefaultButton(retry);
        box.exec();
        if (box.clickedButton() != retry)
            return 1;
        claim = claimHome();
    }
    if (claim != HomeLock::Claim::Owned) {
        const QString message =
            claim == HomeLock::Claim::HandedOver ? HomeLock::handedOverMessage() : HomeLock::busyMessage();
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        if (claim == HomeLock::Claim::Busy)
            QMessageBox::warning(nullptr, QStringLiteral("Rovelin"), message);
        return claim == HomeLock::Claim::HandedOver ? 0 : 1;
    }

    MainWindow window;
    shown = &window;
    // The run's database and photo folders; every screen gets them from here.
    const AppStartup::Started started =
        AppStartup::run(window, StartupServices{DatabaseService::instance(), PhotoService::instance()});
    const int result = app.exec();

    // Let a repair that is still running end before the services go away.
    QFuture<void> repair = started.sharedFileRepair;
    repair.waitForFinished();
    return result;
}
