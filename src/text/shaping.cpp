#include "text/shaping.h"

#include <algorithm>

#include <hb.h>

namespace lesson::text {

namespace {

// The paragraph's text and, for each character, the run it came from.
void gatherText(const Paragraph& p, ShapedParagraph& s) {
    for (std::size_t r = 0; r < p.runs.size(); ++r) {
        s.text += p.runs[r].text;
        s.runOf.insert(s.runOf.end(), p.runs[r].text.size(), static_cast<int>(r));
    }
}

// UAX #9 with a left-to-right paragraph level (rules P2/P3 are not applied: every paragraph is LTR).
void resolveLevels(ShapedParagraph& s) {
    const auto n = static_cast<FriBidiStrIndex>(s.text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(s.text.data());
    s.types.resize(n);
    s.levels.assign(n, 0);
    if (n == 0) return;
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bidi_types(chars, n, s.types.data());
    fribidi_get_bracket_types(chars, n, s.types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_LTR;
    // FriBidi fails only when it cannot allocate; the text then stays in logical order.
    if (fribidi_get_par_embedding_levels_ex(s.types.data(), brackets.data(), n, &dir, s.levels.data()) == 0)
        s.levels.assign(n, 0);
}

// Items break where the run or the level changes, and around every tab.
void itemize(ShapedParagraph& s, const std::vector<Run>& runs) {
    s.itemOf.resize(s.text.size());
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        bool tab = s.text[i] == U'\t';
        bool same = !s.items.empty() && !tab && !s.items.back().tab && s.items.back().run == s.runOf[i] &&
                    s.items.back().level == s.levels[i];
        if (!same) {
            const Run& run = runs[s.runOf[i]];
            const Typeface* face = s.runFaces[s.runOf[i]];
            bool sub = run.shift == BaselineShift::Subscript && face;
            s.items.push_back(Item{i, i, s.runOf[i], s.levels[i], face,
                                   sub ? run.size * face->subscriptScale() : run.size,
                                   sub ? run.size * face->subscriptOffset() : 0.0, tab, {}});
        }
        s.items.back().end = i + 1;
        s.itemOf[i] = static_cast<int>(s.items.size() - 1);
    }
}

hb_language_t languageOf(const std::string& locale) {
    std::string tag = locale;
    std::replace(tag.begin(), tag.end(), '_', '-');
    return hb_language_from_string(tag.c_str(), static_cast<int>(tag.size()));
}

// Shapes one item with the text before and after it as context, so that letters
// join across a change of typeface within a word.
void shapeItem(hb_buffer_t* buf, ShapedParagraph& s, Item& item, const Run& run) {
    if (item.tab || !item.face) return;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(s.text.data()), static_cast<int>(s.text.size()),
                        static_cast<unsigned>(item.start), static_cast<int>(item.end - item.start));
    hb_buffer_set_direction(buf, item.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_language(buf, languageOf(run.locale));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(item.face->hbFont(), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    const double scale = item.size / item.face->unitsPerEm();
    item.glyphs.reserve(count);
    for (unsigned g = 0; g < count; ++g)
        item.glyphs.push_back(ShapedGlyph{info[g].codepoint, info[g].cluster, pos[g].x_advance * scale,
                                          pos[g].x_offset * scale, pos[g].y_offset * scale});
}

// Each cluster's advance goes to its first character; characters inside a cluster get none.
void collectAdvances(ShapedParagraph& s) {
    s.advance.assign(s.text.size(), 0);
    for (const Item& item : s.items)
        for (const ShapedGlyph& g : item.glyphs) s.advance[g.cluster] += g.advance;
}

}  // namespace

ShapedParagraph shapeParagraph(const Paragraph& p, const Typefaces& faces) {
    ShapedParagraph s;
    s.paragraph = &p;
    for (const Run& r : p.runs) s.runFaces.push_back(faces.select(r.family, r.weight));
    gatherText(p, s);
    resolveLevels(s);
    itemize(s, p.runs);
    hb_buffer_t* buf = hb_buffer_create();
    for (Item& item : s.items) shapeItem(buf, s, item, p.runs[item.run]);
    hb_buffer_destroy(buf);
    collectAdvances(s);
    return s;
}

}  // namespace lesson::text
