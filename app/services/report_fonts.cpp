/*
 * Registers three bundled font files with Qt's font database and remembers, under one mutex, which
 * succeeded. While one is still lacking, each ensureLoaded call tries only the outstanding files;
 * once all are in, it returns at once.
 */
#include "services/report_fonts.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcReportFonts, "rovelin.report.fonts")

namespace {
QMutex g_mutex;
bool g_loaded = false;
bool g_fileLoaded[3] = {false, false, false};

const char *const kFontFiles[] = {
    ":/assets/fonts/NotoSans-Regular.ttf",
    ":/assets/fonts/NotoSans-Bold.ttf",
    ":/assets/fonts/NotoSansMono-Regular.ttf",
};
} // namespace

bool ReportFonts::ensureLoaded()
{
    QMutexLocker lock(&g_mutex);
    if (g_loaded)
        return true;
    bool all = true;
    for (int i = 0; i < 3; ++i) {
        if (g_fileLoaded[i])
            continue;
        // addApplicationFont returns -1 on failure, and 0 is a valid id.
        g_fileLoaded[i] = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFiles[i])) >= 0;
        if (!g_fileLoaded[i]) {
            qCWarning(lcReportFonts) << "loading" << kFontFiles[i] << "failed";
            // The loop goes on, so one failing file does not keep the others from being
            // registered.
            all = false;
        }
    }
    if (!all)
        return false;
    g_loaded = true;
    return true;
}

bool ReportFonts::isLoaded()
{
    QMutexLocker lock(&g_mutex);
    return g_loaded;
}

QString ReportFonts::family()
{
    return QStringLiteral("Noto Sans");
}

QStringList ReportFonts::familiesWithFallback()
{
    return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Mono")};
}
