#pragma once

#include "models/measurement.h"
#include "services/readers/sheet_cell.h"

#include <QList>
#include <QString>

class DatabaseService;

// One sheet of a decoded measurement workbook: its name and its rows of cells.
struct MeasurementSheet
{
    QString name;
    QList<SheetRow> rows;
};

// A group found in a sheet, with its readings, before it is stored.
struct ParsedMeasurementGroup
{
    struct Reading
    {
        QString puntNummer;
        QString metingType;
        QList<MeasurementValue> waarden;
    };

    QString label;
    QString groepNummer;
    QString puntNummer;
    QString omschrijving;
    QList<Reading> readings;
};

// Imports the groups and readings of an instrument's measurement workbook (.xlsx or .xls) as new
// inspection-level groups. Only adds: importing a workbook twice stores its groups twice.
class MeasurementImportService
{
public:
    static inline const QString unsupportedMessage =
        QStringLiteral("Alleen .xlsx en .xls bestanden worden ondersteund");

    explicit MeasurementImportService(DatabaseService &db) : m_db(db) {}

    // Reads the file, stores every group it finds with its readings and answers the number of
    // groups stored. The whole file is stored in one transaction: on any failure, or when the
    // process is killed meanwhile, nothing of it is stored. Blocks: call it on a worker.
    int importFile(const QString &path, qint64 inspectionId);

    // The sheets of a workbook's bytes; the extension (".xlsx" or ".xls", any letter case)
    // chooses the reader.
    static QList<MeasurementSheet> decode(const QByteArray &bytes, const QString &extension);
    // The groups of one sheet, in sheet order.
    static QList<ParsedMeasurementGroup> parseSheet(const QString &sheetName, const QList<SheetRow> &rows);

    // A number as the import writes it: whole numbers below 1e15 without decimals, others with
    // at most 4 decimals (3.14159 gives "3.1416", 1e15 gives "1000000000000000").
    static QString formatNumber(double value);
    // The instrument's mis-encoded ohm units repaired: "ê", "Mê" and "kê" give "Ω", "MΩ", "kΩ".
    static QString normalizeUnit(const QString &unit);

private:
    DatabaseService &m_db;
};
