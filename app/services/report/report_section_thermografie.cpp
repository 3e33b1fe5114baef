// The thermography section of the report.
#include "services/report/report_section_thermografie.h"

#include "services/report/report_engine.h"
#include "services/report/report_thermogram_pages.h"

using namespace report;

// Passes the report's thermograms and logo to _addThermografiePages together with the document; no
// layout is done in this method itself.
void report::ThermografieSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    _addThermografiePages(ctx, doc, data.thermogrammen, data.logo);
}
