#pragma once

// Test double of the records system's FileMaker Data API on 127.0.0.1 over HTTPS (a certificate
// from the test CA, which it makes trusted). It answers in the Data API's own shapes: log-in
// with session cookies, searches with field and portal data, no match (500 with code "401"),
// a missing layout, the layout list with folders, and container downloads behind the paths
// listed below. Beside it run a second HTTPS server (another origin) and a plain HTTP server,
// for addresses and redirects that leave the records system. All three record every request.

#include "peers/loopback_http_server.h"

#include <QMap>
#include <functional>
#include <optional>

class FileMakerPeer
{
public:
    static constexpr const char *user = "inspecteur";
    static constexpr const char *password = "Geheim:wacht woord!";
    static constexpr const char *token = "6f1c0d2e9b7a4c3f8e5d";
    // Set by the log-in: a session cookie with attributes, and one whose Expires holds a comma.
    static constexpr const char *loginCookie1 = "X-FMS-Session=s3ss10n; Path=/; Secure; HttpOnly";
    static constexpr const char *loginCookie2 = "lb=node-2; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Path=/";
    static constexpr const char *streamingCookie = "X-FMS-Streaming=str3am; Path=/Streaming; HttpOnly";

    // Container paths on the records system (all answer GET):
    //   /Streaming/foto.jpg       without its cookie a relative 302 that sets it; with it the JPEG
    //   /Streaming/bearer.jpg     401 to a Bearer token, the JPEG to Basic, 403 to anything else
    //   /Streaming/page.html      200 with an HTML page
    //   /Streaming/chain/N        302 to /Streaming/chain/N+1 while N < 6; /Streaming/chain/6 the JPEG
    //   /Streaming/hang           never answers
    //   /Streaming/refused        401 to everything
    //   /Streaming/to-other       302 to the second HTTPS server's /foto.jpg
    //   /Streaming/to-plain       302 to the plain HTTP server's /foto.jpg
    //   /Streaming/octet          200, one byte FF as application/octet-stream
    //   /Streaming/ffd8           200, the two bytes FF D8 without a type
    //   /Streaming/png            200, a PNG signature without a type
    // The other two servers answer the JPEG on every path.
    static QByteArray jpeg();
    static QByteArray png();

    // plainHttp: the records system itself over plain http (for the command-line tool, which
    // does not trust the test CA).
    explicit FileMakerPeer(bool plainHttp = false);

    // "127.0.0.1:<port>" of the records system, as a user would type the server.
    QString server() const { return main.hostAndPort(); }

    // The database the double serves; other names get 404 with code "802".
    QString database = QStringLiteral("Tessarin-Dravik");
    // Layout (decoded name) to the "data" list of its searches, as JSON text; "[]" gives no match.
    // A layout not listed is missing (500, code "105").
    QMap<QString, QByteArray> layouts;
    // The "layouts" list of the layout list, as JSON text.
    QByteArray layoutList;
    // Answers by raw path (method ignored) that replace the double's own.
    QMap<QByteArray, PeerResponse> fixed;
    // Asked first for every search (layout decoded, the request body); none: the double's own.
    std::function<std::optional<PeerResponse>(const QString &layout, const QByteArray &body)> onFind;

    // Data API bodies.
    static QByteArray dataAnswer(const QByteArray &dataList);
    static QByteArray messageAnswer(const QByteArray &code, const QByteArray &message);

    LoopbackHttpServer main;
    LoopbackHttpServer other;
    LoopbackHttpServer plain;

private:
    PeerResponse _handle(const PeerRequest &request);
    PeerResponse _container(const PeerRequest &request);
};
