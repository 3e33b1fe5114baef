#pragma once

#include "services/devices/black_box_protocol.h"
#include "services/devices/metrel_test_result.h"
#include "utils/errors.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct sp_port;
struct sp_port_config;
class MetrelSerialReader;

// Cuts received bytes into lines at every carriage return or line feed. A line longer than
// maxLineLength is dropped up to its end, so a wrong port that streams without line ends
// cannot grow memory.
class BlackBoxLineBuffer
{
public:
    static constexpr qsizetype maxLineLength = 64 * 1024;

    // The lines completed by this chunk, in order, without their line ends; empty lines are skipped.
    QList<QByteArray> feed(const QByteArray &chunk);
    qsizetype buffered() const { return m_buffer.size(); }
    void clear();

private:
    QByteArray m_buffer;
    bool m_dropping = false;
};

// The waits of the tester link.
struct MetrelLinkTimeouts
{
    std::chrono::milliseconds answer{6000};
    std::chrono::milliseconds singleTest{300000};
    std::chrono::milliseconds disable{3000};
    std::chrono::milliseconds afterWakeUp{2000};
    // Longest blocking write of one line.
    std::chrono::milliseconds write{2000};
};

// The client side of the tester's Black Box protocol over one serial port: lists ports, opens
// one at 115200 baud 8N1 without flow control, publishes every received message, switches
// remote mode on and off, runs one single test and answers the tester's prompts.
//
// Lives on the UI thread; a reader thread per open port hands received bytes over in order.
// Asynchronous operations answer through their callbacks on the UI thread; a callback is never
// called after the service has been destroyed. Failures the user can meet are
// MetrelBlackBoxException, failures of the serial-port library SerialPortException.
class MetrelBlackBoxService : public QObject
{
    Q_OBJECT
public:
    using Timeouts = MetrelLinkTimeouts;
    using Done = std::function<void()>;
    using Failed = std::function<void(const AppException &)>;

    explicit MetrelBlackBoxService(Timeouts timeouts = Timeouts(), QObject *parent = nullptr);
    // Stops the reader and closes the port at once, without switching remote mode off.
    ~MetrelBlackBoxService() override;

    // The port names to offer, tester-like ones first. Throws SerialPortException.
    static QStringList availablePorts();
    // The filter and order of availablePorts over a list of names.
    static QStringList offeredPorts(const QStringList &names);
    static bool isMetrelPort(const QString &name);
    // Strict UTF-8, else Latin-1.
    static QString decodeLine(const QByteArray &bytes);

    void open(const QString &portName, Done done, Failed failed);
    void enable(const QString &password, Done done, Failed failed);
    void runSingleTest(int testId, const QStringList &fields,
                       std::function<void(const MetrelTestResult &)> done, Failed failed);
    // Sends msgText when text is given, else msgButton (button "Ok" when absent). Throws.
    void answerMsg(int promptId, const std::optional<QString> &button = std::nullopt,
                   const std::optional<QString> &text = std::nullopt);
    // Sends the break line when a port is open. Throws when the write fails.
    void abort();
    // Switches remote mode off when it is on (failures ignored) and closes everything. Never fails.
    void close(Done done = {});
    // close, then the stream ends: no message or error is published any more.
    void dispose(Done done = {});

    bool isOpen() const { return m_port != nullptr; }
    bool isEnabled() const { return m_enabled; }
    qsizetype bufferedBytes() const { return m_lines.buffered(); }

signals:
    // The message stream.
    void messageReceived(const BlackBoxMessagePtr &message);
    // An error on the stream: a broken connection ("Verbinding verbroken: …").
    void streamError(const QString &message);

private:
    class Listener;
    void _send(const QString &line);
    void _sendAndWaitDone(const QString &line, std::chrono::milliseconds timeout, Done done, Failed failed);
    void sendEnable(const QString &password, bool mayWakeUp, Done done, Failed failed);
    void openNow(const QString &portName);
    void closeNow();
    void onChunk(quint64 generation, const QByteArray &chunk);
    void onReaderError(quint64 generation, const QString &error);
    void failLater(Failed failed, const AppException &error);

    Timeouts m_timeouts;
    sp_port *m_port = nullptr;
    sp_port_config *m_config = nullptr;
    std::unique_ptr<MetrelSerialReader> m_reader;
    quint64 m_generation = 0;
    BlackBoxLineBuffer m_lines;
    bool m_enabled = false;
    bool m_disposed = false;
};
