#pragma once

#include "models/report_template.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class DatabaseService;
class WorkProgress;

// The report-text templates as a workbook: one sheet "Rapport teksten", a row of 26 fixed column
// titles (existing workbooks depend on their exact spelling) and one row of text cells per template.
namespace ReportTemplatesWorkbook {

inline const QString sheetName = QStringLiteral("Rapport teksten");
// The column titles in workbook order; each carries the template column of the same position
// in ReportTemplate::textColumns().
const QStringList &columnTitles();

// The .xlsx bytes of the templates, texts as stored, in the order given.
QByteArray encode(const std::vector<ReportTemplate> &templates);

// The templates of the first sheet of .xlsx bytes, without ids: texts trimmed, rows without a
// report type skipped, hidden modules reduced to keys of inspection modules. Throws
// FormatException when the bytes are no workbook.
std::vector<ReportTemplate> decode(const QByteArray &bytes);

struct ImportResult
{
    int added = 0;
    int updated = 0;
};

// Reads the file and stores each template by its report type (upsertReportTemplateByType), all in
// one transaction. Throws AppException when the file cannot be read, is no workbook or the database
// fails; on a failure nothing is stored. With a progress: the templates to store as its total and
// those stored as done; a request to stop ends the import with a CancelledException, nothing stored.
ImportResult importFile(DatabaseService &database, const QString &path, WorkProgress *progress = nullptr);

// Writes the templates into the folder as rapport_teksten_<ms since the epoch>.xlsx; answers the path.
QString exportToFolder(const std::vector<ReportTemplate> &templates, const QString &folder);

} // namespace ReportTemplatesWorkbook
