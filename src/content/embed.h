// Writes the assembly and the index that embed a set of assets into the binary.
#pragma once

#include <string>

#include "base/error.h"
#include "base/assets.h"

namespace lesson {

// Whether the asset goes into the binary: not the content's documentation
// (`.md`), nor the authoring data only the generators read (the viewers' texts).
// The lesson itself reads its records only from the compiled image; the JSON
// records stay beside it for the tests and tools that load the lesson from them.
bool readByTheLesson(const AssetStore& store, const std::string& path);

// Copies every asset of `store` the lesson reads into `outDir` (as `blobs/NNNN.bin`) and writes
// `assets.S` (one .incbin per asset, so the binary grows by the files' own size)
// and `assets_table.cpp` (the path index behind embeddedAssets()).
ErrorOr<void> writeEmbedding(const AssetStore& store, const std::string& outDir);

}  // namespace lesson
