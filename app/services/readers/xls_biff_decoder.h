#pragma once

#include "services/readers/sheet_cell.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One sheet of a legacy workbook: its name and its rows. Row 0 is the sheet's first row; each row
// runs from column 0 to its last cell, and a cell beyond a row's end reads as empty. A cell is
// empty, a text or a real number.
struct XlsSheet
{
    QString name;
    QList<SheetRow> rows;
};

// Reads the cell values of a legacy Excel workbook (.xls: a compound file holding a BIFF8 workbook
// stream): shared and inline texts and numbers, per sheet, in workbook order. Formulas, booleans
// and errors are not read; a date reads as its serial number. Pure computation on the bytes.
class XlsBiffDecoder
{
public:
    static inline const QString invalidFileMessage =
        QStringLiteral("Geen geldig OLE2/CFB-bestand (.xls verwacht)");
    static inline const QString noWorkbookMessage =
        QStringLiteral("Geen Workbook-stream gevonden in .xls bestand");

    // Throws FormatException: the two messages above, or "Beschadigd .xls-bestand: …" for a
    // record shorter than the fields it announces, a DIFAT sector outside the file, or more cells
    // than the readers' limit.
    static QList<XlsSheet> decodeBytes(const QByteArray &bytes);
};
