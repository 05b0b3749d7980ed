// The build's checks of the picture viewers: every text, picture and arrow of a
// viewer lies inside its place (params "size") and, where the viewer stands, on
// the stage; no two texts shown together overlap, none covers an arrow; each
// label names an element of the viewer's artwork, its point lies inside that
// element's box, and its leader line crosses no other text and no arrow.
#pragma once

#include <string>
#include <vector>

namespace lesson {

struct Lesson;
class AssetStore;

// Appends one message per fault ("content/file#/pointer: what is wrong").
void checkViewers(const Lesson& lesson, const AssetStore& store, std::vector<std::string>& errors);

}  // namespace lesson
