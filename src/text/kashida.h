// Kashida: a justified Arabic line whose spaces cannot fill it within their
// limit takes the rest of its width by drawing joined letters out with tatweels
// (U+0640), at the joins a typesetter would choose. The line is shaped again
// with the tatweels in place (a letter's form and width may change with them),
// so what it measures is what is drawn. Internal to the text engine.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "text/breaking.h"
#include "text/layout.h"
#include "text/shaping.h"

namespace lesson::text {

// A join between two letters of a word where tatweels may go: before the
// character at `before` (the second letter), in logical order. `rank` is the
// typesetter's preference, 1 first: after a letter of the seen and sad family;
// before a final teh marbuta, heh or dal; before a final yeh or alef maksura;
// before reh, zain or waw; any other join; the word's last join.
struct KashidaPoint {
    std::size_t before;
    int rank;
    std::size_t word;  // which word of the line, counted in logical order
};

// The joins of the line's words that may take tatweels: both letters Arabic and
// joined to each other, drawn in one face that has a tatweel, not inside a
// ligature (lam-alef), past the first `fixedLead` of the line (a bullet). A word
// with no joins, and any Latin or digit run, offers none.
std::vector<KashidaPoint> kashidaPoints(const ShapedParagraph& s, const LineRange& r, double fixedLead,
                                        const Typefaces& faces);

// A line drawn out: its paragraph with the tatweels inserted, shaped again, and
// the line's range in it (the inserted characters are marked in `shaped.inserted`).
struct Elongation {
    std::unique_ptr<Paragraph> paragraph;
    ShapedParagraph shaped;
    LineRange range;
};

// The line [r] of `s` drawn out so that, with its spaces grown within
// `maxGrowth` times their width, it is exactly `width` wide: one tatweel at a
// time, each word's best join first, spread over the line's words, then a
// second and third at the same joins, then the words' next joins. Null when it
// cannot be done (no join to draw out, no space to take the remainder, or a
// width the tatweels overshoot): the line then keeps its own spacing.
std::optional<Elongation> elongateLine(const ShapedParagraph& s, const LineRange& r, double width, double origin,
                                       double fixedLead, double maxGrowth, const Typefaces& faces,
                                       hb_script_t blockScript);

// Every line of the block that layout draws out, for the ink check: the words
// as they are drawn there are checked too.
std::vector<Elongation> elongatedLines(const BlockDesc& block, const Typefaces& faces);

}  // namespace lesson::text
