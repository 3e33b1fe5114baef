/*
 * Keeps the image as given in m_image and hands QLabel a scaled copy, so every fit starts from the
 * full image and repeated resizing does not blur it further. The size hints report a fixed width,
 * so the pixmap shown never feeds back into the column's width.
 */
#include "widgets/fitted_image_label.h"

#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr int kEdge = 8;
constexpr int kMinimumWidth = 40;
} // namespace

FittedImageLabel::FittedImageLabel(QWidget *parent) : QLabel(parent)
{
    // The label takes the width its column gives; the image never widens the column.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

void FittedImageLabel::setImage(const QPixmap &image)
{
    m_image = image;
    if (m_image.isNull())
        QLabel::clear();
    else
        _fit();
}

void FittedImageLabel::clearImage()
{
    m_image = QPixmap();
    QLabel::clear();
}

QSize FittedImageLabel::sizeHint() const
{
    return {kMinimumWidth, QLabel::sizeHint().height()};
}

QSize FittedImageLabel::minimumSizeHint() const
{
    return {kMinimumWidth, QLabel::minimumSizeHint().height()};
}

void FittedImageLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (!m_image.isNull() && event->size() != event->oldSize())
        _fit();
}

void FittedImageLabel::_fit()
{
    // The lower bounds keep the target positive in a tiny label. A 200 by 100 label leaves 192 by
    // 92, so a square image becomes 92 by 92.
    const QSize room(std::max(kMinimumWidth, width() - kEdge), std::max(1, height() - kEdge));
    setPixmap(m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
