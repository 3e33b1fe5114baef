#pragma once

#include "models/defect.h"
#include "models/flir_types.h"
#include "utils/row_map.h"

#include <QList>
#include <optional>
#include <utility>
#include <vector>

// Current per spot id, in the order of the stored object.
using SpotCurrents = std::vector<std::pair<qint64, double>>;

struct ThermogramFields
{
    std::optional<qint64> id;
    QString location;
    QString locationA;
    QString locationB;
    QString installationComponent;
    QString naamCode;
    QString classification = QStringLiteral("Ge");
    QString description;
    QString toelichting;
    std::optional<QString> radiometricPath;
    std::optional<QString> renderPath;
    std::optional<QString> photoPath;
    QString palette = QStringLiteral("iron");
    QString colorDist = QStringLiteral("linear");
    std::optional<double> scaleMin;
    std::optional<double> scaleMax;
    std::optional<double> tMax;
    std::optional<double> tRef;
    QString cameraModel;
    std::optional<double> emissivity;
    std::optional<double> reflectedTemp;
    std::optional<double> objectDistance;
    qint64 imageWidth = 0;
    qint64 imageHeight = 0;
    QString spotsJson;
    QString photoAnnotationsJson;
    QString spotCurrentsJson;
    qint64 sortOrder = 0;
};

struct ThermogramChanges
{
    std::optional<QString> cameraModel;
    std::optional<QString> classification;
    bool clearPhoto = false;
    bool clearRadiometric = false;
    bool clearScale = false;
    bool clearTMax = false;
    bool clearTRef = false;
    std::optional<QString> colorDist;
    std::optional<QString> description;
    std::optional<double> emissivity;
    std::optional<qint64> imageHeight;
    std::optional<qint64> imageWidth;
    std::optional<QString> installationComponent;
    std::optional<QString> location;
    std::optional<QString> locationA;
    std::optional<QString> locationB;
    std::optional<QString> naamCode;
    std::optional<double> objectDistance;
    std::optional<QString> palette;
    std::optional<QString> photoAnnotationsJson;
    std::optional<QString> photoPath;
    std::optional<QString> radiometricPath;
    std::optional<double> reflectedTemp;
    std::optional<QString> renderPath;
    std::optional<double> scaleMax;
    std::optional<double> scaleMin;
    std::optional<QString> spotCurrentsJson;
    std::optional<QString> spotsJson;
    std::optional<double> tMax;
    std::optional<double> tRef;
    std::optional<QString> toelichting;
};

// One thermal-imaging finding of an inspection; a row of thermogrammen. The spot list, the photo
// annotations and the currents per spot stay JSON text; the getters decode them tolerantly.
class Thermogram
{
public:
    using Fields = ThermogramFields;

    explicit Thermogram(qint64 inspectionId, Fields f = {}) : m_inspectionId(inspectionId), m_f(std::move(f))
    {
    }

    static Thermogram fromMap(const RowMap &row);
    RowMap toMap() const;
    // Clearing the radiometric image clears the rendering too; a new or removed photo drops its
    // annotations unless annotations are given in the same call.
    Thermogram copyWith(const ThermogramChanges &c) const;

    // Damaged JSON reads as no spots, no annotations or no currents.
    QList<FlirSpot> spots() const;
    QList<DefectAnnotation> photoAnnotations() const;
    SpotCurrents spotCurrents() const;

    // "[]" for no spots.
    static QString encodeSpots(const QList<FlirSpot> &spots);
    // "" for no annotations or no currents.
    static QString encodeAnnotations(const QList<DefectAnnotation> &annotations);
    static QString encodeCurrents(const SpotCurrents &currents);

    // The radiometric image as a viewable picture: none for an IS2 file.
    std::optional<QString> radiometricImagePath() const;
    QString locationFull() const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &location() const { return m_f.location; }
    const QString &locationA() const { return m_f.locationA; }
    const QString &locationB() const { return m_f.locationB; }
    const QString &installationComponent() const { return m_f.installationComponent; }
    const QString &naamCode() const { return m_f.naamCode; }
    const QString &classification() const { return m_f.classification; }
    const QString &description() const { return m_f.description; }
    const QString &toelichting() const { return m_f.toelichting; }
    const std::optional<QString> &radiometricPath() const { return m_f.radiometricPath; }
    const std::optional<QString> &renderPath() const { return m_f.renderPath; }
    const std::optional<QString> &photoPath() const { return m_f.photoPath; }
    const QString &palette() const { return m_f.palette; }
    const QString &colorDist() const { return m_f.colorDist; }
    std::optional<double> scaleMin() const { return m_f.scaleMin; }
    std::optional<double> scaleMax() const { return m_f.scaleMax; }
    std::optional<double> tMax() const { return m_f.tMax; }
    std::optional<double> tRef() const { return m_f.tRef; }
    const QString &cameraModel() const { return m_f.cameraModel; }
    std::optional<double> emissivity() const { return m_f.emissivity; }
    std::optional<double> reflectedTemp() const { return m_f.reflectedTemp; }
    std::optional<double> objectDistance() const { return m_f.objectDistance; }
    qint64 imageWidth() const { return m_f.imageWidth; }
    qint64 imageHeight() const { return m_f.imageHeight; }
    const QString &spotsJson() const { return m_f.spotsJson; }
    const QString &photoAnnotationsJson() const { return m_f.photoAnnotationsJson; }
    const QString &spotCurrentsJson() const { return m_f.spotCurrentsJson; }
    qint64 sortOrder() const { return m_f.sortOrder; }

private:
    qint64 m_inspectionId;
    Fields m_f;
};
