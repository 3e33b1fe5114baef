#pragma once

#include "utils/errors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <chrono>

// A request that got no HTTP answer: no connection, a TLS failure, the time limit, or an answer
// larger than the client accepts. The message is the transport's own text.
class HttpTransportException : public AppException
{
public:
    using AppException::AppException;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// An HTTP answer of any status.
struct HttpResponse
{
    int status = 0;
    QByteArray body;
    HttpHeaders headers;

    // The first header of that name (case-insensitive), or empty.
    QByteArray header(const QByteArray &name) const;
};

// The one HTTP client of the services. Every request has a wall-clock time limit (a timer that
// aborts the request, not only an inactivity limit) and a bound on the size of the answer;
// certificates are checked as the platform does. The status of an answer is returned whatever it
// is, so 404 or 503 reach the caller as a response rather than a transport failure.
//
// The calls block while the request runs, on a private event loop: call them from a worker
// thread (runInBackground) or from a command-line tool, never from a screen's thread.
class HttpClient
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{10000};
    static constexpr qint64 defaultMaxBodyBytes = 32 * 1024 * 1024;

    explicit HttpClient(std::chrono::milliseconds timeout = defaultTimeout,
                        qint64 maxBodyBytes = defaultMaxBodyBytes);

    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Throws HttpTransportException when no answer came.
    HttpResponse get(const QUrl &url, const HttpHeaders &headers = {}) const;
    HttpResponse send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers = {},
                      const QByteArray &body = {}) const;

    // Whether a base address may be given to a service: scheme, host and optional port only,
    // over https; plain http only to 127.0.0.1 (the test doubles).
    static bool isAllowedBaseUrl(const QUrl &url);

    // The base address with the given path (already percent-encoded where needed) and query
    // parameters, each percent-encoded, in the order given.
    static QUrl endpoint(const QUrl &base, const QString &encodedPath,
                         const QList<QPair<QString, QString>> &query = {});

private:
    std::chrono::milliseconds m_timeout;
    qint64 m_maxBodyBytes;
};
