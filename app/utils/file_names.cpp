/*
 * Splits paths into name and extension by their last slash and last dot, finds an unused file name
 * and tests the kind of a path.
 */
#include "utils/file_names.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString fileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}
} // namespace

QString fileExtension(const QString &path)
{
    // The folders are cut off first, so a dot in them does not count: "/a.b/scan" has no
    // extension.
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString fileBaseName(const QString &path)
{
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString freeFilePath(const QString &dir, const QString &base, const QString &ext)
{
    const QDir folder(dir);
    QString candidate = folder.filePath(base + ext);
    // With foto.jpg and foto_2.jpg present the answer is foto_3.jpg; the file itself is not made.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = folder.filePath(base + QLatin1Char('_') + QString::number(n) + ext);
    return candidate;
}

bool isAbsoluteFilePath(const QString &text)
{
    // QDir counts a resource path such as ":/x" as absolute, hence the separate test.
    return !text.isEmpty() && !text.startsWith(QLatin1Char(':')) && QDir::isAbsolutePath(text);
}

bool isIs2FileName(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".is2"));
}
