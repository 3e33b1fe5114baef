/*
 * Produces the text and the signatory of a notice about a dangerous situation. meldingWaarden()
 * gathers the values once, and the same set serves both the tags of a report template and the
 * built-in sentences. The two texts do not call each other: an empty template text is the caller's
 * sign that this route gave nothing.
 */
#include "domain/melding_tekst.h"

#include "utils/postcode_plaats.h"

MeldingWaarden meldingWaarden(const std::optional<GeneralData> &generalData, const QDate &vandaag)
{
    MeldingWaarden w;
    // Set before the early return, so that the date is there even without general data.
    w.datum = vandaag.toString(QStringLiteral("dd-MM-yyyy"));
    if (!generalData)
        return w;
    w.adres = generalData->inspectionAddressStreet();
    w.plaats = combineerPostcodePlaats(generalData->inspectionAddressPostalCode(),
                                       generalData->inspectionAddressCity());
    w.bedrijf = generalData->inspectorCompany();
    return w;
}

QString vulMeldingTags(QString tekst, const MeldingWaarden &waarden)
{
    tekst.replace(QStringLiteral("[HUIDIGE DATUM]"), waarden.datum);
    tekst.replace(QStringLiteral("[INSPECTIE ADRES]"), waarden.adres);
    tekst.replace(QStringLiteral("[INSPECTIE PLAATS]"), waarden.plaats);
    tekst.replace(QStringLiteral("[INSPECTIE BEDRIJF]"), waarden.bedrijf);
    return tekst;
}

QString meldingTemplateTekst(const std::vector<ReportTemplate> &templates,
                             const std::optional<InspectionDetail> &details, const MeldingWaarden &waarden)
{
    // Without the check on an empty type, a template whose own type is empty would match.
    if (!details || details->typeRapport().isEmpty())
        return QString();
    // The first match ends the search, even when its text is empty.
    for (const ReportTemplate &t : templates)
        if (t.typeRapport() == details->typeRapport())
            return vulMeldingTags(t.meldingGevaarlijkeSituatie(), waarden);
    return QString();
}

QString ingebouwdeMeldingTekst(const MeldingWaarden &waarden)
{
    // Each optional piece brings its own leading space or line breaks, so leaving one out gives no
    // double space.
    QString tekst = QStringLiteral("Op d.d. ") + waarden.datum + QStringLiteral(" heeft onze inspecteur");
    if (!waarden.adres.isEmpty())
        tekst += QStringLiteral(" op de locatie ") + waarden.adres;
    tekst += QStringLiteral(" de onderstaande gevaarlijke situatie geconstateerd.\n\n"
                            "De contactpersoon neemt ter kennisgeving aan en is verantwoordelijke voor "
                            "opvolging van de bovengenoemde gevaarlijke situatie zodat de situatie wordt "
                            "opgelost.");
    if (!waarden.bedrijf.isEmpty())
        tekst += QStringLiteral("\n\nMail direct naar ") + waarden.bedrijf +
                 QStringLiteral(" t.a.v. de inspectieverantwoordelijke en naar de contactpersoon.");
    return tekst;
}

MeldingInspecteur meldingInspecteur(const std::optional<FinalAssessment> &f)
{
    if (!f)
        return {};
    // One filled field is enough: a signature without a name is returned with an empty name, not
    // with that of signatory 2.
    if (!f->naam1().isEmpty() || !f->handtekening1().isEmpty())
        return {f->naam1(), f->handtekening1()};
    return {f->naam2(), f->handtekening2()};
}
