// Free block layouts: the blocks a company placed itself, filled by the caller's builders. Text
// in a block shrinks to fit it, but never below pdf::kMinScale; what does not fit even then makes
// the block grow downward, the blocks below it moving along, and runs on over further pages.
#include "services/report/report_engine.h"

#include "models/pdf_layout_def.h"

#include <QPainter>

#include <algorithm>
#include <optional>

using namespace report;

namespace {

// The content of a block as one column at the block's width, drawn at its natural size when it
// fits and scaled down to fit otherwise, never below kMinScale.
class PasIn : public pdf::Block
{
public:
    PasIn(pdf::BlockPtr kolom, double breedte, std::optional<double> schaal = std::nullopt)
        : m_kolom(std::move(kolom)), m_breedte(breedte), m_schaal(schaal)
    {
    }

    double measure(double) override { return m_kolom->measure(m_breedte); }

    void paint(QPainter &painter, const QRectF &rect) override
    {
        const double hoogte = m_kolom->measure(m_breedte);
        double s = 1;
        if (m_breedte > 0 && rect.width() > 0)
            s = std::min(s, rect.width() / m_breedte);
        if (hoogte > 0 && rect.height() > 0)
            s = std::min(s, rect.height() / hoogte);
        s = m_schaal.value_or(std::max(s, pdf::kMinScale));
        painter.save();
        painter.translate(rect.topLeft());
        painter.scale(s, s);
        m_kolom->paint(painter, QRectF(0, 0, m_breedte, hoogte));
        painter.restore();
    }

    void collectImages(std::vector<pdf::Image *> &images) override { m_kolom->collectImages(images); }
    bool holdsText() const override { return m_kolom->holdsText(); }

    // The scale the content is drawn at, when it is set.
    std::optional<double> vasteSchaal() const { return m_schaal; }
    const pdf::BlockPtr &kolom() const { return m_kolom; }
    double breedte() const { return m_breedte; }

private:
    pdf::BlockPtr m_kolom;
    double m_breedte;
    std::optional<double> m_schaal; // a part of a text run on over pages keeps the text's scale
};

struct Vak
{
    VrijeLaag laag;
    PasIn *tekst = nullptr; // the content, when it is a column of text
    bool gegroeid = false;  // taller than placed: its text runs on, and may split at a page foot
    bool verplaatst = false;
};

Vak vak(VrijeLaag laag)
{
    Vak v{std::move(laag)};
    v.tekst = dynamic_cast<PasIn *>(v.laag.blok.get());
    return v;
}

double schaal(const Vak &v)
{
    return v.tekst->vasteSchaal().value_or(1.0);
}

// The content of a text block whose column is too high for it: drawn smaller, at the largest
// scale down to kMinScale at which it fits, and laid out anew at the width that fills the block
// at that scale. Null when it fits as it is. `groeit` tells whether even kMinScale is too large,
// the block then holding the content at kMinScale and needing `nodig` points of height.
struct Passing
{
    std::shared_ptr<PasIn> blok;
    bool groeit = false;
    double nodig = 0;
};

Passing pas(const Vak &v)
{
    const QRectF r = v.laag.rect;
    if (!v.tekst || r.width() <= 0)
        return {};
    const pdf::BlockPtr &kolom = v.tekst->kolom();
    if (kolom->measure(v.tekst->breedte()) * schaal(v) <= r.height() + 0.01)
        return {};
    const auto hoogteBij = [&](double s) { return kolom->measure(r.width() / s) * s; };
    if (hoogteBij(pdf::kMinScale) > r.height() + 0.01)
        return {std::make_shared<PasIn>(kolom, r.width() / pdf::kMinScale, pdf::kMinScale), true,
                hoogteBij(pdf::kMinScale)};
    double laag = pdf::kMinScale, hoog = 1;
    for (int i = 0; i < 10; ++i) {
        const double midden = (laag + hoog) / 2;
        (hoogteBij(midden) <= r.height() + 0.01 ? laag : hoog) = midden;
    }
    return {std::make_shared<PasIn>(kolom, r.width() / laag, laag), false, hoogteBij(laag)};
}

struct Verdeling
{
    double hoogte;        // of the first page
    double vervolgHoogte; // of every further page
    QStringList herhaald;
    double vervolgBoven;
    double onderMarge;
    QStringList samen;
};

constexpr int kMaxPaginas = 500;

// Moves every block that starts at or below `vanaf` down by `dy`.
void schuif(std::vector<Vak> &vakken, double vanaf, double dy)
{
    for (Vak &v : vakken)
        if (v.laag.rect.top() >= vanaf - 0.5) {
            v.laag.rect.translate(0, dy);
            v.verplaatst = true;
        }
}

std::vector<VrijePagina> verdeel(std::vector<Vak> vakken, const Verdeling &opties)
{
    const auto opTop = [](const Vak &a, const Vak &b) { return a.laag.rect.top() < b.laag.rect.top(); };
    std::stable_sort(vakken.begin(), vakken.end(), opTop);

    // The blocks repeated on further pages, and where the running content starts there.
    std::vector<Vak> herhaald;
    double vervolgTop = opties.vervolgBoven;
    for (const Vak &v : vakken)
        if (opties.herhaald.contains(v.laag.sleutel)) {
            vervolgTop =
                herhaald.empty() ? v.laag.rect.bottom() + 8 : std::max(vervolgTop, v.laag.rect.bottom() + 8);
            herhaald.push_back(v);
        }

    // A text too long for its block is drawn smaller, never below kMinScale; when even that does
    // not fit, the block grows and the blocks below it move down by as much.
    for (size_t i = 0; i < vakken.size(); ++i) {
        Vak &v = vakken[i];
        if (!v.tekst)
            continue;
        const Passing p = pas(v);
        if (!p.blok)
            continue;
        v.laag.blok = p.blok;
        v.tekst = p.blok.get();
        if (!p.groeit)
            continue;
        const double onder = v.laag.rect.bottom();
        const double groei = p.nodig - v.laag.rect.height();
        v.laag.rect.setHeight(p.nodig);
        v.gegroeid = true;
        for (size_t j = 0; j < vakken.size(); ++j)
            if (j != i && vakken[j].laag.rect.top() >= onder - 0.5) {
                vakken[j].laag.rect.translate(0, groei);
                vakken[j].verplaatst = true;
            }
    }

    // Cut the grown layout into pages at the foot of each page: a grown text splits between
    // its lines, every other block moves whole to the next page with what lies below it.
    std::vector<VrijePagina> paginas;
    std::vector<Vak> rest = std::move(vakken);
    bool eerste = true;
    while (!rest.empty()) {
        const double hoogte = eerste ? opties.hoogte : opties.vervolgHoogte;
        const double voet = hoogte - opties.onderMarge;
        const bool laatsteKans = int(paginas.size()) + 1 >= kMaxPaginas;
        std::vector<Vak> hier, later;
        for (int poging = 0; poging < 100; ++poging) {
            std::stable_sort(rest.begin(), rest.end(), opTop);
            hier.clear();
            later.clear();
            bool opnieuw = false;
            for (size_t i = 0; i < rest.size() && !opnieuw; ++i) {
                Vak &v = rest[i];
                const QRectF r = v.laag.rect;
                const double grens = v.verplaatst || v.gegroeid ? voet : hoogte;
                if (laatsteKans || r.bottom() <= grens + 0.01) {
                    hier.push_back(v);
                } else if (r.top() >= voet - 0.01) {
                    later.push_back(v);
                } else if (v.gegroeid) {
                    const double s = schaal(v);
                    const double kolomBreedte = v.tekst->breedte();
                    const pdf::Split split =
                        v.tekst->kolom()->split(kolomBreedte, (voet - r.top()) / s, false);
                    if (split.head && split.tail) {
                        Vak kop = v;
                        kop.laag.rect.setBottom(voet);
                        kop.laag.blok = std::make_shared<PasIn>(split.head, kolomBreedte, s);
                        kop.tekst = static_cast<PasIn *>(kop.laag.blok.get());
                        hier.push_back(std::move(kop));
                        Vak staart = v;
                        staart.laag.blok = std::make_shared<PasIn>(split.tail, kolomBreedte, s);
                        staart.tekst = static_cast<PasIn *>(staart.laag.blok.get());
                        staart.laag.rect =
                            QRectF(r.left(), voet, r.width(), split.tail->measure(kolomBreedte) * s);
                        staart.verplaatst = true;
                        // What lay below the text stays below its end.
                        for (size_t j = i + 1; j < rest.size(); ++j)
                            if (rest[j].laag.rect.top() >= r.bottom() - 0.5)
                                rest[j].laag.rect.translate(0, staart.laag.rect.bottom() - r.bottom());
                        later.push_back(std::move(staart));
                    } else if (r.top() > (eerste ? 0.0 : vervolgTop) + 0.5) {
                        schuif(rest, r.top(), voet - r.top());
                        opnieuw = true;
                    } else {
                        hier.push_back(v); // taller than a whole page and no line to split at
                    }
                } else {
                    // A block moved whole: with the blocks kept together with it.
                    double vanaf = r.top();
                    if (opties.samen.contains(v.laag.sleutel))
                        for (const Vak &w : rest)
                            if (opties.samen.contains(w.laag.sleutel))
                                vanaf = std::min(vanaf, w.laag.rect.top());
                    if (vanaf <= (eerste ? 0.0 : vervolgTop) + 0.5) {
                        hier.push_back(v); // it cannot get more room than here
                    } else {
                        schuif(rest, vanaf, voet - vanaf);
                        opnieuw = true;
                    }
                }
            }
            if (!opnieuw)
                break;
        }
        VrijePagina pagina;
        if (!eerste)
            for (const Vak &v : herhaald)
                pagina.push_back(v.laag);
        for (Vak &v : hier)
            pagina.push_back(std::move(v.laag));
        paginas.push_back(std::move(pagina));
        for (Vak &v : later)
            v.laag.rect.translate(0, vervolgTop - voet);
        rest = std::move(later);
        eerste = false;
    }
    if (paginas.empty())
        paginas.emplace_back();
    return paginas;
}

} // namespace

std::vector<VrijePagina> report::_vrijeLayoutPaginas(const ReportContext &ctx, const QString &layout,
                                                     const BlokBouwers &bouwers, double breedte,
                                                     double hoogte, const VrijVervolg &vervolg)
{
    std::vector<Vak> vakken;
    if (const PdfLayoutDef *def = pdfLayout(layout)) {
        for (const PdfBlokDef &blok : def->blokken()) {
            const PdfBlokPositie pos = ctx.opmaak.positie(layout, blok.sleutel());
            if (!pos.zichtbaar())
                continue;
            const auto bouwer = bouwers.find(blok.sleutel());
            if (bouwer == bouwers.end() || !bouwer->second)
                continue;
            const double bw = pos.w() * breedte;
            const double bh = pos.h() * hoogte;
            pdf::BlockPtr inhoud = bouwer->second(bw, bh);
            if (!inhoud)
                continue;
            vakken.push_back(
                vak({blok.sleutel(),
                     QRectF((pos.x() - pos.w() / 2) * breedte, (pos.y() - pos.h() / 2) * hoogte, bw, bh),
                     inhoud}));
        }
    }
    std::vector<VrijePagina> paginas =
        verdeel(std::move(vakken), {hoogte, vervolg.hoogte.value_or(hoogte), vervolg.herhaald, vervolg.boven,
                                    vervolg.onder, vervolg.samen});
    // Every page keeps the layout's drawing order.
    for (VrijePagina &p : paginas)
        std::stable_sort(p.begin(), p.end(), [&](const VrijeLaag &a, const VrijeLaag &b) {
            const PdfLayoutDef *def = pdfLayout(layout);
            const auto index = [def](const QString &sleutel) {
                const auto &blokken = def->blokken();
                for (size_t i = 0; i < blokken.size(); ++i)
                    if (blokken[i].sleutel() == sleutel)
                        return i;
                return blokken.size();
            };
            return index(a.sleutel) < index(b.sleutel);
        });
    return paginas;
}

pdf::BlockPtr report::_vrijePagina(const VrijePagina &pagina, double hoogte)
{
    std::vector<pdf::Stack::Layer> lagen;
    for (const VrijeLaag &l : pagina)
        lagen.push_back({l.rect, l.blok});
    // Each layer is clipped to its block and to the area.
    return std::make_shared<pdf::Stack>(std::move(lagen), hoogte);
}

double report::_vrijeOnderkant(const VrijePagina &pagina)
{
    double onder = 0;
    for (const VrijeLaag &l : pagina)
        onder = std::max(onder, l.rect.bottom());
    return onder;
}

pdf::BlockPtr report::_vrijeLayout(const ReportContext &ctx, const QString &layout,
                                   const BlokBouwers &bouwers, double breedte, double hoogte)
{
    const std::vector<VrijePagina> paginas = _vrijeLayoutPaginas(ctx, layout, bouwers, breedte, hoogte);
    return _vrijePagina(paginas.empty() ? VrijePagina() : paginas.front(), hoogte);
}

pdf::BlockPtr report::_pasIn(std::vector<pdf::BlockPtr> elementen, double breedte)
{
    return std::make_shared<PasIn>(pdf::column(std::move(elementen)), breedte);
}
