// Reading .xlsx bytes: the package's relationships lead to the workbook, its sheets and the shared
// strings; each part is read from the ZIP archive with a size limit and parsed as XML without any
// document type declaration.
#include "services/readers/xlsx_workbook.h"

#include "services/readers/zip_archive_reader.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <charconv>

namespace {

// Upper bound on what one part may inflate to; a part can be held to less when little of the
// package total is left.
constexpr qint64 maxPartSize = 128 * 1024 * 1024;
constexpr qint64 maxPackageSize = 256 * 1024 * 1024; // all parts read together
// Tested before each string is read, so exactly this many pass and the next one fails.
constexpr qsizetype maxSharedStrings = 1'000'000;
// Both limits count from 1, as references in the file do; the highest 0-based positions are
// therefore row 1048575 and column 16383 (XFD).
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
        // The smaller limit wins: with 200 MiB already read, the next part may inflate to 56 MiB
        // rather than 128.
        QByteArray bytes = m_zip.read(part, std::min(maxPartSize, m_remaining));
        // The actual size is charged, and reading the same part twice charges it twice.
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

    // Advances one token and gives false only at the end of the document. The loops here all
    // advance through it, so broken or truncated XML throws instead of looking like a normal end.
    bool next()
    {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("%1 bevat een DTD").arg(m_part));
        if (token == QXmlStreamReader::Invalid)
            fail(QStringLiteral("onleesbare XML in %1: %2").arg(m_part, xmlErrorText(m_xml)));
        return token != QXmlStreamReader::EndDocument;
    }
    // Compares the local name, so a namespace prefix makes no difference: x:row matches "row".
    bool isStart(QStringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool isEnd(QStringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    // For looking at the current token only; advancing it directly would bypass the checks in
    // next().
    QXmlStreamReader &xml() { return m_xml; }

    // The text of the current element, its children's texts included.
    QString elementText()
    {
        // The reader must stand on the element's start tag, which is the depth of 1, and is left
        // on the matching end tag. For <t>a<b>c</b></t> the depth goes 1, 2, 1, 0 and the text is
        // "ac".
        QString text;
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
        // Same contract as elementText: from the start tag to its matching end tag, nested
        // elements of the same name included.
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
        // An escape is seven characters: at i the underscore, at i + 1 the x, four hex digits, and
        // at i + 6 the closing underscore.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            // Four characters that are not a hex number are no escape, and the underscore is
            // copied as it stands.
            if (ok) {
                out += QChar(code);
                // With the loop's own step this lands behind the closing underscore, so decoded
                // output is never scanned again: "_x005F_x000D_" becomes the literal "_x000D_",
                // not a carriage return.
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
    while (reader.next()) {
        // Called on the start tag of endName and left on its end tag. An empty element gives an
        // empty string, so an empty <si> still takes its place in the shared list.
        if (reader.xml().isEndElement() && reader.xml().name() == endName)
            break;
        // Run elements are simply entered, which brings their <t> here. Phonetic runs hold <t>
        // elements too, so they must be skipped whole or their text would be mixed in.
        if (reader.isStart(u"t"))
            text += reader.elementText();
        else if (reader.isStart(u"rPh") || reader.isStart(u"phoneticPr"))
            reader.skipElement();
    }
    return unescapeText(text);
}

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    // A missing attribute and an empty one both give an empty string.
    return xml.attributes().value(name).toString();
}

// The relationship id of an element (r:id in any namespace).
QString relationshipId(const QXmlStreamReader &xml)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        // An unprefixed attribute has no namespace, so a plain id is passed over.
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return QString();
}

// The target is already resolved to a part name within the package, without a leading slash.
struct Relationship
{
    QString type;
    QString target;
};

// The part a relationship points to, relative to the folder of its source part.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : sourceFolder + target;
    // Cleaning comes before the check because only then do surplus ".." steps show at the front:
    // "xl/../docProps/a.xml" becomes "docProps/a.xml", while "xl/../../a.xml" becomes "../a.xml"
    // and is refused.
    path = QDir::cleanPath(path);
    if (path.startsWith(QStringLiteral("../")) || path == QStringLiteral(".."))
        fail(QStringLiteral("verwijzing buiten het pakket: %1").arg(target));
    return path;
}

QString folderOf(const QString &part)
{
    // The slash is kept, so a name can be appended directly; a part at the top level gives an
    // empty folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relationshipsPartOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty part name gives
    // "_rels/.rels", the relationships of the package itself.
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) +
           QStringLiteral(".rels");
}

QHash<QString, Relationship> readRelationships(Package &zip, const QString &sourcePart)
{
    QHash<QString, Relationship> result;
    const QString relsPart = relationshipsPartOf(sourcePart);
    if (!zip.contains(relsPart))
        return result;
    PartReader reader(zip.read(relsPart), relsPart);
    while (reader.next()) {
        if (reader.isStart(u"Relationship")) {
            const QXmlStreamReader &xml = reader.xml();
            // External targets are no parts of the archive; they are dropped before resolveTarget
            // could treat them as paths and fail on them.
            if (attribute(xml, QLatin1StringView("TargetMode")) == QStringLiteral("External"))
                continue;
            // Keyed by id; a repeated id replaces the earlier entry.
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
        // Only the end of the type is compared, so the namespace in front of it may differ.
        if (r.type.endsWith(QStringLiteral("/officeDocument")))
            return r.target;
    }
    // The usual place, taken on trust here; decode checks that the part exists.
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
            // A string's position in this list is the index that cells of type "s" refer to.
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
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t c = ref[i].toUpper().unicode();
        // At most three letters are taken, which also keeps col far from overflowing.
        if (c < u'A' || c > u'Z' || i >= 3)
            return false;
        // Letters are digits 1 to 26 rather than 0 to 25: for "BC", B gives 2 and C gives 2 * 26 +
        // 3 = 55, which is column 54 once 1 is subtracted.
        col = col * 26 + (c - u'A' + 1);
        ++i;
    }
    // Refuses a reference without letters, one without a row number, and a column past the limit.
    if (i == 0 || i == ref.size() || col > maxColumnNumber)
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        // The limit is tested before multiplying, so a long row of digits stops before r can
        // overflow.
        if (!ref[i].isDigit() || r > maxRowNumber)
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
    }
    if (r < 1 || r > maxRowNumber)
        return false;
    // Written only on success; the caller's position stays as it was when a reference is refused.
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
    // The first test keeps an empty text or a lone sign from counting as digits, since all_of is
    // true for an empty range.
    if (digits != end && std::all_of(digits, end, [](char c) { return c >= '0' && c <= '9'; })) {
        qint64 value = 0;
        // from_chars accepts a leading minus but no plus, so the plus is stepped over.
        const char *from = *begin == '+' ? begin + 1 : begin;
        const auto [ptr, ec] = std::from_chars(from, end, value);
        // Digits beyond the 64-bit range, such as 9223372036854775808, fail here and are read as a
        // real below.
        if (ec == std::errc() && ptr == end)
            return SheetCell::integer(value);
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be consumed: "1.5e3" gives 1500, while "12abc" stays a text, with its
    // original spacing.
    if (ec == std::errc() && ptr == end && begin != end)
        return SheetCell::real(value);
    return SheetCell::text(text);
}

SheetCell makeCell(const QString &type, const QString &value, bool hasValue, const QString &inlineText,
                   const QStringList &shared)
{
    // Comes before the test on hasValue because an inline text sits in <is>, and such a cell
    // normally has no <v>.
    if (type == QStringLiteral("inlineStr"))
        return SheetCell::text(inlineText);
    if (!hasValue)
        return SheetCell();
    if (type == QStringLiteral("s")) {
        bool ok = false;
        const qlonglong index = value.trimmed().toLongLong(&ok);
        // An index that is no number or lies outside the list gives an empty text instead of
        // rejecting the workbook.
        return SheetCell::text(ok && index >= 0 && index < shared.size() ? shared[qsizetype(index)]
                                                                         : QString());
    }
    if (type == QStringLiteral("b")) {
        const QString v = value.trimmed();
        return SheetCell::boolean(v == QStringLiteral("1") ||
                                  v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
    }
    // Escapes are undone here because these texts come straight from <v>; shared and inline texts
    // already went through readRichText, and a second pass could decode what should stay literal.
    if (type == QStringLiteral("str") || type == QStringLiteral("e") || type == QStringLiteral("d"))
        return SheetCell::text(unescapeText(value));
    // A missing type, or one not handled above, is taken as a number.
    return numberCell(value);
}

QList<SheetRow> readSheet(Package &zip, const QString &part, const QString &sheetName,
                          const QStringList &shared, qint64 &budget)
{
    SheetRowsBuilder rows(budget);
    PartReader reader(zip.read(part), part);
    // Both positions stand just before the first one, so that a row or cell without a reference
    // can be placed by adding 1.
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
            // The first cell without a reference in a new row then lands in column 0.
            column = -1;
        } else if (reader.isStart(u"c")) {
            const QString ref = attribute(xml, QLatin1StringView("r"));
            if (ref.isEmpty()) {
                // Continues from the previous cell, also when that one had a reference: after C5
                // comes column 3, D.
                ++column;
                // A cell that comes before any row element is put in the first row.
                if (row < 0)
                    row = 0;
                if (column >= maxColumnNumber)
                    badReference(ref);
            } else if (!parseCellReference(ref, row, column)) {
                // A cell's own reference overrides the row element's number, and later rows
                // without a number count on from it.
                badReference(ref);
            }
            const QString type = attribute(xml, QLatin1StringView("t"));
            QString value;
            QString inlineText;
            bool hasValue = false;
            // The branches below consume each child up to its end tag, so the end of <c> seen here
            // is this cell's own.
            while (reader.next() && !reader.isEnd(u"c")) {
                if (reader.isStart(u"v")) {
                    value = reader.elementText();
                    hasValue = true;
                } else if (reader.isStart(u"is")) {
                    inlineText = readRichText(reader, u"is");
                } else if (xml.isStartElement()) {
                    // Other children, such as the formula in <f>, are skipped with everything
                    // inside them.
                    reader.skipElement();
                }
            }
            SheetCell cell = makeCell(type, value, hasValue, inlineText, shared);
            // Empty cells are not stored, but they have already moved column, so the cells after
            // them keep their place.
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
        // Also catches the default name from workbookPart when the archive has no such part.
        if (!zip.contains(workbook))
            fail(QStringLiteral("onderdeel %1 ontbreekt").arg(workbook));
        const auto rels = readRelationships(zip, workbook);

        // Must be filled before any sheet is read, because cells look up their text at once; a
        // workbook without shared strings keeps an empty list.
        QStringList shared;
        for (const Relationship &r : rels) {
            if (r.type.endsWith(QStringLiteral("/sharedStrings")) && zip.contains(r.target)) {
                shared = readSharedStrings(zip, r.target);
                break;
            }
        }

        XlsxWorkbook result{Decoded{}};
        // One counter is passed on to every sheet, so the sheets share it instead of each starting
        // from zero.
        qint64 budget = 0;
        PartReader reader(zip.read(workbook), workbook);
        while (reader.next()) {
            if (!reader.isStart(u"sheet"))
                continue;
            const QString name = attribute(reader.xml(), QLatin1StringView("name"));
            const auto rel = rels.constFind(relationshipId(reader.xml()));
            // A missing id, an unknown one and one whose target is external all end here, since
            // external relationships were never put in rels.
            if (rel == rels.constEnd())
                fail(QStringLiteral("blad \"%1\" heeft geen onderdeel").arg(name));
            // Sheets keep the order in which the workbook part names them.
            result.m_sheets.emplace_back(name, readSheet(zip, rel->target, name, shared, budget));
        }
        return result;
    } catch (const FormatException &e) {
        // These messages are already complete and pass unchanged; any other FormatException, such
        // as one thrown while reading the archive, gets the common prefix below.
        if (e.message().startsWith(QStringLiteral("Geen geldig .xlsx-bestand")) ||
            e.message().startsWith(QStringLiteral("Werkmap te groot")))
            throw;
        throw FormatException(QStringLiteral("Geen geldig .xlsx-bestand: %1").arg(e.message()));
    }
}
