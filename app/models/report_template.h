#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <QString>
#include <QStringList>
#include <optional>

// The 26 text columns of a report template after its id, in field order, which is the
// order of toMap: field, column, definition, when, kind, default, use (models/column_list.h).
// Their places in the table (at) differ from the field order. hiddenModules holds module keys
// joined by "," without spaces.
#define ROVELIN_REPORT_TEMPLATE_COLUMNS(X)                                                                   \
    X(typeRapport, "type_rapport", "TEXT DEFAULT ''", at(1), Text, {}, Edit)                                 \
    X(rapporttitel, "rapporttitel", "TEXT DEFAULT ''", at(2), Text, {}, Edit)                                \
    X(subtitel, "subtitel", "TEXT DEFAULT ''", at(3), Text, {}, Edit)                                        \
    X(inleiding, "inleiding", "TEXT DEFAULT ''", at(4), Text, {}, Edit)                                      \
    X(tekstRapportVerklaring, "tekst_rapport_verklaring", "TEXT DEFAULT ''", at(5), Text, {}, Edit)          \
    X(herstelVerklaring, "herstel_verklaring", "TEXT DEFAULT ''", kLater | kGuard | at(25), Text, {}, Edit)  \
    X(visueleInspectieTitel, "visuele_inspectie_titel", "TEXT DEFAULT ''", at(6), Text, {}, Edit)            \
    X(visueleInspectie, "visuele_inspectie", "TEXT DEFAULT ''", at(7), Text, {}, Edit)                       \
    X(visueleInspectieToelichting, "visuele_inspectie_toelichting", "TEXT DEFAULT ''", at(8), Text, {},      \
      Edit)                                                                                                  \
    X(metingenTitel, "metingen_titel", "TEXT DEFAULT ''", at(9), Text, {}, Edit)                             \
    X(metingen, "metingen", "TEXT DEFAULT ''", at(10), Text, {}, Edit)                                       \
    X(metingenToelichting, "metingen_toelichting", "TEXT DEFAULT ''", at(11), Text, {}, Edit)                \
    X(aanvullendOnderzoekTitel, "aanvullend_onderzoek_titel", "TEXT DEFAULT ''", at(12), Text, {}, Edit)     \
    X(aanvullendOnderzoek, "aanvullend_onderzoek", "TEXT DEFAULT ''", at(13), Text, {}, Edit)                \
    X(aanvullendOnderzoekToelichting, "aanvullend_onderzoek_toelichting", "TEXT DEFAULT ''", at(14), Text,   \
      {}, Edit)                                                                                              \
    X(lijst4Titel, "lijst4_titel", "TEXT DEFAULT ''", at(15), Text, {}, Edit)                                \
    X(lijst4, "lijst4", "TEXT DEFAULT ''", at(16), Text, {}, Edit)                                           \
    X(lijst4Toelichting, "lijst4_toelichting", "TEXT DEFAULT ''", at(17), Text, {}, Edit)                    \
    X(vinklijstAfkeuringscriteria, "vinklijst_afkeuringscriteria", "TEXT DEFAULT ''", at(18), Text, {},      \
      Edit)                                                                                                  \
    X(inspectieUitgevoerdVolgens, "inspectie_uitgevoerd_volgens", "TEXT DEFAULT ''",                         \
      kLater | kGuard | at(19), Text, {}, Edit)                                                              \
    X(elektrischMaterieelGetoetst, "elektrisch_materieel_getoetst", "TEXT DEFAULT ''",                       \
      kLater | kGuard | at(20), Text, {}, Edit)                                                              \
    X(inleidingToelichting, "inleiding_toelichting", "TEXT DEFAULT ''", kLater | kGuard | at(21), Text, {},  \
      Edit)                                                                                                  \
    X(volgendInspectie, "volgend_inspectie", "TEXT DEFAULT ''", kLater | kGuard | at(22), Text, {}, Edit)    \
    X(eindbeoordelingOke, "eindbeoordeling_oke", "TEXT DEFAULT ''", kLater | kGuard | at(23), Text, {},      \
      Edit)                                                                                                  \
    X(meldingGevaarlijkeSituatie, "melding_gevaarlijke_situatie", "TEXT DEFAULT ''",                         \
      kLater | kGuard | at(24), Text, {}, Edit)                                                              \
    X(hiddenModules, "hidden_modules", "TEXT DEFAULT ''", kLater | kGuard | at(26), Text, {}, Edit)

// Every field of a report template; the empty text stands for no text.
struct ReportTemplateFields
{
    std::optional<qint64> id;
    ROVELIN_REPORT_TEMPLATE_COLUMNS(ROVELIN_RECORD_FIELD)
};

// One company-wide set of report texts for one type of report (a row of report_templates).
// Screens build a new record with every field to save a change.
class ReportTemplate
{
public:
    explicit ReportTemplate(ReportTemplateFields fields) : m_f(std::move(fields)) {}

    // The 26 text columns in table order, "type_rapport" to "hidden_modules".
    static const QStringList &textColumns();

    // A missing or NULL text column reads as the empty text.
    static ReportTemplate fromMap(const RowMap &row);
    // "id" first when set, then the 26 text columns in table order.
    RowMap toMap() const;

    const ReportTemplateFields &fields() const { return m_f; }

    std::optional<qint64> id() const { return m_f.id; }
    ROVELIN_REPORT_TEMPLATE_COLUMNS(ROVELIN_RECORD_GETTER)

private:
    ReportTemplateFields m_f;
};
