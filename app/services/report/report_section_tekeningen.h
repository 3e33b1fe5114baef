#pragma once

#include "services/report/report_section.h"

namespace report {

// The drawings, each with its pins and their legend.
class TekeningenSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

// The legend of a drawing's pins: number, type, colour, description.
pdf::BlockPtr _pinsLegendTable(const ReportContext &ctx, const std::vector<TekeningPin> &pins);

} // namespace report
