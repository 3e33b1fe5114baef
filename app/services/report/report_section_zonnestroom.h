#pragma once

#include "services/report/report_section.h"

namespace report {

// The solar installations with their inverters and string measurements.
class ZonnestroomSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

QString _solarInstallationLocationDashed(const SolarInstallation &installatie);
// A text that is there and not empty (spaces count as a value).
bool _hasValue(const std::optional<QString> &tekst);
// At most four photos in one line, 120 pt high, each an equal share of the width; a file that
// is no readable image ends the report naming `eigenaar` and the file.
pdf::BlockPtr _photoRow(const ReportContext &ctx, const QStringList &paden,
                        const QString &eigenaar = QString());
// The string measurements in 8 pt, whatever the table text size.
pdf::BlockPtr _stringMeasurementsTable(const ReportContext &ctx,
                                       const std::vector<SolarStringMeasurement> &metingen);
// One inverter: heading, data and photo, panel, protection and cable, strings.
std::vector<pdf::BlockPtr> _solarInverterBlock(const ReportContext &ctx, const SolarInverter &omvormer,
                                               const std::vector<SolarStringMeasurement> &metingen);

} // namespace report
