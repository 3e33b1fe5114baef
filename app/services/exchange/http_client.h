#pragma once

#include "services/exchange/http_addresses.h"
#include "utils/errors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <chrono>
#include <optional>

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
    // Every value of that name (case-insensitive), in order. Qt hands several Set-Cookie headers
    // over as one value with the single values on separate lines: those come back split.
    QList<QByteArray> headerValues(const QByteArray &name) const;
};

// How one request runs, beyond the client's defaults.
struct HttpRequestOptions
{
    // Wall-clock limit until the answer's headers have arrived; the client's limit when unset.
    // Without a body limit it bounds the whole request.
    std::optional<std::chrono::milliseconds> timeout;
    // When set, the body gets this long once the headers are in.
    std::optional<std::chrono::milliseconds> bodyTimeout;
    // Off: a 3xx answer comes back as it is, its Location unfollowed.
    bool followRedirects = true;
};

// The one HTTP client of the services. Every request has a wall-clock time limit (a timer that
// aborts the request, not only an inactivity limit) and a bound on the size of the answer;
// certificates are checked as the platform does (QSslConfiguration::defaultConfiguration()).
// No cookie jar outlives a request: a caller that keeps a session keeps its own cookies. The status of an
// answer is returned whatever it is, so 404 or 503 reach the caller as a response rather than a transport
// failure.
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
    HttpResponse send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                      const QByteArray &body, const HttpRequestOptions &options) const;

private:
    std::chrono::milliseconds m_timeout;
    qint64 m_maxBodyBytes;
};
