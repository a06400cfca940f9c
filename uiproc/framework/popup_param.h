// The parameter block of a popup that runs outside a property sheet (at
// print time, for one), and the mark such a popup window carries.
//
// The block lives in the opener's memory for the duration of the popup and
// never leaves the process, so it keeps its natural layout.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

#define UI_POPUP_PARAM_MARKER 0x504F5050u  // the characters "PPOP"
#define UI_POPUP_PARAM_ITEMS 10

struct Ui_PopupParam {
  DWORD Marker;  // UI_POPUP_PARAM_MARKER
  DWORD Kind;    // non-zero, chosen by the opener
  DWORD DataId;  // identifies Data
  void* Data;    // the opener's data
  DWORD Count;   // items in use, 1 to 10
  void* Items[UI_POPUP_PARAM_ITEMS];
};

// Clears the block and sets marker, kind and count; 0 for a null block, a
// kind of 0 or a count outside 1..10.
int Ui_PopupParamInit(Ui_PopupParam* block, DWORD kind, DWORD count);
// 0 for a null block, a data id of 0 or null data.
int Ui_PopupParamSetData(Ui_PopupParam* block, DWORD dataId, void* data);
// 0 for a null block, a null item or an index not below the count.
int Ui_PopupParamSetItem(Ui_PopupParam* block, DWORD index, void* item);
// The item, or null for an index not below the count.
void* Ui_PopupParamGetItem(const Ui_PopupParam* block, DWORD index);
// The data when dataId is 0 or the block's own; null otherwise.
void* Ui_PopupParamGetData(const Ui_PopupParam* block, DWORD dataId);
// The block when it carries the marker, a kind and a count (count within
// 1..10) and kind is 0 or its own; null otherwise.
Ui_PopupParam* Ui_PopupParamCheck(void* block, DWORD kind);

void Ui_SetWindowUserData(HWND window, LONG_PTR value);
void Ui_MarkPopupWindow(HWND window);
BOOL Ui_IsPopupWindow(HWND window);
