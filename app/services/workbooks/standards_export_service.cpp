/*
 * Turns the stored pick-list values into a one-sheet xlsx workbook and merges such a workbook back
 * into the store. On export, encode reads the store category by category and builds the bytes in
 * memory, generateExcel puts them on disk, and the resulting path can go to the share sheet. On
 * import, rows are read by column title, each category text is translated to its key, and the
 * accepted rows go to the store in one upsert inside a transaction. Both directions lean on three
 * static lists whose entries belong together by index.
 */
#include "services/workbooks/standards_export_service.h"

#include "models/inspection.h"
#include "models/standard.h"
#include "services/database/database_service.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/workbook_import_sheet.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "utils/work_progress.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

// These titles are written by encode and looked up by importExcel, which matches them with case
// kept. After a change here, a workbook with the old title reads as if that column were empty.
const QString kCategoryHeader = QStringLiteral("Categorie");
const QString kDisplayNameHeader = QStringLiteral("Weergavenaam");
const QString kValueHeader = QStringLiteral("Waarde");

} // namespace

const QStringList &StandardsExportService::categoryKeys()
{
    // The position is the link to the two label lists: categoryKeyByName and encode use one index
    // for all of them. A key added, removed or moved here needs the same change at the same place
    // in both label lists, or texts map to the wrong category or an index runs past the end.
    static const QStringList keys = {
        "system",
        "protection",
        "karakteristiek",
        "protection_class",
        "cable",
        "cable_length",
        "cable_type",
        "main_switch",
        "main_switch_poles",
        "location",
        "location_a",
        "location_b",
        "aarding",
        "inspection_reason",
        "inverter",
        "panel",
        "inspection_scope",
        "inspection_term_basis",
        "noodverlichting_merk",
        "noodverlichting_lichtbron",
        "noodverlichting_accu",
        "noodverlichting_type",
        "noodverlichting_steker",
        "noodverlichting_hoogte",
        "noodverlichting_functie",
        "noodverlichting_montage",
    };
    return keys;
}

const QStringList &StandardsExportService::dutchLabels()
{
    // Index 7, for example, is "main_switch" in the keys, "Hoofdsch. stroom" here and "Main switch
    // current" in the English list.
    static const QStringList labels = {
        "Stelsel",
        "Voorbeveiliging",
        "Karakteristiek",
        "Beschermingsgraad omhulsel",
        "Leiding doorsnede",
        "Leiding lengte",
        "Leiding type",
        "Hoofdsch. stroom",
        "Hoofdsch. polen",
        "Locatie",
        "Locatie A",
        "Locatie B",
        "Aarding",
        "Reden voor inspectie",
        "Omvormer",
        "Paneel",
        "Inspectie omvang",
        "Inspectie termijn volgens",
        "Noodverlichting Merk",
        "Noodverlichting Lichtbron",
        "Noodverlichting Accu",
        "Noodverlichting Type",
        "Noodverlichting Steker",
        "Noodverlichting Hoogte",
        "Noodverlichting Functie",
        "Noodverlichting Montage",
    };
    return labels;
}

const QStringList &StandardsExportService::englishLabels()
{
    static const QStringList labels = {
        "System",
        "Pre-protection",
        "Characteristic",
        "Protection class",
        "Cable cross-section",
        "Cable length",
        "Cable type",
        "Main switch current",
        "Main switch poles",
        "Location",
        "Location A",
        "Location B",
        "Earthing",
        "Reason for inspection",
        "Inverter",
        "Panel",
        "Inspection scope",
        "Inspection term according to",
        "Emergency lighting brand",
        "Emergency lighting light source",
        "Emergency lighting battery",
        "Emergency lighting type",
        "Emergency lighting plug",
        "Emergency lighting height",
        "Emergency lighting function",
        "Emergency lighting mounting",
    };
    return labels;
}

QString StandardsExportService::categoryKeyByName(const QString &text)
{
    // Built once, on the first call; the language makes the initialisation of a local static safe
    // when several threads arrive together.
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> map;
        for (int i = 0; i < categoryKeys().size(); ++i) {
            // Some texts coincide in lower case, such as the key "system" and the English label
            // "System". The later insert then replaces the earlier one with the same key, so
            // nothing is lost.
            map.insert(categoryKeys()[i].toLower(), categoryKeys()[i]);
            map.insert(dutchLabels()[i].toLower(), categoryKeys()[i]);
            map.insert(englishLabels()[i].toLower(), categoryKeys()[i]);
        }
        return map;
    }();
    // "  LOCATIE a " becomes "locatie a" and gives "location_a". An unknown text gives the empty
    // default, which importExcel counts as skipped.
    return byName.value(text.trimmed().toLower());
}

QByteArray StandardsExportService::encode(const QStringList &labels)
{
    // Checked before any work, because the loop below indexes labels with the positions of
    // categoryKeys().
    if (labels.size() != categoryKeys().size())
        throw AppException(QStringLiteral("Er zijn %1 categorienamen nodig").arg(categoryKeys().size()));
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(sheetName);
    sheet.appendRow({SheetCell::text(kCategoryHeader), SheetCell::text(kDisplayNameHeader),
                     SheetCell::text(kValueHeader)});
    for (int i = 0; i < categoryKeys().size(); ++i) {
        // The caller's label is written, not the key. A label that categoryKeyByName does not know
        // therefore gives rows that a later import skips.
        for (const Standard &s : m_database.stores().standards().getStandards(categoryKeys()[i]))
            sheet.appendRow(
                {SheetCell::text(labels[i]), SheetCell::text(s.displayName()), SheetCell::text(s.value())});
    }
    // The import takes the first sheet whatever its name, so a default sheet left in front of this
    // one would be read in its place.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    return workbook.encode();
}

QString StandardsExportService::generateExcel(const QStringList &labels)
{
    return generateExcel(labels, PhotoService::instance().getExportsDir());
}

QString StandardsExportService::generateExcel(const QStringList &labels, const QString &folder)
{
    // Encoding comes first, so a wrong number of labels or a failing database leaves no folder or
    // file behind.
    const QByteArray bytes = encode(labels);
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Map kan niet worden gemaakt: ") + folder);
    const QString path =
        QDir(folder).filePath(QStringLiteral("standaarden_%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
    // A filled result carries the error text; an empty one means the file was saved.
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Bestand kan niet worden geschreven: ") + *failure);
    return path;
}

void StandardsExportService::exportExcelAndShare(const QStringList &labels)
{
    // generateExcel runs while the request is being built, so when it throws, nothing is shared.
    Platform::shareSheet().share(ShareRequest{{generateExcel(labels)}, QString(), QString()});
}

StandardsImportResult StandardsExportService::importExcel(const QString &path, WorkProgress *progress)
{
    // Read before the transaction opens, so an unreadable file fails without touching the
    // database.
    const WorkbookImportSheet sheet = WorkbookImportSheet::read(path);
    StandardsImportResult result;
    if (sheet.rowCount() == 0)
        return result;
    // The header row is not counted: a sheet of 5 rows gives a total of 4.
    setTotal(progress, sheet.rowCount() - 1);
    m_database.transaction([&] {
        // Each run of the block starts from zero counts, so rows skipped in an abandoned run could
        // not be counted twice.
        result = {};
        std::vector<Standard> standards;
        standards.reserve(size_t(sheet.rowCount()));
        for (int r = 1; r < sheet.rowCount(); ++r) {
            // Reports the rows before this one, 0 at r = 1. It stands ahead of the checks so that
            // rows passed over below still move the progress.
            stepDone(progress, r - 1);
            const QString value = sheet.text(r, kValueHeader);
            // A row without a value is passed over silently; it does not add to skipped, which is
            // kept for unknown categories.
            if (value.isEmpty())
                continue;
            const QString key = categoryKeyByName(sheet.text(r, kCategoryHeader));
            if (key.isEmpty()) {
                ++result.skipped;
                continue;
            }
            QString displayName = sheet.text(r, kDisplayNameHeader);
            // A blank cell and a missing display name column both arrive as empty text, and the
            // value then serves as its own name.
            if (displayName.isEmpty())
                displayName = value;
            standards.emplace_back(std::nullopt, key, value, displayName);
        }
        const StandardsUpsertCounts counts = m_database.stores().standards().upsertStandards(standards);
        result.added = counts.added;
        result.updated = counts.updated;
        // Still inside the transaction, so an exception raised at this last step also undoes the
        // upsert.
        stepDone(progress, sheet.rowCount() - 1);
    });
    return result;
}
