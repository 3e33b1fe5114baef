// Placement of measurement-point labels on a thermal image: sides, edges, the search around a
// crowded marker, and labels whose height cannot drive the search.
#include <gtest/gtest.h>

#include "services/report/pdf_label_plaatsing.h"

#include <cmath>
#include <limits>

namespace {

// The image's width, from which the marker radius below and the switch of sides at 0.7 W = 448 are
// derived.
constexpr double W = 640;
constexpr double H = 480;
// About 7.11. A label stands 1.6 R, about 11.4, from its marker, and labels on the same side keep
// R / 2, about 3.6, between them vertically.
constexpr double R = W / 90;
constexpr double BL = 80; // label width
constexpr double HL = 28; // label height

struct Case
{
    const char *naam;
    std::vector<MeetpuntLabel> labels;
    double hoogte; // image height
    // One place for each label, in the order of the input and not in the order in which the search
    // handles them.
    std::vector<LabelPlek> verwacht;
};

// Compares place by place. The size check is fatal because the loop indexes both lists with one
// counter; it leaves only this helper, and the calling test goes on with its next case.
void expectPlekken(const std::vector<LabelPlek> &echt, const std::vector<LabelPlek> &verwacht)
{
    ASSERT_EQ(echt.size(), verwacht.size());
    for (size_t i = 0; i < echt.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(echt[i].x, verwacht[i].x, 1e-9);
        EXPECT_NEAR(echt[i].y, verwacht[i].y, 1e-9);
        EXPECT_EQ(echt[i].metLijn, verwacht[i].metLijn);
    }
}

} // namespace

TEST(PdfLabelPlaatsingTest, SituationsOfThePlacement)
{
    const double rechts = 1.6 * R; // label to the right: left edge = x + 1.6 r
    // A label starts centred on its marker, so with a height of 28 a marker at 200 gives top 186.
    // In the crowded cases the fifth step up gives 186 - 35 = 151 and bottom 179, which clears 186
    // - 3.6. The fifth step down would clear as well, but up is tried first. A line is expected
    // when the marker's height lies outside the label: 200 is below 179. With height -4 the top
    // becomes 200 + 2 = 202, below the marker, so that case has a line too.
    const Case cases[] = {
        {"one label well inside, right of its marker, centred, no line",
         {{100, 200, BL, HL}},
         H,
         {{100 + rechts, 186, false}}},
        {"just left of 0.7 W: still to the right",
         {{0.7 * W - 0.001, 200, BL, HL}},
         H,
         {{0.7 * W - 0.001 + rechts, 186, false}}},
        {"exactly 0.7 W: to the left", {{0.7 * W, 200, BL, HL}}, H, {{0.7 * W - 1.6 * R - BL, 186, false}}},
        {"near the top edge: top 0, marker within the label's height",
         {{100, 5, BL, HL}},
         H,
         {{100 + rechts, 0, false}}},
        {"near the bottom edge: top at H - height", {{100, 478, BL, HL}}, H, {{100 + rechts, H - HL, false}}},
        {"a label taller than the image: top 0 at once, even when crowded",
         {{100, 10, BL, HL}, {110, 10, BL, HL}},
         20,
         {{100 + rechts, 0, false}, {110 + rechts, 0, false}}},
        // The second is tried 7 up, 7 down, 14 up, ... until it clears the first by m = r/2:
        // 186 - 5 * 7 = 151 is the first top whose bottom (179) is above 186 - m.
        {"two close markers at one height: the second moves up with a leader line",
         {{100, 200, BL, HL}, {90, 200, BL, HL}},
         H,
         {{100 + rechts, 186, false}, {90 + rechts, 151, true}}},
        {"search order is by height: the higher marker keeps its place whatever the input order",
         {{90, 201, BL, HL}, {100, 200, BL, HL}},
         H,
         {{90 + rechts, 187 - 5 * 7, true}, {100 + rechts, 186, false}}},
        {"equal heights keep input order (labels left of their markers)",
         {{500, 200, BL, HL}, {510, 200, BL, HL}},
         H,
         {{500 - 1.6 * R - BL, 186, false}, {510 - 1.6 * R - BL, 151, true}}},
        {"no free height: the label keeps its centred start and overlaps",
         {{100, 20, BL, HL}, {110, 20, BL, HL}},
         40,
         {{100 + rechts, 6, false}, {110 + rechts, 6, false}}},
        {"a zero height ends the search at once",
         {{100, 200, BL, HL}, {90, 200, BL, 0}},
         H,
         {{100 + rechts, 186, false}, {90 + rechts, 200, false}}},
        {"a negative height ends the search at once",
         {{100, 200, BL, HL}, {90, 200, BL, -4}},
         H,
         {{100 + rechts, 186, false}, {90 + rechts, 202, true}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        const std::vector<MeetpuntLabel> invoer = k.labels;
        expectPlekken(plaatsMeetpuntLabels(k.labels, W, k.hoogte, R), k.verwacht);
        for (size_t i = 0; i < invoer.size(); ++i)
            EXPECT_EQ(k.labels[i].y, invoer[i].y) << "the input is left as it was";
    }
}

TEST(PdfLabelPlaatsingTest, FiveCloseMarkersGetLabelsThatDoNotOverlap)
{
    std::vector<MeetpuntLabel> labels;
    // The markers are 6 apart across and 3 apart down, all left of 0.7 W, so their 120 wide labels
    // overlap horizontally and have to be spread vertically.
    for (int i = 0; i < 5; ++i)
        labels.push_back({300.0 + 6 * i, 240.0 + 3 * i, 120, HL});
    const std::vector<LabelPlek> plekken = plaatsMeetpuntLabels(labels, W, H, R);
    ASSERT_EQ(plekken.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        for (size_t j = i + 1; j < 5; ++j) {
            // Two rectangles are apart when one ends before the other begins on either axis;
            // touching edges count as apart.
            const bool los = plekken[i].y + HL <= plekken[j].y || plekken[j].y + HL <= plekken[i].y ||
                             plekken[i].x + 120 <= plekken[j].x || plekken[j].x + 120 <= plekken[i].x;
            EXPECT_TRUE(los) << i << " and " << j;
        }
        EXPECT_GE(plekken[i].y, 0);
        EXPECT_LE(plekken[i].y, H - HL);
        // Recomputes the rule for the leader line from the result: a line belongs to a label whose
        // top lies below the marker or whose bottom lies above it.
        EXPECT_EQ(plekken[i].metLijn, labels[i].y < plekken[i].y || labels[i].y > plekken[i].y + HL);
    }
}

TEST(PdfLabelPlaatsingTest, HeightsThatCannotStepTheSearchEndIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The search steps by a part of the label's height. NaN makes each comparison with it false,
    // infinity leaves no usable position, and 1e-12 would take trillions of steps to get past a
    // label 28 high.
    for (const double h : {nan, inf, 1e-12}) {
        SCOPED_TRACE(h);
        const std::vector<LabelPlek> plekken =
            plaatsMeetpuntLabels({{100, 200, BL, HL}, {90, 200, BL, h}}, W, H, R);
        ASSERT_EQ(plekken.size(), 2u);
        // No exact place is asked for here, only a finite one that is not above the image.
        EXPECT_TRUE(std::isfinite(plekken[1].y));
        EXPECT_GE(plekken[1].y, 0);
    }
    EXPECT_TRUE(plaatsMeetpuntLabels({}, W, H, R).empty());
}
