#pragma once

#include "services/platform/app_paths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Gives a test its own folder and points the database, documents and preferences there.
class TestEnv
{
public:
    TestEnv() { AppPaths::setRoot(m_dir.path()); }
    ~TestEnv() { AppPaths::setRoot(QString()); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString databasePath() const { return AppPaths::databasePath(); }

private:
    QTemporaryDir m_dir;
};
