#pragma once

#include <QFuture>
#include <functional>

class DatabaseService;
class PhotoService;
class Preferences;
class QMainWindow;
class VidurirApp;

// What start-up works with: the run's database and photo folders, made by the host, and the
// rest where an empty member means the one of the run.
struct StartupServices
{
    DatabaseService &database;
    PhotoService &photos;
    Preferences *preferences = nullptr;    // Platform::preferences()
    std::function<void()> loadReportFonts; // PdfFonts::laad
};

// The application's entry point, called by the host once it has created the application
// object, registered the platform services and made the main window.
class AppStartup
{
public:
    struct Started
    {
        VidurirApp *root = nullptr;
        QFuture<void> reportFonts;      // the font loading left running
        QFuture<void> sharedFileRepair; // the repair left running
    };

    // Prepares the services, shows the window with the root component, which gets the services,
    // and starts the once-per-installation repair of shared files without waiting for it.
    static Started run(QMainWindow &window, const StartupServices &services);

    // The log line of a failed repair starts with this text.
    static QString repairFailedPrefix(); // "Reparatie gedeelde bestanden mislukt: "
};
