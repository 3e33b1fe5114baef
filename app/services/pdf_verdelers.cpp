// The switchboards: their section of the full report, and the report of all switchboards
// followed by the defects.
#include "services/database_service.h"
#include "services/pdf_export_service.h"
#include "services/photo_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The dash marks a value that was not filled in, so a row keeps its shape when parts of it are
// missing.
QString ofStreepje(const QString &tekst)
{
    return tekst.isEmpty() ? QStringLiteral("-") : tekst;
}

// Zero counts as a value and becomes "0"; an absent number becomes an empty text, which ofStreepje
// then shows as a dash.
QString getal(std::optional<qint64> waarde)
{
    return waarde ? QString::number(*waarde) : QString();
}

// The order of the tests matters: the path is dereferenced after it is known to be set, and the
// disk is asked last.
bool bestaat(const std::optional<QString> &pad)
{
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

// Defects without an id or without annotations get no entry, the same rule _laadRapportData
// follows for the full report.
std::map<qint64, std::vector<DefectAnnotation>> laadAnnotaties(DatabaseService &db,
                                                               const std::vector<Defect> &defects)
{
    std::map<qint64, std::vector<DefectAnnotation>> out;
    for (const Defect &d : defects)
        if (d.id() && d.hasAnnotations())
            out[*d.id()] = db.getAllAnnotationsForDefect(*d.id());
    return out;
}

} // namespace

// Empty parts are left out before joining, so no stray dashes appear: "Hal", an empty locationA
// and "Kast 2" give "Hal - Kast 2". With all three empty the result is empty, which
// _switchboardBlock uses to decide whether the row is shown.
QString PdfExportService::_switchboardLocationDashed(const Switchboard &verdeler)
{
    QStringList delen;
    for (const QString *deel : {&verdeler.location(), &verdeler.locationA(), &verdeler.locationB()})
        if (!deel->isEmpty())
            delen << *deel;
    return delen.join(QStringLiteral(" - "));
}

// Each main switch yields two rows, one for the protection and the switch and one for the cable.
// When the list is empty and the older single fields are too, the result is empty and the
// switchboard shows no main switch rows, even when all rows are asked for.
std::vector<pdf::BlockPtr> PdfExportService::_hoofdschakelaarBlocks(const Switchboard &verdeler) const
{
    QList<HoofdschakelaarEntry> entries = verdeler.hoofdschakelaars();
    if (entries.isEmpty()) {
        // A switchboard recorded before it could hold several main switches keeps its one
        // main switch in its own fields.
        const bool oudeVelden = !verdeler.protection().isEmpty() || verdeler.mainSwitchCurrent() ||
                                verdeler.mainSwitchPoles() || verdeler.cableType() ||
                                verdeler.cableCrossSection() || verdeler.cableLength();
        if (oudeVelden) {
            // The older fields are rewritten as one list entry, so the loop below handles both
            // forms alike. Numbers become text, and an unset one becomes empty and prints as a
            // dash. leidingAders is not set here and keeps the value of a default entry.
            HoofdschakelaarEntryChanges c;
            c.voorbeveiliging = verdeler.protection();
            c.hoofdschakelaar = getal(verdeler.mainSwitchCurrent());
            c.aantalPolen = getal(verdeler.mainSwitchPoles());
            c.leidingDoorsnede = getal(verdeler.cableCrossSection());
            c.leidingLengte = getal(verdeler.cableLength());
            c.leidingType = verdeler.cableType().value_or(QString());
            entries << HoofdschakelaarEntry().copyWith(c);
        }
    }
    std::vector<pdf::BlockPtr> rijen;
    pdf::Style kop;
    kop.size = opmaak.tekstGrootte();
    kop.bold = true;
    for (int i = 0; i < entries.size(); ++i) {
        const HoofdschakelaarEntry &e = entries[i];
        // A numbered heading appears from two main switches on, counted from 1; a single one needs
        // no number to tell it apart.
        if (entries.size() >= 2)
            rijen.push_back(
                pdf::padding(_tekstMetSymbolen(_t(QStringLiteral("vd.hoofdschakelaar_nr"),
                                                  {{QStringLiteral("nr"), QString::number(i + 1)}}),
                                               kop),
                             0, 4, 0, 2));
        rijen.push_back(_labelValuePair(
            _t(QStringLiteral("vd.voorbeveiliging")), ofStreepje(e.voorbeveiliging()),
            _t(QStringLiteral("vd.hoofdschakelaar")),
            ofStreepje(e.hoofdschakelaar()) + QStringLiteral(" A, ") + ofStreepje(e.aantalPolen()) +
                QLatin1Char(' ') + _t(QStringLiteral("vd.polig"))));
        // Each part gets its own dash when empty: type "YMvK", 5 and 6 print as "YMvK 5x6 mm²",
        // and without the 5 as "YMvK -x6 mm²".
        rijen.push_back(_labelValuePair(
            _t(QStringLiteral("vd.leiding")),
            ofStreepje(e.leidingType()) + QLatin1Char(' ') + ofStreepje(e.leidingAders()) + QLatin1Char('x') +
                ofStreepje(e.leidingDoorsnede()) + QStringLiteral(" mm²"),
            _t(QStringLiteral("vd.lengte")), ofStreepje(e.leidingLengte()) + QStringLiteral(" m")));
    }
    return rijen;
}

// Checklist text is one size smaller than the body text, so a layout size of 10 prints at 9. The
// item is in the normal weight and its value in bold.
pdf::BlockPtr PdfExportService::_checklistRow(const QString &item, const QString &waarde) const
{
    pdf::Style stijl;
    stijl.size = opmaak.tekstGrootte() - 1;
    auto rij = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {_tekstMetSymbolen(item, stijl), 0, 1},
        {_tekstMetSymbolen(waarde, stijl.withBold()), 60, 0},
    });
    return pdf::padding(rij, 0, 1, 0, 1);
}

// A photo whose path is unset, or whose file is gone, is skipped without a message. With neither
// photo present the result is null, and the caller must test for that before adding the row.
pdf::BlockPtr PdfExportService::_switchboardFotoRij(const Switchboard &verdeler) const
{
    std::vector<pdf::Row::Cell> cellen;
    for (int nummer : {1, 2}) {
        const std::optional<QString> &pad = nummer == 1 ? verdeler.photo1Path() : verdeler.photo2Path();
        if (!bestaat(pad))
            continue;
        // The gap goes in front of a photo that follows another one, so a switchboard with just
        // its second photo does not start with an empty strip.
        if (!cellen.empty())
            cellen.push_back({pdf::spacer(0), 8, 0});
        // The message is built before loading because it serves twice: for a failure while the
        // file is read here, and on the image itself for use afterwards. It names the photo
        // number, the switchboard and the file, so the user can find the photo to replace.
        const QString melding = QStringLiteral("Foto %1 van verdeler %2 kan niet worden gelezen: %3")
                                    .arg(nummer)
                                    .arg(verdeler.name(), QFileInfo(*pad).fileName());
        pdf::ImageSize maat;
        maat.height = 130;
        std::shared_ptr<pdf::Image> foto;
        try {
            foto = pdf::Image::fromFile(*pad, pdf::Fit::contain, maat);
        } catch (const pdf::ReportException &) {
            // The general error is replaced by the one that names the switchboard. A photo that
            // exists but cannot be read therefore stops the report, unlike a missing one.
            throw pdf::ReportException(melding);
        }
        foto->setFoutmelding(melding);
        cellen.push_back({foto, 0, 1});
    }
    if (cellen.empty())
        return nullptr;
    return std::make_shared<pdf::Row>(std::move(cellen));
}

// With alleRijen the location, system and protection rows and the checklist titles appear even
// when empty, which the switchboards report uses; the full report passes false and drops them. The
// flag does not reach the main switch rows, the photos or the switchboard's own choice to leave
// out its checklists.
std::vector<pdf::BlockPtr> PdfExportService::_switchboardBlock(const Switchboard &verdeler,
                                                               bool alleRijen) const
{
    std::vector<pdf::BlockPtr> blok{
        _sectionTitle(_t(QStringLiteral("vd.titel"), {{QStringLiteral("naam"), verdeler.name()}})),
        pdf::spacer(10)};
    const QString locatie = _switchboardLocationDashed(verdeler);
    if (alleRijen || !locatie.isEmpty())
        blok.push_back(_labelValue(_t(QStringLiteral("vd.locatie")), locatie, 110));
    // One filled value is enough to show the pair; the other side then prints as a dash.
    if (alleRijen || !verdeler.system().isEmpty() || verdeler.shortCircuitCurrent())
        blok.push_back(
            _labelValuePair(_t(QStringLiteral("vd.stelsel")), ofStreepje(verdeler.system()),
                            _t(QStringLiteral("vd.kortsluitstroom")),
                            ofStreepje(getal(verdeler.shortCircuitCurrent())) + QStringLiteral(" A")));
    for (pdf::BlockPtr &rij : _hoofdschakelaarBlocks(verdeler))
        blok.push_back(std::move(rij));
    if (alleRijen || !verdeler.beschermingsklasse().isEmpty() || !verdeler.protectionClass().isEmpty())
        blok.push_back(_labelValuePair(
            _t(QStringLiteral("vd.beschermingsklasse")), ofStreepje(verdeler.beschermingsklasse()),
            _t(QStringLiteral("vd.beschermingsgraad")), ofStreepje(verdeler.protectionClass())));
    blok.push_back(pdf::spacer(10));
    if (pdf::BlockPtr fotos = _switchboardFotoRij(verdeler)) {
        blok.push_back(fotos);
        blok.push_back(pdf::spacer(10));
    }
    // This setting of the switchboard governs both checklists and comes before alleRijen. Within
    // it, a list without items still gets its title when alleRijen is set.
    if (verdeler.includeChecklistInPdf()) {
        const bool visueel = verdeler.visualInspection().begin() != verdeler.visualInspection().end();
        const bool metingen = verdeler.measurements().begin() != verdeler.measurements().end();
        if (alleRijen || visueel) {
            blok.push_back(_subTitle(_t(QStringLiteral("vd.visueel"))));
            for (const auto &[item, waarde] : verdeler.visualInspection())
                blok.push_back(_checklistRow(item, waarde));
            blok.push_back(pdf::spacer(10));
        }
        if (alleRijen || metingen) {
            blok.push_back(_subTitle(_t(QStringLiteral("vd.metingen"))));
            for (const auto &[item, waarde] : verdeler.measurements())
                blok.push_back(_checklistRow(item, waarde));
        }
    }
    return blok;
}

// Each switchboard becomes a flow of its own, with the logo in the page frame. An inspection
// without switchboards adds nothing to the document.
void PdfExportService::voegVerdelersToe(pdf::Document &doc, const PdfRapportData &data) const
{
    for (const Switchboard &verdeler : data.switchboards) {
        std::vector<pdf::BlockPtr> inhoud{pdf::spacer(4)};
        for (pdf::BlockPtr &b : _switchboardBlock(verdeler, false))
            inhoud.push_back(std::move(b));
        doc.addFlow(_paginaFrame(data.logo), std::move(inhoud));
    }
}

// This report stands apart from the section layout: the order is fixed as switchboards, defect
// table, defect photos and thermography. It loads the settings without an inspection id, passes no
// logo to its pages, and marks the inspection as exported without asking the caller.
QString PdfExportService::generateSwitchboardsConstateriungPdf(qint64 inspectionId)
{
    _laadInstellingen();
    const std::vector<Switchboard> verdelers = db->getSwitchboards(inspectionId);
    const std::vector<Defect> defects = _getRapportDefects(inspectionId);
    const std::optional<CompanyDetails> company = db->getCompanyDetails();
    const auto annotaties = laadAnnotaties(*db, defects);
    std::map<qint64, QString> tokens;
    for (const Defect &d : defects)
        if (d.id())
            tokens[*d.id()] = db->ensureHerstelToken(*d.id());

    pdf::Document doc;
    for (const Switchboard &verdeler : verdelers)
        doc.addFlow(_paginaFrame(std::nullopt), _switchboardBlock(verdeler, true));
    // The table and its title are skipped when there are no reportable defects, so no page with an
    // empty table is added.
    if (!defects.empty())
        doc.addFlow(_paginaFrame(std::nullopt), {_sectionTitle(_t(QStringLiteral("cs.overzicht_titel"))),
                                                 pdf::spacer(10), _defectsTable(defects)});
    // The web domain comes from the company details; without a company record the photo pages get
    // no domain, though the tokens are still passed.
    _addDefectPhotoPages(doc, defects, annotaties, std::nullopt, tokens,
                         company ? std::optional<QString>(company->herstelWebDomain()) : std::nullopt);
    _addThermografiePages(doc, db->getThermogrammen(inspectionId), std::nullopt);

    const QString pad = QDir(PhotoService::instance().getExportsDir())
                            .filePath(QStringLiteral("%1_schakelv_constatering_%2.pdf")
                                          .arg(inspectionId)
                                          .arg(QDateTime::currentMSecsSinceEpoch()));
    doc.write(pad); // refuses a report without pages
    // The status changes after the file has been written, so a write that throws leaves the
    // inspection unmarked.
    db->updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return pad;
}
