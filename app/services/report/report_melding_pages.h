#pragma once

// The two notice pages of a dangerous situation, shared by the notices section and the
// stand-alone notice of one defect.

#include "services/report/pdf_layout.h"
#include "services/report/report_context.h"
#include "domain/melding_tekst.h"

class Defect;

namespace report {

// The notice pages of a defect, each the content of a whole A4 page (_meldingPaginaFrame):
// page 1 (the parties and the notice text) and page 2 (the defect, the remarks, the date and the
// signatures), fixed, or the free layout "melding_p1" / "melding_p2". A text too long for its
// page runs on over further pages, numbered "k van n" among all pages of the notice; the last
// page always holds the remarks, the date and both signatories. A signature that is no Base64
// PNG throws, naming whose it is.
std::vector<pdf::BlockPtr> _buildMeldingGevaarlijkeSituatiePages(
    const ReportContext &ctx, const std::optional<CompanyDetails> &companyDetails, const Defect &defect,
    qint64 nummer, const std::optional<GeneralData> &generalData, const QString &handtekeningInspecteur,
    const QString &handtekeningKlant, const QString &meldingTekst, const QString &naamInspecteur,
    const QString &naamKlant, const std::optional<TitlePage> &titlePage,
    const QString &installatieverantwoordelijkeNaam = QString(),
    const QString &installatieverantwoordelijkeTelefoon = QString(), const QString &opmerkingen = QString());
// A notice page: A4 portrait without margins, header or footer.
pdf::PageSetup _meldingPaginaFrame();
// The section's notice text when the report type has none: "mg.standaardtekst" (without
// " op de locatie [INSPECTIE ADRES]" when there is no address), tags filled, and with a known
// company an empty line and "mg.standaardtekst_mail".
QString _meldingStandaardTekst(const ReportContext &ctx, const MeldingWaarden &waarden);

} // namespace report
