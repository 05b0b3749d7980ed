#include "text/lines.h"

#include <algorithm>
#include <cstdint>

#include <hb.h>

#include "text/tabs.h"

namespace lesson::text {

namespace {

// A stretch of the line's visual order from one item at one level: logical characters [lo, hi].
struct Segment {
    int item;
    std::size_t lo, hi;
    double width = 0;
};

// UAX #9 L1 (trailing white space to the paragraph level) and L2 (reverse
// runs of higher levels) for this line, as characters in visual order.
std::vector<std::size_t> visualOrder(const ShapedParagraph& s, const LineRange& r) {
    std::vector<FriBidiLevel> levels = s.levels;
    std::vector<FriBidiStrIndex> map(s.text.size());
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
    // A failure (out of memory) leaves `map` as it was: the line in logical order.
    if (r.end > r.start &&
        fribidi_reorder_line(0, s.types.data(), static_cast<FriBidiStrIndex>(r.end - r.start),
                             static_cast<FriBidiStrIndex>(r.start), FRIBIDI_PAR_LTR, levels.data(), nullptr,
                             map.data()) == 0)
        for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
    std::vector<std::size_t> order;
    for (std::size_t v = r.start; v < r.end; ++v) order.push_back(static_cast<std::size_t>(map[v]));
    return order;
}

std::vector<Segment> segmentsOf(const ShapedParagraph& s, const LineRange& r, const std::vector<std::size_t>& order) {
    std::vector<FriBidiLevel> levels = s.levels;
    // Rule L1 again for grouping: trailing white space sits at the paragraph level.
    for (std::size_t i = r.end; i > r.start && (FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(s.types[i - 1])); --i) levels[i - 1] = 0;
    std::vector<Segment> segs;
    for (std::size_t logical : order) {
        int item = s.itemOf[logical];
        if (!segs.empty() && segs.back().item == item && levels[segs.back().lo] == levels[logical]) {
            segs.back().lo = std::min(segs.back().lo, logical);
            segs.back().hi = std::max(segs.back().hi, logical);
        } else {
            segs.push_back(Segment{item, logical, logical});
        }
    }
    for (Segment& g : segs)
        for (std::size_t i = g.lo; i <= g.hi; ++i) g.width += s.advance[i];
    return segs;
}

// Widths of the tabs, walking the line left to right from `origin`.
void resolveTabs(const ShapedParagraph& s, std::vector<Segment>& segs, double origin) {
    double pen = origin;
    for (std::size_t k = 0; k < segs.size(); ++k) {
        if (s.items[segs[k].item].tab) {
            double following = 0;
            for (std::size_t j = k + 1; j < segs.size() && !s.items[segs[j].item].tab; ++j) following += segs[j].width;
            segs[k].width = tabWidth(s.paragraph->tabStops, pen, following);
        }
        pen += segs[k].width;
    }
}

// Interword justification: the spaces after the line's first word and before
// its hanging end, and past its fixed lead, share the missing width equally.
std::vector<bool> justifiableSpaces(const ShapedParagraph& s, const LineRange& r, double fixedLead) {
    std::vector<bool> flag(s.text.size(), false);
    std::size_t i = r.start;
    double lead = 0;
    for (; i < r.contentEnd && (isHangingSpace(s.text[i]) || lead < fixedLead - 1e-6); ++i) lead += s.advance[i];
    for (; i < r.contentEnd; ++i) flag[i] = s.text[i] == U' ';
    return flag;
}

// Widens `ink` by the outline of one glyph drawn at (x, y), y on its baseline.
void addInk(InkBox& ink, const Item& item, std::uint32_t glyph, double x, double y) {
    hb_glyph_extents_t e;
    // An outline of no area (a space's, a mark's of no size) draws nothing.
    if (!hb_font_get_glyph_extents(item.face->hbFont(), glyph, &e) || std::int64_t{e.width} * e.height == 0) return;
    const double scale = item.size / item.face->unitsPerEm();
    // Extents are in font units, y up: the bearing is the top of the outline, height is negative.
    double x0 = x + e.x_bearing * scale, x1 = x0 + e.width * scale;
    double y0 = y - e.y_bearing * scale, y1 = y0 - e.height * scale;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (ink.empty) {
        ink = InkBox{x0, y0, x1, y1, false};
        return;
    }
    ink.x0 = std::min(ink.x0, x0);
    ink.y0 = std::min(ink.y0, y0);
    ink.x1 = std::max(ink.x1, x1);
    ink.y1 = std::max(ink.y1, y1);
}

// ISO 15924 tag of a script: four letters, first capital.
std::string scriptTag(hb_script_t script) {
    const hb_tag_t t = hb_script_to_iso15924_tag(script);
    return {char(t >> 24), char((t >> 16) & 0xFF), char((t >> 8) & 0xFF), char(t & 0xFF)};
}

LineRun runOf(const ShapedParagraph& s, const Item& item) {
    const Run& run = s.paragraph->runs[item.run];
    return LineRun{item.face ? item.face->id() : std::string(), item.size, run.color, 0, 0,
                   run.shift, {}, scriptTag(item.script)};
}

}  // namespace

Line buildLine(const ShapedParagraph& s, const LineRange& r, int paragraph, double origin,
               std::optional<double> stretchTo, double fixedLead, double maxGrowth, bool* tooLoose) {
    Line line{paragraph, 0, 0, 0, {}, {}, {}};
    std::vector<std::size_t> order = visualOrder(s, r);
    // Tatweels drawn into the words (kashida) are no part of the text: the line's
    // text leaves them out, and each one's glyph counts as the letter's after it.
    auto kept = [&](std::size_t i) { return s.inserted.empty() || !s.inserted[i]; };
    std::vector<std::uint32_t> rank;  // characters kept before each one
    if (!s.inserted.empty()) {
        rank.resize(s.text.size() + 1, 0);
        for (std::size_t i = 0; i < s.text.size(); ++i) rank[i + 1] = rank[i] + (kept(i) ? 1 : 0);
    }
    auto textIndex = [&](std::size_t i, std::size_t lo) {
        return rank.empty() ? static_cast<std::uint32_t>(i - lo) : rank[i] - rank[lo];
    };
    for (std::size_t i : order)
        if (kept(i)) line.visual.push_back(s.text[i]);
    std::vector<Segment> segs = segmentsOf(s, r, order);
    resolveTabs(s, segs, origin);

    double natural = 0, hanging = 0;
    for (const Segment& g : segs) natural += g.width;
    for (std::size_t i = r.contentEnd; i < r.end; ++i) hanging += s.advance[i];
    natural -= hanging;
    std::vector<bool> justifiable = justifiableSpaces(s, r, fixedLead);
    double extra = 0;
    bool loose = false;
    if (stretchTo && *stretchTo > natural) {
        std::size_t count = 0;
        double spaces = 0;
        for (std::size_t i = 0; i < justifiable.size(); ++i)
            if (justifiable[i]) ++count, spaces += s.advance[i];
        if (count > 0) extra = (*stretchTo - natural) / static_cast<double>(count);
        // Past the limit the gaps would read as holes in the column, and a line with
        // no space between words cannot stretch at all: either keeps its own spacing.
        if (count == 0 || extra > maxGrowth * spaces / static_cast<double>(count)) {
            extra = 0;
            loose = true;
        }
    }
    if (tooLoose) *tooLoose = loose;

    double pen = 0;
    for (const Segment& g : segs) {
        const Item& item = s.items[g.item];
        LineRun run = runOf(s, item);
        run.x = pen;
        run.rightToLeft = item.level % 2 == 1;
        if (!item.tab)
            for (std::size_t i = g.lo; i <= g.hi; ++i)
                if (kept(i)) run.text.push_back(s.text[i]);
        if (item.tab) {
            pen += g.width;
        } else {
            std::size_t previous = SIZE_MAX;
            for (const ShapedGlyph& glyph : item.glyphs) {
                if (glyph.cluster < g.lo || glyph.cluster > g.hi) continue;
                run.glyphs.push_back(PlacedGlyph{glyph.glyph, pen + glyph.xOffset, item.lowering - glyph.yOffset,
                                                 textIndex(glyph.cluster, g.lo)});
                addInk(line.ink, item, glyph.glyph, run.glyphs.back().x, run.glyphs.back().y);
                pen += glyph.advance;
                if (glyph.cluster != previous && justifiable[glyph.cluster]) pen += extra;
                previous = glyph.cluster;
            }
        }
        run.width = pen - run.x;
        line.runs.push_back(std::move(run));
    }
    line.right = pen - hanging;
    return line;
}

LineMetrics lineMetrics(const ShapedParagraph& s, const LineRange& r) {
    LineMetrics m{0, 0, 0};
    auto add = [&](int runIndex) {
        const Run& run = s.paragraph->runs[runIndex];
        const Typeface* face = s.runFaces[runIndex];
        if (face) {
            m.ascent = std::max(m.ascent, face->ascent() * run.size * face->sizeAdjust());
            m.descent = std::max(m.descent, face->descent() * run.size * face->sizeAdjust());
        }
        m.lineHeight = std::max(m.lineHeight, run.size * run.lineHeight / 100);
    };
    if (r.start == r.end) {
        for (std::size_t k = 0; k < s.paragraph->runs.size(); ++k) add(static_cast<int>(k));
    } else {
        for (std::size_t i = r.start; i < r.end; ++i)
            if (i == r.start || s.runOf[i] != s.runOf[i - 1]) add(s.runOf[i]);
    }
    return m;
}

void placeLine(Line& line, double dx, double baseline) {
    line.baseline = baseline;
    line.left += dx;
    line.right += dx;
    if (!line.ink.empty) {
        line.ink.x0 += dx;
        line.ink.x1 += dx;
        line.ink.y0 += baseline;
        line.ink.y1 += baseline;
    }
    for (LineRun& run : line.runs) {
        run.x += dx;
        for (PlacedGlyph& g : run.glyphs) {
            g.x += dx;
            g.y += baseline;
        }
    }
}

}  // namespace lesson::text
