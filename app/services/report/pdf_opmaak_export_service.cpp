/*
 * Carries the texts and layout settings of the PDF reports to an xlsx workbook and back. On the
 * way out each text, setting, section and layout block becomes a row in its sheet, and the
 * workbook is written to the exports folder and can be shared from there. On the way back the
 * sheets are read by column title and laid over the JSON of the current settings, so a colour or
 * number that is left out or unreadable keeps its value. Parsing changes nothing in the database;
 * importExcel() saves after the whole workbook has been read.
 */
#include "services/report/pdf_opmaak_export_service.h"

#include "models/pdf_layout_def.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/titelpagina_layout_sheet.h"
#include "services/workbooks/workbook_import_sheet.h"
#include "utils/errors.h"
#include "utils/hex_kleur.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <cmath>

namespace {

// Export and import both find the sheets by these names. After a rename, an earlier exported
// workbook reads as if it had no such sheet, and its rows are passed over.
const QString kTeksten = QStringLiteral("Teksten");
const QString kOpmaak = QStringLiteral("Opmaak");
const QString kOnderdelen = QStringLiteral("Onderdelen");
const QString kLayouts = QStringLiteral("Layouts");

// One numeric setting. sleutel is both the key in the JSON of PdfOpmaak and the name in the first
// column, so it must match what toJson() writes. onder and boven are shown in the description and
// enforced on import; geheel picks a whole-number cell on export and rounding on import.
struct Getal
{
    const char *sleutel;
    const char *label;
    int onder;
    int boven;
    bool geheel;
};

const Getal kGetallen[] = {
    {"sectieTitelGrootte", "Lettergrootte paginatitel (pt)", 12, 28, false},
    {"subTitelGrootte", "Lettergrootte kop (pt)", 9, 20, false},
    {"tekstGrootte", "Lettergrootte tekst (pt)", 7, 14, false},
    {"tabelGrootte", "Lettergrootte tabellen (pt)", 6, 12, false},
    {"marge", "Marge (pt)", 20, 72, false},
    {"labelBreedte", "Breedte labels (pt)", 100, 260, false},
    {"logoHoogte", "Hoogte logo (pt)", 16, 72, false},
    {"constateringenMetFoto", "Constateringen met foto", 1, 4, true},
    {"constateringenZonderFoto", "Constateringen zonder foto", 1, 8, true},
    {"noodverlichtingPerPagina", "Noodverlichting per pagina", 1, 6, true},
    {"noodverlichtingInternPerPagina", "Noodverlichting intern per pagina", 1, 6, true},
};

// The first of each pair is the JSON key and the setting name in the sheet; the second is for the
// reader and is ignored on import.
const std::pair<const char *, const char *> kKleuren[] = {
    {"accentKleur", "Kleur paginatitels"},
    {"tabelkopKleur", "Kleur tabelkoppen"},
    {"meldingKleur", "Achtergrond melding gevaarlijke situatie"},
};

SheetCell tekst(const QString &value)
{
    return SheetCell::text(value);
}

QString jaNee(bool ja)
{
    return ja ? QStringLiteral("Ja") : QStringLiteral("Nee");
}

// Keeps two cases apart: no value when the sheet has no such column, an empty string when the
// column is there but the cell is empty. The title must be given in lower case, as _rijen() stores
// it.
std::optional<QString> waarde(const QHash<QString, QString> &rij, const char *kolom)
{
    const auto it = rij.constFind(QLatin1String(kolom));
    return it == rij.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

double getalUit(const PdfOpmaak &opmaak, const Json &json, const Getal &g)
{
    Q_UNUSED(opmaak);
    return json.at(g.sleutel).get<double>();
}

QStringList lijst(const Json &json)
{
    QStringList out;
    if (json.is_array())
        for (const Json &item : json)
            if (item.is_string())
                out << QString::fromStdString(item.get<std::string>());
    return out;
}

Json lijstJson(const QStringList &items)
{
    Json out = Json::array();
    for (const QString &item : items)
        out.push_back(item.toStdString());
    return out;
}

} // namespace

QString PdfOpmaakExportService::_hex(quint32 kleur)
{
    return hexKleur(kleur);
}

std::optional<quint32> PdfOpmaakExportService::_leesHex(const std::optional<QString> &tekst)
{
    return leesHexKleur(tekst);
}

std::optional<bool> PdfOpmaakExportService::_leesJaNee(const std::optional<QString> &tekst)
{
    // Absent or unrecognised text gives no value rather than false, so the caller can keep the
    // current setting or choose its own default.
    if (!tekst)
        return std::nullopt;
    const QString t = tekst->trimmed().toLower();
    if (t == QLatin1String("ja") || t == QLatin1String("true") || t == QLatin1String("1") ||
        t == QLatin1String("waar"))
        return true;
    if (t == QLatin1String("nee") || t == QLatin1String("false") || t == QLatin1String("0") ||
        t == QLatin1String("onwaar"))
        return false;
    return std::nullopt;
}

std::optional<double> PdfOpmaakExportService::_leesGetal(const std::optional<QString> &tekst)
{
    if (!tekst)
        return std::nullopt;
    // A decimal comma is accepted, so "12,5" becomes 12.5. A thousands mark is not: "1.234,5"
    // turns into "1.234.5", which the pattern rejects.
    const QString t = tekst->trimmed().replace(u',', u'.');
    // The grammar alone: no "nan", "inf" or hexadecimal forms.
    static const QRegularExpression grammatica(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!grammatica.match(t).hasMatch())
        return std::nullopt;
    // An infinity is brought back by the clamp in leesWerkboek(): 1e999 for marge ends at 72.
    return std::strtod(t.toLatin1().constData(), nullptr); // beyond the range of a double: ±infinity
}

bool PdfOpmaakExportService::_gelijk(const PdfBlokPositie &a, const PdfBlokPositie &b)
{
    // Uses a tolerance because positions pass through number cells in the workbook; 0.25 and
    // 0.2500001 count as equal. Visibility counts too, so hiding a block that is visible by
    // default makes it differ even at its default place.
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6 &&
           std::abs(a.w() - b.w()) < 1e-6 && std::abs(a.h() - b.h()) < 1e-6 && a.zichtbaar() == b.zichtbaar();
}

std::vector<QHash<QString, QString>> PdfOpmaakExportService::_rijen(const XlsxWorkbook &werkboek,
                                                                    const QString &blad)
{
    std::vector<QHash<QString, QString>> out;
    const XlsxSheet *sheet = werkboek.findSheet(blad);
    if (!sheet || sheet->rows().isEmpty())
        return out;
    const SheetRow &kop = sheet->rows().first();
    // The titled columns only: a sheet may be far wider than its titles.
    QList<std::pair<qsizetype, QString>> koppen;
    // Titles are trimmed and lower-cased, so column order and letter case do not matter. If a
    // title occurs twice, the column further to the right wins.
    for (qsizetype c = 0; c < kop.storedCount(); ++c) {
        const QString titel = kop[c].toText().trimmed().toLower();
        if (!titel.isEmpty())
            koppen.append({c, titel});
    }
    // Every row is as wide as the sheet: a cell left empty at a row's end still reads as empty.
    for (qsizetype r = 1; r < sheet->rows().size(); ++r) {
        const SheetRow &rij = sheet->rows()[r];
        QHash<QString, QString> kaart;
        for (const auto &[c, titel] : koppen)
            kaart.insert(titel, c < rij.size() ? rij[c].toText() : QString());
        out.push_back(std::move(kaart));
    }
    return out;
}

XlsxWorkbook PdfOpmaakExportService::bouwWerkboek(const PdfTeksten &teksten, const PdfOpmaak &opmaak,
                                                  const TitlePage &titelpagina)
{
    XlsxWorkbook werkboek;

    XlsxSheet &blad = werkboek.sheet(kTeksten);
    blad.appendRow(
        {tekst("Sleutel"), tekst("Groep"), tekst("Omschrijving"), tekst("Standaardtekst"), tekst("Tekst")});
    for (const PdfTekstGroep &groep : pdfTekstGroepen())
        for (const PdfTekstDef &def : groep.definities())
            blad.appendRow({tekst(def.sleutel()), tekst(groep.groepNaam()), tekst(def.omschrijving()),
                            tekst(def.standaard()), tekst(teksten.t(def.sleutel()))});

    const Json json = opmaak.toJson();
    XlsxSheet &instellingen = werkboek.sheet(kOpmaak);
    instellingen.appendRow({tekst("Instelling"), tekst("Omschrijving"), tekst("Waarde")});
    for (const auto &[sleutel, label] : kKleuren)
        instellingen.appendRow(
            {tekst(sleutel), tekst(label), tekst(_hex(quint32(json.at(sleutel).get<quint64>())))});
    for (const Getal &g : kGetallen) {
        // Puts the allowed range behind the description, as in Marge (pt) (20–72), with the same
        // limits to which the import clamps.
        const QString label =
            QStringLiteral("%1 (%2\u2013%3)").arg(QLatin1String(g.label)).arg(g.onder).arg(g.boven);
        const double v = getalUit(opmaak, json, g);
        instellingen.appendRow(
            {tekst(g.sleutel), tekst(label), g.geheel ? SheetCell::integer(qint64(v)) : SheetCell::real(v)});
    }
    instellingen.appendRow({tekst("logoUitlijning"), tekst("Plaats logo (links, midden, rechts)"),
                            tekst(pdfLogoUitlijningNaam(opmaak.logoUitlijning()))});
    instellingen.appendRow(
        {tekst("paginanummers"), tekst("Paginanummers (Ja/Nee)"), tekst(jaNee(opmaak.paginanummers()))});

    XlsxSheet &onderdelen = werkboek.sheet(kOnderdelen);
    onderdelen.appendRow({tekst("Sleutel"), tekst("Onderdeel"), tekst("Zichtbaar")});
    // Rows follow the current order of the sections, because the import takes the row order as the
    // new one. A key without a known label gets an empty description.
    for (const QString &sleutel : opmaak.volgorde()) {
        QString label;
        for (const auto &[key, naam] : pdfOnderdeelLabels())
            if (key == sleutel)
                label = naam;
        onderdelen.appendRow({tekst(sleutel), tekst(label), tekst(jaNee(opmaak.toont(sleutel)))});
    }

    schrijfTitelpaginaLayout(werkboek, titelpagina);

    XlsxSheet &layouts = werkboek.sheet(kLayouts);
    layouts.appendRow({tekst("Layout"), tekst("Blok"), tekst("Omschrijving"), tekst("Vrije layout"),
                       tekst("X"), tekst("Y"), tekst("Breedte"), tekst("Hoogte"), tekst("Zichtbaar")});
    for (const PdfLayoutDef &layout : pdfLayouts())
        for (const PdfBlokDef &blok : layout.blokken()) {
            const PdfBlokPositie p = opmaak.positie(layout.sleutel(), blok.sleutel());
            layouts.appendRow({tekst(layout.sleutel()), tekst(blok.sleutel()),
                               tekst(layout.titel() + QStringLiteral(" \u2013 ") + blok.label()),
                               tekst(jaNee(opmaak.isVrij(layout.sleutel()))), SheetCell::real(p.x()),
                               SheetCell::real(p.y()), SheetCell::real(p.w()), SheetCell::real(p.h()),
                               tekst(jaNee(p.zichtbaar()))});
        }

    werkboek.deleteSheet(XlsxWorkbook::defaultSheetName);
    return werkboek;
}

// Parses into a separate result and saves nothing. The optional opmaak stays empty when no named
// setting, known section or known block was found, which tells importExcel() to leave the stored
// layout alone.
PdfOpmaakImport PdfOpmaakExportService::leesWerkboek(const XlsxWorkbook &werkboek, const PdfOpmaak &opmaak,
                                                     const TitlePage &titelpagina)
{
    PdfOpmaakImport import;
    for (const auto &rij : _rijen(werkboek, kTeksten)) {
        const QString sleutel = rij.value(QStringLiteral("sleutel"));
        // Unknown keys are skipped. An empty text is still taken over, since importExcel() treats
        // a blank one as the standard text; a sheet without the text column changes nothing.
        if (isPdfTekstSleutel(sleutel) && rij.contains(QStringLiteral("tekst")))
            import.teksten.insert(sleutel, rij.value(QStringLiteral("tekst")));
    }

    // Work starts from the current settings, and readable cells overwrite their own keys.
    Json werk = opmaak.toJson();
    bool gevonden = false;

    QHash<QString, std::optional<QString>> instellingen;
    for (const auto &rij : _rijen(werkboek, kOpmaak)) {
        const QString instelling = rij.value(QStringLiteral("instelling"));
        if (!instelling.isEmpty())
            instellingen.insert(instelling, waarde(rij, "waarde"));
    }
    if (!instellingen.isEmpty())
        gevonden = true;
    auto instelling = [&](const char *sleutel) {
        return instellingen.value(QLatin1String(sleutel), std::nullopt);
    };
    for (const auto &[sleutel, label] : kKleuren)
        if (const std::optional<quint32> kleur = _leesHex(instelling(sleutel)))
            werk[sleutel] = quint64(*kleur);
    for (const Getal &g : kGetallen)
        if (const std::optional<double> getal = _leesGetal(instelling(g.sleutel))) {
            // Numbers out of range are pulled to the nearest limit instead of refused: 100 for
            // marge becomes 72. A whole-number setting is rounded after that, so 2,6 for
            // noodverlichtingPerPagina becomes 3.
            const double begrensd = std::clamp(*getal, double(g.onder), double(g.boven));
            if (g.geheel)
                werk[g.sleutel] = qint64(std::round(begrensd));
            else
                werk[g.sleutel] = begrensd;
        }
    if (const std::optional<QString> uitlijning = instelling("logoUitlijning")) {
        const QString naam = uitlijning->toLower();
        if (naam == QLatin1String("links") || naam == QLatin1String("midden") ||
            naam == QLatin1String("rechts"))
            werk["logoUitlijning"] = naam.toStdString();
    }
    if (const std::optional<bool> nummers = _leesJaNee(instelling("paginanummers")))
        werk["paginanummers"] = *nummers;

    QStringList bekend;
    for (const auto &[key, label] : pdfOnderdeelLabels())
        bekend << key;
    QStringList volgorde;
    // Starts from the sections hidden now, so a section whose row has no readable Ja or Nee keeps
    // its visibility.
    QStringList verborgen = opmaak.verborgen();
    for (const auto &rij : _rijen(werkboek, kOnderdelen)) {
        const QString sleutel = rij.value(QStringLiteral("sleutel"));
        if (!bekend.contains(sleutel))
            continue;
        volgorde << sleutel;
        if (const std::optional<bool> zichtbaar = _leesJaNee(waarde(rij, "zichtbaar"))) {
            if (*zichtbaar)
                verborgen.removeAll(sleutel);
            else if (!verborgen.contains(sleutel))
                verborgen << sleutel;
        }
    }
    // The order of the rows replaces the stored order, but a sheet without a single known key
    // leaves both lists alone.
    if (!volgorde.isEmpty()) {
        werk["onderdelen"] = lijstJson(volgorde);
        werk["verborgen"] = lijstJson(verborgen);
        gevonden = true;
    }

    const auto layoutRijen = _rijen(werkboek, kLayouts);
    if (!layoutRijen.empty()) {
        QStringList vrij = lijst(werk["vrijeLayouts"]);
        Json posities = werk["blokPosities"].is_object() ? werk["blokPosities"] : Json::object();
        for (const auto &rij : layoutRijen) {
            const std::optional<QString> layoutSleutel = waarde(rij, "layout");
            const std::optional<QString> blokSleutel = waarde(rij, "blok");
            // The block is looked up within its layout, so a row with an unknown layout or block
            // is skipped whole.
            const PdfLayoutDef *layout = layoutSleutel ? pdfLayout(*layoutSleutel) : nullptr;
            const PdfBlokDef *blok = layout && blokSleutel ? layout->blok(*blokSleutel) : nullptr;
            if (!blok)
                continue;
            // The flag belongs to the layout but stands in each of its rows; if they differ, the
            // last readable one decides.
            if (const std::optional<bool> isVrij = _leesJaNee(waarde(rij, "vrije layout"))) {
                if (*isVrij && !vrij.contains(layout->sleutel()))
                    vrij << layout->sleutel();
                else if (!*isVrij)
                    vrij.removeAll(layout->sleutel());
            }
            const std::optional<double> x = _leesGetal(waarde(rij, "x")), y = _leesGetal(waarde(rij, "y")),
                                        w = _leesGetal(waarde(rij, "breedte")),
                                        h = _leesGetal(waarde(rij, "hoogte"));
            // A position is taken only when all four numbers are readable, so a block does not end
            // up with a mix of old and new values.
            if (x && y && w && h) {
                // Each number is held to a fraction of at most 1. Width and height stop at 0.01,
                // so a 0 becomes 0.01 and the block keeps some size. An unreadable visibility
                // counts as visible.
                const PdfBlokPositie positie(std::clamp(*x, 0.0, 1.0), std::clamp(*y, 0.0, 1.0),
                                             std::clamp(*w, 0.01, 1.0), std::clamp(*h, 0.01, 1.0),
                                             _leesJaNee(waarde(rij, "zichtbaar")).value_or(true));
                const std::string l = layout->sleutel().toStdString(), b = blok->sleutel().toStdString();
                // A block back at its default loses its entry instead of getting one, so it
                // follows the default from then on.
                if (_gelijk(positie, blok->standaard())) {
                    if (posities.contains(l) && posities[l].is_object())
                        posities[l].erase(b);
                } else {
                    if (!posities.contains(l) || !posities[l].is_object())
                        posities[l] = Json::object();
                    posities[l][b] = positie.toJson();
                }
            }
            gevonden = true;
        }
        // Removing entries can leave a layout with no blocks, and such empty objects are dropped
        // here. erase() returns the next element, so the iterator is advanced by hand only when
        // nothing is removed.
        for (auto it = posities.begin(); it != posities.end();) {
            if (!it->is_object() || it->empty())
                it = posities.erase(it);
            else
                ++it;
        }
        werk["vrijeLayouts"] = lijstJson(vrij);
        werk["blokPosities"] = posities;
    }

    if (gevonden)
        import.opmaak = PdfOpmaak::fromJson(werk);
    import.titelpagina = leesTitelpaginaLayout(werkboek, titelpagina);
    return import;
}

QString PdfOpmaakExportService::generateExcel()
{
    const PdfTeksten teksten = m_database.reportSettings().getPdfTeksten();
    const PdfOpmaak opmaak = m_database.reportSettings().getPdfOpmaak();
    const TitlePage titelpagina = m_database.reportSettings().getTitlePageLayout();
    const QByteArray bytes = bouwWerkboek(teksten, opmaak, titelpagina).encode();
    if (bytes.isEmpty())
        throw AppException(QStringLiteral("De werkmap kon niet worden gemaakt."));
    const QString path =
        QDir(PhotoService::instance().getExportsDir())
            .filePath(QStringLiteral("pdf_opmaak_%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
    // A returned value is the failure text; no value means that the file was written.
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Bestand kan niet worden geschreven: ") + *failure);
    return path;
}

void PdfOpmaakExportService::exportExcelAndShare()
{
    // The workbook is made first, so if generateExcel() throws, nothing is shared.
    Platform::shareSheet().share(ShareRequest{{generateExcel()}, QString(), QString()});
}

PdfOpmaakImportResultaat PdfOpmaakExportService::importExcel(const QString &path)
{
    // The whole workbook is read and parsed before the first save, so an exception in that part
    // leaves the stored settings as they were.
    const XlsxWorkbook werkboek = WorkbookImportSheet::readWorkbook(path);
    const PdfTeksten teksten = m_database.reportSettings().getPdfTeksten();
    const PdfOpmaak opmaak = m_database.reportSettings().getPdfOpmaak();
    const TitlePage titelpagina = m_database.reportSettings().getTitlePageLayout();
    const PdfOpmaakImport import = leesWerkboek(werkboek, opmaak, titelpagina);

    PdfOpmaakImportResultaat resultaat;
    for (const auto &[sleutel, nieuw] : import.teksten) {
        const QString oud = teksten.t(sleutel);
        // A blank cell is saved as it is but stands for the standard text, so the count compares
        // the texts in effect: clearing a text that already equals its standard is not counted as
        // a change.
        const QString wordt = nieuw.trimmed().isEmpty() ? pdfStandaardTekst(sleutel) : nieuw;
        m_database.reportSettings().savePdfTekst(sleutel, nieuw);
        if (oud != wordt)
            ++resultaat.tekstenGewijzigd;
    }
    if (import.opmaak) {
        m_database.reportSettings().savePdfOpmaak(*import.opmaak);
        // Tells that the workbook held layout settings, even when their values equal the stored
        // ones.
        resultaat.opmaakBijgewerkt = true;
    }
    if (import.titelpagina) {
        m_database.reportSettings().saveTitlePageLayoutDefaults(*import.titelpagina);
        resultaat.opmaakBijgewerkt = true;
    }
    return resultaat;
}
