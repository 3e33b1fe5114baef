// The defect pages of the report: annotated photos, the heading of a defect with its
// classification badge, the repair QR code, and the free block layouts.
#include "services/report/report_defect_pages.h"

#include "models/defect.h"
#include "models/pdf_layout_def.h"
#include "services/report/report_engine.h"
#include "utils/web_domain.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <cmath>

using namespace report;

namespace {

// Together with kKaderBreedte this forms a fixed box of 240 by 180 pt. The height caps a photo in
// both modes of GeannoteerdeFoto; the width counts only in exact mode, and as the child width that
// the free layout passes for a photo.
constexpr double kFotoHoogte = 180;
constexpr double kKaderBreedte = 240;
constexpr double kQrMaat = 50;
const QColor kScheidingKleur(0xBD, 0xBD, 0xBD);

// A photo fitted into its box's width and 180 pt, top-left, with the annotations mapped onto
// the fitted photo: arrows first, rectangles over them, everything clipped to the box.
class GeannoteerdeFoto : public pdf::Block
{
public:
    // With `exact` the block always claims the fixed box, whatever the photo's shape; without it
    // the block is as tall as the fitted photo. Both the annotations and the image handle are held
    // by the block, because painting happens after the caller's vectors may be gone.
    GeannoteerdeFoto(std::shared_ptr<pdf::Image> foto, std::vector<DefectAnnotation> annotaties, bool exact)
        : m_foto(std::move(foto)), m_annotaties(std::move(annotaties)), m_exact(exact)
    {
    }

    // In exact mode the given width plays no part in the height. Otherwise a 4000 x 3000 photo in
    // a width of 300 gets a scale of min(0.075, 0.06) = 0.06, so it measures 240 by 180 and the
    // height is 180.
    double measure(double width) override
    {
        return m_exact ? kFotoHoogte * m_factor : fotoMaat(width).height();
    }

    void paint(QPainter &painter, const QRectF &rect) override
    {
        const double breedte = m_exact ? kKaderBreedte : rect.width();
        // The factor is applied to the width here only in exact mode: measure() and fotoMaat()
        // already include it. Outside exact mode the box keeps the full width of the cell, even
        // when the photo itself has shrunk.
        const QRectF kader(rect.topLeft(), QSizeF(m_exact ? breedte * m_factor : breedte, measure(breedte)));
        const QRectF foto(rect.topLeft(), fotoMaat(breedte));
        painter.save();
        // Intersecting keeps a clip that an enclosing block has already set; replacing it would
        // let the photo paint outside its share of the page. The save and restore around it end
        // the clip with this block.
        painter.setClipRect(kader, Qt::IntersectClip);
        m_foto->paint(painter, foto);
        for (const DefectAnnotation &a : m_annotaties)
            if (report::_isPdfArrow(a))
                report::_drawPdfArrow(painter, foto, a);
        for (const DefectAnnotation &a : m_annotaties)
            if (!report::_isPdfArrow(a))
                rechthoek(painter, foto, a);
        painter.restore();
    }

    // The image is wrapped by this block, so it has to be passed on for a caller that gathers the
    // images of a page.
    void collectImages(std::vector<pdf::Image *> &images) override { m_foto->collectImages(images); }

    // Returns a shrunk copy and leaves this block as it was, since inDeel goes on using the
    // unshrunk one. The copies share one image, and factors multiply: scaling by 0.5 twice gives
    // 0.25.
    pdf::BlockPtr withPicturesScaled(double factor) override
    {
        auto kleiner = std::make_shared<GeannoteerdeFoto>(*this);
        kleiner->m_factor = m_factor * factor;
        return kleiner;
    }

private:
    QSizeF fotoMaat(double breedte) const
    {
        const QSize bron = m_foto->sourceSize();
        // An image without width or height would otherwise be divided by below; it takes no room
        // instead.
        if (bron.isEmpty() || breedte <= 0)
            return QSizeF(0, 0);
        // The smaller ratio keeps the proportions and fits both limits. It also enlarges small
        // photos: 100 x 50 in a width of 240 gives min(2.4, 3.6) = 2.4, so 240 by 120, and half of
        // that with a factor of 0.5.
        const double s = std::min(breedte / bron.width(), kFotoHoogte / bron.height()) * m_factor;
        return QSizeF(bron.width() * s, bron.height() * s);
    }

    static void rechthoek(QPainter &painter, const QRectF &foto, const DefectAnnotation &a)
    {
        const QColor kleur = report::_pdfColorForPin(a.color());
        // Position and size are fractions of the photo, not points, so they follow it at every
        // scale: an x of 0.25 on a photo 240 wide lies 60 pt from its left edge.
        const QRectF r(foto.left() + a.x() * foto.width(), foto.top() + a.y() * foto.height(),
                       a.width() * foto.width(), a.height() * foto.height());
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kleur, 1.5));
        painter.drawRect(r);
        if (!a.label().isEmpty()) {
            pdf::Style stijl;
            stijl.size = 6;
            // The width is taken on the same measuring device as in natuurlijkeBreedte, not on the
            // painter's own. The extra 0.5 gives the label some slack, so that rounding does not
            // wrap it.
            const QFontMetricsF fm(stijl.font(), pdf::measureDevice());
            const double tekstBreedte = fm.horizontalAdvance(a.label()) + 0.5;
            pdf::BlockPtr tekst = pdf::text(a.label(), stijl);
            const double tekstHoogte = tekst->measure(tekstBreedte);
            // The filled label starts in the rectangle's top-left corner and is 2 pt larger than
            // its text each way; the inset of 1 pt on each side below gives the text back exactly
            // its measured size.
            const QRectF label(r.topLeft(), QSizeF(tekstBreedte + 2, tekstHoogte + 2));
            painter.setPen(Qt::NoPen);
            painter.setBrush(kleur);
            painter.drawRect(label);
            tekst->paint(painter, label.adjusted(1, 1, -1, -1));
        }
        painter.restore();
    }

    std::shared_ptr<pdf::Image> m_foto;
    std::vector<DefectAnnotation> m_annotaties;
    bool m_exact;
    double m_factor = 1; // below 1 when shrunk to fit its share of a page
};

// The width of a text on one line, plus 1 pt of slack. The heading uses it to give the number a
// cell of fixed width, leaving the rest of the row to the location.
double natuurlijkeBreedte(const QString &tekst, const pdf::Style &stijl)
{
    return QFontMetricsF(stijl.font(), pdf::measureDevice()).horizontalAdvance(tekst) + 1;
}

// Fill and text colour belong together: the light yellow fill has dark text, the other fills
// white.
struct BadgeKleur
{
    QColor achtergrond;
    QColor tekst;
};

// The match is exact and case-sensitive; an unknown or empty code gets light grey with white text.
// These shades are separate from those of _pdfColorForPin (Rd is EF5350 here and E53935 there), so
// a change of one does not reach the other.
BadgeKleur badgeKleur(const QString &code)
{
    static const std::vector<std::pair<QString, BadgeKleur>> tabel = {
        {QStringLiteral("Rd"), {QColor(0xEF, 0x53, 0x50), Qt::white}},
        {QStringLiteral("Or"), {QColor(0xFF, 0x98, 0x00), Qt::white}},
        {QStringLiteral("Ge"), {QColor(0xFF, 0xEE, 0x58), QColor(0x5D, 0x40, 0x37)}},
        {QStringLiteral("Bl"), {QColor(0x42, 0xA5, 0xF5), Qt::white}},
        {QStringLiteral("Pa"), {QColor(0xAB, 0x47, 0xBC), Qt::white}},
        {QStringLiteral("Gr"), {QColor(0x9E, 0x9E, 0x9E), Qt::white}},
        {QStringLiteral("I"), {QColor(0x54, 0x6E, 0x7A), Qt::white}},
    };
    for (const auto &[c, kleur] : tabel)
        if (c == code)
            return kleur;
    return {QColor(0xBD, 0xBD, 0xBD), Qt::white};
}

// The smallest share of their size the photos of a defect shrink to in its share of a page
// before its text runs on after the page.
constexpr double kKleinsteFotos = 0.5;

// A defect in its share of a page, and the end of its text when that runs on after the page.
struct InDeel
{
    // `kop` is what goes into the share; `vervolg` is null when nothing runs on.
    pdf::BlockPtr kop;
    pdf::BlockPtr vervolg;
};

// A path that is set but whose file is gone counts as no photo. Both the grouping of pages
// (heeftFoto) and the drawing (_defectFoto) go through this test, so a page of defects with photos
// is chosen by the same rule that draws them.
bool bestaat(const std::optional<QString> &pad)
{
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

bool heeftFoto(const Defect &d)
{
    return bestaat(d.photo1Path()) || bestaat(d.photo2Path());
}

} // namespace

// ---------------------------------------------------------------------------------------
// Annotated photos

QColor report::_pdfColorForPin(const QString &code)
{
    // The colours of rectangles and arrows on a photo. Codes not listed, among them the badge
    // codes Gr and I, become dark grey.
    if (code == QLatin1String("Rd"))
        return QColor(0xE5, 0x39, 0x35);
    if (code == QLatin1String("Or"))
        return QColor(0xFF, 0x98, 0x00);
    if (code == QLatin1String("Ge"))
        return QColor(0xFD, 0xD8, 0x35);
    if (code == QLatin1String("Bl"))
        return QColor(0x1E, 0x88, 0xE5);
    if (code == QLatin1String("Pa"))
        return QColor(0x8E, 0x24, 0xAA);
    return QColor(0x75, 0x75, 0x75);
}

// Decides between the two passes of GeannoteerdeFoto::paint: a shape other than these two is drawn
// as a rectangle.
bool report::_isPdfArrow(const DefectAnnotation &annotatie)
{
    return annotatie.shape() == QLatin1String("arrow") || annotatie.shape() == QLatin1String("double_arrow");
}

pdf::BlockPtr report::_defectPhoto(const QString &pad, const std::vector<DefectAnnotation> &annotaties,
                                   bool exactKader, const QString &foutmelding)
{
    std::shared_ptr<pdf::Image> foto;
    try {
        // Filling does not distort the photo, because GeannoteerdeFoto paints it into a rectangle
        // with the photo's own proportions. The annotations rely on this: their fractions are
        // taken of that same rectangle.
        foto = pdf::Image::fromFile(pad, pdf::Fit::fill);
    } catch (const pdf::ReportException &) {
        // Without a message of the caller's the original exception goes on unchanged; with one,
        // its text is replaced by the caller's, which can name the defect and the file.
        if (foutmelding.isEmpty())
            throw;
        throw pdf::ReportException(foutmelding);
    }
    // The message also goes along with an image that did load, not just with a failure at this
    // point.
    if (!foutmelding.isEmpty())
        foto->setFoutmelding(foutmelding);
    return std::make_shared<GeannoteerdeFoto>(foto, annotaties, exactKader);
}

void report::_drawPdfArrow(QPainter &painter, const QRectF &foto, const DefectAnnotation &annotatie)
{
    const QPointF start(foto.left() + annotatie.x() * foto.width(),
                        foto.top() + annotatie.y() * foto.height());
    // Width and height are an offset from the start, so their sign gives the direction: on a photo
    // 240 wide, x 0.5 with width -0.25 runs from 120 to 60, pointing left.
    const QPointF eind(foto.left() + (annotatie.x() + annotatie.width()) * foto.width(),
                       foto.top() + (annotatie.y() + annotatie.height()) * foto.height());
    const QColor kleur = _pdfColorForPin(annotatie.color());
    painter.save();
    // A flat cap ends the line at the point itself; a square or round one would stick out 0.75 pt
    // beyond the tip of the head.
    painter.setPen(QPen(kleur, 1.5, Qt::SolidLine, Qt::FlatCap));
    // The brush must be set before the heads are drawn: _drawPdfArrowHead takes its colour from
    // the painter's brush.
    painter.setBrush(kleur);
    painter.drawLine(start, eind);
    _drawPdfArrowHead(painter, start, eind);
    // The second head comes from swapping the points, so it points away from the end, at the
    // start.
    if (annotatie.shape() == QLatin1String("double_arrow"))
        _drawPdfArrowHead(painter, eind, start);
    painter.restore();
}

void report::_drawPdfArrowHead(QPainter &painter, const QPointF &vanaf, const QPointF &punt)
{
    // The direction of the arrow in radians. When both points coincide atan2 gives 0, so the head
    // then points right.
    const double theta = std::atan2(punt.y() - vanaf.y(), punt.x() - vanaf.x());
    QPainterPath kop;
    kop.moveTo(punt);
    // The two back corners lie 6 pt from the tip, 0.5 radian to either side of the shaft. For an
    // arrow to the right with its tip at (100, 50) they are about (94.7, 52.9) and (94.7, 47.1).
    kop.lineTo(punt.x() - 6 * std::cos(theta - 0.5), punt.y() - 6 * std::sin(theta - 0.5));
    kop.lineTo(punt.x() - 6 * std::cos(theta + 0.5), punt.y() - 6 * std::sin(theta + 0.5));
    kop.closeSubpath();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillPath(kop, painter.brush().color());
    painter.restore();
}

// ---------------------------------------------------------------------------------------
// Heading, QR code, location

pdf::BlockPtr report::_classificationSubTitle(const ReportContext &ctx, const QString &code,
                                              const QString &locatie, qint64 nummer)
{
    pdf::Style groot;
    groot.size = 14;
    groot.bold = true;
    const QString nummerTekst = QString::number(nummer) + QLatin1Char('.');
    const BadgeKleur kleur = badgeKleur(code);
    // Code and colours are captured by value because the canvas paints after this function has
    // returned.
    auto badge = std::make_shared<pdf::Canvas>(20, [code, kleur](QPainter &p, const QRectF &r) {
        const QRectF cirkel(r.left(), r.top(), 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(kleur.achtergrond);
        p.drawEllipse(cirkel);
        pdf::Style klein;
        klein.size = 8;
        klein.bold = true;
        klein.color = kleur.tekst;
        pdf::BlockPtr tekst = pdf::text(code, klein, Qt::AlignHCenter);
        // The text is measured first so that it can be centred on the circle: its top lies half
        // its height above the centre.
        const double h = tekst->measure(20);
        tekst->paint(p, QRectF(cirkel.left(), cirkel.center().y() - h / 2, 20, h));
    });
    // Number, gaps and badge have fixed widths; only the location cell is flexible and takes what
    // remains of the row.
    pdf::BlockPtr rij = _middenRij({
        {_tekstMetSymbolen(ctx, nummerTekst, groot), natuurlijkeBreedte(nummerTekst, groot), 0},
        {pdf::spacer(0), 6, 0},
        {badge, 20, 0},
        {pdf::spacer(0), 6, 0},
        {_tekstMetSymbolen(ctx, locatie, groot), 0, 1},
    });
    return pdf::heading(pdf::padding(rij, 0, 0, 0, 4));
}

QString report::_herstelLink(const QString &webDomein, const QString &token)
{
    // The domain as stored may still carry a pasted scheme, blanks or slashes.
    return QStringLiteral("https://") + normaliseWebDomain(webDomein).value_or(QString()) +
           QStringLiteral("/herstel?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

pdf::BlockPtr report::_herstelQrCode(const std::optional<QString> &webDomein,
                                     const std::optional<QString> &token)
{
    // What is missing gives an empty spacer and not null, so the result can go straight into a
    // cell of a row, as vasteDelen does.
    if (!webDomein || !token || token->isEmpty())
        return pdf::spacer(0);
    // A value that is no host name would print a dead link: no code at all.
    const std::optional<QString> host = normaliseWebDomain(*webDomein);
    if (!host || host->isEmpty())
        return pdf::spacer(0);
    // The low level of error correction needs the fewest modules for a given link, which keeps
    // them as large as possible at this small size.
    return std::make_shared<pdf::Qr>(_herstelLink(*host, *token), kQrMaat, pdf::QrLevel::low);
}

// Empty parts are left out together with their dash: "Kelder", "" and "Kast 2" give "Kelder - Kast
// 2". Without any part the result is empty.
QString report::_defectLocationDashed(const Defect &defect)
{
    QStringList delen;
    for (const QString &deel : {defect.location(), defect.locationA(), defect.locationB()})
        if (!deel.isEmpty())
            delen << deel;
    return delen.join(QStringLiteral(" - "));
}

// ---------------------------------------------------------------------------------------
// The defect pages

std::vector<pdf::BlockPtr> report::_defectKop(const ReportContext &ctx, const Defect &d, qint64 nummer)
{
    // The subtitle is there even without a location, so the result holds at least one block.
    std::vector<pdf::BlockPtr> regels{
        _classificationSubTitle(ctx, d.classification(), _defectLocationDashed(d), nummer)};
    if (!d.installationComponent().isEmpty())
        regels.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("cs.installatie_onderdeel")),
                                     d.installationComponent(), 110));
    if (!d.naamCode().isEmpty())
        regels.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("cs.naam_code")), d.naamCode(), 110));
    return regels;
}

pdf::BlockPtr report::_defectFoto(const ReportContext &ctx, const Defect &d, qint64 nummer, qint64 fotoNummer,
                                  const std::vector<DefectAnnotation> &annotaties, bool exactKader)
{
    // Any number other than 1 selects the second photo.
    const std::optional<QString> &pad = fotoNummer == 1 ? d.photo1Path() : d.photo2Path();
    // A missing file is no error here: callers treat null as "no photo". Beyond this test `pad`
    // holds a path and may be dereferenced.
    if (!bestaat(pad))
        return nullptr;
    // The annotations passed in are those of the whole defect; without this selection the marks of
    // one photo would also appear on the other.
    std::vector<DefectAnnotation> vanFoto;
    for (const DefectAnnotation &a : annotaties)
        if (a.photoNumber() == fotoNummer)
            vanFoto.push_back(a);
    // The file name is filled in last, so a name that itself contains something like %1 is not
    // taken for a placeholder. Only the name is shown, not the folder.
    const QString melding = QStringLiteral("Foto %1 van constatering %2 kan niet worden gelezen: %3")
                                .arg(fotoNummer)
                                .arg(nummer)
                                .arg(QFileInfo(*pad).fileName());
    return _defectPhoto(*pad, vanFoto, exactKader, melding);
}

pdf::BlockPtr report::_defectFotoRij(const ReportContext &ctx, const Defect &d, qint64 nummer,
                                     const std::vector<DefectAnnotation> &annotaties)
{
    // Without the exact box each photo is as tall as it fits. One photo has the full width to
    // itself; two share it, so a width of 500 leaves each (500 - 8) / 2 = 246.
    const pdf::BlockPtr f1 = _defectFoto(ctx, d, nummer, 1, annotaties, false);
    const pdf::BlockPtr f2 = _defectFoto(ctx, d, nummer, 2, annotaties, false);
    std::vector<pdf::Row::Cell> fotos;
    if (f1)
        fotos.push_back({f1, 0, 1});
    if (f1 && f2)
        fotos.push_back({pdf::spacer(0), 8, 0});
    if (f2)
        fotos.push_back({f2, 0, 1});
    if (fotos.empty())
        return nullptr;
    return std::make_shared<pdf::Row>(std::move(fotos));
}

void report::_addDefectPhotoPages(const ReportContext &ctx, pdf::Document &doc,
                                  const std::vector<Defect> &defects,
                                  const std::map<qint64, std::vector<DefectAnnotation>> &annotaties,
                                  const std::optional<QByteArray> &logo,
                                  const std::map<qint64, QString> &tokens,
                                  const std::optional<QString> &webDomein)
{
    // Pointers into `defects`, which must stay unchanged during this call. Defects without an id
    // are dropped, since annotations and tokens are looked up by id and the lambdas below
    // dereference it unchecked.
    std::vector<const Defect *> lijst;
    for (const Defect &d : defects)
        if (d.id())
            lijst.push_back(&d);
    // Without defects no page is added, not even one with the title.
    if (lijst.empty())
        return;

    const pdf::PageSetup frame = _paginaFrame(ctx, logo);
    const double breedte = pdf::kA4Width - frame.margins.left() - frame.margins.right();
    const double kopHoogte = frame.header ? frame.header->measure(breedte) : 0;
    // The footer is measured with large page numbers, as the real ones are not known yet; shorter
    // numbers should not need more height.
    const double voetHoogte = _voettekst(ctx, 999, 999)->measure(breedte);
    const double inhoudHoogte =
        pdf::kA4Height - frame.margins.top() - frame.margins.bottom() - kopHoogte - voetHoogte;
    const bool vrij = ctx.opmaak.isVrij(QStringLiteral("constatering"));
    const std::optional<QString> host = webDomein ? normaliseWebDomain(*webDomein) : std::nullopt;
    // Decided once for all defects, since the domain is the same for each; the token is tested per
    // defect.
    const bool qrMogelijk = host && !host->isEmpty();

    const auto alle = [&](const Defect &d) {
        const auto it = annotaties.find(*d.id());
        return it != annotaties.end() ? it->second : std::vector<DefectAnnotation>();
    };
    const auto toelichting = [&](const Defect &d) {
        return _labelInline(ctx, _t(ctx, QStringLiteral("cs.toelichting")), d.toelichting());
    };

    // One defect in the fixed arrangement, at its natural height.
    const auto vasteDelen = [&](const Defect &d, qint64 nummer) {
        const auto token = tokens.find(*d.id());
        std::vector<pdf::Row::Cell> kopRij{{pdf::column(_defectKop(ctx, d, nummer)), 0, 1}};
        if (token != tokens.end()) {
            // This repeats the conditions of _herstelQrCode, so the cell has no width when that
            // returns an empty spacer. The two must stay in step, or a code would get a cell
            // without width.
            const bool qr = qrMogelijk && !token->second.isEmpty();
            kopRij.push_back({pdf::spacer(0), 8, 0});
            kopRij.push_back({_herstelQrCode(webDomein, token->second), qr ? kQrMaat : 0, 0});
        }
        std::vector<pdf::BlockPtr> delen{std::make_shared<pdf::Row>(std::move(kopRij))};
        if (!d.installationComponent().isEmpty() || !d.naamCode().isEmpty())
            delen.push_back(pdf::spacer(4));
        if (pdf::BlockPtr fotos = _defectFotoRij(ctx, d, nummer, alle(d)))
            delen.push_back(fotos);
        if (!d.description().isEmpty()) {
            delen.push_back(pdf::spacer(6));
            delen.push_back(_textBlock(ctx, d.description()));
        }
        if (!d.toelichting().isEmpty()) {
            delen.push_back(pdf::spacer(4));
            delen.push_back(toelichting(d));
        }
        return pdf::column(std::move(delen));
    };
    // The same in its share of a page: scaled down as a whole when taller, to no less than a
    // readable size; then its photos shrink, down to half their size; what still does not fit
    // is the end of its text, which runs on after the page at that smaller size.
    const auto inDeel = [&](const Defect &d, qint64 nummer, double hoogte) -> InDeel {
        const pdf::BlockPtr blok = vasteDelen(d, nummer);
        const auto geschaald = [&](pdf::BlockPtr b) {
            return std::make_shared<pdf::FitBox>(std::move(b), breedte, pdf::FitBox::Mode::scaleDown,
                                                 Qt::AlignTop | Qt::AlignLeft, hoogte);
        };
        // The tallest a block may be at its natural size and still fit after scaling to the
        // minimum. With a share of 300 and a minimum of 0.75, for example, that is 400.
        const double ruimte = hoogte / pdf::kMinScale;
        if (blok->measure(breedte) <= ruimte)
            return {geschaald(blok), nullptr};
        // (less a hair: the search may overshoot the room by that much)
        if (pdf::BlockPtr kleiner = pdf::picturesShrunkToFit(*blok, breedte, ruimte - 0.02, kKleinsteFotos))
            return {geschaald(kleiner), nullptr};
        // Null means there were no pictures to shrink; the block is then used as it is.
        pdf::BlockPtr kleiner = blok->withPicturesScaled(kKleinsteFotos);
        const auto klein = std::make_shared<pdf::Scaled>(kleiner ? kleiner : blok, pdf::kMinScale);
        const pdf::Split delen = klein->split(breedte, hoogte, true);
        // Without two parts there is nothing to run on: the whole block goes into the share, where
        // the caller's clip bounds it.
        if (!delen.head || !delen.tail)
            return {klein, nullptr};
        return {delen.head, delen.tail};
    };

    // One defect in the company's free layout of the block.
    const auto vrijeIndeling = [&](const Defect &d, qint64 nummer, double hoogte) {
        // Fills a table of builders by block name and hands it to _vrijeLayoutPaginas. A builder
        // returns null when its defect has nothing for that block. The builders refer to locals of
        // this call, so they must not be kept beyond it.
        const auto token = tokens.find(*d.id());
        const std::optional<QString> tokenTekst =
            token != tokens.end() ? std::optional<QString>(token->second) : std::nullopt;
        const auto passend = [](pdf::BlockPtr blok, double kindBreedte, Qt::Alignment uitlijning, double bh) {
            return std::make_shared<pdf::FitBox>(std::move(blok), kindBreedte, pdf::FitBox::Mode::contain,
                                                 uitlijning, bh);
        };
        BlokBouwers bouwers;
        bouwers[QStringLiteral("kop")] = [&, nummer](double bw, double) {
            return _pasIn(_defectKop(ctx, d, nummer), bw);
        };
        bouwers[QStringLiteral("qr")] = [&, tokenTekst](double, double bh) -> pdf::BlockPtr {
            // Tested here too because _herstelQrCode would return a spacer, while the layout is to
            // be told with null that there is no code.
            if (!qrMogelijk || !tokenTekst || tokenTekst->isEmpty())
                return nullptr;
            return passend(_herstelQrCode(webDomein, tokenTekst), kQrMaat, Qt::AlignTop | Qt::AlignRight, bh);
        };
        for (qint64 fotoNummer : {1, 2}) {
            // The photo number is captured by value: the loop variable is gone by the time the
            // builder runs.
            bouwers[QStringLiteral("foto%1").arg(fotoNummer)] = [&, fotoNummer,
                                                                 nummer](double, double bh) -> pdf::BlockPtr {
                // The exact box gives every photo the same 240 by 180 to fit into its block, so
                // the scale does not depend on the photo's shape.
                const pdf::BlockPtr f = _defectFoto(ctx, d, nummer, fotoNummer, alle(d), true);
                if (!f)
                    return nullptr;
                return passend(f, kKaderBreedte, Qt::AlignTop | Qt::AlignLeft, bh);
            };
        }
        bouwers[QStringLiteral("omschrijving")] = [&](double bw, double) -> pdf::BlockPtr {
            if (d.description().isEmpty())
                return nullptr;
            return _pasIn({_textBlock(ctx, d.description())}, bw);
        };
        bouwers[QStringLiteral("toelichting")] = [&](double bw, double) -> pdf::BlockPtr {
            if (d.toelichting().isEmpty())
                return nullptr;
            return _pasIn({toelichting(d)}, bw);
        };
        // A text that does not fit its share even at the smallest size runs on below the page.
        VrijVervolg vervolg;
        vervolg.hoogte = inhoudHoogte - 8;
        return _vrijeLayoutPaginas(ctx, QStringLiteral("constatering"), bouwers, breedte, hoogte, vervolg);
    };

    // A strip of 16 pt with its line halfway. The 16s in the height calculations below are this
    // height and must change along with it.
    const auto scheiding = [] {
        return std::make_shared<pdf::Canvas>(16, [](QPainter &p, const QRectF &r) {
            p.setPen(QPen(kScheidingKleur, 1));
            const double y = r.top() + 8;
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        });
    };

    // The ends of texts that did not fit their shares, in the order of their defects.
    std::vector<pdf::BlockPtr> vervolg;
    const auto vervolgKolom = [&](const std::vector<pdf::BlockPtr> &delen) {
        std::vector<pdf::BlockPtr> kolom;
        for (const pdf::BlockPtr &deel : delen) {
            if (!kolom.empty())
                kolom.push_back(scheiding());
            kolom.push_back(deel);
        }
        return kolom;
    };

    // The end of the page that opens at `begin`: as many defects as the page holds, all of the
    // photo state of the first.
    const auto capaciteitVan = [&](size_t begin) {
        // At least one, whatever the settings say: vervolgRuimte divides by this number.
        return size_t(std::max(1, heeftFoto(*lijst[begin]) ? ctx.opmaak.constateringenMetFoto()
                                                           : ctx.opmaak.constateringenZonderFoto()));
    };
    // `begin` must be a valid index. The result is at least begin + 1, which keeps the page loop
    // moving. With room for two and the photo states yes, yes, yes, no, the pages hold two, one
    // and one defects.
    const auto groepEind = [&](size_t begin) {
        const bool metFoto = heeftFoto(*lijst[begin]);
        const size_t capaciteit = capaciteitVan(begin);
        size_t eind = begin + 1;
        while (eind < lijst.size() && eind - begin < capaciteit && heeftFoto(*lijst[eind]) == metFoto)
            ++eind;
        return eind;
    };
    // The height the ends of texts may take at the top of a page of `aantal` defects of a page
    // that holds `capaciteit`: one share of a page of one defect more, or, on a page with fewer
    // defects than it holds, what leaves each of them the share of a full page.
    const auto vervolgRuimte = [&](size_t aantal, size_t capaciteit) {
        // Here `vrij` is a height, not the flag of the free layout above. Take 700 and a capacity
        // of 3: a full share is (700 - 32) / 3 = 222.67. Three defects leave max(0, 652 / 4, -16)
        // = 163 for the texts; a single one leaves max(0, 342, 461.33) = 461.33, after which it
        // still has its 222.67.
        const double vrij = inhoudHoogte - 4;
        const double volDeel = (vrij - 16 * double(capaciteit - 1)) / double(capaciteit);
        return std::max({0.0, (vrij - 16 * double(aantal)) / double(aantal + 1),
                         vrij - 16 * double(aantal) - double(aantal) * volDeel});
    };

    // Each pass builds one page of defects. `vervolg` is the only thing carried from one pass to
    // the next.
    size_t i = 0;
    while (i < lijst.size()) {
        const bool metFoto = heeftFoto(*lijst[i]);
        const size_t eind = groepEind(i);
        // Also guards the index: groepEind(eind) and capaciteitVan(eind) are evaluated below only
        // when this is false, so when there is a next defect.
        const bool laatsteVanReeks = eind == lijst.size() || heeftFoto(*lijst[eind]) != metFoto;

        // A defect without a number of its own gets its place in `lijst`, counted from 1; defects
        // dropped for lack of an id do not count.
        const auto nummerVan = [&](size_t k) { return lijst[k]->defectNumber().value_or(qint64(k) + 1); };
        pdf::BlockPtr titel;
        // The 4 is the spacer that opens the column below, and the 8 the one after the title. What
        // is added to the column must also be subtracted here, or the shares together exceed the
        // page.
        double vrijeHoogte = inhoudHoogte - 4;
        if (i == 0) {
            titel = _sectionTitle(ctx, _t(ctx, QStringLiteral("cs.titel")));
            vrijeHoogte -= titel->measure(breedte) + 8;
        }
        const size_t aantal = eind - i;
        std::vector<pdf::BlockPtr> kolom{pdf::spacer(4)};
        if (titel) {
            kolom.push_back(titel);
            kolom.push_back(pdf::spacer(8));
        }
        const bool draagtVervolg = !vervolg.empty();
        if (draagtVervolg) {
            const pdf::BlockPtr eerder = pdf::column(vervolgKolom(vervolg));
            // The blocks live on in `eerder`. Emptying the list keeps them from being printed
            // again after this page, and makes room for the ends that this page produces.
            vervolg.clear();
            const double h = eerder->measure(breedte);
            kolom.push_back(std::make_shared<pdf::Clip>(eerder, h));
            kolom.push_back(scheiding());
            vrijeHoogte -= h + 16;
        }
        // Equal shares after taking off the dividers between them: 700 for three defects gives
        // (700 - 32) / 3 = 222.67. It reads `vrijeHoogte` by reference, so the title and carried
        // texts must already have been subtracted.
        const auto deelVoor = [&](size_t n) {
            return std::max(0.0, (vrijeHoogte - 16 * double(n - 1)) / double(n));
        };
        if (!vrij && aantal == 1 && !draagtVervolg) {
            // Alone on its page and still too tall at a readable size, a block runs on over the
            // pages it needs.
            const pdf::BlockPtr alleen = vasteDelen(*lijst[i], nummerVan(i));
            // The same limit as the first test in inDeel, so a lone defect that passes it goes
            // over several pages at natural size instead of having its photos shrunk. Skipping the
            // rest of the pass loses nothing, as no carried texts are waiting in this branch.
            if (alleen->measure(breedte) * pdf::kMinScale > deelVoor(1)) {
                kolom.push_back(alleen);
                doc.addFlow(frame, std::move(kolom));
                i = eind;
                continue;
            }
        }

        const double deel = deelVoor(aantal);
        // The further pages of free blocks that run on: right after this page.
        std::vector<pdf::BlockPtr> vrijVervolg;
        for (size_t k = i; k < eind; ++k) {
            const Defect &d = *lijst[k];
            const qint64 nummer = nummerVan(k);
            if (k > i)
                kolom.push_back(scheiding());
            if (vrij) {
                // The first page goes into the share, so the layout has to return at least one.
                const std::vector<VrijePagina> paginas = vrijeIndeling(d, nummer, deel);
                kolom.push_back(std::make_shared<pdf::Clip>(_vrijePagina(paginas.front(), deel), deel));
                // Further pages take their own height from _vrijeOnderkant, not the share of the
                // defect.
                for (size_t p = 1; p < paginas.size(); ++p)
                    vrijVervolg.push_back(_vrijePagina(paginas[p], _vrijeOnderkant(paginas[p])));
                // Free blocks leave `vervolg` untouched; their continuation goes through
                // `vrijVervolg`.
                continue;
            }
            const InDeel blok = inDeel(d, nummer, deel);
            kolom.push_back(std::make_shared<pdf::Clip>(blok.kop, deel));
            if (blok.vervolg)
                vervolg.push_back(blok.vervolg);
        }
        // The page must be added before any flow, so that continued texts follow the page on which
        // they began.
        doc.addPage(frame, pdf::column(std::move(kolom)));
        if (!vrijVervolg.empty())
            doc.addFlow(frame, std::move(vrijVervolg));
        if (!vervolg.empty()) {
            // The ends of the texts open the next page of the run when they take no more than its
            // room for them; longer ones, and those of the last page, run on right after this page.
            const bool naarVolgende =
                !laatsteVanReeks && pdf::column(vervolgKolom(vervolg))->measure(breedte) <=
                                        vervolgRuimte(groepEind(eind) - eind, capaciteitVan(eind));
            // Ends that are not printed here stay in `vervolg` and open the next page. The last
            // page of a run always prints its own, so nothing is left over when the loop ends and
            // no text moves to a page with the other photo state.
            if (!naarVolgende) {
                doc.addFlow(frame, vervolgKolom(vervolg));
                vervolg.clear();
            }
        }
        i = eind;
    }
}
