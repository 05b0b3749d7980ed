#include "text/kashida.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fribidi.h>

#include "text/lines.h"

namespace lesson::text {

namespace {

constexpr char32_t kTatweel = 0x0640;
constexpr double kFitTolerance = 1e-6;
// How long a word's best join is drawn out, in ems of its letters, before the
// word's next join takes any (a typesetter draws one join of a word out, rather
// than every join a little), and how long any join may grow at most.
constexpr double kFirstJoinEm = 1.0;
constexpr double kJoinAtMostEm = 2.0;
constexpr double kLeastTatweelEm = 0.05;
// The first count of tatweels comes from what one adds, so the line is mostly
// right at once; a shaping that changes forms may need a few steps more.
constexpr int kTriesAtMost = 32;

FriBidiJoiningType joiningType(char32_t c) { return fribidi_get_joining_type(static_cast<FriBidiChar>(c)); }

bool transparent(char32_t c) { return joiningType(c) == FRIBIDI_JOINING_TYPE_T; }

// An Arabic letter that joins the letter read after it (dual-joining), or the
// one read before it (dual- or right-joining). The tatweel itself and the
// joining controls are not letters: the content's own tatweels stay as written.
bool joinsNext(char32_t c) { return c != kTatweel && joiningType(c) == FRIBIDI_JOINING_TYPE_D; }
bool joinsPrevious(char32_t c) {
    const FriBidiJoiningType t = joiningType(c);
    return c != kTatweel && (t == FRIBIDI_JOINING_TYPE_D || t == FRIBIDI_JOINING_TYPE_R);
}

bool oneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// The letters a typesetter draws out after (seen, sheen, sad, dad), and those
// it draws out before when they end their word's joined piece.
constexpr std::u32string_view kSeenSad = U"\u0633\u0634\u0635\u0636";
constexpr std::u32string_view kHehDal = U"\u0629\u0647\u062F\u0630\u06C1\u06D5";  // teh marbuta, heh, dal, thal
constexpr std::u32string_view kYeh = U"\u064A\u0649\u0626\u06CC";              // yeh, alef maksura, yeh hamza
constexpr std::u32string_view kRehWaw = U"\u0631\u0632\u0648\u0624";           // reh, zain, waw, waw hamza
// Lam and the alefs it makes one letter with (lam-alef): a face may draw that
// pair as two joined glyphs, but a tatweel between them would undo the letter.
constexpr std::u32string_view kLam = U"\u0644\u06B5\u06B6\u06B7\u06B8";
constexpr std::u32string_view kAlef = U"\u0622\u0623\u0625\u0627\u0671\u0672\u0673\u0675";

// The next character from `i` that is not a mark, or `end`.
std::size_t nextBase(const std::u32string& text, std::size_t i, std::size_t end) {
    while (i < end && transparent(text[i])) ++i;
    return i;
}

// Where each shaped cluster starts: two letters of one cluster are one ligature.
std::vector<bool> clusterStarts(const ShapedParagraph& s) {
    std::vector<bool> starts(s.text.size(), false);
    for (const Item& item : s.items)
        for (const ShapedGlyph& g : item.glyphs)
            if (g.cluster < starts.size()) starts[g.cluster] = true;
    return starts;
}

// Bit-reversal order of 0..n-1: 0, then the middle, then the quarters..., so
// the first k of a group of joins stand spread over the line, not bunched at
// one end of it.
std::vector<std::size_t> spreadOrder(std::size_t n) {
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < n) ++bits;
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < (std::size_t{1} << bits); ++k) {
        std::size_t r = 0;
        for (std::size_t b = 0; b < bits; ++b)
            if (k & (std::size_t{1} << b)) r |= std::size_t{1} << (bits - 1 - b);
        if (r < n) order.push_back(r);
    }
    return order;
}

// The order tatweels are given to joins, one per entry: a round over every word's
// best join (the better ranks first, each rank spread over the line), `first`
// rounds; then the same for every word's second-best join, and so on; then
// further rounds over all of them up to `most` tatweels a join.
std::vector<std::size_t> slotOrder(const std::vector<KashidaPoint>& points, int first, int most) {
    // Each word's joins, best first (rank, then reading order).
    std::map<std::size_t, std::vector<std::size_t>> byWord;
    for (std::size_t k = 0; k < points.size(); ++k) byWord[points[k].word].push_back(k);
    std::size_t levels = 0;
    for (auto& [word, ks] : byWord) {
        std::stable_sort(ks.begin(), ks.end(), [&](std::size_t a, std::size_t b) { return points[a].rank < points[b].rank; });
        levels = std::max(levels, ks.size());
    }
    std::vector<std::size_t> slots;
    std::vector<std::size_t> all;
    for (std::size_t level = 0; level < levels; ++level) {
        // This level's joins, grouped by rank, each group spread over the line.
        std::map<int, std::vector<std::size_t>> byRank;
        for (auto& [word, ks] : byWord)
            if (level < ks.size()) byRank[points[ks[level]].rank].push_back(ks[level]);
        std::vector<std::size_t> round;
        for (auto& [rank, ks] : byRank)
            for (std::size_t i : spreadOrder(ks.size())) round.push_back(ks[i]);
        for (int r = 0; r < first; ++r) slots.insert(slots.end(), round.begin(), round.end());
        all.insert(all.end(), round.begin(), round.end());
    }
    for (int r = first; r < most; ++r) slots.insert(slots.end(), all.begin(), all.end());
    return slots;
}

// The paragraph with `count[k]` tatweels before `points[k].before`, shaped, and
// the line's range in it.
Elongation drawOut(const ShapedParagraph& s, const LineRange& r, const std::vector<KashidaPoint>& points,
                   const std::vector<int>& count, const Typefaces& faces, hb_script_t blockScript) {
    std::vector<int> before(s.text.size() + 1, 0);  // tatweels inserted before each character
    for (std::size_t k = 0; k < points.size(); ++k) before[points[k].before] += count[k];

    auto para = std::make_unique<Paragraph>(*s.paragraph);
    std::vector<bool> inserted;
    std::size_t i = 0;
    for (Run& run : para->runs) {
        std::u32string text;
        for (char32_t c : run.text) {
            text.append(static_cast<std::size_t>(before[i]), kTatweel);
            inserted.insert(inserted.end(), static_cast<std::size_t>(before[i]), true);
            text.push_back(c);
            inserted.push_back(false);
            ++i;
        }
        run.text = std::move(text);
    }
    auto moved = [&](std::size_t at) {
        std::size_t shift = 0;
        for (std::size_t j = 0; j <= at && j < s.text.size(); ++j) shift += static_cast<std::size_t>(before[j]);
        return at + shift;
    };
    Elongation e{std::move(para), {}, {}};
    e.shaped = shapeParagraph(*e.paragraph, faces, blockScript);
    e.shaped.inserted = std::move(inserted);
    // Every insertion lies inside the line's content, so its ends move by all
    // the tatweels before them.
    e.range = LineRange{moved(r.start), moved(r.end - 1) + 1, moved(r.contentEnd - 1) + 1};
    return e;
}

}  // namespace

std::vector<KashidaPoint> kashidaPoints(const ShapedParagraph& s, const LineRange& r, double fixedLead,
                                        const Typefaces& faces) {
    std::vector<KashidaPoint> points;
    const std::vector<bool> starts = clusterStarts(s);
    // Past the lead (a bullet and its space keep their width).
    std::size_t i = r.start;
    double lead = 0;
    for (; i < r.contentEnd && (isHangingSpace(s.text[i]) || lead < fixedLead - 1e-6); ++i) lead += s.advance[i];

    std::size_t word = 0;
    while (i < r.contentEnd) {
        while (i < r.contentEnd && isHangingSpace(s.text[i])) ++i;
        std::size_t end = i;
        while (end < r.contentEnd && !isHangingSpace(s.text[end])) ++end;
        // The word's joins, in reading order: pairs of neighbouring letters (marks between them left out).
        std::vector<std::pair<std::size_t, std::size_t>> joins;
        for (std::size_t a = nextBase(s.text, i, end); a < end;) {
            const std::size_t b = nextBase(s.text, a + 1, end);
            if (b < end && joinsNext(s.text[a]) && joinsPrevious(s.text[b])) joins.emplace_back(a, b);
            a = b;
        }
        for (std::size_t k = 0; k < joins.size(); ++k) {
            const auto [a, b] = joins[k];
            const Item& item = s.items[s.itemOf[a]];
            if (s.itemOf[a] != s.itemOf[b] || !item.face || item.script != HB_SCRIPT_ARABIC || !starts[b] ||
                (oneOf(s.text[a], kLam) && oneOf(s.text[b], kAlef)))
                continue;
            const Typeface* runFace = s.runFaces[s.runOf[a]];
            if (!runFace || &faces.drawing(*runFace, HB_SCRIPT_ARABIC, kTatweel) != item.face ||
                !faces.covers(*item.face, kTatweel))
                continue;
            const std::size_t c = nextBase(s.text, b + 1, end);
            const bool final = !(c < end && joinsNext(s.text[b]) && joinsPrevious(s.text[c]));
            int rank = k + 1 == joins.size() ? 6 : 5;
            if (oneOf(s.text[a], kSeenSad)) rank = 1;
            else if (final && oneOf(s.text[b], kHehDal)) rank = 2;
            else if (final && oneOf(s.text[b], kYeh)) rank = 3;
            else if (oneOf(s.text[b], kRehWaw)) rank = 4;
            points.push_back(KashidaPoint{b, rank, word});
        }
        if (end > i) ++word;
        i = end;
    }
    return points;
}

std::optional<Elongation> elongateLine(const ShapedParagraph& s, const LineRange& r, double width, double origin,
                                       double fixedLead, double maxGrowth, const Typefaces& faces,
                                       hb_script_t blockScript) {
    const std::vector<KashidaPoint> points = kashidaPoints(s, r, fixedLead, faces);
    if (points.empty()) return std::nullopt;

    // The width the spaces cannot take.
    const Line plain = buildLine(s, r, 0, origin, std::nullopt, fixedLead);
    double spaces = 0, widest = 0;
    std::size_t count = 0;
    {
        std::size_t i = r.start;
        double lead = 0;
        for (; i < r.contentEnd && (isHangingSpace(s.text[i]) || lead < fixedLead - 1e-6); ++i) lead += s.advance[i];
        for (; i < r.contentEnd; ++i)
            if (s.text[i] == U' ') spaces += s.advance[i], widest = std::max(widest, s.advance[i]), ++count;
    }
    // Without a space between words nothing can take what the tatweels leave over.
    if (count == 0) return std::nullopt;
    // Spaces of two faces differ in width: each gap, its own space and its share
    // of the stretch, stays within the limit measured on the line's mean space.
    const double mean = spaces / static_cast<double>(count);
    const double growth = std::max(0.0, 1 + maxGrowth - widest / mean);
    const double rest = width - plain.right - growth * spaces;

    // What one tatweel adds, measured at the line's best join: a face may draw
    // its tatweel wider than its advance says, or join it by cursive attachment.
    std::size_t best = 0;
    for (std::size_t k = 1; k < points.size(); ++k)
        if (points[k].rank < points[best].rank) best = k;
    std::vector<int> one(points.size(), 0);
    one[best] = 1;
    const Elongation probe = drawOut(s, r, points, one, faces, blockScript);
    const double tatweel = buildLine(probe.shaped, probe.range, 0, origin, std::nullopt, fixedLead).right - plain.right;
    const double em = s.items[s.itemOf[points[best].before]].size;
    // A tatweel that adds almost nothing (under a twentieth of an em) cannot fill a line.
    if (!(tatweel >= kLeastTatweelEm * em) || tatweel <= 0) return std::nullopt;
    const int first = std::max(1, static_cast<int>(std::lround(kFirstJoinEm * em / tatweel)));
    const int most = std::max(first, static_cast<int>(std::lround(kJoinAtMostEm * em / tatweel)));
    const std::vector<std::size_t> slots = slotOrder(points, first, most);
    std::size_t n = static_cast<std::size_t>(std::max(1.0, std::ceil(rest / tatweel)));

    // Shaped again with the tatweels, the line is measured: one more while the
    // spaces would still have to grow past their limit, one fewer while it is too wide.
    int direction = 0;
    for (int tries = 0; tries < kTriesAtMost && n >= 1 && n <= slots.size(); ++tries) {
        std::vector<int> given(points.size(), 0);
        for (std::size_t k = 0; k < n; ++k) ++given[slots[k]];
        Elongation e = drawOut(s, r, points, given, faces, blockScript);
        bool loose = false;
        const Line line = buildLine(e.shaped, e.range, 0, origin, width, fixedLead, growth, &loose);
        if (!loose && line.right <= width + kFitTolerance) return e;
        const int step = loose ? 1 : -1;
        // Turning back means one tatweel more is too wide and one fewer too loose.
        if (direction == -step) return std::nullopt;
        direction = step;
        if (step < 0 && n == 1) return std::nullopt;
        n = step > 0 ? n + 1 : n - 1;
    }
    return std::nullopt;
}

}  // namespace lesson::text
