#include "widgets/outlined_frame.h"

#include "widgets/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kOuterSpace = 6;
constexpr int kInnerMargin = 12;
constexpr int kDenseMarginX = 8;
constexpr int kDenseMarginY = 6;
constexpr int kCornerRadius = 4;
// Space between the label and the border on either side of it.
constexpr int kLabelGap = 4;
} // namespace

OutlinedFrame::OutlinedFrame(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    m_content = new QHBoxLayout(this);
    m_content->setSpacing(4);
    updateMargins();
    // The border follows the keyboard focus of the input inside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *) {
        const bool focused = hasFocusInside();
        if (focused != m_focused) {
            m_focused = focused;
            update();
        }
    });
}

OutlinedFrame::~OutlinedFrame()
{
    // The inputs inside are deleted after this frame has stopped being one; the focus change
    // their deletion causes must not reach it any more.
    disconnect(qApp, nullptr, this, nullptr);
}

QFont OutlinedFrame::labelFont() const
{
    QFont f = font();
    f.setPixelSize(m_dense ? 10 : 12);
    return f;
}

int OutlinedFrame::borderTop() const
{
    // The label straddles the top edge of the border and uses the space above the field.
    const int labelHalf = int(std::ceil(QFontMetricsF(labelFont()).height() / 2));
    return std::max(kOuterSpace, labelHalf);
}

void OutlinedFrame::updateMargins()
{
    // One unit of border inside the margins on every side.
    const int across = m_dense ? kDenseMarginX : kInnerMargin;
    const int down = m_dense ? kDenseMarginY : kInnerMargin;
    m_content->setContentsMargins(across + 1, borderTop() + down + 1, across + 1, kOuterSpace + down + 1);
}

void OutlinedFrame::setDense(bool dense)
{
    if (dense == m_dense)
        return;
    m_dense = dense;
    updateMargins();
    updateGeometry();
    update();
}

QRect OutlinedFrame::borderRect() const
{
    return rect().adjusted(0, borderTop(), 0, -kOuterSpace);
}

QRectF OutlinedFrame::labelRect() const
{
    if (m_label.isEmpty())
        return QRectF();
    const QFontMetricsF metrics(labelFont());
    // Rounded up: a label measured a fraction too short would be cut off.
    const qreal wanted = std::ceil(metrics.horizontalAdvance(m_label)) + 1;
    const int inner = m_dense ? kDenseMarginX : kInnerMargin;
    const qreal room = std::max<qreal>(0, width() - 2 * inner);
    const qreal textWidth = std::min(wanted, room);
    const qreal height = std::ceil(metrics.height());
    return QRectF(inner - kLabelGap, borderTop() - height / 2, textWidth + 2 * kLabelGap, height);
}

int OutlinedFrame::labelWidth() const
{
    if (m_label.isEmpty())
        return 0;
    const QFontMetricsF metrics(labelFont());
    const int inner = m_dense ? kDenseMarginX : kInnerMargin;
    return int(std::ceil(metrics.horizontalAdvance(m_label))) + 1 + 2 * inner;
}

QString OutlinedFrame::shownLabel() const
{
    if (m_label.isEmpty())
        return QString();
    const QRectF text = labelRect().adjusted(kLabelGap, 0, -kLabelGap, 0);
    const QFontMetricsF metrics(labelFont());
    return metrics.elidedText(m_label, Qt::ElideRight, text.width());
}

bool OutlinedFrame::hasFocusInside() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void OutlinedFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    if (event->type() == QEvent::FontChange) {
        updateMargins();
        update();
    }
    QWidget::changeEvent(event);
}

void OutlinedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocusInside();
    const qreal penWidth = focused ? 2 : 1;
    const QRectF border =
        QRectF(borderRect()).adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    const QRectF label = labelRect();
    if (!label.isEmpty()) {
        // Leave a gap in the top edge for the label.
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(label.toAlignedRect())));
    }
    const bool greyed = m_dense && !isEnabled();
    const QColor ink = greyed ? QColor(0, 0, 0, 97) : QColor(Qt::black);
    painter.setPen(QPen(focused ? AppTheme::colors().primary : ink, penWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(border, kCornerRadius, kCornerRadius);
    painter.setClipping(false);

    if (!label.isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(focused ? AppTheme::colors().primary : QColor(0, 0, 0, greyed ? 97 : 153));
        painter.drawText(label.adjusted(kLabelGap, 0, -kLabelGap, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         shownLabel());
    }
}
