#include "services/readers/sheet_cell.h"

#include "support/qt_print.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SheetCellTest, GivesTheTextFormOfEveryKind)
{
    const std::vector<std::pair<SheetCell, QString>> cases = {
        {SheetCell(), QString()},
        {SheetCell::text(QStringLiteral(" tekst ")), QStringLiteral(" tekst ")},
        {SheetCell::integer(18), QStringLiteral("18")},
        {SheetCell::integer(-7), QStringLiteral("-7")},
        {SheetCell::real(18.0), QStringLiteral("18.0")},
        {SheetCell::real(0.1), QStringLiteral("0.1")},
        {SheetCell::real(-2.5), QStringLiteral("-2.5")},
        {SheetCell::real(1e21), QStringLiteral("1e+21")},
        {SheetCell::boolean(true), QStringLiteral("true")},
        {SheetCell::boolean(false), QStringLiteral("false")},
    };
    for (const auto &[cell, text] : cases)
        EXPECT_EQ(cell.toText(), text) << text.toStdString();
}

TEST(SheetCellTest, NumbersOfBothKindsAndEmptyValuesOfOtherKinds)
{
    EXPECT_TRUE(SheetCell::integer(3).isNumber());
    EXPECT_TRUE(SheetCell::real(3).isNumber());
    EXPECT_FALSE(SheetCell::text(QStringLiteral("3")).isNumber());
    EXPECT_FALSE(SheetCell::boolean(true).isNumber());
    EXPECT_EQ(SheetCell::integer(3).numberValue(), 3.0);
    EXPECT_EQ(SheetCell::real(12.7).integerValue(), 12);
    EXPECT_EQ(SheetCell::real(std::nan("")).integerValue(), 0);
    EXPECT_EQ(SheetCell::integer(3).textValue(), QString());
    EXPECT_NE(SheetCell::integer(3), SheetCell::real(3));
    EXPECT_TRUE(SheetCell().isEmpty());
}

TEST(SheetCellTest, RowsArePaddedToTheSheetWidthAndTheGridCountsAgainstTheSharedBudget)
{
    qint64 budget = 0;
    SheetRowsBuilder first(budget);
    first.set(0, 0, SheetCell::integer(1));
    first.set(1, 1, SheetCell::integer(2));
    first.set(4, 2, SheetCell::integer(2));
    first.set(4, 2, SheetCell::integer(3)); // a later value replaces an earlier one
    const QList<SheetRow> rows = first.take();
    ASSERT_EQ(rows.size(), 5);
    for (const SheetRow &row : rows)
        EXPECT_EQ(row.size(), 3);
    EXPECT_EQ(rows[0], (SheetRow{SheetCell::integer(1), SheetCell(), SheetCell()}));
    EXPECT_EQ(rows[1], (SheetRow{SheetCell(), SheetCell::integer(2), SheetCell()}));
    EXPECT_EQ(rows[2], (SheetRow{SheetCell(), SheetCell(), SheetCell()}));
    EXPECT_EQ(rows[4], (SheetRow{SheetCell(), SheetCell(), SheetCell::integer(3)}));
    EXPECT_EQ(budget, 5 * 3);

    // Two cells far apart make a grid far larger than the cells themselves.
    SheetRowsBuilder second(budget);
    second.set(0, 0, SheetCell::integer(1));
    EXPECT_THROW(second.set(1'249'997, 3, SheetCell::integer(1)), FormatException);
    EXPECT_EQ(budget, 5 * 3 + 1);
    second.set(1'249'995, 3, SheetCell::integer(1)); // 1,249,996 rows of 4 cells still fit
    EXPECT_EQ(budget, 5 * 3 + 1'249'996 * 4);
    EXPECT_THROW(second.set(0, 4, SheetCell::integer(1)), FormatException);
}

} // namespace
