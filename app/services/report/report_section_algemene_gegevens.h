#pragma once

#include "services/report/report_section.h"

namespace report {

// The general data: parties and the chosen measuring instruments.
class AlgemeneGegevensSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

// The content of the section: parties as label rows, then the chosen instruments (ids in
// measurement_instruments, in the order of `instruments`).
std::vector<pdf::BlockPtr> _buildAlgemeneGegevensPage(const ReportContext &ctx,
                                                      const std::vector<MeasurementInstrument> &instruments,
                                                      const GeneralData &generalData,
                                                      const std::optional<QByteArray> &logo);
// The instruments of the stored id list "3,7": those of `all` whose id is listed, in the order
// of `all`; words, empty pieces, repeats and unknown ids are left out.
std::vector<MeasurementInstrument> _geselecteerdeInstrumenten(const std::vector<MeasurementInstrument> &all,
                                                              const QString &ids);
pdf::BlockPtr _instrumentsTable(const ReportContext &ctx,
                                const std::vector<MeasurementInstrument> &instruments);

} // namespace report
