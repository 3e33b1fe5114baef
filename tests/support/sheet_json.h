#pragma once

#include "services/readers/sheet_cell.h"
#include "utils/json.h"

#include <QFile>
#include <QString>

// Rows of cells as JSON, the way dump_sheet prints them: text as a string, integer and real as
// numbers (3 and 3.0 stay apart), boolean, empty as null.
inline Json sheetCellJson(const SheetCell &cell)
{
    switch (cell.kind()) {
    case SheetCell::Kind::Empty:
        return nullptr;
    case SheetCell::Kind::Text:
        return cell.textValue().toStdString();
    case SheetCell::Kind::Integer:
        return cell.integerValue();
    case SheetCell::Kind::Real:
        return cell.numberValue();
    case SheetCell::Kind::Boolean:
        return cell.booleanValue();
    }
    return nullptr;
}

inline Json sheetRowsJson(const QList<SheetRow> &rows)
{
    Json out = Json::array();
    for (const SheetRow &row : rows) {
        Json cells = Json::array();
        for (const SheetCell &cell : row)
            cells.push_back(sheetCellJson(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

inline QByteArray sheetFixture(const QString &name)
{
    QFile file(QStringLiteral(ROVELIN_FIXTURES_DIR "/sheets/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
