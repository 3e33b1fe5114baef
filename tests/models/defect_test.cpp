/*
 * Checks defects and the annotations drawn on their photos: reading rows, writing them, copying
 * with changes and the values derived from them. Defects store flags as integers and fall back to
 * defaults for many absent columns, whereas an annotation insists on its owner, photo number and
 * four measures. Annotations also travel as JSON, with the same content as the row. Their
 * positions are fractions of the photo, turned into display coordinates only when a size is passed
 * in.
 */
#include "models/defect.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// The values differ from the defaults seen in the tests below, such as "Rd" against "Ge", 3
// against 0 and true against false, so a field lost on the way is noticed.
Defect filledDefect()
{
    return Defect(2, {.id = 11,
                      .location = "Hal",
                      .locationA = "Gang",
                      .locationB = "Kast",
                      .installationComponent = "Omvormer",
                      .naamCode = "INV1",
                      .classification = "Rd",
                      .description = "Losse kabel",
                      .photo1Path = "/f/1.jpg",
                      .photo2Path = "/f/2.jpg",
                      .hasAnnotations = true,
                      .scope8 = true,
                      .scope10 = true,
                      .scope12 = true,
                      .scopeEos = true,
                      .toelichting = "Uitleg",
                      .interneOpmerking = "Intern",
                      .meldingNaamKlant = "J. Jansen",
                      .meldingHandtekeningKlant = "iVBORw0KGgo=",
                      .sortOrder = 3,
                      .defectNumber = 12,
                      .isGemarkeerd = true});
}

} // namespace

TEST(DefectTest, ReadingDefaultsAndFlags)
{
    // A null classification falls back to "Ge", and a has_annotations of 2 does not count as set.
    // A missing defect number or photo stays without a value instead of becoming 0 or empty text.
    const Defect d =
        Defect::fromMap({{"inspection_id", 2}, {"classification", nullptr}, {"has_annotations", 2}});
    EXPECT_EQ(d.classification(), QStringLiteral("Ge"));
    EXPECT_FALSE(d.hasAnnotations());
    EXPECT_EQ(d.sortOrder(), 0);
    EXPECT_FALSE(d.defectNumber());
    EXPECT_FALSE(d.photo1Path());

    struct Case
    {
        SqlValue value;
        bool expected;
    };
    // Only exactly 1 means true. The cases 2 and -1 would be true under the usual C++ conversion,
    // so a plain cast to bool would break this.
    for (const auto &c :
         std::vector<Case>{{SqlValue(), false}, {0, false}, {1, true}, {2, false}, {-1, false}}) {
        const Defect f =
            Defect::fromMap({{"inspection_id", 2}, {"scope8", c.value}, {"is_gemarkeerd", c.value}});
        EXPECT_EQ(f.scope8(), c.expected) << c.value.toDebugString().toStdString();
        EXPECT_EQ(f.isGemarkeerd(), c.expected);
    }

    EXPECT_THROW(Defect::fromMap({{"inspection_id", 2}, {"sort_order", "1"}}), TypeError);
    EXPECT_THROW(Defect::fromMap({{"inspection_id", 2}, {"description", 1}}), TypeError);
    // The row fails because inspection_id is missing; a location alone does not make a defect.
    EXPECT_THROW(Defect::fromMap({{"location", "x"}}), TypeError);
}

TEST(DefectTest, ToMapKeysFlagsAndRoundTrip)
{
    const Defect d = filledDefect();
    const RowMap map = d.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id",
                                       "inspection_id",
                                       "location",
                                       "location_a",
                                       "location_b",
                                       "installation_component",
                                       "naam_code",
                                       "classification",
                                       "description",
                                       "photo1_path",
                                       "photo2_path",
                                       "scope8",
                                       "scope10",
                                       "scope12",
                                       "scope_eos",
                                       "toelichting",
                                       "interne_opmerking",
                                       "melding_naam_klant",
                                       "melding_handtekening_klant",
                                       "sort_order",
                                       "defect_number",
                                       "is_gemarkeerd"}));
    for (const char *flag : {"scope8", "scope10", "scope12", "scope_eos", "is_gemarkeerd"})
        EXPECT_EQ(map.value(flag), SqlValue(1)) << flag;
    // The flag is read from a row but not written to one, so a true value is lost when the defect
    // is rebuilt from its own map. The round trip below does not show this, since it compares two
    // maps that both lack the key.
    EXPECT_FALSE(map.contains("has_annotations"));
    EXPECT_EQ(Defect::fromMap(map).toMap(), map);

    // For a new defect the id key is absent, the defect number is present as null and an unset
    // flag is written as 0.
    const RowMap fresh = Defect(2).toMap();
    EXPECT_FALSE(fresh.contains("id"));
    EXPECT_TRUE(fresh.value("defect_number").isNull());
    EXPECT_EQ(fresh.value("scope8"), SqlValue(0));
}

TEST(DefectTest, CopyWith)
{
    const Defect d = filledDefect();
    // The clear flag wins over a path given in the same call, and it affects only the first photo.
    // It is needed because an unset path means keep the old one.
    const Defect cleared = d.copyWith({.photo1Path = "/f/nieuw.jpg", .clearPhoto1Path = true});
    EXPECT_FALSE(cleared.photo1Path());
    EXPECT_EQ(cleared.photo2Path(), QStringLiteral("/f/2.jpg"));

    // An explicit false is a change, unlike an unset flag. hasAnnotations does survive here, since
    // copyWith works on the object and not on its row.
    const Defect moved = d.copyWith({.photo1Path = "/f/nieuw.jpg", .scope8 = false});
    EXPECT_EQ(moved.photo1Path(), QStringLiteral("/f/nieuw.jpg"));
    EXPECT_EQ(moved.photo2Path(), QStringLiteral("/f/2.jpg"));
    EXPECT_FALSE(moved.scope8());
    EXPECT_EQ(moved.id(), 11);
    EXPECT_EQ(moved.defectNumber(), 12);
    EXPECT_TRUE(moved.hasAnnotations());
    EXPECT_EQ(moved.sortOrder(), 3);
}

TEST(DefectTest, DerivedValues)
{
    // Only the exact code "I" marks a defect as internal; lower case and the full word do not.
    for (const auto &[code, intern] : std::vector<std::pair<QString, bool>>{
             {"I", true}, {"i", false}, {"Intern", false}, {"", false}, {"Rd", false}})
        EXPECT_EQ(Defect(1, {.classification = code}).isIntern(), intern) << code.toStdString();

    // The empty middle part is skipped together with its separator, giving "A B" with one space.
    EXPECT_EQ(Defect(1, {.location = "A", .locationB = "B"}).locationFull(), QStringLiteral("A B"));
    EXPECT_EQ(Defect(1).locationFull(), QString());
    EXPECT_EQ(Defect::classifications(), QStringList({"Rd", "Or", "Ge", "Bl", "Pa", "Gr", "I"}));
}

TEST(DefectAnnotationTest, ReadingRules)
{
    // Holds just the six required columns, so the other values read below are defaults. The x is
    // an integer on purpose: a number without a fraction must be accepted and comes back as 0.0.
    const RowMap base{{"defect_id", 4}, {"photo_number", 1}, {"x", 0},
                      {"y", 0.25},      {"width", 0.5},      {"height", 0.1}};
    const DefectAnnotation a = DefectAnnotation::fromMap(base);
    EXPECT_DOUBLE_EQ(a.x(), 0.0);
    EXPECT_EQ(a.shape(), QStringLiteral("rect"));
    EXPECT_EQ(a.color(), QStringLiteral("Ge"));
    EXPECT_EQ(a.orderNumber(), 1);
    EXPECT_EQ(a.label(), QString());
    EXPECT_EQ(a.toMap().value("x"), SqlValue(0.0));

    // Each key is tested on fresh copies of base, first removed and then given as text, so a
    // failure can be caused by that key alone.
    for (const char *key : {"defect_id", "photo_number", "x", "y", "width", "height"}) {
        RowMap missing = base;
        missing.remove(key);
        EXPECT_THROW(DefectAnnotation::fromMap(missing), TypeError) << key;
        RowMap wrong = base;
        wrong.insert(key, "1");
        EXPECT_THROW(DefectAnnotation::fromMap(wrong), TypeError) << key;
    }
}

TEST(DefectAnnotationTest, RowAndJsonRoundTrip)
{
    // The negative width is deliberate: it must pass through row and JSON without being clamped or
    // made positive.
    const DefectAnnotation a(
        4, 2, 0.5, 0.5, -0.25, 0.1,
        {.id = 9, .label = "Hete klem", .color = "Rd", .orderNumber = 3, .shape = "arrow"});
    const RowMap map = a.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id", "defect_id", "photo_number", "x", "y", "width", "height",
                                       "label", "color", "order_number", "shape"}));
    EXPECT_EQ(DefectAnnotation::fromMap(map).toMap(), map);
    EXPECT_EQ(DefectAnnotation::fromJson(a.toJson()).toMap(), map);
    // Measures keep a decimal point even when whole (0.0, 1.0), while the ids and counters are
    // written as integers. The id is left out because this annotation has none.
    EXPECT_EQ(jsonEncode(DefectAnnotation(1, 1, 0, 1, 1, 1).toJson()),
              QStringLiteral(R"({"defect_id":1,"photo_number":1,"x":0.0,"y":1.0,"width":1.0,"height":1.0,)"
                             R"("label":"","color":"Ge","order_number":1,"shape":"rect"})"));
}

TEST(DefectAnnotationTest, CopyWithKeepsOwnerSlotAndShape)
{
    const DefectAnnotation a(4, 2, 0.1, 0.2, 0.3, 0.4, {.shape = "double_arrow"});
    // Only the named fields change; the owner, the photo number and the shape come from the
    // source.
    const DefectAnnotation b = a.copyWith({.id = 5, .x = 0.9, .label = "L", .orderNumber = 7});
    EXPECT_EQ(b.id(), 5);
    EXPECT_DOUBLE_EQ(b.x(), 0.9);
    EXPECT_DOUBLE_EQ(b.y(), 0.2);
    EXPECT_EQ(b.defectId(), 4);
    EXPECT_EQ(b.photoNumber(), 2);
    EXPECT_EQ(b.shape(), QStringLiteral("double_arrow"));
    EXPECT_EQ(b.orderNumber(), 7);
}

TEST(DefectAnnotationTest, Geometry)
{
    const QSizeF shown(800, 600);
    // For an arrow, width and height are a signed shift from the start. On 800 by 600 the start is
    // 0.5 × 800 = 400 and 0.5 × 600 = 300; the end adds -200 and 60, giving (200, 360).
    const DefectAnnotation arrow(1, 1, 0.5, 0.5, -0.25, 0.1, {.shape = "arrow"});
    EXPECT_EQ(arrow.getStartOffset(shown), QPointF(400, 300));
    EXPECT_EQ(arrow.getEndOffset(shown), QPointF(200, 360));

    // For a rectangle the same fields are a position and a size: 0.1 × 800 = 80, 0.2 × 600 = 120,
    // 0.5 × 800 = 400 and 0.25 × 600 = 150.
    const DefectAnnotation rect(1, 1, 0.1, 0.2, 0.5, 0.25);
    EXPECT_EQ(rect.getDisplayRect(shown), QRectF(80, 120, 400, 150));
}

TEST(DefectAnnotationTest, ColourTable)
{
    // Codes without a colour of their own get that of "Ge". This includes "Gr", although it is a
    // listed classification, and "rd", because the match depends on case. The leading FF in each
    // value is full opacity.
    const std::vector<std::pair<QString, QRgb>> cases = {
        {"Rd", 0xFFE53935}, {"Or", 0xFFFF9800}, {"Ge", 0xFFFDD835}, {"Bl", 0xFF1E88E5}, {"Pa", 0xFF8E24AA},
        {"I", 0xFF546E7A},  {"Gr", 0xFFFDD835}, {"", 0xFFFDD835},   {"rd", 0xFFFDD835}, {"X", 0xFFFDD835},
    };
    for (const auto &[code, colour] : cases)
        EXPECT_EQ(DefectAnnotation::getColorForClassification(code), colour) << code.toStdString();
}
