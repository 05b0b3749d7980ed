// Named run styles (content/text/styles.json): defaults for run fields, so a
// run names a style instead of repeating its family, size, colour and so on.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/json_reader.h"
#include "text/block.h"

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

// The fields a run or a style may set.
#define LESSON_RUN_FIELDS "family", "weight", "size", "color", "lineHeight", "baselineShift", "locale"

// Reads the style-able fields of the run or style `f` into `out`; a bad value
// is an error of `f`'s reader at the field.
void readRunFields(const Fields& f, RunFields& out);

class Styles {
public:
    // Reads {"styles": {"name": {fields}}}; errors point into that document.
    static ErrorOr<Styles> parse(const nlohmann::json& j);

    const RunFields* find(const std::string& name) const;

private:
    std::map<std::string, RunFields, std::less<>> styles_;
};

}  // namespace lesson::text
