// Stand-ins of the rendering core: ordinary definitions of the functions
// whose bodies are not written yet, each doing the least its callers need.
// Each goes in the commit that builds it (the tree test StandIns fails
// while a stand-in and its real definition both exist).
//
// - The sheet-feed rule: no side fed turned.
#include "render/core/page_ops.h"
#include "render/device/pdev.h"

// ---- the sheet-feed rule ----

int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block) {
  (void)skip;
  (void)orientation;
  (void)block;
  return 0;
}
