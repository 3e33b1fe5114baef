/*
 * Turns an archive into a new inspection row with its sections and list rows. Both entry points
 * open a reader and meet in _importArchive, which hands a package to its own importer and
 * otherwise decodes the first XML entry. That text becomes a tree of XmlElement, from which
 * rowsOf, _text and _itemMap pick values by element name. The tree owns its nodes and the rest of
 * the code borrows plain pointers into it, so it has to outlive the writing. Parsing and the
 * schema check come before the transaction, and the progress object is optional throughout.
 */
#include "services/exchange/xml_import_service.h"

#include "models/defect.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/database_service.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/readers/zip_archive_reader.h"
#include "services/sql/sql_database.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/work_progress.h"

#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

// Scans the direct children only and answers the first exact, case-sensitive match; later elements
// of the same name are ignored. The pointer is borrowed from the tree.
const XmlElement *XmlElement::child(const QString &childName) const
{
    for (const auto &c : children)
        if (c->name == childName)
            return c.get();
    return nullptr;
}

namespace {

// Adds the element's own text before that of its children. Because ownText already joins the
// pieces around child elements, "a<b>x</b>c" gives "acx", not "axc". The recursion goes no deeper
// than the tree, which _parse limits to maxDepth.
void collectText(const XmlElement &element, QString &out)
{
    out += element.ownText;
    for (const auto &c : element.children)
        collectText(*c, out);
}

} // namespace

// Trimming happens once, on the joined text, so indentation around a value disappears while white
// space inside it stays.
QString XmlElement::innerText() const
{
    QString out;
    collectText(*this, out);
    return out.trimmed();
}

XmlImportService::XmlImportService(DatabaseService &database, WorkProgress *progress)
    : m_database(database), m_progress(progress)
{
}

// Builds the tree with a stack of open elements: a start tag hangs a new element under the top of
// the stack and pushes it, an end tag pops it, and text goes to the top.
std::unique_ptr<XmlElement> XmlImportService::_parse(const QString &document, const WorkProgress *progress)
{
    QXmlStreamReader reader(document);
    std::unique_ptr<XmlElement> root;
    std::vector<XmlElement *> open;
    quint32 tokens = 0;
    while (!reader.atEnd()) {
        // True once in 4096 tokens, which keeps the cancel check cheap on a large document.
        if ((++tokens & 0xfff) == 0)
            throwIfCancelled(progress);
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            throw FormatException(QStringLiteral("XML-bestand met een DOCTYPE wordt niet gelezen"));
        // Left to the default branch, an unresolved reference would silently vanish from the text
        // around it.
        case QXmlStreamReader::EntityReference:
            throw FormatException(QStringLiteral("XML-bestand met onbekende entiteit"));
        case QXmlStreamReader::StartElement: {
            // The stack holds the ancestors of the new element, so 64 nested elements are accepted
            // and the 65th is refused. This also bounds the recursion in collectText and in the
            // destruction of the tree.
            if (int(open.size()) >= maxDepth)
                throw FormatException(QStringLiteral("XML-bestand is te diep genest"));
            // The children of an element below the root are the rows of a table.
            if (open.size() >= 2 && open.back()->children.size() >= std::size_t(maxRowsPerTable))
                throw FormatException(
                    QStringLiteral(
                        "Tabel %1 in het XML-bestand heeft meer dan %2 rijen (de grens voor een import)")
                        .arg(open.back()->name, QLocale(QLocale::Dutch).toString(maxRowsPerTable)));
            auto element = std::make_unique<XmlElement>();
            element->name = reader.name().toString();
            element->nameAttribute = reader.attributes().value(QStringLiteral("name")).toString();
            // Taken before the move below: ownership passes to the parent, but the element itself
            // stays at the same address, so the stack can keep pointing to it.
            XmlElement *raw = element.get();
            if (open.empty())
                root = std::move(element);
            else
                open.back()->children.push_back(std::move(element));
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // White space between child elements arrives here too and ends up in the parent's
            // ownText. Text outside the root has no element to go to.
            if (!open.empty())
                open.back()->ownText += reader.text();
            break;
        default:
            break;
        }
    }
    // A syntax error also makes atEnd() true, so the loop ends normally on a malformed document
    // and only this check tells the two apart. The partial tree is then dropped.
    if (reader.hasError())
        throw FormatException(QStringLiteral("XML-bestand is ongeldig: %1").arg(xmlErrorText(reader)));
    if (!root)
        throw FormatException(QStringLiteral("XML-bestand is ongeldig: geen element"));
    return root;
}

// An absent parent, an absent child and an empty element give the same empty text, so callers can
// pass the result of child() on without a null check.
QString XmlImportService::_text(const XmlElement *parent, const QString &name)
{
    if (!parent)
        return QString();
    const XmlElement *c = parent->child(name);
    return c ? c->innerText() : QString();
}

// Reads entries such as <item name="x">ok</item> into x -> ok. A missing list gives an empty map,
// and children with another element name are skipped.
OrderedTextMap XmlImportService::_itemMap(const XmlElement *parent, const QString &name)
{
    OrderedTextMap map;
    const XmlElement *list = parent ? parent->child(name) : nullptr;
    if (!list)
        return map;
    for (const auto &c : list->children)
        if (c->name == QLatin1String("item"))
            map.insert(c->nameAttribute, c->innerText());
    return map;
}

std::optional<qint64> XmlImportService::_parseInt(const QString &text)
{
    // toLongLong would itself accept surrounding white space, so padded text is refused first.
    // "25" gives 25; "", " 25", "25 A", "2.5" and a number beyond 64 bits give no value.
    if (text.isEmpty() || text != text.trimmed())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 XmlImportService::importFromZip(const QByteArray &zipBytes)
{
    ZipArchiveReader archive(zipBytes);
    return _importArchive(archive);
}

qint64 XmlImportService::importFromZipFile(const QString &path)
{
    const std::unique_ptr<ZipArchiveReader> archive = ZipArchiveReader::openFile(path);
    return _importArchive(*archive);
}

qint64 XmlImportService::_importArchive(const ZipArchiveReader &archive)
{
    // The package test goes first, because a package that also holds an XML file must not be read
    // as an XML export.
    if (archive.containsExact(QStringLiteral("inspection.json")))
        return InspectionPackageService(m_database).importFromArchive(archive);
    for (const QString &name : archive.entryNames()) {
        // Skips folder entries, whose names end in a slash, even one called "data.xml/". The
        // suffix is compared in lower case, so "EXPORT.XML" counts.
        if (name.endsWith(QLatin1Char('/')) || !name.toLower().endsWith(QLatin1String(".xml")))
            continue;
        const QByteArray bytes = archive.readExact(name, maxXmlBytes);
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The conversion runs when the result is assigned to the QString, so hasError() below is
        // only meaningful after this line.
        const QString text = decoder(bytes);
        if (decoder.hasError())
            throw FormatException(QStringLiteral("XML-bestand %1 is geen geldige UTF-8-tekst").arg(name));
        // Returns on the first XML entry, so later ones are not looked at, not even when this one
        // fails by throwing.
        return _importXml(text);
    }
    throw FormatException(QStringLiteral("Geen XML-bestand gevonden in ZIP"));
}

namespace {

// The child elements named row of the root's first child named list, in document order.
std::vector<const XmlElement *> rowsOf(const XmlElement &root, const char *list, const char *row)
{
    std::vector<const XmlElement *> rows;
    // A missing list gives no rows, just like an empty one. The pointers collected stay valid only
    // as long as the root.
    if (const XmlElement *l = root.child(QLatin1String(list)))
        for (const auto &c : l->children)
            if (c->name == QLatin1String(row))
                rows.push_back(c.get());
    return rows;
}

} // namespace

qint64 XmlImportService::_importXml(const QString &document)
{
    // Keeps the tree alive until the end of the method: the three row lists below point into it.
    const std::unique_ptr<XmlElement> root = _parse(document, m_progress);
    const std::vector<const XmlElement *> switchboards = rowsOf(*root, "switchboards", "switchboard");
    const std::vector<const XmlElement *> solarInstallations =
        rowsOf(*root, "solar_installations", "solar_installation");
    const std::vector<const XmlElement *> defects = rowsOf(*root, "defects", "defect");
    // The total covers the list rows only; the sections are not counted as progress.
    if (m_progress)
        m_progress->setTotal(qint64(switchboards.size() + solarInstallations.size() + defects.size()));
    qint64 written = 0;
    // After every row: now and then how far the import is, and whether it is to stop.
    const auto rowWritten = [&] {
        // Acts on every 256th row: with 600 rows it reports 256 and 512, and the final 600 is set
        // after the transaction. A cancel throws through the transaction's lambda, which is what
        // undoes the rows written so far.
        if ((++written & 0xff) == 0 && m_progress) {
            m_progress->setDone(written);
            m_progress->throwIfCancelled();
        }
    };

    // The solar rows go straight into their table: its columns are made sure of first.
    m_database.ensureSchema(SchemaGuard::solarInstallation);
    // Declared outside the lambda, which fills it by reference, so that it can be returned once
    // the transaction is done.
    qint64 id = 0;
    m_database.transaction([&] {
        throwIfCancelled(m_progress);
        id = m_database.stores().inspections().createInspection(QString());
        // The inspection has to exist first, since its id goes into each section and list row.
        _writeSections(*root, id);
        // The rows of the lists go straight into their tables; the inspection's change time is
        // that of its creation a moment ago.
        SqlDatabase &db = m_database.database();
        for (const XmlElement *s : switchboards) {
            db.insert(QStringLiteral("switchboards"), _switchboard(*s, id).toMap());
            rowWritten();
        }
        for (const XmlElement *s : solarInstallations) {
            db.insert(QStringLiteral("solar_installations"), _solarInstallation(*s, id).toMap());
            rowWritten();
        }
        for (const XmlElement *d : defects) {
            db.insert(QStringLiteral("defects"), _defect(*d, id).toMap());
            rowWritten();
        }
        // The last point at which a cancel still undoes the import; rowWritten may have checked up
        // to 255 rows ago.
        throwIfCancelled(m_progress);
    });
    // Reported only after the transaction has returned, so the bar does not reach its end for an
    // import that fails at the commit.
    if (m_progress)
        m_progress->setDone(written);
    return id;
}

// Writes a section only when its element is present. Within a present section, a missing value is
// written as empty text. Runs inside the transaction of _importXml.
void XmlImportService::_writeSections(const XmlElement &root, qint64 id)
{
    if (const XmlElement *t = root.child(QStringLiteral("title_page"))) {
        // Starts from the stored row, so columns other than the four below go back with the values
        // they had.
        RowMap page = m_database.stores().generalSections().getOrCreateTitlePage(id).toMap();
        for (const char *c : {"title", "inspection_date", "identification_code", "project_number"})
            page.insert(QLatin1String(c), _text(t, QLatin1String(c)));
        m_database.stores().generalSections().updateTitlePage(TitlePage::fromMap(page));
    }
    if (const XmlElement *g = root.child(QStringLiteral("general_data"))) {
        // Each of these groups may be null; _text then answers empty text for its columns.
        const XmlElement *client = g->child(QStringLiteral("client"));
        const XmlElement *address = g->child(QStringLiteral("inspection_address"));
        const XmlElement *inspector = g->child(QStringLiteral("inspector"));
        RowMap row{{QStringLiteral("inspection_id"), id}};
        // Takes the column first and the XML name second. The same XML name occurs in several
        // groups: "company" under client fills client_company, under inspector it fills
        // inspector_company.
        const auto put = [&](const XmlElement *parent, const char *column, const char *name) {
            row.insert(QLatin1String(column), _text(parent, QLatin1String(name)));
        };
        put(client, "client_company", "company");
        put(client, "client_address", "address");
        put(client, "client_postal_city", "postal_city");
        put(client, "client_contact", "contact");
        put(address, "inspection_address_name", "name");
        put(address, "inspection_address_street", "street");
        put(address, "inspection_address_postal_city", "postal_city");
        put(address, "inspection_address_contact", "contact");
        put(inspector, "inspector_company", "company");
        put(inspector, "inspector_address", "address");
        put(inspector, "inspector_postal_city", "postal_city");
        put(inspector, "inspector_phone", "phone");
        put(inspector, "inspector_email", "email");
        put(inspector, "inspector_contact", "contact");
        put(inspector, "inspectors", "inspectors");
        m_database.stores().generalSections().insertGeneralData(GeneralData::fromMap(row));
    }
    if (const XmlElement *d = root.child(QStringLiteral("inspection_details"))) {
        const XmlElement *scope = d->child(QStringLiteral("scope"));
        const XmlElement *basis = d->child(QStringLiteral("basis"));
        RowMap row{{QStringLiteral("inspection_id"), id}};
        row.insert(QStringLiteral("scope_description"), _text(scope, QStringLiteral("description")));
        row.insert(QStringLiteral("not_inspected_parts"),
                   _text(scope, QStringLiteral("not_inspected_parts")));
        row.insert(QStringLiteral("not_inspected_reason"),
                   _text(scope, QStringLiteral("not_inspected_reason")));
        row.insert(QStringLiteral("inspection_reason"), _text(basis, QStringLiteral("inspection_reason")));
        row.insert(QStringLiteral("performed_according_to"),
                   _text(basis, QStringLiteral("performed_according_to")));
        row.insert(QStringLiteral("tested_against"), _text(basis, QStringLiteral("tested_against")));
        m_database.stores().generalSections().insertInspectionDetail(InspectionDetail::fromMap(row));
    }
    // The rows of the lists go in as they are; the inspection's change time is that of its creation.
}

Switchboard XmlImportService::_switchboard(const XmlElement &s, qint64 id)
{
    SwitchboardFields f;
    f.name = _text(&s, QStringLiteral("name"));
    f.location = _text(&s, QStringLiteral("location"));
    f.system = _text(&s, QStringLiteral("system"));
    f.protection = _text(&s, QStringLiteral("protection"));
    f.protectionClass = _text(&s, QStringLiteral("protection_class"));
    // A number that is missing or carries a unit, such as "63 A", is stored as no value rather
    // than as 0 or a failed import.
    f.shortCircuitCurrent = _parseInt(_text(&s, QStringLiteral("short_circuit_current")));
    f.cableCrossSection = _parseInt(_text(&s, QStringLiteral("cable_cross_section")));
    f.cableLength = _parseInt(_text(&s, QStringLiteral("cable_length")));
    f.mainSwitchCurrent = _parseInt(_text(&s, QStringLiteral("main_switch_current")));
    f.mainSwitchPoles = _parseInt(_text(&s, QStringLiteral("main_switch_poles")));
    f.visualInspection = _itemMap(&s, QStringLiteral("visual_inspection"));
    f.measurements = _itemMap(&s, QStringLiteral("measurements"));
    return Switchboard(id, f);
}

SolarInstallation XmlImportService::_solarInstallation(const XmlElement &s, qint64 id)
{
    RowMap row{{QStringLiteral("inspection_id"), id}};
    row.insert(QStringLiteral("location"), _text(&s, QStringLiteral("location")));
    row.insert(QStringLiteral("panel_sublocation"), _text(&s, QStringLiteral("panel_sublocation")));
    row.insert(QStringLiteral("construction_type"), _text(&s, QStringLiteral("construction_type")));
    // Column and XML element share one name here. Unreadable text goes in as an empty optional,
    // which keeps "unknown" apart from a count of 0.
    for (const char *c : {"panel_count", "inverter_count", "watt_peak"})
        row.insert(QLatin1String(c), SqlValue(_parseInt(_text(&s, QLatin1String(c)))));
    // These three columns are not taken from the document; each imported row starts with the same
    // fixed values.
    row.insert(QStringLiteral("location_a"), QString());
    row.insert(QStringLiteral("location_b"), QString());
    row.insert(QStringLiteral("is_gemarkeerd"), 0);
    return SolarInstallation::fromMap(row);
}

Defect XmlImportService::_defect(const XmlElement &d, qint64 id)
{
    const QString classification = _text(&d, QStringLiteral("classification"));
    RowMap row{{QStringLiteral("inspection_id"), id}};
    row.insert(QStringLiteral("location"), _text(&d, QStringLiteral("location")));
    // _text trims, so a missing, empty or blank classification falls back to "Ge". Any other text
    // is stored as it stands, without a check against known values.
    row.insert(QStringLiteral("classification"),
               classification.isEmpty() ? QStringLiteral("Ge") : classification);
    row.insert(QStringLiteral("description"), _text(&d, QStringLiteral("description")));
    // Each imported defect gets the same 0, so this column does not tell their order in the
    // document; only the order of insertion follows it.
    row.insert(QStringLiteral("sort_order"), 0);
    return Defect::fromMap(row);
}
