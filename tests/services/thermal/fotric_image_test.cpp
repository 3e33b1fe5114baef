/*
 * Checks how FotricImage::isFotricFile decides from a file's name, size and last 16 bytes, and
 * that the verdict is remembered per path. Each test writes small files into its own
 * QTemporaryDir. That folder's unique name also keeps a verdict remembered by one test from
 * answering for a file of another.
 */
#include "services/thermal/fotric_image.h"
#include "support/qt_print.h"
#include "utils/worker_hand_over.h"

#include <QFile>
#include <QTemporaryDir>
#include <numeric>
#include <vector>
#include <gtest/gtest.h>

namespace {

const QByteArray kSignature = QByteArray::fromHex("91B832C636194D6DAA1A5A61C27A05E5");

// A file of the given size whose last 16 bytes are the signature (or zeros).
QString writeFile(const QTemporaryDir &dir, const QString &name, int size, bool signed_)
{
    QByteArray bytes(size, '\x11');
    // The guard keeps the replace position from going negative; a file under 16 bytes holds only
    // filler.
    if (size >= 16)
        bytes.replace(size - 16, 16, signed_ ? kSignature : QByteArray(16, '\0'));
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(FotricImageTest, VerdictByNameSizeAndSignature)
{
    QTemporaryDir dir;
    struct Case
    {
        QString name;
        int size;
        bool signed_;
        bool expected;
    };
    // 64 bytes is the smallest accepted size: d.jpg carries the signature but fails at 63.
    const std::vector<Case> cases = {
        {"a.jpg", 64, true, true},   {"b.JPEG", 200, true, true},     {"c.Jpg", 100, true, true},
        {"d.jpg", 63, true, false},  {"e.jpg", 200, false, false},    {"f.png", 200, true, false},
        {"g.is2", 200, true, false}, {"h.jpg.bak", 200, true, false},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, c.name, c.size, c.signed_);
        EXPECT_EQ(FotricImage::isFotricFile(path), c.expected) << c.name.toStdString();
    }
}

TEST(FotricImageTest, VerdictIsCachedPerPathButFailuresAreNot)
{
    QTemporaryDir dir;
    // A file without the signature keeps its first verdict after it is replaced.
    const QString plain = writeFile(dir, QStringLiteral("plain.jpg"), 100, false);
    EXPECT_FALSE(FotricImage::isFotricFile(plain));
    writeFile(dir, QStringLiteral("plain.jpg"), 100, true);
    EXPECT_FALSE(FotricImage::isFotricFile(plain));

    // A file that cannot be opened is asked again next time.
    const QString later = dir.filePath(QStringLiteral("later.jpeg"));
    EXPECT_FALSE(FotricImage::isFotricFile(later));
    writeFile(dir, QStringLiteral("later.jpeg"), 128, true);
    EXPECT_TRUE(FotricImage::isFotricFile(later));
}

TEST(FotricImageTest, ConcurrentCallersAgree)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 16; ++i)
        paths << writeFile(dir, QStringLiteral("img%1.jpg").arg(i), 64 + i, i % 2 == 0);
    // Repeating the 16 paths 20 times gives 320 calls, so several threads can ask for one path at
    // once. As 16 is even, calls[i] is a signed file exactly when i is even.
    QStringList calls;
    for (int round = 0; round < 20; ++round)
        calls << paths;
    std::vector<qsizetype> indices(size_t(calls.size()));
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    // Elements of char are separate memory locations, so threads may write neighbours at once;
    // vector<bool> packs bits and would race.
    std::vector<char> verdicts(indices.size());
    blockingMapHandedOver(indices, [&calls, &verdicts](qsizetype i) {
        verdicts[size_t(i)] = FotricImage::isFotricFile(calls[i]);
    });
    for (int i = 0; i < calls.size(); ++i)
        EXPECT_EQ(bool(verdicts[size_t(i)]), i % 2 == 0) << calls[i].toStdString();
}
