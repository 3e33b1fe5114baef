/*
 * Collects pointer movements as lists of points and draws them on screen or into an image cropped
 * to their extent. A left press starts a stroke, moves extend it and the release ends it; each
 * change repaints the pad and emits changed(). The PNG and Base64 exports build on toImage(),
 * which shares its drawing code with the screen, so both show the same lines.
 */
#include "widgets/signature_pad.h"
#include "widgets/app_theme.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kStrokeWidth = 2.0;
constexpr qreal kMargin = 2.0;

QPen strokePen()
{
    QPen pen(Qt::black, kStrokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawStrokes(QPainter &p, const QVector<SignaturePad::Stroke> &strokes)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(strokePen());
    p.setBrush(Qt::NoBrush);
    for (const SignaturePad::Stroke &stroke : strokes) {
        // A path of a single point has no segment, and drawing it would leave no mark.
        if (stroke.size() == 1) {
            // A tap leaves a dot.
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(stroke.front(), kStrokeWidth / 2, kStrokeWidth / 2);
            p.restore();
            continue;
        }
        QPainterPath path(stroke.front());
        for (qsizetype i = 1; i < stroke.size(); ++i)
            path.lineTo(stroke.at(i));
        p.drawPath(path);
    }
}

} // namespace

SignaturePad::SignaturePad(const QString &hint, QWidget *parent) : QWidget(parent), m_hint(hint)
{
    setObjectName(QStringLiteral("signaturePad"));
    // Qt does not clear the background before painting, so paintEvent() must fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumHeight(60);
}

void SignaturePad::clear()
{
    // Clearing an empty pad emits no changed().
    if (m_strokes.isEmpty())
        return;
    m_strokes.clear();
    // Ends a stroke still in progress: further moves are ignored until the next press.
    m_drawing = false;
    update();
    emit changed();
}

QImage SignaturePad::toImage() const
{
    if (m_strokes.isEmpty())
        return QImage();
    // Every stroke is created with the point of its press, so the first stroke has a first point
    // to start the extent from.
    qreal minX = m_strokes.front().front().x(), maxX = minX;
    qreal minY = m_strokes.front().front().y(), maxY = minY;
    for (const Stroke &stroke : m_strokes) {
        for (const QPointF &p : stroke) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    // Points from x = 10 to x = 30.5 give 20.5 + 4 = 24.5, so the image is 24 pixels wide.
    const int width = int(std::floor(maxX - minX + 2 * kMargin));
    const int height = int(std::floor(maxY - minY + 2 * kMargin));
    // The lower bound of 1 keeps the image from being null whatever the extent.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Moves the leftmost and topmost points to 2, wherever on the pad the signature was written.
    p.translate(kMargin - minX, kMargin - minY);
    drawStrokes(p, m_strokes);
    p.end();
    return image;
}

QByteArray SignaturePad::toPngBytes() const
{
    const QImage image = toImage();
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save returns nothing rather than the bytes written so far.
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

QString SignaturePad::toBase64Png() const
{
    return QString::fromLatin1(toPngBytes().toBase64());
}

void SignaturePad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_strokes.isEmpty() && !m_hint.isEmpty()) {
        p.setPen(AppTheme::color(u"grey500"));
        p.drawText(rect(), Qt::AlignCenter, m_hint);
    }
    drawStrokes(p, m_strokes);
}

void SignaturePad::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_drawing = true;
    m_strokes.append(Stroke{event->position()});
    update();
    emit changed();
}

void SignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with another button held, or after clear(), belong to no stroke.
    if (!m_drawing || m_strokes.isEmpty()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_strokes.last().append(event->position());
    update();
    emit changed();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drawing = false;
    QWidget::mouseReleaseEvent(event);
}
