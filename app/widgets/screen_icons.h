#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The line icons of the screens (home screen, settings, manual, privacy), by name:
// the names of the files in app/assets/icons/screens/ without ".svg" ("add", "delete", "pdf", …).
// Drawn in the given colour, or in the palette's text colour when none is given. An unknown
// name gives an empty icon.
QIcon screenIcon(const QString &name, const QColor &color = QColor());
