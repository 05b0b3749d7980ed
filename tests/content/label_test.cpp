// Where a label's leader starts: just outside what the label shows. Arabic letters
// with tails below the line (ى، ج، ر) reach past the line box, so a leader from the
// label's bottom starts under their ink, never through a letter; a label whose ink
// keeps inside its box starts its leader at the box. Laid out with the lesson's own
// picture-label style and typefaces.
#include <gtest/gtest.h>

#include "content/label.h"
#include "support/named_cases.h"
#include "text/helpers.h"

namespace lesson {
namespace {

using namespace text::testing;

struct TailCase {
    const char* name;
    const char* text;
    bool reachesBelow;  // whether the ink of these letters reaches below the line box
    friend void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }
};

class LeaderStart : public ::testing::TestWithParam<TailCase> {};

TEST_P(LeaderStart, LeavesTheBottomUnderTheLettersInk) {
    const TailCase& c = GetParam();
    text::Layout l = lay(blockJson("point", 10, 10, nlohmann::json::array({para("end", nlohmann::json::array({run("pictureLabel", c.text)}))})));
    std::optional<LabelBox> ink = inkOf(l);
    ASSERT_TRUE(ink) << "the label draws something";
    const LabelBox box{100, 50, 100 + l.width, 50 + l.height};
    const LabelBox placedInk = ink->moved(box.x0, box.y0);
    ASSERT_EQ(placedInk.y1 > box.y1, c.reachesBelow) << "ink bottom " << placedInk.y1 << ", box bottom " << box.y1;
    // A point straight below the label, so the leader leaves its bottom.
    Label label{"part", (box.x0 + box.x1) / 2, box.y1 + 60};
    Leader leader = leaderLine(box, label, placedInk);
    EXPECT_EQ(leader.side, LabelSide::Bottom);
    EXPECT_NEAR(leader.y0, std::max(box.y1, placedInk.y1) + kLeaderGap, 1e-9);
    EXPECT_GE(leader.y0 - placedInk.y1, kLeaderGap - 1e-9) << "the leader starts clear of the letters' ink";
    // From the top, the same rule holds above the ink (marks above the line).
    Label above{"part", label.x, box.y0 - 60};
    Leader up = leaderLine(box, above, placedInk);
    EXPECT_EQ(up.side, LabelSide::Top);
    EXPECT_NEAR(up.y0, std::min(box.y0, placedInk.y0) - kLeaderGap, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LeaderStart,
    ::testing::Values(TailCase{"YaWithoutDotsAtTheEnd", "جدار داخلى", true},
                      TailCase{"JimAndRa", "الخارج", true},
                      TailCase{"NoTailBelowTheLine", "الأمعاء", false}),
    lesson::testing::byName);

}  // namespace
}  // namespace lesson
