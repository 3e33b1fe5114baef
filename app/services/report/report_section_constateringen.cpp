// The defects section of the report.
#include "services/report/report_section_constateringen.h"

#include "services/report/report_defect_pages.h"
#include "services/report/report_engine.h"

using namespace report;

// Passes the report's defects with their annotations and tokens to _addDefectPhotoPages, which
// builds the pages; without company details webDomein stays empty, so that function must accept a
// missing domain.
void report::ConstateringenSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    std::optional<QString> webDomein;
    if (data.companyDetails)
        webDomein = data.companyDetails->herstelWebDomain();
    _addDefectPhotoPages(ctx, doc, data.rapportDefects, data.annotationsByDefect, data.logo,
                         data.herstelTokenByDefect, webDomein);
}
