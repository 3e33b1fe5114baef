// libFuzzer target: the import of the report-text templates workbook into a scratch database
// (fuzz_workbook.h says how the workbook comes from the input).
#include "fuzz_workbook.h"
#include "services/workbooks/report_templates_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::ScratchHome home;
    static const fuzz::Vocabulary kTexts = {"NEN 1010", "NEN 3140", "Scope 10", "Scope 8", "Brandmeld",
                                            "verdelers,zonnestroom", "thermografie", "onbekend", "", " ",
                                            "Tekst met\nregels"};
    fuzz::importWorkbook(data, size, home, ReportTemplatesWorkbook::sheetName,
                         ReportTemplatesWorkbook::columnTitles(), kTexts,
                         [](DatabaseService &database, const QString &path) {
                             const auto result = ReportTemplatesWorkbook::importFile(database, path);
                             fuzz::check(result.added >= 0 && result.updated >= 0);
                         });
    return 0;
}
