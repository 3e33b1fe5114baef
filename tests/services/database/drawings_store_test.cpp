// Storage of drawings, pins, attachments, the sketch and thermograms: orderings, the one
// sketch per inspection, the manual order of thermograms and the change time.
#include "models/digitale_schets.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <functional>
#include <vector>

using namespace storetest;

namespace {

// Keeps the order in which the store returned the records, so one vector comparison checks a whole
// listing. A record without an id shows up as -1 in its own place, which keeps the other positions
// aligned.
template <typename T> std::vector<qint64> idsOf(const std::vector<T> &records)
{
    std::vector<qint64> ids;
    for (const T &r : records)
        ids.push_back(r.id().value_or(-1));
    return ids;
}

} // namespace

TEST(DrawingsStoreTest, SketchIsReadEmptyAndSavingReplacesTheInspectionsOneRow)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);

    // Reading before any save gives an object that knows its inspection but has no id of its own.
    // The row count of 0 below shows that this read does not create a row as a side effect.
    const DigitaleSchets empty = service.stores().drawings().getDigitaleSchets(inspection);
    EXPECT_FALSE(empty.id());
    EXPECT_EQ(empty.inspectionId(), inspection);
    EXPECT_TRUE(empty.blokken().isEmpty());
    EXPECT_TRUE(empty.verbindingen().isEmpty());
    EXPECT_FALSE(empty.inPdf());
    EXPECT_EQ(count(service, "digitale_schetsen"), 0);

    // One block and a final argument of true differ from the empty sketch read above, so the
    // checks at the end can tell that both survived two saves.
    const DigitaleSchets schets(inspection, {}, {SchetsBlok("b1", {.label = QStringLiteral("HV")})}, {},
                                true);
    EXPECT_TRUE(stamps(service, inspection, [&] { service.stores().drawings().saveDigitaleSchets(schets); }));
    const DigitaleSchets first = service.stores().drawings().getDigitaleSchets(inspection);
    ASSERT_TRUE(first.id());
    // This saves the object just read back, which already carries an id. The save still has to
    // replace the row and not update it in place, so an id kept from before a save no longer
    // points at the sketch.
    EXPECT_TRUE(stamps(service, inspection, [&] { service.stores().drawings().saveDigitaleSchets(first); }));
    const DigitaleSchets second = service.stores().drawings().getDigitaleSchets(inspection);

    EXPECT_EQ(count(service, "digitale_schetsen", "inspection_id = ?", {inspection}), 1);
    ASSERT_TRUE(second.id());
    // Strictly greater matters here: the table holds one row, so an id handed out again after a
    // delete would be equal to the first and fail.
    EXPECT_GT(*second.id(), *first.id());
    ASSERT_EQ(second.blokken().size(), 1);
    EXPECT_EQ(second.blokken().front().label(), "HV");
    EXPECT_TRUE(second.inPdf());
}

// Covers three rules of the manual order: equal positions fall back to id, a new order is stored
// as 0, 1, 2, and a write that fails halfway leaves the earlier order standing.
TEST(DrawingsStoreTest, ThermogramOrderIsWrittenInOneTransactionAndTiesGoById)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    std::vector<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(service.stores().drawings().insertThermogram(Thermogram(inspection)));
    // All three have sort_order 0: listed by id.
    EXPECT_EQ(idsOf(service.stores().drawings().getThermogrammen(inspection)), ids);

    // The third goes to 0, the first to 1 and the second to 2. This is neither ascending nor
    // descending by id, so a listing that ignored sort_order could not pass.
    const std::vector<qint64> reordered = {ids[2], ids[0], ids[1]};
    // The helper runs the write and returns whether the inspection's change time moved. Reordering
    // must leave that time alone, unlike inserting or updating a thermogram.
    EXPECT_FALSE(
        stamps(service, inspection, [&] { service.stores().drawings().updateThermogramOrder(reordered); }));
    EXPECT_EQ(idsOf(service.stores().drawings().getThermogrammen(inspection)), reordered);
    // The list order alone would also be right with positions such as 5, 6, 7, so the stored
    // numbers are checked to start at 0 without gaps.
    for (std::size_t i = 0; i < reordered.size(); ++i)
        EXPECT_EQ(service.stores().drawings().getThermogram(reordered[i])->toMap().integer("sort_order"),
                  qint64(i));

    // The trigger refuses a new position for the third thermogram only. The id is pasted in as
    // text because SQLite does not accept bound parameters inside a trigger.
    service.execute(QStringLiteral("CREATE TRIGGER weiger BEFORE UPDATE OF sort_order ON thermogrammen "
                                   "WHEN NEW.id = %1 BEGIN SELECT RAISE(ABORT, 'geweigerd'); END")
                        .arg(ids[2]));
    // The refused id is last in this list. Written in list order without a rollback, the positions
    // would become 0, 1 and still 0, and the list would read first, third, second. RAISE(ABORT)
    // undoes only its own statement, so the earlier updates need the surrounding transaction to be
    // undone.
    EXPECT_ANY_THROW(service.stores().drawings().updateThermogramOrder(ids));
    EXPECT_EQ(idsOf(service.stores().drawings().getThermogrammen(inspection)), reordered);
    // An unknown id gives an empty result, not an exception.
    EXPECT_FALSE(service.stores().drawings().getThermogram(9999));
}

TEST(DrawingsStoreTest, DrawingsByNameInByteOrderPinsByNumberAttachmentsById)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    const qint64 other = addInspection(service);
    // The names separate byte order from alphabetical order: capitals come before small letters,
    // so Alpha, Zeta, beta is expected where ignoring case would give Alpha, beta, Zeta.
    const qint64 beta = service.stores().drawings().insertTekening(Tekening(inspection, "beta"));
    const qint64 alpha = service.stores().drawings().insertTekening(Tekening(inspection, "Alpha"));
    const qint64 zeta = service.stores().drawings().insertTekening(Tekening(inspection, "Zeta"));
    // This name would sort before the others, so it would show up at the front if the listing did
    // not filter on the inspection.
    service.stores().drawings().insertTekening(Tekening(other, "Aaa"));
    EXPECT_EQ(idsOf(service.stores().drawings().getTekeningen(inspection)),
              (std::vector<qint64>{alpha, zeta, beta}));

    // The front record is Alpha. Renamed to omega it moves behind beta, since o follows b, and the
    // id in last place shows that the same row was changed.
    service.stores().drawings().updateTekening(
        service.stores().drawings().getTekeningen(inspection).front().copyWith("omega"));
    EXPECT_EQ(idsOf(service.stores().drawings().getTekeningen(inspection)),
              (std::vector<qint64>{zeta, beta, alpha}));

    std::vector<qint64> pins;
    // Numbers 3, 1, 2 are inserted in that order, so sorting by number gives the second, third and
    // first pin, which differs from id order.
    for (qint64 nr : {3, 1, 2})
        pins.push_back(
            service.stores().drawings().insertTekeningPin(TekeningPin(beta, 0.1, 0.2, {.volgnummer = nr})));
    EXPECT_EQ(idsOf(service.stores().drawings().getTekeningPins(beta)),
              (std::vector<qint64>{pins[1], pins[2], pins[0]}));
    // The number of the first pin drops from 3 to 0, which brings it to the front. The label read
    // there confirms the new text and the new place together.
    service.stores().drawings().updateTekeningPin(
        TekeningPin(beta, 0.5, 0.5, {.id = pins[0], .label = "L", .volgnummer = 0}));
    EXPECT_EQ(service.stores().drawings().getTekeningPins(beta).front().label(), "L");
    service.stores().drawings().deleteTekeningPin(pins[1]);
    EXPECT_EQ(service.stores().drawings().getTekeningPins(beta).size(), 2u);

    // Deleting a drawing leaves its pins in their table.
    service.stores().drawings().deleteTekening(beta);
    EXPECT_EQ(idsOf(service.stores().drawings().getTekeningen(inspection)),
              (std::vector<qint64>{zeta, alpha}));
    EXPECT_EQ(service.stores().drawings().getTekeningPins(beta).size(), 2u);

    // B is added before A so that listing by name and listing by id give different results. The
    // later rename to C also leaves the attachment in first place.
    const qint64 second = service.stores().drawings().insertBijlage(Bijlage(inspection, "B"));
    const qint64 third = service.stores().drawings().insertBijlage(Bijlage(inspection, "A"));
    EXPECT_EQ(idsOf(service.stores().drawings().getBijlagen(inspection)),
              (std::vector<qint64>{second, third}));
    service.stores().drawings().updateBijlage(
        service.stores().drawings().getBijlagen(inspection).front().copyWith("C"));
    EXPECT_EQ(service.stores().drawings().getBijlagen(inspection).front().naam(), "C");
    service.stores().drawings().deleteBijlage(second);
    EXPECT_EQ(idsOf(service.stores().drawings().getBijlagen(inspection)), std::vector<qint64>{third});
}

TEST(DrawingsStoreTest, OnlyTheSketchAndThermogramWritesStampTheInspection)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    // The insert steps fill these ids and later steps read them through reference captures at the
    // moment they run. The steps therefore depend on their order in the list: an update placed
    // before its insert would work with id 0.
    qint64 tekening = 0, pin = 0, bijlage = 0, thermogram = 0;
    struct Step
    {
        const char *name;
        std::function<void()> run;
        bool stamps;
    };
    // Within thermograms the rule is split: insert and update move the change time, reorder and
    // delete do not. The deletes come last because the updates need the rows to exist.
    const std::vector<Step> steps = {
        {"insert drawing",
         [&] { tekening = service.stores().drawings().insertTekening(Tekening(inspection, "T")); }, false},
        {"update drawing",
         [&] { service.stores().drawings().updateTekening(Tekening(inspection, "U", {}, {}, tekening)); },
         false},
        {"insert pin",
         [&] { pin = service.stores().drawings().insertTekeningPin(TekeningPin(tekening, 0.5, 0.5)); },
         false},
        {"update pin",
         [&] { service.stores().drawings().updateTekeningPin(TekeningPin(tekening, 0.1, 0.1, {.id = pin})); },
         false},
        {"insert attachment",
         [&] { bijlage = service.stores().drawings().insertBijlage(Bijlage(inspection, "B")); }, false},
        {"update attachment",
         [&] { service.stores().drawings().updateBijlage(Bijlage(inspection, "C", {}, bijlage)); }, false},
        {"save sketch", [&] { service.stores().drawings().saveDigitaleSchets(DigitaleSchets(inspection)); },
         true},
        {"insert thermogram",
         [&] { thermogram = service.stores().drawings().insertThermogram(Thermogram(inspection)); }, true},
        {"update thermogram",
         [&] {
             service.stores().drawings().updateThermogram(
                 Thermogram(inspection, {.id = thermogram, .description = "Heet"}));
         },
         true},
        {"thermogram order", [&] { service.stores().drawings().updateThermogramOrder({thermogram}); }, false},
        {"delete thermogram", [&] { service.stores().drawings().deleteThermogram(thermogram); }, false},
        {"delete pin", [&] { service.stores().drawings().deleteTekeningPin(pin); }, false},
        {"delete drawing", [&] { service.stores().drawings().deleteTekening(tekening); }, false},
        {"delete attachment", [&] { service.stores().drawings().deleteBijlage(bijlage); }, false},
    };
    // The step is executed inside the helper, so this loop also does the actual writing. The step
    // name in the message tells which write broke the rule.
    for (const Step &step : steps)
        EXPECT_EQ(stamps(service, inspection, step.run), step.stamps) << step.name;
    // Shows that the delete really removed the row, so its lack of a stamp is not just the result
    // of a write that did nothing.
    EXPECT_TRUE(service.stores().drawings().getThermogrammen(inspection).empty());
}
