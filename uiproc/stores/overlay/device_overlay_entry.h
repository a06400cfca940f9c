// The table of the overlays kept on the printer (overlays 1 to 100) that
// the sheet keeps in its page state: what the Overlay page fills from the
// printer's answer and the device overlay popups show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/page_context.h"
#include "common/page_state.h"
#include "platform/win_types.h"

#define TAB_DEVOVL_ENTRIES 100
#define TAB_DEVOVL_TEXT_CHARS 48

// One row of the device overlay table: row n - 1 shows overlay n.
struct Tab_DevOvlEntry {
  int32_t bValid;  // the printer reported this overlay
  WCHAR szName[TAB_DEVOVL_TEXT_CHARS];
  WCHAR szPaper[TAB_DEVOVL_TEXT_CHARS];
  WCHAR szOrientation[TAB_DEVOVL_TEXT_CHARS];
  WCHAR szColor[TAB_DEVOVL_TEXT_CHARS];
  WCHAR szDate[TAB_DEVOVL_TEXT_CHARS];
  WCHAR szResolution[TAB_DEVOVL_TEXT_CHARS];
};
static_assert(sizeof(Tab_DevOvlEntry) == 580 && offsetof(Tab_DevOvlEntry, szName) == 4);
static_assert(offsetof(Tab_DevOvlEntry, szPaper) == 100);
static_assert(offsetof(Tab_DevOvlEntry, szOrientation) == 196);
static_assert(offsetof(Tab_DevOvlEntry, szColor) == 292);
static_assert(offsetof(Tab_DevOvlEntry, szDate) == 388);
static_assert(offsetof(Tab_DevOvlEntry, szResolution) == 484);
static_assert(sizeof(Tab_DevOvlEntry) * TAB_DEVOVL_ENTRIES == UI_DEV_OVERLAY_TABLE_BYTES);

// The sheet's table (null without a page state).
inline Tab_DevOvlEntry* Tab_DevOvlTableOf(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? reinterpret_cast<Tab_DevOvlEntry*>(state->DevOverlayTable) : nullptr;
}
