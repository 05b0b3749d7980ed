// Reads a text block's JSON form (content/README.md, "Text blocks") into the
// immutable BlockDesc model, with errors that name the JSON pointer of the field.
#pragma once

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "text/block.h"
#include "text/styles.h"

namespace lesson::text {

// The first error's place is a pointer relative to `j` (e.g. "/paragraphs/0/runs/1/color").
ErrorOr<BlockDesc> parseBlock(const nlohmann::json& j, const Styles& styles);

}  // namespace lesson::text
