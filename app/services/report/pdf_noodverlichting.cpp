// The emergency-lighting reports: the external one for the customer with a compact block per
// unit, and the internal one with every property, the dates, the remarks and all photos.
#include "services/report/pdf_noodverlichting.h"

#include "models/defect.h"
#include "models/noodverlichting_installation.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/report_defect_pages.h"
#include "services/report/report_noodverlichting.h"
#include "services/report/report_section.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <optional>
#include <vector>

using namespace report;

namespace {

// Two blocks beside each other, the first at its fixed width, each centred vertically in the
// row's height.
class CentredRow : public pdf::Block
{
public:
    // The caller sets the width of the first block and the second gets what is left after the gap.
    // Measuring and painting derive both widths in the same way, so text wraps alike in both.
    CentredRow(pdf::BlockPtr first, double firstWidth, double gap, pdf::BlockPtr second)
        : m_first(std::move(first)), m_second(std::move(second)), m_firstWidth(firstWidth), m_gap(gap)
    {
    }
    double measure(double width) override
    {
        return std::max(m_first->measure(m_firstWidth), m_second->measure(secondWidth(width)));
    }
    // Measures both blocks again at the widths that measure() used and centres each within the
    // taller one, counted from the top of rect. With heights 20 and 30 the first block starts 5
    // lower and the second at the top.
    void paint(QPainter &painter, const QRectF &rect) override
    {
        const double h1 = m_first->measure(m_firstWidth);
        const double w2 = secondWidth(rect.width());
        const double h2 = m_second->measure(w2);
        const double h = std::max(h1, h2);
        m_first->paint(painter, QRectF(rect.left(), rect.top() + (h - h1) / 2, m_firstWidth, h1));
        m_second->paint(painter,
                        QRectF(rect.left() + m_firstWidth + m_gap, rect.top() + (h - h2) / 2, w2, h2));
    }

private:
    // At least 1, so a row narrower than the first block and its gap does not give the second a
    // zero or negative width. Width 400 with a first block of 70 and a gap of 8 leaves 322.
    double secondWidth(double width) const { return std::max(1.0, width - m_firstWidth - m_gap); }
    pdf::BlockPtr m_first;
    pdf::BlockPtr m_second;
    double m_firstWidth;
    double m_gap;
};

// A 1 pt black line centred in a band 16 pt high.
pdf::BlockPtr scheidingslijn()
{
    // The offset of 8 is half the canvas height of 16, so the two change together. The group loop
    // of the report also counts on this height when it tests whether a unit fits a page.
    return std::make_shared<pdf::Canvas>(16, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(r.left(), r.top() + 8), QPointF(r.right(), r.top() + 8));
    });
}

QString ofStreepje(const QString &waarde)
{
    return waarde.isEmpty() ? QStringLiteral("-") : waarde;
}

bool fotoBestaat(const std::optional<QString> &pad)
{
    // The optional is tested before its value is read. A path whose file is gone counts as no
    // photo, which drops it from the grid instead of leaving an empty place.
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

constexpr double kLabelBreedte = 140;

} // namespace

QString report::_noodverlichtingLocationDashed(const NoodverlichtingInstallation &unit)
{
    QStringList delen;
    // Empty parts are dropped before joining, so no stray dash appears: "Hal", "" and "Kast 2"
    // give "Hal - Kast 2". Taking the addresses needs getters that return references.
    for (const QString *deel : {&unit.location(), &unit.locationA(), &unit.locationB()})
        if (!deel->isEmpty())
            delen.append(*deel);
    return delen.join(QStringLiteral(" - "));
}

QString report::_noodverlichtingStatusLabel(const ReportContext &ctx, const QString &status)
{
    // The codes must stay in step with _noodverlichtingStatusKleur(), as the badge takes its text
    // here and its background there. Any other code, an empty one included, ends at green in both.
    if (status == QLatin1String("R"))
        return _t(ctx, QStringLiteral("nv.rood"));
    if (status == QLatin1String("O"))
        return _t(ctx, QStringLiteral("nv.oranje"));
    if (status == QLatin1String("X"))
        return _t(ctx, QStringLiteral("nv.grijs"));
    return _t(ctx, QStringLiteral("nv.groen"));
}

QColor report::_noodverlichtingStatusKleur(const QString &status)
{
    if (status == QLatin1String("R"))
        return QColor(0xF4, 0x43, 0x36);
    if (status == QLatin1String("O"))
        return QColor(0xFF, 0x98, 0x00);
    if (status == QLatin1String("X"))
        return QColor(0x9E, 0x9E, 0x9E);
    return QColor(0x4C, 0xAF, 0x50);
}

pdf::BlockPtr report::_noodverlichtingPhotoGrid(const ReportContext &ctx,
                                                const NoodverlichtingInstallation &unit,
                                                const NoodverlichtingFotoOpties &opties)
{
    // sleutel serves twice: as the text key of the caption and as the name by which opties.include
    // picks photos. pad points into the unit, so a slot is valid no longer than that unit.
    struct Slot
    {
        QString sleutel;
        const std::optional<QString> *pad;
    };
    const Slot plekken[] = {
        {QStringLiteral("nv.foto_accu"), &unit.photoAccuPath()},
        {QStringLiteral("nv.foto_stekker"), &unit.photoStekkerAansluitingPath()},
        {QStringLiteral("nv.foto_afbeelding"), &unit.photoAfbeeldingPath()},
        {QStringLiteral("nv.foto_typeplaatje"), &unit.photoTypePlaatjePath()},
        {QStringLiteral("nv.foto_pictogram"), &unit.photoGebruiktPictogramPath()},
        {QStringLiteral("nv.foto_detail"), &unit.photoAfbeeldingDetailPath()},
    };
    // Holds pointers into plekken, in the order of that array. Without an include list each photo
    // that exists is chosen; with one, a photo must be both listed and on disk.
    std::vector<const Slot *> gekozen;
    for (const Slot &slot : plekken)
        if (fotoBestaat(*slot.pad) && (!opties.include || opties.include->contains(slot.sleutel)))
            gekozen.push_back(&slot);
    // A block without height instead of null, so callers can put the result in a row or column
    // untested.
    if (gekozen.empty())
        return pdf::spacer(0);

    // A column count of 0 would keep the loop below from advancing, as it steps by this number.
    const int kolommen = std::max(1, opties.columns);
    pdf::Style bijschrift;
    bijschrift.size = 9;
    bijschrift.bold = true;
    std::vector<pdf::BlockPtr> rijen;
    // Each pass makes one row. Five photos in three columns give a row of three from index 0 and a
    // row of two from index 3; in two columns the last row is the fifth photo and an empty cell.
    for (size_t start = 0; start < gekozen.size(); start += size_t(kolommen)) {
        std::vector<pdf::Row::Cell> cellen;
        for (int k = 0; k < kolommen; ++k) {
            const size_t i = start + size_t(k);
            pdf::BlockPtr inhoud;
            if (i < gekozen.size()) {
                std::vector<pdf::BlockPtr> cel;
                if (opties.showLabels) {
                    // Made a heading so that the caption is kept with what follows it and does not
                    // end a page alone.
                    cel.push_back(
                        pdf::heading(_tekstMetSymbolen(ctx, _t(ctx, gekozen[i]->sleutel), bijschrift)));
                    cel.push_back(pdf::spacer(2));
                }
                cel.push_back(pdf::Image::fromFile(
                    **gekozen[i]->pad, pdf::Fit::contain,
                    pdf::ImageSize{opties.photoHeight, std::nullopt, 0, Qt::AlignLeft | Qt::AlignTop}));
                inhoud = pdf::column(std::move(cel));
            } else if (kolommen == 2) {
                // A lone photo in the last row keeps half the width.
                inhoud = pdf::spacer(0);
            } else {
                // With any other column count the row ends after its last photo, and no empty
                // cells are added.
                break;
            }
            cellen.push_back({pdf::padding(inhoud, 0, 0, 8, 8), 0, 1});
        }
        rijen.push_back(std::make_shared<pdf::Row>(std::move(cellen)));
    }
    return pdf::column(std::move(rijen));
}

namespace {

// The title of a unit block.
QString unitTitel(const ReportContext &s, const NoodverlichtingInstallation &unit)
{
    // The first name available wins: the code, then the component number, then the general word.
    // The unit's name is added to whichever was chosen, so code "N3" and name "Gang" give both
    // with two spaces between.
    QString titel;
    if (!unit.nameCode().isEmpty())
        titel = unit.nameCode();
    else if (unit.componentNr())
        titel = _t(s, QStringLiteral("nv.component"),
                   {{QStringLiteral("nr"), QString::number(*unit.componentNr())}});
    else
        titel = _t(s, QStringLiteral("nv.noodverlichting"));
    if (!unit.name().isEmpty())
        titel += QStringLiteral("  ") + unit.name();
    return titel;
}

} // namespace

// The heading of both unit blocks: status badge and title, then a gap.
static std::vector<pdf::BlockPtr> unitKop(const ReportContext &s, const NoodverlichtingInstallation &unit)
{
    pdf::Style badgeStijl;
    badgeStijl.size = 10;
    badgeStijl.bold = true;
    badgeStijl.color = Qt::white;
    const QString label = _noodverlichtingStatusLabel(s, unit.status());
    // The label is measured on the device that the blocks use for their own text, so the width
    // found here agrees with its layout. The extra 1 leaves room for rounding, which could
    // otherwise wrap the label.
    const double tekstBreedte =
        QFontMetricsF(badgeStijl.font(), pdf::measureDevice()).horizontalAdvance(label) + 1;
    pdf::Box::Look look;
    look.background = report::_noodverlichtingStatusKleur(unit.status());
    look.radius = 4;
    look.padding = QMarginsF(8, 3, 8, 3);
    auto badge = std::make_shared<pdf::Box>(pdf::text(label, badgeStijl), look);
    // The 16 is the left and right padding of 8 set on the box, so it must follow those margins: a
    // label 40 wide gives 41 and a badge of 57. As a heading, badge and title stay with the start
    // of the unit.
    return {pdf::heading(std::make_shared<CentredRow>(badge, tekstBreedte + 16, 8,
                                                      _sectionTitle(s, unitTitel(s, unit)))),
            pdf::spacer(10)};
}

static QString locatieWaarde(const NoodverlichtingInstallation &unit)
{
    return unit.locationFull().isEmpty() ? QStringLiteral("-") : report::_noodverlichtingLocationDashed(unit);
}

pdf::BlockPtr report::_noodverlichtingBlockExtern(const ReportContext &ctx,
                                                  const NoodverlichtingInstallation &unit)
{
    std::vector<pdf::BlockPtr> blok = unitKop(ctx, unit);
    blok.push_back(
        _labelValue(ctx, _t(ctx, QStringLiteral("nv.locatie")), locatieWaarde(unit), kLabelBreedte));
    blok.push_back(pdf::spacer(6));

    // The pointers refer to the unit's own strings, and the order here is the printed order.
    const std::pair<const char *, const QString *> rijen[] = {
        {"nv.merk", &unit.merk()},
        {"nv.lichtbron", &unit.lichtbron()},
        {"nv.accu_type", &unit.accuType()},
        {"nv.type", &unit.typeNoodverlichting()},
        {"nv.type_steker", &unit.typeSteker()},
        {"nv.functie", &unit.functie()},
        {"nv.montage", &unit.montage()},
    };
    std::vector<pdf::BlockPtr> links;
    for (const auto &[sleutel, waarde] : rijen)
        links.push_back(
            _labelValue(ctx, _t(ctx, QString::fromLatin1(sleutel)), ofStreepje(*waarde), kLabelBreedte));
    // At most two photos come through, one under the other. If one of them is not on disk the
    // other moves up, and without either the cell stays empty.
    NoodverlichtingFotoOpties opties;
    opties.include = QStringList{QStringLiteral("nv.foto_afbeelding"), QStringLiteral("nv.foto_detail")};
    opties.columns = 1;
    opties.showLabels = false;
    opties.photoHeight = 72;
    blok.push_back(std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {pdf::column(std::move(links)), 0, 3},
        {pdf::spacer(0), 24, 0},
        {_noodverlichtingPhotoGrid(ctx, unit, opties), 0, 2},
    }));
    return pdf::column(std::move(blok));
}

pdf::BlockPtr report::_noodverlichtingBlockIntern(const ReportContext &ctx,
                                                  const NoodverlichtingInstallation &unit)
{
    std::vector<pdf::BlockPtr> blok = unitKop(ctx, unit);
    const auto t = [&ctx](const char *sleutel) { return _t(ctx, QString::fromLatin1(sleutel)); };
    // The helpers append to blok by reference, so the order of the calls is the order on the page.
    // They print a value as given; the dash for an empty one comes from ofStreepje() at the call.
    const auto enkel = [&](const char *sleutel, const QString &waarde) {
        blok.push_back(_labelValue(ctx, t(sleutel), waarde, kLabelBreedte));
    };
    const auto paar = [&](const char *s1, const QString &w1, const char *s2, const QString &w2) {
        blok.push_back(_labelValuePair(ctx, t(s1), w1, t(s2), w2));
    };
    if (unit.componentNr())
        enkel("nv.component_nr", QString::number(*unit.componentNr()));
    enkel("nv.locatie", locatieWaarde(unit));
    paar("nv.merk", ofStreepje(unit.merk()), "nv.lichtbron", ofStreepje(unit.lichtbron()));
    paar("nv.accu_type", ofStreepje(unit.accuType()), "nv.type", ofStreepje(unit.typeNoodverlichting()));
    paar("nv.type_steker", ofStreepje(unit.typeSteker()), "nv.hoogte", ofStreepje(unit.hoogte()));
    paar("nv.functie", ofStreepje(unit.functie()), "nv.montage", ofStreepje(unit.montage()));
    enkel("nv.chemie", ofStreepje(unit.chemieVanDeAccu()));
    blok.push_back(pdf::spacer(6));
    enkel("nv.type_installatie", unit.typeInstallatie());
    enkel("nv.installatie_onderdeel", unit.installatieOnderdeel());
    enkel("nv.componentfunctie", unit.componentFunctie());
    blok.push_back(pdf::spacer(6));
    paar("nv.jaar_aanleg", ofStreepje(unit.jaarVanAanleg()), "nv.inspectiedatum",
         ofStreepje(unit.inspectieDatum()));
    // The empty case is settled first, so the translated phrase is not filled in with an empty
    // value.
    const QString interval = unit.inspectieInterval().isEmpty()
                                 ? QStringLiteral("-")
                                 : _t(ctx, QStringLiteral("nv.interval_waarde"),
                                      {{QStringLiteral("jaren"), unit.inspectieInterval()}});
    paar("nv.interval", interval, "nv.herinspectiedatum", ofStreepje(unit.herinspectieDatum()));

    // The gap and sub-title appear only if at least one of the two remarks has text; each is then
    // tested on its own.
    if (!unit.opmerkingOptie().isEmpty() || !unit.opmerking().isEmpty()) {
        blok.push_back(pdf::spacer(6));
        blok.push_back(_subTitle(ctx, t("nv.opmerking")));
        if (!unit.opmerkingOptie().isEmpty())
            blok.push_back(_labelValue(ctx, t("nv.opmerking_voorbeeld"), unit.opmerkingOptie()));
        if (!unit.opmerking().isEmpty())
            blok.push_back(_formattedTextBlock(ctx, unit.opmerking(), false));
    }
    blok.push_back(pdf::spacer(10));
    blok.push_back(_noodverlichtingPhotoGrid(ctx, unit));
    return pdf::column(std::move(blok));
}

NoodverlichtingRapporten::NoodverlichtingRapporten(ReportContext ctx) : m_ctx(std::move(ctx)) {}

QString NoodverlichtingRapporten::generateNoodverlichtingPdf(qint64 inspectionId)
{
    // Both public methods share one builder and differ in three things: the block made per unit,
    // the tag in the file name and the setting that tells how many units form a group.
    return _buildNoodverlichtingPdf(
        inspectionId, &report::_noodverlichtingBlockExtern, QStringLiteral("noodverlichting"),
        [](const PdfOpmaak &opmaak) { return opmaak.noodverlichtingPerPagina(); });
}

QString NoodverlichtingRapporten::generateNoodverlichtingInternPdf(qint64 inspectionId)
{
    return _buildNoodverlichtingPdf(
        inspectionId, &report::_noodverlichtingBlockIntern, QStringLiteral("noodverlichting_intern"),
        [](const PdfOpmaak &opmaak) { return opmaak.noodverlichtingInternPerPagina(); });
}

QString
NoodverlichtingRapporten::_buildNoodverlichtingPdf(qint64 inspectionId, const NoodverlichtingBlok &blok,
                                                   const QString &bestandTag,
                                                   const std::function<int(const PdfOpmaak &)> &perPaginaVan)
{
    // A reference to the member, not a copy: rapportData is set on it below, and a later report
    // from the same object replaces it.
    ReportContext &ctx = m_ctx;
    const int perPagina = perPaginaVan(ctx.opmaak);
    // The data, the annotations and tokens one defect after the other.
    auto gegevens = std::make_shared<PdfRapportData>();
    PdfRapportData &data = *gegevens;
    data.inspectionId = inspectionId;
    data.titlePage = ctx.stores->generalSections().getTitlePage(inspectionId);
    data.titlePageLayout = ctx.stores->reportSettings().getTitlePageLayout();
    data.companyDetails = ctx.stores->company().getCompanyDetails();
    data.generalData = ctx.stores->generalSections().getGeneralData(inspectionId);
    data.inspectionDetail = ctx.stores->generalSections().getInspectionDetail(inspectionId);
    data.measurementInstruments = ctx.stores->company().getAllMeasurementInstruments();
    const std::vector<NoodverlichtingInstallation> units =
        ctx.stores->noodverlichting().getNoodverlichtingInstallations(inspectionId);
    // The defects come first because the annotations and the tokens are both fetched for this
    // list.
    data.rapportDefects = report::_getRapportDefects(*ctx.database, inspectionId);
    data.annotationsByDefect = report::_laadAnnotaties(*ctx.database, inspectionId, data.rapportDefects);
    data.herstelTokenByDefect =
        ctx.stores->herstel().ensureHerstelTokens(report::defectIds(data.rapportDefects));
    // The logo is read only when company, path and file are all there; otherwise data.logo keeps
    // its initial state, and the page frames are made with that.
    if (data.companyDetails && data.companyDetails->logoPath() &&
        !data.companyDetails->logoPath()->isEmpty() && QFileInfo::exists(*data.companyDetails->logoPath()))
        data.logo = pdf::readLogo(*data.companyDetails->logoPath());

    // Must come before the sections below, which are handed nothing but the document and ctx.
    // Ownership is shared, so the reference data stays valid for the rest of the method.
    ctx.rapportData = gegevens;

    pdf::Document doc;
    // The opening sections of the full report: the title page, the introduction and the general data.
    const bool titelpagina = ctx.opmaak.toont(QStringLiteral("titelpagina"));
    // The order is fixed here; the layout settings decide whether each of these sections is shown.
    for (const QString &key :
         {QStringLiteral("titelpagina"), QStringLiteral("inleiding"), QStringLiteral("algemene_gegevens")})
        if (ctx.opmaak.toont(key))
            report::sectie(key)->voegToe(doc, ctx);

    // The units in groups, each group starting a page.
    const pdf::PageSetup frame = _paginaFrame(ctx, data.logo);
    const double breedte = pdf::kA4Width - frame.margins.left() - frame.margins.right();
    // The height left for content, against which the units are tested below. A frame without a
    // header takes nothing off, and the footer is measured on a sample because its builder needs
    // two numbers.
    const double paginaHoogte = pdf::kA4Height - frame.margins.top() - frame.margins.bottom() -
                                (frame.header ? frame.header->measure(breedte) : 0) -
                                _voettekst(ctx, 999, 999)->measure(breedte);
    // At least 1, or the loop would step by 0 and not end. Seven units in groups of 3 give flows
    // of 3, 3 and 1.
    const size_t groep = size_t(std::max(1, perPagina));
    for (size_t start = 0; start < units.size(); start += groep) {
        std::vector<pdf::BlockPtr> blokken;
        for (size_t i = start; i < units.size() && i < start + groep; ++i) {
            // The first unit opens the group, so it has no divider and is added as it is, whatever
            // its height.
            if (i == start) {
                blokken.push_back(blok(ctx, units[i]));
                continue;
            }
            // A unit that does not fit in the rest of the page starts the next one whole, with its
            // divider, rather than leave its remark and photo alone on a page of their own. One
            // that fits no page at all starts right where it is: moving it would gain nothing.
            pdf::BlockPtr eenheid = blok(ctx, units[i]);
            // The 40 is the divider with its gaps, 12 + 16 + 12. On a page with room for 700, a
            // unit of 650 makes 690 and is kept together, while one of 670 makes 710 and flows on
            // from where it stands.
            if (eenheid->measure(breedte) + 40 > paginaHoogte) {
                // As a heading, the divider is kept with the start of the unit below it.
                blokken.push_back(
                    pdf::heading(pdf::column({pdf::spacer(12), scheidingslijn(), pdf::spacer(12)})));
                blokken.push_back(std::move(eenheid));
            } else {
                blokken.push_back(pdf::keepTogether(
                    {pdf::spacer(12), scheidingslijn(), pdf::spacer(12), std::move(eenheid)}));
            }
        }
        doc.addFlow(frame, std::move(blokken));
    }

    // The defects overview and the defect pages.
    const bool constateringen = ctx.opmaak.toont(QStringLiteral("constateringen"));
    if (constateringen && !data.rapportDefects.empty())
        doc.addFlow(_paginaFrame(ctx, data.logo),
                    {_sectionTitle(ctx, _t(ctx, QStringLiteral("cs.overzicht_titel"))), pdf::spacer(10),
                     _defectsTable(ctx, data.rapportDefects)});
    // Called even when the defects are hidden, but then with an empty list, so one setting governs
    // both the overview and these pages. Without company details there is no domain to pass.
    _addDefectPhotoPages(ctx, doc, constateringen ? data.rapportDefects : std::vector<Defect>(),
                         data.annotationsByDefect, std::nullopt, data.herstelTokenByDefect,
                         data.companyDetails ? std::optional<QString>(data.companyDetails->herstelWebDomain())
                                             : std::nullopt);

    // The file; a report without pages is refused before anything is written, and so is
    // one whose only page is a title page with nothing on it (no title-page data, no picture).
    const bool legeTitelpagina =
        !data.titlePage && !(data.companyDetails && fotoBestaat(data.companyDetails->logoTitelpaginaPath()));
    // With a count of 1 the title page is the whole report; a unit or defect page raises the count
    // and lets the report through. A count of 0 passes this test and goes on to doc.write().
    if (titelpagina && legeTitelpagina && doc.pageCount() == 1)
        throw pdf::ReportException(pdf::Document::nietsOmTeRapporteren());
    const QString pad = QDir(PhotoService::instance().getExportsDir())
                            .filePath(QStringLiteral("%1_%2_%3.pdf")
                                          .arg(inspectionId)
                                          .arg(bestandTag)
                                          .arg(QDateTime::currentMSecsSinceEpoch()));
    doc.write(pad);
    // Comes after the write, so an exception there leaves the status as it was.
    ctx.stores->inspections().updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return pad;
}
