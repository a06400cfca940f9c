// Stand-ins of the rendering core: ordinary definitions of the functions
// whose bodies are not written yet, each doing the least its callers need.
//
// - Rdr_AddRectToList: the coverage list is not kept; nothing is recorded.
#include "render/core/coverage.h"

int Rdr_AddRectToList(Rdr_Pdev* pdev, const RECTL* rect) {
  (void)pdev;
  (void)rect;
  return 0;
}
