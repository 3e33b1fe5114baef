#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>

// Kill trials: a test starts a child process that does the work to cut off (a tool, or the test
// binary itself running one disabled test), waits until the child has begun to write (the
// database's rollback journal exists, or its write-ahead log holds something), waits the given
// delay more and kills the child with SIGKILL.
namespace killtrial {

// Whether a write to the database at databasePath has begun: its rollback journal exists, or its
// write-ahead log holds frames (the log is left empty, or removed, by the last connection that closed).
inline bool writeBegun(const QString &databasePath)
{
    return QFile::exists(databasePath + QStringLiteral("-journal")) ||
           QFileInfo(databasePath + QStringLiteral("-wal")).size() > 0;
}

// True when this process is the child of a kill trial.
inline bool isChild()
{
    return qEnvironmentVariableIsSet("ROVELIN_KILL_TRIAL_CHILD");
}

struct Outcome
{
    bool started = false; // the child's write was seen
    bool killed = false;  // the child was still running when it was killed
    QString output;       // what the child wrote, for a failing test's message
};

// Runs program with its arguments and the extra environment, and kills it delay after its first
// write to databasePath is seen. A program that ends before (or never starts writing) is waited
// for, up to a minute.
inline Outcome runAndKill(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &extra, const QString &databasePath,
                          std::chrono::milliseconds delay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert(QStringLiteral("ROVELIN_KILL_TRIAL_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    Outcome outcome;
    if (!child.waitForStarted(10000)) {
        outcome.output = child.errorString();
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (writeBegun(databasePath)) {
            outcome.started = true;
            break;
        }
        if (child.waitForFinished(0))
            break;
        QThread::usleep(100);
    }
    if (outcome.started) {
        QThread::msleep(static_cast<unsigned long>(delay.count()));
        if (!child.waitForFinished(0)) {
            ::kill(pid_t(child.processId()), SIGKILL);
            outcome.killed = true;
        }
    }
    child.waitForFinished(60000);
    outcome.output = QString::fromLocal8Bit(child.readAll());
    return outcome;
}

// runAndKill of the disabled test childTest ("Suite.DISABLED_Name") of this test binary.
inline Outcome runChildTestAndKill(const QString &childTest, const QProcessEnvironment &extra,
                                   const QString &databasePath, std::chrono::milliseconds delay)
{
    return runAndKill(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + childTest},
        extra, databasePath, delay);
}

} // namespace killtrial
