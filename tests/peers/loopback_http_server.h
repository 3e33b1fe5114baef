#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for test doubles of outside services. It hands each
// request to a handler as it was sent (the request target undecoded), answers with what the
// handler returns, optionally after a delay, and closes the connection.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <functional>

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

    static PeerResponse json(const QByteArray &body, int status = 200) { return {status, body}; }
    static PeerResponse text(int status, const QByteArray &body) { return {status, body, "text/plain"}; }
};

class LoopbackHttpServer : public QObject
{
public:
    using Handler = std::function<PeerResponse(const PeerRequest &)>;

    explicit LoopbackHttpServer(Handler handler, QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // http://127.0.0.1:<port>
    QUrl baseUrl() const;
    // Every request received so far, in order.
    const QList<PeerRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void _accept();

    Handler m_handler;
    QTcpServer m_server;
    QList<PeerRequest> m_requests;
};
