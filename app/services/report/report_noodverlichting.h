#pragma once

#include "services/report/report_engine.h"

#include <QStringList>
#include <optional>

class NoodverlichtingInstallation;

// The options of an emergency-lighting unit's photo grid.
struct NoodverlichtingFotoOpties
{
    int columns = 2;
    // Photo caption keys to show ("nv.foto_afbeelding", ...); none shows all six.
    std::optional<QStringList> include;
    double photoHeight = 110;
    bool showLabels = true;
};

// The blocks of the emergency-lighting reports: a compact block per unit for the customer,
// every property, dates, remarks and all photos for the internal report.
namespace report {

pdf::BlockPtr _noodverlichtingBlockExtern(const ReportContext &ctx, const NoodverlichtingInstallation &unit);
pdf::BlockPtr _noodverlichtingBlockIntern(const ReportContext &ctx, const NoodverlichtingInstallation &unit);
// The unit's existing photos in rows of `columns` cells; an empty block without any.
pdf::BlockPtr _noodverlichtingPhotoGrid(const ReportContext &ctx, const NoodverlichtingInstallation &unit,
                                        const NoodverlichtingFotoOpties &opties = {});
// The non-empty location parts joined by " - ".
QString _noodverlichtingLocationDashed(const NoodverlichtingInstallation &unit);
QString _noodverlichtingStatusLabel(const ReportContext &ctx, const QString &status);
QColor _noodverlichtingStatusKleur(const QString &status);

} // namespace report
