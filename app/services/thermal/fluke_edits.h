#pragma once

#include "models/flir_types.h"
#include "utils/json.h"

#include <QList>
#include <QString>
#include <optional>

class OwnThermalImage;

// A measurement spot on an image of the own engine, in display pixels. Its own emissivity and
// background temperature, when present, take precedence over the image's for its reading.
struct FlukeSpot
{
    qint64 id = 0;
    QString label;
    qint64 x = 0;
    qint64 y = 0;
    std::optional<double> emissivity;
    std::optional<double> backgroundTemp;

    // Throws TypeError when a required key is missing or of the wrong kind.
    static FlukeSpot fromJson(const Json &object);
    Json toJson() const;
    bool operator==(const FlukeSpot &) const = default;
};

struct FlukeIsotherm
{
    FlirIsothermType type = FlirIsothermType::above;
    double t1 = 0;
    std::optional<double> t2;

    static FlukeIsotherm fromJson(const Json &object);
    Json toJson() const;
    bool operator==(const FlukeIsotherm &) const = default;
};

// What the inspector changed on an IS2 or FOTRIC image; the image itself is never written, these
// live in its side file.
class FlukeEdits
{
public:
    double emissivity = 0.95;
    double backgroundTemp = 20;
    double distance = 1;
    double humidity = 50;
    QList<FlukeSpot> spots;
    QList<FlukeIsotherm> isotherms;
    FlirPalette palette = FlirPalette::iron;
    FlirColorDist colorDist = FlirColorDist::linear;
    std::optional<double> scaleMin;
    std::optional<double> scaleMax;

    // The edits of an image without a usable side file.
    static FlukeEdits fromImage(const OwnThermalImage &image);
    // Throws TypeError when the object is not a usable side file.
    static FlukeEdits fromJson(const Json &object);
    Json toJson() const;

    FlukeEdits withView(FlirPalette palette, FlirColorDist colorDist, std::optional<double> scaleMin,
                        std::optional<double> scaleMax) const;
    FlukeEdits copyWith(std::optional<double> emissivity = {}, std::optional<double> backgroundTemp = {},
                        std::optional<double> distance = {}, std::optional<double> humidity = {},
                        std::optional<QList<FlukeSpot>> spots = {},
                        std::optional<QList<FlukeIsotherm>> isotherms = {}) const;
    bool operator==(const FlukeEdits &) const = default;
};
