#pragma once

#include "services/report/report_section.h"

namespace report {

// The notices of dangerous situations: a cover page, then the two notice pages of every defect
// of class "Rd".
class MeldingGevaarlijkeSituatieSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

} // namespace report
