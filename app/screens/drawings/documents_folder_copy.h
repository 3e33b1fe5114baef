#pragma once

#include <QString>

// Copies a chosen file into the folder of that name under the documents directory, named by the
// current time in milliseconds and the suffix (".pdf"); answers the new path. Throws when the
// folder cannot be made or the copy fails.
QString copyIntoDocumentsFolder(const QString &folderName, const QString &chosen, const QString &suffix);
