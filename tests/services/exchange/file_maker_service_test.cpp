/*
 * Exercises the FileMaker client from log-in to container download, together with its record
 * parsing and stored preferences. Tests that talk HTTP start a local double, point a
 * FileMakerService at it, and compare both what the service returns and the requests the double
 * recorded. Log-in has to come before container fetches that need more than the Bearer token,
 * because the service itself remembers the Basic form and the session cookies. The JSON calls
 * instead take the token as an argument, so a second service can reuse it without logging in.
 * Tests for cookies, origins, image bytes, records and preferences call the code directly, without
 * a server.
 */
#include "peers/file_maker_peer.h"
#include "peers/test_tls.h"
#include "services/exchange/file_maker_prefs.h"
#include "services/exchange/file_maker_service.h"
#include "support/log_capture.h"
#include "support/platform_fakes.h"
#include "utils/worker_start.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureSynchronizer>
#include <QLoggingCategory>

using namespace std::chrono_literals;

namespace {

// Short limits so that a hanging answer ends the test quickly.
FileMakerTimeouts shortTimeouts()
{
    FileMakerTimeouts t;
    // Tests that provoke a time-out lower a single field to 250 or 300 ms, so these 3000 ms only
    // bound the calls that are expected to get an answer.
    t.authenticate = t.findRecords = t.findByEigenaar = t.findOne = t.listLayouts = 3000ms;
    t.containerSend = t.containerBody = 3000ms;
    return t;
}

// Builds the expected value behind "Basic " apart from the service: user, colon and password
// joined first, then encoded as one base64 text. The log test also searches for this form, since
// the plain password can't be recognised in it.
QByteArray basicForm()
{
    return (QByteArray(FileMakerPeer::user) + ':' + QByteArray(FileMakerPeer::password)).toBase64();
}

// A logged-in client of the double.
struct Session
{
    // Has to stand before the service: members are initialised in this order, and the service's
    // initialiser asks the running peer for its address and database. Destruction goes the other
    // way round, so the service is gone before the server it talks to.
    FileMakerPeer peer;
    FileMakerService service{peer.server(), peer.database, shortTimeouts()};
    QString token;

    Session()
    {
        token = service.authenticate(FileMakerPeer::user, FileMakerPeer::password);
        // Drops the log-in from the recorded requests, so that a test can count from zero and take
        // first() as its own request. The cookies and the Basic form stay in the service.
        peer.main.clearRequests();
    }
};

// Encodes the whole name as one path segment, a slash included. The result serves both as the
// expected request target and as the key of the peer's fixed answers, which are looked up by
// encoded path, whereas the peer's layouts are keyed by their plain names.
QByteArray dbPath(const QString &database)
{
    return "/fmi/data/v1/databases/" + QUrl::toPercentEncoding(database);
}

} // namespace

// --- log-in ---

TEST(FileMakerService, LogInSendsBasicFormAndKeepsTheSessionCookies)
{
    FileMakerPeer peer;
    // Holds a space, slash, question mark and hash. Left raw, the slash would add a path segment,
    // the question mark would start a query and the hash a fragment, so the target below proves
    // that each of them is encoded.
    peer.database = QStringLiteral("Tessarin Test/2?#");
    FileMakerService service(peer.server(), peer.database, shortTimeouts());
    EXPECT_EQ(service.authenticate(FileMakerPeer::user, FileMakerPeer::password),
              QString(FileMakerPeer::token));

    ASSERT_EQ(peer.main.requests().size(), 1);
    const PeerRequest &seen = peer.main.requests().first();
    EXPECT_EQ(seen.method, QByteArray("POST"));
    EXPECT_EQ(seen.target, QByteArray("/fmi/data/v1/databases/Tessarin%20Test%2F2%3F%23/sessions"));
    EXPECT_EQ(seen.header("Authorization"), "Basic " + basicForm());
    EXPECT_EQ(seen.header("Content-Type"), QByteArray("application/json"));
    // Nothing is stored before the first log-in. An absent header and an empty one both compare
    // equal to an empty byte array here.
    EXPECT_EQ(seen.header("Cookie"), QByteArray());
    EXPECT_EQ(seen.body, QByteArray("{}"));

    // Two Set-Cookie headers, the second with a comma in its Expires date.
    const HttpHeaders cookies = service._cookieHeaders();
    ASSERT_EQ(cookies.size(), 1);
    EXPECT_EQ(cookies.first().first, QByteArray("Cookie"));
    // Just the name=value pairs survive, joined by "; " in order of arrival; Path, Expires and
    // other attributes are instructions to the client and don't go back to the server.
    EXPECT_EQ(cookies.first().second, QByteArray("X-FMS-Session=s3ss10n; lb=node-2"));
}

TEST(FileMakerService, LogInOutcomes)
{
    struct Case
    {
        const char *name;
        std::optional<PeerResponse> answer; // none: the double's own
        QString password;
        QString message; // empty: success
    };
    // A 200 status alone is no success: the token must be a non-empty text. One with a line break
    // is refused because it later goes into an Authorization header, where the break would begin a
    // header of its own. For error statuses the server's first message is shown when there is one,
    // otherwise a fallback that names the status, such as 503.
    const std::vector<Case> cases = {
        {"accepted", std::nullopt, FileMakerPeer::password, {}},
        {"wrong password", std::nullopt, "fout", "Invalid user account and/or password; please try again"},
        {"200 without token", PeerResponse::json(R"({"response":{},"messages":[]})"), FileMakerPeer::password,
         "Geen token ontvangen"},
        {"200 empty token", PeerResponse::json(R"({"response":{"token":""}})"), FileMakerPeer::password,
         "Geen token ontvangen"},
        {"200 token no text", PeerResponse::json(R"({"response":{"token":12}})"), FileMakerPeer::password,
         "Geen token ontvangen"},
        {"200 token with a line break", PeerResponse::json(R"({"response":{"token":"a\r\nX-Evil: 1"}})"),
         FileMakerPeer::password, "Geen token ontvangen"},
        {"200 not JSON", PeerResponse::text(200, "<html>"), FileMakerPeer::password, "Geen token ontvangen"},
        {"503 not JSON", PeerResponse::text(503, "down"), FileMakerPeer::password,
         "Authenticatie mislukt (503)"},
        {"500 without messages", PeerResponse::json(R"({"messages":[]})", 500), FileMakerPeer::password,
         "Authenticatie mislukt (500)"},
        {"500 with message",
         PeerResponse::json(FileMakerPeer::messageAnswer("802", "Unable to open file"), 500),
         FileMakerPeer::password, "Unable to open file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileMakerPeer peer;
        const QByteArray sessions = dbPath(peer.database) + "/sessions";
        // A fixed answer takes the place of the double's own password check for this path, so it
        // has to be in place before the log-in.
        if (c.answer)
            peer.fixed.insert(sessions, *c.answer);
        FileMakerService service(peer.server(), peer.database, shortTimeouts());
        try {
            const QString token = service.authenticate(FileMakerPeer::user, c.password);
            // Reaching this line means that a token came back, which is right only for the cases
            // with an empty message. The catch below covers the opposite: an expected success that
            // throws fails on comparing its text with the empty message.
            EXPECT_TRUE(c.message.isEmpty()) << token.toStdString();
        } catch (const FileMakerException &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // The Basic form is kept also when the log-in failed.
        const auto options = service._containerAuthOptions(QStringLiteral("t"));
        // The count is two or three, as a third variant is added when the answer also set cookies.
        // The assertion stops the test before at(1) could go out of range.
        ASSERT_GE(options.size(), 2);
        EXPECT_EQ(options.at(1).label, QStringLiteral("Basic"));
    }
}

TEST(FileMakerService, HangingLogInEndsAtTheLimitWithTheTransportError)
{
    FileMakerPeer peer;
    peer.fixed.insert(dbPath(peer.database) + "/sessions", PeerResponse::hang());
    FileMakerTimeouts timeouts;
    // Only this limit is lowered. The number returns in the message checked below, which shows
    // that the log-in used its own limit and not that of another call.
    timeouts.authenticate = 300ms;
    FileMakerService service(peer.server(), peer.database, timeouts);
    try {
        service.authenticate(FileMakerPeer::user, FileMakerPeer::password);
        FAIL() << "no time-out";
    } catch (const HttpTransportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("geen antwoord binnen 300 ms"));
    }
}

TEST(FileMakerService, UntrustedCertificateFailsTheLogIn)
{
    // Done first, so that the refusal below can't be put down to the test CA not being trusted
    // yet.
    TestTls::trustTestCa();
    // The handler would hand out a usable token, so if the certificate were accepted the log-in
    // would succeed and the test would fail.
    LoopbackHttpServer untrusted(
        [](const PeerRequest &) { return PeerResponse::json(R"({"response":{"token":"x"}})"); },
        TestTls::instance().untrusted);
    FileMakerService service(untrusted.hostAndPort(), QStringLiteral("Tessarin-Dravik"), shortTimeouts());
    EXPECT_THROW(service.authenticate(FileMakerPeer::user, FileMakerPeer::password), HttpTransportException);
    // The TLS handshake breaks off before any HTTP is sent, so the Basic form doesn't reach the
    // server.
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

TEST(FileMakerService, ServerMustBeAHostWithAnOptionalPort)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"records.example.com", true},      {"records.example.com:8443", true},
        {"127.0.0.1:4443", true},           {"", false},
        {"evil.com/path", false},           {"user@records.example.com", false},
        {"records.example.com?x=1", false}, {"records example.com", false},
        {"records.example.com#x", false},
    };
    for (const auto &[server, valid] : cases) {
        SCOPED_TRACE(server.toStdString());
        const FileMakerService service(server, QStringLiteral("db"));
        EXPECT_EQ(service._baseUrl().isValid(), valid);
    }
    // Plain http is for the loopback test double only.
    using T = FileMakerService::Transport;
    EXPECT_FALSE(FileMakerService("records.example.com", "db", {}, T::LoopbackHttp)._baseUrl().isValid());
    EXPECT_EQ(FileMakerService("127.0.0.1:8080", "db", {}, T::LoopbackHttp)._baseUrl().toEncoded(),
              QByteArray("http://127.0.0.1:8080/fmi/data/v1/databases/db"));
    FileMakerService bad(QStringLiteral("evil.com/x"), QStringLiteral("db"));
    // A bad server text comes to light at the first call, as the same exception type that a failed
    // connection gives, so callers need no separate handling for it.
    EXPECT_THROW(bad.authenticate(QStringLiteral("u"), QStringLiteral("p")), HttpTransportException);
    // The host is lowered in case, the port is kept, and the slash in the database name becomes
    // %2F and so stays inside one segment.
    EXPECT_EQ(
        FileMakerService(QStringLiteral("Records.Example.com:8443"), QStringLiteral("Tessarin Dravik/1"))
            ._baseUrl()
            .toEncoded(),
        QByteArray("https://records.example.com:8443/fmi/data/v1/databases/Tessarin%20Dravik%2F1"));
}

// --- searches ---

TEST(FileMakerService, FindRecordsRequestShape)
{
    Session s;
    const QString layout = QStringLiteral("module zonnestroom/oud?#");
    // The key is the plain layout name; the double has to decode the request path to find it. That
    // makes the round trip part of the test, next to the exact encoded target further down.
    s.peer.layouts.insert(layout, R"([{"fieldData":{"a":1},"recordId":"7","modId":"1"}])");
    const auto records = s.service.findRecords(
        s.token, layout,
        {{QStringLiteral("ID_rapport"), QStringLiteral("12")}, {QStringLiteral("Naam"), "a\"b é"}});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().recordId(), QStringLiteral("7"));

    ASSERT_EQ(s.peer.main.requests().size(), 1);
    const PeerRequest &seen = s.peer.main.requests().first();
    EXPECT_EQ(seen.method, QByteArray("POST"));
    EXPECT_EQ(seen.target, dbPath(s.peer.database) + "/layouts/module%20zonnestroom%2Foud%3F%23/_find");
    EXPECT_EQ(seen.header("Authorization"), "Bearer " + QByteArray(FileMakerPeer::token));
    EXPECT_EQ(seen.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(seen.header("Cookie"), QByteArray()); // the log-in set cookies; JSON requests carry none
    // The limit travels as text, "1000", not as a number. The comparison is byte for byte, so the
    // order of the members counts too: query stands before limit, which is not alphabetical.
    EXPECT_EQ(seen.body, QByteArray(R"({"query":[{"ID_rapport":"12","Naam":"a\"b é"}],"limit":"1000"})"));
}

TEST(FileMakerService, FindRecordsWithAnEmptyQuerySendsNothing)
{
    Session s;
    // Without criteria there is nothing to search for, so the result is empty straight away and no
    // request goes out.
    EXPECT_TRUE(s.service.findRecords(s.token, QStringLiteral("x"), {}).isEmpty());
    EXPECT_TRUE(s.peer.main.requests().isEmpty());
}

TEST(FileMakerService, SearchOutcomesByStatusAndCode)
{
    struct Case
    {
        const char *name;
        PeerResponse answer;
        int records; // -1: FileMakerException
        QString message;
    };
    const QByteArray hit = FileMakerPeer::dataAnswer(R"([{"fieldData":{"a":1}},{"fieldData":{"a":2}}])");
    // Code 401 in the messages is FileMaker's "no records match" and has nothing to do with HTTP
    // status 401. It gives an empty result with status 500 as well as 400, and as text as well as
    // number. A 404 is empty too, whatever its body. Other errors throw, with the server's message
    // or else a fallback naming layout and status. The answer with 100000 nested brackets must end
    // in that fallback as well, and not exhaust the stack.
    const std::vector<Case> cases = {
        {"200 with data", PeerResponse::json(hit), 2, {}},
        {"200 without data", PeerResponse::json(R"({"response":{},"messages":[{"code":"0"}]})"), 0, {}},
        {"200 data no list", PeerResponse::json(R"({"response":{"data":{}}})"), 0, {}},
        {"500 code 401",
         PeerResponse::json(FileMakerPeer::messageAnswer("401", "No records match"), 500),
         0,
         {}},
        {"400 code 401 as number",
         PeerResponse::json(R"({"messages":[{"code":401,"message":"x"}]})", 400),
         0,
         {}},
        {"404", PeerResponse::text(404, "nothing"), 0, {}},
        {"500 code 105", PeerResponse::json(FileMakerPeer::messageAnswer("105", "Layout is missing"), 500),
         -1, "Layout is missing"},
        {"500 not JSON", PeerResponse::text(500, "<html>"), -1, "Fout bij ophalen L 1 (500)"},
        {"502 JSON list", PeerResponse::json("[1,2]", 502), -1, "Fout bij ophalen L 1 (502)"},
        {"500 nested too deep", PeerResponse::json(QByteArray(100000, '[') + QByteArray(100000, ']'), 500),
         -1, "Fout bij ophalen L 1 (500)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case keeps the fixed answers of one case from reaching the next.
        Session s;
        s.peer.fixed.insert(dbPath(s.peer.database) + "/layouts/L%201/_find", c.answer);
        try {
            const auto records = s.service.findRecords(s.token, QStringLiteral("L 1"),
                                                       {{QStringLiteral("a"), QStringLiteral("1")}});
            EXPECT_EQ(records.size(), c.records);
        } catch (const FileMakerException &e) {
            EXPECT_EQ(c.records, -1);
            EXPECT_EQ(e.message(), c.message);
        }
        // findByEigenaar and findOne on the same answers.
        s.peer.fixed.insert(dbPath(s.peer.database) + "/layouts/moduleRapport/_find", c.answer);
        try {
            EXPECT_EQ(s.service.findByEigenaar(s.token, "5", "").size(), c.records);
        } catch (const FileMakerException &e) {
            EXPECT_EQ(c.records, -1);
            // The fallback text names the layout searched, so "Fout bij ophalen L 1 (500)" becomes
            // "Fout bij ophalen moduleRapport (500)". Server messages don't contain the layout
            // name and pass unchanged.
            EXPECT_EQ(e.message(), QString(c.message).replace("L 1", "moduleRapport"));
        }
        // Stands outside a try block on purpose: findOne turns the cases marked -1 into an empty
        // result just like those with 0 records, so an exception here fails the test.
        const auto one =
            s.service.findOne(s.token, QStringLiteral("L 1"), QStringLiteral("a"), QStringLiteral("1"));
        EXPECT_EQ(one.has_value(), c.records > 0);
    }
}

TEST(FileMakerService, HangingSearchEndsWithTheTransportError)
{
    Session s;
    s.peer.fixed.insert(dbPath(s.peer.database) + "/layouts/L/_find", PeerResponse::hang());
    FileMakerTimeouts timeouts = shortTimeouts();
    timeouts.findRecords = 250ms;
    timeouts.findOne = 250ms;
    // Limits are given at construction, hence a second service. It hasn't logged in itself; the
    // token from the session is enough for a search.
    FileMakerService service(s.peer.server(), s.peer.database, timeouts);
    try {
        service.findRecords(s.token, QStringLiteral("L"), {{QStringLiteral("a"), QStringLiteral("1")}});
        FAIL() << "no time-out";
    } catch (const HttpTransportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("geen antwoord binnen 250 ms"));
    }
    // findOne swallows server errors but not the transport's.
    EXPECT_THROW(service.findOne(s.token, QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("1")),
                 HttpTransportException);
}

TEST(FileMakerService, FindByEigenaarBodies)
{
    Session s;
    s.peer.layouts.insert(QStringLiteral("moduleRapport"), R"([{"fieldData":{"Datum":"01-02-2026"}}])");
    // The space and the zeros must arrive unchanged: the owner's number is handled as text,
    // neither trimmed nor turned into the number 42.
    s.service.findByEigenaar(s.token, QStringLiteral(" 0042"), QString());
    // With a report number both fields go into one query object, which FileMaker reads as "and".
    // An empty one, as in the call above, is left out altogether and isn't sent as an empty
    // criterion.
    s.service.findByEigenaar(s.token, QStringLiteral("42"), QStringLiteral("7"));
    ASSERT_EQ(s.peer.main.requests().size(), 2);
    for (const PeerRequest &seen : s.peer.main.requests())
        EXPECT_EQ(seen.target, dbPath(s.peer.database) + "/layouts/moduleRapport/_find");
    EXPECT_EQ(s.peer.main.requests().at(0).body,
              QByteArray(R"({"query":[{"ID_Eigenaar":" 0042"}],"limit":"100","sort":[{"fieldName":"Datum",)"
                         R"("sortOrder":"descend"}]})"));
    EXPECT_EQ(s.peer.main.requests().at(1).body,
              QByteArray(R"({"query":[{"ID_Eigenaar":"42","ID_rapport":"7"}],"limit":"100","sort":[{)"
                         R"("fieldName":"Datum","sortOrder":"descend"}]})"));
}

TEST(FileMakerService, FindOneAsksForAnExactMatchAndNeverThrows)
{
    Session s;
    // Both numbers are JSON numbers here and must come out as text, "12" and "3". The answer holds
    // two records although one was asked for; findOne takes the first.
    s.peer.layouts.insert(QStringLiteral("Objecten"),
                          R"([{"fieldData":{"ID":12},"recordId":3},{"fieldData":{}}])");
    // An empty value and "0" both count as no reference, so they return nothing before a request
    // is made.
    for (const QString &value : {QString(), QStringLiteral("0")})
        EXPECT_FALSE(s.service.findOne(s.token, QStringLiteral("Objecten"), QStringLiteral("ID"), value));
    EXPECT_TRUE(s.peer.main.requests().isEmpty());

    const auto found =
        s.service.findOne(s.token, QStringLiteral("Objecten"), QStringLiteral("ID"), QStringLiteral("12"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->recordId(), QStringLiteral("3"));
    EXPECT_EQ(found->field(QStringLiteral("ID")), QStringLiteral("12"));
    ASSERT_EQ(s.peer.main.requests().size(), 1);
    // The "==" asks for a match on the whole field content. Without it a search in a text field
    // also finds words that merely begin with the value, so 12 could bring up 123.
    EXPECT_EQ(s.peer.main.requests().first().body, QByteArray(R"({"query":[{"ID":"==12"}],"limit":"1"})"));

    // Missing layout, no match, an expired token: none, no exception.
    EXPECT_FALSE(
        s.service.findOne(s.token, QStringLiteral("Onbekend"), QStringLiteral("ID"), QStringLiteral("1")));
    // This layout exists but holds no records, unlike the unknown one above; both must give the
    // same empty result.
    s.peer.layouts.insert(QStringLiteral("Leeg"), "[]");
    EXPECT_FALSE(
        s.service.findOne(s.token, QStringLiteral("Leeg"), QStringLiteral("ID"), QStringLiteral("1")));
    EXPECT_FALSE(s.service.findOne(QStringLiteral("verlopen"), QStringLiteral("Objecten"),
                                   QStringLiteral("ID"), QStringLiteral("1")));
}

TEST(FileMakerService, SearchesRunSideBySide)
{
    Session s;
    s.peer.layouts.insert(QStringLiteral("L"), R"([{"fieldData":{"a":1}}])");
    // The double answers none until five wait together: one at a time would time out.
    s.peer.main.setGate(5);
    QList<QFuture<qsizetype>> futures;
    // The workers share one service and hold the session by reference, so it has to outlive them.
    // The loop below waits for every future before the session goes out of scope.
    for (int i = 0; i < 5; ++i) {
        futures << startWorker([&s, i] {
            return s.service
                .findRecords(s.token, QStringLiteral("L"), {{QStringLiteral("n"), QString::number(i)}})
                .size();
        });
    }
    for (auto &future : futures) {
        // Keeps this thread's events running in rounds of at most 20 ms instead of blocking, so
        // that work queued to this thread still gets its turn while the workers are busy.
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(future.result(), 1);
    }
    EXPECT_EQ(s.peer.main.maxInFlight(), 5);
}

// --- layouts ---

TEST(FileMakerService, ListLayoutsWalksFoldersInPlace)
{
    Session s;
    // Walked depth first: A is taken, the bare 7 skipped, the folder replaced by its contents B
    // and, one level deeper, B2, then C, for which isFolder is false. The entry without a name is
    // skipped. The last folder has no contents and adds nothing; its own name, leeg, is not a
    // layout.
    s.peer.layoutList =
        R"([{"name":"A"},7,{"isFolder":true,"folderLayoutNames":[{"name":"B"},)"
        R"({"isFolder":true,"folderLayoutNames":[{"name":"B2"}]}]},{"isFolder":false,"name":"C"},)"
        R"({"noname":1},{"isFolder":true,"name":"leeg"}])";
    EXPECT_EQ(s.service.listLayouts(s.token), QStringList({"A", "B", "B2", "C"}));
    ASSERT_EQ(s.peer.main.requests().size(), 1);
    const PeerRequest &seen = s.peer.main.requests().first();
    EXPECT_EQ(seen.method, QByteArray("GET"));
    EXPECT_EQ(seen.target, dbPath(s.peer.database) + "/layouts");
    EXPECT_EQ(seen.header("Authorization"), "Bearer " + QByteArray(FileMakerPeer::token));
    EXPECT_EQ(seen.header("Content-Type"), QByteArray());
    EXPECT_EQ(seen.header("Cookie"), QByteArray());
    EXPECT_TRUE(seen.body.isEmpty());

    const QByteArray path = dbPath(s.peer.database) + "/layouts";
    // The fixed answer now goes before layoutList for this path, and the later inserts replace it
    // in turn. Here 401 is the HTTP status, and unlike the "no records" code in a search it must
    // throw.
    s.peer.fixed.insert(path, PeerResponse::json(FileMakerPeer::messageAnswer("952", "Invalid token"), 401));
    try {
        s.service.listLayouts(s.token);
        FAIL();
    } catch (const FileMakerException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid token"));
    }
    s.peer.fixed.insert(path, PeerResponse::text(502, "bad gateway"));
    try {
        s.service.listLayouts(s.token);
        FAIL();
    } catch (const FileMakerException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fout bij ophalen layouts (502)"));
    }
    // A success without a layouts list counts as an empty list, not as an error.
    s.peer.fixed.insert(path, PeerResponse::json(R"({"response":{}})"));
    EXPECT_TRUE(s.service.listLayouts(s.token).isEmpty());
}

// --- records ---

TEST(FileMakerRecord, FromJsonTakesFieldsAndPortalRows)
{
    // The portal list holds a bare 5 between two rows, and the second portal is an object instead
    // of a list. Both are dropped without an error, which leaves one portal with two rows.
    const Json object = Json::parse(R"({"fieldData":{"Naam":"Kast 1","Aantal":3},"portalData":{
        "module_inspectie_zonnestroom":[{"recordId":"11","module_inspectie_zonnestroom::foto_1":"https://x/1"},5,
                                        {"module_inspectie_zonnestroom::foto_1":""}],
        "geen_lijst":{"a":1}},"recordId":42,"modId":"3"})");
    const FileMakerRecord record = FileMakerRecord::fromJson(object);
    EXPECT_EQ(record.recordId(), QStringLiteral("42"));
    EXPECT_EQ(record.field(QStringLiteral("Naam")), QStringLiteral("Kast 1"));
    ASSERT_EQ(record.portalData().size(), 1);
    const auto rows = record.portal(QStringLiteral("module_inspectie_zonnestroom"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).recordId(), QStringLiteral("11"));
    // The stored key still has its table name in front; the look-up finds it by the short name.
    EXPECT_EQ(rows.at(0).field(QStringLiteral("foto_1")), QStringLiteral("https://x/1"));
    // The row's recordId is available both through recordId() and as an ordinary field. A row
    // without one, like the second, gives an empty text.
    EXPECT_EQ(rows.at(0).field(QStringLiteral("recordId")), QStringLiteral("11"));
    EXPECT_EQ(rows.at(1).recordId(), QString());
    EXPECT_TRUE(rows.at(0).portalData().isEmpty());

    // Wrong types for fieldData and portalData, and even a value that isn't an object at all, give
    // an empty record instead of an exception.
    const FileMakerRecord empty =
        FileMakerRecord::fromJson(Json::parse(R"({"fieldData":[1],"portalData":[]})"));
    EXPECT_EQ(empty.recordId(), QString());
    EXPECT_TRUE(empty.fieldData().empty());
    EXPECT_TRUE(empty.portalData().isEmpty());
    EXPECT_TRUE(FileMakerRecord::fromJson(Json(5)).fieldData().empty());
}

TEST(FileMakerRecord, FieldLookUp)
{
    const FileMakerRecord record(QString(),
                                 Json::parse(R"({"id_rapport":"12","module_inspectie_zonnestroom::foto_1":"a",
        "foto_2":"b","Aantal":5,"Vermogen":5.0,"Spanning":230.5,"Klein":0.1,"Groot":1e21,"Leeg":null,"Ja":true,
        "Min":-3,"Lijst":[1,"x"],"ID_Rapport":"exact","Ruimte":"  tekst  ","Blanco":"   "})"));
    // An exact key wins. Failing that, case, outer spaces and the table name before "::" are
    // ignored, on the asked name as well as on the stored key: "andere_tabel::FOTO_1 " finds
    // module_inspectie_zonnestroom::foto_1 although the tables differ. ID_RAPPORT has no exact
    // key, and of the two candidates id_rapport is written first, hence 12. Values come out as
    // text: 5.0 loses its fraction, a list becomes compact JSON, and null can't be told from a
    // missing field.
    const std::vector<std::pair<QString, QString>> cases = {
        {"ID_Rapport", "exact"},
        {"ID_RAPPORT", "12"}, // first key in map order whose lower case matches
        {"foto_1", "a"},
        {"module_inspectie_zonnestroom::foto_2", "b"},
        {"andere_tabel::FOTO_1 ", "a"},
        {"Aantal", "5"},
        {"Vermogen", "5"},
        {"Spanning", "230.5"},
        {"Klein", "0.1"},
        {"Groot", "1e+21"},
        {"Leeg", ""},
        {"Ja", "true"},
        {"Min", "-3"},
        {"Lijst", "[1,\"x\"]"},
        {"Ontbreekt", ""},
        {"Ruimte", "  tekst  "},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(record.field(name), expected);
    }
    // Ontbreekt is missing and Blanco is all spaces, so both are passed over. Ruimte is returned
    // trimmed here, whereas field() gave it with its spaces, and Aantal isn't reached.
    EXPECT_EQ(record.firstField({"Ontbreekt", "Blanco", "Ruimte", "Aantal"}), QStringLiteral("tekst"));
    EXPECT_EQ(record.firstField({"Ontbreekt", "Blanco"}), QString());
    EXPECT_EQ(record.firstField({}), QString());
}

// --- cookies ---

TEST(FileMakerService, CookiesFromSetCookieHeaders)
{
    struct Case
    {
        const char *name;
        HttpHeaders headers;
        QByteArray cookie;
    };
    // A comma can separate two cookies or belong to a date. In "HttpOnly, B=2" a name=value pair
    // follows, so B starts a new cookie; in "Wed, 21 Oct 2026" none does, so the text stays part
    // of Expires. Attribute words don't become cookies even when they carry a value, as in
    // Secure=1. A repeated name takes the new value at its old place, so A=1, B=2, A=3 gives "A=3;
    // B=2". An empty value is kept as "A=".
    const std::vector<Case> cases = {
        {"two headers, comma in Expires",
         {{"Set-Cookie", "A=1; Path=/; HttpOnly"},
          {"Set-Cookie", "B=2; Expires=Wed, 21 Oct 2026 07:28:00 GMT"}},
         "A=1; B=2"},
        {"merged by Qt into one value",
         {{"set-cookie", "A=1; Path=/; HttpOnly\nB=2; Expires=Wed, 21 Oct 2026 07:28:00 GMT"}},
         "A=1; B=2"},
        {"one header, comma separated",
         {{"Set-Cookie", "A=1; Path=/; HttpOnly, B=2; Max-Age=60; SameSite=Lax"}},
         "A=1; B=2"},
        {"a cookie without attributes keeps its own value",
         {{"Set-Cookie", "A=1"}, {"Set-Cookie", "B=2; Path=/"}},
         "A=1; B=2"},
        {"later value replaces, place kept",
         {{"Set-Cookie", "A=1"}, {"Set-Cookie", "B=2"}, {"Set-Cookie", "A=3"}},
         "A=3; B=2"},
        {"attribute words only", {{"Set-Cookie", "Path=/; Domain=x; Secure=1"}}, ""},
        {"empty value", {{"Set-Cookie", "A=; Path=/"}}, "A="},
        {"none", {{"Content-Type", "text/html"}}, ""},
        {"empty header", {{"Set-Cookie", ""}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileMakerService service(QStringLiteral("records.example.com"), QStringLiteral("db"));
        HttpResponse response;
        response.status = 200;
        response.headers = c.headers;
        // Feeds the headers in directly, so the server name above is a mere placeholder and
        // nothing is sent.
        service._storeCookiesFrom(response);
        const HttpHeaders header = service._cookieHeaders();
        if (c.cookie.isEmpty()) {
            // With nothing stored the header is left out, rather than sent with an empty value.
            EXPECT_TRUE(header.isEmpty());
        } else {
            ASSERT_EQ(header.size(), 1);
            EXPECT_EQ(header.first().second, c.cookie);
        }
    }
}

// --- containers ---

TEST(FileMakerService, ImageTest)
{
    // Either the type or the first bytes can decide. An image type passes in any case of letters,
    // even with "<html>" as body, but not with an empty body. Without a type the start must be
    // complete: three bytes FF D8 FF pass and two don't, the eight-byte PNG signature passes and
    // seven of its bytes don't. The bare octet-stream type passes with a single byte FF, while
    // "abc" with a parameter behind that type is refused.
    const std::vector<std::tuple<QByteArray, QByteArray, bool>> cases = {
        {QByteArray(), "image/jpeg", false},
        {QByteArray("\xFF", 1), "application/octet-stream", true},
        {QByteArray("\xFF\xD8", 2), "", false},
        {QByteArray("\xFF\xD8\xFF", 3), "", true},
        {"<html>", "IMAGE/PNG", true},
        {"<html>", "text/html", false},
        {QByteArray::fromHex("89504e470d0a1a0a"), "", true},
        {QByteArray::fromHex("89504e470d0a1a"), "", false},
        {"abc", "application/octet-stream; charset=x", false},
    };
    for (const auto &[body, type, image] : cases) {
        SCOPED_TRACE(body.toHex().toStdString() + " " + type.toStdString());
        EXPECT_EQ(FileMakerService::_looksLikeContainerBytes(body, type), image);
    }
}

TEST(FileMakerService, OwnOriginOnly)
{
    const FileMakerService service(QStringLiteral("Records.Example.com"), QStringLiteral("db"));
    const std::vector<std::pair<QString, bool>> cases = {
        {"https://records.example.com/x", true},           {"HTTPS://RECORDS.EXAMPLE.COM:443/x", true},
        {"http://records.example.com/x", false},           {"https://records.example.com:8443/x", false},
        {"https://records.example.com.evil.com/x", false}, {"https://evil.com/x", false},
        {"https://u@records.example.com/x", false},        {"https://records.example.com@evil.com/x", false},
    };
    for (const auto &[url, own] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(service._isOwnOrigin(QUrl(url)), own);
    }
    const FileMakerService ported(QStringLiteral("records.example.com:8443"), QStringLiteral("db"));
    EXPECT_TRUE(ported._isOwnOrigin(QUrl(QStringLiteral("https://records.example.com:8443/x"))));
    // Once the server is given with port 8443, the default port of the same host is a different
    // origin.
    EXPECT_FALSE(ported._isOwnOrigin(QUrl(QStringLiteral("https://records.example.com/x"))));
}

TEST(FileMakerService, ContainerVariantsInOrder)
{
    FileMakerService fresh(QStringLiteral("records.example.com"), QStringLiteral("db"));
    // Before a log-in there is neither a Basic form nor a cookie to offer, so Bearer with the
    // given token is the only variant.
    const auto none = fresh._containerAuthOptions(QStringLiteral("tok"));
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first().label, QStringLiteral("Bearer"));
    EXPECT_EQ(none.first().headers,
              HttpHeaders({{"Accept", "image/*,*/*"}, {"Authorization", "Bearer tok"}}));

    Session s;
    const auto options = s.service._containerAuthOptions(QStringLiteral("tok"));
    // The order matters, since a fetch tries the variants from first to last. The cookie goes
    // along with each of them; the third drops Authorization and relies on the cookie alone.
    // Headers are compared as an ordered list.
    ASSERT_EQ(options.size(), 3);
    const QByteArray cookie = "X-FMS-Session=s3ss10n; lb=node-2";
    EXPECT_EQ(options.at(0).label, QStringLiteral("Bearer"));
    EXPECT_EQ(options.at(0).headers,
              HttpHeaders({{"Accept", "image/*,*/*"}, {"Authorization", "Bearer tok"}, {"Cookie", cookie}}));
    EXPECT_EQ(options.at(1).label, QStringLiteral("Basic"));
    EXPECT_EQ(options.at(1).headers, HttpHeaders({{"Accept", "image/*,*/*"},
                                                  {"Authorization", "Basic " + basicForm()},
                                                  {"Cookie", cookie}}));
    EXPECT_EQ(options.at(2).label, QStringLiteral("Cookie"));
    EXPECT_EQ(options.at(2).headers, HttpHeaders({{"Accept", "image/*,*/*"}, {"Cookie", cookie}}));
}

TEST(FileMakerService, ContainerRelativeRedirectCarriesTheNewCookie)
{
    Session s;
    // The path is resolved against the root of the server and not against the database URL, as the
    // first target below shows. The first answer redirects and sets a cookie as well.
    EXPECT_EQ(s.service.fetchContainerBytes(s.token, QStringLiteral("/Streaming/foto.jpg")),
              FileMakerPeer::jpeg());
    const auto &seen = s.peer.main.requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).method, QByteArray("GET"));
    EXPECT_EQ(seen.at(0).target, QByteArray("/Streaming/foto.jpg"));
    EXPECT_EQ(seen.at(0).header("Accept"), QByteArray("image/*,*/*"));
    EXPECT_EQ(seen.at(0).header("Authorization"), "Bearer " + QByteArray(FileMakerPeer::token));
    EXPECT_EQ(seen.at(0).header("Cookie"), QByteArray("X-FMS-Session=s3ss10n; lb=node-2"));
    EXPECT_EQ(seen.at(1).target, QByteArray("/Streaming/foto.jpg?RCType=EmbeddedRCFileProcessor"));
    EXPECT_EQ(seen.at(1).header("Authorization"), "Bearer " + QByteArray(FileMakerPeer::token));
    // The cookie from the redirect is stored before the next request is built and comes after the
    // two from the log-in. Without it the second request would go out with the old cookies alone.
    EXPECT_EQ(seen.at(1).header("Cookie"),
              QByteArray("X-FMS-Session=s3ss10n; lb=node-2; X-FMS-Streaming=str3am"));
}

TEST(FileMakerService, ContainerOutcomes)
{
    struct Case
    {
        const char *path;
        bool bytes;
        QStringList authorizations; // what the records system saw, in order ("" for none)
    };
    const QString bearer = QStringLiteral("Bearer ") + FileMakerPeer::token;
    const QString basic = QStringLiteral("Basic ") + QString::fromLatin1(basicForm());
    // A refusal moves on to the next variant: bearer.jpg succeeds with Basic as the second, while
    // refused runs through all three, the last without Authorization. Other outcomes end the
    // attempt after one variant, among them a page that isn't an image, an unknown path and a
    // time-out. Each followed redirect sends its header again, so a chain with five redirects
    // shows six entries.
    const std::vector<Case> cases = {
        {"/Streaming/bearer.jpg", true, {bearer, basic}},
        {"/Streaming/page.html", false, {bearer}},
        {"/Streaming/refused", false, {bearer, basic, ""}},
        {"/Streaming/octet", true, {bearer}},
        {"/Streaming/ffd8", false, {bearer}},
        {"/Streaming/png", true, {bearer}},
        {"/Streaming/onbekend", false, {bearer}},
        {"/Streaming/hang", false, {bearer}},
        // Five redirects followed, the sixth answer is the result.
        {"/Streaming/chain/0", false, {bearer, bearer, bearer, bearer, bearer, bearer}},
        {"/Streaming/chain/1", true, {bearer, bearer, bearer, bearer, bearer, bearer}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Session s;
        FileMakerTimeouts timeouts = shortTimeouts();
        timeouts.containerSend = 300ms;
        // The short send limit needs a service of its own, and that one has to log in as well, or
        // it would lack the Basic form and the cookies for the second and third variant. The
        // session's token still fits, because the double hands out the same one at each log-in.
        FileMakerService service(s.peer.server(), s.peer.database, timeouts);
        service.authenticate(FileMakerPeer::user, FileMakerPeer::password);
        s.peer.main.clearRequests();
        const auto bytes = service.fetchContainerBytes(s.token, QString::fromLatin1(c.path));
        // Failure shows as an empty result in every case, the hanging one included; an exception
        // would fail the test.
        EXPECT_EQ(bytes.has_value(), c.bytes);
        QStringList seen;
        for (const PeerRequest &request : s.peer.main.requests())
            seen << QString::fromLatin1(request.header("Authorization"));
        EXPECT_EQ(seen, c.authorizations);
    }
}

TEST(FileMakerService, ContainerRedirectCount)
{
    Session s;
    const QUrl start(QStringLiteral("https://%1/Streaming/chain/0").arg(s.peer.server()));
    // Called without headers, so this measures the following of redirects apart from the choice of
    // log-in variant.
    const auto stopped = s.service._getContainerResponse(start, {});
    EXPECT_EQ(stopped.statusCode, 302);
    EXPECT_EQ(stopped.redirects, 5);
    // The final address is that of the last request made, not the one its answer points to: from
    // step 0, five redirects lead to step 5, whose own 302 is handed back unfollowed.
    EXPECT_EQ(stopped.finalUrl.path(), QStringLiteral("/Streaming/chain/5"));
    // Starting one step further on, the fifth redirect reaches the image, so the limit allows
    // exactly five.
    const auto landed = s.service._getContainerResponse(start.resolved(QUrl("/Streaming/chain/1")), {});
    EXPECT_EQ(landed.statusCode, 200);
    EXPECT_EQ(landed.redirects, 5);
    EXPECT_EQ(landed.bytes, FileMakerPeer::jpeg());
}

TEST(FileMakerService, CredentialsNeverLeaveTheRecordsSystem)
{
    Session s;
    const QString otherUrl = s.peer.other.baseUrl().toString() + QStringLiteral("/foto.jpg");
    struct Case
    {
        QString url;
        bool bytes;
        int otherRequests;
    };
    const std::vector<Case> cases = {
        {"/Streaming/to-other", true, 1},                          // redirect to another https origin
        {otherUrl, true, 1},                                       // container address elsewhere
        {"@" + s.peer.other.hostAndPort() + "/foto.jpg", true, 1}, // glued after the host
        {"/Streaming/to-plain", false, 0},                         // redirect to plain http: not followed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        s.peer.main.clearRequests();
        s.peer.other.clearRequests();
        EXPECT_EQ(s.service.fetchContainerBytes(s.token, c.url).has_value(), c.bytes);
        ASSERT_EQ(s.peer.other.requests().size(), c.otherRequests);
        // Checks every request the other server received, after the count above has made sure that
        // the expected one is there.
        for (const PeerRequest &request : s.peer.other.requests()) {
            EXPECT_EQ(request.header("Authorization"), QByteArray());
            EXPECT_EQ(request.header("Cookie"), QByteArray());
        }
    }
    // This server's list isn't cleared between the cases, so the check covers all four.
    EXPECT_TRUE(s.peer.plain.requests().isEmpty());
    EXPECT_EQ(s.peer.main.requests().size(), 1); // the redirect to http, answered once, no other variant
}

TEST(FileMakerService, NoSecretInAnyLogLineOrMessage)
{
    // Switches on the detailed lines of the program and of Qt's network code too, since those are
    // the likeliest to print headers. The rules hold for the whole process and are therefore
    // withdrawn after the capture.
    QLoggingCategory::setFilterRules(QStringLiteral("rovelin.*=true\nqt.network.*=true"));
    QStringList texts;
    {
        LogCapture log;
        FileMakerPeer peer;
        FileMakerService service(peer.server(), peer.database, shortTimeouts());
        try {
            // The wrong password makes the log-in fail, so that its error text joins the lines to
            // be searched.
            service.authenticate(FileMakerPeer::user, QStringLiteral("fout"));
        } catch (const AppException &e) {
            texts << e.message();
        }
        const QString token = service.authenticate(FileMakerPeer::user, FileMakerPeer::password);
        peer.layouts.insert(QStringLiteral("L"), R"([{"fieldData":{"a":1}}])");
        service.findRecords(token, QStringLiteral("L"), {{QStringLiteral("a"), QStringLiteral("1")}});
        service.findOne(token, QStringLiteral("Onbekend"), QStringLiteral("a"), QStringLiteral("1"));
        try {
            service.listLayouts(QStringLiteral("verkeerd"));
        } catch (const AppException &e) {
            texts << e.message();
        }
        // The three fetches take different paths through the log: a second variant after a
        // refusal, a redirect to another server, and a run through all variants.
        service.fetchContainerBytes(token, QStringLiteral("/Streaming/bearer.jpg"));
        service.fetchContainerBytes(token, QStringLiteral("/Streaming/to-other"));
        service.fetchContainerBytes(token, QStringLiteral("/Streaming/refused"));
        texts << log.lines();
        // With nothing captured, the search below would pass without having checked a single log
        // line.
        EXPECT_FALSE(log.lines().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
    const QString password = QString::fromUtf8(FileMakerPeer::password);
    // The encoded form is listed next to the password because a search for the plain text wouldn't
    // find it. The last entry is the value of the session cookie.
    for (const QString &secret : {password, QString::fromLatin1(basicForm()),
                                  QString::fromLatin1(FileMakerPeer::token), QStringLiteral("s3ss10n")}) {
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
}

// --- connection preferences ---

TEST(FileMakerPrefs, DefaultsAndSaving)
{
    ScopedFakePlatform platform;
    FakePreferences &preferences = platform.preferences();
    // Loaded from a store without entries, so what follows are the defaults: a database name, and
    // empty texts for the rest.
    FileMakerPrefs prefs = FileMakerPrefs::load(preferences);
    EXPECT_EQ(prefs.database, QStringLiteral("Tessarin-Dravik"));
    EXPECT_EQ(prefs.idEigenaar, QString());
    EXPECT_EQ(prefs.idRapport, QString());
    EXPECT_EQ(prefs.username, QString());
    EXPECT_FALSE(FileMakerPrefs::defaultServer().isEmpty());
    // The built-in server must pass the same host check as one that is typed in, or every call
    // would fail before anything is sent.
    EXPECT_TRUE(FileMakerService(FileMakerPrefs::defaultServer(), prefs.database)._baseUrl().isValid());

    FileMakerPrefs::_saveCredentialPrefs(preferences, "Andere DB", "42", "", "piet");
    // Four writes for four values: the empty report number is stored as well and not skipped, so
    // it overwrites an earlier one.
    EXPECT_EQ(preferences.writes(), 4);
    prefs = FileMakerPrefs::load(preferences);
    EXPECT_EQ(prefs.database, QStringLiteral("Andere DB"));
    EXPECT_EQ(prefs.idEigenaar, QStringLiteral("42"));
    EXPECT_EQ(prefs.idRapport, QString());
    EXPECT_EQ(prefs.username, QStringLiteral("piet"));
    // Loading gives an empty text both for a missing key and for a stored empty one, so the store
    // itself is asked whether fm_id_rapport was written.
    for (const char *key : {"fm_database", "fm_id_eigenaar", "fm_id_rapport", "fm_username"})
        EXPECT_TRUE(preferences.value(QLatin1String(key)).isValid()) << key;
}
