#include "models/defect.h"

#include "models/location_parts.h"
#include "models/record_columns.h"
#include "models/record_json.h"
#include "utils/errors.h"

namespace {

bool flagIsOne(const RowMap &row, const QString &column)
{
    return row.optInt(column) == 1;
}

const QStringList &annotationKeys()
{
    static const QStringList keys = {
        QStringLiteral("id"),
        QStringLiteral("defect_id"),
        QStringLiteral("photo_number"),
        QStringLiteral("x"),
        QStringLiteral("y"),
        QStringLiteral("width"),
        QStringLiteral("height"),
        QStringLiteral("label"),
        QStringLiteral("color"),
        QStringLiteral("order_number"),
        QStringLiteral("shape"),
    };
    return keys;
}

SqlValue sqlValueOf(const QString &key, const Json &value)
{
    if (value.is_null())
        return SqlValue();
    if (value.is_number_integer())
        return SqlValue(value.get<qint64>());
    if (value.is_number())
        return SqlValue(value.get<double>());
    if (value.is_string())
        return SqlValue(QString::fromStdString(value.get<std::string>()));
    throw TypeError(
        QStringLiteral("Sleutel '%1': onverwachte waarde %2").arg(key, QString::fromUtf8(value.type_name())));
}

Json jsonValueOf(const SqlValue &value)
{
    if (value.isInt())
        return value.asInt();
    if (value.isReal())
        return value.asReal();
    if (value.isText())
        return value.asText().toStdString();
    return nullptr;
}

} // namespace

// ---- Defect ----

const QStringList &Defect::classifications()
{
    static const QStringList codes = {QStringLiteral("Rd"), QStringLiteral("Or"), QStringLiteral("Ge"),
                                      QStringLiteral("Bl"), QStringLiteral("Pa"), QStringLiteral("Gr"),
                                      QStringLiteral("I")};
    return codes;
}

Defect Defect::fromMap(const RowMap &row)
{
    const qint64 inspectionId = row.requireInt(QStringLiteral("inspection_id"));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    readPlaceColumns(row, f);
    readFindingColumns(row, f);
    readTwoPhotoColumns(row, f);
    f.hasAnnotations = flagIsOne(row, QStringLiteral("has_annotations"));
    f.scope8 = flagIsOne(row, QStringLiteral("scope8"));
    f.scope10 = flagIsOne(row, QStringLiteral("scope10"));
    f.scope12 = flagIsOne(row, QStringLiteral("scope12"));
    f.scopeEos = flagIsOne(row, QStringLiteral("scope_eos"));
    f.toelichting = row.text(QStringLiteral("toelichting"));
    f.interneOpmerking = row.text(QStringLiteral("interne_opmerking"));
    f.meldingNaamKlant = row.text(QStringLiteral("melding_naam_klant"));
    f.meldingHandtekeningKlant = row.text(QStringLiteral("melding_handtekening_klant"));
    f.sortOrder = row.integer(QStringLiteral("sort_order"));
    f.defectNumber = row.optInt(QStringLiteral("defect_number"));
    f.isGemarkeerd = flagIsOne(row, QStringLiteral("is_gemarkeerd"));
    return Defect(inspectionId, std::move(f));
}

RowMap Defect::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    writePlaceColumns(map, m_f);
    writeFindingColumns(map, m_f);
    writeTwoPhotoColumns(map, m_f);
    map.insert(QStringLiteral("scope8"), m_f.scope8);
    map.insert(QStringLiteral("scope10"), m_f.scope10);
    map.insert(QStringLiteral("scope12"), m_f.scope12);
    map.insert(QStringLiteral("scope_eos"), m_f.scopeEos);
    map.insert(QStringLiteral("toelichting"), m_f.toelichting);
    map.insert(QStringLiteral("interne_opmerking"), m_f.interneOpmerking);
    map.insert(QStringLiteral("melding_naam_klant"), m_f.meldingNaamKlant);
    map.insert(QStringLiteral("melding_handtekening_klant"), m_f.meldingHandtekeningKlant);
    map.insert(QStringLiteral("sort_order"), m_f.sortOrder);
    map.insert(QStringLiteral("defect_number"), m_f.defectNumber);
    map.insert(QStringLiteral("is_gemarkeerd"), m_f.isGemarkeerd);
    return map;
}

Defect Defect::copyWith(const DefectChanges &c) const
{
    Fields f = m_f;
    applyPlaceChanges(f, c);
    applyFindingChanges(f, c);
    applyTwoPhotoChanges(f, c);
    f.scope8 = c.scope8.value_or(f.scope8);
    f.scope10 = c.scope10.value_or(f.scope10);
    f.scope12 = c.scope12.value_or(f.scope12);
    f.scopeEos = c.scopeEos.value_or(f.scopeEos);
    f.toelichting = c.toelichting.value_or(f.toelichting);
    f.interneOpmerking = c.interneOpmerking.value_or(f.interneOpmerking);
    f.meldingNaamKlant = c.meldingNaamKlant.value_or(f.meldingNaamKlant);
    f.meldingHandtekeningKlant = c.meldingHandtekeningKlant.value_or(f.meldingHandtekeningKlant);
    return Defect(m_inspectionId, std::move(f));
}

QString Defect::locationFull() const
{
    return joinLocationParts(m_f.location, m_f.locationA, m_f.locationB);
}

qint64 Defect::displayedNumber(const std::vector<Defect> &stored, std::size_t index)
{
    if (index >= stored.size())
        return 1;
    const Defect &defect = stored[index];
    if (defect.defectNumber())
        return *defect.defectNumber();
    qint64 position = 0;
    for (std::size_t i = 0; i <= index; ++i)
        if (stored[i].isIntern() == defect.isIntern())
            ++position;
    return position;
}

// ---- DefectAnnotation ----

DefectAnnotation DefectAnnotation::fromMap(const RowMap &row)
{
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    const qint64 defectId = row.requireInt(QStringLiteral("defect_id"));
    const qint64 photoNumber = row.requireInt(QStringLiteral("photo_number"));
    auto requireReal = [&](const QString &key) {
        const SqlValue &v = row.value(key);
        if (!v.isNumber())
            throw TypeError(
                QStringLiteral("Kolom '%1': number verwacht, %2 gevonden").arg(key, v.kindName()));
        return v.asReal();
    };
    const double x = requireReal(QStringLiteral("x"));
    const double y = requireReal(QStringLiteral("y"));
    const double width = requireReal(QStringLiteral("width"));
    const double height = requireReal(QStringLiteral("height"));
    f.label = row.text(QStringLiteral("label"));
    f.color = row.text(QStringLiteral("color"), QStringLiteral("Ge"));
    f.orderNumber = row.integer(QStringLiteral("order_number"), 1);
    f.shape = row.text(QStringLiteral("shape"), QStringLiteral("rect"));
    return DefectAnnotation(defectId, photoNumber, x, y, width, height, std::move(f));
}

RowMap DefectAnnotation::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("defect_id"), m_defectId);
    map.insert(QStringLiteral("photo_number"), m_photoNumber);
    map.insert(QStringLiteral("x"), m_x);
    map.insert(QStringLiteral("y"), m_y);
    map.insert(QStringLiteral("width"), m_width);
    map.insert(QStringLiteral("height"), m_height);
    map.insert(QStringLiteral("label"), m_f.label);
    map.insert(QStringLiteral("color"), m_f.color);
    map.insert(QStringLiteral("order_number"), m_f.orderNumber);
    map.insert(QStringLiteral("shape"), m_f.shape);
    return map;
}

DefectAnnotation DefectAnnotation::fromJson(const Json &map)
{
    RecordJson::requireObject(map, QStringLiteral("annotatie"));
    RowMap row;
    for (const QString &key : annotationKeys()) {
        auto it = map.find(key.toStdString());
        if (it != map.end())
            row.insert(key, sqlValueOf(key, *it));
    }
    return fromMap(row);
}

Json DefectAnnotation::toJson() const
{
    Json object = Json::object();
    for (const auto &[key, value] : toMap())
        object[key.toStdString()] = jsonValueOf(value);
    return object;
}

DefectAnnotation DefectAnnotation::copyWith(const DefectAnnotationChanges &c) const
{
    Fields f = m_f;
    if (c.id)
        f.id = c.id;
    f.label = c.label.value_or(f.label);
    f.color = c.color.value_or(f.color);
    f.orderNumber = c.orderNumber.value_or(f.orderNumber);
    return DefectAnnotation(m_defectId, m_photoNumber, c.x.value_or(m_x), c.y.value_or(m_y),
                            c.width.value_or(m_width), c.height.value_or(m_height), std::move(f));
}

QRectF DefectAnnotation::getDisplayRect(const QSizeF &size) const
{
    return QRectF(m_x * size.width(), m_y * size.height(), m_width * size.width(), m_height * size.height());
}

QPointF DefectAnnotation::getStartOffset(const QSizeF &size) const
{
    return QPointF(m_x * size.width(), m_y * size.height());
}

QPointF DefectAnnotation::getEndOffset(const QSizeF &size) const
{
    return QPointF((m_x + m_width) * size.width(), (m_y + m_height) * size.height());
}

QRgb DefectAnnotation::getColorForClassification(const QString &code)
{
    if (code == QLatin1String("Rd"))
        return 0xFFE53935;
    if (code == QLatin1String("Or"))
        return 0xFFFF9800;
    if (code == QLatin1String("Bl"))
        return 0xFF1E88E5;
    if (code == QLatin1String("Pa"))
        return 0xFF8E24AA;
    if (code == QLatin1String("I"))
        return 0xFF546E7A;
    return 0xFFFDD835;
}
