#pragma once

#include "services/exchange/file_maker_import_result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class DatabaseService;
class Defect;
class Switchboard;

// Writes one gathered report of the records system into an inspection: the object photo and
// the snapshot file first, then details, general data, defects, switchboards, solar
// installations and the title-page date in one database transaction. The other photos are
// written under temporary names and take their own names only after the commit, so a failure
// leaves the inspection's rows and the photo files they name as they were.
class FileMakerImportService
{
public:
    // documentsDir: where the photos and the snapshot ("download_<id>.json") go.
    FileMakerImportService(DatabaseService &database, QString documentsDir);

    // Applies the import and answers the snapshot text. Throws what a database or file write
    // throws.
    QString _applyImport(qint64 inspectionId, const FileMakerImportResult &result);

    // The snapshot of what came in: JSON with two-space indentation, members in fixed order.
    static QString snapshotText(const FileMakerImportResult &result,
                                const std::optional<QString> &objectFotoPath);
    static QString downloadFileName(qint64 inspectionId);

    // --- value mappings ---
    static std::optional<QString> keuze(const QString &value);
    static QString _aardingsstelsel(const QString &text);
    static QString _netaansluiting(const QString &text);
    static QString _hoofdaansluiting(const QString &text);
    static std::optional<QString> _beschermingsklasse(const QString &text);
    static std::optional<QString> _objectItem(const FileMakerImportResult &result, const QStringList &words);

    // --- numbers ---
    // The first number of a text ("12,5" read as "12.5"), or "".
    static QString _digits(const QString &text);
    // Switchboard values: the first number, its whole part; none without a number.
    static std::optional<qint64> wholeNumber(const QString &text);
    // Solar counts: thousands dots dropped, the first number rounded (halves away from zero).
    static std::optional<qint64> countedNumber(const QString &text);
    // Solar power: as countedNumber, times 1000 when the text says "kw".
    static std::optional<qint64> wattPeakNumber(const QString &text);
    static std::optional<qint64> _somPanelen(const QList<FileMakerRecord> &rows);
    // A report text field of the solar data (solar records, then rows, then the report).
    static QString rap(const FileMakerImportResult &result, const QString &name);

    // The records as written (photo paths given).
    static Defect defectFrom(qint64 inspectionId, const FileMakerRecord &finding,
                             const std::optional<QString> &photo1, const std::optional<QString> &photo2);
    static Switchboard switchboardFrom(qint64 inspectionId, const FileMakerRecord &record,
                                       const std::optional<QString> &photo1,
                                       const std::optional<QString> &photo2);

private:
    class PhotoFiles;
    void _applyDetails(qint64 inspectionId, const FileMakerImportResult &result);
    void _applyGeneralData(qint64 inspectionId, const FileMakerImportResult &result);
    void _applySolar(qint64 inspectionId, const FileMakerImportResult &result, PhotoFiles &photos);

    DatabaseService &m_database;
    QString m_documentsDir;
};
