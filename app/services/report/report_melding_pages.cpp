// The dangerous-situation notice: two pages per "Rd" defect, as a section of the full report
// (after a cover page) and as a stand-alone PDF of one defect.
#include "services/report/report_melding_pages.h"

#include "models/defect.h"
#include "services/photos/photo_service.h"
#include "services/report/report_engine.h"
#include "utils/postcode_plaats.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMutex>
#include <QStringList>
#include <optional>
#include <vector>

#include <QPainter>
#include <deque>

using namespace report;

namespace {

// The margin inside the sheet, in points. The PDF page itself has none, so the fixed arrangement
// keeps this distance on its own, and its column is the A4 width less 56 pt.
constexpr double kRand = 28;
constexpr double kKolom = pdf::kA4Width - 2 * kRand;
const QColor kKaderKleur(0xBD, 0xBD, 0xBD);
const QColor kBalkKleur(0xF4, 0x43, 0x36);

// The width of the text on a single line. The extra point is slack, so that a cell of this width
// does not wrap its text over a rounding difference.
double natuurlijkeBreedte(const QString &tekst, const pdf::Style &s)
{
    return QFontMetricsF(s.font(), pdf::measureDevice()).horizontalAdvance(tekst) + 1;
}

// True only for a path that is set, not empty and present on disk. A photo or logo whose file is
// gone therefore counts as absent and is left out without an error.
bool bestaat(const std::optional<QString> &pad)
{
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

// Space between a signature and its box.
constexpr double kInzet = 6;

// A signature (PNG or JPEG bytes) as ink alone: the pads store the strokes on white, some without
// any transparency, so the paper (near-white pixels) becomes transparent and every signature lies
// on its box alike. The same bytes give the same picture, so a signature on every notice of a
// report is stored once. Null for bytes that are no such picture.
QImage inkt(const QByteArray &bytes)
{
    // The cache is shared by all threads. The lock is held during decoding too, so two threads
    // with the same signature do not both do the work.
    static QMutex mutex;
    static std::deque<std::pair<QByteArray, QImage>> recent;
    constexpr size_t kOnthouden = 8;
    QMutexLocker lock(&mutex);
    // Compares the full bytes, not a hash. A hit returns an image that shares its pixels with the
    // cached one, and it does not move to the front, so entries leave in order of arrival and not
    // of last use.
    for (const auto &[bekend, beeld] : recent)
        if (bekend == bytes)
            return beeld;
    // The format follows from the leading bytes and is named to the decoder, so other image types
    // Qt can read are refused.
    const bool png = bytes.startsWith("\x89PNG");
    const bool jpeg = bytes.startsWith("\xFF\xD8");
    QImage beeld;
    if (png || jpeg)
        beeld.loadFromData(bytes, png ? "PNG" : "JPEG");
    // A failure is not cached; the same bytes are tried again on the next call.
    if (beeld.isNull())
        return beeld;
    // The loop below treats each line as an array of QRgb and sets alpha, which needs 32-bit
    // pixels with an alpha channel that is not premultiplied. A JPEG arrives without one.
    beeld = beeld.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < beeld.height(); ++y) {
        auto *regel = reinterpret_cast<QRgb *>(beeld.scanLine(y));
        // All three channels must reach 245: (250, 250, 250) becomes transparent, while light
        // yellow (250, 250, 200) stays. Other pixels keep the alpha they had.
        for (int x = 0; x < beeld.width(); ++x)
            if (qRed(regel[x]) >= 245 && qGreen(regel[x]) >= 245 && qBlue(regel[x]) >= 245)
                regel[x] = qRgba(255, 255, 255, 0);
    }
    // The newest entry goes in front and the oldest drops off the back, so at most eight
    // signatures stay in memory.
    recent.emplace_front(bytes, beeld);
    if (recent.size() > kOnthouden)
        recent.pop_back();
    return beeld;
}

// A box with a 1 pt grey border and the given inner space.
pdf::BlockPtr kader(pdf::BlockPtr inhoud, QMarginsF binnen, std::optional<double> hoogte,
                    QColor achtergrond = Qt::transparent)
{
    pdf::Box::Look look;
    look.background = achtergrond;
    look.border = kKaderKleur;
    look.borderWidth = 1;
    look.padding = binnen;
    look.height = hoogte;
    return std::make_shared<pdf::Box>(std::move(inhoud), look);
}

// What both pages show, gathered once.
struct Melding
{
    // Both references belong to the caller, so a Melding may not outlive the call that makes it.
    // The struct is filled by position: a member added or moved here has to be added or moved in
    // _buildMeldingGevaarlijkeSituatiePages as well, since two swapped strings would still
    // compile.
    const ReportContext &s;
    const Defect &defect;
    qint64 nummer;
    GeneralData gd;
    QString projectnummer;
    std::optional<QByteArray> logo;
    // Ready-made text, used in the page header as well as in the date row by the signatures, so
    // the two show the same day.
    QString printdatum;
    QString meldingTekst;
    QString naamInspecteur;
    // The signatures are held as base64 text; sigBox() decodes them. An empty string means not
    // signed.
    QString handtekeningInspecteur;
    QString naamKlant;
    QString handtekeningKlant;
    QString ivNaam;
    QString ivTelefoon;
    QString opmerkingen;

    // For texts without placeholders; the page number needs values and calls _t() itself.
    QString t(const char *sleutel) const { return _t(s, QString::fromLatin1(sleutel)); }

    // The colon has a cell of its own, as wide as its text, so the colons line up below each other
    // and a wrapped value continues to the right of them. An empty value still prints its label.
    pdf::BlockPtr lv(const QString &label, const QString &waarde) const
    {
        const pdf::Style negen = _stijl(9);
        const QString dubbelepunt = QStringLiteral(": ");
        auto rij = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
            {pdf::text(label, negen), 110, 0},
            {pdf::text(dubbelepunt, negen), natuurlijkeBreedte(dubbelepunt, negen), 0},
            {pdf::text(waarde, negen), 0, 1},
        });
        return pdf::padding(rij, 0, 0, 0, 2);
    }

    pdf::BlockPtr kopje(const QString &tekst) const { return _tekstMetSymbolen(s, tekst, _stijl(11, true)); }

    pdf::BlockPtr blokKop(const QString &tekst) const
    {
        return pdf::padding(_tekstMetSymbolen(s, tekst, _stijl(10.5, true)), 0, 10, 0, 3);
    }

    // The numbers are parameters because the header is built more than once: first with assumed
    // numbers to measure and lay out, later with the real ones.
    pdf::BlockPtr pageHeader(int pagina, int totaal) const
    {
        const QString paginaTekst = _t(s, QStringLiteral("mg.pagina_nr"),
                                       {{QStringLiteral("pagina"), QString::number(pagina)},
                                        {QStringLiteral("totaal"), QString::number(totaal)}});
        auto links = pdf::column({
            pdf::text(t("mg.titel"), _stijl(20, false, Qt::black, true)),
            pdf::spacer(6),
            lv(t("mg.projectnummer"), projectnummer),
            lv(t("mg.printdatum"), printdatum),
            lv(t("mg.pagina"), paginaTekst),
        });
        // The logo cell is added only when there is a logo; without it the texts take the full
        // width. The box of 72 pt is the logo's 56 pt plus 8 pt above and below.
        std::vector<pdf::Row::Cell> cellen{{links, 0, 1}};
        if (logo)
            cellen.push_back({kader(pdf::Image::fromBytes(*logo, pdf::Fit::contain, pdf::ImageSize{56.0}),
                                    QMarginsF(8, 8, 8, 8), 72, Qt::white),
                              110, 0});
        return std::make_shared<pdf::Row>(std::move(cellen));
    }

    pdf::BlockPtr opdrachtgever() const
    {
        return pdf::column({
            blokKop(t("mg.opdrachtgever")),
            lv(t("mg.naam_bedrijf"), gd.clientCompany()),
            lv(t("mg.contactpersoon"), gd.clientContact()),
            lv(t("mg.telefoonnummer"), gd.clientPhone()),
            lv(t("mg.mail"), gd.clientEmail()),
            lv(t("mg.adres"), gd.clientAddress()),
            lv(t("mg.plaats"), combineerPostcodePlaats(gd.clientPostalCode(), gd.clientCity())),
        });
    }

    // Both arrangements ask this before they build the block. With neither name nor phone,
    // installatieverantwoordelijke() would return a heading with nothing under it.
    bool toontIv() const { return !ivNaam.isEmpty() || !ivTelefoon.isEmpty(); }

    pdf::BlockPtr installatieverantwoordelijke() const
    {
        // Unlike the other address blocks, this one skips the line of an empty field.
        std::vector<pdf::BlockPtr> b{blokKop(t("mg.iv"))};
        if (!ivNaam.isEmpty())
            b.push_back(lv(t("mg.naam"), ivNaam));
        if (!ivTelefoon.isEmpty())
            b.push_back(lv(t("mg.telefoonnummer"), ivTelefoon));
        return pdf::column(std::move(b));
    }

    pdf::BlockPtr inspectieadres() const
    {
        return pdf::column({
            blokKop(t("mg.inspectieadres")),
            lv(t("mg.adres"), gd.inspectionAddressStreet()),
            lv(t("mg.plaats"),
               combineerPostcodePlaats(gd.inspectionAddressPostalCode(), gd.inspectionAddressCity())),
            lv(t("mg.contactpersoon"), gd.inspectionAddressContact()),
            lv(t("mg.telefoonnummer"), gd.inspectionAddressPhone()),
            lv(t("mg.mail"), gd.inspectionAddressEmail()),
        });
    }

    pdf::BlockPtr inspectiebedrijf() const
    {
        return pdf::column({
            blokKop(t("mg.uitgevoerd_door")),
            lv(t("mg.naam_bedrijf"), gd.inspectorCompany()),
            lv(t("mg.adres"), gd.inspectorAddress()),
            lv(t("mg.plaats"), combineerPostcodePlaats(gd.inspectorPostalCode(), gd.inspectorCity())),
            lv(t("mg.telefoon"), gd.inspectorPhone()),
            lv(t("mg.email"), gd.inspectorEmail()),
        });
    }

    pdf::BlockPtr tekst() const { return pdf::text(meldingTekst, _stijl(9)); }

    pdf::BlockPtr classificatiebalk() const
    {
        // White text, to be read on the red bar. The two cells have equal shares, with the number
        // against the left edge and the classification against the right.
        const pdf::Style wit = _stijl(13, true, Qt::white);
        auto rij = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
            {pdf::text(QString::number(nummer), wit), 0, 1},
            {pdf::text(defect.classification().toLower(), wit, Qt::AlignRight), 0, 1},
        });
        pdf::Box::Look look;
        look.background = kBalkKleur;
        look.padding = QMarginsF(8, 7, 8, 7);
        return std::make_shared<pdf::Box>(rij, look);
    }

    bool heeftFoto() const { return bestaat(defect.photo1Path()) || bestaat(defect.photo2Path()); }

    pdf::BlockPtr fotoRij(double hoogte) const
    {
        // Keeps each photo's own number with its path, so that an error about the second photo
        // still says 2 when the first is absent.
        std::vector<std::pair<int, QString>> fotos;
        if (bestaat(defect.photo1Path()))
            fotos.push_back({1, *defect.photo1Path()});
        if (bestaat(defect.photo2Path()))
            fotos.push_back({2, *defect.photo2Path()});
        std::vector<pdf::Row::Cell> cellen;
        for (size_t i = 0; i < fotos.size(); ++i) {
            const auto &[fotoNummer, pad] = fotos[i];
            // The file name is filled in last, so a "%1" within it is not taken for a placeholder.
            // Only the name is shown, not the folder.
            const QString melding = QStringLiteral("Foto %1 van constatering %2 kan niet worden gelezen: %3")
                                        .arg(fotoNummer)
                                        .arg(nummer)
                                        .arg(QFileInfo(pad).fileName());
            std::shared_ptr<pdf::Image> foto;
            try {
                // The box takes 6 pt above and below the photo, so a row of 190 pt gives a photo
                // of 178 pt. The lower limit matters in a free layout, where a block can be less
                // than 12 pt high.
                foto =
                    pdf::Image::fromFile(pad, pdf::Fit::contain, pdf::ImageSize{std::max(0.0, hoogte - 12)});
            } catch (const pdf::ReportException &) {
                // Replaces the general read error by one that names the photo and the defect. It
                // ends the whole notice; a photo that exists but cannot be read is not skipped.
                throw pdf::ReportException(melding);
            }
            foto->setFoutmelding(melding);
            pdf::Box::Look look;
            look.background = Qt::white;
            look.padding = QMarginsF(6, 6, 6, 6);
            look.height = hoogte;
            pdf::BlockPtr doos = std::make_shared<pdf::Box>(foto, look);
            // Each of two photos gives up 6 pt on its inner side, which makes a gap of 12 pt and
            // keeps both equally wide. A single photo uses the full width.
            if (fotos.size() == 2)
                doos = i == 0 ? pdf::padding(doos, 0, 0, 6, 0) : pdf::padding(doos, 6, 0, 0, 0);
            cellen.push_back({doos, 0, 1});
        }
        // Without photos this is a row with no cells, so callers check heeftFoto() first.
        return std::make_shared<pdf::Row>(std::move(cellen));
    }

    bool heeftOmschrijving() const
    {
        return !defect.description().isEmpty() || !defect.toelichting().isEmpty();
    }

    pdf::BlockPtr omschrijving() const
    {
        // With neither text the column stays empty. The fixed arrangement adds it without asking,
        // while the free one checks heeftOmschrijving() first.
        std::vector<pdf::BlockPtr> b;
        if (!defect.description().isEmpty())
            b.push_back(pdf::text(defect.description(), _stijl(9)));
        if (!defect.toelichting().isEmpty()) {
            b.push_back(pdf::spacer(4));
            b.push_back(lv(t("mg.toelichting"), defect.toelichting()));
        }
        return pdf::column(std::move(b));
    }

    pdf::BlockPtr opmerkingenBlok(double breedte, double hoogte) const
    {
        pdf::Box::Look look;
        look.background = Qt::white;
        look.padding = QMarginsF(6, 6, 6, 6);
        // The height is that of the box alone; the heading and the 4 pt under it come on top. The
        // box is also drawn when there are no remarks.
        look.height = hoogte;
        auto doos = std::make_shared<pdf::Box>(
            opmerkingen.isEmpty() ? pdf::spacer(0) : pdf::text(opmerkingen, _stijl(9)), look);
        return pdf::column({kopje(t("mg.opmerkingen")), pdf::spacer(4),
                            std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{{doos, breedte, 0}})});
    }

    pdf::BlockPtr datumRij() const
    {
        const QString titel = t("mg.datum");
        pdf::BlockPtr kop = kopje(titel);
        // Measured at a width far beyond the title's, so the result is the height of one line.
        const double kopHoogte = kop->measure(1000);
        // Title and date box are centred on each other through padding at their top. With a title
        // of 14 pt the row is 22 pt high, the title moves down (22 - 14) / 2 = 4 pt and the box 0.
        // A title above 22 pt makes the row higher and moves the box instead. The 22 here has to
        // stay equal to the height given to the box.
        const double rijHoogte = std::max(22.0, kopHoogte);
        auto vak = kader(pdf::text(printdatum, _stijl(9)), QMarginsF(5, 3, 5, 3), 22);
        return std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
            {pdf::padding(kop, 0, (rijHoogte - kopHoogte) / 2, 0, 0),
             natuurlijkeBreedte(titel, _stijl(11, true)), 0},
            {pdf::spacer(0), 8, 0},
            {pdf::padding(vak, 0, (rijHoogte - 22) / 2, 0, 0), 130, 0},
            {pdf::spacer(0), 0, 1},
        });
    }

    // The signature box; `wie` names the signature when it cannot be read.
    pdf::BlockPtr sigBox(const QString &handtekening, const QString &wie) const
    {
        // An unsigned notice is valid: it gets an empty box of the same size.
        pdf::BlockPtr inhoud = pdf::spacer(0);
        if (!handtekening.isEmpty()) {
            // One error for the failures below: text that is no base64, base64 of nothing, and
            // bytes that are no readable PNG or JPEG.
            const pdf::ReportException fout(
                QStringLiteral("Handtekening van %1 bij melding %2 kan niet worden gelezen.")
                    .arg(wie)
                    .arg(nummer));
            // By default Qt skips invalid base64 characters, which would turn damaged text into
            // other bytes; with this option decoding fails instead. Characters outside Latin-1
            // become "?", which is invalid too.
            const QByteArray::FromBase64Result bytes = QByteArray::fromBase64Encoding(
                handtekening.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!bytes || bytes.decoded.isEmpty())
                throw fout;
            const QImage beeld = inkt(bytes.decoded);
            if (beeld.isNull())
                throw fout;
            // The box of 90 pt less its inner space on two sides leaves 90 - 12 = 78 pt for the
            // signature.
            inhoud = pdf::Image::fromImage(beeld, pdf::Fit::contain, pdf::ImageSize{90.0 - 2 * kInzet});
        }
        return kader(inhoud, QMarginsF(kInzet, kInzet, kInzet, kInzet), 90);
    }

    // Both signatories go through here, so their name and signature boxes have the same sizes and
    // line up when the columns stand side by side. `wie` is used only in the error text.
    pdf::BlockPtr ondertekenaar(const QString &titel, const QString &naam, const QString &handtekening,
                                const QString &wie) const
    {
        return pdf::column({
            kopje(titel),
            pdf::spacer(4),
            kader(pdf::text(naam, _stijl(9)), QMarginsF(5, 3, 5, 3), 22),
            pdf::spacer(8),
            kopje(t("mg.handtekening")),
            pdf::spacer(4),
            sigBox(handtekening, wie),
        });
    }

    pdf::BlockPtr inspecteur() const
    {
        return ondertekenaar(t("mg.naam_inspecteur"), naamInspecteur, handtekeningInspecteur,
                             QStringLiteral("de inspecteur"));
    }

    pdf::BlockPtr klant() const
    {
        return ondertekenaar(t("mg.naam_klant"), naamKlant, handtekeningKlant, QStringLiteral("de klant"));
    }
};

} // namespace

pdf::PageSetup report::_meldingPaginaFrame()
{
    pdf::PageSetup frame;
    // The notice colours the sheet up to its edges, so the page may have no margins; the blocks
    // bring their own.
    frame.margins = QMarginsF(0, 0, 0, 0);
    return frame;
}

QString report::_meldingStandaardTekst(const ReportContext &ctx, const MeldingWaarden &waarden)
{
    QString tekst = _t(ctx, QStringLiteral("mg.standaardtekst"));
    // Runs before the tags are filled in, because the phrase is found by its literal tag. It goes
    // out whole, as filling in an empty address would leave a sentence that ends in "op de
    // locatie". A text that words this differently is left as it is.
    if (waarden.adres.isEmpty())
        tekst.remove(QStringLiteral(" op de locatie [INSPECTIE ADRES]"));
    tekst = vulMeldingTags(tekst, waarden);
    // The paragraph about mail is added only when there is a company to name, after a blank line.
    if (!waarden.bedrijf.isEmpty())
        tekst += QStringLiteral("\n\n") +
                 vulMeldingTags(_t(ctx, QStringLiteral("mg.standaardtekst_mail")), waarden);
    return tekst;
}

std::vector<pdf::BlockPtr> report::_buildMeldingGevaarlijkeSituatiePages(
    const ReportContext &ctx, const std::optional<CompanyDetails> &companyDetails, const Defect &defect,
    qint64 nummer, const std::optional<GeneralData> &generalData, const QString &handtekeningInspecteur,
    const QString &handtekeningKlant, const QString &meldingTekst, const QString &naamInspecteur,
    const QString &naamKlant, const std::optional<TitlePage> &titlePage,
    const QString &installatieverantwoordelijkeNaam, const QString &installatieverantwoordelijkeTelefoon,
    const QString &opmerkingen)
{
    // The order here is that of the members. Without general data an empty record stands in, so
    // the address blocks print their labels with whatever defaults it holds. The logo starts out
    // absent and is read below.
    Melding m{ctx,
              defect,
              nummer,
              generalData.value_or(GeneralData(0)),
              titlePage ? titlePage->projectNumber() : QString(),
              std::nullopt,
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
              meldingTekst,
              naamInspecteur,
              handtekeningInspecteur,
              naamKlant,
              handtekeningKlant,
              installatieverantwoordelijkeNaam,
              installatieverantwoordelijkeTelefoon,
              opmerkingen};
    // No company details, no path or a missing file all give a notice without a logo.
    if (companyDetails && bestaat(companyDetails->logoPath()))
        m.logo = pdf::readLogo(*companyDetails->logoPath());

    const QColor kleur = QColor::fromRgba(ctx.opmaak.meldingKleur());
    // Puts the content on a full A4 sheet, over a background in the notice colour. Fixed content
    // is placed inside the margins, while free content gets the whole sheet because its blocks
    // carry their own positions. The colour is copied into the painting function, which can run
    // after this function has returned.
    const auto pagina = [&](pdf::BlockPtr inhoud, bool vrij) -> pdf::BlockPtr {
        auto achtergrond = std::make_shared<pdf::Canvas>(
            pdf::kA4Height, [kleur](QPainter &p, const QRectF &r) { p.fillRect(r, kleur); });
        const QRectF vast(kRand, kRand, kKolom, pdf::kA4Height - 2 * kRand);
        const QRectF heel(0, 0, pdf::kA4Width, pdf::kA4Height);
        return std::make_shared<pdf::Stack>(
            std::vector<pdf::Stack::Layer>{{heel, achtergrond}, {vrij ? heel : vast, std::move(inhoud)}},
            pdf::kA4Height);
    };

    // Each of the two pages runs on over as many pages as its text needs; every page carries the
    // header with its number among all pages of the notice.
    struct Deel
    {
        // Tells which of the two lists below is filled; aantal() and the loop at the end go by it.
        bool vrij = false;
        std::vector<VrijePagina> vrijePaginas;   // free layout
        std::vector<pdf::BlockPtr> vastePaginas; // fixed arrangement, below the header
        double kopAfstand = 0;
        size_t aantal() const { return vrij ? vrijePaginas.size() : vastePaginas.size(); }
    };
    // The real total is known only after both parts are laid out, yet the layout needs the
    // header's height. It is therefore measured with sample numbers, on the understanding that the
    // page text takes as many lines with the real ones.
    const double kopHoogte = m.pageHeader(1, 2)->measure(kKolom);
    // The fixed arrangement: `romp` fills the pages, `slot` closes the last one.
    const auto vast = [&](pdf::BlockPtr romp, pdf::BlockPtr slot, double kopAfstand) {
        Deel d;
        d.kopAfstand = kopAfstand;
        // What remains of the sheet after both margins, the header and the distance under it. The
        // final loop stacks the same parts, so a change there has to be made here as well.
        const double ruimte = pdf::kA4Height - 2 * kRand - kopHoogte - kopAfstand;
        // The closing part is measured as a whole and is not split.
        const double slotHoogte = slot ? slot->measure(kKolom) : 0;
        pdf::BlockPtr rest = std::move(romp);
        // Each round fills one page. The limit ends the loop even if a split makes no progress.
        for (int ronde = 0; ronde < 500; ++ronde) {
            const double nodig = rest ? rest->measure(kKolom) : 0;
            // The last page: either nothing is left, or the rest fits together with the closing
            // part. This also holds in the first round, so a short notice takes one page and an
            // empty body still gives one.
            if (!rest || nodig + slotHoogte <= ruimte) {
                std::vector<pdf::BlockPtr> laatste;
                if (rest)
                    laatste.push_back(rest);
                if (slot)
                    laatste.push_back(slot);
                d.vastePaginas.push_back(pdf::column(std::move(laatste)));
                return d;
            }
            // Text that fits the page but not with the closing part leaves some lines for it.
            const double plek = nodig <= ruimte ? std::max(ruimte - slotHoogte, 0.0) : ruimte;
            pdf::Split split = rest->split(kKolom, plek, true);
            // If nothing can be placed in the reduced room, the full page is tried before moving
            // on.
            if (!split.head)
                split = rest->split(kKolom, ruimte, true);
            if (split.head)
                d.vastePaginas.push_back(split.head);
            // Null once everything is placed; the next round then gives the closing part a page of
            // its own.
            rest = split.tail;
        }
        // Reached only when the rounds run out; the closing part still gets its page.
        d.vastePaginas.push_back(slot ? slot : pdf::spacer(0));
        return d;
    };
    const auto vrij = [&](const QString &layout, BlokBouwers bouwers) {
        Deel d;
        d.vrij = true;
        VrijVervolg vervolg;
        // The header comes back on each further page, and the running text continues below it.
        vervolg.herhaald = QStringList{QStringLiteral("kop")};
        vervolg.boven = kRand;
        vervolg.onder = kRand;
        // Remarks, date and both signatures move to a further page together, so that a signature
        // does not end up apart from what is signed.
        vervolg.samen = QStringList{QStringLiteral("opmerkingen"), QStringLiteral("datum"),
                                    QStringLiteral("inspecteur"), QStringLiteral("klant")};
        d.vrijePaginas = _vrijeLayoutPaginas(ctx, layout, bouwers, pdf::kA4Width, pdf::kA4Height, vervolg);
        return d;
    };

    // Page 1: the parties and the notice text.
    Deel deel1;
    if (ctx.opmaak.isVrij(QStringLiteral("melding_p1"))) {
        // The keys are the block names the saved layout refers to, so they cannot be renamed
        // freely. A builder that returns null leaves its block empty. The builders refer to the
        // local `m`, which works because they are run within vrij().
        BlokBouwers b;
        // The numbers are provisional; the loop at the end replaces this block on each page.
        b[QStringLiteral("kop")] = [&](double w, double) { return _pasIn({m.pageHeader(1, 2)}, w); };
        b[QStringLiteral("opdrachtgever")] = [&](double w, double) { return _pasIn({m.opdrachtgever()}, w); };
        b[QStringLiteral("installatieverantwoordelijke")] = [&](double w, double) -> pdf::BlockPtr {
            return m.toontIv() ? _pasIn({m.installatieverantwoordelijke()}, w) : nullptr;
        };
        b[QStringLiteral("inspectieadres")] = [&](double w, double) {
            return _pasIn({m.inspectieadres()}, w);
        };
        b[QStringLiteral("inspectiebedrijf")] = [&](double w, double) {
            return _pasIn({m.inspectiebedrijf()}, w);
        };
        b[QStringLiteral("meldingstekst")] = [&](double w, double) -> pdf::BlockPtr {
            return m.meldingTekst.isEmpty() ? nullptr : _pasIn({m.tekst()}, w);
        };
        deel1 = vrij(QStringLiteral("melding_p1"), b);
    } else {
        std::vector<pdf::BlockPtr> k{m.opdrachtgever()};
        if (m.toontIv())
            k.push_back(m.installatieverantwoordelijke());
        k.push_back(m.inspectieadres());
        k.push_back(m.inspectiebedrijf());
        k.push_back(pdf::spacer(20));
        // The notice text comes last in the body, so a long one runs on over further pages after
        // the address blocks.
        if (!m.meldingTekst.isEmpty())
            k.push_back(m.tekst());
        // Page 1 has no closing part, so its last page just holds what is left.
        deel1 = vast(pdf::column(std::move(k)), nullptr, 16);
    }

    // Page 2: the defect, the remarks and the signatures.
    Deel deel2;
    if (ctx.opmaak.isVrij(QStringLiteral("melding_p2"))) {
        BlokBouwers b;
        b[QStringLiteral("kop")] = [&](double w, double) { return _pasIn({m.pageHeader(2, 2)}, w); };
        b[QStringLiteral("classificatie")] = [&](double w, double) {
            return _pasIn({m.classificatiebalk()}, w);
        };
        // The one builder that uses the height and not the width: the photos are made to fill the
        // block, so they are not put through _pasIn.
        b[QStringLiteral("fotos")] = [&](double, double h) -> pdf::BlockPtr {
            return m.heeftFoto() ? m.fotoRij(h) : nullptr;
        };
        b[QStringLiteral("omschrijving")] = [&](double w, double) -> pdf::BlockPtr {
            return m.heeftOmschrijving() ? _pasIn({m.omschrijving()}, w) : nullptr;
        };
        b[QStringLiteral("opmerkingen")] = [&](double w, double h) {
            // Of the block's height, 19 pt is kept for the heading and the space under it: a block
            // of 100 pt gets a box of 81. A block of 30 pt gets the minimum of 20, and _pasIn can
            // then scale the whole down.
            return _pasIn({m.opmerkingenBlok(w, std::max(20.0, h - 19))}, w);
        };
        b[QStringLiteral("datum")] = [&](double w, double) { return _pasIn({m.datumRij()}, w); };
        b[QStringLiteral("inspecteur")] = [&](double w, double) { return _pasIn({m.inspecteur()}, w); };
        b[QStringLiteral("klant")] = [&](double w, double) { return _pasIn({m.klant()}, w); };
        deel2 = vrij(QStringLiteral("melding_p2"), b);
    } else {
        std::vector<pdf::BlockPtr> k{m.classificatiebalk(), pdf::spacer(14)};
        if (m.heeftFoto()) {
            k.push_back(m.fotoRij(190));
            k.push_back(pdf::spacer(8));
        }
        k.push_back(m.omschrijving());
        // Handed over apart from the body, so that remarks, date and signatures stay whole and
        // close the last page, however long the description is. The signature columns share the
        // width left beside the gap of 20 pt.
        pdf::BlockPtr slot = pdf::column({
            pdf::spacer(14),
            m.opmerkingenBlok(kKolom, 55),
            pdf::spacer(16),
            m.datumRij(),
            pdf::spacer(12),
            std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
                {m.inspecteur(), 0, 1},
                {pdf::spacer(0), 20, 0},
                {m.klant(), 0, 1},
            }),
        });
        deel2 = vast(pdf::column(std::move(k)), slot, 14);
    }

    // Both parts are laid out by now, so the numbering can run through: with two pages for the
    // first part and one for the second, the headers read 1 of 3, 2 of 3 and 3 of 3.
    const int totaal = int(deel1.aantal() + deel2.aantal());
    std::vector<pdf::BlockPtr> paginas;
    int paginaNummer = 0;
    for (Deel *d : {&deel1, &deel2}) {
        for (size_t i = 0; i < d->aantal(); ++i) {
            ++paginaNummer;
            if (d->vrij) {
                // A copy of the page, so that changing its header leaves the layout result alone.
                VrijePagina p = d->vrijePaginas[i];
                // Builds the header again with the real numbers, at the width of its own layer,
                // and leaves the position as the layout set it.
                for (VrijeLaag &laag : p)
                    if (laag.sleutel == QLatin1String("kop"))
                        laag.blok = _pasIn({m.pageHeader(paginaNummer, totaal)}, laag.rect.width());
                paginas.push_back(pagina(_vrijePagina(p, pdf::kA4Height), true));
            } else {
                // Header, distance and content, in the heights that `ruimte` was worked out with.
                paginas.push_back(pagina(pdf::column({m.pageHeader(paginaNummer, totaal),
                                                      pdf::spacer(d->kopAfstand), d->vastePaginas[i]}),
                                         false));
            }
        }
    }
    return paginas;
}
