/*
 * Resolves the texts of the fire-alarm report by key and rebuilds the fixed field, requirement and
 * list definitions with those texts filled in. The lookups end in t(), which tries the instance's
 * overrides and then a hash of defaults, filled from the register on first use and shared by all
 * instances. Named getters add a prefix such as "tekst.", while the private helpers build keys
 * from a definition's own key, so "lijst.bmi_advies.titel" is composed here and must match a
 * register entry exactly. Results are fresh copies and the getters cache nothing, so they can be
 * called in any order.
 */
#include "data/bmi_teksten.h"

#include "data/bmi_eisen.h"
#include "data/bmi_tekst_register.h"
#include "data/bmi_velden.h"

#include <QHash>

namespace {

// Key to default text, walked from the register once.
const QHash<QString, QString> &_standaarden()
{
    // Initialising a function-local static runs the lambda once, also when several threads arrive
    // together; after that the hash is only read. insert() replaces an existing entry, so if two
    // definitions shared a key, the later one in register order would supply the default.
    static const QHash<QString, QString> standaarden = [] {
        QHash<QString, QString> map;
        for (const BmiTekstGroep &groep : bmiTekstRegister()) {
            for (const BmiTekstDef &def : groep.teksten)
                map.insert(def.sleutel, def.standaard);
        }
        return map;
    }();
    return standaarden;
}

// Callers pass the name without its prefix: "rapport_titel" becomes "tekst.rapport_titel". The
// bytes are read as Latin-1, so a UTF-8 name with accents would not match its key.
QString vrij(const BmiTeksten &teksten, const char *naam)
{
    return teksten.t(QStringLiteral("tekst.") + QLatin1String(naam));
}

} // namespace

QString bmiStandaardTekst(const QString &key)
{
    // Goes past the overrides, and value() yields a null QString for an unknown key where t()
    // would echo the key.
    return _standaarden().value(key);
}

QString BmiTeksten::t(const QString &sleutel) const
{
    const auto override = m_overrides.constFind(sleutel);
    // Trimming only decides whether the override counts: "  " falls through to the default, while
    // " Titel " is returned with its spaces. An override can therefore replace a text but not
    // blank it.
    if (override != m_overrides.constEnd() && !override.value().trimmed().isEmpty())
        return override.value();
    // Looking up by iterator keeps an empty default apart from a missing one: the first is
    // returned as empty text, the second leads to the key being returned.
    const auto standaard = _standaarden().constFind(sleutel);
    if (standaard != _standaarden().constEnd())
        return standaard.value();
    return sleutel;
}

QString BmiTeksten::label(const QString &naam) const
{
    return t(QStringLiteral("label.") + naam);
}

QString BmiTeksten::bmiRapportTitel() const
{
    return vrij(*this, "rapport_titel");
}

QString BmiTeksten::bmiRapportSubtitel() const
{
    return vrij(*this, "rapport_subtitel");
}

QString BmiTeksten::bmiGegevensTitel() const
{
    return vrij(*this, "gegevens_titel");
}

QString BmiTeksten::bmiVerklaringOpsteller() const
{
    return vrij(*this, "bmi_verklaring_opsteller");
}

QString BmiTeksten::bmiOordeelTitel() const
{
    return vrij(*this, "bmi_oordeel_titel");
}

QString BmiTeksten::bmiOordeelVerklaring() const
{
    return vrij(*this, "bmi_oordeel_verklaring");
}

QString BmiTeksten::bmiOordeelToelichting() const
{
    return vrij(*this, "bmi_oordeel_toelichting");
}

QString BmiTeksten::bmiOordeelNominaal() const
{
    return vrij(*this, "bmi_oordeel_nominaal");
}

QString BmiTeksten::oaiVerklaringOpsteller() const
{
    return vrij(*this, "oai_verklaring_opsteller");
}

QString BmiTeksten::oaiOordeelTitel() const
{
    return vrij(*this, "oai_oordeel_titel");
}

QString BmiTeksten::oaiOordeelVerklaring() const
{
    return vrij(*this, "oai_oordeel_verklaring");
}

QString BmiTeksten::oaiOordeelToelichting() const
{
    return vrij(*this, "oai_oordeel_toelichting");
}

QString BmiTeksten::bijlageATitel() const
{
    return vrij(*this, "bijlage_a_titel");
}

QString BmiTeksten::bijlageAOpmerking() const
{
    return vrij(*this, "bijlage_a_opmerking");
}

QString BmiTeksten::bijlageBTitel() const
{
    return vrij(*this, "bijlage_b_titel");
}

QString BmiTeksten::bijlageBTijdHint() const
{
    return vrij(*this, "bijlage_b_tijd");
}

QString BmiTeksten::bmiBerekeningenTitel() const
{
    return vrij(*this, "berekeningen_titel");
}

QString BmiTeksten::bmiBeschikbaarheidFormule() const
{
    return vrij(*this, "beschikbaarheid_formule");
}

QString BmiTeksten::bmiBeschikbaarheidToelichting() const
{
    return vrij(*this, "beschikbaarheid_toelichting");
}

QString BmiTeksten::bmiMeldingenToelichting() const
{
    return vrij(*this, "meldingen_toelichting");
}

QString BmiTeksten::bijlageCTitel() const
{
    return vrij(*this, "bijlage_c_titel");
}

QString BmiTeksten::bijlageCToelichtingTitel() const
{
    return vrij(*this, "bijlage_c_toelichting_titel");
}

QString BmiTeksten::bijlageCToelichting() const
{
    return vrij(*this, "bijlage_c_toelichting");
}

QString BmiTeksten::bijlageDTitel() const
{
    return vrij(*this, "bijlage_d_titel");
}

QString BmiTeksten::bijlageDVoetnoot() const
{
    return vrij(*this, "bijlage_d_voetnoot");
}

QString BmiTeksten::bijlageDToelichtingTitel() const
{
    return vrij(*this, "bijlage_d_toelichting_titel");
}

QString BmiTeksten::bijlageDMeldingsplicht() const
{
    return vrij(*this, "bijlage_d_meldingsplicht");
}

QString BmiTeksten::bijlageETitel() const
{
    return vrij(*this, "bijlage_e_titel");
}

QString BmiTeksten::bmiFotosTitel() const
{
    return vrij(*this, "fotos_titel");
}

std::vector<std::pair<QString, QString>> BmiTeksten::bmiBlokToelichtingen() const
{
    std::vector<std::pair<QString, QString>> blokken;
    // The index is part of the key: i = 0 reads "blok.0.titel" and "blok.0.tekst", and the last
    // pass reads the "blok.4" pair. A sixth block needs this bound raised as well as new register
    // entries.
    for (int i = 0; i < 5; ++i) {
        const QString basis = QStringLiteral("blok.%1").arg(i);
        blokken.emplace_back(t(basis + QStringLiteral(".titel")), t(basis + QStringLiteral(".tekst")));
    }
    return blokken;
}

QStringList BmiTeksten::bmiBijlagenOverzicht() const
{
    QStringList regels;
    for (int i = 0; i < 5; ++i)
        regels.append(t(QStringLiteral("bijlagen.%1").arg(i)));
    return regels;
}

std::vector<BmiVeldGroep> BmiTeksten::bmiGegevensGroepen() const
{
    std::vector<BmiVeldGroep> groepen;
    const std::vector<BmiVeldGroep> &standaard = bmiVeldGroepen();
    // Group titles are keyed by position: the third group reads "groep.2". Reordering or inserting
    // groups in bmiVeldGroepen() therefore attaches existing title overrides to another group,
    // whereas field labels follow their own keys.
    for (size_t i = 0; i < standaard.size(); ++i)
        groepen.push_back(BmiVeldGroep{t(QStringLiteral("groep.%1").arg(i)), _velden(standaard[i].velden)});
    return groepen;
}

std::vector<BmiVeld> BmiTeksten::bmiBerekeningInvoer() const
{
    return _velden(bmiBerekeningVelden());
}

std::vector<BmiVeld> BmiTeksten::bijlageARisicoklassen() const
{
    return _velden(bmiRisicoklasseVelden());
}

std::vector<BmiVeld> BmiTeksten::bijlageBMeetmiddel() const
{
    return _velden(bmiMeetmiddelVelden());
}

std::vector<BmiVeld> BmiTeksten::bijlageBVoedingVelden() const
{
    // The supply fields have short keys such as "naam" and "locatie". The separate prefix turns
    // them into "voeding.naam" and so on, clear of the "veld." keys of the other field lists.
    return _velden(bmiVoedingVelden(), QStringLiteral("voeding"));
}

BmiVeld BmiTeksten::bijlageBLusstromen() const
{
    return _veld(bmiLusstromenVeld());
}

QStringList BmiTeksten::gebruiksfuncties() const
{
    QStringList functies;
    // Trimming also removes the carriage return of a Windows line ending. Order and duplicates are
    // kept, so a text with "Kantoorfunctie", a blank line and " Celfunctie" gives two options in
    // that order.
    for (const QString &regel : t(QStringLiteral("keuzes.gebruiksfuncties")).split(QLatin1Char('\n'))) {
        const QString functie = regel.trimmed();
        if (!functie.isEmpty())
            functies.append(functie);
    }
    return functies;
}

BmiEisenSectie BmiTeksten::bmiDeelA() const
{
    return _sectie(bmiASectie());
}

BmiEisenSectie BmiTeksten::bmiDeelB() const
{
    return _sectie(bmiBSectie());
}

BmiEisenSectie BmiTeksten::oaiDeelA() const
{
    return _sectie(oaiASectie());
}

BmiEisenSectie BmiTeksten::oaiDeelB() const
{
    return _sectie(oaiBSectie());
}

BmiEisenSectie BmiTeksten::bijlageA() const
{
    return _sectie(bijlageASectie());
}

BmiEisenSectie BmiTeksten::bijlageC() const
{
    // The leading :: picks the free function that holds the fixed definition. Without it the name
    // would resolve to this member, which would then call itself without end; bijlageD() below
    // needs it for the same reason.
    return _sectie(::bijlageC());
}

BmiEisenSectie BmiTeksten::bijlageD() const
{
    return _sectie(::bijlageD());
}

BmiLijstDef BmiTeksten::bmiRestpunten() const
{
    return _lijst(bmiRestpuntenLijst());
}

BmiLijstDef BmiTeksten::bmiAdvies() const
{
    return _lijst(bmiAdviesLijst());
}

BmiLijstDef BmiTeksten::oaiRestpunten() const
{
    return _lijst(oaiRestpuntenLijst());
}

BmiLijstDef BmiTeksten::oaiAdvies() const
{
    return _lijst(oaiAdviesLijst());
}

// The label already present in v is not consulted, so a key that has neither override nor default
// shows up as "veld." plus the key. The usage-function field is recognised by its literal key and
// gets the user's list; other fields keep the options they were defined with.
BmiVeld BmiTeksten::_veld(const BmiVeld &v, const QString &prefix) const
{
    return BmiVeld{v.sleutel, t(prefix + QLatin1Char('.') + v.sleutel), v.type,
                   v.sleutel == QLatin1String("gebruiksfunctie") ? gebruiksfuncties() : v.opties, v.eenheid};
}

std::vector<BmiVeld> BmiTeksten::_velden(const std::vector<BmiVeld> &velden, const QString &prefix) const
{
    std::vector<BmiVeld> result;
    result.reserve(velden.size());
    for (const BmiVeld &v : velden)
        result.push_back(_veld(v, prefix));
    return result;
}

// Texts that are empty in the definition stay empty without a lookup, because t() would return the
// bare key for one the register lacks. As a result, an override for such a subtitle, norm or
// requirement has no effect.
BmiEisenSectie BmiTeksten::_sectie(const BmiEisenSectie &s) const
{
    const QString basis = QStringLiteral("sectie.") + s.sleutel;
    BmiEisenSectie sectie{s.sleutel,
                          t(basis + QStringLiteral(".titel")),
                          s.subtitel.isEmpty() ? QString() : t(basis + QStringLiteral(".subtitel")),
                          t(basis + QStringLiteral(".kolom")),
                          {},
                          s.groeperen};
    // Rows are flattened into one list in the order bmiEisGroepen() yields them. The subject is
    // looked up once, under the key of the group's first row, and copied to its rows, so one
    // override renames it for the whole group. front() requires non-empty groups, and putting
    // another row first changes the key the subject is read from.
    for (const std::vector<BmiEis> &groep : bmiEisGroepen(s)) {
        const QString onderwerp =
            t(QStringLiteral("eis.") + groep.front().sleutel + QStringLiteral(".onderwerp"));
        for (const BmiEis &e : groep) {
            const QString eis = QStringLiteral("eis.") + e.sleutel;
            sectie.eisen.push_back(
                BmiEis{e.sleutel, onderwerp, e.norm.isEmpty() ? QString() : t(eis + QStringLiteral(".norm")),
                       e.eis.isEmpty() ? QString() : t(eis + QStringLiteral(".eis")), e.metOmschrijving});
        }
    }
    return sectie;
}

BmiLijstDef BmiTeksten::_lijst(const BmiLijstDef &l) const
{
    // Both texts are looked up unconditionally, unlike the optional ones in _sectie(), so a list
    // without a register entry for its explanation would show the key as text.
    const QString basis = QStringLiteral("lijst.") + l.sleutel;
    return BmiLijstDef{l.sleutel, t(basis + QStringLiteral(".titel")),
                       t(basis + QStringLiteral(".toelichting"))};
}
