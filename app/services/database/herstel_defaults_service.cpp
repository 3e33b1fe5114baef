/*
 * Keeps the default name under one preference key that is either absent or holds non-blank text,
 * and formats the current date.
 */
#include "services/database/herstel_defaults_service.h"

#include "services/platform/platform.h"

#include <QDate>

QString HerstelDefaultsService::getUitvoerder()
{
    return Platform::preferences().getString(QLatin1String(keyUitvoerder)).value_or(QString());
}

void HerstelDefaultsService::setUitvoerder(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        Platform::preferences().remove(QLatin1String(keyUitvoerder));
    else
        Platform::preferences().setString(QLatin1String(keyUitvoerder), trimmed);
}

QString HerstelDefaultsService::vandaag()
{
    // Days and months are padded to two digits: day 5 is written 05.
    return QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
}
