#pragma once

#include "tools/irbridge/irbridge_support.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSaveFile>
#include <QThread>

#include <utime.h>

// A private folder of simulated cameras for the thermal-camera tool (see tools/irbridge/README.md).
class SimCameras
{
public:
    // Adds (or rewrites) the camera folder `folder` with these camera.conf lines.
    QString camera(const QString &folder, const QStringList &settings)
    {
        const QString dir = m_dir.filePath(folder);
        QDir().mkpath(dir + "/storage");
        // Replaced in one step: a running tool never reads a half-written file.
        QSaveFile conf(dir + "/camera.conf");
        if (conf.open(QIODevice::WriteOnly)) {
            conf.write((settings.join('\n') + '\n').toUtf8());
            conf.commit();
        }
        return dir;
    }

    // Puts a file into a camera's storage, with its modification time when given (seconds).
    QString storeFile(const QString &folder, const QString &path, const QByteArray &content,
                      qint64 mtime = -1)
    {
        const QString file = m_dir.filePath(folder) + "/storage/" + path;
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
        f.close();
        if (mtime >= 0) {
            struct utimbuf times = {static_cast<time_t>(mtime), static_cast<time_t>(mtime)};
            utime(QFile::encodeName(file).constData(), &times);
        }
        return file;
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("ACS_SIMULATED_CAMERAS", m_dir.path());
        return e;
    }

private:
    QTemporaryDir m_dir;
};

// A running camera-watch: its event lines are read as they come, its input written at will.
class WatchRun
{
public:
    WatchRun(const SimCameras &cams, const QString &ip, const QString &outDir)
    {
        m_process.setProcessEnvironment(cams.env());
        m_process.start(QStringLiteral(IRBRIDGE_TOOL), {"camera-watch", ip, outDir});
        m_process.waitForStarted(10000);
    }
    ~WatchRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The next event line (without its line end), or an empty text when none came in time.
    QByteArray next(int seconds = 30)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            const qint64 left = seconds * 1000 - timer.elapsed();
            if (left <= 0 || m_process.state() == QProcess::NotRunning)
                return m_process.canReadLine() ? readLine() : QByteArray();
            m_process.waitForReadyRead(static_cast<int>(qMin<qint64>(left, 500)));
        }
        return readLine();
    }

    // Lines up to and including the first that contains `needle`; empty when it never came.
    QList<QByteArray> until(const QByteArray &needle, int seconds = 60)
    {
        QList<QByteArray> lines;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < seconds * 1000) {
            const QByteArray line = next(1);
            if (!line.isEmpty()) {
                lines << line;
                if (line.contains(needle))
                    return lines;
            } else if (m_process.state() == QProcess::NotRunning) {
                break;
            }
        }
        return {};
    }

    void write(const QByteArray &input)
    {
        m_process.write(input);
        m_process.waitForBytesWritten(5000);
    }
    void closeInput() { m_process.closeWriteChannel(); }

    // Waits for the end; true when the process ended by itself with exit code 0.
    bool finishedCleanly(int seconds = 30)
    {
        if (!m_process.waitForFinished(seconds * 1000))
            return false;
        m_rest = m_process.readAllStandardOutput();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    QByteArray rest() const { return m_rest; }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QByteArray readLine()
    {
        QByteArray line = m_process.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        return line;
    }

    QProcess m_process;
    QByteArray m_rest;
};

// Waits until the file holds at least `count` lines (the simulator's listing log).
inline bool waitForLines(const QString &file, int count, int seconds = 60)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        if (readAll(file).count('\n') >= count)
            return true;
        QThread::msleep(50);
    }
    return false;
}

inline int lineCount(const QString &file)
{
    return static_cast<int>(readAll(file).count('\n'));
}
