#include "text/ink.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <hb-ot.h>
#include <fribidi.h>

#include "text/breaking.h"
#include "text/freetype.h"
#include "text/kashida.h"
#include "text/shaping.h"

namespace lesson::text {

namespace {

// A glyph's ink: the pixels at least half covered, at kInkPixelsPerEm, with the
// bitmap's top-left corner `left` right of and `top` above the glyph's origin.
struct Ink {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> on;
    bool empty() const { return width == 0 || rows == 0; }
    bool at(int x, int y) const { return on[static_cast<std::size_t>(y) * width + x] != 0; }
};

// Whether a letter joins the one read after it / before it (its Unicode joining
// type: dual-joining and join-causing letters join both ways, right-joining ones
// only the letter before).
bool joinsNext(char32_t c) {
    const FriBidiJoiningType t = fribidi_get_joining_type(static_cast<FriBidiChar>(c));
    return t == FRIBIDI_JOINING_TYPE_D || t == FRIBIDI_JOINING_TYPE_C || t == FRIBIDI_JOINING_TYPE_L;
}

bool joinsPrevious(char32_t c) {
    const FriBidiJoiningType t = fribidi_get_joining_type(static_cast<FriBidiChar>(c));
    return t == FRIBIDI_JOINING_TYPE_D || t == FRIBIDI_JOINING_TYPE_C || t == FRIBIDI_JOINING_TYPE_R;
}

}  // namespace

// A face opened a second time, from the same bytes, for rendering at one size
// (the face layout and drawing use keeps its own size and state).
struct InkChecker::Face {
    FT_Face ft = nullptr;
    std::map<std::uint32_t, Ink> inks;
    // The rows, counted upwards from the baseline, of the joining stroke (the
    // tatweel's ink) grown by a pixel each way: joined letters share ink there.
    int strokeBottom = 1, strokeTop = 0;
    // Joins its letters by cursive attachment (GPOS 'curs'): each join lies on
    // anchors of the face's own, at any height, and the shaper sets the joined
    // glyphs so that those anchors meet where one glyph's advance ends and the
    // next one's begins. Joined letters then share ink only in the `joinReach`
    // columns either side of that point: the thickness of the face's joining
    // stroke (its tatweel's ink rows), a pixel more.
    bool cursive = false;
    int joinReach = 0;

    ~Face() {
        if (ft) FT_Done_Face(ft);
    }

    const Ink& ink(std::uint32_t glyph) {
        auto [it, fresh] = inks.try_emplace(glyph);
        if (!fresh || !ft) return it->second;
        if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) return it->second;
        const FT_Bitmap& b = ft->glyph->bitmap;
        Ink& ink = it->second;
        ink.left = ft->glyph->bitmap_left;
        ink.top = ft->glyph->bitmap_top;
        ink.width = static_cast<int>(b.width);
        ink.rows = static_cast<int>(b.rows);
        ink.on.assign(static_cast<std::size_t>(ink.width) * ink.rows, 0);
        for (int y = 0; y < ink.rows; ++y)
            for (int x = 0; x < ink.width; ++x)
                ink.on[static_cast<std::size_t>(y) * ink.width + x] = b.buffer[y * b.pitch + x] >= 128;
        return ink;
    }
};

InkChecker::InkChecker(const Typefaces& faces) : faces_(faces) {}
InkChecker::~InkChecker() = default;

InkChecker::Face& InkChecker::faceOf(const Typeface& face) {
    auto [it, fresh] = open_.try_emplace(&face);
    if (!fresh) return *it->second;
    it->second = std::make_unique<Face>();
    Face& f = *it->second;
    const auto bytes = face.bytes();
    if (!freeType() ||
        FT_New_Memory_Face(freeType(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &f.ft) != 0) {
        f.ft = nullptr;
        return f;
    }
    FT_Set_Pixel_Sizes(f.ft, 0, kInkPixelsPerEm);
    hb_face_t* shaping = hb_font_get_face(face.hbFont());
    unsigned count = hb_ot_layout_table_get_feature_tags(shaping, HB_OT_TAG_GPOS, 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(count);
    hb_ot_layout_table_get_feature_tags(shaping, HB_OT_TAG_GPOS, 0, &count, tags.data());
    f.cursive = std::find(tags.begin(), tags.end(), HB_TAG('c', 'u', 'r', 's')) != tags.end();
    if (FT_UInt tatweel = FT_Get_Char_Index(f.ft, 0x0640)) {
        const Ink& stroke = f.ink(tatweel);
        if (!stroke.empty()) {
            f.strokeTop = stroke.top + 1;
            f.strokeBottom = stroke.top - stroke.rows - 1;
        }
        // A cursive face's tatweel may be drawn as a stroke of no width (the shaper
        // stretches it between anchors): its rows are still the stroke's thickness.
        f.joinReach = 2 * stroke.rows;
    }
    return f;
}

std::optional<InkCollision> InkChecker::collide(const Typeface& face, std::u32string_view word,
                                                const std::vector<Glyph>& glyphs) {
    Face& f = faceOf(face);
    struct Placed {
        const Ink* ink;
        int x0, y0;  // top-left pixel, y down from the baseline
        int raised;  // how far the glyph stands above the baseline (a cursive attachment lifts it)
        int start;   // the pixel column where its advance starts
        char32_t letter;
        std::size_t cluster;
    };
    // Glyphs without ink (a space, a zero-width mark of embedding) are left out;
    // marks sit on their letters by design and are not judged.
    std::vector<Placed> placed;
    for (const Glyph& g : glyphs) {
        if (g.mark) continue;
        const Ink& ink = f.ink(g.id);
        if (ink.empty()) continue;
        const int ox = static_cast<int>(std::lround(g.x * kInkPixelsPerEm));
        const int oy = static_cast<int>(std::lround(g.y * kInkPixelsPerEm));
        placed.push_back(Placed{&ink, ox + ink.left, -(oy + ink.top), oy,
                                static_cast<int>(std::lround(g.pen * kInkPixelsPerEm)), g.letter, g.cluster});
    }
    std::optional<InkCollision> worst;
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            const int x0 = std::max(a.x0, b.x0), x1 = std::min(a.x0 + a.ink->width, b.x0 + b.ink->width);
            const int y0 = std::max(a.y0, b.y0), y1 = std::min(a.y0 + a.ink->rows, b.y0 + b.ink->rows);
            // A cursive join: two neighbours (left to right), the one read first joining
            // the one read next; they meet where the right one's advance starts.
            int joinLo = 1, joinHi = 0;
            if (f.cursive && j == i + 1) {
                const Placed& first = a.cluster <= b.cluster ? a : b;
                const Placed& next = a.cluster <= b.cluster ? b : a;
                if (first.cluster == next.cluster || (joinsNext(first.letter) && joinsPrevious(next.letter))) {
                    const int at = b.start;
                    joinLo = at - f.joinReach;
                    joinHi = at + f.joinReach;
                }
            }
            int shared = 0;
            for (int y = y0; y < y1; ++y) {
                const int up = -y;  // the row, counted upwards from the baseline
                // The joining stroke of either glyph, where that glyph stands.
                if (!f.cursive && ((up >= f.strokeBottom + a.raised && up <= f.strokeTop + a.raised) ||
                                   (up >= f.strokeBottom + b.raised && up <= f.strokeTop + b.raised)))
                    continue;
                for (int x = x0; x < x1; ++x)
                    if (x < joinLo || x > joinHi) shared += a.ink->at(x - a.x0, y - a.y0) && b.ink->at(x - b.x0, y - b.y0);
            }
            if (shared > kInkOverlapAllowed && (!worst || shared > worst->overlap)) {
                const bool inOrder = a.cluster <= b.cluster;
                worst = InkCollision{std::u32string(word), face.id(), inOrder ? a.letter : b.letter,
                                     inOrder ? b.letter : a.letter, shared};
            }
        }
    return worst;
}

std::optional<InkCollision> InkChecker::checkWord(const Typeface& face, std::u32string_view word) {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(word.data()), static_cast<int>(word.size()), 0,
                        static_cast<int>(word.size()));
    hb_buffer_guess_segment_properties(buf);
    const std::vector<hb_feature_t>& features = face.features();
    hb_shape(face.hbFont(), buf, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    std::vector<Glyph> glyphs;
    double pen = 0;
    const double em = face.unitsPerEm();
    for (unsigned g = 0; g < count; ++g) {
        glyphs.push_back(Glyph{info[g].codepoint, word[info[g].cluster], info[g].cluster, (pen + pos[g].x_offset) / em,
                               pos[g].y_offset / em, pen / em, pos[g].x_advance == 0});
        pen += pos[g].x_advance;
    }
    hb_buffer_destroy(buf);
    return collide(face, word, glyphs);
}

std::vector<InkCollision> InkChecker::check(const BlockDesc& block) {
    std::vector<InkCollision> out;
    const hb_script_t script = blockScript(block);
    for (const Paragraph& p : block.paragraphs) checkParagraph(shapeParagraph(p, faces_, script), out);
    // The lines drawn out by kashida show their words with tatweels in them.
    for (const Elongation& e : elongatedLines(block, faces_)) checkParagraph(e.shaped, out);
    return out;
}

void InkChecker::checkParagraph(const ShapedParagraph& s, std::vector<InkCollision>& out) {
    {
        for (const Item& item : s.items) {
            if (item.tab || !item.face || item.glyphs.empty()) continue;
            // The item's glyphs, left to right, cut into words at its spaces.
            std::vector<Glyph> word;
            std::size_t lo = item.end, hi = item.start;
            double pen = 0;
            auto flush = [&] {
                if (!word.empty() && hi > lo) {
                    std::u32string text = s.text.substr(lo, hi - lo);
                    if (seen_.emplace(item.face->id(), text).second)
                        if (auto c = collide(*item.face, text, word)) out.push_back(std::move(*c));
                }
                word.clear();
                lo = item.end;
                hi = item.start;
            };
            for (std::size_t g = 0; g < item.glyphs.size(); ++g) {
                const ShapedGlyph& glyph = item.glyphs[g];
                const char32_t c = s.text[glyph.cluster];
                if (isHangingSpace(c) || c == 0xA0) {
                    flush();
                } else {
                    word.push_back(Glyph{glyph.glyph, c, glyph.cluster, (pen + glyph.xOffset) / item.size,
                                         glyph.yOffset / item.size, pen / item.size, glyph.advance == 0});
                    // The word's characters: from its first cluster to the end of its last.
                    lo = std::min(lo, glyph.cluster);
                    std::size_t end = glyph.cluster + 1;
                    while (end < item.end && s.advance[end] == 0 && !isHangingSpace(s.text[end]) &&
                           s.text[end] != 0xA0)
                        ++end;
                    hi = std::max(hi, end);
                }
                pen += glyph.advance;
            }
            flush();
        }
    }
}

}  // namespace lesson::text
