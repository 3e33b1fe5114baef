// Repair records and repair tokens.
#include "services/database_service.h"
#include "services/store_test_support.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <set>

using namespace store_test;

namespace {
// Twenty-two characters of the URL-safe Base64 alphabet, the length that 16 bytes take without
// padding. The anchors reject anything longer.
const QRegularExpression kTokenPattern(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
}

TEST(HerstelStoreTest, EnsureTokenCreatesTheRecordOnceAndKeepsTheToken)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();
    const qint64 defect = service.insertDefect(Defect(id));
    EXPECT_FALSE(service.getHerstel(defect).has_value());

    // Planted after both inserts, so that the ensureHerstelToken call alone could move it: handing
    // out a token must not count as a change to the inspection.
    plantStamp(service, id);
    const QString token = service.ensureHerstelToken(defect);
    EXPECT_TRUE(kTokenPattern.match(token).hasMatch()) << token.toStdString();
    EXPECT_FALSE(stampMoved(service, id));

    const auto herstel = service.getHerstel(defect);
    ASSERT_TRUE(herstel.has_value());
    EXPECT_FALSE(herstel->isHersteld());
    EXPECT_EQ(herstel->datum(), "");
    EXPECT_EQ(herstel->naam(), "");
    EXPECT_EQ(herstel->toelichting(), "");
    EXPECT_FALSE(herstel->photo1Path().has_value());
    EXPECT_EQ(herstel->token(), token);

    // A second call must give back the stored token and add no row; a fresh one would make the
    // token handed out before useless.
    EXPECT_EQ(service.ensureHerstelToken(defect), token);
    EXPECT_EQ(countRows(service, "herstel"), 1);
}

TEST(HerstelStoreTest, TokensAreRandomAndAnEmptyTokenIsReplaced)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    std::set<QString> tokens;
    // No defect rows exist here, so a record can be made for a bare defect number. A repeated
    // token would collapse in the set and leave its size below 50.
    for (qint64 defect = 1; defect <= 50; ++defect)
        tokens.insert(service.ensureHerstelToken(defect));
    EXPECT_EQ(tokens.size(), 50u);

    HerstelFields f;
    f.token = QString();
    f.naam = "Installateur";
    // This record exists but has no token. ensureHerstelToken must fill it in on the same row, so
    // the id and naam checked below survive.
    const qint64 herstelId = service.insertHerstel(Herstel(100, f));
    const QString token = service.ensureHerstelToken(100);
    EXPECT_TRUE(kTokenPattern.match(token).hasMatch());
    const auto stored = service.getHerstel(100);
    EXPECT_EQ(stored->id(), herstelId);
    EXPECT_EQ(stored->token(), token);
    EXPECT_EQ(stored->naam(), "Installateur");
}

TEST(HerstelStoreTest, ReadsAndWritesTheTableOfItsSource)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    HerstelFields f;
    f.naam = "Gebrek";
    // Both records use source number 7, so only the HerstelBron argument tells them apart. A query
    // on the wrong table would return the other naam.
    const qint64 defectRecord = service.insertHerstel(Herstel(7, f));
    f.naam = "Noodverlichting";
    const qint64 unitRecord = service.insertHerstel(Herstel(7, f), HerstelBron::noodverlichting);

    EXPECT_EQ(service.getHerstel(7)->naam(), "Gebrek");
    EXPECT_EQ(service.getHerstel(7, HerstelBron::noodverlichting)->naam(), "Noodverlichting");
    EXPECT_EQ(countRows(service, "noodverlichting_herstel", "noodverlichting_installation_id = ?", {7}), 1);

    HerstelChanges c;
    c.isHersteld = true;
    c.datum = "01-05-2024";
    c.photo1Path = "/tmp/foto.jpg";
    // copyWith keeps the id of the record just read, and that id is what the update goes by.
    service.updateHerstel(service.getHerstel(7, HerstelBron::noodverlichting)->copyWith(c),
                          HerstelBron::noodverlichting);
    const Herstel unit = *service.getHerstel(7, HerstelBron::noodverlichting);
    EXPECT_EQ(unit.id(), unitRecord);
    EXPECT_TRUE(unit.isHersteld());
    EXPECT_EQ(unit.datum(), "01-05-2024");
    EXPECT_EQ(unit.photo1Path(), "/tmp/foto.jpg");
    // The defect record shares number 7 and must not have changed along with the other table.
    const Herstel defect = *service.getHerstel(7);
    EXPECT_EQ(defect.id(), defectRecord);
    EXPECT_FALSE(defect.isHersteld());

    // A record without id changes no row.
    service.updateHerstel(Herstel(7).copyWith(c));
    // The row for defect 7 exists, so an update matching on that number would have set the flag.
    // The count of 1 shows that nothing was inserted instead.
    EXPECT_FALSE(service.getHerstel(7)->isHersteld());
    EXPECT_EQ(countRows(service, "herstel"), 1);
}
