#include "runtime/behaviour.h"

namespace lesson {

void BehaviourRegistry::add(const std::string& name, BehaviourKind kind) {
    if (!kind.readParams) kind.readParams = readNothing;
    if (!kind.readArgs) kind.readArgs = readNothing;
    if (!kind.needs) kind.needs = [](const nlohmann::json&) { return Needs{}; };
    kinds_[name] = std::move(kind);
}

}  // namespace lesson
