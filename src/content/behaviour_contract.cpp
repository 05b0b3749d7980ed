#include "content/behaviour_contract.h"

#include "base/json_reader.h"

namespace lesson {

ErrorOr<void> readNothing(const nlohmann::json& j) {
    JsonReader r;
    Fields f(r, j, JsonPointer(), "an object", {});
    return r.status();
}

}  // namespace lesson
