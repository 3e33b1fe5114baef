/*
 * Runs one blocking HTTP request at a time for HttpClient and turns the outcome into a response or
 * a Dutch error text. Each send() builds its own network manager, event loop and timer, so only
 * the two limits are shared between requests. While the loop runs, signal handlers record why a
 * request must stop (timedOut, tooLarge) and abort the reply. After the loop those flags are read
 * before the reply's own error, because an abort reaches Qt as a mere cancellation. Only when no
 * HTTP status arrived does transportText(), with certificateText() for TLS, put Qt's error into
 * words.
 */
#include "services/exchange/http_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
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
    // Whole seconds read as seconds, anything else as milliseconds: 10000 gives "10 seconden",
    // 1500 gives "1500 ms".
    const qint64 ms = limit.count();
    if (ms % 1000 == 0)
        return QStringLiteral("geen antwoord binnen %1 seconden").arg(ms / 1000);
    return QStringLiteral("geen antwoord binnen %1 ms").arg(ms);
}

// Why the certificate of the server was refused, from the first error of the handshake.
QString certificateText(const QList<QSslError> &errors)
{
    // The first real error decides the text. NoError only leaves the switch, so the loop moves on
    // to the next entry; an empty list ends at the general sentence below, for a handshake that
    // failed without a certificate error.
    for (const QSslError &error : errors) {
        switch (error.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
            return QStringLiteral("het certificaat van de server is door de server zelf ondertekend en wordt "
                                  "niet vertrouwd");
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::InvalidCaCertificate:
            return QStringLiteral(
                "het certificaat van de server is niet uitgegeven door een vertrouwde instantie");
        case QSslError::CertificateExpired:
            return QStringLiteral("het certificaat van de server is verlopen");
        case QSslError::CertificateNotYetValid:
            return QStringLiteral("het certificaat van de server is nog niet geldig");
        case QSslError::HostNameMismatch:
            return QStringLiteral("het certificaat hoort niet bij deze server");
        case QSslError::CertificateRevoked:
            return QStringLiteral("het certificaat van de server is ingetrokken");
        case QSslError::CertificateSignatureFailed:
        case QSslError::CertificateRejected:
        case QSslError::CertificateBlacklisted:
            return QStringLiteral("het certificaat van de server wordt geweigerd");
        case QSslError::NoPeerCertificate:
            return QStringLiteral("de server stuurde geen certificaat");
        case QSslError::NoError:
            break;
        default:
            return QStringLiteral("het certificaat van de server wordt niet geaccepteerd");
        }
    }
    return QStringLiteral("de server en dit programma konden het niet eens worden over de beveiliging");
}

// Why a request got no answer, in Dutch: Qt's own texts are English ("Connection refused",
// "SSL handshake failed: The certificate is self-signed, and untrusted").
QString transportText(QNetworkReply::NetworkError error, const QList<QSslError> &sslErrors)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("de beveiligde verbinding kon niet worden opgezet: ") +
               certificateText(sslErrors);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("de server weigert de verbinding");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("de server heeft de verbinding verbroken");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("de server is niet gevonden");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("de verbinding duurde te lang");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("de verbinding is afgebroken");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("het netwerk is niet beschikbaar");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("te veel doorverwijzingen");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("doorverwezen naar een onbeveiligd adres");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("de proxyserver is niet bereikbaar of weigert de verbinding");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("de server gaf een onleesbaar antwoord");
    default:
        return QStringLiteral("de verbinding is mislukt (netwerkfout %1)").arg(int(error));
    }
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
    // Without a jar, a cookie set by a redirecting answer is not sent along to the next address
    // either.
    manager.setCookieJar(nullptr);
    QNetworkRequest request(url);
    // setRawHeader() replaces an earlier value, so of two headers with the same name the last one
    // is sent.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!options.followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::chrono::milliseconds headerLimit = options.timeout.value_or(m_timeout);
    // The limit the timer is running on now, kept for the error text: with 10 s for the headers
    // and 60 s for the body, a stalled body must report 60 seconds.
    std::chrono::milliseconds activeLimit = headerLimit;
    bool bodyPhase = false;

    QPointer<QNetworkReply> reply = manager.sendCustomRequest(request, method, body);
    bool timedOut = false;
    bool tooLarge = false;

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // The flag is set before abort(), which emits finished() and so ends the loop; the code after
    // the loop then knows the cause. The loop is the context object, so the handlers are
    // disconnected when it goes.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        if (reply)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // The signal can come more than once; bodyPhase keeps a later one from starting the body's
        // time again.
        if (options.bodyTimeout && !bodyPhase && !timedOut) {
            bodyPhase = true;
            // The headers are in: from here the body has its own limit.
            activeLimit = *options.bodyTimeout;
            limit.start(activeLimit);
        }
        // An announced length over the limit stops the request before the body is fetched. Without
        // a usable Content-Length ok stays false and the progress handler guards the size.
        bool ok = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && announced > m_maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        // Exactly the limit is still accepted, one byte more is not. The flag prevents a second
        // abort.
        if (received > m_maxBodyBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QList<QSslError> sslErrors;
    // The errors are only collected, not ignored, so Qt still fails the handshake.
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop,
                     [&](const QList<QSslError> &errors) { sslErrors += errors; });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(headerLimit);
    // A reply that finished already will not emit finished() again, and entering the loop then
    // would wait forever.
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    // The reply is also a child of the manager. This owner is destroyed first, which detaches the
    // reply from its parent, so it is deleted once on every way out, exceptions included.
    std::unique_ptr<QNetworkReply> owned(reply.data());
    if (timedOut)
        throw HttpTransportException(timeLimitText(activeLimit));
    if (tooLarge)
        throw HttpTransportException(QStringLiteral("antwoord groter dan %1 bytes").arg(m_maxBodyBytes));

    // The status first: Qt also reports 404 or 503 as a network error.
    const QVariant status = owned->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() <= 0)
        throw HttpTransportException(transportText(owned->error(), sslErrors));

    HttpResponse response;
    response.status = status.toInt();
    response.body = owned->readAll();
    // Counted once more on the bytes really read, whatever the progress signals reported.
    if (response.body.size() > m_maxBodyBytes)
        throw HttpTransportException(QStringLiteral("antwoord groter dan %1 bytes").arg(m_maxBodyBytes));
    for (const auto &pair : owned->rawHeaderPairs())
        response.headers.append(pair);
    return response;
}
