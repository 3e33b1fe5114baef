// The general-data section of the report: the parties and the chosen instruments.
#include "services/report/report_section_algemene_gegevens.h"

#include "services/report/report_engine.h"

#include <set>

using namespace report;

// Turns the stored general data into one flow of content: up to four blocks of party rows, then a
// table of the chosen measuring instruments. AlgemeneGegevensSection::voegToe adds nothing without
// general data; otherwise it adds what _buildAlgemeneGegevensPage returns to the document. That
// builder first narrows the instruments down with _geselecteerdeInstrumenten, then leaves out rows
// and blocks without a value. The functions share no state: their input comes from the arguments
// and the context.
std::vector<MeasurementInstrument>
report::_geselecteerdeInstrumenten(const std::vector<MeasurementInstrument> &all, const QString &ids)
{
    // The set makes repeats and the order of the ids irrelevant: "7,x,,3,7" gives {3, 7}.
    std::set<qint64> gekozen;
    for (const QString &stuk : ids.split(QLatin1Char(','))) {
        bool ok = false;
        // A failed conversion also returns 0, so only ok tells a word or an empty piece from a
        // real id 0.
        const qint64 id = stuk.trimmed().toLongLong(&ok);
        if (ok)
            gekozen.insert(id);
    }
    std::vector<MeasurementInstrument> out;
    // The order of the table comes from this loop, not from the id list. An instrument without an
    // id can't be chosen, and the test must stay in front of the dereference.
    for (const MeasurementInstrument &instrument : all)
        if (instrument.id() && gekozen.count(*instrument.id()))
            out.push_back(instrument);
    return out;
}

pdf::BlockPtr report::_instrumentsTable(const ReportContext &ctx,
                                        const std::vector<MeasurementInstrument> &instruments)
{
    // The five cells of a row follow the order of the five widths and headings below; a change to
    // one needs the same change in the others.
    std::vector<QStringList> rijen;
    for (const MeasurementInstrument &m : instruments)
        rijen.push_back(
            {m.registratienummer(), m.fabrikant(), m.model(), m.herkalibratieDatum(), m.status()});
    return _dataTable(ctx, {1.1, 1.2, 1.2, 1.1, 0.9},
                      {_t(ctx, QStringLiteral("ag.kol_registratienr")),
                       _t(ctx, QStringLiteral("ag.kol_fabrikant")), _t(ctx, QStringLiteral("ag.kol_model")),
                       _t(ctx, QStringLiteral("ag.kol_herkalibratie")),
                       _t(ctx, QStringLiteral("ag.kol_status"))},
                      rijen);
}

std::vector<pdf::BlockPtr>
report::_buildAlgemeneGegevensPage(const ReportContext &ctx,
                                   const std::vector<MeasurementInstrument> &instruments,
                                   const GeneralData &g, const std::optional<QByteArray> &)
{
    const std::vector<MeasurementInstrument> selectie =
        _geselecteerdeInstrumenten(instruments, g.measurementInstruments());

    std::vector<pdf::BlockPtr> blokken{_sectionTitle(ctx, _t(ctx, QStringLiteral("ag.titel"))),
                                       pdf::spacer(10)};

    // One block: its subtitle and the rows whose value is not empty, when there is any.
    using Regel = std::pair<const char *, QString>;
    const auto blok = [&](const char *titel, const std::vector<Regel> &regels, bool gatNa) {
        // A first pass looks for a filled value, because the subtitle is added before the rows and
        // must not stand alone.
        bool iets = false;
        for (const Regel &r : regels)
            iets = iets || !r.second.isEmpty();
        if (!iets)
            return;
        blokken.push_back(_subTitle(ctx, _t(ctx, QString::fromLatin1(titel))));
        for (const Regel &r : regels)
            if (!r.second.isEmpty())
                blokken.push_back(_labelValue(ctx, _t(ctx, QString::fromLatin1(r.first)), r.second));
        // The gap belongs to a block that was shown: the early return above skips it too, so empty
        // blocks leave no extra white space.
        if (gatNa)
            blokken.push_back(pdf::spacer(10));
    };

    blok("ag.opdrachtgever",
         {{"ag.naam_bedrijf_opdrachtgever", g.clientCompany()},
          {"ag.adres", g.clientAddress()},
          {"ag.postcode_plaats", g.clientPostalCity()},
          {"ag.contactpersoon", g.clientContact()},
          {"ag.telefoonnummer", g.clientPhone()},
          {"ag.mail", g.clientEmail()}},
         true);
    blok("ag.iv_titel",
         {{"ag.iv_naam", g.installationResponsibleName()},
          {"ag.telefoonnummer", g.installationResponsiblePhone()}},
         true);
    blok("ag.inspectieadres",
         {{"ag.naam", g.inspectionAddressName()},
          {"ag.adres", g.inspectionAddressStreet()},
          {"ag.postcode_plaats", g.inspectionAddressPostalCity()},
          {"ag.contactpersoon", g.inspectionAddressContact()},
          {"ag.telefoonnummer", g.inspectionAddressPhone()},
          {"ag.mail", g.inspectionAddressEmail()}},
         true);
    // No gap after this last block, since the instruments below bring their own spacer of 12.
    blok("ag.inspectiebedrijf",
         {{"ag.naam_bedrijf", g.inspectorCompany()},
          {"ag.adres", g.inspectorAddress()},
          {"ag.postcode_plaats", g.inspectorPostalCity()},
          {"ag.telefoon", g.inspectorPhone()},
          {"ag.mail", g.inspectorEmail()},
          {"ag.contactpersoon", g.inspectorContact()},
          {"ag.eindverantwoordelijke", g.inspectorFinalResponsible()},
          {"ag.auteur", g.inspectorAuthor()},
          {"ag.inspecteurs", g.inspectors()}},
         false);

    // Tests the filtered list: stored ids that match no instrument leave out the heading and the
    // table together.
    if (!selectie.empty()) {
        blokken.push_back(pdf::spacer(12));
        blokken.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("ag.meetinstrumenten"))));
        blokken.push_back(pdf::spacer(4));
        blokken.push_back(_instrumentsTable(ctx, selectie));
    }
    return blokken;
}

void report::AlgemeneGegevensSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    if (!data.generalData)
        return;
    doc.addFlow(_paginaFrame(ctx, data.logo),
                _buildAlgemeneGegevensPage(ctx, data.measurementInstruments, *data.generalData, data.logo));
}
