// The page frame and the text blocks of the report engine.
#include "services/report/report_engine.h"

using namespace report;

namespace {
// The value is read as 0xAARRGGBB and its alpha counts: 0x80FF0000 gives a half-transparent red. A
// value with a zero top byte would give a fully transparent colour.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

const QColor kVoettekstKleur(0x75, 0x75, 0x75);

// A row that centres its cells vertically. The height is that of the tallest cell at its own
// column width, and paint() shares the height a lower cell leaves equally above and below it.
// measure() and paint() both take their widths from breedtes(), so what is drawn fits the height
// that was reported. The cells' blocks are used without a null check, so each cell must hold a
// block; an empty one can be a spacer.
class MiddenRij : public pdf::Block
{
public:
    explicit MiddenRij(std::vector<pdf::Row::Cell> cellen) : m_cellen(std::move(cellen)) {}

    double measure(double width) override
    {
        const std::vector<double> b = breedtes(width);
        // Starts at 0, so a row without cells has no height.
        double h = 0;
        for (size_t i = 0; i < m_cellen.size(); ++i)
            h = std::max(h, m_cellen[i].block->measure(b[i]));
        return h;
    }

    void paint(QPainter &painter, const QRectF &rect) override
    {
        const std::vector<double> b = breedtes(rect.width());
        // The row's own height is used for the centring, not that of the rectangle: a taller
        // rectangle leaves its extra space below the row.
        const double hoogte = measure(rect.width());
        double x = rect.left();
        for (size_t i = 0; i < m_cellen.size(); ++i) {
            const double h = m_cellen[i].block->measure(b[i]);
            // A cell 20 pt high in a row of 40 pt starts (40 - 20) / 2 = 10 pt below the top and
            // is given its own 20 pt, not the full row height.
            m_cellen[i].block->paint(painter, QRectF(x, rect.top() + (hoogte - h) / 2, b[i], h));
            x += b[i];
        }
    }

    // All cells add to the same list, so images inside them can be found from the row.
    void collectImages(std::vector<pdf::Image *> &images) override
    {
        for (const pdf::Row::Cell &c : m_cellen)
            c.block->collectImages(images);
    }

private:
    // As a row's, with a fixed width never wider than the row.
    std::vector<double> breedtes(double width) const
    {
        std::vector<double> out = pdf::Row::cellWidths(m_cellen, width);
        // A share of 0 or less marks a fixed-width cell: one of 600 pt in a row of 500 pt becomes
        // 500. Cells with a share keep the width that cellWidths() worked out. The limit holds for
        // each cell by itself, not for their sum.
        for (size_t i = 0; i < m_cellen.size(); ++i)
            if (m_cellen[i].share <= 0)
                out[i] = std::min(out[i], width);
        return out;
    }

    std::vector<pdf::Row::Cell> m_cellen;
};
} // namespace

pdf::Style report::basisStijl()
{
    return pdf::Style{};
}

pdf::Style report::_stijl(double grootte, bool vet, const QColor &kleur, bool cursief)
{
    pdf::Style s;
    s.size = grootte;
    s.bold = vet;
    s.italic = cursief;
    s.color = kleur;
    return s;
}

QColor report::_accentKleur(const ReportContext &ctx)
{
    return argb(ctx.opmaak.accentKleur());
}

QColor report::_tabelkopKleur(const ReportContext &ctx)
{
    return argb(ctx.opmaak.tabelkopKleur());
}

// One setting serves all four sides.
QMarginsF report::_marge(const ReportContext &ctx)
{
    const double m = ctx.opmaak.marge();
    return QMarginsF(m, m, m, m);
}

QString report::_t(const ReportContext &ctx, const QString &sleutel, const PdfTekstWaarden &waarden)
{
    return ctx.teksten.t(sleutel, waarden);
}

// Returns a block of zero height rather than null when there is no logo, so the frame can take the
// result as it is.
pdf::BlockPtr report::_logoHeader(const ReportContext &ctx, const std::optional<QByteArray> &logo)
{
    if (!logo)
        return pdf::spacer(0);
    // Right is the fallback for each setting other than links and midden. Only the horizontal part
    // is chosen here; the vertical centring is added when the image is made.
    Qt::Alignment uitlijning = Qt::AlignRight;
    if (ctx.opmaak.logoUitlijning() == PdfLogoUitlijning::links)
        uitlijning = Qt::AlignLeft;
    else if (ctx.opmaak.logoUitlijning() == PdfLogoUitlijning::midden)
        uitlijning = Qt::AlignHCenter;
    // Scaled to fit the line at logoHoogte (a very wide logo to the line's width).
    return pdf::Image::fromBytes(
        *logo, pdf::Fit::contain,
        pdf::ImageSize{ctx.opmaak.logoHoogte(), std::nullopt, 0, uitlijning | Qt::AlignVCenter});
}

pdf::BlockPtr report::_voettekst(const ReportContext &ctx, int pagina, int totaal)
{
    if (!ctx.opmaak.paginanummers())
        return pdf::spacer(0);
    // The names pagina and totaal are the placeholders the report text has to use; the numbers go
    // in as plain digits without grouping.
    const QString tekst = _t(ctx, QStringLiteral("algemeen.paginanummer"),
                             {{QStringLiteral("pagina"), QString::number(pagina)},
                              {QStringLiteral("totaal"), QString::number(totaal)}});
    pdf::Style stijl;
    stijl.size = 8;
    stijl.color = kVoettekstKleur;
    return pdf::padding(pdf::text(tekst, stijl, Qt::AlignRight), 0, 8, 0, 0);
}

pdf::PageSetup report::_paginaFrame(const ReportContext &ctx, const std::optional<QByteArray> &logo)
{
    pdf::PageSetup frame;
    frame.margins = _marge(ctx);
    frame.header = _logoHeader(ctx, logo);
    // The footer is made later, page by page, when the total is known. The lambda therefore keeps
    // its own copy of the context; a captured reference would dangle if the frame outlived the
    // caller's context.
    frame.footer = [self = ctx](int pagina, int totaal) { return _voettekst(self, pagina, totaal); };
    return frame;
}

pdf::BlockPtr report::_middenRij(std::vector<pdf::Row::Cell> cellen)
{
    return std::make_shared<MiddenRij>(std::move(cellen));
}

// The context is not used; this form lets callers that have one pass it along in the same way as
// to the other builders.
pdf::BlockPtr report::_tekstMetSymbolen(const ReportContext &, const QString &tekst, const pdf::Style &stijl)
{
    return _tekstMetSymbolen(tekst, stijl);
}

pdf::BlockPtr report::_tekstMetSymbolen(const QString &tekst, const pdf::Style &stijl)
{
    // Works on a copy, so the caller's style keeps its extra families. A style that is not bold
    // goes through unchanged.
    pdf::Style s = stijl;
    if (s.bold)
        s.extraFamilies = QStringList(); // the bold fallbacks come first in Style::font()
    return pdf::text(tekst, s);
}

pdf::BlockPtr report::_sectionTitle(const ReportContext &ctx, const QString &tekst)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.sectieTitelGrootte();
    stijl.bold = true;
    stijl.color = _accentKleur(ctx);
    return _sectionTitle(tekst, stijl);
}

// The space below goes inside the heading block, as part of the title. A spacer placed after the
// heading would be a block of its own and could be parted from it.
pdf::BlockPtr report::_sectionTitle(const QString &tekst, const pdf::Style &stijl, double ruimteOnder)
{
    pdf::BlockPtr titel = _tekstMetSymbolen(tekst, stijl);
    // The title moves into the column, and the column then takes its place in the same variable.
    // With no space asked for, the extra column is left out.
    if (ruimteOnder > 0)
        titel = pdf::column({std::move(titel), pdf::spacer(ruimteOnder)});
    return pdf::heading(std::move(titel));
}

pdf::BlockPtr report::_subTitle(const ReportContext &ctx, const QString &tekst)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.subTitelGrootte();
    stijl.bold = true;
    // The padding arguments run left, top, right, bottom, so this is 4 pt below the text. It lies
    // within the heading and stays with it.
    return pdf::heading(pdf::padding(_tekstMetSymbolen(ctx, tekst, stijl), 0, 0, 0, 4));
}

pdf::BlockPtr report::_tableHeader(const ReportContext &ctx, const QString &tekst)
{
    pdf::Style stijl;
    // Header text is one point larger than the cells under it: a table size of 9 gives a header of
    // 10.
    stijl.size = ctx.opmaak.tabelGrootte() + 1;
    stijl.bold = true;
    return _tableCell(tekst, stijl);
}

pdf::BlockPtr report::_tableCell(const ReportContext &ctx, const QString &tekst)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.tabelGrootte();
    return _tableCell(tekst, stijl);
}

pdf::BlockPtr report::_tableCell(const QString &tekst, const pdf::Style &stijl)
{
    // Header cells and data cells both come through here, which keeps their inner space equal and
    // their texts lined up in a column.
    return _celRuimte(_tekstMetSymbolen(tekst, stijl));
}

pdf::BlockPtr report::_celRuimte(pdf::BlockPtr inhoud)
{
    return pdf::padding(std::move(inhoud), 4, 4, 4, 4);
}

pdf::BlockPtr report::_textBlock(const ReportContext &ctx, const QString &tekst)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.tekstGrootte();
    return pdf::padding(pdf::text(tekst, stijl), 0, 0, 0, 4);
}

pdf::BlockPtr report::_labelValue(const ReportContext &ctx, const QString &label, const QString &value,
                                  std::optional<double> labelWidth)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.tekstGrootte();
    // A given width wins over the layout setting, even when it is 0; only an absent one falls back
    // to labelBreedte.
    const double breedte = labelWidth.value_or(ctx.opmaak.labelBreedte());
    // A cell is a block, a fixed width and a share. The label has share 0 and so its fixed width;
    // the value has share 1 and takes the rest, so its further lines stay right of the label
    // column.
    auto row = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {_tekstMetSymbolen(ctx, label + QLatin1Char(':'), stijl.withBold()), breedte, 0},
        {pdf::text(value, stijl), 0, 1},
    });
    return pdf::padding(row, 0, 2, 0, 2);
}

pdf::BlockPtr report::_labelInline(const ReportContext &ctx, const QString &label, const QString &value)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.tekstGrootte();
    // Label and value are spans of one text, so a long value wraps back to the left edge under the
    // label, unlike in _labelValue.
    return pdf::padding(pdf::rich({{label + QStringLiteral(": "), stijl.withBold()}, {value, stijl}}), 0, 2,
                        0, 2);
}

pdf::BlockPtr report::_labelValuePair(const ReportContext &ctx, const QString &label1, const QString &value1,
                                      const QString &label2, const QString &value2)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.tekstGrootte();
    // The label widths are fixed per half and ignore labelBreedte. In a row of 500 pt each half
    // gets 250, which leaves 250 - 110 = 140 for the first value and 250 - 140 = 110 for the
    // second.
    const auto half = [&](const QString &label, const QString &value, double breedte) {
        return std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
            {_tekstMetSymbolen(ctx, label + QLatin1Char(':'), stijl.withBold()), breedte, 0},
            {pdf::text(value, stijl), 0, 1},
        });
    };
    auto row = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {half(label1, value1, 110), 0, 1},
        {half(label2, value2, 140), 0, 1},
    });
    return pdf::padding(row, 0, 2, 0, 2);
}

pdf::BlockPtr report::_labelMultiValue(const ReportContext &ctx, const QString &label,
                                       const QStringList &waarden)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.tekstGrootte();
    std::vector<pdf::BlockPtr> regels;
    // Each value is one text with its own dash. An empty list leaves just the label, and a blank
    // value still gives a line with a dash.
    for (const QString &w : waarden)
        regels.push_back(pdf::text(QStringLiteral("- ") + w.trimmed(), stijl));
    auto row = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {_tekstMetSymbolen(ctx, label + QLatin1Char(':'), stijl.withBold()), ctx.opmaak.labelBreedte(), 0},
        {pdf::keepTogether(std::move(regels)), 0, 1},
    });
    return pdf::padding(row, 0, 2, 0, 2);
}

// Builds a block for each text and hands them to the table row by row. The cell counts are passed
// on as they come, so the caller must keep the header and the rows in step with kolombreedtes.
// Without rows the table has just its header.
pdf::BlockPtr report::_dataTable(const ReportContext &ctx, const std::vector<double> &kolombreedtes,
                                 const QStringList &kop, const std::vector<QStringList> &rijen)
{
    std::vector<pdf::BlockPtr> kopcellen;
    for (const QString &k : kop)
        kopcellen.push_back(_tableHeader(ctx, k));
    std::vector<std::vector<pdf::BlockPtr>> rows;
    rows.reserve(rijen.size());
    for (const QStringList &rij : rijen) {
        std::vector<pdf::BlockPtr> cellen;
        for (const QString &c : rij)
            cellen.push_back(_tableCell(ctx, c));
        rows.push_back(std::move(cellen));
    }
    pdf::TableLook look;
    look.headerBackground = _tabelkopKleur(ctx);
    return std::make_shared<pdf::Table>(kolombreedtes, std::move(kopcellen), std::move(rows), look);
}
