/*
 * Turns a PDF page's content streams into an ordered list of text, fill and image events. runPage
 * joins the streams and passes them to _run, which collects operands until an operator arrives,
 * updates the graphics state and appends events; _doXObject calls _run again for nested forms. All
 * events of a page share one list and one limit, while the form budgets are counters in the
 * document and so span its pages. Image events carry a PdfImage that converts to JPEG only when
 * asked and keeps the outcome.
 */
#include "services/readers/test_report_content_interpreter.h"

#include "services/readers/jpeg_encoder.h"
#include "utils/errors.h"


#include <cmath>
#include <deque>

namespace {

// Bounds for hostile files: operands waiting for their operator, saved graphics states, events
// of one page, and form runs of the whole document. A form run for the first time is content of
// the file like a page's (bounded by the file and its inflation limits); a form drawn again, as a
// logo on every page is, reads the same bytes once more, so repeated runs have a budget of their
// own: else a small file whose forms draw each other many times over would fan out to many to the
// eighth runs.
constexpr qsizetype kMaxOperands = 4096;
constexpr qsizetype kMaxSavedStates = 65536;
constexpr qsizetype kMaxEvents = 1'000'000;
// The byte budgets count decoded form data, not the compressed size in the file.
constexpr qsizetype kMaxFirstFormBytes = 16 * 1024 * 1024;
constexpr int kMaxRepeatedFormRuns = 1024;
constexpr qsizetype kMaxRepeatedFormBytes = 512 * 1024;

bool isName(const PdfValue &value, const char *text)
{
    const PdfName *name = value.name();
    return name && name->text == QLatin1String(text);
}

// The operands of one operator, counted back from the top; the numbers dropped from the bottom
// of an overlong stack still count for "sc" and "scn".
struct Operands
{
    std::deque<PdfValue> values;
    qsizetype droppedNumbers = 0;

    void push(PdfValue value)
    {
        // Operators read from the top, so the oldest operand is the one to drop.
        if (qsizetype(values.size()) == kMaxOperands) {
            droppedNumbers += values.front().isNumber() ? 1 : 0;
            values.pop_front();
        }
        values.push_back(std::move(value));
    }
    void clear()
    {
        values.clear();
        droppedNumbers = 0;
    }
    qsizetype size() const { return qsizetype(values.size()); }
    // The n-th from the top (0 = last).
    const PdfValue &back(qsizetype n = 0) const { return values[values.size() - 1 - size_t(n)]; }
    // Callers check size() first, since an index beyond the bottom would wrap around. For "1 0 0
    // rg", number(2) is the first operand, 1.
    double number(qsizetype n) const { return back(n).number(); }
    qsizetype countNumbers() const
    {
        qsizetype count = droppedNumbers;
        for (const PdfValue &value : values)
            count += value.isNumber() ? 1 : 0;
        return count;
    }
};

} // namespace

std::optional<QByteArray> PdfImage::toJpeg()
{
    // A separate flag is needed because nullopt is a valid outcome: an image that cannot be
    // converted is not tried again.
    if (!m_converted) {
        m_jpeg = convert();
        m_converted = true;
    }
    return m_jpeg;
}

// Passes an image that is already a JPEG through, and re-encodes plain or Flate-compressed 8-bit
// gray and RGB samples. Other forms give nullopt.
std::optional<QByteArray> PdfImage::convert()
{
    const PdfDict &dict = *m_stream->dict;
    const QStringList filters = PdfDocument::_filterNames(dict["Filter"]);
    // The list must hold this filter alone; a chain that ends in DCTDecode falls through to the
    // next filter test and gives nullopt.
    if (filters == QStringList{QStringLiteral("DCTDecode")}) {
        if (isName(dict["ColorSpace"], "DeviceCMYK"))
            return std::nullopt;
        return m_document->rawData(*m_stream);
    }
    if (!filters.isEmpty() && filters != QStringList{QStringLiteral("FlateDecode")})
        return std::nullopt;
    const double width = m_document->resolveNum(dict["Width"]);
    const double height = m_document->resolveNum(dict["Height"]);
    const double bits = m_document->resolveNum(dict["BitsPerComponent"]);
    const PdfValue space = m_document->resolve(dict["ColorSpace"]);
    // A colour space given as an array has no name and is refused here.
    if (std::trunc(bits) != 8 || !space.name())
        return std::nullopt;
    // Gray and RGB only: CMYK and other spaces are left out, as CMYK JPEGs are.
    int channels = 0;
    if (space.name()->text == QLatin1String("DeviceGray"))
        channels = 1;
    else if (space.name()->text == QLatin1String("DeviceRGB"))
        channels = 3;
    else
        return std::nullopt;
    // The negated form also refuses NaN, and multiplying as doubles avoids integer overflow before
    // the size is known to be acceptable.
    if (!(width >= 1 && height >= 1) || width * height > double(maxPixels))
        return std::nullopt;
    const qint64 w = qint64(width), h = qint64(height);
    QByteArray data;
    // Data that does not decode costs only this image, not the reading of the document.
    try {
        data = m_document->decodeStream(*m_stream);
    } catch (const FormatException &) {
        return std::nullopt;
    }
    const qint64 rowBytes = w * channels;
    // Short data would make the encoder read past the buffer; surplus bytes are ignored. A 10 by 4
    // RGB image needs 30 * 4 = 120 bytes.
    if (qint64(data.size()) < rowBytes * h)
        return std::nullopt;
    return encodeJpeg(reinterpret_cast<const uchar *>(data.constData()), int(w), int(h), channels, 90);
}

std::vector<PdfEvent> PdfContentInterpreter::runPage(const PdfDict &page)
{
    // An earlier page that ended in an exception may have left events behind and the depth raised,
    // so both start afresh.
    m_events.clear();
    m_depth = 0;
    PdfValue resources = m_document.resolve(m_document.inherited(page));
    // _run dereferences the resource dictionary without a check, so there must be one, even if
    // empty.
    if (!resources.dict())
        resources = PdfValue{std::make_shared<PdfDict>()};

    QByteArray content;
    const PdfValue &contents = page["Contents"];
    if (const std::shared_ptr<PdfStream> stream = m_document.resolveStream(contents)) {
        content = m_document.decodeStream(*stream);
    } else if (const PdfValue resolved = m_document.resolve(contents);
               const PdfArray *parts = resolved.array()) {
        for (const PdfValue &part : *parts)
            if (const std::shared_ptr<PdfStream> stream = m_document.resolveStream(part)) {
                content += m_document.decodeStream(*stream);
                // Keeps tokens of adjoining streams apart: "12" at the end of one and "0" at the
                // start of the next must not read as 120.
                content += '\n';
            }
    }
    _run(content, resources, PdfGState{});
    return std::exchange(m_events, {});
}

void PdfContentInterpreter::_append(PdfEvent event)
{
    // Events of nested forms land in the same list and count as well. The exception abandons the
    // page instead of returning a shortened list.
    if (qsizetype(m_events.size()) >= kMaxEvents)
        throw FormatException(QStringLiteral("Een pagina van de PDF bevat te veel onderdelen."));
    m_events.push_back(std::move(event));
}

// Interprets one stream, for a page or a form. The state comes in by value and the stack of saved
// states is local, so a form can neither change its caller's state nor pop what the caller saved.
void PdfContentInterpreter::_run(const QByteArray &content, const PdfValue &resources, PdfGState state)
{
    PdfLexer lexer(content);
    Operands operands;
    std::vector<PdfGState> saved;
    PdfValue font; // the current font dictionary, kept alive here; null for none

    for (;;) {
        PdfValue token = lexer.next();
        if (token.isEnd())
            break;
        const PdfOp *op = token.op();
        if (!op) {
            operands.push(std::move(token));
            continue;
        }
        const QString &name = op->text;
        const qsizetype n = operands.size();
        if (name == QLatin1String("q")) {
            if (qsizetype(saved.size()) < kMaxSavedStates)
                saved.push_back(state);
        } else if (name == QLatin1String("Q")) {
            // A Q without a matching q is ignored.
            if (!saved.empty()) {
                state = saved.back();
                saved.pop_back();
            }
        } else if (name == QLatin1String("cm")) {
            if (n >= 6) {
                // Operands count from the top, so the first of the six is number(5). The new
                // matrix goes on the left: it applies to coordinates before the existing one does.
                const PdfMatrix m{operands.number(5), operands.number(4), operands.number(3),
                                  operands.number(2), operands.number(1), operands.number(0)};
                state.ctm = m.times(state.ctm);
            }
        } else if (name == QLatin1String("rg")) {
            if (n >= 3)
                state.fill = {operands.number(2), operands.number(1), operands.number(0)};
        } else if (name == QLatin1String("g")) {
            if (n >= 1)
                state.fill = {operands.number(0), operands.number(0), operands.number(0)};
        } else if (name == QLatin1String("k")) {
            if (n >= 4) {
                const double c = operands.number(3), m = operands.number(2), y = operands.number(1),
                             k = operands.number(0);
                // Each ink darkens its complement and black scales all three: c = 0.2 with k = 0.5
                // gives red 0.8 * 0.5 = 0.4.
                state.fill = {(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k)};
            }
        } else if (name == QLatin1String("sc") || name == QLatin1String("scn")) {
            // The colour space is not tracked, so the number of components decides: 3 means RGB
            // and 1 gray. With another count, such as the 4 of CMYK, the previous fill stays.
            const qsizetype numbers = operands.countNumbers();
            if (numbers == 3 && n >= 3)
                state.fill = {operands.number(2), operands.number(1), operands.number(0)};
            else if (numbers == 1 && n >= 1)
                state.fill = {operands.number(0), operands.number(0), operands.number(0)};
        } else if (name == QLatin1String("f") || name == QLatin1String("F") || name == QLatin1String("f*") ||
                   name == QLatin1String("B") || name == QLatin1String("B*") || name == QLatin1String("b") ||
                   name == QLatin1String("b*")) {
            // Near-white fills leave no event. All three components must exceed 0.99, so (1, 1,
            // 0.9) is still reported.
            if (!(state.fill[0] > 0.99 && state.fill[1] > 0.99 && state.fill[2] > 0.99))
                _append(PdfFillEvent{state.fill});
        } else if (name == QLatin1String("Tf")) {
            if (n >= 2) {
                const PdfValue fonts = m_document.resolve((*resources.dict())["Font"]);
                // The size is on top and the font name below it. A name that leads to no
                // dictionary clears the font, while a missing Font dictionary keeps the current
                // one.
                const PdfName *fontName = operands.back(1).name();
                if (fonts.dict() && fontName) {
                    const PdfValue chosen = m_document.resolve((*fonts.dict())[fontName->text]);
                    font = chosen.dict() ? chosen : PdfValue{};
                }
            }
        } else if (name == QLatin1String("Tj") || name == QLatin1String("'") || name == QLatin1String("\"")) {
            // The string is the last operand of all three operators; the two spacing numbers that
            // precede it for the double quote are not used.
            if (n >= 1)
                _show(operands.back(), font.dict());
        } else if (name == QLatin1String("TJ")) {
            if (n >= 1)
                if (const PdfArray *parts = operands.back().array()) {
                    // The strings are joined before decoding and the position adjustments between
                    // them dropped, so [(Te) -20 (st)] gives one event for "Test".
                    QByteArray joined;
                    for (const PdfValue &part : *parts)
                        if (const QByteArray *bytes = part.string())
                            joined += *bytes;
                    _show(PdfValue{joined}, font.dict());
                }
        } else if (name == QLatin1String("Do")) {
            if (n >= 1)
                if (const PdfName *xobject = operands.back().name())
                    _doXObject(xobject->text, resources, state);
        } else if (name == QLatin1String("BI")) {
            // The image's binary data follows in the same stream and would otherwise be read as
            // tokens.
            lexer.skipInlineImage();
        }
        // Also reached for operators not handled above, so that their operands do not leak into
        // the next one.
        operands.clear();
    }
}

void PdfContentInterpreter::_show(const PdfValue &operand, const PdfDict *font)
{
    if (const QByteArray *bytes = operand.string())
        _append(PdfTextEvent{m_document.decodeText(*bytes, font)});
}

// Draws a named XObject: an image becomes an event, a form runs through _run. A name that cannot
// be resolved, or another subtype, is passed over silently.
void PdfContentInterpreter::_doXObject(const QString &name, const PdfValue &resources, const PdfGState &state)
{
    const PdfDict *resourceDict = resources.dict();
    if (!resourceDict)
        return;
    const PdfValue xobjects = m_document.resolve((*resourceDict)["XObject"]);
    if (!xobjects.dict())
        return;
    const std::shared_ptr<PdfStream> stream = m_document.resolveStream((*xobjects.dict())[name]);
    if (!stream)
        return;
    const PdfDict &dict = *stream->dict;
    const PdfValue subtype = m_document.resolve(dict["Subtype"]);
    if (!subtype.name())
        return;
    const PdfMatrix &m = state.ctm;
    if (subtype.name()->text == QLatin1String("Image")) {
        // Maps the corners (0,0) and (1,1) of the unit square in which images are drawn. With a =
        // 200, d = 100, e = 50 and b = c = 0, the left edge is 50, the width 200 and the height
        // 100. A mirrored image with a = -200 and e = 250 gives the same edge through the minimum.
        const double x0 = m.e, x1 = m.a + m.c + m.e;
        _append(PdfImageEvent{std::make_shared<PdfImage>(stream, &m_document), std::min(x0, x1),
                              std::abs(m.a + m.c), std::abs(m.b + m.d)});
        return;
    }
    const bool repeated = m_document.formsRun.contains(stream.get());
    // The depth limit ends a form that draws itself, directly or through others.
    if (subtype.name()->text != QLatin1String("Form") || m_depth >= maxFormDepth ||
        (repeated && m_document.repeatedFormRuns >= kMaxRepeatedFormRuns))
        return;
    PdfMatrix matrix = m;
    const PdfValue formMatrix = m_document.resolve(dict["Matrix"]);
    if (const PdfArray *entries = formMatrix.array(); entries && entries->size() == 6) {
        double v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = m_document.resolveNum((*entries)[size_t(i)]);
        // The form's own matrix applies first, then the one in force where it is drawn. Without
        // six entries it is left out.
        matrix = PdfMatrix{v[0], v[1], v[2], v[3], v[4], v[5]}.times(m);
    }
    PdfValue formResources = m_document.resolve(dict["Resources"]);
    // A form without resources looks up its names in those of the stream that draws it.
    if (!formResources.dict())
        formResources = resources;
    const QByteArray data = m_document.decodeStream(*stream);
    if (repeated) {
        // Over budget, the form is skipped and the page goes on. A form of 200 KB charges its
        // first run to the other budget, then repeats twice; a third repeat would make 600 KB,
        // above 512.
        if (m_document.repeatedFormBytes + data.size() > kMaxRepeatedFormBytes)
            return;
        m_document.repeatedFormBytes += data.size();
        ++m_document.repeatedFormRuns;
    } else {
        if (m_document.firstFormBytes + data.size() > kMaxFirstFormBytes)
            return;
        m_document.firstFormBytes += data.size();
        // Recorded before it runs, so that a form drawing itself already counts as repeated on the
        // first nested call.
        m_document.formsRun.insert(stream.get());
    }
    ++m_depth;
    // Only the matrix and the fill colour are handed down.
    _run(data, formResources, PdfGState{matrix, state.fill});
    --m_depth;
}
