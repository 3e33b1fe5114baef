// The context of a report: texts, layout settings and fonts, and the inspection's data set.
#include "services/report/report_context.h"

#include "models/defect.h"
#include "models/inspection.h"
#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/report/pdf_fonts.h"
#include "services/report/pdf_layout_block.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfDocument>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcPdfReport, "rovelin.report")

namespace {
// Reads the whole file into memory. A file that cannot be opened throws, with only the file name
// in the message and not its folder; an empty file gives an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw pdf::ReportException(
            QStringLiteral("Bestand kan niet worden gelezen: %1").arg(QFileInfo(path).fileName()));
    return file.readAll();
}
} // namespace

// Falls back to one shared empty set, so sections can read before or without loading and need no
// null check. The reference into a loaded set is valid only while something still holds that set.
const PdfRapportData &ReportContext::data() const
{
    static const PdfRapportData leeg;
    return rapportData ? *rapportData : leeg;
}

// The texts and layout passed in count only without a database; with one, the stored settings
// replace them. The fonts are loaded first, on every path. No report data is read here:
// generatePdf adds it later.
ReportContext ReportContext::laad(DatabaseService *database, std::optional<qint64> inspectionId,
                                  PdfTeksten teksten, PdfOpmaak opmaak)
{
    PdfFonts::laad();
    ReportContext ctx{database, std::move(teksten), std::move(opmaak), nullptr,
                      database ? &database->stores() : nullptr};
    if (!database)
        return ctx;
    ctx.teksten = database->stores().reportSettings().getPdfTeksten();
    ctx.opmaak = database->stores().reportSettings().getPdfOpmaak();
    if (!inspectionId)
        return ctx;
    const std::optional<Inspection> inspection =
        database->stores().inspections().getInspection(*inspectionId);
    // An inspection that is not found counts as one without hidden modules, so the stored layout
    // is used unchanged.
    const QStringList verborgenModules = inspection ? inspection->hiddenModuleSet() : QStringList();
    const QStringList extra = hiddenPdfOnderdelen(verborgenModules);
    if (extra.isEmpty())
        return ctx;
    // Joins both lists without duplicates: if the layout hides "bijlagen" and the modules add
    // "bijlagen" and "zonnestroom", the result is those two keys. Only the layout in this context
    // changes; nothing is written back to the settings.
    QStringList verborgen = ctx.opmaak.verborgen();
    for (const QString &sectie : extra)
        if (!verborgen.contains(sectie))
            verborgen << sectie;
    PdfOpmaakChanges changes;
    changes.verborgen = verborgen;
    ctx.opmaak = ctx.opmaak.copyWith(changes);
    return ctx;
}

// Keeps the order of the store and drops internal defects. The annotations and the herstel tokens
// are both looked up from this list, so they leave out internal defects as well.
std::vector<Defect> report::_getRapportDefects(DatabaseService &db, qint64 inspectionId)
{
    std::vector<Defect> out;
    for (Defect &defect : db.stores().defects().getDefects(inspectionId))
        if (!defect.isIntern())
            out.push_back(std::move(defect));
    return out;
}

// Asks the database only when at least one defect has an id and annotations, and then once for the
// whole inspection instead of once per defect. The result holds only defects from the given list.
std::map<qint64, std::vector<DefectAnnotation>>
report::_laadAnnotaties(DatabaseService &db, qint64 inspectionId, const std::vector<Defect> &defects)
{
    std::map<qint64, std::vector<DefectAnnotation>> out;
    bool any = false;
    for (const Defect &defect : defects)
        any = any || (defect.id() && defect.hasAnnotations());
    if (!any)
        return out;
    const QHash<qint64, std::vector<DefectAnnotation>> byDefect =
        db.stores().defects().getAnnotationsForInspection(inspectionId);
    // A defect that says it has annotations but has no rows still gets an entry, with an empty
    // vector.
    for (const Defect &defect : defects)
        if (defect.id() && defect.hasAnnotations())
            out[*defect.id()] = byDefect.value(*defect.id());
    return out;
}

// Defects without an id are skipped, so the result can be shorter than the input and must not be
// matched to it by index.
std::vector<qint64> report::defectIds(const std::vector<Defect> &defects)
{
    std::vector<qint64> ids;
    ids.reserve(defects.size());
    for (const Defect &defect : defects)
        if (defect.id())
            ids.push_back(*defect.id());
    return ids;
}

std::vector<QImage> report::rasteriseerPdf(const QString &path)
{
    std::vector<QImage> pages;
    QPdfDocument document;
    // An unreadable PDF costs only its own pages: it is logged and gives an empty vector, where
    // readFile would throw and end the whole load.
    if (document.load(path) != QPdfDocument::Error::None) {
        qCWarning(lcPdfReport) << "cannot read" << path << "for the report";
        return {};
    }
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF points = document.pagePointSize(i);
        // Two pixels per point, or 144 dpi: an A4 page of 595 x 842 points becomes 1190 x 1684
        // pixels. The lower bound of 1 keeps a size that rounds to zero from asking for an empty
        // image.
        const QSize pixels(qMax(1, qRound(points.width() * 2)), qMax(1, qRound(points.height() * 2)));
        const QImage rendered = document.render(i, pixels);
        // A page that fails to render is left out, so an index in the result is not necessarily
        // the page number.
        if (rendered.isNull())
            continue;
        // The rasteriser leaves the background transparent: put the page on white.
        QImage page(rendered.size(), QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, so the fill must come before the drawing.
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.drawImage(0, 0, rendered);
        // Painting ends before the image is stored: copying a QImage while a painter is active on
        // it forces a full copy of the pixels instead of sharing them.
        painter.end();
        pages.push_back(page);
    }
    document.close();
    return pages;
}

PdfRapportData report::_laadRapportData(DatabaseService &db, qint64 inspectionId)
{
    PdfRapportData d;
    d.inspectionId = inspectionId;
    // The rows in one read batch; the files they name (drawings, attachments) are read after it,
    // so that no other thread waits for the database meanwhile.
    db.readBatch([&] {
        d.titlePage = db.stores().generalSections().getTitlePage(inspectionId);
        d.titlePageLayout = db.stores().reportSettings().getTitlePageLayout();
        d.companyDetails = db.stores().company().getCompanyDetails();
        d.generalData = db.stores().generalSections().getGeneralData(inspectionId);
        d.inspectionDetail = db.stores().generalSections().getInspectionDetail(inspectionId);
        d.switchboards = db.stores().switchboards().getSwitchboards(inspectionId);
        d.solarInstallations = db.stores().solar().getSolarInstallations(inspectionId);
        // Strings are keyed by inverter id and inverters by installation id. Rows without an id
        // get no entry, so a lookup must allow for a missing key. The strings are read before the
        // inverters are moved into the map, because the local vector must not be relied on
        // afterwards.
        for (const SolarInstallation &installation : d.solarInstallations) {
            if (!installation.id())
                continue;
            std::vector<SolarInverter> inverters = db.stores().solar().getSolarInverters(*installation.id());
            for (const SolarInverter &inverter : inverters)
                if (inverter.id())
                    d.stringsByInverter[*inverter.id()] =
                        db.stores().solar().getSolarStringMeasurements(*inverter.id());
            d.invertersByInstallation[*installation.id()] = std::move(inverters);
        }
        // Must come before the annotations and the tokens, which are both derived from this list.
        d.rapportDefects = _getRapportDefects(db, inspectionId);
        d.thermogrammen = db.stores().drawings().getThermogrammen(inspectionId);
        d.finalAssessment = db.stores().generalSections().getFinalAssessment(inspectionId);
        d.measurementInstruments = db.stores().company().getAllMeasurementInstruments();
        d.steekproefItems = db.stores().generalSections().getSteekproefItems(inspectionId);
        d.schets = db.stores().drawings().getDigitaleSchets(inspectionId);
        d.tekeningen = db.stores().drawings().getTekeningen(inspectionId);
        for (const Tekening &tekening : d.tekeningen)
            if (tekening.id())
                d.pinsByTekening[*tekening.id()] = db.stores().drawings().getTekeningPins(*tekening.id());
        d.annotationsByDefect = _laadAnnotaties(db, inspectionId, d.rapportDefects);
        d.bijlagen = db.stores().drawings().getBijlagen(inspectionId);
        d.reportTemplates = db.stores().reportSettings().getReportTemplates();
    });
    for (const Tekening &tekening : d.tekeningen) {
        if (!tekening.id() || tekening.bestandPad().isEmpty())
            continue;
        const qint64 id = *tekening.id();
        // A drawing ends up in at most one of the two maps: rendered pages for type "pdf",
        // compared in exactly this spelling, and raw file bytes for any other type. A file that
        // does not exist leaves no entry in either, but an existing image that cannot be opened
        // throws.
        if (tekening.bestandType() == QLatin1String("pdf")) {
            std::vector<QImage> pages = rasteriseerPdf(tekening.bestandPad());
            if (!pages.empty())
                d.pageImagesByTekening[id] = std::move(pages);
        } else if (QFileInfo::exists(tekening.bestandPad())) {
            d.imageByTekening[id] = readFile(tekening.bestandPad());
        }
    }
    d.herstelTokenByDefect = db.stores().herstel().ensureHerstelTokens(report::defectIds(d.rapportDefects));
    for (const Bijlage &bijlage : d.bijlagen) {
        // Attachments are all rendered as PDF, without looking at a type. One whose file is gone
        // is skipped before rendering and so without a warning; its row stays in d.bijlagen, which
        // means a section can meet an attachment without pages.
        if (!bijlage.id() || bijlage.bestandPad().isEmpty() || !QFileInfo::exists(bijlage.bestandPad()))
            continue;
        std::vector<QImage> pages = rasteriseerPdf(bijlage.bestandPad());
        if (!pages.empty())
            d.pageImagesByBijlage[*bijlage.id()] = std::move(pages);
    }
    return d;
}
