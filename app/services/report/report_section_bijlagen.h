#pragma once

#include "services/report/report_section.h"

namespace report {

// The attachments: an overview, then every page of every attachment.
class BijlagenSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

} // namespace report
