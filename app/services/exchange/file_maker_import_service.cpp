/*
 * Writes one gathered report of the records system into the database rows and photo files of an
 * inspection. _applyImport leads: it stores the object photo and a JSON snapshot, notes which
 * files the present rows name, and then updates or replaces the rows inside one transaction. Row
 * photos pass through PhotoFiles, which stages them during that transaction and moves them into
 * place after it; files of replaced rows are cleared last. The builders for defects, switchboards
 * and solar rows lean on the mapping and number helpers further down, which turn free source text
 * into fixed choices and numbers.
 */
#include "services/exchange/file_maker_import_service.h"

#include "models/company_details.h"
#include "models/defect.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspection_tables.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <vector>

#include <cmath>
#include <filesystem>
#include <map>

Q_LOGGING_CATEGORY(lcFileMakerImport, "rovelin.filemakerimport")

namespace {

// Prefix of the solar fields: a row holds them under their related name, so _applySolar and
// _somPanelen put this before each bare field name.
const QString kPv = QStringLiteral("module_inspectie_zonnestroom::");

// Report-level solar texts, looked up through rap(). One non-empty text is enough for _applySolar
// to make an installation. A name used there but absent from this list would read as empty without
// any error, because the texts are fetched from a map filled from this list.
const QStringList kReportTexts = {
    "tekstveld_totaal_aantal_panelen",
    "tekstveld_totaal_aantal_omvormers",
    "tekstveld_totaal_aangelsoten_vermogen",
    "tekstveld_type_gebouw",
    "tekstveld_type_dak",
    "tekstveld_type_orientatie",
    "tekstveld_type_hellingshoek",
    "tekstveld_type_frame",
    "tekstveld_bewolking",
    "tekstveld_temperatuur",
    "tekstveld_legplan",
    "tekstveld_ballastplan",
    "tekstveld_kabelplan",
    "tekstveld_verklaring_constructuur",
    "tekstveld_verklaring_installatiegevens",
};

// Turns empty text into none, for optional fields where "nothing given" must differ from an empty
// string. Text of spaces alone is kept, so callers trim first where that matters.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The first source field of the record whose value is not empty (untrimmed).
QString firstNonEmpty(const FileMakerRecord &record, const QStringList &names)
{
    for (const QString &name : names) {
        const QString value = record.field(name);
        // The test is on the raw value: a field holding only spaces ends the search and hides the
        // names after it.
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Portal rows are written as their field data alone, without record ids. The portalData key
// appears only when it is asked for and the record has portals, so a reader must allow for its
// absence.
Json recordJson(const FileMakerRecord &record, bool withPortals = false)
{
    Json out = Json::object();
    out["recordId"] = record.recordId().toStdString();
    out["fieldData"] = record.fieldData();
    if (withPortals && !record.portalData().isEmpty()) {
        Json portals = Json::object();
        for (const auto &[name, rows] : record.portalData()) {
            Json list = Json::array();
            for (const FileMakerRecord &row : rows)
                list.push_back(row.fieldData());
            portals[name.toStdString()] = list;
        }
        out["portalData"] = portals;
    }
    return out;
}

// Keeps the order of the records; an empty list becomes an empty JSON array, not null.
Json recordList(const QList<FileMakerRecord> &records, bool withPortals = false)
{
    Json list = Json::array();
    for (const FileMakerRecord &record : records)
        list.push_back(recordJson(record, withPortals));
    return list;
}

// The files that the rows of the inspection and of everything below it name.
QStringList filesNamedByInspection(SqlDatabase &db, qint64 inspectionId)
{
    // Row ids found so far, by table, starting from the inspection itself. The walk goes through
    // the tables once, so a parent must come before its children in inspectionTables(); a child
    // met earlier finds no entry here and is passed over.
    std::map<QString, std::vector<qint64>> ids{{QStringLiteral("inspections"), {inspectionId}}};
    QStringList files;
    for (const InspectionTable &entry : inspectionTables()) {
        const auto parent = ids.find(entry.parentTable());
        // A table that was never made holds no rows.
        if (parent == ids.end() || db.tableColumns(entry.table()).empty())
            continue;
        const std::vector<RowMap> rows =
            queryWhereIn(db, entry.table(), entry.parentColumn(), parent->second);
        // The entry is made even when no rows came back, so tables below this one still find their
        // parent, with an empty id list. The reference stays valid while the loop fills it, since
        // nothing else is added to the map meanwhile.
        std::vector<qint64> &own = ids[entry.table()];
        for (const RowMap &row : rows) {
            own.push_back(row.integer(QStringLiteral("id")));
            // Every column is looked at, and the column name decides whether its text is a file
            // path. Null and non-text values are passed over by the isText() test.
            for (const auto &[column, value] : row)
                if (InspectionPackageService::isFileColumn(column) && value.isText() &&
                    !value.asText().isEmpty())
                    files << value.asText();
        }
    }
    // Rows may share a file; each path is kept once so that the clean-up after the import tries it
    // once.
    files.removeDuplicates();
    return files;
}

// Turns the failure text of saveWholeFile into an exception. Thrown from within the transaction's
// function, it ends the import before PhotoFiles::commit() is reached.
void writeFile(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Kan %1 niet schrijven: %2").arg(path, *failure));
}

} // namespace

// Photos of the database rows: written under a temporary name beside their own, moved onto it
// once the rows that name them are committed, removed when the import fails.
class FileMakerImportService::PhotoFiles
{
public:
    explicit PhotoFiles(QString dir) : m_dir(std::move(dir)) {}
    ~PhotoFiles()
    {
        // After commit() the list is empty and this loop does nothing. It matters when an
        // exception leaves _applyImport before that point: the temporary files go, and the files
        // under the final names have not been touched.
        for (const auto &[temporary, final] : m_staged)
            QFile::remove(temporary);
    }

    // Returns the final path for the row to store, though the new bytes reach that path only in
    // commit(). No photo gives none and writes nothing. The name must be unique within one import,
    // as two photos with the same name would share one temporary file.
    std::optional<QString> stage(const FileMakerImportResult::Photo &bytes, const QString &name)
    {
        if (!bytes)
            return std::nullopt;
        const QString final = QDir(m_dir).filePath(name);
        // Lying in the same folder keeps the later rename within one directory. Until then a photo
        // of an earlier import under the same final name stays whole, so a rolled-back transaction
        // leaves old rows with old photos.
        const QString temporary = final + QStringLiteral(".import-tmp");
        writeFile(temporary, *bytes);
        // Noted only after the write succeeded, so the list holds complete files and commit()
        // never moves a partial one.
        m_staged.append({temporary, final});
        return final;
    }

    void commit()
    {
        const auto staged = std::exchange(m_staged, {});
        for (const auto &[temporary, final] : staged) {
            // The error_code form reports failure without throwing a filesystem exception, so the
            // caller sees the same AppException as for a failed write. QFile::rename would not do
            // here: it refuses when the target exists, which is normal on a second import.
            std::error_code error;
            std::filesystem::rename(temporary.toStdString(), final.toStdString(), error); // replaces
            if (error)
                throw AppException(
                    QStringLiteral("Kan %1 niet schrijven: %2")
                        .arg(final, systemErrorText(error.value(), QFileInfo(final).absolutePath())));
        }
    }

private:
    QString m_dir;
    QList<QPair<QString, QString>> m_staged;
};

FileMakerImportService::FileMakerImportService(DatabaseService &database, QString documentsDir)
    : m_database(database), m_documentsDir(std::move(documentsDir))
{
}

// The name depends on the inspection alone, for example download_12.json for inspection 12, so a
// new import overwrites the snapshot of the one before.
QString FileMakerImportService::downloadFileName(qint64 inspectionId)
{
    return QStringLiteral("download_%1.json").arg(inspectionId);
}

// A readable copy of what was received, also returned by _applyImport. Records that were not found
// become empty objects, so their keys are present in any case. Photo bytes are left out; for the
// object photo the path and the size are noted.
QString FileMakerImportService::snapshotText(const FileMakerImportResult &result,
                                             const std::optional<QString> &objectFotoPath)
{
    Json out = Json::object();
    out["moduleRapport"] = recordJson(result.moduleRapport);
    out["moduleKlant"] = result.moduleKlant ? recordJson(*result.moduleKlant) : Json::object();
    out["moduleObject"] = result.moduleObject ? recordJson(*result.moduleObject) : Json::object();
    out["modulePlan"] = result.modulePlan ? recordJson(*result.modulePlan) : Json::object();
    out["moduleConstatering"] = recordList(result.moduleConstatering);
    out["moduleSVI"] = recordList(result.moduleSVI);
    out["moduleObjectContainerItems_2"] = recordList(result.moduleObjectContainerItems);
    // Portals are written for the solar rows alone, as the flag is false for the other lists.
    out["moduleZonnestroom"] = recordList(result.moduleZonnestroom, true);
    Json log = Json::array();
    for (const QString &line : result.importLog)
        log.push_back(line.toStdString());
    out["importLog"] = log;
    // Needs both the bytes and the path they were saved under; otherwise the key is left out
    // altogether.
    if (objectFotoPath && result.objectFoto) {
        Json foto = Json::object();
        foto["opgeslagen"] = objectFotoPath->toStdString();
        foto["bytes"] = result.objectFoto->size();
        out["Objectfoto"] = foto;
    }
    // The replace handler puts a substitute character where text is not valid UTF-8. With the
    // library's default handler, dump() would throw there and one bad character would stop the
    // import.
    return QString::fromStdString(out.dump(2, ' ', false, Json::error_handler_t::replace));
}

// Runs in a fixed order: files that no row depends on, the list of files now in use, the
// transaction, the renames, and last the removal of old files. An exception up to the end of the
// transaction leaves the rows as they were. Returns the snapshot text, even when its file could
// not be written.
QString FileMakerImportService::_applyImport(qint64 inspectionId, const FileMakerImportResult &result)
{
    const QDir dir(m_documentsDir);
    // The object photo and the snapshot, as they come.
    std::optional<QString> objectFotoPath;
    // Written straight to its final name, since no row stored here refers to it; the path goes
    // only into the snapshot. A failed write throws before the database is touched.
    if (result.objectFoto) {
        const QString path = dir.filePath(QStringLiteral("tessarin_objectfoto_%1.jpg").arg(inspectionId));
        writeFile(path, *result.objectFoto);
        objectFotoPath = path;
    }
    const QString snapshot = snapshotText(result, objectFotoPath);
    try {
        writeFile(dir.filePath(downloadFileName(inspectionId)), snapshot.toUtf8());
    } catch (const AppException &) {
        // The snapshot file is a convenience; the import goes on without it.
    }

    // The files the rows name now: those of the rows that the import replaces go after it.
    const QStringList namedBefore = filesNamedByInspection(m_database.database(), inspectionId);

    // 3 to 7 in one transaction; the photos of its rows wait under temporary names.
    PhotoFiles photos(m_documentsDir);
    // The function throws to give up: the exception passes through the transaction, and on the way
    // out the PhotoFiles object removes what was staged.
    m_database.database().transaction([&](SqlDatabase &) {
        _applyDetails(inspectionId, result);
        _applyGeneralData(inspectionId, result);
        // An empty list means that the report brought no findings, and then the existing defects
        // stay. With at least one finding the whole set is replaced, not merged, so changes made
        // by hand to earlier defects are lost.
        if (!result.moduleConstatering.isEmpty()) {
            m_database.stores().defects().deleteAllDefects(inspectionId);
            for (qsizetype n = 0; n < result.moduleConstatering.size(); ++n) {
                // value(n) yields none when the photo list is shorter than the record list, where
                // at(n) would be out of range. The index in the name keeps photos apart: the third
                // finding of inspection 12 gets constatering_12_2_1.jpg.
                const auto photo1 =
                    photos.stage(result.constateringFotos.value(n),
                                 QStringLiteral("constatering_%1_%2_1.jpg").arg(inspectionId).arg(n));
                const auto photo2 =
                    photos.stage(result.constateringFotosDetail.value(n),
                                 QStringLiteral("constatering_%1_%2_2.jpg").arg(inspectionId).arg(n));
                m_database.stores().defects().insertDefect(
                    defectFrom(inspectionId, result.moduleConstatering.at(n), photo1, photo2));
            }
        }
        // Same rule as for the findings: no switchboards in the report leaves the stored ones
        // alone, and one or more replaces them all.
        if (!result.moduleSVI.isEmpty()) {
            m_database.stores().switchboards().deleteAllSwitchboards(inspectionId);
            for (qsizetype n = 0; n < result.moduleSVI.size(); ++n) {
                const auto photo1 =
                    photos.stage(result.sviFotos.value(n),
                                 QStringLiteral("verdeler_%1_%2_1.jpg").arg(inspectionId).arg(n));
                const auto photo2 =
                    photos.stage(result.sviFotosDetail.value(n),
                                 QStringLiteral("verdeler_%1_%2_2.jpg").arg(inspectionId).arg(n));
                m_database.stores().switchboards().insertSwitchboard(
                    switchboardFrom(inspectionId, result.moduleSVI.at(n), photo1, photo2));
            }
        }
        _applySolar(inspectionId, result, photos);
        const QString datum = result.moduleRapport.field(QStringLiteral("Datum"));
        // Without a date the title page is not read or created; with one, only the date is put
        // into the changes.
        if (!datum.isEmpty()) {
            TitlePageChanges changes;
            changes.inspectionDate = datum;
            m_database.stores().generalSections().updateTitlePage(
                m_database.stores().generalSections().getOrCreateTitlePage(inspectionId).copyWith(changes));
        }
    });
    // Must come after the transaction has returned. Moved earlier, a rollback would leave the old
    // rows pointing at files already overwritten with new photos.
    photos.commit();
    // Only a file that no row names any more goes, and only from the app's own folders.
    for (const QString &path : namedBefore) {
        // The import is already committed here, so a file that cannot be removed is logged and the
        // loop goes on with the next one instead of reporting the import as failed.
        try {
            PhotoService::instance().deleteOwnedFile(path, m_database.stores());
        } catch (const std::exception &e) {
            qCWarning(lcFileMakerImport) << "photo of a replaced record not removed:" << path << errorText(e);
        }
    }
    return snapshot;
}

// Fills the detail row of the inspection, making it first if there is none. A change is set only
// when the report offers a value, so an empty source field does not put empty text in the changes.
void FileMakerImportService::_applyDetails(qint64 inspectionId, const FileMakerImportResult &result)
{
    std::optional<InspectionDetail> detail =
        m_database.stores().generalSections().getInspectionDetail(inspectionId);
    if (!detail) {
        m_database.stores().generalSections().insertInspectionDetail(InspectionDetail(inspectionId));
        // Read back after the insert so that the update below works on the row as it is stored,
        // not on the object built here.
        detail = m_database.stores().generalSections().getInspectionDetail(inspectionId);
        if (!detail)
            return;
    }
    InspectionDetailChanges c;
    if (const auto &plan = result.modulePlan) {
        // The field names are alternatives in order of preference: the first with a value wins and
        // later ones are ignored. An unset target stays none.
        const auto set = [&](std::optional<QString> &target, const QStringList &fields) {
            const QString value = firstNonEmpty(*plan, fields);
            if (!value.isEmpty())
                target = value;
        };
        set(c.scopeDescription, {"Omvang", "omvang_beschrijving", "ScopeDescription"});
        set(c.notInspectedParts, {"NietGeïnspecteerd", "niet_geïnspecteerd"});
        set(c.notInspectedReason, {"RedenNietGeïnspecteerd", "reden_niet_geinspecteerd"});
        set(c.inspectionReason, {"AanleidingInspectie", "aanleiding_inspectie", "Aanleiding"});
        set(c.performedAccordingTo, {"UitgevoerdVolgens", "uitgevoerd_volgens", "Uitgevoerd_Norm"});
        set(c.testedAgainst, {"GetoetsdTegen", "getoetst_tegen", "Norm"});
        set(c.methodeVisueleInspectie, {"MethodeVisueleInspectie", "methode_visuele_inspectie"});
        set(c.methodeMetingen, {"MethodeMetingen", "methode_metingen"});
        set(c.methodeAanvullendOnderzoek, {"MethodeAanvullend", "methode_aanvullend"});
        set(c.methodeCriteria, {"MethodeCriteria", "methode_criteria"});
        set(c.inleidingToelichting, {"Inleiding", "inleiding", "InleidingToelichting"});
    }
    // An empty record stands in for a missing object, so the lookups below can run without a check
    // and simply find nothing.
    const FileMakerRecord object = result.moduleObject.value_or(FileMakerRecord());
    // The itemised list of the object goes before the fields of the object record. _objectItem
    // gives none rather than empty text, so the fallback is used exactly when no matching item has
    // a value.
    const auto pick = [&](const QStringList &words, const QStringList &objectFields) {
        return _objectItem(result, words).value_or(object.firstField(objectFields));
    };
    if (const QString v = pick({"aarding"}, {"objectInstallatie_Stelsel"}); !v.isEmpty())
        c.aardingsstelsel = _aardingsstelsel(v);
    if (const QString v =
            pick({"netaansluiting"}, {"objectInstallatie_Spanning", "objectInstallatie_Netspanning"});
        !v.isEmpty())
        c.netaansluiting = _netaansluiting(v);
    if (const QString v =
            pick({"aansluitgegevens", "hoofdaansluiting"},
                 {"objectInstallatie_hoofdbeveiliging", "objectInstallatie_leverancier voeding"});
        !v.isEmpty())
        c.hoofdaansluiting = _hoofdaansluiting(v);
    // The building year on the report takes precedence; the object's field is read only when that
    // one is blank.
    QString bouwjaar = result.moduleRapport.field(QStringLiteral("object_bouwjaar")).trimmed();
    if (bouwjaar.isEmpty())
        bouwjaar = object.firstField({"Jaarvan aanleg"});
    if (!bouwjaar.isEmpty())
        c.bouwjaar = bouwjaar;
    m_database.stores().generalSections().updateInspectionDetail(detail->copyWith(c));
}

// Copies client and object address data. Each record fills its own group of fields, so a report
// with only one of the two still updates that half; with neither, not even a new row is made.
void FileMakerImportService::_applyGeneralData(qint64 inspectionId, const FileMakerImportResult &result)
{
    if (!result.moduleKlant && !result.moduleObject)
        return;
    std::optional<GeneralData> data = m_database.stores().generalSections().getGeneralData(inspectionId);
    // The details of the own company and its inspectors go in only when the row is first made. On
    // a later import the existing row is the starting point and these fields are not set again.
    if (!data) {
        const CompanyDetails company =
            m_database.stores().company().getCompanyDetails().value_or(CompanyDetails());
        QStringList names;
        for (const CompanyInspector &inspector : m_database.stores().company().getCompanyInspectors()) {
            // Inspectors with a blank name are passed over, so the joined text has no stray
            // commas.
            if (!inspector.name().trimmed().isEmpty())
                names << inspector.name();
        }
        GeneralDataChanges fresh;
        fresh.inspectorCompany = company.companyName();
        fresh.inspectorAddress = company.address();
        fresh.inspectorPostalCode = company.postalCode();
        fresh.inspectorCity = company.city();
        fresh.inspectorPhone = company.phone();
        fresh.inspectorEmail = company.email();
        fresh.inspectorContact = company.contactPerson();
        fresh.inspectorFinalResponsible = company.finalResponsible();
        fresh.inspectors = names.join(QLatin1String(", "));
        m_database.stores().generalSections().insertGeneralData(GeneralData(inspectionId).copyWith(fresh));
        data = m_database.stores().generalSections().getGeneralData(inspectionId);
        if (!data)
            return;
    }
    GeneralDataChanges c;
    // Unlike firstNonEmpty, this trims before testing, so a field with only spaces falls through
    // to the next name. A missing record leaves the target unset.
    const auto set = [](std::optional<QString> &target, const std::optional<FileMakerRecord> &record,
                        const QStringList &fields) {
        if (!record)
            return;
        for (const QString &field : fields) {
            const QString value = record->field(field).trimmed();
            if (!value.isEmpty()) {
                target = value;
                return;
            }
        }
    };
    const auto &klant = result.moduleKlant;
    const auto &object = result.moduleObject;
    set(c.clientCompany, klant, {"bedrijf"});
    set(c.clientAddress, klant, {"adres"});
    set(c.clientPostalCode, klant, {"postcode"});
    set(c.clientCity, klant, {"plaats"});
    set(c.clientContact, klant, {"Contactpersoon Naam"});
    set(c.clientEmail, klant, {"Contactpersoon Email"});
    set(c.inspectionAddressName, object, {"Object_naam", "Object naam"});
    set(c.inspectionAddressStreet, object, {"objectAdres"});
    set(c.inspectionAddressPostalCode, object, {"objectPostcode"});
    set(c.inspectionAddressCity, object, {"objectPlaats"});
    set(c.inspectionAddressContact, object, {"Contactpersoon Naam"});
    set(c.inspectionAddressPhone, object, {"Contactpersoon Telefoon"});
    m_database.stores().generalSections().updateGeneralData(data->copyWith(c));
}

// Builds a defect from one finding and changes nothing in the database. The photo paths are those
// returned by stage(), so the files need not be in place yet.
Defect FileMakerImportService::defectFrom(qint64 inspectionId, const FileMakerRecord &finding,
                                          const std::optional<QString> &photo1,
                                          const std::optional<QString> &photo2)
{
    static const QStringList classes = {"Rd", "Or", "Ge", "Bl", "Pa", "Gr", "I"};
    Defect::Fields f;
    f.location = finding.field(QStringLiteral("Locatie_Gebouwdeel"));
    f.locationA = finding.field(QStringLiteral("Locatie_Verdieping"));
    f.locationB = finding.field(QStringLiteral("Locatie_Ruimte"));
    f.installationComponent = finding.field(QStringLiteral("locatietijdelijk"));
    f.naamCode = finding.field(QStringLiteral("verdelerNaam"));
    const QString kwalificatie = finding.field(QStringLiteral("kwalificatie"));
    // Only an exact match with the list is accepted, case included: "Rd" is kept, while "rd" or an
    // empty value becomes "Gr".
    f.classification = classes.contains(kwalificatie) ? kwalificatie : QStringLiteral("Gr");
    QStringList description;
    // Both fields may carry text. When both do, they are joined on separate lines in this order;
    // when one is empty, no blank line is left.
    for (const QString &name : {QStringLiteral("Afwijking"), QStringLiteral("afwijkingen")}) {
        const QString value = finding.field(name);
        if (!value.isEmpty())
            description << value;
    }
    f.description = description.join(QLatin1Char('\n'));
    f.photo1Path = photo1;
    f.photo2Path = photo2;
    return Defect(inspectionId, f);
}

// Maps one switchboard record. Values read through t() are trimmed; those read directly with
// r.field() are taken as they come.
Switchboard FileMakerImportService::switchboardFrom(qint64 inspectionId, const FileMakerRecord &r,
                                                    const std::optional<QString> &photo1,
                                                    const std::optional<QString> &photo2)
{
    const auto t = [&](const QString &name) { return r.field(name).trimmed(); };

    // Each item starts as not applicable and is overwritten only by an answer that keuze()
    // recognises, so an empty or unreadable answer never leaves an item without a value.
    OrderedTextMap visual;
    for (const QString &item : Switchboard::visualInspectionItems())
        visual.insert(item, QStringLiteral("N.v.t."));
    OrderedTextMap measurements;
    for (const QString &item : Switchboard::measurementItems())
        measurements.insert(item, QStringLiteral("N.v.t."));
    // Source field on the left, item of the model on the right. The right-hand text is the key in
    // the map, so it must match the model's item letter for letter to replace the default.
    static const QList<QPair<QString, QString>> visualSources = {
        {"Visuele inspectie1", "Verdeler eenduidig herkenbaar"},
        {"Visuele inspectie2", "Installatieschema actueel"},
        {"Visuele inspectie3", "Codering; aansluitklemmen, bedrading"},
        {"Visuele inspectie4", "Verdeler aanraakveilig"},
        {"Visuele inspectie5", "Overeenstemming met de omgeving"},
        {"Visuele inspectie6", "Aansluitingen zijn correct uitgevoerd"},
        {"Visuele inspectie7", "Veilige scheiding van stroomketens"},
        {"Visuele inspectie8", "Vrij van stof, vuil en water"},
        {"Visuele inspectie9", "Verdeler toegankelijk"},
        {"Visuele inspectie10", "Beveiligingstoestellen aanwezig zijn"},
        {"Visuele inspectie11", "Beveiligingstoestellen juist gekozen zijn"},
    };
    static const QList<QPair<QString, QString>> measurementSources = {
        {"Metingen_1", "Impedantie foutstroomketen"},
        {"Metingen_2", "Isolatieweerstand"},
        {"Metingen_3", "Aardlekbeveiliging"},
        {"Metingen_4", "Thermografie"},
    };
    for (const auto &[field, item] : visualSources) {
        if (const auto value = keuze(r.field(field)))
            visual.insert(item, *value);
    }
    for (const auto &[field, item] : measurementSources) {
        if (const auto value = keuze(r.field(field)))
            measurements.insert(item, *value);
    }

    const QString kortsluit = t("verdelerKortsluitvermogen");
    const QString doorsnede = t("verdelerVoeding_Leiding_Doorsnede");
    // A missing or unreadable count of parallel cables counts as 1. With count 2 and section "95"
    // the text becomes "2x95"; with count 1 it stays "95".
    const qint64 parallel = wholeNumber(t("verdelerVoeding_Leiding_Parallel")).value_or(1);
    const QString doorsnedeTekst = parallel > 1 && !doorsnede.isEmpty()
                                       ? QStringLiteral("%1x%2").arg(parallel).arg(doorsnede)
                                       : doorsnede;

    QList<HoofdschakelaarEntry> entries;
    // The first entry is made even if its fields are empty, so entries.first() below is valid. The
    // second and third are made only when their own _Vermogen field has text.
    for (int k = 1; k <= 3; ++k) {
        const QString p = QStringLiteral("verdelerHoofdschakelaar %1").arg(k);
        const QString vermogen = t(p + "_Vermogen");
        if (k > 1 && vermogen.isEmpty())
            continue;
        HoofdschakelaarEntry::Fields e;
        // Numbers the entries that are kept, not the source fields: when the second is empty, the
        // third gets id 2.
        e.id = entries.size() + 1;
        e.hoofdschakelaar = vermogen;
        e.aantalPolen = t(p + "_aantal polen");
        // The first switch has a second source field for its number of poles, read only when the
        // regular one is empty.
        if (k == 1 && e.aantalPolen.isEmpty())
            e.aantalPolen = t("1_aantal polen");
        e.voorbeveiliging = t(p + "_Voorbeveiliging");
        e.karakteristiek = t(p + "_Voorbeveiliging Karakt");
        // The source has one set of supply cable fields and one short-circuit value per
        // switchboard; they go with the first entry, and the others keep them empty.
        if (k == 1) {
            e.leidingType = t("verdelerVoeding_Leiding_Type");
            e.leidingAders = t("verdelerVoeding_Leiding_Aantal_aders");
            e.leidingLengte = t("verdelerVoeding_Leiding_Lengte");
            e.leidingDoorsnede = doorsnedeTekst;
            e.kortsluitstroom = kortsluit;
        }
        entries.append(HoofdschakelaarEntry(e));
    }
    // A copy, not a reference: the list may be cleared just below, while the fields of the first
    // entry are still read after that.
    const HoofdschakelaarEntry first = entries.first();
    // Removes a lone first entry that holds nothing, so an empty record does not show a blank main
    // switch. The short-circuit value is not part of the test; it is carried to
    // shortCircuitCurrent separately.
    if (entries.size() == 1 && first.leidingType().isEmpty() && first.leidingAders().isEmpty() &&
        first.leidingDoorsnede().isEmpty() && first.leidingLengte().isEmpty() &&
        first.hoofdschakelaar().isEmpty() && first.aantalPolen().isEmpty() &&
        first.voorbeveiliging().isEmpty() && first.karakteristiek().isEmpty())
        entries.clear();

    const auto joinNonEmpty = [](const QStringList &parts) {
        QStringList kept;
        for (const QString &part : parts) {
            if (!part.isEmpty())
                kept << part;
        }
        return kept.join(QLatin1Char(' '));
    };
    // Tried in order: the first entry, the separate supply fields, then a fixed default. "C" and
    // "63" give "C 63"; with only "63" the text is "63", without a leading space.
    QString protection = joinNonEmpty({first.karakteristiek(), first.voorbeveiliging()});
    if (protection.isEmpty())
        protection = joinNonEmpty({r.field("verdelerVoeding_Voorbeveiliging_Karakteristiek"),
                                   r.field("verdelerVoeding_Voorbeveiliging_stroom")});
    if (protection.isEmpty())
        protection = QStringLiteral("B 40 A");

    Switchboard::Fields f;
    f.name = r.field(QStringLiteral("verdelerNaam"));
    f.location = r.field(QStringLiteral("Locatie_Gebouwdeel"));
    f.locationA = r.field(QStringLiteral("Locatie_Verdieping"));
    f.locationB = r.field(QStringLiteral("Locatie_Ruimte"));
    f.installationComponent = r.field(QStringLiteral("locatietijdelijk"));
    const QString stelsel = r.field(QStringLiteral("Stelsel"));
    // An empty field becomes TN-S, so the system is filled in for each imported switchboard.
    f.system = stelsel.isEmpty() ? QStringLiteral("TN-S") : stelsel;
    f.shortCircuitCurrent = wholeNumber(kortsluit);
    f.beschermingsklasse =
        _beschermingsklasse(r.field(QStringLiteral("verdelerBeschermingsklasse"))).value_or(QString());
    f.hoofdschakelaars = entries;
    f.cableType = nonEmpty(first.leidingType());
    f.mainSwitchCurrent = wholeNumber(first.hoofdschakelaar());
    f.mainSwitchPoles = wholeNumber(first.aantalPolen());
    // Takes the plain section and not the combined text: from "2x95" wholeNumber would read 2, the
    // first number in it, instead of 95.
    f.cableCrossSection = wholeNumber(doorsnede);
    f.cableLength = wholeNumber(first.leidingLengte());
    f.protection = protection;
    f.photo1Path = photo1;
    f.photo2Path = photo2;
    f.visualInspection = visual;
    f.measurements = measurements;
    return Switchboard(inspectionId, f);
}

// Replaces the solar installations with one per location group, each with its inverters. The
// report-level texts are shared by all groups, while location and inverter data come from the
// rows. It must run inside the transaction of _applyImport, as it deletes before it inserts.
void FileMakerImportService::_applySolar(qint64 inspectionId, const FileMakerImportResult &result,
                                         PhotoFiles &photos)
{
    QMap<QString, QString> texts;
    bool anyText = false;
    for (const QString &name : kReportTexts) {
        texts.insert(name, rap(result, name));
        anyText = anyText || !texts.value(name).isEmpty();
    }
    const QList<FileMakerRecord> &rows = result.moduleZonnestroom;
    // Neither rows nor texts means that the report says nothing about solar, so the stored
    // installations are kept. This test has to come before the delete.
    if (rows.isEmpty() && !anyText)
        return;

    // Rows at the same location (case and surrounding spaces aside) form one installation.
    QList<QPair<QString, QList<qsizetype>>> groups;
    // The groups hold row indexes rather than records, because the photo lists are looked up by
    // the same index. Groups stay in order of first appearance. "Hal " and "hal" give the same
    // key; a different Locatie_2 or Locatie_3 makes a new group.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList parts;
        for (const char *field : {"Locatie_1", "Locatie_2", "Locatie_3"})
            parts << rows.at(r).field(kPv + field).trimmed().toLower();
        const QString key = parts.join(QLatin1Char('|'));
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == key; });
        if (it == groups.end())
            groups.append({key, {r}});
        else
            it->second.append(r);
    }
    // Reached with texts but no rows: one installation is made from the texts, without location
    // and without inverters.
    if (groups.isEmpty())
        groups.append({QString(), {}});

    m_database.stores().solar().deleteAllSolarInstallations(inspectionId);
    const auto text = [&](const char *name) { return nonEmpty(texts.value(QLatin1String(name))); };
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QList<qsizetype> &members = groups.at(g).second;
        QList<FileMakerRecord> groupRows;
        for (qsizetype r : members)
            groupRows << rows.at(r);
        SolarInstallationChanges c;
        if (!groupRows.isEmpty()) {
            // Taken from the first row of the group with its own capitals, since the group key has
            // been lowered.
            c.location = groupRows.first().field(kPv + "Locatie_1").trimmed();
            c.locationA = groupRows.first().field(kPv + "Locatie_2").trimmed();
            c.locationB = groupRows.first().field(kPv + "Locatie_3").trimmed();
        }
        c.panelCount = countedNumber(texts.value("tekstveld_totaal_aantal_panelen"));
        // Falls back on the panels of this group's rows when the report text holds no usable
        // number.
        if (!c.panelCount)
            c.panelCount = _somPanelen(groupRows);
        c.inverterCount = countedNumber(texts.value("tekstveld_totaal_aantal_omvormers"));
        // Without rows the count stays none, which says "unknown" where 0 would claim that there
        // are no inverters.
        if (!c.inverterCount && !groupRows.isEmpty())
            c.inverterCount = groupRows.size();
        c.wattPeak = wattPeakNumber(texts.value("tekstveld_totaal_aangelsoten_vermogen"));
        c.buildingType = text("tekstveld_type_gebouw");
        c.roofType = text("tekstveld_type_dak");
        c.orientation = text("tekstveld_type_orientatie");
        c.tiltAngle = text("tekstveld_type_hellingshoek");
        c.frame = text("tekstveld_type_frame");
        c.cloudCover = text("tekstveld_bewolking");
        c.temperature = text("tekstveld_temperatuur");
        c.layoutPlan = text("tekstveld_legplan");
        c.ballastPlan = text("tekstveld_ballastplan");
        c.cablePlan = text("tekstveld_kabelplan");
        c.constructionDeclaration = text("tekstveld_verklaring_constructuur");
        c.installationData = text("tekstveld_verklaring_installatiegevens");
        // Inserted before its inverters, because each of them is built with the id returned here.
        const qint64 installationId =
            m_database.stores().solar().insertSolarInstallation(SolarInstallation(inspectionId).copyWith(c));

        // Here r is the index in the full row list, not the place within the group, so it matches
        // zonnestroomFotos1 and zonnestroomFotos2. Using the position in groupRows would attach
        // photos to the wrong inverter from the second group on.
        for (qsizetype r : members) {
            const FileMakerRecord &row = rows.at(r);
            const auto v = [&](const char *name) { return row.field(kPv + name).trimmed(); };
            const auto photo1 =
                photos.stage(result.zonnestroomFotos1.value(r),
                             QStringLiteral("omvormer_%1_%2_%3_1.jpg").arg(inspectionId).arg(g).arg(r));
            const auto photo2 =
                photos.stage(result.zonnestroomFotos2.value(r),
                             QStringLiteral("omvormer_%1_%2_%3_2.jpg").arg(inspectionId).arg(g).arg(r));
            SolarInverterChanges i;
            i.location = v("Locatie_1");
            i.locationA = v("Locatie_2");
            i.locationB = v("Locatie_3");
            i.inverterName = v("Locatie_4");
            i.inverterBrand = v("omvormer_merk");
            i.inverterType = v("omvormer_type");
            i.inverterIp = v("omvormer_ingres_protection");
            i.inverterIsolationClass = v("omvormer_protective_class");
            i.inverterMaxVdc = v("omvormer_max_dc_voltage");
            i.inverterMaxIdc = v("omvormer_max_dc_current");
            i.inverterIscPv = v("omvormer_isc_pv");
            i.inverterInom = v("omvormer_nominale_ac_current");
            i.panelBrand = v("paneel_merk");
            i.panelType = v("paneel_type");
            i.panelShortCircuitCurrent = v("paneel_short_circuit_current");
            i.panelOpenCircuitVoltage = v("paneel_open_circuit_voltage");
            i.protectionCharacteristic = v("beveiliging_karakteristiek");
            QStringList current;
            if (const QString stroom = v("beveiliging_stroom"); !stroom.isEmpty())
                current << stroom;
            // Amperes are taken as the default unit and left out: "16" with "A" gives "16", while
            // "16" with "kA" gives "16 kA".
            if (const QString eenheid = v("beveiliging_eenheid");
                !eenheid.isEmpty() && eenheid.toUpper() != "A")
                current << eenheid;
            i.protectionCurrent = current.join(QLatin1Char(' '));
            i.cableType = v("leiding_type");
            i.cableCrossSection = v("leiding_doorsnede");
            i.cableCores = v("leiding_aders");
            i.cableLength = v("leiding_lengte");
            i.photoPath = photo1;
            i.typePlaatjePath = photo2;
            i.showInverterFields = true;
            i.showPanelFields = true;
            m_database.stores().solar().insertSolarInverter(SolarInverter(installationId).copyWith(i));
        }
    }
}

// --- value mappings ---

std::optional<QString> FileMakerImportService::keuze(const QString &value)
{
    // Spaces, dots, dashes and slashes are dropped first, so "N.v.t.", "n/v/t" and "NVT" all
    // become "nvt", and "Niet akkoord" becomes "nietakkoord".
    QString s = value.trimmed().toLower();
    s.removeIf([](QChar c) { return c.isSpace() || c == '.' || c == '-' || c == '/'; });
    if (s.isEmpty())
        return std::nullopt;
    // Matched on its start, so a remark after it is allowed. The other answers must match as a
    // whole: "nee, zie foto" is not recognised.
    if (s.startsWith(QLatin1String("nvt")) || s == QLatin1String("nietvantoepassing"))
        return QStringLiteral("N.v.t.");
    if (QStringList{"nee", "n", "nok", "nietakkoord"}.contains(s))
        return QStringLiteral("Nee");
    if (QStringList{"ja", "j", "ok", "akkoord"}.contains(s))
        return QStringLiteral("Ja");
    // None means "no usable answer"; switchboardFrom then keeps the default it had already filled
    // in.
    return std::nullopt;
}

// Compares letters only, so the notation does not matter: "tn-c/s" becomes "TNCS", which equals
// "TN-C-S" without its dashes. The match is on the whole text, so with extra words, as in "TNS
// stelsel", the input comes back unchanged.
QString FileMakerImportService::_aardingsstelsel(const QString &text)
{
    QString letters;
    for (const QChar c : text.toUpper()) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            letters += c;
    }
    for (const QString &system :
         {QStringLiteral("TN-C-S"), QStringLiteral("TN-C"), QStringLiteral("TN-S"), QStringLiteral("TT")}) {
        if (QString(system).remove(QLatin1Char('-')) == letters)
            return system;
    }
    return text;
}

QString FileMakerImportService::_netaansluiting(const QString &text)
{
    QString s = text.toLower();
    s.removeIf([](QChar c) { return c.isSpace(); });
    // The three-phase test has to come first: "230/400V" contains both numbers and would otherwise
    // be taken for a single-phase supply. "3 x 25A" is caught by its start once the spaces are
    // gone.
    if (s.contains(QLatin1String("400")) || s.startsWith(QLatin1String("3x")) ||
        s.contains(QLatin1String("3fase")))
        return QStringLiteral("230/400V 50Hz~");
    if (s.contains(QLatin1String("230")) || s.startsWith(QLatin1String("1x")) ||
        s.contains(QLatin1String("1fase")))
        return QStringLiteral("230V 50Hz~");
    return text;
}

// Keeps the last run of digits, since the rating follows the number of phases: "3x63A" gives "63",
// not "3". Text without digits is returned as it is.
QString FileMakerImportService::_hoofdaansluiting(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QString last;
    auto it = digits.globalMatch(text);
    while (it.hasNext())
        last = it.next().captured(0);
    return last.isEmpty() ? text : last;
}

// Reduces the spellings to Roman numerals: "Klasse 2" loses the word and the space, and "2"
// becomes "II". "1+2" turns into "I+II" and then "I/II". The word alone leaves nothing and gives
// none; what is not recognised comes back in its own spelling, trimmed.
std::optional<QString> FileMakerImportService::_beschermingsklasse(const QString &text)
{
    QString s = text.toUpper();
    s.remove(QStringLiteral("KLASSE"));
    s.remove(QLatin1Char(' '));
    s.replace(QLatin1Char('1'), QLatin1String("I"));
    s.replace(QLatin1Char('2'), QLatin1String("II"));
    if (s.isEmpty())
        return std::nullopt;
    if (s == QLatin1String("I") || s == QLatin1String("II") || s == QLatin1String("I/II"))
        return s;
    if (s == QLatin1String("I+II") || s == QLatin1String("I&II"))
        return QStringLiteral("I/II");
    return text.trimmed();
}

// Looks for an item whose name contains one of the words. The name is lowered before the
// comparison and the words are not, so callers must pass them in lower case.
std::optional<QString> FileMakerImportService::_objectItem(const FileMakerImportResult &result,
                                                           const QStringList &words)
{
    for (const FileMakerRecord &item : result.moduleObjectContainerItems) {
        const QString name = item.field(QStringLiteral("Item")).toLower();
        const bool counts =
            std::any_of(words.begin(), words.end(), [&](const QString &w) { return name.contains(w); });
        if (!counts)
            continue;
        const QString value = item.field(QStringLiteral("Item_Waarde")).trimmed();
        // A matching item without a value does not end the search; a later match may still supply
        // one.
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

// --- numbers ---

QString FileMakerImportService::_digits(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[0-9]+(?:[.,][0-9]+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).replace(QLatin1Char(','), QLatin1Char('.')) : QString();
}

// Cuts the decimals off instead of rounding: "6,9" gives 6. A dot counts as a decimal mark here,
// so "1.250" gives 1; for counts with thousands dots there is countedNumber.
std::optional<qint64> FileMakerImportService::wholeNumber(const QString &text)
{
    const QString number = _digits(text);
    if (number.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 whole = number.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    return ok ? std::optional<qint64>(whole) : std::nullopt; // beyond 64 bits: no number
}

namespace {

std::optional<double> countedValue(const QString &text)
{
    // Matches a dot with a digit before it and exactly three digits after it. "1.250.000" becomes
    // "1250000" and "1.250,5" becomes "1250,5", while "12.50" keeps its dot as a decimal mark.
    static const QRegularExpression thousands(QStringLiteral("(?<=[0-9])\\.(?=[0-9]{3}(?![0-9]))"));
    // Works on a copy, because remove() changes the string it is called on and the caller's text
    // is const.
    const QString number = FileMakerImportService::_digits(QString(text).remove(thousands));
    if (number.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<qint64> rounded(double value)
{
    const double r = std::round(value); // halves away from zero
    // The limit lies below the largest 64-bit value, about 9.22e18, so the cast below is defined.
    // Written as a negated "less than", the test also turns away NaN, for which each comparison is
    // false.
    if (!(std::fabs(r) < 9.0e18))
        return std::nullopt;
    return qint64(r);
}

} // namespace

// For panel and inverter totals: "1.250 panelen" gives 1250, and "12,5" is rounded to 13. Text
// without a number gives none, which lets _applySolar turn to the rows.
std::optional<qint64> FileMakerImportService::countedNumber(const QString &text)
{
    const auto value = countedValue(text);
    return value ? rounded(*value) : std::nullopt;
}

std::optional<qint64> FileMakerImportService::wattPeakNumber(const QString &text)
{
    auto value = countedValue(text);
    if (!value)
        return std::nullopt;
    if (text.contains(QLatin1String("kw"), Qt::CaseInsensitive))
        *value *= 1000;
    return rounded(*value);
}

// The sum starts as none and becomes a number at the first row that has one. Rows "12", "" and
// "18" give 30; rows without any number give none instead of 0.
std::optional<qint64> FileMakerImportService::_somPanelen(const QList<FileMakerRecord> &rows)
{
    std::optional<qint64> sum;
    for (const FileMakerRecord &row : rows) {
        const QString number = _digits(row.field(kPv + "aantal_panelen"));
        if (number.isEmpty())
            continue;
        if (const auto value = rounded(number.toDouble()))
            sum = sum.value_or(0) + *value;
    }
    return sum;
}

// Finds a report text wherever the gathering left it: first the solar records as found, then the
// rows in use, last the report record. The order matters when rows come from portals and lack
// these fields. The first value that is not blank wins; if there is none, the result is empty
// text.
QString FileMakerImportService::rap(const FileMakerImportResult &result, const QString &name)
{
    const QString key = QStringLiteral("Module Rapport::") + name;
    for (const FileMakerRecord &record : result.zonnestroomGevonden) {
        if (const QString v = record.field(key).trimmed(); !v.isEmpty())
            return v;
    }
    for (const FileMakerRecord &row : result.moduleZonnestroom) {
        if (const QString v = row.field(key).trimmed(); !v.isEmpty())
            return v;
    }
    return result.moduleRapport.field(key).trimmed();
}
