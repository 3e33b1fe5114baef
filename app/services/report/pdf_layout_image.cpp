/*
 * Turns picture files, QImages, encoded logo bytes and QR texts into blocks that measure
 * themselves and paint into a given rectangle. A picture from a file starts with only its size
 * known. The document's dry paint, during which t_collector is set, notes every photo with its
 * printed size; loadPhoto then decodes it no larger than needed, usePicture hands the pixels to
 * the block, the real paint draws them and releasePicture drops them. A photo painted without that
 * hand-over is decoded on the spot by prepare. Pictures from bytes or a QImage hold their pixels
 * from the start and skip these steps.
 */
#include "services/report/pdf_layout_image.h"

#include "services/report/pdf_layout_internal.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace pdf {

// ---------------------------------------------------------------------------------------
// Images

namespace {
QString imageError(const QString &path)
{
    const QString name = path.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(QFileInfo(path).fileName());
    return QStringLiteral("Afbeelding kan niet worden gelezen%1.").arg(name);
}

// The 270 degree turn and the mirrored quarter turns contain the Rotate90 bit too, so this one
// test covers every orientation that exchanges width and height.
bool swapsAxes(QImageIOHandler::Transformations t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}
} // namespace

// Gives a null image on failure and leaves the message to the caller. Never enlarges. Runs on
// several threads at once for different files, so it keeps all its state local. Example: 4000x3000
// stored with a quarter turn is 3000x4000 upright; within 600x600 the scale is min(1, 0.2, 0.15) =
// 0.15, and the result is 450x600.
QImage loadPhoto(const QString &path, const QSize &maxPixels)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return QImage();
    const bool swap = swapsAxes(reader.transformation());
    const QSize upright = swap ? stored.transposed() : stored;
    double scale = 1;
    if (maxPixels.isValid() && maxPixels.width() > 0 && maxPixels.height() > 0)
        scale = std::min({1.0, double(maxPixels.width()) / upright.width(),
                          double(maxPixels.height()) / upright.height()});
    if (scale < 1) {
        // The reader scales before it turns the picture, so this size is in the stored
        // orientation, not the upright one. At least 1 pixel each way: a very thin picture would
        // otherwise round to an empty size.
        const QSize scaled(std::max(1, int(std::lround(stored.width() * scale))),
                           std::max(1, int(std::lround(stored.height() * scale))));
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcPdfLayout) << "decoding" << path << "failed:" << reader.errorString();
    return image;
}

// Reads the size and format but decodes no pixels, so an unreadable file is reported while the
// report is built and layout costs little memory.
std::shared_ptr<Image> Image::fromFile(const QString &path, Fit fit, Size size)
{
    auto image = std::shared_ptr<Image>(new Image);
    image->m_path = path;
    image->m_fit = fit;
    image->m_size = size;
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (!stored.isValid() || !reader.canRead())
        throw ReportException(imageError(path));
    // Kept upright, to match what loadPhoto returns; measure and pictureRect take the aspect ratio
    // from it.
    image->m_sourceSize = swapsAxes(reader.transformation()) ? stored.transposed() : stored;
    return image;
}

// The path stays empty, which is how prepare, paint and the photo collection recognise a picture
// that needs no decoding.
std::shared_ptr<Image> Image::fromImage(const QImage &source, Fit fit, Size size)
{
    if (source.isNull())
        throw ReportException(imageError(QString()));
    auto image = std::shared_ptr<Image>(new Image);
    image->m_image = source;
    image->m_sourceSize = source.size();
    image->m_fit = fit;
    image->m_size = size;
    return image;
}

namespace {
// The last few pictures decoded from bytes. The same bytes given again (a logo in every page
// header, a mark on every notice) give the same QImage, which the PDF writer stores once and
// draws wherever it is needed.
QImage decodeOnce(const QByteArray &bytes, const char *format)
{
    static QMutex mutex;
    static std::deque<std::pair<QByteArray, QImage>> recent;
    constexpr size_t kRemembered = 8;
    {
        QMutexLocker lock(&mutex);
        for (const auto &[known, image] : recent)
            if (known == bytes)
                return image;
    }
    // Decoded without the lock, so that other threads need not wait for it.
    QImage decoded;
    decoded.loadFromData(bytes, format);
    if (decoded.isNull())
        return decoded;
    // Another thread may have decoded the same bytes meanwhile. Its image wins, so that all
    // callers share one QImage.
    QMutexLocker lock(&mutex);
    for (const auto &[known, image] : recent)
        if (known == bytes)
            return image;
    // Newest in front. A hit does not move its entry, so the one added longest ago drops out, even
    // if it was used recently.
    recent.emplace_front(bytes, decoded);
    if (recent.size() > kRemembered)
        recent.pop_back();
    return decoded;
}

// PNG or JPEG bytes decoded; a null image for anything else.
QImage decodeLogoBytes(const QByteArray &bytes)
{
    QImage decoded;
    const bool png = bytes.startsWith("\x89PNG");
    const bool jpeg = bytes.startsWith("\xFF\xD8");
    if (png || jpeg)
        decoded = decodeOnce(bytes, png ? "PNG" : "JPEG");
    return decoded;
}
} // namespace

std::shared_ptr<Image> Image::fromBytes(const QByteArray &bytes, Fit fit, Size size)
{
    const QImage decoded = decodeLogoBytes(bytes);
    if (decoded.isNull())
        throw ReportException(imageError(QString()));
    return fromImage(decoded, fit, size);
}

// Returns the encoded bytes, not the picture. Decoding them here rejects a bad file early and
// leaves the result with decodeOnce for a later fromBytes.
QByteArray readLogo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportException(
            QStringLiteral("Bestand kan niet worden gelezen: %1").arg(QFileInfo(path).fileName()));
    const QByteArray bytes = file.readAll();
    if (decodeLogoBytes(bytes).isNull())
        throw ReportException(imageError(path));
    return bytes;
}

// A fixed height goes before flex, and flex before the aspect ratio. Example: a 1600x1200 source
// at width 400 gives 300; a maxHeight of 200 makes that 200, and a factor of 0.5 makes it 100.
double Image::measure(double width)
{
    if (m_size.height)
        return *m_size.height * m_factor;
    if (m_size.flex > 0)
        return 0;
    double h = m_sourceSize.width() > 0 ? width * m_sourceSize.height() / m_sourceSize.width() : 0;
    if (m_size.maxHeight)
        h = std::min(h, *m_size.maxHeight);
    return h * m_factor;
}

// Works on a copy; this block keeps its size. Factors multiply: 0.5 applied twice gives 0.25.
BlockPtr Image::withPicturesScaled(double factor)
{
    auto scaled = std::shared_ptr<Image>(new Image(*this));
    scaled->m_factor = m_factor * factor;
    return scaled;
}

// Where the whole picture lands, which for cover reaches outside rect. Example: 400x200 in a
// 100x100 rect has scales 0.25 and 0.5; contain gives 100x50, cover 200x100 with 50 sticking out
// left and right. Alignment moves only a contained picture, and only sideways.
QRectF Image::pictureRect(const QRectF &rect) const
{
    if (m_fit == Fit::fill || m_sourceSize.isEmpty())
        return rect;
    const double sx = rect.width() / m_sourceSize.width();
    const double sy = rect.height() / m_sourceSize.height();
    const double s = m_fit == Fit::contain ? std::min(sx, sy) : std::max(sx, sy);
    const QSizeF size(m_sourceSize.width() * s, m_sourceSize.height() * s);
    QRectF picture(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                   size.height());
    if (m_fit == Fit::contain) {
        if (m_size.alignment & Qt::AlignLeft)
            picture.moveLeft(rect.left());
        else if (m_size.alignment & Qt::AlignRight)
            picture.moveRight(rect.right());
    }
    return picture;
}

// Two pixels per point drawn. For fill both sides get the longer one, because loadPhoto keeps the
// aspect: a 1000x1000 photo stretched to 100x20 would come out at 40x40 within 200x40, but at
// 200x200 within 200x200.
QSize Image::decodePixels(const QSizeF &printed) const
{
    const QSizeF drawn = pictureRect(QRectF(QPointF(0, 0), printed)).size();
    const QSize maxPixels(std::max(1, int(std::ceil(drawn.width() * 2))),
                          std::max(1, int(std::ceil(drawn.height() * 2))));
    // Stretched pictures keep their own aspect while decoding; the painter stretches them.
    return m_fit == Fit::fill ? maxPixels.expandedTo(maxPixels.transposed()) : maxPixels;
}

QString Image::decodeError() const
{
    return m_foutmelding.isEmpty() ? imageError(m_path) : m_foutmelding;
}

// The copy shares its pixels with the document's, so every place of a file draws the same QImage.
// m_shared keeps paint from dropping it after the first drawing, as a header's photo is painted on
// several pages.
void Image::usePicture(const QImage &decoded)
{
    m_image = decoded;
    m_shared = true;
}

// May be called repeatedly, since a block on several pages is listed once for each. Pictures that
// were not handed out keep their pixels.
void Image::releasePicture()
{
    if (!m_shared)
        return;
    m_image = QImage();
    m_shared = false;
}

void Image::prepare(const QSizeF &printed)
{
    if (m_path.isEmpty() || (m_shared && !m_image.isNull()))
        return;
    if (!m_image.isNull() && std::abs(m_preparedFor.width() - printed.width()) < 0.5 &&
        std::abs(m_preparedFor.height() - printed.height()) < 0.5)
        return;
    QImage decoded = loadPhoto(m_path, decodePixels(printed));
    if (decoded.isNull())
        throw ReportException(decodeError());
    m_image = decoded;
    m_preparedFor = printed;
}

void Image::paint(QPainter &painter, const QRectF &given)
{
    QRectF rect = given;
    // Example: factor 0.5 in a width of 400 gives 200, starting 100 from the left when centred. A
    // flex picture is left alone, because its height was not measured with the factor.
    if (m_factor < 1 && m_size.flex <= 0) {
        // Shrunk: the height is measured smaller already, the width follows.
        rect.setWidth(given.width() * m_factor);
        if (m_size.alignment & Qt::AlignRight)
            rect.moveRight(given.right());
        else if (!(m_size.alignment & Qt::AlignLeft))
            rect.moveLeft(given.left() + (given.width() - rect.width()) / 2);
    }
    if (rect.isEmpty())
        return;
    // Noted after the shrinking above, so the photo is decoded for the size really drawn.
    // Returning here keeps the dry paint from decoding anything.
    if (t_collector) {
        if (!m_path.isEmpty())
            t_collector->photos.emplace_back(this, rect.size());
        return;
    }
    prepare(rect.size());
    if (m_image.isNull())
        return;
    painter.save();
    // Cuts off what cover lets stick out; intersecting keeps a clip set further out in force.
    if (m_fit == Fit::cover)
        painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(rect), m_image);
    painter.restore();
    if (!m_path.isEmpty() && !m_shared)
        m_image = QImage(); // decoded photos are drawn once; keep the memory low
}

// ---------------------------------------------------------------------------------------
// QR

Qr::Qr(const QString &text, double size, QrLevel level) : m_size(size)
{
    // Indexed by the number of the QrLevel value, so the order here has to match that enum.
    const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text; a text too long for
    // any symbol gives null.
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, levels[int(level)]);
    if (!code)
        throw ReportException(QStringLiteral("QR-code kan niet worden gemaakt."));
    m_modules = code->width;
    m_dark.resize(size_t(m_modules) * size_t(m_modules));
    // Only the lowest bit tells dark from light; the other bits describe the module's role.
    for (int i = 0; i < m_modules * m_modules; ++i)
        m_dark[size_t(i)] = code->data[i] & 1;
    QRcode_free(code);
}

double Qr::measure(double width)
{
    return std::min(m_size, width);
}

void Qr::paint(QPainter &painter, const QRectF &rect)
{
    if (t_collector)
        return;
    const double side = std::min({m_size, rect.width(), rect.height()});
    const double module = side / m_modules;
    QPainterPath path;
    // All runs are filled as one path; with the winding rule, places covered twice stay dark.
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < m_modules; ++y) {
        for (int x = 0; x < m_modules; ++x) {
            if (!m_dark[size_t(y) * size_t(m_modules) + size_t(x)])
                continue;
            // Runs of dark modules on a line become one rectangle.
            int end = x;
            while (end + 1 < m_modules && m_dark[size_t(y) * size_t(m_modules) + size_t(end + 1)])
                ++end;
            path.addRect(
                QRectF(rect.left() + x * module, rect.top() + y * module, (end - x + 1) * module, module));
            // The loop goes on after the run: dark modules 2 to 4 give one rectangle three modules
            // wide, and x continues at 5.
            x = end;
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.restore();
}

// ---------------------------------------------------------------------------------------
// Canvas

void Canvas::paint(QPainter &painter, const QRectF &rect)
{
    // The drawing function runs only for real output, so photos it might draw itself are not
    // collected. Save and restore keep its painter settings from the blocks after it.
    if (t_collector)
        return;
    painter.save();
    m_draw(painter, rect);
    painter.restore();
}

} // namespace pdf
