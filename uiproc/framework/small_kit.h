// Small pieces every page and popup uses: whether a dialog has a control, a
// wait cursor that nests, a list of pointers, the mark image list of the
// list views, the duplex texts of the common option items, the tooltips of
// the property sheet's tabs, and the display-font check of a watermark.
// The font lookup by face is shared with the rendering core
// (common/font_lookup.h).
#pragma once

#include <cstdint>

#include "common/font_lookup.h"
#include "common/oemdev.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

// ---- controls and texts ----
// True when the dialog has a window with that id: one procedure serves
// templates with and without a control.
BOOL UiKit_HasControl(HWND dialog, int id);
// True when count is above 0, text is not null and all count characters
// are blanks (code 32).
BOOL UiKit_IsAllBlanks(const WCHAR* text, int count);
// Strings 9015, 9016 and 9017 of the image library ("None",
// "DuplexNoTumble", "DuplexTumble") into buffer; the number of characters
// loaded. The context is not read.
int UiKit_LoadDuplexNoneText(const void* context, LPWSTR buffer, int capacity);
int UiKit_LoadDuplexNoTumbleText(const void* context, LPWSTR buffer, int capacity);
int UiKit_LoadDuplexTumbleText(const void* context, LPWSTR buffer, int capacity);
// A masked image list of three 15 x 15 marks cut from the vertical strips
// of bitmaps 10034 (images) and 10035 (masks) of the image library; empty
// when a bitmap is missing. The caller owns it.
HIMAGELIST UiKit_CreateMarkImageList(void);

// ---- wait cursor ----
// Shows the system's wait cursor while work is under way; steps nest. The
// cursor shown before the first step comes back when the count returns to
// 0 and when the object goes with steps still open.
class UiKit_WaitCursor {
 public:
  UiKit_WaitCursor();
  virtual ~UiKit_WaitCursor();
  UiKit_WaitCursor(const UiKit_WaitCursor&) = delete;
  UiKit_WaitCursor& operator=(const UiKit_WaitCursor&) = delete;

  int32_t nCount;
  HCURSOR hSaved;
  HCURSOR hWait;
};
// count += delta. At 0 or below the count is 0 and the saved cursor is
// shown again; above 0 the wait cursor is shown, and a positive step from 0
// (whatever its size) keeps the cursor it replaced.
void UiKit_WaitCursorStep(UiKit_WaitCursor* cursor, int delta);

// ---- pointer list ----
struct UiKit_PtrNode {
  void* pointer;
  UiKit_PtrNode* next;
};
class UiKit_PtrList {
 public:
  UiKit_PtrList();
  virtual ~UiKit_PtrList();
  UiKit_PtrList(const UiKit_PtrList&) = delete;
  UiKit_PtrList& operator=(const UiKit_PtrList&) = delete;

  UiKit_PtrNode* head;
  UiKit_PtrNode* tail;
};
void UiKit_PtrListClear(UiKit_PtrList* list);
UiKit_PtrNode* UiKit_PtrListFind(UiKit_PtrList* list, const void* pointer);
// Appends a node at the tail unless the pointer is in the list already.
void UiKit_PtrListAddUnique(UiKit_PtrList* list, void* pointer);
// The library's list of the option records that a rule enabled during the
// constraint engine's current pass; it lives as long as the library.
UiKit_PtrList* UiKit_GetEnabledOptionList(void);

// ---- display font of a watermark ----
// When the record's face is not installed for the display, the name
// becomes "Arial". Nothing for a null record.
void Ui_ResolveDisplayFont(Tab_WatermarkRecord* record);

// ---- tab tooltips ----
// The tip of the tab whose title is the tab item's text (at most 255
// characters, exact), or null; also null for a negative index.
const WCHAR* UiKit_GetTabTipText(const void* unused, HWND tabControl, int index);
// One tool per tab item with a tip: the tab control, the item index as id,
// the item's rectangle, the tip text.
void UiKit_AddTabTips(HWND tabControl);
// A sub-handler every page procedure calls with every message: on
// WM_INITDIALOG, when the sheet's tab control has no tooltip window yet, it
// gets one (owned by the sheet, always shown, no prefix; no initial delay,
// 30 seconds on screen, 1,024 pixels wide) holding the tab tips.
void UiKit_InstallTabTips(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The first sub-handler of every page procedure; it leaves the message alone.
void UiKit_TabPreHandler(HWND page, UINT message, WPARAM wParam, const void* context);
