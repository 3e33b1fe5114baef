/*
 * Reads and writes preferences through a short-lived QSettings that is opened for each call while
 * one lock is held. The typed getters share read() and interpret the text form of the value; the
 * setters and remove() share write(), where an invalid QVariant means removal. Absent and unusable
 * values both come back as nullopt.
 */
#include "services/platform/qt_preferences.h"

#include "services/platform/app_paths.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QSettings>
#include <memory>

Q_LOGGING_CATEGORY(lcPreferences, "rovelin.preferences")

namespace {
// QSettings instances on one file from several threads are safe, but a write followed by a
// read in another thread must see the synced file: one lock keeps them in order.
QMutex g_mutex;

std::unique_ptr<QSettings> openSettings()
{
    const QString file = AppPaths::preferencesFile();
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Rovelin"), QStringLiteral("Rovelin"));
}

// A missing key gives an invalid QVariant, which the getters test for before converting.
QVariant read(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    return openSettings()->value(key);
}

void write(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&g_mutex);
    auto settings = openSettings();
    if (value.isValid())
        settings->setValue(key, value);
    else
        settings->remove(key);
    // Syncing here makes the write reach the store before the lock is released, and lets status()
    // report its outcome. A failure is only logged; the caller does not learn of it.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        qCWarning(lcPreferences) << "writing preference" << key << "failed";
}
} // namespace

std::optional<QString> QtPreferences::getString(const QString &key) const
{
    const QVariant value = read(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> QtPreferences::getBool(const QString &key) const
{
    const QVariant value = read(key);
    if (!value.isValid())
        return std::nullopt;
    // Ini files give every value back as text.
    const QString text = value.toString();
    // The match is exact: "True" or "1" reads as absent, not as a boolean.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return std::nullopt;
}

std::optional<qint64> QtPreferences::getInt(const QString &key) const
{
    const QVariant value = read(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    // Going through text treats ini values and native numbers alike: "42" gives 42, while "4.5"
    // and "true" fail and read as absent.
    const qint64 number = value.toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

void QtPreferences::setString(const QString &key, const QString &value)
{
    write(key, value);
}
void QtPreferences::setBool(const QString &key, bool value)
{
    write(key, value);
}
void QtPreferences::setInt(const QString &key, qint64 value)
{
    write(key, value);
}
void QtPreferences::remove(const QString &key)
{
    write(key, QVariant());
}
