#include "peers/loopback_http_server.h"
#include "peers/test_tls.h"
#include "services/exchange/http_client.h"
#include "support/library_english.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace std::chrono_literals;

TEST(HttpClient, ErrorStatusesComeBackAsResponses)
{
    LoopbackHttpServer server([](const PeerRequest &request) {
        if (request.rawPath() == "/missing")
            return PeerResponse::text(404, "nothing here");
        if (request.rawPath() == "/busy")
            return PeerResponse::text(503, "later");
        return PeerResponse::json("{}");
    });
    const HttpClient client(2s);
    const std::vector<std::pair<QString, int>> cases = {{"/missing", 404}, {"/busy", 503}, {"/", 200}};
    for (const auto &[path, status] : cases) {
        SCOPED_TRACE(path.toStdString());
        const HttpResponse response = client.get(HttpAddresses::endpoint(server.baseUrl(), path));
        EXPECT_EQ(response.status, status);
    }
    // The body of an error answer must survive as well, since callers may need the server's
    // explanation next to the status.
    EXPECT_EQ(client.get(HttpAddresses::endpoint(server.baseUrl(), "/missing")).body,
              QByteArray("nothing here"));
}

TEST(HttpClient, SendsMethodHeadersAndBody)
{
    LoopbackHttpServer server([](const PeerRequest &) { return PeerResponse::json("{\"ok\":true}"); });
    const HttpClient client(2s);
    // The query is given as plain pairs and must arrive percent-encoded: the space becomes %20,
    // and &, = and + inside the value become %26, %3D and %2B. Left as they are, they would split
    // the value or be read as a space.
    const HttpResponse response = client.send(
        "PATCH", HttpAddresses::endpoint(server.baseUrl(), "/doc", {{"a b", "c&d=e+f"}, {"z", "1"}}),
        {{"Authorization", "Bearer xyz"}, {"Content-Type", "application/json"}}, "{\"x\":1}");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.header("content-type"), QByteArray("application/json"));
    // Stops the test here when nothing arrived, because first() on an empty list is not allowed.
    ASSERT_EQ(server.requests().size(), 1);
    const PeerRequest &seen = server.requests().first();
    EXPECT_EQ(seen.method, QByteArray("PATCH"));
    EXPECT_EQ(seen.target, QByteArray("/doc?a%20b=c%26d%3De%2Bf&z=1"));
    EXPECT_EQ(seen.header("Authorization"), QByteArray("Bearer xyz"));
    EXPECT_EQ(seen.body, QByteArray("{\"x\":1}"));
}

// A peer that keeps sending a byte now and then and never finishes: an inactivity limit would
// never fire, the wall-clock limit must.
TEST(HttpClient, TimeLimitCountsTheWholeRequest)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    // The server lives on the test's own thread, so this lambda runs only because the client lets
    // events through while it waits for the answer.
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        // At one byte per 20 ms the promised 100000 bytes would take some 2000 seconds, so only
        // the 400 ms limit can end this request.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        // The socket owns the timer, so the dripping stops when the socket is destroyed.
        auto *drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        drip->start(20);
    });
    const HttpClient client(400ms);
    try {
        client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())));
        FAIL() << "no time-out";
    } catch (const HttpTransportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("geen antwoord binnen 400 ms"));
    }
}

TEST(HttpClient, AnswersPastTheSizeBoundAreRefused)
{
    LoopbackHttpServer server([](const PeerRequest &) { return PeerResponse::json(QByteArray(5000, 'a')); });
    const HttpClient client(2s, 1000);
    EXPECT_THROW(client.get(server.baseUrl()), HttpTransportException);
    // The same 5000 bytes pass under a bound of 10000, which shows that the bound of 1000 caused
    // the refusal and not the answer itself.
    const HttpClient roomy(2s, 10000);
    EXPECT_EQ(roomy.get(server.baseUrl()).body.size(), 5000);
}

TEST(HttpClient, NoConnectionIsATransportFailure)
{
    quint16 port = 0;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of this block,
        // which leaves a port number where nobody listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        port = probe.serverPort();
    }
    const HttpClient client(2s);
    try {
        client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        FAIL() << "no failure";
    } catch (const HttpTransportException &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(HttpClient, RedirectsCanBeLeftUnfollowed)
{
    LoopbackHttpServer server([](const PeerRequest &request) {
        if (request.rawPath() == "/start") {
            PeerResponse moved{302, {}, "text/plain"};
            moved.headers = {{"Location", "/end"}, {"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2"}};
            return moved;
        }
        return PeerResponse::json("{\"end\":true}");
    });
    const HttpClient client(2s);
    HttpRequestOptions manual;
    manual.followRedirects = false;
    const HttpResponse stopped =
        client.send("GET", HttpAddresses::endpoint(server.baseUrl(), "/start"), {}, {}, manual);
    EXPECT_EQ(stopped.status, 302);
    EXPECT_EQ(stopped.header("location"), QByteArray("/end"));
    // Qt merges the two Set-Cookie headers; headerValues hands them back one by one.
    EXPECT_EQ(stopped.headerValues("set-cookie"), QList<QByteArray>({"a=1; Path=/", "b=2"}));
    // One recorded request means the Location was reported but not fetched.
    EXPECT_EQ(server.requests().size(), 1);

    const HttpResponse followed = client.get(HttpAddresses::endpoint(server.baseUrl(), "/start"));
    EXPECT_EQ(followed.status, 200);
    // One request from the unfollowed call plus /start and /end from this one makes three, so
    // index 2 below is the redirected request.
    ASSERT_EQ(server.requests().size(), 3);
    // No cookie jar: the cookie of the first answer is not sent on.
    EXPECT_EQ(server.requests().at(2).header("Cookie"), QByteArray());
}

// Headers come at once, the body never: the body's own limit ends the request.
TEST(HttpClient, BodyHasItsOwnLimit)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        // Promises ten bytes and sends two, so the headers are complete while the body stays open.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab");
    });
    const HttpClient client(10s);
    HttpRequestOptions options;
    // Three limits differ on purpose: 10 s on the client, 5 s for this request, 300 ms for its
    // body. The number in the message tells which one ended the wait.
    options.timeout = 5s;
    options.bodyTimeout = 300ms;
    try {
        client.send("GET", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())), {}, {},
                    options);
        FAIL() << "no time-out";
    } catch (const HttpTransportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("geen antwoord binnen 300 ms"));
    }
}

// A request that gets no answer says why in Dutch, not in the toolkit's English.
TEST(HttpClient, TransportFailuresAreSaidInDutch)
{
    // The test CA has to be trusted before the requests: otherwise the wrong-name case would fail
    // on its issuer instead of its name, and the last request would fail too.
    TestTls::trustTestCa();
    const auto ok = [](const PeerRequest &) { return PeerResponse::json("{}"); };
    LoopbackHttpServer selfSigned(ok, TestTls::instance().untrusted);
    LoopbackHttpServer signedForTheIp(ok, TestTls::instance().server);
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        closedPort = probe.serverPort();
    }
    QUrl byName = signedForTheIp.baseUrl();
    // Same server, port and certificate as the last check of this test; only the host name
    // differs, so the name is the sole reason for refusal.
    byName.setHost(QStringLiteral("localhost"));
    const struct
    {
        const char *name;
        QUrl url;
        QString message;
    } cases[] = {
        {"self-signed certificate", selfSigned.baseUrl(),
         "de beveiligde verbinding kon niet worden opgezet: het certificaat van de server is door de server "
         "zelf ondertekend en wordt niet vertrouwd"},
        {"certificate of another name", byName,
         "de beveiligde verbinding kon niet worden opgezet: het certificaat hoort niet bij deze server"},
        {"nobody listening", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)),
         "de server weigert de verbinding"},
    };
    const HttpClient client(5s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            client.get(c.url);
            ADD_FAILURE() << "no failure";
        } catch (const HttpTransportException &e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_FALSE(hasLibraryEnglish(e.message())) << e.message().toStdString();
        }
    }
    // The trusted server with its own name answers.
    EXPECT_EQ(client.get(signedForTheIp.baseUrl()).status, 200);
}
