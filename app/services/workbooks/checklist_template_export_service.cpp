/*
 * Turns checklist templates into rows of name and item, and turns such rows back into templates.
 * An import first groups the whole sheet by name in memory, and only then opens a transaction in
 * which each name either updates a stored template or is inserted as a new one. Export and import
 * share the two header texts, which is what lets an exported workbook be read back.
 */
#include "services/workbooks/checklist_template_export_service.h"

#include "services/database/database_service.h"
#include "services/database/findings_checklists_store.h"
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

// Import finds its columns by these exact texts, case included. After a change here, workbooks
// exported earlier yield empty names and all their rows are skipped.
const QString kNameHeader = QStringLiteral("Checklijst");
const QString kItemHeader = QStringLiteral("Item");

} // namespace

QByteArray ChecklistTemplateExportService::encode(const std::vector<ChecklistTemplate> &templates)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(sheetName);
    sheet.appendRow({SheetCell::text(kNameHeader), SheetCell::text(kItemHeader)});
    for (const ChecklistTemplate &t : templates) {
        if (t.items().isEmpty()) {
            sheet.appendRow({SheetCell::text(t.name()), SheetCell::text(QString())});
            continue;
        }
        for (const QString &item : t.items())
            sheet.appendRow({SheetCell::text(t.name()), SheetCell::text(item)});
    }
    // Removed once the real sheet exists, so that the checklists are on the first sheet, the one
    // importExcel reads.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    return workbook.encode();
}

QString ChecklistTemplateExportService::generateExcel()
{
    return generateExcel(PhotoService::instance().getExportsDir());
}

QString ChecklistTemplateExportService::generateExcel(const QString &folder)
{
    const QByteArray bytes = encode(m_database.stores().findingsChecklists().getChecklistTemplates());
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Map kan niet worden gemaakt: ") + folder);
    const QString path = QDir(folder).filePath(
        QStringLiteral("standaard_checklijsten_%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Bestand kan niet worden geschreven: ") + *failure);
    return path;
}

void ChecklistTemplateExportService::exportExcelAndShare()
{
    Platform::shareSheet().share(ShareRequest{{generateExcel()}, QString(), QString()});
}

ChecklistTemplateImportResult ChecklistTemplateExportService::importExcel(const QString &path,
                                                                          WorkProgress *progress)
{
    const WorkbookImportSheet sheet = WorkbookImportSheet::read(path);
    ChecklistTemplateImportResult result;
    if (sheet.rowCount() == 0)
        return result;
    // Names in the order of their first row; rows of one name may lie apart.
    QStringList names;
    // The hash keeps no order, so names carries it. Rows A/x, B/y, A/z give the names A, B and for
    // A the items x, z; a row without an item still registers its name.
    QHash<QString, QStringList> items;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString name = sheet.text(r, kNameHeader);
        if (name.isEmpty())
            continue;
        if (!items.contains(name)) {
            names.append(name);
            items.insert(name, {});
        }
        const QString item = sheet.text(r, kItemHeader);
        if (!item.isEmpty())
            items[name].append(item);
    }
    setTotal(progress, names.size());
    m_database.transaction([&] {
        // Counting restarts inside the body, so the totals describe one run of it only.
        result = {};
        // Each name is matched in the stored templates read once, as upsertChecklistTemplate does
        // it: the first stored template of that name is updated and keeps its place.
        const std::vector<ChecklistTemplate> stored =
            m_database.stores().findingsChecklists().getChecklistTemplates();
        // The pointers refer to elements of stored, which must therefore stay unchanged and alive
        // while the map is used.
        QHash<QString, const ChecklistTemplate *> byName;
        for (const ChecklistTemplate &t : stored) {
            // (the list is in display order; the first stored is the one of the lowest id)
            const ChecklistTemplate *known = byName.value(t.name());
            if (t.id() && (!known || *t.id() < *known->id()))
                byName.insert(t.name(), &t);
        }
        // New templates are numbered on from the count of stored ones: with 4 stored, the first
        // new one gets 4 and the next 5. An update uses up no number.
        qint64 nextSortOrder = qint64(stored.size());
        for (const QString &name : names) {
            const ChecklistTemplate read(name, nextSortOrder, std::nullopt, items.value(name));
            if (const ChecklistTemplate *match = byName.value(name)) {
                // Only the id and the position come from the stored template. The items are those
                // of the sheet, not a union of both, so a name without items passes on an empty
                // list.
                m_database.stores().findingsChecklists().updateChecklistTemplate(
                    read.copyWith({.id = match->id(), .sortOrder = match->sortOrder()}));
                ++result.updated;
            } else {
                m_database.stores().findingsChecklists().insertChecklistTemplate(read);
                ++result.added;
                ++nextSortOrder;
            }
            // Called within the transaction, so a stop requested here also discards the templates
            // already written.
            stepDone(progress, result.added + result.updated);
        }
    });
    return result;
}
