/*
 * Remembers the paper lists a page supplies and points the two paper size items at them. Only the
 * pointers are kept, so a list must stay alive until it is replaced here. The getters return what
 * was last set, null included, and not the table an item falls back to.
 */
#include "uiproc/constraints/paper_item_lists.h"

#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/loaded_config.h"

namespace {
const void* g_paperSizeList = nullptr;
const void* g_outPaperSizeList = nullptr;

void Give(Cst_KnownItem which, const void* list, const void* modelList) {
  Cst_Item* items = Cst_GetItems();
  const int32_t index = Cst_KnownItemIndex(which);
  if (!items || index < 0) return;
  items[index].Options = static_cast<BYTE*>(const_cast<void*>(list ? list : modelList));
}
}  // namespace

const void* Cst_GetPaperSizeItemList(void) {
  return g_paperSizeList;
}
const void* Cst_GetOutPaperSizeItemList(void) {
  return g_outPaperSizeList;
}
void Cst_SetPaperItemLists(const void* paperSizeList, const void* outPaperSizeList) {
  g_paperSizeList = paperSizeList;
  g_outPaperSizeList = outPaperSizeList;
  // Without items there is nothing to point, so the configuration is not asked for; the lists are
  // still kept.
  const Cfg_DeviceConfig* config = Cst_GetItems() ? Ui_GetDeviceConfig() : nullptr;
  Give(CST_KNOWN_PAPER_SIZE, paperSizeList, config ? config->PaperSize : nullptr);
  Give(CST_KNOWN_OUT_PAPER_SIZE, outPaperSizeList, config ? config->OutPaperSize : nullptr);
}
