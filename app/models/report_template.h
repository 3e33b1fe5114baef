#pragma once

#include "utils/row_map.h"

#include <QString>
#include <QStringList>
#include <optional>

// Every field of a report template; the empty text stands for no text.
struct ReportTemplateFields
{
    std::optional<qint64> id;
    QString typeRapport;
    QString rapporttitel;
    QString subtitel;
    QString inleiding;
    QString tekstRapportVerklaring;
    QString herstelVerklaring;
    QString visueleInspectieTitel;
    QString visueleInspectie;
    QString visueleInspectieToelichting;
    QString metingenTitel;
    QString metingen;
    QString metingenToelichting;
    QString aanvullendOnderzoekTitel;
    QString aanvullendOnderzoek;
    QString aanvullendOnderzoekToelichting;
    QString lijst4Titel;
    QString lijst4;
    QString lijst4Toelichting;
    QString vinklijstAfkeuringscriteria;
    QString inspectieUitgevoerdVolgens;
    QString elektrischMaterieelGetoetst;
    QString inleidingToelichting;
    QString volgendInspectie;
    QString eindbeoordelingOke;
    QString meldingGevaarlijkeSituatie;
    // Module keys joined by "," without spaces.
    QString hiddenModules;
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
    const QString &typeRapport() const { return m_f.typeRapport; }
    const QString &rapporttitel() const { return m_f.rapporttitel; }
    const QString &subtitel() const { return m_f.subtitel; }
    const QString &inleiding() const { return m_f.inleiding; }
    const QString &tekstRapportVerklaring() const { return m_f.tekstRapportVerklaring; }
    const QString &herstelVerklaring() const { return m_f.herstelVerklaring; }
    const QString &visueleInspectieTitel() const { return m_f.visueleInspectieTitel; }
    const QString &visueleInspectie() const { return m_f.visueleInspectie; }
    const QString &visueleInspectieToelichting() const { return m_f.visueleInspectieToelichting; }
    const QString &metingenTitel() const { return m_f.metingenTitel; }
    const QString &metingen() const { return m_f.metingen; }
    const QString &metingenToelichting() const { return m_f.metingenToelichting; }
    const QString &aanvullendOnderzoekTitel() const { return m_f.aanvullendOnderzoekTitel; }
    const QString &aanvullendOnderzoek() const { return m_f.aanvullendOnderzoek; }
    const QString &aanvullendOnderzoekToelichting() const { return m_f.aanvullendOnderzoekToelichting; }
    const QString &lijst4Titel() const { return m_f.lijst4Titel; }
    const QString &lijst4() const { return m_f.lijst4; }
    const QString &lijst4Toelichting() const { return m_f.lijst4Toelichting; }
    const QString &vinklijstAfkeuringscriteria() const { return m_f.vinklijstAfkeuringscriteria; }
    const QString &inspectieUitgevoerdVolgens() const { return m_f.inspectieUitgevoerdVolgens; }
    const QString &elektrischMaterieelGetoetst() const { return m_f.elektrischMaterieelGetoetst; }
    const QString &inleidingToelichting() const { return m_f.inleidingToelichting; }
    const QString &volgendInspectie() const { return m_f.volgendInspectie; }
    const QString &eindbeoordelingOke() const { return m_f.eindbeoordelingOke; }
    const QString &meldingGevaarlijkeSituatie() const { return m_f.meldingGevaarlijkeSituatie; }
    const QString &hiddenModules() const { return m_f.hiddenModules; }

private:
    ReportTemplateFields m_f;
};
