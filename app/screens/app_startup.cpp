#include "screens/app_startup.h"

#include "screens/screen_services.h"
#include "screens/screen_targets.h"
#include "screens/thermography/flir_working_copy.h"
#include "screens/vidurir_app.h"
#include "services/database/database_service.h"
#include "services/database/shared_file_repair.h"
#include "services/exchange/inspection_package_service.h"
#include "services/platform/app_paths.h"
#include "services/platform/home_lock.h"
#include "services/platform/platform.h"
#include "services/report/pdf_fonts.h"
#include "services/thermal/irbridge_service.h"
#include "utils/errors.h"
#include "utils/worker_start.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>

Q_LOGGING_CATEGORY(lcStartup, "rovelin.startup")

QString AppStartup::repairFailedPrefix()
{
    return QStringLiteral("Reparatie gedeelde bestanden mislukt: ");
}

AppStartup::Started AppStartup::run(QMainWindow &window, const StartupServices &services)
{
    Started started;

    // The toolkit is bound: the host made the QApplication, so preferences, resources and
    // file dialogs can be used from here on.
    Q_ASSERT(qobject_cast<QApplication *>(QCoreApplication::instance()));

    // The database: DatabaseService opens its one serialised handle lazily on first use;
    // nothing has opened it before this point.
    DatabaseService &database = services.database;
    Preferences &preferences = services.preferences ? *services.preferences : Platform::preferences();
    // An import cut off before it committed left a photo folder without its inspection; it goes
    // before anything can make a new inspection under that id. Cheap when there is none.
    // The host holds the home, so nobody else is importing into it.
    try {
        HomeLock::runCleanUp([&database] { InspectionPackageService::recoverInterruptedImports(database); });
    } catch (const std::exception &e) {
        qCWarning(lcStartup) << "cleaning up an interrupted import failed:" << errorText(e);
    }
    // Working copies of a thermal-image editor whose session was killed; none is open yet.
    try {
        HomeLock::runCleanUp([] { FlirWorkingCopy::removeLeftovers(AppPaths::tempDir()); });
    } catch (const std::exception &e) {
        qCWarning(lcStartup) << "removing left-over editor files failed:" << errorText(e);
    }

    // Report fonts, not waited for; every report loads them again before it starts.
    std::function<void()> loadFonts =
        services.loadReportFonts ? services.loadReportFonts : std::function<void()>([] { PdfFonts::laad(); });
    started.reportFonts = startWorker([loadFonts] {
        try {
            loadFonts();
        } catch (const std::exception &e) {
            qCWarning(lcStartup) << "loading the report fonts failed:" << errorText(e);
        }
    });

    // Thermography: its initialisation has nothing to do; the camera tool is looked up
    // on first use.
    IrbridgeService::initialize();

    // The user interface with the root component.
    started.root = new VidurirApp(ScreenServices{database, services.photos, &ScreenTargets::shell()});
    window.setWindowTitle(VidurirApp::applicationTitle());
    window.setCentralWidget(started.root);
    window.show();

    // The once-per-installation repair of shared files, not waited for. A failure goes to
    // the log only; the preference stays unset, so the next start tries again.
    DatabaseService *db = &database;
    Preferences *prefs = &preferences;
    started.sharedFileRepair = startWorker([db, prefs] {
        try {
            repairSharedInspectionFilesOnce(*db, *prefs);
        } catch (const std::exception &e) {
            qCWarning(lcStartup).noquote() << repairFailedPrefix() + errorText(e);
        } catch (...) {
            qCWarning(lcStartup).noquote() << repairFailedPrefix() + QStringLiteral("onbekende fout");
        }
    });
    return started;
}
