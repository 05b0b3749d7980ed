// Writes the assembly and the index that embed a set of assets into the binary.
#pragma once

#include <string>

#include "base/error.h"
#include "base/assets.h"

namespace lesson {

// Copies every asset of `store` into `outDir` (as `blobs/NNNN.bin`) and writes
// `assets.S` (one .incbin per asset, so the binary grows by the files' own size)
// and `assets_table.cpp` (the path index behind embeddedAssets()).
ErrorOr<void> writeEmbedding(const AssetStore& store, const std::string& outDir);

}  // namespace lesson
