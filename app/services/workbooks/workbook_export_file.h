#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes of an exported workbook into the folder (made when missing) as
// <stem>_<ms since the epoch>.xlsx, all at once, and answers the path. Throws AppException when
// the folder cannot be made or the file cannot be written.
QString writeWorkbookExport(const QByteArray &bytes, const QString &folder, const QString &stem);
