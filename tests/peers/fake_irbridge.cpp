/*
 * Swaps the irbridge tool for a script in a temporary directory, or for a path where no tool
 * exists, by changing environment variables for the lifetime of an object. Tests steer the script
 * through small control files in that directory and read its calls back from a log there. Both
 * classes restore what they found and make IrbridgeService forget its tool path after each change,
 * so nested objects must be destroyed in reverse order.
 */
#include "peers/fake_irbridge.h"

#include "services/thermal/irbridge_service.h"

#include <QDir>
#include <QFile>

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace

FakeIrbridge::FakeIrbridge()
{
    // qgetenv gives an empty result for an unset variable as well as for an empty one, so whether
    // it was set is kept separately.
    m_hadPath = qEnvironmentVariableIsSet("IRBRIDGE_PATH");
    m_previousPath = qgetenv("IRBRIDGE_PATH");
    m_hadDir = qEnvironmentVariableIsSet("FAKE_IRBRIDGE_DIR");
    m_previousDir = qgetenv("FAKE_IRBRIDGE_DIR");
    QFile script(QStringLiteral(ROVELIN_FIXTURES_DIR "/../peers/fake_irbridge.sh"));
    m_ok = script.copy(toolPath()) &&
           QFile::setPermissions(toolPath(),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("IRBRIDGE_PATH", toolPath().toLocal8Bit());
    qputenv("FAKE_IRBRIDGE_DIR", m_dir.path().toLocal8Bit());
    IrbridgeService::_forgetToolPath();
}

FakeIrbridge::~FakeIrbridge()
{
    if (m_hadPath)
        qputenv("IRBRIDGE_PATH", m_previousPath);
    else
        qunsetenv("IRBRIDGE_PATH");
    if (m_hadDir)
        qputenv("FAKE_IRBRIDGE_DIR", m_previousDir);
    else
        qunsetenv("FAKE_IRBRIDGE_DIR");
    IrbridgeService::_forgetToolPath();
}

QString FakeIrbridge::toolPath() const
{
    return m_dir.filePath(QStringLiteral("irbridge"));
}

void FakeIrbridge::writeControl(const QString &name, const QByteArray &bytes)
{
    writeBytes(m_dir.filePath(name), bytes);
}

void FakeIrbridge::setStdout(const QByteArray &text)
{
    writeControl(QStringLiteral("stdout"), text);
}

void FakeIrbridge::setStderr(const QByteArray &text)
{
    writeControl(QStringLiteral("stderr"), text);
}

void FakeIrbridge::setExitCode(int code)
{
    writeControl(QStringLiteral("exit"), QByteArray::number(code));
}

void FakeIrbridge::setDelaySeconds(int seconds)
{
    writeControl(QStringLiteral("delay"), QByteArray::number(seconds));
}

void FakeIrbridge::setPpm(const QByteArray &bytes)
{
    // An empty value removes the file, as an empty file would not be the same as none.
    if (bytes.isEmpty())
        QFile::remove(m_dir.filePath(QStringLiteral("ppm")));
    else
        writeControl(QStringLiteral("ppm"), bytes);
}

QList<QStringList> FakeIrbridge::calls() const
{
    QFile file(m_dir.filePath(QStringLiteral("calls")));
    QList<QStringList> calls;
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    QStringList current;
    // Each argument is a line and --end-- closes a call, so "a\nb\n--end--\n" gives one call with
    // a and b. The empty piece after the last newline is never closed and is dropped.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line == "--end--") {
            calls << current;
            current.clear();
        } else {
            current << QString::fromUtf8(line);
        }
    }
    return calls;
}

QByteArray FakeIrbridge::ppm(int width, int height, const QByteArray &pixels, int maxValue)
{
    // Exactly one newline may stand between the maximum value and the pixels, as the binary data
    // starts right after it. The pixel count is not checked against the size.
    return QByteArray("P6\n# made by the test\n") + QByteArray::number(width) + ' ' +
           QByteArray::number(height) + '\n' + QByteArray::number(maxValue) + '\n' + pixels;
}

NoIrbridge::NoIrbridge()
    : m_previous(qgetenv("IRBRIDGE_PATH")), m_had(qEnvironmentVariableIsSet("IRBRIDGE_PATH"))
{
    // The directory "none" is never created, so this path leads nowhere.
    qputenv("IRBRIDGE_PATH", m_dir.filePath(QStringLiteral("none/irbridge")).toLocal8Bit());
    m_cwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    IrbridgeService::_forgetToolPath();
}

NoIrbridge::~NoIrbridge()
{
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time it is removed.
    QDir::setCurrent(m_cwd);
    if (m_had)
        qputenv("IRBRIDGE_PATH", m_previous);
    else
        qunsetenv("IRBRIDGE_PATH");
    IrbridgeService::_forgetToolPath();
}
