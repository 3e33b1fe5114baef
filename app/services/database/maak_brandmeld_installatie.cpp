/*
 * Creates a fire-alarm installation that already carries what is known about the inspection. One
 * function reads the company details, the general data and the title page and turns them into a
 * map from field key to text; the other puts that map and one power supply into a new record and
 * stores it. The values are copied at creation, and nothing here carries later changes of the
 * sources over to a stored installation.
 */
#include "services/database/maak_brandmeld_installatie.h"

#include "models/brandmeld_installatie.h"
#include "models/company_details.h"
#include "models/general_data.h"
#include "models/title_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"

#include <QDate>

OrderedMap<QString> _voorinvulling(Stores &db, qint64 inspectionId)
{
    // Each of the three sources may be absent. Its values then become empty texts, which the loop
    // at the end drops: with no source at all, only the five date fields remain.
    const std::optional<CompanyDetails> company = db.company().getCompanyDetails();
    const std::optional<GeneralData> general = db.generalSections().getGeneralData(inspectionId);
    const std::optional<TitlePage> titlePage = db.generalSections().getTitlePage(inspectionId);

    QString auteur;
    // The inspector author is preferred, and the inspectors text is used only when that is empty.
    // If both are empty, the six fields filled from auteur are left out.
    if (general)
        auteur = general->inspectorAuthor().isEmpty() ? general->inspectors() : general->inspectorAuthor();
    // Read once, so that all date fields agree even when the call runs across midnight. Stored as
    // text, day first.
    const QString vandaag = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));

    const std::vector<std::pair<QString, QString>> entries = {
        {QStringLiteral("documentnummer"), titlePage ? titlePage->projectNumber() : QString()},
        {QStringLiteral("opgesteld_door"), auteur},
        {QStringLiteral("datum_opgesteld"), vandaag},
        {QStringLiteral("onderhoud_naam"), company ? company->companyName() : QString()},
        {QStringLiteral("onderhoud_adres"), company ? company->address() : QString()},
        {QStringLiteral("onderhoud_postcode_plaats"), company ? company->postalCity() : QString()},
        {QStringLiteral("onderhoud_deskundige"), auteur},
        {QStringLiteral("bouwwerk_adres"), general ? general->inspectionAddressStreet() : QString()},
        {QStringLiteral("bouwwerk_postcode"), general ? general->inspectionAddressPostalCode() : QString()},
        {QStringLiteral("bouwwerk_plaats"), general ? general->inspectionAddressCity() : QString()},
        {QStringLiteral("eigenaar_naam"), general ? general->clientCompany() : QString()},
        {QStringLiteral("eigenaar_telefoon"), general ? general->clientPhone() : QString()},
        {QStringLiteral("bmi_opsteller_naam"), auteur},
        {QStringLiteral("bmi_oordeel_naam"), auteur},
        {QStringLiteral("oai_opsteller_naam"), auteur},
        {QStringLiteral("oai_oordeel_naam"), auteur},
        {QStringLiteral("bmi_opsteller_datum"), vandaag},
        {QStringLiteral("bmi_oordeel_datum"), vandaag},
        {QStringLiteral("oai_opsteller_datum"), vandaag},
        {QStringLiteral("oai_oordeel_datum"), vandaag},
    };
    // Inserted in the order of the list above, which is why that list is a vector of pairs and not
    // a sorted map.
    OrderedMap<QString> velden;
    for (const auto &[key, value] : entries) {
        if (!value.isEmpty())
            velden.insert(key, value);
    }
    return velden;
}

qint64 maakBrandmeldInstallatie(Stores &db, qint64 inspectionId, const QString &naam, qint64 sortOrder)
{
    // A supply is itself a map of fields; this one has just its name, and it becomes the single
    // element of the voedingen list.
    BmiVelden bmc;
    bmc.insert(QStringLiteral("naam"), QStringLiteral("BMC"));
    BrandmeldInstallatieChanges c;
    c.velden = _voorinvulling(db, inspectionId);
    c.voedingen = QList<BmiVelden>{bmc};
    // The constructor gets the basic values, and copyWith then adds the prefilled fields and the
    // supply, so the record is complete before its one insert.
    const BrandmeldInstallatie installatie =
        BrandmeldInstallatie(inspectionId, std::nullopt, naam, sortOrder).copyWith(c);
    return db.brandmeld().insertBrandmeldInstallatie(installatie);
}
