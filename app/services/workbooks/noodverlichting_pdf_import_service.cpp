// A test report applied to one inspection: its units with their photos, and the empty fields of
// the general data and the title page.
#include "services/workbooks/noodverlichting_pdf_import_service.h"

#include "models/general_data.h"
#include "models/noodverlichting_installation.h"
#include "models/title_page.h"
#include "services/database/database_service.h"
#include "services/database/general_sections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "utils/background_call.h"
#include "utils/postcode_plaats.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcNoodImport, "rovelin.noodverlichting.import")

namespace {

// Added to the remarks of units with status X, in buildUnit.
const QString kNotTestedNote = QStringLiteral("Niet kunnen of mogen schakelen voor de duurtest.");

// The filling rule: only an empty field takes a non-empty value, trimmed.
bool fill(QString &current, std::optional<QString> &change, const QString &value)
{
    // A field of only whitespace counts as empty. Both the working copy and the change are set, so
    // a later call for the same field finds it filled and the first value wins.
    if (!current.trimmed().isEmpty() || value.trimmed().isEmpty())
        return false;
    current = value.trimmed();
    change = current;
    return true;
}

// The values of one unit taken out of its fields.
struct TakenOut
{
    QString merk, lichtbron, accuType, typeNoodverlichting, typeSteker, hoogte, functie, montage, chemie,
        jaarVanAanleg;
};

using FieldList = QList<QPair<QString, QString>>;

// Removes the key and answers its value (empty when absent).
QString takeOut(FieldList &fields, const QString &key, bool *present = nullptr)
{
    // Takes the first entry whose key matches exactly, letter case included. A second entry with
    // the same key stays in the list and so ends up among the unit's remarks.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].first == key) {
            const QString value = fields[i].second;
            fields.removeAt(i);
            if (present)
                *present = true;
            return value;
        }
    }
    if (present)
        *present = false;
    return QString();
}

// The unit record of a component whose photos were saved at `photoPaths`.
NoodverlichtingInstallation buildUnit(const NoodverlichtingPdfComponent &component, qint64 inspectionId,
                                      qint64 sortOrder, const QString &inspectionDate,
                                      const QStringList &photoPaths)
{
    // A working copy: each takeOut removes what has found its own field, and what is left at the
    // end becomes remarks.
    FieldList fields = component.fields.entries();
    TakenOut v;
    v.merk = takeOut(fields, QStringLiteral("Merk"));
    v.lichtbron = takeOut(fields, QStringLiteral("Lichtbron"));
    v.accuType = takeOut(fields, QStringLiteral("Accu type"));
    v.typeNoodverlichting = takeOut(fields, QStringLiteral("Type noodverlichting"));
    v.typeSteker = takeOut(fields, QStringLiteral("Type steker"));
    v.hoogte = takeOut(fields, QStringLiteral("Hoogte"));
    v.functie = takeOut(fields, QStringLiteral("Functie"));
    v.montage = takeOut(fields, QStringLiteral("Montage"));
    v.chemie = takeOut(fields, QStringLiteral("Chemie van de accu"));
    v.jaarVanAanleg = takeOut(fields, QStringLiteral("Jaar van aanleg"));
    // The shorter key is only a fallback. When the full one had a value, an entry "Chemie" stays
    // in the list and is kept as a remark.
    if (v.chemie.isEmpty())
        v.chemie = takeOut(fields, QStringLiteral("Chemie"));

    // The report's own remarks come first, then the fields without a place of their own as "key:
    // value", so their content is kept with the unit.
    QStringList notes = component.remarks;
    for (const auto &[key, value] : fields)
        notes.append(key + QStringLiteral(": ") + value);
    if (component.status == QLatin1String("X"))
        notes.append(kNotTestedNote);

    // Joined with spaces for the two searches below; the stored remark uses line breaks instead.
    const QString joined = notes.join(u' ');
    if (v.hoogte.isEmpty()) {
        // Only whitespace may stand between "hoogte" and the number. "Montagehoogte 2,5 m" gives
        // "2,5 m", stored as "2,5m" once the whitespace is removed. The word boundary after the m
        // keeps "hoogte 3 mm" from being read as metres.
        static const QRegularExpression heightPattern(QStringLiteral("hoogte\\s*([\\d.,]+\\s*m)\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = heightPattern.match(joined);
        if (m.hasMatch())
            v.hoogte = m.captured(1).remove(QRegularExpression(QStringLiteral("\\s")));
    }
    if (v.chemie.isEmpty()) {
        // Finds whole words in any letter case and keeps the spelling of the text: "nimh" stays
        // "nimh". Like the height, it is searched for only when no field supplied it.
        static const QRegularExpression chemistryPattern(QStringLiteral("\\b(NiCd|NiMH|Li-?ion|LiFePO4)\\b"),
                                                         QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = chemistryPattern.match(joined);
        if (m.hasMatch())
            v.chemie = m.captured(1);
    }

    const NoodverlichtingLocatie locatie =
        NoodverlichtingPdfImportService::splitLocation(component.locationText);
    // A component number such as "12A" is no integer: the numeric field is then left unset, while
    // the name and name code below keep the full text.
    bool isNumber = false;
    const qint64 number = component.componentNumber.toLongLong(&isNumber);

    NoodverlichtingInstallationChanges c;
    if (isNumber)
        c.componentNr = number;
    c.name = component.componentNumber;
    c.nameCode = component.componentNumber;
    c.location = locatie.location;
    c.locationA = locatie.locationA;
    c.locationB = locatie.locationB;
    c.merk = v.merk;
    c.lichtbron = v.lichtbron;
    c.accuType = v.accuType;
    c.typeNoodverlichting = v.typeNoodverlichting;
    c.typeSteker = v.typeSteker;
    c.hoogte = v.hoogte;
    c.functie = v.functie;
    c.montage = v.montage;
    c.chemieVanDeAccu = v.chemie;
    c.jaarVanAanleg = v.jaarVanAanleg;
    c.typeInstallatie = QStringLiteral("Noodverlichtingsinstallatie");
    c.installatieOnderdeel = QStringLiteral("Noodverlichting");
    c.componentFunctie = QStringLiteral("Noodverlichting");
    c.inspectieDatum = inspectionDate;
    c.inspectieInterval = QString();
    // The first six photos, in this order of fields; later ones are saved but not linked.
    std::optional<QString> *fotoVelden[] = {&c.photoAfbeeldingPath,  &c.photoAfbeeldingDetailPath,
                                            &c.photoAccuPath,        &c.photoStekkerAansluitingPath,
                                            &c.photoTypePlaatjePath, &c.photoGebruiktPictogramPath};
    // With two photos only the first two fields are set and the others stay untouched. The 6 is
    // the length of the array above, so the two must change together.
    for (qsizetype i = 0; i < photoPaths.size() && i < 6; ++i)
        *fotoVelden[i] = photoPaths[i];
    c.status = component.status;
    c.opmerkingOptie = QString();
    // One remark per line, including the leftover fields and the note for status X.
    c.opmerking = notes.join(u'\n');
    return NoodverlichtingInstallation(inspectionId, std::nullopt, sortOrder).copyWith(c);
}

// Used while an exception is being handled: a file that cannot be removed is only logged, so the
// remaining ones are still tried and the original error reaches the caller.
void removeFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        if (!QFile::remove(path))
            qCWarning(lcNoodImport) << "could not remove" << path << "after a failed import";
}

} // namespace

void NoodverlichtingPdfImportService::parse(QObject *receiver, const QString &path, ParseDone done,
                                            ParseFailed failed)
{
    // The path is captured by value because the work runs in the background, possibly after this
    // call has returned and the caller's string is gone.
    runInBackground(
        receiver, [path] { return NoodverlichtingPdfParser::parseFile(path); }, std::move(done),
        std::move(failed));
}

NoodverlichtingPdfImportResult
NoodverlichtingPdfImportService::importReport(const NoodverlichtingPdfReport &report, qint64 inspectionId,
                                              bool replace)
{
    // Runs the table guard before the transaction, so no schema change happens inside it.
    m_database.stores().noodverlichting().getNoodverlichtingInstallations(inspectionId);
    // Normalized once, for the units as well as the title page, so both get the same text.
    const QString inspectionDate = _normalizeDate(report.reportDate);

    // The photo files first: a unit never points to a file that is not there.
    QStringList written;
    // Holds one entry per component, also for those without photos, so the index in the loop below
    // fits both lists.
    std::vector<QStringList> photosByComponent;
    try {
        for (const NoodverlichtingPdfComponent &component : report.components) {
            QStringList paths;
            for (const QByteArray &photo : component.photos) {
                paths.append(m_photos.saveBytesAsPhoto(photo, inspectionId, QStringLiteral(".jpg")));
                // A flat list of the files written so far, from which the catch block cleans up.
                written.append(paths.last());
            }
            photosByComponent.push_back(paths);
        }
        // The old units go and the new ones come in one step: a failure leaves the units as
        // they were.
        m_database.database().transaction([&](SqlDatabase &) {
            if (replace)
                m_database.stores().noodverlichting().deleteAllNoodverlichtingInstallations(inspectionId);
            // Counted after the deletion: when replacing, the numbering starts at 0, otherwise
            // after the units already there.
            qint64 sortOrder = qint64(
                m_database.stores().noodverlichting().getNoodverlichtingInstallations(inspectionId).size());
            for (size_t i = 0; i < report.components.size(); ++i)
                m_database.stores().noodverlichting().insertNoodverlichtingInstallation(buildUnit(
                    report.components[i], inspectionId, sortOrder++, inspectionDate, photosByComponent[i]));
        });
    } catch (...) {
        // Covers the saving of photos as well as the database step: if the third photo fails, the
        // first two are removed. Without this, files would remain that no unit refers to. The
        // error is then passed on unchanged.
        removeFiles(written);
        throw;
    }

    // These two run after the units have been stored and outside their transaction, so an
    // exception from here leaves the imported units and their photos in place.
    _fillGeneralData(report, inspectionId);
    _fillTitlePage(report, inspectionId, inspectionDate);

    NoodverlichtingPdfImportResult result;
    result.componentCount = int(report.components.size());
    // Counts each saved component photo, also those beyond the sixth of a unit that are not
    // linked; the title photo is not included.
    result.photoCount = int(written.size());
    return result;
}

void NoodverlichtingPdfImportService::_fillGeneralData(const NoodverlichtingPdfReport &report,
                                                       qint64 inspectionId)
{
    // Whether a record existed is remembered, since it decides between update and insert at the
    // end.
    const std::optional<GeneralData> stored =
        m_database.stores().generalSections().getGeneralData(inspectionId);
    const GeneralData current = stored.value_or(GeneralData(inspectionId));

// Declares one local QString per text field of the general data, named after the field and holding
// its current value. The calls below use these as the working copies that fill reads and updates.
#define ROVELIN_X(name, column, ...) QString name = current.name();
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    GeneralDataChanges c;
    bool changed = false;
    // "changed |= fill(...)" runs fill each time; with "changed || fill(...)" the filling would
    // stop after the first changed field.
    const auto put = [&](QString &field, std::optional<QString> &change, const QString &section,
                         const QString &key) { changed |= fill(field, change, report.field(section, key)); };
    const auto putSplit = [&](QString &postcode, std::optional<QString> &postcodeChange, QString &city,
                              std::optional<QString> &cityChange, const QString &section,
                              const QString &key) {
        // The two halves are filled independently: when the city is already known but the postcode
        // is not, only the postcode is taken over.
        const PostcodePlaats split = splitsPostcodePlaats(report.field(section, key));
        changed |= fill(postcode, postcodeChange, split.postcode);
        changed |= fill(city, cityChange, split.plaats);
    };

    // The section titles under which the report's fields are looked up; they must equal the titles
    // the parser stores, as must the keys below.
    const QString client = QStringLiteral("Opdrachtgever");
    const QString address = QStringLiteral("Inspectieadres");
    const QString author = QStringLiteral("Dit inspectierapport is opgesteld door");

    put(clientCompany, c.clientCompany, client, QStringLiteral("Naam bedrijf"));
    put(clientAddress, c.clientAddress, client, QStringLiteral("Adres"));
    putSplit(clientPostalCode, c.clientPostalCode, clientCity, c.clientCity, client,
             QStringLiteral("Plaats"));
    put(clientContact, c.clientContact, client, QStringLiteral("Contactpersoon"));
    put(clientPhone, c.clientPhone, client, QStringLiteral("Telefoonnummer"));
    put(installationResponsibleName, c.installationResponsibleName, address, QStringLiteral("Naam"));
    // This key with a single n differs from "Telefoonnummer", which is read from the same section
    // for the contact's phone further down. Making the two alike would give both fields the same
    // number.
    put(installationResponsiblePhone, c.installationResponsiblePhone, address,
        QStringLiteral("Telefoonummer"));
    // The address line of the report stands in when the section has no such field.
    QString addressName = report.field(address, QStringLiteral("Inspectieadres"));
    if (addressName.isEmpty())
        addressName = report.addressLine;
    changed |= fill(inspectionAddressName, c.inspectionAddressName, addressName);
    put(inspectionAddressStreet, c.inspectionAddressStreet, address, QStringLiteral("Locatie/straat"));
    putSplit(inspectionAddressPostalCode, c.inspectionAddressPostalCode, inspectionAddressCity,
             c.inspectionAddressCity, address, QStringLiteral("Plaats"));
    put(inspectionAddressContact, c.inspectionAddressContact, address, QStringLiteral("Contactpersoon"));
    put(inspectionAddressPhone, c.inspectionAddressPhone, address, QStringLiteral("Telefoonnummer"));
    put(inspectorCompany, c.inspectorCompany, author, QStringLiteral("Naam bedrijf"));
    put(inspectorAddress, c.inspectorAddress, author, QStringLiteral("Adres"));
    putSplit(inspectorPostalCode, c.inspectorPostalCode, inspectorCity, c.inspectorCity, author,
             QStringLiteral("Postcode Plaats"));
    put(inspectorPhone, c.inspectorPhone, author, QStringLiteral("Telefoonnummer"));
    put(inspectorEmail, c.inspectorEmail, author, QStringLiteral("E-mail"));
    put(inspectorFinalResponsible, c.inspectorFinalResponsible, author, QStringLiteral("Verantwoordelijke"));
    put(inspectorAuthor, c.inspectorAuthor, author, QStringLiteral("Auteur"));
    put(inspectors, c.inspectors, author, QStringLiteral("Inspecteur(s)"));

    // Nothing to fill means no write at all, so no empty record is created for an inspection that
    // had none.
    if (!changed)
        return;
    const GeneralData updated = current.copyWith(c);
    if (stored)
        m_database.stores().generalSections().updateGeneralData(updated);
    else
        m_database.stores().generalSections().insertGeneralData(updated);
}

void NoodverlichtingPdfImportService::_fillTitlePage(const NoodverlichtingPdfReport &report,
                                                     qint64 inspectionId, const QString &inspectionDate)
{
    // The page exists after this call, so an update is enough below, unlike for the general data.
    const TitlePage page = m_database.stores().generalSections().getOrCreateTitlePage(inspectionId);
    TitlePageChanges c;
    bool changed = false;
    QString savedPhoto;
    // A missing path and an empty one both count as no photo; a photo already chosen is kept.
    if ((!page.photoPath() || page.photoPath()->isEmpty()) && report.titlePhoto) {
        // The file is saved before the record refers to it, and its path is remembered so that it
        // can be removed if the update fails.
        savedPhoto = m_photos.saveBytesAsPhoto(*report.titlePhoto, inspectionId, QStringLiteral(".jpg"));
        c.photoPath = savedPhoto;
        changed = true;
    }
    QString date = page.inspectionDate();
    QString code = page.identificationCode();
    QString project = page.projectNumber();
    changed |= fill(date, c.inspectionDate, inspectionDate);
    changed |= fill(code, c.identificationCode, report.reportNumber);
    changed |= fill(project, c.projectNumber, report.projectLine);
    if (!changed)
        return;
    try {
        m_database.stores().generalSections().updateTitlePage(page.copyWith(c));
    } catch (...) {
        // The path is empty when only text fields changed; then there is no file to remove.
        if (!savedPhoto.isEmpty())
            removeFiles({savedPhoto});
        throw;
    }
}

// Splits around the first floor name in the text: "Gebouw A 2e verdieping gang" gives "Gebouw A",
// "2e verdieping" and "gang". Without a floor name the whole text becomes the location and the
// other two parts stay empty. The word boundaries keep "dakraam" from matching "dak".
NoodverlichtingLocatie NoodverlichtingPdfImportService::splitLocation(const QString &text)
{
    static const QRegularExpression floorPattern(
        QStringLiteral("\\b(begane grond|kelder|souterrain|zolder|dak|tussenverdieping|"
                       "\\d+\\s*(?:e|ste|de)\\s+verdieping|verdieping\\s+\\d+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = floorPattern.match(text);
    if (!m.hasMatch())
        return {text.trimmed(), QString(), QString()};
    return {text.left(m.capturedStart()).trimmed(), m.captured().trimmed(),
            text.mid(m.capturedEnd()).trimmed()};
}

// Brings a date of three parts to dashes with the first two padded to two digits: 3/7/yyyy gives
// 03-07-yyyy. The order of the parts is not checked or changed. Text that does not split into
// exactly three parts comes back trimmed but otherwise as it was, slashes included.
QString NoodverlichtingPdfImportService::_normalizeDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QStringList parts = QString(trimmed).replace(u'/', u'-').split(u'-');
    if (parts.size() != 3)
        return trimmed;
    // rightJustified only pads: a part that is already longer than two characters is not cut.
    return parts[0].rightJustified(2, u'0') + u'-' + parts[1].rightJustified(2, u'0') + u'-' + parts[2];
}
