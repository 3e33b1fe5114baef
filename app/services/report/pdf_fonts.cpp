/*
 * Registers seven font files from the application's resources with Qt and names the families that
 * text is set in. Registration runs under one mutex and remembers each file's result, so a
 * repeated call tries just the files that failed. The bold fallbacks are named only once all files
 * are in.
 */
#include "services/report/pdf_fonts.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcPdfFonts, "rovelin.report.fonts")

namespace {
QMutex g_mutex;
bool g_loaded = false;

constexpr int kFontCount = 7;
bool g_fileLoaded[kFontCount] = {};

const char *const kFontFiles[kFontCount] = {
    ":/assets/fonts/LiberationSans-Regular.ttf", ":/assets/fonts/LiberationSans-Bold.ttf",
    ":/assets/fonts/LiberationSans-Italic.ttf",  ":/assets/fonts/NotoSans-Regular.ttf",
    ":/assets/fonts/NotoSans-Bold.ttf",          ":/assets/fonts/NotoSansMono-Regular.ttf",
    ":/assets/fonts/NotoSansMono-Bold.ttf",
};
} // namespace

bool PdfFonts::laad()
{
    QMutexLocker lock(&g_mutex);
    if (g_loaded)
        return true;
    bool all = true;
    for (int i = 0; i < kFontCount; ++i) {
        if (g_fileLoaded[i])
            continue;
        // A negative id means that Qt refused the file. Its flag then stays false, and the loop
        // goes on with the remaining files.
        g_fileLoaded[i] = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFiles[i])) >= 0;
        if (!g_fileLoaded[i]) {
            qCWarning(lcPdfFonts) << "loading" << kFontFiles[i] << "failed";
            all = false;
        }
    }
    g_loaded = all;
    return all;
}

bool PdfFonts::isGeladen()
{
    QMutexLocker lock(&g_mutex);
    return g_loaded;
}

QString PdfFonts::basisFamilie()
{
    return QStringLiteral("Liberation Sans");
}

QStringList PdfFonts::reserve()
{
    return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Mono")};
}

QStringList PdfFonts::vetReserve()
{
    return isGeladen() ? reserve() : QStringList();
}

QStringList PdfFonts::families()
{
    return QStringList{basisFamilie()} + reserve();
}
