#pragma once

// Picture blocks of the report engine: photos and images, QR codes, and free vector drawing.

#include "services/report/pdf_layout_block.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdf {

// How an image fills its rectangle.
enum class Fit {
    contain, // whole image, aspect kept, centred
    cover,   // fills the rectangle, aspect kept, centred, excess cut off
    fill,    // stretched to the rectangle
};

// The height of an image block: fixed, or the aspect height at the width (at most
// maxHeight), or, with a flex share, what a fixed page leaves over.
struct ImageSize
{
    std::optional<double> height;
    std::optional<double> maxHeight;
    double flex = 0;
    // Where a contained picture sits in its rectangle.
    Qt::Alignment alignment = Qt::AlignCenter;
};

// An image drawn into a rectangle. A photo file is decoded only at paint time, upright as
// its EXIF orientation says and at most twice its printed size (decoded scaled, so very
// large scans still print); an image given as a QImage (a rasterised PDF page, a logo) is
// drawn as it is. The height is fixed, or follows the aspect at the measured width
// (limited by maxHeight), or, with a flex share, the height a fixed page leaves over.
class Image : public Block
{
public:
    using Size = ImageSize;
    // A photo file; a file that is no readable image throws ReportException when measured.
    static std::shared_ptr<Image> fromFile(const QString &path, Fit fit, Size size = {});
    // An image drawn as it is.
    static std::shared_ptr<Image> fromImage(const QImage &image, Fit fit, Size size = {});
    // PNG or JPEG bytes; anything else throws ReportException. The same bytes given again
    // give the same picture, stored once in the PDF however often it is drawn.
    static std::shared_ptr<Image> fromBytes(const QByteArray &bytes, Fit fit, Size size = {});

    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    double flex() const override { return m_size.flex; }
    void collectImages(std::vector<Image *> &images) override { images.push_back(this); }
    // The same picture drawn at `factor` of its size in the rectangle it is given, placed as
    // its alignment says.
    BlockPtr withPicturesScaled(double factor) override;

    // The upright size of the source in pixels.
    QSize sourceSize() const { return m_sourceSize; }
    // Decodes the photo for the rectangle it will be painted in (thread-safe per image).
    void prepare(const QSizeF &printed);
    // The rectangle the picture takes inside rect for this fit.
    QRectF pictureRect(const QRectF &rect) const;
    // The message thrown when the photo cannot be decoded (empty: one naming the file).
    void setFoutmelding(const QString &melding) { m_foutmelding = melding; }

    // The photo file, empty for a picture given as it is.
    const QString &path() const { return m_path; }
    // The most pixels worth decoding for the rectangle it will be painted in.
    QSize decodePixels(const QSizeF &printed) const;
    // The message a photo that cannot be decoded ends the report with.
    QString decodeError() const;
    // Paints `decoded` (the photo of the same file, decoded once for every place it is drawn)
    // until released, whatever the size it is painted at; the PDF stores it once.
    void usePicture(const QImage &decoded);
    void releasePicture();

private:
    Image() = default;
    QString m_path;
    QString m_foutmelding;
    QImage m_image; // given, or decoded by prepare()
    QSizeF m_preparedFor;
    bool m_shared = false; // m_image is handed in by usePicture()
    QSize m_sourceSize;
    Fit m_fit = Fit::contain;
    Size m_size;
    double m_factor = 1;
};

// Decodes a photo upright (EXIF) at no more than `maxPixels` (in upright orientation),
// scaled while decoding. A null image when the file is no readable image.
QImage loadPhoto(const QString &path, const QSize &maxPixels);

// The bytes of a logo file, checked to be a picture that Image::fromBytes takes. A file that
// cannot be opened, or holds no PNG or JPEG picture, throws ReportException naming the file.
QByteArray readLogo(const QString &path);

// QR error-correction levels.
enum class QrLevel { low, medium, quartile, high };

// A QR code of the text, drawn as vector modules, square, `size` points wide (at most the
// measured width). Throws ReportException when the text cannot be encoded.
class Qr : public Block
{
public:
    Qr(const QString &text, double size, QrLevel level = QrLevel::medium);
    double measure(double width) override;
    void paint(QPainter &painter, const QRectF &rect) override;
    int modules() const { return m_modules; }

private:
    double m_size;
    int m_modules = 0;
    std::vector<bool> m_dark;
};

// Free vector drawing (rounded rectangles, paths, opacity): a callback given the rectangle.
// The height is fixed, or follows the width by an aspect ratio (height / width).
class Canvas : public Block
{
public:
    using Draw = std::function<void(QPainter &, const QRectF &)>;
    Canvas(double height, Draw draw, double aspect = 0)
        : m_height(height), m_aspect(aspect), m_draw(std::move(draw))
    {
    }
    double measure(double width) override { return m_aspect > 0 ? width * m_aspect : m_height; }
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    double m_height;
    double m_aspect;
    Draw m_draw;
};

} // namespace pdf
