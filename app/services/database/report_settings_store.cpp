// Company-wide report settings: the layout document (pdf_opmaak), the overrides of the report
// texts (pdf_teksten) and of the fire-alarm texts (brandmeld_teksten), the title-page layout
// (title_page_defaults) and the report templates.
#include "services/database/report_settings_store.h"
#include "services/database/schema_tables.h"
#include "services/sql/sql_database.h"

#include <QHash>

#include <array>
#include <cstring>
#include <utility>

namespace {

const QString kOpmaakTable = QStringLiteral("pdf_opmaak");
const QString kTekstenTable = QStringLiteral("pdf_teksten");
const QString kBrandmeldTekstenTable = QStringLiteral("brandmeld_teksten");
const QString kTitlePageDefaultsTable = QStringLiteral("title_page_defaults");
const QString kTemplatesTable = QStringLiteral("report_templates");

// The columns of a table of text overrides, as its column list names them.
struct TekstOverrideColumns
{
// The column-list macro calls ROVELIN_X once for each column, and each call declares one member
// that holds the column's name; further arguments of an entry are ignored. The SQL below uses
// members such as kOverride.sleutel, so an entry renamed in the list stops the build here instead
// of failing at run time.
#define ROVELIN_X(field, column, ...) const QString field = QStringLiteral(column);
    ROVELIN_TEKST_OVERRIDE_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
};
const TekstOverrideColumns kOverride;

// The column of the layout row, as its column list names it.
struct PdfOpmaakColumns
{
// The same technique, for the list of the layout table.
#define ROVELIN_X(field, column, ...) const QString field = QStringLiteral(column);
    ROVELIN_PDF_OPMAAK_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
};
const PdfOpmaakColumns kOpmaak;

// The geometry columns of the title-page layout in table order, with the built-in layout.
const std::array<std::pair<const char *, double>, 32> &titlePageLayoutColumns()
{
    // Computed once, on the first call. The geometry list supplies the names and built-in values,
    // and the schema's column list supplies the order.
    static const auto columns = [] {
        const std::pair<const char *, double> builtIn[] = {
#define ROVELIN_X(name, column, definition, when, def, ...) {column, def},
            ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
        };
        // The size 32 also stands in the return type and must equal the number of geometry columns
        // found in the table. With more, at() throws; with fewer, the last entries keep a null
        // name and the value 0.
        std::array<std::pair<const char *, double>, 32> inTableOrder{};
        std::size_t next = 0;
        // Goes through the table's columns and takes the matching built-in entry, which gives
        // table order. A column without a geometry entry is passed over. The names are compared as
        // text, since equal literals need not share an address.
        for (const schema::Column &column : schema::titlePageDefaults.columns)
            for (const auto &entry : builtIn)
                if (std::strcmp(entry.first, column.name) == 0)
                    inTableOrder.at(next++) = entry;
        return inTableOrder;
    }();
    return columns;
}

// Stores a text override unless it is blank or equal to the key's default; then removes it.
void saveTekstOverride(SqlDatabase &db, const QString &table, const QString &sleutel, const QString &tekst,
                       const QString &standaard)
{
    // Trimming is used only to detect a blank text; the comparison and the stored value keep the
    // spaces. With the default "Rapport", saving "Rapport" or three spaces removes the override,
    // while "Rapport " with a trailing space is stored.
    if (!tekst.trimmed().isEmpty() && tekst != standaard) {
        // Replace makes a second save of the same sleutel overwrite the first, which relies on
        // sleutel being unique in the table.
        db.insert(table, {{kOverride.sleutel, sleutel}, {kOverride.tekst, tekst}},
                  ConflictAlgorithm::Replace);
    } else {
        db.remove(table, kOverride.sleutel + QStringLiteral(" = ?"), {sleutel});
    }
}

// Contains only the keys that have an override; the defaults are not merged in here. Should a key
// occur twice, the row read last wins.
QMap<QString, QString> readTekstOverrides(SqlDatabase &db, const QString &table)
{
    QMap<QString, QString> overrides;
    for (const RowMap &row : db.query(table))
        overrides.insert(row.text(kOverride.sleutel), row.text(kOverride.tekst));
    return overrides;
}

} // namespace

// ---- Layout settings ----

ReportSettingsStore::ReportSettingsStore(StoreHandle &handle) : Store(handle) {}

PdfOpmaak ReportSettingsStore::getPdfOpmaak()
{
    QueryOptions options;
    options.where = QStringLiteral("id = 1");
    const auto rows = database().query(kOpmaakTable, options);
    // No stored row means that nothing was customised, and a default-constructed layout is
    // returned. This is also what makes resetPdfOpmaak work: it just deletes the row.
    if (rows.empty())
        return PdfOpmaak();
    const SqlValue &json = rows.front().value(kOpmaak.json);
    // A null or any other value that is not text reaches decode as an empty optional.
    return PdfOpmaak::decode(json.isText() ? std::optional<QString>(json.asText()) : std::nullopt);
}

void ReportSettingsStore::savePdfOpmaak(const PdfOpmaak &opmaak)
{
    // The fixed id 1 keeps the table at one row, and it is the id that getPdfOpmaak asks for.
    database().insert(kOpmaakTable, {{QStringLiteral("id"), 1}, {kOpmaak.json, opmaak.encode()}},
                      ConflictAlgorithm::Replace);
}

void ReportSettingsStore::resetPdfOpmaak()
{
    database().remove(kOpmaakTable);
}

// ---- Report text overrides ----

PdfTeksten ReportSettingsStore::getPdfTeksten()
{
    return PdfTeksten(readTekstOverrides(database(), kTekstenTable));
}

void ReportSettingsStore::savePdfTekst(const QString &sleutel, const QString &tekst)
{
    // The default is looked up for this key, so saving a text back to its default wording drops
    // the override instead of freezing a copy of the default.
    saveTekstOverride(database(), kTekstenTable, sleutel, tekst, pdfStandaardTekst(sleutel));
}

void ReportSettingsStore::resetPdfTeksten()
{
    database().remove(kTekstenTable);
}

// ---- Fire-alarm text overrides ----

BmiTeksten ReportSettingsStore::getBrandmeldTeksten()
{
    return BmiTeksten(readTekstOverrides(database(), kBrandmeldTekstenTable));
}

void ReportSettingsStore::saveBrandmeldTekst(const QString &sleutel, const QString &tekst)
{
    saveTekstOverride(database(), kBrandmeldTekstenTable, sleutel, tekst, bmiStandaardTekst(sleutel));
}

void ReportSettingsStore::resetBrandmeldTeksten()
{
    database().remove(kBrandmeldTekstenTable);
}

// ---- Title-page layout ----

std::optional<OrderedMap<double>> ReportSettingsStore::getTitlePageLayoutDefaults()
{
    QueryOptions options;
    options.limit = 1;
    const auto rows = database().query(kTitlePageDefaultsTable, options);
    // An empty optional tells the caller that no layout was saved, which differs from a saved
    // layout that happens to equal the built-in one.
    if (rows.empty())
        return std::nullopt;
    const RowMap &row = rows.front();
    OrderedMap<double> layout;
    for (const auto &[column, builtIn] : titlePageLayoutColumns()) {
        // The fallback works per column: a null or a text in one column takes that column's
        // built-in value, and the other columns keep their saved numbers.
        const SqlValue &value = row.value(QString::fromLatin1(column));
        layout.insert(QString::fromLatin1(column), value.isNumber() ? value.asReal() : builtIn);
    }
    return layout;
}

TitlePage ReportSettingsStore::getTitlePageLayout()
{
    const auto saved = getTitlePageLayoutDefaults();
    RowMap row;
    // The layout belongs to no inspection; 0 fills this column in the row that TitlePage::fromMap
    // reads.
    row.insert(QStringLiteral("inspection_id"), 0);
    for (const auto &[column, builtIn] : titlePageLayoutColumns()) {
        const QString name = QString::fromLatin1(column);
        // A saved layout already has a value for every geometry column, so the built-in values
        // matter only when nothing was saved.
        row.insert(name, saved ? saved->value(name, builtIn) : builtIn);
    }
    return TitlePage::fromMap(row);
}

void ReportSettingsStore::saveTitlePageLayoutDefaults(const TitlePage &layout)
{
    const RowMap page = layout.toMap();
    RowMap row;
    row.insert(QStringLiteral("id"), 1);
    // Copies only the geometry columns, so that the other contents of the page, such as its title,
    // do not end up in the company-wide layout.
    for (const auto &[column, builtIn] : titlePageLayoutColumns()) {
        const QString name = QString::fromLatin1(column);
        row.insert(name, page.value(name));
    }
    database().insert(kTitlePageDefaultsTable, row, ConflictAlgorithm::Replace);
}

// ---- Report templates ----

std::vector<ReportTemplate> ReportSettingsStore::getReportTemplates()
{
    // Must come before the first statement on report_templates, as in each template method here,
    // because the guard brings the table to its expected form.
    _ensureSchema(SchemaGuard::reportTemplates);
    QueryOptions options;
    options.orderBy = QStringLiteral("rapporttitel ASC");
    std::vector<ReportTemplate> result;
    for (const RowMap &row : database().query(kTemplatesTable, options))
        result.push_back(ReportTemplate::fromMap(row));
    return result;
}

qint64 ReportSettingsStore::insertReportTemplate(const ReportTemplate &reportTemplate)
{
    _ensureSchema(SchemaGuard::reportTemplates);
    return database().insert(kTemplatesTable, reportTemplate.toMap());
}

void ReportSettingsStore::updateReportTemplate(const ReportTemplate &reportTemplate)
{
    _ensureSchema(SchemaGuard::reportTemplates);
    // A template without an id cannot be matched to a row. It is ignored without an error, and the
    // caller is not told.
    if (!reportTemplate.id())
        return;
    database().update(kTemplatesTable, reportTemplate.toMap(), QStringLiteral("id = ?"),
                      {*reportTemplate.id()});
}

void ReportSettingsStore::deleteReportTemplate(qint64 id)
{
    _ensureSchema(SchemaGuard::reportTemplates);
    database().remove(kTemplatesTable, QStringLiteral("id = ?"), {id});
}

void ReportSettingsStore::deleteAllReportTemplates()
{
    _ensureSchema(SchemaGuard::reportTemplates);
    database().remove(kTemplatesTable);
}

// Returns true when a row was added and false when a stored one was overwritten. At most one row
// is written; further rows of the same type stay as they are.
bool ReportSettingsStore::upsertReportTemplateByType(const ReportTemplate &reportTemplate)
{
    _ensureSchema(SchemaGuard::reportTemplates);
    SqlDatabase &db = database();
    QueryOptions options;
    options.where = QStringLiteral("type_rapport = ?");
    options.whereArgs = {reportTemplate.typeRapport()};
    const auto rows = db.query(kTemplatesTable, options);
    if (rows.empty()) {
        db.insert(kTemplatesTable, reportTemplate.toMap());
        return true;
    }
    const qint64 id = rows.front().requireInt(QStringLiteral("id"));
    // The passed template is constant and may carry another id, so its fields are copied and given
    // the id of the stored row. That row keeps its identity and takes over the rest of the
    // contents.
    ReportTemplateFields fields = reportTemplate.fields();
    fields.id = id;
    db.update(kTemplatesTable, ReportTemplate(std::move(fields)).toMap(), QStringLiteral("id = ?"), {id});
    return false;
}

std::pair<int, int>
ReportSettingsStore::upsertReportTemplatesByType(const std::vector<ReportTemplate> &templates,
                                                 const std::function<void(int done)> &afterEach)
{
    _ensureSchema(SchemaGuard::reportTemplates);
    SqlDatabase &db = database();
    // The first stored row of a type is the one an upsert overwrites.
    QHash<QString, qint64> ids;
    // Reads the stored types once instead of querying for each template. Because the rows come in
    // id order and a known type is not overwritten, the smallest id wins: 3 with type A, 5 with B
    // and 8 with A give A to 3 and B to 5.
    db.rawQueryEach(QStringLiteral("SELECT id, type_rapport FROM report_templates ORDER BY id"), {},
                    [&](const RowMap &row) {
                        const QString type = row.text(QStringLiteral("type_rapport"));
                        if (!ids.contains(type))
                            ids.insert(type, row.requireInt(QStringLiteral("id")));
                    });
    int added = 0;
    int updated = 0;
    for (const ReportTemplate &reportTemplate : templates) {
        if (const auto found = ids.constFind(reportTemplate.typeRapport()); found != ids.cend()) {
            ReportTemplateFields fields = reportTemplate.fields();
            fields.id = *found;
            db.update(kTemplatesTable, ReportTemplate(std::move(fields)).toMap(), QStringLiteral("id = ?"),
                      {*found});
            ++updated;
        } else {
            // The new id is remembered, so a second template of the same type later in the list
            // updates this row. Two templates of type A and an empty table give one row, with one
            // added and one updated.
            ids.insert(reportTemplate.typeRapport(), db.insert(kTemplatesTable, reportTemplate.toMap()));
            ++added;
        }
        // The callback is optional. It gets the number of templates handled so far, 1 after the
        // first and the size of the list after the last, each time after the write.
        if (afterEach)
            afterEach(added + updated);
    }
    // Added comes first, then updated; together they equal the number of templates passed in.
    return {added, updated};
}
