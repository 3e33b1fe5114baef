/*
 * Turns findings into a single-sheet workbook and back, and merges a workbook into the database.
 * Writing and reading share the same title constants, and both decode and importFile go through
 * fromWorkbook, so bytes and files follow the same row rules. importFile reads the whole file
 * before it opens the transaction, then matches each finding on its exact pair of group and
 * description.
 */
#include "services/workbooks/rapport_constateringen_workbook.h"

#include "services/database/database_service.h"
#include "services/database/findings_checklists_store.h"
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

namespace RapportConstateringenWorkbook {

namespace {

// These texts are both the header that encode writes and the keys that fromWorkbook looks up,
// compared exactly and with case. After a change here, a column under the earlier title is no
// longer found.
const QString kGroep = QStringLiteral("Groep");
const QString kBeschrijving = QStringLiteral("Beschrijving");
const QString kTekst = QStringLiteral("Tekst");
const QString kKwalificatie = QStringLiteral("Kwalificatie");
const QString kNorm = QStringLiteral("Norm");
const QString kToelichting = QStringLiteral("Toelichting");

} // namespace

QStringList columnTitles()
{
    // encode fills its cells by position, so this order and the cell order there must change
    // together. Reading goes by title and accepts any column order.
    return {kGroep, kBeschrijving, kTekst, kKwalificatie, kNorm, kToelichting};
}

QByteArray encode(const std::vector<RapportConstatering> &constateringen)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(sheetName);
    SheetRow titles;
    for (const QString &title : columnTitles())
        titles.append(SheetCell::text(title));
    sheet.appendRow(titles);
    for (const RapportConstatering &c : constateringen) {
        sheet.appendRow({SheetCell::text(c.groep()), SheetCell::text(c.beschrijving()),
                         SheetCell::text(c.tekst()), SheetCell::text(c.kwalificatie()),
                         SheetCell::text(c.norm()), SheetCell::text(c.toelichting())});
    }
    // Reading takes the first sheet only, so a default sheet left in front of the findings would
    // be read in their place.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    return workbook.encode();
}

namespace {

// The constateringen of the first sheet.
std::vector<RapportConstatering> fromWorkbook(const XlsxWorkbook &workbook)
{
    std::vector<RapportConstatering> out;
    if (workbook.sheets().empty())
        return out;
    const XlsxSheet &sheet = workbook.sheets().front();
    if (sheet.rowCount() == 0)
        return out;
    QHash<QString, int> columns;
    const SheetRow &header = sheet.rows().front();
    // An empty sheet has already returned an empty list above; a sheet with a header but no
    // description column fails here, before any row is read.
    requireKeyColumn(header, {kBeschrijving}, columnTitles());
    for (int c = 0; c < header.size(); ++c) {
        const QString title = header[c].toText().trimmed();
        if (!title.isEmpty())
            columns.insert(title, c); // a title that occurs twice: the later column wins
    }
    for (int r = 1; r < sheet.rowCount(); ++r) {
        // A missing column and an empty cell both give an empty text. With the header "Tekst",
        // "Beschrijving" the map holds 0 and 1, and value(kNorm) is empty for every row.
        const auto value = [&](const QString &title) {
            const auto found = columns.constFind(title);
            return found == columns.constEnd() ? QString() : sheet.cell(r, *found).toText().trimmed();
        };
        RapportConstatering::Fields f;
        f.beschrijving = value(kBeschrijving);
        if (f.beschrijving.isEmpty())
            continue;
        f.groep = value(kGroep);
        f.tekst = value(kTekst);
        f.kwalificatie = value(kKwalificatie);
        // The default also applies when the whole qualification column is absent.
        if (f.kwalificatie.isEmpty())
            f.kwalificatie = QStringLiteral("Ge");
        f.norm = value(kNorm);
        f.toelichting = value(kToelichting);
        out.emplace_back(std::move(f));
    }
    return out;
}

} // namespace

std::vector<RapportConstatering> decode(const QByteArray &bytes)
{
    return fromWorkbook(XlsxWorkbook::decode(bytes));
}

ImportResult importFile(DatabaseService &database, const QString &path, WorkProgress *progress)
{
    const std::vector<RapportConstatering> read = fromWorkbook(WorkbookImportSheet::readWorkbook(path));
    ImportResult result;
    setTotal(progress, qint64(read.size()));
    // One transaction; each finding is looked up by its group and description in a map of the
    // library read once (the first of equal findings counts, as in upsertRapportConstatering). A
    // finding that the workbook gives as it is stored is counted as updated but not written again.
    database.transaction([&] {
        // The counts start at zero inside the body, so they describe only the run that is
        // committed.
        result = {};
        QHash<std::pair<QString, QString>, qint64> ids;
        // What each finding holds now, as a row.
        QHash<qint64, RowMap> stored;
        for (const RapportConstatering &c : database.stores().findingsChecklists().getRapportConstateringen())
            if (c.id()) {
                const auto key = std::pair(c.groep(), c.beschrijving());
                // The lowest id wins whatever order the library is read in: ids 7 and 3 for the
                // same pair leave 3 in the map.
                if (!ids.contains(key) || *c.id() < ids.value(key))
                    ids.insert(key, *c.id());
                stored.insert(*c.id(), c.toMap());
            }
        for (const RapportConstatering &c : read) {
            const auto key = std::pair(c.groep(), c.beschrijving());
            if (const auto found = ids.constFind(key); found != ids.constEnd()) {
                // The workbook's texts take over the stored id, so the comparison below is between
                // two rows for the same record.
                const RapportConstatering updated = c.copyWith(*found);
                RowMap row = updated.toMap();
                if (row != stored.value(*found)) {
                    database.stores().findingsChecklists().updateRapportConstatering(updated);
                    // Keeps the map equal to the database, so a later workbook row for the same
                    // finding is compared with what was just written.
                    stored.insert(*found, std::move(row));
                }
                ++result.updated;
            } else {
                // The new id joins the map, so a repeated pair further down updates this record
                // instead of adding a second: two rows with one new pair count as one added and
                // one updated.
                ids.insert(key, database.stores().findingsChecklists().insertRapportConstatering(c));
                ++result.added;
            }
            // The sum equals the rows handled so far. The call stands inside the transaction so
            // that a cancellation thrown here undoes the rows already stored.
            stepDone(progress, result.added + result.updated);
        }
    });
    return result;
}

QString exportToFolder(const std::vector<RapportConstatering> &constateringen, const QString &folder)
{
    return writeWorkbookExport(encode(constateringen), folder, QStringLiteral("rapport_constateringen"));
}

} // namespace RapportConstateringenWorkbook
