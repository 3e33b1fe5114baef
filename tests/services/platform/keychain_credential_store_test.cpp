// The qtkeychain credential store against a real Secret Service: a private session bus
// (dbus-run-session) with gnome-keyring's secrets component, unlocked with a throwaway password,
// in a private home and runtime folder. Skipped, saying why, where that cannot start.
#include "services/platform/keychain_credential_store.h"

#include "support/qt_print.h"
#include "support/ui_wait.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

namespace {
const char kSessionFlag[] = "ROVELIN_TEST_PRIVATE_DBUS_SESSION";
}

// Runs the whole binary again inside a session bus of its own, so that no test ever reaches
// the user's real keyring.
__attribute__((constructor)) static void enterPrivateSession(int argc, char **argv, char **)
{
    if (getenv(kSessionFlag))
        return;
    static char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return;
    self[len] = 0;
    setenv(kSessionFlag, "1", 1);
    std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--"), self};
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("dbus-run-session", args.data());
    // No dbus-run-session: the tests skip.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

namespace {

class KeychainCredentialStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no private session bus: dbus-run-session (package dbus-daemon) is not available";
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP()
                << "no Secret Service: gnome-keyring-daemon (package gnome-keyring) is not installed";
        ASSERT_TRUE(m_home.isValid() && m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        if (!m_daemon.waitForStarted(10000))
            GTEST_SKIP() << "gnome-keyring-daemon does not start: " << m_daemon.errorString().toStdString();
        // An empty password would start the graphical prompter; any other unlocks the new keyring.
        m_daemon.write("throwaway-test-password");
        m_daemon.closeWriteChannel();
        // Up once its name is on the bus.
        const bool up = uitest::waitUntil(
            [this] { return m_daemon.state() != QProcess::Running || secretsOnBus(); }, 15000);
        if (!up || m_daemon.state() != QProcess::Running)
            GTEST_SKIP() << "gnome-keyring-daemon did not come up: " << m_daemon.readAll().toStdString();
    }
    static bool secretsOnBus()
    {
        QProcess names;
        names.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                     QStringLiteral("org.freedesktop.DBus.ListNames")});
        if (!names.waitForFinished(5000))
            return false;
        return names.readAllStandardOutput().contains("org.freedesktop.secrets");
    }
    void TearDown() override
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QProcess m_daemon;
};

TEST_F(KeychainCredentialStoreTest, WritesReadsAndRemovesASecret)
{
    KeychainCredentialStore store(QStringLiteral("RovelinTest"));
    QObject context;
    const QString entry = QStringLiteral("metrel_bb_password");

    auto readNow = [&](std::optional<QString> *secret, QString *error) {
        bool finished = false;
        store.read(
            entry, &context,
            [&](std::optional<QString> s) {
                *secret = s;
                finished = true;
            },
            [&](const QString &e) {
                *error = e;
                finished = true;
            });
        return uitest::waitUntil([&] { return finished; }, 20000);
    };

    std::optional<QString> secret = QStringLiteral("unset");
    QString error;
    ASSERT_TRUE(readNow(&secret, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(secret, std::nullopt); // a missing entry reads as nothing

    bool written = false;
    error.clear();
    store.write(
        entry, QStringLiteral("gehe;im \u00B5"), &context, [&] { written = true; },
        [&](const QString &e) { error = e; });
    ASSERT_TRUE(uitest::waitUntil([&] { return written || !error.isEmpty(); }, 20000));
    ASSERT_TRUE(written) << error.toStdString();

    ASSERT_TRUE(readNow(&secret, &error));
    EXPECT_EQ(secret, QStringLiteral("gehe;im \u00B5"));

    bool removed = false;
    store.remove(
        entry, &context, [&] { removed = true; }, [&](const QString &e) { error = e; });
    ASSERT_TRUE(uitest::waitUntil([&] { return removed || !error.isEmpty(); }, 20000));
    ASSERT_TRUE(removed) << error.toStdString();
    secret = QStringLiteral("unset");
    ASSERT_TRUE(readNow(&secret, &error));
    EXPECT_EQ(secret, std::nullopt);

    // The keyring file holds no secret in clear.
    QDirIterator files(m_home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("gehe;im")) << f.fileName().toStdString();
    }
}

} // namespace
