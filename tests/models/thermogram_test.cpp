/*
 * Tests the thermogram record: reading and writing its row, copying it with linked fields, and the
 * JSON texts for spots, photo annotations and currents. The columns themselves are read strictly
 * and throw on a wrong type, whereas the JSON texts are stored as they are and parsed only when a
 * getter asks for them. Those getters answer damaged text with an empty result. The static
 * encoders produce the texts that the getters read back.
 */
#include "models/thermogram.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// locationA is empty so that the location test can see a part being skipped. The spots,
// annotations and currents hold valid JSON, because the copy tests check whether the annotations
// are kept or dropped.
Thermogram filledThermogram()
{
    return Thermogram(5, {.id = 21,
                          .location = "Hal",
                          .locationA = "",
                          .locationB = "Kast 3",
                          .installationComponent = "Verdeler",
                          .naamCode = "V1",
                          .classification = "Or",
                          .description = "Warme klem",
                          .toelichting = "Aandraaien",
                          .radiometricPath = "/f/IR_1.jpg",
                          .renderPath = "/f/IR_1_render_1.png",
                          .photoPath = "/f/IR_1_foto_1.png",
                          .palette = "rainHC",
                          .colorDist = "histogram",
                          .scaleMin = 20,
                          .scaleMax = 80.5,
                          .tMax = 75.2,
                          .tRef = 30,
                          .cameraModel = "FLIR E8",
                          .emissivity = 0.95,
                          .reflectedTemp = 20,
                          .objectDistance = 1.5,
                          .imageWidth = 320,
                          .imageHeight = 240,
                          .spotsJson = R"([{"id":1,"label":"Sp1","x":3,"y":4,"temperature":75.2,"state":1}])",
                          .photoAnnotationsJson =
                              R"([{"defect_id":0,"photo_number":1,"x":0.1,"y":0.2,"width":0.3,)"
                              R"("height":0.4,"label":"","color":"Rd","order_number":1,"shape":"rect"}])",
                          .spotCurrentsJson = R"({"1":12.5})",
                          .sortOrder = 2});
}

} // namespace

TEST(ThermogramTest, RowWithOnlyTheInspection)
{
    const Thermogram t = Thermogram::fromMap({{"inspection_id", 5}});
    // Classification, palette and colour distribution have defaults of their own; paths and
    // temperatures stay without a value, so "not set" differs from 0.
    EXPECT_EQ(t.classification(), QStringLiteral("Ge"));
    EXPECT_EQ(t.palette(), QStringLiteral("iron"));
    EXPECT_EQ(t.colorDist(), QStringLiteral("linear"));
    EXPECT_EQ(t.imageWidth(), 0);
    EXPECT_EQ(t.imageHeight(), 0);
    EXPECT_FALSE(t.radiometricPath());
    EXPECT_FALSE(t.renderPath());
    EXPECT_FALSE(t.photoPath());
    EXPECT_FALSE(t.scaleMin());
    EXPECT_FALSE(t.emissivity());
    EXPECT_EQ(t.spotsJson(), QString());
    EXPECT_EQ(t.photoAnnotationsJson(), QString());
    EXPECT_EQ(t.spotCurrentsJson(), QString());
    EXPECT_FALSE(t.toMap().contains("id"));

    // An integer is accepted in a real column, but not the other way round: an image width of 1.5
    // throws.
    EXPECT_DOUBLE_EQ(*Thermogram::fromMap({{"inspection_id", 5}, {"emissivity", 1}}).emissivity(), 1.0);
    EXPECT_THROW(Thermogram::fromMap({{"inspection_id", 5}, {"t_max", "30"}}), TypeError);
    EXPECT_THROW(Thermogram::fromMap({{"inspection_id", 5}, {"image_width", 1.5}}), TypeError);
    EXPECT_THROW(Thermogram::fromMap({}), TypeError);
}

TEST(ThermogramTest, ToMapOrderAndRoundTrip)
{
    const RowMap map = filledThermogram().toMap();
    // The order is part of the expectation, so a new column belongs at the same position here as
    // in toMap.
    EXPECT_EQ(map.keys(), QStringList({"id",
                                       "inspection_id",
                                       "location",
                                       "location_a",
                                       "location_b",
                                       "installation_component",
                                       "naam_code",
                                       "classification",
                                       "description",
                                       "toelichting",
                                       "radiometric_path",
                                       "render_path",
                                       "photo_path",
                                       "palette",
                                       "color_dist",
                                       "scale_min",
                                       "scale_max",
                                       "t_max",
                                       "t_ref",
                                       "camera_model",
                                       "emissivity",
                                       "reflected_temp",
                                       "object_distance",
                                       "image_width",
                                       "image_height",
                                       "spots_json",
                                       "photo_annotations_json",
                                       "spot_currents_json",
                                       "sort_order"}));
    EXPECT_EQ(Thermogram::fromMap(map).toMap(), map);
}

TEST(ThermogramTest, CopyWithClearRules)
{
    const Thermogram t = filledThermogram();

    // Clearing the radiometric file also drops the rendered image, even though a new render path
    // is passed in the same call. The annotations belong to the photo and stay.
    const Thermogram noImage = t.copyWith({.renderPath = "/f/new.png", .clearRadiometric = true});
    EXPECT_FALSE(noImage.radiometricPath());
    EXPECT_FALSE(noImage.renderPath());
    EXPECT_EQ(noImage.photoAnnotationsJson(), t.photoAnnotationsJson());

    // Annotations are positions on one particular photo, so a new photo without new annotations
    // empties them.
    const Thermogram newPhoto = t.copyWith({.photoPath = "/f/other.png"});
    EXPECT_EQ(newPhoto.photoPath(), QStringLiteral("/f/other.png"));
    EXPECT_EQ(newPhoto.photoAnnotationsJson(), QString());

    // Annotations passed along with the new photo are kept.
    const Thermogram newPhotoKept = t.copyWith({.photoPath = "/f/other.png", .photoAnnotationsJson = "[]"});
    EXPECT_EQ(newPhotoKept.photoAnnotationsJson(), QStringLiteral("[]"));

    // The clear flag wins over the new path and takes the annotations with it.
    const Thermogram noPhoto = t.copyWith({.photoPath = "/f/x.png", .clearPhoto = true});
    EXPECT_FALSE(noPhoto.photoPath());
    EXPECT_EQ(noPhoto.photoAnnotationsJson(), QString());

    // One flag clears both ends of the scale. scaleMax and tMax are also given a value here, to
    // show that clearing comes out on top.
    const Thermogram noScale =
        t.copyWith({.scaleMax = 90, .tMax = 99, .clearScale = true, .clearTMax = true, .clearTRef = true});
    EXPECT_FALSE(noScale.scaleMin());
    EXPECT_FALSE(noScale.scaleMax());
    EXPECT_FALSE(noScale.tMax());
    EXPECT_FALSE(noScale.tRef());

    // Changing fields other than the photo must leave the annotations in place.
    const Thermogram other = t.copyWith({.palette = "lava", .emissivity = 0.9});
    EXPECT_EQ(other.palette(), QStringLiteral("lava"));
    EXPECT_DOUBLE_EQ(*other.emissivity(), 0.9);
    EXPECT_EQ(other.photoAnnotationsJson(), t.photoAnnotationsJson());
    EXPECT_EQ(other.id(), 21);
    EXPECT_EQ(other.sortOrder(), 2);
    EXPECT_EQ(t.copyWith({}).toMap(), t.toMap());
}

TEST(ThermogramTest, SpotsGetterIsTolerant)
{
    struct Case
    {
        QString json;
        int count;
    };
    // One bad element discards the whole list: a position of 12.5 or a loose 5 gives zero spots,
    // even next to a valid spot. Missing keys are no error, so {"id":1} counts, and an integer
    // temperature is accepted.
    const std::vector<Case> cases = {
        {"", 0},
        {"[]", 0},
        {"{}", 0},
        {"geen json", 0},
        {R"([{"id":1,"x":12.5,"y":3}])", 0},
        {R"([{"id":1,"x":12,"y":3},5])", 0},
        {R"([{"id":1,"x":12,"y":3,"temperature":40}])", 1},
        {R"([{"id":1},{"id":2,"label":"Sp2"}])", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Thermogram(1, {.spotsJson = c.json}).spots().size(), c.count) << c.json.toStdString();
}

TEST(ThermogramTest, AnnotationsGetterIsTolerant)
{
    EXPECT_EQ(filledThermogram().photoAnnotations().size(), 1);
    EXPECT_EQ(filledThermogram().photoAnnotations()[0].color(), QStringLiteral("Rd"));
    // In order: broken JSON, an object instead of a list, an annotation without a height, and an
    // element that is no object. None of them may throw.
    for (const char *bad :
         {"{", "{}", R"([{"defect_id":0,"photo_number":1,"x":0.1,"y":0.2,"width":0.3}])", "[1]"})
        EXPECT_TRUE(Thermogram(1, {.photoAnnotationsJson = bad}).photoAnnotations().isEmpty()) << bad;
}

TEST(ThermogramTest, SpotCurrents)
{
    const SpotCurrents currents = Thermogram(1, {.spotCurrentsJson = R"({"7":4,"3":12.5})"}).spotCurrents();
    // Stops here if the size is wrong, since the lines below index the list directly.
    ASSERT_EQ(currents.size(), 2u);
    // The order of the document is kept, so 7 comes before 3. The keys become integers, and the
    // value 4 becomes a real.
    EXPECT_EQ(currents[0], std::make_pair(qint64(7), 4.0));
    EXPECT_EQ(currents[1], std::make_pair(qint64(3), 12.5));

    // The entry for 3 is valid next to the key "a", yet the result is empty: currents are all read
    // or none. Values given as text and keys with a fraction are refused too.
    for (const char *bad : {"", "[]", "{", R"({"3":12.5,"a":1})", R"({"3":"12"})", R"({"1.5":2})"})
        EXPECT_TRUE(Thermogram(1, {.spotCurrentsJson = bad}).spotCurrents().empty()) << bad;
}

TEST(ThermogramTest, Encoders)
{
    // No spots are written as an empty list, while no annotations or currents give an empty text.
    EXPECT_EQ(Thermogram::encodeSpots({}), QStringLiteral("[]"));
    EXPECT_EQ(Thermogram::encodeAnnotations({}), QString());
    EXPECT_EQ(Thermogram::encodeCurrents({}), QString());

    // A temperature is written with a decimal, 40.0, while the position and state stay integers.
    EXPECT_EQ(Thermogram::encodeSpots({FlirSpot(1, "Sp1", 3, 4, 40, 1)}),
              QStringLiteral(R"([{"id":1,"label":"Sp1","x":3,"y":4,"temperature":40.0,"state":1}])"));
    // The pairs are written in the order given, not sorted by spot number.
    EXPECT_EQ(Thermogram::encodeCurrents({{7, 4}, {3, 12.5}}), QStringLiteral(R"({"7":4.0,"3":12.5})"));

    // Encodes and reads back through the getter, so that both sides are known to agree on the key
    // names. The comparison uses the map form, which takes in all fields at once.
    const QString annotations = Thermogram::encodeAnnotations({DefectAnnotation(0, 1, 0.1, 0.2, 0.3, 0.4)});
    const Thermogram t(1, {.photoAnnotationsJson = annotations});
    ASSERT_EQ(t.photoAnnotations().size(), 1);
    EXPECT_EQ(t.photoAnnotations()[0].toMap(), DefectAnnotation(0, 1, 0.1, 0.2, 0.3, 0.4).toMap());

    // The same check for spots, with a temperature that has a decimal part.
    const QList<FlirSpot> spots = {FlirSpot(2, "Sp2", 10, 11, 33.3, 1)};
    const Thermogram s(1, {.spotsJson = Thermogram::encodeSpots(spots)});
    ASSERT_EQ(s.spots().size(), 1);
    EXPECT_EQ(s.spots()[0].toJson(), spots[0].toJson());
}

TEST(ThermogramTest, RadiometricImagePathAndLocation)
{
    struct Case
    {
        std::optional<QString> path;
        std::optional<QString> expected;
    };
    // The path is returned unless it ends in .is2, in upper or lower case; then there is no image
    // path, just as when no file is set.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {"/f/IR_1.IS2", std::nullopt},
        {"/f/IR_1.is2", std::nullopt},
        {"/f/IR_1.jpg", "/f/IR_1.jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Thermogram(1, {.radiometricPath = c.path}).radiometricImagePath(), c.expected);

    // The empty middle part is skipped without leaving a double space.
    EXPECT_EQ(filledThermogram().locationFull(), QStringLiteral("Hal Kast 3"));
    EXPECT_EQ(Thermogram(1).locationFull(), QString());
}
