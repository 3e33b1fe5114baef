// The notices of dangerous situations as a section of the report, after a cover page.
#include "services/report/report_section_melding_gevaarlijke_situatie.h"

#include "models/defect.h"
#include "services/report/report_engine.h"
#include "services/report/report_melding_pages.h"

#include <QDate>

using namespace report;

// Collects the defects of class "Rd" and, if there are any, adds one cover page and then the
// notice pages for each of them. Text, inspector and date values are worked out once and shared by
// all notices; the customer's name and signature come from the defect itself.
void report::MeldingGevaarlijkeSituatieSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    std::vector<std::pair<const Defect *, qint64>> rd;
    for (size_t i = 0; i < data.rapportDefects.size(); ++i) {
        const Defect &d = data.rapportDefects[i];
        // A defect without a number gets its place in the full list, not among the dangerous ones:
        // an unnumbered "Rd" in second place is number 2, even when it is the first notice.
        if (d.classification() == QLatin1String("Rd"))
            rd.push_back({&d, d.defectNumber().value_or(qint64(i) + 1)});
    }
    if (rd.empty())
        return;

    const MeldingWaarden waarden = meldingWaarden(data.generalData, QDate::currentDate());
    const QString templateTekst = meldingTemplateTekst(data.reportTemplates, data.inspectionDetail, waarden);
    // The standard text is used only when the templates give no text.
    const QString tekst = !templateTekst.isEmpty() ? templateTekst : _meldingStandaardTekst(ctx, waarden);
    const MeldingInspecteur inspecteur = meldingInspecteur(data.finalAssessment);

    pdf::PageSetup omslag;
    omslag.margins = _marge(ctx);
    doc.addPage(omslag, pdf::column({_logoHeader(ctx, data.logo), pdf::spacer(10),
                                     _sectionTitle(ctx, _t(ctx, QStringLiteral("mg.bijlage_titel")))}));
    for (const auto &[defect, nummer] : rd) {
        for (pdf::BlockPtr &p : _buildMeldingGevaarlijkeSituatiePages(
                 ctx, data.companyDetails, *defect, nummer, data.generalData, inspecteur.handtekening,
                 defect->meldingHandtekeningKlant(), tekst, inspecteur.naam, defect->meldingNaamKlant(),
                 data.titlePage))
            doc.addPage(_meldingPaginaFrame(), std::move(p));
    }
}
