/*
 * Checks how the typed texts of a fire alarm installation become numbers and results. bmiGetal
 * reads a number from free text and bmiFormat writes one with a decimal comma.
 * BmiBerekeningen::voor derives the detector count, the availability, the alarm figures per risk
 * class and a battery result per power supply. Missing or unusable input must give an empty
 * optional rather than a zero, so the expected values are mostly optionals too.
 */
#include "models/bmi_berekeningen.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Builds an installation from key and value pairs, so a test names only the fields it needs. Keys
// that are not given stay absent, which is how the tests express a field that was never filled in.
BrandmeldInstallatie installatie(std::initializer_list<std::pair<const char *, const char *>> velden,
                                 QList<BmiVelden> voedingen = {})
{
    BmiVelden v;
    for (const auto &[k, w] : velden)
        v.insert(QString::fromUtf8(k), QString::fromUtf8(w));
    return BrandmeldInstallatie(1).copyWith({.velden = v, .voedingen = voedingen});
}

// A null pointer leaves the key out, while an empty string stores an empty value. The battery test
// uses both, because both must count as no battery given.
BmiVelden voeding(const char *rust, const char *alarm, const char *accu)
{
    BmiVelden v;
    if (rust)
        v.insert("ruststroom", rust);
    if (alarm)
        v.insert("alarmstroom", alarm);
    if (accu)
        v.insert("accu_type", accu);
    return v;
}

} // namespace

// Point and comma both act as the decimal sign, so there are no thousands separators: "1.234,5"
// stops at the comma and gives 1.234. A number has to begin with a digit or a minus, which makes
// ".5" read as 5, and only the digits 0 to 9 count.
TEST(BmiBerekeningenTest, GetalTakesTheFirstNumberOfAText)
{
    struct Case
    {
        std::optional<QString> text;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ca. 7 Ah"), 7},
        {QStringLiteral("1.234,5"), 1.234},
        {QStringLiteral(".5"), 5},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("abc"), std::nullopt},
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("12,5 stuks"), 12.5},
        {QStringLiteral("3."), 3},
        {QStringLiteral("x-2,25y"), -2.25},
        {QStringLiteral("٣ (Arabic three)"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bmiGetal(c.text), c.expected) << c.text.value_or("<absent>").toStdString();
    // A number too long for a double is infinite, never a crash.
    EXPECT_EQ(bmiGetal(QString(400, QLatin1Char('9'))), HUGE_VAL);
}

// Ties are judged on the stored double, not on the decimal text. 0.125 is stored exactly, so it is
// a real tie and gives "0,13"; 1.005 is stored just below the tie, rounds to 1.00 and loses its
// zeros, leaving "1". Large values are written out without an exponent.
TEST(BmiBerekeningenTest, FormatRoundsTheExactValueWithTiesAwayFromZero)
{
    struct Case
    {
        double number;
        int decimalen;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {12.5, 2, "12,5"},
        {3.0, 2, "3"},
        {100, 0, "100"},
        {99.70001, 4, "99,7"},
        {0.125, 2, "0,13"},
        {2.0, 2, "2"},
        {12.50, 2, "12,5"},
        {0.375, 2, "0,38"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.125, 2, "-0,13"},
        {9.995, 2, "9,99"}, // 9.995 is just below
        {1.005, 2, "1"},
        {0.5, 0, "1"},
        {99.999, 2, "100"},
        {11.00625, 2, "11,01"},
        {99.998630136986, 4, "99,9986"},
        {1e20, 2, "100000000000000000000"},
        {0, 2, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bmiFormat(c.number, c.decimalen).toStdString(), c.expected)
            << c.number << " / " << c.decimalen;
    // Without a second argument two decimals apply, as the battery test shows with 11.00625
    // becoming "11,01"; trailing zeros are dropped here too.
    EXPECT_EQ(bmiFormat(1.5), "1,5");
}

TEST(BmiBerekeningenTest, WorkedExamples)
{
    // An empty optional means that the result must be absent, not that it goes unchecked.
    struct Case
    {
        const char *name;
        BrandmeldInstallatie b;
        std::optional<qint64> n;
        std::optional<double> sb; // compared to 1e-9
        std::optional<bool> sbVoldoet;
        std::optional<QString> klasseIntern;
        std::optional<double> intern;
        std::optional<QString> klasseExtern;
        std::optional<double> extern_;
    };
    // The availability rows count 8760 per detector: 200 detectors give 1752000, and 24 lost
    // leaves about 99.9986 percent. With 1000 detectors, 26280 of 8760000 is 0.3 percent; the 99.7
    // that remains only equals the requirement and is expected not to meet it. For the risk class,
    // exactly "n.v.t." in the 2010 field passes on to the 1996 field, but " n.v.t." with a space
    // does not and matches no class. Zero detectors give an alarm figure of 0 but no availability,
    // which would need a division by zero.
    const std::vector<Case> cases = {
        {"half rounds away",
         installatie({{"aantal_automatische_melders", "12,5"}}),
         13,
         {},
         {},
         {},
         {},
         {},
         {}},
        {"sum",
         installatie({{"aantal_automatische_melders", "3"}, {"aantal_handbrandmelders", "4"}}),
         7,
         {},
         {},
         {},
         {},
         {},
         {}},
        {"both empty",
         installatie({{"melduren_buiten_werking", "5"}, {"risico_2010_intern", "A"}}),
         {},
         {},
         {},
         {},
         {},
         {},
         {}},
        {"zero detectors",
         installatie({{"aantal_automatische_melders", "0"},
                      {"aantal_handbrandmelders", "0"},
                      {"melduren_buiten_werking", "5"},
                      {"risico_2010_intern", "A"}}),
         0,
         {},
         {},
         "A",
         0.0,
         {},
         {}},
        {"availability",
         installatie({{"aantal_automatische_melders", "200"}, {"melduren_buiten_werking", "24"}}),
         200,
         (1752000.0 - 24) / 1752000.0 * 100,
         true,
         {},
         {},
         {},
         {}},
        {"availability exactly the requirement",
         installatie({{"aantal_automatische_melders", "1000"}, {"melduren_buiten_werking", "26280"}}),
         1000,
         (8760000.0 - 26280) / 8760000.0 * 100,
         false,
         {},
         {},
         {},
         {}},
        {"2010 n.v.t. falls back to 1996",
         installatie({{"aantal_automatische_melders", "100"},
                      {"risico_2010_intern", "n.v.t."},
                      {"risico_1996_intern", "C"},
                      {"risico_2010_extern", "D"},
                      {"risico_1996_extern", "A"}}),
         100,
         {},
         {},
         "C",
         1.05,
         "D",
         0.6},
        {"both n.v.t.",
         installatie({{"aantal_automatische_melders", "100"},
                      {"risico_2010_intern", "n.v.t."},
                      {"risico_1996_intern", "n.v.t."}}),
         100,
         {},
         {},
         {},
         {},
         {},
         {}},
        {"lower case kept as typed",
         installatie({{"aantal_automatische_melders", "250"}, {"risico_2010_intern", "b"}}),
         250,
         {},
         {},
         "b",
         1.75,
         {},
         {}},
        {"untrimmed n.v.t. is a class text that matches nothing",
         installatie({{"aantal_automatische_melders", "100"},
                      {"risico_2010_extern", " n.v.t."},
                      {"risico_1996_extern", "A"},
                      {"risico_2010_intern", " e "}}),
         100,
         {},
         {},
         " e ",
         2.1,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BmiBerekeningen r = BmiBerekeningen::voor(c.b);
        EXPECT_EQ(r.aantalMelders, c.n);
        // Checks presence first and stops on a mismatch, so the dereference below never touches an
        // empty optional.
        ASSERT_EQ(r.beschikbaarheid.has_value(), c.sb.has_value());
        if (c.sb) {
            EXPECT_NEAR(*r.beschikbaarheid, *c.sb, 1e-9);
        }
        EXPECT_EQ(r.beschikbaarheidVoldoet(), c.sbVoldoet);
        ASSERT_EQ(r.meldingenIntern.has_value(), c.intern.has_value());
        if (c.intern) {
            // The class is kept as typed, though the lookup ignores case and outer spaces: "b"
            // with 250 detectors gives 1.75 and " e " with 100 gives 2.1.
            EXPECT_EQ(r.meldingenIntern->risicoklasse, *c.klasseIntern);
            EXPECT_DOUBLE_EQ(r.meldingenIntern->ongewenst, *c.intern);
            EXPECT_EQ(r.meldingenIntern->onecht, r.meldingenIntern->ongewenst);
        }
        ASSERT_EQ(r.meldingenExtern.has_value(), c.extern_.has_value());
        if (c.extern_) {
            EXPECT_EQ(r.meldingenExtern->risicoklasse, *c.klasseExtern);
            EXPECT_DOUBLE_EQ(r.meldingenExtern->ongewenst, *c.extern_);
        }
    }
    const BmiBerekeningen sb = BmiBerekeningen::voor(
        installatie({{"aantal_automatische_melders", "200"}, {"melduren_buiten_werking", "24"}}));
    EXPECT_EQ(bmiFormat(*sb.beschikbaarheid, 4), "99,9986");
    const BmiBerekeningen b250 = BmiBerekeningen::voor(
        installatie({{"aantal_automatische_melders", "250"}, {"risico_2010_intern", "B"}}));
    // Both figures are 1.75, so their sum is 3.5. The capital B gives the same as the small b in
    // the table.
    EXPECT_EQ(bmiFormat(b250.meldingenIntern->ongewenst + b250.meldingenIntern->onecht), "3,5");
}

TEST(BmiBerekeningenTest, OneBatteryEntryPerSupply)
{
    struct Case
    {
        const char *accu;
        std::optional<bool> voldoet;
    };
    // The needed capacity is 11.00625 in all four rows. A battery of 12 is enough, one of exactly
    // that capacity is expected not to be, and without a battery value there is no verdict.
    for (const Case &c :
         std::vector<Case>{{"12", true}, {"11,00625", false}, {"", std::nullopt}, {nullptr, std::nullopt}}) {
        SCOPED_TRACE(c.accu ? c.accu : "<none>");
        const auto r = BmiBerekeningen::voor(installatie(
            {{"contract_uren", "72"}}, {voeding("120", "450", c.accu), voeding("120", nullptr, "12")}));
        // The second supply has no alarm current, so it gets an empty entry instead of being
        // dropped; position in the list ties a result to its supply.
        ASSERT_EQ(r.accus.size(), 2);
        ASSERT_TRUE(r.accus[0].has_value());
        // The currents are divided by 1000, the last half hour runs on the alarm current and the
        // rest on the quiescent current, with a factor of 1.25: (71.5 × 0.12 + 0.5 × 0.45) × 1.25
        // = 11.00625.
        EXPECT_DOUBLE_EQ(r.accus[0]->benodigdAh, 11.00625);
        EXPECT_DOUBLE_EQ(r.accus[0]->ruststroomA, 0.12);
        EXPECT_DOUBLE_EQ(r.accus[0]->alarmstroomA, 0.45);
        EXPECT_EQ(r.accus[0]->uren, 72);
        EXPECT_EQ(bmiFormat(r.accus[0]->benodigdAh), "11,01");
        EXPECT_EQ(r.accus[0]->voldoet(), c.voldoet);
        EXPECT_FALSE(r.accus[1].has_value());
    }
    // Without contract hours no supply can be calculated, yet the list still has one empty entry
    // for each.
    const auto zonderT =
        BmiBerekeningen::voor(installatie({}, {voeding("1", "2", "3"), voeding("1", "2", "3")}));
    EXPECT_EQ(zonderT.accus, (QList<std::optional<BmiAccuUitkomst>>{std::nullopt, std::nullopt}));
    // Takes the hours directly: 12 gives 11.5 hours at 0.1 and half an hour at 0.4, times 1.25, so
    // 1.6875. The battery text "7,2 Ah" is read as 7.2.
    const auto min12 = bmiAccuVoorVoeding(voeding("100", "400", "7,2 Ah"), 12);
    ASSERT_TRUE(min12);
    EXPECT_DOUBLE_EQ(min12->benodigdAh, (11.5 * 0.1 + 0.5 * 0.4) * 1.25);
    EXPECT_EQ(min12->toegepastAh, 7.2);
}

// The count of about 1e20 is beyond the qint64 maximum of about 9.2e18, and converting such a
// double is undefined in C++. The count must therefore be absent, and with it the results that
// depend on it.
TEST(BmiBerekeningenTest, HugeCountsGiveNoResultsInsteadOfOverflow)
{
    const auto r = BmiBerekeningen::voor(installatie({{"aantal_automatische_melders", "99999999999999999999"},
                                                      {"melduren_buiten_werking", "1"},
                                                      {"risico_2010_intern", "A"}}));
    EXPECT_FALSE(r.aantalMelders);
    EXPECT_FALSE(r.beschikbaarheid);
    EXPECT_FALSE(r.meldingenIntern);
}
