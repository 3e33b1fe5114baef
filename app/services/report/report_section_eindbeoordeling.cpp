// The final-assessment section of the report: the assessment, the defect overview, the next
// inspection and the two signatories.
#include "services/report/report_section_eindbeoordeling.h"

#include "models/defect.h"
#include "services/report/report_engine.h"

using namespace report;

namespace {
// Builds the final assessment as one list of blocks that goes to the document in a single flow at
// the end. The entry method leaves at once when there is no final assessment; otherwise it gathers
// the classifications of the report's defects for the count table and sets two signatory blocks
// side by side. The table takes its columns, their order and their colours from the code list
// below. An unreadable signature throws before the flow is added, so the document then gets no
// part of this section.
struct CodeKleur
{
    const char *code;
    QColor kleur;
    QColor kopTekst;
};

// The counted classification codes in their order, with the colour of the code and of the
// text on it.
const std::vector<CodeKleur> &codeKleuren()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<CodeKleur> list = {
        {"Rd", QColor(0xEF, 0x53, 0x50), Qt::white},
        {"Or", QColor(0xFF, 0x98, 0x00), Qt::white},
        {"Ge", QColor(0xFF, 0xEE, 0x58), QColor(0x5D, 0x40, 0x37)},
        {"Bl", QColor(0x42, 0xA5, 0xF5), Qt::white},
        {"Pa", QColor(0xAB, 0x47, 0xBC), Qt::white},
        {"Gr", QColor(0x9E, 0x9E, 0x9E), Qt::white},
    };
    return list;
}

// Two of these colours have a second use: the line colour also fills the heading cell of the
// total, and the colour of a zero count also draws the border of the signature box.
const QColor kLijn(0xE0, 0xE0, 0xE0);
const QColor kNul(0xBD, 0xBD, 0xBD);
const QColor kTotaal(0xEE, 0xEE, 0xEE);
} // namespace

pdf::BlockPtr report::_constateringenTabel(const ReportContext &ctx, const QStringList &codes)
{
    const auto cel = [&ctx](const QString &tekst, const pdf::Style &stijl, const QColor &achtergrond,
                            double verticaal) {
        pdf::Box::Look look;
        look.background = achtergrond;
        look.padding = QMarginsF(2, verticaal, 2, verticaal);
        // Works on a copy, because bold text drops the extra font families and the caller's style
        // must stay as it is.
        pdf::Style s = stijl;
        if (s.bold)
            s.extraFamilies = QStringList();
        return std::make_shared<pdf::Box>(pdf::text(tekst, s, Qt::AlignHCenter), look);
    };
    const auto headerCell = [&](const CodeKleur &c) {
        return cel(QString::fromLatin1(c.code), pdf::Style{}.withSize(9).withBold().withColor(c.kopTekst),
                   c.kleur, 4);
    };
    const auto countCell = [&](const CodeKleur &c, int aantal) {
        // A zero is printed grey and regular, a higher count bold in the colour of its code, so
        // the codes that occur stand out.
        const pdf::Style stijl = aantal == 0 ? pdf::Style{}.withSize(10).withColor(kNul)
                                             : pdf::Style{}.withSize(10).withBold().withColor(c.kleur);
        return cel(QString::number(aantal), stijl, Qt::white, 5);
    };

    std::vector<pdf::BlockPtr> kop;
    std::vector<pdf::BlockPtr> tellingen;
    int totaal = 0;
    for (const CodeKleur &c : codeKleuren()) {
        // The match is exact and case-sensitive, and a classification outside the list is left out
        // of the total too: Rd, Rd, Ge and an empty one give 2 under Rd, 1 under Ge and a total of
        // 3.
        const int aantal = int(codes.count(QString::fromLatin1(c.code)));
        totaal += aantal;
        kop.push_back(headerCell(c));
        tellingen.push_back(countCell(c, aantal));
    }
    kop.push_back(cel(_t(ctx, QStringLiteral("eb.totaal")), pdf::Style{}.withSize(9).withBold(), kLijn, 4));
    tellingen.push_back(cel(QString::number(totaal), pdf::Style{}.withSize(10).withBold(), kTotaal, 5));

    pdf::TableLook look;
    look.lineColor = kLijn;
    look.lineWidth = 0.5;
    // Seven equal columns: six codes and the total. The number has to follow the length of the
    // code list, since each code adds a cell to both rows.
    auto tabel =
        std::make_shared<pdf::Table>(std::vector<double>(7, 1.0), std::move(kop),
                                     std::vector<std::vector<pdf::BlockPtr>>{std::move(tellingen)}, look);
    pdf::Style titel;
    titel.size = 11;
    titel.bold = true;
    titel.color = _accentKleur(ctx);
    return pdf::keepTogether(
        {_tekstMetSymbolen(ctx, _t(ctx, QStringLiteral("eb.overzicht")), titel), pdf::spacer(4), tabel});
}

// An empty name, function or date leaves out its own row. An empty signature still gives a framed,
// empty box, but text that cannot be decoded to an image throws.
pdf::BlockPtr report::_signatoryBlock(const ReportContext &ctx, const QString &naam, const QString &functie,
                                      const QString &datum, const QString &handtekening, int nummer)
{
    const auto signatoryRow = [&ctx](const char *sleutel, const QString &waarde) {
        return _labelValue(ctx, _t(ctx, QString::fromLatin1(sleutel)), waarde, 55);
    };
    std::vector<pdf::BlockPtr> b;
    if (!naam.isEmpty())
        b.push_back(signatoryRow("eb.naam", naam));
    if (!functie.isEmpty())
        b.push_back(signatoryRow("eb.functie", functie));
    if (!datum.isEmpty()) {
        b.push_back(pdf::spacer(6));
        b.push_back(signatoryRow("eb.datum", datum));
    }
    b.push_back(pdf::spacer(6));

    // 58 fills the box below: its height of 60 less a padding of 1 above and 1 below. A signature
    // image is given the same 58.
    pdf::BlockPtr inhoud = pdf::spacer(58);
    if (!handtekening.isEmpty()) {
        const auto fout = [nummer] {
            return pdf::ReportException(
                QStringLiteral("Handtekening %1 kan niet worden gelezen.").arg(nummer));
        };
        // The abort option turns a stray character into an error; without it such characters are
        // skipped and damaged bytes could reach the image decoder.
        const QByteArray::FromBase64Result bytes =
            QByteArray::fromBase64Encoding(handtekening.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || bytes.decoded.isEmpty())
            throw fout();
        // The image decoder's own failure is replaced by the message that tells which of the two
        // signatures is unreadable.
        try {
            inhoud = pdf::Image::fromBytes(bytes.decoded, pdf::Fit::contain, pdf::ImageSize{58.0});
        } catch (const pdf::ReportException &) {
            throw fout();
        }
    }
    pdf::Box::Look look;
    look.border = kNul;
    look.borderWidth = 1;
    look.padding = QMarginsF(1, 1, 1, 1);
    look.height = 60;
    auto vak = std::make_shared<pdf::Box>(inhoud, look);
    b.push_back(
        std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{{vak, 160, 0}, {pdf::spacer(0), 0, 1}}));
    return pdf::keepTogether(std::move(b));
}

void report::EindbeoordelingSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    if (!data.finalAssessment)
        return;
    const FinalAssessment &f = *data.finalAssessment;
    std::vector<pdf::BlockPtr> b{_sectionTitle(ctx, _t(ctx, QStringLiteral("eb.titel"))), pdf::spacer(10)};
    // The assessment and the next inspection each disappear with their title when empty; the count
    // table and the signature blocks are printed regardless.
    if (!f.eindbeoordeling().isEmpty()) {
        b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("eb.beoordeling"))));
        b.push_back(_textBlock(ctx, f.eindbeoordeling()));
        b.push_back(pdf::spacer(10));
    }
    QStringList codes;
    for (const Defect &defect : data.rapportDefects)
        codes << defect.classification();
    b.push_back(_constateringenTabel(ctx, codes));
    b.push_back(pdf::spacer(10));
    if (!f.volgendInspectie().isEmpty()) {
        b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("eb.volgende"))));
        b.push_back(_textBlock(ctx, f.volgendInspectie()));
        b.push_back(pdf::spacer(10));
    }
    b.push_back(pdf::spacer(16));
    b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("eb.ondertekening"))));
    b.push_back(pdf::spacer(8));
    // Both signatories get an equal share of the width that is left beside the fixed gap of 20.
    b.push_back(std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {_signatoryBlock(ctx, f.naam1(), f.functie1(), f.datum1(), f.handtekening1(), 1), 0, 1},
        {pdf::spacer(0), 20, 0},
        {_signatoryBlock(ctx, f.naam2(), f.functie2(), f.datum2(), f.handtekening2(), 2), 0, 1},
    }));
    doc.addFlow(_paginaFrame(ctx, data.logo), std::move(b));
}
