#include "content/label.h"

#include <algorithm>
#include <cmath>

#include "text/layout.h"

namespace lesson {

namespace {

constexpr std::pair<const char*, LabelSide> kSides[] = {
    {"start", LabelSide::Start}, {"end", LabelSide::End}, {"top", LabelSide::Top}, {"bottom", LabelSide::Bottom}};

}  // namespace

std::optional<LabelBox> inkOf(const text::Layout& layout) {
    std::optional<LabelBox> ink;
    for (const text::Line& line : layout.lines) {
        if (line.ink.empty) continue;
        LabelBox b{line.ink.x0, line.ink.y0, line.ink.x1, line.ink.y1};
        ink = ink ? ink->joined(b) : b;
    }
    return ink;
}

const char* sideName(LabelSide side) {
    for (const auto& [name, s] : kSides)
        if (s == side) return name;
    return "nearest";
}

Leader leaderLine(const LabelBox& b, const Label& label, const std::optional<LabelBox>& ink) {
    LabelSide side = label.from;
    if (side == LabelSide::Nearest) {
        double dx = label.x < b.x0 ? b.x0 - label.x : label.x > b.x1 ? label.x - b.x1 : 0;
        double dy = label.y < b.y0 ? b.y0 - label.y : label.y > b.y1 ? label.y - b.y1 : 0;
        if (dx >= dy && dx > 0) side = label.x < b.x0 ? LabelSide::Start : LabelSide::End;
        else side = label.y < (b.y0 + b.y1) / 2 ? LabelSide::Top : LabelSide::Bottom;
    }
    // The middle 40 % of the side: a level (or upright) line when the point lies
    // across from it, else from near the middle of the side.
    auto within = [](double v, double lo, double hi) {
        double mid = (lo + hi) / 2, half = (hi - lo) * 0.2;
        return std::clamp(v, mid - half, mid + half);
    };
    // The side is the box's, or the ink's where the glyphs reach past the box.
    const LabelBox out = ink ? b.joined(*ink) : b;
    Leader l{0, 0, label.x, label.y, side};
    switch (side) {
    case LabelSide::Start: l.x0 = out.x0 - kLeaderGap; l.y0 = within(label.y, b.y0, b.y1); break;
    case LabelSide::End: l.x0 = out.x1 + kLeaderGap; l.y0 = within(label.y, b.y0, b.y1); break;
    case LabelSide::Top: l.y0 = out.y0 - kLeaderGap; l.x0 = within(label.x, b.x0, b.x1); break;
    case LabelSide::Bottom: l.y0 = out.y1 + kLeaderGap; l.x0 = within(label.x, b.x0, b.x1); break;
    case LabelSide::Nearest: break;
    }
    return l;
}

}  // namespace lesson
