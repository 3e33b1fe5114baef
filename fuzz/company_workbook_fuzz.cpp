// libFuzzer target: any workbook read as the company workbook. The title-page layout sheet is read
// onto the built-in layout (none, or only finite geometry replaced), then the whole workbook is
// imported into a scratch database of the run's own temporary folder.
//
// Input: bytes starting with "PK" are decoded as .xlsx; any other input is a workbook written as
// text: a line "#name" starts a sheet, other lines are rows of tab-separated cells, where "i:" and
// "r:" before a cell make it an integer or a real and an empty cell stays empty.
#include "fuzz_support.h"
#include "models/title_page.h"
#include "services/database/database_service.h"
#include "services/platform/app_paths.h"
#include "services/readers/xlsx_workbook.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/company_details_export_service.h"
#include "services/workbooks/titelpagina_layout_sheet.h"

#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include <cmath>

namespace {

DatabaseService &scratchDatabase()
{
    static QTemporaryDir dir;
    static DatabaseService *service = [] {
        AppPaths::setRoot(dir.path());
        return new DatabaseService(AppPaths::databasePath());
    }();
    return *service;
}

XlsxWorkbook textWorkbook(const QString &text)
{
    XlsxWorkbook workbook;
    XlsxSheet *sheet = &workbook.sheet(QStringLiteral("Titelpagina layout"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#'))) {
            sheet = &workbook.sheet(line.mid(1));
            continue;
        }
        SheetRow row;
        for (const QString &cell : line.split(QLatin1Char('\t'))) {
            if (cell.isEmpty())
                row.append(SheetCell());
            else if (cell.startsWith(QLatin1String("i:")))
                row.append(SheetCell::integer(cell.mid(2).toLongLong()));
            else if (cell.startsWith(QLatin1String("r:")))
                row.append(SheetCell::real(cell.mid(2).toDouble()));
            else
                row.append(SheetCell::text(cell));
        }
        sheet->appendRow(row);
    }
    return workbook;
}

bool sameApartFromGeometry(const TitlePage &a, const TitlePage &b)
{
    return a.id() == b.id() && a.inspectionId() == b.inspectionId() && a.title() == b.title() &&
           a.photoPath() == b.photoPath() && a.showZadurLogo() == b.showZadurLogo() &&
           a.layoutLocked() == b.layoutLocked();
}

bool finiteGeometry(const TitlePage &p)
{
    bool finite = true;
#define ROVELIN_X(name, column, ...) finite = finite && std::isfinite(p.name());
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    return finite;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    DatabaseService &database = scratchDatabase();
    fuzz::refusesOnlyWithAppException([&] {
        const QByteArray bytes = fuzz::bytes(data, size);
        const XlsxWorkbook workbook =
            bytes.startsWith("PK") ? XlsxWorkbook::decode(bytes) : textWorkbook(fuzz::text(data, size));

        TitlePageChanges c;
        c.title = QStringLiteral("t");
        const TitlePage given = TitlePage(5, 9).copyWith(c);
        if (const std::optional<TitlePage> read = leesTitelpaginaLayout(workbook, given)) {
            fuzz::check(sameApartFromGeometry(*read, given));
            fuzz::check(finiteGeometry(*read));
        }

        const CompanyDetailsImportResult result =
            CompanyDetailsExportService(database).importWorkbook(workbook);
        fuzz::check(result.inspectorsAdded >= 0 && result.instrumentsAdded >= 0);
        // Keep the scratch database small.
        for (const char *table : {"company_inspectors", "measurement_instruments"})
            database.database().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    });
    return 0;
}
