/*
 * Converts drawings, the pins placed on them and attachments between database rows and records.
 * Each type reads its owner's id as a required value and the remaining columns through its own
 * column list, and toMap writes them back under the same names. A pin also requires its position,
 * and it supplies the text and colour that stand for it.
 */
#include "models/tekening.h"

#include "utils/errors.h"

namespace {

// A value that is not a number throws, naming the column and the kind found, so a pin does not
// silently get a default position.
double requireNumber(const RowMap &row, const QString &key)
{
    const SqlValue &v = row.value(key);
    if (!v.isNumber())
        throw TypeError(QStringLiteral("Kolom '%1': number verwacht, %2 gevonden").arg(key, v.kindName()));
    return v.asReal();
}

} // namespace

// ---- Tekening ----

Tekening Tekening::fromMap(const RowMap &row)
{
    Tekening r(row.requireInt(QStringLiteral("inspection_id")));
    // The column macro assigns to a variable named f. Here that is a reference into r, so the
    // values land directly in the record being returned.
    TekeningFields &f = r.m_f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_TEKENING_COLUMNS(ROVELIN_RECORD_READ)
    return r;
}

RowMap Tekening::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_TEKENING_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

Tekening Tekening::copyWith(const QString &naam) const
{
    // Copies everything, the id included, so the result still stands for the same row and differs
    // only in its name.
    Tekening r = *this;
    r.m_f.naam = naam;
    return r;
}

// ---- TekeningPin ----

TekeningPin TekeningPin::fromMap(const RowMap &row)
{
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    const qint64 tekeningId = row.requireInt(QStringLiteral("tekening_id"));
// Declares one local per position column, named after it. The x and y passed to the constructor
// below come from this expansion, so those names in the list must stay.
#define ROVELIN_X(name, column, definition, when)                                                            \
    const double name = requireNumber(row, QStringLiteral(column));
    ROVELIN_TEKENING_PIN_POSITION(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_TEKENING_PIN_COLUMNS(ROVELIN_RECORD_READ)
    return TekeningPin(tekeningId, x, y, std::move(f));
}

RowMap TekeningPin::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("tekening_id"), m_tekeningId);
// Pastes the column's field name onto m_, so x is written from m_x.
#define ROVELIN_X(name, column, definition, when) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_TEKENING_PIN_POSITION(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_TEKENING_PIN_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

QString TekeningPin::waardeTekst() const
{
    // A pin of another type, or a measurement without a kind, shows its plain label.
    if (m_f.type != QLatin1String("meting") || m_f.metingType.isEmpty())
        return m_f.label;
    // Only the kind "Overig" brings its own unit; the others get ohm. Kind "Overig" with value 5
    // and unit V gives "Overig: 5 V".
    const QString unit = m_f.metingType == QLatin1String("Overig") ? m_f.metingEenheid : QStringLiteral("Ω");
    return m_f.metingType + QStringLiteral(": ") + m_f.metingWaarde + QLatin1Char(' ') + unit;
}

QRgb TekeningPin::getColor(const QString &code)
{
    // Colours are 0xAARRGGBB with full opacity. The comparison is case-sensitive, so "rd" or an
    // unknown or empty code falls through to the grey at the end.
    if (code == QLatin1String("Rd"))
        return 0xFFE53935;
    if (code == QLatin1String("Or"))
        return 0xFFFF9800;
    if (code == QLatin1String("Ge"))
        return 0xFFFDD835;
    if (code == QLatin1String("Bl"))
        return 0xFF1E88E5;
    if (code == QLatin1String("Pa"))
        return 0xFF8E24AA;
    return 0xFF757575;
}

// ---- Bijlage ----

Bijlage Bijlage::fromMap(const RowMap &row)
{
    Bijlage r(row.requireInt(QStringLiteral("inspection_id")));
    // As with a drawing, f refers to the fields inside r, so r must exist before the columns are
    // read.
    BijlageFields &f = r.m_f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_BIJLAGE_COLUMNS(ROVELIN_RECORD_READ)
    return r;
}

RowMap Bijlage::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_BIJLAGE_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

Bijlage Bijlage::copyWith(const QString &naam) const
{
    // The id and inspection id stay as they were.
    Bijlage r = *this;
    r.m_f.naam = naam;
    return r;
}
