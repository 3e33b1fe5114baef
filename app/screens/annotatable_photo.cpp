/*
 * Shows a photo of a defect with its label, its annotations and the buttons to annotate or remove
 * it. A stack switches between a plain photo slot and an area that paints the annotations over the
 * photo; the area is used only when the file exists and the list has entries. _build derives the
 * display from m_config and m_annotations, so a new configuration, a database read and a show
 * event all end there. The area decodes in the background and keeps only the result of the latest
 * request. Annotating opens another screen, whose callback reads the list again.
 */
#include "screens/annotatable_photo.h"

#include "l10n/app_localizations.h"
#include "screens/defect_annotation_screen.h"
#include "services/database_service.h"
#include "utils/background_call.h"
#include "utils/defect_annotation_painter.h"
#include "utils/photo_decoding.h"
#include "widgets/navigator.h"
#include "widgets/photo_container.h"
#include "widgets/screen_icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcAnnotatedPhoto, "rovelin.annotated_photo")

namespace {
constexpr int kDisplayMaxSide = 2048;
const QColor kGreyText(0x75, 0x75, 0x75);
const QColor kAreaFill(0xEE, 0xEE, 0xEE);
const QColor kDeleteRed(0xE5, 0x39, 0x35);
} // namespace

// The photo, cut to fill an area of the given ratio with rounded corners, with the annotations
// over it. They are placed on the photo as scaled, so that the parts cut off carry theirs along
// and every annotation stays where it was drawn.
class AnnotatablePhoto::Area : public QWidget
{
public:
    explicit Area(AnnotatablePhoto *owner) : QWidget(owner), m_owner(owner)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // A ratio of zero or less would divide by zero or give a negative height, so 4:3 stands
        // in: a width of 300 then gives a height of 225.
        const double ratio = m_owner->m_config.aspectRatio > 0 ? m_owner->m_config.aspectRatio : 4.0 / 3.0;
        return qRound(width / ratio);
    }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

    void setPhoto(const QString &path)
    {
        // _build calls this at each refresh of an annotated photo; an unchanged path must not
        // start another decoding.
        if (path == m_path)
            return;
        m_path = path;
        // Decodings may finish out of order. If photo A is request 1 and photo B request 2, a late
        // A finds m_generation at 2 and is dropped, so it cannot replace B.
        const int generation = ++m_generation;
        runInBackground(
            this, [path] { return decodePhoto(path, kDisplayMaxSide); },
            [this, generation](QImage image) {
                if (generation != m_generation)
                    return;
                m_photo = image;
                update();
            },
            [path](std::exception_ptr) { qCDebug(lcAnnotatedPhoto) << "cannot read" << path; });
    }
    bool hasPhoto() const { return !m_photo.isNull(); }
    // Where the photo lies in the area (it may reach past the edges).
    QRectF photoRect() const
    {
        const QRectF frame(rect());
        if (m_photo.isNull())
            return frame;
        // The photo is scaled until it covers the frame in both directions, then centred. A 1600
        // by 900 photo in a 400 by 300 frame becomes about 533 by 300 and starts at x = -67, so
        // about 67 is cut off on the left and on the right.
        QRectF placed(QPointF(0, 0),
                      QSizeF(m_photo.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding));
        placed.moveCenter(frame.center());
        return placed;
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
        if (m_photo.isNull())
            return;
        p.setClipPath(clip);
        const QRectF placed = photoRect();
        p.drawImage(placed, m_photo);
        // The image is drawn before this shift, since placed is in widget coordinates. From here
        // the origin is the photo's corner, possibly outside the widget, and the painter gets the
        // full scaled size. With the widget's size the marks would move whenever part of the photo
        // is cut off.
        p.translate(placed.topLeft());
        DefectAnnotationPainter(m_owner->m_annotations).paint(p, placed.size());
    }
    // QWidget ignores a press by default, which would pass it to the parent; accepting it brings
    // the matching release to this widget.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the area cancels the click, as with a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_owner->_openAnnotationScreen();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            m_owner->_openAnnotationScreen();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    AnnotatablePhoto *m_owner;
    QString m_path;
    QImage m_photo;
    int m_generation = 0;
};

AnnotatablePhoto::AnnotatablePhoto(Config config, QWidget *parent)
    : AnnotatablePhoto(std::move(config), DatabaseService::instance(), parent)
{
}

AnnotatablePhoto::AnnotatablePhoto(Config config, DatabaseService &database, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_db(database)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_caption = new QLabel(this);
    m_caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(kGreyText.name()));
    column->addWidget(m_caption);

    m_stack = new QStackedWidget(this);
    PhotoContainer::Config slotConfig;
    slotConfig.photoPath = m_config.photoPath;
    slotConfig.label = m_config.label;
    // The callback is looked up in m_config at the moment of the call, so one passed later through
    // setConfig is used without touching the slot.
    slotConfig.onPhotoChanged = [this](const QString &path) {
        if (m_config.onPhotoChanged)
            m_config.onPhotoChanged(path);
    };
    slotConfig.height = 200;
    slotConfig.aspectRatio = m_config.aspectRatio;
    slotConfig.fit = PhotoContainer::Fit::cover;
    m_slot = new PhotoContainer(slotConfig, m_stack);
    m_stack->addWidget(m_slot);
    m_area = new Area(this);
    m_area->setObjectName(QStringLiteral("annotatedPhotoArea"));
    m_stack->addWidget(m_area);
    column->addWidget(m_stack);

    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    m_annotate = new QPushButton(m_row);
    m_annotate->setObjectName(QStringLiteral("annotateButton"));
    m_annotate->setIconSize(QSize(18, 18));
    connect(m_annotate, &QPushButton::clicked, this, &AnnotatablePhoto::_openAnnotationScreen);
    row->addWidget(m_annotate);
    m_check = new QLabel(m_row);
    m_check->setObjectName(QStringLiteral("annotationsCheck"));
    row->addWidget(m_check);
    row->addStretch(1);
    m_delete = new QToolButton(m_row);
    m_delete->setObjectName(QStringLiteral("deletePhotoButton"));
    m_delete->setIcon(screenIcon(QStringLiteral("delete"), kDeleteRed));
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setAutoRaise(true);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_config.onRemove)
            m_config.onRemove();
    });
    row->addWidget(m_delete);
    column->addWidget(m_row);

    // All widgets must exist by now, as _build works on them. _loadAnnotations ends in _build
    // again, this time with the list from the database.
    _build();
    _loadAnnotations();
}

AnnotatablePhoto::~AnnotatablePhoto() = default;

QWidget *AnnotatablePhoto::annotatedArea() const
{
    return m_area;
}

void AnnotatablePhoto::setConfig(Config config)
{
    // Compared before the move below, which overwrites the old values.
    const bool reload = config.photoPath != m_config.photoPath || config.defectId != m_config.defectId ||
                        config.classification != m_config.classification;
    m_config = std::move(config);
    m_slot->setPhotoPath(m_config.photoPath);
    _build();
    if (reload)
        _loadAnnotations();
}

bool AnnotatablePhoto::photoExists() const
{
    // The disk is asked at each call, so a file that has disappeared is noticed at the next
    // _build.
    return m_config.photoPath && !m_config.photoPath->isEmpty() && QFileInfo(*m_config.photoPath).isFile();
}

bool AnnotatablePhoto::showsAnnotatedPhoto() const
{
    return m_stack->currentWidget() == m_area;
}

QColor AnnotatablePhoto::color() const
{
    return DefectAnnotationPainter::colorOf(m_config.classification);
}

// A failing read keeps the previous list.
void AnnotatablePhoto::_loadAnnotations()
{
    try {
        m_annotations = m_db.getAnnotations(m_config.defectId, m_config.photoNumber);
    } catch (const std::exception &e) {
        qCWarning(lcAnnotatedPhoto) << "annotations not read:" << e.what();
    }
    _build();
}

void AnnotatablePhoto::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Brings the display up to date after being hidden, since the photo file may have come or gone
    // meanwhile.
    _build();
}

void AnnotatablePhoto::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitHeight();
}

// The photo area keeps the ratio over the width it gets.
void AnnotatablePhoto::_fitHeight()
{
    const double ratio = m_config.aspectRatio > 0 ? m_config.aspectRatio : 4.0 / 3.0;
    const int height = qRound(m_stack->width() / ratio);
    // Fixing the height can cause a new resize event and so a new call; the comparison ends that
    // round trip once the height fits. A width of 0 is skipped because it would fix the height at
    // 0.
    if (m_stack->width() > 0 && m_stack->height() != height)
        m_stack->setFixedHeight(height);
}

void AnnotatablePhoto::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool exists = photoExists();
    const QColor ink = color();
    const int n = int(m_annotations.size());
    // Annotations alone are not enough: with the file gone the slot is shown, while n may still be
    // above zero.
    const bool annotated = exists && n >= 1;

    m_caption->setText(m_config.label);
    m_caption->setVisible(annotated && !m_config.label.isEmpty());
    if (annotated) {
        m_area->setPhoto(*m_config.photoPath);
        m_stack->setCurrentWidget(m_area);
    } else {
        m_stack->setCurrentWidget(m_slot);
    }
    _fitHeight();
    m_area->update();

    m_row->setVisible(exists);
    QColor border = ink;
    border.setAlphaF(0.5);
    m_annotate->setText(n == 0 ? l10n.annotatePhoto() : l10n.annotationsCount(n));
    m_annotate->setIcon(screenIcon(QStringLiteral("edit_note"), ink));
    m_annotate->setStyleSheet(
        QStringLiteral("QPushButton#annotateButton { color: %1; font-size: 13px; background: transparent;"
                       " border: 1px solid rgba(%2,%3,%4,0.5); border-radius: 16px; padding: 5px 14px; }"
                       "QPushButton#annotateButton:hover { background: rgba(%2,%3,%4,0.08); }")
            .arg(ink.name())
            .arg(ink.red())
            .arg(ink.green())
            .arg(ink.blue()));
    m_check->setVisible(n >= 1);
    m_check->setPixmap(screenIcon(QStringLiteral("check_circle"), ink).pixmap(16, 16));
    m_delete->setToolTip(l10n.isNl() ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"));
}

void AnnotatablePhoto::_openAnnotationScreen()
{
    if (!m_config.photoPath || m_config.photoPath->isEmpty())
        return;
    // Without a Navigator there is nowhere to show the screen, and returning before the screen is
    // created leaves nothing to delete.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    auto *screen = new DefectAnnotationScreen(m_config.defectId, m_config.photoNumber, *m_config.photoPath,
                                              m_config.classification, m_db);
    // The returned value is ignored; the database is read again instead, which also refreshes the
    // count and may switch between slot and area.
    navigator->push(screen, this, [this](const QVariant &) { _loadAnnotations(); });
}
