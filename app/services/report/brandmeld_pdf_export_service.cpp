// The fire-alarm maintenance report: the run, the page frame and the building blocks.
#include "services/report/brandmeld_pdf_export_service.h"

#include "models/bmi_berekeningen.h"
#include "models/company_details.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/report_context.h"
#include "services/report/report_engine.h"
#include "utils/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#include <optional>
#include <vector>

using namespace pdf;
using namespace report;

namespace {

// Objects in one source file are initialised in the order of their definition, so the colours have
// to stay above the styles that use them.
const QColor blauw(0x19, 0x76, 0xD2);
// Shared by the table headers, the title boxes and the statement boxes, which makes a title box
// and the table under it look like one piece.
const QColor lichtblauw(0xE3, 0xF2, 0xFD);
const QColor lijnGrijs(0x9E, 0x9E, 0x9E);
const QColor tekstGrijs(0x61, 0x61, 0x61);
// Marks a negative outcome: the chosen "Nee", the remark next to it in the requirement tables and
// a "Nee" among the calculation results.
const QColor rood(0xC6, 0x28, 0x28);
constexpr double lijnDikte = 0.5;
// The content width of the report's A4 page with margins of 36 pt left and right.
constexpr double inhoudBreedte = kA4Width - 2 * 36;
// The report's own look, whatever the layout settings of the inspection report say.
const Style kSectieTitel = _stijl(13, true, blauw);
const Style kKop = _stijl(10, true);
const Style kKopCel = _stijl(8.5, true);
const Style kCel = _stijl(8.5);

// Gives the width for cells and items that must hold their text on one line. An advance of 100
// becomes 107. Measure with the same style the text is drawn in, since bold runs wider.
double tekstBreedte(const QString &tekst, const Style &s)
{
    // A little more than the advance, so that the text layout never wraps it.
    return QFontMetricsF(s.font(), measureDevice()).horizontalAdvance(tekst) * 1.05 + 2;
}

// With midden the cells are centred vertically, which suits rows of short values; the tables with
// long requirement texts leave it off.
TableLook tabelLook(bool midden = false)
{
    TableLook look;
    look.lineColor = lijnGrijs;
    look.lineWidth = lijnDikte;
    look.headerBackground = lichtblauw;
    look.centreVertically = midden;
    return look;
}

// Items of fixed widths placed left to right, wrapping onto a new line when the width is
// used up; the items of a line sit in its middle.
class Omloop : public Block
{
public:
    // The width is a wish: an item wider than the whole line is cut back to the line width when it
    // is measured and painted.
    struct Item
    {
        BlockPtr block;
        double width;
    };
    // The first distance separates items within a line, the second separates the lines.
    Omloop(std::vector<Item> items, double tussen, double regelAfstand)
        : m_items(std::move(items)), m_tussen(tussen), m_regelAfstand(regelAfstand)
    {
    }
    // Measuring and painting run the same line-breaking code, so the height reported here matches
    // what paint fills as long as both get the same width.
    double measure(double width) override { return regels(width, nullptr, {}); }
    void paint(QPainter &painter, const QRectF &rect) override
    {
        regels(rect.width(), &painter, rect.topLeft());
    }

private:
    // Lays out line by line and returns the total height. Without a painter it only measures, and
    // the origin is then unused.
    double regels(double width, QPainter *painter, QPointF oorsprong)
    {
        double y = 0;
        size_t i = 0;
        bool eerste = true;
        while (i < m_items.size()) {
            size_t eind = i;
            double x = 0;
            // Takes items until the next one no longer fits. With a width of 100, a gap of 5 and
            // items of 30, 40 and 50, the first two reach 75; the third would reach 130 and starts
            // a new line. The first item of a line is accepted without the test, so the outer loop
            // always advances. The 1e-6 keeps rounding from pushing out an item that fits exactly.
            while (eind < m_items.size()) {
                const double w = std::min(m_items[eind].width, width);
                if (eind > i && x + m_tussen + w > width + 1e-6)
                    break;
                x += (eind > i ? m_tussen : 0) + w;
                ++eind;
            }
            double h = 0;
            // The tallest item sets the height of the line; it has to be known before painting,
            // because the lower items are centred against it.
            for (size_t k = i; k < eind; ++k)
                h = std::max(h, m_items[k].block->measure(std::min(m_items[k].width, width)));
            // The distance goes between lines only, so a single line measures just its own height.
            if (!eerste)
                y += m_regelAfstand;
            if (painter) {
                double px = 0;
                for (size_t k = i; k < eind; ++k) {
                    const double w = std::min(m_items[k].width, width);
                    // Measured again for its own height: an item of 8 in a line of 20 starts 6
                    // below the top of the line.
                    const double ih = m_items[k].block->measure(w);
                    m_items[k].block->paint(
                        *painter, QRectF(oorsprong.x() + px, oorsprong.y() + y + (h - ih) / 2, w, ih));
                    px += w + m_tussen;
                }
            }
            y += h;
            eerste = false;
            i = eind;
        }
        return y;
    }
    std::vector<Item> m_items;
    double m_tussen;
    double m_regelAfstand;
};

// A photo decoded at most at twice its printed size, upright; a null image when the file
// is no readable picture.
QImage leesFoto(const QString &pad, double breedte, double hoogte)
{
    QImageReader reader(pad);
    // Applies the orientation stored in the picture, so a photo taken with a turned camera comes
    // out upright.
    reader.setAutoTransform(true);
    // Read from the header without decoding the pixels. When the format does not tell its size,
    // the picture is decoded at full size.
    const QSize bron = reader.size();
    if (bron.isValid()) {
        // For a print box of 250 by 200 the limit is 500 by 400, so a photo of 4000 by 3000 is
        // decoded at 500 by 375. This keeps the memory use and the PDF small.
        const QSizeF doel = QSizeF(bron).scaled(QSizeF(breedte * 2, hoogte * 2), Qt::KeepAspectRatio);
        // Only scales down; a small photo keeps its own pixels. The minimum of 1 by 1 matters for
        // a very long, narrow picture, whose short side could otherwise round to 0.
        if (doel.width() < bron.width())
            reader.setScaledSize(doel.toSize().expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

QString uitVeld(const BrandmeldInstallatie &b, const char *key)
{
    return b.veld(QLatin1String(key));
}

} // namespace

QString BrandmeldPdfExportService::geenInstallaties()
{
    return QStringLiteral("Geen brandmeldinstallaties in deze inspectie.");
}

// ---- The run

QString BrandmeldPdfExportService::generatePdf(qint64 inspectionId, std::optional<qint64> installatieId)
{
    // Without an installatieId all installations of the inspection go into one document, otherwise
    // just the matching one. The loop takes non-const references so that a match can be moved out
    // of the fetched list instead of copied.
    std::vector<BrandmeldInstallatie> installaties;
    for (BrandmeldInstallatie &b : m_database->stores().brandmeld().getBrandmeldInstallaties(inspectionId))
        if (!installatieId || b.id() == installatieId)
            installaties.push_back(std::move(b));
    // Also reached when the given installatieId does not belong to this inspection; the message is
    // the same as for an inspection without installations.
    if (installaties.empty())
        throw ReportException(geenInstallaties());

    // The report fonts come with the context; the texts of this report are its own.
    const ReportContext ctx = ReportContext::laad(m_database);
    // The building blocks read their labels and texts from this member, so it must be filled
    // before the first _voegRapportToe. Runs on the same object must therefore not overlap.
    m_teksten = ctx.stores->reportSettings().getBrandmeldTeksten();
    const std::optional<CompanyDetails> bedrijf = ctx.stores->company().getCompanyDetails();
    // Keyed by the trimmed name in lower case. The lookup in handtekening() normalises in the same
    // way, so " Inspecteur A " in a report finds "inspecteur a"; change both together. Inspectors
    // without a name or a signature are left out.
    Handtekeningen handtekeningen;
    for (const CompanyInspector &inspecteur : ctx.stores->company().getCompanyInspectors())
        if (!inspecteur.name().isEmpty() && !inspecteur.handtekening().isEmpty())
            handtekeningen.insert(inspecteur.name().trimmed().toLower(), inspecteur.handtekening());

    // A path that is not set or no longer exists gives a report without a logo. A file that does
    // exist but cannot be opened or decoded stops the report with an error, which shows the file
    // name and not the folder.
    std::optional<QImage> logo;
    if (bedrijf && bedrijf->logoPath() && !bedrijf->logoPath()->isEmpty() &&
        QFileInfo::exists(*bedrijf->logoPath())) {
        QFile file(*bedrijf->logoPath());
        const QString naam = QFileInfo(*bedrijf->logoPath()).fileName();
        if (!file.open(QIODevice::ReadOnly))
            throw ReportException(QStringLiteral("Bestand kan niet worden gelezen: %1").arg(naam));
        const QImage image = QImage::fromData(file.readAll());
        if (image.isNull())
            throw ReportException(QStringLiteral("Het logo is geen leesbare afbeelding: %1").arg(naam));
        logo = image;
    }

    // Each installation adds its own flow to the same document. Writing comes last, so an error
    // while the reports are put together leaves no file behind.
    Document doc;
    doc.setTitle(m_teksten.t(QStringLiteral("tekst.rapport_titel")));
    for (const BrandmeldInstallatie &b : installaties)
        _voegRapportToe(doc, b, logo, handtekeningen);

    // The time in milliseconds keeps a new export from overwriting an earlier one of the same
    // inspection.
    const QString path = QDir(PhotoService::instance().getExportsDir())
                             .filePath(QStringLiteral("%1_rapport_van_onderhoud_bmi_%2.pdf")
                                           .arg(inspectionId)
                                           .arg(QDateTime::currentMSecsSinceEpoch()));
    doc.write(path);
    return path;
}

void BrandmeldPdfExportService::_voegRapportToe(Document &doc, const BrandmeldInstallatie &b,
                                                const std::optional<QImage> &logo,
                                                const Handtekeningen &handtekeningen) const
{
    // One small grey style serves the header and the footer, and the footer text is measured with
    // it too.
    const Style klein = _stijl(8, false, tekstGrijs);
    std::vector<Row::Cell> kop{
        {text(m_teksten.t(QStringLiteral("tekst.rapport_titel")) + QStringLiteral(" - ") +
                  m_teksten.t(QStringLiteral("tekst.rapport_subtitel")),
              klein),
         0, 1}};
    if (logo) {
        // The width that belongs to a height of 28: a logo of 400 by 100 gets 112. A very wide
        // logo stops at half the content width, which leaves room for the title, and is then
        // fitted inside that box. The lower bound of 1 prevents a division by zero.
        const double breedte =
            std::min(inhoudBreedte / 2, 28.0 * logo->width() / std::max(1, logo->height()));
        kop.push_back({Image::fromImage(*logo, Fit::contain, {.height = 28}), breedte, 0});
    }
    PageSetup frame;
    frame.margins = QMarginsF(36, 28, 36, 28);
    frame.header = column({_middenRij(std::move(kop)), spacer(8)});

    // Empty parts are dropped before joining, so the separator only appears when both the name and
    // the document number are filled in.
    QStringList links;
    for (const QString &deel : {b.naam(), b.veld(QStringLiteral("documentnummer"))})
        if (!deel.isEmpty())
            links << deel;
    const QString voetLinks = links.join(QStringLiteral(" · "));
    const QString pagina = m_teksten.label(QStringLiteral("pagina"));
    const QString van = m_teksten.label(QStringLiteral("pagina_van"));
    // The page number and the total are known only when the footer is asked for. The lambda holds
    // copies because that can happen after this method has returned and its locals are gone.
    frame.footer = [voetLinks, pagina, van, klein](int nummer, int totaal) -> BlockPtr {
        const QString rechts = QStringLiteral("%1 %2 %3 %4").arg(pagina).arg(nummer).arg(van).arg(totaal);
        // The right cell is measured for each page, as the text grows with the number of digits;
        // the left text gets what remains.
        return _middenRij({{text(voetLinks, klein), 0, 1},
                           {text(rechts, klein, Qt::AlignRight), tekstBreedte(rechts, klein), 0}});
    };
    doc.addFlow(frame, _body(b, handtekeningen));
}

// ---- Building blocks

BlockPtr BrandmeldPdfExportService::_tabelTitel(const QString &titel, const QString &subtitel) const
{
    // The subtitle is optional, and an empty one adds no line, so the box shrinks to the title.
    std::vector<BlockPtr> regels{text(titel, kKop)};
    if (!subtitel.isEmpty())
        regels.push_back(text(subtitel, _stijl(8)));
    return heading(
        std::make_shared<Box>(column(std::move(regels)), Box::Look{.background = lichtblauw,
                                                                   .border = lijnGrijs,
                                                                   .borderWidth = lijnDikte,
                                                                   .padding = QMarginsF(5, 5, 5, 5)}));
}

BlockPtr BrandmeldPdfExportService::_verklaring(const QString &tekst) const
{
    return std::make_shared<Box>(text(tekst, _stijl(9)), Box::Look{.background = lichtblauw,
                                                                   .border = lijnGrijs,
                                                                   .borderWidth = lijnDikte,
                                                                   .padding = QMarginsF(6, 6, 6, 6)});
}

BlockPtr BrandmeldPdfExportService::_alinea(const QString &tekst) const
{
    // A blank line separates paragraphs; a single line break stays within its paragraph. An empty
    // text still gives one empty paragraph, because split returns one empty part.
    std::vector<BlockPtr> alineas;
    for (const QString &alinea : tekst.split(QStringLiteral("\n\n")))
        alineas.push_back(padding(text(alinea, _stijl(9), Qt::AlignJustify), 0, 0, 0, 3));
    return column(std::move(alineas));
}

BlockPtr BrandmeldPdfExportService::_vinkje(bool aangevinkt) const
{
    // The state is captured by value because the drawing happens later, when the page is painted.
    return std::make_shared<Canvas>(8, [aangevinkt](QPainter &painter, const QRectF &rect) {
        // The box is a fixed square of 8 in the top left corner, whatever the width of the
        // rectangle. The callers reserve a cell of 8 for it.
        const QRectF vak(rect.left(), rect.top(), 8, 8);
        // Pen, brush and font are changed below; restoring them keeps these settings from leaking
        // into the blocks painted next.
        painter.save();
        painter.setPen(QPen(Qt::black, 0.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(vak);
        if (aangevinkt) {
            painter.setFont(_stijl(6.5, true).font());
            painter.drawText(vak, Qt::AlignCenter, QStringLiteral("X"));
        }
        painter.restore();
    });
}

BlockPtr BrandmeldPdfExportService::_voldoet(const QString &waarde) const
{
    // Pairs the key of the printed label with the value that is stored. The comparison uses the
    // stored value, so a changed label does not affect which box is ticked. A value that is empty
    // or unknown leaves all three boxes open.
    const std::pair<QString, QString> opties[] = {{QStringLiteral("optie_ja"), QStringLiteral("Ja")},
                                                  {QStringLiteral("optie_nee"), QStringLiteral("Nee")},
                                                  {QStringLiteral("optie_nvt"), QStringLiteral("N.v.t.")}};
    std::vector<Omloop::Item> items;
    for (const auto &[label, optie] : opties) {
        const bool gekozen = waarde == optie;
        // The chosen option is bold, and a chosen "Nee" is red as well. The style has to be
        // settled before the text is measured.
        const Style s =
            _stijl(7, gekozen, gekozen && optie == QLatin1String("Nee") ? rood : QColor(Qt::black));
        const QString tekst = m_teksten.label(label);
        const double tw = tekstBreedte(tekst, s);
        // The extra 10 is the gap of 2 plus the tick box of 8 that follow the text. Box and label
        // form one item, so a line break cannot separate them.
        items.push_back(
            {_middenRij({{text(tekst, s), tw, 0}, {spacer(0), 2, 0}, {_vinkje(gekozen), 8, 0}}), tw + 10});
    }
    return _celRuimte(std::make_shared<Omloop>(std::move(items), 5, 3));
}

std::vector<double> BrandmeldPdfExportService::_metVoldoetKolom(std::vector<double> gewichten,
                                                                size_t kolom) const
{
    // The options side by side, each as wide as when it is the chosen one (bold), with the gaps
    // and the cell's own space.
    double nodig = 2 * 5 + 8 + 1;
    for (const char *label : {"optie_ja", "optie_nee", "optie_nvt"})
        nodig += tekstBreedte(m_teksten.label(QString::fromLatin1(label)), _stijl(7, true)) + 10;
    double totaal = 0;
    for (double g : gewichten)
        totaal += g;
    // Without a positive total or a valid column there is nothing to scale, and the division below
    // would fail; the weights go back as they came.
    if (totaal <= 0 || kolom >= gewichten.size())
        return gewichten;
    // Turns the weights into real widths that add up to the content width, so that they can be
    // compared with the width needed.
    for (double &g : gewichten)
        g = inhoudBreedte * g / totaal;
    const double tekort = nodig - gewichten[kolom];
    if (tekort <= 0)
        return gewichten;
    // The shortage is taken from the other columns in proportion to their width, so the total
    // stays the same. With a content width of 500, widths of 100, 300 and 100 and 120 needed in
    // the last, the shortage is 20 of 400; the others shrink by 5 percent to 95 and 285, and 95 +
    // 285 + 120 is again 500.
    const double anderen = inhoudBreedte - gewichten[kolom];
    for (size_t i = 0; i < gewichten.size(); ++i)
        gewichten[i] = i == kolom ? nodig : gewichten[i] * (1 - tekort / anderen);
    return gewichten;
}

BlockPtr BrandmeldPdfExportService::handtekening(const BrandmeldInstallatie &b,
                                                 const Handtekeningen &handtekeningen,
                                                 const QString &naamVeld) const
{
    // Looked up by the normalised name that generatePdf uses as the key. An empty name finds
    // nothing, since nameless inspectors are not stored.
    const auto gevonden = handtekeningen.constFind(b.veld(naamVeld).trimmed().toLower());
    if (gevonden != handtekeningen.constEnd()) {
        // Decoding is strict: one character outside the Base64 alphabet, such as the colon in a
        // data URI prefix, rejects the whole signature. Only white space at the ends is trimmed
        // off first.
        const auto bytes = QByteArray::fromBase64Encoding(gevonden->trimmed().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (bytes) {
            const QImage image = QImage::fromData(*bytes);
            if (!image.isNull())
                return Image::fromImage(image, Fit::contain, {.height = 40});
        }
    }
    // Reached when there is no signature, when it does not decode or when it is no picture. The
    // blank space is as high as a printed signature, so the row keeps its height.
    return spacer(40);
}

BlockPtr BrandmeldPdfExportService::ondertekening(const BrandmeldInstallatie &b,
                                                  const Handtekeningen &handtekeningen, const QString &label,
                                                  const QString &naamVeld, const QString &datumVeld) const
{
    // The same name field fills the first cell and finds the signature, so the signature shown
    // belongs to the name next to it.
    return std::make_shared<Table>(
        std::vector<double>{2.0, 1.2, 1.8},
        std::vector<BlockPtr>{_tableCell(m_teksten.label(label), kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_datum")), kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_handtekening")), kKopCel)},
        std::vector<std::vector<BlockPtr>>{{_tableCell(b.veld(naamVeld), kCel),
                                            _tableCell(b.veld(datumVeld), kCel),
                                            _celRuimte(handtekening(b, handtekeningen, naamVeld))}},
        tabelLook(true));
}

// ---- Tables

BlockPtr BrandmeldPdfExportService::_gegevensTabel(const BrandmeldInstallatie &b) const
{
    std::vector<std::vector<BlockPtr>> rijen;
    // The order of the groups and their fields comes from the report texts; the installation only
    // supplies the values by key.
    for (const BmiVeldGroep &groep : m_teksten.bmiGegevensGroepen()) {
        for (size_t i = 0; i < groep.velden.size(); ++i) {
            const BmiVeld &veld = groep.velden[i];
            const QString waarde = b.veld(veld.sleutel);
            // The group title appears in the first row of its group and the rows below leave that
            // cell blank. A group without fields adds no row, so its title does not appear either.
            // A check field counts as ticked only when the stored value is exactly "true".
            rijen.push_back(
                {i == 0 ? _tableCell(groep.titel, kKopCel) : spacer(0), _tableCell(veld.label, kCel),
                 veld.type == BmiVeldType::check ? _celRuimte(_vinkje(waarde == QLatin1String("true")))
                                                 : _tableCell(waarde, kCel)});
        }
    }
    // There is no header row: the group titles in the first column do that work.
    return std::make_shared<Table>(std::vector<double>{1.4, 1.6, 3.0}, std::vector<BlockPtr>{},
                                   std::move(rijen), tabelLook(true));
}

BlockPtr BrandmeldPdfExportService::_eisenTabel(const BrandmeldInstallatie &b, const BmiEisenSectie &sectie,
                                                BlockPtr extraBijEerste) const
{
    std::vector<std::vector<BlockPtr>> rijen;
    for (size_t i = 0; i < sectie.eisen.size(); ++i) {
        const BmiEis &eis = sectie.eisen[i];
        const BmiBeoordeling oordeel = b.beoordeling(eis.sleutel);
        // In a grouping section a subject is blanked when it equals the one directly above. The
        // subjects A, A, B, A print as A, blank, B, A, so the requirements of one subject must be
        // next to each other.
        const bool herhaald = sectie.groeperen && i > 0 && eis.onderwerp == sectie.eisen[i - 1].onderwerp;
        // The middle cell stacks the norm reference, the requirement itself and, in the first row,
        // the extra block.
        std::vector<BlockPtr> eisDelen;
        if (!eis.norm.isEmpty())
            eisDelen.push_back(text(eis.norm, _stijl(7.5, false, tekstGrijs)));
        // A key containing "_doc_" marks an item of a list of documents, which is printed with a
        // dash in front.
        eisDelen.push_back(
            text((eis.sleutel.contains(QLatin1String("_doc_")) ? QStringLiteral("- ") : QString()) + eis.eis,
                 kCel));
        // The extra block hangs on the first requirement, so a section without requirements does
        // not show it.
        if (i == 0 && extraBijEerste)
            eisDelen.push_back(extraBijEerste);
        // Colours the remark along with the chosen option, so that both stand out in the same row.
        const bool nee = oordeel.voldoet() == QLatin1String("Nee");
        rijen.push_back(
            {herhaald ? spacer(0) : _tableCell(eis.onderwerp, kKopCel),
             _celRuimte(column(std::move(eisDelen))), _voldoet(oordeel.voldoet()),
             _tableCell(oordeel.opmerking(), _stijl(8.5, false, nee ? rood : QColor(Qt::black)))});
    }
    // The 2 is the position of the column with the options. It must move along when the columns or
    // their weights change order, as must the cells in the rows above.
    auto tabel = std::make_shared<Table>(
        _metVoldoetKolom({1.5, 3.4, 1.35, 1.6}, 2),
        std::vector<BlockPtr>{_tableCell(m_teksten.label(QStringLiteral("kolom_onderwerp")), kKopCel),
                              _tableCell(sectie.kolom, kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_voldoet")), kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_opmerking_nee")), kKopCel)},
        std::move(rijen), tabelLook());
    return column({_tabelTitel(sectie.titel, sectie.subtitel), tabel});
}

BlockPtr BrandmeldPdfExportService::_lijstTabel(const BrandmeldInstallatie &b, const BmiLijstDef &lijst) const
{
    std::vector<std::vector<BlockPtr>> rijen;
    int nummer = 0;
    // Blank points are skipped before counting, so the numbers stay consecutive: a point, a blank
    // and another point print as 01 and 02.
    for (const QString &punt : b.lijst(lijst.sleutel)) {
        if (punt.trimmed().isEmpty())
            continue;
        ++nummer;
        // Padded to two digits: 7 becomes 07, while 100 keeps its three digits.
        rijen.push_back({_tableCell(QStringLiteral("%1").arg(nummer, 2, 10, QLatin1Char('0')), kCel),
                         _tableCell(punt, kCel)});
    }
    // A list without points still prints a table, with one row that says so, so the reader can
    // tell that nothing was entered.
    if (rijen.empty())
        rijen.push_back({spacer(0), _tableCell(m_teksten.label(QStringLiteral("geen")), kCel)});
    // The number column is fixed at 50 and the description takes the rest. These are real widths
    // that together make up the content width.
    auto tabel = std::make_shared<Table>(
        std::vector<double>{50, inhoudBreedte - 50},
        std::vector<BlockPtr>{_tableCell(m_teksten.label(QStringLiteral("kolom_nummer")), kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_omschrijving")), kKopCel)},
        std::move(rijen), tabelLook());
    return column({_tabelTitel(lijst.titel, lijst.toelichting), tabel});
}

BlockPtr BrandmeldPdfExportService::_sturingenTabel(const BrandmeldInstallatie &b,
                                                    const BmiEisenSectie &sectie,
                                                    const QString &paragraafKop) const
{
    std::vector<std::vector<BlockPtr>> rijen;
    // Unlike _eisenTabel this gives the norm a column of its own and repeats the subject in each
    // row. The section title serves as a column heading, so there is no title box above the table.
    for (const BmiEis &eis : sectie.eisen) {
        const BmiBeoordeling oordeel = b.beoordeling(eis.sleutel);
        QString onderwerp = eis.onderwerp;
        // The description is added only for requirements that allow one. For the others a stored
        // description stays out of the report.
        if (eis.metOmschrijving && !oordeel.omschrijving().isEmpty())
            onderwerp += QLatin1Char(' ') + oordeel.omschrijving();
        rijen.push_back({_tableCell(eis.norm, kCel), _tableCell(onderwerp, kCel), _voldoet(oordeel.voldoet()),
                         _tableCell(oordeel.opmerking(), kCel)});
    }
    // The options are again in the third column, hence the index 2.
    return std::make_shared<Table>(
        _metVoldoetKolom({0.7, 3.2, 1.5, 2.0}, 2),
        std::vector<BlockPtr>{_tableCell(paragraafKop, kKopCel), _tableCell(sectie.titel, kKopCel),
                              _tableCell(sectie.kolom, kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_opmerking")), kKopCel)},
        std::move(rijen), tabelLook(true));
}

BlockPtr BrandmeldPdfExportService::_risicoklassen(const BrandmeldInstallatie &b) const
{
    const Style s = _stijl(8);
    // The small space separates these lines from the requirement text above them, as the block is
    // printed inside a table cell.
    std::vector<BlockPtr> regels{spacer(4)};
    for (const BmiVeld &veld : m_teksten.bijlageARisicoklassen()) {
        const QString waarde = b.veld(veld.sleutel);
        // A check field becomes one line with a tick box. A field of another type becomes its
        // label followed by its options, of which the one equal to the stored value is ticked;
        // without a match none is.
        if (veld.type == BmiVeldType::check) {
            regels.push_back(_middenRij({{_vinkje(waarde == QLatin1String("true")), 8, 0},
                                         {spacer(0), 3, 0},
                                         {text(veld.label, s), 0, 1}}));
        } else {
            std::vector<Omloop::Item> items;
            const QString label = veld.label + QLatin1Char(':');
            // The label is an ordinary item in the flow, so in this narrow cell the options
            // continue on the next line, starting below the label.
            items.push_back({text(label, s), tekstBreedte(label, s)});
            for (const QString &optie : veld.opties) {
                const double tw = tekstBreedte(optie, s);
                // As in _voldoet, the 10 covers the tick box of 8 and the gap of 2.
                items.push_back(
                    {_middenRij(
                         {{_vinkje(waarde == optie), 8, 0}, {spacer(0), 2, 0}, {text(optie, s), tw, 0}}),
                     tw + 10});
            }
            regels.push_back(std::make_shared<Omloop>(std::move(items), 4, 2));
        }
        regels.push_back(spacer(2));
    }
    return column(std::move(regels));
}

QString BrandmeldPdfExportService::_voedingWaarde(const BmiVelden &voeding, const BmiVeld &veld)
{
    // A value that was entered takes precedence. A missing key and an empty value are treated
    // alike.
    const QString *opgeslagen = voeding.find(veld.sleutel);
    QString waarde = opgeslagen ? *opgeslagen : QString();
    if (waarde.isEmpty() && veld.sleutel.startsWith(QLatin1String("min_cap_"))) {
        // Only the key ending in 24 counts as 24 hours; any other key with this prefix is
        // calculated for 12. When the calculation has no outcome the cell stays empty.
        const double uren = veld.sleutel == QLatin1String("min_cap_24") ? 24 : 12;
        if (const std::optional<BmiAccuUitkomst> accu = bmiAccuVoorVoeding(voeding, uren))
            waarde = bmiFormat(accu->benodigdAh, 2);
    }
    // The unit is added only to a value, so an empty field does not show a unit by itself. This
    // applies to entered and calculated values alike.
    if (!waarde.isEmpty() && !veld.eenheid.isEmpty())
        waarde += QLatin1Char(' ') + veld.eenheid;
    return waarde;
}

std::vector<BlockPtr> BrandmeldPdfExportService::_bijlageB(const BrandmeldInstallatie &b) const
{
    std::vector<BlockPtr> blokken;
    // The instrument table: columns as wide as their contents.
    std::vector<double> breedtes;
    std::vector<BlockPtr> kop, waarden;
    // The widths, the headings and the values are filled in step, one of each per field, so the
    // three lists keep the same length.
    for (const BmiVeld &veld : m_teksten.bijlageBMeetmiddel()) {
        const QString waarde = b.veld(veld.sleutel);
        // The wider of heading and value decides, each measured in the style it is printed in,
        // with 8 added for the cell's own space.
        breedtes.push_back(std::max({tekstBreedte(veld.label, kKopCel), tekstBreedte(waarde, kCel), 1.0}) +
                           8);
        kop.push_back(_tableCell(veld.label, kKopCel));
        waarden.push_back(_tableCell(waarde, kCel));
    }
    blokken.push_back(
        std::make_shared<Table>(breedtes, kop, std::vector<std::vector<BlockPtr>>{waarden}, tabelLook()));
    blokken.push_back(spacer(8));

    const QList<BmiVelden> &voedingen = b.voedingen();
    // Without supplies one line of text replaces the tables; the time hint and the question below
    // are printed in both cases.
    if (voedingen.isEmpty()) {
        blokken.push_back(text(m_teksten.label(QStringLiteral("geen_voedingen")), _stijl(9)));
    } else {
        const std::vector<BmiVeld> velden = m_teksten.bijlageBVoedingVelden();
        // Four supplies share a table, and the fields run down its rows. Six supplies give two
        // tables, of which the second has two empty columns.
        for (qsizetype start = 0; start < voedingen.size(); start += 4) {
            std::vector<BlockPtr> kopRij;
            std::vector<std::vector<BlockPtr>> rijen;
            for (const BmiVeld &veld : velden) {
                // The name field supplies the table header, but only when it is the first field;
                // further down the list it would become an ordinary bold row.
                const bool naam = veld.sleutel == QLatin1String("naam");
                const Style s = _stijl(8.5, naam);
                std::vector<BlockPtr> rij{
                    _tableCell(naam ? m_teksten.label(QStringLiteral("kolom_voeding")) : veld.label, s)};
                // Always adds four cells, blank ones past the last supply, so that each row has
                // the five cells that the widths below expect and the columns line up between
                // tables.
                for (qsizetype i = start; i < start + 4; ++i)
                    rij.push_back(i < voedingen.size() ? _tableCell(_voedingWaarde(voedingen[i], veld), s)
                                                       : spacer(0));
                // The supply names head the table, on the table header's fill.
                if (naam && kopRij.empty() && rijen.empty())
                    kopRij = std::move(rij);
                else
                    rijen.push_back(std::move(rij));
            }
            blokken.push_back(std::make_shared<Table>(std::vector<double>{2.6, 1.4, 1.4, 1.4, 1.4},
                                                      std::move(kopRij), std::move(rijen), tabelLook()));
            blokken.push_back(spacer(8));
        }
    }
    blokken.push_back(spacer(6));
    blokken.push_back(text(m_teksten.bijlageBTijdHint(), _stijl(8, false, tekstGrijs)));
    blokken.push_back(spacer(6));
    const BmiVeld lus = m_teksten.bijlageBLusstromen();
    const QString lusWaarde = b.veld(lus.sleutel);
    // The box is ticked only for "Ja". The stored value is printed after the label as well, so
    // "Nee" and an unanswered question, shown as a dash, can be told apart.
    blokken.push_back(_middenRij(
        {{_vinkje(lusWaarde == QLatin1String("Ja")), 8, 0},
         {spacer(0), 6, 0},
         {text(lus.label + QStringLiteral(": ") + (lusWaarde.isEmpty() ? QStringLiteral("-") : lusWaarde),
               _stijl(9)),
          0, 1}}));
    return blokken;
}

std::vector<BlockPtr> BrandmeldPdfExportService::_berekeningen(const BrandmeldInstallatie &b) const
{
    // The results are calculated once, up front; the rest of the method only formats them. A
    // result that could not be calculated is empty and is printed as a dash.
    const BmiBerekeningen r = BmiBerekeningen::voor(b);
    const QString streep = QStringLiteral("-");
    // Builds a titled table of label and value pairs. It compares the printed text with "Nee" to
    // colour it red, so a changed wording in oordeel must be changed here too.
    const auto tabel = [&](const QString &titel, const QString &toelichting,
                           const std::vector<std::pair<QString, QString>> &rijen) -> BlockPtr {
        std::vector<std::vector<BlockPtr>> cellen;
        for (const auto &[label, waarde] : rijen)
            cellen.push_back(
                {_tableCell(label, kCel),
                 _tableCell(waarde,
                            _stijl(8.5, true, waarde == QLatin1String("Nee") ? rood : QColor(Qt::black)))});
        return column({_tabelTitel(titel, toelichting),
                       std::make_shared<Table>(std::vector<double>{3.0, 2.0}, std::vector<BlockPtr>{},
                                               std::move(cellen), tabelLook()),
                       spacer(10)});
    };
    // The unit goes only behind a real number, never behind the dash. The callers pass it with its
    // leading space.
    const auto getal = [&](const std::optional<double> &x, int decimalen,
                           const QString &eenheid = QString()) {
        return x ? bmiFormat(*x, decimalen) + eenheid : streep;
    };
    // Keeps three cases apart: met, not met and not known. The dash makes sure that a missing
    // input does not read as a failure.
    const auto oordeel = [&](const std::optional<bool> &v) {
        return v ? (*v ? QStringLiteral("Ja") : QStringLiteral("Nee")) : streep;
    };
    const auto label = [&](const char *naam) { return m_teksten.label(QLatin1String(naam)); };
    const std::vector<BmiVeld> invoer = m_teksten.bmiBerekeningInvoer();
    // Takes the label from the definition of the input field, so the report and that definition
    // use the same words. An unknown key is printed as it is.
    const auto invoerLabel = [&](const char *sleutel) {
        for (const BmiVeld &v : invoer)
            if (v.sleutel == QLatin1String(sleutel))
                return v.label;
        return QString::fromLatin1(sleutel);
    };

    std::vector<BlockPtr> blokken;
    const QString functie = uitVeld(b, "gebruiksfunctie");
    // Type and make are joined by a space, and an empty one is left out. When both are empty the
    // cell stays blank, without a dash.
    QStringList meetmiddel;
    for (const char *k : {"meetmiddel_type", "meetmiddel_merk"})
        if (!uitVeld(b, k).isEmpty())
            meetmiddel << uitVeld(b, k);
    // The counts are stored as text and converted first; when that gives no number the cell shows
    // a dash.
    blokken.push_back(tabel(
        label("ber_installatiegegevens"), QString(),
        {{invoerLabel("gebruiksfunctie"), functie.isEmpty() ? streep : functie},
         {invoerLabel("aantal_automatische_melders"),
          getal(bmiGetal(uitVeld(b, "aantal_automatische_melders")), 0)},
         {invoerLabel("aantal_handbrandmelders"), getal(bmiGetal(uitVeld(b, "aantal_handbrandmelders")), 0)},
         {invoerLabel("contract_uren"), getal(r.contractUren, 2, QStringLiteral(" uur"))},
         {label("ber_meetmiddel"), meetmiddel.join(QLatin1Char(' '))}}));

    const QString accuToelichting = m_teksten.t(QStringLiteral("tekst.accu_formule")) + QStringLiteral(". ") +
                                    m_teksten.t(QStringLiteral("tekst.accu_toelichting"));
    // Position i in the results belongs to supply i of the installation, and the name below relies
    // on that. Supplies without a result are skipped and get no table.
    for (qsizetype i = 0; i < r.accus.size(); ++i) {
        if (!r.accus[i])
            continue;
        const BmiAccuUitkomst &a = *r.accus[i];
        // A supply without a name field is called by its position, counted from 1.
        const QString *naam = b.voedingen()[i].find(QStringLiteral("naam"));
        // The hours in the result include the half hour of alarm, which has its own row: 24 hours
        // are shown as 23.5 and 0.5. The half hour and the factor are fixed texts here, so they
        // have to be changed together with the calculation.
        blokken.push_back(tabel(
            label("ber_accu") + QLatin1Char(' ') + (naam ? *naam : QString::number(i + 1)), accuToelichting,
            {{label("ber_t"), bmiFormat(a.uren - 0.5, 2) + QStringLiteral(" uur")},
             {label("ber_ir"), bmiFormat(a.ruststroomA, 3) + QStringLiteral(" A")},
             {label("ber_ia"), bmiFormat(a.alarmstroomA, 3) + QStringLiteral(" A")},
             {label("ber_half_uur"), QStringLiteral("0,5 uur")},
             {label("ber_c"), QStringLiteral("1,25")},
             {label("ber_benodigd"), bmiFormat(a.benodigdAh, 2) + QStringLiteral(" Ah")},
             {label("ber_toegepast"), getal(a.toegepastAh, 2, QStringLiteral(" Ah"))},
             {label("ber_accu_voldoet"), oordeel(a.voldoet())}}));
    }

    // The number of hours is a fixed text here as well and does not follow from the result.
    blokken.push_back(tabel(
        label("ber_sb_kop"), m_teksten.t(QStringLiteral("tekst.beschikbaarheid_formule")),
        {{label("ber_m"), r.aantalMelders ? QString::number(*r.aantalMelders) : streep},
         {invoerLabel("melduren_buiten_werking"), getal(r.meldurenBuitenWerking, 2, QStringLiteral(" uur"))},
         {label("ber_uren"), QStringLiteral("8760")},
         {label("ber_sb"), getal(r.beschikbaarheid, 4, QStringLiteral(" %"))},
         {label("ber_sb_voldoet"), oordeel(r.beschikbaarheidVoldoet())}}));

    std::vector<std::pair<QString, QString>> meldingen;
    // Runs the same four rows for both sides. The side completes the label key, as in
    // ber_klasse_intern and ber_klasse_extern. A side without an outcome keeps its rows, with four
    // dashes.
    for (const auto &[kantNaam, uitkomst] : {std::pair{QStringLiteral("intern"), r.meldingenIntern},
                                             std::pair{QStringLiteral("extern"), r.meldingenExtern}}) {
        const QString kant =
            kantNaam; // a plain variable: lambdas cannot capture a structured binding everywhere
        const auto l = [&](const QString &naam) { return m_teksten.label(naam + QLatin1Char('_') + kant); };
        meldingen.push_back({l(QStringLiteral("ber_klasse")), uitkomst ? uitkomst->risicoklasse : streep});
        meldingen.push_back(
            {l(QStringLiteral("ber_ongewenst")), uitkomst ? bmiFormat(uitkomst->ongewenst) : streep});
        meldingen.push_back(
            {l(QStringLiteral("ber_onecht")), uitkomst ? bmiFormat(uitkomst->onecht) : streep});
        // The total is added up here and is not part of the outcome, so it always agrees with the
        // two rows above it.
        meldingen.push_back({l(QStringLiteral("ber_totaal")),
                             uitkomst ? bmiFormat(uitkomst->ongewenst + uitkomst->onecht) : streep});
    }
    blokken.push_back(tabel(label("ber_meldingen_kop"),
                            m_teksten.t(QStringLiteral("tekst.meldingen_toelichting")), meldingen));
    return blokken;
}

BlockPtr BrandmeldPdfExportService::_draadlozeTabel(const BrandmeldInstallatie &b) const
{
    std::vector<std::vector<BlockPtr>> rijen;
    // One filled field is enough to print a component; entirely empty ones are left out.
    for (const BmiDraadlozeComponent &c : b.draadlozeComponenten())
        if (!c.elementNummer().isEmpty() || !c.elementTekst().isEmpty() || !c.datumAccu().isEmpty())
            rijen.push_back({_tableCell(c.elementNummer(), kCel), _tableCell(c.elementTekst(), kCel),
                             _tableCell(c.datumAccu(), kCel)});
    // The message goes in the middle, widest column, with blank cells on both sides so that the
    // row still has three cells.
    if (rijen.empty())
        rijen.push_back(
            {spacer(0), _tableCell(m_teksten.label(QStringLiteral("geen_draadloos")), kCel), spacer(0)});
    return std::make_shared<Table>(
        std::vector<double>{1.2, 3.0, 1.5},
        std::vector<BlockPtr>{_tableCell(m_teksten.label(QStringLiteral("kolom_element_nummer")), kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_element_tekst")), kKopCel),
                              _tableCell(m_teksten.label(QStringLiteral("kolom_datum_accu")), kKopCel)},
        std::move(rijen), tabelLook());
}

std::vector<BlockPtr> BrandmeldPdfExportService::_fotos(const BrandmeldInstallatie &b) const
{
    constexpr double tussen = 12, hoogte = 200;
    // Two columns with a gap of 12 between them fill the content width exactly.
    const double kolom = (inhoudBreedte - tussen) / 2;
    std::vector<BlockPtr> cellen;
    for (qsizetype i = 0; i < b.fotoPaden().size(); ++i) {
        const QString &pad = b.fotoPaden()[i];
        // A path that is empty or whose file is gone is skipped, caption included.
        if (pad.isEmpty() || !QFileInfo(pad).isFile())
            continue;
        // A photo that does not decode leaves its box empty; its caption stays.
        const QImage foto = leesFoto(pad, kolom, hoogte);
        // The caption uses the position in the stored list and not the number printed so far. If
        // the second of three files is gone, the report shows numbers 1 and 3, so a number keeps
        // pointing to the same photo.
        cellen.push_back(
            column({foto.isNull() ? spacer(hoogte) : Image::fromImage(foto, Fit::contain, {.height = hoogte}),
                    spacer(3),
                    text(m_teksten.label(QStringLiteral("foto")) + QLatin1Char(' ') + QString::number(i + 1),
                         kCel, Qt::AlignHCenter)}));
    }
    std::vector<BlockPtr> blokken;
    // Two cells form a row. After an odd number the last row gets a blank right cell, which keeps
    // the photo in the left column at its normal width.
    for (size_t i = 0; i < cellen.size(); i += 2) {
        blokken.push_back(std::make_shared<Row>(
            std::vector<Row::Cell>{{cellen[i], 0, 1},
                                   {spacer(0), tussen, 0},
                                   {i + 1 < cellen.size() ? cellen[i + 1] : spacer(0), 0, 1}}));
        blokken.push_back(spacer(12));
    }
    return blokken;
}

// ---- The body

std::vector<BlockPtr> BrandmeldPdfExportService::_body(const BrandmeldInstallatie &b,
                                                       const Handtekeningen &handtekeningen) const
{
    // These helpers capture by reference, which is fine because they are used only within this
    // method.
    const auto t = [&](const char *sleutel) { return m_teksten.t(QLatin1String(sleutel)); };
    const auto label = [&](const char *naam) { return m_teksten.label(QLatin1String(naam)); };
    // The order of the calls below is the order in print. Nothing is drawn yet: the blocks are
    // collected and handed to the flow of this installation.
    std::vector<BlockPtr> body;
    const auto voeg = [&](BlockPtr blok) { body.push_back(std::move(blok)); };
    const auto ruimte = [&](double h) { body.push_back(spacer(h)); };

    // Cover, block explanations and the annex overview.
    voeg(text(t("tekst.rapport_titel"), _stijl(22, true, blauw)));
    ruimte(2);
    voeg(text(t("tekst.rapport_subtitel"), _stijl(14, true)));
    if (!b.naam().isEmpty())
        voeg(text(b.naam(), _stijl(11)));
    ruimte(12);
    // The keys are numbered from 0 to 4, so the report texts must hold a title and a text for each
    // of these numbers. The same goes for the annex lines below.
    for (int i = 0; i <= 4; ++i) {
        voeg(_sectionTitle(m_teksten.t(QStringLiteral("blok.%1.titel").arg(i)), kKop));
        ruimte(2);
        voeg(_alinea(m_teksten.t(QStringLiteral("blok.%1.tekst").arg(i))));
        ruimte(8);
    }
    for (int i = 0; i <= 4; ++i)
        voeg(text(m_teksten.t(QStringLiteral("bijlagen.%1").arg(i)), _stijl(9)));
    voeg(pageBreak());

    voeg(_sectionTitle(t("tekst.gegevens_titel"), kSectieTitel, 6));
    voeg(_gegevensTabel(b));
    voeg(pageBreak());

    // BMI findings and judgement.
    voeg(_eisenTabel(b, m_teksten.bmiDeelA()));
    ruimte(10);
    voeg(_lijstTabel(b, m_teksten.bmiRestpunten()));
    ruimte(10);
    voeg(_eisenTabel(b, m_teksten.bmiDeelB()));
    ruimte(10);
    voeg(_lijstTabel(b, m_teksten.bmiAdvies()));
    ruimte(10);
    voeg(_verklaring(t("tekst.bmi_verklaring_opsteller")));
    // The first key is the label above the name; the other two are the fields with the name and
    // the date. The name field also selects the signature.
    voeg(ondertekening(b, handtekeningen, QStringLiteral("naam_opsteller_bmi"),
                       QStringLiteral("bmi_opsteller_naam"), QStringLiteral("bmi_opsteller_datum")));
    ruimte(14);
    voeg(_sectionTitle(t("tekst.bmi_oordeel_titel"), kSectieTitel, 6));
    voeg(_verklaring(t("tekst.bmi_oordeel_verklaring")));
    // The judgement has its own name and date fields, so it can be signed by someone other than
    // the author of the findings.
    voeg(ondertekening(b, handtekeningen, QStringLiteral("onderhoudsdeskundige"),
                       QStringLiteral("bmi_oordeel_naam"), QStringLiteral("bmi_oordeel_datum")));
    ruimte(6);
    voeg(_alinea(t("tekst.bmi_oordeel_toelichting")));
    ruimte(6);
    voeg(_alinea(t("tekst.bmi_oordeel_nominaal")));
    voeg(pageBreak());

    // OAI findings and judgement.
    voeg(_eisenTabel(b, m_teksten.oaiDeelA()));
    ruimte(10);
    voeg(_lijstTabel(b, m_teksten.oaiRestpunten()));
    ruimte(10);
    voeg(_eisenTabel(b, m_teksten.oaiDeelB()));
    ruimte(10);
    voeg(_lijstTabel(b, m_teksten.oaiAdvies()));
    ruimte(10);
    // This part follows the same order as the BMI part, but with its own texts and fields, so
    // signing one does not sign the other.
    voeg(_verklaring(t("tekst.oai_verklaring_opsteller")));
    voeg(ondertekening(b, handtekeningen, QStringLiteral("naam_opsteller_oai"),
                       QStringLiteral("oai_opsteller_naam"), QStringLiteral("oai_opsteller_datum")));
    ruimte(14);
    voeg(_sectionTitle(t("tekst.oai_oordeel_titel"), kSectieTitel, 6));
    voeg(_verklaring(t("tekst.oai_oordeel_verklaring")));
    voeg(ondertekening(b, handtekeningen, QStringLiteral("onderhoudsdeskundige"),
                       QStringLiteral("oai_oordeel_naam"), QStringLiteral("oai_oordeel_datum")));
    ruimte(6);
    voeg(_alinea(t("tekst.oai_oordeel_toelichting")));
    voeg(pageBreak());

    // Annexes A and B, the calculations.
    voeg(_sectionTitle(t("tekst.bijlage_a_titel").toUpper(), kSectieTitel, 6));
    // The risk classes travel as the extra block and end up inside the first row of this table, so
    // they have no heading of their own.
    voeg(_eisenTabel(b, m_teksten.bijlageA(), _risicoklassen(b)));
    ruimte(8);
    voeg(_sectionTitle(label("opmerking_kop"), kKop));
    voeg(_alinea(t("tekst.bijlage_a_opmerking")));
    voeg(pageBreak());

    voeg(_sectionTitle(t("tekst.bijlage_b_titel").toUpper(), kSectieTitel, 6));
    // Non-const references, so that the blocks can be moved out of the returned list.
    for (BlockPtr &blok : _bijlageB(b))
        voeg(std::move(blok));
    voeg(pageBreak());

    voeg(_sectionTitle(t("tekst.berekeningen_titel").toUpper(), kSectieTitel, 6));
    for (BlockPtr &blok : _berekeningen(b))
        voeg(std::move(blok));
    voeg(pageBreak());

    // Annexes C, D and E.
    voeg(_sectionTitle(t("tekst.bijlage_c_titel").toUpper(), kSectieTitel, 6));
    // The same table serves annexes C and D; the last argument is the heading of its first column,
    // which differs per annex.
    voeg(_sturingenTabel(b, m_teksten.bijlageC(), label("kolom_paragraaf_c")));
    ruimte(10);
    voeg(_sectionTitle(t("tekst.bijlage_c_toelichting_titel"), kKop));
    ruimte(2);
    voeg(_alinea(t("tekst.bijlage_c_toelichting")));
    voeg(pageBreak());

    voeg(_sectionTitle(t("tekst.bijlage_d_titel").toUpper(), kSectieTitel, 6));
    voeg(_sturingenTabel(b, m_teksten.bijlageD(), label("kolom_paragraaf_d")));
    ruimte(2);
    // The marker is fixed here, while the text behind it comes from the report texts.
    voeg(text(QStringLiteral("(**) ") + t("tekst.bijlage_d_voetnoot"), _stijl(7.5)));
    ruimte(10);
    voeg(_sectionTitle(t("tekst.bijlage_d_toelichting_titel"), kKop));
    ruimte(2);
    voeg(text(label("meldingsplicht"), _stijl(9, false, Qt::black, true)));
    voeg(_alinea(t("tekst.bijlage_d_meldingsplicht")));
    // Annex E follows on the same page as annex D when there is room, whereas annexes A to D start
    // on a new page.
    ruimte(16);

    voeg(_sectionTitle(t("tekst.bijlage_e_titel").toUpper(), kSectieTitel, 6));
    voeg(_draadlozeTabel(b));

    std::vector<BlockPtr> fotos = _fotos(b);
    // The page break and the title depend on there being a photo, so a report without photos does
    // not end with an empty page.
    if (!fotos.empty()) {
        voeg(pageBreak());
        voeg(_sectionTitle(t("tekst.fotos_titel"), kSectieTitel, 6));
        for (BlockPtr &blok : fotos)
            voeg(std::move(blok));
    }
    return body;
}
