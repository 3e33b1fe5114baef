/*
 * Turns the outcome of one test into the values of a reading. toMeasurementValues takes the stored
 * results in order, splits each text into number and unit with splitMetrelValue, which passes the
 * unit through normalizeMetrelUnit, and ends with the status from statusLabel.
 */
#include "services/devices/metrel_test_result.h"

#include <QRegularExpression>

bool MetrelTestResult::hasResults() const
{
    for (const BlackBoxTestValue &value : m_results) {
        if (value.value())
            return true;
    }
    return false;
}

std::optional<QString> MetrelTestResult::statusLabel() const
{
    const QString status = m_status.toLower();
    if (status == QLatin1String("pass"))
        return QStringLiteral("Goed");
    if (status == QLatin1String("fail"))
        return QStringLiteral("Afgekeurd");
    if (status == QLatin1String("cancel"))
        return QStringLiteral("Geannuleerd");
    if (status == QLatin1String("abort"))
        return QStringLiteral("Afgebroken");
    return std::nullopt;
}

QList<MeasurementValue> MetrelTestResult::toMeasurementValues() const
{
    QList<MeasurementValue> values;
    for (const BlackBoxTestValue &result : m_results) {
        // A result without a value is left out, so the list can be shorter than results().
        if (!result.value())
            continue;
        const auto [number, unit] = splitMetrelValue(*result.value());
        const QString label = result.name().isEmpty()
                                  ? QString(blackBoxValuePrefix(result.kind())) + QString::number(result.id())
                                  : result.name();
        values.append(MeasurementValue(label, number, unit));
    }
    // A status that statusLabel does not know adds no row.
    if (const auto label = statusLabel())
        values.append(MeasurementValue(QStringLiteral("Status"), *label, QString()));
    return values;
}

std::pair<QString, QString> splitMetrelValue(const QString &value)
{
    // One letter may stick to the number, and the unit may hold no spaces: "12 V" splits, while
    // "12 V AC" does not match and is returned whole as the number.
    static const QRegularExpression pattern(
        QStringLiteral("^([<>]?\\s*[-+]?\\d[\\d.,]*[a-zA-Z]?)\\s+(\\S+)$"));
    const QString trimmed = value.trimmed();
    const QRegularExpressionMatch m = pattern.match(trimmed);
    if (!m.hasMatch())
        return {trimmed, QString()};
    QString number = m.captured(1);
    number.remove(QRegularExpression(QStringLiteral("\\s")));
    return {number, normalizeMetrelUnit(m.captured(2))};
}

QString normalizeMetrelUnit(const QString &unit)
{
    if (unit == QLatin1String("Percent") || unit == QLatin1String("percent"))
        return QStringLiteral("%");
    if (unit == QLatin1String("deg"))
        return QStringLiteral("\u00B0");
    if (unit == QLatin1String("degC"))
        return QStringLiteral("\u00B0C");
    QString out = unit;
    out.replace(QStringLiteral("Ohm"), QStringLiteral("\u03A9"));
    // The size check leaves a lone "u" as it is; "uOhm" has become "uΩ" by now and ends as "µΩ".
    if (out.size() > 1 && out.startsWith(QLatin1Char('u')))
        out.replace(0, 1, QStringLiteral("\u00B5"));
    return out;
}
