// The attachments and the repair declaration of the report.
#include "services/pdf_export_service.h"

void PdfExportService::voegBijlagenToe(pdf::Document &doc, const PdfRapportData &data) const
{
    if (data.bijlagen.empty())
        return;

    // The overview: logo header and title on every page it needs (a long list continues on
    // further pages rather than losing names), no footer.
    pdf::PageSetup overzicht;
    overzicht.margins = _marge();
    overzicht.header = pdf::keepTogether({_logoHeader(data.logo), pdf::spacer(10),
                                          _sectionTitle(_t(QStringLiteral("bj.titel"))), pdf::spacer(10)});
    std::vector<pdf::BlockPtr> regels;
    for (const Bijlage &bijlage : data.bijlagen)
        regels.push_back(
            pdf::padding(pdf::text(QStringLiteral("•  ") + bijlage.naam(), basisStijl()), 0, 0, 0, 4));
    doc.addFlow(overzicht, std::move(regels));

    // Then every page of every attachment as a picture, captioned, with the page footer.
    pdf::PageSetup paginaFrame;
    paginaFrame.margins = QMarginsF(20, 20, 20, 20);
    paginaFrame.footer = [self = *this](int pagina, int totaal) { return self._voettekst(pagina, totaal); };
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

void PdfExportService::voegHerstelverklaringToe(pdf::Document &doc, const PdfRapportData &data) const
{
    if (!data.inspectionDetail || data.inspectionDetail->herstelVerklaring().isEmpty())
        return;
    doc.addFlow(_paginaFrame(data.logo), {_sectionTitle(_t(QStringLiteral("hv.titel"))), pdf::spacer(10),
                                          _textBlock(data.inspectionDetail->herstelVerklaring())});
}
