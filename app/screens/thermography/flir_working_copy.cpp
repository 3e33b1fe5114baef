/*
 * Edits a picture on a private copy and puts the result back over the source on request. The
 * constructor only settles the names; open() makes the copy, so it must succeed before areas are
 * loaded or written back. On the way in the picture itself is copied plainly, since its target is
 * disposable; on the way back it goes through a temporary file and a rename, as the side files do
 * in both directions. One stamp links the copy and its rendered pictures, and their common name
 * prefix lets a later run find what stayed behind.
 */
#include "screens/thermography/flir_working_copy.h"

#include "services/platform/app_paths.h"
#include "services/thermal/irbridge_service.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "utils/save_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFlirEditor, "rovelin.flir_editor")

namespace {

void removeQuietly(const QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

// Copies a file over another; the target goes first so the copy never fails on it.
bool copyOver(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

// Writes a file's bytes over another through a temporary file and a rename, so that a failure
// leaves the target as it was; the target keeps its permission bits, and its owner and group
// where the process may set them.
bool writeOver(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Read before anything is written: once the rename has replaced the file, its old owner and
    // mode can no longer be asked for.
    struct stat before;
    const bool existed = ::stat(QFile::encodeName(to).constData(), &before) == 0;
    QSaveFile out(to);
    // With the fallback on, QSaveFile would write straight into the target when it cannot create
    // its temporary file, and a failure halfway would leave it cut off.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk means either the end or a read error. Taking an error for the end would
        // commit a truncated file.
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) {
                out.cancelWriting();
                return false;
            }
            break;
        }
        if (!writeWhole(out, chunk)) {
            out.cancelWriting();
            return false;
        }
    }
    if (existed) {
        // Owner first, as a change of owner may clear set-id bits; the mode goes on last.
        if (::fchown(out.handle(), before.st_uid, before.st_gid) != 0 &&
            ::fchown(out.handle(), uid_t(-1), before.st_gid) != 0)
            qCDebug(lcFlirEditor) << "owner of" << to << "not kept";
        // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
        // bits.
        if (::fchmod(out.handle(), before.st_mode & 07777) != 0)
            qCDebug(lcFlirEditor) << "mode of" << to << "not kept";
    }
    return !commitSaveFile(out);
}

// Pairs the side files by index, so both lists must name the same kinds in the same order. One the
// origin lacks is removed at the target, or a stale one would be read with the new picture.
void copyCompanions(const QString &from, const QString &to)
{
    const QStringList sources = IrbridgeService::companionFiles(from);
    const QStringList targets = IrbridgeService::companionFiles(to);
    for (qsizetype i = 0; i < sources.size() && i < targets.size(); ++i) {
        if (QFileInfo(sources[i]).isFile()) {
            if (!writeOver(sources[i], targets[i]))
                throw AppException(
                    QStringLiteral("kan %1 niet kopiëren").arg(QFileInfo(sources[i]).fileName()));
        } else if (QFileInfo::exists(targets[i]) && !QFile::remove(targets[i])) {
            throw AppException(
                QStringLiteral("kan %1 niet verwijderen").arg(QFileInfo(targets[i]).fileName()));
        }
    }
}

} // namespace

// m_path is computed from m_stamp, so the class must keep declaring the stamp before the path:
// members are initialised in that order.
FlirWorkingCopy::FlirWorkingCopy(const QString &source)
    : m_source(source), m_stamp(QString::number(QDateTime::currentMSecsSinceEpoch())),
      m_path(_workingPathFor(source, AppPaths::tempDir(), m_stamp))
{
}

QString FlirWorkingCopy::open()
{
    QString failure;
    if (!QFileInfo(m_source).isFile())
        failure = QStringLiteral("bestand niet gevonden");
    else if (!copyOver(m_source, m_path))
        failure = QStringLiteral("kan geen werkkopie maken");
    if (failure.isEmpty()) {
        try {
            copyCompanions(m_source, m_path);
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
    }
    return failure;
}

QString FlirWorkingCopy::_workingPathFor(const QString &sourcePath, const QString &tempDir,
                                         const QString &stamp)
{
    QString ext = fileExtension(QFileInfo(sourcePath).fileName());
    if (ext.size() < 2)
        ext = QStringLiteral(".jpg");
    return tempDir + QStringLiteral("/flir_editor_work_") + stamp + ext;
}

int FlirWorkingCopy::removeLeftovers(const QString &tempDir)
{
    QDir dir(tempDir);
    int removed = 0;
    // The pattern covers both "flir_editor_work_…" and the rendered "flir_editor_<stamp>_<n>.png".
    for (const QString &name :
         dir.entryList({QStringLiteral("flir_editor_*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (dir.remove(name))
            ++removed;
        else
            qCWarning(lcFlirEditor) << "left-over editor file not removed:" << dir.filePath(name);
    }
    return removed;
}

void FlirWorkingCopy::removeFiles(const QStringList &files)
{
    for (const QString &file : files) {
        removeQuietly(file);
        removeQuietly(file + QStringLiteral(".ppm"));
    }
}

bool FlirWorkingCopy::insidePhotosFolder() const
{
    const QString root =
        QFileInfo(QDir(AppPaths::documentsDir()).filePath(QStringLiteral("photos"))).canonicalFilePath();
    const QString canonical = QFileInfo(m_source).canonicalFilePath();
    // The slash keeps a sibling such as "photos2" from counting as inside "photos". A missing file
    // or folder has an empty canonical path and answers false.
    return !root.isEmpty() && !canonical.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

QMap<QPair<qint64, qint64>, QRectF> FlirWorkingCopy::loadMaxAreas() const
{
    QMap<QPair<qint64, qint64>, QRectF> areas;
    // When two entries name the same pixel, the later one wins.
    for (const FlirMaxArea &entry : readMaxAreasFile(IrbridgeService::maxAreasPath(m_path)))
        areas.insert({entry.x, entry.y}, entry.area);
    return areas;
}

void FlirWorkingCopy::writeBack(const QList<FlirMaxArea> &areas) const
{
    // Stored first, so that the side files copied last include the new areas.
    writeMaxAreasFile(IrbridgeService::maxAreasPath(m_path), areas);
    if (!writeOver(m_path, m_source))
        throw AppException(QStringLiteral("kan de werkkopie niet terugzetten"));
    copyCompanions(m_path, m_source);
}

QString FlirWorkingCopy::nextRenderPath()
{
    ++m_renderSeq;
    const QString path = AppPaths::tempDir() + QStringLiteral("/flir_editor_") + m_stamp + QLatin1Char('_') +
                         QString::number(m_renderSeq) + QStringLiteral(".png");
    // Noted before anything is drawn, so that cleanUp() also finds a picture whose drawing was
    // broken off.
    m_tempFiles.append(path);
    return path;
}

QStringList FlirWorkingCopy::leftovers() const
{
    QStringList files = m_tempFiles;
    files << m_path << IrbridgeService::companionFiles(m_path);
    return files;
}

void FlirWorkingCopy::cleanUp() const
{
    removeQuietly(m_path);
    for (const QString &side : IrbridgeService::companionFiles(m_path))
        removeQuietly(side);
    removeFiles(m_tempFiles);
}
