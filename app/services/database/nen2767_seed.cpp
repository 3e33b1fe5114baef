// Seed data of the building-condition reference tables.
//
// The built-in lists are kept at data version 2. Only the first rows of the published element and
// defect lists are available to this build; supplying the full lists later means raising the data
// version so that existing files are re-seeded.
#include "services/database/nen2767_seed.h"

#include "services/sql/sql_database.h"

namespace {

// Compared with the data_version stored in the file. A change to the rows below reaches files
// already at 2 only if this number goes up as well.
constexpr int kSeedDataVersion = 2;

struct ElementCodeRow
{
    // The rows below are filled by position and every member has the same type, so two swapped
    // texts would still compile and end up in the wrong columns.
    const char *elementcode, *hoofdgroep, *groep, *subgroep, *elementbenaming, *eenheid, *lijstnr;
};

struct GebrekRow
{
    // Filled by position as well. An empty text in a row is stored as an empty text, not as null.
    const char *lijstnr, *elementcode, *installatiedeel, *elementomschrijving, *gebrekOmschrijving, *gebrekcode,
        *ernstDefault, *suggestieIntensiteit, *suggestieOmvang;
};

const ElementCodeRow kElementCodes[] = {
    {"111100", "Bodemvoorzieningen", "Grond", "algemeen", "Ontgravingen", "m²", "A1"},
    {"111200", "Bodemvoorzieningen", "Grond", "algemeen", "Aanvullingen", "m²", "A1"},
    {"112000", "Bodemvoorzieningen", "water", "algemeen", "Algemeen", "m²", "A1"},
    {"112400", "Bodemvoorzieningen", "Water", "algemeen", "Bemalingen", "m²", "A1"},
    {"130200", "Vloeren op grondslag", "niet constructief", "Onderbouw", "Kelder incl. koekoek", "m²", "A1"},
};

// One single text: the commas belong to the value and do not separate list items.
const char *const kNoodstroomPad =
    "Centrale elektrotechnische voorzieningen,energie,noodstroom,eigen energieopwekking,noodstroomaggregaten";

// The elementcode is not unique here: 611130 occurs twice, with a different installatiedeel and
// gebrekcode. Code that looks up a row by elementcode alone must expect several.
const GebrekRow kGebreken[] = {
    {"B1", "611110", "Noodstroomaggregaat", kNoodstroomPad, "Overmatig trillen", "E1EW01", "E", "", ""},
    {"B1", "611120", "Roterende nobreak-installatie", "", "Onregelmatige loop", "E1EW02", "E", "", "regelmatig"},
    {"B1", "611130", "Statische nobreak-installatie", "", "Beschadiging in de vorm van scheuren of gaten", "E1EC01",
     "E", "Eind", ""},
    {"B1", "611130", "Foto-voltage-cellen", "", "Corrosie", "E1EC02", "E", "", ""},
};

// The literals hold characters outside ASCII, such as the superscript in the square-metre unit,
// which takes two bytes in UTF-8. Reading them as Latin-1 would turn it into two wrong characters.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

void schema::insertNen2767SeedData(SqlDatabase &db)
{
    // Zero stands for every case without a usable version: no meta row, or a row whose
    // data_version gives no number. Both lead to a full refill.
    qint64 storedVersion = 0;
    const auto meta = db.query(QStringLiteral("nen2767_seed_meta"), {.where = QStringLiteral("id = 1")});
    if (!meta.empty())
        storedVersion = meta.front().optInt(QStringLiteral("data_version")).value_or(0);
    // Compares with "at least" and not with "equal", so a file that already holds a higher data
    // version, say 3, keeps its rows instead of being set back to 2.
    if (storedVersion >= kSeedDataVersion)
        return;

    // Emptying and refilling belong together: the transaction keeps a state with cleared or
    // half-filled lists from being committed. The version check above stays outside it, so an
    // up-to-date file costs one query and no write.
    db.transaction([](SqlDatabase &tx) {
        // Without a condition these calls clear both tables completely. That prevents duplicates
        // when an older list is replaced, and it also means that rows added to these tables by
        // other means do not survive a higher data version.
        tx.remove(QStringLiteral("nen_elementcodes"));
        tx.remove(QStringLiteral("nen_gebrekenlijst"));
        SqlBatch batch;
        for (const ElementCodeRow &r : kElementCodes) {
            batch.insert(QStringLiteral("nen_elementcodes"),
                         {{QStringLiteral("elementcode"), s(r.elementcode)},
                          {QStringLiteral("hoofdgroep"), s(r.hoofdgroep)},
                          {QStringLiteral("groep"), s(r.groep)},
                          {QStringLiteral("subgroep"), s(r.subgroep)},
                          {QStringLiteral("elementbenaming"), s(r.elementbenaming)},
                          {QStringLiteral("eenheid"), s(r.eenheid)},
                          {QStringLiteral("nen2767_lijstnr"), s(r.lijstnr)}});
        }
        for (const GebrekRow &r : kGebreken) {
            batch.insert(QStringLiteral("nen_gebrekenlijst"),
                         {{QStringLiteral("nen2767_lijstnr"), s(r.lijstnr)},
                          {QStringLiteral("elementcode"), s(r.elementcode)},
                          {QStringLiteral("installatiedeel"), s(r.installatiedeel)},
                          {QStringLiteral("elementomschrijving"), s(r.elementomschrijving)},
                          {QStringLiteral("gebrek_omschrijving"), s(r.gebrekOmschrijving)},
                          {QStringLiteral("gebrekcode"), s(r.gebrekcode)},
                          {QStringLiteral("ernst_default"), s(r.ernstDefault)},
                          {QStringLiteral("suggestie_intensiteit"), s(r.suggestieIntensiteit)},
                          {QStringLiteral("suggestie_omvang"), s(r.suggestieOmvang)}});
        }
        // The meta row with id 1 may already exist with an older version, so a plain insert would
        // clash with it. It goes into the same batch as the list rows, so the new version is
        // recorded together with the data it describes.
        batch.insert(QStringLiteral("nen2767_seed_meta"),
                     {{QStringLiteral("id"), 1}, {QStringLiteral("data_version"), kSeedDataVersion}},
                     ConflictAlgorithm::Replace);
        tx.commitBatch(batch);
    });
}
