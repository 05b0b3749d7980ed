// Block descriptions that are wrong in one way each: the error names the JSON
// pointer of the field at fault, so the build's message leads to it.
#include <fstream>
#include <sstream>

#include "helpers.h"

namespace lesson::text {
namespace {

using testing::block;
using testing::faces;
using testing::styles;

// The stream check does not stop the function, so a missing file is first reported by name. The
// parse then throws on the empty input, and that ends the test. Building the path from
// LESSON_SOURCE_DIR keeps it independent of the directory the tests are started in.
nlohmann::json fixture(const std::string& name) {
    std::ifstream in(std::string(LESSON_SOURCE_DIR) + "/tests/text/fixtures/" + name + ".json");
    EXPECT_TRUE(in.good()) << "no fixture " << name;
    return nlohmann::json::parse(in);
}

// One row of either error table below. The fixture string is both the file name without its
// extension and the name of the test case, so it must be unique within its suite and hold only
// letters, digits and underscores, as GoogleTest requires.
struct BadBlock {
    const char* fixture;
    const char* pointer;
    const char* message;  // a part of the message
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failing case would be shown as the raw bytes of three pointers.
    friend void PrintTo(const BadBlock& b, std::ostream* os) { *os << b.fixture; }
};

class TextParseErrors : public ::testing::TestWithParam<BadBlock> {};

// The fixture is read as plain JSON and handed to parseBlock with the shipped styles, so the error
// comes from the block's rules and not from JSON syntax. The pointer must match in full. The
// message need only contain the given part, which leaves the wording around it free to change.
TEST_P(TextParseErrors, NamesThePointerAndTheField) {
    ErrorOr<BlockDesc> b = parseBlock(fixture(GetParam().fixture), styles());
    ASSERT_TRUE(b.isError());
    EXPECT_EQ(b.error().where, GetParam().pointer);
    EXPECT_NE(b.error().message.find(GetParam().message), std::string::npos) << b.error().message;
}

// Indices in a pointer count from zero: /paragraphs/0/runs/1/style is the second run of the first
// paragraph. An unknown field is named itself, as in /paragraphs/0/aligne, but a run that lacks
// its family is reported at the run, /paragraphs/0/runs/0. A block without its line break or its
// paragraphs is still reported at the absent field.
INSTANTIATE_TEST_SUITE_P(
    TextFixtures, TextParseErrors,
    ::testing::Values(
        BadBlock{"point_block_with_toFit_line_break", "/lineBreak", "a point block whose kind and line-break mode disagree"},
        BadBlock{"paragraph_block_with_explicit_line_break", "/lineBreak", "kind and line-break mode disagree"},
        BadBlock{"point_block_without_line_break", "/lineBreak", "kind and line-break mode disagree"},
        BadBlock{"run_with_unknown_style", "/paragraphs/0/runs/1/style", "unknown style \"caption\""},
        BadBlock{"colour_without_hash", "/paragraphs/0/runs/0/color", "#rrggbb"},
        BadBlock{"colour_with_three_digits", "/paragraphs/0/runs/0/color", "#rrggbb"},
        BadBlock{"run_of_size_zero", "/paragraphs/0/runs/0/size", "positive"},
        BadBlock{"run_without_family", "/paragraphs/0/runs/0", "missing field \"family\""},
        BadBlock{"unknown_block_field", "/wrap", "unknown field"},
        BadBlock{"misspelt_paragraph_field", "/paragraphs/0/aligne", "unknown field"},
        BadBlock{"text_that_is_a_number", "/paragraphs/0/runs/0/text", "string"},
        BadBlock{"block_without_paragraphs", "/paragraphs", "non-empty"},
        BadBlock{"box_of_negative_width", "/box", "positive"},
        BadBlock{"negative_hanging_indent", "/paragraphs/0/hangingIndent", "must not be negative"},
        BadBlock{"subscript_given_as_true", "/paragraphs/0/runs/0/baselineShift", "subscript"},
        BadBlock{"two_columns", "/columnCount", "\"1\", \"auto\""}),
    [](const auto& info) { return std::string(info.param.fixture); });

// A suite apart from TextParseErrors, because a TEST_P body runs for every row instantiated on its
// class. These fixtures have to parse; they fail only when their text is matched with the
// typefaces.
class TextCoverageErrors : public ::testing::TestWithParam<BadBlock> {};

// The block goes through two steps: block() turns the fixture into a description, then
// checkCoverage looks up a typeface and glyphs for its runs. An ErrorOr<void> carries no value, so
// success is merely the absence of an error.
TEST_P(TextCoverageErrors, NamesTheRunAndWhatIsMissing) {
    BlockDesc b = block(fixture(GetParam().fixture));
    ErrorOr<void> err = checkCoverage(b, faces());
    ASSERT_TRUE(err.isError());
    EXPECT_EQ(err.error().where, GetParam().pointer);
    EXPECT_NE(err.error().message.find(GetParam().message), std::string::npos) << err.error().message;
}

// The two ways coverage fails, in the order they can occur. If family and weight select no
// typeface, the error points at the run's family. If a typeface is found but lacks a glyph, it
// points at the text and gives the code point and its place in the run.
INSTANTIATE_TEST_SUITE_P(
    TextFixtures, TextCoverageErrors,
    ::testing::Values(BadBlock{"tahoma_normal_selects_nothing", "/paragraphs/0/runs/0/family",
                               "no typeface has family \"Tahoma\" with weight \"normal\""},
                      BadBlock{"cjk_ideograph_in_tahoma_run", "/paragraphs/1/runs/1/text",
                               "typeface Font_6 has no glyph for U+4E00 (character 4 of the run)"}),
    [](const auto& info) { return std::string(info.param.fixture); });

// The run sets only its style, colour and text, so family, weight, size and line height can come
// from nowhere but "stem". The expected numbers are those of the shipped style: a change to "stem"
// has to be repeated here. The colour #ff0000 is stored as 0xff0000, red in the highest of the
// three bytes.
TEST(TextParse, StyleFieldsApplyAndRunFieldsWin) {
    BlockDesc b = block(nlohmann::json::parse(R"({"name": "__id1_", "box": [200, 30], "kind": "point",
        "lineBreak": "explicit", "paragraphs": [{"runs": [{"style": "stem", "color": "#ff0000", "text": "ب"}]}]})"));
    // Fatal, since the next line indexes the first paragraph.
    ASSERT_EQ(b.paragraphs.size(), 1u);
    const text::Run& r = b.paragraphs[0].runs[0];
    EXPECT_EQ(r.family, "Simplified Arabic");
    EXPECT_EQ(r.weight, Weight::Bold);
    EXPECT_EQ(r.size, 26);
    EXPECT_EQ(r.lineHeight, 127.92);
    EXPECT_EQ(r.color, 0xff0000u);
    EXPECT_EQ(r.text, U"ب");
}

// The run names no style, so whatever it leaves out must come from the parser's own defaults. An
// omitted line break is accepted here because the block is of kind "paragraph", where it means
// ToFit; the fixture point_block_without_line_break shows the same omission refused for a point
// block.
TEST(TextParse, DefaultsOfAnUnsetField) {
    BlockDesc b = block(nlohmann::json::parse(R"({"box": [200, 30], "kind": "paragraph",
        "paragraphs": [{"runs": [{"family": "Times New Roman", "weight": "bold", "size": 20, "lineHeight": 127.92,
                                  "text": "ب"}]}]})"));
    EXPECT_EQ(b.lineBreak, LineBreak::ToFit);
    EXPECT_EQ(b.valign, VAlign::Top);
    EXPECT_EQ(b.paragraphs[0].align, Align::Start);
    EXPECT_EQ(b.paragraphs[0].lastLineAlign, Align::Start);
    EXPECT_EQ(b.paragraphs[0].runs[0].color, 0x000000u) << "an unset colour is black";
    EXPECT_EQ(b.paragraphs[0].runs[0].shift, BaselineShift::None);
    EXPECT_EQ(b.paragraphs[0].runs[0].locale, "en_US");
}

// In the JSON a stop is a pair of alignment and position: ["end", 120] becomes position 120 with
// Align::End. The exact comparison of 172.98828125 is sound because its fraction is 253/256, which
// a double holds without rounding.
TEST(TextParse, TabStopsAreReadInPositionOrder) {
    BlockDesc b = block(nlohmann::json::parse(R"({"box": [200, 30], "kind": "paragraph", "paragraphs": [{
        "tabStops": [["end", 120], ["start", 172.98828125]], "runs": [{"style": "stem", "text": ""}]}]})"));
    ASSERT_EQ(b.paragraphs[0].tabStops.size(), 2u);
    EXPECT_EQ(b.paragraphs[0].tabStops[0].position, 120);
    EXPECT_EQ(b.paragraphs[0].tabStops[0].align, Align::End);
    EXPECT_EQ(b.paragraphs[0].tabStops[1].position, 172.98828125);
}

// Two kinds of fault: a known field with a value out of range, and a field name that does not
// exist. The pointers start at the root of the document, so they include /styles and the style's
// own name.
TEST(TextStyles, ABadStyleNamesItsField) {
    auto j = nlohmann::json::parse(R"({"styles": {"stem": {"family": "Simplified Arabic", "size": -26}}})");
    ErrorOr<Styles> bad = Styles::parse(j);
    ASSERT_TRUE(bad.isError());
    EXPECT_EQ(bad.error().where, "/styles/stem/size");
    auto k = nlohmann::json::parse(R"({"styles": {"stem": {"font": "Simplified Arabic"}}})");
    ErrorOr<Styles> unknown = Styles::parse(k);
    ASSERT_TRUE(unknown.isError());
    EXPECT_EQ(unknown.error().where, "/styles/stem/font");
}

// Looks the styles up by name, where a null pointer means there is no such style. The check is not
// fatal, so one run lists each missing name.
TEST(TextStyles, TheShippedStylesParse) {
    for (const char* name : {"buttonLabel", "menuButton", "subjectTitle", "imprintMain", "chapterLine",
                             "chapterOrdinal", "imprintSmall", "instruction", "stem", "choice", "artLabel"})
        EXPECT_NE(styles().find(name), nullptr) << name;
}

}  // namespace
}  // namespace lesson::text
