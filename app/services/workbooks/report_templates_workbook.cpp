/*
 * Converts report templates to a one-sheet workbook and back, and stores the templates of a
 * workbook file by report type. Two parallel lists drive both directions: the title at a position
 * heads the template column at that same position, and a RowMap carries the values between cells
 * and model. decode and importFile share fromWorkbook, which cleans each row before a template is
 * built from it. The import finishes reading before its transaction starts and leaves the matching
 * to the report settings store.
 */
#include "services/workbooks/report_templates_workbook.h"

#include "models/inspection.h"
#include "services/database/database_service.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/workbook_export_file.h"
#include "services/workbooks/workbook_import_sheet.h"
#include "utils/errors.h"
#include "utils/row_map.h"
#include "utils/work_progress.h"

#include <QHash>
#include <QStringList>
#include <vector>

#include <algorithm>

namespace ReportTemplatesWorkbook {

namespace {

// Keeps the parsed keys that exactly equal the key of an inspection module, in their parsed order,
// joined by commas without spaces. If no key is known the result is empty.
QString onlyModuleKeys(const QString &text)
{
    QStringList kept;
    for (const QString &key : parseHiddenModules(text)) {
        // The begin and end iterators come from separate calls, so inspectionModules() has to
        // return a reference to one and the same container.
        const bool known = std::any_of(inspectionModules().begin(), inspectionModules().end(),
                                       [&](const InspectionModule &m) { return m.key == key; });
        if (known)
            kept.append(key);
    }
    return kept.join(QLatin1Char(','));
}

} // namespace

// The list is built on the first call and shared by reference afterwards. A title added, removed
// or moved here needs the same change in workbookColumns(), because the two are joined by index
// alone.
const QStringList &columnTitles()
{
    static const QStringList titles = {
        QStringLiteral("TypeRapport"),
        QStringLiteral("Rapporttitel"),
        QStringLiteral("Subtitel"),
        QStringLiteral("Inleiding"),
        QStringLiteral("Eindbeoordeling"),
        QStringLiteral("Herstelverklaring"),
        QStringLiteral("Eindbeoordeling_OKE"),
        QStringLiteral("Volgende inspectie"),
        QStringLiteral("Visuele inspectie Titel"),
        QStringLiteral("Visuele inspectie"),
        QStringLiteral("Visuele inspectie Toelichting"),
        QStringLiteral("Metingen en beproevingen Titel"),
        QStringLiteral("Metingen en beproevingen"),
        QStringLiteral("Metingen en beproevingen Toelichting"),
        QStringLiteral("Aanvullend onderzoek Titel"),
        QStringLiteral("Aanvullend onderzoek"),
        QStringLiteral("Toelichting Aanvullend Onderzoek"),
        QStringLiteral("Lijst_4_Titel"),
        QStringLiteral("Lijst_4"),
        QStringLiteral("Lijst_4_Toelichting"),
        QStringLiteral("Vinklijst afkeuringscriteria"),
        QStringLiteral("De inspectie is uitgevoerd volgens"),
        QStringLiteral("Het elektrisch materieel is getoets aan"),
        QStringLiteral("Toelichting"),
        QStringLiteral("Melding gevaarlijke situatie"),
        QStringLiteral("Verborgen onderdelen"),
    };
    return titles;
}

// The template column under each title, in the same order.
static const QStringList &workbookColumns()
{
    // The names do not always resemble their titles, so check a pair by position: index 4 joins
    // "Eindbeoordeling" to tekst_rapport_verklaring, and index 23 joins "Toelichting" to
    // inleiding_toelichting. A shift by one entry would put texts in the wrong fields without any
    // error.
    static const QStringList columns = {
        QStringLiteral("type_rapport"),
        QStringLiteral("rapporttitel"),
        QStringLiteral("subtitel"),
        QStringLiteral("inleiding"),
        QStringLiteral("tekst_rapport_verklaring"),
        QStringLiteral("herstel_verklaring"),
        QStringLiteral("eindbeoordeling_oke"),
        QStringLiteral("volgend_inspectie"),
        QStringLiteral("visuele_inspectie_titel"),
        QStringLiteral("visuele_inspectie"),
        QStringLiteral("visuele_inspectie_toelichting"),
        QStringLiteral("metingen_titel"),
        QStringLiteral("metingen"),
        QStringLiteral("metingen_toelichting"),
        QStringLiteral("aanvullend_onderzoek_titel"),
        QStringLiteral("aanvullend_onderzoek"),
        QStringLiteral("aanvullend_onderzoek_toelichting"),
        QStringLiteral("lijst4_titel"),
        QStringLiteral("lijst4"),
        QStringLiteral("lijst4_toelichting"),
        QStringLiteral("vinklijst_afkeuringscriteria"),
        QStringLiteral("inspectie_uitgevoerd_volgens"),
        QStringLiteral("elektrisch_materieel_getoetst"),
        QStringLiteral("inleiding_toelichting"),
        QStringLiteral("melding_gevaarlijke_situatie"),
        QStringLiteral("hidden_modules"),
    };
    return columns;
}

QByteArray encode(const std::vector<ReportTemplate> &templates)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(sheetName);
    SheetRow titles;
    for (const QString &title : columnTitles())
        titles.append(SheetCell::text(title));
    sheet.appendRow(titles);
    for (const ReportTemplate &t : templates) {
        // Going through the row map lets the column list decide the cell order, which puts each
        // value under its own title without naming the fields here.
        const RowMap map = t.toMap();
        SheetRow row;
        for (const QString &column : workbookColumns())
            row.append(SheetCell::text(map.text(column)));
        sheet.appendRow(row);
    }
    // The default sheet is dropped because reading looks at the first sheet only and could
    // otherwise find that one instead of the templates.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    return workbook.encode();
}

namespace {

// The templates of the first sheet.
std::vector<ReportTemplate> fromWorkbook(const XlsxWorkbook &workbook)
{
    std::vector<ReportTemplate> out;
    if (workbook.sheets().empty())
        return out;
    const XlsxSheet &sheet = workbook.sheets().front();
    // A workbook without sheets or rows yields no templates and no error, since the check for the
    // key column comes later.
    if (sheet.rowCount() == 0)
        return out;
    // Maps each trimmed title to its zero-based column, so the columns of an incoming workbook may
    // stand in any order and unknown titles are ignored.
    QHash<QString, int> positions;
    const SheetRow &header = sheet.rows().front();
    for (int c = 0; c < header.size(); ++c) {
        const QString title = header[c].toText().trimmed();
        if (!title.isEmpty())
            positions.insert(title, c); // a later cell with the same title wins
    }
    const QStringList &titles = columnTitles();
    const QStringList &columns = workbookColumns();
    // The required title is found through its column name: type_rapport is at index 0, which gives
    // "TypeRapport". The name must stay in the list, as indexOf would otherwise return -1 and the
    // lookup would be out of range.
    requireKeyColumn(header, {titles[int(columns.indexOf(QStringLiteral("type_rapport")))]}, titles);
    for (int r = 1; r < sheet.rowCount(); ++r) {
        RowMap map;
        // Every template column gets an entry, with an empty text where the workbook lacks the
        // title, so fromMap receives the same set of keys for each row.
        for (int i = 0; i < titles.size(); ++i) {
            const auto found = positions.constFind(titles[i]);
            map.insert(columns[i],
                       found == positions.constEnd() ? QString() : sheet.cell(r, *found).toText().trimmed());
        }
        // The report type is what the import matches on, so a row where it is blank after trimming
        // cannot be stored.
        if (map.text(QStringLiteral("type_rapport")).isEmpty())
            continue;
        // Replaces the raw cell text in the map before the template is built, so keys that name no
        // module do not get into the model. encode does no such filtering and writes the stored
        // text.
        map.insert(QStringLiteral("hidden_modules"),
                   onlyModuleKeys(map.text(QStringLiteral("hidden_modules"))));
        out.push_back(ReportTemplate::fromMap(map));
    }
    return out;
}

} // namespace

std::vector<ReportTemplate> decode(const QByteArray &bytes)
{
    return fromWorkbook(XlsxWorkbook::decode(bytes));
}

ImportResult importFile(DatabaseService &database, const QString &path, WorkProgress *progress)
{
    // A file that cannot be read or lacks the key column throws here, before the database is
    // touched.
    const std::vector<ReportTemplate> read = fromWorkbook(WorkbookImportSheet::readWorkbook(path));
    ImportResult result;
    setTotal(progress, qint64(read.size()));
    database.transaction([&] {
        result = {};
        // The store takes the whole list and returns the added count first and the updated count
        // second; the binding relies on that order. Its callback passes the number done to the
        // progress from within the transaction, so a cancellation thrown there rolls everything
        // back.
        const auto [added, updated] = database.stores().reportSettings().upsertReportTemplatesByType(
            read, [&](int done) { stepDone(progress, done); });
        result.added = added;
        result.updated = updated;
    });
    return result;
}

QString exportToFolder(const std::vector<ReportTemplate> &templates, const QString &folder)
{
    // The workbook is fully encoded before the writer is called, so a failure in encoding leaves
    // no file in the folder.
    return writeWorkbookExport(encode(templates), folder, QStringLiteral("rapport_teksten"));
}

} // namespace ReportTemplatesWorkbook
