/*
 * Converts measurement groups and their readings to and from table rows, and the values of a
 * reading to and from a JSON text kept in a single column. Reading that text tries a strict reader
 * for one fixed shape first and turns to the general JSON parser when it gives up. The templates
 * at the end list the known measurement types with their variants, and parse splits a stored type
 * text back into the two.
 */
#include "models/measurement.h"

#include "models/record_json.h"

// ---- MeasurementGroup ----

MeasurementGroup MeasurementGroup::fromMap(const RowMap &row)
{
    const qint64 inspectionId = row.requireInt(QStringLiteral("inspection_id"));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    // Fills the local f by name, so f cannot be renamed here alone.
    ROVELIN_MEASUREMENT_GROUP_COLUMNS(ROVELIN_RECORD_READ)
    return MeasurementGroup(inspectionId, std::move(f));
}

RowMap MeasurementGroup::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_MEASUREMENT_GROUP_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

MeasurementGroup MeasurementGroup::copyWith(const QString &groepNummer, const QString &puntNummer,
                                            const QString &omschrijving) const
{
    // All three texts are replaced, also by empty ones; there is no way to leave one out. The id
    // and the owner stay.
    Fields f = m_f;
    f.groepNummer = groepNummer;
    f.puntNummer = puntNummer;
    f.omschrijving = omschrijving;
    return MeasurementGroup(m_inspectionId, std::move(f));
}

// ---- MeasurementValue ----

MeasurementValue MeasurementValue::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("meetwaarde"));
    return MeasurementValue(RecordJson::text(object, "l"), RecordJson::text(object, "v"),
                            RecordJson::text(object, "u"));
}

Json MeasurementValue::toJson() const
{
    Json object = Json::object();
    // toStdString encodes as UTF-8, so units such as "MΩ" survive.
    object["l"] = m_l.toStdString();
    object["v"] = m_v.toStdString();
    object["u"] = m_u.toStdString();
    return object;
}

// Accepts only an array of objects with exactly the members l, v and u, in that order. An empty
// result means "not in this shape", not "bad JSON", so the caller still has to try the general
// parser.
std::optional<QList<MeasurementValue>> MeasurementValue::plainListFromJson(QStringView text)
{
    RecordJson::PlainReader in(text);
    QList<MeasurementValue> values;
    if (!in.take(u'['))
        return std::nullopt;
    // The empty array needs its own test, because the loop below demands at least one object.
    if (in.take(u']'))
        return in.atEnd() ? std::optional(std::move(values)) : std::nullopt;
    // Just a capacity hint; a count that is off does not change the result.
    values.reserve(in.count(u'{'));
    while (true) {
        QString l, v, u;
        if (!in.take(u'{') || !in.takeMember(u"l", l) || !in.take(u',') || !in.takeMember(u"v", v) ||
            !in.take(u',') || !in.takeMember(u"u", u) || !in.take(u'}'))
            return std::nullopt;
        values.append(MeasurementValue(std::move(l), std::move(v), std::move(u)));
        // Text after the closing bracket makes the whole result empty, even though all values were
        // read.
        if (in.take(u']'))
            return in.atEnd() ? std::optional(std::move(values)) : std::nullopt;
        // After a comma the loop insists on another object, so a trailing comma before "]" is
        // refused.
        if (!in.take(u','))
            return std::nullopt;
    }
}

QList<MeasurementValue> MeasurementValue::listFromJson(const QString &text)
{
    // Most stored texts are exactly what toMap wrote; those need no JSON document.
    if (std::optional<QList<MeasurementValue>> plain = plainListFromJson(text))
        return std::move(*plain);
    // Members are looked up by name on this path, so their order does not matter here.
    QList<MeasurementValue> values;
    const Json doc = jsonDecode(text);
    RecordJson::requireArray(doc, QStringLiteral("waarden_json"));
    for (const Json &element : doc)
        values << MeasurementValue::fromJson(element);
    return values;
}

QString MeasurementValue::toString() const
{
    // Value and unit are joined without a space: "L1-N", "200", "MΩ" gives "L1-N 200MΩ". Trimming
    // removes the leading space when the label is empty.
    return (m_l + QLatin1Char(' ') + m_v + m_u).trimmed();
}

// ---- MeasurementReading ----

MeasurementReading MeasurementReading::fromMap(const RowMap &row)
{
    const qint64 groupId = row.requireInt(QStringLiteral("group_id"));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_MEASUREMENT_READING_COLUMNS(ROVELIN_RECORD_READ)
    return MeasurementReading(groupId, std::move(f));
}

RowMap MeasurementReading::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("group_id"), m_groupId);
    ROVELIN_MEASUREMENT_READING_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

column_kind::MeasurementValueListJson::Value
column_kind::MeasurementValueListJson::read(const RowMap &row, const QString &column, const Value &)
{
    const QString text = row.text(column);
    // An empty text is not valid JSON, so it has to become the empty list before any parsing.
    if (text.isEmpty())
        return {};
    return MeasurementValue::listFromJson(text);
}

QString column_kind::MeasurementValueListJson::write(const Value &value)
{
    // Starts as an explicit array so that a reading without values is written as an empty array,
    // not as null.
    Json waarden = Json::array();
    for (const auto &v : value)
        waarden.push_back(v.toJson());
    return jsonEncode(waarden);
}

MeasurementReading MeasurementReading::copyWith(const QString &metingType, const QString &puntNummer,
                                                const QList<MeasurementValue> &waarden) const
{
    Fields f = m_f;
    f.metingType = metingType;
    f.puntNummer = puntNummer;
    f.waarden = waarden;
    return MeasurementReading(m_groupId, std::move(f));
}

QString MeasurementReading::displayText() const
{
    QStringList parts;
    // Values that are blank after trimming are left out together with their label and unit: L1-N
    // 200MΩ, a blank L2-N and L3-N 150MΩ give "L1-N 200MΩ, L3-N 150MΩ".
    for (const auto &value : m_f.waarden)
        if (!value.v().trimmed().isEmpty())
            parts << value.toString();
    return parts.join(QStringLiteral(", "));
}

// ---- MeasurementTemplates ----

const QList<MeasurementTypeTemplate> &MeasurementTemplates::templates()
{
    // The lambda runs once, on the first call; later calls share the same list.
    static const QList<MeasurementTypeTemplate> list = [] {
        const QStringList ohm = {QStringLiteral("MΩ"), QStringLiteral("Ω")};
        const QStringList impedance = {QStringLiteral("Ω"), QStringLiteral("mΩ")};
        QStringList curves;
        // Gives 16 variants, B16A up to B80A and then C16A up to C80A, used by both impedance
        // types.
        for (const char *letter : {"B", "C"})
            for (int amps : {16, 20, 25, 32, 40, 50, 63, 80})
                curves << QStringLiteral("%1%2A").arg(QLatin1String(letter)).arg(amps);
        // Gives every label of a type the same choice of units.
        auto fields = [](const QStringList &labels, const QStringList &units) {
            QList<MeasurementFieldTemplate> out;
            for (const QString &label : labels)
                out << MeasurementFieldTemplate{label, units};
            return out;
        };
        return QList<MeasurementTypeTemplate>{
            {QStringLiteral("Riso"),
             {QStringLiteral("250 V"), QStringLiteral("500 V")},
             fields({QStringLiteral("L1-N"), QStringLiteral("L2-N"), QStringLiteral("L3-N"),
                     QStringLiteral("L1-PE"), QStringLiteral("N-PE")},
                    ohm)},
            {QStringLiteral("RCD"),
             {QStringLiteral("30 mA"), QStringLiteral("100 mA"), QStringLiteral("300 mA [S]"),
              QStringLiteral("500 mA")},
             fields({QStringLiteral("1xIdn")}, {QStringLiteral("msec")})},
            {QStringLiteral("Zi/Zs 3 fase"), curves,
             fields({QStringLiteral("Zi-L1-N"), QStringLiteral("Zi-L2-N"), QStringLiteral("Zi-L3-N"),
                     QStringLiteral("Zi-L1-L2"), QStringLiteral("Zi-L1-PE")},
                    impedance)},
            {QStringLiteral("Zi/Zs"), curves,
             fields({QStringLiteral("Zi"), QStringLiteral("Zs")}, impedance)},
        };
    }();
    return list;
}

std::optional<MeasurementTemplateMatch> MeasurementTemplates::parse(const QString &metingType)
{
    for (const auto &type : templates()) {
        // The space is part of the prefix, so a bare type name without a variant never matches.
        // Cutting by prefix also copes with spaces inside names and variants: "RCD 300 mA [S]"
        // gives the variant "300 mA [S]".
        const QString prefix = type.name + QLatin1Char(' ');
        if (!metingType.startsWith(prefix))
            continue;
        const QString variant = metingType.mid(prefix.size());
        // The variant must be a listed one, otherwise the search goes on. This keeps "Zi/Zs" from
        // claiming "Zi/Zs 3 fase B16A", since "3 fase B16A" is none of its variants, and "Riso
        // 1000 V" ends without a match.
        if (type.variants.contains(variant))
            return MeasurementTemplateMatch{type, variant};
    }
    return std::nullopt;
}
