#pragma once

#include "services/report/report_section.h"

namespace report {

// The switchboards, each with its main switches, checklists and photos.
class VerdelersSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

} // namespace report
