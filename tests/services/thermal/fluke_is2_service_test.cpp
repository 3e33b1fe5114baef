/*
 * Checks which files the service accepts, both by name alone and by content. Only the suffix
 * counts for IS2, in any letter case, while a FOTRIC image is recognised by its signature whatever
 * its name.
 */
#include "services/thermal/fluke_is2_service.h"
#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FlukeIs2ServiceTest, IsIs2ByLowerCasedName)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"/x/IR_0042.IS2", true}, {"/x/a.is2", true}, {"a.Is2", true},          {".is2", true},
        {"is2", false},           {"", false},        {"/x/a.is2.json", false}, {"/x/a.jpg", false},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(FlukeIs2Service::isIs2(path), expected) << path.toStdString();
}

TEST(FlukeIs2ServiceTest, HandlesIs2AndFotricImages)
{
    QTemporaryDir dir;
    QByteArray bytes(80, '\0');
    // The signature fills bytes 64 to 79, the last 16 of the file.
    bytes.replace(64, 16, QByteArray::fromHex("91B832C636194D6DAA1A5A61C27A05E5"));
    const QString fotric = dir.filePath(QStringLiteral("thermo.jpg"));
    QFile file(fotric);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    EXPECT_TRUE(FlukeIs2Service::handles(fotric));
    // An IS2 name is enough even without a file; a missing JPG offers no content to recognise.
    EXPECT_TRUE(FlukeIs2Service::handles(dir.filePath(QStringLiteral("missing.IS2"))));
    EXPECT_FALSE(FlukeIs2Service::handles(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(FlukeIs2Service::handles(QString()));
}
