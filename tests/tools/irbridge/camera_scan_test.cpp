// Finding cameras: the answer's layout, duplicates, the limit of sixteen, the settle time, escapes.
#include "tools/irbridge/camera_support.h"

// The camera exists but does not announce itself. Finding nothing is a success with an empty list,
// not an error.
TEST(IrbridgeCameraScan, NothingFoundGivesTheEmptyAnswer)
{
    SimCameras cams;
    cams.camera("hidden", {"ip=127.0.0.5", "discover=0"});
    const ToolRun run = runTool({"camera-scan", "1"}, cams.env());
    EXPECT_EQ(run.out, "{ \"ok\": true, \"cameras\": [\n] }\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(IrbridgeCameraScan, DuplicatesByAddressSixteenAtMostAndEscapedTexts)
{
    SimCameras cams;
    // At 200 characters both texts exceed the 127 that the answer keeps of a name or an id.
    const QByteArray longName(200, 'n');
    const QByteArray longId(200, 'i');
    cams.camera("c00",
                {"ip=127.0.0.10", QString::fromUtf8("name=Q\"B\\S\tT é"), "id=dev-0", "discover_repeat=3"});
    // Same address as c00 but another name and id: the address alone decides what a duplicate is,
    // and the first report is kept. The repeats of c00 itself fall under the same rule.
    cams.camera("c01", {"ip=127.0.0.10", "name=second report", "id=dev-dup"});
    cams.camera("c02", {"ip=127.0.0.12", "name=" + QString::fromLatin1(longName),
                        "id=" + QString::fromLatin1(longId)});
    // Without an address the camera is left out and takes none of the sixteen places.
    cams.camera("c03", {"name=no address", "id=dev-3"});
    // A missing name and id do not exclude a camera; they are listed as empty texts.
    cams.camera("c04", {"ip=127.0.0.14"});
    for (int i = 5; i <= 18; ++i)
        cams.camera(QString("c%1").arg(i, 2, 10, QChar('0')),
                    {QString("ip=127.0.0.%1").arg(10 + i), QString("name=cam %1").arg(i),
                     QString("id=dev-%1").arg(i)});
    const ToolRun run = runTool({"camera-scan", "3"}, cams.env());
    ASSERT_EQ(run.exitCode, 0);

    // Entries follow the order of the folders, c00 first. Each ends in a comma except the last,
    // which is c17 in the loop below.
    QByteArray expected = "{ \"ok\": true, \"cameras\": [\n";
    expected += QByteArray("  { \"name\": \"Q\\\"B\\\\S\\u0009T ") + "\xc3\xa9" +
                "\", \"ip\": \"127.0.0.10\", \"id\": \"dev-0\" },\n";
    expected += "  { \"name\": \"" + longName.left(127) + "\", \"ip\": \"127.0.0.12\", \"id\": \"" +
                longId.left(127) + "\" },\n";
    expected += "  { \"name\": \"\", \"ip\": \"127.0.0.14\", \"id\": \"\" },\n";
    // Sixteen cameras: c00, c02, c04 and thirteen of c05..c18; c18, the seventeenth, is left out.
    for (int i = 5; i <= 17; ++i)
        expected += QString("  { \"name\": \"cam %1\", \"ip\": \"127.0.0.%2\", \"id\": \"dev-%1\" }%3\n")
                        .arg(i)
                        .arg(10 + i)
                        .arg(i == 17 ? "" : ",")
                        .toUtf8();
    expected += "] }\n";
    EXPECT_EQ(run.out, expected);
}

TEST(IrbridgeCameraScan, EndsSettleTimeAfterTheFirstCamera)
{
    SimCameras cams;
    // The first camera comes at 300 ms, so the scan closes at about 1800 ms. The one at 900 ms is
    // in time; the one at 4500 ms is not, although it is far within the 30 seconds.
    cams.camera("a", {"ip=127.0.0.21", "name=first", "id=1", "discover_delay_ms=300"});
    cams.camera("b", {"ip=127.0.0.22", "name=within", "id=2", "discover_delay_ms=900"});
    cams.camera("c", {"ip=127.0.0.23", "name=too late", "id=3", "discover_delay_ms=4500"});
    // With 30 seconds to wait, only the cameras within 1.5 s of the first one are listed.
    const ToolRun run = runTool({"camera-scan", "30"}, cams.env());
    EXPECT_EQ(run.out, "{ \"ok\": true, \"cameras\": [\n"
                       "  { \"name\": \"first\", \"ip\": \"127.0.0.21\", \"id\": \"1\" },\n"
                       "  { \"name\": \"within\", \"ip\": \"127.0.0.22\", \"id\": \"2\" }\n"
                       "] }\n");
}

TEST(IrbridgeCameraScan, DurationDefaultsToSixSeconds)
{
    SimCameras cams;
    // The delay of 3.5 s lies between the two durations compared: a scan of 2 seconds ends before
    // this camera appears, the default one reaches it.
    cams.camera("late", {"ip=127.0.0.31", "name=late", "id=L", "discover_delay_ms=3500"});
    const QByteArray found = "{ \"ok\": true, \"cameras\": [\n"
                             "  { \"name\": \"late\", \"ip\": \"127.0.0.31\", \"id\": \"L\" }\n"
                             "] }\n";
    const QByteArray none = "{ \"ok\": true, \"cameras\": [\n] }\n";
    // A missing, negative or non-numeric duration falls back to the default instead of giving an
    // error.
    const QList<QPair<QStringList, QByteArray>> cases = {
        {{"camera-scan"}, found},
        {{"camera-scan", "-3"}, found},
        {{"camera-scan", "soon"}, found},
        {{"camera-scan", "2"}, none},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(c.first, cams.env());
        EXPECT_EQ(run.out, c.second) << c.first.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 0);
    }
}
