// The immutable model of a text block: a box, block attributes, and paragraphs
// of styled runs. Built once by the content loader; nothing changes it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lesson::text {

enum class Kind { Point, Paragraph };
enum class LineBreak { Explicit, ToFit };
enum class VAlign { Top, Middle };
enum class Align { Start, End, Center, Justify };
enum class Weight { Normal, Bold };
enum class BaselineShift { None, Subscript, Superscript };

// A stretch of text in one style. `lineHeight` is a percentage of `size`;
// `color` is 0xRRGGBB.
struct Run {
    std::u32string text;
    std::string family;
    Weight weight = Weight::Normal;
    double size = 0;
    std::uint32_t color = 0x000000;
    double lineHeight = 0;
    BaselineShift shift = BaselineShift::None;
    std::string locale = "en_US";
};

// A tab stop: where a tab advances to, in pixels from the start (left) edge of
// the text area, and how the text after the tab aligns against it.
struct TabStop {
    Align align = Align::Start;
    double position = 0;
};

// Paragraph attributes and runs. Every paragraph runs left to right: its start
// edge is the left one. `hangingIndent` sets every line but the first in from the
// edge its text is read from, the right one for Arabic text (its first strongly
// directional character right to left), so a bullet paragraph's further lines
// stand under the text after the bullet, not under the bullet.
struct Paragraph {
    Align align = Align::Start;
    Align lastLineAlign = Align::Start;
    double startIndent = 0, firstLineIndent = 0, endIndent = 0, hangingIndent = 0;
    double spaceBefore = 0, spaceAfter = 0;
    std::vector<TabStop> tabStops;  // sorted by position
    std::vector<Run> runs;          // at least one
};

// One block as stored in the content. `width` and `height` are the stored box;
// point blocks are laid out to their own computed box (see Layout).
struct BlockDesc {
    std::string name;
    double width = 0, height = 0;
    Kind kind = Kind::Paragraph;
    LineBreak lineBreak = LineBreak::ToFit;
    VAlign valign = VAlign::Top;
    std::vector<Paragraph> paragraphs;  // at least one
};

}  // namespace lesson::text
