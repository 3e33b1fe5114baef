/*
 * Converts one unit to and from a database row, applies partial changes to a copy, and derives its
 * full location and next inspection date. Row reading, writing and copying expand the column lists
 * of the header, so a text added to a list is read, written and copied without an edit here.
 * ROVELIN_X is redefined before each list because the lists differ in their last argument: a
 * default text or the name of a clear flag.
 */
#include "models/noodverlichting_installation.h"

#include "utils/date_arithmetic.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A whole decimal number with an optional sign; anything else (or an overflow) is none.
std::optional<qint64> parseWholeNumber(const QString &text)
{
    // The pattern rejects empty text, "1.5" and "12a"; being static, it is built on the first call
    // only. Trimming comes before the match, so " 5 " still counts as 5.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // Twenty nines match the pattern but don't fit in qint64, and ok turns that into none instead
    // of 0.
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

// Fields not taken here keep their initialisers from the class, so a new unit starts with status
// "G" and without a component number or photos.
NoodverlichtingInstallation::NoodverlichtingInstallation(qint64 inspectionId, std::optional<qint64> id,
                                                         qint64 sortOrder)
    : m_id(id), m_inspectionId(inspectionId), m_sortOrder(sortOrder)
{
}

NoodverlichtingInstallation NoodverlichtingInstallation::fromMap(const RowMap &row)
{
// Here the macro gives an expression, not a statement, because the sort order is a constructor
// argument. It expands to column_kind::Int::read(row, "sort_order", 0).
#define ROVELIN_X(name, column, definition, when, kind, def)                                                 \
    column_kind::kind::read(row, QStringLiteral(column), def)
    NoodverlichtingInstallation r(row.requireInt(QStringLiteral("inspection_id")),
                                  row.optInt(QStringLiteral("id")),
                                  ROVELIN_NOODVERLICHTING_SORT_ORDER(ROVELIN_X));
#undef ROVELIN_X
    ROVELIN_NOODVERLICHTING_NUMBER(ROVELIN_KIND_READ)
#define ROVELIN_X(name, column, definition, when, def) r.m_##name = row.text(QStringLiteral(column), QStringLiteral(def));
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) r.m_##name = row.optText(QStringLiteral(column));
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

RowMap NoodverlichtingInstallation::toMap() const
{
    RowMap map;
    // A unit without an id gives a map without that key, whereas an unset photo path is still
    // inserted under its column.
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_NOODVERLICHTING_NUMBER(ROVELIN_KIND_WRITE)
#define ROVELIN_X(name, column, definition, when, def) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, def) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_NOODVERLICHTING_SORT_ORDER(ROVELIN_KIND_WRITE)
    return map;
}

NoodverlichtingInstallation
NoodverlichtingInstallation::copyWith(const NoodverlichtingInstallationChanges &c) const
{
    // Starting from a full copy is what preserves the id, inspection id and sort order, for which
    // the changes have no member.
    NoodverlichtingInstallation r = *this;
    if (c.clearComponentNr)
        r.m_componentNr.reset();
    else if (c.componentNr)
        r.m_componentNr = c.componentNr;
// The test is whether a text was given, not whether it is filled: an empty string replaces the old
// text, which is how a text is cleared without a flag.
#define ROVELIN_X(name, column, definition, when, def)                                                                         \
    if (c.name)                                                                                              \
        r.m_##name = *c.name;
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear)                                                                       \
    if (c.clear)                                                                                             \
        r.m_##name.reset();                                                                                  \
    else if (c.name)                                                                                         \
        r.m_##name = c.name;
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

QString NoodverlichtingInstallation::locationFull() const
{
    // "Hal", "" and "2" give "Hal 2"; skipping the empty part avoids a double blank. A part made
    // of blanks only is not empty and stays.
    QStringList parts;
    for (const QString *p : {&m_location, &m_locationA, &m_locationB})
        if (!p->isEmpty())
            parts << *p;
    return parts.join(QLatin1Char(' '));
}

// Interval "2" and date "15-03-2023" give "15-03-2025". The order is day, month, year, and each
// part may have blanks around it.
QString NoodverlichtingInstallation::herinspectieDatum() const
{
    const auto interval = parseWholeNumber(m_inspectieInterval);
    if (!interval)
        return QString();
    const QStringList parts = m_inspectieDatum.split(QLatin1Char('-'));
    // A minus sign inside the date also splits it, so "-5-03-2023" has four parts and gives no
    // date. "15-03-" has three, but its empty year fails below.
    if (parts.size() != 3)
        return QString();
    const auto day = parseWholeNumber(parts[0]);
    const auto month = parseWholeNumber(parts[1]);
    const auto year = parseWholeNumber(parts[2]);
    if (!day || !month || !year)
        return QString();
    const std::optional<CivilDate> next = addYearsCarrying(*day, *month, *year, *interval);
    return next ? formatDdMmYyyy(*next) : QString();
}
