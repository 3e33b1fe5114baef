/*
 * Opens ZIP archives through libzip, from a buffer in memory or straight from a file, and hands
 * out their entries as inflated bytes. A name is first turned into an index, and the index then
 * goes through one streaming loop that enforces the size limit, so collecting into memory and
 * copying to a device obey the same checks. The open libzip handle is shared by the const methods
 * and must be closed before the buffer behind it goes away. The lenient lookups fall back to
 * ignoring case, the exact ones do not.
 */
#include "services/readers/zip_archive_reader.h"

#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#include <zip.h>

namespace {
QString zipText(zip_error_t *error)
{
    return zipErrorText(zip_error_code_zip(error), zip_error_code_system(error));
}
} // namespace

// The copy in m_bytes keeps the data alive: the source is created with a free flag of 0, so libzip
// reads from this buffer without owning it, and m_bytes must not change while the archive is open.
ZipArchiveReader::ZipArchiveReader(const QByteArray &bytes) : m_bytes(bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // libzip takes zero bytes for an empty archive; an empty file is no archive at all.
    if (m_bytes.isEmpty())
        throw FormatException(QStringLiteral("Geen geldig ZIP-archief"));
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), m_bytes.size(), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // Only a successful open takes over the source, so on failure it is freed here. The destructor
    // does not run when this constructor throws.
    if (!m_archive) {
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        throw FormatException(QStringLiteral("Geen geldig ZIP-archief"));
    }
    zip_error_fini(&error);
}

ZipArchiveReader::~ZipArchiveReader()
{
    // Closes without writing anything back. This body runs before m_bytes is destroyed, so the
    // buffer outlives the handle; the handle is null when openFile failed.
    if (m_archive)
        zip_discard(m_archive);
}

QStringList ZipArchiveReader::entryNames() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    // Entries whose name cannot be fetched are skipped, so a position in this list is not always
    // the index in the archive.
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char *name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    }
    return names;
}

qint64 ZipArchiveReader::locate(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    // The exact name goes first, so with both Data.xml and data.xml present each name finds its
    // own entry.
    zip_int64_t index = zip_name_locate(m_archive, utf8.constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        index = zip_name_locate(m_archive, utf8.constData(), ZIP_FL_ENC_GUESS | ZIP_FL_NOCASE);
    return index;
}

bool ZipArchiveReader::contains(const QString &name) const
{
    return locate(name) >= 0;
}

std::unique_ptr<ZipArchiveReader> ZipArchiveReader::openFile(const QString &path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(
                QStringLiteral("Bestand %1 kan niet worden gelezen: %2").arg(path, fileErrorText(file)));
        // libzip takes an empty file for an empty archive; it is no archive at all.
        if (file.size() == 0)
            throw FormatException(QStringLiteral("Geen geldig ZIP-archief"));
    }
    // The default constructor is private, which rules out std::make_unique. m_bytes stays empty,
    // as libzip reads from the file itself.
    std::unique_ptr<ZipArchiveReader> reader(new ZipArchiveReader());
    int error = 0;
    reader->m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!reader->m_archive) {
        zip_error_t detail;
        // Also picks up errno where the code calls for it, so nothing that may change errno
        // belongs between zip_open and this line.
        zip_error_init_with_code(&detail, error);
        const int code = zip_error_code_zip(&detail);
        const QString reason = zipErrorText(code, zip_error_code_system(&detail), path);
        zip_error_fini(&detail);
        // "Not a ZIP archive" would only say the same twice.
        if (code == ZIP_ER_NOZIP)
            throw FormatException(QStringLiteral("Geen geldig ZIP-archief"));
        throw FormatException(QStringLiteral("Geen geldig ZIP-archief (%1)").arg(reason));
    }
    return reader;
}

qint64 ZipArchiveReader::locateExact(const QString &name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
}

bool ZipArchiveReader::containsExact(const QString &name) const
{
    return locateExact(name) >= 0;
}

QByteArray ZipArchiveReader::read(const QString &name, qint64 maxSize) const
{
    return readIndex(locate(name), name, maxSize);
}

QByteArray ZipArchiveReader::readExact(const QString &name, qint64 maxSize) const
{
    return readIndex(locateExact(name), name, maxSize);
}

void ZipArchiveReader::copyExactTo(const QString &name, QIODevice &out, qint64 maxSize) const
{
    // Chunks are written as they are inflated, so a limit or checksum failure can leave a partial
    // entry in out; the caller has to discard it.
    streamIndex(locateExact(name), name, maxSize, [&](const char *data, qint64 n) {
        auto *file = qobject_cast<QFileDevice *>(&out);
        if (file ? !writeWhole(*file, data, n) : out.write(data, n) != n)
            throw AppException(
                QStringLiteral("Bestand %1 kon niet worden geschreven (%2)")
                    .arg(name, file ? fileErrorText(*file) : fileErrorText(QString(), out.errorString())));
    });
}

QByteArray ZipArchiveReader::readIndex(qint64 index, const QString &name, qint64 maxSize) const
{
    QByteArray out;
    // The stated size only serves to reserve memory, and not above 64 MiB; a larger entry grows by
    // appending.
    zip_stat_t stat;
    if (index >= 0 && zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) && stat.size <= zip_uint64_t(maxSize) && stat.size <= 64u * 1024 * 1024)
        out.reserve(qsizetype(stat.size));
    streamIndex(index, name, maxSize, [&](const char *data, qint64 n) { out.append(data, qsizetype(n)); });
    return out;
}

void ZipArchiveReader::streamIndex(qint64 index, const QString &name, qint64 maxSize,
                                   const std::function<void(const char *, qint64)> &sink) const
{
    if (index < 0)
        throw FormatException(QStringLiteral("Onderdeel %1 ontbreekt in het ZIP-archief").arg(name));
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file)
        throw FormatException(QStringLiteral("Onderdeel %1 van het ZIP-archief is onleesbaar (%2)")
                                  .arg(name, zipText(zip_get_error(m_archive))));
    // The size in the directory is only a hint: the data itself decides, up to the limit.
    struct Closer
    {
        // Closes the entry on each way out, also when the sink throws.
        zip_file_t *f;
        ~Closer() { zip_fclose(f); }
    } closer{file};
    qint64 total = 0;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0)
            throw FormatException(QStringLiteral("Onderdeel %1 van het ZIP-archief is onleesbaar (%2)")
                                      .arg(name, zipText(zip_file_get_error(file))));
        if (n == 0)
            break;
        // Checked before the chunk is passed on. With a limit of 100000 and 65536 bytes already
        // read, a chunk of 34464 still passes and one of 34465 throws.
        if (total + n > maxSize)
            throw FormatException(QStringLiteral("Onderdeel %1 van het ZIP-archief is groter dan %2 bytes")
                                      .arg(name)
                                      .arg(maxSize));
        total += n;
        sink(buffer, n);
    }
}
