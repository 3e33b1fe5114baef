#pragma once

#include "services/report/report_section.h"

namespace report {

// The defects: the defect pages of the report's defects.
class ConstateringenSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

} // namespace report
