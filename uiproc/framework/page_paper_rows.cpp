/*
 * Hands out the paper lists and row counts held in a context's page state; the pointers are the
 * state's own, so callers must not free them.
 */
#include "uiproc/framework/page_paper_rows.h"

#include "common/page_context.h"

Cfg_PaperListRow* Cfg_GetPaperSizeList(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? state->pPaperList : nullptr;
}
int Cfg_GetPaperSizeListCount(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? state->nPaperListCount : 0;
}
Cfg_PaperListRow* Cfg_GetOutPaperSizeList(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? state->pOutPaperList : nullptr;
}
int Cfg_GetOutPaperSizeListCount(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? state->nOutPaperListCount : 0;
}
