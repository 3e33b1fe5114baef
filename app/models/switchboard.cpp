/*
 * Converts a switchboard, its checklists and its main switches between database rows, JSON column
 * texts and records. Reading and writing a row run through one column list, whose two JSON kinds
 * are implemented here. A checklist text first goes to a strict quick reader and reaches the JSON
 * library only when that reader refuses it. Records are not edited in place: copyWith copies the
 * fields, applies the given changes and builds a new record.
 */
#include "models/switchboard.h"

#include "models/location_parts.h"
#include "models/record_columns.h"
#include "models/record_json.h"

namespace {

const QString kNvt = QStringLiteral("N.v.t.");

// Gives every item the same starting answer. The item texts themselves become the keys, in list
// order.
OrderedTextMap itemsWithAnswer(const QStringList &items)
{
    OrderedTextMap map;
    for (const QString &item : items)
        map.insert(item, kNvt);
    return map;
}

// The object exactly as writeTextMap writes it, {"key":"text",...} with plain strings, read without
// the JSON library; any other text gives nothing. An equal key keeps the first place and takes the
// later text, as the library reads it.
std::optional<OrderedTextMap> plainTextMap(QStringView text)
{
    RecordJson::PlainReader in(text);
    OrderedTextMap map;
    if (!in.take(u'{'))
        return std::nullopt;
    // The loop below expects a key first, so an object without members must be accepted here. It
    // gives an empty map, which is a result, unlike nullopt, which sends the caller to the JSON
    // library.
    if (in.take(u'}'))
        return in.atEnd() ? std::optional(std::move(map)) : std::nullopt;
    // Each round takes one "key":"text" pair and then needs a closing brace or a comma. For
    // {"a":"x","b":"y"} the first round ends at the comma and the second returns two pairs. After
    // a comma a key must follow, so {"a":"x",} is refused in the next round.
    while (true) {
        QString key, value;
        if (!in.takeString(key) || !in.take(u':') || !in.takeString(value))
            return std::nullopt;
        map.insert(key, value);
        // The brace must also end the text; with anything after it the whole text is refused,
        // although the pairs read so far were good.
        if (in.take(u'}'))
            return in.atEnd() ? std::optional(std::move(map)) : std::nullopt;
        if (!in.take(u','))
            return std::nullopt;
    }
}

// A checklist map column: the object's keys in document order, values in their text form.
OrderedTextMap readTextMap(const RowMap &row, const QString &column, const OrderedTextMap &whenEmpty)
{
    // Only an empty text takes the default. A stored {} is not empty text, so it stays a map
    // without items and does not bring the default checklist back.
    const QString text = row.text(column);
    if (text.isEmpty())
        return whenEmpty;
    // Most stored texts are exactly what writeTextMap wrote; those need no JSON document.
    if (std::optional<OrderedTextMap> plain = plainTextMap(text))
        return std::move(*plain);
    // Reached by texts the quick reader refuses, such as {"a":1}, whose value is not a string. The
    // object check comes before the loop because the loop asks each element for its key, which
    // only an object's elements have.
    const Json doc = jsonDecode(text);
    RecordJson::requireObject(doc, column);
    OrderedTextMap map;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        map.insert(QString::fromStdString(it.key()), RecordJson::scalarText(it.value()));
    return map;
}

// The map is written as one flat object with string values only, the form plainTextMap accepts.
// Writing another kind of value here would send each later read through the slower library path.
QString writeTextMap(const OrderedTextMap &map)
{
    Json doc = Json::object();
    for (const auto &[key, value] : map)
        doc[key.toStdString()] = value.toStdString();
    return jsonEncode(doc);
}

} // namespace

// ---- Column kinds ----

column_kind::TextMapJson::Value column_kind::TextMapJson::read(const RowMap &row, const QString &column,
                                                               const Value &def)
{
    return readTextMap(row, column, def);
}

QString column_kind::TextMapJson::write(const Value &value)
{
    return writeTextMap(value);
}

// The default is left unnamed because it has no part in the result: an absent or empty column
// gives an empty list through listFromJson.
column_kind::HoofdschakelaarListJson::Value
column_kind::HoofdschakelaarListJson::read(const RowMap &row, const QString &column, const Value &)
{
    return HoofdschakelaarEntry::listFromJson(row.optText(column));
}

QString column_kind::HoofdschakelaarListJson::write(const Value &value)
{
    return HoofdschakelaarEntry::listToJson(value);
}

// ---- HoofdschakelaarEntry ----

HoofdschakelaarEntry HoofdschakelaarEntry::fromMap(const Json &map)
{
    RecordJson::requireObject(map, QStringLiteral("hoofdschakelaar"));
    Fields f;
    // The keys must match those in toMap letter for letter. The texts stay texts, even for lengths
    // and currents, so what was typed comes back unchanged and is not parsed here.
    f.id = RecordJson::integer(map, "id");
    f.leidingType = RecordJson::text(map, "leiding_type");
    f.leidingDoorsnede = RecordJson::text(map, "leiding_doorsnede");
    f.leidingAders = RecordJson::text(map, "leiding_aders");
    f.leidingLengte = RecordJson::text(map, "leiding_lengte");
    f.hoofdschakelaar = RecordJson::text(map, "hoofdschakelaar");
    f.aantalPolen = RecordJson::text(map, "aantal_polen");
    f.karakteristiek = RecordJson::text(map, "karakteristiek");
    f.voorbeveiliging = RecordJson::text(map, "voorbeveiliging");
    f.kortsluitstroom = RecordJson::text(map, "kortsluitstroom");
    return HoofdschakelaarEntry(std::move(f));
}

Json HoofdschakelaarEntry::toMap() const
{
    // All ten keys are written, also for empty texts, so each stored element has the same shape.
    Json map = Json::object();
    map["id"] = m_f.id;
    map["leiding_type"] = m_f.leidingType.toStdString();
    map["leiding_doorsnede"] = m_f.leidingDoorsnede.toStdString();
    map["leiding_aders"] = m_f.leidingAders.toStdString();
    map["leiding_lengte"] = m_f.leidingLengte.toStdString();
    map["hoofdschakelaar"] = m_f.hoofdschakelaar.toStdString();
    map["aantal_polen"] = m_f.aantalPolen.toStdString();
    map["karakteristiek"] = m_f.karakteristiek.toStdString();
    map["voorbeveiliging"] = m_f.voorbeveiliging.toStdString();
    map["kortsluitstroom"] = m_f.kortsluitstroom.toStdString();
    return map;
}

// An absent change keeps the present text, while a given empty string does replace it. The id and
// kortsluitstroom have no member in the change set and so are carried over from the copy.
HoofdschakelaarEntry HoofdschakelaarEntry::copyWith(const HoofdschakelaarEntryChanges &c) const
{
    Fields f = m_f;
    f.leidingType = c.leidingType.value_or(f.leidingType);
    f.leidingDoorsnede = c.leidingDoorsnede.value_or(f.leidingDoorsnede);
    f.leidingAders = c.leidingAders.value_or(f.leidingAders);
    f.leidingLengte = c.leidingLengte.value_or(f.leidingLengte);
    f.hoofdschakelaar = c.hoofdschakelaar.value_or(f.hoofdschakelaar);
    f.aantalPolen = c.aantalPolen.value_or(f.aantalPolen);
    f.karakteristiek = c.karakteristiek.value_or(f.karakteristiek);
    f.voorbeveiliging = c.voorbeveiliging.value_or(f.voorbeveiliging);
    return HoofdschakelaarEntry(std::move(f));
}

QList<HoofdschakelaarEntry> HoofdschakelaarEntry::listFromJson(const std::optional<QString> &text)
{
    QList<HoofdschakelaarEntry> list;
    if (!text || text->isEmpty())
        return list;
    // The array check stands before the loop so that another kind of document fails here with the
    // column's name. One bad element makes fromMap throw, and then no partial list is returned.
    const Json doc = jsonDecode(*text);
    RecordJson::requireArray(doc, QStringLiteral("hoofdschakelaars_json"));
    for (const Json &element : doc)
        list << fromMap(element);
    return list;
}

QString HoofdschakelaarEntry::listToJson(const QList<HoofdschakelaarEntry> &entries)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null, which
    // listFromJson would refuse.
    Json doc = Json::array();
    for (const auto &entry : entries)
        doc.push_back(entry.toMap());
    return jsonEncode(doc);
}

// ---- Switchboard ----

const QStringList &Switchboard::visualInspectionItems()
{
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // program. The texts are also the keys in stored checklists: rewording one leaves existing
    // rows with the old key.
    static const QStringList items = {
        QStringLiteral("Verdeler eenduidig herkenbaar"),
        QStringLiteral("Installatieschema actueel"),
        QStringLiteral("Codering; aansluitklemmen, bedrading"),
        QStringLiteral("Verdeler aanraakveilig"),
        QStringLiteral("Overeenstemming met de omgeving"),
        QStringLiteral("Aansluitingen zijn correct uitgevoerd"),
        QStringLiteral("Veilige scheiding van stroomketens"),
        QStringLiteral("Vrij van stof, vuil en water"),
        QStringLiteral("Verdeler toegankelijk"),
        QStringLiteral("Beveiligingstoestellen aanwezig zijn"),
        QStringLiteral("Beveiligingstoestellen juist gekozen zijn"),
        QStringLiteral("Schakelaars/scheiders aanwezig zijn"),
        QStringLiteral("Schakelaars/scheiders juist gekozen zijn"),
    };
    return items;
}

const QStringList &Switchboard::measurementItems()
{
    // These texts are stored as keys too, so the same care applies when one is changed.
    static const QStringList items = {
        QStringLiteral("Impedantie foutstroomketen"),
        QStringLiteral("Isolatieweerstand"),
        QStringLiteral("Aardlekbeveiliging"),
        QStringLiteral("Thermografie"),
    };
    return items;
}

OrderedTextMap switchboardDefaultVisualInspection()
{
    return itemsWithAnswer(Switchboard::visualInspectionItems());
}

OrderedTextMap switchboardDefaultMeasurements()
{
    return itemsWithAnswer(Switchboard::measurementItems());
}

Switchboard Switchboard::fromMap(const RowMap &row)
{
    // Read apart from the column list because the constructor demands it and the field struct does
    // not hold it.
    const qint64 inspectionId = row.requireInt(QStringLiteral("inspection_id"));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_SWITCHBOARD_COLUMNS(ROVELIN_RECORD_READ)
    return Switchboard(inspectionId, std::move(f));
}

RowMap Switchboard::toMap() const
{
    RowMap map;
    // A record without an id yields a map without that key, not one with an empty value.
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_SWITCHBOARD_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}

Switchboard Switchboard::copyWith(const SwitchboardChanges &c) const
{
    Fields f = m_f;
    // The given values go in first and the clear flag is handled after them. With a
    // shortCircuitCurrent of 6 and the flag both set, 6 is stored for a moment and then reset, so
    // the field ends empty.
    ROVELIN_SWITCHBOARD_COLUMNS(ROVELIN_RECORD_APPLY)
    if (c.clearShortCircuitCurrent)
        f.shortCircuitCurrent.reset();
    applyTwoPhotoChanges(f, c);
    return Switchboard(m_inspectionId, std::move(f));
}

QString Switchboard::locationFull() const
{
    return joinLocationParts(m_f.location, m_f.locationA, m_f.locationB);
}
