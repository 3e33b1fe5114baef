/*
 * Opens a ZIP archive from memory through libzip and hands out whole entries by name. The
 * constructor keeps the bytes and the open archive for the life of the object, and the destructor
 * lets the archive go without writing. contains and read both go through locate, so they agree on
 * which entry a name means. Error paths release their libzip handles before throwing.
 */
#include "services/zip_archive_reader.h"

#include "utils/errors.h"

#include <zip.h>

ZipArchiveReader::ZipArchiveReader(const QByteArray &bytes) : m_bytes(bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // libzip takes zero bytes for an empty archive; an empty file is no archive at all.
    if (m_bytes.isEmpty())
        throw FormatException(QStringLiteral("Geen geldig ZIP-archief"));
    // The 0 tells libzip not to free the buffer: it stays owned by m_bytes, which must live
    // unchanged as long as the archive is open.
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), m_bytes.size(), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
        // An opened archive owns its source, but after a failed open the source is still ours and
        // would leak without this.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        throw FormatException(QStringLiteral("Geen geldig ZIP-archief"));
    }
    zip_error_fini(&error);
}

ZipArchiveReader::~ZipArchiveReader()
{
    if (m_archive)
        zip_discard(m_archive);
}

QStringList ZipArchiveReader::entryNames() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // An entry without a readable name is left out, so the list can be shorter than count and
        // its positions are not archive indexes.
        if (const char *name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    }
    return names;
}

qint64 ZipArchiveReader::locate(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    // The exact name goes first, so "Data.xml" and "data.xml" in one archive can each be reached.
    // Only when it fails does case stop mattering; a negative result means neither search found
    // the entry.
    zip_int64_t index = zip_name_locate(m_archive, utf8.constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        index = zip_name_locate(m_archive, utf8.constData(), ZIP_FL_ENC_GUESS | ZIP_FL_NOCASE);
    return index;
}

bool ZipArchiveReader::contains(const QString &name) const
{
    return locate(name) >= 0;
}

QByteArray ZipArchiveReader::read(const QString &name, qint64 maxSize) const
{
    const qint64 index = locate(name);
    if (index < 0)
        throw FormatException(QStringLiteral("Onderdeel %1 ontbreekt in het ZIP-archief").arg(name));
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file)
        throw FormatException(QStringLiteral("Onderdeel %1 van het ZIP-archief is onleesbaar (%2)")
                                  .arg(name, QString::fromUtf8(zip_strerror(m_archive))));
    // The size in the directory is only a hint: the data itself decides, up to the limit.
    QByteArray out;
    zip_stat_t stat;
    // Reserves only when the stated size is present and within maxSize, so a huge false size
    // cannot cause a huge allocation.
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size <= zip_uint64_t(maxSize))
        out.reserve(qsizetype(stat.size));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            // The text belongs to the open file, so it is copied before zip_fclose.
            const QString detail = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            throw FormatException(
                QStringLiteral("Onderdeel %1 van het ZIP-archief is onleesbaar (%2)").arg(name, detail));
        }
        if (n == 0)
            break;
        // Tested before appending, so out never exceeds maxSize; exactly maxSize bytes are
        // accepted. With a limit of 100000, a first chunk of 65536 fits and a second of 34465
        // would make 100001 and throws.
        if (out.size() + n > maxSize) {
            zip_fclose(file);
            throw FormatException(QStringLiteral("Onderdeel %1 van het ZIP-archief is groter dan %2 bytes")
                                      .arg(name)
                                      .arg(maxSize));
        }
        out.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    return out;
}
