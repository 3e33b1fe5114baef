/*
 * A small HTTP/1.1 server for tests, with or without TLS, that takes one request per connection
 * and then closes it. _listen() binds the port, _accept() passes connections to _serve(), and its
 * read closure gathers bytes until the request is whole, records it and asks the handler. The
 * answer then waits in m_held until the gate lets it go, and _release() sends it, after a delay if
 * one is set. Everything runs on Qt signals and timers, so the owning thread needs a running event
 * loop.
 */
#include "peers/loopback_http_server.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 4 * 1024 * 1024;

// A status not listed still gets a phrase, which keeps the status line well formed; clients go by
// the number.
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Headers are written as a list, so repeated names stay separate lines. disconnectFromHost() sends
// what is still buffered before it closes, so a large body is not cut off.
void answer(QTcpSocket *socket, const PeerResponse &response)
{
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    socket->write(out);
    socket->disconnectFromHost();
}

} // namespace

QByteArray PeerRequest::rawPath() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray PeerRequest::rawQuery() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

// Splits before decoding, so an encoded separator stays in its value: "name=a%26b&x" gives name
// with "a&b" and x with an empty value. A plus sign stays a plus.
QList<QPair<QString, QString>> PeerRequest::queryItems() const
{
    QList<QPair<QString, QString>> items;
    const QByteArray query = rawQuery();
    if (query.isEmpty())
        return items;
    for (const QByteArray &part : query.split('&')) {
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return items;
}

// The first match counts. A missing header compares equal to an empty one.
QByteArray PeerRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    _listen(std::nullopt);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, const PeerTls &tls, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    _listen(tls);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, const std::optional<PeerTls> &tls, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    _listen(tls);
}

void LoopbackHttpServer::_listen(const std::optional<PeerTls> &tls)
{
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->certificate);
        configuration.setPrivateKey(tls->key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients present no certificate
        server->setSslConfiguration(configuration);
        m_server = std::move(server);
        m_tls = true;
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // A TLS connection becomes pending once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::_accept);
    // Port 0 lets the system choose a free port, so several servers can run side by side; port()
    // tells which. Failure ends the program, so a constructed server is listening.
    if (!m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        qFatal("loopback server: %s", qPrintable(m_server->errorString()));
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LoopbackHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(port()));
}

QString LoopbackHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::_accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        _serve(socket);
}

void LoopbackHttpServer::_serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A request may come in several pieces. Buffer and flag are shared because the closure is
    // copied into the connection and also called directly below.
    auto buffer = std::make_shared<QByteArray>();
    auto handled = std::make_shared<bool>(false);
    auto read = [this, socket, buffer, handled] {
        if (*handled)
            return;
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer->size() > kMaxHeaderBytes)
                socket->abort();
            return;
        }
        PeerRequest request;
        // Splits at LF, and trimming removes the CR left on each line.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() != 3) {
            socket->abort();
            return;
        }
        request.method = first.at(0);
        request.target = first.at(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // Tested before the length is used in the sum below. Without a Content-Length, or with one
        // that is no number, the length is 0.
        if (length < 0 || length > kMaxBodyBytes) {
            socket->abort();
            return;
        }
        // With the blank line found at 40 and a length of 10, 54 bytes are needed. Until then
        // nothing but the buffer is kept, and the head is parsed anew on the next arrival.
        if (buffer->size() < end + 4 + length)
            return;
        request.body = buffer->mid(end + 4, length);
        *handled = true;
        m_requests.append(request);
        const PeerResponse response = m_handler(request);

        // Counted as waiting until its answer is written or the client goes away.
        auto waiting = std::make_shared<bool>(true);
        ++m_inFlight;
        m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
        // The answer and the socket's end can both settle this request; the shared flag makes it
        // count down once.
        connect(socket, &QObject::destroyed, this, [this, waiting] { _settle(waiting); });
        m_held.append({QPointer<QTcpSocket>(socket), response, waiting});
        // With a gate of 3, two requests are held and the third releases all three together. The
        // gate is then 0, so later answers go straight out.
        if (m_gate > 0 && m_inFlight < m_gate)
            return;
        m_gate = 0;
        // Emptied before the loop, so a request that comes in during a release joins a new list
        // and not the one being walked.
        const auto held = std::exchange(m_held, {});
        for (const Held &entry : held)
            _release(entry);
    };
    connect(socket, &QTcpSocket::readyRead, this, read);
    // Bytes that came before the connect above raise no new signal by themselves.
    if (socket->bytesAvailable() > 0)
        read();
}

void LoopbackHttpServer::_settle(const std::shared_ptr<bool> &waiting)
{
    if (*waiting) {
        *waiting = false;
        --m_inFlight;
    }
}

void LoopbackHttpServer::_release(const Held &entry)
{
    if (!entry.socket)
        return;
    if (entry.response.delay.count() <= 0) {
        // Settled before the answer goes out, so a client's next request is not counted as
        // overlapping this one.
        _settle(entry.waiting);
        answer(entry.socket, entry.response);
        return;
    }
    QPointer<LoopbackHttpServer> self(this);
    // The socket is the timer's context, so the timer dies with it; self covers a server destroyed
    // during the delay. If the client is already leaving, the socket's destruction settles the
    // count.
    QTimer::singleShot(entry.response.delay, entry.socket, [self, entry] {
        if (!self || !entry.socket || entry.socket->state() != QAbstractSocket::ConnectedState)
            return;
        self->_settle(entry.waiting);
        answer(entry.socket, entry.response);
    });
}
