// Stand-ins of the rendering core: ordinary definitions of the functions
// whose bodies are not written yet, each doing the least its callers need.
// Each goes in the commit that builds it (the tree test StandIns fails
// while a stand-in and its real definition both exist).
//
// - DrvEscape: no escape is understood.
// - The sheet-feed rule: no side fed turned.
#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/driver_entry.h"
#include "render/core/page_ops.h"
#include "render/device/pdev.h"

namespace {

Rdr_Pdev* RecordOf(DHPDEV dhpdev) {
  if (!Rdr_IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<Rdr_Pdev*>(dhpdev);
}

Rdr_Pdev* RecordOf(SURFOBJ* surface) {
  return RecordOf(surface != nullptr ? surface->dhpdev : nullptr);
}

}  // namespace

// ---- escapes: none understood yet ----
ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                       PVOID out) {
  (void)escape;
  (void)inSize;
  (void)in;
  (void)outSize;
  (void)out;
  RecordOf(surface);
  return 0;
}

// ---- the sheet-feed rule ----

int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block) {
  (void)skip;
  (void)orientation;
  (void)block;
  return 0;
}
