/*
 * Finds the Routes side of the stage root's behaviour through dynamic_cast.
 */
#include "paging/routes.h"

#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

Routes* routesOf(const Stage& stage) { return dynamic_cast<Routes*>(stage.root().behaviour()); }

}  // namespace lesson
