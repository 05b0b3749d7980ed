// Tab stops: where a tab that starts at a given position advances to.
#pragma once

#include <vector>

#include "text/block.h"

namespace lesson::text {

// Past the paragraph's own stops (or where it has none) tabs advance to the
// next multiple of this many pixels from the start edge of the text area.
constexpr double kDefaultTabInterval = 48;

// The first stop strictly right of `x` (both measured from the start edge of the text area).
TabStop nextTabStop(const std::vector<TabStop>& stops, double x);

// The width of a tab that starts at `x` and is followed (up to the next tab or
// the line's end) by text `following` pixels wide.
double tabWidth(const std::vector<TabStop>& stops, double x, double following);

}  // namespace lesson::text
