#pragma once

#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/report_template.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The values that fill the tags of a dangerous-situation notice text.
struct MeldingWaarden
{
    QString datum;   // "[HUIDIGE DATUM]": the day the notice is made, "dd-MM-yyyy"
    QString adres;   // "[INSPECTIE ADRES]": the inspection address's street
    QString plaats;  // "[INSPECTIE PLAATS]": its postcode and city on one line
    QString bedrijf; // "[INSPECTIE BEDRIJF]": the inspecting company
};

// The values of the inspection's general data on that day; empty texts without general data.
MeldingWaarden meldingWaarden(const std::optional<GeneralData> &generalData, const QDate &vandaag);

// Replaces every occurrence of each tag, one tag after the other: "[HUIDIGE DATUM]",
// "[INSPECTIE ADRES]", "[INSPECTIE PLAATS]", "[INSPECTIE BEDRIJF]".
QString vulMeldingTags(QString tekst, const MeldingWaarden &waarden);

// The notice text of the report template of the inspection's report type, tags filled: the
// first template (in the given order) whose report type equals the details' one exactly.
// Empty without details, with an empty report type or without such a template.
QString meldingTemplateTekst(const std::vector<ReportTemplate> &templates,
                             const std::optional<InspectionDetail> &details, const MeldingWaarden &waarden);

// The notice screen's own text when the report type gives none: the date, the address when
// there is one, the fixed request to the contact person and, with a known company, the sentence
// on mailing it.
QString ingebouwdeMeldingTekst(const MeldingWaarden &waarden);

// The inspector who signs a notice: name and signature of one and the same signatory of the
// final assessment, signatory 1 when its name or its signature is filled in, else signatory 2.
// A signature never stands under another signatory's name. Empty without a final assessment.
struct MeldingInspecteur
{
    QString naam;
    QString handtekening;
};
MeldingInspecteur meldingInspecteur(const std::optional<FinalAssessment> &finalAssessment);
