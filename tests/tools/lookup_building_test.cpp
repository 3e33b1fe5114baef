/*
 * Runs the lookup_building program as a child process and checks its exit status, standard output
 * and standard error. The first two tests point all three base addresses at one BagPeer inside the
 * test process. That is why runTool waits with waitUntil: a plain blocking wait would leave the
 * child's requests unanswered. The last test needs no peer, because its address is refused before
 * a look-up starts.
 */
#include "peers/bag_peer.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "utils/json.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool while this process keeps answering as the double.
ToolRun runTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/lookup_building"), args);
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(uitest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
    // Both streams are trimmed, so the expected texts leave out the newline the tool prints at the
    // end.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// The address is left for the caller to append. The limit of 500 ms keeps a request without an
// answer from holding up the test.
QStringList peerArgs(const BagPeer &peer)
{
    const QString base = peer.baseUrl().toString();
    return {"--address-url", base, "--registry-url", base, "--3d-url", base, "--timeout-ms", "500"};
}

} // namespace

TEST(LookupBuildingTool, PrintsTheResultAsOneJsonObject)
{
    TestEnv env;
    BagPeer peer;
    const ToolRun run = runTool(peerArgs(peer) << "Stationsweg 1"
                                               << "3511 AB Utrecht");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The text is compared as a whole, so key order and the lack of spaces count too. The postcode
    // goes in as 3511 AB and comes back as 3511AB.
    EXPECT_EQ(run.out,
              QStringLiteral("{\"weergavenaam\":\"Stationsweg 1, 3511AB Utrecht\",\"bouwjaar\":1975,"
                             "\"oppervlakte\":120,\"gebruiksfuncties\":[\"Woonfunctie\",\"Kantoorfunctie\"],"
                             "\"gebouwhoogte\":12.3}"));

    const ToolRun partial = runTool(peerArgs(peer) << "Reeel 1"
                                                   << "1000 AA Amsterdam");
    ASSERT_EQ(partial.exitCode, 0) << partial.err.toStdString();
    // Missing details are no failure: the status stays 0, single values become null and the list
    // is empty.
    EXPECT_EQ(partial.out,
              QStringLiteral("{\"weergavenaam\":\"Reeel 1\",\"bouwjaar\":null,\"oppervlakte\":null,"
                             "\"gebruiksfuncties\":[],\"gebouwhoogte\":null}"));
}

TEST(LookupBuildingTool, FailuresGoToStderrWithExitOne)
{
    TestEnv env;
    BagPeer peer;
    // Each case pairs the two positional arguments with the message expected. The empty pair still
    // counts as two arguments, so it gets past the usage check and fails in the look-up, with
    // status 1.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"", ""}, "Vul eerst het inspectieadres in op de pagina Algemene Gegevens."},
        {{"Register 1", "1000 AA Amsterdam"}, "Het BAG-register gaf een onverwachte fout (503)."},
        {{"Zonder 1", "1000 AA Amsterdam"}, "Geen BAG-verblijfsobject gevonden voor dit adres."},
    };
    for (const auto &[address, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        const ToolRun run = runTool(peerArgs(peer) << address);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(LookupBuildingTool, RefusesPlainHttpToOtherHosts)
{
    TestEnv env;
    const ToolRun run = runTool({"--address-url", "http://example.com", "Stationsweg 1", "3511 AB Utrecht"});
    // Status 2 marks a refused command line, as opposed to 1 for a look-up that failed.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.isEmpty());
}
