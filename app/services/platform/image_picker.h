#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum class ImageSource { gallery, camera };

// A file chosen in the open dialog: a local path, or, where the platform offers the file only
// as data, its bytes with its name.
struct PickedFile
{
    QString path;     // empty when the file came as bytes
    QByteArray bytes; // used only when path is empty
    QString name;

    bool hasPath() const { return !path.isEmpty(); }
};

// The image picker and the single-file open dialog of the photo slot. Every method answers
// nothing when the user cancels.
class ImagePicker
{
public:
    virtual ~ImagePicker() = default;

    // Whether this computer has a camera to take a photo with; the camera action is offered
    // only when it has.
    virtual bool hasCamera() const = 0;
    // One image from the library or the camera, as the path of a file to copy from.
    virtual std::optional<QString> pickImage(ImageSource source) = 0;
    // One file of any type (no filter).
    virtual std::optional<PickedFile> pickFile() = 0;
};

// The picker of a desktop without photo library or camera: the library is an open dialog for
// image files (through Platform::fileDialogs()), and there is no camera.
class DialogImagePicker : public ImagePicker
{
public:
    bool hasCamera() const override { return false; }
    std::optional<QString> pickImage(ImageSource source) override;
    std::optional<PickedFile> pickFile() override;
};
