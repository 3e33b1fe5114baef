#pragma once

#include <QString>

class QSettings;

// Where Rovelin keeps its files.
//  - database:    <AppDataLocation>/databases/inspections.db  (Linux: ~/.local/share/Rovelin/...)
//  - documents:   the user's documents folder (photos/, exports/, tekeningen/, bijlagen/ below it)
//  - preferences: QSettings of organisation/application "Rovelin"
// Setting ROVELIN_HOME (or calling setRoot) moves all three below one folder: tests use that.
class AppPaths
{
public:
    static QString databaseDir();
    static QString databasePath();
    static QString documentsDir();
    static QString preferencesFile(); // empty: the platform's own store

    // Moves every path below root (database/, documents/, preferences.ini); empty restores defaults.
    static void setRoot(const QString &root);
    static QString root();
};
