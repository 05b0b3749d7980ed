// Stage one of layout: a paragraph's text resolved by the bidirectional
// algorithm, each character given a script, cut into items (one run, one
// embedding level, one script) and shaped by HarfBuzz with the whole paragraph
// as context. Internal to the text engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fribidi.h>
#include <hb.h>

#include "text/block.h"
#include "text/typefaces.h"

namespace lesson::text {

// A glyph as HarfBuzz placed it, in pixels; `yOffset` is upwards.
struct ShapedGlyph {
    std::uint32_t glyph;
    std::size_t cluster;  // index of the first character of its cluster in the paragraph
    double advance, xOffset, yOffset;
};

// A maximal stretch of one run at one embedding level in one script. A tab is an
// item of its own: it has no glyph and takes its width from the tab stops when
// the line is built.
struct Item {
    std::size_t start, end;
    int run;
    FriBidiLevel level;
    hb_script_t script;
    const Typeface* face;  // the run's typeface, or its fallback for what that lacks
    double size;      // drawn size: the run's size times the face's size adjustment, scaled for a sub- or superscript
    double lowering;  // how far below the baseline a subscript sits (negative: how far above it a superscript does), else 0
    bool tab;
    std::vector<ShapedGlyph> glyphs;  // left to right for the item's direction
};

struct ShapedParagraph {
    const Paragraph* paragraph;
    std::u32string text;                  // all runs, in logical order
    std::vector<int> runOf, itemOf;       // per character
    std::vector<FriBidiCharType> types;   // bidirectional character types
    std::vector<FriBidiLevel> levels;     // resolved embedding levels (paragraph level 0)
    std::vector<hb_script_t> scripts;     // per character, Common and Inherited resolved from their neighbours
    std::vector<double> advance;          // per character: the advance of the cluster it starts, else 0
    std::vector<const Typeface*> runFaces;
    std::vector<Item> items;
    // Per character, when the paragraph was shaped with tatweels drawn into its
    // words (kashida): which characters were added. Lines leave them out of their
    // text; their glyphs belong to the letter after them. Empty otherwise.
    std::vector<bool> inserted;
};

// The script of a block: that of its first character with a script of its own
// (in logical order, over all its paragraphs), else Arabic, the language every
// text of the lesson is written in (the runs' stored locale, "en_US" on every
// run, says nothing about the language of their text).
hb_script_t blockScript(const BlockDesc& block);

// `blockScript` is what characters take that have no script of their own and
// no neighbour in their paragraph that has one.
ShapedParagraph shapeParagraph(const Paragraph& p, const Typefaces& faces, hb_script_t blockScript);

}  // namespace lesson::text
