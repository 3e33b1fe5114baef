/*
 * Turns a name into a resource icon: "search" loads ":/icons/search.svg".
 */
#include "widgets/widget_icons.h"

QIcon widgetIcon(const QString &name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}
