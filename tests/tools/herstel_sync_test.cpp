/*
 * Runs the herstel_sync program as a separate process against a peer in this process that plays
 * both services, then checks its exit code, JSON output, stored records and requests. Each test
 * builds a Fixture, which fills a new home with one inspection and three defects, and puts
 * documents or photos in the peer before starting the tool. Tests and tool share the database
 * file: the fixture's connection is closed before the tool starts, and the tests open a new one
 * afterwards to see what was stored.
 */
#include "models/company_details.h"
#include "models/defect.h"
#include "models/herstel.h"
#include "peers/herstel_peer.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "utils/json.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Has 22 characters, the length the second test expects of a generated token, and contains both _
// and -, which have to come through the request paths unchanged.
const QString kToken = QStringLiteral("Zz09_-AbCdEfGhIjKlMnOp");

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool while this process keeps answering as the double.
ToolRun runTool(const TestEnv &env, const HerstelPeer &peer, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
    process.setProcessEnvironment(environment);
    const QString base = peer.baseUrl().toString();
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/herstel_sync"),
                  QStringList{"--firestore-url", base, "--storage-url", base} + args);
    EXPECT_TRUE(process.waitForStarted());
    // waitForFinished would block this process, and the peer could then not answer the tool, which
    // would be left waiting for its reply.
    EXPECT_TRUE(uitest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// Three repaired defects that differ in one respect each: one has a token, one has none, and one
// is internal. env is declared first because the database is made inside its folder.
struct Fixture
{
    TestEnv env;
    HerstelPeer peer;
    qint64 inspection = 0;
    qint64 withToken = 0;
    qint64 repairedWithout = 0;
    qint64 internal = 0;
    Fixture()
    {
        TestDatabase db(env.databasePath());
        CompanyDetailsChanges c;
        // The tool takes the project and bucket from the stored company details, so they must
        // match the names the peer answers to.
        c.herstelFirebaseProjectId = HerstelPeer::projectId;
        c.herstelFirebaseStorageBucket = HerstelPeer::bucket;
        db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
        inspection = db.stores().inspections().createInspection();
        withToken = db.stores().defects().insertDefect(Defect(inspection));
        repairedWithout = db.stores().defects().insertDefect(Defect(inspection));
        DefectFields intern;
        intern.classification = "I";
        internal = db.stores().defects().insertDefect(Defect(inspection, intern));
        db.stores().herstel().insertHerstel(
            Herstel(withToken, HerstelFields{.isHersteld = true, .naam = "Eigen", .token = kToken}));
        db.stores().herstel().insertHerstel(
            Herstel(repairedWithout, HerstelFields{.isHersteld = true, .naam = "Zonder"}));
        // Marked repaired as well, so its classification is the one thing that keeps it out of
        // push-all.
        db.stores().herstel().insertHerstel(Herstel(internal, HerstelFields{.isHersteld = true}));
    }
};

} // namespace

TEST(HerstelSyncTool, FetchMergesIntoTheRecordAndItsPhotos)
{
    Fixture f;
    // The values are the opposite of the stored record (true and "Eigen"), so the checks show that
    // false and an empty name also replace what was there.
    f.peer.documents.insert(kToken, R"({"isHersteld":{"booleanValue":false},"naam":{"stringValue":""},
        "datum":{"stringValue":"01-02-2026"},"toelichting":{"stringValue":"Nog niet"}})");
    // Only the first photo exists at the peer; the fetch must succeed without the second and leave
    // its path unset.
    f.peer.objects.insert("herstel_photos/" + kToken + "/photo1.jpg", HerstelPeer::jpeg());
    const ToolRun run = runTool(f.env, f.peer, {"fetch", QString::number(f.withToken)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Json out = Json::parse(run.out.toStdString());
    EXPECT_EQ(out["status"], "updated");
    EXPECT_EQ(out["message"], "Herstelmelding opgehaald");

    TestDatabase db(f.env.databasePath());
    const Herstel stored = *db.stores().herstel().getHerstel(f.withToken);
    EXPECT_FALSE(stored.isHersteld());
    EXPECT_EQ(stored.naam(), "");
    EXPECT_EQ(stored.datum(), "01-02-2026");
    EXPECT_EQ(stored.token(), kToken);
    ASSERT_TRUE(stored.photo1Path());
    QFile photo(*stored.photo1Path());
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), HerstelPeer::jpeg());
    EXPECT_FALSE(stored.photo2Path());

    // Not submitted yet, and a defect without a link.
    f.peer.documents.clear();
    const ToolRun notYet = runTool(f.env, f.peer, {"fetch", QString::number(f.withToken)});
    EXPECT_EQ(notYet.exitCode, 1);
    EXPECT_EQ(notYet.err, "Nog geen inzending gevonden voor dit gebrek.");
    const ToolRun noToken = runTool(f.env, f.peer, {"fetch", QString::number(f.repairedWithout)});
    EXPECT_EQ(noToken.exitCode, 1);
    EXPECT_EQ(noToken.err, "Genereer eerst een PDF met QR-code");
}

TEST(HerstelSyncTool, PushAllSendsRepairedCustomerDefectsAndGivesTokens)
{
    Fixture f;
    // An empty document is enough: that it exists under the token makes the defect count as
    // submitted.
    f.peer.documents.insert(kToken, "{}"); // already submitted
    const ToolRun run = runTool(f.env, f.peer, {"push-all", QString::number(f.inspection)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Json out = Json::parse(run.out.toStdString());
    EXPECT_EQ(out["message"], "1 verstuurd, 1 al ingezonden overgeslagen.");
    // Three defects are repaired but two lines are expected, because the internal one is left out.
    ASSERT_EQ(out["defects"].size(), 2u);
    EXPECT_EQ(out["defects"][0]["status"], "alreadySubmitted");
    EXPECT_EQ(out["defects"][1]["status"], "pushed");
    EXPECT_EQ(out["defects"][1]["label"], QStringLiteral("Gebrek #%1").arg(f.repairedWithout).toStdString());

    TestDatabase db(f.env.databasePath());
    // Read from the database, to show that the new token was stored and is the same one the tool
    // printed.
    const QString token = db.stores().herstel().getHerstel(f.repairedWithout)->token().value_or(QString());
    EXPECT_EQ(token.size(), 22);
    EXPECT_EQ(out["defects"][1]["token"], token.toStdString());
    EXPECT_FALSE(db.stores().herstel().getHerstel(f.internal)->token());
    // Every request concerns a customer defect: it names the known token or the new one.
    for (const PeerRequest &r : f.peer.server.requests())
        EXPECT_TRUE(r.target.contains(kToken.toUtf8()) || r.target.contains(token.toUtf8()))
            << r.target.constData();

    // runTool puts the peer's address first and these arguments after it. QCommandLineParser takes
    // the last value of a repeated option, so the plain http address is the one checked, and it is
    // refused with status 2.
    const ToolRun elsewhere =
        runTool(f.env, f.peer, {"--firestore-url", "http://example.com", "push-all", "1"});
    EXPECT_EQ(elsewhere.exitCode, 2);
}
