#pragma once

#include "models/rapport_constatering.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class DatabaseService;
class WorkProgress;

// The findings library as a workbook: one sheet "Constateringen" with a title row and one row
// of text cells per finding. Reading takes the first sheet whatever its name, finds the columns
// by their titles and skips rows without a description.
namespace RapportConstateringenWorkbook {

inline const QString sheetName = QStringLiteral("Constateringen");
// The title row, in the order the export writes it.
QStringList columnTitles();

// The .xlsx bytes of the whole library, in the order given. Throws FormatException when a text
// cannot be written.
QByteArray encode(const std::vector<RapportConstatering> &constateringen);

// The findings of the first sheet of .xlsx bytes, without ids: texts trimmed, an empty
// qualification read as "Ge". Throws FormatException when the bytes are no workbook.
std::vector<RapportConstatering> decode(const QByteArray &bytes);

struct ImportResult
{
    int added = 0;
    int updated = 0;
};

// Reads the file and stores every finding by its group and description (as upsertRapportConstatering
// does), all in one transaction. Throws AppException (or a subclass) when the file cannot be read, is
// no workbook, has no column "Beschrijving" (the message names the expected columns not found) or the
// database fails; on a failure nothing is stored. With a progress: the findings to store as its
// total and those stored as done; a request to stop ends the import with a CancelledException,
// nothing stored.
ImportResult importFile(DatabaseService &database, const QString &path, WorkProgress *progress = nullptr);

// Writes the library into the folder as rapport_constateringen_<ms since the epoch>.xlsx and
// answers the path. Throws AppException when the workbook cannot be built or written.
QString exportToFolder(const std::vector<RapportConstatering> &constateringen, const QString &folder);

} // namespace RapportConstateringenWorkbook
