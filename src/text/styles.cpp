/*
 * Reads a style sheet into named sets of run fields, and lays one set over another. Every field is
 * optional, and an unset one means "not stated", which is what lets a merge tell a deliberate
 * value from a missing one. The same field reader serves styles here and the runs of a text block,
 * so both accept the same values and give the same errors. Whether a required field is present is
 * left to the code that reads runs, after merging.
 */
#include "text/styles.h"

#include <cmath>

namespace lesson::text {

using nlohmann::json;

namespace {

// "#rrggbb" with exactly six hex digits.
std::optional<std::uint32_t> parseColor(const std::string& s) {
    // The length is settled first, so the fixed indexes below stay inside the string.
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = s[i];
        // Both letter cases are accepted; -1 marks a character that is no hex digit.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits, so "#1a2b3c" becomes 0x1a2b3c with red
        // in the highest of the three bytes.
        v = v << 4 | static_cast<std::uint32_t>(d);
    }
    return v;
}

// `out` changes only for a value above zero.
void readPositive(const Fields& f, const char* key, std::optional<double>& out) {
    std::optional<double> d = f.number(key, Need::Optional);
    if (!d) return;
    if (*d <= 0) f.fail(key, std::string(key) + " must be positive");
    else out = d;
}

}  // namespace

// A field set in `over` wins even when its value is neutral: a run with baselineShift 0 cancels
// its style's superscript. A new field of RunFields needs its own line here, or the overriding
// value is lost.
RunFields RunFields::mergedWith(const RunFields& over) const {
    RunFields r = *this;
    if (over.family) r.family = over.family;
    if (over.weight) r.weight = over.weight;
    if (over.size) r.size = over.size;
    if (over.color) r.color = over.color;
    if (over.lineHeight) r.lineHeight = over.lineHeight;
    if (over.shift) r.shift = over.shift;
    if (over.locale) r.locale = over.locale;
    return r;
}

void readRunFields(const Fields& f, RunFields& out) {
    if (auto family = f.string("family", Need::Optional)) out.family = family;
    if (auto locale = f.string("locale", Need::Optional)) out.locale = locale;
    if (auto w = f.choice<Weight>("weight", Need::Optional, {{"bold", Weight::Bold}, {"normal", Weight::Normal}}))
        out.weight = w;
    readPositive(f, "size", out.size);
    readPositive(f, "lineHeight", out.lineHeight);
    if (const json* c = f.get("color", Need::Optional)) {
        // A value that is not a string and a malformed color both leave this unset, which the next
        // line reports.
        out.color = c->is_string() ? parseColor(c->get<std::string>()) : std::nullopt;
        if (!out.color) f.fail("color", "color must be \"#rrggbb\"");
    }
    if (const json* v = f.get("baselineShift", Need::Optional)) {
        // Comparing with a string is simply false for a number, so the type needs testing only
        // before the numeric read.
        if (*v == "subscript") out.shift = BaselineShift::Subscript;
        else if (*v == "superscript") out.shift = BaselineShift::Superscript;
        else if (v->is_number() && v->get<double>() == 0) out.shift = BaselineShift::None;
        else f.fail("baselineShift", "baselineShift must be 0, \"subscript\" or \"superscript\"");
    }
}

ErrorOr<Styles> Styles::parse(const json& j) {
    JsonReader r;
    Fields doc(r, j, JsonPointer(), "a style sheet", {"styles"});
    const json* all = doc.object("styles", Need::Required);
    Styles s;
    if (all)
        for (const auto& [name, body] : all->items()) {
            // The style's name becomes part of the error's place, as in "/styles/title". The loop
            // goes on after a failing style.
            Fields style(r, body, doc.at("styles") / name, "a style", {LESSON_RUN_FIELDS});
            RunFields f;
            readRunFields(style, f);
            s.styles_.emplace(name, std::move(f));
        }
    return r.result(std::move(s));
}

// Null means there is no such style. Otherwise the pointer leads into this object, so it must not
// outlive it.
const RunFields* Styles::find(const std::string& name) const {
    auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : &it->second;
}

}  // namespace lesson::text
