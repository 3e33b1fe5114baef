// libFuzzer target: the import of the pick-list values workbook into a scratch database
// (fuzz_workbook.h says how the workbook comes from the input).
#include "fuzz_workbook.h"
#include "services/workbooks/standards_export_service.h"

// Builds a workbook from the input, imports it into a scratch database and checks that no count in
// the result is negative. The scratch home and the vocabulary are made on the first call and
// shared by the later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::ScratchHome home;
    // Holds the service's own keys and labels beside an empty text, a blank and two other values,
    // so that cells can match what the service knows.
    static const fuzz::Vocabulary kTexts = [] {
        fuzz::Vocabulary texts = {"", " ", "Waarde 1", "NEN 3140"};
        for (const QStringList *list : {&StandardsExportService::categoryKeys(), &StandardsExportService::dutchLabels(),
                                        &StandardsExportService::englishLabels()})
            for (const QString &text : *list)
                texts.push_back(text.toStdString());
        return texts;
    }();
    fuzz::importWorkbook(
        data, size, home, StandardsExportService::sheetName,
        {QStringLiteral("Categorie"), QStringLiteral("Weergavenaam"), QStringLiteral("Waarde")}, kTexts,
        [](DatabaseService &database, const QString &path) {
            const StandardsImportResult result = StandardsExportService(database).importExcel(path);
            fuzz::check(result.added >= 0 && result.updated >= 0 && result.skipped >= 0);
        });
    return 0;
}
