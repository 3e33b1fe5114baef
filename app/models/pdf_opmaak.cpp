/*
 * Turns the stored JSON text into a PdfOpmaak value and back, and derives the section order and
 * block positions from it. decode() parses the text and hands an object to fromJson(), while
 * encode() goes the other way through toJson(). Most members pass through small tolerant readers,
 * so one bad member costs only its own setting and not the whole document. Changes go through
 * copyWith(), metPositie() and zonderPosities(), which leave the original untouched and return an
 * altered copy.
 */
#include "models/pdf_opmaak.h"

#include "models/pdf_layout_def.h"

#include <algorithm>

namespace {

// Built once from pdfOnderdeelLabels(), so the label table stays the only place that fixes the
// known keys and their order.
const QStringList &bekendeSecties()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const auto &[key, label] : pdfOnderdeelLabels())
            out << key;
        return out;
    }();
    return keys;
}

// A JSON null comes back as a value, not as nullptr; the kind checks in the callers turn it into
// the default. The pointer points into json and is valid only as long as that object lives
// unchanged.
const Json *member(const Json &json, const char *key)
{
    if (!json.is_object())
        return nullptr;
    const auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

// Accepts the signed form of a colour too: -15108398 and 4279858898 both give 0xFF1976D2. A
// fraction or a text gives the default.
quint32 leesKleur(const Json &json, const char *key, quint32 standaard)
{
    const Json *v = member(json, key);
    if (!v || !v->is_number_integer())
        return standaard;
    // An ARGB value keeps its low 32 bits.
    return v->is_number_unsigned() ? quint32(v->get<quint64>()) : quint32(v->get<qint64>());
}

// Whole numbers are accepted as well as fractions. No range is applied, so a zero or negative size
// comes through as stored.
double leesGrootte(const Json &json, const char *key, double standaard)
{
    const Json *v = member(json, key);
    return v && v->is_number() ? v->get<double>() : standaard;
}

// With the range 1 to 4, a stored 9 gives 4 and -3 gives 1, while 2.0 is not an integer and gives
// the default. min must not be negative, because the unsigned branch casts it to quint64.
int leesAantal(const Json &json, const char *key, int standaard, int min, int max)
{
    const Json *v = member(json, key);
    if (!v || !v->is_number_integer())
        return standaard;
    // Read as signed, a number above the qint64 maximum would turn negative and clamp to min
    // instead of max.
    if (v->is_number_unsigned())
        return int(std::clamp<quint64>(v->get<quint64>(), quint64(min), quint64(max)));
    return int(std::clamp<qint64>(v->get<qint64>(), min, max));
}

// Elements that are not strings are skipped: ["a", 3, "b"] gives a and b. A missing member and an
// empty array both give an empty list.
QStringList leesTeksten(const Json &json, const char *key)
{
    QStringList result;
    const Json *v = member(json, key);
    if (!v || !v->is_array())
        return result;
    for (const Json &element : *v)
        if (element.is_string())
            result.append(QString::fromStdString(element.get<std::string>()));
    return result;
}

// Keeps the first of equal entries and the order of the rest. The result is still a list, so
// operator== sees the same members in another order as different.
QStringList alsSet(QStringList list)
{
    list.removeDuplicates();
    return list;
}

Json tekstenJson(const QStringList &list)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json array = Json::array();
    for (const QString &s : list)
        array.push_back(s.toStdString());
    return array;
}

} // namespace

// The keys are what onderdelen and verborgen store, and the row order is the default that
// volgorde() fills in from. After a key is renamed, volgorde() ignores the old key in stored
// documents, and an old entry in verborgen no longer hides the section.
const std::vector<std::pair<QString, QString>> &pdfOnderdeelLabels()
{
    static const std::vector<std::pair<QString, QString>> labels = {
        {QStringLiteral("titelpagina"), QStringLiteral("Titelpagina")},
        {QStringLiteral("inleiding"), QStringLiteral("Inleiding")},
        {QStringLiteral("algemene_gegevens"), QStringLiteral("Algemene gegevens")},
        {QStringLiteral("inspectie_details"), QStringLiteral("Inspectie details")},
        {QStringLiteral("eindbeoordeling"), QStringLiteral("Eindbeoordeling")},
        {QStringLiteral("verdelers"), QStringLiteral("Verdelers")},
        {QStringLiteral("zonnestroom"), QStringLiteral("Zonnestroom-installaties")},
        {QStringLiteral("tekeningen"), QStringLiteral("Tekeningen")},
        {QStringLiteral("digitale_schets"), QStringLiteral("Digitale schets")},
        {QStringLiteral("constateringen"), QStringLiteral("Constateringen")},
        {QStringLiteral("thermografie"), QStringLiteral("Thermografie")},
        {QStringLiteral("herstelverklaring"), QStringLiteral("Herstelverklaring")},
        {QStringLiteral("melding_gevaarlijke_situatie"), QStringLiteral("Melding gevaarlijke situatie")},
        {QStringLiteral("bijlagen"), QStringLiteral("Bijlagen")},
    };
    return labels;
}

// These names are written by toJson() and matched again in fromJson(), so changing one makes
// stored documents fall back to the default alignment.
QString pdfLogoUitlijningNaam(PdfLogoUitlijning uitlijning)
{
    switch (uitlijning) {
    case PdfLogoUitlijning::links:
        return QStringLiteral("links");
    case PdfLogoUitlijning::midden:
        return QStringLiteral("midden");
    case PdfLogoUitlijning::rechts:
        break;
    }
    return QStringLiteral("rechts");
}

QString toString(PdfLogoUitlijning uitlijning)
{
    return QStringLiteral("PdfLogoUitlijning.") + pdfLogoUitlijningNaam(uitlijning);
}

PdfOpmaak PdfOpmaak::fromJson(const Json &json)
{
    // An untouched instance supplies the defaults, which keeps the initialisers in the class as
    // their source. When json is not an object, member() finds nothing and these defaults remain.
    const PdfOpmaak d;
    PdfOpmaak r;
    r.m_accentKleur = leesKleur(json, "accentKleur", d.m_accentKleur);
    r.m_tabelkopKleur = leesKleur(json, "tabelkopKleur", d.m_tabelkopKleur);
    r.m_meldingKleur = leesKleur(json, "meldingKleur", d.m_meldingKleur);
    r.m_sectieTitelGrootte = leesGrootte(json, "sectieTitelGrootte", d.m_sectieTitelGrootte);
    r.m_subTitelGrootte = leesGrootte(json, "subTitelGrootte", d.m_subTitelGrootte);
    r.m_tekstGrootte = leesGrootte(json, "tekstGrootte", d.m_tekstGrootte);
    r.m_tabelGrootte = leesGrootte(json, "tabelGrootte", d.m_tabelGrootte);
    r.m_marge = leesGrootte(json, "marge", d.m_marge);
    r.m_labelBreedte = leesGrootte(json, "labelBreedte", d.m_labelBreedte);
    r.m_logoHoogte = leesGrootte(json, "logoHoogte", d.m_logoHoogte);
    // The name is compared with that of each alignment. An unknown one matches none and leaves the
    // default that r started with.
    if (const Json *v = member(json, "logoUitlijning"); v && v->is_string()) {
        const QString naam = QString::fromStdString(v->get<std::string>());
        for (auto u : {PdfLogoUitlijning::links, PdfLogoUitlijning::midden, PdfLogoUitlijning::rechts})
            if (pdfLogoUitlijningNaam(u) == naam)
                r.m_logoUitlijning = u;
    }
    // Only a JSON true switches this on; a missing member or another kind reads as false without
    // consulting d.
    const Json *paginanummers = member(json, "paginanummers");
    r.m_paginanummers = paginanummers && paginanummers->is_boolean() && paginanummers->get<bool>();
    r.m_constateringenMetFoto = leesAantal(json, "constateringenMetFoto", d.m_constateringenMetFoto, 1, 4);
    r.m_constateringenZonderFoto =
        leesAantal(json, "constateringenZonderFoto", d.m_constateringenZonderFoto, 1, 8);
    r.m_noodverlichtingPerPagina =
        leesAantal(json, "noodverlichtingPerPagina", d.m_noodverlichtingPerPagina, 1, 6);
    r.m_noodverlichtingInternPerPagina =
        leesAantal(json, "noodverlichtingInternPerPagina", d.m_noodverlichtingInternPerPagina, 1, 6);
    // Unknown keys are kept here and filtered out by volgorde(), so they survive a round trip
    // through toJson().
    r.m_onderdelen = leesTeksten(json, "onderdelen");
    r.m_verborgen = alsSet(leesTeksten(json, "verborgen"));
    r.m_vrijeLayouts = alsSet(leesTeksten(json, "vrijeLayouts"));
    const Json *posities = member(json, "blokPosities");
    r.m_blokPosities = posities ? _leesPosities(*posities) : PdfBlokPosities();
    return r;
}

// Reads two levels, layout key and then block key. An entry of the wrong kind is skipped by
// itself, so the other layouts and blocks still load.
PdfBlokPosities PdfOpmaak::_leesPosities(const Json &json)
{
    PdfBlokPosities result;
    if (!json.is_object())
        return result;
    for (const auto &[layout, blokken] : json.items()) {
        if (!blokken.is_object())
            continue;
        PdfBlokMap inner;
        for (const auto &[blok, waarde] : blokken.items())
            if (const auto positie = PdfBlokPositie::fromJson(waarde))
                inner.insert(QString::fromStdString(blok), *positie);
        // A layout without a single readable block gets no entry, so positie() uses the built-in
        // positions for it.
        if (!inner.isEmpty())
            result.insert(QString::fromStdString(layout), inner);
    }
    return result;
}

// Writes every setting, also those equal to the default, so a later change of a default does not
// alter documents already stored. The keys must match those in fromJson(), where an unmatched key
// silently gives the default.
Json PdfOpmaak::toJson() const
{
    Json json = Json::object();
    json["accentKleur"] = quint64(m_accentKleur);
    json["tabelkopKleur"] = quint64(m_tabelkopKleur);
    json["meldingKleur"] = quint64(m_meldingKleur);
    json["sectieTitelGrootte"] = m_sectieTitelGrootte;
    json["subTitelGrootte"] = m_subTitelGrootte;
    json["tekstGrootte"] = m_tekstGrootte;
    json["tabelGrootte"] = m_tabelGrootte;
    json["marge"] = m_marge;
    json["labelBreedte"] = m_labelBreedte;
    json["logoHoogte"] = m_logoHoogte;
    json["logoUitlijning"] = pdfLogoUitlijningNaam(m_logoUitlijning).toStdString();
    json["paginanummers"] = m_paginanummers;
    json["constateringenMetFoto"] = m_constateringenMetFoto;
    json["constateringenZonderFoto"] = m_constateringenZonderFoto;
    json["noodverlichtingPerPagina"] = m_noodverlichtingPerPagina;
    json["noodverlichtingInternPerPagina"] = m_noodverlichtingInternPerPagina;
    json["onderdelen"] = tekstenJson(m_onderdelen);
    json["verborgen"] = tekstenJson(m_verborgen);
    json["vrijeLayouts"] = tekstenJson(m_vrijeLayouts);
    Json posities = Json::object();
    for (const auto &[layout, blokken] : m_blokPosities) {
        Json inner = Json::object();
        for (const auto &[blok, positie] : blokken)
            inner[blok.toStdString()] = positie.toJson();
        posities[layout.toStdString()] = inner;
    }
    json["blokPosities"] = posities;
    return json;
}

QString PdfOpmaak::encode() const
{
    return jsonEncode(toJson());
}

PdfOpmaak PdfOpmaak::decode(const std::optional<QString> &tekst)
{
    if (!tekst || tekst->isEmpty())
        return PdfOpmaak();
    try {
        // The fallback handed over is a JSON null, which fails the object check below just as an
        // array or a bare number does.
        const Json json = jsonDecodeOr(*tekst, Json());
        if (!json.is_object())
            return PdfOpmaak();
        return fromJson(json);
    } catch (...) {
        // An exception halfway through gives the complete defaults, never a partly filled value.
        return PdfOpmaak();
    }
}

// An unset optional keeps the current value, while a set one replaces it even when it holds zero,
// false or an empty list. Counts are taken as given here; their ranges are applied when fromJson()
// reads them.
PdfOpmaak PdfOpmaak::copyWith(const PdfOpmaakChanges &c) const
{
    PdfOpmaak r = *this;
    r.m_accentKleur = c.accentKleur.value_or(m_accentKleur);
    r.m_tabelkopKleur = c.tabelkopKleur.value_or(m_tabelkopKleur);
    r.m_meldingKleur = c.meldingKleur.value_or(m_meldingKleur);
    r.m_sectieTitelGrootte = c.sectieTitelGrootte.value_or(m_sectieTitelGrootte);
    r.m_subTitelGrootte = c.subTitelGrootte.value_or(m_subTitelGrootte);
    r.m_tekstGrootte = c.tekstGrootte.value_or(m_tekstGrootte);
    r.m_tabelGrootte = c.tabelGrootte.value_or(m_tabelGrootte);
    r.m_marge = c.marge.value_or(m_marge);
    r.m_labelBreedte = c.labelBreedte.value_or(m_labelBreedte);
    r.m_logoHoogte = c.logoHoogte.value_or(m_logoHoogte);
    r.m_logoUitlijning = c.logoUitlijning.value_or(m_logoUitlijning);
    r.m_paginanummers = c.paginanummers.value_or(m_paginanummers);
    r.m_constateringenMetFoto = c.constateringenMetFoto.value_or(m_constateringenMetFoto);
    r.m_constateringenZonderFoto = c.constateringenZonderFoto.value_or(m_constateringenZonderFoto);
    r.m_noodverlichtingPerPagina = c.noodverlichtingPerPagina.value_or(m_noodverlichtingPerPagina);
    r.m_noodverlichtingInternPerPagina =
        c.noodverlichtingInternPerPagina.value_or(m_noodverlichtingInternPerPagina);
    if (c.onderdelen)
        r.m_onderdelen = *c.onderdelen;
    // The duplicates are removed here as well as in fromJson(), because the accessor promises each
    // member once.
    if (c.verborgen)
        r.m_verborgen = alsSet(*c.verborgen);
    if (c.vrijeLayouts)
        r.m_vrijeLayouts = alsSet(*c.vrijeLayouts);
    if (c.blokPosities)
        r.m_blokPosities = *c.blokPosities;
    return r;
}

// Hidden sections are included in the result; toont() tells whether a section is shown. An empty
// onderdelen gives the default order.
QStringList PdfOpmaak::volgorde() const
{
    const QStringList &bekend = bekendeSecties();
    QStringList result;
    for (const QString &key : m_onderdelen)
        if (bekend.contains(key))
            result.append(key);
    // With onderdelen holding bijlagen and inleiding, titelpagina goes to the front and
    // algemene_gegevens follows inleiding, with the remaining sections after it, giving
    // titelpagina, bijlagen, inleiding, algemene_gegevens and so on.
    QString vorige;
    for (const QString &key : bekend) {
        if (!result.contains(key)) {
            // vorige is empty only for the first known key, where -1 + 1 inserts at the front.
            // After that it is always in result, since each earlier key was either found there or
            // just inserted.
            const qsizetype plek = vorige.isEmpty() ? -1 : result.indexOf(vorige);
            result.insert(plek + 1, key);
        }
        vorige = key;
    }
    return result;
}

PdfBlokPositie PdfOpmaak::positie(const QString &layout, const QString &blok) const
{
    // A layout may have stored positions for some blocks only; the others fall through to the
    // built-in definition.
    if (const PdfBlokMap *blokken = m_blokPosities.find(layout))
        if (const PdfBlokPositie *opgeslagen = blokken->find(blok))
            return *opgeslagen;
    if (const PdfLayoutDef *def = pdfLayout(layout))
        if (const PdfBlokDef *b = def->blok(blok))
            return b->standaard();
    return PdfBlokPositie::fallback();
}

PdfOpmaak PdfOpmaak::metPositie(const QString &layout, const QString &blok,
                                const PdfBlokPositie &positie) const
{
    PdfOpmaak r = *this;
    // The layout's whole inner map is taken, changed and put back, so that its other stored blocks
    // are kept.
    PdfBlokMap blokken = m_blokPosities.value(layout);
    blokken.insert(blok, positie);
    r.m_blokPosities.insert(layout, blokken);
    return r;
}

// Afterwards positie() answers with the built-in or fallback position for this layout.
// vrijeLayouts is not touched, so isVrij() keeps its answer.
PdfOpmaak PdfOpmaak::zonderPosities(const QString &layout) const
{
    PdfOpmaak r = *this;
    r.m_blokPosities.remove(layout);
    return r;
}
