/*
 * Turns a list of named sheets into .xlsx bytes and back. Writing goes through libxlsxwriter into
 * a file in a temporary folder, which is read back into memory once the library has closed it.
 * Reading follows the package's relationships from its root to the workbook part, loads the shared
 * strings first because cells refer to them by index, and then parses the sheets in the order the
 * workbook part lists them. One archive object counts the inflated bytes of all those parts
 * together, and one budget variable passes from sheet to sheet. Problems found on either route are
 * thrown as FormatException with a Dutch message.
 */
#include "services/readers/xlsx_workbook.h"

#include "services/readers/zip_archive_reader.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <charconv>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <xlsxwriter.h>

int XlsxSheet::columnCount() const
{
    // Rows may differ in length, so every row is visited on each call; a sheet without rows gives
    // 0.
    qsizetype width = 0;
    for (const SheetRow &row : m_rows)
        width = std::max(width, row.size());
    return int(width);
}

SheetCell XlsxSheet::cell(int row, int column) const
{
    // The row is tested before the column because the column test itself indexes m_rows with it.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return SheetCell();
    return m_rows[row][column];
}

XlsxWorkbook::XlsxWorkbook()
{
    // Only this public constructor adds the default sheet; decode() uses the private one and
    // starts with none.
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
    // The comparison is exact, case included: "Data" and "data" are different sheets here.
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
    // A deque leaves references to its existing elements valid when one is added at the end, so
    // references returned by earlier calls survive this one. A QList or std::vector could move the
    // sheets.
    return m_sheets.emplace_back(name);
}

void XlsxWorkbook::deleteSheet(const QString &name)
{
    // The last remaining sheet stays even when its name matches, so callers must add their own
    // sheets before they take the default one out.
    if (m_sheets.size() <= 1)
        return;
    for (auto it = m_sheets.begin(); it != m_sheets.end(); ++it) {
        if (it->name() == name) {
            m_sheets.erase(it);
            // The erase invalidates the iterator, so the loop must not go on after it.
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
    // On success newlocale takes over the duplicated locale and changes just its numeric category.
    // uselocale then affects the calling thread alone, not the rest of the process. If no locale
    // could be made, both members are null and the thread keeps the locale it had.
    CNumericLocale()
        : m_locale(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))),
          m_previous(m_locale ? uselocale(m_locale) : nullptr)
    {
    }
    ~CNumericLocale()
    {
        if (m_locale) {
            // The previous locale goes back first: freeing a locale that the thread still uses is
            // undefined behaviour.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    // A copy would restore and free the same locale a second time.
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    // Must stay declared before m_previous, whose initialiser reads it; members are initialised in
    // declaration order.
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
        // workbook_close also frees the workbook, whatever it returns. Clearing the pointer
        // afterwards keeps the destructor from closing it again. Call this once, while the pointer
        // is not null.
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
    // The ZIP codes share one text, as do the string length codes; a code without a text of its
    // own is shown as its number.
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
    // Static, so the pattern is compiled once and not again for every cell.
    static const QRegularExpression sequence(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    return out.replace(sequence, QStringLiteral("_x005F_\\1"));
}

void writeCell(lxw_worksheet *worksheet, const QString &sheetName, int row, int column, const SheetCell &cell)
{
    // Called only when a message is needed, so ordinary cells do not pay for building the text.
    // Positions are shown 1-based: row 0, column 2 reads as "rij 1, kolom 3".
    const auto where = [&] {
        return QStringLiteral("blad \"%1\", rij %2, kolom %3").arg(sheetName).arg(row + 1).arg(column + 1);
    };
    lxw_error error = LXW_NO_ERROR;
    switch (cell.kind()) {
    case SheetCell::Kind::Empty:
        // Nothing is written for an empty cell, so the writer's error check at the end is skipped
        // as well.
        return;
    case SheetCell::Kind::Text: {
        const QString text = cell.textValue();
        // Counts UTF-16 units of the text as the user has it, before escaping makes it longer.
        if (text.size() > maxTextLength)
            throw FormatException(QStringLiteral("Tekst te lang voor een cel (meer dan %1 tekens): %2")
                                      .arg(maxTextLength)
                                      .arg(where()));
        // The temporary UTF-8 array lives until the whole call has ended, so the pointer passed
        // here stays valid for its duration.
        error = worksheet_write_string(worksheet, lxw_row_t(row), lxw_col_t(column),
                                       escapeText(text).toUtf8().constData(), nullptr);
        break;
    }
    case SheetCell::Kind::Integer:
        // Cells hold doubles: larger integers would come back changed.
        if (cell.integerValue() > (qint64(1) << 53) || cell.integerValue() < -(qint64(1) << 53))
            throw FormatException(QStringLiteral("Geheel getal te groot voor een cel in %1").arg(where()));
        // The limit itself is accepted: 9007199254740992 passes and 9007199254740993 is refused,
        // because a double cannot hold the latter. What passes is written by the same code as a
        // real.
        [[fallthrough]];
    case SheetCell::Kind::Real: {
        const double number = cell.numberValue();
        // NaN and the infinities have no numeric form in a cell, so they are refused before the
        // writer sees them.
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
    // The three write calls above meet here, so a refusal by the library is reported with the
    // cell's position.
    if (error != LXW_NO_ERROR)
        writeFailure(where(), error);
}

} // namespace

QByteArray XlsxWorkbook::encode() const
{
    // Holds both the output file and the library's own temporary files, and removes them when the
    // function ends. It is declared before the writer so that it is destroyed after it: on an
    // exception the writer's destructor still closes the workbook, and needs the folder for that.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw FormatException(QStringLiteral("Werkmap kon niet worden geschreven: geen tijdelijke map"));
    const QString path = dir.filePath(QStringLiteral("werkmap.xlsx"));
    const QByteArray pathUtf8 = path.toUtf8();
    // A named variable, because options.tmpdir points into its bytes.
    QByteArray tmpdirUtf8 = dir.path().toUtf8();

    // Declared before the writer, so the C conventions still hold if the writer's destructor has
    // to close the workbook.
    const CNumericLocale cLocale;
    lxw_workbook_options options = {};
    options.tmpdir = tmpdirUtf8.data();
    WriterWorkbook writer;
    writer.workbook = workbook_new_opt(pathUtf8.constData(), &options);
    if (!writer.workbook)
        throw FormatException(QStringLiteral("Werkmap kon niet worden geschreven"));

    for (const XlsxSheet &sheet : m_sheets) {
        const QByteArray name = sheet.name().toUtf8();
        // Validating separately yields the reason; workbook_add_worksheet just returns null. The
        // check also looks for names already in use, so each name is validated right before it is
        // added, when the earlier sheets are in the workbook.
        const lxw_error nameError = workbook_validate_sheet_name(writer.workbook, name.constData());
        if (nameError != LXW_NO_ERROR)
            throw FormatException(QStringLiteral("Ongeldige bladnaam \"%1\" (%2)")
                                      .arg(sheet.name(), writerErrorText(nameError)));
        lxw_worksheet *worksheet = workbook_add_worksheet(writer.workbook, name.constData());
        if (!worksheet)
            throw FormatException(QStringLiteral("Ongeldige bladnaam \"%1\"").arg(sheet.name()));
        // Checked before the cell loops, so an oversized sheet fails as a whole and not at its
        // first cell outside the limits. Exactly 1,048,576 rows or 16,384 columns still pass.
        if (sheet.rowCount() > maxRows || sheet.columnCount() > maxColumns)
            throw FormatException(
                QStringLiteral("Blad \"%1\" is te groot voor een .xlsx-bestand").arg(sheet.name()));
        for (int r = 0; r < sheet.rowCount(); ++r) {
            const SheetRow &row = sheet.rows()[r];
            for (int c = 0; c < row.storedCount(); ++c)
                writeCell(worksheet, sheet.name(), r, c, row[c]);
        }
    }
    // The library assembles the .xlsx file while closing, so the file is complete only after this.
    // Closing explicitly also brings out errors that the destructor would drop.
    const lxw_error closeError = writer.close();
    if (closeError != LXW_NO_ERROR)
        writeFailure(QStringLiteral("opslaan"), closeError);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatException(
            QStringLiteral("Werkmap kon niet worden geschreven: %1").arg(fileErrorText(file)));
    QByteArray bytes = file.readAll();
    // readAll returns an empty array for a read error as well as for an empty file; neither can be
    // a workbook.
    if (bytes.isEmpty())
        throw FormatException(QStringLiteral("Werkmap kon niet worden geschreven: leeg bestand"));
    return bytes;
}

// Reading .xlsx bytes: the package's relationships lead to the workbook, its sheets and the shared
// strings; each part is read from the ZIP archive with a size limit and parsed as XML without any
// document type declaration.

namespace {

// The product is computed as int and widened afterwards. It fits, but a limit of 2 GiB or more
// would need a qint64 factor.
constexpr qint64 maxPartSize = 128 * 1024 * 1024;
constexpr qint64 maxPackageSize = 256 * 1024 * 1024; // all parts read together
constexpr qsizetype maxSharedStrings = 1'000'000;
constexpr int maxRowNumber = 1'048'576;
constexpr int maxColumnNumber = 16'384;

[[noreturn]] void fail(const QString &detail)
{
    throw FormatException(QStringLiteral("Geen geldig .xlsx-bestand: %1").arg(detail));
}

// The ZIP archive with a limit on what all parts read from it inflate to together.
class Package
{
public:
    explicit Package(const QByteArray &bytes) : m_zip(bytes) {}
    bool contains(const QString &part) const { return m_zip.contains(part); }
    QByteArray read(const QString &part)
    {
        // The smaller limit applies: after 200 MiB of parts, the next one may inflate to 56 MiB,
        // not 128. A part that is read twice counts twice.
        QByteArray bytes = m_zip.read(part, std::min(maxPartSize, m_remaining));
        m_remaining -= bytes.size();
        return bytes;
    }

private:
    ZipArchiveReader m_zip;
    qint64 m_remaining = maxPackageSize;
};

// An XML part; refuses document type declarations, so no entity of any kind is ever expanded.
class PartReader
{
public:
    PartReader(const QByteArray &bytes, QString part) : m_xml(bytes), m_part(std::move(part)) {}

    bool next()
    {
        // False means the document has ended properly. Broken or truncated XML throws, so callers'
        // loops need no error check of their own.
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("%1 bevat een DTD").arg(m_part));
        if (token == QXmlStreamReader::Invalid)
            fail(QStringLiteral("onleesbare XML in %1: %2").arg(m_part, xmlErrorText(m_xml)));
        return token != QXmlStreamReader::EndDocument;
    }
    // Compares the local name without its prefix, so <x:sheet> matches "sheet" too.
    bool isStart(QStringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool isEnd(QStringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    QXmlStreamReader &xml() { return m_xml; }

    // The text of the current element, its children's texts included.
    QString elementText()
    {
        QString text;
        // Starts at 1 because the reader already stands on the element's start tag. It ends on the
        // matching end tag, so the caller's next() continues behind the element.
        int depth = 1;
        while (depth > 0 && next()) {
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement())
                --depth;
            else if (m_xml.isCharacters())
                text += m_xml.text();
        }
        return text;
    }
    void skipElement()
    {
        // Counting depth, not looking for a name, lets the element contain others of its own name.
        int depth = 1;
        while (depth > 0 && next()) {
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement())
                --depth;
        }
    }

private:
    QXmlStreamReader m_xml;
    QString m_part;
};

// Texts in a package escape characters that XML cannot carry as _xHHHH_.
QString unescapeText(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A sequence takes seven characters, so the closing underscore at i + 6 must exist.
        // "_x005F_x0041_" becomes "_x0041_": the first seven characters give the underscore, and
        // the rest is copied because decoded characters are not examined again. If the conversion
        // fails, the underscore is copied as it stands.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Together with the loop's own ++i this passes all seven characters.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A rich text (<si> or <is>): the texts of its runs, phonetic hints left out.
QString readRichText(PartReader &reader, QStringView endName)
{
    QString text;
    // Walks through nested elements, so a <t> directly below and one inside a run are both found.
    // Phonetic elements are skipped whole because they hold <t> elements too, which would
    // otherwise end up in the text.
    while (reader.next()) {
        if (reader.xml().isEndElement() && reader.xml().name() == endName)
            break;
        if (reader.isStart(u"t"))
            text += reader.elementText();
        else if (reader.isStart(u"rPh") || reader.isStart(u"phoneticPr"))
            reader.skipElement();
    }
    return unescapeText(text);
}

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    // A missing attribute gives an empty string, the same as one that is present but empty.
    return xml.attributes().value(name).toString();
}

// The relationship id of an element (r:id in any namespace).
QString relationshipId(const QXmlStreamReader &xml)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        // The namespace test passes over a plain id attribute without a prefix, which is no
        // relationship reference.
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return QString();
}

struct Relationship
{
    QString type;
    QString target;
};

// The part a relationship points to, relative to the folder of its source part.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    // A leading slash means the package root, and part names carry no such slash. From "xl/", both
    // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
    QString path = target.startsWith(u'/') ? target.mid(1) : sourceFolder + target;
    // Cleaning comes before the test: "../docProps/app.xml" from "xl/" folds to "docProps/app.xml"
    // and is accepted, while a ".." that remains in front points above the root.
    path = QDir::cleanPath(path);
    if (path.startsWith(QStringLiteral("../")) || path == QStringLiteral(".."))
        fail(QStringLiteral("verwijzing buiten het pakket: %1").arg(target));
    return path;
}

QString folderOf(const QString &part)
{
    // The slash stays on: "xl/workbook.xml" gives "xl/", so a target can be appended directly. A
    // part in the root gives an empty string.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relationshipsPartOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty part name gives
    // "_rels/.rels", which holds the relationships of the package itself.
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) +
           QStringLiteral(".rels");
}

QHash<QString, Relationship> readRelationships(Package &zip, const QString &sourcePart)
{
    QHash<QString, Relationship> result;
    const QString relsPart = relationshipsPartOf(sourcePart);
    // Having no relationships part is not an error here; callers get an empty table and decide for
    // themselves.
    if (!zip.contains(relsPart))
        return result;
    PartReader reader(zip.read(relsPart), relsPart);
    while (reader.next()) {
        if (reader.isStart(u"Relationship")) {
            const QXmlStreamReader &xml = reader.xml();
            // External targets are addresses outside the package, so they must be skipped before
            // resolveTarget treats them as part names.
            if (attribute(xml, QLatin1StringView("TargetMode")) == QStringLiteral("External"))
                continue;
            result.insert(attribute(xml, QLatin1StringView("Id")),
                          {attribute(xml, QLatin1StringView("Type")),
                           resolveTarget(folderOf(sourcePart), attribute(xml, QLatin1StringView("Target")))});
        }
    }
    return result;
}

QString workbookPart(Package &zip)
{
    const auto rels = readRelationships(zip, QString());
    for (const Relationship &r : rels) {
        // The transitional and strict forms of the format use different prefixes for this type, so
        // only its ending is compared.
        if (r.type.endsWith(QStringLiteral("/officeDocument")))
            return r.target;
    }
    // The customary place, used when the package names no workbook; decode() checks that the part
    // exists.
    return QStringLiteral("xl/workbook.xml");
}

QStringList readSharedStrings(Package &zip, const QString &part)
{
    QStringList strings;
    PartReader reader(zip.read(part), part);
    while (reader.next()) {
        if (reader.isStart(u"si")) {
            if (strings.size() >= maxSharedStrings)
                fail(QStringLiteral("meer dan %1 gedeelde teksten").arg(maxSharedStrings));
            // A string's position in the list is the index cells use, so an empty <si> must add an
            // entry too.
            strings << readRichText(reader, u"si");
        }
    }
    return strings;
}

// "BC12" gives column 54 and row 11 (0-based); false for anything else or beyond the sheet's limits.
bool parseCellReference(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    int col = 0;
    // Letters are digits in base 26 with A as 1: B gives 2, then C gives 2 * 26 + 3 = 55, which is
    // column 54 from zero. A fourth letter is refused, which keeps the number small; the last
    // column allowed is XFD, 16384.
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z' || i >= 3)
            return false;
        col = col * 26 + (c - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size() || col > maxColumnNumber)
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        // Testing r before it is multiplied keeps a long row of digits from overflowing the int.
        if (!ref[i].isDigit() || r > maxRowNumber)
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
    }
    if (r < 1 || r > maxRowNumber)
        return false;
    // The outputs are set after every check has passed, so a refused reference leaves them as they
    // were.
    row = r - 1;
    column = col - 1;
    return true;
}

// A stored number: digits only give an integer, anything else a real.
SheetCell numberCell(const QString &text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    const char *digits = (begin != end && (*begin == '-' || *begin == '+')) ? begin + 1 : begin;
    // all_of is true for an empty range, so without the first test a lone "-" would count as
    // digits.
    if (digits != end && std::all_of(digits, end, [](char c) { return c >= '0' && c <= '9'; })) {
        qint64 value = 0;
        // from_chars accepts a leading minus but no plus, so the plus is stepped over.
        const char *from = *begin == '+' ? begin + 1 : begin;
        const auto [ptr, ec] = std::from_chars(from, end, value);
        // Digits that do not fit in a qint64, such as 12345678901234567890, go on to the real
        // conversion below.
        if (ec == std::errc() && ptr == end)
            return SheetCell::integer(value);
    }
    // from_chars ignores the locale, so the decimal sign is a point on any system. The whole text
    // must be consumed, and a value beyond a double's range, such as 1e999, ends up as text.
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc() && ptr == end && begin != end)
        return SheetCell::real(value);
    return SheetCell::text(text);
}

SheetCell makeCell(const QString &type, const QString &value, bool hasValue, const QString &inlineText,
                   const QStringList &shared)
{
    // Comes before the test for a value, because inline text stands in <is> and needs no <v>.
    if (type == QStringLiteral("inlineStr"))
        return SheetCell::text(inlineText);
    if (!hasValue)
        return SheetCell();
    if (type == QStringLiteral("s")) {
        bool ok = false;
        const qlonglong index = value.trimmed().toLongLong(&ok);
        // An index that is unreadable or outside the table gives an empty text and does not reject
        // the workbook.
        return SheetCell::text(ok && index >= 0 && index < shared.size() ? shared[qsizetype(index)]
                                                                         : QString());
    }
    if (type == QStringLiteral("b")) {
        const QString v = value.trimmed();
        return SheetCell::boolean(v == QStringLiteral("1") ||
                                  v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
    }
    // Formula texts, error codes and ISO dates stay text; a formula result "007" must not turn
    // into the number 7.
    if (type == QStringLiteral("str") || type == QStringLiteral("e") || type == QStringLiteral("d"))
        return SheetCell::text(unescapeText(value));
    // Numbers usually carry no type at all; unknown types are treated the same way.
    return numberCell(value);
}

QList<SheetRow> readSheet(Package &zip, const QString &part, const QString &sheetName,
                          const QStringList &shared, qint64 &budget)
{
    SheetRowsBuilder rows(budget);
    PartReader reader(zip.read(part), part);
    // Both positions start at -1, so the first row or cell without a reference lands on 0 after
    // its increment.
    int row = -1;
    int column = -1;
    const auto badReference = [&](const QString &ref) {
        fail(QStringLiteral("ongeldige celverwijzing \"%1\" in blad \"%2\"").arg(ref, sheetName));
    };
    while (reader.next()) {
        QXmlStreamReader &xml = reader.xml();
        if (reader.isStart(u"row")) {
            const QString r = attribute(xml, QLatin1StringView("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const int number = r.toInt(&ok);
                if (!ok || number < 1 || number > maxRowNumber)
                    badReference(r);
                row = number - 1;
            }
            // Each row counts its unreferenced cells from the start again.
            column = -1;
        } else if (reader.isStart(u"c")) {
            const QString ref = attribute(xml, QLatin1StringView("r"));
            if (ref.isEmpty()) {
                // A cell without a reference follows the one before it: after C5 comes D5.
                ++column;
                if (row < 0)
                    row = 0;
                if (column >= maxColumnNumber)
                    badReference(ref);
            } else if (!parseCellReference(ref, row, column)) {
                badReference(ref);
            }
            const QString type = attribute(xml, QLatin1StringView("t"));
            QString value;
            QString inlineText;
            bool hasValue = false;
            // Every child element is consumed up to its own end tag, so the end tag that stops
            // this loop is the cell's.
            while (reader.next() && !reader.isEnd(u"c")) {
                if (reader.isStart(u"v")) {
                    value = reader.elementText();
                    hasValue = true;
                } else if (reader.isStart(u"is")) {
                    inlineText = readRichText(reader, u"is");
                } else if (xml.isStartElement()) {
                    // Formulas, among others, are passed over here; their stored result comes from
                    // <v>.
                    reader.skipElement();
                }
            }
            SheetCell cell = makeCell(type, value, hasValue, inlineText, shared);
            // Cells that carry formatting but no content are not handed to the builder.
            if (!cell.isEmpty())
                rows.set(row, column, std::move(cell));
        }
    }
    return rows.take();
}

} // namespace

XlsxWorkbook XlsxWorkbook::decode(const QByteArray &bytes)
{
    try {
        Package zip(bytes);
        const QString workbook = workbookPart(zip);
        // Needed for a relationship that names an absent part as well as for the customary path.
        if (!zip.contains(workbook))
            fail(QStringLiteral("onderdeel %1 ontbreekt").arg(workbook));
        const auto rels = readRelationships(zip, workbook);

        // Filled before the sheets are read, since makeCell looks texts up at once. Without a
        // shared strings part the list stays empty and cells that refer to it read as empty text.
        QStringList shared;
        for (const Relationship &r : rels) {
            if (r.type.endsWith(QStringLiteral("/sharedStrings")) && zip.contains(r.target)) {
                shared = readSharedStrings(zip, r.target);
                break;
            }
        }

        XlsxWorkbook result{Decoded{}};
        // Declared outside the loop and passed by reference, so each sheet starts with what the
        // previous one left in it.
        qint64 budget = 0;
        PartReader reader(zip.read(workbook), workbook);
        while (reader.next()) {
            if (!reader.isStart(u"sheet"))
                continue;
            const QString name = attribute(reader.xml(), QLatin1StringView("name"));
            const auto rel = rels.constFind(relationshipId(reader.xml()));
            // A sheet whose relationship is missing or external has no part to read, so the whole
            // workbook is rejected, not just that sheet.
            if (rel == rels.constEnd())
                fail(QStringLiteral("blad \"%1\" heeft geen onderdeel").arg(name));
            result.m_sheets.emplace_back(name, readSheet(zip, rel->target, name, shared, budget));
        }
        return result;
    } catch (const FormatException &e) {
        // Messages that already tell the user what is wrong pass unchanged; others, such as those
        // about the archive itself, get the prefix here. The test compares wording, so the text in
        // fail() and this one must change together.
        if (e.message().startsWith(QStringLiteral("Geen geldig .xlsx-bestand")) ||
            e.message().startsWith(QStringLiteral("Werkmap te groot")))
            throw;
        throw FormatException(QStringLiteral("Geen geldig .xlsx-bestand: %1").arg(e.message()));
    }
}
