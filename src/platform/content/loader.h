// Loading the lesson: every content file of the store read by the content
// reader, what each record refers to resolved (artwork, sounds, included
// timelines, typefaces, behaviours and their params), then the checks across
// records. Every error found is reported, each "content/FILE#/pointer: what".
#pragma once

#include <memory>

#include "base/error.h"
#include "platform/content/model.h"

namespace lesson {

class AssetStore;
class BehaviourRegistry;

ErrorOr<std::unique_ptr<Lesson>> loadLesson(const AssetStore& store, const BehaviourRegistry& behaviours);

}  // namespace lesson
