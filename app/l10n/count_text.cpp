/*
 * Builds a count with its noun; allOf puts its prefix before countText's result for counts other
 * than 1.
 */
#include "l10n/count_text.h"

QString countText(qint64 count, const QString &singular, const QString &plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

QString allOf(qint64 count, const QString &singular, const QString &plural, const QString &all)
{
    return (count == 1 ? QString() : all) + countText(count, singular, plural);
}
