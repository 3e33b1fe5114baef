// Copying files into another inspection's photo folder.
#include "utils/errors.h"
#include "services/database/inspection_file_copier.h"
#include "services/photos/photo_service.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, because QFile::open does not create them. Returns the path it
// was given, so a test can create a file and keep its name in one expression. WriteOnly truncates,
// so a second call for the same path replaces the old content.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as an empty array, so a missing copy shows up as a failed
// comparison with the expected bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted by name, so a comparison with a literal list does not depend on the order in which the
// file system returns entries.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(InspectionFileCopierTest, TakesTheFirstFreeNameInTheTargetFolder)
{
    TestEnv env;
    PhotoService &photos = PhotoService::instance();
    const QString source = writeFile(photos.getPhotosDir(3) + "/a.jpg", "source");
    const QString target = photos.getPhotosDir(5);
    // Both "a.jpg" and "a_2.jpg" are taken before the copy. Numbering starts at _2, finds that in
    // use as well and must go on to "a_3.jpg".
    writeFile(target + "/a.jpg", "old a");
    writeFile(target + "/a_2.jpg", "old a_2");

    InspectionFileCopier copier(5);
    EXPECT_EQ(copier.copy(source), target + "/a_3.jpg");
    EXPECT_EQ(readFile(target + "/a_3.jpg"), "source");
    // The files already in the folder keep their bytes, and the source stays in place: this is a
    // copy, not a move.
    EXPECT_EQ(readFile(target + "/a.jpg"), "old a");
    EXPECT_EQ(readFile(source), "source");

    // Names without an extension get no dot.
    const QString scan = writeFile(env.filePath("elders/scan"), "1");
    // Same file name, different folder. The second source must count as a new file, so it gets
    // "scan_2" and not the path of the first copy.
    const QString scan2 = writeFile(env.filePath("anders/scan"), "2");
    EXPECT_EQ(copier.copy(scan), target + "/scan");
    EXPECT_EQ(copier.copy(scan2), target + "/scan_2");
}

TEST(InspectionFileCopierTest, CopiesEachSourceOnceAndRewritesOnlyAbsolutePaths)
{
    TestEnv env;
    const QString shared = writeFile(env.filePath("bron/foto.jpg"), "f");
    const QString gone = env.filePath("bron/weg.jpg");
    InspectionFileCopier copier(8);

    // Three equal rows. The first one triggers the copy of foto.jpg; the other two must get the
    // path of that same copy. The remaining columns hold values that have to pass through
    // untouched: a number, a null, a relative path and JSON text with an absolute path inside it.
    std::vector<RowMap> rows(3, RowMap{{"id", 1},
                                       {"photo1_path", shared},
                                       {"photo2_path", gone},
                                       {"number", 4},
                                       {"empty", ""},
                                       {"none", nullptr},
                                       {"relative", "bron/foto.jpg"},
                                       {"json", "{\"p\":\"/x\"}"}});
    for (RowMap &row : rows)
        copier.copyFilesOf(row);

    const QString copy = PhotoService::instance().getPhotosDir(8) + "/foto.jpg";
    for (const RowMap &row : rows) {
        EXPECT_EQ(row.text("photo1_path"), copy);
        EXPECT_EQ(row.text("photo2_path"), gone) << "a path whose file is gone stays";
        EXPECT_EQ(row.integer("number"), 4);
        EXPECT_EQ(row.text("empty"), "");
        EXPECT_TRUE(row.value("none").isNull());
        EXPECT_EQ(row.text("relative"), "bron/foto.jpg");
        EXPECT_EQ(row.text("json"), "{\"p\":\"/x\"}");
        // Rewriting replaces values in place; it may not add or drop columns.
        EXPECT_EQ(row.keys(), rows[0].keys());
    }
    // With a copy per row the folder would also hold foto_2.jpg and foto_3.jpg.
    EXPECT_EQ(filesIn(PhotoService::instance().getPhotosDir(8)), QStringList{"foto.jpg"});
    // One entry for a source met three times. The path without a file gets no entry, so copies()
    // lists what was really copied.
    EXPECT_EQ(copier.copies().size(), 1);
    EXPECT_FALSE(copier.copies().contains(gone));
}

TEST(InspectionFileCopierTest, SideFilesOfAThermalImageTravelWithIt)
{
    TestEnv env;
    const QString target = PhotoService::instance().getPhotosDir(6);
    // Occupies the name ir.is2, so the image has to become ir_2.is2. Its side files are named
    // after the full image name plus a suffix, so they must follow the new name or they would
    // belong to the wrong image.
    writeFile(target + "/ir.is2", "taken");

    const QString is2 = writeFile(env.filePath("bron/ir.is2"), "is2");
    writeFile(is2 + ".json", "edits");
    writeFile(is2 + ".areas.json", "areas");
    const QString jpg = writeFile(env.filePath("bron/ir.jpg"), "jpg");
    writeFile(jpg + ".areas.json", "jpg areas");
    const QString lone = writeFile(env.filePath("bron/lone.is2"), "lone");

    InspectionFileCopier copier(6);
    EXPECT_EQ(copier.copy(is2), target + "/ir_2.is2");
    EXPECT_EQ(readFile(target + "/ir_2.is2.json"), "edits");
    EXPECT_EQ(readFile(target + "/ir_2.is2.areas.json"), "areas");
    // The extension is part of the name that is tested: ir.jpg is still free although ir.is2 and
    // ir_2.is2 exist, so it gets no number.
    EXPECT_EQ(copier.copy(jpg), target + "/ir.jpg");
    EXPECT_EQ(readFile(target + "/ir.jpg.areas.json"), "jpg areas");
    // An image without side files is copied alone; their absence is no error.
    EXPECT_EQ(copier.copy(lone), target + "/lone.is2");

    // The full listing also proves that no stray side file was made, such as one next to ir.is2 or
    // lone.is2.
    EXPECT_EQ(filesIn(target), (QStringList{"ir.is2", "ir.jpg", "ir.jpg.areas.json", "ir_2.is2",
                                            "ir_2.is2.areas.json", "ir_2.is2.json", "lone.is2"}));
}

TEST(InspectionFileCopierTest, AFailingCopyThrowsAndRecordsNothing)
{
    TestEnv env;
    const QString source = writeFile(env.filePath("bron/a.jpg"), "a");
    // A file where the photo folder "photos" should be: the folder cannot be made.
    writeFile(QDir(AppPaths::documentsDir()).filePath("photos"), "in the way");
    InspectionFileCopier copier(4);
    EXPECT_THROW(copier.copy(source), AppException);
    // A recorded source is reused for later rows, so an entry left behind here would send them to
    // a copy that does not exist.
    EXPECT_TRUE(copier.copies().isEmpty());
}
