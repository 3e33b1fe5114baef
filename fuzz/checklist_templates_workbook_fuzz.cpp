// libFuzzer target: the import of the standard checklists workbook into a scratch database
// (fuzz_workbook.h says how the workbook comes from the input).
#include "fuzz_workbook.h"
#include "services/workbooks/checklist_template_export_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::ScratchHome home;
    static const fuzz::Vocabulary kTexts = {"Oplevering", "Periodiek", "Aardlekschakelaar getest", "", " ",
                                            "[\"a\"]", "{}", "null"};
    fuzz::importWorkbook(data, size, home, ChecklistTemplateExportService::sheetName,
                         {QStringLiteral("Checklijst"), QStringLiteral("Item")}, kTexts,
                         [](DatabaseService &database, const QString &path) {
                             const auto result = ChecklistTemplateExportService(database).importExcel(path);
                             fuzz::check(result.added >= 0 && result.updated >= 0);
                         });
    return 0;
}
