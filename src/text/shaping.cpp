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

// A script of its own: not Common (spaces, punctuation, digits), not Inherited
// (combining marks), not Unknown.
bool strongScript(hb_script_t sc) {
    return sc != HB_SCRIPT_COMMON && sc != HB_SCRIPT_INHERITED && sc != HB_SCRIPT_UNKNOWN && sc != HB_SCRIPT_INVALID;
}

hb_script_t scriptOf(char32_t c) { return hb_unicode_script(hb_unicode_funcs_get_default(), c); }

// Script runs after UAX #24 practice: a Common or Inherited character takes the
// script of the nearest character before it, in logical order, that has one of
// its own, else of the nearest after it, else the block's. So a dot leader or a
// colon takes the script of the words it stands with, and a mark its base's.
void resolveScripts(ShapedParagraph& s, hb_script_t fallback) {
    const std::size_t n = s.text.size();
    s.scripts.assign(n, HB_SCRIPT_INVALID);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < n; ++i) {
        hb_script_t own = scriptOf(s.text[i]);
        if (strongScript(own)) last = own;
        s.scripts[i] = last;  // the preceding strong script, or none yet
    }
    hb_script_t next = fallback;
    for (std::size_t i = n; i-- > 0;) {
        hb_script_t own = scriptOf(s.text[i]);
        if (strongScript(own)) next = own;
        if (s.scripts[i] == HB_SCRIPT_INVALID) s.scripts[i] = next;  // none before: the following one, or the block's
    }
}

// Items break where the run, the level, the script or the face that draws the
// character changes (a run's typeface or its fallback), and around every tab.
void itemize(ShapedParagraph& s, const std::vector<Run>& runs, const Typefaces& faces) {
    s.itemOf.resize(s.text.size());
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        bool tab = s.text[i] == U'\t';
        const Typeface* runFace = s.runFaces[s.runOf[i]];
        const Typeface* face = runFace ? &faces.drawing(*runFace, s.scripts[i], s.text[i]) : nullptr;
        bool same = !s.items.empty() && !tab && !s.items.back().tab && s.items.back().run == s.runOf[i] &&
                    s.items.back().level == s.levels[i] && s.items.back().script == s.scripts[i] &&
                    s.items.back().face == face;
        if (!same) {
            const Run& run = runs[s.runOf[i]];
            const double size = face ? run.size * face->sizeAdjust() : run.size;
            double scale = 1, lowering = 0;
            if (face && run.shift == BaselineShift::Subscript) {
                scale = face->subscriptScale();
                lowering = size * face->subscriptOffset();
            } else if (face && run.shift == BaselineShift::Superscript) {
                scale = face->superscriptScale();
                lowering = -size * face->superscriptOffset();
            }
            s.items.push_back(Item{i, i, s.runOf[i], s.levels[i], s.scripts[i], face, size * scale, lowering, tab, {}});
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

// The language an item is shaped in: the run's locale where that locale's
// language is written in the item's script, else the script's own language, so
// Arabic text in a run stored as "en_US" is shaped as Arabic.
hb_language_t languageFor(hb_script_t script, const std::string& locale) {
    struct Written { const char* language; hb_script_t script; };
    static constexpr Written kLanguages[] = {{"ar", HB_SCRIPT_ARABIC}, {"en", HB_SCRIPT_LATIN}};
    const std::string primary = locale.substr(0, locale.find_first_of("_-"));
    for (const Written& w : kLanguages)
        if (primary == w.language) {
            if (w.script == script) return languageOf(locale);
            break;
        }
    for (const Written& w : kLanguages)
        if (w.script == script) return hb_language_from_string(w.language, -1);
    return languageOf(locale);
}

// Shapes one item with the text before and after it as context, so that letters
// join across a change of typeface within a word.
void shapeItem(hb_buffer_t* buf, ShapedParagraph& s, Item& item, const Run& run) {
    if (item.tab || !item.face) return;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(s.text.data()), static_cast<int>(s.text.size()),
                        static_cast<unsigned>(item.start), static_cast<int>(item.end - item.start));
    hb_buffer_set_direction(buf, item.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, item.script);
    hb_buffer_set_language(buf, languageFor(item.script, run.locale));
    const std::vector<hb_feature_t>& features = item.face->features();
    hb_shape(item.face->hbFont(), buf, features.data(), static_cast<unsigned>(features.size()));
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

hb_script_t blockScript(const BlockDesc& block) {
    for (const Paragraph& p : block.paragraphs)
        for (const Run& r : p.runs)
            for (char32_t c : r.text)
                if (hb_script_t sc = scriptOf(c); strongScript(sc)) return sc;
    return HB_SCRIPT_ARABIC;
}

ShapedParagraph shapeParagraph(const Paragraph& p, const Typefaces& faces, hb_script_t blockScript) {
    ShapedParagraph s;
    s.paragraph = &p;
    for (const Run& r : p.runs) s.runFaces.push_back(faces.select(r.family, r.weight));
    gatherText(p, s);
    resolveLevels(s);
    resolveScripts(s, blockScript);
    itemize(s, p.runs, faces);
    hb_buffer_t* buf = hb_buffer_create();
    for (Item& item : s.items) shapeItem(buf, s, item, p.runs[item.run]);
    hb_buffer_destroy(buf);
    collectAdvances(s);
    return s;
}

}  // namespace lesson::text
