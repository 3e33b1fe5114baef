/*
 * Turns one inspection into an indented XML document, saves it in the exports folder and marks the
 * inspection as exported. The models are loaded from the stores first, then written section by
 * section through a small wrapper around QXmlStreamWriter that filters characters XML cannot hold.
 * Sections without data are left out, while a missing value inside a written section becomes an
 * empty element. The document is complete in memory before a file is touched, and the status
 * changes only after the file has been saved.
 */
#include "services/exchange/xml_export_service.h"

#include "models/defect.h"
#include "models/general_data.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QDateTime>
#include <QDir>
#include <QXmlStreamWriter>

namespace {

// Leaves out what XML 1.0 cannot carry: control characters other than tab, line feed and
// carriage return, lone surrogates and the non-characters U+FFFE and U+FFFF.
QString xmlSafe(const QString &text)
{
    QString out;
    // Filtering only drops code units, so the input length is an upper bound for the result.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid pair is copied whole and the index moves past its second half. U+1F600, stored
        // as D83D DE00, adds two units in one pass. This test must come before the next one, which
        // drops every surrogate that reaches it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD))
            continue;
        out += c;
    }
    return out;
}

// Builds the XML in a byte array owned by the caller, which must outlive this object. Elements
// nest by call order: end() closes the element opened last, so each start() needs its own end().
// Values passed to text(), integer() and items() go through xmlSafe, but element names do not and
// must be valid XML names.
class Writer
{
public:
    explicit Writer(QByteArray *bytes) : m_xml(bytes)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }
    // Gives direct access to the stream, past the xmlSafe filter; _document uses it only to open
    // and close the document.
    QXmlStreamWriter &xml() { return m_xml; }
    void text(const char *name, const QString &value)
    {
        m_xml.writeTextElement(QLatin1String(name), xmlSafe(value));
    }
    // Keeps "no value" apart from zero: nullopt gives an empty element, 0 gives the text "0".
    void integer(const char *name, std::optional<qint64> value)
    {
        text(name, value ? QString::number(*value) : QString());
    }
    void start(const char *name) { m_xml.writeStartElement(QLatin1String(name)); }
    void end() { m_xml.writeEndElement(); }
    // Writes the map as one element with an "item" child per entry, in the map's own order. The
    // key goes into an attribute because free text, for example with spaces, is not a valid
    // element name. An empty map still gives the outer element.
    void items(const char *name, const OrderedTextMap &map)
    {
        start(name);
        for (const auto &[key, value] : map) {
            m_xml.writeStartElement(QStringLiteral("item"));
            m_xml.writeAttribute(QStringLiteral("name"), xmlSafe(key));
            m_xml.writeCharacters(xmlSafe(value));
            m_xml.writeEndElement();
        }
        end();
    }

private:
    QXmlStreamWriter m_xml;
};

} // namespace

XmlExportService::XmlExportService(Stores &database) : m_database(database) {}

// Builds the document from separate store reads. When the inspection itself is not found, the root
// is still written with its id and with empty dates and status.
QByteArray XmlExportService::_document(qint64 inspectionId)
{
    const std::optional<Inspection> inspection = m_database.inspections().getInspection(inspectionId);
    const std::optional<TitlePage> titlePage = m_database.generalSections().getTitlePage(inspectionId);
    const std::optional<GeneralData> general = m_database.generalSections().getGeneralData(inspectionId);
    const std::optional<InspectionDetail> details =
        m_database.generalSections().getInspectionDetail(inspectionId);
    const std::vector<Switchboard> switchboards = m_database.switchboards().getSwitchboards(inspectionId);
    const std::vector<SolarInstallation> solar = m_database.solar().getSolarInstallations(inspectionId);
    const std::vector<Defect> defects = m_database.defects().getDefects(inspectionId);

    QByteArray bytes;
    Writer w(&bytes);
    w.xml().writeStartDocument();
    w.start("inspection");
    w.integer("id", inspectionId);
    w.text("created_at", inspection ? inspection->createdAt() : QString());
    w.text("updated_at", inspection ? inspection->updatedAt() : QString());
    w.text("status", inspection ? inspection->status() : QString());
    if (titlePage) {
        const RowMap t = titlePage->toMap();
        w.start("title_page");
        // All five elements are written whenever there is a title page; a column whose value is
        // not text gives an empty one. The photo appears only as its stored path, not as image
        // data.
        for (const char *c :
             {"title", "photo_path", "inspection_date", "identification_code", "project_number"})
            w.text(c, t.value(QLatin1String(c)).isText() ? t.text(QLatin1String(c)) : QString());
        w.end();
    }
    if (general) {
        const RowMap g = general->toMap();
        // Pairs an element name with a column name. The two differ because the enclosing element
        // already gives the context: "client_company" becomes "company" inside "client". The
        // postal_city elements take their value from the model's methods instead of a single
        // column here.
        const auto put = [&](const char *name, const char *column) {
            w.text(name, g.text(QLatin1String(column)));
        };
        w.start("general_data");
        w.start("client");
        put("company", "client_company");
        put("address", "client_address");
        w.text("postal_city", general->clientPostalCity());
        put("contact", "client_contact");
        w.end();
        w.start("inspection_address");
        put("name", "inspection_address_name");
        put("street", "inspection_address_street");
        w.text("postal_city", general->inspectionAddressPostalCity());
        put("contact", "inspection_address_contact");
        w.end();
        w.start("inspector");
        put("company", "inspector_company");
        put("address", "inspector_address");
        w.text("postal_city", general->inspectorPostalCity());
        put("phone", "inspector_phone");
        put("email", "inspector_email");
        put("contact", "inspector_contact");
        put("inspectors", "inspectors");
        w.end();
        w.end();
    }
    if (details) {
        const RowMap d = details->toMap();
        const auto put = [&](const char *name, const char *column) {
            w.text(name, d.text(QLatin1String(column)));
        };
        w.start("inspection_details");
        w.start("scope");
        put("description", "scope_description");
        put("not_inspected_parts", "not_inspected_parts");
        put("not_inspected_reason", "not_inspected_reason");
        w.end();
        w.start("basis");
        put("inspection_reason", "inspection_reason");
        put("performed_according_to", "performed_according_to");
        put("tested_against", "tested_against");
        w.end();
        w.end();
    }
    // With no switchboards the surrounding element is left out too, so a reader of the XML must
    // treat it as optional. The same holds for solar installations and defects below.
    if (!switchboards.empty()) {
        w.start("switchboards");
        for (const Switchboard &s : switchboards) {
            w.start("switchboard");
            w.text("name", s.name());
            w.text("location", s.location());
            w.text("system", s.system());
            w.integer("short_circuit_current", s.shortCircuitCurrent());
            w.text("protection", s.protection());
            w.text("protection_class", s.protectionClass());
            w.integer("cable_cross_section", s.cableCrossSection());
            w.integer("cable_length", s.cableLength());
            w.integer("main_switch_current", s.mainSwitchCurrent());
            w.integer("main_switch_poles", s.mainSwitchPoles());
            w.items("visual_inspection", s.visualInspection());
            w.items("measurements", s.measurements());
            w.end();
        }
        w.end();
    }
    if (!solar.empty()) {
        w.start("solar_installations");
        for (const SolarInstallation &s : solar) {
            // Text values come from the row map, while the counts and the watt peak come from the
            // model's methods so that they pass through integer().
            const RowMap m = s.toMap();
            w.start("solar_installation");
            w.text("location", m.text(QStringLiteral("location")));
            w.text("panel_sublocation", m.text(QStringLiteral("panel_sublocation")));
            w.integer("panel_count", s.panelCount());
            w.integer("inverter_count", s.inverterCount());
            w.integer("watt_peak", s.wattPeak());
            w.text("construction_type", m.text(QStringLiteral("construction_type")));
            w.end();
        }
        w.end();
    }
    if (!defects.empty()) {
        w.start("defects");
        for (const Defect &d : defects) {
            const RowMap m = d.toMap();
            w.start("defect");
            w.text("location", m.text(QStringLiteral("location")));
            w.text("classification", m.text(QStringLiteral("classification")));
            w.text("description", m.text(QStringLiteral("description")));
            w.end();
        }
        w.end();
    }
    // Closes the root "inspection" element; the sections above have closed their own elements by
    // now.
    w.end();
    w.xml().writeEndDocument();
    return bytes;
}

// Returns the path of the new file. The document is built before the status update, so its
// "status" element shows the value from before this export.
QString XmlExportService::exportInspection(qint64 inspectionId)
{
    const QByteArray document = _document(inspectionId);
    // The time in milliseconds keeps later exports of the same inspection apart: id 12 at
    // 1700000000000 gives "12_1700000000000.xml".
    const QString path =
        QDir(PhotoService::instance().getExportsDir())
            .filePath(QStringLiteral("%1_%2.xml").arg(inspectionId).arg(QDateTime::currentMSecsSinceEpoch()));
    // A returned text means the save failed. Throwing here skips the status update, so an
    // inspection is not marked as exported without its file.
    if (const std::optional<QString> failure = saveWholeFile(path, document))
        throw AppException(QStringLiteral("XML-export kon niet worden geschreven: %1").arg(*failure));
    m_database.inspections().updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return path;
}
