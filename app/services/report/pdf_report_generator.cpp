// The full inspection report: the sections in the layout's order, the file.
#include "services/report/pdf_report_generator.h"

#include "models/defect.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_layout_document.h"
#include "services/report/pdf_layout_image.h"
#include "services/report/report_section_algemene_gegevens.h"
#include "services/report/report_section_bijlagen.h"
#include "services/report/report_section_constateringen.h"
#include "services/report/report_section_digitale_schets.h"
#include "services/report/report_section_eindbeoordeling.h"
#include "services/report/report_section_herstelverklaring.h"
#include "services/report/report_section_inleiding.h"
#include "services/report/report_section_inspectie_details.h"
#include "services/report/report_section_melding_gevaarlijke_situatie.h"
#include "services/report/report_section_tekeningen.h"
#include "services/report/report_section_thermografie.h"
#include "services/report/report_section_titelpagina.h"
#include "services/report/report_section_verdelers.h"
#include "services/report/report_section_zonnestroom.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <vector>

#include <memory>

namespace {

// The section of every key, in the default order.
const std::vector<std::pair<QString, std::unique_ptr<report::ReportSection>>> &secties()
{
    // The list is built on the first call and lives until the program ends, so the pointers that
    // sectie() hands out stay valid. One section object per key serves every report; whatever
    // belongs to a single report has to reach it through the context given to voegToe. The entries
    // are added one by one because a unique_ptr cannot be copied out of an initializer list.
    static const auto list = [] {
        std::vector<std::pair<QString, std::unique_ptr<report::ReportSection>>> l;
        l.emplace_back(QStringLiteral("titelpagina"), std::make_unique<report::TitelpaginaSection>());
        l.emplace_back(QStringLiteral("inleiding"), std::make_unique<report::InleidingSection>());
        l.emplace_back(QStringLiteral("algemene_gegevens"),
                       std::make_unique<report::AlgemeneGegevensSection>());
        l.emplace_back(QStringLiteral("inspectie_details"),
                       std::make_unique<report::InspectieDetailsSection>());
        l.emplace_back(QStringLiteral("eindbeoordeling"), std::make_unique<report::EindbeoordelingSection>());
        l.emplace_back(QStringLiteral("verdelers"), std::make_unique<report::VerdelersSection>());
        l.emplace_back(QStringLiteral("zonnestroom"), std::make_unique<report::ZonnestroomSection>());
        l.emplace_back(QStringLiteral("tekeningen"), std::make_unique<report::TekeningenSection>());
        l.emplace_back(QStringLiteral("digitale_schets"), std::make_unique<report::DigitaleSchetsSection>());
        l.emplace_back(QStringLiteral("constateringen"), std::make_unique<report::ConstateringenSection>());
        l.emplace_back(QStringLiteral("thermografie"), std::make_unique<report::ThermografieSection>());
        l.emplace_back(QStringLiteral("herstelverklaring"),
                       std::make_unique<report::HerstelverklaringSection>());
        l.emplace_back(QStringLiteral("melding_gevaarlijke_situatie"),
                       std::make_unique<report::MeldingGevaarlijkeSituatieSection>());
        l.emplace_back(QStringLiteral("bijlagen"), std::make_unique<report::BijlagenSection>());
        return l;
    }();
    return list;
}

} // namespace

// Compares keys exactly, case included, and answers nullptr for a key without a section, so
// callers must check. The list keeps ownership: the pointer must not be deleted.
const report::ReportSection *report::sectie(const QString &sleutel)
{
    for (const auto &[key, section] : secties())
        if (key == sleutel)
            return section.get();
    return nullptr;
}

namespace report {

ReportGenerator::ReportGenerator(ReportContext ctx) : m_ctx(std::move(ctx)) {}

// Loads the data set, lets the visible sections append themselves to one document and writes that.
// Needs a context with a database, since loading dereferences it without a check. The status
// changes last, so an exception while loading, building or writing leaves the inspection's status
// as it was.
QString ReportGenerator::generatePdf(qint64 inspectionId, bool markeerGeexporteerd)
{
    ReportContext &ctx = m_ctx;
    auto data = std::make_shared<PdfRapportData>(report::_laadRapportData(*ctx.database, inspectionId));
    // The tests run from left to right: each one makes the next dereference valid. Without company
    // details, a path or an existing file the logo stays none and the report is still made.
    if (data->companyDetails && data->companyDetails->logoPath() &&
        !data->companyDetails->logoPath()->isEmpty() && QFileInfo::exists(*data->companyDetails->logoPath()))
        data->logo = pdf::readLogo(*data->companyDetails->logoPath());
    // The sections read the set through ctx.data(), which answers an empty set until this
    // assignment, so it must come before the first voegToe. The local pointer is given away here:
    // additions such as the logo belong above this line.
    ctx.rapportData = std::move(data);

    pdf::Document doc;
    // The layout's order decides, not the order of the list above: a section whose key is not in
    // volgorde() is left out of the report.
    for (const QString &key : ctx.opmaak.volgorde()) {
        if (!ctx.opmaak.toont(key))
            continue;
        // A key in the layout that has no section is passed over without an error.
        if (const report::ReportSection *section = report::sectie(key))
            section->voegToe(doc, ctx);
    }

    // The time in milliseconds keeps successive exports of one inspection apart: inspection 12 at
    // 1700000000000 gives rapport_12_1700000000000.pdf.
    const QString path = QDir(PhotoService::instance().getExportsDir())
                             .filePath(QStringLiteral("rapport_%1_%2.pdf")
                                           .arg(inspectionId)
                                           .arg(QDateTime::currentMSecsSinceEpoch()));
    doc.write(path);
    if (markeerGeexporteerd)
        ctx.stores->inspections().updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return path;
}

} // namespace report
