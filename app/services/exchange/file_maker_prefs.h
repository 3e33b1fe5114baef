#pragma once

#include "services/platform/preferences.h"

#include <QString>

// The connection data of the records system that the import pages remember between runs. The
// password and the server host are never stored: the host starts from the build's default.
struct FileMakerPrefs
{
    static constexpr const char *keyDatabase = "fm_database";
    static constexpr const char *keyIdEigenaar = "fm_id_eigenaar";
    static constexpr const char *keyIdRapport = "fm_id_rapport";
    static constexpr const char *keyUsername = "fm_username";

    QString database;
    QString idEigenaar;
    QString idRapport;
    QString username;

    // The records system's server host set at build time (ROVELIN_FILEMAKER_SERVER).
    static QString defaultServer();
    static QString defaultDatabase();

    // The stored values, each key's default where it is absent.
    static FileMakerPrefs load(const Preferences &preferences);
    // Writes the four keys in this order.
    static void _saveCredentialPrefs(Preferences &preferences, const QString &database,
                                     const QString &idEigenaar, const QString &idRapport,
                                     const QString &username);
};
