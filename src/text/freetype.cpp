/*
 * Holds the shared FreeType handle in a function-local static.
 */
#include "text/freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace lesson::text {

FT_Library freeType() {
    // Concurrent first calls still run this initialiser only once.
    static const FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

}  // namespace lesson::text
