#pragma once

#include <QString>

// The installed application's version ("1.0.0") and build number ("1").
class AppInfo
{
public:
    virtual ~AppInfo() = default;
    virtual QString version() const = 0;
    virtual QString buildNumber() const = 0;
};

// The values the build stamped into the library.
class BuildAppInfo : public AppInfo
{
public:
    QString version() const override;
    QString buildNumber() const override;
};
