#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The line icons of the screens (home screen, settings, manual, privacy), by name:
// "add", "arrow_drop_down", "business", "calendar", "checklist", "chevron_right", "copy", "copy_all", "delete", "description",
// "electrical", "emergency", "error", "fact_check", "flame", "folder", "help", "import", "info",
// "lightbulb", "more_vert", "note_add", "pdf", "playlist_add", "privacy", "refresh", "rule", "settings", "share",
// "ticked_list", "tune", "wrench", "zip".
// Drawn in the given colour, or in the palette's text colour when none is given. An unknown
// name gives an empty icon.
QIcon screenIcon(const QString &name, const QColor &color = QColor());
