// The emergency-lighting units of an inspection as a one-sheet workbook, and back.
#include "services/workbooks/noodverlichting_export_service.h"

#include "services/database/database_service.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/readers/xlsx_workbook.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/workbook_import_sheet.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "utils/timestamp.h"
#include "utils/work_progress.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <optional>
#include <vector>

#include <cmath>

namespace {

// The values index both headers() and the cells of an exported row, so the order here and in
// headers() must stay the same; a new column has to be added at the same place in both.
enum Column {
    ComponentNr,
    Naam,
    NaamCode,
    Locatie,
    LocatieA,
    LocatieB,
    Merk,
    Lichtbron,
    AccuType,
    TypeNoodverlichting,
    TypeSteker,
    Hoogte,
    Functie,
    Montage,
    Chemie,
    TypeInstallatie,
    InstallatieOnderdeel,
    Componentfunctie,
    JaarVanAanleg,
    InspectieInterval,
    Inspectiedatum,
    Herinspectiedatum,
    Status,
    OpmerkingOptie,
    Opmerking,
};

// An empty value becomes an empty cell rather than a text cell holding an empty string.
SheetCell textCell(const QString &value)
{
    return value.isEmpty() ? SheetCell() : SheetCell::text(value);
}

QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

const QStringList &NoodverlichtingExportService::headers()
{
    // These texts are also the keys by which importExcel finds its columns: changing one means
    // that workbooks exported before no longer have that column recognised.
    static const QStringList list = {
        QStringLiteral("Component nr"),
        QStringLiteral("Naam"),
        QStringLiteral("Naam code"),
        QStringLiteral("Locatie"),
        QStringLiteral("Locatie A"),
        QStringLiteral("Locatie B"),
        QStringLiteral("Merk"),
        QStringLiteral("Lichtbron"),
        QStringLiteral("Accu type"),
        QStringLiteral("Type noodverlichting"),
        QStringLiteral("Type steker"),
        QStringLiteral("Hoogte"),
        QStringLiteral("Functie"),
        QStringLiteral("Montage"),
        QStringLiteral("Chemie van de accu"),
        QStringLiteral("Type installatie"),
        QStringLiteral("Installatie onderdeel"),
        QStringLiteral("Componentfunctie"),
        QStringLiteral("Jaar van aanleg"),
        QStringLiteral("Inspectie interval (jaar)"),
        QStringLiteral("Inspectiedatum"),
        QStringLiteral("Herinspectiedatum"),
        QStringLiteral("Status"),
        QStringLiteral("Opmerking optie"),
        QStringLiteral("Opmerking"),
    };
    return list;
}

QString NoodverlichtingExportService::_statusCode(const QString &cell)
{
    // "Groen" needs no test of its own, since it ends in the fallback together with empty and
    // unknown texts.
    const QString s = cell.trimmed().toLower();
    if (s == QLatin1String("rood") || s == QLatin1String("r"))
        return QStringLiteral("R");
    if (s == QLatin1String("oranje") || s == QLatin1String("o"))
        return QStringLiteral("O");
    if (s == QLatin1String("grijs") || s == QLatin1String("x"))
        return QStringLiteral("X");
    return QStringLiteral("G");
}

// Writes the words that _statusCode reads, so the letters R, O, X and G survive an export followed
// by an import.
QString NoodverlichtingExportService::_statusWord(const QString &status)
{
    if (status == QLatin1String("R"))
        return QStringLiteral("Rood");
    if (status == QLatin1String("O"))
        return QStringLiteral("Oranje");
    if (status == QLatin1String("X"))
        return QStringLiteral("Grijs");
    return QStringLiteral("Groen");
}

std::optional<qint64> NoodverlichtingExportService::_componentNr(const QString &cell)
{
    const QString s = cell.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 whole = s.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = s.toDouble(&ok);
    if (!ok || !std::isfinite(real))
        return std::nullopt;
    // Halves away from zero; a number beyond the integer range gives none (rounding it
    // would not be defined).
    const double rounded = std::round(real);
    // The limits are -2^63 and 2^63. The lower one is itself a valid qint64 and passes; the upper
    // one is one more than the largest and is refused, hence "<" on one side and ">=" on the
    // other.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(rounded);
}

XlsxWorkbook
NoodverlichtingExportService::buildWorkbook(const std::vector<NoodverlichtingInstallation> &units)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(sheetName);
    SheetRow header;
    for (const QString &h : headers())
        header.append(SheetCell::text(h));
    sheet.appendRow(header);
    for (const NoodverlichtingInstallation &u : units) {
        // Sized in advance so that cells can be assigned by Column in any order. The size follows
        // headers(), so a Column without a header would lie outside the row.
        SheetRow row(headers().size());
        // The one column written as a number; a unit without a number gets an empty cell, which
        // _componentNr reads back as none.
        row[ComponentNr] = u.componentNr() ? SheetCell::integer(*u.componentNr()) : SheetCell();
        row[Naam] = textCell(u.name());
        row[NaamCode] = textCell(u.nameCode());
        row[Locatie] = textCell(u.location());
        row[LocatieA] = textCell(u.locationA());
        row[LocatieB] = textCell(u.locationB());
        row[Merk] = textCell(u.merk());
        row[Lichtbron] = textCell(u.lichtbron());
        row[AccuType] = textCell(u.accuType());
        row[TypeNoodverlichting] = textCell(u.typeNoodverlichting());
        row[TypeSteker] = textCell(u.typeSteker());
        row[Hoogte] = textCell(u.hoogte());
        row[Functie] = textCell(u.functie());
        row[Montage] = textCell(u.montage());
        row[Chemie] = textCell(u.chemieVanDeAccu());
        row[TypeInstallatie] = textCell(u.typeInstallatie());
        row[InstallatieOnderdeel] = textCell(u.installatieOnderdeel());
        row[Componentfunctie] = textCell(u.componentFunctie());
        row[JaarVanAanleg] = textCell(u.jaarVanAanleg());
        row[InspectieInterval] = textCell(u.inspectieInterval());
        row[Inspectiedatum] = textCell(u.inspectieDatum());
        row[Herinspectiedatum] = textCell(u.herinspectieDatum());
        // Never left empty: a status other than R, O or X is written as "Groen".
        row[Status] = SheetCell::text(_statusWord(u.status()));
        row[OpmerkingOptie] = textCell(u.opmerkingOptie());
        row[Opmerking] = textCell(u.opmerking());
        sheet.appendRow(row);
    }
    // Comes after the last use of the sheet reference, which was obtained from this workbook.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    return workbook;
}

QString NoodverlichtingExportService::generateExcel(qint64 inspectionId)
{
    return generateExcel(inspectionId, PhotoService::instance().getExportsDir());
}

QString NoodverlichtingExportService::generateExcel(qint64 inspectionId, const QString &folder)
{
    // The units are read and encoded in memory before the folder is touched, so a failure up to
    // here leaves nothing on disk.
    const QByteArray bytes =
        buildWorkbook(m_database.stores().noodverlichting().getNoodverlichtingInstallations(inspectionId))
            .encode();
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Map kan niet worden gemaakt: ") + folder);
    // The milliseconds in the name keep successive exports apart, so a new one does not take the
    // place of an earlier file.
    const QString path = QDir(folder).filePath(
        QStringLiteral("noodverlichting_%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
    // A returned text describes the failure; no value means that the file was written.
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Bestand kan niet worden geschreven: ") + *failure);
    return path;
}

void NoodverlichtingExportService::exportExcelAndShare(qint64 inspectionId)
{
    // The file is generated while the request is being built, so an exception from generateExcel
    // leaves before the share sheet is called.
    Platform::shareSheet().share(ShareRequest{{generateExcel(inspectionId)}, QString(), QString()});
}

int NoodverlichtingExportService::importExcel(const QString &path, qint64 inspectionId,
                                              WorkProgress *progress)
{
    const WorkbookImportSheet sheet = WorkbookImportSheet::read(path);
    // A sheet without rows counts as nothing to import and is answered before the header check,
    // which needs a header row.
    if (sheet.rowCount() == 0)
        return 0;
    const QStringList &h = headers();
    // Without either key column each row would be skipped below and the import would end with 0 as
    // if the workbook were empty; this check turns that case into an error.
    requireKeyColumn(sheet.headerRow(), {h[Naam], h[NaamCode]}, h);
    // The units are made first, then stored in one transaction: all of them or, on a failure,
    // none.
    std::vector<NoodverlichtingInstallationChanges> units;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        // Looks cells up by header text instead of position, so the columns of the workbook may
        // stand in another order than Column.
        const auto cell = [&](Column column) { return sheet.text(r, h[column]); };
        if (cell(Naam).isEmpty() && cell(NaamCode).isEmpty())
            continue;
        NoodverlichtingInstallationChanges c;
        c.componentNr = _componentNr(cell(ComponentNr));
        c.clearComponentNr = !c.componentNr;
        c.name = cell(Naam);
        c.nameCode = cell(NaamCode);
        c.location = cell(Locatie);
        c.locationA = cell(LocatieA);
        c.locationB = cell(LocatieB);
        c.merk = cell(Merk);
        c.lichtbron = cell(Lichtbron);
        c.accuType = cell(AccuType);
        c.typeNoodverlichting = cell(TypeNoodverlichting);
        c.typeSteker = cell(TypeSteker);
        c.hoogte = cell(Hoogte);
        c.functie = cell(Functie);
        c.montage = cell(Montage);
        c.chemieVanDeAccu = cell(Chemie);
        // The three installation fields fall back to fixed texts when their cell is empty or the
        // column is missing; the other text fields take over the empty text.
        c.typeInstallatie = orDefault(cell(TypeInstallatie), QStringLiteral("Noodverlichtingsinstallatie"));
        c.installatieOnderdeel = orDefault(cell(InstallatieOnderdeel), QStringLiteral("Noodverlichting"));
        c.componentFunctie = orDefault(cell(Componentfunctie), QStringLiteral("Noodverlichting"));
        c.jaarVanAanleg = cell(JaarVanAanleg);
        c.inspectieInterval = cell(InspectieInterval);
        // Only the separator changes: d/m/y becomes d-m-y, with the parts neither reordered nor
        // padded.
        c.inspectieDatum = cell(Inspectiedatum).replace(u'/', u'-');
        c.status = _statusCode(cell(Status));
        c.opmerkingOptie = cell(OpmerkingOptie);
        c.opmerking = cell(Opmerking);
        units.push_back(std::move(c));
    }
    // The total counts the rows that were kept, not the rows of the sheet, so it equals the last
    // value of done.
    setTotal(progress, qint64(units.size()));
    // Before the transaction, so that setting up the table is not part of it.
    m_database.ensureSchema(SchemaGuard::noodverlichting);
    m_database.transaction([&] {
        // New units continue after the existing ones: with 4 units present the first imported row
        // gets 4, the next 5. The count is taken inside the transaction that also does the
        // inserts.
        qint64 sortOrder = qint64(
            m_database.stores().noodverlichting().getNoodverlichtingInstallations(inspectionId).size());
        SqlDatabase &db = m_database.database();
        qint64 done = 0;
        for (const NoodverlichtingInstallationChanges &c : units) {
            // The rows go straight into the table rather than through the store; the inspection's
            // timestamp is set once after the loop.
            db.insert(
                QStringLiteral("noodverlichting_installations"),
                NoodverlichtingInstallation(inspectionId, std::nullopt, sortOrder++).copyWith(c).toMap());
            // An exception leaving the lambda, such as the one for a stop request, undoes the
            // inserts already made.
            stepDone(progress, ++done);
        }
        // An import that added nothing does not mark the inspection as changed. The timestamp
        // belongs to the same transaction as the units.
        if (!units.empty())
            db.update(QStringLiteral("inspections"), {{QStringLiteral("updated_at"), nowIsoTimestamp()}},
                      QStringLiteral("id = ?"), {inspectionId});
    });
    return int(units.size());
}
