#pragma once

#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "services/report/pdf_layout_block.h"
#include "services/report/report_context.h"

#include <QString>
#include <optional>

class Defect;

class DatabaseService;

// The reports of an inspection: the full report, the defect, repair and switchboard reports,
// the emergency-lighting reports and the stand-alone notice. Every report loads its context
// (texts, layout settings, fonts and, for the full report, the inspection's data) from the
// database when it starts; without a database the texts and layout given here are used.
class PdfExportService
{
public:
    explicit PdfExportService(DatabaseService *db = nullptr, PdfTeksten teksten = {}, PdfOpmaak opmaak = {});

    // The full inspection report: settings and data loaded once, the sections built in the
    // layout's order (hidden ones skipped), the file written to the exports folder as
    // "rapport_<id>_<ms>.pdf" and, with markeerGeexporteerd, the inspection marked
    // "exported". Answers the file's path. Runs on any thread (QImage only); a failure
    // throws and leaves the status as it was.
    QString generatePdf(qint64 inspectionId, bool markeerGeexporteerd = true);

    // The customer's defects report: overview, defect pages with repair QR codes (creating
    // missing repair tokens), thermography pages; "<id>_constatering_<ms>.pdf", status
    // "exported". A report without pages is refused and writes nothing.
    QString generateConstateringPdf(qint64 inspectionId);
    // The internal defects (class "I") alone: overview and defect pages without QR codes;
    // "<id>_constatering_intern_<ms>.pdf"; the status is left alone.
    QString generateConstateringInternPdf(qint64 inspectionId);
    // The repair report: overview with the repair state, then each defect with its repair on
    // pages of its own, then the thermography pages; "<id>_herstel_<ms>.pdf", status
    // "exported". Reads repair records, never creates one.
    QString generateHerstelPdf(qint64 inspectionId);
    // All switchboards, each on pages of its own without a logo, then the overview and pages
    // of the report defects (creating missing repair tokens) and the thermography pages;
    // "<id>_schakelv_constatering_<ms>.pdf", status "exported". A report without pages is
    // refused and writes nothing.
    QString generateSwitchboardsConstateringPdf(qint64 inspectionId);

    // The emergency-lighting reports: title page, introduction and general data as in the
    // full report, the units in groups of the layout's units-per-page number (each group
    // starting a page), then the defects overview and pages (creating missing repair
    // tokens); "<id>_noodverlichting_<ms>.pdf" (a compact block per unit) and
    // "<id>_noodverlichting_intern_<ms>.pdf" (every property, dates, remarks and all
    // photos). Both set the status "exported"; a report without pages is refused, writes
    // nothing and leaves the status alone.
    QString generateNoodverlichtingPdf(qint64 inspectionId);
    QString generateNoodverlichtingInternPdf(qint64 inspectionId);

    // The stand-alone notice of one defect with the values of the notice screen, written to
    // the exports folder as "<id>_melding_<defectId>_<ms>.pdf"; the status is left alone.
    QString generateMeldingGevaarlijkeSituatiePdf(const Defect &defect, int nummer,
                                                  const QString &handtekeningInspecteur,
                                                  const QString &handtekeningKlant, qint64 inspectionId,
                                                  const QString &installatieverantwoordelijkeNaam,
                                                  const QString &installatieverantwoordelijkeTelefoon,
                                                  const QString &meldingTekst, const QString &naamInspecteur,
                                                  const QString &naamKlant, const QString &opmerkingen);

private:
    // The context of one report, loaded when it starts.
    ReportContext _context(std::optional<qint64> inspectionId = std::nullopt) const;

    DatabaseService *m_database;
    // The texts and layout of a service without a database.
    PdfTeksten m_teksten;
    PdfOpmaak m_opmaak;
};
