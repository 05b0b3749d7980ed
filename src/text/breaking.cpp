#include "text/breaking.h"

#include <algorithm>
#include <limits>

#include <hb.h>
#include <linebreak.h>

#include "text/tabs.h"

namespace lesson::text {

namespace {

constexpr double kFitTolerance = 1e-6;

// Measures a candidate line from its start, character by character (tabs take
// their width from where they start, as on a line that is not yet aligned).
class Measure {
public:
    Measure(const ShapedParagraph& s, std::size_t start, double origin) : s_(s), i_(start), origin_(origin) {}
    void advanceTo(std::size_t end) {
        for (; i_ < end; ++i_) {
            double w = s_.text[i_] == U'\t' ? tabWidth(s_.paragraph->tabStops, origin_ + pen_, 0) : s_.advance[i_];
            pen_ += w;
            if (!isHangingSpace(s_.text[i_])) content_ = pen_;
        }
    }
    double content() const { return content_; }  // width without trailing spaces

private:
    const ShapedParagraph& s_;
    std::size_t i_;
    double origin_, pen_ = 0, content_ = 0;
};

std::size_t trimHanging(const ShapedParagraph& s, std::size_t start, std::size_t end) {
    while (end > start && isHangingSpace(s.text[end - 1])) --end;
    return end;
}

// Whether libunibreak 1.1 can take `c`: it reads U+FFFF as its end-of-text mark,
// and its tables predate the regional indicators (U+1F1E6..U+1F1FF, class RI), on
// which it fails an assertion. Both are handed over as U+FFFD, which breaks as an
// unknown character (class XX, treated as AL).
bool breakerTakes(char32_t c) { return c != 0xFFFF && !(c >= 0x1F1E6 && c <= 0x1F1FF); }

// Break opportunities for every character of the paragraph.
void setLineBreaks(const ShapedParagraph& s, std::vector<char>& brks) {
    const std::u32string* input = &s.text;
    std::u32string replaced;
    if (!std::all_of(s.text.begin(), s.text.end(), breakerTakes)) {
        replaced = s.text;
        for (char32_t& c : replaced)
            if (!breakerTakes(c)) c = 0xFFFD;
        input = &replaced;
    }
    // libunibreak tailors its rules to the text's language, which it matches by
    // prefix ("en_US" selects English). The break after a character follows the
    // language of that character's run.
    std::vector<std::string> done;
    std::vector<char> own(brks.size());
    for (const Run& run : s.paragraph->runs) {
        if (std::find(done.begin(), done.end(), run.locale) != done.end()) continue;
        done.push_back(run.locale);
        set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(input->data()), input->size(), run.locale.c_str(),
                             own.data());
        for (std::size_t i = 0; i < brks.size(); ++i)
            if (s.paragraph->runs[s.runOf[i]].locale == run.locale) brks[i] = own[i];
    }
}

// A word of one Arabic letter standing apart («و» before a Latin term, the «أ» of
// a chlorophyll's name) never starts or ends a line on its own: the breaks on
// either side of it are taken away, so it stays with the words it stands between.
void keepOneLetterWordsWithTheirNeighbours(const ShapedParagraph& s, std::vector<char>& brks) {
    const std::size_t n = s.text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (hb_unicode_script(hb_unicode_funcs_get_default(), s.text[i]) != HB_SCRIPT_ARABIC ||
            hb_unicode_general_category(hb_unicode_funcs_get_default(), s.text[i]) != HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER)
            continue;
        std::size_t end = i + 1;  // past the letter's marks
        while (end < n && hb_unicode_general_category(hb_unicode_funcs_get_default(), s.text[end]) ==
                              HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK)
            ++end;
        const bool spaceBefore = i > 0 && isHangingSpace(s.text[i - 1]);
        const bool spaceAfter = end < n && isHangingSpace(s.text[end]);
        if (!(i == 0 || spaceBefore) || !(end == n || spaceAfter) || (i == 0 && end == n)) continue;
        if (spaceBefore && brks[i - 1] == LINEBREAK_ALLOWBREAK) brks[i - 1] = LINEBREAK_NOBREAK;
        std::size_t last = end;
        while (last + 1 < n && isHangingSpace(s.text[last + 1])) ++last;
        if (spaceAfter && brks[last] == LINEBREAK_ALLOWBREAK) brks[last] = LINEBREAK_NOBREAK;
    }
}

// The line from `start` that breaks at `fit`: spaces right after the break point
// stay on it and hang.
LineRange lineBreakingAt(const ShapedParagraph& s, std::size_t start, std::size_t fit) {
    const std::size_t n = s.text.size();
    std::size_t stop = fit;
    while (stop < n && isHangingSpace(s.text[stop])) ++stop;
    return LineRange{start, stop, stop == n ? n : trimHanging(s, start, stop)};
}

// Whether a line shows more than one word: a space stands between its first and last letters.
bool severalWords(const ShapedParagraph& s, const LineRange& r) {
    std::size_t i = r.start;
    while (i < r.contentEnd && isHangingSpace(s.text[i])) ++i;
    return std::any_of(s.text.begin() + static_cast<std::ptrdiff_t>(i),
                       s.text.begin() + static_cast<std::ptrdiff_t>(r.contentEnd), isHangingSpace);
}

// A paragraph that wrapped should not end on a line of one word when the line
// before can give it its last word: the break moves back to that line's last
// opportunity when the last line then still fits, the line before keeps two words
// or more and at least half its room (a shorter one would leave a hole above the
// last line, or stretch its spaces wide when justified). A line ended by a forced
// break keeps it.
void avoidOneWordLastLine(const ShapedParagraph& s, const std::vector<char>& brks, std::vector<LineRange>& lines,
                          LineSpace first, LineSpace other) {
    if (lines.size() < 2 || severalWords(s, lines.back())) return;
    const std::size_t k = lines.size() - 2;
    const LineRange before = lines[k];
    if (before.contentEnd < before.start + 2 || brks[before.end - 1] == LINEBREAK_MUSTBREAK) return;
    const LineSpace room = k == 0 ? first : other;
    for (std::size_t i = before.contentEnd - 1; i-- > before.start;) {
        if (brks[i] != LINEBREAK_ALLOWBREAK) continue;
        LineRange shorter = lineBreakingAt(s, before.start, i + 1);
        if (!severalWords(s, shorter)) return;
        Measure kept(s, shorter.start, room.origin);
        kept.advanceTo(shorter.contentEnd);
        if (kept.content() < room.width / 2) return;
        Measure last(s, shorter.end, other.origin);
        last.advanceTo(s.text.size());
        if (last.content() > other.width + kFitTolerance) return;
        lines[k] = shorter;
        lines.back() = LineRange{shorter.end, lines.back().end, lines.back().contentEnd};
        return;
    }
}

// How much the spaces of a justified line would grow to fill its room, as a
// multiple of their own width (0 when it needs no stretch or has no space between
// words: such a line is not stretched at all).
double growthOf(const ShapedParagraph& s, const LineRange& r, LineSpace room) {
    Measure m(s, r.start, room.origin);
    m.advanceTo(r.contentEnd);
    const double missing = room.width - m.content();
    std::size_t i = r.start;
    while (i < r.contentEnd && isHangingSpace(s.text[i])) ++i;
    double spaces = 0;
    for (; i < r.contentEnd; ++i)
        if (s.text[i] == U' ') spaces += s.advance[i];
    return missing > 0 && spaces > 0 ? missing / spaces : 0;
}

// A justified line that would open into holes (its next word did not fit) takes
// the last word of the line before, when it then still fits and both lines can be
// justified within `maxGrowth`. The lines after it do not move, so the paragraph
// keeps its line count; the last line, which is not justified, is left alone.
void easeLooseLines(const ShapedParagraph& s, const std::vector<char>& brks, std::vector<LineRange>& lines,
                    LineSpace first, LineSpace other, double maxGrowth) {
    for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
        if (growthOf(s, lines[k], other) <= maxGrowth) continue;
        const LineRange before = lines[k - 1];
        if (before.contentEnd < before.start + 2 || brks[before.end - 1] == LINEBREAK_MUSTBREAK) continue;
        const LineSpace roomBefore = k == 1 ? first : other;
        for (std::size_t i = before.contentEnd - 1; i-- > before.start;) {
            if (brks[i] != LINEBREAK_ALLOWBREAK) continue;
            const LineRange shorter = lineBreakingAt(s, before.start, i + 1);
            const LineRange longer{shorter.end, lines[k].end, lines[k].contentEnd};
            Measure m(s, longer.start, other.origin);
            m.advanceTo(longer.contentEnd);
            if (m.content() <= other.width + kFitTolerance && severalWords(s, shorter) &&
                growthOf(s, shorter, roomBefore) <= maxGrowth && growthOf(s, longer, other) <= maxGrowth) {
                lines[k - 1] = shorter;
                lines[k] = longer;
            }
            break;
        }
    }
}

}  // namespace

bool isHangingSpace(char32_t c) {
    return c == U' ' || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200A) || c == 0x205F ||
           c == 0x3000;
}

std::vector<LineRange> breakLines(const ShapedParagraph& s, LineBreak mode, LineSpace first, LineSpace other,
                                  double maxGrowth) {
    const std::size_t n = s.text.size();
    if (mode == LineBreak::Explicit || n == 0) return {LineRange{0, n, n}};
    std::vector<char> brks(n);
    setLineBreaks(s, brks);
    keepOneLetterWordsWithTheirNeighbours(s, brks);

    std::vector<LineRange> lines;
    for (std::size_t start = 0; start < n;) {
        LineSpace space = lines.empty() ? first : other;
        Measure m(s, start, space.origin);
        std::size_t fit = start;  // end of the longest line that fits, or `start`
        std::size_t end = start;
        for (std::size_t i = start; i < n; ++i) {
            // LB31: a break is possible after i when libunibreak allows one there; the last character ends the paragraph.
            if (i + 1 < n && brks[i] != LINEBREAK_ALLOWBREAK && brks[i] != LINEBREAK_MUSTBREAK) continue;
            m.advanceTo(i + 1);
            end = i + 1;
            if (m.content() > space.width + kFitTolerance) break;
            fit = i + 1;
            if (brks[i] == LINEBREAK_MUSTBREAK && i + 1 < n) break;
        }
        // A word wider than the whole line stands whole on a line of its own and
        // overflows it: split between letters, an Arabic word would lose its
        // joining across the break and read as two words.
        if (fit == start) fit = end;
        lines.push_back(lineBreakingAt(s, start, fit));
        start = lines.back().end;
    }
    avoidOneWordLastLine(s, brks, lines, first, other);
    if (maxGrowth < std::numeric_limits<double>::infinity()) easeLooseLines(s, brks, lines, first, other, maxGrowth);
    return lines;
}

}  // namespace lesson::text
