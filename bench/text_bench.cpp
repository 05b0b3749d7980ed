// Text engine timings: laying out a screen's blocks from cold, and drawing
// cached layouts onto a stage-sized surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "text/draw.h"
#include "text/layout.h"
#include "text/parse.h"
#include "text/typefaces.h"

namespace {

using namespace lesson::text;
using nlohmann::json;

// The first call loads the typefaces into a function-local static; later calls return that same
// object, so both benchmarks work from one set.
const Typefaces& faces() {
    static std::unique_ptr<Typefaces> f = [] {
        return Typefaces::load(lesson::embeddedAssets()).release();
    }();
    return *f;
}

// Builds the JSON of a block with one paragraph holding one run. `extra` is merged into the
// paragraph, not the block, so {"endIndent", 7} lands beside `align` and `runs`, and a key present
// in both takes its value from `extra`.
json oneLine(const char* kind, double w, double h, const char* align, const char* style, const char* text,
             json extra = json::object()) {
    json p = {{"align", align}, {"runs", json::array({{{"style", style}, {"text", text}}})}};
    p.update(extra);
    // The std::string makes this compare characters, where two `const char*` would compare
    // addresses; "point" gives "explicit", every other kind "toFit".
    return {{"box", {w, h}}, {"kind", kind}, {"lineBreak", std::string(kind) == "point" ? "explicit" : "toFit"},
            {"paragraphs", json::array({p})}};
}

// Ten blocks like the main menu's and a question page's stem and choices.
std::vector<BlockDesc> screenBlocks() {
    Styles styles = Styles::parse(json::parse(lesson::embeddedAssets().text("text/styles.json"))).release();
    std::vector<json> js = {
        oneLine("point", 455.75, 71.55, "start", "subjectTitle", "للصف الثانى الثانوى", {{"endIndent", 7}}),
        oneLine("point", 250.15, 21.85, "start", "imprintMain", "سلسلة الدروس التفاعلية فى العلوم", {{"endIndent", 7}}),
        oneLine("point", 200.15, 21.85, "start", "imprintMain", "دار الوسائط التعليمية", {{"endIndent", 7}}),
        oneLine("point", 220.15, 21.85, "start", "imprintMain", "قسم إنتاج المواد التعليمية", {{"endIndent", 7}}),
        oneLine("point", 210, 40.2, "end", "chapterLine", "الفصل الأول"),
        oneLine("point", 123, 48.65, "start", "menuButton", "ملخص", {{"endIndent", 7}}),
        oneLine("point", 135.95, 48.65, "start", "menuButton", "تدريبات", {{"endIndent", 7}}),
        oneLine("paragraph", 49.05, 30, "end", "buttonLabel", "خروج"),
        oneLine("paragraph", 716.4, 75.45, "end", "stem",
                "............يحصل الإنسان على غذائه جاهزاً من كائنات أخرى لذلك فهو كائن يعتمد على غيره فى غذائه"),
    };
    // Written out by hand because this block carries five paragraphs in one box, while oneLine()
    // makes just one.
    json choices = {{"box", {328, 192}}, {"kind", "paragraph"}, {"lineBreak", "toFit"}, {"paragraphs", json::array()}};
    for (const char* t : {"ذاتى التغذية", "", "كيميائى التغذية", "", "غير ذاتى التغذية"})
        choices["paragraphs"].push_back({{"align", "end"}, {"runs", json::array({{{"style", "choice"}, {"text", t}}})}});
    js.push_back(choices);
    std::vector<BlockDesc> out;
    for (const json& j : js) out.push_back(parseBlock(j, styles).release());
    return out;
}

void BM_LayoutScreenFromCold(benchmark::State& state) {
    std::vector<BlockDesc> blocks = screenBlocks();
    for (auto _ : state) {
        // A new cache in each iteration makes get() lay out all ten blocks again; one declared
        // before the loop would leave later iterations timing lookups. The blocks are parsed
        // before the loop, so that cost isn't counted.
        LayoutCache cache(faces());
        for (const BlockDesc& b : blocks) benchmark::DoNotOptimize(cache.get(b));
    }
    state.SetLabel("10 blocks; target < 5 ms");
}
BENCHMARK(BM_LayoutScreenFromCold)->Unit(benchmark::kMillisecond);

void BM_DrawCachedScreen(benchmark::State& state) {
    std::vector<BlockDesc> blocks = screenBlocks();
    // Outlives the loop: the first pass fills it, and later passes fetch the same layouts and
    // mostly time the drawing.
    LayoutCache cache(faces());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        double y = 0;
        for (const BlockDesc& b : blocks) {
            std::shared_ptr<const Layout> l = cache.get(b);
            cairo_save(cr);
            // Translations accumulate in a cairo context, so the restore undoes each block's own;
            // without it the x offset would run 10, 20, 30 instead of staying at 10.
            cairo_translate(cr, 10, y);
            drawLayout(cr, *l, faces());
            cairo_restore(cr);
            // Stacks the blocks: layouts 70 and 20 high put the third at y = 90.
            y += l->height;
        }
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetLabel("10 blocks on 1024x768; target < 2 ms");
}
BENCHMARK(BM_DrawCachedScreen)->Unit(benchmark::kMillisecond);

}  // namespace
