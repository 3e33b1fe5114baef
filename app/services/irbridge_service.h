#pragma once

#include "models/flir_types.h"

#include <QStringList>
#include <optional>

// The application's one door to radiometric thermal images.
class IrbridgeService
{
public:
    // The side files that travel with an image, whether they exist or not: for an image of the own
    // engine first its edits (path + ".json"), then for every image its measurement areas
    // (path + ".areas.json"). No path gives an empty list.
    static QStringList companionFiles(const std::optional<QString> &path);
};
