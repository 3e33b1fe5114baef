#pragma once

#include "services/report/report_section.h"
#include "domain/schets_geometrie.h"

namespace report {

// The digital sketch.
class DigitaleSchetsSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

// The sketch on one landscape page, then its block remarks on portrait pages.
void _addDigitaleSchetsPages(const ReportContext &ctx, pdf::Document &doc, const DigitaleSchets &schets,
                             const SchetsVerdelers &verdelers, const std::optional<QByteArray> &logo);

} // namespace report
