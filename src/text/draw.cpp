#include "text/draw.h"

#include <algorithm>
#include <vector>

#include "text/utf.h"

namespace lesson::text {

namespace {

// Grey-scale anti-aliasing; metrics unhinted so glyphs stand exactly where layout put them.
cairo_font_options_t* textOptions() {
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        return o;
    }();
    return options;
}

// The marks that steer the bidirectional order (embeddings, overrides,
// isolates, the directional marks): they order the text and are no part of it,
// so a copied sentence leaves them out.
bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The run's text as UTF-8 and which of its bytes each stretch of glyphs
// shows, in the form cairo_show_text_glyphs takes: clusters in the order of
// the text, glyphs counted from the end of the run for right-to-left text.
// False when the glyphs do not follow the text in one direction (then only the
// glyphs are given).
bool clustersOf(const LineRun& run, std::string& utf8, std::vector<cairo_text_cluster_t>& clusters) {
    clusters.clear();
    utf8.clear();
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        std::uint32_t c = run.glyphs[i].cluster;
        if (c >= run.text.size()) return false;
        if (i > 0) {
            std::uint32_t before = run.glyphs[i - 1].cluster;
            if (run.rightToLeft ? c > before : c < before) return false;
        }
        if (starts.empty() || starts.back() != c) starts.push_back(c);
    }
    if (starts.empty()) return false;
    if (run.rightToLeft) std::reverse(starts.begin(), starts.end());
    // Characters before the first glyph's cluster (none in practice) show no glyph of their own.
    if (starts.front() != 0) starts.insert(starts.begin(), 0);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        std::uint32_t end = k + 1 < starts.size() ? starts[k + 1] : static_cast<std::uint32_t>(run.text.size());
        std::u32string chars = run.text.substr(starts[k], end - starts[k]);
        chars.erase(std::remove_if(chars.begin(), chars.end(), isBidiControl), chars.end());
        std::string bytes = encodeUtf8(chars);
        int glyphs = static_cast<int>(std::count_if(run.glyphs.begin(), run.glyphs.end(),
                                                    [&](const PlacedGlyph& g) { return g.cluster == starts[k]; }));
        if (bytes.empty() && glyphs == 0) continue;
        // As many glyphs as characters (a lam and an alef drawn as two joined
        // forms, a letter and its mark): one character to each glyph, in the
        // order cairo takes them, so that each glyph maps to its own letter and
        // no span of replacement text is needed, which readers misplace in
        // right-to-left lines.
        if (glyphs > 1 && static_cast<std::size_t>(glyphs) == chars.size()) {
            for (char32_t c : chars) {
                std::string one = encodeUtf8(std::u32string_view(&c, 1));
                clusters.push_back(cairo_text_cluster_t{static_cast<int>(one.size()), 1});
                utf8 += one;
            }
            continue;
        }
        clusters.push_back(cairo_text_cluster_t{static_cast<int>(bytes.size()), glyphs});
        utf8 += bytes;
    }
    return true;
}

void drawRun(cairo_t* cr, const LineRun& run, const Typeface& face, std::vector<cairo_glyph_t>& glyphs) {
    glyphs.clear();
    for (const PlacedGlyph& g : run.glyphs) glyphs.push_back(cairo_glyph_t{g.glyph, g.x, g.y});
    cairo_set_font_face(cr, face.cairoFace());
    cairo_set_font_size(cr, run.size);
    cairo_set_source_rgb(cr, ((run.color >> 16) & 0xFF) / 255.0, ((run.color >> 8) & 0xFF) / 255.0,
                         (run.color & 0xFF) / 255.0);
    // A target that keeps text (a PDF) is given the characters with their
    // glyphs, so that the text can be searched and copied in its own order.
    std::string utf8;
    std::vector<cairo_text_cluster_t> clusters;
    if (cairo_surface_has_show_text_glyphs(cairo_get_target(cr)) && clustersOf(run, utf8, clusters)) {
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                               run.rightToLeft ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t(0));
        return;
    }
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

}  // namespace

void drawLayout(cairo_t* cr, const Layout& layout, const Typefaces& faces) {
    cairo_save(cr);
    cairo_set_font_options(cr, textOptions());
    std::vector<cairo_glyph_t> glyphs;
    for (const Line& line : layout.lines)
        for (const LineRun& run : line.runs) {
            const Typeface* face = run.glyphs.empty() ? nullptr : faces.byId(run.typeface);
            if (face) drawRun(cr, run, *face, glyphs);
        }
    cairo_restore(cr);
}

}  // namespace lesson::text
