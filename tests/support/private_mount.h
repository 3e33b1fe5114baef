#pragma once

// Runs a case of this test binary again inside a private mount namespace, where small tmpfs
// mounts and read-only bind mounts can be made without touching the machine: for the writers at
// the edge of the disk. Needs root and unshare (util-linux); the caller skips with the reason
// otherwise. The set-up is a shell script run in the namespace before the case; it sees the
// environment given.

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

struct PrivateMountRun
{
    QString skipReason; // not empty: the namespace could not be had, and why
    int exitCode = -1;
    QString output;
    bool passed() const { return exitCode == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test")); }
};

// Why no private mount namespace can be had here, or empty.
inline QString privateMountUnavailableReason()
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting a small file system in a private mount namespace needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        return QStringLiteral("unshare (util-linux) is not installed");
    return QString();
}

// Runs setUp, then this binary with --gtest_filter=innerCase, in a private mount namespace.
inline PrivateMountRun runInPrivateMounts(const QString &setUp, const QString &innerCase,
                                          const QProcessEnvironment &environment, int timeoutMs = 120000)
{
    PrivateMountRun run;
    run.skipReason = privateMountUnavailableReason();
    if (!run.skipReason.isEmpty())
        return run;
    QProcess inner;
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QStandardPaths::findExecutable(QStringLiteral("unshare")),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                 setUp + QStringLiteral(" && exec \"$0\" --gtest_filter=") + innerCase,
                 QCoreApplication::applicationFilePath()});
    if (!inner.waitForFinished(timeoutMs)) {
        inner.kill();
        inner.waitForFinished();
    }
    run.output = QString::fromUtf8(inner.readAll());
    if (run.output.contains(QStringLiteral("mount:")) || run.output.contains(QStringLiteral("unshare:")))
        run.skipReason = QStringLiteral("this machine allows no private mount: ") + run.output;
    run.exitCode = inner.exitStatus() == QProcess::NormalExit ? inner.exitCode() : -1;
    return run;
}
