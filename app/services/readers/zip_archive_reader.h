#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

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

    // Opens the archive file at path without loading it: entries are inflated only when read.
    // Throws AppException when the file cannot be read, FormatException when it is no ZIP archive.
    static std::unique_ptr<ZipArchiveReader> openFile(const QString &path);

    // The names of the entries in the archive's order.
    QStringList entryNames() const;
    // True when an entry of that name exists (exact name, else ignoring case).
    bool contains(const QString &name) const;
    // The uncompressed bytes of an entry (exact name, else ignoring case). Throws when the entry is
    // missing, cannot be read, fails its checksum or holds more than maxSize bytes.
    QByteArray read(const QString &name, qint64 maxSize) const;

    // The same for the entry of exactly that name (case counts).
    bool containsExact(const QString &name) const;
    QByteArray readExact(const QString &name, qint64 maxSize) const;
    // Streams the entry of exactly that name into out, checking the limit while inflating.
    void copyExactTo(const QString &name, QIODevice &out, qint64 maxSize) const;

private:
    ZipArchiveReader() = default;
    qint64 locate(const QString &name) const;
    qint64 locateExact(const QString &name) const;
    QByteArray readIndex(qint64 index, const QString &name, qint64 maxSize) const;
    void streamIndex(qint64 index, const QString &name, qint64 maxSize,
                     const std::function<void(const char *, qint64)> &sink) const;
    QByteArray m_bytes; // the archive reads from this buffer
    zip *m_archive = nullptr;
};
