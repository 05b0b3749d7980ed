// Stage three of layout: one line range turned into a visual line — reordered
// by UAX #9 rule L2 after rule L1, tabs resolved, justified if asked — at x = 0
// and baseline 0. Internal to the text engine.
#pragma once

#include <limits>
#include <optional>

#include "text/breaking.h"
#include "text/layout.h"

namespace lesson::text {

// `origin` is where the line starts in the text area (for tab stops); with
// `stretchTo` set, the spaces between words widen until the line is that wide,
// but for those within the first `fixedLead` of the line's text in reading order
// (a bullet and its space before a hanging indent keep their width, so the text
// after them lines up with the lines below). A line whose spaces would each have
// to grow by more than `maxGrowth` times their own mean width, or that has no
// space to grow, is left at its natural width instead, and `*tooLoose` (when
// given) says so.
Line buildLine(const ShapedParagraph& s, const LineRange& range, int paragraph, double origin,
               std::optional<double> stretchTo, double fixedLead = 0,
               double maxGrowth = std::numeric_limits<double>::infinity(), bool* tooLoose = nullptr);

// The line's largest ascent and line height over the runs it shows (over the
// paragraph's runs when it is empty).
struct LineMetrics {
    double ascent, descent, lineHeight;
};
LineMetrics lineMetrics(const ShapedParagraph& s, const LineRange& range);

// Moves a line built at x = 0, baseline 0 to its place in the block.
void placeLine(Line& line, double dx, double baseline);

}  // namespace lesson::text
