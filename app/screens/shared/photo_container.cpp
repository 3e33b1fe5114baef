/*
 * Shows one photo in a framed slot and turns a click, key press or drop into a stored copy whose
 * path goes to the owner. The inner slot widget reads the container's configuration and drag flag
 * while painting and calls back into it on input; both input routes end in _handOver(), which
 * refuses unreadable files before calling onPhotoChanged. The path held here changes only through
 * setPhotoPath(), so a new photo appears once the owner passes its path back. An event filter on
 * the slot keeps the remove button in step with the file on disk at each repaint.
 */
#include "screens/shared/photo_container.h"

#include "services/photos/photo_service.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/guarded.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPhotoSlot, "rovelin.photoslot")

namespace {

const QColor kFill = AppTheme::color(u"grey200");
const QColor kBorder = AppTheme::color(u"grey400");
const QColor kGrey = AppTheme::color(u"textSecondary");
const QColor kBlue = AppTheme::color(u"blue500");
constexpr int kRadius = 8;
// Photos are kept at most this large in memory; the slot is never drawn larger.
constexpr int kMaxImageSide = 2048;

// These values travel as tags on the rows of the sheet, so the choice is known by its tag and not
// by its position: without a camera "Galerij" is the first row but still carries 1.
enum Source { camera, gallery, files };

} // namespace

// The framed area: paints the photo or the invitation, and takes clicks, keys and drops.
class PhotoContainer::Slot : public QWidget
{
public:
    // Reads the owner's m_config, so the container must have initialised that member before it
    // creates the slot.
    explicit Slot(PhotoContainer *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("photoSlot"));
        // With a ratio the height follows the width (a fixed policy would cap it at the hint).
        QSizePolicy policy(QSizePolicy::Expanding,
                           owner->m_config.aspectRatio ? QSizePolicy::Preferred : QSizePolicy::Fixed);
        if (owner->m_config.aspectRatio)
            policy.setHeightForWidth(true);
        setSizePolicy(policy);
        if (!owner->m_config.readOnly) {
            setFocusPolicy(Qt::StrongFocus);
            setCursor(Qt::PointingHandCursor);
        }
        // A height of zero or less becomes one pixel.
        if (!owner->m_config.aspectRatio)
            setFixedHeight(std::max(1, owner->m_config.height));
    }

    bool hasHeightForWidth() const override { return m_owner->m_config.aspectRatio.has_value(); }
    int heightForWidth(int width) const override
    {
        const auto ratio = m_owner->m_config.aspectRatio;
        // A ratio of zero or less cannot be divided by or gives no usable height, so the
        // configured height stands in. Otherwise a width of 300 with ratio 1.5 gives 300 / 1.5 =
        // 200.
        if (!ratio || *ratio <= 0)
            return m_owner->m_config.height;
        return qRound(width / *ratio);
    }
    QSize sizeHint() const override
    {
        const int width = 300;
        return {width, hasHeightForWidth() ? heightForWidth(width) : m_owner->m_config.height};
    }
    QSize minimumSizeHint() const override
    {
        // With a ratio the slot may shrink to 30 pixels high in a tight layout; without one the
        // minimum equals the configured height.
        return {40, hasHeightForWidth() ? 30 : m_owner->m_config.height};
    }

    // The photo at the path, read once per path and modification time.
    const QImage *image(const QString &path)
    {
        // The returned pointer refers to m_image and holds only until the next call. isFilled()
        // has looked at the disk just before, but the file can go in between, so it is checked
        // again and the old picture dropped.
        const QFileInfo info(path);
        if (!info.isFile()) {
            m_image = QImage();
            m_imageKey.clear();
            return nullptr;
        }
        const QString key = path + QLatin1Char('|') +
                            QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
                            QString::number(info.size());
        // The key is stored before reading, so a file that cannot be decoded is tried once and not
        // again at each repaint. It gets a new chance when its time or size changes.
        if (key != m_imageKey) {
            m_imageKey = key;
            QImageReader reader(path);
            // Applies the orientation stored in the picture, so that a photo taken with the camera
            // turned is shown upright.
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Scaling while decoding keeps the full-size picture out of memory where the format
            // supports it: 4000 x 3000 is read as 2048 x 1536. The limit is a square, so it holds
            // equally for a picture that is rotated afterwards.
            if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide))
                reader.setScaledSize(size.scaled(kMaxImageSide, kMaxImageSide, Qt::KeepAspectRatio));
            m_image = reader.read();
            if (m_image.isNull())
                qCDebug(lcPhotoSlot) << "cannot read" << path << reader.errorString();
        }
        return m_image.isNull() ? nullptr : &m_image;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool drag = m_owner->m_dragActive;
        const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(frame, kRadius, kRadius);

        QColor fill = drag ? kBlue : kFill;
        if (drag)
            fill.setAlphaF(0.08);
        p.fillPath(shape, fill);

        const bool filled = m_owner->isFilled();
        const QImage *img = filled ? image(*m_owner->m_config.photoPath) : nullptr;
        if (img) {
            p.save();
            // The clip cuts off what `cover` lets overflow and rounds the photo's corners;
            // restore() below lifts it before the border is drawn.
            p.setClipPath(shape);
            const QSizeF source = img->size();
            // For a 400 x 300 photo in a 298 x 198 frame, `cover` scales by 0.745 to 298 x 223.5,
            // losing 12.75 at the top and at the bottom. `contain` scales by 0.66 to 264 x 198,
            // leaving bands of 17 at the left and right.
            QSizeF target = source.scaled(frame.size(), m_owner->m_config.fit == Fit::cover
                                                            ? Qt::KeepAspectRatioByExpanding
                                                            : Qt::KeepAspectRatio);
            QRectF placed(QPointF(0, 0), target);
            placed.moveCenter(frame.center());
            p.drawImage(placed, *img);
            p.restore();
        } else if (!filled || !img) {
            // Empty (or unreadable): the invitation, centred.
            const QColor ink = drag ? kBlue : kGrey;
            const QIcon icon =
                screenIcon(drag ? QStringLiteral("download") : QStringLiteral("add_a_photo"), ink);
            const QString text =
                drag ? QStringLiteral("Sleep hier om toe te voegen") : m_owner->m_config.label;
            QFont f = font();
            f.setPixelSize(14);
            const QFontMetrics metrics(f);
            // Icon and text are centred as one block. Without a text both the gap and the text
            // line drop out, so in a slot 200 high the icon starts at (200 - 40) / 2 = 80.
            const int gap = text.isEmpty() ? 0 : 8;
            const int blockHeight = 40 + gap + (text.isEmpty() ? 0 : metrics.height());
            const int top = (height() - blockHeight) / 2;
            icon.paint(&p, QRect((width() - 40) / 2, top, 40, 40));
            if (!text.isEmpty()) {
                p.setFont(f);
                p.setPen(ink);
                p.drawText(QRect(4, top + 40 + gap, width() - 8, metrics.height()), Qt::AlignCenter,
                           metrics.elidedText(text, Qt::ElideRight, width() - 8));
            }
        }

        // The border is drawn after the photo, otherwise the picture would cover its inner half.
        QPen pen(drag ? kBlue : kBorder, drag ? 2.0 : 1.0);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        if (hasFocus()) {
            QPen focus(kBlue.darker(120), 2.0);
            p.setPen(focus);
            // The focus ring lies 2 pixels inside the border, and its radius is 2 smaller so that
            // both curves run parallel.
            QPainterPath inner;
            inner.addRoundedRect(frame.adjusted(2, 2, -2, -2), kRadius - 2, kRadius - 2);
            p.drawPath(inner);
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The sheet opens on release and only inside the slot, so a user can still back out by
        // moving the pointer away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            !m_owner->m_config.readOnly) {
            event->accept();
            m_owner->openSourceSheet();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The press must be accepted here: an ignored press goes on to the parent widget, which
        // would then receive the release as well, and the slot would never see the click.
        if (event->button() == Qt::LeftButton && !m_owner->m_config.readOnly) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // A read-only slot and keys with a modifier fall through to the base class, which leaves
        // them to the parent.
        if (!m_owner->m_config.readOnly && event->modifiers() == Qt::NoModifier &&
            (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
             event->key() == Qt::Key_Enter)) {
            event->accept();
            m_owner->openSourceSheet();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    PhotoContainer *m_owner;
    QImage m_image;
    QString m_imageKey;
};

const QStringList &PhotoContainer::imageExtensions()
{
    static const QStringList extensions = {
        QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),  QStringLiteral(".gif"),
        QStringLiteral(".bmp"), QStringLiteral(".webp"), QStringLiteral(".heic"), QStringLiteral(".heif"),
    };
    return extensions;
}

PhotoContainer::PhotoContainer(Config config, PhotoService &photos, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_photos(photos)
{
    setObjectName(QStringLiteral("photoContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_caption = new QLabel(m_config.label, this);
    m_caption->setObjectName(QStringLiteral("photoCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
    m_caption->setVisible(!m_config.label.isEmpty());
    layout->addWidget(m_caption);

    // Created after m_config is set and before the remove button and the drop target, which both
    // hang on it.
    m_slot = new Slot(this);
    m_slot->setAccessibleName(m_config.label);
    layout->addWidget(m_slot);

    // A child of the slot and not of the container, so its position is in slot coordinates and a
    // click on it does not open the sheet.
    m_remove = new QToolButton(m_slot);
    m_remove->setObjectName(QStringLiteral("photoRemoveButton"));
    m_remove->setIcon(screenIcon(QStringLiteral("delete"), Qt::white));
    m_remove->setIconSize(QSize(18, 18));
    m_remove->setFixedSize(32, 32);
    m_remove->setToolTip(QStringLiteral("Verwijderen"));
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setStyleSheet(AppTheme::css(u"QToolButton { background: rgba(0, 0, 0, 138); border: none;"
                                          " border-radius: 16px; }"
                                          "QToolButton:hover { background: rgba(0, 0, 0, 190); }"
                                          "QToolButton:focus { border: 2px solid @blue500; }"));
    // The callback is looked up at the click. The path is not cleared here: the slot stays filled
    // until the owner calls setPhotoPath() or the file disappears.
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_config.onRemove)
            m_config.onRemove();
    });

    // A read-only slot gets no drop target, and m_dropTarget stays null.
    if (!m_config.readOnly) {
        m_dropTarget = new FileDropTarget(m_slot);
        connect(m_dropTarget, &FileDropTarget::dragActiveChanged, this, [this](bool active) {
            m_dragActive = active;
            m_slot->update();
        });
        connect(m_dropTarget, &FileDropTarget::filesDropped, this, [this](const QStringList &paths) {
            // The drag has ended with the drop, so the highlight is taken off before the import
            // starts, which may show a message.
            m_dragActive = false;
            m_slot->update();
            importDroppedFiles(paths);
        });
    }
    // The remove button follows the file: it may appear or go between two repaints.
    m_slot->installEventFilter(this);
    _updateRemoveButton();
}

PhotoContainer::~PhotoContainer() = default;

void PhotoContainer::setPhotoPath(const std::optional<QString> &path)
{
    // Does not call onPhotoChanged, so an owner can call this from inside that callback without
    // starting a loop.
    m_config.photoPath = path;
    _updateRemoveButton();
    m_slot->update();
}

void PhotoContainer::setLabel(const QString &label)
{
    // The label lives in three places: the caption, the accessible name and the invitation painted
    // in the slot. All three are brought up to date below.
    if (label == m_config.label)
        return;
    m_config.label = label;
    m_caption->setText(label);
    m_caption->setVisible(!label.isEmpty());
    m_slot->setAccessibleName(label);
    m_slot->update();
}

QWidget *PhotoContainer::slotArea() const
{
    return m_slot;
}

bool PhotoContainer::isFilled() const
{
    // Looks at the disk on each call. A file that exists but cannot be decoded still counts as
    // filled: the slot paints the invitation, yet the remove button stays available to get rid of
    // it.
    return m_config.photoPath && !m_config.photoPath->isEmpty() && QFileInfo(*m_config.photoPath).isFile();
}

void PhotoContainer::openSourceSheet()
{
    if (m_config.readOnly)
        return;
    // The lambda below uses this reference and not the member, because the container may be
    // destroyed while a picker is open.
    PhotoService &photos = m_photos;
    std::vector<BottomSheet::Option> options;
    if (photos.canTakePhoto())
        options.push_back({screenIcon(QStringLiteral("camera")), QStringLiteral("Camera"), int(camera)});
    options.push_back({screenIcon(QStringLiteral("photo_library")), QStringLiteral("Galerij"), int(gallery)});
    options.push_back({screenIcon(QStringLiteral("folder_open")), QStringLiteral("Bestand"), int(files)});

    const QPointer<PhotoContainer> self(this);
    const std::optional<QVariant> chosen = BottomSheet::pick(this, options);
    // The sheet waits for the user, and the screen can close meanwhile; the QPointer is then null
    // and nothing of this object may be touched.
    if (!chosen || !self)
        return;
    std::optional<QString> path;
    // When the source fails, the path is not handed over and the stored photo stays as it is.
    if (!guarded(this, lcPhotoSlot, "taking in a photo failed:", [&] {
            switch (chosen->toInt()) {
            case camera:
                path = photos.takePhoto();
                break;
            case gallery:
                path = photos.pickFromGallery();
                break;
            default:
                path = photos.pickFromFiles();
                break;
            }
        }))
        return;
    // Checked a second time, since the picker also waits for the user.
    if (self)
        _handOver(path);
}

void PhotoContainer::importDroppedFiles(const QStringList &paths)
{
    if (m_config.readOnly)
        return;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName().toLower();
        // The part from the last dot decides: "Foto.oud.JPG" gives ".jpg" and is taken, while
        // "scan.jpg.txt" and a name without a dot are passed over.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || !imageExtensions().contains(name.mid(dot)))
            continue;
        // Copying and handing over share one guard, so an exception from the owner's callback is
        // caught here as well.
        guarded(this, lcPhotoSlot,
                "taking in a dropped photo failed:", [&] { _handOver(m_photos.importDroppedFile(path)); });
        return; // only the first image of a drop
    }
}

void PhotoContainer::_handOver(const std::optional<QString> &path)
{
    // No path means that nothing was chosen, which is not an error and shows no message.
    if (!path || path->isEmpty())
        return;
    // A file that only looks like a photo (a text file named .jpg) is refused here, while the
    // user still knows which file it was; stored, it would show nothing and hang the annotator.
    QImageReader reader(*path);
    // The content decides and not the extension, so a PNG named .jpg is accepted. A format for
    // which Qt has no reader installed is refused like a text file.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        // The path names the copy made for this slot, which nobody refers to yet, so it is removed
        // instead of being left behind.
        QFile::remove(*path);
        // The message prefers the name reported by the service, because the stored copy may be
        // called something the user does not recognise.
        QString name = m_photos.lastTakenInName();
        if (name.isEmpty())
            name = QFileInfo(*path).fileName();
        SnackBar::showError(
            this, QStringLiteral("%1 is geen afbeelding en kan niet als foto worden gebruikt.").arg(name));
        return;
    }
    if (m_config.onPhotoChanged)
        m_config.onPhotoChanged(*path);
}

void PhotoContainer::_updateRemoveButton()
{
    // Without an onRemove callback the button stays hidden, as it would have nothing to do.
    const bool show = !m_config.readOnly && m_config.onRemove && isFilled();
    m_remove->setVisible(show);
    if (show)
        _placeRemoveButton();
}

void PhotoContainer::_placeRemoveButton()
{
    // Six pixels from the top right corner: in a slot 300 wide the 32 pixel button starts at 300 -
    // 32 - 6 = 262.
    m_remove->move(m_slot->width() - m_remove->width() - 6, 6);
    m_remove->raise();
}

bool PhotoContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_slot) {
        // The slot already has its new width when the filter sees the resize. Both events are
        // passed on afterwards, so the slot still lays itself out and paints.
        if (event->type() == QEvent::Resize)
            _placeRemoveButton();
        else if (event->type() == QEvent::Paint)
            _updateRemoveButton();
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeRemoveButton();
}
