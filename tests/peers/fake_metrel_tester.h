#pragma once

// A stand-in for the Metrel installation tester on the master side of a pseudo-terminal. It
// records every byte it receives with the time it came, cuts the bytes into lines at CR or LF,
// and answers each line by script: bytes (any line ends, chunks, noise, raw bytes), pauses,
// silence, or a hang-up. Its own thread does the reading and answering.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FakeMetrelTester
{
public:
    using Clock = std::chrono::steady_clock;

    struct Step
    {
        enum class Kind { write, pause, hangUp };
        Kind kind = Kind::write;
        QByteArray bytes;
        std::chrono::milliseconds pause{0};

        static Step write(QByteArray bytes) { return {Kind::write, std::move(bytes), {}}; }
        // A line of the tester with a carriage return.
        static Step line(const QByteArray &text) { return write(text + '\r'); }
        static Step wait(std::chrono::milliseconds ms) { return {Kind::pause, {}, ms}; }
        static Step hangUp() { return {Kind::hangUp, {}, {}}; }
    };
    using Steps = std::vector<Step>;
    // Answers one received line (without its line end); no steps is silence.
    using Script = std::function<Steps(const QByteArray &line)>;

    struct Byte
    {
        char value;
        Clock::time_point at;
    };
    struct Line
    {
        QByteArray text;
        Clock::time_point first; // its first byte
        Clock::time_point last;  // its line end
    };

    FakeMetrelTester();
    ~FakeMetrelTester();
    FakeMetrelTester(const FakeMetrelTester &) = delete;
    FakeMetrelTester &operator=(const FakeMetrelTester &) = delete;

    // Opens the pty pair and starts answering. False with a reason when no pty can be had.
    bool start(QString *error = nullptr);
    // The device the system opens.
    QString devicePath() const { return m_devicePath; }

    void setScript(Script script);
    // Answers lines that begin with prefix with the next of replies; the last one repeats.
    // Rules are tried in the order added; lines matching none get no answer.
    void answer(const QByteArray &prefix, std::vector<Steps> replies);
    // Does steps now, unasked.
    void perform(Steps steps);

    std::vector<Byte> bytes() const;
    QByteArray received() const;
    std::vector<Line> lines() const;
    bool hungUp() const;

private:
    void run();
    void handleLine(const QByteArray &line);
    void doSteps(const Steps &steps);
    void hangUpNow();

    int m_master = -1;
    int m_slave = -1;
    int m_wake[2] = {-1, -1};
    QString m_devicePath;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    bool m_stop = false;
    bool m_hungUp = false;
    Script m_script;
    struct Rule
    {
        QByteArray prefix;
        std::vector<Steps> replies;
        size_t next = 0;
    };
    std::vector<Rule> m_rules;
    std::deque<Steps> m_pending;
    std::vector<Byte> m_bytes;
    std::vector<Line> m_lines;
    QByteArray m_current;
    Clock::time_point m_currentStart;
};
