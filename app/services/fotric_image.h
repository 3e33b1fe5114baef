#pragma once

#include <QString>

// A FOTRIC radiometric JPEG: radiometric data behind the picture, ended by a 40-byte trailer
// whose last 16 bytes are a fixed signature.
class FotricImage
{
public:
    // True when the path, lower-cased, ends in ".jpg" or ".jpeg" and the file of at least 64 bytes
    // ends in the signature. Reads only the last 16 bytes and remembers the verdict per path for the
    // whole run; a file that cannot be opened or read is answered false and not remembered.
    // Safe to call from any thread.
    static bool isFotricFile(const QString &path);
    // The verdict from the file's size and its last bytes (at most the trailer's 40): true when
    // the file is at least 64 bytes long and ends in the signature.
    static bool hasFotricTrailer(qint64 fileSize, const QByteArray &fileEnd);
};
