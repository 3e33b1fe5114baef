// The switchboards section of the report.
#include "services/report/report_switchboard_pages.h"

#include "services/report/report_engine.h"

#include <QFileInfo>

using namespace report;

namespace {

// Turns one switchboard into a list of blocks that the caller places in a flow. _switchboardBlock
// sets the order: title, location, system, main switches, protection class, photos and checklists,
// using the other functions for the parts. Main switches come from the list on the switchboard, or
// from its older single fields when that list is empty. Missing texts mostly appear as a dash
// within a row, and a row or part without any data can be left out as a whole.
QString ofStreepje(const QString &tekst)
{
    return tekst.isEmpty() ? QStringLiteral("-") : tekst;
}

// An unset number becomes an empty text and not a dash, so that it can fill the text fields of an
// entry; ofStreepje adds the dash when it is printed.
QString getal(std::optional<qint64> waarde)
{
    return waarde ? QString::number(*waarde) : QString();
}

bool bestaat(const std::optional<QString> &pad)
{
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

} // namespace

QString report::_switchboardLocationDashed(const Switchboard &verdeler)
{
    QStringList delen;
    for (const QString *deel : {&verdeler.location(), &verdeler.locationA(), &verdeler.locationB()})
        if (!deel->isEmpty())
            delen << *deel;
    return delen.join(QStringLiteral(" - "));
}

std::vector<pdf::BlockPtr> report::_hoofdschakelaarBlocks(const ReportContext &ctx,
                                                          const Switchboard &verdeler)
{
    // This is a local list, so the entry added below for the older fields does not change the
    // switchboard itself.
    QList<HoofdschakelaarEntry> entries = verdeler.hoofdschakelaars();
    if (entries.isEmpty()) {
        // A switchboard recorded before it could hold several main switches keeps its one
        // main switch in its own fields.
        const bool oudeVelden = !verdeler.protection().isEmpty() || verdeler.mainSwitchCurrent() ||
                                verdeler.mainSwitchPoles() || verdeler.cableType() ||
                                verdeler.cableCrossSection() || verdeler.cableLength();
        // The numbers count as soon as they are set, so a stored zero is enough to make an entry.
        // With none of the fields filled in the list stays empty and no rows are printed.
        if (oudeVelden) {
            // The older fields have no counterpart for leidingAders, so that field keeps the value
            // of a default entry.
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
    kop.size = ctx.opmaak.tekstGrootte();
    kop.bold = true;
    for (int i = 0; i < entries.size(); ++i) {
        const HoofdschakelaarEntry &e = entries[i];
        // A single main switch gets no numbered heading. From two on each gets one, counted from 1
        // while the index starts at 0.
        if (entries.size() >= 2)
            rijen.push_back(
                pdf::padding(_tekstMetSymbolen(ctx,
                                               _t(ctx, QStringLiteral("vd.hoofdschakelaar_nr"),
                                                  {{QStringLiteral("nr"), QString::number(i + 1)}}),
                                               kop),
                             0, 4, 0, 2));
        // Units stay in place around missing values: 63 and 4 give "63 A, 4" and then the
        // translated word, while two empty fields give "- A, -" and that word.
        rijen.push_back(_labelValuePair(
            ctx, _t(ctx, QStringLiteral("vd.voorbeveiliging")), ofStreepje(e.voorbeveiliging()),
            _t(ctx, QStringLiteral("vd.hoofdschakelaar")),
            ofStreepje(e.hoofdschakelaar()) + QStringLiteral(" A, ") + ofStreepje(e.aantalPolen()) +
                QLatin1Char(' ') + _t(ctx, QStringLiteral("vd.polig"))));
        // Type YMvK with 5 and 16 prints as "YMvK 5x16 mm²"; an empty part becomes a dash in the
        // same place.
        rijen.push_back(_labelValuePair(
            ctx, _t(ctx, QStringLiteral("vd.leiding")),
            ofStreepje(e.leidingType()) + QLatin1Char(' ') + ofStreepje(e.leidingAders()) + QLatin1Char('x') +
                ofStreepje(e.leidingDoorsnede()) + QStringLiteral(" mm²"),
            _t(ctx, QStringLiteral("vd.lengte")), ofStreepje(e.leidingLengte()) + QStringLiteral(" m")));
    }
    return rijen;
}

pdf::BlockPtr report::_checklistRow(const ReportContext &ctx, const QString &item, const QString &waarde)
{
    pdf::Style stijl;
    // One point smaller than the report's text size, so it follows that setting.
    stijl.size = ctx.opmaak.tekstGrootte() - 1;
    // The value column has a fixed width of 60, so the values line up from row to row while the
    // item text takes the rest.
    auto rij = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {_tekstMetSymbolen(ctx, item, stijl), 0, 1},
        {_tekstMetSymbolen(ctx, waarde, stijl.withBold()), 60, 0},
    });
    return pdf::padding(rij, 0, 1, 0, 1);
}

pdf::BlockPtr report::_switchboardFotoRij(const ReportContext &ctx, const Switchboard &verdeler)
{
    std::vector<pdf::Row::Cell> cellen;
    for (int nummer : {1, 2}) {
        const std::optional<QString> &pad = nummer == 1 ? verdeler.photo1Path() : verdeler.photo2Path();
        if (!bestaat(pad))
            continue;
        // The gap is added only after an earlier photo, so a second photo on its own starts at the
        // left and gets the full width.
        if (!cellen.empty())
            cellen.push_back({pdf::spacer(0), 8, 0});
        // The number is filled in first; name and file then go in together, so a percent sign in
        // the switchboard's name is not taken for a place to fill.
        const QString melding = QStringLiteral("Foto %1 van verdeler %2 kan niet worden gelezen: %3")
                                    .arg(nummer)
                                    .arg(verdeler.name(), QFileInfo(*pad).fileName());
        pdf::ImageSize maat;
        maat.height = 130;
        std::shared_ptr<pdf::Image> foto;
        try {
            foto = pdf::Image::fromFile(*pad, pdf::Fit::contain, maat);
        } catch (const pdf::ReportException &) {
            throw pdf::ReportException(melding);
        }
        foto->setFoutmelding(melding);
        cellen.push_back({foto, 0, 1});
    }
    // Null tells _switchboardBlock to leave out both the row and the spacer after it.
    if (cellen.empty())
        return nullptr;
    return std::make_shared<pdf::Row>(std::move(cellen));
}

std::vector<pdf::BlockPtr> report::_switchboardBlock(const ReportContext &ctx, const Switchboard &verdeler,
                                                     bool alleRijen)
{
    std::vector<pdf::BlockPtr> blok{
        _sectionTitle(ctx, _t(ctx, QStringLiteral("vd.titel"), {{QStringLiteral("naam"), verdeler.name()}})),
        pdf::spacer(10)};
    const QString locatie = _switchboardLocationDashed(verdeler);
    if (alleRijen || !locatie.isEmpty())
        blok.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("vd.locatie")), locatie, 110));
    if (alleRijen || !verdeler.system().isEmpty() || verdeler.shortCircuitCurrent())
        blok.push_back(
            _labelValuePair(ctx, _t(ctx, QStringLiteral("vd.stelsel")), ofStreepje(verdeler.system()),
                            _t(ctx, QStringLiteral("vd.kortsluitstroom")),
                            ofStreepje(getal(verdeler.shortCircuitCurrent())) + QStringLiteral(" A")));
    // The main switch rows do not depend on alleRijen: without entries or older fields none are
    // printed in either report.
    for (pdf::BlockPtr &rij : _hoofdschakelaarBlocks(ctx, verdeler))
        blok.push_back(std::move(rij));
    // One of the two values is enough to print the row; the other then shows a dash.
    if (alleRijen || !verdeler.beschermingsklasse().isEmpty() || !verdeler.protectionClass().isEmpty())
        blok.push_back(_labelValuePair(
            ctx, _t(ctx, QStringLiteral("vd.beschermingsklasse")), ofStreepje(verdeler.beschermingsklasse()),
            _t(ctx, QStringLiteral("vd.beschermingsgraad")), ofStreepje(verdeler.protectionClass())));
    blok.push_back(pdf::spacer(10));
    if (pdf::BlockPtr fotos = _switchboardFotoRij(ctx, verdeler)) {
        blok.push_back(fotos);
        blok.push_back(pdf::spacer(10));
    }
    // This setting goes before alleRijen: when it is off, no checklist subtitle or item prints,
    // even in the switchboards report.
    if (verdeler.includeChecklistInPdf()) {
        // Comparing begin with end tests whether the list has any items.
        const bool visueel = verdeler.visualInspection().begin() != verdeler.visualInspection().end();
        const bool metingen = verdeler.measurements().begin() != verdeler.measurements().end();
        // With alleRijen an empty checklist still prints its subtitle, with no items below it.
        if (alleRijen || visueel) {
            blok.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("vd.visueel"))));
            for (const auto &[item, waarde] : verdeler.visualInspection())
                blok.push_back(_checklistRow(ctx, item, waarde));
            blok.push_back(pdf::spacer(10));
        }
        if (alleRijen || metingen) {
            blok.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("vd.metingen"))));
            for (const auto &[item, waarde] : verdeler.measurements())
                blok.push_back(_checklistRow(ctx, item, waarde));
        }
    }
    return blok;
}
