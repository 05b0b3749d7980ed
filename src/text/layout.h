// Text layout: a block description laid out with the embedded typefaces into
// plain results (lines, runs, placed glyphs), cached per block, and its JSON form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/block.h"
#include "text/typefaces.h"

namespace lesson::text {

// A glyph in block coordinates (origin at the box's top-left corner), y on its baseline.
// `cluster` is where the characters it shows start in its run's `text`.
struct PlacedGlyph {
    std::uint32_t glyph;
    double x, y;
    std::uint32_t cluster = 0;
};

// A stretch of a line in one typeface, size, colour and script, left to right.
// `size` is the drawn size (a sub- or superscript's is smaller than its run's); `script`
// is the ISO 15924 tag it was shaped with ("Arab", "Latn"). A tab is a run of
// its own with no glyphs. `text` is what the run shows, in logical order, and
// `rightToLeft` tells that its glyphs, left to right, show it from its end:
// together with each glyph's cluster they let a PDF carry the text itself.
struct LineRun {
    std::string typeface;
    double size;
    std::uint32_t color;
    double x, width;
    BaselineShift shift;  // the run's: a subscript's glyphs stand lower, a superscript's higher
    std::vector<PlacedGlyph> glyphs;
    std::string script;
    std::u32string text = {};
    bool rightToLeft = false;
};

// What a line's glyphs cover when drawn, from the typefaces' glyph extents (the
// outlines, not the advances or the line box), in block coordinates. Empty for
// a line that draws nothing (spaces, tabs, an empty paragraph).
struct InkBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
};

// One line: its baseline, the left and right ends of what it shows (white space
// that hangs past a wrapped line's end is not counted), its characters in
// visual order, left to right, and its ink.
struct Line {
    int paragraph;
    double baseline, left, right;
    std::u32string visual;
    std::vector<LineRun> runs;
    InkBox ink;
};

// A laid-out block. `width`/`height` is the box it is drawn in: the stored box
// for paragraph blocks, the box its lines take for point blocks; the stored box
// is kept beside it for comparison.
struct Layout {
    double width = 0, height = 0;
    double storedWidth = 0, storedHeight = 0;
    std::vector<Line> lines;
};

// Lays out a block without caching.
Layout layoutBlock(const BlockDesc& block, const Typefaces& faces);

// Laid-out blocks, kept by the address of their (immutable) description, so a
// block is laid out once however often it is drawn. Descriptions must outlive the cache.
class LayoutCache {
public:
    explicit LayoutCache(const Typefaces& faces) : faces_(faces) {}
    std::shared_ptr<const Layout> get(const BlockDesc& block);
    std::size_t size() const { return cache_.size(); }

private:
    const Typefaces& faces_;
    std::unordered_map<const BlockDesc*, std::shared_ptr<const Layout>> cache_;
};

// {"box": [w, h], "storedBox": [w, h], "lines": [{"paragraph", "baseline", "left", "right",
//  "text" (UTF-8, visual order), "ink": [x0, y0, x1, y1] or null,
//  "runs": [{"typeface", "size", "color": "#rrggbb", "x", "width", "subscript", "superscript", "script"}]}]}
nlohmann::json layoutJson(const Layout& layout);

}  // namespace lesson::text
