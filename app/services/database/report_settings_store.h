#pragma once

#include <functional>
#include <utility>

#include "data/bmi_teksten.h"
#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "models/report_template.h"
#include "models/title_page.h"
#include "services/database/store_handle.h"
#include "utils/ordered_map.h"

#include <optional>
#include <vector>

// Report layout, report texts, the title-page layout and the report templates.
class ReportSettingsStore : private Store
{
public:
    explicit ReportSettingsStore(StoreHandle &handle);

    // The stored layout settings; none stored, or unreadable, gives the default settings.
    PdfOpmaak getPdfOpmaak();
    void savePdfOpmaak(const PdfOpmaak &opmaak);
    void resetPdfOpmaak();
    // The report texts with the stored overrides.
    PdfTeksten getPdfTeksten();
    // Stores the text as override of the key; a blank text or the default removes the override.
    void savePdfTekst(const QString &sleutel, const QString &tekst);
    void resetPdfTeksten();
    // The fire-alarm report texts with the stored overrides; saving follows the same rule.
    BmiTeksten getBrandmeldTeksten();
    void saveBrandmeldTekst(const QString &sleutel, const QString &tekst);
    void resetBrandmeldTeksten();
    // The saved title-page layout (column name to value, in table order), or none before the first save.
    std::optional<OrderedMap<double>> getTitlePageLayoutDefaults();
    // The company's title-page layout as a layout carrier (texts empty, inspection 0); the built-in
    // layout until one is saved.
    TitlePage getTitlePageLayout();
    // Stores the 32 geometry values of the layout as the one row of the company layout.
    void saveTitlePageLayoutDefaults(const TitlePage &layout);
    std::vector<ReportTemplate> getReportTemplates();
    qint64 insertReportTemplate(const ReportTemplate &reportTemplate);
    void updateReportTemplate(const ReportTemplate &reportTemplate);
    void deleteReportTemplate(qint64 id);
    void deleteAllReportTemplates();
    // Stores the template under its type: true when a row was added, false when the first row of that
    // type was overwritten (keeping its id).
    bool upsertReportTemplateByType(const ReportTemplate &reportTemplate);
    // upsertReportTemplateByType for each in order, reading the stored types once (a type met twice
    // is added, then overwritten). afterEach is told how many are done after each one and may throw
    // to stop. Gives how many were added and how many overwritten.
    std::pair<int, int> upsertReportTemplatesByType(const std::vector<ReportTemplate> &templates,
                                                    const std::function<void(int done)> &afterEach = {});
};
