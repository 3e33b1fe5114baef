/*
 * Holds a line-based text dialogue with a measuring tester over a serial port, as operations that
 * report through done and failed callbacks. A reader thread hands raw bytes to the service through
 * an inbox; the service cuts them into lines, decodes and parses them, and emits messageReceived.
 * A waiting operation is a Listener on that signal, and ends on an answer, a stream error or its
 * time-out. The working order is open, enable, runSingleTest, close, and open first closes
 * whatever was open. A generation number, raised on opening and closing, keeps data of an earlier
 * port out of the current session.
 */
#include "services/devices/metrel_black_box_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <libserialport.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace {

const QString kNoConnection = QStringLiteral("Geen verbinding");
const QString kBroken = QStringLiteral("Verbinding verbroken: ");
const QString kNoAnswer = QStringLiteral(
    "Geen antwoord van het instrument. Controleer of Bluetooth op het instrument op \"Always On\" staat "
    "(Instellingen \u2192 Power Save) en of er geen USB-kabel is aangesloten.");

// The library's text for the last failed call.
QString lastLibraryError()
{
    // Must follow the failed call directly, since a later system call can replace the error it
    // describes. The text is allocated by the library, so it is copied before being freed; a null
    // text becomes an empty string.
    char *text = sp_last_error_message();
    const QString message = QString::fromLocal8Bit(text ? text : "");
    sp_free_error_message(text);
    return message;
}

} // namespace

// Waits on the port in a thread of its own and hands every chunk of received bytes, or the
// error that ends it, to the service on the UI thread.
//
// The bytes cross over through an inbox under a mutex, and the UI thread is only woken by a plain
// event that carries nothing of ours. A queued functor would carry the bytes itself, written on
// the reader's thread and read on the UI thread with only Qt's event queue between, whose lock
// ThreadSanitizer cannot see.
class MetrelSerialReader
{
public:
    // The thread starts in the constructor body, when the members that run() reads are already
    // initialised. The port is only borrowed and must stay open until this object is destroyed.
    MetrelSerialReader(sp_port *port, QObject *service, std::function<void(QByteArray)> chunk,
                       std::function<void(QString)> error)
        : m_port(port), m_inbox(new Inbox(service, std::move(chunk), std::move(error)))
    {
        m_thread = std::thread([this, inbox = m_inbox] { run(inbox); });
    }
    // Blocks the calling thread until the reader notices m_stop, which can take one wait of 200
    // ms. Joining comes first, so that no addChunk() or addError() is still running when the inbox
    // is closed.
    ~MetrelSerialReader()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        // Nothing still on its way is delivered. The inbox may be delivering right now (a chunk
        // can end in closing the port), so it goes once the event loop is back.
        m_inbox->close();
        m_inbox->deleteLater();
    }

private:
    // Lives on the service's thread; the reader's thread only adds to it.
    class Inbox : public QObject
    {
    public:
        Inbox(QObject *service, std::function<void(QByteArray)> chunk, std::function<void(QString)> error)
            : QObject(service), m_chunk(std::move(chunk)), m_error(std::move(error))
        {
        }

        // Called on the reader's thread.
        void addChunk(QByteArray bytes) { add(Item{std::move(bytes), {}, false}); }
        void addError(QString text) { add(Item{{}, std::move(text), true}); }

        // Takes effect even in the middle of a delivery: event() looks at m_closed again before
        // each item, so once the current callback returns nothing more is handed over.
        void close()
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_items.clear();
        }

    protected:
        bool event(QEvent *e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            // The lock covers only the taking of one item, not the callback. A callback may close
            // the port and so call close(), which locks the same non-recursive mutex, and the
            // reader must be able to add items meanwhile.
            for (;;) {
                Item item;
                {
                    std::lock_guard lock(m_mutex);
                    if (m_closed || m_items.empty()) {
                        // Reset under the same lock that found the queue empty. An item added
                        // after this point therefore posts a new event, and cannot be left lying
                        // without a wake-up.
                        m_woken = false;
                        return true;
                    }
                    item = std::move(m_items.front());
                    m_items.pop_front();
                }
                if (item.isError)
                    m_error(item.text);
                else
                    m_chunk(item.bytes);
            }
        }

    private:
        // Bytes and errors share one queue, so an error is delivered after the bytes that were
        // received before it.
        struct Item
        {
            QByteArray bytes;
            QString text;
            bool isError = false;
        };

        void add(Item item)
        {
            bool wake = false;
            {
                std::lock_guard lock(m_mutex);
                if (m_closed)
                    return;
                m_items.push_back(std::move(item));
                // True only for the first item since the last drain. Three chunks added before the
                // UI thread gets round to them give one event: the first finds m_woken false and
                // sets it, the other two find it true.
                wake = !std::exchange(m_woken, true);
            }
            // One wake-up drains everything queued until then; the reader is joined before the
            // inbox can go, so it is still there.
            if (wake)
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }

        const std::function<void(QByteArray)> m_chunk;
        const std::function<void(QString)> m_error;
        // Guards m_items, m_woken and m_closed, which both threads use. The two callbacks are
        // const and are called only from event(), on the service's thread.
        std::mutex m_mutex;
        std::deque<Item> m_items;
        bool m_woken = false;
        bool m_closed = false;
    };

    // Body of the reader's thread. It ends when m_stop is set or after the first error, which it
    // reports once; it does not close the port, as that is left to the service.
    void run(Inbox *inbox)
    {
        sp_event_set *events = nullptr;
        if (sp_new_event_set(&events) != SP_OK ||
            sp_add_port_events(events, m_port, sp_event(SP_EVENT_RX_READY | SP_EVENT_ERROR)) != SP_OK) {
            inbox->addError(lastLibraryError());
            sp_free_event_set(events);
            return;
        }
        int fd = -1;
        sp_get_port_handle(m_port, &fd);
        char buffer[4096];
        while (!m_stop) {
            // The 200 ms limit is what lets the loop see m_stop on a silent line. A wait that
            // times out also returns SP_OK, so success here does not mean that there is something
            // to read.
            if (sp_wait(events, 200) != SP_OK) {
                inbox->addError(lastLibraryError());
                break;
            }
            // Returns the number of bytes, 0 when there are none, or a negative error code. A
            // chunk has no relation to lines: it may hold half a line or several.
            const sp_return read = sp_nonblocking_read(m_port, buffer, sizeof buffer);
            if (read < 0) {
                inbox->addError(lastLibraryError());
                break;
            }
            if (read > 0) {
                inbox->addChunk(QByteArray(buffer, read));
                // Skips the hang-up check while data still comes in, so bytes received before a
                // hang-up are delivered ahead of the error.
                continue;
            }
            // Nothing read: either the wait timed out, or the other side hung up, in which case
            // the wait returns at once forever and the read never fails.
            pollfd p{fd, POLLIN, 0};
            // A time-out of 0 only asks for the present state. The hang-up and error flags are
            // reported by poll() without being requested in events.
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                inbox->addError(QStringLiteral("de poort is opgehangen"));
                break;
            }
        }
        sp_free_event_set(events);
    }

    sp_port *m_port;
    Inbox *m_inbox;
    // Written by the destroying thread and read by the reader's thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One waiting operation on the message stream: reacts to messages and stream errors until it
// finishes, or to its time-out. Owned by the service, so it ends with it.
class MetrelBlackBoxService::Listener : public QObject
{
public:
    using OnMessage = std::function<void(Listener *, const BlackBoxMessagePtr &)>;
    using OnError = std::function<void(Listener *, const QString &)>;
    using OnTimeout = std::function<void(Listener *)>;

    // The timer starts here, before the caller sends its line, so the time spent writing counts
    // towards the time-out. Messages do not restart it: the limit holds for the operation as a
    // whole.
    Listener(MetrelBlackBoxService *service, std::chrono::milliseconds timeout, OnMessage onMessage,
             OnError onError, OnTimeout onTimeout)
        : QObject(service)
    {
        m_message = connect(service, &MetrelBlackBoxService::messageReceived, this,
                            [this, onMessage](const BlackBoxMessagePtr &m) {
                                if (!m_finished)
                                    onMessage(this, m);
                            });
        m_error =
            connect(service, &MetrelBlackBoxService::streamError, this, [this, onError](const QString &e) {
                if (!m_finished)
                    onError(this, e);
            });
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this, onTimeout] {
            if (!m_finished)
                onTimeout(this);
        });
        m_timer.start(timeout);
    }

    // Stops listening; the first finish counts, later messages change nothing.
    bool finish()
    {
        if (m_finished)
            return false;
        m_finished = true;
        disconnect(m_message);
        disconnect(m_error);
        m_timer.stop();
        // Deletion is deferred because finish() is normally called from inside one of this
        // object's own callbacks, which still has to return through it.
        deleteLater();
        return true;
    }

private:
    bool m_finished = false;
    QMetaObject::Connection m_message;
    QMetaObject::Connection m_error;
    QTimer m_timer;
};

// Returns the lines completed by this chunk and keeps the unfinished rest for the next call.
// Either end character closes a line and empty lines are skipped: "BB; A" followed by "B\r\n"
// gives one line "BB; AB", since the "\n" finds an empty buffer.
QList<QByteArray> BlackBoxLineBuffer::feed(const QByteArray &chunk)
{
    QList<QByteArray> lines;
    for (const char byte : chunk) {
        if (byte == '\r' || byte == '\n') {
            if (m_dropping) {
                m_dropping = false;
                m_buffer.clear();
            } else if (!m_buffer.isEmpty()) {
                lines.append(m_buffer);
                m_buffer.clear();
            }
            continue;
        }
        if (m_dropping)
            continue;
        // A line of exactly maxLineLength bytes is still accepted; the byte after it starts the
        // dropping. m_dropping survives the end of the chunk, so the rest of the long line is
        // skipped even when it arrives later.
        if (m_buffer.size() >= maxLineLength) {
            // Too long for a line of the tester: drop it up to its end.
            m_buffer.clear();
            // Gives the memory back too, and not just the contents.
            m_buffer.squeeze();
            m_dropping = true;
            continue;
        }
        m_buffer.append(byte);
    }
    return lines;
}

void BlackBoxLineBuffer::clear()
{
    m_buffer.clear();
    m_dropping = false;
}

MetrelBlackBoxService::MetrelBlackBoxService(Timeouts timeouts, QObject *parent)
    : QObject(parent), m_timeouts(timeouts)
{
}

// Closes at once, without sending the tester a disable line, because nobody would be left to wait
// for the answer.
MetrelBlackBoxService::~MetrelBlackBoxService()
{
    closeNow();
}

QStringList MetrelBlackBoxService::availablePorts()
{
    sp_port **ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK)
        throw SerialPortException(lastLibraryError());
    QStringList names;
    // The library ends the array with a null pointer. The names are copied into QStrings, so the
    // list can be freed right after the loop.
    for (sp_port **p = ports; *p; ++p)
        names << QString::fromLocal8Bit(sp_get_port_name(*p));
    sp_free_port_list(ports);
    return offeredPorts(names);
}

// Leaves out ports that are of no use for the tester and puts those that look like one first, each
// group sorted by name. "/dev/tty.MI3155", "/dev/cu.usb" and "/dev/cu.MI3155" become
// "/dev/cu.MI3155", "/dev/cu.usb". The dot in "/dev/tty." matters: Linux names such as
// "/dev/ttyUSB0" are kept.
QStringList MetrelBlackBoxService::offeredPorts(const QStringList &names)
{
    QStringList offered;
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("/dev/tty.")) ||
            name.contains(QLatin1String("Bluetooth-Incoming-Port")) ||
            name.contains(QLatin1String("debug-console")))
            continue;
        offered << name;
    }
    std::stable_sort(offered.begin(), offered.end(), [](const QString &a, const QString &b) {
        const bool ma = isMetrelPort(a);
        const bool mb = isMetrelPort(b);
        if (ma != mb)
            return ma;
        return a < b;
    });
    return offered;
}

bool MetrelBlackBoxService::isMetrelPort(const QString &name)
{
    // Matches anywhere in the name, with at most one separator: "MI3155", "mi_3155" and "MI 3155"
    // match, while "MI 2088" does not, because the number has to begin with 3.
    static const QRegularExpression pattern(QStringLiteral("MI[\\s_-]?3\\d{3}"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// Tries UTF-8 first and falls back to Latin-1, which has a character for each byte and so cannot
// fail. A lone byte 0xB5 is invalid UTF-8 and is then read as the micro sign.
QString MetrelBlackBoxService::decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

void MetrelBlackBoxService::failLater(Failed failed, const AppException &error)
{
    // Failures answer after the call, as every other outcome does.
    auto copy = std::make_shared<AppException>(error);
    // The copy above is a plain AppException, so the derived type is noted here while it is still
    // known and restored at delivery. Receivers depend on it: sendEnable() checks for
    // MetrelBlackBoxException.
    const bool link = dynamic_cast<const MetrelBlackBoxException *>(&error) != nullptr;
    const bool library = dynamic_cast<const SerialPortException *>(&error) != nullptr;
    // With the service as context object, the callback is dropped if the service is destroyed
    // first.
    QTimer::singleShot(0, this, [failed, copy, link, library] {
        if (link)
            failed(MetrelBlackBoxException(copy->message()));
        else if (library)
            failed(SerialPortException(copy->message()));
        else
            failed(*copy);
    });
}

void MetrelBlackBoxService::open(const QString &portName, Done done, Failed failed)
{
    // An old session is ended properly before the new port is touched. If no session was enabled,
    // close() finishes immediately and the port is opened before this call returns.
    close([this, portName, done, failed] {
        try {
            openNow(portName);
        } catch (const AppException &e) {
            failed(e);
            return;
        }
        // Outside the try block, so that an exception thrown by the callback itself is not
        // reported as a failure to open.
        done();
    });
}

// Works on local variables and stores them in members only when each step has succeeded. A failure
// thus frees what it had acquired and leaves m_port null, as closeNow() set it.
void MetrelBlackBoxService::openNow(const QString &portName)
{
    const QByteArray name = portName.toLocal8Bit();
    auto fail = [&portName](bool withLibraryText) {
        QString message = QStringLiteral("Kan ") + portName + QStringLiteral(" niet openen");
        if (withLibraryText) {
            const QString library = lastLibraryError();
            if (!library.isEmpty())
                message += QStringLiteral(": ") + library;
        }
        return MetrelBlackBoxException(message);
    };
    sp_port *port = nullptr;
    const sp_return found = sp_get_port_by_name(name.constData(), &port);
    if (found != SP_OK) {
        // The message is built before the clean-up, which could change the last system error. Only
        // SP_ERR_FAIL stands for a failure of the operating system, so only then is the library's
        // text added.
        const auto error = fail(found == SP_ERR_FAIL);
        sp_free_port(port);
        throw error;
    }
    const sp_return opened = sp_open(port, SP_MODE_READ_WRITE);
    if (opened != SP_OK) {
        const auto error = fail(opened == SP_ERR_FAIL);
        sp_free_port(port);
        throw error;
    }
    sp_port_config *config = nullptr;
    if (sp_new_config(&config) != SP_OK || sp_set_config_baudrate(config, 115200) != SP_OK ||
        sp_set_config_bits(config, 8) != SP_OK || sp_set_config_parity(config, SP_PARITY_NONE) != SP_OK ||
        sp_set_config_stopbits(config, 1) != SP_OK ||
        sp_set_config_flowcontrol(config, SP_FLOWCONTROL_NONE) != SP_OK ||
        sp_set_config(port, config) != SP_OK) {
        const auto error = fail(true);
        sp_free_config(config);
        sp_close(port);
        sp_free_port(port);
        throw error;
    }
    m_port = port;
    m_config = config;
    m_lines.clear();
    // The reader's callbacks carry this number and are ignored once it is out of date. If a port
    // was opened as 5, closeNow() makes it 6, and a late chunk marked 5 is discarded.
    const quint64 generation = ++m_generation;
    // Comes last because it starts the reading. Its callbacks run from the event loop, so none of
    // them can arrive before this function has returned.
    m_reader = std::make_unique<MetrelSerialReader>(
        port, this, [this, generation](const QByteArray &chunk) { onChunk(generation, chunk); },
        [this, generation](const QString &error) { onReaderError(generation, error); });
}

void MetrelBlackBoxService::onChunk(quint64 generation, const QByteArray &chunk)
{
    if (generation != m_generation || !m_port || m_disposed)
        return;
    for (const QByteArray &line : m_lines.feed(chunk)) {
        // Checked again for each line, because a receiver of the previous message may have closed
        // or reopened the port. The loop runs over a list of its own, so clearing m_lines in
        // between does not disturb it.
        if (generation != m_generation || m_disposed)
            return;
        // Lines that do not begin with "BB" parse to null and are passed over silently.
        if (BlackBoxMessagePtr message = BlackBoxMessage::parse(decodeLine(line)))
            emit messageReceived(message);
    }
}

// Only reports the break. The port remains set until close() or open() cleans it up, and waiting
// listeners fail through the signal.
void MetrelBlackBoxService::onReaderError(quint64 generation, const QString &error)
{
    if (generation != m_generation || !m_port || m_disposed)
        return;
    emit streamError(kBroken + error);
}

// Writes synchronously and blocks the calling thread for at most the write time-out; the library
// takes a value of 0 as waiting without limit. Failures are thrown, so callers with a failed
// callback have to convert them.
void MetrelBlackBoxService::_send(const QString &line)
{
    if (!m_port)
        throw MetrelBlackBoxException(kNoConnection);
    const QByteArray bytes = line.toUtf8();
    const sp_return written = sp_blocking_write(m_port, bytes.constData(), size_t(bytes.size()),
                                                unsigned(m_timeouts.write.count()));
    if (written < 0)
        throw SerialPortException(lastLibraryError());
    if (written < bytes.size()) {
        // A line cut off would run at the tester as a different command: the link is unusable.
        throw MetrelBlackBoxException(
            kBroken +
            QStringLiteral("schrijven niet voltooid (%1 van %2 bytes)").arg(written).arg(bytes.size()));
    }
}

// Ends on the first done or error message and ignores other kinds. The answer is not matched with
// the line that was sent, so two of these operations must not overlap: one answer would end both.
void MetrelBlackBoxService::_sendAndWaitDone(const QString &line, std::chrono::milliseconds timeout,
                                             Done done, Failed failed)
{
    auto *listener = new Listener(
        this, timeout,
        [done, failed](Listener *l, const BlackBoxMessagePtr &m) {
            if (m->as<BlackBoxDone>()) {
                l->finish();
                done();
            } else if (const auto *error = m->as<BlackBoxError>()) {
                l->finish();
                failed(MetrelBlackBoxException(error->message()));
            }
        },
        [failed](Listener *l, const QString &error) {
            l->finish();
            failed(MetrelBlackBoxException(error));
        },
        [failed](Listener *l) {
            l->finish();
            failed(MetrelBlackBoxException(kNoAnswer));
        });
    try {
        _send(line);
    } catch (const AppException &e) {
        // Without this the listener would still time out later and call failed a second time.
        listener->finish();
        failLater(failed, e);
    }
}

void MetrelBlackBoxService::enable(const QString &password, Done done, Failed failed)
{
    sendEnable(password, true, done, failed);
}

// Sends the password and, when the tester answers with error 15, wakes it and tries once more
// after a pause. The second attempt passes mayWakeUp as false, so a repeated error 15 goes to the
// caller instead of looping.
void MetrelBlackBoxService::sendEnable(const QString &password, bool mayWakeUp, Done done, Failed failed)
{
    _sendAndWaitDone(
        BlackBoxCommand::enable(password), m_timeouts.answer,
        [this, done] {
            m_enabled = true;
            done();
        },
        [this, password, mayWakeUp, done, failed](const AppException &e) {
            // Relies on BlackBoxError::message() beginning with "Fout <code>"; changing that text
            // breaks the wake-up. A time-out also arrives as MetrelBlackBoxException, but with
            // another text, and so is not retried.
            const bool asleep = dynamic_cast<const MetrelBlackBoxException *>(&e) &&
                                e.message().startsWith(QLatin1String("Fout 15"));
            if (!asleep || !mayWakeUp) {
                failed(e);
                return;
            }
            try {
                _send(BlackBoxCommand::wakeUp());
            } catch (const AppException &sendError) {
                failed(sendError);
                return;
            }
            // A child of the service, so the second attempt is cancelled if the service is
            // destroyed during the pause.
            auto *pause = new QTimer(this);
            pause->setSingleShot(true);
            pause->setTimerType(Qt::PreciseTimer);
            connect(pause, &QTimer::timeout, this, [this, pause, password, done, failed] {
                pause->deleteLater();
                sendEnable(password, false, done, failed);
            });
            pause->start(m_timeouts.afterWakeUp);
        });
}

// Starts a test and gathers what the tester reports until its end message. Prompts are not handled
// here: they reach other receivers of messageReceived, who reply with answerMsg() while the
// time-out keeps running. After an error, break or time-out the values gathered so far are
// discarded.
void MetrelBlackBoxService::runSingleTest(int testId, const QStringList &fields,
                                          std::function<void(const MetrelTestResult &)> done, Failed failed)
{
    if (!m_enabled) {
        failLater(failed, MetrelBlackBoxException(BlackBoxError::codeText(1)));
        return;
    }
    struct Collected
    {
        int testId;
        QString name;
        QList<BlackBoxTestValue> results;
        QHash<int, qsizetype> index;
        QString status;
    };
    // Shared, because the callback outlives this function and is called once per message. The test
    // id starts as the requested one and is replaced by the id that the tester reports.
    auto collected = std::make_shared<Collected>(Collected{testId, {}, {}, {}, {}});
    auto *listener = new Listener(
        this, m_timeouts.singleTest,
        [collected, done, failed](Listener *l, const BlackBoxMessagePtr &m) {
            if (const auto *error = m->as<BlackBoxError>()) {
                l->finish();
                failed(MetrelBlackBoxException(error->message()));
            } else if (const auto *start = m->as<BlackBoxTestStart>()) {
                collected->testId = start->testId();
                collected->name = start->name();
            } else if (const auto *value = m->as<BlackBoxTestValue>()) {
                if (value->kind() != BlackBoxValueKind::result)
                    return;
                // A result that is sent again replaces the earlier one in its place. Ids 2, 5, 2
                // give two results: the newer value of 2 at position 0 and 5 at position 1.
                const auto at = collected->index.constFind(value->id());
                if (at != collected->index.constEnd()) {
                    collected->results[*at] = *value;
                } else {
                    collected->index.insert(value->id(), collected->results.size());
                    collected->results.append(*value);
                }
            } else if (const auto *status = m->as<BlackBoxTestStatus>()) {
                collected->status = status->status();
            } else if (m->as<BlackBoxTestEnd>()) {
                l->finish();
                done(MetrelTestResult(collected->testId, collected->name, collected->results,
                                      collected->status));
            }
        },
        [failed](Listener *l, const QString &error) {
            l->finish();
            failed(MetrelBlackBoxException(error));
        },
        [failed](Listener *l) {
            l->finish();
            failed(MetrelBlackBoxException(QStringLiteral("Meting duurde te lang; afgebroken.")));
        });
    try {
        _send(BlackBoxCommand::startSingleTest(testId, fields));
    } catch (const AppException &e) {
        listener->finish();
        failLater(failed, e);
    }
}

// A text takes precedence over a button, and with neither the answer is the button "Ok". There is
// no callback: a missing connection or failed write is thrown to the caller.
void MetrelBlackBoxService::answerMsg(int promptId, const std::optional<QString> &button,
                                      const std::optional<QString> &text)
{
    if (text)
        _send(BlackBoxCommand::msgText(promptId, *text));
    else
        _send(BlackBoxCommand::msgButton(promptId, button.value_or(QStringLiteral("Ok"))));
}

// Does nothing without a port. It only sends the action line; a test in progress keeps its
// listener until the tester reports an end or error, the stream breaks or the time-out passes.
void MetrelBlackBoxService::abort()
{
    if (m_port)
        _send(BlackBoxCommand::action());
}

void MetrelBlackBoxService::close(Done done)
{
    // Used for success and failure alike: a tester that refuses, stays silent or can no longer be
    // written to still has its port closed, and done is called if there is one.
    auto finish = [this, done] {
        closeNow();
        if (done)
            done();
    };
    if (m_port && m_enabled) {
        _sendAndWaitDone(BlackBoxCommand::disable(), m_timeouts.disable, finish,
                         [finish](const AppException &) { finish(); });
        return;
    }
    finish();
}

void MetrelBlackBoxService::dispose(Done done)
{
    close([this, done] {
        // Set only after closing, because onChunk() discards everything once it is set and the
        // tester's answer to the disable line would be lost.
        m_disposed = true;
        if (done)
            done();
    });
}

// Can be called repeatedly, and with nothing open: each resource is checked and set to null once
// released.
void MetrelBlackBoxService::closeNow()
{
    m_enabled = false;
    ++m_generation;   // chunks and errors still on their way belong to the old port
    m_reader.reset(); // the reader ends before its port is closed
    if (m_port) {
        sp_close(m_port);
        sp_free_port(m_port);
        m_port = nullptr;
    }
    if (m_config) {
        sp_free_config(m_config);
        m_config = nullptr;
    }
    // Drops a half-received line, which would otherwise be joined to the first bytes of the next
    // session.
    m_lines.clear();
}
