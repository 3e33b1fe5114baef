// Text decoding of the test-report reader: ToUnicode tables and WinAnsi.
#include "services/readers/test_report_document.h"

#include <QRegularExpression>

namespace {

// A destination string of a table as text: each complete group of four hexadecimal digits is one
// UTF-16 code unit; exactly two digits are the one character of that byte.
QString destination(QStringView hex)
{
    // "41" is one byte and gives "A", while "00660069" is two code units and gives "fi". Digits
    // left over after the last full group are dropped.
    if (hex.size() == 2)
        return QChar(char16_t(hex.toUShort(nullptr, 16)));
    QString out;
    out.reserve(hex.size() / 4);
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return out;
}

// A code of a table (hexadecimal digits only, as the patterns match them) as a number; above
// 32 bits it saturates to a value no code takes.
quint64 code(QStringView hex)
{
    quint64 value = 0;
    for (const QChar c : hex) {
        const char16_t u = c.unicode();
        // Setting bit 0x20 turns A to F into lower case, so "A" and "a" both give 10. Other
        // characters would give nonsense, hence the need for digits only.
        const int digit = u <= u'9' ? u - u'0' : (u | 0x20) - u'a' + 10;
        value = value * 16 + quint64(digit);
        // Tested after every digit, so value stays far below 64 bits and cannot wrap, however long
        // the text is.
        if (value > 0xFFFFFFFFull)
            return 0x100000000ull;
    }
    return value;
}

} // namespace

QChar _PdfDocument::_winAnsi(uchar byte)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only these 32 bytes need the table, at index byte - 128; the others are their own character
    // number.
    if (byte >= 128 && byte < 160)
        return QChar(high[byte - 128]);
    return QChar(char16_t(byte));
}

// Picks the entries out with patterns instead of reading tokens. Ranges come after single
// characters, so a range replaces an earlier text for the same code.
_PdfDocument::CMap _PdfDocument::_parseCMap(const QString &text)
{
    static const QRegularExpression charBlock(QStringLiteral("beginbfchar([\\s\\S]*?)endbfchar"));
    static const QRegularExpression charPair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]*)>"));
    static const QRegularExpression rangeBlock(QStringLiteral("beginbfrange([\\s\\S]*?)endbfrange"));
    static const QRegularExpression rangeEntry(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<([0-9A-Fa-f]*)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression arrayItem(QStringLiteral("<([0-9A-Fa-f]*)>"));

    CMap map;
    // Counts writes, not distinct codes, so a table that repeats one code also reaches the limit.
    qint64 assignments = 0;
    auto assign = [&](quint64 at, QString value) {
        if (at > 0xFFFFFFFFull)
            return;
        map.texts.insert(quint32(at), std::move(value));
        // One code above 255 makes the whole table wide, and decodeText then reads two bytes per
        // code.
        if (at > 255)
            map.wide = true;
        ++assignments;
    };
    for (auto blocks = charBlock.globalMatch(text); blocks.hasNext() && assignments < maxCMapAssignments;) {
        const QRegularExpressionMatch block = blocks.next();
        for (auto pairs = charPair.globalMatch(block.capturedView(1));
             pairs.hasNext() && assignments < maxCMapAssignments;) {
            const QRegularExpressionMatch pair = pairs.next();
            assign(code(pair.capturedView(1)), destination(pair.capturedView(2)));
        }
    }
    for (auto blocks = rangeBlock.globalMatch(text); blocks.hasNext() && assignments < maxCMapAssignments;) {
        const QRegularExpressionMatch block = blocks.next();
        for (auto entries = rangeEntry.globalMatch(block.capturedView(1));
             entries.hasNext() && assignments < maxCMapAssignments;) {
            const QRegularExpressionMatch entry = entries.next();
            const quint64 low = code(entry.capturedView(1));
            const quint64 high = code(entry.capturedView(2));
            // A range of more than 65536 codes is dropped as a whole. A reversed range passes this
            // test, but the loops below then make no turn.
            if (high >= low && high - low > 0xFFFF)
                continue;
            // Group 5 takes part only in the array form. "<01> <03> [<0041> <0042>]" sets 1 to "A"
            // and 2 to "B" and leaves 3 unset.
            if (entry.capturedStart(5) >= 0) {
                quint64 at = low;
                for (auto items = arrayItem.globalMatch(entry.capturedView(5));
                     items.hasNext() && at <= high && assignments < maxCMapAssignments; ++at)
                    assign(at, destination(items.next().capturedView(1)));
                continue;
            }
            const QString target = destination(entry.capturedView(4));
            if (target.isEmpty())
                continue;
            // Only the last code unit counts up: "<10> <12> <00660061>" gives "fa", "fb" and "fc".
            const QString prefix = target.left(target.size() - 1);
            const char32_t last = target.back().unicode();
            for (quint64 at = low; at <= high && assignments < maxCMapAssignments; ++at) {
                // Counted in 32 bits, so a step past 0xFFFF becomes a surrogate pair instead of
                // wrapping to 0.
                const char32_t c = last + char32_t(at - low);
                assign(at, prefix + QString::fromUcs4(&c, 1));
            }
        }
    }
    return map;
}

const _PdfDocument::CMap *_PdfDocument::_cmapFor(const _PdfDict *font)
{
    if (!font)
        return nullptr;
    auto cached = m_cmaps.find(font);
    // A font without a table is cached too, as an empty optional, so its stream is not looked up
    // again. The key is the font's address, so the dictionary must stay alive while the cache is
    // used.
    if (cached == m_cmaps.end()) {
        std::optional<CMap> table;
        if (const std::shared_ptr<_PdfStream> stream = resolveStream((*font)["ToUnicode"]))
            table = _parseCMap(QString::fromLatin1(decodeStream(*stream)));
        cached = m_cmaps.insert(font, std::move(table));
    }
    return cached->has_value() ? &**cached : nullptr;
}

QString _PdfDocument::decodeText(const QByteArray &bytes, const _PdfDict *font)
{
    QString out;
    const CMap *table = _cmapFor(font);
    if (table && !table->texts.isEmpty()) {
        if (table->wide) {
            // The first byte is the high one: 0x01 0x05 is code 261. Unknown codes add nothing,
            // and an odd last byte is ignored.
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                out += table->texts.value(quint32(uchar(bytes[i])) * 256 + uchar(bytes[i + 1]));
            return out;
        }
        out.reserve(bytes.size());
        for (const char byte : bytes) {
            // A lookup that tells missing from empty: a code mapped to empty text adds nothing,
            // while a missing one falls back to WinAnsi.
            const auto found = table->texts.constFind(uchar(byte));
            if (found != table->texts.constEnd())
                out += *found;
            else
                out += _winAnsi(uchar(byte));
        }
        return out;
    }
    // Reached without a font, without a table or with an empty one.
    out.reserve(bytes.size());
    for (const char byte : bytes)
        out += _winAnsi(uchar(byte));
    return out;
}
