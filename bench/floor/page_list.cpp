// Writes what the lesson paints on its first exercise page, in drawing order,
// as a C++ header the floor program is built with: each artwork (its asset,
// device matrix, size and opacity) and each text run (its typeface, size,
// colour and placed glyphs under its device matrix). The page is reached as the
// start-up benchmark reaches it, at 1024 x 768.
//
//   lesson_floor_page OUT.h
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "base/assets.h"
#include "content/loader.h"
#include "driver/driver.h"
#include "shell/behaviours.h"
#include "text/layout.h"

using namespace lesson;

namespace {

std::string matrix(const cairo_matrix_t& m) {
    char out[200];
    std::snprintf(out, sizeof out, "%.17g, %.17g, %.17g, %.17g, %.17g, %.17g", m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lesson_floor_page OUT.h\n");
        return 2;
    }
    auto loaded = loadLesson(embeddedAssets(), lessonBehaviours());
    if (loaded.isError()) {
        std::fprintf(stderr, "lesson_floor_page: the embedded content does not load\n");
        return 1;
    }
    std::unique_ptr<Lesson> lesson = loaded.release();
    std::ostringstream quiet;
    Driver driver(*lesson, embeddedAssets(), quiet);
    for (const char* line : {"click sce2", "tick 6"})
        if (driver.run(line).isError()) {
            std::fprintf(stderr, "lesson_floor_page: \"%s\" failed\n", line);
            return 1;
        }
    std::ostringstream items, glyphs;
    int glyphCount = 0;
    for (const PaintItem& item : driver.renderer().paintList(driver.stage(), 1024, 768)) {
        // The floor draws artwork and text; anything else would make it draw less than the page.
        if (!item.element || item.leader || item.resampled) {
            std::fprintf(stderr, "lesson_floor_page: the page paints a focus ring, a leader or a moving artwork\n");
            return 1;
        }
        const Element& e = *item.element;
        if (e.kind == ElementKind::Art) {
            double w = 0, h = 0;
            driver.renderer().art().size(e.asset, w, h);
            items << "    {\"" << e.asset << "\", " << matrix(item.device) << ", " << item.alpha << ", " << w << ", "
                  << h << ", 0, 0, 0, 0},\n";
            continue;
        }
        if (item.alpha != 1) {
            std::fprintf(stderr, "lesson_floor_page: a translucent text\n");
            return 1;
        }
        auto layout = driver.stage().layouts().get(*e.block);
        for (const text::Line& line : layout->lines)
            for (const text::LineRun& run : line.runs) {
                if (run.glyphs.empty()) continue;
                items << "    {\"typefaces/" << run.typeface << ".ttf\", " << matrix(item.device) << ", 1, 0, 0, "
                      << run.size << ", " << run.color << "u, " << glyphCount << ", " << run.glyphs.size() << "},\n";
                for (const text::PlacedGlyph& g : run.glyphs) {
                    char one[100];
                    std::snprintf(one, sizeof one, "    {%u, %.17g, %.17g},\n", g.glyph, g.x, g.y);
                    glyphs << one;
                    ++glyphCount;
                }
            }
    }
    std::ofstream out(argv[1]);
    out << "// Written by lesson_floor_page (bench/floor/page_list.cpp) from the lesson's\n"
           "// first exercise page; not to be edited.\n"
           "#pragma once\n\n"
           "// An artwork (glyphCount 0) or a run of glyphs, under its device matrix.\n"
           "struct FloorItem {\n"
           "    const char* asset;\n"
           "    double xx, yx, xy, yy, x0, y0;\n"
           "    double alpha, width, height;\n"
           "    double size;\n"
           "    unsigned color;\n"
           "    int firstGlyph, glyphCount;\n"
           "};\n"
           "struct FloorGlyph {\n"
           "    unsigned long index;\n"
           "    double x, y;\n"
           "};\n\n"
           "const FloorItem kFloorItems[] = {\n"
        << items.str() << "};\n\nconst FloorGlyph kFloorGlyphs[] = {\n" << glyphs.str() << "};\n";
    return out ? 0 : 1;
}
