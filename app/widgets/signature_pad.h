#pragma once

#include <QByteArray>
#include <QPointF>
#include <QVector>
#include <QWidget>

// A white area to sign in with the pointer: black strokes of width 2 with butt caps and mitred
// joins. Shows a grey hint in its centre while it holds no stroke. Every signature of the
// application (company inspectors, signatories, notices) is drawn on one of these and stored as
// the Base64 text of its PNG export.
class SignaturePad : public QWidget
{
    Q_OBJECT
public:
    using Stroke = QVector<QPointF>;

    explicit SignaturePad(const QString &hint = QString(), QWidget *parent = nullptr);

    bool isEmpty() const { return m_strokes.isEmpty(); }
    void clear();
    const QVector<Stroke> &strokes() const { return m_strokes; }

    // The strokes as a PNG on white, as wide and as high as their extent plus 2 on each side (whole
    // pixels, fractions dropped); empty for an empty pad.
    QByteArray toPngBytes() const;
    // The standard, padded Base64 text of that PNG; empty for an empty pad.
    QString toBase64Png() const;
    // Draws the strokes into an image of the export's size (for the tests and the PNG).
    QImage toImage() const;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_hint;
    QVector<Stroke> m_strokes;
    bool m_drawing = false;
};
