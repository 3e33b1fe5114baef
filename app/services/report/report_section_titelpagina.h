#pragma once

#include "services/report/report_section.h"

namespace report {

// The title page: blocks at the company layout's places on a page without margins.
class TitelpaginaSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

// The title page itself.
pdf::BlockPtr _buildTitlePage(const ReportContext &ctx, const std::optional<CompanyDetails> &companyDetails,
                              const std::optional<GeneralData> &generalData, const TitlePage &layout,
                              const std::optional<TitlePage> &titlePage);

} // namespace report
