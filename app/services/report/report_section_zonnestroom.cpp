// The solar installations of the full report: each installation with its inverters, panels
// and string measurements on pages of its own.
#include "services/report/report_section_zonnestroom.h"

#include "services/report/report_engine.h"

#include <QFileInfo>
#include <QPainter>

using namespace report;

namespace {

// Lays out each solar installation as one flow: general data, optional groups, photos, and then a
// block per inverter. voegToe drives this and finds the inverters through the installation's id
// and the string measurements through the inverter's id. The helpers return blocks that are
// appended to one list, so the order of the calls is the order in print. Most empty values are
// skipped along with their subtitle, while a few fixed rows print regardless. A missing photo file
// is skipped, but one that exists and cannot be read ends the report.
bool bestaat(const std::optional<QString> &pad)
{
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

// An unset number becomes a dash, while a stored zero prints as 0.
QString getal(std::optional<qint64> waarde)
{
    return waarde ? QString::number(*waarde) : QStringLiteral("-");
}

// Empty parts are dropped before joining, so no separator is left hanging: "Dak", "" and "Noord"
// give "Dak - Noord". Three empty parts give an empty string, which callers test for.
QString gestreept(const QString &a, const QString &b, const QString &c)
{
    QStringList delen;
    for (const QString *deel : {&a, &b, &c})
        if (!deel->isEmpty())
            delen << *deel;
    return delen.join(QStringLiteral(" - "));
}

// A 1 pt black line centred in a band 16 pt high.
pdf::BlockPtr scheidingslijn()
{
    // The offset of 8 is half of the height of 16; change them together to keep the line centred.
    return std::make_shared<pdf::Canvas>(16, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(r.left(), r.top() + 8), QPointF(r.right(), r.top() + 8));
    });
}

// A photo file scaled into its box; a file that is no image ends the report naming it.
std::shared_ptr<pdf::Image> foto(const QString &pad, pdf::ImageSize maat, const QString &melding)
{
    std::shared_ptr<pdf::Image> beeld;
    try {
        beeld = pdf::Image::fromFile(pad, pdf::Fit::contain, maat);
    } catch (const pdf::ReportException &) {
        // The library's own error text is replaced by the message that names the owner and file.
        // Other exception types pass through unchanged.
        throw pdf::ReportException(melding);
    }
    // The image gets the same message, so it is not tied to the loading step alone.
    beeld->setFoutmelding(melding);
    return beeld;
}

} // namespace

// Returns an empty string when no location part is filled in, which the photo message in voegToe
// relies on.
QString report::_solarInstallationLocationDashed(const SolarInstallation &installatie)
{
    return gestreept(installatie.location(), installatie.locationA(), installatie.locationB());
}

bool report::_hasValue(const std::optional<QString> &tekst)
{
    return tekst && !tekst->isEmpty();
}

pdf::BlockPtr report::_photoRow(const ReportContext &ctx, const QStringList &paden, const QString &eigenaar)
{
    std::vector<pdf::Row::Cell> cellen;
    // mid also accepts a shorter list and then returns what there is; photos after the fourth are
    // dropped.
    for (const QString &pad : paden.mid(0, 4)) {
        // Only the height is set here; the width follows from the cell's equal share of the row.
        pdf::ImageSize maat;
        maat.height = 120;
        // Both values go into one arg call, which fills the places in a single pass. An owner name
        // that contains "%2" therefore stays as it is, which chained calls would not guarantee.
        const QString melding =
            QStringLiteral("Foto van %1 kan niet worden gelezen: %2")
                .arg(eigenaar.isEmpty() ? QStringLiteral("zonnestroom-installatie") : eigenaar,
                     QFileInfo(pad).fileName());
        cellen.push_back({pdf::padding(foto(pad, maat, melding), 0, 0, 6, 0), 0, 1});
    }
    return pdf::padding(std::make_shared<pdf::Row>(std::move(cellen)), 0, 6, 0, 6);
}

pdf::BlockPtr report::_stringMeasurementsTable(const ReportContext &ctx,
                                               const std::vector<SolarStringMeasurement> &metingen)
{
    pdf::Style kop;
    kop.size = 8;
    kop.bold = true;
    pdf::Style cel;
    cel.size = 8;
    // Values are printed as they are, so an empty measurement gives an empty cell and not a dash.
    const auto dCell = [&](const QString &tekst) { return pdf::padding(pdf::text(tekst, cel), 3, 3, 3, 3); };
    std::vector<pdf::BlockPtr> kopcellen;
    // The order of these seven keys must match the cells of each row and the widths given to the
    // table below. Adding a column means changing all three places.
    for (const char *sleutel : {"zs.kol_streng", "zs.kol_aantal", "zs.kol_instraling", "zs.kol_temperatuur",
                                "zs.kol_uoc", "zs.kol_isc", "zs.kol_riso"})
        kopcellen.push_back(pdf::padding(pdf::text(_t(ctx, QString::fromLatin1(sleutel)), kop), 3, 3, 3, 3));
    std::vector<std::vector<pdf::BlockPtr>> rijen;
    for (const SolarStringMeasurement &m : metingen)
        rijen.push_back({dCell(m.strang()), dCell(m.panelCount()), dCell(m.irradiation()),
                         dCell(m.cellTemp()), dCell(m.uoc()), dCell(m.isc()), dCell(m.riso())});
    pdf::TableLook look;
    look.headerBackground = _tabelkopKleur(ctx);
    return std::make_shared<pdf::Table>(std::vector<double>{0.7, 0.8, 1.0, 1.0, 0.9, 0.8, 0.9},
                                        std::move(kopcellen), std::move(rijen), look);
}

// Returns a flat list instead of one block, so that voegToe can append the parts to the flow of
// the installation.
std::vector<pdf::BlockPtr> report::_solarInverterBlock(const ReportContext &ctx,
                                                       const SolarInverter &omvormer,
                                                       const std::vector<SolarStringMeasurement> &metingen)
{
    // The page break request comes first, so that it is decided before the dividing line is placed
    // and the line stays with the inverter it introduces.
    std::vector<pdf::BlockPtr> blok{pdf::pageBreakIfLess(160), pdf::spacer(16), scheidingslijn()};

    QString kop = _t(ctx, QStringLiteral("zs.omvormer"), {{QStringLiteral("naam"), omvormer.displayName()}});
    // The location is added to the heading only when there is one, so the heading does not end in
    // a loose dash.
    const QString locatie = gestreept(omvormer.location(), omvormer.locationA(), omvormer.locationB());
    if (!locatie.isEmpty())
        kop += QStringLiteral("  -  ") + locatie;

    std::vector<pdf::BlockPtr> gegevens;
    if (omvormer.showInverterFields()) {
        // Brand and type print even when empty, once the inverter fields are switched on; the
        // fields in the list below print only with a value.
        gegevens.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("zs.merk")), omvormer.inverterBrand()));
        gegevens.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("zs.type")), omvormer.inverterType()));
        // The list stores addresses, so these getters must return references to strings that live
        // as long as the inverter; a getter returning by value could not be used here.
        const std::pair<const char *, const QString *> velden[] = {
            {"zs.serienummer", &omvormer.inverterSerial()},
            {"zs.ip", &omvormer.inverterIp()},
            {"zs.isolatieklasse", &omvormer.inverterIsolationClass()},
            {"zs.max_vdc", &omvormer.inverterMaxVdc()},
            {"zs.max_idc", &omvormer.inverterMaxIdc()},
            {"zs.isc_pv", &omvormer.inverterIscPv()},
            {"zs.inom", &omvormer.inverterInom()},
        };
        for (const auto &[sleutel, waarde] : velden)
            if (!waarde->isEmpty())
                gegevens.push_back(_labelValue(ctx, _t(ctx, QString::fromLatin1(sleutel)), *waarde));
    }
    // Stays null without a photo file; the choice of layout below depends on it.
    pdf::BlockPtr fotoBox;
    if (bestaat(omvormer.photoPath())) {
        pdf::ImageSize maat;
        maat.height = 110;
        fotoBox = foto(*omvormer.photoPath(), maat,
                       QStringLiteral("Foto van omvormer %1 kan niet worden gelezen: %2")
                           .arg(omvormer.displayName(), QFileInfo(*omvormer.photoPath()).fileName()));
    }
    std::vector<pdf::BlockPtr> kolom{pdf::spacer(4), _subTitle(ctx, kop), pdf::spacer(6)};
    // There are three layouts: without a photo the data rows go straight into the column, with
    // both they stand side by side, and with a photo alone the photo stands at the left.
    if (!fotoBox) {
        for (pdf::BlockPtr &g : gegevens)
            kolom.push_back(std::move(g));
    } else if (!gegevens.empty()) {
        // The photo has a fixed width of 130 and the gap 12; the data takes the width that
        // remains.
        kolom.push_back(std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
            {pdf::column(std::move(gegevens)), 0, 1}, {pdf::spacer(0), 12, 0}, {fotoBox, 130, 0}}));
    } else {
        // The empty cell takes the remaining width, so the photo keeps the same 130 as in the
        // layout with data.
        kolom.push_back(std::make_shared<pdf::Row>(
            std::vector<pdf::Row::Cell>{{fotoBox, 130, 0}, {pdf::spacer(0), 0, 1}}));
    }
    // Heading, data and photo enter the list as one block; the parts after it are separate blocks.
    blok.push_back(pdf::column(std::move(kolom)));

    if (omvormer.showPanelFields()) {
        // The rows are collected first, so that the subtitle is added only when at least one panel
        // value follows it.
        std::vector<pdf::BlockPtr> paneel;
        const std::pair<const char *, const QString *> velden[] = {
            {"zs.merk", &omvormer.panelBrand()},
            {"zs.type", &omvormer.panelType()},
            {"zs.short_circuit", &omvormer.panelShortCircuitCurrent()},
            {"zs.open_circuit", &omvormer.panelOpenCircuitVoltage()},
        };
        for (const auto &[sleutel, waarde] : velden)
            if (!waarde->isEmpty())
                paneel.push_back(_labelValue(ctx, _t(ctx, QString::fromLatin1(sleutel)), *waarde));
        if (!paneel.empty()) {
            blok.push_back(pdf::spacer(8));
            blok.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("zs.paneel"))));
            for (pdf::BlockPtr &p : paneel)
                blok.push_back(std::move(p));
        }
    }

    const QString beveiliging = omvormer.protectionText();
    const QString leiding = omvormer.cableText();
    // The spacer is shared by both rows and is added once, when either of them has text.
    if (!beveiliging.isEmpty() || !leiding.isEmpty()) {
        blok.push_back(pdf::spacer(8));
        if (!beveiliging.isEmpty())
            blok.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("zs.beveiliging")), beveiliging));
        if (!leiding.isEmpty())
            blok.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("zs.leiding")), leiding));
    }

    // An inverter without measurements gets neither the subtitle nor a table with just a header.
    if (!metingen.empty()) {
        blok.push_back(pdf::spacer(8));
        blok.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("zs.strengmetingen"))));
        blok.push_back(pdf::spacer(4));
        blok.push_back(_stringMeasurementsTable(ctx, metingen));
    }
    return blok;
}

// The list of blocks is created anew for each installation and handed over as a separate flow, so
// nothing carries over from one installation to the next.
void report::ZonnestroomSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    for (const SolarInstallation &installatie : data.solarInstallations) {
        std::vector<pdf::BlockPtr> inhoud{_sectionTitle(ctx, _t(ctx, QStringLiteral("zs.titel"))),
                                          pdf::spacer(10)};
        // This row prints even when the location is empty, while the sublocation after it needs a
        // value.
        inhoud.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("zs.locatie")),
                                     _solarInstallationLocationDashed(installatie)));
        if (!installatie.panelSublocation().isEmpty())
            inhoud.push_back(
                _labelValue(ctx, _t(ctx, QStringLiteral("zs.deellocatie")), installatie.panelSublocation()));
        inhoud.push_back(
            _labelValue(ctx, _t(ctx, QStringLiteral("zs.aantal_panelen")), getal(installatie.panelCount())));
        inhoud.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("zs.aantal_omvormers")),
                                     getal(installatie.inverterCount())));
        // The unit is attached only to a real number: 5000 gives "5000 Wp" and an unset value
        // gives a plain dash.
        inhoud.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("zs.wattpiek")),
                                     installatie.wattPeak()
                                         ? QString::number(*installatie.wattPeak()) + QStringLiteral(" Wp")
                                         : QStringLiteral("-")));
        inhoud.push_back(
            _labelValue(ctx, _t(ctx, QStringLiteral("zs.bouwjaar")), installatie.constructionType()));

        using Veld = std::pair<const char *, const std::optional<QString> *>;
        // Goes through the fields twice: first to see whether any has a value, then to print those
        // that do. A group without values adds nothing, not even its spacer. It appends to inhoud
        // by reference, so the calls below set the order of the groups.
        const auto groep = [&](const char *titel, std::initializer_list<Veld> velden) {
            bool iets = false;
            for (const Veld &v : velden)
                iets = iets || _hasValue(*v.second);
            if (!iets)
                return;
            inhoud.push_back(pdf::spacer(10));
            inhoud.push_back(_subTitle(ctx, _t(ctx, QString::fromLatin1(titel))));
            for (const Veld &v : velden)
                if (_hasValue(*v.second))
                    inhoud.push_back(_labelValue(ctx, _t(ctx, QString::fromLatin1(v.first)), **v.second));
        };
        groep("zs.opstelling", {{"zs.type_gebouw", &installatie.buildingType()},
                                {"zs.type_dak", &installatie.roofType()},
                                {"zs.orientatie", &installatie.orientation()},
                                {"zs.hellingshoek", &installatie.tiltAngle()},
                                {"zs.frame", &installatie.frame()}});
        groep("zs.weer",
              {{"zs.bewolking", &installatie.cloudCover()}, {"zs.temperatuur", &installatie.temperature()}});
        groep("zs.documentatie", {{"zs.legplan", &installatie.layoutPlan()},
                                  {"zs.ballastplan", &installatie.ballastPlan()},
                                  {"zs.kabelplan", &installatie.cablePlan()},
                                  {"zs.verklaring", &installatie.constructionDeclaration()},
                                  {"zs.installatiegegevens", &installatie.installationData()}});

        // Missing files are filtered out before the row is made, so the photos that are left share
        // the full width. There are four candidates, so the limit in _photoRow drops none of them.
        QStringList fotos;
        for (const std::optional<QString> *pad :
             {&installatie.photoRoof1Path(), &installatie.photoRoof2Path(), &installatie.photoInverter1Path(),
              &installatie.photoInverter2Path()})
            if (bestaat(*pad))
                fotos << **pad;
        if (!fotos.isEmpty()) {
            inhoud.push_back(pdf::spacer(10));
            const QString locatie = _solarInstallationLocationDashed(installatie);
            // An empty owner makes _photoRow use its general wording; otherwise the message names
            // the installation by its location.
            inhoud.push_back(_photoRow(
                ctx, fotos,
                locatie.isEmpty() ? QString() : QStringLiteral("zonnestroom-installatie ") + locatie));
        }

        // The id is the key to the inverters, so an installation without one prints none.
        if (installatie.id()) {
            if (const auto it = data.invertersByInstallation.find(*installatie.id());
                it != data.invertersByInstallation.end()) {
                for (const SolarInverter &omvormer : it->second) {
                    // Stays empty when the inverter has no id or no entry in the map, which makes
                    // _solarInverterBlock leave out the table.
                    std::vector<SolarStringMeasurement> metingen;
                    if (omvormer.id())
                        if (const auto m = data.stringsByInverter.find(*omvormer.id());
                            m != data.stringsByInverter.end())
                            metingen = m->second;
                    for (pdf::BlockPtr &b : _solarInverterBlock(ctx, omvormer, metingen))
                        inhoud.push_back(std::move(b));
                }
            }
        }
        doc.addFlow(_paginaFrame(ctx, data.logo), std::move(inhoud));
    }
}
