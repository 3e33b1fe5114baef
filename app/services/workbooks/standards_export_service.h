#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class DatabaseService;
class WorkProgress;

struct StandardsImportResult
{
    int added = 0;
    int updated = 0;
    int skipped = 0; // rows whose category is not recognised
};

// The pick-list values of the 26 categories as a workbook of one sheet "Standaarden": a header
// row ("Categorie", "Weergavenaam", "Waarde") and one text row per value, category by category in
// the fixed order of categoryKeys(). The methods block: callers run them off the UI thread.
class StandardsExportService
{
public:
    static inline const QString sheetName = QStringLiteral("Standaarden");

    explicit StandardsExportService(DatabaseService &database) : m_database(database) {}

    // The 26 category keys in their fixed order.
    static const QStringList &categoryKeys();
    // The Dutch and English labels of the categories, in the order of categoryKeys().
    static const QStringList &dutchLabels();
    static const QStringList &englishLabels();
    // The key of a category text: a key, a Dutch or an English label in any case, trimmed;
    // the empty text when it is none of them.
    static QString categoryKeyByName(const QString &text);

    // Writes the stored values to the exports folder as standaarden_<ms since the epoch>.xlsx
    // and answers the path; labels are the 26 category labels (in the order of categoryKeys())
    // written in the first column. Throws AppException when there are not 26 labels.
    QString generateExcel(const QStringList &labels);
    QString generateExcel(const QStringList &labels, const QString &folder);
    void exportExcelAndShare(const QStringList &labels);

    // Merges the first sheet of the workbook into the stored values (by category and value), all in
    // one transaction. Throws AppException when the file cannot be read, is no workbook or the
    // database fails; on a failure nothing is stored.
    // With a progress: the rows to store as its total and those stored as done; a request to stop
    // ends the import with a CancelledException, nothing stored.
    StandardsImportResult importExcel(const QString &path, WorkProgress *progress = nullptr);

private:
    QByteArray encode(const QStringList &labels);

    DatabaseService &m_database;
};
