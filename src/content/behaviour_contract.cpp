/*
 * Accepts an object without fields and reports anything else as errors; the params variant turns
 * success into a null params pointer.
 */
#include "content/behaviour_contract.h"

#include "base/json_reader.h"

namespace lesson {

ErrorOr<void> readNothing(const nlohmann::json& j) {
    JsonReader r;
    Fields f(r, j, JsonPointer(), "an object", {});
    return r.status();
}

ReadParams readNoParams(const nlohmann::json& j) {
    ErrorOr<void> read = readNothing(j);
    if (read.isError()) return read.releaseErrors();
    return std::shared_ptr<const BehaviourParams>();
}

}  // namespace lesson
