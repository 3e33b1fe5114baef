/*
 * Covers three small models that are stored as rows: drawings, the pins placed on them and
 * attachments. They share one pattern, in which fromMap checks types and fills defaults, toMap
 * leaves out an id that is not there yet, and a copy keeps what was not changed. For pins, the
 * tests also fix the rules that turn a measurement into a display text and a colour code into a
 * colour.
 */
#include "models/tekening.h"
#include "utils/errors.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

TEST(TekeningPinTest, ReadingDefaults)
{
    // x is an integer here and y a real; both are accepted as coordinates. The three texts are
    // null on purpose, because null must give the default and not an empty text.
    const TekeningPin pin = TekeningPin::fromMap({{"tekening_id", 3},
                                                  {"x", 0},
                                                  {"y", 0.5},
                                                  {"kleur", nullptr},
                                                  {"type", nullptr},
                                                  {"meting_eenheid", nullptr}});
    EXPECT_EQ(pin.kleur(), QStringLiteral("Gr"));
    EXPECT_EQ(pin.type(), QStringLiteral("notitie"));
    EXPECT_EQ(pin.metingEenheid(), QStringLiteral("Ω"));
    EXPECT_EQ(pin.volgnummer(), 1);
    EXPECT_FALSE(pin.defectId());
    EXPECT_DOUBLE_EQ(pin.x(), 0.0);
    // The integer 0 that was read is written back as a real.
    EXPECT_EQ(pin.toMap().value("x"), SqlValue(0.0));

    // A coordinate has no default, so leaving out x throws. Text is not converted to a number, nor
    // a number to text.
    EXPECT_THROW(TekeningPin::fromMap({{"tekening_id", 3}, {"y", 0.5}}), TypeError);
    EXPECT_THROW(TekeningPin::fromMap({{"tekening_id", 3}, {"x", "0.5"}, {"y", 0.5}}), TypeError);
    EXPECT_THROW(TekeningPin::fromMap({{"tekening_id", 3}, {"x", 0.5}, {"y", 0.5}, {"label", 4}}), TypeError);
}

TEST(TekeningPinTest, WaardeTekst)
{
    struct Case
    {
        QString type, metingType, waarde, eenheid, label, expected;
    };
    // A measurement pin with type and value shows "type: value unit", and without them its label.
    // "Overig" uses the stored unit, but the Zi case shows ohm although V was stored. The combined
    // value "0,35|0,42" is passed on with its bar. Other pin types show their label even if
    // measurement fields are filled.
    const std::vector<Case> cases = {
        {"meting", "", "", "Ω", "L1", "L1"},
        {"meting", "Overig", "230", "V", "", "Overig: 230 V"},
        {"meting", "Zi", "0,8", "V", "", "Zi: 0,8 Ω"},
        {"meting", "Zs", "0,42", "Ω", "", "Zs: 0,42 Ω"},
        {"meting", "Zi+Zs", "0,35|0,42", "Ω", "", "Zi+Zs: 0,35|0,42 Ω"},
        {"notitie", "Zs", "0,42", "Ω", "Let op", "Let op"},
        {"constatering", "", "", "Ω", "Gebrek 3", "Gebrek 3"},
    };
    for (const auto &c : cases) {
        const TekeningPin pin(1, 0.5, 0.5,
                              {.type = c.type,
                               .metingType = c.metingType,
                               .metingWaarde = c.waarde,
                               .metingEenheid = c.eenheid,
                               .label = c.label});
        EXPECT_EQ(pin.waardeTekst(), c.expected);
    }
}

TEST(TekeningPinTest, PinColours)
{
    // Colours are written as 0xAARRGGBB, fully opaque. Codes are case-sensitive: "rd" is unknown
    // and gets the same grey as "Gr", as do "I" and an empty code.
    const std::vector<std::pair<QString, QRgb>> cases = {
        {"Rd", 0xFFE53935}, {"Or", 0xFFFF9800}, {"Ge", 0xFFFDD835}, {"Bl", 0xFF1E88E5}, {"Pa", 0xFF8E24AA},
        {"Gr", 0xFF757575}, {"I", 0xFF757575},  {"", 0xFF757575},   {"rd", 0xFF757575},
    };
    for (const auto &[code, colour] : cases)
        EXPECT_EQ(TekeningPin::getColor(code), colour) << code.toStdString();
}

TEST(TekeningPinTest, ToMapRoundTrip)
{
    const TekeningPin pin(3, 0.25, 0.75,
                          {.id = 2,
                           .kleur = "Rd",
                           .type = "constatering",
                           .defectId = 14,
                           .label = "Zie gebrek",
                           .volgnummer = 5});
    const RowMap map = pin.toMap();
    EXPECT_EQ(map.keys(),
              QStringList({"id", "tekening_id", "x", "y", "kleur", "type", "defect_id", "meting_type",
                           "meting_waarde", "meting_eenheid", "label", "volgnummer"}));
    EXPECT_EQ(TekeningPin::fromMap(map).toMap(), map);
    // Unlike id, an absent defect_id keeps its key and is written as null.
    EXPECT_TRUE(TekeningPin(3, 0.5, 0.5).toMap().value("defect_id").isNull());
}

TEST(TekeningTest, ToMapCopyWithAndRoundTrip)
{
    const RowMap fresh = Tekening(4, "Plattegrond", "/d/tekeningen/1.pdf", "pdf").toMap();
    EXPECT_EQ(fresh.keys(), QStringList({"inspection_id", "naam", "bestand_pad", "bestand_type"}));

    // File path and type are missing and the name is null, yet the row is readable; only the
    // inspection id is indispensable, as the last check shows.
    const Tekening stored = Tekening::fromMap({{"id", 9}, {"inspection_id", 4}, {"naam", nullptr}});
    EXPECT_EQ(stored.naam(), QString());
    const Tekening renamed = stored.copyWith("Begane grond");
    EXPECT_EQ(renamed.id(), 9);
    EXPECT_EQ(renamed.naam(), QStringLiteral("Begane grond"));
    // Also proves that the fields missing from the first row survive another write and read.
    EXPECT_EQ(Tekening::fromMap(renamed.toMap()).toMap(), renamed.toMap());
    EXPECT_THROW(Tekening::fromMap({{"naam", "x"}}), TypeError);
}

TEST(BijlageTest, ToMapCopyWithAndRoundTrip)
{
    // The last argument is the id, which is why it appears in the keys below.
    const Bijlage b(4, "Certificaat", "/d/bijlagen/1.pdf", 3);
    const RowMap map = b.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id", "inspection_id", "naam", "bestand_pad"}));
    EXPECT_EQ(Bijlage::fromMap(map).toMap(), map);
    const Bijlage c = b.copyWith("Keuring");
    EXPECT_EQ(c.id(), 3);
    EXPECT_EQ(c.bestandPad(), b.bestandPad());
    // Without an id the key is left out altogether, as with drawings.
    EXPECT_FALSE(Bijlage(4).toMap().contains("id"));
}
