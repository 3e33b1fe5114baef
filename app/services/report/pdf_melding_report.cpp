// The stand-alone notice of a dangerous situation.
#include "services/report/pdf_melding_report.h"

#include "models/defect.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/report_engine.h"
#include "services/report/report_melding_pages.h"
#include "utils/postcode_plaats.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <optional>

using namespace report;

// The context comes in by value and is moved into the member, so the notice works from its own
// copy and not from the caller's object.
MeldingReport::MeldingReport(ReportContext ctx) : m_ctx(std::move(ctx)) {}

QString MeldingReport::generateMeldingGevaarlijkeSituatiePdf(
    const Defect &defect, int nummer, const QString &handtekeningInspecteur, const QString &handtekeningKlant,
    qint64 inspectionId, const QString &installatieverantwoordelijkeNaam,
    const QString &installatieverantwoordelijkeTelefoon, const QString &meldingTekst,
    const QString &naamInspecteur, const QString &naamKlant, const QString &opmerkingen)
{
    const ReportContext &ctx = m_ctx;
    // The three lookups each give an optional that goes to the page builder as it is, so an
    // inspection without general data or title page still reaches it.
    const std::optional<CompanyDetails> company = ctx.stores->company().getCompanyDetails();
    const std::optional<GeneralData> generalData = ctx.stores->generalSections().getGeneralData(inspectionId);
    const std::optional<TitlePage> titlePage = ctx.stores->generalSections().getTitlePage(inspectionId);

    pdf::Document doc;
    doc.setTitle(_t(ctx, QStringLiteral("mg.titel")));
    // The builder returns finished page blocks. They are taken by reference so that each can be
    // moved into the document, where it gets a frame of its own.
    for (pdf::BlockPtr &p : _buildMeldingGevaarlijkeSituatiePages(
             ctx, company, defect, nummer, generalData, handtekeningInspecteur, handtekeningKlant,
             meldingTekst, naamInspecteur, naamKlant, titlePage, installatieverantwoordelijkeNaam,
             installatieverantwoordelijkeTelefoon, opmerkingen))
        doc.addPage(_meldingPaginaFrame(), std::move(p));

    // The current milliseconds give a second notice of the same defect a new file. A defect
    // without an id counts as 0, so inspection 12 gives a name that starts with 12_melding_0_.
    const QString pad = QDir(PhotoService::instance().getExportsDir())
                            .filePath(QStringLiteral("%1_melding_%2_%3.pdf")
                                          .arg(inspectionId)
                                          .arg(defect.id().value_or(0))
                                          .arg(QDateTime::currentMSecsSinceEpoch()));
    doc.write(pad);
    return pad;
}
