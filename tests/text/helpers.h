// Shared helpers of the text-engine tests: the real typefaces and styles from
// the embedded content, and blocks written inline as JSON.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "text/layout.h"
#include "text/parse.h"
#include "text/typefaces.h"
#include "text/utf.h"

namespace lesson::text::testing {

inline const Typefaces& faces() {
    static std::unique_ptr<Typefaces> f = [] {
        auto t = Typefaces::load(embeddedAssets());
        if (t.isError()) {
            ADD_FAILURE() << "typefaces did not load: " << t.error().text();
            return std::unique_ptr<Typefaces>();
        }
        return t.release();
    }();
    return *f;
}

inline const Styles& styles() {
    static Styles s = [] {
        auto parsed = Styles::parse(nlohmann::json::parse(embeddedAssets().text("text/styles.json")));
        if (parsed.isError()) {
            ADD_FAILURE() << "styles did not parse: " << parsed.error().text();
            return Styles{};
        }
        return parsed.release();
    }();
    return s;
}

// Parses a block given as JSON text; fails the test when it does not parse.
inline BlockDesc block(const nlohmann::json& j) {
    ErrorOr<BlockDesc> b = parseBlock(j, styles());
    EXPECT_FALSE(b.isError()) << b.error().text();
    return b.isError() ? BlockDesc{} : b.release();
}

// A block of one paragraph per entry of `paragraphs` (each a JSON paragraph object).
inline nlohmann::json blockJson(const std::string& kind, double w, double h, nlohmann::json paragraphs) {
    return {{"name", "__test_"},
            {"box", {w, h}},
            {"kind", kind},
            {"lineBreak", kind == "point" ? "explicit" : "toFit"},
            {"paragraphs", std::move(paragraphs)}};
}

inline std::string utf8(const std::u32string& s) { return encodeUtf8(s); }

}  // namespace lesson::text::testing

namespace lesson::text::testing {

// {"style": style, "text": text} plus any further fields.
inline nlohmann::json run(const std::string& style, const std::string& text, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json r = {{"style", style}, {"text", text}};
    r.update(extra);
    return r;
}

// A paragraph with `align` and runs, plus any further fields.
inline nlohmann::json para(const std::string& align, nlohmann::json runs, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json p = {{"align", align}, {"runs", std::move(runs)}};
    p.update(extra);
    return p;
}

inline Layout lay(const nlohmann::json& blockJson) { return layoutBlock(block(blockJson), faces()); }

// x of every glyph of a line, left to right.
inline std::vector<double> glyphXs(const Line& line) {
    std::vector<double> xs;
    for (const LineRun& r : line.runs)
        for (const PlacedGlyph& g : r.glyphs) xs.push_back(g.x);
    return xs;
}

}  // namespace lesson::text::testing
