/*
 * Works out where the database, documents, preferences and temporary files live. Each path first
 * asks for one shared root: when that is set, the path is a fixed name below it, otherwise it
 * comes from the platform's standard locations. Only the temporary folder is created here; the
 * other paths are just computed.
 */
#include "services/platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex g_mutex;
QString g_root;
bool g_rootRead = false;

// The environment is read on the first call only, so a later change of ROVELIN_HOME has no effect.
// Answers a copy, which callers use after the mutex is released.
QString currentRoot()
{
    QMutexLocker lock(&g_mutex);
    if (!g_rootRead) {
        g_root = qEnvironmentVariable("ROVELIN_HOME");
        g_rootRead = true;
    }
    return g_root;
}
} // namespace

void AppPaths::setRoot(const QString &root)
{
    QMutexLocker lock(&g_mutex);
    g_root = root;
    // Marks the root as read even when it is empty, so ROVELIN_HOME cannot override an explicit
    // choice later.
    g_rootRead = true;
}

QString AppPaths::root()
{
    return currentRoot();
}

QString AppPaths::databaseDir()
{
    const QString root = currentRoot();
    if (!root.isEmpty())
        return QDir(root).filePath(QStringLiteral("databases"));
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Rovelin/databases"));
}

QString AppPaths::databasePath()
{
    // With root "/x" this gives "/x/databases/inspections.db".
    return QDir(databaseDir()).filePath(QStringLiteral("inspections.db"));
}

QString AppPaths::documentsDir()
{
    const QString root = currentRoot();
    if (!root.isEmpty())
        return QDir(root).filePath(QStringLiteral("documents"));
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::home().filePath(QStringLiteral("Documents"));
    return docs;
}

QString AppPaths::preferencesFile()
{
    const QString root = currentRoot();
    if (!root.isEmpty())
        return QDir(root).filePath(QStringLiteral("preferences.ini"));
    return {};
}

QString AppPaths::tempDir()
{
    const QString root = currentRoot();
    QString dir;
    if (!root.isEmpty()) {
        dir = QDir(root).filePath(QStringLiteral("tmp"));
    } else {
        QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty())
            cache = QDir::home().filePath(QStringLiteral(".cache"));
        dir = QDir(cache).filePath(QStringLiteral("Rovelin/tmp"));
    }
    QDir().mkpath(dir);
    // Also when the folder was there already: whatever made it, only the user may look inside.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}
