// Ink collisions inside words: where the outline of one glyph runs into another
// glyph's beyond the stroke that joins them (a face that draws a joined lam into
// the zain after it). Glyphs are rendered from the face's own bytes at
// `kInkPixelsPerEm`, so a collision is measured in the face's own proportions,
// whatever size a text is set at. Where two joined letters may share ink depends
// on how the face joins them: a face that joins on the baseline stroke shares it
// in the rows of its tatweel; a face that joins by cursive attachment (Amiri,
// Scheherazade) sets each join on its own anchors, at any height, so two letters
// joined there may share ink only in the columns around their join point (where
// the one's exit stroke runs into the other's entry), as wide as the face's
// joining stroke is thick. Ink shared anywhere else is counted.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/block.h"
#include "text/typefaces.h"

namespace lesson::text {

struct ShapedParagraph;

inline constexpr int kInkPixelsPerEm = 100;
// Ink two glyphs share beyond the joining stroke, in pixels at kInkPixelsPerEm,
// that still reads as two letters touching rather than one drawn into the other.
inline constexpr int kInkOverlapAllowed = 8;

// The worst meeting of two glyphs' ink in a word.
struct InkCollision {
    std::u32string word;          // logical order
    std::string typeface;         // the id of the face that draws both glyphs
    char32_t first, second;       // the first character of each glyph's cluster, in reading order
    int overlap;                  // shared ink beyond the joining stroke, pixels at kInkPixelsPerEm
};

class InkChecker {
public:
    explicit InkChecker(const Typefaces& faces);
    ~InkChecker();
    InkChecker(const InkChecker&) = delete;
    InkChecker& operator=(const InkChecker&) = delete;

    // The words of a block as it is laid out (each piece of a word drawn in one
    // face; a word drawn out by kashida also as it is drawn there, with its
    // tatweels), each (word, face) pair checked once over the checker's life: the
    // collisions found that were not reported before.
    std::vector<InkCollision> check(const BlockDesc& block);

    // One word shaped alone in one face.
    std::optional<InkCollision> checkWord(const Typeface& face, std::u32string_view word);

    // How many distinct (word, face) pairs have been checked.
    std::size_t checked() const { return seen_.size(); }

    struct Glyph {
        std::uint32_t id;
        char32_t letter;      // first character of its cluster
        std::size_t cluster;  // where that character stands in the text
        double x, y;          // pen position plus offset, in em (y up)
        double pen;           // pen position alone, in em: where the glyph's advance starts
        bool mark;         // no advance of its own: it sits on another glyph
    };

private:
    struct Face;
    Face& faceOf(const Typeface& face);
    void checkParagraph(const ShapedParagraph& s, std::vector<InkCollision>& out);
    std::optional<InkCollision> collide(const Typeface& face, std::u32string_view word, const std::vector<Glyph>& glyphs);

    const Typefaces& faces_;
    std::map<const Typeface*, std::unique_ptr<Face>> open_;
    std::set<std::pair<std::string, std::u32string>> seen_;
};

}  // namespace lesson::text
