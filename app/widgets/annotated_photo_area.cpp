/*
 * Shows a photo scaled to cover a rounded area with its annotations on top, and builds the small
 * controls that go with it. setPhoto() starts a background decode whose result lands in m_photo
 * and asks for a repaint. paintEvent() then draws the photo and its annotations in the rectangle
 * from photoRect(), so both share one scale and offset. Mouse and key input both end in the onOpen
 * callback. The free functions set looks only and leave connecting signals to the caller.
 */
#include "widgets/annotated_photo_area.h"

#include "utils/background_call.h"
#include "domain/defect_annotation_painter.h"
#include "utils/photo_decoding.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kDisplayMaxSide = 2048;
// These colours are looked up during static initialisation, which works because the theme's colour
// table is constexpr and needs no initialiser of its own to run first.
const QColor kGreyText = AppTheme::color(u"textSecondary");
const QColor kAreaFill = AppTheme::color(u"grey200");
const QColor kDeleteRed = AppTheme::color(u"red600");
} // namespace

// The annotations are held by reference, so the vector must outlive this widget. Nothing here
// watches it: after changing it, the owner has to call update() to see the change.
AnnotatedPhotoArea::AnnotatedPhotoArea(const std::vector<DefectAnnotation> &annotations,
                                       std::function<void()> onOpen, LogCategory category,
                                       bool clearOnNewPath, QWidget *parent)
    : QWidget(parent), m_annotations(annotations), m_onOpen(std::move(onOpen)), m_category(category),
      m_clearOnNewPath(clearOnNewPath)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void AnnotatedPhotoArea::setPhoto(const QString &path)
{
    // Only the path is compared, so setting the same path again does not read the file again.
    if (path == m_path)
        return;
    m_path = path;
    if (m_clearOnNewPath)
        m_photo = QImage();
    // Decodes can finish out of order. If path A starts as generation 1 and B as 2, a late result
    // for A finds 1 != 2 and is dropped instead of replacing B.
    const int generation = ++m_generation;
    runInBackground(
        this, [path] { return decodePhoto(path, kDisplayMaxSide); },
        [this, generation](QImage image) {
            if (generation != m_generation)
                return;
            m_photo = image;
            update();
        },
        [path, category = m_category](std::exception_ptr) { qCDebug(category) << "cannot read" << path; });
}

QRectF AnnotatedPhotoArea::photoRect() const
{
    const QRectF frame(rect());
    if (m_photo.isNull())
        return frame;
    // Expanding fills the frame and lets the longer side stick out: a 400x300 photo in a 200x200
    // area becomes about 267x200, and centring moves its left edge to about -33.
    QRectF placed(QPointF(0, 0), QSizeF(m_photo.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding));
    placed.moveCenter(frame.center());
    return placed;
}

void AnnotatedPhotoArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(clip, kAreaFill);
    if (m_photo.isNull())
        return;
    p.setClipPath(clip);
    const QRectF placed = photoRect();
    p.drawImage(placed, m_photo);
    // With the origin at the photo's corner, the painter needs only the scaled size, and
    // annotations on a cut-off part fall outside the clip with it.
    p.translate(placed.topLeft());
    DefectAnnotationPainter(m_annotations).paint(p, placed.size());
}

void AnnotatedPhotoArea::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this widget receive the matching release; QWidget's default would
    // pass the press on to the parent.
    event->accept();
}

void AnnotatedPhotoArea::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging out of the area before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onOpen();
}

void AnnotatedPhotoArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_onOpen();
        return;
    }
    QWidget::keyPressEvent(event);
}

QLabel *makePhotoCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(kGreyText.name()));
    return caption;
}

PhotoActionRow makePhotoActionRow(QWidget *parent)
{
    PhotoActionRow r;
    r.row = new QWidget(parent);
    r.layout = new QHBoxLayout(r.row);
    r.layout->setContentsMargins(0, 4, 0, 0);
    r.layout->setSpacing(8);
    r.annotate = new QPushButton(r.row);
    r.annotate->setObjectName(QStringLiteral("annotateButton"));
    r.annotate->setIconSize(QSize(18, 18));
    r.layout->addWidget(r.annotate);
    return r;
}

QString annotateButtonStyle(const QColor &ink)
{
    // The name selector limits this to buttons called annotateButton, as makePhotoActionRow()
    // names them. The ink's own alpha is not used: RGB 25, 118, 210 gives #1976d2 for the text and
    // rgba(25,118,210,0.5) for the border.
    return QStringLiteral("QPushButton#annotateButton { color: %1; font-size: 13px; background: transparent;"
                          " border: 1px solid rgba(%2,%3,%4,0.5); border-radius: 16px; padding: 5px 14px; }"
                          "QPushButton#annotateButton:hover { background: rgba(%2,%3,%4,0.08); }")
        .arg(ink.name())
        .arg(ink.red())
        .arg(ink.green())
        .arg(ink.blue());
}

QToolButton *makeDeletePhotoButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("deletePhotoButton"));
    button->setIcon(screenIcon(QStringLiteral("delete"), kDeleteRed));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    return button;
}
