/*
 * Turns a sketch row into value objects and back, with all blocks, connections and the PDF flag
 * held in the single JSON text of data_json. Reading goes from fromMap through readData to the
 * fromJson of each element; writing goes from toMap through dataToJson to each toJson.
 * remapSwitchboards works on the bare text and runs the same reader and writer back to back, so a
 * key known to only one of them is lost on a remap. The objects have no setters: a change is a new
 * object from copyWith.
 */
#include "models/digitale_schets.h"

#include "models/record_json.h"

namespace {

struct SchetsData
{
    QList<SchetsBlok> blokken;
    QList<SchetsVerbinding> verbindingen;
    bool inPdf = false;
};

SchetsData readData(const QString &text)
{
    SchetsData data;
    // An empty text, the default of the column, means an empty sketch. It has to return before the
    // decoding, because an empty string is not a JSON document.
    if (text.isEmpty())
        return data;
    const Json doc = jsonDecode(text);
    RecordJson::requireObject(doc, QStringLiteral("data_json"));
    // A null pointer here skips the loop and leaves the list empty. Elements keep the order of the
    // array.
    if (const Json *blokken = RecordJson::optArray(doc, "blokken"))
        for (const Json &element : *blokken)
            data.blokken << SchetsBlok::fromJson(element);
    if (const Json *verbindingen = RecordJson::optArray(doc, "verbindingen"))
        for (const Json &element : *verbindingen)
            data.verbindingen << SchetsVerbinding::fromJson(element);
    auto inPdf = doc.find("in_pdf");
    // Only a JSON true sets the flag; a missing key, null, 1 or "true" all read as false. The
    // checks must stay in this order, since get<bool>() throws on a value that is not a boolean.
    data.inPdf = inPdf != doc.end() && inPdf->is_boolean() && inPdf->get<bool>();
    return data;
}

} // namespace

// ---- SchetsBlok ----

SchetsBlok SchetsBlok::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("blok"));
    Fields f;
    // The id is the one member without a fallback; type falls back to "onderdeel".
    const QString id = RecordJson::requireText(object, "id");
    f.type = RecordJson::text(object, "type", QStringLiteral("onderdeel"));
    f.switchboardId = RecordJson::optInt(object, "switchboard_id");
    f.soort = RecordJson::text(object, "soort");
    f.label = RecordJson::text(object, "label");
    f.opmerking = RecordJson::text(object, "opmerking");
    f.x = RecordJson::real(object, "x");
    f.y = RecordJson::real(object, "y");
    return SchetsBlok(id, std::move(f));
}

Json SchetsBlok::toJson() const
{
    Json object = Json::object();
    object["id"] = m_id.toStdString();
    object["type"] = m_f.type.toStdString();
    // Without a switchboard the key is left out, not written as null.
    if (m_f.switchboardId)
        object["switchboard_id"] = *m_f.switchboardId;
    object["soort"] = m_f.soort.toStdString();
    object["label"] = m_f.label.toStdString();
    object["opmerking"] = m_f.opmerking.toStdString();
    object["x"] = m_f.x;
    object["y"] = m_f.y;
    return object;
}

// The id and the type carry over, as SchetsBlokChanges has no member for them. A given value
// counts even when it is empty or zero: an empty label clears the label and x = 0 moves the block
// to 0, while an omitted member leaves the field alone.
SchetsBlok SchetsBlok::copyWith(const SchetsBlokChanges &c) const
{
    Fields f = m_f;
    if (c.switchboardId)
        f.switchboardId = c.switchboardId;
    f.soort = c.soort.value_or(f.soort);
    f.label = c.label.value_or(f.label);
    f.opmerking = c.opmerking.value_or(f.opmerking);
    f.x = c.x.value_or(f.x);
    f.y = c.y.value_or(f.y);
    return SchetsBlok(m_id, std::move(f));
}

// ---- SchetsVerbinding ----

SchetsVerbinding SchetsVerbinding::fromJson(const Json &object)
{
    RecordJson::requireObject(object, QStringLiteral("verbinding"));
    // A connection needs its id and both ends; only the label may be missing.
    return SchetsVerbinding(RecordJson::requireText(object, "id"), RecordJson::requireText(object, "van"),
                            RecordJson::requireText(object, "naar"), RecordJson::text(object, "label"));
}

Json SchetsVerbinding::toJson() const
{
    Json object = Json::object();
    object["id"] = m_id.toStdString();
    object["van"] = m_van.toStdString();
    object["naar"] = m_naar.toStdString();
    object["label"] = m_label.toStdString();
    return object;
}

// Only the label is replaced, also by an empty text. Other ends need a newly constructed
// connection.
SchetsVerbinding SchetsVerbinding::copyWith(const QString &label) const
{
    return SchetsVerbinding(m_id, m_van, m_naar, label);
}

// ---- DigitaleSchets ----

DigitaleSchets DigitaleSchets::fromMap(const RowMap &row)
{
    const qint64 inspectionId = row.requireInt(QStringLiteral("inspection_id"));
    const std::optional<qint64> id = row.optInt(QStringLiteral("id"));
    // Not const, so that the two lists can be moved into the record instead of copied.
    SchetsData data = readData(row.text(QStringLiteral("data_json")));
    return DigitaleSchets(inspectionId, id, std::move(data.blokken), std::move(data.verbindingen),
                          data.inPdf);
}

RowMap DigitaleSchets::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("data_json"), dataToJson(m_blokken, m_verbindingen, m_inPdf));
    return map;
}

QString DigitaleSchets::dataToJson(const QList<SchetsBlok> &blokken,
                                   const QList<SchetsVerbinding> &verbindingen, bool inPdf)
{
    Json doc = Json::object();
    // Set before the loop so that an empty list still gives "blokken":[] in the text; the same
    // goes for "verbindingen".
    doc["blokken"] = Json::array();
    for (const auto &blok : blokken)
        doc["blokken"].push_back(blok.toJson());
    doc["verbindingen"] = Json::array();
    for (const auto &verbinding : verbindingen)
        doc["verbindingen"].push_back(verbinding.toJson());
    doc["in_pdf"] = inPdf;
    return jsonEncode(doc);
}

// With ids {3: 12, 4: none}, a block on switchboard 3 moves to 12, one on 4 stays on 4, and one on
// 7, which is not in the table, stays on 7.
QString DigitaleSchets::remapSwitchboards(const QString &dataJson,
                                          const QHash<qint64, std::optional<qint64>> &ids)
{
    if (dataJson.isEmpty())
        return dataJson;
    const SchetsData data = readData(dataJson);
    QList<SchetsBlok> blokken;
    for (const SchetsBlok &blok : data.blokken) {
        const auto old = blok.switchboardId();
        if (old && ids.contains(*old)) {
            const std::optional<qint64> replacement = ids.value(*old);
            blokken << (replacement ? blok.copyWith({.switchboardId = replacement}) : blok);
        } else {
            blokken << blok;
        }
    }
    // Connections pass through untouched: they point at block ids, and copyWith keeps those. Keys
    // that readData does not read disappear from the text here.
    return dataToJson(blokken, data.verbindingen, data.inPdf);
}
