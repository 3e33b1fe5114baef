// The photo and export folders and the ways files come into them.
#include "models/tekening.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/file_references.h"
#include "services/photos/photo_service.h"
#include "support/fake_image_picker.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Makes the parent folders as needed and returns the path, so that a call can stand directly as an
// argument. The file is closed on return, so the caller finds the bytes on disk.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the expected path in absolute form, because the tests compare it as text with the paths
// the service returns.
QString documents(const QString &relative = {})
{
    return QDir(QDir(AppPaths::documentsDir()).absolutePath()).filePath(relative);
}

// Puts a fake picker into the photo service for one test.
class PhotoServiceTest : public ::testing::Test
{
protected:
    // The service is one shared instance, so the picker it had is kept for TearDown. Ownership of
    // the fake moves to the service; the raw pointer is taken before the move, so that tests can
    // still fill and inspect it.
    void SetUp() override
    {
        auto fake = std::make_unique<FakeImagePicker>();
        picker = fake.get();
        previous = PhotoService::instance().setImagePicker(std::move(fake));
    }
    // Putting the old picker back drops the fake, after which the picker pointer must not be used.
    void TearDown() override { PhotoService::instance().setImagePicker(std::move(previous)); }

    PhotoService &photos() { return PhotoService::instance(); }

    TestEnv env;
    // Not owned; valid from SetUp until TearDown.
    FakeImagePicker *picker = nullptr;
    std::unique_ptr<ImagePicker> previous;
};

// Thirteen digits are a time in milliseconds since 1970, such as 1714521600000.jpg. The optional
// _1 part separates files whose name was already taken. Group 2 is the extension with its dot.
const QRegularExpression kMillisName(QStringLiteral("^\\d{13}(_\\d+)?(\\.\\w+)$"));
// Sixteen digits are a time in microseconds, followed by a counter that is not optional:
// 1714521600000000_7.jpg gives 7 as group 2 and .jpg as group 3.
const QRegularExpression kCounterName(QStringLiteral("^(\\d{16})_(\\d+)(\\.\\w+)$"));

} // namespace

TEST_F(PhotoServiceTest, FoldersAreMadeOnDemandBelowTheDocumentsDirectory)
{
    // Guards the test itself: with the folder already there, the checks below would not show that
    // getPhotosDir makes it.
    ASSERT_FALSE(QFileInfo::exists(documents("photos")));
    EXPECT_EQ(photos().getPhotosDir(17), documents("photos/17"));
    EXPECT_TRUE(QFileInfo(documents("photos/17")).isDir());
    // Without an inspection number the folder is "0", which the imports without an inspection
    // share.
    EXPECT_EQ(photos()._getPhotosDir(std::nullopt), documents("photos/0"));
    EXPECT_EQ(photos()._getPhotosDir(5), documents("photos/5"));
    EXPECT_EQ(photos().getExportsDir(), documents("exports"));
    for (const char *folder : {"photos/0", "photos/5", "exports"})
        EXPECT_TRUE(QFileInfo(documents(folder)).isDir()) << folder;
    // Asking again for an existing folder is no error.
    EXPECT_EQ(photos().getPhotosDir(17), documents("photos/17"));
}

TEST_F(PhotoServiceTest, CopiesInAreNamedByTheMillisecondWithTheSourceExtension)
{
    struct Case
    {
        const char *source;
        const char *extension;
    };
    // The extension keeps its case, and a source without one gets .jpg.
    const std::vector<Case> cases{{"in/IMG_1.JPG", ".JPG"}, {"in/foto.png", ".png"}, {"in/scan", ".jpg"}};
    for (const Case &c : cases) {
        // Each file holds its own relative name as content, so a copy of the wrong source would
        // show.
        const QString source = writeFile(env.filePath(c.source), c.source);
        const QString copy = photos().importDroppedFile(source, 9);
        const QFileInfo info(copy);
        EXPECT_EQ(info.absolutePath(), documents("photos/9"));
        const auto match = kMillisName.match(info.fileName());
        ASSERT_TRUE(match.hasMatch()) << copy.toStdString();
        EXPECT_EQ(match.captured(2), c.extension);
        EXPECT_EQ(readFile(copy), QByteArray(c.source));
        EXPECT_TRUE(QFileInfo::exists(source)) << "the source stays";
    }
    // Without an inspection the file lands in folder "0".
    const QString dropped = photos().importDroppedFile(writeFile(env.filePath("in/x.jpg"), "x"));
    EXPECT_EQ(QFileInfo(dropped).absolutePath(), documents("photos/0"));
}

TEST_F(PhotoServiceTest, CopiesInTheSameMillisecondKeepEveryFile)
{
    const QString source = writeFile(env.filePath("in/a.jpg"), "a");
    QStringList copies;
    // The loop is fast enough for several copies to fall within one millisecond, where the bare
    // time as a name would clash.
    for (int i = 0; i < 40; ++i)
        copies << photos()._copyIntoPhotosDir(source, 3);
    // Distinct paths and the file count in the folder are checked apart: the first shows that no
    // name was handed out twice, the second that every copy is really there.
    copies.removeDuplicates();
    EXPECT_EQ(copies.size(), 40);
    EXPECT_EQ(QDir(documents("photos/3")).entryList(QDir::Files).size(), 40);
    for (const QString &copy : copies)
        EXPECT_TRUE(kMillisName.match(QFileInfo(copy).fileName()).hasMatch()) << copy.toStdString();
}

// Imports on several threads at once into one inspection: every one succeeds under a name of
// its own, with its own bytes, and no partial file stays behind.
TEST_F(PhotoServiceTest, ImportsAtTheSameMomentAllSucceedUnderDistinctNames)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 20;
    std::vector<QString> sources;
    for (int t = 0; t < kThreads; ++t)
        sources.push_back(writeFile(env.filePath(QStringLiteral("in/%1.jpg").arg(t)), QByteArray::number(t)));
    // Sized before the threads start, and each thread writes only to the element with its own
    // number, so no lock is needed.
    std::vector<QStringList> copies(kThreads);
    std::vector<QString> failures(kThreads);
    // Holds every thread until all eight have arrived, so that the imports really overlap instead
    // of running one after another.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            try {
                for (int i = 0; i < kPerThread; ++i)
                    copies[t] << photos().importDroppedFile(sources[t], 4);
            } catch (const std::exception &e) {
                // An exception leaving a thread function would end the whole program, so its text
                // is kept and checked after the join.
                failures[t] = errorText(e);
            }
        });
    // The results may be read only after all threads are joined.
    for (std::thread &thread : threads)
        thread.join();

    QSet<QString> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], QString()) << t;
        EXPECT_EQ(copies[t].size(), kPerThread) << t;
        for (const QString &copy : copies[t]) {
            all.insert(copy);
            // The content is the number of the thread, so bytes mixed up between two imports would
            // show here.
            EXPECT_EQ(readFile(copy), QByteArray::number(t)) << copy.toStdString();
            EXPECT_TRUE(kMillisName.match(QFileInfo(copy).fileName()).hasMatch()) << copy.toStdString();
        }
    }
    EXPECT_EQ(all.size(), kThreads * kPerThread);
    // Hidden files are listed too, so a leftover partial file with a name starting with a dot
    // would push the count above 8 * 20 = 160.
    EXPECT_EQ(QDir(documents("photos/4")).entryList(QDir::Files | QDir::Hidden).size(),
              kThreads * kPerThread);
}

TEST_F(PhotoServiceTest, BytesAreSavedUnderMicrosecondsAndARunCounter)
{
    const QString first = photos().saveBytesAsPhoto("one", 4);
    const QString second = photos().saveBytesAsPhoto("two", std::nullopt, QStringLiteral(".png"));
    const auto a = kCounterName.match(QFileInfo(first).fileName());
    const auto b = kCounterName.match(QFileInfo(second).fileName());
    ASSERT_TRUE(a.hasMatch()) << first.toStdString();
    ASSERT_TRUE(b.hasMatch()) << second.toStdString();
    EXPECT_EQ(a.captured(3), ".jpg");
    EXPECT_EQ(b.captured(3), ".png");
    // The counter runs on across calls, even though the second photo goes to another folder and
    // has another extension. Names therefore differ even when two saves share a microsecond.
    EXPECT_EQ(b.captured(2).toLongLong(), a.captured(2).toLongLong() + 1);
    EXPECT_EQ(QFileInfo(first).absolutePath(), documents("photos/4"));
    EXPECT_EQ(QFileInfo(second).absolutePath(), documents("photos/0"));
    EXPECT_EQ(readFile(first), "one");
    EXPECT_EQ(readFile(second), "two");
}

TEST_F(PhotoServiceTest, CopyPhotoToInspectionCopiesExistingFilesAndPassesOtherPathsThrough)
{
    const QString gone = env.filePath("in/gone.jpg");
    // Absent, empty and missing paths come back as they were given: nullopt stays nullopt, and a
    // path to a missing file is kept. None of them may make the folder.
    EXPECT_EQ(photos().copyPhotoToInspection(std::nullopt, 2), std::nullopt);
    EXPECT_EQ(photos().copyPhotoToInspection(QString(), 2), QString());
    EXPECT_EQ(photos().copyPhotoToInspection(gone, 2), gone);
    EXPECT_FALSE(QFileInfo::exists(documents("photos/2")));

    const QString source = writeFile(env.filePath("in/Kast.JPEG"), "kast");
    const std::optional<QString> copy = photos().copyPhotoToInspection(source, 2);
    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, source);
    EXPECT_EQ(QFileInfo(*copy).absolutePath(), documents("photos/2"));
    // This copy is named by microseconds and counter, unlike importDroppedFile, which names by the
    // millisecond.
    const auto match = kCounterName.match(QFileInfo(*copy).fileName());
    ASSERT_TRUE(match.hasMatch()) << copy->toStdString();
    EXPECT_EQ(match.captured(3), ".JPEG");
    EXPECT_EQ(readFile(*copy), "kast");
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(PhotoServiceTest, PickersBringTheirFileIntoFolderZeroAndCancelWritesNothing)
{
    // Cancelled: nothing at all.
    EXPECT_EQ(photos().pickFromFiles(), std::nullopt);
    // With nothing queued, the fake answers as a user who cancels.
    EXPECT_EQ(photos().pickFromGallery(), std::nullopt);
    EXPECT_EQ(photos().takePhoto(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(documents("photos")));

    // A file offered only as bytes, named without an extension.
    picker->files.push_back({QString(), "raw", QStringLiteral("scan")});
    // There is no path to copy from, so the bytes are saved under a counter name. The offered name
    // has no extension, which gives .jpg.
    const std::optional<QString> fromBytes = photos().pickFromFiles();
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(QFileInfo(*fromBytes).absolutePath(), documents("photos/0"));
    const auto bytesMatch = kCounterName.match(QFileInfo(*fromBytes).fileName());
    ASSERT_TRUE(bytesMatch.hasMatch()) << fromBytes->toStdString();
    EXPECT_EQ(bytesMatch.captured(3), ".jpg");
    EXPECT_EQ(readFile(*fromBytes), "raw");

    // Bytes with an extension keep it; a local file is copied in by the millisecond.
    picker->files.push_back({QString(), "png", QStringLiteral("plan.PNG")});
    EXPECT_TRUE(photos().pickFromFiles()->endsWith(".PNG"));
    picker->files.push_back({writeFile(env.filePath("in/doc.pdf"), "pdf"), {}, QStringLiteral("doc.pdf")});
    const std::optional<QString> fromPath = photos().pickFromFiles();
    ASSERT_TRUE(fromPath);
    // The millisecond name shows that the file was copied from its path and not saved from bytes.
    EXPECT_TRUE(kMillisName.match(QFileInfo(*fromPath).fileName()).hasMatch());
    EXPECT_TRUE(fromPath->endsWith(".pdf"));

    // The images are handed out in order: the first goes to the gallery call and the second to the
    // camera call.
    picker->images = {writeFile(env.filePath("in/g.heic"), "g"), writeFile(env.filePath("in/c.jpg"), "c")};
    const std::optional<QString> gallery = photos().pickFromGallery();
    const std::optional<QString> camera = photos().takePhoto();
    ASSERT_TRUE(gallery && camera);
    EXPECT_EQ(readFile(*gallery), "g");
    EXPECT_EQ(readFile(*camera), "c");
    EXPECT_EQ(QFileInfo(*camera).absolutePath(), documents("photos/0"));
    // Four entries, because the two cancelled calls at the start also reached the picker.
    EXPECT_EQ(picker->sources, (std::vector<ImageSource>{ImageSource::gallery, ImageSource::camera,
                                                         ImageSource::gallery, ImageSource::camera}));
}

// Uses the real dialog picker on top of a fake platform, and so swaps the picker itself instead of
// using the fixture.
TEST(DialogImagePickerTest, TheGalleryIsAnImageFileDialogAndThereIsNoCamera)
{
    TestEnv env;
    ScopedFakePlatform platform(AppPaths::documentsDir());
    auto previous = PhotoService::instance().setImagePicker(std::make_unique<DialogImagePicker>());
    PhotoService &photos = PhotoService::instance();

    EXPECT_FALSE(photos.canTakePhoto());
    // A missing camera is an error, unlike a cancelled pick, which returns nullopt.
    EXPECT_THROW(photos.takePhoto(), AppException);

    const QString source = writeFile(env.filePath("in/foto.jpg"), "f");
    // One answer for each dialog, in order: a file for the gallery, an empty path as a cancel, and
    // the file again.
    platform.fileDialogs().answers = {source, QString(), source};
    const std::optional<QString> picked = photos.pickFromGallery();
    ASSERT_TRUE(picked);
    EXPECT_EQ(readFile(*picked), "f");
    EXPECT_EQ(photos.pickFromFiles(), std::nullopt); // cancelled
    EXPECT_TRUE(photos.pickFromFiles());

    const auto &calls = platform.fileDialogs().calls;
    ASSERT_EQ(calls.size(), 3u);
    // The gallery call must carry one type group with image extensions, while the plain file call
    // carries none.
    ASSERT_EQ(calls[0].types.size(), 1u);
    EXPECT_TRUE(calls[0].types[0].extensions.contains("jpg"));
    EXPECT_TRUE(calls[1].types.empty()) << "the file dialog has no type filter";

    // The service outlives this test, so later tests would otherwise get the dialog picker.
    PhotoService::instance().setImagePicker(std::move(previous));
}

TEST_F(PhotoServiceTest, DeletesOnlyOwnedFilesThatNoRowNames)
{
    TestDatabase db(env.databasePath());
    const qint64 inspectionId = db.stores().inspections().createInspection();
    struct Case
    {
        const char *name;
        QString path;
        bool namedByARow;
        bool deleted;
    };
    // A file goes only if it lies in the photos, tekeningen or bijlagen folder and no row names
    // it. The last case starts with the photos folder as text, but photos/../elders.jpg resolves
    // to a file beside that folder, so comparing the raw prefix would not be enough.
    const std::vector<Case> cases = {
        {"own photo", documents("photos/1/a.jpg"), false, true},
        {"own drawing", documents("tekeningen/1.png"), false, true},
        {"own attachment", documents("bijlagen/1.pdf"), false, true},
        {"still named by a row", documents("bijlagen/2.pdf"), true, false},
        {"outside the app's folders", env.filePath("elders/b.jpg"), false, false},
        {"another folder of the documents", documents("exports/rapport.pdf"), false, false},
        {"climbing out with ..", documents("photos/../elders.jpg"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written for the refused cases too, so a false result comes from the rule and
        // not from a missing file.
        writeFile(c.path, "x");
        if (c.namedByARow)
            db.stores().drawings().insertBijlage(Bijlage(inspectionId, "b", c.path));
        EXPECT_EQ(PhotoService::instance().deleteOwnedFile(c.path, db), c.deleted);
        // The return value and the disk must agree: true only when the file is really gone.
        EXPECT_EQ(QFile::exists(c.path), !c.deleted);
    }
    // Nothing to delete gives false, not an exception.
    EXPECT_FALSE(PhotoService::instance().deleteOwnedFile(QString(), db));
    EXPECT_FALSE(PhotoService::instance().deleteOwnedFile(documents("photos/missing.jpg"), db));
}

// The photo service knows no tables: it asks whoever keeps the rows, about the path it was given
// and about the file's canonical path when that differs.
TEST_F(PhotoServiceTest, AsksTheFileReferencesAboutThePathAndItsCanonicalPath)
{
    // Stands in for the database: it notes each question in order and answers from a fixed set,
    // which shows that deleteOwnedFile needs only this interface.
    struct Recorder : FileReferences
    {
        QStringList asked;
        QSet<QString> named;
        bool isFileReferenced(const QString &path) override
        {
            asked << path;
            return named.contains(path);
        }
    } references;
    const QString real = documents("photos/1/echt.jpg");
    writeFile(real, "x");
    const QString link = documents("photos/1/snelkoppeling.jpg");
    // The link gives one file two paths, so the given path and the canonical path differ.
    ASSERT_TRUE(QFile::link(real, link));
    const QString canonical = QFileInfo(real).canonicalFilePath();

    // Only the canonical path is named. The first question, about the link, is answered with no,
    // so the second one has to save the file.
    references.named = {canonical};
    EXPECT_FALSE(PhotoService::instance().deleteOwnedFile(link, references));
    EXPECT_EQ(references.asked, (QStringList{link, canonical}));
    EXPECT_TRUE(QFile::exists(real)) << "a row names the file under its canonical path";

    references.named.clear();
    // Emptied so that the list below holds the questions of the second call alone.
    references.asked.clear();
    EXPECT_TRUE(PhotoService::instance().deleteOwnedFile(link, references));
    EXPECT_EQ(references.asked, (QStringList{link, canonical}));
    // With no row naming either path, deleting through the link removes the real file and not just
    // the link.
    EXPECT_FALSE(QFile::exists(real));
}
