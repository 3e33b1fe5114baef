// The reports of an inspection: each kind made by its own class from the context loaded when
// it starts.
#include "services/report/pdf_export_service.h"

#include "models/defect.h"
#include "services/report/pdf_constatering_rapporten.h"
#include "services/report/pdf_melding_report.h"
#include "services/report/pdf_noodverlichting.h"
#include "services/report/pdf_report_generator.h"

// The texts and layout come by value and are moved into the members, so the caller's temporaries
// are not copied again. The database pointer is only stored and nothing here deletes it, so the
// database service has to outlive this object.
PdfExportService::PdfExportService(DatabaseService *db, PdfTeksten teksten, PdfOpmaak opmaak)
    : m_database(db), m_teksten(std::move(teksten)), m_opmaak(std::move(opmaak))
{
}

// Loads anew on each call and keeps nothing, so two reports made by the same service can see
// different settings when these changed in between.
ReportContext PdfExportService::_context(std::optional<qint64> inspectionId) const
{
    return ReportContext::laad(m_database, inspectionId, m_teksten, m_opmaak);
}

QString PdfExportService::generatePdf(qint64 inspectionId, bool markeerGeexporteerd)
{
    // The id is used twice: the context needs it to load the inspection's data, and the generator
    // is told which inspection to report and whether to mark it.
    return report::ReportGenerator(_context(inspectionId)).generatePdf(inspectionId, markeerGeexporteerd);
}

QString PdfExportService::generateConstateringPdf(qint64 inspectionId)
{
    // The context is loaded without an id here, so the inspection is known only from the argument
    // of the call itself.
    return report::ConstateringRapporten(_context()).generateConstateringPdf(inspectionId);
}

QString PdfExportService::generateConstateringInternPdf(qint64 inspectionId)
{
    return report::ConstateringRapporten(_context()).generateConstateringInternPdf(inspectionId);
}

QString PdfExportService::generateHerstelPdf(qint64 inspectionId)
{
    return report::ConstateringRapporten(_context()).generateHerstelPdf(inspectionId);
}

QString PdfExportService::generateSwitchboardsConstateringPdf(qint64 inspectionId)
{
    return report::ConstateringRapporten(_context()).generateSwitchboardsConstateringPdf(inspectionId);
}

QString PdfExportService::generateNoodverlichtingPdf(qint64 inspectionId)
{
    // Unlike the defect reports above, this one hands the id to the context as well.
    return report::NoodverlichtingRapporten(_context(inspectionId)).generateNoodverlichtingPdf(inspectionId);
}

QString PdfExportService::generateNoodverlichtingInternPdf(qint64 inspectionId)
{
    return report::NoodverlichtingRapporten(_context(inspectionId))
        .generateNoodverlichtingInternPdf(inspectionId);
}

QString PdfExportService::generateMeldingGevaarlijkeSituatiePdf(
    const Defect &defect, int nummer, const QString &handtekeningInspecteur, const QString &handtekeningKlant,
    qint64 inspectionId, const QString &installatieverantwoordelijkeNaam,
    const QString &installatieverantwoordelijkeTelefoon, const QString &meldingTekst,
    const QString &naamInspecteur, const QString &naamKlant, const QString &opmerkingen)
{
    // Most arguments are strings in a row, so the compiler does not notice two that are swapped;
    // keep this order equal to the declaration's.
    return report::MeldingReport(_context())
        .generateMeldingGevaarlijkeSituatiePdf(defect, nummer, handtekeningInspecteur, handtekeningKlant,
                                               inspectionId, installatieverantwoordelijkeNaam,
                                               installatieverantwoordelijkeTelefoon, meldingTekst,
                                               naamInspecteur, naamKlant, opmerkingen);
}
