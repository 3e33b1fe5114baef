/*
 * Checks the import tool from the outside: it runs as a separate process against a server double
 * that lives in the test process. A test makes a temporary environment with one inspection in its
 * database, starts a server, runs the tool and then looks at the exit code, the two streams and
 * what was stored. The two processes meet in two places, the database below ROVELIN_HOME and the
 * address given with --server. The server answers from the test's own process, so that process
 * must keep handling events while the tool runs.
 */
#include "models/defect.h"
#include "peers/file_maker_peer.h"
#include "peers/test_tls.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "utils/json.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Both texts are trimmed when they are filled in, so expected messages are written without their
// closing newline. The code of -1 differs from all codes the tool returns itself.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool while this process keeps answering as the double.
ToolRun runTool(const TestEnv &env, const QString &password, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the tool at the environment of this test, so that it opens the database in which the
    // inspection was just created.
    environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
    environment.insert(QStringLiteral("FM_PASSWORD"), password);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/records_import"), args);
    EXPECT_TRUE(process.waitForStarted());
    // A blocking waitForFinished() would stop this process from answering requests, and the tool
    // would wait for a reply that could not come.
    EXPECT_TRUE(uitest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// Stores the replies by layout name, as the JSON text of a record list; "[]" stands for a layout
// without records. The report names a customer but has "0" as ID_Object and an empty
// ID_Inspectieplan, and no layouts are filled in for those two. Inserting a layout again replaces
// its reply, which a later test uses to make the report disappear.
void fillPeer(FileMakerPeer &peer)
{
    peer.layouts.insert("moduleRapport", R"([{"fieldData":{"ID_rapport":"77","ID_Klant":"5","ID_Object":"0",
        "ID_Inspectieplan":"","Datum":"03-02-2026"},"recordId":"900"}])");
    peer.layouts.insert("moduleKlant", R"([{"fieldData":{"bedrijf":"Klant BV"},"recordId":"1"}])");
    peer.layouts.insert(
        "moduleConstatering",
        R"([{"fieldData":{"Afwijking":"Kap weg","kwalificatie":"Or","foto":"/Streaming/foto.jpg"},"recordId":"10"}])");
    peer.layouts.insert("moduleSVI", "[]");
    peer.layouts.insert("moduleZonnestroom", "[]");
}

} // namespace

TEST(RecordsImportTool, ImportsOneReportAndPrintsTheSnapshot)
{
    TestEnv env;
    // The temporary database object lives for this statement only, so it is gone before the tool
    // opens the same file.
    const qint64 inspection = TestDatabase(env.databasePath()).stores().inspections().createInspection();
    FileMakerPeer peer(true);
    fillPeer(peer);
    const QStringList args = {
        "--server",          peer.main.baseUrl().toString(), "--database", peer.database, "--user",
        FileMakerPeer::user, QString::number(inspection),    "77"};
    const ToolRun run = runTool(env, FileMakerPeer::password, args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole of standard output is parsed, so a stray line before or after the snapshot would
    // fail the test.
    const Json snapshot = Json::parse(run.out.toStdString());
    EXPECT_EQ(snapshot["moduleRapport"]["recordId"], "900");
    EXPECT_EQ(snapshot["moduleKlant"]["fieldData"]["bedrijf"], "Klant BV");
    // The report points to no object, so the snapshot must not have a key for its photo.
    EXPECT_FALSE(snapshot.contains("Objectfoto"));
    EXPECT_FALSE(run.out.contains(FileMakerPeer::password));

    // Opened after the tool has ended, to read what the other process stored.
    TestDatabase db(env.databasePath());
    const auto defects = db.stores().defects().getDefects(inspection);
    ASSERT_EQ(defects.size(), 1u);
    EXPECT_EQ(defects[0].description(), QStringLiteral("Kap weg"));
    // The path is optional and is dereferenced on the next line, so its absence must end the test
    // here.
    ASSERT_TRUE(defects[0].photo1Path());
    QFile photo(*defects[0].photo1Path());
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    // Compares byte for byte: the photo must be stored exactly as the server sent it.
    EXPECT_EQ(photo.readAll(), FileMakerPeer::jpeg());
}

TEST(RecordsImportTool, FailuresGoToStderrWithExitOne)
{
    TestEnv env;
    const qint64 inspection = TestDatabase(env.databasePath()).stores().inspections().createInspection();
    FileMakerPeer peer(true);
    fillPeer(peer);
    const QStringList base = {"--server",   peer.main.baseUrl().toString(),
                              "--database", peer.database,
                              "--user",     FileMakerPeer::user};

    const ToolRun refused = runTool(env, "fout", base + QStringList{QString::number(inspection), "77"});
    EXPECT_EQ(refused.exitCode, 1);
    // The server's own message comes through without the prefix for connection errors.
    EXPECT_EQ(refused.err, QStringLiteral("Invalid user account and/or password; please try again"));
    EXPECT_TRUE(refused.out.isEmpty());

    // With this empty list the search finds nothing, whatever id is asked for.
    peer.layouts.insert("moduleRapport", "[]");
    const ToolRun none =
        runTool(env, FileMakerPeer::password, base + QStringList{QString::number(inspection), "78"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, QStringLiteral("Geen rapport gevonden met ID_rapport \"78\"."));

    const ToolRun elsewhere = runTool(env, FileMakerPeer::password,
                                      QStringList{"--server", "http://example.com", "--database", "d",
                                                  "--user", "u", QString::number(inspection), "77"});
    // Plain http to another host is an argument error, hence code 2 and not 1; it is refused
    // before a request is made.
    EXPECT_EQ(elsewhere.exitCode, 2);
    // The three runs above use the same inspection, so this one check shows that none of them left
    // a defect behind.
    EXPECT_TRUE(TestDatabase(env.databasePath()).stores().defects().getDefects(inspection).empty());
}

// A server whose certificate is not trusted: one Dutch line on stderr, no log lines before it and
// none of the toolkit's English.
TEST(RecordsImportTool, AnUntrustedServerIsSaidInDutchOnOneLine)
{
    TestEnv env;
    const qint64 inspection = TestDatabase(env.databasePath()).stores().inspections().createInspection();
    // The handler would answer any request, so a failure can come only from the certificate.
    LoopbackHttpServer untrusted([](const PeerRequest &) { return PeerResponse::json("{}"); },
                                 TestTls::instance().untrusted);
    const ToolRun run = runTool(env, FileMakerPeer::password,
                                {"--server", untrusted.baseUrl().toString(QUrl::StripTrailingSlash),
                                 "--database", "d", "--user", "u", QString::number(inspection), "77"});
    EXPECT_EQ(run.exitCode, 1);
    // The text has been trimmed, so a newline in it means a second line.
    EXPECT_FALSE(run.err.contains('\n')) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("rovelin.")) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains("het certificaat van de server is door de server zelf ondertekend en wordt niet "
                         "vertrouwd"))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("SSL")) << run.err.toStdString();
    // The connection must break during the TLS handshake; with no request received, the user name
    // and password were not sent either.
    EXPECT_TRUE(untrusted.requests().isEmpty());
}
