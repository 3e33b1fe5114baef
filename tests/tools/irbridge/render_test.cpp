// Rendering to PPM with palettes, colour distributions and scales.
#include "tools/irbridge/irbridge_support.h"

#include "models/flir_types.h"

#include <QSet>

namespace {

// The output name is made from a hash of the image and the extra words, so calls with different
// arguments normally write different files. The bytes are read back before the next call, so even
// a shared name would not mix up two results. A failing tool is recorded by EXPECT and does not
// stop the calling test.
QByteArray render(const IrFixtures &fx, const QString &image, const QStringList &extra = {})
{
    const QString out = fx.path(QStringLiteral("render_%1.ppm").arg(qHash(extra.join('|')) ^ qHash(image)));
    const ToolRun run = runTool(QStringList{"render", fx.path(image), out} + extra);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return readAll(out);
}

} // namespace

TEST(IrbridgeRender, PictureHasTheImageSizeAndNoPadding)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QString out = fx.path("full.ppm");
    const ToolRun run = runTool({"render", fx.path("full.jpg"), out});
    EXPECT_EQ(run.exitCode, 0);
    // Compared byte for byte, final newline included. The path is pasted in without JSON escaping,
    // so this holds for folder names that need none.
    EXPECT_EQ(run.out,
              "{ \"ok\": true, \"width\": 160, \"height\": 120, \"file\": \"" + out.toUtf8() + "\" }\n");
    const QByteArray ppm = readAll(out);
    const QByteArray header = "P6\n160 120\n255\n";
    ASSERT_TRUE(ppm.startsWith(header));
    // Three bytes per pixel give 57600, and the header adds 15, so the file must be 57615 bytes.
    // Padding at the end of a row would make it longer.
    EXPECT_EQ(ppm.size(), header.size() + 3 * 160 * 120);
    // The size is also asked through a separate command, so that info and render must agree on it.
    const Json info = Json::parse(runTool({"info", fx.path("full.jpg")}).out.toStdString());
    EXPECT_EQ(info["width"].get<int>(), 160);
    EXPECT_EQ(info["height"].get<int>(), 120);
}

TEST(IrbridgeRender, WordsMatchInAnyCaseAndUnknownWordsFallBack)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    // Without extra words the tool uses the settings stored in the image; this picture is the
    // yardstick for the comparisons below.
    const QByteArray asFile = render(fx, "full.jpg");
    // The file holds iron with plateau equalisation and a scale.
    EXPECT_EQ(render(fx, "full.jpg", {"iron", "plateau"}), asFile);
    EXPECT_EQ(render(fx, "full.jpg", {"IRON", "Plateau"}), asFile);
    // The file itself holds iron, so falling back to the file's palette or to iron gives the same
    // picture here.
    EXPECT_EQ(render(fx, "full.jpg", {"no-such-palette", "plateau"}), asFile);
    // A minimum without a maximum leaves the scale alone.
    EXPECT_EQ(render(fx, "full.jpg", {"iron", "plateau", "10"}), asFile);
    // With both limits present the scale does change, which shows that the 10 in the call above
    // was left unused for want of a maximum.
    EXPECT_NE(render(fx, "full.jpg", {"iron", "plateau", "10", "40"}), asFile);
    EXPECT_NE(render(fx, "full.jpg", {"rainbow", "plateau"}), asFile);
    // An unknown distribution falls back to linear and not to the plateau setting in the file. The
    // next check shows that linear looks different from the file's own picture, so the two
    // outcomes can be told apart.
    EXPECT_EQ(render(fx, "full.jpg", {"iron", "no-such-mode"}), render(fx, "full.jpg", {"iron", "LINEAR"}));
    EXPECT_NE(render(fx, "full.jpg", {"iron", "linear"}), asFile);
}

TEST(IrbridgeRender, EveryApplicationWordSelectsItsOwnSetting)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    // Sets drop duplicates, so their sizes match the number of palettes only if no two words lead
    // to the same name or the same picture.
    QSet<QByteArray> names;
    QSet<QByteArray> pictures;
    for (FlirPalette palette : flirPalettes()) {
        const QString word = flirPaletteWord(palette);
        const ToolRun run = runTool({"set-palette", fx.path("full.jpg"), fx.path("p.ppm"), word});
        // ASSERT leaves the test here, because the output of a failed run could not be parsed as
        // the JSON answer below.
        ASSERT_EQ(run.exitCode, 0) << word.toStdString();
        const Json answer = Json::parse(run.out.toStdString());
        names.insert(QByteArray::fromStdString(answer["palette"].get<std::string>()));
        pictures.insert(readAll(fx.path("p.ppm")));
    }
    EXPECT_EQ(names.size(), flirPalettes().size());
    EXPECT_EQ(pictures.size(), flirPalettes().size());

    QSet<QByteArray> distributions;
    for (FlirColorDist dist : flirColorDists()) {
        const QString word = flirColorDistName(dist);
        // The palette is fixed to iron, so differences between the pictures come from the
        // distribution alone.
        const ToolRun run = runTool({"set-colordist", fx.path("full.jpg"), fx.path("d.ppm"), word, "iron"});
        ASSERT_EQ(run.out, "{ \"ok\": true }\n") << word.toStdString();
        distributions.insert(readAll(fx.path("d.ppm")));
    }
    EXPECT_EQ(distributions.size(), flirColorDists().size());
}

TEST(IrbridgeRender, ColourCommandsAnswerAndLeaveTheFileAsItWas)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray before = readAll(fx.path("full.jpg"));
    struct Case
    {
        QStringList args;
        QByteArray out;
    };
    // In args the command comes first and its own words follow. The loop puts the image and the
    // output path between them: {"set-scale", "10", "50"} runs as set-scale full.jpg c.ppm 10 50.
    const QList<Case> cases = {
        {{"set-palette", "rainhc"}, "{ \"ok\": true, \"palette\": \"Rainbow high contrast\" }\n"},
        {{"set-palette", "WhiteHot"}, "{ \"ok\": true, \"palette\": \"White hot\" }\n"},
        {{"set-palette", "nonsense"}, "{ \"ok\": true, \"palette\": \"Iron\" }\n"},
        {{"set-scale", "10", "50"}, "{ \"ok\": true }\n"},
        {{"set-scale", "10", "50", "lava"}, "{ \"ok\": true }\n"},
        {{"set-colordist", "histogram"}, "{ \"ok\": true }\n"},
    };
    for (const Case &c : cases) {
        const QString out = fx.path("c.ppm");
        // All cases write to the same path. Without the removal, a picture left by the previous
        // case could satisfy the header check.
        QFile::remove(out);
        const ToolRun run = runTool(QStringList{c.args[0], fx.path("full.jpg"), out} + c.args.mid(1));
        EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(readAll(out).startsWith("P6\n160 120\n255\n"));
    }
    // Every command above was given full.jpg as its input, so one comparison after the loop covers
    // them all.
    EXPECT_EQ(readAll(fx.path("full.jpg")), before);
    // set-scale then palette equals render with that palette and scale
    runTool({"set-scale", fx.path("full.jpg"), fx.path("s.ppm"), "10", "50", "lava"});
    // render takes palette, distribution, minimum and maximum by position, so plateau, the file's
    // own distribution, has to be named to reach the two limits.
    EXPECT_EQ(readAll(fx.path("s.ppm")), render(fx, "full.jpg", {"lava", "plateau", "10", "50"}));
}

TEST(IrbridgeRender, UnwritableOutputIsReportedOnStandardError)
{
    IrFixtures fx;
    ASSERT_TRUE(fx.ok());
    // The fixture folder has no missing/folder, and the tool is expected to fail instead of
    // creating it.
    const QString out = fx.path("missing/folder/x.ppm");
    for (const QStringList &args : {QStringList{"render", fx.path("full.jpg"), out},
                                    QStringList{"set-palette", fx.path("full.jpg"), out, "iron"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 1);
        // Standard output must stay empty, so a caller that reads the JSON answer gets no half
        // answer along with the error.
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err, "Cannot write " + out.toUtf8() + "\n");
    }
}
