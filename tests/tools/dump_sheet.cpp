// dump_sheet FILE: reads an .xls or .xlsx workbook through the application's readers and prints
// one JSON object, sheet name to an array of rows, each an array of cells (text as a string,
// number as a number, boolean as true/false, empty as null), sheets in workbook order.
// A file that cannot be read prints the error on stderr and exits with 1.
#include "services/readers/xls_biff_decoder.h"
#include "services/readers/xlsx_workbook.h"
#include "utils/errors.h"
#include "utils/json.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iostream>

namespace {

Json cellJson(const SheetCell &cell)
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

Json rowsJson(const QList<SheetRow> &rows)
{
    Json out = Json::array();
    for (const SheetRow &row : rows) {
        Json cells = Json::array();
        for (const SheetCell &cell : row)
            cells.push_back(cellJson(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "gebruik: dump_sheet BESTAND\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(QStringLiteral("Bestand niet leesbaar: %1").arg(fileErrorText(file)));
        const QByteArray bytes = file.readAll();
        const QString suffix = QFileInfo(path).suffix().toLower();
        Json out = Json::object();
        if (suffix == QStringLiteral("xls")) {
            for (const XlsSheet &sheet : XlsBiffDecoder::decodeBytes(bytes))
                out[sheet.name.toStdString()] = rowsJson(sheet.rows);
        } else if (suffix == QStringLiteral("xlsx")) {
            const XlsxWorkbook workbook = XlsxWorkbook::decode(bytes);
            for (const XlsxSheet &sheet : workbook.sheets())
                out[sheet.name().toStdString()] = rowsJson(sheet.rows());
        } else {
            throw AppException(QStringLiteral("Alleen .xlsx en .xls bestanden worden ondersteund"));
        }
        std::cout << out.dump() << '\n';
        return 0;
    } catch (const std::exception &e) {
        std::cerr << errorText(e).toStdString() << '\n';
        return 1;
    }
}
