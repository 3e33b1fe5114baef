#include "models/tekening.h"

#include "utils/errors.h"

namespace {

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
    return Tekening(row.requireInt(QStringLiteral("inspection_id")), row.text(QStringLiteral("naam")),
                    row.text(QStringLiteral("bestand_pad")), row.text(QStringLiteral("bestand_type")),
                    row.optInt(QStringLiteral("id")));
}

RowMap Tekening::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("naam"), m_naam);
    map.insert(QStringLiteral("bestand_pad"), m_bestandPad);
    map.insert(QStringLiteral("bestand_type"), m_bestandType);
    return map;
}

Tekening Tekening::copyWith(const QString &naam) const
{
    return Tekening(m_inspectionId, naam, m_bestandPad, m_bestandType, m_id);
}

// ---- TekeningPin ----

TekeningPin TekeningPin::fromMap(const RowMap &row)
{
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    const qint64 tekeningId = row.requireInt(QStringLiteral("tekening_id"));
    const double x = requireNumber(row, QStringLiteral("x"));
    const double y = requireNumber(row, QStringLiteral("y"));
    f.kleur = row.text(QStringLiteral("kleur"), QStringLiteral("Gr"));
    f.type = row.text(QStringLiteral("type"), QStringLiteral("notitie"));
    f.defectId = row.optInt(QStringLiteral("defect_id"));
    f.metingType = row.text(QStringLiteral("meting_type"));
    f.metingWaarde = row.text(QStringLiteral("meting_waarde"));
    f.metingEenheid = row.text(QStringLiteral("meting_eenheid"), QStringLiteral("Ω"));
    f.label = row.text(QStringLiteral("label"));
    f.volgnummer = row.integer(QStringLiteral("volgnummer"), 1);
    return TekeningPin(tekeningId, x, y, std::move(f));
}

RowMap TekeningPin::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("tekening_id"), m_tekeningId);
    map.insert(QStringLiteral("x"), m_x);
    map.insert(QStringLiteral("y"), m_y);
    map.insert(QStringLiteral("kleur"), m_f.kleur);
    map.insert(QStringLiteral("type"), m_f.type);
    map.insert(QStringLiteral("defect_id"), m_f.defectId);
    map.insert(QStringLiteral("meting_type"), m_f.metingType);
    map.insert(QStringLiteral("meting_waarde"), m_f.metingWaarde);
    map.insert(QStringLiteral("meting_eenheid"), m_f.metingEenheid);
    map.insert(QStringLiteral("label"), m_f.label);
    map.insert(QStringLiteral("volgnummer"), m_f.volgnummer);
    return map;
}

QString TekeningPin::waardeTekst() const
{
    if (m_f.type != QLatin1String("meting") || m_f.metingType.isEmpty())
        return m_f.label;
    const QString unit = m_f.metingType == QLatin1String("Overig") ? m_f.metingEenheid : QStringLiteral("Ω");
    return m_f.metingType + QStringLiteral(": ") + m_f.metingWaarde + QLatin1Char(' ') + unit;
}

QRgb TekeningPin::getColor(const QString &code)
{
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
    return Bijlage(row.requireInt(QStringLiteral("inspection_id")), row.text(QStringLiteral("naam")),
                   row.text(QStringLiteral("bestand_pad")), row.optInt(QStringLiteral("id")));
}

RowMap Bijlage::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("naam"), m_naam);
    map.insert(QStringLiteral("bestand_pad"), m_bestandPad);
    return map;
}

Bijlage Bijlage::copyWith(const QString &naam) const
{
    return Bijlage(m_inspectionId, naam, m_bestandPad, m_id);
}
