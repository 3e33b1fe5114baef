#pragma once

#include "services/platform/preferences.h"

// Preferences in QSettings: the ini file of AppPaths::preferencesFile() when it names one,
// else the platform's own store for "Rovelin". The location is read at every call, so a
// test that moves AppPaths gets its own store. A value of another kind reads as absent.
class QtPreferences : public Preferences
{
public:
    std::optional<QString> getString(const QString &key) const override;
    std::optional<bool> getBool(const QString &key) const override;
    std::optional<qint64> getInt(const QString &key) const override;

    void setString(const QString &key, const QString &value) override;
    void setBool(const QString &key, bool value) override;
    void setInt(const QString &key, qint64 value) override;
    void remove(const QString &key) override;
};
