// Writing a file the user named (a screenshot, an exported handout) without
// ever harming what stands at that name: only a regular file is replaced, and
// only whole. A device, a FIFO, a socket or a directory there is refused and
// left as it was; a symbolic link is followed and the file it leads to is
// replaced, in that file's own directory, so the link stays a link. The new
// content goes to a temporary file beside the file it replaces and is renamed
// over it once complete: a failed write (a full disk, a read-only place)
// leaves no partial file and whatever stood there before.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "base/error.h"

namespace lesson {

// Writes the content into `out`; false on failure, with errno telling why
// when it can.
using ContentWriter = std::function<bool(std::FILE* out)>;

// Every error is one line that starts with `cannot write "PATH"`, PATH as
// the caller gave it, and says what failed.
ErrorOr<void> writeFileReplacing(const std::string& path, const ContentWriter& write);

}  // namespace lesson
