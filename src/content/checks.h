// The checks across records, once every class is read: what children name,
// instance names, typeface lists, classes that contain themselves, and what
// each behaviour relies on in its class. Each returns every fault it finds.
#pragma once

#include "base/error.h"
#include "content/model.h"

namespace lesson {

class BehaviourContracts;

// Every child names a known class; the args it gives are those its class's behaviour reads.
ErrorOr<void> checkChildren(const Lesson& lesson, const BehaviourContracts& behaviours);
// Text block names are unique (the over and down labels of a button may share one).
ErrorOr<void> checkBlockNames(const Lesson& lesson);
// A class lists exactly the typefaces its runs select.
ErrorOr<void> checkTypefaceLists(const Lesson& lesson);
// No class contains itself, directly or through others.
ErrorOr<void> checkNoSelfContainment(const Lesson& lesson);
// No two children of one clip share a name on a frame.
ErrorOr<void> checkDuplicateChildren(const Lesson& lesson);
// Every class with a behaviour has the scenes, frames and children it relies on.
ErrorOr<void> checkBehaviourNeeds(const Lesson& lesson, const BehaviourContracts& behaviours);

}  // namespace lesson
