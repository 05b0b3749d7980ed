// The JSON form of a layout, for the driver's `layout PATH` command.
#include <cstdio>

#include "text/layout.h"
#include "text/utf.h"

namespace lesson::text {

namespace {

// The mask keeps the low 24 bits, so at most six digits are printed and, with the '#' and the
// terminator, they fill the eight bytes exactly. 0x1 gives "#000001".
std::string colorHex(std::uint32_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

// The one shift value becomes two flags, both false for a run on the baseline.
nlohmann::json runJson(const LineRun& r) {
    return {{"typeface", r.typeface},
            {"size", r.size},
            {"color", colorHex(r.color)},
            {"x", r.x},
            {"width", r.width},
            {"subscript", r.shift == BaselineShift::Subscript},
            {"superscript", r.shift == BaselineShift::Superscript},
            {"script", r.script}};
}

}  // namespace

nlohmann::json layoutJson(const Layout& layout) {
    nlohmann::json lines = nlohmann::json::array();
    for (const Line& l : layout.lines) {
        nlohmann::json runs = nlohmann::json::array();
        for (const LineRun& r : l.runs) runs.push_back(runJson(r));
        // A line that draws nothing gets null here, so a reader of the output can tell it from a
        // box of zeros.
        nlohmann::json ink = l.ink.empty ? nlohmann::json() : nlohmann::json{l.ink.x0, l.ink.y0, l.ink.x1, l.ink.y1};
        // The text is in visual order, left to right as drawn, so right-to-left words do not
        // appear in reading order.
        lines.push_back({{"paragraph", l.paragraph},
                         {"baseline", l.baseline},
                         {"left", l.left},
                         {"right", l.right},
                         {"text", encodeUtf8(l.visual)},
                         {"ink", std::move(ink)},
                         {"runs", std::move(runs)}});
    }
    return {{"box", {layout.width, layout.height}},
            {"storedBox", {layout.storedWidth, layout.storedHeight}},
            {"lines", std::move(lines)}};
}

}  // namespace lesson::text
