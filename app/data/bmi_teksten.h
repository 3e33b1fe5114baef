#pragma once

#include "models/bmi_eis.h"
#include "models/bmi_lijst_def.h"
#include "models/bmi_veld.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The built-in default of a text key of the fire-alarm register; the empty text for a key it does not hold.
QString bmiStandaardTekst(const QString &key);

// The texts of the fire-alarm report: the user's overrides (text key to text, as loaded from the table
// brandmeld_teksten) over the built-in defaults. Never changes after construction; an empty set gives the
// defaults. Nothing here fails: a key without override or default resolves to the key itself.
class BmiTeksten
{
public:
    BmiTeksten() = default;
    explicit BmiTeksten(QMap<QString, QString> overrides) : m_overrides(std::move(overrides)) {}

    const QMap<QString, QString> &overrides() const { return m_overrides; }

    // The override when, trimmed, it is not empty (returned untrimmed); else the default; else the key.
    QString t(const QString &sleutel) const;
    QString label(const QString &naam) const;

    QString bmiRapportTitel() const;
    QString bmiRapportSubtitel() const;
    QString bmiGegevensTitel() const;
    QString bmiVerklaringOpsteller() const;
    QString bmiOordeelTitel() const;
    QString bmiOordeelVerklaring() const;
    QString bmiOordeelToelichting() const;
    QString bmiOordeelNominaal() const;
    QString oaiVerklaringOpsteller() const;
    QString oaiOordeelTitel() const;
    QString oaiOordeelVerklaring() const;
    QString oaiOordeelToelichting() const;
    QString bijlageATitel() const;
    QString bijlageAOpmerking() const;
    QString bijlageBTitel() const;
    QString bijlageBTijdHint() const;
    QString bmiBerekeningenTitel() const;
    QString bmiBeschikbaarheidFormule() const;
    QString bmiBeschikbaarheidToelichting() const;
    QString bmiMeldingenToelichting() const;
    QString bijlageCTitel() const;
    QString bijlageCToelichtingTitel() const;
    QString bijlageCToelichting() const;
    QString bijlageDTitel() const;
    QString bijlageDVoetnoot() const;
    QString bijlageDToelichtingTitel() const;
    QString bijlageDMeldingsplicht() const;
    QString bijlageETitel() const;
    QString bmiFotosTitel() const;

    // The five report blocks as (title, explanation).
    std::vector<std::pair<QString, QString>> bmiBlokToelichtingen() const;
    // The five lines of the annex overview.
    QStringList bmiBijlagenOverzicht() const;

    // Localised copies of the fixed definitions: labels and titles replaced by the user's texts; keys, types,
    // units and order unchanged.
    std::vector<BmiVeldGroep> bmiGegevensGroepen() const;
    std::vector<BmiVeld> bmiBerekeningInvoer() const;
    std::vector<BmiVeld> bijlageARisicoklassen() const;
    std::vector<BmiVeld> bijlageBMeetmiddel() const;
    std::vector<BmiVeld> bijlageBVoedingVelden() const;
    BmiVeld bijlageBLusstromen() const;
    // The usage-function options: one per line of "keuzes.gebruiksfuncties", trimmed, empty lines dropped.
    QStringList gebruiksfuncties() const;

    BmiEisenSectie bmiDeelA() const;
    BmiEisenSectie bmiDeelB() const;
    BmiEisenSectie oaiDeelA() const;
    BmiEisenSectie oaiDeelB() const;
    BmiEisenSectie bijlageA() const;
    BmiEisenSectie bijlageC() const;
    BmiEisenSectie bijlageD() const;

    BmiLijstDef bmiRestpunten() const;
    BmiLijstDef bmiAdvies() const;
    BmiLijstDef oaiRestpunten() const;
    BmiLijstDef oaiAdvies() const;

private:
    BmiVeld _veld(const BmiVeld &v, const QString &prefix = QStringLiteral("veld")) const;
    std::vector<BmiVeld> _velden(const std::vector<BmiVeld> &velden,
                                 const QString &prefix = QStringLiteral("veld")) const;
    BmiEisenSectie _sectie(const BmiEisenSectie &s) const;
    BmiLijstDef _lijst(const BmiLijstDef &l) const;

    QMap<QString, QString> m_overrides;
};
