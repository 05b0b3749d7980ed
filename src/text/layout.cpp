#include "text/layout.h"

#include <algorithm>
#include <limits>

#include "text/kashida.h"
#include "text/lines.h"
#include "text/shaping.h"

namespace lesson::text {

namespace {

constexpr double kInset = 2;

// How far a justified line's spaces may grow, as a multiple of their own width:
// a space up to three times as wide still reads as one gap between words; a line
// that needs more (a long word that went to the next line) takes the rest by
// kashida, drawing joined letters out, and where it cannot is set as the
// paragraph's last line is, rather than opened into holes.
constexpr double kMaxSpaceGrowth = 2;

// How far a line stands in from the text area's left and right edges.
struct Indents {
    double left, right;
};

// A line between breaking and placement.
struct PendingLine {
    int paragraph;
    LineRange range;
    LineMetrics metrics;
    Line line;
    bool first, last;  // first / last line of its paragraph
    Indents indents;
    bool loose;  // a justified line left unstretched: too little text to fill it
};

// A justified paragraph's last line, and a line too loose to justify, take the last line's alignment.
Align effectiveAlign(const Paragraph& p, bool lastLine) {
    return p.align == Align::Justify && lastLine ? p.lastLineAlign : p.align;
}

// Whether the paragraph's text is read from the right: its first strongly
// directional character (or embedding) is right to left.
bool readFromTheRight(const ShapedParagraph& s) {
    for (FriBidiCharType t : s.types) {
        if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL || t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_RLO ||
            t == FRIBIDI_TYPE_RLI)
            return true;
        if (t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_LRE || t == FRIBIDI_TYPE_LRO || t == FRIBIDI_TYPE_LRI) return false;
    }
    return false;
}

// The start indent on the left of every line, the first-line indent on the left of
// the first, the end indent on the right of every line, and the hanging indent on
// the side the text is read from, of every line but the first.
Indents indentsOf(const Paragraph& p, bool fromRight, bool first) {
    Indents in{p.startIndent + (first ? p.firstLineIndent : 0), p.endIndent};
    if (!first) (fromRight ? in.right : in.left) += p.hangingIndent;
    return in;
}

// Breaks and builds every paragraph's lines; `areaWidth` is null for point blocks
// (no wrapping). The lines drawn out by kashida are handed to `elongated` when given.
std::vector<PendingLine> buildLines(const BlockDesc& b, const std::vector<ShapedParagraph>& shaped,
                                    std::optional<double> areaWidth, const Typefaces& faces, hb_script_t script,
                                    std::vector<Elongation>* elongated) {
    std::vector<PendingLine> out;
    const double unlimited = std::numeric_limits<double>::infinity();
    for (std::size_t p = 0; p < shaped.size(); ++p) {
        const Paragraph& para = b.paragraphs[p];
        const bool fromRight = readFromTheRight(shaped[p]);
        auto space = [&](bool first) {
            Indents in = indentsOf(para, fromRight, first);
            return LineSpace{in.left, areaWidth ? *areaWidth - in.left - in.right : unlimited};
        };
        const bool justified = areaWidth && para.align == Align::Justify;
        std::vector<LineRange> ranges = breakLines(shaped[p], b.lineBreak, space(true), space(false),
                                                   justified ? kMaxSpaceGrowth : unlimited);
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            bool first = k == 0, last = k + 1 == ranges.size();
            std::optional<double> stretch;
            if (areaWidth && effectiveAlign(para, last) == Align::Justify) stretch = space(first).width;
            const Indents in = indentsOf(para, fromRight, first);
            bool loose = false;
            const double lead = first ? para.hangingIndent : 0;
            Line line = buildLine(shaped[p], ranges[k], static_cast<int>(p), in.left, stretch, lead,
                                  kMaxSpaceGrowth, &loose);
            if (loose && stretch) {
                if (std::optional<Elongation> e = elongateLine(shaped[p], ranges[k], *stretch, in.left, lead,
                                                               kMaxSpaceGrowth, faces, script)) {
                    line = buildLine(e->shaped, e->range, static_cast<int>(p), in.left, stretch, lead,
                                     kMaxSpaceGrowth, &loose);
                    if (elongated) elongated->push_back(std::move(*e));
                }
            }
            out.push_back(PendingLine{static_cast<int>(p), ranges[k], lineMetrics(shaped[p], ranges[k]),
                                      std::move(line), first, last, in, loose});
        }
    }
    return out;
}

// A point block is as wide as its widest line with its indents, plus the inset on both sides.
double pointBoxWidth(const std::vector<PendingLine>& lines) {
    double widest = 0;
    for (const PendingLine& l : lines) widest = std::max(widest, l.line.right + l.indents.left + l.indents.right);
    return widest + 2 * kInset;
}

// Baselines from the top of the text area: the first one ascent down (line
// height does not move it), each further one its line's height lower, with the
// paragraph spacing between paragraphs (never above the block's first).
std::vector<double> baselines(const BlockDesc& b, const std::vector<PendingLine>& lines) {
    std::vector<double> y;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k == 0) {
            y.push_back(lines[k].metrics.ascent);
            continue;
        }
        double gap = lines[k].metrics.lineHeight;
        if (lines[k].first)
            gap += b.paragraphs[lines[k - 1].paragraph].spaceAfter + b.paragraphs[lines[k].paragraph].spaceBefore;
        y.push_back(y.back() + gap);
    }
    return y;
}

void placeHorizontally(const BlockDesc& b, double boxWidth, PendingLine& l) {
    const Paragraph& p = b.paragraphs[l.paragraph];
    double left = kInset + l.indents.left;
    double room = boxWidth - kInset - l.indents.right - left;
    double slack = room - l.line.right;
    double dx = 0;
    switch (effectiveAlign(p, l.last || l.loose)) {
        case Align::Start:
        case Align::Justify: dx = 0; break;
        case Align::End: dx = slack; break;
        case Align::Center: dx = slack / 2; break;
    }
    placeLine(l.line, left + dx, 0);
}

Layout layOut(const BlockDesc& b, const Typefaces& faces, std::vector<Elongation>* elongated) {
    std::vector<ShapedParagraph> shaped;
    shaped.reserve(b.paragraphs.size());
    const hb_script_t script = blockScript(b);
    for (const Paragraph& p : b.paragraphs) shaped.push_back(shapeParagraph(p, faces, script));

    const bool point = b.kind == Kind::Point;
    std::vector<PendingLine> lines = buildLines(
        b, shaped, point ? std::nullopt : std::optional<double>(b.width - 2 * kInset), faces, script, elongated);
    std::vector<double> y = baselines(b, lines);

    Layout out;
    out.storedWidth = b.width;
    out.storedHeight = b.height;
    out.width = point ? pointBoxWidth(lines) : b.width;
    out.height = point ? kInset + (y.empty() ? 0 : y.back()) + kInset : b.height;

    double top = kInset;
    if (!point && b.valign == VAlign::Middle && !lines.empty()) {
        // Centre the lines from the top of the first (its ascent) to the bottom of the last (its descent).
        double extent = y.back() + lines.back().metrics.descent;
        top += (b.height - 2 * kInset - extent) / 2;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        placeHorizontally(b, out.width, lines[k]);
        placeLine(lines[k].line, 0, top + y[k]);
        out.lines.push_back(std::move(lines[k].line));
    }
    return out;
}

}  // namespace

Layout layoutBlock(const BlockDesc& b, const Typefaces& faces) { return layOut(b, faces, nullptr); }

std::vector<Elongation> elongatedLines(const BlockDesc& b, const Typefaces& faces) {
    std::vector<Elongation> out;
    layOut(b, faces, &out);
    return out;
}

std::shared_ptr<const Layout> LayoutCache::get(const BlockDesc& block) {
    auto [it, inserted] = cache_.try_emplace(&block);
    if (inserted) it->second = std::make_shared<const Layout>(layoutBlock(block, faces_));
    return it->second;
}

}  // namespace lesson::text
