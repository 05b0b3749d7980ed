// Reads JSON records of a known kind: each kind names the fields it allows, and
// typed getters read them, so every unknown key, missing key and value of the
// wrong type becomes an `Error` at the JSON pointer of the field (escaped as
// RFC 6901 asks) instead of an exception or a silent default. The first error
// of a record is kept; once one is found every getter returns nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace lesson {

using JsonPointer = nlohmann::json::json_pointer;

// The error state shared by the readers of one record and of what it holds.
class JsonReader {
public:
    // `origin` prefixes every pointer in the messages ("content/FILE#"); empty
    // gives pointers relative to the value read.
    explicit JsonReader(std::string origin = "") : origin_(std::move(origin)) {}

    bool ok() const { return errors_.empty(); }
    // Records the first error; returns false so callers can `return r.fail(...)`.
    bool fail(const JsonPointer& at, std::string message) {
        if (ok()) errors_.push_back(Error{origin_ + at.to_string(), std::move(message)});
        return false;
    }
    // Adopts an error found by another reader, its place relative to `at`.
    bool fail(const JsonPointer& at, const Error& inner) {
        if (ok()) errors_.push_back(inner.within(origin_ + at.to_string()));
        return false;
    }
    ErrorOr<void> status() const {
        if (ok()) return {};
        return errors_;
    }
    template <typename T>
    ErrorOr<T> result(T value) const {
        if (ok()) return value;
        return errors_;
    }

private:
    std::string origin_;
    Errors errors_;
};

enum class Need { Optional, Required };

// One JSON object read as a record of a kind: `what` names the kind in messages
// ("a keyframe"), `allowed` lists every field the kind has; `noun`, when given,
// names the kind in the unknown-field message ("unknown label field").
class Fields {
public:
    Fields(JsonReader& r, const nlohmann::json& j, JsonPointer at, std::string_view what,
           std::initializer_list<std::string_view> allowed, std::string_view noun = "")
        : r_(r), j_(j), at_(std::move(at)) {
        if (!r_.ok()) return;
        if (!j_.is_object()) {
            r_.fail(at_, std::string(what) + " must be an object");
            return;
        }
        for (const auto& [key, _] : j_.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                r_.fail(at_ / key, "unknown " + (noun.empty() ? "" : std::string(noun) + " ") + "field \"" + key + "\"");
                return;
            }
    }

    bool ok() const { return r_.ok(); }
    JsonReader& reader() const { return r_; }
    const JsonPointer& pointer() const { return at_; }
    JsonPointer at(const std::string& key) const { return at_ / key; }
    bool has(const std::string& key) const { return r_.ok() && j_.contains(key); }
    bool fail(const std::string& key, std::string message) const { return r_.fail(at(key), std::move(message)); }
    bool failHere(std::string message) const { return r_.fail(at_, std::move(message)); }

    // The value of `key`, or null when it is absent (an error when required).
    const nlohmann::json* get(const std::string& key, Need need) const {
        if (!r_.ok()) return nullptr;
        auto it = j_.find(key);
        if (it != j_.end()) return &*it;
        if (need == Need::Required) r_.fail(at_, "missing field \"" + key + "\"");
        return nullptr;
    }

    std::optional<std::string> string(const std::string& key, Need need) const {
        const nlohmann::json* v = get(key, need);
        if (!v) return std::nullopt;
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
            fail(key, key + " must be a non-empty string");
            return std::nullopt;
        }
        return v->get<std::string>();
    }
    // A whole number in [min, max].
    std::optional<int> integer(const std::string& key, Need need, int min, int max = 1 << 30) const {
        const nlohmann::json* v = get(key, need);
        if (!v) return std::nullopt;
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
            fail(key, key + " must be a whole number " + range(min, max));
            return std::nullopt;
        }
        return v->get<int>();
    }
    // A finite number.
    std::optional<double> number(const std::string& key, Need need) const {
        const nlohmann::json* v = get(key, need);
        if (!v) return std::nullopt;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            fail(key, key + " must be a number");
            return std::nullopt;
        }
        return v->get<double>();
    }
    // Two finite numbers, [a, b]; `form` names them in the message ("[x, y]").
    std::optional<std::pair<double, double>> pair(const std::string& key, Need need, std::string_view form) const {
        const nlohmann::json* v = get(key, need);
        if (!v) return std::nullopt;
        if (std::optional<std::pair<double, double>> p = asPair(*v)) return p;
        fail(key, "expected " + std::string(form));
        return std::nullopt;
    }
    // A string that must be one of the names of `options`.
    template <typename E>
    std::optional<E> choice(const std::string& key, Need need,
                            const std::vector<std::pair<std::string_view, E>>& options) const {
        const nlohmann::json* v = get(key, need);
        if (!v) return std::nullopt;
        std::string list;
        for (const auto& [name, value] : options) {
            if (v->is_string() && v->get_ref<const std::string&>() == name) return value;
            list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        fail(key, key + " must be one of " + list);
        return std::nullopt;
    }
    const nlohmann::json* array(const std::string& key, Need need) const { return typed(key, need, false); }
    const nlohmann::json* object(const std::string& key, Need need) const { return typed(key, need, true); }

    static std::optional<std::pair<double, double>> asPair(const nlohmann::json& v) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
        double a = v[0].get<double>(), b = v[1].get<double>();
        if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
        return std::pair{a, b};
    }

private:
    static std::string range(int min, int max) {
        if (max == 1 << 30) return "of at least " + std::to_string(min);
        return "from " + std::to_string(min) + " to " + std::to_string(max);
    }
    const nlohmann::json* typed(const std::string& key, Need need, bool object) const {
        const nlohmann::json* v = get(key, need);
        if (!v) return nullptr;
        if (object ? v->is_object() : v->is_array()) return v;
        fail(key, key + (object ? " must be an object" : " must be an array"));
        return nullptr;
    }

    JsonReader& r_;
    const nlohmann::json& j_;
    JsonPointer at_;
};

// Parses a whole JSON document. A syntax error is one `Error` at
// "FILE:LINE:COLUMN" (`file` as the caller names it, LINE and COLUMN counted from
// 1, the column in bytes) of the byte where the parser stopped, saying what it
// expected there.
inline ErrorOr<nlohmann::json> parseJsonDocument(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts the bytes read, the offending one included (1-based).
        std::size_t at = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
        std::size_t newline = text.substr(0, at).rfind('\n');
        std::size_t column = at - (newline == std::string_view::npos ? 0 : newline + 1) + 1;
        // nlohmann's text: "[json.exception.parse_error.101] parse error at line L, column C: WHAT".
        std::string what = e.what();
        std::size_t colon = what.find(": ", what.find("column"));
        if (colon != std::string::npos) what = what.substr(colon + 2);
        return Error{file + ":" + std::to_string(line) + ":" + std::to_string(column), "not valid JSON: " + what};
    } catch (const nlohmann::json::exception& e) {
        // A number past a double's range (1e400) is no syntax error and has no
        // position: nlohmann throws out_of_range, which is one error of the file.
        std::string what = e.what();
        std::size_t tag = what.find("] ");
        if (tag != std::string::npos) what = what.substr(tag + 2);
        return Error{file, "not valid JSON: " + what};
    }
}

}  // namespace lesson
