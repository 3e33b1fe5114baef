#pragma once

#include <QString>

// The application's own radiometric engine for Fluke IS2 files and FOTRIC radiometric JPEGs.
class FlukeIs2Service
{
public:
    // True when the path, lower-cased, ends in ".is2".
    static bool isIs2(const QString &path);
    // True for an IS2 path or a FOTRIC radiometric JPEG: images this engine reads instead of the tool.
    static bool handles(const QString &path);
};
