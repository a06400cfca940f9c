// The kinds of property page the library makes, and the values each kind
// keeps in the sheet between its messages (Ui_PageState::PageValues, one
// set per kind), which the pages and the popups they open read.
#pragma once

#include "common/page_context.h"
#include "platform/win_types.h"

// Page ids: how the model hook, the preview pane, the hint panel and the
// constraint engine know a page.
#define TAB_PAGE_MYTAB 800
#define TAB_PAGE_BASICS 100
#define TAB_PAGE_LAYOUT 101
#define TAB_PAGE_FINISH 110
#define TAB_PAGE_COVER_PAGE 2288
#define TAB_PAGE_OVERLAY 104
#define TAB_PAGE_QUALITY 196
#define TAB_PAGE_OTHER 187
#define TAB_PAGE_CONFIGURE 156
#define TAB_PAGE_SETTINGS 157
#define TAB_PAGE_INITIALIZE 161
#define TAB_PAGE_VERSION 106

// Group ids (Tab_PageGroupId): the page's template id, and 161 for
// Initialize; the My Tab lists and menu know pages by them.
#define TAB_GROUP_BASICS 200
#define TAB_GROUP_LAYOUT 201
#define TAB_GROUP_FINISH 202
#define TAB_GROUP_COVER_PAGE 203
#define TAB_GROUP_OVERLAY 204
#define TAB_GROUP_QUALITY 205
#define TAB_GROUP_OTHER 206
// The hint groups of the Configure and Settings pages (no My Tab group).
#define TAB_GROUP_CONFIGURE 207
#define TAB_GROUP_SETTINGS 208
#define TAB_GROUP_INITIALIZE 161
#define TAB_GROUP_NONE 0

enum Tab_PageKind {
  TAB_KIND_MYTAB,
  TAB_KIND_BASICS,
  TAB_KIND_LAYOUT,
  TAB_KIND_FINISH,
  TAB_KIND_COVER_PAGE,
  TAB_KIND_OVERLAY,
  TAB_KIND_QUALITY,
  TAB_KIND_OTHER,
  TAB_KIND_INITIALIZE,
  TAB_KIND_VERSION,
  TAB_KIND_CONFIGURE,
  TAB_KIND_SETTINGS,
};
static_assert(TAB_KIND_SETTINGS + 1 == UI_PAGE_KINDS);

// ---- the sheet's values of a page kind ----
Ui_PageKindValues* Tab_PageValuesOf(const void* context, Tab_PageKind kind);
// The page's tooltip window (null when none was made in this sheet).
HWND Tab_GetPageToolWnd(const void* context, Tab_PageKind kind);
BOOL Tab_IsPageRefreshing(const void* context, Tab_PageKind kind);
// The Enter-key guard of a drop list that opens a popup on selection: TRUE
// when this selection must neither open the popup nor run the check (the
// Enter key that closed the popup selected again).
BOOL Tab_EnterGuardSkips(const void* context, Tab_PageKind kind);
