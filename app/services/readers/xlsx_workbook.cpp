#include "services/readers/xlsx_workbook.h"

#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <locale.h>
#include <xlsxwriter.h>

int XlsxSheet::columnCount() const
{
    qsizetype width = 0;
    for (const SheetRow &row : m_rows)
        width = std::max(width, row.size());
    return int(width);
}

SheetCell XlsxSheet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return SheetCell();
    return m_rows[row][column];
}

XlsxWorkbook::XlsxWorkbook()
{
    m_sheets.emplace_back(defaultSheetName);
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    for (const XlsxSheet &sheet : m_sheets)
        names << sheet.name();
    return names;
}

const XlsxSheet *XlsxWorkbook::findSheet(const QString &name) const
{
    for (const XlsxSheet &sheet : m_sheets) {
        if (sheet.name() == name)
            return &sheet;
    }
    return nullptr;
}

XlsxSheet &XlsxWorkbook::sheet(const QString &name)
{
    for (XlsxSheet &sheet : m_sheets) {
        if (sheet.name() == name)
            return sheet;
    }
    return m_sheets.emplace_back(name);
}

void XlsxWorkbook::deleteSheet(const QString &name)
{
    if (m_sheets.size() <= 1)
        return;
    for (auto it = m_sheets.begin(); it != m_sheets.end(); ++it) {
        if (it->name() == name) {
            m_sheets.erase(it);
            return;
        }
    }
}

namespace {

// The writer formats numbers with the C library, which follows LC_NUMERIC; a Dutch locale would
// write 0,5 and make the file unreadable. The calling thread uses the C conventions meanwhile.
class CNumericLocale
{
public:
    CNumericLocale()
        : m_locale(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))),
          m_previous(m_locale ? uselocale(m_locale) : nullptr)
    {
    }
    ~CNumericLocale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_locale;
    locale_t m_previous;
};

// Closes the writer's workbook on every way out.
struct WriterWorkbook
{
    lxw_workbook *workbook = nullptr;
    ~WriterWorkbook()
    {
        if (workbook)
            workbook_close(workbook);
    }
    lxw_error close()
    {
        lxw_error result = workbook_close(workbook);
        workbook = nullptr;
        return result;
    }
};

constexpr int maxTextLength = 32767;
constexpr qint64 maxRows = 1'048'576;
constexpr qint64 maxColumns = 16'384;

// The writer library's error in Dutch (its own texts are English).
QString writerErrorText(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("onvoldoende geheugen");
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("het bestand kan niet worden gemaakt");
    case LXW_ERROR_CREATING_TMPFILE: return QStringLiteral("een tijdelijk bestand kan niet worden gemaakt");
    case LXW_ERROR_READING_TMPFILE: return QStringLiteral("een tijdelijk bestand kan niet worden gelezen");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QStringLiteral("het ZIP-deel van de werkmap kan niet worden geschreven");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED: return QStringLiteral("een bladnaam mag hoogstens 31 tekens hebben");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("een bladnaam mag geen van de tekens [ ] : * ? / \\ bevatten");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("een bladnaam mag niet met een apostrof beginnen of eindigen");
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return QStringLiteral("de bladnaam komt al voor");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return QStringLiteral("een tekst is te lang");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return QStringLiteral("een cel ligt buiten het blad");
    default: return QStringLiteral("fout %1 van de werkmapschrijver").arg(int(error));
    }
}

[[noreturn]] void writeFailure(const QString &what, lxw_error error)
{
    throw FormatException(QStringLiteral("Werkmap kon niet worden geschreven: %1 (%2)").arg(what, writerErrorText(error)));
}

// Readers turn _xHHHH_ into the character HHHH; a text that holds such a sequence itself gets its
// underscore escaped (_x005F_), which the writer does not do.
QString escapeText(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression sequence(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    return out.replace(sequence, QStringLiteral("_x005F_\\1"));
}

void writeCell(lxw_worksheet *worksheet, const QString &sheetName, int row, int column, const SheetCell &cell)
{
    const auto where = [&] {
        return QStringLiteral("blad \"%1\", rij %2, kolom %3").arg(sheetName).arg(row + 1).arg(column + 1);
    };
    lxw_error error = LXW_NO_ERROR;
    switch (cell.kind()) {
    case SheetCell::Kind::Empty:
        return;
    case SheetCell::Kind::Text: {
        const QString text = cell.textValue();
        if (text.size() > maxTextLength)
            throw FormatException(QStringLiteral("Tekst te lang voor een cel (meer dan %1 tekens): %2")
                                      .arg(maxTextLength)
                                      .arg(where()));
        error = worksheet_write_string(worksheet, lxw_row_t(row), lxw_col_t(column),
                                       escapeText(text).toUtf8().constData(), nullptr);
        break;
    }
    case SheetCell::Kind::Integer:
        // Cells hold doubles: larger integers would come back changed.
        if (cell.integerValue() > (qint64(1) << 53) || cell.integerValue() < -(qint64(1) << 53))
            throw FormatException(QStringLiteral("Geheel getal te groot voor een cel in %1").arg(where()));
        [[fallthrough]];
    case SheetCell::Kind::Real: {
        const double number = cell.numberValue();
        if (!std::isfinite(number))
            throw FormatException(QStringLiteral("Geen eindig getal in %1").arg(where()));
        error = worksheet_write_number(worksheet, lxw_row_t(row), lxw_col_t(column), number, nullptr);
        break;
    }
    case SheetCell::Kind::Boolean:
        error = worksheet_write_boolean(worksheet, lxw_row_t(row), lxw_col_t(column), cell.booleanValue(),
                                        nullptr);
        break;
    }
    if (error != LXW_NO_ERROR)
        writeFailure(where(), error);
}

} // namespace

QByteArray XlsxWorkbook::encode() const
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw FormatException(QStringLiteral("Werkmap kon niet worden geschreven: geen tijdelijke map"));
    const QString path = dir.filePath(QStringLiteral("werkmap.xlsx"));
    const QByteArray pathUtf8 = path.toUtf8();
    QByteArray tmpdirUtf8 = dir.path().toUtf8();

    const CNumericLocale cLocale;
    lxw_workbook_options options = {};
    options.tmpdir = tmpdirUtf8.data();
    WriterWorkbook writer;
    writer.workbook = workbook_new_opt(pathUtf8.constData(), &options);
    if (!writer.workbook)
        throw FormatException(QStringLiteral("Werkmap kon niet worden geschreven"));

    for (const XlsxSheet &sheet : m_sheets) {
        const QByteArray name = sheet.name().toUtf8();
        const lxw_error nameError = workbook_validate_sheet_name(writer.workbook, name.constData());
        if (nameError != LXW_NO_ERROR)
            throw FormatException(QStringLiteral("Ongeldige bladnaam \"%1\" (%2)")
                                      .arg(sheet.name(), writerErrorText(nameError)));
        lxw_worksheet *worksheet = workbook_add_worksheet(writer.workbook, name.constData());
        if (!worksheet)
            throw FormatException(QStringLiteral("Ongeldige bladnaam \"%1\"").arg(sheet.name()));
        if (sheet.rowCount() > maxRows || sheet.columnCount() > maxColumns)
            throw FormatException(
                QStringLiteral("Blad \"%1\" is te groot voor een .xlsx-bestand").arg(sheet.name()));
        for (int r = 0; r < sheet.rowCount(); ++r) {
            const SheetRow &row = sheet.rows()[r];
            for (int c = 0; c < row.storedCount(); ++c)
                writeCell(worksheet, sheet.name(), r, c, row[c]);
        }
    }
    const lxw_error closeError = writer.close();
    if (closeError != LXW_NO_ERROR)
        writeFailure(QStringLiteral("opslaan"), closeError);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatException(
            QStringLiteral("Werkmap kon niet worden geschreven: %1").arg(fileErrorText(file)));
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw FormatException(QStringLiteral("Werkmap kon niet worden geschreven: leeg bestand"));
    return bytes;
}
