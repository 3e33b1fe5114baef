#pragma once

#include "services/report/report_section.h"

namespace report {

// The introduction: the inspection's introduction text as formatted text.
class InleidingSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

} // namespace report
