#pragma once

#include "services/report/report_context.h"

#include <QString>

class Defect;

namespace report {

// The stand-alone notice of a dangerous situation, made from the context it is given.
class MeldingReport
{
public:
    explicit MeldingReport(ReportContext ctx);

    // The notice of one defect with the values of the notice screen, written to the exports
    // folder; the status is left alone.
    QString generateMeldingGevaarlijkeSituatiePdf(const Defect &defect, int nummer,
                                                  const QString &handtekeningInspecteur,
                                                  const QString &handtekeningKlant, qint64 inspectionId,
                                                  const QString &installatieverantwoordelijkeNaam,
                                                  const QString &installatieverantwoordelijkeTelefoon,
                                                  const QString &meldingTekst, const QString &naamInspecteur,
                                                  const QString &naamKlant, const QString &opmerkingen);

private:
    ReportContext m_ctx;
};

} // namespace report
