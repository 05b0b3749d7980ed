#include "text/styles.h"

#include <cmath>

namespace lesson::text {

using nlohmann::json;

namespace {

bool fail(ContentError& err, std::string pointer, std::string message) {
    err = {std::move(pointer), std::move(message)};
    return false;
}

// "#rrggbb" with exactly six hex digits.
std::optional<std::uint32_t> parseColor(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v << 4 | static_cast<std::uint32_t>(d);
    }
    return v;
}

bool readPositive(const json& v, const std::string& where, const char* what, std::optional<double>& out,
                  ContentError& err) {
    if (!v.is_number()) return fail(err, where, std::string(what) + " must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d) || d <= 0) return fail(err, where, std::string(what) + " must be positive");
    out = d;
    return true;
}

}  // namespace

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

bool readRunField(const std::string& key, const json& v, const std::string& ptr, RunFields& out, bool& known,
                  ContentError& err) {
    known = true;
    const std::string where = ptr + "/" + key;
    if (key == "family" || key == "locale") {
        if (!v.is_string() || v.get<std::string>().empty())
            return fail(err, where, key + " must be a non-empty string");
        (key == "family" ? out.family : out.locale) = v.get<std::string>();
        return true;
    }
    if (key == "weight") {
        if (v == "bold") out.weight = Weight::Bold;
        else if (v == "normal") out.weight = Weight::Normal;
        else return fail(err, where, "weight must be \"bold\" or \"normal\"");
        return true;
    }
    if (key == "size") return readPositive(v, where, "size", out.size, err);
    if (key == "lineHeight") return readPositive(v, where, "lineHeight", out.lineHeight, err);
    if (key == "color") {
        std::optional<std::uint32_t> c = v.is_string() ? parseColor(v.get<std::string>()) : std::nullopt;
        if (!c) return fail(err, where, "color must be \"#rrggbb\"");
        out.color = c;
        return true;
    }
    if (key == "baselineShift") {
        if (v == "subscript") out.shift = BaselineShift::Subscript;
        else if (v.is_number() && v.get<double>() == 0) out.shift = BaselineShift::None;
        else return fail(err, where, "baselineShift must be 0 or \"subscript\"");
        return true;
    }
    known = false;
    return true;
}

std::optional<Styles> Styles::parse(const json& j, ContentError& err) {
    if (!j.is_object() || !j.contains("styles") || !j["styles"].is_object()) {
        fail(err, "/styles", "expected an object of named styles");
        return std::nullopt;
    }
    for (const auto& [key, _] : j.items())
        if (key != "styles") {
            fail(err, std::string("/").append(pointerToken(key)), "unknown field \"" + key + "\"");
            return std::nullopt;
        }
    Styles s;
    for (const auto& [name, body] : j["styles"].items()) {
        const std::string ptr = "/styles/" + pointerToken(name);
        if (!body.is_object()) {
            fail(err, ptr, "a style must be an object of run fields");
            return std::nullopt;
        }
        RunFields f;
        for (const auto& [key, value] : body.items()) {
            bool known = true;
            if (!readRunField(key, value, ptr, f, known, err)) return std::nullopt;
            if (!known) {
                fail(err, ptr + "/" + key, "unknown field (a style holds run fields only)");
                return std::nullopt;
            }
        }
        s.styles_.emplace(name, std::move(f));
    }
    return s;
}

const RunFields* Styles::find(const std::string& name) const {
    auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : &it->second;
}

}  // namespace lesson::text
