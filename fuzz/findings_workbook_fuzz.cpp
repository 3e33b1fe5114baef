// libFuzzer target: the import of the findings library workbook into a scratch database
// (fuzz_workbook.h says how the workbook comes from the input).
#include "fuzz_workbook.h"
#include "services/workbooks/rapport_constateringen_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::ScratchHome home;
    static const fuzz::Vocabulary kTexts = {"Ge", "Gb", "Ms", "Installatie", "Verlichting", "Kabel beschadigd",
                                            "NEN 1010", "Ernstig", "", " ", "\xe2\x80\x8b"};
    fuzz::importWorkbook(data, size, home, RapportConstateringenWorkbook::sheetName,
                         RapportConstateringenWorkbook::columnTitles(), kTexts,
                         [](DatabaseService &database, const QString &path) {
                             const auto result = RapportConstateringenWorkbook::importFile(database, path);
                             fuzz::check(result.added >= 0 && result.updated >= 0);
                         });
    return 0;
}
