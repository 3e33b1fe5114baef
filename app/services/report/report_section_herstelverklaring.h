#pragma once

#include "services/report/report_section.h"

namespace report {

// The repair declaration.
class HerstelverklaringSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

} // namespace report
