// Copies and flushes of files that a commit is about to name.
#include "utils/durable_files.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing copy is
// not mistaken for a copy of one of the zero-byte files below.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<geen bestand>");
}

// A failed ASSERT returns from this helper only; the test that called it is marked as failed but
// runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(DurableFilesTest, ManyFilesAreCopiedAtOnceWithTheirBytes)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("bron"));
    QDir().mkpath(dir.filePath("doel"));
    // Taken in turn by i % 5, so the forty files hold eight of each size, from empty to just over
    // 3 MiB.
    const qsizetype sizes[] = {0, 1, 4095, 1 << 20, (3 << 20) + 17};
    std::vector<std::pair<QString, QString>> copies;
    std::vector<QByteArray> contents;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 40; ++i) {
        QByteArray bytes(sizes[i % 5], Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        const QString source = dir.filePath(QStringLiteral("bron/f%1.jpg").arg(i));
        writeFile(source, bytes);
        copies.emplace_back(source, dir.filePath(QStringLiteral("doel/f%1.jpg").arg(i)));
        contents.push_back(bytes);
    }
    copyToNewFilesFlushed(copies);
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(readFile(copies[i].second), contents[i]) << copies[i].second.toStdString();
    // Nothing is compared here: the step passes when flushing existing files throws nothing.
    flushFilesAndFolders({copies[0].second, copies[1].second});
}

TEST(DurableFilesTest, ACopyNeverReplacesAFileAndFailuresSayWhich)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a.jpg");
    const QString taken = dir.filePath("b.jpg");
    writeFile(source, "nieuw");
    writeFile(taken, "bestaand");
    const struct
    {
        const char *name;
        QString source, target;
    } cases[] = {
        {"the target exists", source, taken},
        {"the source is gone", dir.filePath("weg.jpg"), dir.filePath("c.jpg")},
        {"the target folder is gone", source, dir.filePath("geen/map/c.jpg")},
    };
    // Each copy has to throw; reaching ADD_FAILURE means it did not. Only the start of the message
    // is compared, with both paths in it, since the reason after the colon differs per case.
    for (const auto &c : cases) {
        try {
            copyToNewFileFlushed(c.source, c.target);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const AppException &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Kopiëren van %1 naar %2 mislukt: ").arg(c.source, c.target)))
                << c.name << ": " << e.message().toStdString();
        }
    }
    // The refused copy must leave the old bytes in place, and the copy without a source must not
    // leave an empty c.jpg behind.
    EXPECT_EQ(readFile(taken), "bestaand");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("c.jpg")));

    // In a batch the failure comes out too.
    EXPECT_THROW(copyToNewFilesFlushed({{source, dir.filePath("d.jpg")}, {source, taken}}), AppException);
    // Only the existing file is checked after the failed batch; whether d.jpg was made is left
    // open.
    EXPECT_EQ(readFile(taken), "bestaand");
    EXPECT_THROW(flushFile(dir.filePath("weg.jpg")), AppException);
    EXPECT_THROW(flushFolder(dir.filePath("geen")), AppException);
}
