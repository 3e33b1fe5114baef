// The shared parts of the list pages: a drop position moves a record as the column reports it,
// records and cards are found by id, and the split view follows the width of the content.
#include "widgets/list_page_support.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>

#include <optional>
#include <vector>

namespace {

struct Row
{
    std::optional<qint64> rowId;
    std::optional<qint64> id() const { return rowId; }
};

// A record without an id comes out as -1, so it still takes its place in the comparison.
std::vector<qint64> idsOf(const std::vector<Row> &rows)
{
    std::vector<qint64> out;
    for (const Row &row : rows)
        out.push_back(row.rowId.value_or(-1));
    return out;
}

class IdLabel : public QLabel
{
public:
    explicit IdLabel(qint64 id) : m_id(id) {}
    qint64 labelId() const { return m_id; }

private:
    qint64 m_id;
};

} // namespace

TEST(ListPageSupportTest, MoveRecordTakesTheDropPositionCountedBeforeTheMove)
{
    struct Case
    {
        int oldIndex;
        int dropIndex;
        bool moved;
        std::vector<qint64> order;
    };
    // Drop positions are gaps counted with the row still in place, so 0 to 4 are valid for four
    // rows. Row 0 dropped at 2 ends at index 1, since its own place closes up: 2, 1, 3, 4. Gaps 0
    // and 1 lie on either side of row 0 and leave the order as it was, yet the answer is true;
    // false means an index out of range.
    const std::vector<Case> cases = {
        {0, 0, true, {1, 2, 3, 4}},   {0, 1, true, {1, 2, 3, 4}},   {0, 2, true, {2, 1, 3, 4}},
        {0, 4, true, {2, 3, 4, 1}},   {3, 0, true, {4, 1, 2, 3}},   {2, 1, true, {1, 3, 2, 4}},
        {1, 3, true, {1, 3, 2, 4}},   {-1, 0, false, {1, 2, 3, 4}}, {4, 0, false, {1, 2, 3, 4}},
        {0, -1, false, {1, 2, 3, 4}}, {0, 5, false, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        // Built anew for each case, because moveRecord changes the list in place.
        std::vector<Row> rows = {{1}, {2}, {3}, {4}};
        EXPECT_EQ(moveRecord(rows, c.oldIndex, c.dropIndex), c.moved) << c.oldIndex << " → " << c.dropIndex;
        EXPECT_EQ(idsOf(rows), c.order) << c.oldIndex << " → " << c.dropIndex;
    }
}

TEST(ListPageSupportTest, RecordWithIdAnswersACopyOrNothing)
{
    const std::vector<Row> rows = {{std::nullopt}, {7}, {9}};
    ASSERT_TRUE(recordWithId(rows, 9).has_value());
    EXPECT_EQ(recordWithId(rows, 9)->rowId, 9);
    EXPECT_FALSE(recordWithId(rows, 8).has_value());
    // A record without id is never the one asked for.
    EXPECT_FALSE(recordWithId(rows, -1).has_value());
}

TEST(ListPageSupportTest, CardWithIdFindsTheCardOrNull)
{
    IdLabel a(3);
    IdLabel b(5);
    const QList<IdLabel *> cards = {&a, &b};
    // The getter goes in as a member pointer, which tells the helper how to read the id of this
    // card type.
    EXPECT_EQ(cardWithId(cards, 5, &IdLabel::labelId), &b);
    EXPECT_EQ(cardWithId(cards, 4, &IdLabel::labelId), nullptr);
}

TEST(ListPageSupportTest, TheSplitViewFollowsTheContentWidth)
{
    QWidget content;
    QWidget list;
    QFrame divider;
    QWidget pane;
    bool split = false;

    content.resize(799, 600);
    // The answer tells whether split changed, not whether it is on: it was false and stays false
    // at 799, one below the limit of 800.
    EXPECT_FALSE(updateListSplit(split, &content, 800, &list, 380, &divider, &pane));
    EXPECT_FALSE(split);
    EXPECT_TRUE(divider.isHidden());
    EXPECT_TRUE(pane.isHidden());
    EXPECT_EQ(list.maximumWidth(), QWIDGETSIZE_MAX);

    content.resize(800, 600);
    EXPECT_TRUE(updateListSplit(split, &content, 800, &list, 380, &divider, &pane));
    EXPECT_TRUE(split);
    EXPECT_FALSE(divider.isHidden());
    EXPECT_FALSE(pane.isHidden());
    EXPECT_EQ(list.minimumWidth(), 380);
    EXPECT_EQ(list.maximumWidth(), 380);
    // The same width again: still split, nothing changed, so the answer is false.
    EXPECT_FALSE(updateListSplit(split, &content, 800, &list, 380, &divider, &pane));

    content.resize(500, 600);
    EXPECT_TRUE(updateListSplit(split, &content, 800, &list, 380, &divider, &pane));
    // Going back has to lift both limits; with either one left at 380 the list could not follow
    // the width freely.
    EXPECT_EQ(list.minimumWidth(), 0);
    EXPECT_EQ(list.maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_TRUE(pane.isHidden());
}
