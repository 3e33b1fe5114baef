// Repair records and repair tokens.
#include "models/defect.h"
#include "models/herstel.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "services/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <functional>
#include <latch>
#include <map>
#include <set>
#include <thread>
#include <vector>

using namespace store_test;

namespace {
// Anchored at both ends, so an empty token, one of 21 characters or one with a padding "=" fails
// the match.
const QRegularExpression kTokenPattern(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
}

TEST(HerstelStoreTest, EnsureTokenCreatesTheRecordOnceAndKeepsTheToken)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 defect = service.stores().defects().insertDefect(Defect(id));
    // A lookup for a defect without a repair record gives an empty optional and makes nothing; the
    // record asserted below must therefore come from the token call.
    EXPECT_FALSE(service.stores().herstel().getHerstel(defect).has_value());

    // Planted only after the inspection and the defect are in, so the token call is the sole write
    // between this line and the stampMoved check.
    plantStamp(service, id);
    const QString token = service.stores().herstel().ensureHerstelToken(defect);
    EXPECT_TRUE(kTokenPattern.match(token).hasMatch()) << token.toStdString();
    EXPECT_FALSE(stampMoved(service, id));

    const auto herstel = service.stores().herstel().getHerstel(defect);
    ASSERT_TRUE(herstel.has_value());
    EXPECT_FALSE(herstel->isHersteld());
    // A record made for its token alone holds empty texts for date, name and explanation, while
    // the missing photo is an absent value rather than an empty path.
    EXPECT_EQ(herstel->datum(), "");
    EXPECT_EQ(herstel->naam(), "");
    EXPECT_EQ(herstel->toelichting(), "");
    EXPECT_FALSE(herstel->photo1Path().has_value());
    EXPECT_EQ(herstel->token(), token);

    // The second call has to read the stored token back. The row count catches a second record
    // that an equal token would hide.
    EXPECT_EQ(service.stores().herstel().ensureHerstelToken(defect), token);
    EXPECT_EQ(countRows(service, "herstel"), 1);
}

TEST(HerstelStoreTest, TokensAreRandomAndAnEmptyTokenIsReplaced)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    std::set<QString> tokens;
    // This test inserts no defects, so the ids 1 to 50 are bare owner ids: the store makes a
    // record for each without a defect row behind it.
    for (qint64 defect = 1; defect <= 50; ++defect)
        tokens.insert(service.stores().herstel().ensureHerstelToken(defect));
    // A set drops duplicates, so 50 entries for 50 calls means that no two owners share a token.
    EXPECT_EQ(tokens.size(), 50u);

    HerstelFields f;
    // The token is set to an empty string here rather than left out, which must count as having no
    // token.
    f.token = QString();
    f.naam = "Installateur";
    const qint64 herstelId = service.stores().herstel().insertHerstel(Herstel(100, f));
    const QString token = service.stores().herstel().ensureHerstelToken(100);
    EXPECT_TRUE(kTokenPattern.match(token).hasMatch());
    const auto stored = service.stores().herstel().getHerstel(100);
    // The same id and the kept name show that the new token went into the existing row, not into a
    // fresh record that replaced it.
    EXPECT_EQ(stored->id(), herstelId);
    EXPECT_EQ(stored->token(), token);
    EXPECT_EQ(stored->naam(), "Installateur");
}

TEST(HerstelStoreTest, TokensOfManyDefectsAtOnceKeepStoredOnesAndMakeTheRest)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 withToken = service.stores().defects().insertDefect(Defect(id));
    const qint64 withoutToken = service.stores().defects().insertDefect(Defect(id));
    const qint64 withoutRecord = service.stores().defects().insertDefect(Defect(id));
    // The three defects cover the three starting points: a record with a token, a record without
    // one (inserted below), and no record at all.
    const QString stored = service.stores().herstel().ensureHerstelToken(withToken);
    HerstelFields f;
    f.naam = "Installateur";
    service.stores().herstel().insertHerstel(Herstel(withoutToken, f));

    plantStamp(service, id);
    // withoutRecord is passed twice on purpose. The result is keyed by defect id, so four
    // arguments give three entries.
    const std::map<qint64, QString> tokens = service.stores().herstel().ensureHerstelTokens(
        {withToken, withoutToken, withoutRecord, withoutRecord});
    EXPECT_FALSE(stampMoved(service, id));
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens.at(withToken), stored);
    for (const qint64 defect : {withoutToken, withoutRecord}) {
        EXPECT_TRUE(kTokenPattern.match(tokens.at(defect)).hasMatch());
        // The returned token must be the stored one, and the single-defect call must agree with
        // it; otherwise a token already handed out would match no record.
        EXPECT_EQ(service.stores().herstel().getHerstel(defect)->token(), tokens.at(defect));
        EXPECT_EQ(service.stores().herstel().ensureHerstelToken(defect), tokens.at(defect));
    }
    EXPECT_EQ(service.stores().herstel().getHerstel(withoutToken)->naam(), "Installateur");
    // Two records existed before the call and one was added for withoutRecord; its second mention
    // added none.
    EXPECT_EQ(countRows(service, "herstel"), 3);
    EXPECT_TRUE(service.stores().herstel().ensureHerstelTokens({}).empty());
}

TEST(HerstelStoreTest, ReadsAndWritesTheTableOfItsSource)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    HerstelFields f;
    f.naam = "Gebrek";
    // Both records get owner id 7, so only the source argument tells them apart. A call that
    // ignored it would mix up the two names.
    const qint64 defectRecord = service.stores().herstel().insertHerstel(Herstel(7, f));
    f.naam = "Noodverlichting";
    const qint64 unitRecord =
        service.stores().herstel().insertHerstel(Herstel(7, f), HerstelBron::noodverlichting);

    EXPECT_EQ(service.stores().herstel().getHerstel(7)->naam(), "Gebrek");
    EXPECT_EQ(service.stores().herstel().getHerstel(7, HerstelBron::noodverlichting)->naam(),
              "Noodverlichting");
    EXPECT_EQ(countRows(service, "noodverlichting_herstel", "noodverlichting_installation_id = ?", {7}), 1);

    HerstelChanges c;
    c.isHersteld = true;
    c.datum = "01-05-2024";
    c.photo1Path = "/tmp/foto.jpg";
    // The record is read first and changed as a copy, because the update needs the id that the
    // stored record carries; the last step of this test shows what happens without it.
    service.stores().herstel().updateHerstel(
        service.stores().herstel().getHerstel(7, HerstelBron::noodverlichting)->copyWith(c),
        HerstelBron::noodverlichting);
    const Herstel unit = *service.stores().herstel().getHerstel(7, HerstelBron::noodverlichting);
    EXPECT_EQ(unit.id(), unitRecord);
    EXPECT_TRUE(unit.isHersteld());
    EXPECT_EQ(unit.datum(), "01-05-2024");
    EXPECT_EQ(unit.photo1Path(), "/tmp/foto.jpg");
    // The defect's record shares owner id 7 with the updated one and must still be unrepaired.
    const Herstel defect = *service.stores().herstel().getHerstel(7);
    EXPECT_EQ(defect.id(), defectRecord);
    EXPECT_FALSE(defect.isHersteld());

    // A record without id changes no row.
    service.stores().herstel().updateHerstel(Herstel(7).copyWith(c));
    // Owner 7 does have a row in this table, so an update that fell back on the owner id would
    // show up here as repaired.
    EXPECT_FALSE(service.stores().herstel().getHerstel(7)->isHersteld());
    EXPECT_EQ(countRows(service, "herstel"), 1);
}

namespace {

// Runs the call on eight threads that start together and returns what each answered.
template <typename F> std::vector<QString> onEightThreads(F call)
{
    constexpr int kThreads = 8;
    // Sized before the threads start, so each one writes its own element and the vector never
    // reallocates; no lock is needed.
    std::vector<QString> answers(kThreads);
    // Each thread blocks at the latch until the eighth arrives, which makes the calls overlap. A
    // latch cannot be reset, so every round needs a new one.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            answers[i] = call();
        });
    // Joining before the return keeps the locals captured by reference alive and makes all answers
    // visible to the caller.
    for (std::thread &t : threads)
        t.join();
    return answers;
}

} // namespace

// Overlapping first calls for one owner agree on one record (and, for the token, one token).
TEST(HerstelStoreTest, OverlappingFirstCallsLeaveOneRecordAndOneToken)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    service.stores().herstel().getHerstel(
        0, HerstelBron::noodverlichting); // open the file and run the guard once
    struct Case
    {
        const char *name;
        HerstelBron bron;
        // Record ids are turned into text so that tokens and ids can go through the same helper
        // and the same comparison.
        std::function<QString(TestDatabase &, qint64)> call;
    };
    const std::vector<Case> cases = {
        {"token", HerstelBron::gebrek,
         [](TestDatabase &s, qint64 owner) { return s.stores().herstel().ensureHerstelToken(owner); }},
        {"defect record", HerstelBron::gebrek,
         [](TestDatabase &s, qint64 owner) {
             return QString::number(*s.stores().herstel().getOrCreateHerstel(owner).id());
         }},
        {"unit record", HerstelBron::noodverlichting,
         [](TestDatabase &s, qint64 owner) {
             return QString::number(
                 *s.stores().herstel().getOrCreateHerstel(owner, HerstelBron::noodverlichting).id());
         }},
    };
    // Counts on across rounds and cases, so each round is a true first call: tokens use owners
    // 1000 to 1019, defect records 1020 to 1039 and unit records 1040 to 1059. Starting again per
    // case would fail to test creation, as the first two cases share a table.
    qint64 owner = 1000;
    for (const Case &c : cases) {
        for (int round = 0; round < 20; ++round, ++owner) {
            const std::vector<QString> answers = onEightThreads([&] { return c.call(service, owner); });
            // One distinct answer means that all eight threads agree; the count below also catches
            // a surplus row that no thread reported.
            EXPECT_EQ(std::set<QString>(answers.begin(), answers.end()).size(), 1u) << c.name << " " << round;
            EXPECT_EQ(countRows(service, herstelBronTable(c.bron), herstelBronOwnerColumn(c.bron) + " = ?",
                                {owner}),
                      1)
                << c.name << " " << round;
        }
    }
    const Herstel created = service.stores().herstel().getOrCreateHerstel(5000);
    EXPECT_FALSE(created.isHersteld());
    EXPECT_EQ(created.naam(), "");
    // Creating a record this way gives it no token; that is left to ensureHerstelToken.
    EXPECT_FALSE(created.token().has_value());
    EXPECT_EQ(service.stores().herstel().getOrCreateHerstel(5000).id(), created.id());
}

// A file that an older version left with two records for one defect: every reader takes the
// one with the lowest id.
TEST(HerstelStoreTest, TheRecordWithTheLowestIdIsTheOneRead)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    HerstelFields f;
    f.naam = "Eerste";
    const qint64 first = service.stores().herstel().insertHerstel(Herstel(9, f));
    f.naam = "Tweede";
    service.stores().herstel().insertHerstel(Herstel(9, f));
    // Moves the record inserted first behind the second: with ids 1 and 2, for example, they
    // become 100 and 2. Insertion order and id order now disagree, so only a choice by lowest id
    // yields "Tweede".
    service.execute(QStringLiteral("UPDATE herstel SET id = 100 WHERE id = ?"), {first});
    EXPECT_EQ(service.stores().herstel().getHerstel(9)->naam(), "Tweede");
    EXPECT_EQ(service.stores().herstel().getOrCreateHerstel(9).naam(), "Tweede");
    const QString token = service.stores().herstel().ensureHerstelToken(9);
    // The token has to land on the record that getHerstel reads; written to the other one, it
    // would be missing here.
    EXPECT_EQ(service.stores().herstel().getHerstel(9)->token(), token);
}
