#pragma once

// What the screen benchmarks share: a tight wait on the event loop, a watch for the first paint
// of a widget, and a main that runs the benchmarks in a themed application.
#include "widgets/app_theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QThread>

#include <functional>

// Processes events until cond() holds or timeoutMs has passed. It sleeps only a few
// microseconds between rounds, so the time measured around it stays close to the screen's own.
inline void spinUntil(const std::function<bool()> &cond, int timeoutMs = 60000, unsigned long sleepUs = 50)
{
    QElapsedTimer guard;
    guard.start();
    while (!cond() && guard.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(sleepUs);
    }
}

// Installed as an event filter on a widget: whether it has been painted.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"), 0 where there is none.
inline qint64 procStatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Resets the peak resident size, so that VmHWM then tells the peak from here on.
inline void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Offscreen unless a display is set, the app's theme, prepare() (seeding), then the benchmarks.
inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &prepare)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
