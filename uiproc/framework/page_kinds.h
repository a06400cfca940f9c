// The kinds of property page the library makes, and the values each kind
// keeps in the sheet between its messages (Ui_PageState::PageValues, one
// set per kind), which the pages and the popups they open read.
#pragma once

#include "common/page_context.h"
#include "platform/win_types.h"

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
