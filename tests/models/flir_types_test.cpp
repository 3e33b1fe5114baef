/*
 * Covers the thermal image types: spots read from and written to JSON, the lookup of palettes and
 * colour distributions by name, and the parsing of a complete bridge answer. Two rules recur: a
 * missing or null value takes a default, while a value of the wrong JSON kind raises TypeError.
 * The name lookups are softer and fall back to a fixed entry. In an answer, an error key decides
 * the outcome before the other contents count.
 */
#include "models/flir_types.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

TEST(FlirSpotTest, JsonRoundTripKeepsKeysAndOrder)
{
    // The keys arrive in reverse order and are written in the fixed one. Temperature 36 is an
    // integer here but is held as a double, so it comes back as 36.0, while x and y stay integers.
    const Json in = Json::parse(R"({"state":1,"temperature":36,"y":4,"x":3,"label":"Sp1","id":2})");
    const FlirSpot spot = FlirSpot::fromJson(in);
    EXPECT_EQ(spot.id(), 2);
    EXPECT_EQ(spot.label(), QStringLiteral("Sp1"));
    EXPECT_EQ(spot.x(), 3);
    EXPECT_EQ(spot.y(), 4);
    EXPECT_DOUBLE_EQ(spot.temperature(), 36.0);
    EXPECT_TRUE(spot.isValid());
    EXPECT_EQ(spot.toJson().dump(), R"({"id":2,"label":"Sp1","x":3,"y":4,"temperature":36.0,"state":1})");
}

TEST(FlirSpotTest, MissingAndNullTakeDefaults)
{
    // An absent key and an explicit null must give the same spot. Its state is then 0, which makes
    // it invalid, where state 1 in the test above is valid.
    for (const char *json :
         {"{}", R"({"id":null,"label":null,"x":null,"y":null,"temperature":null,"state":null})"}) {
        const FlirSpot spot = FlirSpot::fromJson(Json::parse(json));
        EXPECT_EQ(spot.id(), 0);
        EXPECT_EQ(spot.label(), QString());
        EXPECT_EQ(spot.x(), 0);
        EXPECT_DOUBLE_EQ(spot.temperature(), 0);
        EXPECT_EQ(spot.state(), 0);
        EXPECT_FALSE(spot.isValid());
    }
}

TEST(FlirSpotTest, WrongKindsFail)
{
    // Integer fields take JSON integers only: y as 1.0 is refused although it is a whole number,
    // and true does not pass for a state. A root that is not an object fails as well.
    for (const char *json : {R"({"x":12.5})", R"({"y":1.0})", R"({"id":"1"})", R"({"state":true})",
                             R"({"label":3})", R"({"temperature":"20"})", "[]"})
        EXPECT_THROW(FlirSpot::fromJson(Json::parse(json)), TypeError) << json;
}

TEST(FlirPaletteTest, NamesWordsAndLookup)
{
    const QStringList names = {"iron", "rainbow",    "whitehot",      "blackhot",    "arctic",
                               "lava", "rainHC",     "doubleRainbow", "hottest",     "coldest",
                               "bw",   "colorwheel", "colorwheel6",   "colorwheel12"};
    // The loop uses one index for both lists, so a difference in size has to stop the test before
    // it.
    ASSERT_EQ(flirPalettes().size(), 14);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(flirPaletteName(flirPalettes()[i]), names[i]);
        EXPECT_EQ(flirPaletteFromName(names[i]), flirPalettes()[i]);
    }
    // The word is the name in lower case. It only differs for names with capitals, such as rainHC.
    EXPECT_EQ(flirPaletteWord(FlirPalette::rainHC), QStringLiteral("rainhc"));
    EXPECT_EQ(flirPaletteWord(FlirPalette::doubleRainbow), QStringLiteral("doublerainbow"));
    EXPECT_EQ(flirPaletteWord(FlirPalette::lava), QStringLiteral("lava"));
    // Lookup goes by the exact name and not by the word, so "rainhc" is unknown and gives iron,
    // just like an empty or absent name.
    EXPECT_EQ(flirPaletteFromName(QStringLiteral("rainhc")), FlirPalette::iron);
    EXPECT_EQ(flirPaletteFromName(QString()), FlirPalette::iron);
    EXPECT_EQ(flirPaletteFromName(std::nullopt), FlirPalette::iron);
}

TEST(FlirColorDistTest, NamesAndLookup)
{
    const QStringList names = {"linear",  "histogram", "signal", "plateau", "dde",
                               "entropy", "ade",       "fsx",    "lce"};
    // As with the palettes, the order of the list is fixed and each name must lead back to its own
    // entry.
    ASSERT_EQ(flirColorDists().size(), 9);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(flirColorDistName(flirColorDists()[i]), names[i]);
        EXPECT_EQ(flirColorDistFromName(names[i]), flirColorDists()[i]);
    }
    // Case counts here too: "Histogram" is not "histogram" and falls back to linear.
    EXPECT_EQ(flirColorDistFromName(QStringLiteral("Histogram")), FlirColorDist::linear);
    EXPECT_EQ(flirColorDistFromName(std::nullopt), FlirColorDist::linear);
    EXPECT_EQ(flirIsothermTypeName(FlirIsothermType::interval), QStringLiteral("interval"));
    EXPECT_EQ(flirWatchEventTypeName(FlirWatchEventType::disconnected), QStringLiteral("disconnected"));
}

TEST(IrbridgeResultTest, ErrorKeyWinsOverOk)
{
    // The error key makes the result fail even though ok is true. The rest is not taken over:
    // width stays 0 instead of 640, and the spot is dropped.
    const auto r =
        IrbridgeResult::fromJson(Json::parse(R"({"ok":true,"error":"x","width":640,"spots":[{}]})"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("x"));
    EXPECT_FALSE(r.message);
    EXPECT_EQ(r.width, 0);
    EXPECT_TRUE(r.spots.isEmpty());

    const auto n =
        IrbridgeResult::fromJson(Json::parse(R"({"ok":false,"error":"not_thermal","message":"Geen beeld"})"));
    EXPECT_EQ(n.message, QStringLiteral("Geen beeld"));
}

TEST(IrbridgeResultTest, FullAnswer)
{
    // Whole and fractional numbers are mixed on purpose of the format: objectDistance 1 and
    // relativeHumidity 50 are integers in the JSON but must read as doubles.
    const auto r = IrbridgeResult::fromJson(Json::parse(R"({
        "ok": true, "width": 320, "height": 240,
        "camera": {"model": "FLIR E8", "serial": "123", "rangeMin": -20, "horizontalFoV": 45},
        "thermalParams": {"emissivity": 0.95, "objectDistance": 1, "reflectedTemperature": 20.5,
                          "relativeHumidity": 50, "atmosphericTemperature": 20},
        "spots": [{"id": 1, "label": "Sp1", "x": 10, "y": 20, "temperature": 41.2, "state": 1}],
        "scale": {"min": 18.5},
        "gps": {"latitude": 52.1}, "compass": {"degrees": 90}
    })"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 240);
    ASSERT_TRUE(r.camera);
    EXPECT_EQ(r.camera->model, QStringLiteral("FLIR E8"));
    ASSERT_TRUE(r.thermalParams);
    EXPECT_DOUBLE_EQ(r.thermalParams->emissivity, 0.95);
    EXPECT_DOUBLE_EQ(r.thermalParams->objectDistance, 1.0);
    EXPECT_DOUBLE_EQ(r.thermalParams->relativeHumidity, 50.0);
    ASSERT_EQ(r.spots.size(), 1);
    EXPECT_DOUBLE_EQ(r.spots[0].temperature(), 41.2);
    ASSERT_TRUE(r.scale);
    EXPECT_DOUBLE_EQ(r.scale->min, 18.5);
    // The scale only gives min, so max takes its default of 100.
    EXPECT_DOUBLE_EQ(r.scale->max, 100.0);

    // Sections that are absent stay unset, so callers must test camera and scale before using
    // them. The list of spots is simply empty.
    const auto bare = IrbridgeResult::fromJson(Json::parse(R"({"ok":true})"));
    EXPECT_TRUE(bare.spots.isEmpty());
    EXPECT_FALSE(bare.camera);
    EXPECT_FALSE(bare.scale);
}

TEST(IrbridgeResultTest, WrongKindsFail)
{
    // Each text is valid JSON, so the failure comes from the conversion. horizontalFoV and the
    // compass degrees are integers and refuse 4.5 and 1.5, and spots must be a list of objects.
    // Numbers given as text are refused throughout.
    for (const char *json : {
             R"({"ok":true,"spots":[1]})",
             R"({"ok":true,"spots":{}})",
             R"({"ok":"yes"})",
             R"({"ok":true,"width":"640"})",
             R"({"ok":true,"camera":"E8"})",
             R"({"ok":true,"camera":{"lens":5}})",
             R"({"ok":true,"camera":{"horizontalFoV":4.5}})",
             R"({"ok":true,"thermalParams":{"atmosphericTransmission":"x"}})",
             R"({"ok":true,"gps":{"latitude":"52"}})",
             R"({"ok":true,"compass":{"degrees":1.5}})",
             R"({"ok":true,"centerTemperature":"20"})",
         })
        EXPECT_THROW(IrbridgeResult::fromJson(Json::parse(json)), TypeError) << json;
}
