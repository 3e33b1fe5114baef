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
struct _Matrix
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix followed by the other.
    _Matrix times(const _Matrix &o) const
    {
        return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
                c * o.b + d * o.d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
    }
};

using _Rgb = std::array<double, 3>;

struct _GState
{
    _Matrix ctm;
    _Rgb fill{0, 0, 0};
};

// An image XObject placed on a page; converted to JPEG only when asked, at most once.
class _PdfImage
{
public:
    _PdfImage(std::shared_ptr<_PdfStream> stream, _PdfDocument *document)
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

    std::shared_ptr<_PdfStream> m_stream;
    _PdfDocument *m_document = nullptr;
    std::optional<QByteArray> m_jpeg;
    bool m_converted = false;
};

struct _TextEvent
{
    QString text;
};
struct _FillEvent
{
    _Rgb color;
};
struct _ImageEvent
{
    std::shared_ptr<_PdfImage> image;
    double x = 0, width = 0, height = 0;
};
using _Event = std::variant<_TextEvent, _FillEvent, _ImageEvent>;

class _ContentInterpreter
{
public:
    // Form XObjects nest at most this deep.
    static constexpr int maxFormDepth = 8;

    explicit _ContentInterpreter(_PdfDocument &document) : m_document(document) {}

    // The events of one page, in content-stream order.
    std::vector<_Event> runPage(const _PdfDict &page);

private:
    void _run(const QByteArray &content, const _PdfValue &resources, _GState state);
    void _doXObject(const QString &name, const _PdfValue &resources, const _GState &state);
    void _show(const _PdfValue &operand, const _PdfDict *font);
    // Throws FormatException beyond the events one page may give.
    void _append(_Event event);

    _PdfDocument &m_document;
    std::vector<_Event> m_events;
    int m_depth = 0;
};
