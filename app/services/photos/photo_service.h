#pragma once

#include "services/platform/image_picker.h"

#include <QByteArray>

class Stores;
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// Owner of the folders below the documents directory that hold the photos of each inspection
// ("photos/<id>", "photos/0" for files of no inspection) and every generated export
// ("exports"). Brings image files into the photo folders and copies a photo into another
// inspection's folder. Folders are created, with their parents, whenever they are asked for.
//
// Failures of the file system or the picker reach the caller as AppException; a cancelled
// picker or dialog answers nothing and writes nothing.
class PhotoService
{
public:
    // The one instance of the run.
    static PhotoService &instance();

    // Puts another picker in place (tests, the host); answers the previous one.
    std::unique_ptr<ImagePicker> setImagePicker(std::unique_ptr<ImagePicker> picker);
    // Whether "take a photo" can be offered: only where a camera exists.
    bool canTakePhoto() const;

    QString getPhotosDir(qint64 inspectionId);
    // No inspection gives the folder "0".
    QString _getPhotosDir(std::optional<qint64> inspectionId);
    // The same path, without making the folder.
    static QString photosDirPath(std::optional<qint64> inspectionId);
    QString getExportsDir();

    // The pickers bring their file into "photos/0" and answer its new path.
    std::optional<QString> pickFromFiles();
    std::optional<QString> pickFromGallery();
    std::optional<QString> takePhoto();
    QString _saveImage(const QString &pickedPath);
    QString importDroppedFile(const QString &path, std::optional<qint64> inspectionId = std::nullopt);

    // Copies the file in, named by the current millisecond and the source's extension (".jpg"
    // when it has none); when that name is taken, "_2", "_3", … go before the extension.
    QString _copyIntoPhotosDir(const QString &sourcePath, std::optional<qint64> inspectionId);
    // Writes the bytes as "<microseconds>_<counter><ext>".
    QString saveBytesAsPhoto(const QByteArray &bytes, std::optional<qint64> inspectionId,
                             const QString &ext = QStringLiteral(".jpg"));
    // Copies an existing file into the target's folder as "<microseconds>_<counter><ext>";
    // no path, an empty path or a path without a file comes back unchanged.
    std::optional<QString> copyPhotoToInspection(const std::optional<QString> &sourcePath,
                                                 qint64 targetInspectionId);

    // Deletes a file the application owns once no row needs it any more: only when its canonical
    // path lies inside "photos", "tekeningen" or "bijlagen" below the documents folder and no
    // row of any inspection still names it. Rows from packages or other installations can name
    // any file of the user; such a file is left where it is. Answers whether it was deleted.
    bool deleteOwnedFile(const QString &path, Stores &database);

    // The name of the file that the last pick or drop took in, as the user knows it (the copy
    // has a name of its own); empty before the first.
    QString lastTakenInName() const;

private:
    PhotoService();
    qint64 takeCounter() { return m_nameCounter.fetch_add(1); }
    ImagePicker &picker();

    std::unique_ptr<ImagePicker> m_imagePicker;
    std::atomic<qint64> m_nameCounter{0};
    void _setLastTakenInName(const QString &name);
    mutable QMutex m_lastTakenInMutex;
    QString m_lastTakenInName;
};

// Copies a file without overwriting anything, flushed to the disk with its folder entry; throws
// AppException with the reason on failure.
void copyFileOrThrow(const QString &source, const QString &target);
// Copies a file into dir as base + ext, or base + "_2" + ext, "_3", … when that name is taken,
// also when another copy takes it at the same moment; answers the path of the copy, flushed to
// the disk with its folder entry.
QString copyFileToFreeName(const QString &source, const QString &dir, const QString &base,
                           const QString &ext);
// Renames atomically, failing when the target name is taken; the reason goes to errorText.
bool renameWithoutReplacing(const QString &from, const QString &to, QString *errorText = nullptr);
