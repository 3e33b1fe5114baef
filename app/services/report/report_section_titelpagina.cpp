// The title page of the report.
#include "services/report/report_section_titelpagina.h"

#include "services/report/report_engine.h"

#include <QFileInfo>

using namespace report;

namespace {
// Builds the title page as a list of layers, each a rectangle on the A4 page with a block to draw
// in it. voegToe takes the data from the context and adds the result as one page; _buildTitlePage
// collects the background, photo, texts and logo in that order. Positions are fractions of the
// page, which blok turns into points. An image whose file is not there is left out instead of
// stopping the report.
bool bestaat(const std::optional<QString> &path)
{
    // The order of the tests matters: the path is dereferenced after it is known to be set.
    return path && !path->isEmpty() && QFileInfo::exists(*path);
}

// The block of page fractions (centre x, centre y, width, height) in points.
QRectF blok(double x, double y, double w, double h)
{
    // The position is the centre, so half the size is subtracted. With x 0.5 and w 0.4 the block
    // runs from 0.3 to 0.7 of the page width. Fractions are not clamped, so a block near an edge
    // can extend past the page.
    const double W = pdf::kA4Width, H = pdf::kA4Height;
    return QRectF(x * W - w * W / 2, y * H - h * H / 2, w * W, h * H);
}

// A text centred both ways in its block; lines centred.
pdf::BlockPtr gecentreerd(const QString &tekst, const pdf::Style &stijl)
{
    // The equal spacers above and below share the height that is left, which puts the text in the
    // middle.
    return std::make_shared<pdf::Column>(std::vector<pdf::BlockPtr>{std::make_shared<pdf::Spacer>(0, 1),
                                                                    pdf::text(tekst, stijl, Qt::AlignHCenter),
                                                                    std::make_shared<pdf::Spacer>(0, 1)},
                                         true);
}
} // namespace

// Without a title page the result holds at most the background, since all other layers take their
// place and content from it.
pdf::BlockPtr report::_buildTitlePage(const ReportContext &ctx,
                                      const std::optional<CompanyDetails> &companyDetails,
                                      const std::optional<GeneralData> &generalData, const TitlePage &layout,
                                      const std::optional<TitlePage> &titlePage)
{
    std::vector<pdf::Stack::Layer> lagen;
    const QRectF pagina(0, 0, pdf::kA4Width, pdf::kA4Height);

    std::optional<QString> achtergrond;
    // The inspection's own background goes before the company's. The choice looks at whether a
    // path is filled in; whether the file exists is tested afterwards, for the chosen path.
    if (titlePage && titlePage->logoTitelpaginaPath() && !titlePage->logoTitelpaginaPath()->isEmpty())
        achtergrond = titlePage->logoTitelpaginaPath();
    else if (companyDetails)
        achtergrond = companyDetails->logoTitelpaginaPath();
    if (bestaat(achtergrond))
        lagen.push_back({pagina, pdf::Image::fromFile(*achtergrond, pdf::Fit::cover)});

    if (titlePage) {
        // The company's layout places the blocks; the inspection's own positions are not used.
        const TitlePage tp = titlePage->withLayoutFrom(layout);
        // The base for the text styles below; size, weight and colour are set on copies.
        pdf::Style zwart;
        if (bestaat(tp.photoPath()))
            lagen.push_back({blok(tp.photoX(), tp.photoY(), tp.photoW(), tp.photoH()),
                             pdf::Image::fromFile(*tp.photoPath(), pdf::Fit::cover)});
        // The title is added even when it is empty, unlike the subtitle and the small texts.
        lagen.push_back({blok(tp.titleX(), tp.titleY(), tp.titleW(), tp.titleH()),
                         gecentreerd(tp.title(), zwart.withSize(22).withBold())});
        if (!tp.subtitle().isEmpty())
            lagen.push_back({blok(tp.subtitleX(), tp.subtitleY(), tp.subtitleW(), tp.subtitleH()),
                             gecentreerd(tp.subtitle(), zwart.withSize(14))});
        const auto klein = [&](bool wit) {
            return zwart.withSize(10).withColor(wit ? Qt::white : Qt::black);
        };
        // The start date decides whether anything prints: an end date alone gives no text. Only
        // with both dates is the period wording used.
        if (!tp.inspectionDate().isEmpty()) {
            const QString tekst =
                tp.inspectionDateEnd().isEmpty()
                    ? _t(ctx, QStringLiteral("titel.datum"), {{QStringLiteral("datum"), tp.inspectionDate()}})
                    : _t(ctx, QStringLiteral("titel.datum_periode"),
                         {{QStringLiteral("datum"), tp.inspectionDate()},
                          {QStringLiteral("einddatum"), tp.inspectionDateEnd()}});
            lagen.push_back({blok(tp.dateX(), tp.dateY(), tp.dateW(), tp.dateH()),
                             pdf::text(tekst, klein(tp.dateColorWhite()))});
        }
        if (!tp.identificationCode().isEmpty())
            lagen.push_back({blok(tp.codeX(), tp.codeY(), tp.codeW(), tp.codeH()),
                             pdf::text(_t(ctx, QStringLiteral("titel.identificatiecode"),
                                          {{QStringLiteral("code"), tp.identificationCode()}}),
                                       klein(tp.codeColorWhite()))});
        if (!tp.projectNumber().isEmpty())
            lagen.push_back({blok(tp.projectX(), tp.projectY(), tp.projectW(), tp.projectH()),
                             pdf::text(_t(ctx, QStringLiteral("titel.projectnummer"),
                                          {{QStringLiteral("nummer"), tp.projectNumber()}}),
                                       klein(tp.projectColorWhite()))});
        // The address name comes from the general data, while its place comes from the layout. Its
        // colour is fixed to white, without a flag such as the small texts have.
        if (generalData && !generalData->inspectionAddressName().isEmpty())
            lagen.push_back(
                {blok(tp.addressNameX(), tp.addressNameY(), tp.addressNameW(), tp.addressNameH()),
                 gecentreerd(generalData->inspectionAddressName(), zwart.withSize(25).withColor(Qt::white))});
        if (tp.showZadurLogo() && companyDetails && bestaat(companyDetails->logoZadurPath()))
            lagen.push_back({blok(tp.logoX(), tp.logoY(), tp.logoW(), tp.logoH()),
                             pdf::Image::fromFile(*companyDetails->logoZadurPath(), pdf::Fit::contain)});
    }
    return std::make_shared<pdf::Stack>(std::move(lagen), pdf::kA4Height);
}

void report::TitelpaginaSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    pdf::PageSetup frame;
    // blok calculates from the full A4 size, so any margin here would make the blocks disagree
    // with the page.
    frame.margins = QMarginsF(0, 0, 0, 0);
    doc.addPage(frame, _buildTitlePage(ctx, data.companyDetails, data.generalData, data.titlePageLayout,
                                       data.titlePage));
}
