#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FileDropTarget;
class QLabel;
class QToolButton;

// The photo slot shared by every screen that holds a photo: a framed area that shows the stored
// photo, or an invitation to add one, and takes a new photo from the photo library, a file dialog
// (any file type), the camera where the computer has one, or an image file dragged onto it.
//
// The slot keeps no photo itself: every chosen or dropped file is first copied by PhotoService
// into the photos folder of no inspection ("photos/0"), and the path of that copy goes to the
// owner through `onPhotoChanged`. The owner stores the path in its record and hands it back with
// setPhotoPath(). The slot stores nothing, deletes no file and asks nothing before a removal.
//
// Whether the slot is filled is decided at every repaint by whether the file at the path exists:
// a photo whose file has gone shows as an empty slot, without a remove button.
//
// A click on the slot, or Space/Enter while it has the focus, opens a bottom sheet with
// "Camera" (only with a camera), "Galerij" and "Bestand". A cancelled choice calls nothing. A drop
// takes the first file whose extension (in lower case) is .jpg, .jpeg, .png, .gif, .bmp, .webp,
// .heic or .heif and ignores the rest; a drop without such a file does nothing. A failing picker
// or copy makes no callback; it is logged.
class PhotoService;

class PhotoContainer : public QWidget
{
    Q_OBJECT
public:
    // How the photo fills the slot: `cover` fills it, cropping what overflows (photos); `contain`
    // shows the whole image, leaving empty bands (logos).
    enum class Fit { cover, contain };

    struct Config
    {
        // The stored photo; the slot counts as filled only when it is given and the file exists.
        std::optional<QString> photoPath;
        // Caption above the slot (left out when empty) and the text inside an empty slot.
        QString label;
        // Receives the path of the stored copy of a new photo, once per successful pick or drop.
        std::function<void(const QString &path)> onPhotoChanged;
        // When given, a filled slot shows a remove button that calls it at once.
        std::function<void()> onRemove;
        // Height of the slot in pixels when no aspect ratio is given.
        int height = 200;
        // Width ÷ height; when given the slot takes the available width and this ratio, and
        // `height` is not used.
        std::optional<double> aspectRatio;
        Fit fit = Fit::cover;
        // Shows the photo only: no sheet, no drop, no remove button.
        bool readOnly = false;
    };

    // The image extensions a drop accepts, lower case with the dot.
    static const QStringList &imageExtensions();

    PhotoContainer(Config config, PhotoService &photos, QWidget *parent = nullptr);
    ~PhotoContainer() override;

    void setPhotoPath(const std::optional<QString> &path);
    // A new caption (and text of the empty slot), for slots that move in a numbered list.
    void setLabel(const QString &label);
    const std::optional<QString> &photoPath() const { return m_config.photoPath; }
    // A path is given and its file exists.
    bool isFilled() const;
    // Files are being dragged over the slot.
    bool isDragActive() const { return m_dragActive; }

    // The framed area itself (the click and drop target).
    QWidget *slotArea() const;
    QLabel *captionLabel() const { return m_caption; }
    QToolButton *removeButton() const { return m_remove; }

    // What a click on the slot does: the sheet of sources, then the chosen source.
    void openSourceSheet();
    // What a drop of these local files does.
    void importDroppedFiles(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Slot;
    friend class Slot;

    void _handOver(const std::optional<QString> &path);
    void _updateRemoveButton();
    void _placeRemoveButton();

    Config m_config;
    PhotoService &m_photos;
    QLabel *m_caption = nullptr;
    Slot *m_slot = nullptr;
    QToolButton *m_remove = nullptr;
    FileDropTarget *m_dropTarget = nullptr;
    bool m_dragActive = false;
};
