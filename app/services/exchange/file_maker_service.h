#pragma once

#include "services/exchange/http_client.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

struct FileMakerImportResult;

// The records system refused a request; the message is FileMaker's own text or ours in Dutch.
class FileMakerException : public AppException
{
public:
    using AppException::AppException;
};

// One record of a Data API answer: its id, its fields (field name to JSON value, in the server's
// order) and its portals (portal name to rows). A portal row keeps the whole row object as its
// fields, table-qualified names ("tabel::veld") and "recordId" included.
class FileMakerRecord
{
public:
    using Portal = QList<FileMakerRecord>;

    FileMakerRecord() = default;
    FileMakerRecord(QString recordId, Json fieldData, QList<QPair<QString, Portal>> portalData = {});

    static FileMakerRecord fromJson(const Json &object);

    const QString &recordId() const { return m_recordId; }
    const Json &fieldData() const { return m_fieldData; }
    const QList<QPair<QString, Portal>> &portalData() const { return m_portalData; }
    // The rows of a portal, none when the record has no portal of that name.
    Portal portal(const QString &name) const;

    // The field's value as text: by its exact name, else by its name without regard to case,
    // else by the part after the last "::" on either side. "" when nothing matches.
    QString field(const QString &name) const;
    // The first of the fields whose value is not blank, trimmed; "" when none is.
    QString firstField(const QStringList &names) const;

    // A JSON value as field text: a text as it is, a whole number as its digits, a fraction in
    // the shortest form that reads back to the same number ("5" for 5.0), null as "".
    static QString valueText(const Json &value);

private:
    QString m_recordId;
    Json m_fieldData = Json::object();
    QList<QPair<QString, Portal>> m_portalData;
};

// The search criteria of one query: field name to text, in the order given.
using FileMakerQuery = QList<QPair<QString, QString>>;

// Wall-clock limits of the client's requests.
struct FileMakerTimeouts
{
    std::chrono::milliseconds authenticate{15000};
    std::chrono::milliseconds findRecords{30000};
    std::chrono::milliseconds findByEigenaar{20000};
    std::chrono::milliseconds findOne{15000};
    std::chrono::milliseconds listLayouts{30000};
    // A container GET: until the answer's headers, then again for its body.
    std::chrono::milliseconds containerSend{30000};
    std::chrono::milliseconds containerBody{30000};
};

// The client of the records system's FileMaker Data API. One object per import run: log in
// with authenticate, then search, list layouts and download container contents with the
// token. Everything goes over https with the platform's certificate checks.
//
// The credentials (Basic form, token, session cookies) go only to https on the configured host
// and port; a container address or redirect elsewhere is requested without them, and a redirect
// to plain http is not followed. Neither the password nor the token is ever logged.
//
// The calls block while their requests run: call them on a worker (runInBackground) or from a
// command-line tool. Several searches of one object may run at once on different threads.
class FileMakerService
{
public:
    enum class Transport {
        Https,
        // For the command-line tool and its test double only: plain http, and only to 127.0.0.1.
        LoopbackHttp,
    };

    // server: host name as typed, optionally with ":port"; no scheme, no path.
    FileMakerService(QString server, QString database, FileMakerTimeouts timeouts = {},
                     Transport transport = Transport::Https);

    const QString &server() const { return m_server; }
    const QString &database() const { return m_database; }

    // Logs in and answers the access token. Throws FileMakerException when the server refuses,
    // HttpTransportException when no answer came.
    QString authenticate(const QString &user, const QString &password);
    // Records of a layout matching all criteria, in the server's order; none for no match.
    QList<FileMakerRecord> findRecords(const QString &token, const QString &layout,
                                       const FileMakerQuery &query);
    // The reports of an owner ("moduleRapport"), newest "Datum" first, at most 100.
    QList<FileMakerRecord> findByEigenaar(const QString &token, const QString &idEigenaar,
                                          const QString &idRapport);
    // The first record whose field equals value exactly; never a FileMakerException.
    std::optional<FileMakerRecord> findOne(const QString &token, const QString &layout, const QString &field,
                                           const QString &value);
    // Every layout name, folders walked in place.
    QStringList listLayouts(const QString &token);
    // The contents of a container field (an https address, or a path on the server); none when
    // the download fails in any way.
    std::optional<QByteArray> fetchContainerBytes(const QString &token, const QString &containerUrl);

    // Gathers one report for the import: customer, object, plan, findings, switchboard records,
    // object items, solar rows and their photos (containers when useContainerApi, else the
    // Base64 text fields), with a log line per step. Throws what the five first searches throw;
    // every later failure is logged and leaves its part empty.
    FileMakerImportResult fetchImportData(const QString &token, const FileMakerRecord &rapport,
                                          bool useContainerApi);

    // --- building blocks, public for the import and for tests ---

    struct ContainerAuthOption
    {
        HttpHeaders headers;
        QString label; // "Bearer", "Basic" or "Cookie"
    };
    struct ContainerResponse
    {
        int statusCode = 0;
        QByteArray bytes;
        HttpHeaders headers;
        QUrl finalUrl;
        int redirects = 0;
    };

    // https://<server>/fmi/data/v1/databases/<database>, the database name as one encoded segment.
    QUrl _baseUrl() const;
    // Whether a request to url may carry the credentials: https on the configured host and port.
    bool _isOwnOrigin(const QUrl &url) const;
    void _storeCookiesFrom(const HttpResponse &response);
    // {"Cookie": "a=1; b=2"} or nothing when no cookie was set.
    HttpHeaders _cookieHeaders() const;
    QList<ContainerAuthOption> _containerAuthOptions(const QString &token) const;
    // One container download with its redirects (at most five followed). Throws
    // HttpTransportException when no answer came.
    ContainerResponse _getContainerResponse(const QUrl &url, const HttpHeaders &headers);
    static bool _looksLikeContainerBytes(const QByteArray &body, const QByteArray &contentType);

    // The JSON object of a body; an empty object for anything else (not JSON, nested too deep).
    static Json _parseBody(const QByteArray &body);
    static std::optional<QString> _firstMessage(const Json &body);
    static std::optional<QString> _firstCode(const Json &body);

    QList<FileMakerRecord> _fetchObjectItems(const QString &token,
                                             const std::optional<FileMakerRecord> &object,
                                             const QString &objectId, QStringList &log);
    QList<FileMakerRecord> _findZonnestroom(const QString &token, const QString &reportId, QStringList &log);
    static QList<FileMakerRecord> _zonnestroomOmvormers(const QList<FileMakerRecord> &records,
                                                        QStringList &log);
    // One logged container download of a record's field.
    std::optional<QByteArray> fetchLogged(const QString &token, const QString &layout,
                                          const QString &recordId, const QString &label, const QString &value,
                                          QStringList &log);

private:
    QUrl _layoutUrl(const QString &layout, const QString &tail) const;
    // The address of a container value: as it is when it is a full address, else on the server.
    QString _containerAddress(const QString &value) const;
    HttpResponse _postJson(const QUrl &url, const QByteArray &authorization, const Json &body,
                           std::chrono::milliseconds timeout);
    QList<FileMakerRecord> _search(const QString &token, const QString &layout, const Json &body,
                                   std::chrono::milliseconds timeout);
    std::optional<QString> _basicAuth() const;

    QString m_server;
    QString m_database;
    QString m_scheme;
    FileMakerTimeouts m_timeouts;
    HttpClient m_client;

    mutable QMutex m_mutex; // guards the two below
    std::optional<QString> m_basicAuth;
    QList<QPair<QString, QString>> m_cookies;
};
