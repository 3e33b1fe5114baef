#include "models/noodverlichting_installation.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A whole decimal number with an optional sign; anything else (or an overflow) is none.
std::optional<qint64> parseWholeNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date with astronomical year numbering.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct CivilDate
{
    qint64 year;
    qint64 month;
    qint64 day;
};

CivilDate civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 d = doy - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// Dates are kept within about 274,000 years of 1970; beyond that no date is formed.
constexpr qint64 maxInputMagnitude = 1'000'000'000'000LL;
constexpr qint64 maxDays = 100'000'000LL;

} // namespace

NoodverlichtingInstallation::NoodverlichtingInstallation(qint64 inspectionId, std::optional<qint64> id,
                                                         qint64 sortOrder)
    : m_id(id), m_inspectionId(inspectionId), m_sortOrder(sortOrder)
{
}

NoodverlichtingInstallation NoodverlichtingInstallation::fromMap(const RowMap &row)
{
    NoodverlichtingInstallation r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")),
                                  row.integer(QStringLiteral("sort_order"), 0));
    r.m_componentNr = row.optInt(QStringLiteral("component_nr"));
#define ROVELIN_X(name, column, def) r.m_##name = row.text(QStringLiteral(column), QStringLiteral(def));
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, clear) r.m_##name = row.optText(QStringLiteral(column));
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

RowMap NoodverlichtingInstallation::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("component_nr"), m_componentNr);
#define ROVELIN_X(name, column, def) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, clear) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, def) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    map.insert(QStringLiteral("sort_order"), m_sortOrder);
    return map;
}

NoodverlichtingInstallation NoodverlichtingInstallation::copyWith(const NoodverlichtingInstallationChanges &c) const
{
    NoodverlichtingInstallation r = *this;
    if (c.clearComponentNr)
        r.m_componentNr.reset();
    else if (c.componentNr)
        r.m_componentNr = c.componentNr;
#define ROVELIN_X(name, column, def)                                                                      \
    if (c.name)                                                                                           \
        r.m_##name = *c.name;
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, clear)                                                                    \
    if (c.clear)                                                                                          \
        r.m_##name.reset();                                                                               \
    else if (c.name)                                                                                      \
        r.m_##name = c.name;
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

QString NoodverlichtingInstallation::locationFull() const
{
    QStringList parts;
    for (const QString *p : {&m_location, &m_locationA, &m_locationB})
        if (!p->isEmpty())
            parts << *p;
    return parts.join(QLatin1Char(' '));
}

QString NoodverlichtingInstallation::herinspectieDatum() const
{
    const auto interval = parseWholeNumber(m_inspectieInterval);
    if (!interval)
        return QString();
    const QStringList parts = m_inspectieDatum.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return QString();
    const auto day = parseWholeNumber(parts[0]);
    const auto month = parseWholeNumber(parts[1]);
    const auto year = parseWholeNumber(parts[2]);
    if (!day || !month || !year)
        return QString();
    for (qint64 v : {*interval, *day, *month, *year})
        if (v > maxInputMagnitude || v < -maxInputMagnitude)
            return QString();

    // Carry months into years, then days into months, as the calendar does.
    const qint64 monthIndex = *month - 1;
    const qint64 y = *year + *interval + floorDiv(monthIndex, 12);
    const qint64 m = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    if (y > maxInputMagnitude || y < -maxInputMagnitude)
        return QString();
    const qint64 days = daysFromCivil(y, m, 1) + (*day - 1);
    if (days > maxDays || days < -maxDays)
        return QString();
    const CivilDate d = civilFromDays(days);
    return QStringLiteral("%1-%2-%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year);
}
