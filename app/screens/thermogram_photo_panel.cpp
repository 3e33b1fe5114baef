/*
 * Shows the photo of a thermogram in one of two ways: a photo slot, or the photo with its
 * annotations drawn over it. _build() derives everything visible from m_record and runs at
 * construction and on each setRecord(). The annotated area decodes its photo in the background and
 * reads the annotations from the panel when it paints. Changes are not made here but reported
 * through the callbacks in m_actions, and the owner passes the resulting record back with
 * setRecord().
 */
#include "screens/thermogram_photo_panel.h"

#include "l10n/app_localizations.h"
#include "utils/background_call.h"
#include "utils/defect_annotation_painter.h"
#include "utils/photo_decoding.h"
#include "widgets/photo_container.h"
#include "widgets/screen_icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcThermogramPhoto, "rovelin.thermogram.photo")

namespace {
// Shared by the slot and the annotated area, so both use the same 4:3 shape.
constexpr double kRatio = 4.0 / 3.0;
constexpr int kDisplayMaxSide = 2048;
const QColor kGreyText(0x75, 0x75, 0x75);
const QColor kAreaFill(0xEE, 0xEE, 0xEE);
const QColor kDeleteRed(0xE5, 0x39, 0x35);

QString caption()
{
    return QStringLiteral("Beeld 2 — foto");
}
} // namespace

// The photo covering a 4:3 box with rounded corners, the annotations over it as placed on the
// photo; a click (or Space/Enter) opens the annotations.
class ThermogramPhotoPanel::Area : public QWidget
{
public:
    explicit Area(ThermogramPhotoPanel *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("annotatedPhotoArea"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    QSize sizeHint() const override { return {300, qRound(300 / kRatio)}; }

    // Starts decoding only when the path changes; setting the current path again does nothing,
    // also when its decoding failed.
    void setPhoto(const QString &path)
    {
        if (path == m_path)
            return;
        m_path = path;
        // Dropped at once, so the previous photo is not shown under the new record's annotations
        // while decoding runs.
        m_photo = QImage();
        // Tells a late result from the current one. If photo A is requested as 1 and B as 2 before
        // A is ready, A arrives with 1 while the counter stands at 2 and is discarded.
        const int generation = ++m_generation;
        runInBackground(
            this, [path] { return decodePhoto(path, kDisplayMaxSide); },
            [this, generation](QImage image) {
                if (generation != m_generation)
                    return;
                m_photo = image;
                update();
            },
            [path](std::exception_ptr) { qCDebug(lcThermogramPhoto) << "cannot read" << path; });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(clip, kAreaFill);
        // While decoding runs, and after it failed, only the grey box is shown, without
        // annotations.
        if (m_photo.isNull())
            return;
        p.setClipPath(clip);
        // Scales the photo until it covers the box, then centres it. In a box of 300 by 225, a
        // photo of 3000 by 4000 becomes 300 by 400 and starts at y = -87.5, so the clip cuts 87.5
        // pixels off the top and the bottom.
        QRectF placed(QPointF(0, 0),
                      QSizeF(m_photo.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding));
        placed.moveCenter(QRectF(rect()).center());
        p.drawImage(placed, m_photo);
        // Annotations are placed relative to the whole scaled photo, including the parts cut off,
        // so the origin moves to the photo's corner and the painter gets the photo's size.
        p.translate(placed.topLeft());
        DefectAnnotationPainter(m_owner->m_annotations).paint(p, placed.size());
    }
    // Accepted so that the press does not travel on to the parent widgets.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts as a click only when the button is released inside the area, so dragging off it
        // cancels.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_owner->annotateAction();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            m_owner->annotateAction();
            return;
        }
        // Other keys go to the base class, so the parents can still handle them.
        QWidget::keyPressEvent(event);
    }

private:
    ThermogramPhotoPanel *m_owner;
    QString m_path;
    QImage m_photo;
    int m_generation = 0;
};

ThermogramPhotoPanel::ThermogramPhotoPanel(const Thermogram &record, Actions actions, QWidget *parent)
    : QWidget(parent), m_record(record), m_actions(std::move(actions))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_caption = new QLabel(caption(), this);
    m_caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(kGreyText.name()));
    column->addWidget(m_caption);

    m_stack = new QStackedWidget(this);
    PhotoContainer::Config slot;
    slot.photoPath = record.photoPath();
    slot.label = caption();
    slot.onPhotoChanged = [this](const QString &path) {
        // Each action is optional; calling an empty std::function would throw.
        if (m_actions.change)
            m_actions.change(path);
    };
    slot.onRemove = [this] {
        if (m_actions.remove)
            m_actions.remove();
    };
    slot.height = 200;
    slot.aspectRatio = kRatio;
    slot.fit = PhotoContainer::Fit::cover;
    m_slot = new PhotoContainer(slot, m_stack);
    m_stack->addWidget(m_slot);
    // The stack becomes the parent when the area is added, so the area keeps its own pointer to
    // the panel.
    m_area = new Area(this);
    m_stack->addWidget(m_area);
    column->addWidget(m_stack);

    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    m_annotate = new QPushButton(m_row);
    m_annotate->setObjectName(QStringLiteral("annotateButton"));
    m_annotate->setIconSize(QSize(18, 18));
    connect(m_annotate, &QPushButton::clicked, this, [this] { annotateAction(); });
    row->addWidget(m_annotate);
    row->addStretch(1);
    m_delete = new QToolButton(m_row);
    m_delete->setObjectName(QStringLiteral("deletePhotoButton"));
    m_delete->setIcon(screenIcon(QStringLiteral("delete"), kDeleteRed));
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setAutoRaise(true);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    row->addWidget(m_delete);
    column->addWidget(m_row);

    // Comes last because it sets up widgets from every part of the constructor.
    _build();
}

ThermogramPhotoPanel::~ThermogramPhotoPanel() = default;

void ThermogramPhotoPanel::annotateAction()
{
    if (m_actions.annotate)
        m_actions.annotate();
}

void ThermogramPhotoPanel::setRecord(const Thermogram &record)
{
    m_record = record;
    // The slot follows the record even while the annotated area is in front, so it is up to date
    // when the stack switches back.
    m_slot->setPhotoPath(record.photoPath());
    _build();
}

// False for a missing or empty path, a file that no longer exists, and a directory. It looks at
// the disk on each call.
bool ThermogramPhotoPanel::photoPresent(const Thermogram &record)
{
    return record.photoPath() && !record.photoPath()->isEmpty() && QFileInfo(*record.photoPath()).isFile();
}

bool ThermogramPhotoPanel::showsAnnotatedPhoto() const
{
    return m_stack->currentWidget() == m_area;
}

QWidget *ThermogramPhotoPanel::annotatedArea() const
{
    return m_area;
}

void ThermogramPhotoPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitHeight();
}

// Gives the annotated area a height that follows its width, for example 300 pixels at a width of
// 400. The slot gets its freedom back, because setFixedHeight() had set both the minimum and the
// maximum.
void ThermogramPhotoPanel::_fitHeight()
{
    if (!showsAnnotatedPhoto()) {
        m_stack->setMinimumHeight(0);
        m_stack->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    const int height = qRound(m_stack->width() / kRatio);
    // Skips a width of 0, before the first layout, and a height that already fits, so a resize
    // does not set off another one needlessly.
    if (m_stack->width() > 0 && m_stack->height() != height)
        m_stack->setFixedHeight(height);
}

void ThermogramPhotoPanel::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool present = photoPresent(m_record);
    const QList<DefectAnnotation> list = m_record.photoAnnotations();
    m_annotations.assign(list.begin(), list.end());
    const int n = int(m_annotations.size());
    // Annotations whose photo file is missing are not drawn; the slot is shown instead.
    const bool annotated = present && n >= 1;
    const QColor ink(DefectAnnotation::getColorForClassification(m_record.classification()));

    // The slot carries its own caption.
    m_caption->setVisible(annotated);
    if (annotated) {
        // The path can be dereferenced because annotated implies photoPresent(), which checked it.
        m_area->setPhoto(*m_record.photoPath());
        m_stack->setCurrentWidget(m_area);
        // Needed when only the annotations changed: setPhoto() returns early for the same path and
        // would not repaint.
        m_area->update();
    } else {
        m_stack->setCurrentWidget(m_slot);
    }
    // Must follow the switch of the stack, since the height depends on which page is current.
    _fitHeight();

    m_row->setVisible(present);
    m_annotate->setText(n == 0 ? l10n.annotatePhoto() : l10n.annotationsCount(n));
    // The icon is drawn again only for a new colour, or at the first build when the button has
    // none.
    if (ink != m_ink || m_annotate->icon().isNull())
        m_annotate->setIcon(screenIcon(QStringLiteral("edit_note"), ink));
    m_ink = ink;
    // The view builds the panel at every write (each typed character): restyle only on a new colour.
    const QString style =
        QStringLiteral("QPushButton#annotateButton { color: %1; font-size: 13px; background: transparent;"
                       " border: 1px solid rgba(%2,%3,%4,0.5); border-radius: 16px; padding: 5px 14px; }"
                       "QPushButton#annotateButton:hover { background: rgba(%2,%3,%4,0.08); }")
            .arg(ink.name())
            .arg(ink.red())
            .arg(ink.green())
            .arg(ink.blue());
    if (m_annotate->styleSheet() != style)
        m_annotate->setStyleSheet(style);
    // The row offers deletion only when there are annotations; without them the slot is in front
    // and reports removal through its own onRemove.
    m_delete->setVisible(n >= 1);
    m_delete->setToolTip(l10n.isNl() ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"));
}
