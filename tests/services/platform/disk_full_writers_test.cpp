// The file writers of the exports, reports and imports on a disk that is full, and on one that is
// nearly full (a write larger than the room left fails part-way, after which the room is back):
// small file systems mounted in a private mount namespace over the home's exports and photo
// folders (root and unshare needed; skipped with the reason elsewhere). The test runs this binary
// once more inside the namespace, where the inner test mounts, fills, writes and frees again.
#include "models/defect.h"
#include "models/inspection.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/file_maker_import_service.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_export_service.h"
#include "services/photos/photo_service.h"
#include "services/readers/zip_archive_reader.h"
#include "services/report/pdf_layout.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/workbook_export_file.h"
#include "support/failure_text.h"
#include "support/library_english.h"
#include "support/private_mount.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/save_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr const char *kInsideVariable = "ROVELIN_DISK_FULL_WRITERS";
constexpr qint64 kMiB = 1024 * 1024;
// Room left on the nearly full disk: more than the 1 MiB below which any failed write is taken
// for a full disk, so the message must come from the system's own reason.
constexpr qint64 kRoomLeft = 2 * kMiB;
// What the large writes write: more than the room left.
constexpr qint64 kLarge = 3 * kMiB;

QByteArray noise(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

qint64 available(const QString &folder)
{
    struct statvfs st;
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

// Fills the file system of the folder until no more than leave bytes are left (0: until a write
// fails). The filling goes in one file, named so that the checks below can tell it apart.
void fill(const QString &folder, qint64 leave)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".vulling")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray chunk(64 * 1024, 'x');
    for (;;) {
        const qint64 room = available(folder) - leave;
        if (leave > 0 && room <= 0)
            break;
        const qint64 n = leave > 0 ? std::min<qint64>(room, chunk.size()) : chunk.size();
        if (::write(fd, chunk.constData(), size_t(n)) <= 0)
            break;
    }
    ::close(fd);
}

void freeUp(const QString &folder)
{
    QFile::remove(QDir(folder).filePath(QStringLiteral(".vulling")));
}

// Every file below the folder but the filling, with its size.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String("/.vulling")))
            files << QStringLiteral("%1 (%2 bytes)").arg(path).arg(QFileInfo(path).size());
    }
    files.sort();
    return files;
}

TEST(DiskFullWritersTest, ExportsReportsAndImportsSayTheDiskIsFull)
{
    if (qEnvironmentVariableIsSet(kInsideVariable))
        GTEST_SKIP() << "runs outside the namespace only";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInsideVariable), QStringLiteral("1"));
    // The inner case makes its own mounts.
    const PrivateMountRun run = runInPrivateMounts(
        QStringLiteral("true"), QStringLiteral("DiskFullWritersTest.InsideSmallFileSystems"), env, 240000);
    if (!run.skipReason.isEmpty())
        GTEST_SKIP() << run.skipReason.toStdString();
    if (run.output.contains(QStringLiteral("no private mount")))
        GTEST_SKIP() << "this machine allows no private mount: " << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.output.toStdString();
}

TEST(DiskFullWritersTest, InsideSmallFileSystems)
{
    if (!qEnvironmentVariableIsSet(kInsideVariable))
        GTEST_SKIP() << "runs inside the private mount namespace of ExportsReportsAndImportsSayTheDiskIsFull";
    TestEnv home;
    DatabaseService database(home.databasePath());
    database.ensureInspectionSchemas();
    const QDir documents(home.filePath(QStringLiteral("documents")));
    const QString exports = PhotoService::instance().getExportsDir();
    const QString photos = documents.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(exports.startsWith(home.path())) << exports.toStdString();
    ASSERT_TRUE(QDir().mkpath(photos));

    // An inspection with a photo that does not compress (outside the photo folder, which gets
    // its own small disk) and a long text, so that its package and export are large.
    const QString photo = documents.filePath(QStringLiteral("tekeningen/foto.jpg"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(photo).absolutePath()));
    ASSERT_FALSE(saveWholeFile(photo, noise(kLarge)).has_value());
    SqlDatabase &db = database.database();
    const qint64 inspection =
        db.insert(QStringLiteral("inspections"), {{QStringLiteral("created_at"), QStringLiteral("x")},
                                                  {QStringLiteral("updated_at"), QStringLiteral("x")}});
    db.insert(QStringLiteral("defects"), {{QStringLiteral("inspection_id"), inspection},
                                          {QStringLiteral("photo1_path"), photo},
                                          {QStringLiteral("description"), QString(int(kLarge), u'o')}});
    const qint64 recordsInspection = database.stores().inspections().createInspection();
    const QString package = home.filePath(QStringLiteral("pakket.zip"));
    InspectionPackageService(database).writeZip(package, inspection);
    const std::unique_ptr<ZipArchiveReader> archive = ZipArchiveReader::openFile(package);
    const auto statusOf = [&] { return database.stores().inspections().getInspection(inspection)->status(); };
    const QString statusBefore = statusOf();
    const int inspectionsBefore = int(db.rawQuery(QStringLiteral("SELECT id FROM inspections"), {}).size());

    for (const QString &folder : {exports, photos}) {
        const int mounted =
            ::mount("rovelin-klein", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16m");
        ASSERT_EQ(mounted, 0) << "no private mount on " << folder.toStdString();
    }

    struct Writer
    {
        const char *name;
        QString folder; // where it writes, named in the message
        std::function<void(bool large)> write;
        // A file the writer writes whole before the step that fails and keeps by design (the
        // records import keeps the snapshot of what it downloaded).
        QString keeps = QString();
    };
    const QImage picture = [] {
        QImage image(2400, 2400, QImage::Format_RGB32);
        const QByteArray bytes = noise(qint64(image.sizeInBytes()));
        std::memcpy(image.bits(), bytes.constData(), size_t(bytes.size()));
        return image;
    }();
    const std::vector<Writer> writers = {
        {"workbook export", exports,
         [&](bool large) {
             writeWorkbookExport(large ? noise(kLarge) : noise(6885), exports, QStringLiteral("bevindingen"));
         }},
        {"XML export", exports,
         [&](bool) { XmlExportService(database.stores()).exportInspection(inspection); }},
        {"package", exports,
         [&](bool) {
             InspectionPackageService(database).writeZip(QDir(exports).filePath(QStringLiteral("p.zip")),
                                                         inspection);
         }},
        {"report", exports,
         [&](bool large) {
             pdf::Document doc;
             doc.addPage(pdf::PageSetup{},
                         large ? pdf::Image::fromImage(picture, pdf::Fit::contain)
                               : pdf::Image::fromImage(picture.scaled(40, 40), pdf::Fit::contain));
             doc.write(QDir(exports).filePath(QStringLiteral("rapport.pdf")));
         }},
        {"package import", photos,
         [&](bool) { InspectionPackageService(database).importFromArchive(*archive); }},
        // A buffered file written in pieces smaller than its buffer: they reach the disk only at
        // the flush before the commit.
        {"save file in pieces", exports,
         [&](bool large) {
             QSaveFile file(QDir(exports).filePath(QStringLiteral("stukken.bin")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             const QByteArray bytes = noise(large ? kLarge : 6885);
             for (qint64 at = 0; at < bytes.size(); at += 1000)
                 if (!writeWhole(file, bytes.constData() + at, std::min<qint64>(1000, bytes.size() - at)))
                     break;
             if (const std::optional<QString> failure = commitSaveFile(file))
                 throw AppException(*failure);
         }},
        // The records-system import, into an inspection of its own: it replaces the defects.
        {"records import", exports,
         [&](bool large) {
             FileMakerImportResult result;
             result.moduleRapport = FileMakerRecord(QStringLiteral("77"), Json{{"ID_rapport", "77"}});
             result.moduleConstatering = {
                 FileMakerRecord(QStringLiteral("10"), Json{{"Afwijking", "Kap weg"}})};
             result.constateringFotos = {large ? noise(kLarge) : noise(6885)};
             result.constateringFotosDetail = {std::nullopt};
             FileMakerImportService(database, exports)._applyImport(recordsInspection, result);
         },
         QStringLiteral("download_")},
        {"photo", QDir(photos).filePath(QString::number(inspection)),
         [&](bool large) {
             PhotoService::instance().saveBytesAsPhoto(large ? noise(kLarge) : noise(6885), inspection,
                                                       QStringLiteral(".jpg"));
         }},
    };

    const struct
    {
        const char *name;
        qint64 leave;
        bool large;
    } disks[] = {{"full disk, small writes", 0, false}, {"nearly full disk, large writes", kRoomLeft, true}};
    for (const auto &disk : disks) {
        SCOPED_TRACE(disk.name);
        for (const Writer &w : writers) {
            SCOPED_TRACE(w.name);
            const QStringList before = filesBelow(exports) + filesBelow(photos);
            fill(exports, disk.leave);
            fill(photos, disk.leave);
            const QString message = failureOf([&] { w.write(disk.large); });
            EXPECT_TRUE(
                message.contains(QStringLiteral("de schijf is vol: er is geen ruimte meer in ") + w.folder))
                << message.toStdString();
            EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("onbekende fout"))) << message.toStdString();
            // Nothing written stays, whole or cut off; nothing in the database changed.
            QStringList after = filesBelow(exports) + filesBelow(photos);
            if (!w.keeps.isEmpty())
                after.removeIf([&](const QString &file) { return file.contains(w.keeps); });
            EXPECT_EQ(after.join(u'\n').toStdString(), before.join(u'\n').toStdString());
            EXPECT_EQ(statusOf(), statusBefore);
            EXPECT_EQ(int(db.rawQuery(QStringLiteral("SELECT id FROM inspections"), {}).size()),
                      inspectionsBefore);
            EXPECT_TRUE(database.stores().defects().getDefects(recordsInspection).empty());

            // With room again the same action works, in the same run.
            freeUp(exports);
            freeUp(photos);
            EXPECT_EQ(failureOf([&] { w.write(disk.large); }), QStringLiteral("(geen fout)"));
            EXPECT_GT(filesBelow(exports).size() + filesBelow(photos).size(), before.size());
            // The next round starts from what stands now.
            for (const QString &path : QStringList{filesBelow(exports) + filesBelow(photos)})
                QFile::remove(path.left(path.lastIndexOf(QLatin1String(" ("))));
            database.stores().defects().deleteAllDefects(recordsInspection);
            if (statusOf() != statusBefore)
                database.stores().inspections().updateInspectionStatus(inspection, statusBefore);
            for (const auto &row :
                 db.rawQuery(QStringLiteral("SELECT id FROM inspections WHERE id NOT IN (?, ?)"),
                             {inspection, recordsInspection}))
                database.stores().inspections().deleteInspection(row.integer(QStringLiteral("id")));
        }
    }
    EXPECT_EQ(db.rawQuery(QStringLiteral("PRAGMA integrity_check"), {})
                  .front()
                  .text(QStringLiteral("integrity_check")),
              QStringLiteral("ok"));
    for (const QString &folder : {exports, photos})
        ::umount(QFile::encodeName(folder).constData());
}

} // namespace
