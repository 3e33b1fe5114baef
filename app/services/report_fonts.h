#pragma once

#include <QStringList>

// The report fonts: Noto Sans regular and bold from the application's assets, with Noto Sans
// Mono registered beside them as the fallback for symbols Noto Sans lacks (such as "≥").
// Loaded once per run; safe to call from any thread. A failure is logged, never thrown,
// and the next call tries again.
class ReportFonts
{
public:
    // Loads the fonts unless they already are; answers whether they are available.
    static bool ensureLoaded();
    static bool isLoaded();

    static QString family();                   // "Noto Sans"
    static QStringList familiesWithFallback(); // {"Noto Sans", "Noto Sans Mono"}
};
