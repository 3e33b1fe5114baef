// The thermography pages: an overview of all thermograms, then one block per thermogram with
// the thermal image (markers, temperature labels and leader lines drawn on it), the annotated
// photo, the camera readings, the measurement-point table and the texts.
#include "services/report/report_thermogram_pages.h"

#include "services/report/pdf_label_plaatsing.h"
#include "services/report/report_engine.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace report;

namespace {

// In points. The marked image and the plain one both use this height, so a block looks alike
// whichever of the two it shows.
constexpr double kBeeldHoogte = 180;
constexpr double kLabelKolom = 110;
const QColor kMarkerGeel(0xFF, 0xEB, 0x3B);
const QColor kScheidingKleur(0xBD, 0xBD, 0xBD);

// True only for a path that is set, not empty and present on disk, so callers may dereference it
// afterwards. It says nothing about decoding, which can still fail in leesBeeld.
bool bestaat(const std::optional<QString> &pad)
{
    return pad && !pad->isEmpty() && QFileInfo::exists(*pad);
}

// QString::number ignores the system locale and writes a point, so the replacement works
// everywhere: 21.46 with one decimal becomes "21,5".
QString metKomma(double waarde, int decimalen)
{
    return QString::number(waarde, 'f', decimalen).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A value with a fixed number of decimals and a decimal comma, then a space and the unit; an
// empty text for none.
QString temp(const std::optional<double> &waarde, const QString &eenheid, int decimalen = 1)
{
    if (!waarde)
        return QString();
    const QString getal = metKomma(*waarde, decimalen);
    return eenheid.isEmpty() ? getal : getal + QLatin1Char(' ') + eenheid;
}

// Empty parts are dropped before joining, so no doubled or trailing separator appears: "Hal", ""
// and "K2" with " - " give "Hal - K2".
QString joined(const Thermogram &t, const QString &scheiding)
{
    QStringList delen;
    for (const QString &deel : {t.location(), t.locationA(), t.locationB()})
        if (!deel.isEmpty())
            delen << deel;
    return delen.join(scheiding);
}

// The one filter for spots, keeping their order. The table, the markers and the test for showing a
// table all go through it, so they agree on which spots count.
std::vector<FlirSpot> zichtbareSpots(const Thermogram &t)
{
    std::vector<FlirSpot> out;
    for (const FlirSpot &s : t.spots())
        if (s.isValid())
            out.push_back(s);
    return out;
}

// A spot without a label is named after its id, for example "Sp3". The table and the image label
// share this name, which lets a reader match them.
QString spotNaam(const FlirSpot &s)
{
    return s.label().isEmpty() ? QStringLiteral("Sp") + QString::number(s.id()) : s.label();
}

// The first entry with this id wins; no entry gives nullopt, which temp turns into an empty cell.
std::optional<double> stroomVan(const SpotCurrents &stromen, qint64 id)
{
    for (const auto &[spot, stroom] : stromen)
        if (spot == id)
            return stroom;
    return std::nullopt;
}

// Used both for measuring a label and for drawing it. A font change made in only one of those
// places would make the boxes misfit their text.
pdf::Style labelStijl(double grootte)
{
    pdf::Style stijl;
    stijl.size = grootte;
    stijl.color = kMarkerGeel;
    return stijl;
}

// The thermal image with its measurement points: the picture composed in image pixels (W x H),
// scaled as a whole to fit the box (contain) and centred.
class ThermogramMetMeetpunten : public pdf::Block
{
public:
    // All in image pixels, not points; `label` is the size of the whole dark box, padding
    // included.
    struct Meetpunt
    {
        QPointF centrum;
        QString tekst;
        QSizeF label;
    };

    // The labels are placed once, here, as positions in image pixels do not depend on the box.
    // straal() reads m_w, which is already initialised when the body runs.
    ThermogramMetMeetpunten(std::shared_ptr<pdf::Image> beeld, double w, double h,
                            std::vector<Meetpunt> punten)
        : m_beeld(std::move(beeld)), m_w(w), m_h(h), m_punten(std::move(punten))
    {
        std::vector<MeetpuntLabel> labels;
        for (const Meetpunt &p : m_punten)
            labels.push_back({p.centrum.x(), p.centrum.y(), p.label.width(), p.label.height()});
        m_plekken = plaatsMeetpuntLabels(labels, m_w, m_h, straal());
    }

    double measure(double) override { return kBeeldHoogte; }

    void paint(QPainter &painter, const QRectF &rect) override
    {
        // The smaller ratio makes the whole picture fit. For 640 x 480 in a box of 250 x 180 that
        // is min(0.39, 0.375) = 0.375, so it is drawn 240 x 180 with 5 points free on either side.
        const double k = std::min(rect.width() / m_w, rect.height() / m_h);
        // Written as a negation so that NaN is caught as well as zero and negative scales. It
        // returns before save(), so the painter's state stays balanced.
        if (!(k > 0))
            return;
        const QPointF hoek(rect.center().x() - m_w * k / 2, rect.center().y() - m_h * k / 2);
        const double r = straal();
        // The label text size, 20 for an image 640 wide. It must equal `s` in _thermogramBeeld,
        // which sized the label boxes with it.
        const double s = m_w / 32;
        painter.save();
        // This clip is in page coordinates and so has to come before translate and scale. The
        // second one, in image pixels, keeps markers and labels inside the picture.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.translate(hoek);
        painter.scale(k, k);
        painter.setClipRect(QRectF(0, 0, m_w, m_h), Qt::IntersectClip);
        m_beeld->paint(painter, QRectF(0, 0, m_w, m_h));
        painter.setRenderHint(QPainter::Antialiasing);

        // Drawing order matters: lines first, then the markers over their ends, then the labels
        // over everything, so no line crosses a text.
        painter.setPen(QPen(kMarkerGeel, r / 3, Qt::SolidLine, Qt::RoundCap));
        for (size_t i = 0; i < m_punten.size(); ++i) {
            const LabelPlek &plek = m_plekken[i];
            if (!plek.metLijn)
                continue;
            const QPointF c = m_punten[i].centrum;
            const QSizeF maat = m_punten[i].label;
            // The line ends at the label's corner on the point's side. With the point at x = 100,
            // a label starting at 120 is met at 120, while one starting at 40 and 50 wide is met
            // at its right edge, 90.
            const double ax = plek.x > c.x() ? plek.x : plek.x + maat.width();
            const double ay = plek.y > c.y() ? plek.y : plek.y + maat.height();
            painter.drawLine(c, QPointF(ax, ay));
        }

        painter.setPen(QPen(Qt::black, r / 3));
        painter.setBrush(kMarkerGeel);
        for (const Meetpunt &p : m_punten)
            painter.drawEllipse(p.centrum, r, r);

        for (size_t i = 0; i < m_punten.size(); ++i) {
            const LabelPlek &plek = m_plekken[i];
            const QRectF kader(plek.x, plek.y, m_punten[i].label.width(), m_punten[i].label.height());
            painter.setPen(Qt::NoPen);
            // Alpha 191 of 255 is about 75% black, so the yellow text stands out while the picture
            // still shows through.
            painter.setBrush(QColor(0, 0, 0, 191));
            painter.drawRoundedRect(kader, s / 4, s / 4);
            // The text gets the rest of the label's width too, so rounding never wraps it.
            const pdf::PictureLabels opHetBeeld;
            const pdf::BlockPtr tekst = pdf::text(m_punten[i].tekst, labelStijl(s));
            tekst->paint(painter, QRectF(kader.left() + 0.3 * s, kader.top() + 0.1 * s,
                                         kader.width() - 0.3 * s, 1.2 * s));
        }
        painter.restore();
    }

    void collectImages(std::vector<pdf::Image *> &images) override { m_beeld->collectImages(images); }

private:
    double straal() const { return m_w / 90; }

    std::shared_ptr<pdf::Image> m_beeld;
    double m_w;
    double m_h;
    std::vector<Meetpunt> m_punten;
    // Runs parallel to m_punten: paint() looks up the place of point i at index i, so neither list
    // may be reordered or filtered alone.
    std::vector<LabelPlek> m_plekken;
};

// A thin line between two thermogram blocks.
pdf::BlockPtr scheidingslijn()
{
    // The line lies halfway the 25 points, leaving about 12.5 above and below it.
    return std::make_shared<pdf::Canvas>(25, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(kScheidingKleur, 1));
        const double y = r.top() + r.height() / 2;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    });
}

// Any ReportException while loading is replaced by one carrying `melding`, so the user reads which
// picture failed. The same message is also stored on the image that is returned.
std::shared_ptr<pdf::Image> leesBeeld(const QString &pad, pdf::Fit fit, pdf::ImageSize maat,
                                      const QString &melding)
{
    std::shared_ptr<pdf::Image> beeld;
    try {
        beeld = pdf::Image::fromFile(pad, fit, maat);
    } catch (const pdf::ReportException &) {
        throw pdf::ReportException(melding);
    }
    beeld->setFoutmelding(melding);
    return beeld;
}

} // namespace

double report::_meetpuntLabelBreedte(const QString &tekst, double grootte)
{
    // Measured at a large size and scaled, so small labels keep the font's exact proportions.
    constexpr double kMeetGrootte = 100;
    // Widths scale linearly with the size: a text 450 wide at 100 is 90 wide at 20.
    const QFontMetricsF maat(labelStijl(kMeetGrootte).font(), pdf::measureDevice());
    return maat.horizontalAdvance(tekst) * grootte / kMeetGrootte;
}

pdf::BlockPtr report::_meetpuntenTabel(const ReportContext &ctx, const Thermogram &thermogram)
{
    const std::vector<FlirSpot> spots = zichtbareSpots(thermogram);
    const SpotCurrents stromen = thermogram.spotCurrents();
    // Decided over all spots before any row is built, because the heading and every row must have
    // the same number of cells. A spot without a current then gets an empty cell.
    bool metStroom = false;
    for (const FlirSpot &s : spots)
        metStroom = metStroom || stroomVan(stromen, s.id()).has_value();

    QStringList kop{_t(ctx, QStringLiteral("th.kol_meetpunt")),
                    _t(ctx, QStringLiteral("th.kol_temperatuur"))};
    if (metStroom)
        kop << _t(ctx, QStringLiteral("th.kol_stroom"));
    std::vector<QStringList> rijen;
    for (const FlirSpot &s : spots) {
        QStringList rij{spotNaam(s), temp(s.temperature(), QStringLiteral("°C"))};
        if (metStroom)
            rij << temp(stroomVan(stromen, s.id()), QStringLiteral("A"));
        rijen.push_back(rij);
    }
    return _dataTable(ctx, std::vector<double>(size_t(kop.size()), 1.0), kop, rijen);
}

pdf::BlockPtr report::_thermogramBeeld(const ReportContext &ctx, const Thermogram &thermogram,
                                       const QString &pad, const QString &foutmelding)
{
    const QString melding =
        foutmelding.isEmpty()
            ? QStringLiteral("Warmtebeeld kan niet worden gelezen: %1").arg(QFileInfo(pad).fileName())
            : foutmelding;
    const std::vector<FlirSpot> spots = zichtbareSpots(thermogram);
    // The paths are compared as text, so a different spelling of the same file counts as another
    // image and gets no markers.
    const bool render = thermogram.renderPath() && *thermogram.renderPath() == pad;
    // The size check also protects paint(), which divides by both width and height.
    if (spots.empty() || !render || thermogram.imageWidth() <= 0 || thermogram.imageHeight() <= 0) {
        pdf::ImageSize maat;
        maat.height = kBeeldHoogte;
        return leesBeeld(pad, pdf::Fit::contain, maat, melding);
    }

    const double w = double(thermogram.imageWidth());
    const double s = w / 32;
    std::vector<ThermogramMetMeetpunten::Meetpunt> punten;
    for (const FlirSpot &spot : spots) {
        const QString tekst =
            spotNaam(spot) + QStringLiteral(" - ") + metKomma(spot.temperature(), 1) + QStringLiteral(" °C");
        // The box is the text plus 0.3 s left and right and 0.1 s above and below a line of 1.2 s.
        // For a width of 640, s is 20, giving 6 of side padding and a height of 28.
        punten.push_back({QPointF(double(spot.x()), double(spot.y())), tekst,
                          QSizeF(_meetpuntLabelBreedte(tekst, s) + 2 * 0.3 * s, 1.2 * s + 2 * 0.1 * s)});
    }
    // Read with fill because paint() hands it exactly the W x H area in which the spots have their
    // coordinates; keeping the proportions is done there, by the common scale.
    return std::make_shared<ThermogramMetMeetpunten>(leesBeeld(pad, pdf::Fit::fill, {}, melding), w,
                                                     double(thermogram.imageHeight()), std::move(punten));
}

void report::_addThermografiePages(const ReportContext &ctx, pdf::Document &doc,
                                   const std::vector<Thermogram> &thermogrammen,
                                   const std::optional<QByteArray> &logo)
{
    if (thermogrammen.empty())
        return;

    // Numbers the rows from 1 in list order, just as the loop at the end numbers the blocks, so a
    // row's number leads to its block.
    auto overzicht = [&]() {
        std::vector<QStringList> rijen;
        int nummer = 0;
        for (const Thermogram &t : thermogrammen) {
            // Needs both temperatures; with either one absent the cell stays empty. A maximum of
            // 65 and a reference of 40 give "25,0 K".
            const std::optional<double> delta =
                t.tMax() && t.tRef() ? std::optional<double>(*t.tMax() - *t.tRef()) : std::nullopt;
            rijen.push_back({QString::number(++nummer), joined(t, QStringLiteral(" ")), t.classification(),
                             temp(t.tMax(), QStringLiteral("°C")), temp(delta, QStringLiteral("K")),
                             t.description()});
        }
        // Six widths, six headings and six cells per row: a new column has to be added in all
        // three places.
        return _dataTable(ctx, {0.3, 1.2, 0.5, 0.6, 0.6, 1.8},
                          {_t(ctx, QStringLiteral("cs.kol_nr")), _t(ctx, QStringLiteral("cs.kol_locatie")),
                           _t(ctx, QStringLiteral("cs.kol_klasse")), _t(ctx, QStringLiteral("th.kol_tmax")),
                           _t(ctx, QStringLiteral("th.kol_delta")),
                           _t(ctx, QStringLiteral("cs.kol_omschrijving"))},
                          rijen);
    };

    auto blok = [&](const Thermogram &t, int nummer) {
        std::vector<pdf::BlockPtr> delen{
            _classificationSubTitle(ctx, t.classification(), joined(t, QStringLiteral(" - ")), nummer)};
        if (!t.installationComponent().isEmpty())
            delen.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("cs.installatie_onderdeel")),
                                        t.installationComponent(), kLabelKolom));
        if (!t.naamCode().isEmpty())
            delen.push_back(
                _labelValue(ctx, _t(ctx, QStringLiteral("cs.naam_code")), t.naamCode(), kLabelKolom));
        delen.push_back(pdf::spacer(4));

        // The rendering comes first, as only that gets markers; the radiometric image is the
        // fallback and is shown plain.
        std::optional<QString> beeldPad;
        if (bestaat(t.renderPath()))
            beeldPad = t.renderPath();
        else if (bestaat(t.radiometricImagePath()))
            beeldPad = t.radiometricImagePath();
        const bool metFoto = bestaat(t.photoPath());
        if (beeldPad || metFoto) {
            // An empty spacer holds the place of a missing picture, so the other one keeps its own
            // half of the row.
            pdf::BlockPtr links = pdf::spacer(0);
            pdf::BlockPtr rechts = pdf::spacer(0);
            // The file name is filled in last, so a "%1" or "%2" inside it is not taken for a
            // placeholder.
            if (beeldPad)
                links = _thermogramBeeld(
                    ctx, t, *beeldPad,
                    QStringLiteral("Warmtebeeld van thermogram %1 kan niet worden gelezen: %2")
                        .arg(nummer)
                        .arg(QFileInfo(*beeldPad).fileName()));
            if (metFoto) {
                // Kept in a local so that begin() and end() belong to the same list.
                const QList<DefectAnnotation> lijst = t.photoAnnotations();
                rechts = _defectPhoto(*t.photoPath(),
                                      std::vector<DefectAnnotation>(lijst.begin(), lijst.end()), false,
                                      QStringLiteral("Foto van thermogram %1 kan niet worden gelezen: %2")
                                          .arg(nummer)
                                          .arg(QFileInfo(*t.photoPath()).fileName()));
            }
            delen.push_back(std::make_shared<pdf::Row>(
                std::vector<pdf::Row::Cell>{{links, 0, 1}, {pdf::spacer(0), 8, 0}, {rechts, 0, 1}}));
        }

        std::vector<pdf::BlockPtr> metingen;
        // Skips empty values, so an unknown reading leaves no bare label behind; this relies on
        // temp giving an empty text for none.
        auto meting = [&](const char *sleutel, const QString &waarde) {
            if (!waarde.isEmpty())
                metingen.push_back(
                    _labelValue(ctx, _t(ctx, QString::fromLatin1(sleutel)), waarde, kLabelKolom));
        };
        meting("th.tmax", temp(t.tMax(), QStringLiteral("°C")));
        meting("th.tref", temp(t.tRef(), QStringLiteral("°C")));
        if (t.tMax() && t.tRef())
            meting("th.delta", temp(*t.tMax() - *t.tRef(), QStringLiteral("K")));
        // Has no unit and needs two decimals: 0.95 is shown as "0,95", where one decimal would
        // blur it.
        meting("th.emissiviteit", temp(t.emissivity(), QString(), 2));
        meting("th.gereflecteerd", temp(t.reflectedTemp(), QStringLiteral("°C")));
        meting("th.afstand", temp(t.objectDistance(), QStringLiteral("m")));
        meting("th.camera", t.cameraModel());
        const bool metSpots = !zichtbareSpots(t).empty();
        if (!metingen.empty() || metSpots) {
            delen.push_back(pdf::spacer(6));
            delen.push_back(std::make_shared<pdf::Row>(
                std::vector<pdf::Row::Cell>{{pdf::column(std::move(metingen)), 0, 1},
                                            {pdf::spacer(0), 8, 0},
                                            {metSpots ? _meetpuntenTabel(ctx, t) : pdf::spacer(0), 0, 1}}));
        }
        if (!t.description().isEmpty()) {
            delen.push_back(pdf::spacer(6));
            delen.push_back(_textBlock(ctx, t.description()));
        }
        if (!t.toelichting().isEmpty()) {
            delen.push_back(pdf::spacer(4));
            delen.push_back(_labelValue(ctx, _t(ctx, QStringLiteral("cs.toelichting")), t.toelichting()));
        }
        return pdf::keepTogether(std::move(delen));
    };

    // The page break puts the first thermogram on a new page, after the overview.
    std::vector<pdf::BlockPtr> flow{_sectionTitle(ctx, _t(ctx, QStringLiteral("th.titel"))), pdf::spacer(10),
                                    overzicht(), pdf::pageBreak()};
    int nummer = 0;
    for (const Thermogram &t : thermogrammen) {
        // Tested before the number is raised, so the first block has no line above it.
        if (nummer > 0)
            flow.push_back(scheidingslijn());
        flow.push_back(blok(t, ++nummer));
    }
    doc.addFlow(_paginaFrame(ctx, logo), std::move(flow));
}
