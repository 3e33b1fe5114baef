// The repair declaration of the report.
#include "services/report/report_section_herstelverklaring.h"

#include "services/report/report_engine.h"

using namespace report;

// Adds the repair declaration as a flow of its own with a title and the text. Without an
// inspection detail, or with an empty text, it leaves the document untouched.
void report::HerstelverklaringSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    if (!data.inspectionDetail || data.inspectionDetail->herstelVerklaring().isEmpty())
        return;
    doc.addFlow(_paginaFrame(ctx, data.logo),
                {_sectionTitle(ctx, _t(ctx, QStringLiteral("hv.titel"))), pdf::spacer(10),
                 _textBlock(ctx, data.inspectionDetail->herstelVerklaring())});
}
