#include "widgets/outlined_frame.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kOuterSpace = 6;
constexpr int kInnerMargin = 12;
constexpr int kCornerRadius = 4;
} // namespace

OutlinedFrame::OutlinedFrame(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    m_content = new QHBoxLayout(this);
    m_content->setSpacing(4);
    const int top = borderTop();
    m_content->setContentsMargins(kInnerMargin, top + kInnerMargin, kInnerMargin, kOuterSpace + kInnerMargin);
}

QFont OutlinedFrame::labelFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

int OutlinedFrame::borderTop() const
{
    // The label straddles the top edge of the border.
    return kOuterSpace + QFontMetrics(labelFont()).height() / 2;
}

void OutlinedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF border = QRectF(rect()).adjusted(0.5, borderTop() + 0.5, -0.5, -kOuterSpace - 0.5);
    const QFontMetrics metrics(labelFont());
    QRectF labelRect;
    if (!m_label.isEmpty()) {
        const int width =
            std::min(metrics.horizontalAdvance(m_label) + 8, int(border.width()) - 2 * kInnerMargin);
        labelRect =
            QRectF(border.left() + kInnerMargin - 4, kOuterSpace, std::max(width, 0), metrics.height());
        // Leave a gap in the top edge for the label.
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(labelRect.toAlignedRect())));
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(border, kCornerRadius, kCornerRadius);
    painter.setClipping(false);

    if (!m_label.isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(QColor(0, 0, 0, 153));
        // Elide only when the border is too narrow: elidedText measures a little wider than
        // horizontalAdvance and would cut a label that fits.
        const int room = int(labelRect.width()) - 8;
        const QString shown = metrics.horizontalAdvance(m_label) <= room
                                  ? m_label
                                  : metrics.elidedText(m_label, Qt::ElideRight, room);
        painter.drawText(labelRect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}
