#include "models/switchboard.h"

#include "models/location_parts.h"
#include "models/record_columns.h"
#include "models/record_json.h"

namespace {

const QString kNvt = QStringLiteral("N.v.t.");

OrderedTextMap itemsWithAnswer(const QStringList &items)
{
    OrderedTextMap map;
    for (const QString &item : items)
        map.insert(item, kNvt);
    return map;
}

// A checklist map column: the object's keys in document order, values in their text form.
OrderedTextMap readTextMap(const RowMap &row, const QString &column, const OrderedTextMap &whenEmpty)
{
    const QString text = row.text(column);
    if (text.isEmpty())
        return whenEmpty;
    const Json doc = jsonDecode(text);
    RecordJson::requireObject(doc, column);
    OrderedTextMap map;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        map.insert(QString::fromStdString(it.key()), RecordJson::scalarText(it.value()));
    return map;
}

QString writeTextMap(const OrderedTextMap &map)
{
    Json doc = Json::object();
    for (const auto &[key, value] : map)
        doc[key.toStdString()] = value.toStdString();
    return jsonEncode(doc);
}

} // namespace

// ---- HoofdschakelaarEntry ----

HoofdschakelaarEntry HoofdschakelaarEntry::fromMap(const Json &map)
{
    RecordJson::requireObject(map, QStringLiteral("hoofdschakelaar"));
    Fields f;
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
    const Json doc = jsonDecode(*text);
    RecordJson::requireArray(doc, QStringLiteral("hoofdschakelaars_json"));
    for (const Json &element : doc)
        list << fromMap(element);
    return list;
}

QString HoofdschakelaarEntry::listToJson(const QList<HoofdschakelaarEntry> &entries)
{
    Json doc = Json::array();
    for (const auto &entry : entries)
        doc.push_back(entry.toMap());
    return jsonEncode(doc);
}

// ---- Switchboard ----

const QStringList &Switchboard::visualInspectionItems()
{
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
    const qint64 inspectionId = row.requireInt(QStringLiteral("inspection_id"));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
    f.name = row.text(QStringLiteral("name"));
    readPlaceColumns(row, f);
    f.system = row.text(QStringLiteral("system"), QStringLiteral("TN-S"));
    f.shortCircuitCurrent = row.optInt(QStringLiteral("short_circuit_current"));
    f.protection = row.text(QStringLiteral("protection"), QStringLiteral("B 40 A"));
    f.protectionClass = row.text(QStringLiteral("protection_class"), QStringLiteral("IP54"));
    f.beschermingsklasse = row.text(QStringLiteral("beschermingsklasse"));
    f.cableType = row.optText(QStringLiteral("cable_type"));
    f.cableCrossSection = row.optInt(QStringLiteral("cable_cross_section"));
    f.cableLength = row.optInt(QStringLiteral("cable_length"));
    f.mainSwitchCurrent = row.optInt(QStringLiteral("main_switch_current"));
    f.mainSwitchPoles = row.optInt(QStringLiteral("main_switch_poles"));
    readTwoPhotoColumns(row, f);
    f.visualInspection =
        readTextMap(row, QStringLiteral("visual_inspection_json"), switchboardDefaultVisualInspection());
    f.measurements = readTextMap(row, QStringLiteral("measurements_json"), switchboardDefaultMeasurements());
    f.electricalMeasurements = readTextMap(row, QStringLiteral("electrical_measurements_json"), {});
    f.hoofdschakelaars =
        HoofdschakelaarEntry::listFromJson(row.optText(QStringLiteral("hoofdschakelaars_json")));
    f.opmerking = row.text(QStringLiteral("opmerking"));
    f.interneOpmerking = row.text(QStringLiteral("interne_opmerking"));
    f.includeChecklistInPdf = row.integer(QStringLiteral("include_checklist_in_pdf"), 1) != 0;
    f.sortOrder = row.integer(QStringLiteral("sort_order"));
    f.isGemarkeerd = row.optInt(QStringLiteral("is_gemarkeerd")) == 1;
    return Switchboard(inspectionId, std::move(f));
}

RowMap Switchboard::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("name"), m_f.name);
    writePlaceColumns(map, m_f);
    map.insert(QStringLiteral("system"), m_f.system);
    map.insert(QStringLiteral("short_circuit_current"), m_f.shortCircuitCurrent);
    map.insert(QStringLiteral("protection"), m_f.protection);
    map.insert(QStringLiteral("protection_class"), m_f.protectionClass);
    map.insert(QStringLiteral("beschermingsklasse"), m_f.beschermingsklasse);
    map.insert(QStringLiteral("cable_type"), m_f.cableType);
    map.insert(QStringLiteral("cable_cross_section"), m_f.cableCrossSection);
    map.insert(QStringLiteral("cable_length"), m_f.cableLength);
    map.insert(QStringLiteral("main_switch_current"), m_f.mainSwitchCurrent);
    map.insert(QStringLiteral("main_switch_poles"), m_f.mainSwitchPoles);
    writeTwoPhotoColumns(map, m_f);
    map.insert(QStringLiteral("visual_inspection_json"), writeTextMap(m_f.visualInspection));
    map.insert(QStringLiteral("measurements_json"), writeTextMap(m_f.measurements));
    map.insert(QStringLiteral("electrical_measurements_json"), writeTextMap(m_f.electricalMeasurements));
    map.insert(QStringLiteral("hoofdschakelaars_json"),
               HoofdschakelaarEntry::listToJson(m_f.hoofdschakelaars));
    map.insert(QStringLiteral("opmerking"), m_f.opmerking);
    map.insert(QStringLiteral("interne_opmerking"), m_f.interneOpmerking);
    map.insert(QStringLiteral("include_checklist_in_pdf"), m_f.includeChecklistInPdf);
    map.insert(QStringLiteral("sort_order"), m_f.sortOrder);
    map.insert(QStringLiteral("is_gemarkeerd"), m_f.isGemarkeerd);
    return map;
}

Switchboard Switchboard::copyWith(const SwitchboardChanges &c) const
{
    Fields f = m_f;
    f.name = c.name.value_or(f.name);
    applyPlaceChanges(f, c);
    f.system = c.system.value_or(f.system);
    if (c.shortCircuitCurrent)
        f.shortCircuitCurrent = c.shortCircuitCurrent;
    if (c.clearShortCircuitCurrent)
        f.shortCircuitCurrent.reset();
    f.protection = c.protection.value_or(f.protection);
    f.protectionClass = c.protectionClass.value_or(f.protectionClass);
    f.beschermingsklasse = c.beschermingsklasse.value_or(f.beschermingsklasse);
    if (c.cableType)
        f.cableType = c.cableType;
    if (c.cableCrossSection)
        f.cableCrossSection = c.cableCrossSection;
    if (c.cableLength)
        f.cableLength = c.cableLength;
    if (c.mainSwitchCurrent)
        f.mainSwitchCurrent = c.mainSwitchCurrent;
    if (c.mainSwitchPoles)
        f.mainSwitchPoles = c.mainSwitchPoles;
    applyTwoPhotoChanges(f, c);
    if (c.visualInspection)
        f.visualInspection = *c.visualInspection;
    if (c.measurements)
        f.measurements = *c.measurements;
    if (c.electricalMeasurements)
        f.electricalMeasurements = *c.electricalMeasurements;
    if (c.hoofdschakelaars)
        f.hoofdschakelaars = *c.hoofdschakelaars;
    f.opmerking = c.opmerking.value_or(f.opmerking);
    f.interneOpmerking = c.interneOpmerking.value_or(f.interneOpmerking);
    f.includeChecklistInPdf = c.includeChecklistInPdf.value_or(f.includeChecklistInPdf);
    return Switchboard(m_inspectionId, std::move(f));
}

QString Switchboard::locationFull() const
{
    return joinLocationParts(m_f.location, m_f.locationA, m_f.locationB);
}
