// Writing a file whole or not at all, where the disk has room (the full disk: the private mount
// namespace test of the file writers).
#include "support/library_english.h"
#include "utils/save_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(ontbreekt)");
}

} // namespace

TEST(SaveFile, WritesWholeFilesAndReplacesTheOldOneOnlyWhenDone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("werkmap.xlsx");
    for (const qint64 size :
         {qint64(0), qint64(1), qint64(6885), qint64(16 * 1024 + 1), qint64(5 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes(size, char('a' + size % 26));
        EXPECT_EQ(saveWholeFile(path, bytes), std::nullopt);
        EXPECT_EQ(contentOf(path), bytes);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"werkmap.xlsx"});
}

TEST(SaveFile, APathThatCannotBeWrittenSaysWhyAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("map"));
    const struct
    {
        const char *name;
        QString path;
        QString reason;
    } cases[] = {
        {"missing folder", dir.filePath("geen/map/x.xml"), "het bestand of de map bestaat niet"},
        {"a folder in its place", dir.filePath("map"), "dit is een map, geen bestand"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> failure = saveWholeFile(c.path, "inhoud");
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->contains(c.reason)) << failure->toStdString();
        EXPECT_FALSE(hasLibraryEnglish(*failure)) << failure->toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A file written in small pieces stands whole under its name only after the commit; a write that
// failed before keeps the commit from putting anything in place.
TEST(SaveFile, PiecesAreCommittedWholeAndAFailedWriteCommitsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stukken.bin");
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int n = 0; n < 100; ++n)
            ASSERT_TRUE(writeWhole(file, QByteArray(100, char('0' + n % 10))));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(commitSaveFile(file), std::nullopt);
    }
    EXPECT_EQ(contentOf(path).size(), 10000);

    QSaveFile cancelled(path);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeWhole(cancelled, "nieuw"));
    cancelled.cancelWriting();
    EXPECT_TRUE(commitSaveFile(cancelled).has_value());
    EXPECT_EQ(contentOf(path).size(), 10000);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stukken.bin"});
}
