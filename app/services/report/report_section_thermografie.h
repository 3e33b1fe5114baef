#pragma once

#include "services/report/report_section.h"

namespace report {

// The thermography: the overview and a block per thermogram.
class ThermografieSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

} // namespace report
