#include "services/readers/test_report_document.h"

#include "utils/errors.h"

#include <QRegularExpression>

#include <limits>

#include <zlib.h>

namespace {

const QString kNotAPdf = QStringLiteral("Dit lijkt geen (leesbare) PDF te zijn.");

bool isName(const _PdfValue &value, const char *text)
{
    const _PdfName *name = value.name();
    return name && name->text == QLatin1String(text);
}

} // namespace

_PdfDocument::_PdfDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    static const QRegularExpression header(QStringLiteral("(?:^|[\\s>])(\\d+)\\s+\\d+\\s+obj\\b"),
                                           QRegularExpression::MultilineOption);
    const QString text = QString::fromLatin1(m_bytes);
    auto it = header.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const qint64 number = match.capturedView(1).toLongLong(&ok);
        if (ok)
            m_index.insert(number, match.capturedEnd(0));
    }
    if (m_index.isEmpty())
        throw FormatException(kNotAPdf);
}

_PdfValue _PdfDocument::object(qint64 number)
{
    if (auto cached = m_cache.constFind(number); cached != m_cache.constEnd())
        return *cached;
    const auto position = m_index.constFind(number);
    // A number without header, or one asked for while it loads (a Length that leads back to
    // its own object), is null.
    if (position == m_index.constEnd() || m_loading.contains(number))
        return {};
    m_loading.insert(number);
    _Lexer lexer(m_bytes, *position);
    _PdfValue value = lexer.parseObject();
    if (value.isEnd())
        value = {};
    if (const _PdfDict *dict = value.dict(); dict && lexer.peekKeyword()) {
        const qsizetype start = lexer.streamStart();
        const _PdfValue length = resolve((*dict)["Length"]);
        qsizetype size = -1;
        if (length.isNumber()) {
            const double n = length.number();
            if (n >= 0 && n <= double(m_bytes.size() - start))
                size = qsizetype(n);
        }
        if (size < 0) {
            const qsizetype end = m_bytes.indexOf("endstream", start);
            qsizetype stop = end < 0 ? m_bytes.size() : end;
            while (end >= 0 && stop > start && (m_bytes[stop - 1] == '\r' || m_bytes[stop - 1] == '\n'))
                --stop;
            size = stop - start;
        }
        auto stream = std::make_shared<_PdfStream>();
        stream->dict = std::get<std::shared_ptr<_PdfDict>>(value.v);
        stream->start = start;
        stream->length = size;
        m_streams.insert(number, stream);
    }
    m_loading.remove(number);
    m_cache.insert(number, value);
    return value;
}

std::shared_ptr<_PdfStream> _PdfDocument::stream(qint64 number)
{
    object(number);
    return m_streams.value(number);
}

_PdfValue _PdfDocument::resolve(const _PdfValue &value)
{
    _PdfValue current = value;
    for (int step = 0; step < maxSteps; ++step) {
        const _PdfRef *ref = current.ref();
        if (!ref)
            break;
        current = object(ref->number);
    }
    return current;
}

double _PdfDocument::resolveNum(const _PdfValue &value)
{
    return resolve(value).number();
}

QStringList _PdfDocument::_filterNames(const _PdfValue &filter)
{
    if (const _PdfName *name = filter.name())
        return {name->text};
    QStringList names;
    if (const _PdfArray *array = filter.array())
        for (const _PdfValue &item : *array)
            if (const _PdfName *name = item.name())
                names << name->text;
    return names;
}

std::optional<QByteArray> _PdfDocument::inflate(const QByteArray &data, int windowBits, qsizetype limit)
{
    if (quint64(data.size()) > quint64(std::numeric_limits<uInt>::max()))
        return std::nullopt;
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

QByteArray _PdfDocument::decodeStream(const _PdfStream &stream)
{
    QByteArray data = rawData(stream);
    for (const QString &filter : _filterNames(resolve((*stream.dict)["Filter"]))) {
        if (filter != QLatin1String("FlateDecode") && filter != QLatin1String("Fl"))
            break;
        const qsizetype limit = qMin(maxStreamBytes, maxDocumentBytes - m_decoded);
        std::optional<QByteArray> inflated = inflate(data, 15, limit);
        if (!inflated)
            inflated = inflate(data.mid(2), -15, limit);
        if (!inflated)
            throw FormatException(QStringLiteral("Een gecomprimeerd deel van de PDF is beschadigd."));
        m_decoded += inflated->size();
        data = std::move(*inflated);
    }
    return data;
}

std::vector<std::shared_ptr<_PdfDict>> _PdfDocument::pages()
{
    std::shared_ptr<_PdfDict> catalog;
    const qsizetype trailer = m_bytes.lastIndexOf("trailer");
    if (trailer >= 0) {
        _Lexer lexer(m_bytes, trailer + 7);
        const _PdfValue dict = lexer.parseObject();
        if (const _PdfDict *d = dict.dict()) {
            const _PdfValue root = resolve((*d)["Root"]);
            if (root.dict())
                catalog = std::get<std::shared_ptr<_PdfDict>>(root.v);
        }
    }
    if (!catalog) {
        qsizetype best = -1;
        const QList<qint64> numbers = m_index.keys();
        for (qint64 number : numbers) {
            const _PdfValue value = object(number);
            const _PdfDict *d = value.dict();
            if (d && isName((*d)["Type"], "Catalog") && m_index.value(number) > best) {
                best = m_index.value(number);
                catalog = std::get<std::shared_ptr<_PdfDict>>(value.v);
            }
        }
    }
    std::vector<std::shared_ptr<_PdfDict>> out;
    if (!catalog)
        return out;
    QSet<const _PdfDict *> seen;
    walk((*catalog)["Pages"], 0, out, seen);
    return out;
}

void _PdfDocument::walk(const _PdfValue &node, int depth, std::vector<std::shared_ptr<_PdfDict>> &out,
                        QSet<const _PdfDict *> &seen)
{
    if (depth > maxSteps)
        return;
    const _PdfValue resolved = resolve(node);
    const _PdfDict *dict = resolved.dict();
    // A node met twice (a tree whose kids lead back up) is walked once.
    if (!dict || seen.contains(dict))
        return;
    seen.insert(dict);
    const _PdfValue &type = (*dict)["Type"];
    if (!type.isNull() && !type.name())
        throw FormatException(QStringLiteral("Onleesbare paginastructuur in de PDF."));
    if (isName(type, "Page")) {
        out.push_back(std::get<std::shared_ptr<_PdfDict>>(resolved.v));
        return;
    }
    const _PdfValue kids = resolve((*dict)["Kids"]);
    if (const _PdfArray *array = kids.array())
        for (const _PdfValue &kid : *array)
            walk(kid, depth + 1, out, seen);
}

_PdfValue _PdfDocument::inherited(const _PdfDict &page)
{
    const _PdfDict *current = &page;
    _PdfValue holder;
    for (int i = 0; i < maxSteps && current; ++i) {
        if (current->contains(QStringLiteral("Resources")))
            return (*current)["Resources"];
        holder = resolve((*current)["Parent"]);
        current = holder.dict();
    }
    return {};
}

std::shared_ptr<_PdfStream> _PdfDocument::resolveStream(const _PdfValue &value)
{
    _PdfValue current = value;
    qint64 last = -1;
    for (int step = 0; step < maxSteps; ++step) {
        const _PdfRef *ref = current.ref();
        if (!ref)
            break;
        last = ref->number;
        current = object(last);
    }
    if (last < 0 || !current.dict())
        return nullptr;
    return m_streams.value(last);
}
