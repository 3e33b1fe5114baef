// The attachments of the report.
#include "services/report/report_section_bijlagen.h"

#include "services/report/report_engine.h"

using namespace report;

void report::BijlagenSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    if (data.bijlagen.empty())
        return;

    // The overview: logo header and title on every page it needs (a long list continues on
    // further pages rather than losing names), no footer.
    pdf::PageSetup overzicht;
    overzicht.margins = _marge(ctx);
    overzicht.header =
        pdf::keepTogether({_logoHeader(ctx, data.logo), pdf::spacer(10),
                           _sectionTitle(ctx, _t(ctx, QStringLiteral("bj.titel"))), pdf::spacer(10)});
    std::vector<pdf::BlockPtr> regels;
    for (const Bijlage &bijlage : data.bijlagen)
        regels.push_back(
            pdf::padding(pdf::text(QStringLiteral("•  ") + bijlage.naam(), basisStijl()), 0, 0, 0, 4));
    doc.addFlow(overzicht, std::move(regels));

    // Then every page of every attachment as a picture, captioned, with the page footer.
    pdf::PageSetup paginaFrame;
    paginaFrame.margins = QMarginsF(20, 20, 20, 20);
    paginaFrame.footer = [self = ctx](int pagina, int totaal) { return _voettekst(self, pagina, totaal); };
    pdf::Style onderschrift;
    onderschrift.size = 10;
    onderschrift.color = QColor(0x61, 0x61, 0x61);
    for (const Bijlage &bijlage : data.bijlagen) {
        if (!bijlage.id())
            continue;
        const auto it = data.pageImagesByBijlage.find(*bijlage.id());
        if (it == data.pageImagesByBijlage.end())
            continue;
        const std::vector<QImage> &paginas = it->second;
        for (size_t i = 0; i < paginas.size(); ++i) {
            const QString tekst =
                paginas.size() == 1
                    ? bijlage.naam()
                    : QStringLiteral("%1 (%2/%3)").arg(bijlage.naam()).arg(i + 1).arg(paginas.size());
            doc.addPage(paginaFrame,
                        pdf::column({pdf::text(tekst, onderschrift, Qt::AlignHCenter), pdf::spacer(6),
                                     pdf::Image::fromImage(paginas[i], pdf::Fit::contain,
                                                           pdf::ImageSize{std::nullopt, std::nullopt, 1})}));
        }
    }
}
