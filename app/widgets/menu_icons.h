#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The line icons of the inspection menu and the navigation bar, by name (for example "lan",
// "solar_power", "warning_amber"), drawn in the given colour. An unknown name gives a null icon.
QIcon menuIcon(const QString &name, const QColor &color);
