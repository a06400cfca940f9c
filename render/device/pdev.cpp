// Allocation of device records with their live pointers.
#include "render/device/pdev.h"

#include <new>

#include "platform/win_base.h"
#include "platform/win_resource.h"

namespace {

// The record first, so that its address is the block's.
struct PdevBlock {
  Rdr_Pdev record;
  Rdr_PdevLive live;
};
// Rdr_FreePdev and Rdr_LiveOf cast a record's address straight to its block, which works only at
// offset 0.
static_assert(offsetof(PdevBlock, record) == 0);

}  // namespace

Rdr_Pdev* Rdr_AllocPdev(void) {
  // The empty parentheses zero the block, so slots and live pointers start out clear.
  PdevBlock* block = new (std::nothrow) PdevBlock();
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &block->record;
}

void Rdr_FreePdev(Rdr_Pdev* pdev) {
  // Frees the block alone; memory the live pointers refer to is not released here.
  delete reinterpret_cast<PdevBlock*>(pdev);
}

Rdr_PdevLive* Rdr_LiveOf(Rdr_Pdev* pdev) {
  // Reaches beyond the record, so a bare byte copy of one must not be passed.
  return &reinterpret_cast<PdevBlock*>(pdev)->live;
}

Udc_WorkDevMode* Rdr_GetSettings(Rdr_Pdev* pdev) {
  Udc_WorkDevMode* settings = Rdr_LiveOf(pdev)->pSettingsInUse;
  return settings != nullptr ? settings : &pdev->Settings;
}

OEMDEV* Rdr_GetPrivateSettings(Udc_WorkDevMode* settings) {
  return &settings->DevMode.oemPrivate;
}

PVOID Rdr_FindFontResource(Rdr_Pdev* pdev, int type, int id, ULONG* size) {
  HANDLE module = Rdr_LiveOf(pdev)->hFontModule;
  if (module == nullptr) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  // The engine takes id before type, the reverse of this function's parameters.
  return EngFindResource(module, id, type, size);
}
