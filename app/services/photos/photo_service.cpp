#include "services/photos/photo_service.h"

#include "services/database/duplication_store.h"
#include "services/database/stores.h"
#include "services/platform/platform.h"
#include "utils/durable_files.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "utils/timestamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kJpg = QStringLiteral(".jpg");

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

namespace {

// A name for a partial copy that no other copy, in this process or another, picks at the same
// time: the target's name, the process id and a counter of the run.
QString partFilePath(const QString &target)
{
    static std::atomic<quint64> counter{0};
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".%1.%2-%3.part")
                                   .arg(info.fileName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(counter.fetch_add(1)));
}

// Copies the bytes into a fresh partial file next to the target, flushed to the disk, and answers
// its path. The kernel copies the bytes (copy_file_range), which matters for large photos.
// The reason of a failed copy to the part file, without its "Kopiëren van … mislukt: " lead.
QString reasonAfter(const QString &message, const QString &source, const QString &part)
{
    const QString lead = QStringLiteral("Kopiëren van %1 naar %2 mislukt: ").arg(source, part);
    return message.startsWith(lead) ? message.mid(lead.size()) : message;
}

QString copyToPartFile(const QString &source, const QString &target)
{
    const QString part = partFilePath(target);
    try {
        copyToNewFileFlushed(source, part);
    } catch (const AppException &e) {
        throw AppException(QStringLiteral("Kopiëren van %1 naar %2 mislukt: %3")
                               .arg(source, target, reasonAfter(e.message(), source, part)));
    }
    return part;
}

} // namespace

bool renameWithoutReplacing(const QString &from, const QString &to, QString *errorText)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        const int failure = errno;
        if (errorText)
            *errorText = systemErrorText(failure, QFileInfo(to).absolutePath());
        return false;
    }
#endif
    // File systems without an atomic no-replace rename: a hard link fails when the name is taken.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    const int failure = errno;
    if (errorText)
        *errorText = systemErrorText(failure, QFileInfo(to).absolutePath());
    return false;
}

// Copies through a temporary name in the target folder and renames it into place, so that a
// crash never leaves half a file under the final name; the copy and its name are on the disk
// before a row can name it.
void copyFileOrThrow(const QString &source, const QString &target)
{
    const QString part = copyToPartFile(source, target);
    QString reason;
    if (!renameWithoutReplacing(part, target, &reason)) {
        QFile::remove(part);
        throw AppException(QStringLiteral("Kopiëren van %1 naar %2 mislukt: %3").arg(source, target, reason));
    }
    flushFolder(QFileInfo(target).absolutePath());
}

QString copyFileToFreeName(const QString &source, const QString &dir, const QString &base, const QString &ext)
{
    QString target = freeFilePath(dir, base, ext);
    const QString part = copyToPartFile(source, target);
    // Another copy may take the chosen name between the choice and the rename: the rename never
    // replaces, and the next free name is tried.
    for (int attempt = 0;; ++attempt) {
        QString reason;
        if (renameWithoutReplacing(part, target, &reason)) {
            flushFolder(dir);
            return target;
        }
        if (!QFileInfo::exists(target) || attempt >= 10000) {
            QFile::remove(part);
            throw AppException(
                QStringLiteral("Kopiëren van %1 naar %2 mislukt: %3").arg(source, target, reason));
        }
        target = freeFilePath(dir, base, ext);
    }
}

PhotoService &PhotoService::instance()
{
    static PhotoService _instance;
    return _instance;
}

PhotoService::PhotoService() : m_imagePicker(std::make_unique<DialogImagePicker>()) {}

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

QString PhotoService::_getPhotosDir(std::optional<qint64> inspectionId)
{
    return ensureFolder(photosDirPath(inspectionId));
}

QString PhotoService::photosDirPath(std::optional<qint64> inspectionId)
{
    const QDir documents(Platform::documentsDirectory().path());
    return documents.filePath(QStringLiteral("photos/") + QString::number(inspectionId.value_or(0)));
}

bool PhotoService::deleteOwnedFile(const QString &path, Stores &database)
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
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'))) {
            owned = true;
            break;
        }
    }
    if (!owned || database.duplication()._isFileReferenced(path) ||
        (canonical != path && database.duplication()._isFileReferenced(canonical)))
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
    _setLastTakenInName(file->hasPath() ? QFileInfo(file->path).fileName() : file->name);
    if (file->hasPath())
        return _copyIntoPhotosDir(file->path, std::nullopt);
    const QString ext = fileExtension(file->name);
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
    _setLastTakenInName(QFileInfo(pickedPath).fileName());
    return _copyIntoPhotosDir(pickedPath, std::nullopt);
}

QString PhotoService::importDroppedFile(const QString &path, std::optional<qint64> inspectionId)
{
    _setLastTakenInName(QFileInfo(path).fileName());
    return _copyIntoPhotosDir(path, inspectionId);
}

QString PhotoService::_copyIntoPhotosDir(const QString &sourcePath, std::optional<qint64> inspectionId)
{
    const QString folder = _getPhotosDir(inspectionId);
    return copyFileToFreeName(sourcePath, folder, QString::number(nowMilliseconds()),
                              extensionOrJpg(sourcePath));
}

QString PhotoService::saveBytesAsPhoto(const QByteArray &bytes, std::optional<qint64> inspectionId,
                                       const QString &ext)
{
    const QString folder = _getPhotosDir(inspectionId);
    const qint64 micros = nowMicroseconds();
    const qint64 counter = takeCounter();
    const QString target = freeFilePath(folder, QStringLiteral("%1_%2").arg(micros).arg(counter), ext);
    if (const std::optional<QString> failure = saveWholeFile(target, bytes))
        throw AppException(QStringLiteral("Foto kan niet worden opgeslagen in %1: %2").arg(target, *failure));
    // The file's data is flushed by the commit; its name in the folder is flushed here.
    flushFolder(folder);
    return target;
}

std::optional<QString> PhotoService::copyPhotoToInspection(const std::optional<QString> &sourcePath,
                                                           qint64 targetInspectionId)
{
    if (!sourcePath || sourcePath->isEmpty() || !QFileInfo(*sourcePath).isFile())
        return sourcePath;
    const QString folder = _getPhotosDir(targetInspectionId);
    const qint64 micros = nowMicroseconds();
    const QString ext = extensionOrJpg(*sourcePath);
    const qint64 counter = takeCounter();
    return copyFileToFreeName(*sourcePath, folder, QStringLiteral("%1_%2").arg(micros).arg(counter), ext);
}

QString PhotoService::lastTakenInName() const
{
    QMutexLocker lock(&m_lastTakenInMutex);
    return m_lastTakenInName;
}

// Photos are taken in from several threads at once (drops, imports): the name is set under a lock.
void PhotoService::_setLastTakenInName(const QString &name)
{
    QMutexLocker lock(&m_lastTakenInMutex);
    m_lastTakenInName = name;
}
