#include "uiproc/framework/device_paper_block.h"

namespace {
// Pages run on the property sheet's one thread, so the block needs no lock.
Cfg_DevicePaperData g_devicePapers;
}  // namespace

int Ui_ReadCustomPaperData(HANDLE printer, Cfg_DevicePaperData* block) {
  if (!printer || !block) return -1;
  return Cfg_ReadDevicePaperData(printer, block) ? 0 : -1;
}

Cfg_DevicePaperData* Ui_GetCustomPaperBlock(void) {
  return &g_devicePapers;
}
