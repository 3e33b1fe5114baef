/*
 * Converts between the stored text of a multiple choice and its list of options.
 */
#include "utils/multi_select_value.h"

QStringList splitMultiSelectValue(const QString &stored)
{
    QStringList parts;
    if (stored.isEmpty())
        return parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i) != QLatin1Char(','))
            continue;
        // "A, b,C" gives "A, b" and "C"; a comma at the very end does split, leaving an empty last
        // part.
        if (i + 1 < stored.size() && stored.at(i + 1) == QLatin1Char(' '))
            continue;
        parts.append(stored.mid(start, i - start));
        start = i + 1;
    }
    parts.append(stored.mid(start));
    return parts;
}

QString joinMultiSelectValue(const QStringList &selection)
{
    return selection.join(QLatin1Char(','));
}
