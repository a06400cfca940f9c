// The Edit My Tab popup, in which the user arranges the My Tab items in two
// columns, and the icon push buttons it draws (the My Tab page draws its
// Edit button the same way). The context menu of an item is in
// mytab_menu.h.
#pragma once

#include "common/mytab_record.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/popups/mytab/mytab_services.h"

// The popup's template and the context menu of the dialog-template library.
#define TAB_MYTAB_EDIT_TEMPLATE UI_TEMPLATE_MYTAB_EDIT
#define TAB_MYTAB_MENU 900

// The Default button, of the My Tab page and of the popup.
#define TAB_MYTAB_DEFAULT 1032
// Controls of the Edit My Tab popup (820).
#define TAB_EDIT_ITEM_LIST 822
#define TAB_EDIT_LEFT_LIST 824
#define TAB_EDIT_RIGHT_LIST 826
#define TAB_EDIT_ADD_LEFT 827
#define TAB_EDIT_ADD_RIGHT 828
#define TAB_EDIT_DELETE 829
#define TAB_EDIT_UP 830
#define TAB_EDIT_DOWN 831
#define TAB_EDIT_OTHER_COLUMN 838
#define TAB_EDIT_PAGE_TABS 843
#define TAB_EDIT_COLUMN_TABS 844
#define TAB_EDIT_ITEM_FRAME 851
#define TAB_EDIT_COLUMN_FRAME 852
// Commands of the context menu (900).
#define TAB_MENU_HELP 901
#define TAB_MENU_LEFT 902
#define TAB_MENU_RIGHT 903
#define TAB_MENU_UP 904
#define TAB_MENU_DOWN 905
#define TAB_MENU_DELETE 906

// What the popup asks of the My Tab page that opens it.
struct Tab_MyTabPageHooks {
  // The page's help table, with which the popup answers help requests.
  const Tab_HelpPair* Help;
  // The standard pages that give items, in My Tab's order: the first
  // display rows of their tables name the items and the page tabs.
  const Tab_MyTabPageRow* Pages;
  // Builds the sheet's filtered item table and an empty arrangement buffer
  // into record (the popup's Default button fills one with the model's
  // arrangement); FALSE when memory runs out.
  BOOL (*BuildItemTable)(const void* context, Tab_MyTabRecord* record);
  // Frees what BuildItemTable made.
  void (*FreeItems)(Tab_MyTabRecord* record);
};

// Runs the popup over page with the page's hooks (context: the page's own
// when null). 1 when the user chose OK (the arrangement is then stored and
// the page rebuilds its items), else 0; 0 without hooks.
int Tab_OpenEditMyTab(HWND page, const void* context, const Tab_MyTabPageHooks* hooks);
INT_PTR CALLBACK Tab_EditMyTabDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The two drawings of an icon push button.
void Tab_DrawOwnerIconButton(HWND dialog, int controlId, const DRAWITEMSTRUCT* item, int iconId);
void Tab_DrawIconButton(const NMCUSTOMDRAW* draw, int x, int y, int iconId);
// The label of an item (the first display row of the standard pages that
// names it, ampersands left out, three labels completed); 0 when it has
// none.
int Tab_GetMyTabItemLabel(const Tab_MyTabPageRow* pages, int itemId, LPWSTR text, int capacity);
