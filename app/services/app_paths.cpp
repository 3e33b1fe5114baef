/*
 * Derives the locations of the database, documents and preferences from one optional root folder,
 * shared by the whole process and guarded by a mutex. The path methods ask for the root at each
 * call, so a setRoot affects later calls but not paths already handed out. They only compute paths
 * and create no folders.
 */
#include "services/app_paths.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex g_mutex;
QString g_root;
bool g_rootRead = false;

QString currentRoot()
{
    QMutexLocker lock(&g_mutex);
    // The environment is read once, at first use; a setRoot before that keeps it from being read
    // at all, even with an empty root.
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
    // The generic location carries no application name, so the Rovelin folder is added below.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Rovelin/databases"));
}

QString AppPaths::databasePath()
{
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
