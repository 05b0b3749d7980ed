// The process's one FreeType library, on which every face is opened: the
// typefaces that layout and drawing use, and the ink checker's own copies.
#pragma once

typedef struct FT_LibraryRec_* FT_Library;

namespace lesson::text {

// Made on first use and never torn down: faces opened on it may outlive the
// objects that opened them (cairo keeps recently used fonts). Null when
// FreeType cannot start, and every later call says the same.
FT_Library freeType();

}  // namespace lesson::text
