#pragma once

// The content interpreter of the test-report reader: one page's content stream turned into an
// ordered list of shown texts, non-white fills and placed images. Nothing is drawn; positions of
// texts are not kept. Internal to the reader.

#include "services/readers/test_report_document.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A transformation matrix [a b c d e f]: (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
struct PdfMatrix
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix followed by the other.
    PdfMatrix times(const PdfMatrix &o) const
    {
        return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
                c * o.b + d * o.d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
    }
};

using PdfRgb = std::array<double, 3>;

struct PdfGState
{
    PdfMatrix ctm;
    PdfRgb fill{0, 0, 0};
};

// An image XObject placed on a page; converted to JPEG only when asked, at most once.
class PdfImage
{
public:
    PdfImage(std::shared_ptr<PdfStream> stream, PdfDocument *document)
        : m_stream(std::move(stream)), m_document(document)
    {
    }
    // The JPEG bytes: a DCT image as embedded (not CMYK), an 8-bit gray or RGB Flate image
    // encoded at quality 90; none for anything else.
    std::optional<QByteArray> toJpeg();

    // Pixels an image may have: a bound for hostile sizes.
    static constexpr qint64 maxPixels = 64'000'000;

private:
    std::optional<QByteArray> convert();

    std::shared_ptr<PdfStream> m_stream;
    PdfDocument *m_document = nullptr;
    std::optional<QByteArray> m_jpeg;
    bool m_converted = false;
};

struct PdfTextEvent
{
    QString text;
};
struct PdfFillEvent
{
    PdfRgb color;
};
struct PdfImageEvent
{
    std::shared_ptr<PdfImage> image;
    double x = 0, width = 0, height = 0;
};
using PdfEvent = std::variant<PdfTextEvent, PdfFillEvent, PdfImageEvent>;

class PdfContentInterpreter
{
public:
    // Form XObjects nest at most this deep.
    static constexpr int maxFormDepth = 8;

    explicit PdfContentInterpreter(PdfDocument &document) : m_document(document) {}

    // The events of one page, in content-stream order.
    std::vector<PdfEvent> runPage(const PdfDict &page);

private:
    void _run(const QByteArray &content, const PdfValue &resources, PdfGState state);
    void _doXObject(const QString &name, const PdfValue &resources, const PdfGState &state);
    void _show(const PdfValue &operand, const PdfDict *font);
    // Throws FormatException beyond the events one page may give.
    void _append(PdfEvent event);

    PdfDocument &m_document;
    std::vector<PdfEvent> m_events;
    int m_depth = 0;
};
