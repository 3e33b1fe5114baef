/*
 * Checks which companion files are expected beside a thermal image, given only its path. The
 * answer depends on the extension, in either case, or for a JPEG on the last bytes of the file, so
 * the test first writes one JPEG with the signature and one without. An absent or empty path gives
 * an empty list.
 */
#include "services/irbridge_service.h"
#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IrbridgeServiceTest, CompanionFiles)
{
    QTemporaryDir dir;
    // A FOTRIC radiometric JPEG: at least 64 bytes ending in the signature.
    QByteArray bytes(64, '\x22');
    // Offset 48 plus 16 signature bytes is exactly 64, so the signature ends the file at the
    // minimum length.
    bytes.replace(48, 16, QByteArray::fromHex("91B832C636194D6DAA1A5A61C27A05E5"));
    const QString fotric = dir.filePath(QStringLiteral("fotric.jpeg"));
    QFile file(fotric);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString flir = dir.filePath(QStringLiteral("flir.jpg"));
    QFile plain(flir);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // At 100 bytes this file passes the length minimum, so only its ending sets it apart.
    plain.write(QByteArray(100, '\x33'));
    plain.close();

    struct Case
    {
        std::optional<QString> path;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"/x/a.is2", {"/x/a.is2.json", "/x/a.is2.areas.json"}},
        {"/x/IR.IS2", {"/x/IR.IS2.json", "/x/IR.IS2.areas.json"}},
        {fotric, {fotric + ".json", fotric + ".areas.json"}},
        {flir, {flir + ".areas.json"}},
        {"/x/missing.jpg", {"/x/missing.jpg.areas.json"}},
        {std::nullopt, {}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IrbridgeService::companionFiles(c.path), c.expected)
            << c.path.value_or("<none>").toStdString();
}
