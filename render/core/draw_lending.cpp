// What the rendering core lends the drawing side (render/draw/
// core_interface.h), handed down when the library is loaded, before any
// entry can be called.
#include "render/core/core_kit.h"
#include "render/core/coverage.h"
#include "render/core/page_extent.h"
#include "render/core/page_placement.h"
#include "render/core/realised_brush.h"
#include "render/draw/core_interface.h"

namespace {

const Draw_CoreServices kLent = {
    Rdr_GetNupMode,  Rdr_IsBookletMode,   Rdr_GetPageExtent, Rdr_GetZoomedPrintableSize,
    Rdr_GetFitScale, Rdr_IsDrawableBrush, Rdr_AddRectToList, Rdr_AddTextCoverageRect,
};

[[maybe_unused]] const bool kLentOnLoad = (Draw_LendCoreServices(&kLent), true);

}  // namespace
