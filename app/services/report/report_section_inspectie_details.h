#pragma once

#include "services/report/report_section.h"

namespace report {

// The inspection details: supply and building, scope and sampling, principles, method.
class InspectieDetailsSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

pdf::BlockPtr _steekproefTable(const ReportContext &ctx, const std::vector<SteekproefItem> &items);

} // namespace report
