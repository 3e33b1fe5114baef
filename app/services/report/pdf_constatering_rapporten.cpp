// The sibling reports of the defects: the customer's defects report, the internal defects
// report, the repair report and the report of all switchboards followed by the defects.
#include "services/report/pdf_constatering_rapporten.h"

#include "models/defect.h"
#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/report/report_defect_pages.h"
#include "services/report/report_switchboard_pages.h"
#include "services/report/report_thermogram_pages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

using namespace report;

namespace {

// Only the path is put together here; the file itself comes later from doc.write. Inspection 12
// with soort "herstel" gives "12_herstel_<ms>.pdf" in the exports folder. The milliseconds at the
// end give a later export of the same inspection a name of its own.
QString exportPad(qint64 inspectionId, const QString &soort)
{
    return QDir(PhotoService::instance().getExportsDir())
        .filePath(QStringLiteral("%1_%2_%3.pdf")
                      .arg(inspectionId)
                      .arg(soort)
                      .arg(QDateTime::currentMSecsSinceEpoch()));
}

// A stored number wins; without one the place in the list counts from 1, so an unnumbered defect
// at index 4 is shown as 5. The overview table and the page of a defect agree only when both pass
// the index from the same list.
qint64 nummerOp(const Defect &d, size_t positie)
{
    return d.defectNumber().value_or(qint64(positie) + 1);
}

// The order of the tests matters: an absent path stops at the first one, so the dereference for
// the file check is never reached without a value. A path that is stored but whose file is gone
// also answers false.
bool bestaat(const std::optional<QString> &pad)
{
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

// A 1 pt black line centred in a band 16 pt high.
pdf::BlockPtr scheidingslijn()
{
    return std::make_shared<pdf::Canvas>(16, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(r.left(), r.top() + 8), QPointF(r.right(), r.top() + 8));
    });
}

} // namespace

// Rows follow the order of the given list. The widths, the headers and the cells of a row are
// matched by position, so a new column has to be added in all three. An empty list would leave
// headers without rows, which is why the callers test for that first.
pdf::BlockPtr report::_defectsTable(const ReportContext &ctx, const std::vector<Defect> &defects)
{
    std::vector<QStringList> rijen;
    for (size_t i = 0; i < defects.size(); ++i) {
        const Defect &d = defects[i];
        rijen.push_back(
            {QString::number(nummerOp(d, i)), d.locationFull(), d.classification(), d.description()});
    }
    return _dataTable(ctx, {0.3, 1.2, 0.5, 2.3},
                      {_t(ctx, QStringLiteral("cs.kol_nr")), _t(ctx, QStringLiteral("cs.kol_locatie")),
                       _t(ctx, QStringLiteral("cs.kol_klasse")),
                       _t(ctx, QStringLiteral("cs.kol_omschrijving"))},
                      rijen);
}

// Joins each defect to its repair by id. A defect without an id, an id that is not in the map and
// an id mapped to an empty optional all end the same way: a row with "-" in the last two columns.
pdf::BlockPtr report::_herstelOverzichtTable(const ReportContext &ctx, const std::vector<Defect> &defects,
                                             const std::map<qint64, std::optional<Herstel>> &herstel)
{
    std::vector<QStringList> rijen;
    for (size_t i = 0; i < defects.size(); ++i) {
        const Defect &d = defects[i];
        std::optional<Herstel> record;
        if (d.id())
            if (const auto it = herstel.find(*d.id()); it != herstel.end())
                record = it->second;
        // The dash and "nee" differ: a dash means there is no repair record, "nee" means there is
        // one and it says the defect is not repaired.
        const QString hersteld = !record ? QStringLiteral("-")
                                         : _t(ctx, record->isHersteld() ? QStringLiteral("algemeen.ja")
                                                                        : QStringLiteral("algemeen.nee"));
        // A record with an empty date leaves this cell blank, not dashed.
        const QString datum = record ? record->datum() : QStringLiteral("-");
        rijen.push_back({QString::number(nummerOp(d, i)), d.locationFull(), d.classification(),
                         d.description(), hersteld, datum});
    }
    return _dataTable(ctx, {0.3, 1.2, 0.5, 1.8, 0.6, 1.0},
                      {_t(ctx, QStringLiteral("cs.kol_nr")), _t(ctx, QStringLiteral("cs.kol_locatie")),
                       _t(ctx, QStringLiteral("cs.kol_klasse")),
                       _t(ctx, QStringLiteral("cs.kol_omschrijving")), _t(ctx, QStringLiteral("hs.hersteld")),
                       _t(ctx, QStringLiteral("hs.kol_datum"))},
                      rijen);
}

ConstateringRapporten::ConstateringRapporten(ReportContext ctx) : m_ctx(std::move(ctx)) {}

// Reads everything first, then lays out the overview table, the defect photo pages and the
// thermogram pages in that order, and only then writes. The status changes last, so an exception
// on the way leaves it as it was.
QString ConstateringRapporten::generateConstateringPdf(qint64 inspectionId)
{
    const ReportContext &ctx = m_ctx;
    const std::vector<Defect> defects = report::_getRapportDefects(*ctx.database, inspectionId);
    const std::optional<CompanyDetails> company = ctx.stores->company().getCompanyDetails();
    const auto annotaties = report::_laadAnnotaties(*ctx.database, inspectionId, defects);
    const std::map<qint64, QString> tokens =
        ctx.stores->herstel().ensureHerstelTokens(report::defectIds(defects));

    pdf::Document doc;
    // Without defects the overview is left out altogether, so no page carries an empty table.
    if (!defects.empty())
        doc.addFlow(_paginaFrame(ctx, std::nullopt),
                    {_sectionTitle(ctx, _t(ctx, QStringLiteral("cs.overzicht_titel"))), pdf::spacer(10),
                     _defectsTable(ctx, defects)});
    // The domain is nullopt when no company details are stored; the tokens are passed along either
    // way.
    _addDefectPhotoPages(ctx, doc, defects, annotaties, std::nullopt, tokens,
                         company ? std::optional<QString>(company->herstelWebDomain()) : std::nullopt);
    _addThermografiePages(ctx, doc, ctx.stores->drawings().getThermogrammen(inspectionId), std::nullopt);

    const QString pad = exportPad(inspectionId, QStringLiteral("constatering"));
    doc.write(pad); // refuses a report without pages
    ctx.stores->inspections().updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return pad;
}

// Unlike the customer's report, this one takes only the internal defects, adds no thermogram pages
// and leaves the inspection status alone.
QString ConstateringRapporten::generateConstateringInternPdf(qint64 inspectionId)
{
    const ReportContext &ctx = m_ctx;
    std::vector<Defect> intern;
    // The comparison is exact and case-sensitive, so "i" or "I " would not be selected.
    for (Defect &d : ctx.stores->defects().getDefects(inspectionId))
        if (d.classification() == QLatin1String("I"))
            intern.push_back(std::move(d));
    const auto annotaties = report::_laadAnnotaties(*ctx.database, inspectionId, intern);

    pdf::Document doc;
    std::vector<pdf::BlockPtr> overzicht{_sectionTitle(ctx, QStringLiteral("Interne constateringen")),
                                         pdf::spacer(10)};
    // The sentence takes the place of the table, so the overview flow is added even when nothing
    // was selected and the document has content to write.
    if (intern.empty())
        overzicht.push_back(
            _textBlock(ctx, QStringLiteral("Er zijn geen interne constateringen (classificatie I).")));
    else
        overzicht.push_back(_defectsTable(ctx, intern));
    doc.addFlow(_paginaFrame(ctx, std::nullopt), std::move(overzicht));
    // The empty map and the nullopt stand where the customer's report passes its repair tokens and
    // web domain.
    _addDefectPhotoPages(ctx, doc, intern, annotaties, std::nullopt, {}, std::nullopt);

    const QString pad = exportPad(inspectionId, QStringLiteral("constatering_intern"));
    doc.write(pad);
    return pad;
}

// Starts with an overview table and then gives every defect that has an id its own flow: the
// defect above the line, its repair below it. The thermograms close the report, and the status is
// set once the file is written.
QString ConstateringRapporten::generateHerstelPdf(qint64 inspectionId)
{
    const ReportContext &ctx = m_ctx;
    const std::vector<Defect> defects = report::_getRapportDefects(*ctx.database, inspectionId);
    std::map<qint64, std::optional<Herstel>> herstel;
    std::map<qint64, std::vector<DefectAnnotation>> annotaties;
    // The two maps are declared outside the lambda, which fills them by reference, because the
    // layout below needs them after the batch has ended.
    ctx.database->readBatch([&] {
        const QHash<qint64, Herstel> records = ctx.stores->herstel().getHerstelForInspection(inspectionId);
        for (const Defect &d : defects) {
            if (!d.id())
                continue;
            const auto record = records.constFind(*d.id());
            // Every defect with an id gets an entry, an empty one when there is no record. The
            // lookup per defect further down relies on this.
            herstel[*d.id()] = record != records.constEnd() ? std::optional(*record) : std::nullopt;
        }
        annotaties = report::_laadAnnotaties(*ctx.database, inspectionId, defects);
    });

    pdf::Document doc;
    const pdf::PageSetup frame = _paginaFrame(ctx, std::nullopt);
    if (!defects.empty())
        doc.addFlow(frame, {_sectionTitle(ctx, _t(ctx, QStringLiteral("hs.titel"))), pdf::spacer(10),
                            _herstelOverzichtTable(ctx, defects, herstel)});

    // The width left between the margins, in points; the repair photos share it.
    const double breedte = pdf::kA4Width - frame.margins.left() - frame.margins.right();
    for (size_t i = 0; i < defects.size(); ++i) {
        const Defect &d = defects[i];
        // A defect without an id appears in the overview but gets no pages. The index still counts
        // it, so the fallback numbers of the defects after it stay equal to those in the table.
        if (!d.id())
            continue;
        const qint64 nummer = nummerOp(d, i);
        std::vector<pdf::BlockPtr> blokken = _defectKop(ctx, d, nummer);
        const auto ann = annotaties.find(*d.id());
        // A null block means there are no photos to show; the spacer is inside the condition so
        // that no gap remains in that case.
        if (pdf::BlockPtr fotos = _defectFotoRij(
                ctx, d, nummer, ann != annotaties.end() ? ann->second : std::vector<DefectAnnotation>())) {
            blokken.push_back(pdf::spacer(4));
            blokken.push_back(std::make_shared<pdf::Clip>(fotos, 180));
        }
        if (!d.description().isEmpty()) {
            blokken.push_back(pdf::spacer(8));
            blokken.push_back(_textBlock(ctx, d.description()));
        }
        if (!d.toelichting().isEmpty()) {
            blokken.push_back(pdf::spacer(4));
            blokken.push_back(_labelInline(ctx, _t(ctx, QStringLiteral("cs.toelichting")), d.toelichting()));
        }
        blokken.push_back(pdf::spacer(12));
        blokken.push_back(scheidingslijn());
        blokken.push_back(pdf::spacer(8));

        blokken.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("hs.herstel"))));
        // Refers to the entry made in the batch above for this same id, so the lookup adds nothing
        // new.
        const std::optional<Herstel> &record = herstel[*d.id()];
        if (!record) {
            blokken.push_back(_textBlock(ctx, _t(ctx, QStringLiteral("hs.geen"))));
        } else {
            // This answer is printed for every record, while name, date and explanation appear
            // only when filled in.
            blokken.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("hs.hersteld")),
                                          _t(ctx, record->isHersteld() ? QStringLiteral("algemeen.ja")
                                                                       : QStringLiteral("algemeen.nee"))));
            if (!record->naam().isEmpty())
                blokken.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("hs.naam")), record->naam()));
            if (!record->datum().isEmpty())
                blokken.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("hs.datum")), record->datum()));
            if (!record->toelichting().isEmpty())
                blokken.push_back(
                    _labelValue(ctx, _t(ctx, QStringLiteral("hs.toelichting")), record->toelichting()));
            // The repair photos: each fitted into an equal share and 180 pt, from the left, the
            // second 8 pt after the first.
            std::vector<std::shared_ptr<pdf::Image>> fotos;
            // Loops over pointers so the optionals are not copied into the list. Paths that are
            // empty or whose file is missing drop out, leaving zero, one or two photos.
            for (const std::optional<QString> *pad : {&record->photo1Path(), &record->photo2Path()})
                if (bestaat(*pad))
                    fotos.push_back(pdf::Image::fromFile(
                        **pad, pdf::Fit::contain,
                        pdf::ImageSize{180, std::nullopt, 0, Qt::AlignLeft | Qt::AlignTop}));
            if (!fotos.empty()) {
                // With 500 pt available, two photos get (500 - 8) / 2 = 246 pt each and a single
                // one gets the full 500.
                const double deel = fotos.size() == 2 ? (breedte - 8) / 2 : breedte;
                std::vector<pdf::Row::Cell> cellen;
                for (size_t k = 0; k < fotos.size(); ++k) {
                    const QSize bron = fotos[k]->sourceSize();
                    // The tighter of the two limits decides. In a share of 246 pt, a 4000 x 3000
                    // photo compares 0.0615 with 0.06 and becomes 240 pt wide. Small photos are
                    // enlarged by the same rule. An empty size gives 0, which avoids dividing by
                    // zero.
                    const double s =
                        bron.isEmpty() ? 0 : std::min(deel / bron.width(), 180.0 / bron.height());
                    if (k > 0)
                        cellen.push_back({pdf::spacer(0), 8, 0});
                    // The cell is as wide as the scaled photo, not as its share, so the second
                    // photo follows directly after the gap. The minimum of 1 pt keeps a cell from
                    // having no width when the size is empty.
                    cellen.push_back({fotos[k], std::max(1.0, bron.width() * s), 0});
                }
                blokken.push_back(pdf::spacer(8));
                blokken.push_back(std::make_shared<pdf::Row>(std::move(cellen)));
            }
        }
        doc.addFlow(frame, std::move(blokken));
    }
    _addThermografiePages(ctx, doc, ctx.stores->drawings().getThermogrammen(inspectionId), std::nullopt);

    const QString pad = exportPad(inspectionId, QStringLiteral("herstel"));
    doc.write(pad);
    ctx.stores->inspections().updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return pad;
}

// Each switchboard gets a flow of its own, in the order the store returns them; the defects
// overview, the photo pages and the thermograms follow. An inspection with switchboards but no
// defects therefore still yields a report.
QString ConstateringRapporten::generateSwitchboardsConstateringPdf(qint64 inspectionId)
{
    const ReportContext &ctx = m_ctx;
    const std::vector<Switchboard> verdelers = ctx.stores->switchboards().getSwitchboards(inspectionId);
    const std::vector<Defect> defects = report::_getRapportDefects(*ctx.database, inspectionId);
    const std::optional<CompanyDetails> company = ctx.stores->company().getCompanyDetails();
    const auto annotaties = report::_laadAnnotaties(*ctx.database, inspectionId, defects);
    const std::map<qint64, QString> tokens =
        ctx.stores->herstel().ensureHerstelTokens(report::defectIds(defects));

    pdf::Document doc;
    for (const Switchboard &verdeler : verdelers)
        doc.addFlow(_paginaFrame(ctx, std::nullopt), _switchboardBlock(ctx, verdeler, true));
    if (!defects.empty())
        doc.addFlow(_paginaFrame(ctx, std::nullopt),
                    {_sectionTitle(ctx, _t(ctx, QStringLiteral("cs.overzicht_titel"))), pdf::spacer(10),
                     _defectsTable(ctx, defects)});
    _addDefectPhotoPages(ctx, doc, defects, annotaties, std::nullopt, tokens,
                         company ? std::optional<QString>(company->herstelWebDomain()) : std::nullopt);
    _addThermografiePages(ctx, doc, ctx.stores->drawings().getThermogrammen(inspectionId), std::nullopt);

    // Builds the same pattern as exportPad, here with "schakelv_constatering" in the middle; a
    // change to the file names has to be made in both places.
    const QString pad = QDir(PhotoService::instance().getExportsDir())
                            .filePath(QStringLiteral("%1_schakelv_constatering_%2.pdf")
                                          .arg(inspectionId)
                                          .arg(QDateTime::currentMSecsSinceEpoch()));
    doc.write(pad); // refuses a report without pages
    ctx.stores->inspections().updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return pad;
}
