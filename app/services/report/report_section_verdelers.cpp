// The switchboards section of the report.
#include "services/report/report_section_verdelers.h"

#include "services/report/report_engine.h"
#include "services/report/report_switchboard_pages.h"

using namespace report;

// Gives every switchboard a flow of its own, filled with the blocks of _switchboardBlock after a
// small spacer. Passing false leaves out the rows for location, system and protection class that
// have no data.
void report::VerdelersSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    for (const Switchboard &verdeler : data.switchboards) {
        std::vector<pdf::BlockPtr> inhoud{pdf::spacer(4)};
        for (pdf::BlockPtr &b : _switchboardBlock(ctx, verdeler, false))
            inhoud.push_back(std::move(b));
        doc.addFlow(_paginaFrame(ctx, data.logo), std::move(inhoud));
    }
}
