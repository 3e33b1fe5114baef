#pragma once

#include <QLabel>
#include <QPixmap>

// A label that shows an image fitted into its own size, less a small edge, keeping the
// image's proportions. The image is fitted again whenever the label gets a new size, so an
// image given before the page is laid out is not left at the size of that moment.
class FittedImageLabel : public QLabel
{
public:
    explicit FittedImageLabel(QWidget *parent = nullptr);

    // A null image shows nothing.
    void setImage(const QPixmap &image);
    void clearImage();
    const QPixmap &image() const { return m_image; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _fit();

    QPixmap m_image;
};
