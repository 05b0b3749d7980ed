#include "text/parse.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text/utf.h"

namespace lesson::text {

using nlohmann::json;

namespace {

// Reads the fields of one JSON object; every failure records the first error
// and makes the reader fail from then on.
class Reader {
public:
    Reader(const json& j, std::string ptr, ContentError& err) : j_(j), ptr_(std::move(ptr)), err_(err) {}

    bool ok() const { return ok_; }
    const std::string& pointer() const { return ptr_; }
    std::string at(std::string_view key) const { return ptr_ + "/" + std::string(key); }

    bool fail(const std::string& pointer, const std::string& message) {
        if (ok_) err_ = {pointer, message};
        ok_ = false;
        return false;
    }
    bool requireObject(const char* what) {
        return j_.is_object() || fail(ptr_, std::string(what) + " must be an object");
    }
    // Every key must be one of `allowed`.
    bool onlyFields(std::initializer_list<std::string_view> allowed) {
        if (!ok_) return false;
        for (const auto& [key, _] : j_.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
                return fail(at(pointerToken(key)), "unknown field \"" + key + "\"");
        return true;
    }
    const json* get(const char* key, bool required) {
        if (!ok_) return nullptr;
        auto it = j_.find(key);
        if (it == j_.end()) {
            if (required) fail(ptr_, std::string("missing field \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }
    // A string that must be one of `names`; `values[i]` goes with `names[i]`.
    template <class E>
    void choice(const char* key, const std::vector<std::pair<std::string_view, std::type_identity_t<E>>>& options,
                E& out, bool required) {
        const json* v = get(key, required);
        if (!v) return;
        std::string list;
        for (const auto& [name, value] : options) {
            if (v->is_string() && v->get<std::string>() == name) {
                out = value;
                return;
            }
            list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        fail(at(key), std::string(key) + " must be one of " + list);
    }
    void number(const char* key, double& out, double min) {
        const json* v = get(key, false);
        if (!v) return;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            fail(at(key), std::string(key) + " must be a number");
            return;
        }
        if (v->get<double>() < min) {
            fail(at(key), std::string(key) + " must not be negative");
            return;
        }
        out = v->get<double>();
    }
    const json* array(const char* key, bool nonEmpty) {
        const json* v = get(key, true);
        if (!v) return nullptr;
        if (!v->is_array() || (nonEmpty && v->empty())) {
            fail(at(key), std::string(key) + (nonEmpty ? " must be a non-empty array" : " must be an array"));
            return nullptr;
        }
        return v;
    }

private:
    const json& j_;
    std::string ptr_;
    ContentError& err_;
    bool ok_ = true;
};

const std::vector<std::pair<std::string_view, Align>> kAligns = {
    {"start", Align::Start}, {"end", Align::End}, {"center", Align::Center}, {"justify", Align::Justify}};

bool readRun(const json& j, const std::string& ptr, const Styles& styles, Run& run, ContentError& err) {
    Reader r(j, ptr, err);
    if (!r.requireObject("a run")) return false;
    RunFields base, own;
    if (const json* s = r.get("style", false)) {
        const RunFields* style = s->is_string() ? styles.find(s->get<std::string>()) : nullptr;
        if (!style) return r.fail(r.at("style"), "unknown style " + s->dump());
        base = *style;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "style" || key == "text") continue;
        bool known = true;
        if (!readRunField(key, value, ptr, own, known, err)) return false;
        if (!known) return r.fail(r.at(pointerToken(key)), "unknown field \"" + key + "\"");
    }
    const json* text = r.get("text", true);
    if (!text) return false;
    std::optional<std::u32string> decoded = text->is_string() ? decodeUtf8(text->get<std::string>()) : std::nullopt;
    if (!decoded) return r.fail(r.at("text"), "text must be a UTF-8 string");
    RunFields f = base.mergedWith(own);
    for (auto [name, set] : {std::pair{"family", f.family.has_value()}, {"weight", f.weight.has_value()},
                             {"size", f.size.has_value()}, {"lineHeight", f.lineHeight.has_value()}})
        if (!set) return r.fail(ptr, std::string("missing field \"") + name + "\" (neither the run nor its style sets it)");
    run = Run{std::move(*decoded), *f.family, *f.weight, *f.size, f.color.value_or(0x000000), *f.lineHeight,
              f.shift.value_or(BaselineShift::None), f.locale.value_or("en_US")};
    return true;
}

bool readTabStops(const json* stops, const std::string& ptr, Reader& r, std::vector<TabStop>& out) {
    if (!stops) return true;
    if (!stops->is_array()) return r.fail(ptr, "tabStops must be an array of [alignment, position]");
    for (std::size_t i = 0; i < stops->size(); ++i) {
        const json& s = (*stops)[i];
        const std::string at = ptr + "/" + std::to_string(i);
        if (!s.is_array() || s.size() != 2 || !s[1].is_number() || !std::isfinite(s[1].get<double>()) ||
            s[1].get<double>() < 0)
            return r.fail(at, "a tab stop is [alignment, position] with a position of 0 or more");
        TabStop t{Align::Start, s[1].get<double>()};
        auto it = std::find_if(kAligns.begin(), kAligns.end(), [&](auto& a) { return s[0] == a.first; });
        if (it == kAligns.end() || it->second == Align::Justify)
            return r.fail(at + "/0", "a tab stop aligns \"start\", \"end\" or \"center\"");
        t.align = it->second;
        out.push_back(t);
    }
    std::stable_sort(out.begin(), out.end(), [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    return true;
}

bool readParagraph(const json& j, const std::string& ptr, const Styles& styles, Paragraph& p, ContentError& err) {
    Reader r(j, ptr, err);
    if (!r.requireObject("a paragraph")) return false;
    r.onlyFields({"align", "lastLineAlign", "startIndent", "firstLineIndent", "endIndent", "spaceBefore",
                  "spaceAfter", "tabStops", "runs"});
    r.choice("align", kAligns, p.align, false);
    r.choice("lastLineAlign", kAligns, p.lastLineAlign, false);
    r.number("startIndent", p.startIndent, 0);
    r.number("firstLineIndent", p.firstLineIndent, 0);
    r.number("endIndent", p.endIndent, 0);
    r.number("spaceBefore", p.spaceBefore, 0);
    r.number("spaceAfter", p.spaceAfter, 0);
    if (!r.ok() || !readTabStops(r.get("tabStops", false), r.at("tabStops"), r, p.tabStops)) return false;
    const json* runs = r.array("runs", true);
    if (!runs) return false;
    p.runs.resize(runs->size());
    for (std::size_t i = 0; i < runs->size(); ++i)
        if (!readRun((*runs)[i], ptr + "/runs/" + std::to_string(i), styles, p.runs[i], err)) return false;
    return true;
}

bool readBox(Reader& r, BlockDesc& b) {
    const json* box = r.get("box", true);
    if (!box) return false;
    if (!box->is_array() || box->size() != 2 || !(*box)[0].is_number() || !(*box)[1].is_number())
        return r.fail(r.at("box"), "box must be [width, height]");
    b.width = (*box)[0].get<double>();
    b.height = (*box)[1].get<double>();
    if (!std::isfinite(b.width) || !std::isfinite(b.height) || b.width <= 0 || b.height <= 0)
        return r.fail(r.at("box"), "box width and height must be positive");
    return true;
}

}  // namespace

std::optional<BlockDesc> parseBlock(const json& j, const Styles& styles, ContentError& err) {
    Reader r(j, "", err);
    if (!r.requireObject("a text block")) return std::nullopt;
    r.onlyFields({"name", "box", "kind", "lineBreak", "verticalAlign", "columnCount", "paragraphs"});
    BlockDesc b;
    // Art texts carry no instance name; a block's name, when given, must be a real one.
    if (const json* name = r.get("name", false)) {
        if (!name->is_string() || name->get<std::string>().empty()) r.fail(r.at("name"), "name must be a non-empty string");
        else b.name = name->get<std::string>();
    }
    if (!r.ok() || !readBox(r, b)) return std::nullopt;
    r.choice("kind", {{"point", Kind::Point}, {"paragraph", Kind::Paragraph}}, b.kind, true);
    r.choice("lineBreak", {{"explicit", LineBreak::Explicit}, {"toFit", LineBreak::ToFit}}, b.lineBreak, false);
    r.choice("verticalAlign", {{"top", VAlign::Top}, {"middle", VAlign::Middle}}, b.valign, false);
    r.choice("columnCount", {{"1", std::string("1")}, {"auto", std::string("auto")}}, b.columnCount, false);
    if (!r.ok()) return std::nullopt;
    // The kind fixes the line-break mode: point blocks never wrap, paragraph blocks wrap to fit.
    if ((b.kind == Kind::Point) != (b.lineBreak == LineBreak::Explicit)) {
        r.fail(r.at("lineBreak"), b.kind == Kind::Point ? "a point block whose kind and line-break mode disagree"
                                                        : "a paragraph block whose kind and line-break mode disagree");
        return std::nullopt;
    }
    const json* paragraphs = r.array("paragraphs", true);
    if (!paragraphs) return std::nullopt;
    b.paragraphs.resize(paragraphs->size());
    for (std::size_t i = 0; i < paragraphs->size(); ++i)
        if (!readParagraph((*paragraphs)[i], "/paragraphs/" + std::to_string(i), styles, b.paragraphs[i], err))
            return std::nullopt;
    return b;
}

}  // namespace lesson::text
