// Named run styles (content/text/styles.json): defaults for run fields, so a
// run names a style instead of repeating its family, size, colour and so on.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "text/block.h"
#include "text/content_error.h"

namespace lesson::text {

// The style-able fields of a run, each possibly unset.
struct RunFields {
    std::optional<std::string> family;
    std::optional<Weight> weight;
    std::optional<double> size;
    std::optional<std::uint32_t> color;
    std::optional<double> lineHeight;
    std::optional<BaselineShift> shift;
    std::optional<std::string> locale;

    // Fields set in `over` replace those of this one.
    RunFields mergedWith(const RunFields& over) const;
};

// Reads one style-able field `key` of a run or style into `out`. Returns false
// with `err` (pointer `ptr`/key) for a bad value; `known` is cleared when `key`
// is not a run field at all.
bool readRunField(const std::string& key, const nlohmann::json& value, const std::string& ptr, RunFields& out,
                  bool& known, ContentError& err);

class Styles {
public:
    // Reads {"styles": {"name": {fields}}}; errors point into that document.
    static std::optional<Styles> parse(const nlohmann::json& j, ContentError& err);

    const RunFields* find(const std::string& name) const;

private:
    std::map<std::string, RunFields, std::less<>> styles_;
};

}  // namespace lesson::text
