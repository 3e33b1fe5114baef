#include "l10n/app_localizations.h"

#include <memory>

namespace {
std::unique_ptr<AppLocalizations> &currentCatalogue()
{
    static std::unique_ptr<AppLocalizations> catalogue =
        std::make_unique<AppLocalizations>(QStringLiteral("nl"));
    return catalogue;
}
} // namespace

AppLocalizations::AppLocalizations(QString languageCode)
    : m_languageCode(std::move(languageCode)), m_isNl(m_languageCode == QLatin1String("nl"))
{
}

const AppLocalizations &AppLocalizations::current()
{
    return *currentCatalogue();
}

void AppLocalizations::setCurrentLanguage(const QString &languageCode)
{
    currentCatalogue() = std::make_unique<AppLocalizations>(languageCode);
}

QString AppLocalizations::pick(const char *nl, const char *en) const
{
    return QString::fromUtf8(m_isNl ? nl : en);
}

QString AppLocalizations::cancel() const
{
    return pick("Annuleren", "Cancel");
}
QString AppLocalizations::inspections() const
{
    return pick("Inspecties", "Inspections");
}
QString AppLocalizations::noInspections() const
{
    return pick("Geen inspecties gevonden.\nMaak een nieuwe inspectie aan.",
                "No inspections found.\nCreate a new inspection.");
}
