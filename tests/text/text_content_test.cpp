// The shipped lesson texts: every block of the embedded content parses, is
// covered by its typefaces, and lays out inside its box's width.
#include <functional>

#include <cctype>
#include <iostream>
#include <hb.h>
#include <set>

#include "helpers.h"
#include "support/named_cases.h"

namespace lesson::text {
namespace {

using namespace testing;
using nlohmann::json;

// Every text block and art text of the embedded content, with where it was found.
std::vector<std::pair<std::string, json>> shippedBlocks() {
    std::vector<std::pair<std::string, json>> out;
    std::function<void(const json&, const std::string&)> walk = [&](const json& j, const std::string& where) {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if ((key == "block" || key == "artText") && value.is_object()) out.emplace_back(where + "/" + key, value);
                else walk(value, where + "/" + key);
            }
        } else if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], where + "/" + std::to_string(i));
        }
    };
    for (const std::string& path : embeddedAssets().paths()) {
        if (path.size() < 5 || path.substr(path.size() - 5) != ".json" || path == "typefaces.json" ||
            path == "text/styles.json")
            continue;
        json doc = json::parse(embeddedAssets().text(path), nullptr, false);
        if (!doc.is_discarded()) walk(doc, path + "#");
    }
    return out;
}

struct ShippedBlock {
    std::string name;  // the block's instance name, or where an unnamed art text stands
    std::string where;
    json block;
    friend void PrintTo(const ShippedBlock& b, std::ostream* os) { *os << b.where; }
};

// One case per shipped block, named by its instance name ("__id7_"); an
// unnamed art text by its file and pointer, made an identifier.
std::vector<ShippedBlock> shippedCases() {
    std::vector<ShippedBlock> out;
    std::set<std::string> names;
    for (auto& [where, j] : shippedBlocks()) {
        std::string name = j.value("name", "");
        if (name.empty() || names.count(name)) {
            name = "at_" + where;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        names.insert(name);
        out.push_back({name, where, j});
    }
    return out;
}

TEST(TextContent, TheContentShipsBlocks) { EXPECT_FALSE(shippedBlocks().empty()); }

class ShippedBlockLayout : public ::testing::TestWithParam<ShippedBlock> {};

TEST_P(ShippedBlockLayout, LaysOutWithinItsWidth) {
    const std::string& where = GetParam().where;
    const json& j = GetParam().block;
    ErrorOr<BlockDesc> b = parseBlock(j, styles());
    ASSERT_FALSE(b.isError()) << where << b.error().text();
    ErrorOr<void> cov = checkCoverage(b.value(), faces());
    EXPECT_FALSE(cov.isError()) << where << (cov.isError() ? cov.error().text() : "");
    Layout l = layoutBlock(b.value(), faces());
    ASSERT_FALSE(l.lines.empty()) << where;
    for (const Line& line : l.lines) {
        EXPECT_GE(line.left, 2 - 1e-6) << where;
        EXPECT_LE(line.right, l.width - 2 + 1e-6) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(TextContent, ShippedBlockLayout, ::testing::ValuesIn(shippedCases()),
                         lesson::testing::byName);

TEST(TextContent, TheInstructionLineStaysOnOneLineWithItsColonAtTheLeft) {
    int found = 0;
    for (const auto& [where, j] : shippedBlocks()) {
        BlockDesc b = block(j);
        const std::u32string& text = b.paragraphs[0].runs[0].text;
        if (text.rfind(U":اختر", 0) != 0) continue;
        ++found;
        Layout l = layoutBlock(b, faces());
        ASSERT_EQ(l.lines.size(), 1u) << where;
        EXPECT_EQ(l.lines[0].visual.front(), U':') << where;
        EXPECT_NEAR(l.lines[0].right, l.width - 2, 1e-6) << where;
    }
    EXPECT_EQ(found, 1);
}

// Ink of one line never meets the next: between the lowest ink of a line and the
// highest ink of the line below there are at least 2 px, in every block.
TEST(TextContent, NoTwoLinesOfABlockHaveTouchingInk) {
    constexpr double kClear = 2;
    for (const auto& [where, j] : shippedBlocks()) {
        Layout l = layoutBlock(block(j), faces());
        const Line* above = nullptr;
        for (const Line& line : l.lines) {
            if (line.ink.empty) continue;
            if (above) {
                EXPECT_GE(line.ink.y0 - above->ink.y1, kClear)
                    << where << ": «" << utf8(above->visual) << "» over «" << utf8(line.visual) << "»";
            }
            above = &line;
        }
    }
}

// A justified line never opens its spaces into holes: every gap between words of
// every justified line stays within three times the mean width of that line's
// own spaces (a line that would need more is set unjustified, or takes a word
// from the line before). Also names the widest gap of the lesson.
TEST(TextContent, JustifiedLinesKeepTheirGapsWithinThreeSpaces) {
    double widest = 0;
    std::string widestAt;
    int justified = 0;
    for (const auto& [where, j] : shippedBlocks()) {
        BlockDesc b = block(j);
        Layout l = layoutBlock(b, faces());
        for (const Line& line : l.lines) {
            if (b.paragraphs[line.paragraph].align != Align::Justify) continue;
            ++justified;
            // Every space glyph: its natural advance and the room it takes to the next glyph.
            std::vector<std::pair<double, double>> gaps;  // natural, taken
            for (std::size_t r = 0; r < line.runs.size(); ++r) {
                const LineRun& run = line.runs[r];
                const Typeface* face = faces().byId(run.typeface);
                if (!face) continue;
                for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
                    const PlacedGlyph& glyph = run.glyphs[g];
                    if (glyph.cluster >= run.text.size() || run.text[glyph.cluster] != U' ') continue;
                    double next = g + 1 < run.glyphs.size() ? run.glyphs[g + 1].x
                                  : r + 1 < line.runs.size() ? line.runs[r + 1].x
                                                             : line.right;
                    double natural = hb_font_get_glyph_h_advance(face->hbFont(), glyph.glyph) * run.size /
                                     face->unitsPerEm();
                    gaps.emplace_back(natural, next - glyph.x);
                }
            }
            if (gaps.empty()) continue;
            double mean = 0;
            for (const auto& g : gaps) mean += g.first / double(gaps.size());
            for (const auto& [natural, taken] : gaps) {
                EXPECT_LE(taken, 3 * mean + 0.01) << where << ": «" << utf8(line.visual) << "»";
                if (taken / mean > widest) widest = taken / mean, widestAt = where + ": «" + utf8(line.visual) + "»";
            }
        }
    }
    EXPECT_GT(justified, 100) << "the summary's prose is justified";
    std::cout << "widest gap between words of a justified line: " << widest << " spaces, at " << widestAt << "\n";
}

// No justified line of the lesson reads ragged: every line of a justified
// paragraph but its last runs from the start edge of its room to the end edge
// (where spaces alone would open into holes, kashida takes the rest), and the
// last line stands at the right with its own spacing.
TEST(TextContent, JustifiedLinesFillTheirRoom) {
    int lines = 0;
    for (const auto& [where, j] : shippedBlocks()) {
        BlockDesc b = block(j);
        if (b.kind != Kind::Paragraph) continue;
        Layout l = layoutBlock(b, faces());
        for (std::size_t k = 0; k < l.lines.size(); ++k) {
            const Line& line = l.lines[k];
            const Paragraph& p = b.paragraphs[line.paragraph];
            if (p.align != Align::Justify) continue;
            const bool first = k == 0 || l.lines[k - 1].paragraph != line.paragraph;
            const bool last = k + 1 == l.lines.size() || l.lines[k + 1].paragraph != line.paragraph;
            if (last) {
                EXPECT_EQ(p.lastLineAlign, Align::End) << where;
                EXPECT_NEAR(line.right, l.width - 2 - p.endIndent - (first ? 0 : p.hangingIndent), 1e-6) << where;
                continue;
            }
            ++lines;
            const std::string text = utf8(line.visual);
            EXPECT_NEAR(line.left, 2 + p.startIndent + (first ? p.firstLineIndent : 0), 1e-6)
                << where << ": «" << text << "» reads ragged";
            EXPECT_NEAR(line.right, l.width - 2 - p.endIndent - (first ? 0 : p.hangingIndent), 1e-6) << where;
        }
    }
    EXPECT_GT(lines, 100);
}

}  // namespace
}  // namespace lesson::text
