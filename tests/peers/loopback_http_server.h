#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for test doubles of outside services, plain or over TLS.
// It hands each request to a handler as it was sent (the request target undecoded), answers with
// what the handler returns, optionally after a delay, and closes the connection. Requests are
// served side by side; a gate can hold the answers until several requests wait together.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct PeerRequest
{
    QByteArray method;
    QByteArray target; // as sent, percent-encoding included
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The path of the target, still percent-encoded.
    QByteArray rawPath() const;
    QByteArray rawQuery() const;
    // The query parameters in order, decoded (a "+" stays a "+").
    QList<QPair<QString, QString>> queryItems() const;
    QByteArray header(const QByteArray &name) const;
};

struct PeerResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Wait this long before answering; the client may give up first.
    std::chrono::milliseconds delay{0};
    // Further headers, in order (several of one name stay separate lines).
    QList<QPair<QByteArray, QByteArray>> headers = {};

    static PeerResponse json(const QByteArray &body, int status = 200) { return {status, body}; }
    static PeerResponse text(int status, const QByteArray &body) { return {status, body, "text/plain"}; }
    // Never answers within any test's limit.
    static PeerResponse hang() { return {200, {}, "text/plain", std::chrono::hours(1)}; }
};

// The certificate and key a TLS server presents.
struct PeerTls
{
    QSslCertificate certificate;
    QSslKey key;
};

class LoopbackHttpServer : public QObject
{
public:
    using Handler = std::function<PeerResponse(const PeerRequest &)>;

    explicit LoopbackHttpServer(Handler handler, QObject *parent = nullptr);
    // Over TLS with the given certificate (https://).
    LoopbackHttpServer(Handler handler, const PeerTls &tls, QObject *parent = nullptr);
    // Over TLS when tls is given, else plain.
    LoopbackHttpServer(Handler handler, const std::optional<PeerTls> &tls, QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // http://127.0.0.1:<port>, or https:// for a TLS server
    QUrl baseUrl() const;
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    // Every request received so far, in order.
    const QList<PeerRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Holds every answer until this many requests wait at once, then lets them all go (0: off).
    void setGate(int requests) { m_gate = requests; }
    // The most requests that were waiting for their answers at the same time.
    int maxInFlight() const { return m_maxInFlight; }

private:
    void _listen(const std::optional<PeerTls> &tls);
    void _accept();
    void _serve(QTcpSocket *socket);
    struct Held
    {
        QPointer<QTcpSocket> socket;
        PeerResponse response;
        std::shared_ptr<bool> waiting;
    };
    void _release(const Held &entry);
    void _settle(const std::shared_ptr<bool> &waiting);

    Handler m_handler;
    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QList<PeerRequest> m_requests;
    int m_gate = 0;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    QList<Held> m_held;
};
