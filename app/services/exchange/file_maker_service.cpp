/*
 * Talks to the FileMaker Data API over HTTP and gathers one report, with its related records and
 * photos, into a single result. authenticate comes first: it yields the token that callers pass to
 * the other requests and leaves the Basic credentials and cookies that container downloads also
 * use. JSON answers pass through _parseBody and become FileMakerRecord objects. fetchImportData
 * runs its first searches side by side, then does the steps that depend on their records one after
 * another on the calling thread. The cookies and Basic credentials are shared state, read and
 * written under m_mutex.
 */
#include "services/exchange/file_maker_service.h"

#include "services/exchange/file_maker_import_result.h"
#include "utils/worker_start.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThreadPool>

#include <cmath>
#include <exception>

// The category starts at info level, so the qCDebug lines below stay silent until a logging rule
// enables debug output for it.
Q_LOGGING_CATEGORY(lcFileMaker, "rovelin.filemaker", QtInfoMsg)

namespace {

// 64 MiB, or 67,108,864 bytes. One client serves the whole service, so the bound has to leave room
// for photos as well as for JSON answers.
constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;
// Data API answers are shallow; anything nested deeper is not one of them.
constexpr int kMaxJsonDepth = 64;

const QByteArray kAuthorization = QByteArrayLiteral("Authorization");
const QByteArray kCookie = QByteArrayLiteral("Cookie");
const QByteArray kAccept = QByteArrayLiteral("Accept");
const QByteArray kContainerAccept = QByteArrayLiteral("image/*,*/*");

// Encodes a name so that it stays one path segment: "a/b c" becomes "a%2Fb%20c". Without this a
// slash in a layout or database name would split the path.
QString segment(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// Answers a pointer into the object, valid as long as that object lives and is not changed. A
// missing key and a value that is no object both give null, so lookups can be chained; a member
// that holds JSON null still gives a pointer.
const Json *member(const Json &object, const char *name)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// "data" of "response", when it is a list.
const Json *responseData(const Json &body)
{
    const Json *response = member(body, "response");
    const Json *data = response ? member(*response, "data") : nullptr;
    return data && data->is_array() ? data : nullptr;
}

// Covers the codes below 0x20, tab and line breaks among them, and 0x7f. Callers use it on text
// from the server that is later put into a header line.
bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Strips the table name from a qualified field name and normalises the rest: "Tabel::Foto Detail "
// gives "foto detail". With several "::" the text after the last one counts.
QString lastPart(const QString &name)
{
    const qsizetype at = name.lastIndexOf(QLatin1String("::"));
    const QString part = at < 0 ? name : name.mid(at + 2);
    return part.trimmed().toLower();
}

// Works on its own copy, so the caller's headers stay as they were. Header names are compared
// without regard to case, and repeated headers of that name go as well.
HttpHeaders withoutHeader(HttpHeaders headers, const QByteArray &name)
{
    headers.removeIf([&](const auto &pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; });
    return headers;
}

// Other 3xx answers, such as 304, are treated as final results and not followed.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// --- FileMakerRecord ---

FileMakerRecord::FileMakerRecord(QString recordId, Json fieldData, QList<QPair<QString, Portal>> portalData)
    : m_recordId(std::move(recordId)),
      m_fieldData(fieldData.is_object() ? std::move(fieldData) : Json::object()),
      m_portalData(std::move(portalData))
{
}

// Accepts incomplete input: a missing recordId gives an empty id, a fieldData that is no object
// gives an empty record, and portals or rows of the wrong type are skipped.
FileMakerRecord FileMakerRecord::fromJson(const Json &object)
{
    const Json *id = member(object, "recordId");
    const QString recordId = id ? valueText(*id) : QString();
    const Json *fields = member(object, "fieldData");
    QList<QPair<QString, Portal>> portals;
    const Json *portalData = member(object, "portalData");
    if (portalData && portalData->is_object()) {
        for (const auto &[name, rows] : portalData->items()) {
            if (!rows.is_array())
                continue;
            Portal portal;
            for (const Json &row : rows) {
                if (!row.is_object())
                    continue;
                const Json *rowId = member(row, "recordId");
                // A portal row has no fieldData of its own: its fields stand next to its recordId.
                // The whole row therefore serves as field data, and "recordId" can be read as a
                // field too.
                portal.append(FileMakerRecord(rowId ? valueText(*rowId) : QString(), row));
            }
            portals.append({QString::fromStdString(name), portal});
        }
    }
    return FileMakerRecord(recordId, fields && fields->is_object() ? *fields : Json::object(), portals);
}

// The name must match exactly, case included, unlike in field(). An unknown portal and a portal
// without rows both give an empty list.
FileMakerRecord::Portal FileMakerRecord::portal(const QString &name) const
{
    for (const auto &[key, rows] : m_portalData) {
        if (key == name)
            return rows;
    }
    return {};
}

// Searches in three passes from strict to loose: the exact name, the name without regard to case,
// then the part after the last "::". So "foto_1" finds "module_inspectie_zonnestroom::foto_1" in
// the third pass. The order matters: a loose match must not win from an exact one. The first match
// ends the search even when its value is empty.
QString FileMakerRecord::field(const QString &name) const
{
    const std::string exact = name.toStdString();
    if (const auto it = m_fieldData.find(exact); it != m_fieldData.end())
        return valueText(*it);
    const QString lower = name.toLower();
    for (const auto &[key, value] : m_fieldData.items()) {
        if (QString::fromStdString(key).toLower() == lower)
            return valueText(value);
    }
    const QString last = lastPart(name);
    for (const auto &[key, value] : m_fieldData.items()) {
        if (lastPart(QString::fromStdString(key)) == last)
            return valueText(value);
    }
    return {};
}

// The order of the names is their priority. A value of spaces alone counts as empty and lets the
// next name have its turn; the answer comes back trimmed.
QString FileMakerRecord::firstField(const QStringList &names) const
{
    for (const QString &name : names) {
        const QString value = field(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Turns a JSON value into the text that the rest of the import works with. Null becomes an empty
// string, and arrays and objects become their JSON text.
QString FileMakerRecord::valueText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Has to come before the signed test, which is also true for unsigned numbers: read as qint64,
    // 18446744073709551615 would turn into -1.
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    // The shortest form that still reads back as the same number: 12.0 gives "12" and 0.1 gives
    // "0.1", so an id sent as a float has no trailing ".0".
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Zero lies below the lower bound of the positional range, so it is answered here; -0.0
        // equals 0 as well and also gives "0".
        if (number == 0)
            return QStringLiteral("0");
        const double magnitude = std::fabs(number);
        // Positional notation where it stays readable, as JavaScript writes numbers.
        if (magnitude >= 1e-7 && magnitude < 1e21)
            return QString::number(number, 'f', QLocale::FloatingPointShortest);
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return jsonEncode(value);
}

// --- FileMakerService ---

FileMakerService::FileMakerService(QString server, QString database, FileMakerTimeouts timeouts,
                                   Transport transport)
    : m_server(std::move(server)), m_database(std::move(database)),
      m_scheme(transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http")),
      m_timeouts(timeouts), m_client(HttpClient::defaultTimeout, kMaxAnswerBytes)
{
}

// Answers an invalid QUrl when the server text is not acceptable, so callers must test isValid()
// before using it.
QUrl FileMakerService::_baseUrl() const
{
    // The server is a host with an optional port, nothing more: a typed path, user or query
    // would change where the credentials go.
    QUrl origin(m_scheme + QStringLiteral("://") + m_server, QUrl::StrictMode);
    // Even a trailing slash is refused: "host/" has the path "/", which is not empty. "host:8443"
    // passes.
    if (m_server.isEmpty() || !origin.isValid() || origin.host().isEmpty() || !origin.userInfo().isEmpty() ||
        !origin.path().isEmpty() || origin.hasQuery() || origin.hasFragment())
        return {};
    if (m_scheme != QLatin1String("https") && origin.host() != QLatin1String("127.0.0.1"))
        return {};
    return HttpAddresses::endpoint(origin, QStringLiteral("/fmi/data/v1/databases/") + segment(m_database));
}

bool FileMakerService::_isOwnOrigin(const QUrl &url) const
{
    const QUrl base = _baseUrl();
    const int defaultPort = m_scheme == QLatin1String("https") ? 443 : 80;
    return base.isValid() && url.isValid() && url.scheme().compare(m_scheme, Qt::CaseInsensitive) == 0 &&
           url.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort) == base.port(defaultPort) && url.userInfo().isEmpty();
}

QString FileMakerService::_containerAddress(const QString &value) const
{
    const QString prefix = m_scheme + QStringLiteral("://");
    return value.startsWith(prefix) ? value : prefix + m_server + value;
}

// A null layout means a path directly under the database, such as "/sessions"; this is a test for
// null, so an empty but non-null name would still add "/layouts/". The tail is appended as it
// stands and must already be fit for a URL.
QUrl FileMakerService::_layoutUrl(const QString &layout, const QString &tail) const
{
    const QUrl base = _baseUrl();
    // Throwing here stops a request before it is built, so no credentials go out to an address
    // that _baseUrl refused.
    if (!base.isValid())
        throw HttpTransportException(QStringLiteral("ongeldig serveradres"));
    // Read in encoded form, so that an encoded slash in the database name is not turned back into
    // a path separator.
    QString path = base.path(QUrl::FullyEncoded);
    if (!layout.isNull())
        path += QStringLiteral("/layouts/") + segment(layout);
    return HttpAddresses::endpoint(base, path + tail);
}

// Answers a copy made under the lock, so the caller can use it without holding m_mutex. It has no
// value until authenticate has been called.
std::optional<QString> FileMakerService::_basicAuth() const
{
    QMutexLocker lock(&m_mutex);
    return m_basicAuth;
}

// Sends the body as JSON and hands back the response whatever its status; judging status and
// message codes is left to the caller, because a search and a login read them differently.
HttpResponse FileMakerService::_postJson(const QUrl &url, const QByteArray &authorization, const Json &body,
                                         std::chrono::milliseconds timeout)
{
    const QByteArray bytes =
        body.is_object() && body.empty() ? QByteArrayLiteral("{}") : jsonEncode(body).toUtf8();
    HttpRequestOptions options;
    options.timeout = timeout;
    const HttpResponse response = m_client.send(
        "POST", url,
        {{kAuthorization, authorization}, {QByteArrayLiteral("Content-Type"), "application/json"}}, bytes,
        options);
    // Logs the path and the status. The authorization header is left out, as it carries the
    // password or the token.
    qCDebug(lcFileMaker) << "POST" << url.path(QUrl::FullyEncoded) << response.status;
    return response;
}

// Opens a session and answers its token. The Basic credentials are the Base64 of "user:password"
// in UTF-8: user "a" with password "b" gives "YTpi".
QString FileMakerService::authenticate(const QString &user, const QString &password)
{
    const QString basic = QString::fromLatin1((user + QLatin1Char(':') + password).toUtf8().toBase64());
    {
        // The inner block releases the lock before the request. Otherwise other threads would wait
        // for the whole network call, and _storeCookiesFrom, which locks m_mutex itself, would be
        // called with it held.
        QMutexLocker lock(&m_mutex);
        m_basicAuth = basic;
    }
    const HttpResponse response =
        _postJson(_layoutUrl(QString(), QStringLiteral("/sessions")), "Basic " + basic.toLatin1(),
                  Json::object(), m_timeouts.authenticate);
    // Done before the status is judged; the container downloads send these cookies along later.
    _storeCookiesFrom(response);
    const Json body = _parseBody(response.body);
    // A 200 without a usable token ends in its own exception. For other statuses the server's
    // first message is used, with a text naming the status as fallback.
    if (response.status == 200) {
        const Json *inner = member(body, "response");
        const Json *token = inner ? member(*inner, "token") : nullptr;
        if (token && token->is_string()) {
            const QString text = QString::fromStdString(token->get<std::string>());
            // A token goes into a header line: one with line breaks would add headers of its own.
            if (!text.isEmpty() && !hasControlCharacters(text))
                return text;
        }
        throw FileMakerException(QStringLiteral("Geen token ontvangen"));
    }
    throw FileMakerException(
        _firstMessage(body).value_or(QStringLiteral("Authenticatie mislukt (%1)").arg(response.status)));
}

// Shared by the searches that answer a list. "Nothing found" is an empty list and other failures
// throw, so a caller can tell an empty report from a broken request.
QList<FileMakerRecord> FileMakerService::_search(const QString &token, const QString &layout,
                                                 const Json &body, std::chrono::milliseconds timeout)
{
    const HttpResponse response =
        _postJson(_layoutUrl(layout, QStringLiteral("/_find")), "Bearer " + token.toUtf8(), body, timeout);
    if (response.status == 404)
        return {};
    const Json parsed = _parseBody(response.body);
    // This 401 is FileMaker's message code for "no records match", not the HTTP status. It arrives
    // with an HTTP error status, so it must be tested before the status. An HTTP 401 without that
    // code ends in the exception below.
    if (_firstCode(parsed) == QLatin1String("401"))
        return {};
    if (response.status == 200) {
        QList<FileMakerRecord> records;
        if (const Json *data = responseData(parsed)) {
            for (const Json &element : *data)
                records.append(FileMakerRecord::fromJson(element));
        }
        return records;
    }
    throw FileMakerException(_firstMessage(parsed).value_or(
        QStringLiteral("Fout bij ophalen %1 (%2)").arg(layout).arg(response.status)));
}

namespace {

// Puts the criteria into one request object, which means a record has to meet them together. A
// field that occurs twice keeps its last value.
Json queryObject(const FileMakerQuery &query)
{
    Json object = Json::object();
    for (const auto &[field, value] : query)
        object[field.toStdString()] = value.toStdString();
    return object;
}

} // namespace

QList<FileMakerRecord> FileMakerService::findRecords(const QString &token, const QString &layout,
                                                     const FileMakerQuery &query)
{
    // A search without criteria is answered as empty, without a request.
    if (query.isEmpty())
        return {};
    Json body = Json::object();
    body["query"] = Json::array({queryObject(query)});
    // There is one request and no paging, so a caller gets at most 1000 records.
    body["limit"] = "1000";
    return _search(token, layout, body, m_timeouts.findRecords);
}

// Lists an owner's reports, newest "Datum" first and at most 100 of them. An empty idRapport adds
// no criterion, so the search then covers the owner's other reports too.
QList<FileMakerRecord> FileMakerService::findByEigenaar(const QString &token, const QString &idEigenaar,
                                                        const QString &idRapport)
{
    FileMakerQuery query{{QStringLiteral("ID_Eigenaar"), idEigenaar}};
    if (!idRapport.isEmpty())
        query.append({QStringLiteral("ID_rapport"), idRapport});
    Json body = Json::object();
    body["query"] = Json::array({queryObject(query)});
    body["limit"] = "100";
    Json sort = Json::object();
    sort["fieldName"] = "Datum";
    sort["sortOrder"] = "descend";
    body["sort"] = Json::array({sort});
    return _search(token, QStringLiteral("moduleRapport"), body, m_timeouts.findByEigenaar);
}

// Looks up one record by its id. Unlike _search it answers an error status with no value instead
// of an exception, so a missing customer or plan does not stop the import. A refused server
// address still throws.
std::optional<FileMakerRecord> FileMakerService::findOne(const QString &token, const QString &layout,
                                                         const QString &field, const QString &value)
{
    // An empty id or "0" is taken as "no reference", which saves a request.
    if (value.isEmpty() || value == QLatin1String("0"))
        return std::nullopt;
    Json body = Json::object();
    // "==" asks for a match on the whole field. Without it a search in a text field also matches
    // words that begin with the value, so "12" could find "123".
    body["query"] = Json::array({queryObject({{field, QStringLiteral("==") + value}})});
    body["limit"] = "1";
    const HttpResponse response = _postJson(_layoutUrl(layout, QStringLiteral("/_find")),
                                            "Bearer " + token.toUtf8(), body, m_timeouts.findOne);
    const Json parsed = _parseBody(response.body);
    if (_firstCode(parsed) == QLatin1String("401") || response.status != 200)
        return std::nullopt;
    const Json *data = responseData(parsed);
    if (!data || data->empty() || !data->front().is_object())
        return std::nullopt;
    return FileMakerRecord::fromJson(data->front());
}

namespace {

// Flattens the layout tree depth first, keeping the server's order. A folder contributes the
// layouts inside it but not its own name.
void walkLayouts(const Json &list, QStringList &names)
{
    for (const Json &element : list) {
        if (!element.is_object())
            continue;
        const Json *folder = member(element, "isFolder");
        if (folder && folder->is_boolean() && folder->get<bool>()) {
            const Json *inner = member(element, "folderLayoutNames");
            if (inner && inner->is_array())
                walkLayouts(*inner, names);
            continue;
        }
        if (const Json *name = member(element, "name"))
            names.append(FileMakerRecord::valueText(*name));
    }
}

} // namespace

QStringList FileMakerService::listLayouts(const QString &token)
{
    // A null layout gives the path under the database itself; with a layout name this would
    // address a single layout.
    const QUrl url = _layoutUrl(QString(), QStringLiteral("/layouts"));
    HttpRequestOptions options;
    options.timeout = m_timeouts.listLayouts;
    const HttpResponse response =
        m_client.send("GET", url, {{kAuthorization, "Bearer " + token.toUtf8()}}, {}, options);
    qCDebug(lcFileMaker) << "GET" << url.path(QUrl::FullyEncoded) << response.status;
    const Json parsed = _parseBody(response.body);
    if (response.status != 200) {
        throw FileMakerException(_firstMessage(parsed).value_or(
            QStringLiteral("Fout bij ophalen layouts (%1)").arg(response.status)));
    }
    QStringList names;
    const Json *inner = member(parsed, "response");
    const Json *layouts = inner ? member(*inner, "layouts") : nullptr;
    if (layouts && layouts->is_array())
        walkLayouts(*layouts, names); // depth bounded by _parseBody
    return names;
}

// --- cookies ---

void FileMakerService::_storeCookiesFrom(const HttpResponse &response)
{
    // Takes name=value at the start of the text or after a comma, with the value running up to the
    // next ";". "X=1; Path=/, Y=2" gives X=1 and Y=2. The comma inside an Expires date does no
    // harm, because the day number after it is not followed by "=".
    static const QRegularExpression pattern(QStringLiteral(R"((?:^|,)\s*([^=;,\s]+)=([^;]*))"));
    // An attribute that directly follows a comma fits the pattern too; these names, compared in
    // lower case, keep it from being stored as a cookie.
    static const QStringList attributes = {QStringLiteral("expires"), QStringLiteral("path"),
                                           QStringLiteral("domain"),  QStringLiteral("max-age"),
                                           QStringLiteral("secure"),  QStringLiteral("httponly"),
                                           QStringLiteral("samesite")};
    // Each Set-Cookie value is read on its own (Qt hands several over as one value, one per
    // line): joined into one text, a cookie without attributes would take the next cookie into
    // its value.
    const QList<QByteArray> values = response.headerValues("set-cookie");
    QMutexLocker lock(&m_mutex);
    for (const QByteArray &raw : values) {
        const QString text = QString::fromLatin1(raw);
        auto matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QString name = match.captured(1);
            const QString value = match.captured(2);
            // Names and values go back out in a Cookie header, where a line break would start a
            // header of its own.
            if (attributes.contains(name.toLower()) || hasControlCharacters(name) ||
                hasControlCharacters(value))
                continue;
            bool replaced = false;
            // A cookie with the same name is overwritten in place, so the header never carries a
            // name twice. Attributes such as the path or expiry are not kept: a stored cookie
            // stays until one of its name replaces it.
            for (auto &[key, stored] : m_cookies) {
                if (key == name) {
                    stored = value;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                m_cookies.append({name, value});
        }
    }
}

// Gives one header, such as "a=1; b=2", or an empty list, so that callers can add the result to
// their headers without sending an empty Cookie line. toLatin1 mirrors the fromLatin1 with which
// the values were read.
HttpHeaders FileMakerService::_cookieHeaders() const
{
    QMutexLocker lock(&m_mutex);
    if (m_cookies.isEmpty())
        return {};
    QStringList pairs;
    for (const auto &[name, value] : m_cookies)
        pairs << name + QLatin1Char('=') + value;
    return {{kCookie, pairs.join(QLatin1String("; ")).toLatin1()}};
}

// --- containers ---

QList<FileMakerService::ContainerAuthOption>
FileMakerService::_containerAuthOptions(const QString &token) const
{
    // Builds the sets of credentials to try, in order: the session token, the Basic credentials
    // when authenticate has stored them, and the cookies alone when there are some. The callers
    // move to the next set after a 401 or 403.
    const HttpHeaders cookies = _cookieHeaders();
    QList<ContainerAuthOption> options;
    options.append(
        {HttpHeaders{{kAccept, kContainerAccept}, {kAuthorization, "Bearer " + token.toUtf8()}} + cookies,
         QStringLiteral("Bearer")});
    if (const auto basic = _basicAuth()) {
        options.append(
            {HttpHeaders{{kAccept, kContainerAccept}, {kAuthorization, "Basic " + basic->toLatin1()}} +
                 cookies,
             QStringLiteral("Basic")});
    }
    if (!cookies.isEmpty())
        options.append({HttpHeaders{{kAccept, kContainerAccept}} + cookies, QStringLiteral("Cookie")});
    return options;
}

FileMakerService::ContainerResponse FileMakerService::_getContainerResponse(const QUrl &url,
                                                                            const HttpHeaders &headers)
{
    HttpRequestOptions options;
    // These options are reused for each hop, so the timeouts apply per request and a chain of
    // redirects can take several times as long.
    options.timeout = m_timeouts.containerSend;
    options.bodyTimeout = m_timeouts.containerBody;
    // Redirects are followed in the loop below and not by the client, because the credentials have
    // to be reconsidered at each new address.
    options.followRedirects = false;

    QUrl current = url;
    int redirects = 0;
    for (;;) {
        // The credentials only to the records system itself; elsewhere the bare request.
        const bool own = _isOwnOrigin(current);
        // Starts from the caller's headers at each hop. The cookies are taken afresh from the
        // store, as the previous answer may have set one that this request needs. The token
        // returns by itself when a chain comes back to the own server.
        HttpHeaders sent = withoutHeader(headers, kCookie);
        if (own)
            sent += _cookieHeaders();
        else
            sent = withoutHeader(sent, kAuthorization);
        // A user part in the address is nobody's credential: never send it.
        QUrl target = current;
        target.setUserInfo(QString());
        const HttpResponse response = m_client.send("GET", target, sent, {}, options);
        qCDebug(lcFileMaker) << "GET" << target.path(QUrl::FullyEncoded) << response.status;
        // Cookies from other hosts are ignored; stored, they would be sent to the records system
        // later.
        if (own)
            _storeCookiesFrom(response);

        const QByteArray location = response.header("location");
        // Five redirects are followed at most; a sixth redirect answer is returned as the result.
        // A redirect without a location is a result as well.
        if (isRedirect(response.status) && !location.isEmpty() && redirects < 5) {
            // A relative location is resolved against the address that sent it, not against the
            // first one.
            const QUrl next = current.resolved(QUrl(QString::fromUtf8(location)));
            // Never down to plain http: that answer is the result. (Over loopback http, only to
            // the server itself.)
            const bool secure = next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
            if (next.isValid() && (secure || (m_scheme == QLatin1String("http") && _isOwnOrigin(next)))) {
                current = next;
                ++redirects;
                continue;
            }
        }
        return {response.status, response.body, response.headers, current, redirects};
    }
}

// Tells a file from, for example, an HTML login page that also arrives with status 200. The
// content type is believed first; the leading bytes are a second chance for images sent under
// another type or none.
bool FileMakerService::_looksLikeContainerBytes(const QByteArray &body, const QByteArray &contentType)
{
    if (body.isEmpty())
        return false;
    const QByteArray type = contentType.toLower();
    if (type.startsWith("image/") || type == "application/octet-stream")
        return true;
    // The first three bytes of a JPEG file; the test below looks for the start of a PNG signature,
    // which is eight bytes long in full.
    if (body.size() >= 3 && body.startsWith("\xFF\xD8\xFF"))
        return true;
    return body.size() >= 8 && body.startsWith("\x89PNG");
}

// Downloads one container file without writing to the import log. A failure of whatever kind gives
// no value, so a missing photo does not end the import. fetchLogged follows the same steps and
// reports them.
std::optional<QByteArray> FileMakerService::fetchContainerBytes(const QString &token,
                                                                const QString &containerUrl)
{
    if (containerUrl.isEmpty())
        return std::nullopt;
    const QUrl url(_containerAddress(containerUrl));
    if (!url.isValid())
        return std::nullopt;
    for (const ContainerAuthOption &option : _containerAuthOptions(token)) {
        try {
            const ContainerResponse response = _getContainerResponse(url, option.headers);
            // Only a refusal makes the next credentials worth trying. Another status, or a 200
            // with unusable content, ends the attempt below.
            if (response.statusCode == 401 || response.statusCode == 403)
                continue;
            // A response object built just for its header lookup; the body is left out because it
            // is tested separately.
            HttpResponse view{response.statusCode, {}, response.headers};
            if (response.statusCode == 200 &&
                _looksLikeContainerBytes(response.bytes, view.header("content-type")))
                return response.bytes;
            return std::nullopt;
        } catch (const std::exception &e) {
            qCDebug(lcFileMaker) << "container download failed:" << e.what();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// --- bodies ---

Json FileMakerService::_parseBody(const QByteArray &body)
{
    // Tested on the raw bytes, before parsing, so that neither the parser nor the recursion in
    // walkLayouts meets deep nesting.
    if (jsonNestedTooDeep(body, kMaxJsonDepth))
        return Json::object();
    // Malformed text, such as an HTML error page, becomes an empty object, and so does a valid
    // answer that is a list or a plain value. Callers then find no members and use their own
    // fallback message.
    Json parsed = jsonDecodeOr(QString::fromUtf8(body), Json::object());
    return parsed.is_object() ? parsed : Json::object();
}

namespace {

// Looks at the first entry of "messages" and no further; the pointer belongs to the body that was
// passed in.
const Json *firstMessageObject(const Json &body)
{
    const Json *messages = member(body, "messages");
    if (!messages || !messages->is_array() || messages->empty() || !messages->front().is_object())
        return nullptr;
    return &messages->front();
}

} // namespace

std::optional<QString> FileMakerService::_firstMessage(const Json &body)
{
    const Json *first = firstMessageObject(body);
    const Json *message = first ? member(*first, "message") : nullptr;
    // A null message counts as absent, so that value_or in the callers puts in its fallback text.
    if (!message || message->is_null())
        return std::nullopt;
    return FileMakerRecord::valueText(*message);
}

std::optional<QString> FileMakerService::_firstCode(const Json &body)
{
    const Json *first = firstMessageObject(body);
    const Json *code = first ? member(*first, "code") : nullptr;
    if (!code || code->is_null())
        return std::nullopt;
    // Converted to text, so the code 401 compares equal to "401" whether it was sent as a string
    // or as a number.
    return FileMakerRecord::valueText(*code);
}

// ---- The gathering of one report for the import (fetchImportData and its steps) ----

namespace {

const QString kItemsLayout = QStringLiteral("moduleObjectContainerItems_2");
const QString kSolarLayout = QStringLiteral("moduleZonnestroom");

QString describe(const std::exception &e)
{
    return errorText(e);
}

QString fieldsText(const FileMakerRecord &record)
{
    QStringList entries;
    for (const auto &[name, value] : record.fieldData().items())
        entries << QString::fromStdString(name) + QStringLiteral(": ") + FileMakerRecord::valueText(value);
    return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
}

QStringList fieldNames(const FileMakerRecord &record)
{
    QStringList names;
    for (const auto &[name, value] : record.fieldData().items())
        names << QString::fromStdString(name);
    return names;
}

// The field names are put into lower case but the prefix is not, so callers must pass it in lower
// case. One matching field in one row is enough.
bool rowHasFieldStartingWith(const FileMakerRecord::Portal &rows, const QString &prefix)
{
    for (const FileMakerRecord &row : rows) {
        for (const auto &[name, value] : row.fieldData().items()) {
            if (QString::fromStdString(name).toLower().startsWith(prefix))
                return true;
        }
    }
    return false;
}

// Strict Base64: the alphabet and padding only (line breaks of wrapped text are allowed).
std::optional<QByteArray> decodeBase64(const QString &text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        // The cast to char below keeps the low byte alone: U+0141 would pass as "A". Characters
        // outside ASCII are therefore refused first.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            continue;
        compact += char(c.unicode());
    }
    // Strict decoding stops at characters outside the alphabet, which is why the white space was
    // taken out above. The lenient mode would skip them and give damaged photo bytes.
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// The Base64 photo of one field, with its log line; prefix names the layout ("" or "moduleSVI ").
FileMakerImportResult::Photo base64Photo(const FileMakerRecord &record, const QString &field,
                                         const QString &prefix, QStringList &log)
{
    // Writes one log line for each of its three outcomes: NIL for an empty field, ERR for text
    // that does not decode, OK with the number of decoded bytes.
    const QString value = record.field(field).trimmed();
    const QString where = prefix + QStringLiteral("rec=%1  \"%2\"").arg(record.recordId(), field);
    if (value.isEmpty()) {
        log << QStringLiteral("NIL  %1  (leeg veld)").arg(where);
        return std::nullopt;
    }
    const auto bytes = decodeBase64(value);
    if (!bytes) {
        log << QStringLiteral("ERR  %1  ongeldige Base64-tekst").arg(where);
        return std::nullopt;
    }
    log << QStringLiteral("OK   %1  %2 bytes").arg(where).arg(bytes->size());
    return bytes;
}

} // namespace

// Gathers the report in fixed steps: five searches side by side, then the object items and solar
// records, then the photos. An exception from one of the first five searches ends the import;
// later failures become log lines or missing photos.
FileMakerImportResult FileMakerService::fetchImportData(const QString &token, const FileMakerRecord &rapport,
                                                        bool useContainerApi)
{
    FileMakerImportResult result;
    result.moduleRapport = rapport;
    const QString idKlant = rapport.field(QStringLiteral("ID_Klant"));
    const QString idObject = rapport.field(QStringLiteral("ID_Object"));
    const QString idPlan = rapport.field(QStringLiteral("ID_Inspectieplan"));
    const QString idRapport = rapport.field(QStringLiteral("ID_rapport"));

    // The five first searches side by side, each blocking on a thread of its own.
    {
        // Each search blocks its thread while it waits for the server, so five threads keep them
        // from queueing behind each other. The pool is local, and its destructor waits for the
        // workers, which refer to variables of this function.
        QThreadPool pool;
        pool.setMaxThreadCount(5);
        // One slot for each search. A worker writes its own slot and its own member of the result,
        // so no lock is needed between them.
        std::exception_ptr errors[5];
        QList<QFuture<void>> futures;
        auto start = [&](int slot, auto work) {
            futures << startWorker(&pool, [&errors, slot, work] {
                try {
                    work();
                } catch (...) {
                    // Kept here and rethrown on the calling thread after the wait, so that the
                    // exception does not leave the worker.
                    errors[slot] = std::current_exception();
                }
                // What the search wrote comes before this thread's read after the wait: Qt orders
                // the two already, but inside QtCore where ThreadSanitizer cannot see it.
                WorkerOrder::release(&errors);
            });
        };
        start(0, [&] {
            result.moduleKlant =
                findOne(token, QStringLiteral("moduleKlant"), QStringLiteral("ID_Klant"), idKlant);
        });
        start(1, [&] {
            result.moduleObject =
                findOne(token, QStringLiteral("moduleObject"), QStringLiteral("ID_Object"), idObject);
        });
        start(2, [&] {
            result.modulePlan =
                findOne(token, QStringLiteral("modulePlan"), QStringLiteral("ID_Inspectieplan"), idPlan);
        });
        // Without a report id these two searches are not started and their lists stay empty.
        if (!idRapport.isEmpty()) {
            start(3, [&] {
                result.moduleConstatering = findRecords(token, QStringLiteral("moduleConstatering"),
                                                        {{QStringLiteral("ID_rapport"), idRapport}});
            });
            start(4, [&] {
                result.moduleSVI = findRecords(token, QStringLiteral("moduleSVI"),
                                               {{QStringLiteral("ID_rapport"), idRapport}});
            });
        }
        // Wait on an event loop of our own, so that this thread stays responsive to whatever
        // else lives on it.
        QEventLoop loop;
        // Set to the full number before the first watcher is connected, so the loop cannot quit
        // while later watchers are still being added. The finished signals arrive on this thread,
        // so the counter needs no lock.
        int pending = int(futures.size());
        QList<QFutureWatcher<void> *> watchers;
        for (const QFuture<void> &future : futures) {
            // The loop is the parent and deletes the watchers when the block ends.
            auto *watcher = new QFutureWatcher<void>(&loop);
            QObject::connect(watcher, &QFutureWatcher<void>::finished, &loop, [&] {
                if (--pending == 0)
                    loop.quit();
            });
            // Comes after connect; the other way round a search that is already done could report
            // before anyone listens.
            watcher->setFuture(future);
            watchers << watcher;
        }
        if (pending > 0)
            loop.exec();
        WorkerOrder::acquire(&errors);
        // Reached when the searches have ended. If several failed, the one with the lowest slot is
        // rethrown, whichever failed first in time.
        for (const std::exception_ptr &error : errors) {
            if (error)
                std::rethrow_exception(error);
        }
    }

    QStringList log;
    // Needs the object found by the first searches, as its portals may already hold the items.
    result.moduleObjectContainerItems = _fetchObjectItems(token, result.moduleObject, idObject, log);
    result.zonnestroomGevonden = _findZonnestroom(token, idRapport, log);
    // The result keeps both the records as found and the rows derived from them; the solar photos
    // below go by the derived rows.
    result.moduleZonnestroom = _zonnestroomOmvormers(result.zonnestroomGevonden, log);

    if (result.moduleObject) {
        const QString objectFoto = result.moduleObject->field(QStringLiteral("Objectfoto"));
        // Fetched as a container whatever useContainerApi says, and without a line in the import
        // log.
        if (!objectFoto.isEmpty())
            result.objectFoto = fetchContainerBytes(token, objectFoto);
    }

    // Gives each photo list the length of its record list, so that photo i belongs to record i.
    // Entries without a photo stay empty instead of moving the later ones up, and the loops below
    // can assign by index.
    const auto none = [](qsizetype n) { return QList<FileMakerImportResult::Photo>(n, std::nullopt); };
    result.constateringFotos = result.constateringFotosDetail = none(result.moduleConstatering.size());
    result.sviFotos = result.sviFotosDetail = none(result.moduleSVI.size());
    result.zonnestroomFotos1 = result.zonnestroomFotos2 = none(result.moduleZonnestroom.size());

    if (!result.moduleConstatering.isEmpty() || !result.moduleSVI.isEmpty() ||
        !result.moduleZonnestroom.isEmpty()) {
        const QString foto = QStringLiteral("foto");
        const QString fotoDetail = QStringLiteral("foto detail");
        if (useContainerApi) {
            const auto containers = [&](const QString &layout, const QList<FileMakerRecord> &records,
                                        QList<FileMakerImportResult::Photo> &first,
                                        QList<FileMakerImportResult::Photo> &second) {
                for (qsizetype i = 0; i < records.size(); ++i) {
                    const FileMakerRecord &record = records.at(i);
                    first[i] = fetchLogged(token, layout, record.recordId(), foto, record.field(foto), log);
                    second[i] = fetchLogged(token, layout, record.recordId(), fotoDetail,
                                            record.field(fotoDetail), log);
                }
            };
            containers(QStringLiteral("moduleConstatering"), result.moduleConstatering,
                       result.constateringFotos, result.constateringFotosDetail);
            containers(QStringLiteral("moduleSVI"), result.moduleSVI, result.sviFotos, result.sviFotosDetail);
            // These rows can come from a portal, where fields carry the name of their table. The
            // log gets the short label.
            for (qsizetype i = 0; i < result.moduleZonnestroom.size(); ++i) {
                const FileMakerRecord &row = result.moduleZonnestroom.at(i);
                result.zonnestroomFotos1[i] =
                    fetchLogged(token, kSolarLayout, row.recordId(), QStringLiteral("foto_1"),
                                row.field(QStringLiteral("module_inspectie_zonnestroom::foto_1")), log);
                result.zonnestroomFotos2[i] =
                    fetchLogged(token, kSolarLayout, row.recordId(), QStringLiteral("foto_2"),
                                row.field(QStringLiteral("module_inspectie_zonnestroom::foto_2")), log);
            }
        } else {
            // In this mode the photos are read as text from fields of the records already fetched,
            // without further requests. The solar photo lists keep their empty entries.
            const QString fotoBase64 = QStringLiteral("foto_base64");
            const QString detailBase64 = QStringLiteral("foto detail_base64");
            for (qsizetype i = 0; i < result.moduleConstatering.size(); ++i) {
                const FileMakerRecord &record = result.moduleConstatering.at(i);
                result.constateringFotos[i] = base64Photo(record, fotoBase64, QString(), log);
                result.constateringFotosDetail[i] = base64Photo(record, detailBase64, QString(), log);
            }
            for (qsizetype i = 0; i < result.moduleSVI.size(); ++i) {
                const FileMakerRecord &record = result.moduleSVI.at(i);
                result.sviFotos[i] = base64Photo(record, fotoBase64, QStringLiteral("moduleSVI "), log);
                result.sviFotosDetail[i] =
                    base64Photo(record, detailBase64, QStringLiteral("moduleSVI "), log);
            }
        }
    }
    result.importLog = log;
    return result;
}

// Downloads one container file and writes each step to the import log: NIL for an empty field, TRY
// before the first request, then OK, HTTP or ERR per attempt. The later lines name the credentials
// used, so a refused token followed by accepted Basic credentials can be read back.
std::optional<QByteArray> FileMakerService::fetchLogged(const QString &token, const QString &layout,
                                                        const QString &recordId, const QString &label,
                                                        const QString &value, QStringList &log)
{
    const QString trimmed = value.trimmed();
    const QString where = QStringLiteral("%1 rec=%2  \"%3\"").arg(layout, recordId, label);
    if (trimmed.isEmpty()) {
        log << QStringLiteral("NIL  %1  (leeg veld)").arg(where);
        return std::nullopt;
    }
    const QString address = _containerAddress(trimmed);
    log << QStringLiteral("TRY  %1  fieldData=\"%2\"").arg(where, trimmed);
    const QUrl url(address);
    for (const ContainerAuthOption &option : _containerAuthOptions(token)) {
        ContainerResponse response;
        try {
            // Thrown inside the try, so that a malformed address gets the same ERR line as a
            // failed connection.
            if (!url.isValid())
                throw HttpTransportException(QStringLiteral("ongeldig adres"));
            response = _getContainerResponse(url, option.headers);
        } catch (const std::exception &e) {
            log << QStringLiteral("ERR  %1  auth=%2  %3").arg(where, option.label, describe(e));
            // A transport error ends the attempts: other credentials would not make the server
            // reachable.
            return std::nullopt;
        }
        const QString type = QString::fromLatin1(
            HttpResponse{response.statusCode, {}, response.headers}.header("content-type"));
        if (response.statusCode == 200 && _looksLikeContainerBytes(response.bytes, type.toLatin1())) {
            log << QStringLiteral("OK   %1  %2 bytes  auth=%3  redirects=%4  type=\"%5\"")
                       .arg(where)
                       .arg(response.bytes.size())
                       .arg(option.label)
                       .arg(response.redirects)
                       .arg(type);
            return response.bytes;
        }
        log << QStringLiteral("HTTP %1  %2  auth=%3  redirects=%4  bytes=%5  type=\"%6\"  %7")
                   .arg(response.statusCode)
                   .arg(where, option.label)
                   .arg(response.redirects)
                   .arg(response.bytes.size())
                   .arg(type, response.finalUrl.toString(QUrl::RemoveUserInfo));
        // As in fetchContainerBytes, a refusal alone leads to the next credentials.
        if (response.statusCode != 401 && response.statusCode != 403)
            return std::nullopt;
    }
    return std::nullopt;
}

QList<FileMakerRecord> FileMakerService::_fetchObjectItems(const QString &token,
                                                           const std::optional<FileMakerRecord> &object,
                                                           const QString &objectId, QStringList &log)
{
    const QString prefix = QStringLiteral("moduleobjectcontaineritems");
    if (object) {
        for (const auto &[name, rows] : object->portalData()) {
            // A portal can be recognised by its own name or by the table name before its fields,
            // since a portal may carry an object name that says nothing about its table.
            const bool counts = name.toLower().startsWith(prefix) || rowHasFieldStartingWith(rows, prefix);
            if (counts && !rows.isEmpty()) {
                log << QStringLiteral("ITEMS portal \"%1\"  %2 rijen").arg(name).arg(rows.size());
                // The first matching portal with rows is the answer; later ones are not added to
                // it, and no search is made.
                return rows;
            }
        }
    }
    if (objectId.isEmpty() || objectId == QLatin1String("0")) {
        log << QStringLiteral("ITEMS  geen ID_Object in rapport");
        return {};
    }
    // The field name is tried in two spellings. The second is used when the first search throws; a
    // search that succeeds with no records is a valid answer and ends the loop.
    for (const QString &queryField : {QStringLiteral("ID_Object"), QStringLiteral("ID_object")}) {
        try {
            const QList<FileMakerRecord> records =
                findRecords(token, kItemsLayout, {{queryField, QStringLiteral("==") + objectId}});
            log << QStringLiteral("ITEMS  %1  %2=%3  %4 rijen")
                       .arg(kItemsLayout, queryField, objectId)
                       .arg(records.size());
            for (const FileMakerRecord &record : records)
                log << QStringLiteral("ITEMS    ") + fieldsText(record);
            return records;
        } catch (const std::exception &e) {
            // The failure is logged and not passed on, so the import goes on without object items.
            log << QStringLiteral("ITEMS  %1  %2=%3  FOUT: %4")
                       .arg(kItemsLayout, queryField, objectId, describe(e));
        }
    }
    return {};
}

QList<FileMakerRecord> FileMakerService::_findZonnestroom(const QString &token, const QString &reportId,
                                                          QStringList &log)
{
    if (reportId.isEmpty()) {
        log << QStringLiteral("PV     geen ID_rapport in rapport");
        return {};
    }
    // One search on a given layout, with its log lines: the field names of each record and the
    // size of its portals. It lets exceptions through, and the two callers below treat them
    // differently.
    const auto searchStep = [&](const QString &layout) {
        const QList<FileMakerRecord> records =
            findRecords(token, layout, {{QStringLiteral("ID_Rapport"), QStringLiteral("==") + reportId}});
        log << QStringLiteral("PV     %1  ID_Rapport=%2  %3 rijen").arg(layout, reportId).arg(records.size());
        for (const FileMakerRecord &record : records) {
            log << QStringLiteral("PV       velden: ") + fieldNames(record).join(QLatin1String(", "));
            for (const auto &[name, rows] : record.portalData())
                log << QStringLiteral("PV       portal \"%1\"  %2 rijen").arg(name).arg(rows.size());
        }
        return records;
    };
    try {
        // An empty result is accepted here. The layout list below is consulted after an exception
        // only, for instance when the layout has another name in this database.
        return searchStep(kSolarLayout);
    } catch (const std::exception &e) {
        log << QStringLiteral("PV     %1  ID_Rapport=%2  FOUT: %3").arg(kSolarLayout, reportId, describe(e));
    }
    try {
        const QStringList names = listLayouts(token);
        QStringList zon;
        for (const QString &name : names) {
            // This selection serves the log alone; the layout to search is chosen from the full
            // list further down.
            if (name.contains(QLatin1String("zon"), Qt::CaseInsensitive))
                zon << name;
        }
        const auto joined = [](const QStringList &list) {
            return list.isEmpty() ? QStringLiteral("(geen)") : list.join(QLatin1String(" | "));
        };
        log << QStringLiteral("PV     %1 layouts zichtbaar; met \"zon\": %2")
                   .arg(names.size())
                   .arg(joined(zon));
        if (zon.isEmpty())
            log << QStringLiteral("PV     layouts: ") + joined(names);
        const QString wanted = kSolarLayout.toLower();
        // Compares without case or white space, so "Module Zonnestroom" matches
        // "moduleZonnestroom". The first match decides.
        for (const QString &name : names) {
            QString compact = name.toLower();
            compact.removeIf([](QChar c) { return c.isSpace(); });
            if (compact != wanted)
                continue;
            // A layout with the identical name has just failed, so searching it again is left out.
            if (name != kSolarLayout)
                return searchStep(name);
            break;
        }
    } catch (const std::exception &e) {
        // Also reached when the second search fails; the import then continues without solar data.
        log << QStringLiteral("PV     layouts ophalen  FOUT: ") + describe(e);
    }
    return {};
}

// Turns the solar records into one row per inverter. Matching portals of all records are joined:
// two records with portals of 3 and 2 rows give 5 rows in record order.
QList<FileMakerRecord> FileMakerService::_zonnestroomOmvormers(const QList<FileMakerRecord> &records,
                                                               QStringList &log)
{
    QList<FileMakerRecord> rows;
    for (const FileMakerRecord &record : records) {
        for (const auto &[name, portalRows] : record.portalData()) {
            if (name.toLower().contains(QLatin1String("zonnestroom")) ||
                rowHasFieldStartingWith(portalRows, QStringLiteral("module_inspectie_zonnestroom::")))
                rows += portalRows;
        }
    }
    // Without portal rows the records themselves serve as the rows. Once a single portal row is
    // found, the records are no longer part of the answer.
    if (rows.isEmpty())
        return records;
    log << QStringLiteral("PV     %1 omvormers uit portal").arg(rows.size());
    return rows;
}
