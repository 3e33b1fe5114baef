/*
 * Plays a serial instrument at the far end of a pseudo-terminal. start() sets up the pty and a
 * wake-up pipe, then launches the thread in run(), which polls both, stamps and records what it
 * reads, and passes finished lines through handleLine() to doSteps(). The test's calls meet that
 * thread through m_mutex: they leave scripts, rules and queued steps, and take copies of the
 * records. The mutex is not recursive, so doSteps() and hangUpNow() must be called without it.
 */
#include "peers/fake_metrel_tester.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

FakeMetrelTester::FakeMetrelTester() = default;

// The thread uses the descriptors, so it is stopped and joined before they are closed. Without a
// start() the descriptors are -1 and the thread is not joinable, so the same steps do nothing.
FakeMetrelTester::~FakeMetrelTester()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // Ends a waiting poll at once; without the byte the thread could see m_stop up to 100 ms
    // later.
    if (m_wake[1] >= 0) {
        const char b = 'x';
        (void)!write(m_wake[1], &b, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    hangUpNow();
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool FakeMetrelTester::start(QString *error)
{
    auto fail = [error](const char *what) {
        if (error)
            *error = QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    const char *name = ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_devicePath = QString::fromLocal8Bit(name);
    // Our own descriptor of the device keeps it alive between the system's opens and sets it
    // raw until the system configures it.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return fail("open pty device");
    termios raw{};
    // Raw mode also turns echo off; with echo, what the tester writes would come back on the
    // master and be recorded as input.
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail("pipe");
    m_thread = std::thread([this] { run(); });
    return true;
}

void FakeMetrelTester::setScript(Script script)
{
    std::lock_guard lock(m_mutex);
    m_script = std::move(script);
}

void FakeMetrelTester::answer(const QByteArray &prefix, std::vector<Steps> replies)
{
    std::lock_guard lock(m_mutex);
    m_rules.push_back({prefix, std::move(replies), 0});
}

// Returns without waiting for the steps: the thread takes them in call order. Before start() they
// stay queued until it runs.
void FakeMetrelTester::perform(Steps steps)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(steps));
    }
    const char b = 'p';
    (void)!write(m_wake[1], &b, 1);
}

std::vector<FakeMetrelTester::Byte> FakeMetrelTester::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

QByteArray FakeMetrelTester::received() const
{
    std::lock_guard lock(m_mutex);
    QByteArray out;
    for (const Byte &b : m_bytes)
        out.append(b.value);
    return out;
}

std::vector<FakeMetrelTester::Line> FakeMetrelTester::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool FakeMetrelTester::hungUp() const
{
    std::lock_guard lock(m_mutex);
    return m_hungUp;
}

void FakeMetrelTester::run()
{
    char buffer[4096];
    while (true) {
        Steps pending;
        bool havePending = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            if (!m_pending.empty()) {
                pending = std::move(m_pending.front());
                m_pending.pop_front();
                havePending = true;
            }
        }
        // Queued steps go before new input, one batch a turn, so m_stop is checked between
        // batches.
        if (havePending) {
            doSteps(pending);
            continue;
        }
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_master, POLLIN, 0}};
        // After a hang-up the pipe alone is polled, so perform() and the destructor can still wake
        // the thread.
        const int count = m_master >= 0 ? 2 : 1;
        if (::poll(fds, nfds_t(count), 100) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            while (read(m_wake[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (count < 2 || !(fds[1].revents & POLLIN))
            continue;
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // One read gives all its bytes the same time. Nothing is read while steps run, so input
        // arriving during a pause is stamped after it.
        const auto now = Clock::now();
        std::vector<QByteArray> complete;
        {
            std::lock_guard lock(m_mutex);
            for (ssize_t i = 0; i < n; ++i) {
                const char c = buffer[i];
                m_bytes.push_back({c, now});
                if (c == '\r' || c == '\n') {
                    // An empty line is dropped, so CR LF ends one line: in "AB\r\n" the CR
                    // completes AB and the LF finds m_current empty.
                    if (!m_current.isEmpty()) {
                        m_lines.push_back({m_current, m_currentStart, now});
                        complete.push_back(m_current);
                        m_current.clear();
                    }
                } else {
                    if (m_current.isEmpty())
                        m_currentStart = now;
                    m_current.append(c);
                }
            }
        }
        for (const QByteArray &line : complete)
            handleLine(line);
    }
}

void FakeMetrelTester::handleLine(const QByteArray &line)
{
    Steps steps;
    {
        std::lock_guard lock(m_mutex);
        // A script replaces the rules. It runs with m_mutex held, so it must not call this
        // object's locking methods.
        if (m_script) {
            steps = m_script(line);
        } else {
            for (Rule &rule : m_rules) {
                if (!line.startsWith(rule.prefix) || rule.replies.empty())
                    continue;
                // With two replies, next counts 0, 1, 2 and picks replies 0, 1, 1.
                steps = rule.replies[std::min(rule.next, rule.replies.size() - 1)];
                ++rule.next;
                break;
            }
        }
    }
    doSteps(steps);
}

void FakeMetrelTester::doSteps(const Steps &steps)
{
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Kind::write: {
            if (m_master < 0)
                return;
            qsizetype done = 0;
            while (done < step.bytes.size()) {
                const ssize_t n =
                    write(m_master, step.bytes.constData() + done, size_t(step.bytes.size() - done));
                if (n > 0) {
                    done += n;
                } else if (n < 0 && errno == EAGAIN) {
                    pollfd p{m_master, POLLOUT, 0};
                    ::poll(&p, 1, 50);
                } else {
                    break;
                }
            }
            break;
        }
        case Step::Kind::pause: {
            // Sleeps, but wakes for the end of the test.
            const auto until = Clock::now() + step.pause;
            while (Clock::now() < until) {
                {
                    std::lock_guard lock(m_mutex);
                    if (m_stop)
                        return;
                }
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
                std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(20)));
            }
            break;
        }
        case Step::Kind::hangUp:
            hangUpNow();
            return;
        }
    }
}

// While the thread runs, m_master changes on that thread alone, and the destructor comes here
// after the join, so run() and doSteps() read it unlocked. A second call finds -1 and does
// nothing.
void FakeMetrelTester::hangUpNow()
{
    std::lock_guard lock(m_mutex);
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
        m_hungUp = true;
    }
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
}
