// The app's writers on a file system that is full: a small tmpfs mounted in a private mount
// namespace (root and unshare needed; the test is skipped with the reason elsewhere). The test
// runs this binary once more inside the namespace, where the inner test writes onto the full
// file systems and checks what the user would read.
#include "services/database/database_service.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/workbook_export_file.h"
#include "support/failure_text.h"
#include "support/library_english.h"
#include "support/qt_print.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char *kFullVariable = "ROVELIN_FULL_DIR";          // no room left
constexpr const char *kNoInodesVariable = "ROVELIN_NO_INODES_DIR"; // room, but no new file

// Fills the file system of the folder: with data until a write fails, or with empty files until
// no new file can be made.
void fill(const QString &folder, bool withData)
{
    const QByteArray chunk(64 * 1024, 'x');
    for (int n = 0; n < 100000; ++n) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("vulling_%1").arg(n)));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return;
        bool room = withData;
        while (room)
            room = ::write(fd, chunk.constData(), size_t(chunk.size())) > 0;
        ::close(fd);
        if (withData)
            return;
    }
}

TEST(DiskFullTest, WritersSayTheDiskIsFullNamingTheFolder)
{
    if (qEnvironmentVariableIsSet(kFullVariable))
        GTEST_SKIP() << "runs outside the namespace only";
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system in a private mount namespace needs root";
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        GTEST_SKIP() << "unshare (util-linux) is not installed";

    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("vol"));
    const QString noInodes = dir.filePath(QStringLiteral("geen-inodes"));
    ASSERT_TRUE(QDir().mkpath(full) && QDir().mkpath(noInodes));
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFullVariable), full);
    env.insert(QString::fromLatin1(kNoInodesVariable), noInodes);
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(unshare,
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=512k rovelin-vol \"$%1\" && "
                                "mount -t tmpfs -o size=4m,nr_inodes=8 rovelin-inodes \"$%2\" && "
                                "exec \"$0\" --gtest_filter=DiskFullTest.InsideAFullFileSystem")
                     .arg(QString::fromLatin1(kFullVariable), QString::fromLatin1(kNoInodesVariable)),
                 QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(inner.waitForFinished(90000));
    const QString output = QString::fromUtf8(inner.readAll());
    if (output.contains(QStringLiteral("mount:")) || output.contains(QStringLiteral("unshare:")))
        GTEST_SKIP() << "this machine allows no private mount: " << output.toStdString();
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(DiskFullTest, InsideAFullFileSystem)
{
    if (!qEnvironmentVariableIsSet(kFullVariable))
        GTEST_SKIP() << "runs inside the private mount namespace of WritersSayTheDiskIsFullNamingTheFolder";
    const QString full = qEnvironmentVariable(kFullVariable);
    const QString noInodes = qEnvironmentVariable(kNoInodesVariable);
    TestEnv home;
    DatabaseService database(home.databasePath());
    database.ensureInspectionSchemas();
    PhotoService::instance();
    const QString photo = home.filePath(QStringLiteral("documents/photos/1/foto.jpg"));
    QDir().mkpath(QFileInfo(photo).absolutePath());
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2 * 1024 * 1024, 'f'));
    }
    const qint64 inspection = database.database().insert(
        QStringLiteral("inspections"), {{QStringLiteral("created_at"), QStringLiteral("x")},
                                        {QStringLiteral("updated_at"), QStringLiteral("x")}});
    database.database().insert(QStringLiteral("defects"), {{QStringLiteral("inspection_id"), inspection},
                                                           {QStringLiteral("photo1_path"), photo}});
    fill(full, true);
    fill(noInodes, false);

    const QByteArray bytes(256 * 1024, 'w');
    for (const QString &folder : {full, noInodes}) {
        SCOPED_TRACE(folder.toStdString());
        const QString expected = QStringLiteral("de schijf is vol: er is geen ruimte meer in ") + folder;
        struct Writer
        {
            const char *name;
            std::function<void()> write;
        };
        const Writer writers[] = {
            {"workbook export", [&] { writeWorkbookExport(bytes, folder, QStringLiteral("bedrijf")); }},
            {"package",
             [&] {
                 InspectionPackageService(database).writeZip(QDir(folder).filePath(QStringLiteral("p.zip")),
                                                             inspection, {});
             }},
            {"photo copy",
             [&] { copyFileOrThrow(photo, QDir(folder).filePath(QStringLiteral("kopie.jpg"))); }},
            {"save file",
             [&] {
                 QSaveFile file(QDir(folder).filePath(QStringLiteral("los.bin")));
                 if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                     throw AppException(fileErrorText(file));
             }},
        };
        for (const Writer &w : writers) {
            SCOPED_TRACE(w.name);
            const QString message = failureOf(w.write);
            EXPECT_TRUE(message.contains(expected)) << message.toStdString();
            EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();
        }
    }
}

} // namespace
