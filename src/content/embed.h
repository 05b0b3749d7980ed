// Writes the assembly and the index that embed a set of assets into the binary.
#pragma once

#include <string>

#include "base/error.h"
#include "base/assets.h"

namespace lesson {

// Whether the running lesson reads the asset: not the content's documentation
// (`.md`), nor the authoring data only the generators read (the viewers' texts).
// Those stay out of the binary. (The answer key is read: the handout's answer sheet.)
bool readByTheLesson(const AssetStore& store, const std::string& path);

// Copies every asset of `store` the lesson reads into `outDir` (as `blobs/NNNN.bin`) and writes
// `assets.S` (one .incbin per asset, so the binary grows by the files' own size)
// and `assets_table.cpp` (the path index behind embeddedAssets()).
ErrorOr<void> writeEmbedding(const AssetStore& store, const std::string& outDir);

}  // namespace lesson
