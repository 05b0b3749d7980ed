// Parameterised cases named by their own `name` field: the name generator each
// suite's instantiation passes, so every case runs and fails under its name.
#pragma once

#include <string>

namespace lesson::testing {

inline constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace lesson::testing
