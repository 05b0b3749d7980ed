/*
 * Reads a label from JSON and works out the line that leads from its text box to the point it
 * names. Reading stops at the first mistake and hands back where it is and what was expected. The
 * line starts just outside one side of the box, either the side the label asks for or the one
 * chosen from where the point lies.
 */
#include "platform/content/label.h"

#include <algorithm>
#include <cmath>

namespace lesson {

namespace {

// Serves both directions, name to side and side to name. Nearest is left out, so it cannot be
// written in "from"; it is what sideName falls back to.
constexpr std::pair<const char*, LabelSide> kSides[] = {
    {"start", LabelSide::Start}, {"end", LabelSide::End}, {"top", LabelSide::Top}, {"bottom", LabelSide::Bottom}};

}  // namespace

const char* sideName(LabelSide side) {
    for (const auto& [name, s] : kSides)
        if (s == side) return name;
    return "nearest";
}

std::optional<Label> readLabel(const nlohmann::json& j, std::string& pointer, std::string& message) {
    pointer.clear();
    if (!j.is_object()) {
        message = "a label is an object {\"target\", \"point\"}";
        return std::nullopt;
    }
    // Unknown fields are refused before the known ones are read, so a misspelt field is named
    // itself rather than reported as a missing one.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "point" && it.key() != "from") {
            pointer = "/" + it.key();
            message = "unknown label field (expected target, point, from)";
            return std::nullopt;
        }
    }
    Label l;
    // A missing field reads as JSON null, so absent and wrongly typed values share one error.
    const nlohmann::json& target = j.value("target", nlohmann::json());
    if (!target.is_string() || target.get<std::string>().empty() || target.get<std::string>()[0] == '#') {
        pointer = "/target";
        message = "expected the id of an artwork element (without '#')";
        return std::nullopt;
    }
    l.target = target;
    const nlohmann::json& point = j.value("point", nlohmann::json());
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
        pointer = "/point";
        message = "expected [x, y]";
        return std::nullopt;
    }
    l.x = point[0];
    l.y = point[1];
    if (j.contains("from")) {
        const nlohmann::json& from = j["from"];
        auto it = std::find_if(std::begin(kSides), std::end(kSides),
                               [&](const auto& s) { return from.is_string() && from.get<std::string>() == s.first; });
        if (it == std::end(kSides)) {
            pointer = "/from";
            message = "expected \"start\", \"end\", \"top\" or \"bottom\"";
            return std::nullopt;
        }
        l.from = it->second;
    }
    return l;
}

Leader leaderLine(const LabelBox& b, const Label& label) {
    LabelSide side = label.from;
    if (side == LabelSide::Nearest) {
        // Distance outside the box on each axis, 0 when the point is level with it. For a box 0 to
        // 100 wide and 0 to 50 high, the point (130, 10) gives dx 30 and dy 0, so End.
        double dx = label.x < b.x0 ? b.x0 - label.x : label.x > b.x1 ? label.x - b.x1 : 0;
        double dy = label.y < b.y0 ? b.y0 - label.y : label.y > b.y1 ? label.y - b.y1 : 0;
        // A tie goes to the horizontal side. A point inside the box has both distances 0 and takes
        // Top or Bottom by the half it lies in.
        if (dx >= dy && dx > 0) side = label.x < b.x0 ? LabelSide::Start : LabelSide::End;
        else side = label.y < (b.y0 + b.y1) / 2 ? LabelSide::Top : LabelSide::Bottom;
    }
    // The middle 40 % of the side: a level (or upright) line when the point lies
    // across from it, else from near the middle of the side.
    auto within = [](double v, double lo, double hi) {
        // For a side from 0 to 50, the middle is 25 and the half width 10, so a point at 10 starts
        // its line at 15.
        double mid = (lo + hi) / 2, half = (hi - lo) * 0.2;
        return std::clamp(v, mid - half, mid + half);
    };
    Leader l{0, 0, label.x, label.y, side};
    switch (side) {
    case LabelSide::Start: l.x0 = b.x0 - kLeaderGap; l.y0 = within(label.y, b.y0, b.y1); break;
    case LabelSide::End: l.x0 = b.x1 + kLeaderGap; l.y0 = within(label.y, b.y0, b.y1); break;
    case LabelSide::Top: l.y0 = b.y0 - kLeaderGap; l.x0 = within(label.x, b.x0, b.x1); break;
    case LabelSide::Bottom: l.y0 = b.y1 + kLeaderGap; l.x0 = within(label.x, b.x0, b.x1); break;
    case LabelSide::Nearest: break;
    }
    return l;
}

}  // namespace lesson
