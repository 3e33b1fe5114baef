#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct zip;

// Reads the entries of a ZIP archive held in memory. Every entry is read with a limit on its
// uncompressed size, so a small archive cannot make the reader allocate without bound.
// Failures throw FormatException with a Dutch message.
class ZipArchiveReader
{
public:
    // Opens the archive; throws when the bytes are no readable ZIP archive.
    explicit ZipArchiveReader(const QByteArray &bytes);
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader &) = delete;
    ZipArchiveReader &operator=(const ZipArchiveReader &) = delete;

    // The names of the entries in the archive's order.
    QStringList entryNames() const;
    // True when an entry of that name exists (exact name, else ignoring case).
    bool contains(const QString &name) const;
    // The uncompressed bytes of an entry (exact name, else ignoring case). Throws when the entry is
    // missing, cannot be read, fails its checksum or holds more than maxSize bytes.
    QByteArray read(const QString &name, qint64 maxSize) const;

private:
    qint64 locate(const QString &name) const;
    QByteArray m_bytes; // the archive reads from this buffer
    zip *m_archive = nullptr;
};
