/*
 * Keeps the one process-wide popup record; the per-page accessors return pointers into the live
 * data, not copies, so a write changes what the rules read next.
 */
#include "uiproc/constraints/popup_inputs.h"

namespace {
Cst_PopupInputs g_inputs;
}

Cst_PopupInputs* Cst_GetPopupInputs(void) {
  return &g_inputs;
}

Pop_PerPagePopupState* Cst_PerPageInputs(void) {
  return &g_inputs.PerPage;
}

// Row 3 is pRows[2]; row 0 or one past nRowCount gives null.
Pop_PerPageRow* Cst_CurrentPerPageRow(void) {
  const Pop_PerPagePopupState& state = g_inputs.PerPage;
  const Pop_PerPageList* list = state.CurrentList;
  if (!list || !list->pRows || state.CurrentRow < 1 ||
      static_cast<uint32_t>(state.CurrentRow) > list->Head.nRowCount)
    return nullptr;
  return &list->pRows[state.CurrentRow - 1];
}

int Cst_TrayPopupMode(void) {
  return g_inputs.TrayPopupMode.load();
}

const Pop_TrayMediaValues* Cst_DefaultPaperTrayMedia(void) {
  return g_inputs.DefaultPaperTrayMedia;
}
