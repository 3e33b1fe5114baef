/*
 * Answers Data API requests from fields the test can change between requests. The main server
 * hands each request to _handle(), which tries the fixed answers, then container paths, then the
 * database prefix, the log-in, the token check and at last the layout list and searches. The order
 * matters: each stage relies on the ones before it having returned. The other two servers share no
 * state with it and answer a picture whatever is asked.
 */
#include "peers/file_maker_peer.h"

#include "peers/test_tls.h"

namespace {

const QByteArray kPrefix = "/fmi/data/v1/databases/";

PeerResponse withHeaders(PeerResponse response, QList<QPair<QByteArray, QByteArray>> headers)
{
    response.headers = std::move(headers);
    return response;
}

PeerResponse image()
{
    return {200, FileMakerPeer::jpeg(), "image/jpeg"};
}

// The Location comes first, followed by the caller's headers, such as a cookie set along with the
// redirect.
PeerResponse redirect(const QByteArray &location, QList<QPair<QByteArray, QByteArray>> more = {})
{
    more.prepend({"Location", location});
    return withHeaders({302, {}, "text/html"}, more);
}

} // namespace

QByteArray FileMakerPeer::jpeg()
{
    return QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
}

QByteArray FileMakerPeer::png()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
}

// dataList goes in unchanged and must be valid JSON. The counts stay 1 however many records it
// holds.
QByteArray FileMakerPeer::dataAnswer(const QByteArray &dataList)
{
    return R"({"response":{"dataInfo":{"database":"x","layout":"x","table":"x","totalRecordCount":1,)"
           R"("foundCount":1,"returnedCount":1},"data":)" +
           dataList + R"(},"messages":[{"code":"0","message":"OK"}]})";
}

// Neither argument is escaped, so a quote or backslash in it must already be in JSON form.
QByteArray FileMakerPeer::messageAnswer(const QByteArray &code, const QByteArray &message)
{
    return R"({"response":{},"messages":[{"code":")" + code + R"(","message":")" + message + R"("}]})";
}

// An empty optional makes the main server plain HTTP; the second server uses TLS in both cases.
// The main handler looks the fields up through this on each request, so a test may set them after
// construction.
FileMakerPeer::FileMakerPeer(bool plainHttp)
    : main([this](const PeerRequest &r) { return _handle(r); },
           plainHttp ? std::nullopt : std::optional<PeerTls>(TestTls::instance().server)),
      other([](const PeerRequest &) { return image(); }, TestTls::instance().server),
      plain([](const PeerRequest &) { return image(); })
{
    TestTls::trustTestCa();
    layoutList = R"([{"name":"moduleRapport"},{"name":"Bevindingen","isFolder":true,"folderLayoutNames":[)"
                 R"({"name":"module_bevinding"},{"name":"module zonnestroom"}]},{"name":"Objecten"}])";
}

PeerResponse FileMakerPeer::_handle(const PeerRequest &request)
{
    const QByteArray path = request.rawPath();
    // Comes before the log-in and token checks, so a test can replace those answers too.
    if (fixed.contains(path))
        return fixed.value(path);
    if (path.startsWith("/Streaming/"))
        return _container(request);

    // Compared still encoded, as the client sent it. The slash after the name keeps out a longer
    // database name that merely begins with this one.
    const QByteArray base = kPrefix + QUrl::toPercentEncoding(database);
    if (!path.startsWith(base + '/'))
        return {404, messageAnswer("802", "Unable to open file")};
    const QByteArray rest = path.mid(base.size());

    if (rest == "/sessions" && request.method == "POST") {
        const QByteArray expected = "Basic " + (QByteArray(user) + ':' + QByteArray(password)).toBase64();
        if (request.header("Authorization") != expected)
            return {401, messageAnswer("212", "Invalid user account and/or password; please try again")};
        // Two entries of the same name give two separate Set-Cookie lines.
        return withHeaders(PeerResponse::json(R"({"response":{"token":")" + QByteArray(token) +
                                              R"("},"messages":[{"code":"0","message":"OK"}]})"),
                           {{"Set-Cookie", loginCookie1}, {"Set-Cookie", loginCookie2}});
    }

    // Log-in has returned above, so from here on a request needs the token it handed out.
    if (request.header("Authorization") != "Bearer " + QByteArray(token))
        return {401, messageAnswer("952", "Invalid FileMaker Data API token (*)")};

    if (rest == "/layouts" && request.method == "GET")
        return PeerResponse::json(R"({"response":{"layouts":)" + layoutList +
                                  R"(},"messages":[{"code":"0","message":"OK"}]})");

    if (rest.startsWith("/layouts/") && rest.endsWith("/_find") && request.method == "POST") {
        // Cuts off "/layouts/" (9) and "/_find" (6): of the 35 characters in
        // "/layouts/module%20zonnestroom/_find" the middle 20 remain and decode to "module
        // zonnestroom".
        const QByteArray encoded = rest.mid(9, rest.size() - 9 - 6);
        // Tested before decoding: a bare slash is refused, while one sent as %2F belongs to the
        // layout name.
        if (encoded.contains('/'))
            return {404, messageAnswer("-1", "Unknown error")};
        const QString layout = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
        if (onFind) {
            if (auto answer = onFind(layout, request.body))
                return *answer;
        }
        if (!layouts.contains(layout))
            return {500, messageAnswer("105", "Layout is missing")};
        const QByteArray data = layouts.value(layout);
        if (data.trimmed() == "[]")
            return {500, messageAnswer("401", "No records match the request")};
        return PeerResponse::json(dataAnswer(data));
    }
    return {404, messageAnswer("3", "Command is unavailable")};
}

PeerResponse FileMakerPeer::_container(const PeerRequest &request)
{
    const QByteArray path = request.rawPath();
    const QByteArray authorization = request.header("Authorization");
    if (path == "/Streaming/foto.jpg") {
        // rawPath() leaves out the query, so the redirected request lands here again, now with the
        // cookie, and gets the picture.
        if (request.header("Cookie").contains("X-FMS-Streaming=str3am"))
            return image();
        return redirect("foto.jpg?RCType=EmbeddedRCFileProcessor", {{"Set-Cookie", streamingCookie}});
    }
    if (path == "/Streaming/bearer.jpg") {
        if (authorization.startsWith("Bearer "))
            return {401, messageAnswer("952", "Invalid FileMaker Data API token (*)")};
        if (authorization.startsWith("Basic "))
            return image();
        return {403, {}, "text/plain"};
    }
    if (path == "/Streaming/page.html")
        return {200, "<html><body>Aanmelden</body></html>", "text/html"};
    if (path.startsWith("/Streaming/chain/")) {
        // The prefix has 17 characters. From chain/1 a client follows five redirects, to 2, 3, 4,
        // 5 and 6, before the picture; text that is no number counts as 0.
        const int n = path.mid(17).toInt();
        if (n < 6)
            return redirect("/Streaming/chain/" + QByteArray::number(n + 1));
        return image();
    }
    if (path == "/Streaming/hang")
        return PeerResponse::hang();
    if (path == "/Streaming/refused")
        return {401, {}, "text/plain"};
    if (path == "/Streaming/to-other")
        return redirect(other.baseUrl().toEncoded() + "/foto.jpg");
    if (path == "/Streaming/to-plain")
        return redirect(plain.baseUrl().toEncoded() + "/foto.jpg");
    if (path == "/Streaming/octet")
        return {200, QByteArray("\xFF", 1), "application/octet-stream"};
    // An empty type makes the server leave out the Content-Type line, so the client has the bytes
    // alone to go by.
    if (path == "/Streaming/ffd8")
        return {200, QByteArray("\xFF\xD8", 2), QByteArray()};
    if (path == "/Streaming/png")
        return {200, png(), QByteArray()};
    return {404, {}, "text/plain"};
}
