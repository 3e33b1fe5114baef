/*
 * Builds a small certificate chain by running openssl in a temporary folder and loads the results
 * into Qt objects, after which the folder is deleted. The work happens in the constructor, which
 * instance() triggers on first use. Any failing step ends the process through qFatal(), so callers
 * never see a half-filled object.
 */
#include "peers/test_tls.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace {

void run(const QString &dir, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(dir);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when the program could not be started or runs longer than 60
    // seconds. The merged channels put openssl's error output into the message.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        qFatal("openssl %s failed: %s", qPrintable(arguments.join(' ')), openssl.readAll().constData());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

PeerTls load(const QString &dir, const QString &name)
{
    PeerTls tls;
    tls.certificate = QSslCertificate(readFile(dir + '/' + name + ".pem"), QSsl::Pem);
    tls.key = QSslKey(readFile(dir + '/' + name + ".key"), QSsl::Ec, QSsl::Pem);
    // Qt reports unparsable PEM data, or a key that is not of the EC type asked for, as a null
    // object.
    if (tls.certificate.isNull() || tls.key.isNull())
        qFatal("test certificate %s did not load", qPrintable(name));
    return tls;
}

} // namespace

TestTls::TestTls()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder for the test certificates");
    const QString d = dir.path();
    // Shared by all three requests. The curve key matches the QSsl::Ec that load() expects, and
    // -nodes leaves the key file without a passphrase.
    const QStringList ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    run(d, QStringList{"req", "-x509"} + ecKey +
               QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                           "/CN=Rovelin test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                           "keyUsage=critical,keyCertSign,cRLSign"});
    run(d, QStringList{"req"} + ecKey +
               QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
    writeFile(d + "/server.ext", "basicConstraints=CA:FALSE\n"
                                 "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                 "extendedKeyUsage=serverAuth\n"
                                 "subjectAltName=IP:127.0.0.1\n");
    // Needs the CA files and the request from the steps above. The extensions, including the IP
    // address clients check, come from server.ext rather than from the request.
    run(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
    // Carries the same IP as the server certificate, so what sets it apart for a client is the
    // missing CA signature, not a wrong host.
    run(d, QStringList{"req", "-x509"} + ecKey +
               QStringList{"-keyout", "untrusted.key", "-out", "untrusted.pem", "-days", "2", "-subj",
                           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ca = QSslCertificate(readFile(d + "/ca.pem"), QSsl::Pem);
    server = load(d, QStringLiteral("server"));
    untrusted = load(d, QStringLiteral("untrusted"));
}

const TestTls &TestTls::instance()
{
    static const TestTls tls;
    return tls;
}

void TestTls::trustTestCa()
{
    static QMutex mutex;
    // Reading, extending and storing the default configuration must be one step, or two threads
    // could overwrite each other's change. A repeated call finds the CA and returns.
    QMutexLocker lock(&mutex);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QSslCertificate &ca = instance().ca;
    if (configuration.caCertificates().contains(ca))
        return;
    configuration.addCaCertificate(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
}
