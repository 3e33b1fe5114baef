// The introduction of the report.
#include "services/report/report_section_inleiding.h"

#include "services/report/report_engine.h"

using namespace report;

// Adds the introduction as a flow of its own with a title and formatted text. Without an
// inspection detail, or with an empty text, no title or page is added.
void report::InleidingSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    if (!data.inspectionDetail || data.inspectionDetail->inleiding().isEmpty())
        return;
    doc.addFlow(_paginaFrame(ctx, data.logo),
                {_sectionTitle(ctx, _t(ctx, QStringLiteral("inleiding.titel"))), pdf::spacer(10),
                 _formattedTextBlock(ctx, data.inspectionDetail->inleiding(), true)});
}
