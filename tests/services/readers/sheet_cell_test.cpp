/*
 * Checks cells that keep their kind beside their value, rows that store cells only up to the last
 * one needed while reporting a larger width, and the builder that turns cells set by position into
 * such rows. take() hands over rows that all have the width of the widest one. What a builder
 * stores is charged to a counter owned by the caller, so one limit can cover several builders.
 */
#include "services/readers/sheet_cell.h"

#include "support/qt_print.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SheetCellTest, GivesTheTextFormOfEveryKind)
{
    // The text shows the kind: the real 18.0 keeps its decimal and differs from the integer 18.
    // Text keeps its outer spaces, and an empty cell gives an empty string.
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
    // Conversion cuts off towards zero, so 12.7 gives 12. NaN has no integer value and needs its
    // own case, because casting it in C++ is undefined behaviour.
    EXPECT_EQ(SheetCell::real(12.7).integerValue(), 12);
    EXPECT_EQ(SheetCell::real(std::nan("")).integerValue(), 0);
    // Asking for the value of another kind gives the empty value, not a conversion; toText() is
    // the call that converts.
    EXPECT_EQ(SheetCell::integer(3).textValue(), QString());
    // Equality compares the kind too, so equal numbers of different kinds differ.
    EXPECT_NE(SheetCell::integer(3), SheetCell::real(3));
    EXPECT_TRUE(SheetCell().isEmpty());
}

TEST(SheetCellTest, RowsArePaddedToTheSheetWidthAndTheStoredCellsCountAgainstTheSharedBudget)
{
    qint64 budget = 0;
    SheetRowsBuilder first(budget);
    first.set(0, 0, SheetCell::integer(1));
    first.set(1, 1, SheetCell::integer(2));
    // Row 4 is set while rows 2 and 3 are not, so the builder has to fill in two empty rows. The
    // second write to the same cell may not be charged again.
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
    // Five rows, and the cells up to each row's last value: 1 + 2 + 3.
    EXPECT_EQ(budget, 5 + 6);

    // Far apart cells cost what they store, not the grid between them.
    SheetRowsBuilder second(budget);
    second.set(0, 0, SheetCell::integer(1));
    second.set(1'000'000, 3, SheetCell::integer(1));
    // The 11 comes from the first builder. The second adds 1,000,001 rows, one cell in row 0 and
    // four cells (columns 0 to 3) in the last row.
    EXPECT_EQ(budget, 11 + 1'000'001 + 1 + 4);
    // A row that stores more than is left is refused before anything of it is allocated.
    EXPECT_THROW(second.set(2, 4'000'000, SheetCell::integer(1)), FormatException);
    // A refused cell leaves the counter unchanged.
    EXPECT_EQ(budget, 11 + 1'000'001 + 1 + 4);
    // Beyond the last row: the rows that would come first are charged too.
    EXPECT_THROW(second.set(6'000'000, 0, SheetCell::integer(1)), FormatException);
}

TEST(SheetCellTest, AFarCellWidensEveryRowWithoutAllocatingItsEmptyCells)
{
    qint64 budget = 0;
    SheetRowsBuilder builder(budget);
    builder.set(0, 0, SheetCell::integer(1));
    // The far corner of a grid of 65,536 by 256, which would be 16,777,216 cells if stored in
    // full. Only 257 are: one in the first row and 256 in the last.
    builder.set(65'535, 255, SheetCell::text(QStringLiteral("laatste")));
    const QList<SheetRow> rows = builder.take();
    ASSERT_EQ(rows.size(), 65'536);
    qsizetype stored = 0;
    for (const SheetRow &row : rows) {
        ASSERT_EQ(row.size(), 256);
        stored += row.storedCount();
    }
    EXPECT_EQ(stored, 1 + 256);
    EXPECT_EQ(rows[0][0], SheetCell::integer(1));
    EXPECT_TRUE(rows[0][255].isEmpty());
    EXPECT_TRUE(rows[30'000][17].isEmpty());
    EXPECT_EQ(rows[65'535][255], SheetCell::text(QStringLiteral("laatste")));
    // Walking a padded row gives every cell up to the width.
    qsizetype walked = 0;
    // Nothing was set in row 1, so iteration has to follow the width and not the stored cells.
    for (const SheetCell &cell : rows[1]) {
        EXPECT_TRUE(cell.isEmpty());
        ++walked;
    }
    EXPECT_EQ(walked, 256);
}

TEST(SheetCellTest, ARowComparesAndEditsByItsCellsWhateverItStores)
{
    SheetRow sparse;
    sparse.set(0, SheetCell::integer(1));
    // Raises the size to 3 without storing anything, so storedCount() stays 1.
    sparse.widen(3);
    const SheetRow dense{SheetCell::integer(1), SheetCell(), SheetCell()};
    EXPECT_EQ(sparse, dense);
    EXPECT_EQ(sparse.storedCount(), 1);
    // Width counts in the comparison: the same leading cells in a row of two are not equal.
    EXPECT_NE(sparse, (SheetRow{SheetCell::integer(1), SheetCell()}));

    // Appending after the padding keeps the padding as empty cells.
    sparse.append(SheetCell::text(QStringLiteral("d")));
    EXPECT_EQ(sparse, (SheetRow{SheetCell::integer(1), SheetCell(), SheetCell(),
                                SheetCell::text(QStringLiteral("d"))}));
    sparse[1] = SheetCell::real(2.5);
    EXPECT_EQ(sparse.at(1), SheetCell::real(2.5));
    sparse.resize(2);
    EXPECT_EQ(sparse, (SheetRow{SheetCell::integer(1), SheetCell::real(2.5)}));
    EXPECT_EQ(sparse.value(7), SheetCell());
    // Parentheses give a row of four empty cells; braces would list the cells themselves.
    SheetRow sized(4);
    EXPECT_EQ(sized.size(), 4);
    sized[3] = SheetCell::boolean(true);
    EXPECT_EQ(sized.last(), SheetCell::boolean(true));
}

} // namespace
