/*
 * Fills the bracketed tags of an introduction text from two optional records. The values are first
 * gathered into an ordered list of pairs, which one loop then applies to a copy of the text.
 */
#include "domain/inleiding_placeholders.h"

#include "utils/postcode_plaats.h"

#include <utility>
#include <vector>

QString fillInleidingPlaceholders(const QString &text, const std::optional<GeneralData> &generalData,
                                  const std::optional<TitlePage> &titlePage)
{
    // A null pointer marks a missing record, so each pair below can fall back to an empty text.
    const GeneralData *g = generalData ? &*generalData : nullptr;
    const TitlePage *t = titlePage ? &*titlePage : nullptr;

    // In replacement order: a value holding a later tag is filled in its turn.
    const std::vector<std::pair<QString, QString>> tags = {
        {QStringLiteral("[OPDRACHTGEVER]"), g ? g->clientCompany() : QString()},
        {QStringLiteral("[PLAATS OPDRACHTGEVER]"), g ? g->clientCity() : QString()},
        {QStringLiteral("[INSPECTIEDATUM]"), t ? t->inspectionDate() : QString()},
        {QStringLiteral("[INSPECTIEBEDRIJF]"), g ? g->inspectorCompany() : QString()},
        {QStringLiteral("[NAAM INSPECTIEADRES]"), g ? g->inspectionAddressStreet() : QString()},
        {QStringLiteral("[PLAATS INSPECTIE ADRES]"),
         g ? combineerPostcodePlaats(g->inspectionAddressPostalCode(), g->inspectionAddressCity())
           : QString()},
        {QStringLiteral("[PROJECTNR]"), t ? t->projectNumber() : QString()},
    };

    QString result = text;
    // A company named "[PROJECTNR]" ends up as the project number, but a project number holding
    // "[OPDRACHTGEVER]" stays as it is, since that tag has had its turn.
    for (const auto &[tag, value] : tags)
        result.replace(tag, value, Qt::CaseSensitive);
    return result;
}
