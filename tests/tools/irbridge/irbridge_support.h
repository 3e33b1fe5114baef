/*
 * Helpers for tests that run a command-line tool as a separate process. A test builds an
 * IrFixtures, checks ok(), asks path() for file names, passes them to runTool and reads what the
 * tool wrote with readAll. The image folder belongs to the IrFixtures object and is removed with
 * it, so the object must outlive every run that uses its paths.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the built thermal-camera tool and writes its test images into a private folder.

struct ToolRun
{
    QByteArray out;
    QByteArray err;
    // Stays -1 when the process did not start; runTool also sets it after a crash.
    int exitCode = -1;
};

inline ToolRun runTool(const QStringList &args,
                       const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                       const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(IRBRIDGE_TOOL), args);
    if (!process.waitForStarted(10000))
        return {};
    if (!input.isEmpty())
        process.write(input);
    // Closing standard input gives the tool an end of input; data still queued by write() goes out
    // first.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    ToolRun run;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// A folder with every test image (see tests/fixtures/irbridge/make_ir_fixtures.c).
class IrFixtures
{
public:
    IrFixtures()
    {
        QProcess generator;
        generator.start(QStringLiteral(MAKE_IR_FIXTURES), {m_dir.path()});
        generator.waitForFinished(60000);
        m_ok = generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0;
    }
    bool ok() const { return m_ok; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing file and an empty one both come back as an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
