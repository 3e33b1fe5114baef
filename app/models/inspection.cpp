/*
 * Reads an inspection from its row and links its hidden modules to the report. The stored text of
 * hidden keys is split into a set by parseHiddenModules, and hiddenPdfOnderdelen turns such keys
 * into report sections by way of the fixed module list. The order of that list therefore also sets
 * the order of the sections.
 */
#include "models/inspection.h"

Inspection Inspection::fromMap(const RowMap &row)
{
    Inspection r;
    InspectionFields &f = r.m_f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_INSPECTION_COLUMNS(ROVELIN_RECORD_READ)
    return r;
}

QStringList Inspection::hiddenModuleSet() const
{
    return parseHiddenModules(m_f.hiddenModules);
}

const std::vector<InspectionModule> &inspectionModules()
{
    // Built once, on the first call, and then shared by reference. The keys are what stored
    // hidden-module texts hold, so a renamed key would no longer match existing rows.
    static const std::vector<InspectionModule> modules = {
        {QStringLiteral("titlepage"), QStringLiteral("Titelpagina"), QStringLiteral("titelpagina")},
        {QStringLiteral("inleiding"), QStringLiteral("Inleiding"), QStringLiteral("inleiding")},
        {QStringLiteral("generaldata"), QStringLiteral("Algemene gegevens"),
         QStringLiteral("algemene_gegevens")},
        {QStringLiteral("inspectiondetails"), QStringLiteral("Inspectie details"),
         QStringLiteral("inspectie_details")},
        {QStringLiteral("finalassessment"), QStringLiteral("Eindbeoordeling"),
         QStringLiteral("eindbeoordeling")},
        {QStringLiteral("switchboards"), QStringLiteral("Verdelers"), QStringLiteral("verdelers")},
        {QStringLiteral("solar"), QStringLiteral("Zonnestroom-installaties"), QStringLiteral("zonnestroom")},
        {QStringLiteral("noodverlichting"), QStringLiteral("Noodverlichting"), std::nullopt},
        {QStringLiteral("brandmeld"), QStringLiteral("Brandmeldinstallaties"), std::nullopt},
        {QStringLiteral("battery"), QStringLiteral("Batterij-installaties"), std::nullopt},
        {QStringLiteral("thermografie"), QStringLiteral("Thermografie"), QStringLiteral("thermografie")},
        {QStringLiteral("tekeningen"), QStringLiteral("Tekening inspectie"), QStringLiteral("tekeningen")},
        {QStringLiteral("digitaleschets"), QStringLiteral("Digitale schets"),
         QStringLiteral("digitale_schets")},
        {QStringLiteral("meetgegevens"), QStringLiteral("Meetgegevens"), std::nullopt},
        {QStringLiteral("bijlagen"), QStringLiteral("Bijlagen"), QStringLiteral("bijlagen")},
        {QStringLiteral("checklists"), QStringLiteral("Checklijsten"), std::nullopt},
        {QStringLiteral("herstelverklaring"), QStringLiteral("Herstelverklaring"),
         QStringLiteral("herstelverklaring")},
    };
    return modules;
}

QStringList parseHiddenModules(const QString &text)
{
    QStringList set;
    // Splitting an empty text yields one empty piece, so without this test the set would hold ""
    // instead of nothing.
    if (text.isEmpty())
        return set;
    // "solar,,solar,battery" gives "solar", "" and "battery".
    for (const QString &piece : text.split(QLatin1Char(',')))
        if (!set.contains(piece))
            set << piece;
    return set;
}

QStringList hiddenPdfOnderdelen(const QStringList &moduleKeys)
{
    QStringList sections;
    // Walks the module list, not the given keys, so unknown keys drop out and the order is fixed:
    // "solar", "battery", "titlepage" gives "titelpagina", "zonnestroom", as battery has no
    // section.
    for (const auto &module : inspectionModules())
        if (module.pdfOnderdeel && moduleKeys.contains(module.key))
            sections << *module.pdfOnderdeel;
    return sections;
}
