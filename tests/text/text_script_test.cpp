// Characters of no script of their own (stops, colons, parentheses, digits,
// spaces) are shaped in the script of the text around them: a dot leader before
// Arabic words takes Amiri's Arabic stop, one before a Latin term the Latin stop.
#include <hb.h>

#include "helpers.h"

namespace lesson::text {
namespace {

using namespace testing;
using nlohmann::json;

// The name the face gives a glyph ("period", "period.ara").
std::string glyphName(const Typeface& face, std::uint32_t glyph) {
    char name[64] = {};
    hb_font_get_glyph_name(face.hbFont(), glyph, name, sizeof name);
    return name;
}

// The runs of a line that draw something, left to right, as "script:glyphs".
std::string scriptsOf(const Line& line) {
    std::string out;
    for (const LineRun& r : line.runs) {
        if (r.glyphs.empty()) continue;
        if (!out.empty()) out += " ";
        out += r.script + ":" + std::to_string(r.glyphs.size());
    }
    return out;
}

struct ScriptCase {
    const char* name;
    std::vector<std::string> paragraphs;  // one stem-style paragraph each, of a point block
    int line;                             // the line looked at
    const char* scripts;                  // its runs that draw, left to right: "script:glyphs"
    int stops;                            // full stops on that line
    const char* stopGlyph;                // the glyph each of them is drawn with
    double stopAdvance;                   // its advance, in units of Amiri's 1000-unit em
    friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
};

class TextCommonScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(TextCommonScript, TakesTheScriptOfTheTextAroundIt) {
    const ScriptCase& c = GetParam();
    json ps = json::array();
    for (const std::string& p : c.paragraphs) ps.push_back(para("end", json::array({run("stem", p)})));
    Layout l = lay(blockJson("point", 800, 200, ps));
    ASSERT_GT(int(l.lines.size()), c.line);
    const Line& line = l.lines[c.line];
    EXPECT_EQ(scriptsOf(line), c.scripts) << utf8(line.visual);
    int stops = 0;
    for (const LineRun& r : line.runs) {
        const Typeface* face = faces().byId(r.typeface);
        for (const PlacedGlyph& g : r.glyphs) {
            ASSERT_NE(face, nullptr);
            const std::string name = glyphName(*face, g.glyph);
            if (name.rfind("period", 0) != 0) continue;
            ++stops;
            EXPECT_EQ(name, c.stopGlyph);
            EXPECT_EQ(hb_font_get_glyph_h_advance(face->hbFont(), g.glyph), c.stopAdvance) << name;
        }
    }
    EXPECT_EQ(stops, c.stops);
}

// Amiri Bold's Arabic stop is rhombic like the letters' dots and wider than its round Latin one.
INSTANTIATE_TEST_SUITE_P(
    TextTable, TextCommonScript,
    ::testing::Values(
        // The leader stored first, ahead of the Arabic words that follow it.
        ScriptCase{"LeaderBeforeArabic", {"........ يحصل الإنسان على غذائه"}, 0, "Arab:9 Arab:22", 8, "period.ara", 317},
        // The same leader ahead of a Latin abbreviation.
        ScriptCase{"LeaderBeforeLatin", {"........ ATP"}, 0, "Latn:12", 8, "period", 228},
        // A leader alone in its paragraph: the block's script, from its first letter.
        ScriptCase{"LeaderAloneUnderArabic", {"تسمى الكائنات الحية كائنات", "..............."}, 1, "Arab:15", 15,
                   "period.ara", 317},
        // A block of a lone full stop holds no letter: the lesson's language, Arabic.
        ScriptCase{"LoneFullStop", {"", "", "."}, 2, "Arab:1", 1, "period.ara", 317},
        // A closing stop stored first and one inside the sentence look the same.
        ScriptCase{"StopsOfOneSentence", {".العبارة الأولى: الضوء يؤثر. والثانية"}, 0, "Arab:1 Arab:36", 2,
                   "period.ara", 317},
        // A colon and parentheses between Arabic words stay in the words' run.
        ScriptCase{"ColonAndParenthesesBetweenArabicWords", {"التركيب (ج) الذى: هو الوعاء"}, 0, "Arab:27", 0, "", 0},
        // Digits: after an Arabic word Arabic, after a Latin letter Latin.
        ScriptCase{"DigitAfterArabic", {"المرحلة 2 من الهضم"}, 0, "Arab:9 Arab:1 Arab:8", 0, "", 0},
        ScriptCase{"DigitAfterLatin", {"CO2"}, 0, "Latn:3", 0, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lesson::text
