// The drawings of the report, each with its pins and their legend.
#include "services/report/report_section_tekeningen.h"

#include "services/report/pdf_rapport_data.h"
#include "services/report/report_engine.h"
#include "utils/library_errors.h"
#include "domain/schets_geometrie.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace report;

namespace {

// Prints each drawing in a flow of its own: titles, the picture with numbered pins, and a legend
// of those pins. Pins, stored image and page images are looked up by the drawing's id, so a
// drawing without an id gets only its titles. A stored image first passes the decoder that turns
// it upright and limits its size; page images serve when there is no stored one. Both end in the
// same drawing box, which stretches the picture to fill it, so pin positions given as fractions
// keep their spot whatever the picture's size.
constexpr double kTekeningBreedte = 515;
constexpr double kTekeningHoogte = 360;
// Drawings are printed at most this many pixels wide and high: twice their box.
constexpr int kMaxPixelsBreed = 1030;
constexpr int kMaxPixelsHoog = 720;

// A type other than the two tested here, an empty one included, is printed as "Notitie".
QString typeNaam(const QString &type)
{
    if (type == QLatin1String("constatering"))
        return QStringLiteral("Constatering");
    if (type == QLatin1String("meting"))
        return QStringLiteral("Meetwaarde");
    return QStringLiteral("Notitie");
}

// A code outside this table is returned unchanged, so the legend then shows the code itself.
QString kleurNaam(const QString &code)
{
    static const QHash<QString, QString> namen = {
        {QStringLiteral("Rd"), QStringLiteral("Rood")},  {QStringLiteral("Or"), QStringLiteral("Oranje")},
        {QStringLiteral("Ge"), QStringLiteral("Geel")},  {QStringLiteral("Bl"), QStringLiteral("Blauw")},
        {QStringLiteral("Pa"), QStringLiteral("Paars")}, {QStringLiteral("Gr"), QStringLiteral("Grijs")},
    };
    return namen.value(code, code);
}

// The image of a drawing upright (EXIF), at most twice its printed box; a drawing too large for
// Qt's decode limit is decoded scaled. Throws when the bytes are no image.
QImage tekeningBeeld(const QByteArray &bytes, const QString &naam)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // This is the size as stored, before turning. When the format cannot tell it, the picture is
    // decoded at full size.
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // The reader scales before it turns, so the limits swap for a picture that gets a quarter
        // turn. The test also matches 270 degrees and the mirrored quarter turns, whose flags
        // contain this bit.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize target =
            turned ? QSize(kMaxPixelsHoog, kMaxPixelsBreed) : QSize(kMaxPixelsBreed, kMaxPixelsHoog);
        // One side over its limit is enough. A stored 4000 x 3000 is read as 960 x 720; with a
        // quarter turn it is read as 720 x 540 and comes out as 540 x 720. Smaller pictures are
        // not enlarged.
        if (stored.width() > target.width() || stored.height() > target.height())
            reader.setScaledSize(stored.scaled(target, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw pdf::ReportException(QStringLiteral("Tekening \"%1\" kan niet worden gelezen: %2")
                                       .arg(naam, imageReaderErrorText(reader)));
    return image;
}

// The drawing box: the image stretched to 515 x 360 pt at the left of the content, clipped to
// the box, with the pins over it. The box keeps its width also where the content is narrower.
pdf::BlockPtr tekeningVak(const QImage &beeld, const std::vector<TekeningPin> &pins)
{
    // Image and pins are captured by value, because the painting can take place after this
    // function has returned.
    return std::make_shared<pdf::Canvas>(
        kTekeningHoogte, [beeld, pins](QPainter &painter, const QRectF &rect) {
            const QRectF vak(rect.topLeft(), QSizeF(kTekeningBreedte, kTekeningHoogte));
            // Paired with the restore below, so that the clip, pen, brush and font set here do not
            // carry over into whatever is painted next.
            painter.save();
            painter.setClipRect(vak);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(vak, beeld);
            painter.setRenderHint(QPainter::Antialiasing);
            QFont font = pdf::Style{}.withSize(6).withBold().font();
            for (const TekeningPin &pin : pins) {
                // The position is a fraction of the box and marks the centre of a circle 16
                // across. A pin at 0.5, 0.5 has its centre 257.5 to the right and 180 down, so its
                // circle starts at 249.5 and 172.
                const QRectF cirkel(vak.left() + pin.x() * kTekeningBreedte - 8,
                                    vak.top() + pin.y() * kTekeningHoogte - 8, 16, 16);
                painter.setPen(Qt::NoPen);
                painter.setBrush(report::_pdfColorForPin(pin.kleur()));
                painter.drawEllipse(cirkel);
                painter.setPen(Qt::white);
                painter.setFont(font);
                painter.drawText(cirkel, Qt::AlignCenter, QString::number(pin.volgnummer()));
            }
            painter.restore();
        });
}

} // namespace

// Gives one row per pin in the order received. The first cell holds the same number that is
// painted in the circle, which ties the row to its pin.
pdf::BlockPtr report::_pinsLegendTable(const ReportContext &ctx, const std::vector<TekeningPin> &pins)
{
    std::vector<QStringList> rijen;
    for (const TekeningPin &pin : pins) {
        // The value text goes before the label, which is printed only when there is no value text.
        const QString waarde = pin.waardeTekst();
        rijen.push_back({QString::number(pin.volgnummer()), typeNaam(pin.type()), kleurNaam(pin.kleur()),
                         waarde.isEmpty() ? pin.label() : waarde});
    }
    return _dataTable(ctx, {0.4, 0.8, 0.7, 2.1},
                      {_t(ctx, QStringLiteral("tk.kol_nr")), _t(ctx, QStringLiteral("tk.kol_type")),
                       _t(ctx, QStringLiteral("tk.kol_kleur")),
                       _t(ctx, QStringLiteral("tk.kol_beschrijving"))},
                      rijen);
}

void report::TekeningenSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    for (const Tekening &tekening : data.tekeningen) {
        // Stays empty when the drawing has no id or no entry in the map; the legend is then left
        // out too.
        std::vector<TekeningPin> pins;
        if (tekening.id()) {
            const auto it = data.pinsByTekening.find(*tekening.id());
            if (it != data.pinsByTekening.end())
                pins = it->second;
        }
        std::vector<pdf::BlockPtr> inhoud;
        inhoud.push_back(_sectionTitle(ctx, _t(ctx, QStringLiteral("tk.titel"))));
        inhoud.push_back(pdf::spacer(4));
        if (!tekening.naam().isEmpty())
            inhoud.push_back(_subTitle(ctx, tekening.naam()));
        inhoud.push_back(pdf::spacer(8));
        const auto beeld =
            tekening.id() ? data.imageByTekening.find(*tekening.id()) : data.imageByTekening.end();
        const auto paginas =
            tekening.id() ? data.pageImagesByTekening.find(*tekening.id()) : data.pageImagesByTekening.end();
        // A stored image that cannot be read throws and is not replaced by page images. Without
        // either source no box is drawn, but the legend still follows when there are pins.
        if (beeld != data.imageByTekening.end()) {
            inhoud.push_back(tekeningVak(tekeningBeeld(beeld->second, tekening.naam()), pins));
        } else if (paginas != data.pageImagesByTekening.end() && !paginas->second.empty()) {
            bool eerste = true;
            for (const QImage &pagina : paginas->second) {
                // The proportions may be ignored because the box stretches the page anyway, and
                // 1030 x 720 has the same ratio as the box of 515 x 360.
                const QImage klein = pagina.width() > kMaxPixelsBreed || pagina.height() > kMaxPixelsHoog
                                         ? pagina.scaled(kMaxPixelsBreed, kMaxPixelsHoog,
                                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         : pagina;
                // Only the first page carries the pins; repeating them on later pages would mark
                // spots they do not belong to.
                inhoud.push_back(tekeningVak(klein, eerste ? pins : std::vector<TekeningPin>{}));
                inhoud.push_back(pdf::spacer(6));
                eerste = false;
            }
        }
        if (!pins.empty()) {
            inhoud.push_back(pdf::spacer(12));
            inhoud.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("tk.legenda"))));
            inhoud.push_back(pdf::spacer(4));
            inhoud.push_back(_pinsLegendTable(ctx, pins));
        }
        // One flow per drawing, so a new drawing does not continue in the flow of the one before.
        doc.addFlow(_paginaFrame(ctx, data.logo), std::move(inhoud));
    }
}
