#include "services/exchange/http_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

HttpClient::HttpClient(std::chrono::milliseconds timeout, qint64 maxBodyBytes)
    : m_timeout(timeout), m_maxBodyBytes(maxBodyBytes)
{
}

HttpResponse HttpClient::get(const QUrl &url, const HttpHeaders &headers) const
{
    return send(QByteArrayLiteral("GET"), url, headers);
}

namespace {

QString timeLimitText(std::chrono::milliseconds limit)
{
    const qint64 ms = limit.count();
    if (ms % 1000 == 0)
        return QStringLiteral("geen antwoord binnen %1 seconden").arg(ms / 1000);
    return QStringLiteral("geen antwoord binnen %1 ms").arg(ms);
}

} // namespace

HttpResponse HttpClient::send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                              const QByteArray &body) const
{
    return send(method, url, headers, body, HttpRequestOptions{});
}

HttpResponse HttpClient::send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                              const QByteArray &body, const HttpRequestOptions &options) const
{
    QNetworkAccessManager manager;
    manager.setCookieJar(nullptr);
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!options.followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::chrono::milliseconds headerLimit = options.timeout.value_or(m_timeout);
    std::chrono::milliseconds activeLimit = headerLimit;
    bool bodyPhase = false;

    QPointer<QNetworkReply> reply = manager.sendCustomRequest(request, method, body);
    bool timedOut = false;
    bool tooLarge = false;

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        if (reply)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (options.bodyTimeout && !bodyPhase && !timedOut) {
            bodyPhase = true;
            // The headers are in: from here the body has its own limit.
            activeLimit = *options.bodyTimeout;
            limit.start(activeLimit);
        }
        bool ok = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && announced > m_maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > m_maxBodyBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(headerLimit);
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    std::unique_ptr<QNetworkReply> owned(reply.data());
    if (timedOut)
        throw HttpTransportException(timeLimitText(activeLimit));
    if (tooLarge)
        throw HttpTransportException(QStringLiteral("antwoord groter dan %1 bytes").arg(m_maxBodyBytes));

    // The status first: Qt also reports 404 or 503 as a network error.
    const QVariant status = owned->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() <= 0)
        throw HttpTransportException(owned->errorString());

    HttpResponse response;
    response.status = status.toInt();
    response.body = owned->readAll();
    if (response.body.size() > m_maxBodyBytes)
        throw HttpTransportException(QStringLiteral("antwoord groter dan %1 bytes").arg(m_maxBodyBytes));
    for (const auto &pair : owned->rawHeaderPairs())
        response.headers.append(pair);
    return response;
}
