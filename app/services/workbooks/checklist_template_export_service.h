#pragma once

#include "models/checklist.h"

#include <QByteArray>
#include <QString>

#include <vector>

class DatabaseService;
class WorkProgress;

struct ChecklistTemplateImportResult
{
    int added = 0;
    int updated = 0;
};

// The standard checklists as a workbook of one sheet "Standaard checklijsten": a header row
// ("Checklijst", "Item") and one row per item, the template's name repeated on each; a template
// without items takes one row with an empty item. The methods block: callers run them off the UI
// thread.
class ChecklistTemplateExportService
{
public:
    static inline const QString sheetName = QStringLiteral("Standaard checklijsten");

    explicit ChecklistTemplateExportService(DatabaseService &database) : m_database(database) {}

    // The .xlsx bytes of the templates in the order given.
    static QByteArray encode(const std::vector<ChecklistTemplate> &templates);

    // Writes the stored templates to the exports folder as
    // standaard_checklijsten_<ms since the epoch>.xlsx and answers the path.
    QString generateExcel();
    QString generateExcel(const QString &folder);
    // generateExcel, then the file goes to the share sheet without text or subject.
    void exportExcelAndShare();

    // Merges the first sheet of the workbook into the stored templates by name, all in one
    // transaction. Throws AppException when the file cannot be read, is no workbook or the database
    // fails; on a failure nothing is stored. With a progress: the templates to store as its total
    // and those stored as done; a request to stop ends the import with a CancelledException,
    // nothing stored.
    ChecklistTemplateImportResult importExcel(const QString &path, WorkProgress *progress = nullptr);

private:
    DatabaseService &m_database;
};
