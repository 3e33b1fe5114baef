/*
 * Writes the company details, inspectors and measuring instruments to a workbook of three sheets,
 * and merges such a workbook back into the database. The details are label and value pairs without
 * a header row, while the other two sheets are tables read by header name. An import runs in one
 * transaction and in a fixed order: inspectors go before instruments, because they fill the map
 * from name to id with which an instrument row finds its inspector. Labels, headers and the names
 * used for matching are compared in lower case, and a sheet that is not there leaves its data
 * untouched.
 */
#include "services/workbooks/company_details_export_service.h"

#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/titelpagina_layout_sheet.h"
#include "services/workbooks/workbook_import_sheet.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/postcode_plaats.h"
#include "utils/save_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

// Every value goes out as a text cell, so a leading zero in a phone number or serial number is not
// lost to number formatting.
SheetRow textRow(const QStringList &texts)
{
    SheetRow row;
    row.reserve(texts.size());
    for (const QString &text : texts)
        row.append(SheetCell::text(text));
    return row;
}

} // namespace

// ---- Export ----

XlsxWorkbook CompanyDetailsExportService::buildWorkbook(const CompanyDetails &d,
                                                        const std::vector<CompanyInspector> &inspectors,
                                                        const std::vector<MeasurementInstrument> &instruments)
{
    XlsxWorkbook workbook;
    XlsxSheet &company = workbook.sheet(companySheetName);
    // _importCompanyInfo looks these labels up in lower case. A label changed here must change
    // there too, or its value is silently ignored on import. The order of the rows does not matter
    // to the import.
    const std::vector<std::pair<QString, QString>> settings = {
        {QStringLiteral("Naam bedrijf"), d.companyName()},
        {QStringLiteral("Adres"), d.address()},
        {QStringLiteral("Postcode"), d.postalCode()},
        {QStringLiteral("Plaats"), d.city()},
        {QStringLiteral("Telefoon"), d.phone()},
        {QStringLiteral("E-mail"), d.email()},
        {QStringLiteral("Contactpersoon"), d.contactPerson()},
        {QStringLiteral("Eindverantwoordelijke"), d.finalResponsible()},
        {QStringLiteral("Logo pad"), d.logoPath().value_or(QString())},
        {QStringLiteral("Logo titelpagina pad"), d.logoTitelpaginaPath().value_or(QString())},
        {QStringLiteral("Logo ZADUR pad"), d.logoZadurPath().value_or(QString())},
        {QStringLiteral("Firebase project-ID"), d.herstelFirebaseProjectId()},
        {QStringLiteral("Firebase storage bucket"), d.herstelFirebaseStorageBucket()},
        {QStringLiteral("Hosting-domein webformulier"), d.herstelWebDomain()},
    };
    for (const auto &[label, value] : settings)
        company.appendRow(textRow({label, value}));

    XlsxSheet &inspectorSheet = workbook.sheet(inspectorsSheetName);
    inspectorSheet.appendRow(textRow({QStringLiteral("Naam"), QStringLiteral("Functie")}));
    for (const CompanyInspector &inspector : inspectors)
        inspectorSheet.appendRow(textRow({inspector.name(), inspector.functie()}));

    XlsxSheet &instrumentSheet = workbook.sheet(instrumentsSheetName);
    // The import finds columns by these texts and not by position, so they may be reordered as
    // long as the values below move along with them.
    instrumentSheet.appendRow(
        textRow({"Fabrikant", "Model", "Serienummer", "Kalibratiedatum", "Herkalibratiedatum",
                 "Certificaatnummer", "Kalibratiefrequentie", "Registratienummer", "Status", "Inspecteur"}));
    for (const MeasurementInstrument &m : instruments) {
        // The inspector is written by name, since an id has no meaning in another database;
        // _importInstruments turns the name back into an id. The cell stays empty when the
        // instrument has no inspector or its id is not in the list given.
        QString inspectorName;
        if (m.inspectorId()) {
            for (const CompanyInspector &inspector : inspectors) {
                // Both sides are optional, but the right one holds a value here, so an inspector
                // without an id cannot match by accident.
                if (inspector.id() == m.inspectorId()) {
                    inspectorName = inspector.name();
                    break;
                }
            }
        }
        instrumentSheet.appendRow(
            textRow({m.fabrikant(), m.model(), m.serienummer(), m.kalibratieDatum(), m.herkalibratieDatum(),
                     m.certificaatnummer(), m.kalibratieFrequentie(), m.registratienummer(), m.status(),
                     inspectorName}));
    }
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    return workbook;
}

QString CompanyDetailsExportService::generateExcel(const CompanyDetails &details,
                                                   const std::vector<CompanyInspector> &inspectors,
                                                   const std::vector<MeasurementInstrument> &instruments)
{
    // Encoded before the folder is looked up, so a workbook that cannot be built leaves no file
    // behind.
    const QByteArray bytes = buildWorkbook(details, inspectors, instruments).encode();
    const QString folder = PhotoService::instance().getExportsDir();
    const QString path = QDir(folder).filePath(
        QStringLiteral("bedrijfsgegevens_%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Bestand kan niet worden geschreven: ") + *failure);
    return path;
}

void CompanyDetailsExportService::exportExcelAndShare(const CompanyDetails &details,
                                                      const std::vector<CompanyInspector> &inspectors,
                                                      const std::vector<MeasurementInstrument> &instruments)
{
    Platform::shareSheet().share(
        ShareRequest{{generateExcel(details, inspectors, instruments)}, QString(), QString()});
}

// ---- Import ----

CompanyDetailsImportResult CompanyDetailsExportService::importExcel(const QString &path)
{
    // The file is read and parsed before importWorkbook opens its transaction, so an unreadable
    // workbook never reaches the database.
    return importWorkbook(WorkbookImportSheet::readWorkbook(path));
}

CompanyDetailsImportResult CompanyDetailsExportService::importWorkbook(const XlsxWorkbook &workbook)
{
    CompanyDetailsImportResult result;
    // All sheets in one transaction: a failure leaves the company data as it was.
    m_database.transaction([&] {
        result = {};
        result.companyUpdated = _importCompanyInfo(workbook);
        QHash<QString, qint64> idsByName;
        // Must run before the instruments: it fills idsByName with the stored inspectors and with
        // those just inserted. In the reverse order, an instrument that names an inspector new in
        // this workbook would stay unlinked.
        std::tie(result.inspectorsAdded, result.inspectorsUpdated) = _importInspectors(workbook, idsByName);
        std::tie(result.instrumentsAdded, result.instrumentsUpdated) =
            _importInstruments(workbook, idsByName);
        result.layoutUpdated = _importLayoutDefaults(workbook);
    });
    return result;
}

bool CompanyDetailsExportService::_importCompanyInfo(const XlsxWorkbook &workbook)
{
    const XlsxSheet *sheet = workbook.findSheet(companySheetName);
    if (!sheet)
        return false;
    QHash<QString, QString> values;
    for (const SheetRow &row : sheet->rows()) {
        if (row.isEmpty())
            continue;
        const QString label = row.front().toText().trimmed();
        if (label.isEmpty())
            continue;
        // A label without a second cell gives an empty text, which differs from a label that is
        // missing: "Telefoon" alone sets the phone to empty, while no such row leaves it unset in
        // the changes. When a label occurs twice, the later row counts.
        values.insert(label.toLower(), row.size() > 1 ? row[1].toText().trimmed() : QString());
    }
    if (values.isEmpty())
        return false;

    const auto text = [&](const char *label) -> std::optional<QString> {
        const auto found = values.constFind(QString::fromUtf8(label));
        return found == values.constEnd() ? std::nullopt : std::optional<QString>(*found);
    };
    // A logo path counts only if the file exists on this device. A workbook made on another
    // computer therefore does not bring in paths that lead nowhere.
    const auto logo = [&](const char *label) -> std::optional<QString> {
        return _existingPathOrNull(text(label));
    };

    CompanyDetailsChanges c;
    c.companyName = text("naam bedrijf");
    c.address = text("adres");
    c.postalCode = text("postcode");
    c.city = text("plaats");
    // A combined cell only fills what the separate rows left open. With a "Postcode" row and a
    // "Postcode/plaats" row but no "Plaats" row, the postcode comes from its own row and only the
    // place from the combined one. A separate row with an empty value also counts as given,
    // because the test is on the optional and not on its text.
    if (const std::optional<QString> combined = text("postcode/plaats")) {
        const PostcodePlaats split = splitsPostcodePlaats(*combined);
        if (!c.postalCode)
            c.postalCode = split.postcode;
        if (!c.city)
            c.city = split.plaats;
    }
    c.phone = text("telefoon");
    c.email = text("e-mail");
    c.contactPerson = text("contactpersoon");
    c.finalResponsible = text("eindverantwoordelijke");
    c.logoPath = logo("logo pad");
    c.logoTitelpaginaPath = logo("logo titelpagina pad");
    // The export labels the ZADUR logo "Logo ZADUR pad"; older workbooks call it "Logo scios pad".
    c.logoZadurPath = logo("logo zadur pad");
    // The older label is also tried when the newer one is present but its file does not exist.
    if (!c.logoZadurPath)
        c.logoZadurPath = logo("logo scios pad");
    c.herstelFirebaseProjectId = text("firebase project-id");
    c.herstelFirebaseStorageBucket = text("firebase storage bucket");
    c.herstelWebDomain = text("hosting-domein webformulier");

    // The changes are laid over the stored details, or over default ones when nothing is stored
    // yet, so what the workbook does not mention has a base to come from.
    const CompanyDetails current =
        m_database.stores().company().getCompanyDetails().value_or(CompanyDetails());
    m_database.stores().company().saveCompanyDetails(current.copyWith(c));
    return true;
}

std::pair<int, int> CompanyDetailsExportService::_importInspectors(const XlsxWorkbook &workbook,
                                                                   QHash<QString, qint64> &idsByName)
{
    // existingByName points into this vector, so it must outlive the loop over the rows and may
    // not be altered there.
    const std::vector<CompanyInspector> existing = m_database.stores().company().getCompanyInspectors();
    // A row updates the first stored inspector of its name (in any case).
    QHash<QString, const CompanyInspector *> existingByName;
    for (const CompanyInspector &inspector : existing) {
        if (inspector.id()) {
            // Filled before the sheet is looked for, so that instruments can still be linked to
            // stored inspectors when the workbook has no inspectors sheet. An inspector without an
            // id can be neither linked nor updated and is left out.
            idsByName.insert(inspector.name().toLower(), *inspector.id());
            const QString key = inspector.name().toLower();
            if (!existingByName.contains(key))
                existingByName.insert(key, &inspector);
        }
    }
    const XlsxSheet *sheet = workbook.findSheet(inspectorsSheetName);
    if (!sheet || sheet->rowCount() == 0)
        return {0, 0};
    const QHash<QString, int> headers = _headerIndex(sheet->rows().front());
    int added = 0;
    int updated = 0;
    for (int r = 1; r < sheet->rowCount(); ++r) {
        const SheetRow &row = sheet->rows()[r];
        const QString name = _cell(row, headers, QStringLiteral("naam"));
        if (name.isEmpty())
            continue;
        const QString functie = _cell(row, headers, QStringLiteral("functie"));
        const QString key = name.toLower();
        const auto found = existingByName.constFind(key);
        const CompanyInspector *match = found != existingByName.cend() ? *found : nullptr;
        qint64 id = 0;
        if (match) {
            // Only functie is taken from the row. The stored spelling of the name and the
            // handtekening are passed on as they were, so a row "INSPECTEUR A" updates "Inspecteur
            // A" without renaming it. When the column is missing, functie becomes empty.
            id = *match->id();
            m_database.stores().company().updateCompanyInspector(
                CompanyInspector(id, match->name(), functie, match->handtekening()));
            ++updated;
        } else {
            id = m_database.stores().company().insertCompanyInspector(
                CompanyInspector(std::nullopt, name, functie, QString()));
            ++added;
        }
        // Makes the inspector of this row, inserted or updated, the one that instrument rows with
        // this name are linked to.
        idsByName.insert(key, id);
    }
    return {added, updated};
}

std::pair<int, int> CompanyDetailsExportService::_importInstruments(const XlsxWorkbook &workbook,
                                                                    const QHash<QString, qint64> &idsByName)
{
    const XlsxSheet *sheet = workbook.findSheet(instrumentsSheetName);
    if (!sheet || sheet->rowCount() == 0)
        return {0, 0};
    const std::vector<MeasurementInstrument> existing =
        m_database.stores().company().getAllMeasurementInstruments();
    // A row updates the first stored instrument of its serial number (in any case).
    QHash<QString, const MeasurementInstrument *> existingBySerial;
    // An instrument without an id cannot be the target of an update and is left out. The pointers
    // stay valid because existing is not changed afterwards.
    for (const MeasurementInstrument &m : existing)
        if (m.id() && !existingBySerial.contains(m.serienummer().toLower()))
            existingBySerial.insert(m.serienummer().toLower(), &m);
    const QHash<QString, int> headers = _headerIndex(sheet->rows().front());
    int added = 0;
    int updated = 0;
    for (int r = 1; r < sheet->rowCount(); ++r) {
        const SheetRow &row = sheet->rows()[r];
        const auto cell = [&](const char *header) { return _cell(row, headers, QString::fromUtf8(header)); };
        MeasurementInstrumentFields f;
        f.fabrikant = cell("fabrikant");
        f.model = cell("model");
        f.serienummer = cell("serienummer");
        // A row needs at least one of these three to count as an instrument; one with only a
        // status or a date is passed over.
        if (f.fabrikant.isEmpty() && f.model.isEmpty() && f.serienummer.isEmpty())
            continue;
        const MeasurementInstrument *match = nullptr;
        // Without this check, a row that has no serial number would overwrite a stored instrument
        // that has none either. Such rows are inserted as new instruments instead.
        if (!f.serienummer.isEmpty()) {
            if (const auto found = existingBySerial.constFind(f.serienummer.toLower());
                found != existingBySerial.cend())
                match = *found;
        }
        // A known name links the instrument to that inspector. An empty or unknown name keeps the
        // link of the matched instrument, so emptying the cell does not unlink it; for a new
        // instrument the inspector stays unset.
        const QString inspector = cell("inspecteur");
        if (const auto known = idsByName.constFind(inspector.toLower());
            !inspector.isEmpty() && known != idsByName.constEnd())
            f.inspectorId = *known;
        else if (match)
            f.inspectorId = match->inspectorId();
        // Unlike the inspector, these have no fallback to the stored instrument. The update is
        // built from the row alone, so an empty cell or a missing column passes on an empty text.
        f.kalibratieDatum = cell("kalibratiedatum");
        f.herkalibratieDatum = cell("herkalibratiedatum");
        f.certificaatnummer = cell("certificaatnummer");
        f.kalibratieFrequentie = cell("kalibratiefrequentie");
        f.registratienummer = cell("registratienummer");
        f.status = cell("status");
        if (match) {
            f.id = match->id();
            m_database.stores().company().updateMeasurementInstrument(MeasurementInstrument(f));
            ++updated;
        } else {
            m_database.stores().company().insertMeasurementInstrument(MeasurementInstrument(f));
            ++added;
        }
    }
    return {added, updated};
}

bool CompanyDetailsExportService::_importLayoutDefaults(const XlsxWorkbook &workbook)
{
    // The reader gets the stored layout along with the workbook. When it returns nothing, no save
    // takes place and the import reports the layout as not updated.
    const std::optional<TitlePage> layout =
        leesTitelpaginaLayout(workbook, m_database.stores().reportSettings().getTitlePageLayout());
    if (!layout)
        return false;
    m_database.stores().reportSettings().saveTitlePageLayoutDefaults(*layout);
    return true;
}

// Maps each header to its column in trimmed lower case. The cells " Naam ", "" and "Functie" give
// naam = 0 and functie = 2: blank headers are skipped but still take up a position. Of two equal
// headers, the later column wins.
QHash<QString, int> CompanyDetailsExportService::_headerIndex(const SheetRow &header)
{
    QHash<QString, int> index;
    for (int c = 0; c < header.size(); ++c) {
        const QString text = header[c].toText().trimmed().toLower();
        if (!text.isEmpty())
            index.insert(text, c);
    }
    return index;
}

// The header must be passed in lower case, as _headerIndex stores it. A row may be shorter than
// the header row: for column 9 in a row of 6 cells the answer is empty text, the same as for an
// unknown header.
QString CompanyDetailsExportService::_cell(const SheetRow &row, const QHash<QString, int> &headers,
                                           const QString &header)
{
    const auto found = headers.constFind(header);
    if (found == headers.constEnd() || *found >= row.size())
        return QString();
    return row[*found].toText().trimmed();
}

std::optional<QString> CompanyDetailsExportService::_existingPathOrNull(const std::optional<QString> &path)
{
    // A folder is refused as well as a missing file, because isFile accepts nothing but an
    // existing file or a link to one.
    if (!path || path->isEmpty() || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}
