/*
 * Answers the version and build number from macros fixed at compile time.
 */
#include "services/platform/app_info.h"

QString BuildAppInfo::version() const
{
    return QStringLiteral(ROVELIN_VERSION);
}
QString BuildAppInfo::buildNumber() const
{
    return QStringLiteral(ROVELIN_BUILD_NUMBER);
}
