#include "runtime/behaviour.h"

#include "base/json_reader.h"

namespace lesson {

ErrorOr<void> readNothing(const nlohmann::json& j) {
    JsonReader r;
    Fields f(r, j, JsonPointer(), "an object", {});
    return r.status();
}

void BehaviourRegistry::add(const std::string& name, BehaviourKind kind) {
    if (!kind.readParams) kind.readParams = readNothing;
    if (!kind.readArgs) kind.readArgs = readNothing;
    if (!kind.needs) kind.needs = [](const nlohmann::json&) { return Needs{}; };
    kinds_[name] = std::move(kind);
}

}  // namespace lesson
