// libFuzzer target: the import of the emergency-lighting units workbook into an inspection of a
// scratch database (fuzz_workbook.h says how the workbook comes from the input).
#include "fuzz_workbook.h"
#include "services/workbooks/noodverlichting_export_service.h"

// Hands the export service's own sheet name and headers to fuzz::importWorkbook, with a callback
// that imports the resulting file into inspection 1. The scratch home is static and so outlives a
// single input, which is why the callback tidies up after an import.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::ScratchHome home;
    // Mixes whole words, single letters and differing case with numbers as text; the twenty nines
    // exceed even an unsigned 64-bit integer.
    static const fuzz::Vocabulary kTexts = {"rood", "r", "Oranje", "x", "grijs", "G", "12", "3.5", "-1",
                                            "99999999999999999999", "Armatuur", "Gang", "", " "};
    fuzz::importWorkbook(data, size, home, NoodverlichtingExportService::sheetName,
                         NoodverlichtingExportService::headers(), kTexts,
                         [](DatabaseService &database, const QString &path) {
                             SqlDatabase &db = database.database();
                             // The inspection row stays between inputs, so it is inserted only
                             // while the count is 0.
                             if (db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM inspections WHERE id = 1")) == 0)
                                 db.insert(QStringLiteral("inspections"),
                                           {{QStringLiteral("id"), 1},
                                            {QStringLiteral("created_at"), QStringLiteral("2024-01-01T00:00:00.000")},
                                            {QStringLiteral("updated_at"), QStringLiteral("2024-01-01T00:00:00.000")}});
                             const int added = NoodverlichtingExportService(database).importExcel(path, 1);
                             fuzz::check(added >= 0);
                             // Drops the imported rows, so they don't pile up over a long run or
                             // carry over into the next input.
                             database.database().execute(QStringLiteral("DELETE FROM noodverlichting_installations"));
                         });
    return 0;
}
