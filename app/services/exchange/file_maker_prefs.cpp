/*
 * Supplies the connection defaults and moves four of the connection fields between FileMakerPrefs
 * and the key-value store; load and _saveCredentialPrefs use the same keys, so what one writes the
 * other finds.
 */
#include "services/exchange/file_maker_prefs.h"

QString FileMakerPrefs::defaultServer()
{
    return QStringLiteral(ROVELIN_FILEMAKER_SERVER);
}

QString FileMakerPrefs::defaultDatabase()
{
    return QStringLiteral("Tessarin-Dravik");
}

FileMakerPrefs FileMakerPrefs::load(const Preferences &preferences)
{
    FileMakerPrefs prefs;
    // The default replaces an absent key, not an empty value: a database name stored as "" is
    // handed back as "". The other three fields fall back to an empty string.
    prefs.database = preferences.getString(QLatin1String(keyDatabase)).value_or(defaultDatabase());
    prefs.idEigenaar = preferences.getString(QLatin1String(keyIdEigenaar)).value_or(QString());
    prefs.idRapport = preferences.getString(QLatin1String(keyIdRapport)).value_or(QString());
    prefs.username = preferences.getString(QLatin1String(keyUsername)).value_or(QString());
    return prefs;
}

void FileMakerPrefs::_saveCredentialPrefs(Preferences &preferences, const QString &database,
                                          const QString &idEigenaar, const QString &idRapport,
                                          const QString &username)
{
    preferences.setString(QLatin1String(keyDatabase), database);
    preferences.setString(QLatin1String(keyIdEigenaar), idEigenaar);
    preferences.setString(QLatin1String(keyIdRapport), idRapport);
    preferences.setString(QLatin1String(keyUsername), username);
}
