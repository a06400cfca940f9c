/*
 * Fills and checks the block an opener hands to a popup, and tags popup windows through their user
 * data. Ui_PopupParamInit must come first: it wipes the block and sets the count that bounds item
 * access. A receiver passes its untyped pointer through Ui_PopupParamCheck before using the
 * contents. Items and data are kept as bare pointers, so the opener must keep their targets alive.
 */
#include "uiproc/framework/popup_param.h"

#include <cstring>

namespace {
bool IndexInUse(const Ui_PopupParam* block, DWORD index) {
  return index < UI_POPUP_PARAM_ITEMS && index < block->Count;
}
}  // namespace

int Ui_PopupParamInit(Ui_PopupParam* block, DWORD kind, DWORD count) {
  if (!block || kind == 0 || count == 0 || count > UI_POPUP_PARAM_ITEMS) return 0;
  std::memset(block, 0, sizeof *block);
  block->Marker = UI_POPUP_PARAM_MARKER;
  block->Kind = kind;
  block->Count = count;
  return 1;
}

int Ui_PopupParamSetData(Ui_PopupParam* block, DWORD dataId, void* data) {
  if (!block || dataId == 0 || !data) return 0;
  block->DataId = dataId;
  block->Data = data;
  return 1;
}

int Ui_PopupParamSetItem(Ui_PopupParam* block, DWORD index, void* item) {
  if (!block || !item || !IndexInUse(block, index)) return 0;
  block->Items[index] = item;
  return 1;
}

void* Ui_PopupParamGetItem(const Ui_PopupParam* block, DWORD index) {
  // An index in use whose item was not set also gives null, because the block starts zeroed.
  if (!block || !IndexInUse(block, index)) return nullptr;
  return block->Items[index];
}

void* Ui_PopupParamGetData(const Ui_PopupParam* block, DWORD dataId) {
  if (!block || (dataId != 0 && dataId != block->DataId)) return nullptr;
  return block->Data;
}

Ui_PopupParam* Ui_PopupParamCheck(void* block, DWORD kind) {
  auto* param = static_cast<Ui_PopupParam*>(block);
  if (!param || param->Marker != UI_POPUP_PARAM_MARKER || param->Kind == 0 || param->Count == 0 ||
      param->Count > UI_POPUP_PARAM_ITEMS)
    return nullptr;
  if (kind != 0 && kind != param->Kind) return nullptr;
  return param;
}

void Ui_SetWindowUserData(HWND window, LONG_PTR value) {
  SetWindowLongPtrW(window, GWL_USERDATA, value);
}

// Occupies the window's user data, so a marked window cannot keep another value there without
// losing the mark.
void Ui_MarkPopupWindow(HWND window) {
  Ui_SetWindowUserData(window, static_cast<LONG_PTR>(UI_POPUP_PARAM_MARKER));
}

BOOL Ui_IsPopupWindow(HWND window) {
  return window &&
         GetWindowLongPtrW(window, GWL_USERDATA) == static_cast<LONG_PTR>(UI_POPUP_PARAM_MARKER);
}
