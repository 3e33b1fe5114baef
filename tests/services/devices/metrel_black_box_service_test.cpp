// The serial link end to end: the real serial-port library on a pseudo-terminal whose other
// side is the fake tester, in a private mount namespace (see peers/pty_namespace.h).
#include "services/devices/metrel_black_box_service.h"

#include "peers/fake_metrel_tester.h"
#include "peers/pty_namespace.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/ui_wait.h"

#include <QTest>

#include <gtest/gtest.h>

// Constructor functions run before main, so the namespace is entered before gtest starts a test or
// a test starts a thread. The signature relies on glibc, which hands main's arguments to such
// functions.
__attribute__((constructor)) static void setUpPtyNamespace(int argc, char **argv, char **)
{
    PtyNamespace::enter(argc, argv);
}

namespace {

using namespace std::chrono_literals;
using Step = FakeMetrelTester::Step;
using Steps = FakeMetrelTester::Steps;

// Compared as a whole in the silence test, so a change of wording in the service has to be made
// here as well.
const QString kNoAnswer = QStringLiteral(
    "Geen antwoord van het instrument. Controleer of Bluetooth op het instrument op \"Always On\" staat "
    "(Instellingen \u2192 Power Save) en of er geen USB-kabel is aangesloten.");

// Waits short enough for tests, long enough for a loaded machine.
MetrelLinkTimeouts quick()
{
    MetrelLinkTimeouts t;
    // The limits are reached only when an answer stays out, so they can be generous; a test that
    // wants a time-out lowers just the field it needs. The pause after a wake-up is served in
    // full, which is why that one is short.
    t.answer = 4000ms;
    t.singleTest = 8000ms;
    t.disable = 4000ms;
    t.afterWakeUp = 100ms;
    return t;
}

// The outcome of one asynchronous call.
struct Outcome
{
    // Both callbacks set finished, but only success sets ok, so finished without ok means that the
    // call failed and error holds its message.
    bool finished = false;
    bool ok = false;
    QString error;
    bool linkError = false;
    std::optional<MetrelTestResult> result;

    // The callbacks made here and below capture this. An Outcome must therefore stay where it is,
    // neither copied away nor destroyed, for as long as the call can still report.
    MetrelBlackBoxService::Done done()
    {
        return [this] { finished = ok = true; };
    }
    MetrelBlackBoxService::Failed failed()
    {
        return [this](const AppException &e) {
            finished = true;
            error = e.message();
            // Tells an exception of the link itself from any other AppException; the message alone
            // would not show the difference.
            linkError = dynamic_cast<const MetrelBlackBoxException *>(&e) != nullptr;
        };
    }
    std::function<void(const MetrelTestResult &)> resultDone()
    {
        return [this](const MetrelTestResult &r) {
            finished = ok = true;
            result = r;
        };
    }
    // Returns false when nothing was reported in time. The default of 15 s lies above the longest
    // single wait in quick(), 8 s for a test, so the service's own time-out gets the chance to
    // report first.
    bool wait(int ms = 15000)
    {
        return uitest::waitUntil([this] { return finished; }, ms);
    }
};

// Drops the arrival times, so that the received lines can be compared with a plain list of texts.
QList<QByteArray> linesOf(const FakeMetrelTester &tester)
{
    QList<QByteArray> out;
    for (const auto &line : tester.lines())
        out << line.text;
    return out;
}

class MetrelLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Where the namespace could not be set up the tests are skipped with the reason, not
        // failed. gtest still calls TearDown after a skip, so that must cope with a half-made
        // fixture.
        if (!PtyNamespace::ready())
            GTEST_SKIP() << "serial link over a pty cannot be set up here: "
                         << PtyNamespace::reason().toStdString();
        QString error;
        ASSERT_TRUE(tester.start(&error)) << error.toStdString();
        ASSERT_TRUE(PtyNamespace::addPort(QStringLiteral("rfcomm-MI3155"), tester.devicePath(), &error))
            << error.toStdString();
        // Set only once the port exists, so that TearDown does not remove a port that was never
        // added.
        added = true;
    }
    void TearDown() override
    {
        // The service goes first: it may still hold the port, and its signals write into members
        // of this fixture.
        service.reset();
        if (added)
            PtyNamespace::removePort(QStringLiteral("rfcomm-MI3155"));
    }

    // Makes a fresh service and destroys the one from an earlier call, so a reference obtained
    // before is no longer valid. The tester, messages and streamErrors are kept and go on
    // collecting across services.
    MetrelBlackBoxService &link(MetrelLinkTimeouts timeouts = quick())
    {
        service = std::make_unique<MetrelBlackBoxService>(timeouts);
        // There is no receiver object, so the lambda runs directly where the signal is emitted,
        // and the connection lasts as long as the service does.
        QObject::connect(service.get(), &MetrelBlackBoxService::messageReceived,
                         [this](const BlackBoxMessagePtr &m) { messages.push_back(m); });
        QObject::connect(service.get(), &MetrelBlackBoxService::streamError,
                         [this](const QString &e) { streamErrors << e; });
        return *service;
    }
    // Returns nothing because gtest's ASSERT macros leave the function they stand in with a plain
    // return.
    void openLink(MetrelBlackBoxService &s)
    {
        Outcome opened;
        s.open(port, opened.done(), opened.failed());
        ASSERT_TRUE(opened.wait());
        ASSERT_TRUE(opened.ok) << opened.error.toStdString();
    }
    void enableLink(MetrelBlackBoxService &s)
    {
        // The reply is scripted before anything is sent. It is for lines that start with ENABLE =
        // 1, so the later ENABLE = 0 finds no reply here, which the closing test makes use of.
        tester.answer("BB; ENABLE = 1", {{Step::line("BB; DONE")}});
        openLink(s);
        Outcome enabled;
        s.enable(QString(), enabled.done(), enabled.failed());
        ASSERT_TRUE(enabled.wait());
        ASSERT_TRUE(enabled.ok) << enabled.error.toStdString();
    }
    // Counts over everything received so far in the test, across all services it made, including
    // the DONE that answers ENABLE.
    template <typename T> int count() const
    {
        return int(std::count_if(messages.begin(), messages.end(),
                                 [](const BlackBoxMessagePtr &m) { return m->as<T>() != nullptr; }));
    }

    const QString port = QStringLiteral("/dev/rfcomm-MI3155");
    FakeMetrelTester tester;
    std::unique_ptr<MetrelBlackBoxService> service;
    std::vector<BlackBoxMessagePtr> messages;
    QStringList streamErrors;
    bool added = false;
};

TEST_F(MetrelLinkTest, EnableSendsExactlyItsLineAndNeverLogsIt)
{
    // Made before the link is opened, so that whatever is logged from opening onwards is caught.
    LogCapture log;
    tester.answer("BB; ENABLE = 1", {{Step::line("BB; DONE")}});
    auto &s = link();
    openLink(s);
    Outcome enabled;
    // The semicolon in the password shows that it is escaped: it must reach the tester as
    // geheim%3B1 and not as a separate field. The log is searched for "geheim" alone, a part that
    // reads the same in both forms.
    s.enable(QStringLiteral("geheim;1"), enabled.done(), enabled.failed());
    ASSERT_TRUE(enabled.wait());
    EXPECT_TRUE(enabled.ok) << enabled.error.toStdString();
    EXPECT_TRUE(s.isEnabled());
    EXPECT_EQ(tester.received(), QByteArray("BB; ENABLE = 1; PASSWORD = geheim%3B1; DEBUG_TEXTS\r"));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QLatin1String("geheim"))) << line.toStdString();
}

TEST_F(MetrelLinkTest, LinesAreAssembledFromChunksAndLineEnds)
{
    auto &s = link();
    openLink(s);
    // The pauses make one line arrive in several reads, and the other writes end lines in each
    // possible way. The literal with \xB5 is split because the A behind it is a hexadecimal digit
    // and would be read as part of the escape.
    tester.perform({Step::write("BB; DO"), Step::wait(50ms), Step::write("NE"), Step::wait(50ms),
                    Step::write("\r"), Step::write("BB; DONE\r\n"),
                    Step::write("BB; ST; RESULT 1 = 25 \xB5"
                                "A\n"),
                    Step::write("noise without BB\r\n\n\r"), Step::write("BB; ST; END\n")});
    ASSERT_TRUE(uitest::waitUntil([&] { return count<BlackBoxTestEnd>() == 1; }));
    EXPECT_EQ(count<BlackBoxDone>(), 2);
    // Two DONE, one value and one END. The \r\n pair counts as one line end, and the line without
    // BB and the empty lines yield no message.
    ASSERT_EQ(messages.size(), 4u);
    const auto *value = messages[2]->as<BlackBoxTestValue>();
    ASSERT_TRUE(value);
    // A lone B5 byte is not valid UTF-8, so the line is read as Latin-1, where it is the micro
    // sign.
    EXPECT_EQ(value->value(), QStringLiteral("25 \u00B5A"));
}

TEST_F(MetrelLinkTest, NoiseDisturbsNoWait)
{
    // Everything before the DONE must leave the wait for the answer alone: plain text, bytes that
    // are not text, valid messages that do not answer ENABLE, and an ERROR 3 under a foreign
    // prefix, which under BB would make enabling fail.
    tester.answer("BB; ENABLE = 1", {{Step::write("hello\r\n"), Step::write("\x01\x02\xff\xfe garbage\r"),
                                      Step::line("BB; STATUS; X"), Step::line("BB; ST; START 5"),
                                      Step::line("XX; ERROR 3"), Step::line("BB; DONE")}});
    auto &s = link();
    openLink(s);
    Outcome enabled;
    s.enable(QString(), enabled.done(), enabled.failed());
    ASSERT_TRUE(enabled.wait());
    EXPECT_TRUE(enabled.ok) << enabled.error.toStdString();
}

TEST_F(MetrelLinkTest, SleepingTesterIsWokenWithTheRealPause)
{
    // The Part's own waits, not shortened.
    tester.answer("BB; ENABLE = 1", {{Step::line("BB; ERROR 15")}, {Step::line("BB; DONE")}});
    // The two scripted replies are used in turn: the first ENABLE gets ERROR 15 and the second
    // gets DONE. WAKE_UP has no reply, so the service must go on by itself after the pause.
    auto &s = link(MetrelLinkTimeouts());
    openLink(s);
    const auto started = std::chrono::steady_clock::now();
    Outcome enabled;
    s.enable(QString(), enabled.done(), enabled.failed());
    ASSERT_TRUE(enabled.wait(20000));
    EXPECT_TRUE(enabled.ok) << enabled.error.toStdString();
    const auto lines = tester.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "BB; ENABLE = 1; DEBUG_TEXTS");
    EXPECT_EQ(lines[1].text, "BB; WAKE_UP");
    EXPECT_EQ(lines[2].text, "BB; ENABLE = 1; DEBUG_TEXTS");
    // The fake notes a line when its thread reads it, which on a busy machine can lag the write
    // of the wake-up line by a few milliseconds more than that of the next line.
    EXPECT_GE(lines[2].first - lines[1].last, 1990ms);
    // Measured from before the first line with the test's own clock, so the delays of the fake's
    // thread play no part and the full 2 s can be demanded.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2000ms);
    EXPECT_TRUE(s.isEnabled());
}

TEST_F(MetrelLinkTest, EnableFailuresCarryTheTestersText)
{
    struct Case
    {
        std::vector<Steps> replies;
        QString error;
        QList<QByteArray> sent;
    };
    const QByteArray enableLine = "BB; ENABLE = 1; DEBUG_TEXTS";
    // ERROR 15 leads to one wake-up and one more try; the single scripted reply serves both tries,
    // and the second error is then reported. ERROR 3 is reported at once, without another try.
    const std::vector<Case> cases = {
        {{{Step::line("BB; ERROR 15")}},
         QStringLiteral("Fout 15 \u2013 Instrument slaapt (WAKE_UP nodig)"),
         {enableLine, "BB; WAKE_UP", enableLine}},
        {{{Step::line("BB; ERROR 3")}},
         QStringLiteral("Fout 3 \u2013 Verkeerd Black Box-wachtwoord"),
         {enableLine}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        // Each row has its own fake and port, so the list of sent lines starts empty. The service
        // is declared after the fake and so is destroyed before it.
        FakeMetrelTester fake;
        ASSERT_TRUE(fake.start());
        ASSERT_TRUE(PtyNamespace::addPort(QStringLiteral("rfcomm-case"), fake.devicePath()));
        fake.answer("BB; ENABLE = 1", c.replies);
        MetrelBlackBoxService s(quick());
        Outcome opened, enabled;
        s.open(QStringLiteral("/dev/rfcomm-case"), opened.done(), opened.failed());
        ASSERT_TRUE(opened.wait() && opened.ok) << opened.error.toStdString();
        s.enable(QString(), enabled.done(), enabled.failed());
        ASSERT_TRUE(enabled.wait());
        EXPECT_FALSE(enabled.ok);
        EXPECT_TRUE(enabled.linkError);
        EXPECT_EQ(enabled.error, c.error);
        EXPECT_EQ(linesOf(fake), c.sent);
        EXPECT_FALSE(s.isEnabled());
        // A refused ENABLE leaves the port open; only remote mode stays off.
        EXPECT_TRUE(s.isOpen());
        PtyNamespace::removePort(QStringLiteral("rfcomm-case"));
    }
}

TEST_F(MetrelLinkTest, SilenceGivesTheNoAnswerText)
{
    MetrelLinkTimeouts t = quick();
    // Nothing is scripted for the fake, so this wait has to run out. Lowering it from 4 s keeps
    // the test quick.
    t.answer = 300ms;
    auto &s = link(t);
    openLink(s);
    Outcome enabled;
    s.enable(QString(), enabled.done(), enabled.failed());
    ASSERT_TRUE(enabled.wait());
    EXPECT_FALSE(enabled.ok);
    EXPECT_EQ(enabled.error, kNoAnswer);
}

TEST_F(MetrelLinkTest, SingleTestCollectsItsResults)
{
    auto &s = link();
    enableLink(s);
    // Result 1 comes twice: the later value replaces the first and keeps its place in front of
    // result 2. Result 3 arrives after END and no longer counts. The question and the parameter in
    // between neither end the test nor show up among the results.
    tester.answer("BB; START_SINGLETEST",
                  {{Step::line("BB; ST; START 118 \"Riso\""), Step::line("BB; ST; PARAMETER 4 = 500 V"),
                    Step::line("BB; MSG 3; ASK; TEXT \"Doorgaan?\""),
                    Step::line("BB; ST; RESULT 1 = 10 MOhm"), Step::line("BB; ST; RESULT 2 = 25 uA \"Ilek\""),
                    Step::line("BB; ST; RESULT 1 = > 999 MOhm"), Step::line("BB; ST; STATUS = PASS"),
                    Step::line("BB; ST; END"), Step::line("BB; ST; RESULT 3 = 1 V")}});
    Outcome test;
    s.runSingleTest(118, BlackBoxCommand::splitFields(QStringLiteral("P4 = 500 V; L45 = 1.00 MOhm")),
                    test.resultDone(), test.failed());
    ASSERT_TRUE(test.wait());
    ASSERT_TRUE(test.ok) << test.error.toStdString();
    // Only the last line is compared, because the ENABLE line went out before it.
    EXPECT_EQ(linesOf(tester).last(), QByteArray("BB; START_SINGLETEST 118; P4 = 500 V; L45 = 1.00 MOhm"));
    const MetrelTestResult &r = *test.result;
    EXPECT_EQ(r.testId(), 118);
    EXPECT_EQ(r.name(), QStringLiteral("Riso"));
    EXPECT_EQ(r.status(), QStringLiteral("PASS"));
    ASSERT_EQ(r.results().size(), 2);
    EXPECT_EQ(r.results()[0].id(), 1);
    EXPECT_EQ(r.results()[0].value(), QStringLiteral("> 999 MOhm"));
    EXPECT_EQ(r.results()[1].id(), 2);
    EXPECT_EQ(r.results()[1].name(), QStringLiteral("Ilek"));
    EXPECT_TRUE(s.isEnabled());
}

TEST_F(MetrelLinkTest, SingleTestFailures)
{
    // Before remote mode is on: nothing is sent.
    {
        auto &s = link();
        openLink(s);
        Outcome test;
        s.runSingleTest(118, {}, test.resultDone(), test.failed());
        ASSERT_TRUE(test.wait());
        EXPECT_EQ(test.error, QStringLiteral("Black Box-modus staat niet aan"));
        EXPECT_TRUE(tester.received().isEmpty());
    }
    // Past its time-out, and a tester error: the link stays enabled.
    MetrelLinkTimeouts t = quick();
    t.singleTest = 400ms;
    // Replaces the service of the block above, so the port is opened anew and remote mode has to
    // be switched on for this one.
    auto &s = link(t);
    enableLink(s);
    // Each reply belongs to one test number. Test 1 starts but never ends, so its time runs out;
    // test 2 gets an error after its start.
    tester.answer("BB; START_SINGLETEST 1", {{Step::line("BB; ST; START 1")}});
    tester.answer("BB; START_SINGLETEST 2", {{Step::line("BB; ST; START 2"), Step::line("BB; ERROR 9")}});
    const std::vector<std::pair<int, QString>> cases = {
        {1, QStringLiteral("Meting duurde te lang; afgebroken.")},
        {2, QStringLiteral("Fout 9 \u2013 Parameters of limieten niet ondersteund")},
    };
    // Both rows run on the same link, so the second also shows that a test can be started after
    // one that timed out.
    for (const auto &[id, error] : cases) {
        Outcome test;
        s.runSingleTest(id, {}, test.resultDone(), test.failed());
        ASSERT_TRUE(test.wait());
        EXPECT_FALSE(test.ok);
        EXPECT_EQ(test.error, error);
        EXPECT_TRUE(s.isEnabled());
    }
}

TEST_F(MetrelLinkTest, PromptAnswersAndBreakSendTheirLines)
{
    auto &s = link();
    // Closed: answerMsg fails, abort does nothing, and nothing reaches the tester.
    try {
        // answerMsg reports by throwing directly, unlike the calls that take callbacks, so the try
        // block is enough and nothing has to be waited for.
        s.answerMsg(3, QStringLiteral("Yes"));
        ADD_FAILURE() << "answerMsg on a closed port";
    } catch (const MetrelBlackBoxException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Geen verbinding"));
    }
    EXPECT_NO_THROW(s.abort());
    openLink(s);
    s.answerMsg(3, QStringLiteral("Yes"));
    // Without a button or a text the answer is the Ok button. In the next call the text takes the
    // button's place and its semicolon is escaped.
    s.answerMsg(4);
    s.answerMsg(7, std::nullopt, QStringLiteral("12;5"));
    s.abort();
    // The fake reads on a thread of its own, so the bytes can be compared only after all four
    // lines have arrived.
    ASSERT_TRUE(uitest::waitUntil([&] { return tester.lines().size() == 4; }));
    EXPECT_EQ(tester.received(), QByteArray("BB; MSG 3; BUTTON = Yes\rBB; MSG 4; BUTTON = Ok\r"
                                            "BB; MSG 7; TEXT = 12%3B5\rBB; ACTION = Break\r"));
}

TEST_F(MetrelLinkTest, APortWhoseDeviceIsGoneCannotBeOpened)
{
    ASSERT_TRUE(PtyNamespace::addPort(QStringLiteral("rfcomm-gone"), QString()));
    auto &s = link();
    Outcome opened;
    s.open(QStringLiteral("/dev/rfcomm-gone"), opened.done(), opened.failed());
    ASSERT_TRUE(opened.wait());
    EXPECT_FALSE(opened.ok);
    EXPECT_TRUE(opened.error.startsWith(QLatin1String("Kan /dev/rfcomm-gone niet openen: ")))
        << opened.error.toStdString();
    // What follows the prefix is the reason given for the failure. Its wording is not fixed here,
    // only that there is one.
    EXPECT_GT(opened.error.size(), QStringLiteral("Kan /dev/rfcomm-gone niet openen: ").size());
    EXPECT_FALSE(s.isOpen());
    PtyNamespace::removePort(QStringLiteral("rfcomm-gone"));
}

TEST_F(MetrelLinkTest, AHangUpMidTestBreaksTheConnection)
{
    auto &s = link();
    enableLink(s);
    // The test is started and 100 ms go by before the line drops, so the break falls while the
    // service is waiting for results.
    tester.answer("BB; START_SINGLETEST",
                  {{Step::line("BB; ST; START 118"), Step::wait(100ms), Step::hangUp()}});
    Outcome test;
    s.runSingleTest(118, {}, test.resultDone(), test.failed());
    ASSERT_TRUE(test.wait());
    EXPECT_FALSE(test.ok);
    EXPECT_TRUE(test.linkError);
    EXPECT_TRUE(test.error.startsWith(QLatin1String("Verbinding verbroken: "))) << test.error.toStdString();
    // The break is reported twice over, once to the waiting call and once as a signal.
    EXPECT_EQ(streamErrors.size(), 1);
    // The reader has ended: no error storm while the port stays open.
    QTest::qWait(300);
    EXPECT_EQ(streamErrors.size(), 1);
}

TEST_F(MetrelLinkTest, CloseSwitchesRemoteModeOffOnlyWhenOn)
{
    // Not enabled: nothing is sent.
    {
        auto &s = link();
        openLink(s);
        Outcome closed;
        s.close(closed.done());
        ASSERT_TRUE(closed.wait());
        EXPECT_FALSE(s.isOpen());
        EXPECT_TRUE(tester.received().isEmpty());
    }
    // Enabled, and the tester keeps silent: the wait ends at its time-out and the port closes.
    MetrelLinkTimeouts t = quick();
    t.disable = 300ms;
    auto &s = link(t);
    // Only ENABLE = 1 has a scripted reply, so the ENABLE = 0 sent on closing stays unanswered and
    // the 300 ms run out.
    enableLink(s);
    Outcome closed;
    s.dispose(closed.done());
    ASSERT_TRUE(closed.wait());
    EXPECT_FALSE(s.isOpen());
    EXPECT_FALSE(s.isEnabled());
    EXPECT_EQ(linesOf(tester).last(), QByteArray("BB; ENABLE = 0"));
}

TEST_F(MetrelLinkTest, PortListOffersTesterPortsFirst)
{
    // The fixture's own port would turn up in the list. Clearing the flag keeps TearDown from
    // removing it a second time.
    PtyNamespace::removePort(QStringLiteral("rfcomm-MI3155"));
    added = false;
    const QStringList names = {"tty.MI3155", "cu.MI3155", "cu.Bluetooth-Incoming-Port", "cu.usbserial-1",
                               "cu.debug-console"};
    for (const QString &name : names)
        ASSERT_TRUE(PtyNamespace::addPort(name, tester.devicePath()));
    // Two of the five names remain: the tty twin of a cu port, the incoming Bluetooth port and the
    // debug console are left out. All of them lead to the same pseudo-terminal, which works
    // because none is opened here.
    EXPECT_EQ(MetrelBlackBoxService::availablePorts(),
              QStringList({"/dev/cu.MI3155", "/dev/cu.usbserial-1"}));
    for (const QString &name : names)
        PtyNamespace::removePort(name);
}

TEST_F(MetrelLinkTest, AnEndlessLineIsDroppedAndMemoryStaysBounded)
{
    auto &s = link();
    openLink(s);
    // Sampled whenever a message arrives, so it shows what is still buffered at those moments.
    qsizetype largest = 0;
    QObject::connect(service.get(), &MetrelBlackBoxService::messageReceived,
                     [&] { largest = std::max(largest, s.bufferedBytes()); });
    // The long line begins like a valid DONE. It must be dropped whole, up to and including its
    // carriage return, so that only the short line after it counts.
    tester.perform(
        {Step::write("BB; DONE" + QByteArray(100 * 1024, 'x')), Step::write("\r"), Step::line("BB; DONE")});
    ASSERT_TRUE(uitest::waitUntil([&] { return count<BlackBoxDone>() >= 1; }));
    // Leaves time for a second message to turn up, which the count below would then show.
    QTest::qWait(200);
    EXPECT_EQ(count<BlackBoxDone>(), 1);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_LE(largest, BlackBoxLineBuffer::maxLineLength);
}

TEST(BlackBoxLineBufferTest, CutsLinesAndBoundsTheirLength)
{
    BlackBoxLineBuffer buffer;
    EXPECT_EQ(buffer.feed("BB; DO"), QList<QByteArray>());
    // The line cut in two is joined, and the empty pieces within \r\n and \n\r give no lines. The
    // last BB has no line end yet, so its 2 bytes stay buffered.
    EXPECT_EQ(buffer.feed("NE\r\nBB; A\n\rBB"), QList<QByteArray>({"BB; DONE", "BB; A"}));
    EXPECT_EQ(buffer.buffered(), 2);
    buffer.clear();
    // Feeds 1 MiB without a line end in pieces of 16 KiB. The limit has to hold after each piece,
    // not just at the end.
    for (int i = 0; i < 64; ++i) {
        EXPECT_TRUE(buffer.feed(QByteArray(16 * 1024, 'x')).isEmpty());
        EXPECT_LE(buffer.buffered(), BlackBoxLineBuffer::maxLineLength);
    }
    // "tail" still belongs to the overlong line and is thrown away with it up to the carriage
    // return; the next line is read normally again.
    EXPECT_EQ(buffer.feed("tail\rBB; DONE\r"), QList<QByteArray>({"BB; DONE"}));
    // A line of exactly the limit still counts.
    EXPECT_EQ(buffer.feed(QByteArray(BlackBoxLineBuffer::maxLineLength, 'y') + '\n').size(), 1);
}

TEST(MetrelPortNamesTest, TesterLikeNamesAndOrder)
{
    // Case does not matter, and MI may be followed by one space, underscore or dash. Two spaces, a
    // missing digit or another number such as 4155 do not match.
    for (const QString &name : QStringList{"MI 3155", "mi_3155", "MI3100", "/dev/cu.MI-3155"})
        EXPECT_TRUE(MetrelBlackBoxService::isMetrelPort(name)) << name.toStdString();
    for (const QString &name : QStringList{"MI 4155", "/dev/ttyUSB0", "MI  3155", "MI315"})
        EXPECT_FALSE(MetrelBlackBoxService::isMetrelPort(name)) << name.toStdString();
    // Ports that look like a tester come first, and each group is sorted by name: a-mi_3100 before
    // b-MI3155, then ttyACM0 before ttyUSB0.
    EXPECT_EQ(MetrelBlackBoxService::offeredPorts(
                  {"/dev/ttyUSB0", "/dev/b-MI3155", "/dev/a-mi_3100", "/dev/ttyACM0"}),
              QStringList({"/dev/a-mi_3100", "/dev/b-MI3155", "/dev/ttyACM0", "/dev/ttyUSB0"}));
}

TEST(MetrelDecodeLineTest, Utf8ElseLatin1)
{
    // C2 B5 is the micro sign in UTF-8. The lone B5 below is not valid UTF-8 and gives the same
    // character through Latin-1.
    EXPECT_EQ(MetrelBlackBoxService::decodeLine("25 \xC2\xB5"
                                                "A"),
              QStringLiteral("25 \u00B5A"));
    EXPECT_EQ(MetrelBlackBoxService::decodeLine("25 \xB5"
                                                "A"),
              QStringLiteral("25 \u00B5A"));
}

} // namespace
