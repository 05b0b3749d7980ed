/*
 * Stores behaviour kinds by name, with defaults standing in for readers and needs left empty.
 */
#include "runtime/behaviour.h"

namespace lesson {

void BehaviourRegistry::add(const std::string& name, BehaviourKind kind) {
    if (!kind.readParams) kind.readParams = readNoParams;
    if (!kind.readArgs) kind.readArgs = readNothing;
    if (!kind.needs) kind.needs = [](const BehaviourParams*) { return Needs{}; };
    // A name added again replaces its earlier kind.
    kinds_[name] = std::move(kind);
}

}  // namespace lesson
