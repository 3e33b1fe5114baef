#pragma once

#include "models/company_details.h"
#include "services/readers/sheet_cell.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class DatabaseService;
class XlsxWorkbook;

// What an import of the company workbook changed.
struct CompanyDetailsImportResult
{
    bool companyUpdated = false;
    int inspectorsAdded = 0;
    int inspectorsUpdated = 0;
    int instrumentsAdded = 0;
    int instrumentsUpdated = 0;
    bool layoutUpdated = false;
};

// The company's details, inspectors and measuring instruments as a workbook of the three sheets
// "Bedrijfsgegevens" (label and value per row), "Inspecteurs" and "Meetinstrumenten" (a header row,
// then one row per record), every cell a text. The import reads such a workbook back, matching
// inspectors by name and instruments by serial number (both ignoring case), and also takes over the
// title-page layout when the workbook holds the sheet "Titelpagina layout". The methods block:
// callers run them off the UI thread.
class CompanyDetailsExportService
{
public:
    static inline const QString companySheetName = QStringLiteral("Bedrijfsgegevens");
    static inline const QString inspectorsSheetName = QStringLiteral("Inspecteurs");
    static inline const QString instrumentsSheetName = QStringLiteral("Meetinstrumenten");

    explicit CompanyDetailsExportService(DatabaseService &database) : m_database(database) {}

    // The workbook of the given records, rows in list order, without the default sheet.
    static XlsxWorkbook buildWorkbook(const CompanyDetails &details,
                                      const std::vector<CompanyInspector> &inspectors,
                                      const std::vector<MeasurementInstrument> &instruments);
    // Writes the workbook to the exports folder as bedrijfsgegevens_<ms since the epoch>.xlsx and
    // answers the path. Throws AppException when the file cannot be written.
    QString generateExcel(const CompanyDetails &details, const std::vector<CompanyInspector> &inspectors,
                          const std::vector<MeasurementInstrument> &instruments);
    // generateExcel, then the file to the share sheet without text or subject.
    void exportExcelAndShare(const CompanyDetails &details, const std::vector<CompanyInspector> &inspectors,
                             const std::vector<MeasurementInstrument> &instruments);

    // Reads the workbook at path into the database. Throws AppException when the file cannot be
    // read or is no workbook (nothing written then) and when the database fails (what was written
    // before stays: there is no transaction). Missing sheets are no error.
    CompanyDetailsImportResult importExcel(const QString &path);
    // The same for a workbook already decoded.
    CompanyDetailsImportResult importWorkbook(const XlsxWorkbook &workbook);

    // Lower-cased, trimmed header text to column index; a later equal header wins, empty ones count
    // for nothing.
    static QHash<QString, int> _headerIndex(const SheetRow &header);
    // The trimmed text of the row's cell under the lower-cased header; empty when absent.
    static QString _cell(const SheetRow &row, const QHash<QString, int> &headers, const QString &header);
    // The text when it names an existing file, else none.
    static std::optional<QString> _existingPathOrNull(const std::optional<QString> &path);

private:
    bool _importCompanyInfo(const XlsxWorkbook &workbook);
    std::pair<int, int> _importInspectors(const XlsxWorkbook &workbook, QHash<QString, qint64> &idsByName);
    std::pair<int, int> _importInstruments(const XlsxWorkbook &workbook,
                                           const QHash<QString, qint64> &idsByName);
    bool _importLayoutDefaults(const XlsxWorkbook &workbook);

    DatabaseService &m_database;
};
