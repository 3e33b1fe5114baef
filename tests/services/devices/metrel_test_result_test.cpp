/*
 * Checks how the tester's readings become values for a report. splitMetrelValue cuts a text into
 * number and unit, normalizeMetrelUnit sets how a unit is written, and MetrelTestResult turns
 * results, parameters and status into a list of label, value and unit. The conversion tests go
 * through the whole path and compare each entry as one text with bars between its parts.
 */
#include "services/devices/metrel_test_result.h"

#include <gtest/gtest.h>

#include "support/qt_print.h"

namespace {

// The raw line is the same whatever kind is passed, as these tests look only at the separate
// members.
BlackBoxTestValue result(int id, std::optional<QString> value, QString name = {},
                         BlackBoxValueKind kind = BlackBoxValueKind::result)
{
    return BlackBoxTestValue(QStringLiteral("BB; ST; RESULT"), kind, id, std::move(value), std::move(name),
                             std::nullopt);
}

QStringList shown(const QList<MeasurementValue> &values)
{
    QStringList out;
    for (const MeasurementValue &v : values)
        out << v.l() + QLatin1Char('|') + v.v() + QLatin1Char('|') + v.u();
    return out;
}

TEST(MetrelTestResultTest, SplitsValuesIntoNumberAndUnit)
{
    // A comparison sign is joined to its number, so "> 999 MOhm" gives >999, and a decimal comma
    // stays a comma. A text that is not a number with one unit, such as "1.2 m A" or PASS, comes
    // back whole with an empty unit.
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"0.52 MOhm", "0.52", "M\u03A9"},
        {"> 999 MOhm", ">999", "M\u03A9"},
        {"-0,3 Percent", "-0,3", "%"},
        {"230 V", "230", "V"},
        {"1.2k Ohm", "1.2k", "\u03A9"},
        {"25 uA", "25", "\u00B5A"},
        {"30 mA", "30", "mA"},
        {"20 degC", "20", "\u00B0C"},
        {"90 deg", "90", "\u00B0"},
        {"< 0.01 Ohm", "<0.01", "\u03A9"},
        {"  +5 V  ", "+5", "V"},
        {"PASS", "PASS", ""},
        {"1.2 m A", "1.2 m A", ""},
        {"---", "---", ""},
        {"", "", ""},
    };
    for (const auto &[text, number, unit] : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto [n, u] = splitMetrelValue(text);
        EXPECT_EQ(n, number);
        EXPECT_EQ(u, unit);
    }
}

TEST(MetrelTestResultTest, WritesUnitsOurWay)
{
    // The u turns into a micro sign only with a unit behind it, so a lone u stays. PERCENT in
    // capitals is not recognised and is kept.
    const std::vector<std::pair<QString, QString>> cases = {
        {"u", "u"},
        {"uOhm", "\u00B5\u03A9"},
        {"Percent", "%"},
        {"percent", "%"},
        {"PERCENT", "PERCENT"},
        {"kOhm", "k\u03A9"},
        {"degC", "\u00B0C"},
        {"V", "V"},
    };
    for (const auto &[unit, written] : cases)
        EXPECT_EQ(normalizeMetrelUnit(unit), written) << unit.toStdString();
}

TEST(MetrelTestResultTest, StatusLabels)
{
    // Case is ignored, and a status without a translation gives no label, not the raw text.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"PASS", "Goed"},        {"Pass", "Goed"},        {"fail", "Afgekeurd"}, {"CANCEL", "Geannuleerd"},
        {"abort", "Afgebroken"}, {"ERROR", std::nullopt}, {"", std::nullopt},
    };
    for (const auto &[status, label] : cases)
        EXPECT_EQ(MetrelTestResult(1, {}, {}, status).statusLabel(), label) << status.toStdString();
}

TEST(MetrelTestResultTest, ConvertsToMeasurementValues)
{
    const MetrelTestResult full(118, "Riso",
                                {result(1, "> 999 MOhm", "R iso"), result(2, std::nullopt, "leeg"),
                                 result(-1, "25 uA"), result(3, "PASS"),
                                 result(4, "500 V", {}, BlackBoxValueKind::parameter)},
                                "pass");
    EXPECT_TRUE(full.hasResults());
    // A name serves as the label, otherwise R or P with the id, so the result without an id
    // becomes R-1. Result 2 has no value and is left out; the status comes last.
    EXPECT_EQ(shown(full.toMeasurementValues()),
              QStringList({"R iso|>999|M\u03A9", "R-1|25|\u00B5A", "R3|PASS|", "P4|500|V", "Status|Goed|"}));

    const MetrelTestResult onlyStatus(16, {}, {result(1, std::nullopt)}, "FAIL");
    EXPECT_FALSE(onlyStatus.hasResults());
    EXPECT_EQ(shown(onlyStatus.toMeasurementValues()), QStringList({"Status|Afgekeurd|"}));

    // ERROR has no label, so no status entry is added either and the list stays empty.
    const MetrelTestResult nothing(16, {}, {}, "ERROR");
    EXPECT_FALSE(nothing.hasResults());
    EXPECT_TRUE(nothing.toMeasurementValues().isEmpty());
}

} // namespace
