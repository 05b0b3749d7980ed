// The registry of every behaviour the lesson content may name. The shell knows
// the subsystems; the content checker, the program and the tests pass this
// registry to the loader, and the stage makes behaviours from the one that
// checked the content.
#pragma once

#include "runtime/behaviour.h"

namespace lesson {

const BehaviourRegistry& lessonBehaviours();

}  // namespace lesson
