#include "text/draw.h"

#include <vector>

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

void drawRun(cairo_t* cr, const LineRun& run, const Typeface& face, std::vector<cairo_glyph_t>& glyphs) {
    glyphs.clear();
    for (const PlacedGlyph& g : run.glyphs) glyphs.push_back(cairo_glyph_t{g.glyph, g.x, g.y});
    cairo_set_font_face(cr, face.cairoFace());
    cairo_set_font_size(cr, run.size);
    cairo_set_source_rgb(cr, ((run.color >> 16) & 0xFF) / 255.0, ((run.color >> 8) & 0xFF) / 255.0,
                         (run.color & 0xFF) / 255.0);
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
