#pragma once

#include <QIcon>
#include <QString>

// The line icons of the form controls, by name: "clear", "close", "drop_down", "location_pin", "search".
QIcon widgetIcon(const QString &name);
