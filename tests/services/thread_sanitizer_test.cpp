// The ThreadSanitizer run sees races in background work: a worker lambda racing with the main
// thread is reported under the run's own suppressions (scripts/sanitizers/tsan.supp), whether it
// was started with startWorker or QtConcurrent::run, while what the starting thread put in a
// startWorker worker's captures and a result handed over through the worker's future or
// runInBackground are not. Runs only in a build with ThreadSanitizer
// (scripts/test-sanitizers.sh tsan); elsewhere it is skipped.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#define ROVELIN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ROVELIN_TSAN 1
#endif
#endif

#ifdef ROVELIN_TSAN
namespace {

struct ProbeRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

ProbeRun runProbe(const QString &mode)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The run's own options and suppressions; a report does not stop the probe.
    environment.insert(QStringLiteral("TSAN_OPTIONS"),
                       QStringLiteral("halt_on_error=0:exitcode=66:ignore_noninstrumented_modules=1:"
                                      "suppressions=" ROVELIN_TSAN_SUPPRESSIONS));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ROVELIN_RACE_PROBE), {mode});
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace
#endif

TEST(ThreadSanitizerTest, ReportsARaceInAWorkerLambda)
{
#ifndef ROVELIN_TSAN
    GTEST_SKIP() << "only in a build with ThreadSanitizer";
#else
    // The sanitizer's detection is not certain on every run: on a fully loaded machine it let
    // this race pass unreported about once in a few hundred runs of the probe, with nothing on
    // standard error. A suppression that hid worker races would hide it on every run, so a probe
    // gets three runs to be reported.
    const auto reported = [](const ProbeRun &run) {
        return run.errors.contains(QLatin1String("WARNING: ThreadSanitizer: data race")) &&
               run.errors.contains(QLatin1String("g_counter")) && run.exitCode == 66;
    };
    for (const char *mode : {"race", "started-race"}) {
        SCOPED_TRACE(mode);
        ProbeRun run = runProbe(QString::fromLatin1(mode));
        for (int retry = 0; retry < 2 && !reported(run); ++retry)
            run = runProbe(QString::fromLatin1(mode));
        EXPECT_TRUE(run.errors.contains(QLatin1String("WARNING: ThreadSanitizer: data race")))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QLatin1String("g_counter"))) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 66);
    }
#endif
}

TEST(ThreadSanitizerTest, WhatAWorkerGetsAndHandsBackIsNoRace)
{
#ifndef ROVELIN_TSAN
    GTEST_SKIP() << "only in a build with ThreadSanitizer";
#else
    const struct
    {
        const char *mode;
        const char *output;
    } cases[] = {
        {"captures", "999999"}, // captures made before the start, moved and freed by the worker
        {"handover", "499500"}, // a result through the worker's future
        {"background", "100"},  // a value through runInBackground
        {"map", "37492500"},    // items written on pool threads by blockingMapHandedOver
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const ProbeRun run = runProbe(QString::fromLatin1(c.mode));
        EXPECT_FALSE(run.errors.contains(QLatin1String("ThreadSanitizer"))) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, QString::fromLatin1(c.output));
    }
#endif
}
