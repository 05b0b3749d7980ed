/*
 * Turns a text block's JSON into a BlockDesc from the top down: the block's own fields first, then
 * each paragraph, then each paragraph's runs. One JsonReader goes through all the steps and
 * records failures, and its ok() is tested before going a level deeper, so nested parts are read
 * only under a parent that passed. Optional fields that are absent leave the model's own default
 * in place. A run's fields are laid over those of its named style before the required ones are
 * checked, so either may supply them.
 */
#include "text/parse.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/json_reader.h"
#include "text/utf.h"

namespace lesson::text {

using nlohmann::json;

namespace {

// Shared by paragraph alignment, last-line alignment and tab stops; the tab stops turn down
// "justify" themselves after the lookup.
const std::vector<std::pair<std::string_view, Align>> kAligns = {
    {"start", Align::Start}, {"end", Align::End}, {"center", Align::Center}, {"justify", Align::Justify}};

// `run` is assigned once, at the end, so every early return leaves it as the caller made it.
void readRun(JsonReader& r, const json& j, const JsonPointer& at, const Styles& styles, Run& run) {
    Fields f(r, j, at, "a run", {"style", "text", LESSON_RUN_FIELDS});
    RunFields base, own;
    if (const json* s = f.get("style", Need::Optional)) {
        // A style that is not a string is treated like an unknown name. Either way the base stays
        // empty and reading goes on with the run's own fields alone.
        const RunFields* style = s->is_string() ? styles.find(s->get<std::string>()) : nullptr;
        if (!style) f.fail("style", "unknown style " + s->dump());
        else base = *style;
    }
    readRunFields(f, own);
    const json* text = f.get("text", Need::Required);
    if (!text) return;
    // A value of the wrong type and a string that does not decode both end up as an empty
    // optional, and so share one error.
    std::optional<std::u32string> decoded = text->is_string() ? decodeUtf8(text->get<std::string>()) : std::nullopt;
    if (!decoded) {
        f.fail("text", "text must be a UTF-8 string");
        return;
    }
    // The run wins over its style: a style of size 20 and a run of size 24 give 24, while a weight
    // only the style sets is kept.
    RunFields m = base.mergedWith(own);
    // These four have no default, and they are dereferenced without a check when the run is built
    // below. The test comes after the merge because the style may supply them; it stops at the
    // first one missing.
    for (auto [name, set] : {std::pair{"family", m.family.has_value()}, {"weight", m.weight.has_value()},
                             {"size", m.size.has_value()}, {"lineHeight", m.lineHeight.has_value()}})
        if (!set) {
            f.failHere(std::string("missing field \"") + name + "\" (neither the run nor its style sets it)");
            return;
        }
    // The other three fall back: black, no baseline shift, and the "en_US" locale.
    run = Run{std::move(*decoded), *m.family, *m.weight, *m.size, m.color.value_or(0x000000), *m.lineHeight,
              m.shift.value_or(BaselineShift::None), m.locale.value_or("en_US")};
}

// Reads the stops in document order and sorts them once all have passed. A missing field leaves
// the list as it is.
void readTabStops(const Fields& f, std::vector<TabStop>& out) {
    const json* stops = f.get("tabStops", Need::Optional);
    if (!stops) return;
    if (!stops->is_array()) {
        f.fail("tabStops", "tabStops must be an array of [alignment, position]");
        return;
    }
    for (std::size_t i = 0; i < stops->size(); ++i) {
        const json& s = (*stops)[i];
        const JsonPointer at = f.at("tabStops") / i;
        // The order of the tests matters: the array and its size are checked before s[1] is
        // touched, and its type before it is read as a number.
        if (!s.is_array() || s.size() != 2 || !s[1].is_number() || !std::isfinite(s[1].get<double>()) ||
            s[1].get<double>() < 0) {
            f.reader().fail(at, "a tab stop is [alignment, position] with a position of 0 or more");
            return;
        }
        // An alignment that is not a string equals none of the names, so it falls into the same
        // error as an unknown one.
        auto it = std::find_if(kAligns.begin(), kAligns.end(), [&](auto& a) { return s[0] == a.first; });
        if (it == kAligns.end() || it->second == Align::Justify) {
            f.reader().fail(at / 0, "a tab stop aligns \"start\", \"end\" or \"center\"");
            return;
        }
        out.push_back(TabStop{it->second, s[1].get<double>()});
    }
    // Stops may be given in any order: positions 300, 100 become 100, 300. Being stable, the sort
    // keeps stops at equal positions in document order.
    std::stable_sort(out.begin(), out.end(), [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
}

// Also used for the space before and after a paragraph. Zero is accepted; an absent or negative
// value leaves `out` at its default.
void readIndent(const Fields& f, const char* key, double& out) {
    std::optional<double> v = f.number(key, Need::Optional);
    if (v && *v < 0) f.fail(key, std::string(key) + " must not be negative");
    else if (v) out = *v;
}

void readParagraph(JsonReader& r, const json& j, const JsonPointer& at, const Styles& styles, Paragraph& p) {
    Fields f(r, j, at, "a paragraph",
             {"align", "lastLineAlign", "startIndent", "firstLineIndent", "endIndent", "hangingIndent", "spaceBefore",
              "spaceAfter", "tabStops", "runs"});
    // With the field absent or rejected, value_or puts back the value the paragraph already had.
    p.align = f.choice("align", Need::Optional, kAligns).value_or(p.align);
    p.lastLineAlign = f.choice("lastLineAlign", Need::Optional, kAligns).value_or(p.lastLineAlign);
    readIndent(f, "startIndent", p.startIndent);
    readIndent(f, "firstLineIndent", p.firstLineIndent);
    readIndent(f, "endIndent", p.endIndent);
    readIndent(f, "hangingIndent", p.hangingIndent);
    readIndent(f, "spaceBefore", p.spaceBefore);
    readIndent(f, "spaceAfter", p.spaceAfter);
    readTabStops(f, p.tabStops);
    const json* runs = f.array("runs", Need::Required);
    if (runs && runs->empty()) f.fail("runs", "runs must be a non-empty array");
    // A failure in any field above also ends here, so the runs of a faulty paragraph are not
    // looked at.
    if (!runs || !r.ok()) return;
    p.runs.resize(runs->size());
    // Each run is filled in place in the vector sized above. The loop ends at the first run that
    // fails, leaving those after it default-made.
    for (std::size_t i = 0; i < runs->size() && r.ok(); ++i) readRun(r, (*runs)[i], at / "runs" / i, styles, p.runs[i]);
}

// Zero is refused as well as negative sizes, for either side.
void readBox(const Fields& f, BlockDesc& b) {
    const json* box = f.get("box", Need::Required);
    if (!box) return;
    std::optional<std::pair<double, double>> wh = Fields::asPair(*box);
    if (!wh) {
        f.fail("box", "box must be [width, height]");
        return;
    }
    std::tie(b.width, b.height) = *wh;
    if (b.width <= 0 || b.height <= 0) f.fail("box", "box width and height must be positive");
}

}  // namespace

// The fields up to the column count are all read before the first ok() test, so one bad field does
// not keep the others from being checked.
ErrorOr<BlockDesc> parseBlock(const json& j, const Styles& styles) {
    JsonReader r;
    Fields f(r, j, JsonPointer(), "a text block",
             {"name", "box", "kind", "lineBreak", "verticalAlign", "columnCount", "paragraphs"});
    BlockDesc b;
    // Art texts carry no instance name; a block's name, when given, must be a real one.
    if (auto name = f.string("name", Need::Optional)) b.name = *name;
    readBox(f, b);
    b.kind = f.choice<Kind>("kind", Need::Required, {{"point", Kind::Point}, {"paragraph", Kind::Paragraph}})
                 .value_or(b.kind);
    // When this is absent, BlockDesc's default stands and is what the kind is compared with
    // further down.
    b.lineBreak = f.choice<LineBreak>("lineBreak", Need::Optional,
                                      {{"explicit", LineBreak::Explicit}, {"toFit", LineBreak::ToFit}})
                      .value_or(b.lineBreak);
    b.valign = f.choice<VAlign>("verticalAlign", Need::Optional, {{"top", VAlign::Top}, {"middle", VAlign::Middle}})
                   .value_or(b.valign);
    // "1" or "auto": both lay out one column, so the value is checked and not kept.
    (void)f.choice<std::string>("columnCount", Need::Optional, {{"1", "1"}, {"auto", "auto"}});
    // Stop before the comparison below: after a failure `kind` or `lineBreak` may hold just a
    // default, and a mismatch reported from it would mislead.
    if (!r.ok()) return r.status().releaseErrors();
    // The kind fixes the line-break mode: point blocks never wrap, paragraph blocks wrap to fit.
    if ((b.kind == Kind::Point) != (b.lineBreak == LineBreak::Explicit))
        f.fail("lineBreak", b.kind == Kind::Point ? "a point block whose kind and line-break mode disagree"
                                                   : "a paragraph block whose kind and line-break mode disagree");
    const json* paragraphs = f.array("paragraphs", Need::Required);
    if (paragraphs && paragraphs->empty()) f.fail("paragraphs", "paragraphs must be a non-empty array");
    if (paragraphs && r.ok()) {
        b.paragraphs.resize(paragraphs->size());
        // The index goes into the pointer, so a failure in the third paragraph is placed under
        // "/paragraphs/2".
        for (std::size_t i = 0; i < paragraphs->size() && r.ok(); ++i)
            readParagraph(r, (*paragraphs)[i], JsonPointer("/paragraphs") / i, styles, b.paragraphs[i]);
    }
    return r.result(std::move(b));
}

}  // namespace lesson::text
