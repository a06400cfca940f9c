// The My Tab page: a page on which the user collects items of the other
// document pages in two columns. The items live in a child dialog laid
// over the page's item area; the child copies the items' controls out of
// the standard pages' templates (keeping their ids) and runs the standard
// page procedures on itself, message by message. The Edit My Tab popup and
// the context menu change the arrangement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/mytab_record.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/popups/mytab/mytab_edit_popup.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/mytab/mytab_waiting_popup.h"

// Templates of the dialog-template library (the Edit My Tab popup and the
// context menu: uiproc/popups/mytab/mytab_edit_popup.h; the wait dialog:
// uiproc/popups/mytab/mytab_waiting_popup.h).
#define TAB_MYTAB_CHILD_TEMPLATE 802

// Controls of the page (800); its Default button is TAB_MYTAB_DEFAULT.
#define TAB_MYTAB_EDIT_BUTTON 811
#define TAB_MYTAB_SCROLL_BAR 836
#define TAB_MYTAB_PLACEHOLDER 1878
#define TAB_MYTAB_TOP_SEPARATOR 1069
#define TAB_MYTAB_FONT_SOURCE 1131
#define TAB_MYTAB_DEFAULT_PAPER 3150
#define TAB_MYTAB_ENTRY_SELECT 3010
// Controls of the child (802).
#define TAB_MYTAB_COLUMN_LINE 1135
#define TAB_MYTAB_GUIDE_BOX 812
#define TAB_MYTAB_GUIDE_MORE 813
#define TAB_MYTAB_GUIDE_HIDE 814
#define TAB_MYTAB_GUIDE_ICON 815
#define TAB_MYTAB_GUIDE_TEXT 816

// The layout, in dialog units.
#define TAB_MYTAB_AREA_HEIGHT 256
#define TAB_MYTAB_ITEM_GAP 4

// Marks written over the class field of each item of a copied template:
// the class code, then the flags.
#define TAB_CLASS_BUTTON 0x80
#define TAB_CLASS_EDIT 0x81
#define TAB_CLASS_STATIC 0x82
#define TAB_CLASS_LISTBOX 0x83
#define TAB_CLASS_SCROLLBAR 0x84
#define TAB_CLASS_COMBOBOX 0x85
#define TAB_CLASS_UPDOWN 144
#define TAB_CLASS_TRACKBAR 145
#define TAB_CLASS_PROGRESS 146
#define TAB_CLASS_STATUSBAR 147
#define TAB_CLASS_HOTKEY 148
#define TAB_ITEM_LEADING 1u  // the leading control of an arranged item
#define TAB_ITEM_RIGHT 2u    // in the right column (or not arranged)
struct Tab_MyTabItemMark {
  WORD ClassCode;
  WORD Flags;
};

// Private copies of the contributing pages' templates, in page-list order
// (Tab_MyTabRecord::pTemplates).
struct Tab_MyTabTemplates {
  DWORD Count;
  BYTE* Copies[TAB_MYTAB_PAGE_COUNT];
  DWORD Sizes[TAB_MYTAB_PAGE_COUNT];
};

// ---- exported procedures ----
DLLEXPORT INT_PTR CALLBACK Prc_DocMyTabChildProc(HWND child, UINT message, WPARAM wParam,
                                                 LPARAM lParam);

// ---- the page ----
// Creates the child (create), rebuilds its items in place (rebuild) or
// destroys it (neither).
void Tab_RebuildMyTabChild(HWND page, const void* context, BOOL rebuild, BOOL create);
// The sheet's filtered item table, once per record: the model's items that
// are available, pages left empty dropped; the arrangement buffer, the
// template list and the page list are made beside it. FALSE when memory
// runs out.
BOOL Tab_BuildMyTabItemTable(const void* context, Tab_MyTabRecord* record);
// Frees the copied controls and templates; unless a rebuild is pending also
// the tables and buffers of the record.
void Tab_FreeMyTabItems(Tab_MyTabRecord* record);
// The layout engine: creates the controls of the list in the child.
void Tab_CreateMyTabControls(const void* context, Tab_MyTabControlList* list, HWND child);
// The scroll bar after the child's set-up.
void Tab_SetUpMyTabScroll(HWND page, Tab_MyTabRecord* record);
// Scrolls the item area to position (pixels, clamped).
void Tab_ScrollMyTab(HWND page, HWND scrollBar, Tab_MyTabRecord* record, int position);

// ---- the child ----
// Runs the contributing pages' procedures for one message on the child;
// the result of the last one called, 0 without a page list.
INT_PTR Tab_RouteToMyTabPages(HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                              const void* context);
// Picks the contributing pages, copies their templates, builds the control
// list and lays the controls out.
void Tab_LoadMyTabPages(HWND child, const void* context);
// The item of itemId in a filtered item table: its first control id, its
// page's group id and the number of its control ids; false when the table
// has no such item.
bool Tab_FindMyTabItem(const int32_t* table, int32_t itemId, const int32_t** first, int32_t* group,
                       size_t* count);
// Marks the items of the copied templates and links the control list to
// them.
void Tab_PrepareMyTabTemplates(Tab_MyTabRecord* record);
LRESULT CALLBACK Tab_MyTabItemHostProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// Every page's update of enable states on the child.
void Tab_UpdateMyTabPages(HWND child, const void* context);
// The child's help table (pairs ended by 0), null when none.
const Tab_HelpPair* Tab_GetMyTabChildHelp(const void* context);

// ---- what the page hands the Edit My Tab popup ----
// The seven standard pages in My Tab's order (their group ids in the order
// of Tab_MyTabPageIndex), then a zero row.
const Tab_MyTabPageRow* Tab_GetMyTabPageRows(void);
// The My Tab page's help table (also the popup's).
const Tab_HelpPair* Tab_GetMyTabPageHelp(void);
// The page's hooks for Tab_OpenEditMyTab.
const Tab_MyTabPageHooks* Tab_GetMyTabPageHooks(void);
