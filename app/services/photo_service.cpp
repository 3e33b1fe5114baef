/*
 * Takes photos in from a file dialog, gallery, camera, drop or raw bytes and stores them under the
 * documents folder, in photos/ plus the inspection id. Whatever the source, the content is written
 * to a new file under a time-based name, and the caller gets that path back. The picker is a
 * replaceable member of the one shared instance. Copies go through copyFileOrThrow, while bytes go
 * through QSaveFile, so both put a finished file in place by a rename. Deletion is limited to
 * files in the application's own folders that the database no longer refers to.
 */
#include "services/photo_service.h"

#include "services/database_service.h"
#include "services/platform/platform.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "utils/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

namespace {

const QString kJpg = QStringLiteral(".jpg");

// Missing parent folders are created as well. The path is returned so that callers can create and
// use a folder in one expression.
QString ensureFolder(const QString &path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        throw AppException(QStringLiteral("Map kan niet worden aangemaakt: %1").arg(path));
    return path;
}

QString extensionOrJpg(const QString &path)
{
    const QString ext = fileExtension(path);
    return ext.isEmpty() ? kJpg : ext;
}

} // namespace

// Copies through a temporary name in the target folder and renames it into place, so that a
// crash never leaves half a file under the final name. The kernel copies the bytes
// (copy_file_range / sendfile), which matters for folders of large photos.
void copyFileOrThrow(const QString &source, const QString &target)
{
    // The partial file sits in the target's own folder, so the rename stays within one file
    // system. For a target 17.jpg the name asked for is .17.jpg with .part behind it, hidden by
    // its leading dot.
    const QString part =
        freeFilePath(QFileInfo(target).absolutePath(), QStringLiteral(".") + QFileInfo(target).fileName(),
                     QStringLiteral(".part"));
    // This helper does not return: it removes the partial file and throws, so the code after a
    // call to it runs on success alone.
    auto fail = [&](const QString &reason) {
        QFile::remove(part);
        throw AppException(QStringLiteral("Kopiëren van %1 naar %2 mislukt: %3").arg(source, target, reason));
    };
    std::error_code error;
    // With copy_options::none an existing file is an error and is not overwritten, and the error
    // code keeps the library from throwing its own exception type.
    std::filesystem::copy_file(std::filesystem::path(source.toStdU16String()),
                               std::filesystem::path(part.toStdU16String()),
                               std::filesystem::copy_options::none, error);
    if (error)
        fail(QString::fromLocal8Bit(error.message()));
    QFile file(part);
    // QFile::rename refuses a target that already exists, so a file that took the name in the
    // meantime is kept and the copy fails.
    if (!file.rename(target))
        fail(file.errorString());
}

PhotoService &PhotoService::instance()
{
    static PhotoService _instance;
    return _instance;
}

PhotoService::PhotoService() : m_imagePicker(std::make_unique<DialogImagePicker>()) {}

// The previous picker is handed back, so a caller can restore it later. After a null picker,
// canTakePhoto answers false until picker() makes a new dialog picker.
std::unique_ptr<ImagePicker> PhotoService::setImagePicker(std::unique_ptr<ImagePicker> picker)
{
    std::swap(m_imagePicker, picker);
    return picker;
}

ImagePicker &PhotoService::picker()
{
    if (!m_imagePicker)
        m_imagePicker = std::make_unique<DialogImagePicker>();
    return *m_imagePicker;
}

bool PhotoService::canTakePhoto() const
{
    return m_imagePicker && m_imagePicker->hasCamera();
}

QString PhotoService::getPhotosDir(qint64 inspectionId)
{
    return _getPhotosDir(inspectionId);
}

// Photos taken without an inspection go to photos/0. Asking for the folder also creates it.
QString PhotoService::_getPhotosDir(std::optional<qint64> inspectionId)
{
    const QDir documents(Platform::documentsDirectory().path());
    return ensureFolder(
        documents.filePath(QStringLiteral("photos/") + QString::number(inspectionId.value_or(0))));
}

// False covers both a refusal and a failed removal. The path is resolved first, so links and ".."
// are followed before the folder is judged.
bool PhotoService::deleteOwnedFile(const QString &path, DatabaseService &database)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !file.isFile())
        return false;
    const QDir documents(Platform::documentsDirectory().path());
    bool owned = false;
    for (const char *folder : {"photos", "tekeningen", "bijlagen"}) {
        const QString root = QFileInfo(documents.filePath(QString::fromLatin1(folder))).canonicalFilePath();
        // The added slash keeps a sibling such as photos2 from matching photos. The test for an
        // empty root is needed because a folder that does not exist resolves to nothing, and the
        // bare slash would then match any absolute path.
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'))) {
            owned = true;
            break;
        }
    }
    // A row may hold the path as given or in its resolved form, so both are looked up when they
    // differ.
    if (!owned || database._isFileReferenced(path) ||
        (canonical != path && database._isFileReferenced(canonical)))
        return false;
    return QFile::remove(canonical);
}

QString PhotoService::getExportsDir()
{
    const QDir documents(Platform::documentsDirectory().path());
    return ensureFolder(documents.filePath(QStringLiteral("exports")));
}

std::optional<QString> PhotoService::pickFromFiles()
{
    const std::optional<PickedFile> file = picker().pickFile();
    if (!file)
        return std::nullopt;
    if (file->hasPath())
        return _copyIntoPhotosDir(file->path, std::nullopt);
    const QString ext = fileExtension(file->name);
    // A picked file without a path arrives as bytes. An extension of a lone dot, or none, becomes
    // .jpg.
    return saveBytesAsPhoto(file->bytes, std::nullopt, ext.size() > 1 ? ext : kJpg);
}

std::optional<QString> PhotoService::pickFromGallery()
{
    const std::optional<QString> picked = picker().pickImage(ImageSource::gallery);
    if (!picked)
        return std::nullopt;
    return _saveImage(*picked);
}

std::optional<QString> PhotoService::takePhoto()
{
    const std::optional<QString> picked = picker().pickImage(ImageSource::camera);
    if (!picked)
        return std::nullopt;
    return _saveImage(*picked);
}

QString PhotoService::_saveImage(const QString &pickedPath)
{
    return _copyIntoPhotosDir(pickedPath, std::nullopt);
}

QString PhotoService::importDroppedFile(const QString &path, std::optional<qint64> inspectionId)
{
    return _copyIntoPhotosDir(path, inspectionId);
}

QString PhotoService::_copyIntoPhotosDir(const QString &sourcePath, std::optional<qint64> inspectionId)
{
    const QString folder = _getPhotosDir(inspectionId);
    const QString target =
        freeFilePath(folder, QString::number(nowMilliseconds()), extensionOrJpg(sourcePath));
    copyFileOrThrow(sourcePath, target);
    return target;
}

QString PhotoService::saveBytesAsPhoto(const QByteArray &bytes, std::optional<qint64> inspectionId,
                                       const QString &ext)
{
    const QString folder = _getPhotosDir(inspectionId);
    const qint64 micros = nowMicroseconds();
    const qint64 counter = takeCounter();
    const QString target = freeFilePath(folder, QStringLiteral("%1_%2").arg(micros).arg(counter), ext);
    QSaveFile file(target);
    // A short write counts as a failure. Without a successful commit QSaveFile leaves nothing
    // under the target name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(
            QStringLiteral("Foto kan niet worden opgeslagen in %1: %2").arg(target, file.errorString()));
    return target;
}

// An unset, empty or vanished source is returned unchanged and nothing is copied, so a missing
// photo does not make the call fail. Otherwise the target inspection gets its own file,
// independent of the source.
std::optional<QString> PhotoService::copyPhotoToInspection(const std::optional<QString> &sourcePath,
                                                           qint64 targetInspectionId)
{
    if (!sourcePath || sourcePath->isEmpty() || !QFileInfo(*sourcePath).isFile())
        return sourcePath;
    const QString folder = _getPhotosDir(targetInspectionId);
    const qint64 micros = nowMicroseconds();
    const QString ext = extensionOrJpg(*sourcePath);
    const qint64 counter = takeCounter();
    const QString target = freeFilePath(folder, QStringLiteral("%1_%2").arg(micros).arg(counter), ext);
    copyFileOrThrow(*sourcePath, target);
    return target;
}
