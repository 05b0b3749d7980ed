// A label ties a text block to the part of the artwork it names: the id of an
// element of one of its holder's SVG artworks, and the point, in the holder's
// coordinates, where its leader line ends. The leader is drawn from the record
// (never painted into the artwork), from a side of the label's box to the point.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/geometry.h"

namespace lesson::text {
struct Layout;
}

namespace lesson {

enum class LabelSide { Nearest, Start, End, Top, Bottom };

struct Label {
    std::string target;  // the SVG element's id, without '#'
    double x = 0, y = 0; // where the leader ends, in the holder's coordinates
    LabelSide from = LabelSide::Nearest;
};

// A rectangle in the holder's coordinates.
using LabelBox = Box;

// The leader line: from (x0, y0), just outside the label's box, to the label's point.
struct Leader {
    double x0, y0, x1, y1;
    LabelSide side;  // the side it leaves from (never Nearest)
};

// The gap between a label's box and the start of its leader, so the line never
// touches the text.
constexpr double kLeaderGap = 2;
// The leader's stroke width and the radius of the dot at its point.
constexpr double kLeaderWidth = 1.25;
constexpr double kLeaderDot = 2.5;
// The width of the pale casing on each side of the leader and round its dot.
constexpr double kLeaderCasing = 0.75;

// Where the leader of `label` runs for a label box `box`. It leaves the side the
// record names, or else the side that faces the point (left or right when the point
// is at least as far out sideways as up or down); from the middle of that side, moved
// towards the point's height (or x) within the side's middle part, so a label beside
// its part gets a level line. `ink` is what the label's glyphs cover (in the same
// coordinates): letters whose tails reach below the line box (ى، ج، ر) or marks
// above it push the leader's start out past them, so the line never touches a letter.
Leader leaderLine(const LabelBox& box, const Label& label, const std::optional<LabelBox>& ink = std::nullopt);

// What a laid-out label's glyphs cover, in its block's coordinates (none when it
// draws nothing): the `ink` of leaderLine once placed.
std::optional<LabelBox> inkOf(const text::Layout& layout);

// The side's name as written in content ("start", "end", "top", "bottom").
const char* sideName(LabelSide side);

}  // namespace lesson
