/*
 * Finds a PDF's objects by scanning the bytes for object headers, without a cross-reference table,
 * then parses them on demand to give pages, stream data and decoded text. The constructor fills
 * the index of offsets; object() parses at such an offset, caches the value and records a stream
 * beside it, so a stream is known only once its number has been loaded. References, the page walk
 * and font tables all go through object(). Caches, the set of numbers being loaded and the count
 * of decoded bytes are plain members changed during reads, so calls on one document must not
 * overlap between threads.
 */
#include "services/readers/test_report_document.h"

#include "utils/errors.h"

#include <QRegularExpression>

#include <limits>

#include <zlib.h>

namespace {

const QString kNotAPdf = QStringLiteral("Dit lijkt geen (leesbare) PDF te zijn.");

bool isName(const PdfValue &value, const char *text)
{
    const PdfName *name = value.name();
    return name && name->text == QLatin1String(text);
}

} // namespace

PdfDocument::PdfDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    // A number must follow a line start, white space or ">", so ">>12 0 obj" counts as a header
    // but "x12 0 obj" does not.
    static const QRegularExpression header(QStringLiteral("(?:^|[\\s>])(\\d+)\\s+\\d+\\s+obj\\b"),
                                           QRegularExpression::MultilineOption);
    // Latin-1 turns one byte into one character, so match positions in the text are also offsets
    // in m_bytes. A multi-byte decoding would shift them.
    const QString text = QString::fromLatin1(m_bytes);
    auto it = header.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const qint64 number = match.capturedView(1).toLongLong(&ok);
        // The offset kept is just past "obj", where the object's value begins. A later header with
        // the same number replaces the earlier one, so the last revision in an updated file wins.
        // Numbers too large for 64 bits are skipped.
        if (ok)
            m_index.insert(number, match.capturedEnd(0));
    }
    if (m_index.isEmpty())
        throw FormatException(kNotAPdf);
}

PdfValue PdfDocument::object(qint64 number)
{
    if (auto cached = m_cache.constFind(number); cached != m_cache.constEnd())
        return *cached;
    const auto position = m_index.constFind(number);
    // A number without header, or one asked for while it loads (a Length that leads back to
    // its own object), is null.
    if (position == m_index.constEnd() || m_loading.contains(number))
        return {};
    // Marked before parsing, because resolving Length below can call this method again for the
    // same number.
    m_loading.insert(number);
    PdfLexer lexer(m_bytes, *position);
    PdfValue value = lexer.parseObject();
    if (value.isEnd())
        value = {};
    if (const PdfDict *dict = value.dict(); dict && lexer.peekKeyword()) {
        const qsizetype start = lexer.streamStart();
        // Length may be a reference to another object, which is then loaded in the middle of this
        // one. When it leads back here the result is null and the search below finds the size.
        const PdfValue length = resolve((*dict)["Length"]);
        qsizetype size = -1;
        if (length.isNumber()) {
            // A Length is believed only when the data it claims fits in the rest of the file; zero
            // is accepted.
            const double n = length.number();
            if (n >= 0 && n <= double(m_bytes.size() - start))
                size = qsizetype(n);
        }
        // Without a usable Length the data runs to the next "endstream", less the line ends before
        // it: "abc\r\n" gives 3 bytes. If the keyword is missing too, it runs to the end of the
        // file, untrimmed.
        if (size < 0) {
            const qsizetype end = m_bytes.indexOf("endstream", start);
            qsizetype stop = end < 0 ? m_bytes.size() : end;
            while (end >= 0 && stop > start && (m_bytes[stop - 1] == '\r' || m_bytes[stop - 1] == '\n'))
                --stop;
            size = stop - start;
        }
        auto stream = std::make_shared<PdfStream>();
        stream->dict = std::get<std::shared_ptr<PdfDict>>(value.v);
        stream->start = start;
        stream->length = size;
        m_streams.insert(number, stream);
    }
    m_loading.remove(number);
    m_cache.insert(number, value);
    return value;
}

std::shared_ptr<PdfStream> PdfDocument::stream(qint64 number)
{
    // Called for its side effect: loading the object is what fills m_streams.
    object(number);
    return m_streams.value(number);
}

PdfValue PdfDocument::resolve(const PdfValue &value)
{
    PdfValue current = value;
    // The bound ends chains that loop, such as an object 5 that holds only a reference to 5. The
    // result is then still a reference, so callers must check the kind they get.
    for (int step = 0; step < maxSteps; ++step) {
        const PdfRef *ref = current.ref();
        if (!ref)
            break;
        current = object(ref->number);
    }
    return current;
}

double PdfDocument::resolveNum(const PdfValue &value)
{
    return resolve(value).number();
}

QStringList PdfDocument::_filterNames(const PdfValue &filter)
{
    if (const PdfName *name = filter.name())
        return {name->text};
    QStringList names;
    if (const PdfArray *array = filter.array())
        for (const PdfValue &item : *array)
            if (const PdfName *name = item.name())
                names << name->text;
    return names;
}

std::optional<QByteArray> PdfDocument::inflate(const QByteArray &data, int windowBits, qsizetype limit)
{
    // zlib counts its input in a uInt, so a larger size would be cut off in the cast below.
    if (quint64(data.size()) > quint64(std::numeric_limits<uInt>::max()))
        return std::nullopt;
    // Zeroed fields make zlib use its own allocator. After a successful init, each way out has to
    // call inflateEnd, also before a throw, as z_stream frees nothing itself.
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        return std::nullopt;
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && zs.avail_out == 0)) {
            inflateEnd(&zs);
            return std::nullopt;
        }
        const qsizetype produced = qsizetype(sizeof chunk - zs.avail_out);
        // Tested before appending, so the output never grows past the limit. With a limit of 0 the
        // first byte produced throws.
        if (out.size() + produced > limit) {
            inflateEnd(&zs);
            throw FormatException(QStringLiteral("Een gecomprimeerd deel van de PDF is te groot."));
        }
        out.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            // The data ended before the stream did.
            inflateEnd(&zs);
            return std::nullopt;
        }
    }
    inflateEnd(&zs);
    return out;
}

QByteArray PdfDocument::decodeStream(const PdfStream &stream)
{
    QByteArray data = rawData(stream);
    for (const QString &filter : _filterNames(resolve((*stream.dict)["Filter"]))) {
        // Filters apply in order and decoding stops at the first one that is not Flate. A DCT
        // image therefore comes back still as JPEG data, and the caller has to look at the filters
        // itself.
        if (filter != QLatin1String("FlateDecode") && filter != QLatin1String("Fl"))
            break;
        // The smaller of the stream's cap and what the document has left: after 230 MiB decoded,
        // only 26 MiB remain for the next stream.
        const qsizetype limit = qMin(maxStreamBytes, maxDocumentBytes - m_decoded);
        std::optional<QByteArray> inflated = inflate(data, 15, limit);
        // Second try without the two-byte zlib header, as raw deflate. This reads data whose
        // header or closing checksum is wrong, since raw deflate checks neither.
        if (!inflated)
            inflated = inflate(data.mid(2), -15, limit);
        if (!inflated)
            throw FormatException(QStringLiteral("Een gecomprimeerd deel van de PDF is beschadigd."));
        // Counted per filter and per call, so decoding the same stream again uses up the
        // document's budget again.
        m_decoded += inflated->size();
        data = std::move(*inflated);
    }
    return data;
}

std::vector<std::shared_ptr<PdfDict>> PdfDocument::pages()
{
    std::shared_ptr<PdfDict> catalog;
    // The last trailer belongs to the newest revision of a file with appended updates; 7 is the
    // length of the keyword.
    const qsizetype trailer = m_bytes.lastIndexOf("trailer");
    if (trailer >= 0) {
        PdfLexer lexer(m_bytes, trailer + 7);
        const PdfValue dict = lexer.parseObject();
        if (const PdfDict *d = dict.dict()) {
            const PdfValue root = resolve((*d)["Root"]);
            if (root.dict())
                catalog = std::get<std::shared_ptr<PdfDict>>(root.v);
        }
    }
    // Without a trailer that leads to a root dictionary, all objects are loaded in search of a
    // catalog. The hash has no useful order, so offsets are compared and the catalog latest in the
    // file wins.
    if (!catalog) {
        qsizetype best = -1;
        const QList<qint64> numbers = m_index.keys();
        for (qint64 number : numbers) {
            const PdfValue value = object(number);
            const PdfDict *d = value.dict();
            if (d && isName((*d)["Type"], "Catalog") && m_index.value(number) > best) {
                best = m_index.value(number);
                catalog = std::get<std::shared_ptr<PdfDict>>(value.v);
            }
        }
    }
    std::vector<std::shared_ptr<PdfDict>> out;
    if (!catalog)
        return out;
    // Nodes are recognised by address. This works because the cache hands out the same shared
    // dictionary whenever a number is asked for.
    QSet<const PdfDict *> seen;
    walk((*catalog)["Pages"], 0, out, seen);
    return out;
}

void PdfDocument::walk(const PdfValue &node, int depth, std::vector<std::shared_ptr<PdfDict>> &out,
                       QSet<const PdfDict *> &seen)
{
    if (depth > maxSteps)
        return;
    const PdfValue resolved = resolve(node);
    const PdfDict *dict = resolved.dict();
    // A node met twice (a tree whose kids lead back up) is walked once.
    if (!dict || seen.contains(dict))
        return;
    seen.insert(dict);
    const PdfValue &type = (*dict)["Type"];
    // A missing Type is allowed: such a node is walked through its Kids like an inner node, but is
    // not itself added as a page.
    if (!type.isNull() && !type.name())
        throw FormatException(QStringLiteral("Onleesbare paginastructuur in de PDF."));
    if (isName(type, "Page")) {
        out.push_back(std::get<std::shared_ptr<PdfDict>>(resolved.v));
        return;
    }
    const PdfValue kids = resolve((*dict)["Kids"]);
    if (const PdfArray *array = kids.array())
        for (const PdfValue &kid : *array)
            walk(kid, depth + 1, out, seen);
}

PdfValue PdfDocument::inherited(const PdfDict &page)
{
    const PdfDict *current = &page;
    // Owns the parent dictionary that current points into; without it the pointer could outlive
    // the resolved value.
    PdfValue holder;
    for (int i = 0; i < maxSteps && current; ++i) {
        // The nearest dictionary with the key wins, so a page's own resources hide those of its
        // parents entirely; they are not merged.
        if (current->contains(QStringLiteral("Resources")))
            return (*current)["Resources"];
        holder = resolve((*current)["Parent"]);
        current = holder.dict();
    }
    return {};
}

std::shared_ptr<PdfStream> PdfDocument::resolveStream(const PdfValue &value)
{
    PdfValue current = value;
    // Follows references as resolve() does but remembers the last number, because streams are
    // stored by object number and the dictionary alone does not tell it. A value that is no
    // reference leaves -1 and gives null.
    qint64 last = -1;
    for (int step = 0; step < maxSteps; ++step) {
        const PdfRef *ref = current.ref();
        if (!ref)
            break;
        last = ref->number;
        current = object(last);
    }
    if (last < 0 || !current.dict())
        return nullptr;
    return m_streams.value(last);
}

// ---- Text decoding: ToUnicode tables and WinAnsi. ----

namespace {

// A destination string of a table as text: each complete group of four hexadecimal digits is one
// UTF-16 code unit; exactly two digits are the one character of that byte.
QString destination(QStringView hex)
{
    if (hex.size() == 2)
        return QChar(char16_t(hex.toUShort(nullptr, 16)));
    QString out;
    out.reserve(hex.size() / 4);
    // "D83DDE00" becomes two units, a surrogate pair for one character. Digits left over after the
    // last full group are dropped.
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
        // Setting bit 0x20 folds upper case to lower, so "A" and "a" both give 10.
        const int digit = u <= u'9' ? u - u'0' : (u | 0x20) - u'a' + 10;
        value = value * 16 + quint64(digit);
        // Tested after each digit, so a very long string returns before the 64-bit value can
        // overflow.
        if (value > 0xFFFFFFFFull)
            return 0x100000000ull;
    }
    return value;
}

} // namespace

QChar PdfDocument::_winAnsi(uchar byte)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only bytes 128 to 159 differ from Latin-1: 0x92 is entry 18, the right single quotation mark
    // U+2019.
    if (byte >= 128 && byte < 160)
        return QChar(high[byte - 128]);
    return QChar(char16_t(byte));
}

PdfDocument::CMap PdfDocument::_parseCMap(const QString &text)
{
    static const QRegularExpression charBlock(QStringLiteral("beginbfchar([\\s\\S]*?)endbfchar"));
    static const QRegularExpression charPair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]*)>"));
    static const QRegularExpression rangeBlock(QStringLiteral("beginbfrange([\\s\\S]*?)endbfrange"));
    static const QRegularExpression rangeEntry(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<([0-9A-Fa-f]*)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression arrayItem(QStringLiteral("<([0-9A-Fa-f]*)>"));

    CMap map;
    qint64 assignments = 0;
    auto assign = [&](quint64 at, QString value) {
        // Drops the saturated value from code().
        if (at > 0xFFFFFFFFull)
            return;
        map.texts.insert(quint32(at), std::move(value));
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
    // Ranges come after single characters, so where both assign a code the range wins.
    for (auto blocks = rangeBlock.globalMatch(text); blocks.hasNext() && assignments < maxCMapAssignments;) {
        const QRegularExpressionMatch block = blocks.next();
        for (auto entries = rangeEntry.globalMatch(block.capturedView(1));
             entries.hasNext() && assignments < maxCMapAssignments;) {
            const QRegularExpressionMatch entry = entries.next();
            const quint64 low = code(entry.capturedView(1));
            const quint64 high = code(entry.capturedView(2));
            // Skips ranges of more than 65536 codes. The first test keeps the unsigned subtraction
            // from wrapping; a reversed range passes on but assigns nothing.
            if (high >= low && high - low > 0xFFFF)
                continue;
            // The start is tested, not the text, so an empty array still counts as the array form.
            // Its items go to low, low + 1 and so on; items beyond high are ignored.
            if (entry.capturedStart(5) >= 0) {
                quint64 at = low;
                for (auto items = arrayItem.globalMatch(entry.capturedView(5));
                     items.hasNext() && at <= high && assignments < maxCMapAssignments; ++at)
                    assign(at, destination(items.next().capturedView(1)));
                continue;
            }
            const QString target = destination(entry.capturedView(4));
            // An empty target has no last character to count up from.
            if (target.isEmpty())
                continue;
            const QString prefix = target.left(target.size() - 1);
            const char32_t last = target.back().unicode();
            for (quint64 at = low; at <= high && assignments < maxCMapAssignments; ++at) {
                // Only the last unit counts up: codes 10 to 12 with target "A" give "A", "B" and
                // "C".
                const char32_t c = last + char32_t(at - low);
                assign(at, prefix + QString::fromUcs4(&c, 1));
            }
        }
    }
    return map;
}

const PdfDocument::CMap *PdfDocument::_cmapFor(const PdfDict *font)
{
    if (!font)
        return nullptr;
    // Keyed by address, so a font dictionary must stay alive as long as the document is used.
    // Fonts without a table are cached too, as an empty optional.
    auto cached = m_cmaps.find(font);
    if (cached == m_cmaps.end()) {
        std::optional<CMap> table;
        if (const std::shared_ptr<PdfStream> stream = resolveStream((*font)["ToUnicode"]))
            table = _parseCMap(QString::fromLatin1(decodeStream(*stream)));
        cached = m_cmaps.insert(font, std::move(table));
    }
    // Points into the hash, where a later insertion may move the entry; use it before asking for
    // another font.
    return cached->has_value() ? &**cached : nullptr;
}

QString PdfDocument::decodeText(const QByteArray &bytes, const PdfDict *font)
{
    QString out;
    const CMap *table = _cmapFor(font);
    if (table && !table->texts.isEmpty()) {
        if (table->wide) {
            // High byte first: bytes 1 and 2 form code 258. Codes without an entry add nothing,
            // and an odd last byte is ignored.
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                out += table->texts.value(quint32(uchar(bytes[i])) * 256 + uchar(bytes[i + 1]));
            return out;
        }
        out.reserve(bytes.size());
        for (const char byte : bytes) {
            const auto found = table->texts.constFind(uchar(byte));
            // In a one-byte table, unlike a wide one, a code without an entry falls back to
            // WinAnsi.
            if (found != table->texts.constEnd())
                out += *found;
            else
                out += _winAnsi(uchar(byte));
        }
        return out;
    }
    out.reserve(bytes.size());
    for (const char byte : bytes)
        out += _winAnsi(uchar(byte));
    return out;
}
