#include "models/report_template.h"

#include <array>
#include <utility>

namespace {

using Member = QString ReportTemplateFields::*;

const std::array<std::pair<const char *, Member>, 26> &kolommen()
{
    static const std::array<std::pair<const char *, Member>, 26> list = {{
        {"type_rapport", &ReportTemplateFields::typeRapport},
        {"rapporttitel", &ReportTemplateFields::rapporttitel},
        {"subtitel", &ReportTemplateFields::subtitel},
        {"inleiding", &ReportTemplateFields::inleiding},
        {"tekst_rapport_verklaring", &ReportTemplateFields::tekstRapportVerklaring},
        {"herstel_verklaring", &ReportTemplateFields::herstelVerklaring},
        {"visuele_inspectie_titel", &ReportTemplateFields::visueleInspectieTitel},
        {"visuele_inspectie", &ReportTemplateFields::visueleInspectie},
        {"visuele_inspectie_toelichting", &ReportTemplateFields::visueleInspectieToelichting},
        {"metingen_titel", &ReportTemplateFields::metingenTitel},
        {"metingen", &ReportTemplateFields::metingen},
        {"metingen_toelichting", &ReportTemplateFields::metingenToelichting},
        {"aanvullend_onderzoek_titel", &ReportTemplateFields::aanvullendOnderzoekTitel},
        {"aanvullend_onderzoek", &ReportTemplateFields::aanvullendOnderzoek},
        {"aanvullend_onderzoek_toelichting", &ReportTemplateFields::aanvullendOnderzoekToelichting},
        {"lijst4_titel", &ReportTemplateFields::lijst4Titel},
        {"lijst4", &ReportTemplateFields::lijst4},
        {"lijst4_toelichting", &ReportTemplateFields::lijst4Toelichting},
        {"vinklijst_afkeuringscriteria", &ReportTemplateFields::vinklijstAfkeuringscriteria},
        {"inspectie_uitgevoerd_volgens", &ReportTemplateFields::inspectieUitgevoerdVolgens},
        {"elektrisch_materieel_getoetst", &ReportTemplateFields::elektrischMaterieelGetoetst},
        {"inleiding_toelichting", &ReportTemplateFields::inleidingToelichting},
        {"volgend_inspectie", &ReportTemplateFields::volgendInspectie},
        {"eindbeoordeling_oke", &ReportTemplateFields::eindbeoordelingOke},
        {"melding_gevaarlijke_situatie", &ReportTemplateFields::meldingGevaarlijkeSituatie},
        {"hidden_modules", &ReportTemplateFields::hiddenModules},
    }};
    return list;
}

} // namespace

const QStringList &ReportTemplate::textColumns()
{
    static const QStringList columns = [] {
        QStringList result;
        for (const auto &[column, member] : kolommen())
            result.append(QString::fromLatin1(column));
        return result;
    }();
    return columns;
}

ReportTemplate ReportTemplate::fromMap(const RowMap &row)
{
    ReportTemplateFields f;
    f.id = row.optInt(QStringLiteral("id"));
    for (const auto &[column, member] : kolommen())
        f.*member = row.text(QString::fromLatin1(column));
    return ReportTemplate(std::move(f));
}

RowMap ReportTemplate::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    for (const auto &[column, member] : kolommen())
        map.insert(QString::fromLatin1(column), m_f.*member);
    return map;
}
