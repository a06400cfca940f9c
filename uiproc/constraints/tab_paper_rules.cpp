/*
 * Walks the per-page list being edited and compares each tab row's output size with the one its
 * tab setting's paper maps to, gathering mismatches as bits.
 */
#include "uiproc/constraints/tab_paper_rules.h"

#include "common/device_config_record.h"
#include "common/per_page_list.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/framework/loaded_config.h"

int32_t Cst_TabPaperOutSize(int32_t tabPaperSize) {
  if (tabPaperSize == CST_TAB_PAPER_A4) return CST_OUT_SIZE_A4_TAB;
  if (tabPaperSize == CST_TAB_PAPER_LETTER) return CST_OUT_SIZE_LETTER_TAB;
  return 0;
}

int Cst_TabPaperSizeMismatch(const void* context) {
  (void)context;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const Pop_PerPageList* list = Cst_PerPageInputs()->CurrentList;
  if (!config || !config->PPS_OutPaperSize || !list || !list->pRows) return 0;
  const Pop_TabSetting* settings[2] = {&list->Head.TabSetting1, &list->Head.TabSetting2};
  int types = 0;
  const uint32_t rows =
      list->Head.nRowCount < POP_PER_PAGE_ROWS_MAX ? list->Head.nRowCount : POP_PER_PAGE_ROWS_MAX;
  for (uint32_t i = 0; i < rows; ++i) {
    const Pop_PerPageRow& row = list->pRows[i];
    // Other values are skipped, as they would index outside the two settings.
    if (row.fgUseTabPaper != 1 && row.fgUseTabPaper != 2) continue;
    const int32_t wanted = Cst_TabPaperOutSize(settings[row.fgUseTabPaper - 1]->nPaperCode);
    // A row using tab 2 with paper 9 but output size 499 wants 500, so it adds 1 << 1 = 2; a
    // wanted size of 0 never counts.
    if (wanted && row.nOutPaperSize != wanted) types |= 1 << (row.fgUseTabPaper - 1);
  }
  return types;
}
