/*
 * Loads the report's texts and layout settings and builds the small blocks from which the sections
 * are made. _laadInstellingen goes first when the settings come from the database, because the
 * builders read `teksten` and `opmaak` at the moment they run. Each builder picks a style from
 * those settings, makes text blocks and wraps them in padding, rows or a table; titles, table
 * headers and most labels pass through _tekstMetSymbolen for their bold fonts.
 */
#include "services/pdf_export_service.h"

#include "models/inspection.h"
#include "services/database_service.h"
#include "services/pdf_fonts.h"

namespace {
QColor argb(quint32 value)
{
    // The top byte counts as alpha: 0xFFFF0000 is opaque red, while 0x00FF0000 would be fully
    // transparent.
    return QColor::fromRgba(value);
}

const QColor kVoettekstKleur(0x75, 0x75, 0x75);
} // namespace

void PdfExportService::_laadInstellingen(std::optional<qint64> inspectionId)
{
    // Comes before the database check, so a service without a database has its fonts too; it then
    // keeps the texts and layout given to the constructor.
    PdfFonts::laad();
    if (!db)
        return;
    teksten = db->getPdfTeksten();
    opmaak = db->getPdfOpmaak();
    if (!inspectionId)
        return;
    const std::optional<Inspection> inspection = db->getInspection(*inspectionId);
    // An inspection that isn't found counts as one without hidden modules.
    const QStringList verborgenModules = inspection ? inspection->hiddenModuleSet() : QStringList();
    const QStringList extra = hiddenPdfOnderdelen(verborgenModules);
    if (extra.isEmpty())
        return;
    // The sections hidden by the layout itself stay hidden and those of the modules are added
    // once: A with A and B gives A, B.
    QStringList verborgen = opmaak.verborgen();
    for (const QString &sectie : extra)
        if (!verborgen.contains(sectie))
            verborgen << sectie;
    PdfOpmaakChanges changes;
    changes.verborgen = verborgen;
    // Only the copy in memory changes. The next call reads the layout afresh, so sections hidden
    // for one inspection don't carry over to another.
    opmaak = opmaak.copyWith(changes);
}

pdf::Style PdfExportService::basisStijl()
{
    return pdf::Style{};
}

QColor PdfExportService::_accentKleur() const
{
    return argb(opmaak.accentKleur());
}

QColor PdfExportService::_tabelkopKleur() const
{
    return argb(opmaak.tabelkopKleur());
}

QMarginsF PdfExportService::_marge() const
{
    const double m = opmaak.marge();
    return QMarginsF(m, m, m, m);
}

QString PdfExportService::_t(const QString &sleutel, const PdfTekstWaarden &waarden) const
{
    return teksten.t(sleutel, waarden);
}

pdf::BlockPtr PdfExportService::_logoHeader(const std::optional<QByteArray> &logo) const
{
    if (!logo)
        return pdf::spacer(0);
    // Right is the fallback for every setting other than links and midden.
    Qt::Alignment uitlijning = Qt::AlignRight;
    if (opmaak.logoUitlijning() == PdfLogoUitlijning::links)
        uitlijning = Qt::AlignLeft;
    else if (opmaak.logoUitlijning() == PdfLogoUitlijning::midden)
        uitlijning = Qt::AlignHCenter;
    // Scaled to fit the line at logoHoogte (a very wide logo to the line's width).
    return pdf::Image::fromBytes(
        *logo, pdf::Fit::contain,
        pdf::ImageSize{opmaak.logoHoogte(), std::nullopt, 0, uitlijning | Qt::AlignVCenter});
}

pdf::BlockPtr PdfExportService::_voettekst(int pagina, int totaal) const
{
    if (!opmaak.paginanummers())
        return pdf::spacer(0);
    const QString tekst =
        _t(QStringLiteral("algemeen.paginanummer"), {{QStringLiteral("pagina"), QString::number(pagina)},
                                                     {QStringLiteral("totaal"), QString::number(totaal)}});
    pdf::Style stijl;
    stijl.size = 8;
    stijl.color = kVoettekstKleur;
    return pdf::padding(pdf::text(tekst, stijl, Qt::AlignRight), 0, 8, 0, 0);
}

pdf::PageSetup PdfExportService::_paginaFrame(const std::optional<QByteArray> &logo) const
{
    pdf::PageSetup frame;
    frame.margins = _marge();
    frame.header = _logoHeader(logo);
    // The footer holds a copy of the whole service, so it keeps the settings of this moment and
    // doesn't depend on this object still existing when the pages are drawn.
    frame.footer = [self = *this](int pagina, int totaal) { return self._voettekst(pagina, totaal); };
    return frame;
}

pdf::BlockPtr PdfExportService::_tekstMetSymbolen(const QString &tekst, const pdf::Style &stijl) const
{
    // A family list set by the caller survives for normal text but is dropped for bold text.
    pdf::Style s = stijl;
    if (s.bold)
        s.extraFamilies = QStringList(); // the bold fallbacks come first in Style::font()
    return pdf::text(tekst, s);
}

pdf::BlockPtr PdfExportService::_sectionTitle(const QString &tekst) const
{
    pdf::Style stijl;
    stijl.size = opmaak.sectieTitelGrootte();
    stijl.bold = true;
    stijl.color = _accentKleur();
    return pdf::heading(_tekstMetSymbolen(tekst, stijl));
}

pdf::BlockPtr PdfExportService::_subTitle(const QString &tekst) const
{
    pdf::Style stijl;
    stijl.size = opmaak.subTitelGrootte();
    stijl.bold = true;
    return pdf::heading(pdf::padding(_tekstMetSymbolen(tekst, stijl), 0, 0, 0, 4));
}

pdf::BlockPtr PdfExportService::_tableHeader(const QString &tekst) const
{
    pdf::Style stijl;
    // One point larger than the cells below it: a table size of 9 gives a header of 10.
    stijl.size = opmaak.tabelGrootte() + 1;
    stijl.bold = true;
    // The same padding as in _tableCell keeps header and cell texts aligned in their column.
    return pdf::padding(_tekstMetSymbolen(tekst, stijl), 4, 4, 4, 4);
}

pdf::BlockPtr PdfExportService::_tableCell(const QString &tekst) const
{
    pdf::Style stijl;
    stijl.size = opmaak.tabelGrootte();
    return pdf::padding(pdf::text(tekst, stijl), 4, 4, 4, 4);
}

pdf::BlockPtr PdfExportService::_textBlock(const QString &tekst) const
{
    pdf::Style stijl;
    stijl.size = opmaak.tekstGrootte();
    return pdf::padding(pdf::text(tekst, stijl), 0, 0, 0, 4);
}

pdf::BlockPtr PdfExportService::_labelValue(const QString &label, const QString &value,
                                            std::optional<double> labelWidth) const
{
    pdf::Style stijl;
    stijl.size = opmaak.tekstGrootte();
    // A given width holds for this row alone; otherwise the layout's label width applies, which
    // lines up rows placed under each other.
    const double breedte = labelWidth.value_or(opmaak.labelBreedte());
    // The label has a fixed width and the value takes what is left: in a row of 500 pt, a label of
    // 120 leaves 380.
    auto row = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {_tekstMetSymbolen(label + QLatin1Char(':'), stijl.withBold()), breedte, 0},
        {pdf::text(value, stijl), 0, 1},
    });
    return pdf::padding(row, 0, 2, 0, 2);
}

pdf::BlockPtr PdfExportService::_labelInline(const QString &label, const QString &value) const
{
    pdf::Style stijl;
    stijl.size = opmaak.tekstGrootte();
    // Label and value are two runs of one text, so the value follows directly after the label
    // instead of starting in a column of its own.
    return pdf::padding(pdf::rich({{label + QStringLiteral(": "), stijl.withBold()}, {value, stijl}}), 0, 2,
                        0, 2);
}

pdf::BlockPtr PdfExportService::_labelValuePair(const QString &label1, const QString &value1,
                                                const QString &label2, const QString &value2) const
{
    pdf::Style stijl;
    stijl.size = opmaak.tekstGrootte();
    // Captures the style by reference, which is fine because it is only called before this method
    // returns.
    const auto half = [&](const QString &label, const QString &value, double breedte) {
        return std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
            {_tekstMetSymbolen(label + QLatin1Char(':'), stijl.withBold()), breedte, 0},
            {pdf::text(value, stijl), 0, 1},
        });
    };
    // Both halves get an equal share, with fixed label widths instead of the layout's: at 500 pt
    // each half is 250, leaving 140 for the first value and 110 for the second.
    auto row = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {half(label1, value1, 110), 0, 1},
        {half(label2, value2, 140), 0, 1},
    });
    return pdf::padding(row, 0, 2, 0, 2);
}

pdf::BlockPtr PdfExportService::_labelMultiValue(const QString &label, const QStringList &waarden) const
{
    pdf::Style stijl;
    stijl.size = opmaak.tekstGrootte();
    std::vector<pdf::BlockPtr> regels;
    // Each value gets its own line, trimmed after the dash; an empty one still prints its dash,
    // and an empty list leaves just the label.
    for (const QString &w : waarden)
        regels.push_back(pdf::text(QStringLiteral("- ") + w.trimmed(), stijl));
    // The values form one kept-together block, so they stay beside their label as a unit.
    auto row = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
        {_tekstMetSymbolen(label + QLatin1Char(':'), stijl.withBold()), opmaak.labelBreedte(), 0},
        {pdf::keepTogether(std::move(regels)), 0, 1},
    });
    return pdf::padding(row, 0, 2, 0, 2);
}

pdf::BlockPtr PdfExportService::_dataTable(const std::vector<double> &kolombreedtes, const QStringList &kop,
                                           const std::vector<QStringList> &rijen) const
{
    std::vector<pdf::BlockPtr> kopcellen;
    for (const QString &k : kop)
        kopcellen.push_back(_tableHeader(k));
    std::vector<std::vector<pdf::BlockPtr>> rows;
    rows.reserve(rijen.size());
    // A row gets one cell per string, without filling up or cutting to the length of `kop` or
    // `kolombreedtes`; matching those counts is up to the caller.
    for (const QStringList &rij : rijen) {
        std::vector<pdf::BlockPtr> cellen;
        for (const QString &c : rij)
            cellen.push_back(_tableCell(c));
        rows.push_back(std::move(cellen));
    }
    // Only the header colour comes from the layout settings; the other table looks keep their
    // defaults.
    pdf::TableLook look;
    look.headerBackground = _tabelkopKleur();
    return std::make_shared<pdf::Table>(kolombreedtes, std::move(kopcellen), std::move(rows), look);
}
