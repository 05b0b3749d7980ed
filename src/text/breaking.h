// Stage two of layout: a shaped paragraph cut into lines, as ranges of
// characters in logical order. Internal to the text engine.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "text/shaping.h"

namespace lesson::text {

// Characters [start, end) of the paragraph. White space from `contentEnd` to
// `end` hangs past the line's edge: it ends a line that wrapped, and takes no
// part in fitting or alignment.
struct LineRange {
    std::size_t start, end, contentEnd;
};

// The room a line has: where it starts (from the start edge of the text area,
// for tab stops) and how wide it may be.
struct LineSpace {
    double origin, width;
};

// Whether a character hangs at a line end when the line wraps after it (UAX #14: spaces hang).
bool isHangingSpace(char32_t c);

// Explicit: the paragraph is one line, however long. ToFit: greedy filling up to
// the break opportunities of UAX #14 (libunibreak); a word wider than the line
// stands whole on a line of its own. A wrapped paragraph does not end on a line of
// one word when the line before can give it its last word and keep two words and
// half its room. For a justified paragraph, `maxGrowth` is how far its spaces may
// grow (a multiple of their width): a line that would need more takes the last
// word of the line before when both then fit within it.
std::vector<LineRange> breakLines(const ShapedParagraph& s, LineBreak mode, LineSpace first, LineSpace other,
                                  double maxGrowth = std::numeric_limits<double>::infinity());

}  // namespace lesson::text
