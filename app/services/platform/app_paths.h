#pragma once

#include <QString>

class QSettings;

// Where Rovelin keeps its files.
//  - database:    <AppDataLocation>/databases/inspections.db  (Linux: ~/.local/share/Rovelin/...)
//  - documents:   the user's documents folder (photos/, exports/, tekeningen/, bijlagen/ below it)
//  - preferences: QSettings of organisation/application "Rovelin"
//  - temporary:   <GenericCacheLocation>/Rovelin/tmp, private to the user
// Setting ROVELIN_HOME (or calling setRoot) moves all of them below one folder: tests use that.
class AppPaths
{
public:
    static QString databaseDir();
    static QString databasePath();
    static QString documentsDir();
    static QString preferencesFile(); // empty: the platform's own store
    // A folder for working files that only this user can enter (0700), created when missing:
    // "tmp" below ROVELIN_HOME, else "Rovelin/tmp" below the user's cache folder. The system's
    // temporary folder is shared by every user of the machine.
    static QString tempDir();

    // Moves every path below root (database/, documents/, preferences.ini); empty restores defaults.
    static void setRoot(const QString &root);
    static QString root();
};
