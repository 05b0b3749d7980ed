// Drawing: ink in the run's colour inside the box, nothing for white space,
// and glyphs rasterised at the device scale (so a scaled stage stays sharp).
#include <cairo.h>

#include "helpers.h"
#include "support/named_cases.h"
#include "text/draw.h"

namespace lesson::text {
namespace {

using namespace testing;
using nlohmann::json;

// The pixels of one drawing on a transparent ARGB surface.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int inked = 0, partial = 0, inRunColour = 0;
};

Ink draw(const Layout& l, double scale, std::uint32_t colour) {
    int w = static_cast<int>(l.width * scale) + 2, h = static_cast<int>(l.height * scale) + 2;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    drawLayout(cr, l, faces());
    cairo_destroy(cr);
    cairo_surface_flush(s);
    Ink ink;
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            std::uint32_t a = px >> 24;
            if (a == 0) continue;
            ++ink.inked;
            if (a < 255) ++ink.partial;
            if (a == 255 && (px & 0xFFFFFF) == colour) ++ink.inRunColour;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    cairo_surface_destroy(s);
    return ink;
}

TEST(TextDraw, InksTheTextInItsColourInsideTheBox) {
    Layout l = lay(blockJson("point", 123, 48.65, json::array({para("start", json::array({run("menuButton", "ملخص", {{"color", "#ff0000"}})}), {{"endIndent", 7}})})));
    Ink ink = draw(l, 1, 0xff0000);
    EXPECT_GT(ink.inRunColour, 100);
    EXPECT_GT(ink.partial, 0) << "edges are anti-aliased";
    EXPECT_GE(ink.minX, 0);
    EXPECT_LE(ink.maxX, static_cast<int>(l.width));
    EXPECT_LE(ink.maxY, static_cast<int>(l.height) + 12) << "descenders may reach below the box, not far";
}

TEST(TextDraw, SpacesDrawNothing) {
    Layout l = lay(blockJson("point", 40, 22, json::array({para("start", json::array({run("artLabel", "     ")}))})));
    EXPECT_GT(l.width, 4);
    EXPECT_EQ(draw(l, 1, 0).inked, 0);
}

TEST(TextDraw, AScaledStageRastersGlyphsAtItsOwnScale) {
    Layout l = lay(blockJson("paragraph", 300, 40, json::array({para("end", json::array({run("stem", "تسمى الكائنات الحية")}))})));
    Ink one = draw(l, 1, 0x000099), two = draw(l, 2, 0x000099);
    ASSERT_GT(one.inked, 0);
    // Outlines drawn at twice the size: the ink's extent doubles, and the solid
    // (fully covered) area grows about four times, which a scaled-up bitmap of
    // the same sharpness would not beat.
    EXPECT_NEAR(two.maxX - two.minX, 2 * (one.maxX - one.minX), 3);
    EXPECT_NEAR(two.maxY - two.minY, 2 * (one.maxY - one.minY), 3);
    EXPECT_GT(two.inRunColour, 3 * one.inRunColour);
    EXPECT_LT(two.partial, 3 * one.partial) << "edges stay about one device pixel wide";
}

// A line's ink box is the union of what each of its glyphs draws, whichever glyph
// stands highest, lowest or furthest out: the pixels drawn lie inside it, and it
// is no larger than they are (up to the anti-aliased edge pixel).
struct InkCase {
    const char* name;
    const char* style;
    const char* text;
    friend void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }
};

class LineInk : public ::testing::TestWithParam<InkCase> {};

TEST_P(LineInk, BoundsEveryPixelTheLineDraws) {
    Layout l = lay(blockJson("point", 10, 10, json::array({para("start", json::array({run(GetParam().style, GetParam().text)}))})));
    ASSERT_EQ(l.lines.size(), 1u);
    const InkBox& box = l.lines[0].ink;
    ASSERT_FALSE(box.empty);
    Ink ink = draw(l, 1, 0);
    ASSERT_GT(ink.inked, 0);
    EXPECT_NEAR(ink.minX, box.x0, 1.5);
    EXPECT_NEAR(ink.maxX + 1, box.x1, 1.5);
    EXPECT_NEAR(ink.minY, box.y0, 1.5);
    EXPECT_NEAR(ink.maxY + 1, box.y1, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, LineInk,
    ::testing::Values(InkCase{"TallerLettersAfterTheLeftmost", "summaryBody", "نبات"},       // the alif above the final teh
                      InkCase{"DeeperLettersAfterTheLeftmost", "summaryBody", "ورقة"},       // waw and reh below the teh marbuta
                      InkCase{"LatinAscenderAfterTheFirstLetter", "summaryBody", "ab"},
                      InkCase{"LatinDescenderAfterTheFirstLetter", "summaryBody", "ap"},
                      InkCase{"ASingleLetter", "summaryBody", "ب"}),
    lesson::testing::byName);

}  // namespace
}  // namespace lesson::text
