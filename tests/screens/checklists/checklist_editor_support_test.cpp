// Where a dragged row of a checklist editor lands.
#include "screens/checklists/checklist_editor_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case
{
    int oldIndex;
    int newIndex;
    int count;
    std::optional<int> landing;
};

TEST(ChecklistEditorSupportTest, ARowLandsBeforeTheGapItWasDroppedIn)
{
    const std::vector<Case> cases = {
        {0, 2, 3, 1},             // down: the row itself leaves a gap above
        {0, 3, 3, 2},             // to the end
        {2, 0, 3, 0},             // up to the top
        {1, 1, 3, 1},             // back into its own gap
        {1, 2, 3, 1},             // just below itself: stays
        {-1, 0, 3, std::nullopt}, // from nowhere
        {3, 0, 3, std::nullopt},  // from past the end
        {0, 4, 3, std::nullopt},  // beyond the last gap
        {0, -1, 3, std::nullopt},
        {0, 0, 0, std::nullopt}, // no rows
    };
    for (const Case &c : cases)
        EXPECT_EQ(reorderedIndex(c.oldIndex, c.newIndex, c.count), c.landing)
            << c.oldIndex << " -> " << c.newIndex << " of " << c.count;
}

} // namespace
