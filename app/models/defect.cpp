/*
 * Converts defects and their photo annotations between table rows and value objects, and works out
 * what is shown for them: a defect's number and location, an annotation's position and colour.
 * Column lists in the headers drive the conversions, with required values read by hand and the
 * rest through shared macros. Annotation JSON passes through a RowMap in both directions, so it
 * meets the same checks as a table row.
 */
#include "models/defect.h"

#include "models/location_parts.h"
#include "models/record_columns.h"
#include "models/record_json.h"
#include "utils/errors.h"

namespace {

// Built once from both column lists; the variadic macro takes their differing argument counts. A
// column added to either list is thereby also read from JSON.
const QStringList &annotationKeys()
{
    // clang-format off
    static const QStringList keys = {
        QStringLiteral("id"),
        QStringLiteral("defect_id"),
#define ROVELIN_ANNOTATION_KEY(name, column, ...) QStringLiteral(column),
        ROVELIN_DEFECT_ANNOTATION_PLACE(ROVELIN_ANNOTATION_KEY)
        ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_ANNOTATION_KEY)
#undef ROVELIN_ANNOTATION_KEY
    };
    // clang-format on
    return keys;
}

// An annotation's slot (an integer) or coordinate (any number) that the row must hold.
template <typename T> T requirePlace(const RowMap &row, const QString &key);

template <> qint64 requirePlace<qint64>(const RowMap &row, const QString &key)
{
    return row.requireInt(key);
}

// Whole numbers must pass as well, because a JSON 0 arrives here as an integer. A null throws
// instead of taking the column's table default.
template <> double requirePlace<double>(const RowMap &row, const QString &key)
{
    const SqlValue &v = row.value(key);
    if (!v.isNumber())
        throw TypeError(QStringLiteral("Kolom '%1': number verwacht, %2 gevonden").arg(key, v.kindName()));
    return v.asReal();
}

SqlValue sqlValueOf(const QString &key, const Json &value)
{
    if (value.is_null())
        return SqlValue();
    // The integer test must come before is_number, which is also true for integers: 1 stays an
    // integer, as the photo slot requires, while 1.0 becomes a real. Booleans, arrays and objects
    // match no branch and throw.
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
    // The macro is handed neither the row nor the fields, so it depends on the local names row and
    // f.
    ROVELIN_DEFECT_COLUMNS(ROVELIN_RECORD_READ)
    return Defect(inspectionId, std::move(f));
}

RowMap Defect::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_DEFECT_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

Defect Defect::copyWith(const DefectChanges &c) const
{
    Fields f = m_f;
    // The photo step runs after the general one, so its outcome stands for both paths. The id is
    // carried over with the copied fields, since DefectChanges has no member for it.
    ROVELIN_DEFECT_COLUMNS(ROVELIN_RECORD_APPLY)
    applyTwoPhotoChanges(f, c);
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
// Declares one typed local per entry, and the constructor call below uses those names. The type
// argument picks the matching requirePlace.
#define ROVELIN_X(name, column, definition, when, type)                                                      \
    const type name = requirePlace<type>(row, QStringLiteral(column));
    ROVELIN_DEFECT_ANNOTATION_PLACE(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_RECORD_READ)
    return DefectAnnotation(defectId, photoNumber, x, y, width, height, std::move(f));
}

RowMap DefectAnnotation::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("defect_id"), m_defectId);
#define ROVELIN_X(name, column, definition, when, type) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_DEFECT_ANNOTATION_PLACE(ROVELIN_X)
#undef ROVELIN_X
    ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

DefectAnnotation DefectAnnotation::fromJson(const Json &map)
{
    RecordJson::requireObject(map, QStringLiteral("annotatie"));
    RowMap row;
    // Only known keys are copied and others are ignored. An absent key stays absent from the row,
    // while an explicit null is passed on as a null value, leaving fromMap to judge both.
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
    // Since toMap leaves out an absent id, the JSON object has no id key either.
    for (const auto &[key, value] : toMap())
        object[key.toStdString()] = jsonValueOf(value);
    return object;
}

DefectAnnotation DefectAnnotation::copyWith(const DefectAnnotationChanges &c) const
{
    Fields f = m_f;
    // A change can set or replace the id but not remove it; the defect id and photo slot stay as
    // they are.
    if (c.id)
        f.id = c.id;
    ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_RECORD_APPLY)
    return DefectAnnotation(m_defectId, m_photoNumber, c.x.value_or(m_x), c.y.value_or(m_y),
                            c.width.value_or(m_width), c.height.value_or(m_height), std::move(f));
}

QRectF DefectAnnotation::getDisplayRect(const QSizeF &size) const
{
    // Fractions scale by the shown size: x 0.25, y 0.5, width 0.5 and height 0.25 on 400 by 200
    // give a rectangle at (100, 100) of 200 by 50.
    return QRectF(m_x * size.width(), m_y * size.height(), m_width * size.width(), m_height * size.height());
}

QPointF DefectAnnotation::getStartOffset(const QSizeF &size) const
{
    return QPointF(m_x * size.width(), m_y * size.height());
}

QPointF DefectAnnotation::getEndOffset(const QSizeF &size) const
{
    // The sign of the extent is kept, so a line can run leftwards: x 0.75 with width -0.5 on a
    // width of 400 starts at 300 and ends at 100.
    return QPointF((m_x + m_width) * size.width(), (m_y + m_height) * size.height());
}

QRgb DefectAnnotation::getColorForClassification(const QString &code)
{
    // Values are laid out as alpha, red, green, blue, with FF for fully opaque. Matching is
    // case-sensitive, so "rd" gets the fallback colour.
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
