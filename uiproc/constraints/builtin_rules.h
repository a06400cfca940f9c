// The rule functions built into the engine beside the rule file: locks and
// stop icons, the per-page lists, the layout, device-option and fixed
// deferred-value rules. The main pass calls them in its order.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/framework/stop_icon_table.h"

// A value a rule function wants written once the user agreed: a list ends
// at control id 0. Item index -1 names no item.
struct Cst_DeferredValue {
  int32_t ControlId;
  void* Setting;
  int32_t WidthCode;
  int32_t Value;
  int32_t ItemIndex;
};

// Locks and stop icons of the rule file's lock and stop-icon actions.
void Cst_UpdateLocksAndStopIcons(HWND dialog, int32_t changedControl, int deviceSheet,
                                 UiKit_StopIconRow* table);
// The stop-icon texts, then every icon of the dialog placed with its tip.
void Cst_RefreshStopIcons(HWND dialog, HWND tipWindow, int32_t changedControl, int deviceSheet,
                          UiKit_StopIconRow* table);
// The per-page lists run through the rules; 1 when a row changed in a way
// the user must be told.
int Cst_CheckPerPageLists(HWND dialog, int32_t changedControl, int interactive);
// The layout rules; with checking set they add the forbid text and answer
// whether they found a forbidden state, else they mark options.
int Cst_CheckLayoutRules(HWND dialog, int32_t changedControl, WCHAR* text, int textChars,
                         int checking);
// The device-option rules: 1 when show-messages is on and a text was added
// to the question; the deferred values they want come back in *list
// (LocalAlloc; the caller frees it).
int Cst_CheckDeviceOptionRules(HWND dialog, int32_t changedControl, Cst_DeferredValue** list,
                               WCHAR* text, int textChars, int showMessages, int* hasRows);
// The fixed deferred-value rules (envelope fusing unit and others).
int Cst_CollectDeferredValues(HWND dialog, int32_t changedControl, Cst_DeferredValue** list,
                              WCHAR* text, int textChars, int showMessages, int* hasRows);
