#pragma once

// Gives the offscreen test platform a screen of a chosen size (its default is 800 × 600), so that
// a widget test can look at a window as a user with that screen sees it. Use it once per test
// binary, at namespace scope, before main() creates the application:
//
//     OFFSCREEN_SCREEN(1366, 768);
//
// It writes a small platform configuration into the temporary folder and names it in
// QT_QPA_PLATFORM; a platform other than offscreen is left alone.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <unistd.h>

namespace offscreen {

inline QString &configPath()
{
    static QString path;
    return path;
}

inline bool useScreen(int width, int height)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("offscreen"))
        return false;
    const QString path = QDir::temp().filePath(
        QStringLiteral("rovelin-screen-%1x%2-%3.json").arg(width).arg(height).arg(::getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("{\"windowFrameMargins\": false, \"screens\": [{\"name\": \"screen\", \"x\": 0,"
                              " \"y\": 0, \"width\": %1, \"height\": %2, \"logicalDpi\": 96,"
                              " \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    configPath() = path;
    std::atexit([] { QFile::remove(configPath()); });
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.toLocal8Bit());
    return true;
}

} // namespace offscreen

#define OFFSCREEN_SCREEN(w, h)                                                                               \
    [[maybe_unused]] static const bool offscreenScreenSet = offscreen::useScreen(w, h)
