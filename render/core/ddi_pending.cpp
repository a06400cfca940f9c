// The DDI escape entry, whose body belongs to the escape code that is not
// built yet: a valid record is required and no escape is understood. The
// body is weak: the owner's definition replaces it as soon as it is built
// in.
#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/driver_entry.h"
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
__attribute__((weak)) ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in,
                                             ULONG outSize, PVOID out) {
  (void)escape;
  (void)inSize;
  (void)in;
  (void)outSize;
  (void)out;
  RecordOf(surface);
  return 0;
}
