#pragma once

#include <QString>
#include <QStringList>

// A multiple choice is stored as its texts joined by "," without a space. Option texts may hold
// a comma themselves, but there it is always followed by a space, so the stored text is split at
// every comma that is not followed by a space. The empty text is no selection.
QStringList splitMultiSelectValue(const QString &stored);
QString joinMultiSelectValue(const QStringList &selection);
