// The Cover Page: front and back covers with their print mode, tray and
// entry paper or paper profile, OHP interleaving, the per-page setting list
// in use, and the finisher's inserted (PI) covers with their trays and
// insert pages. Its procedure is the export Prc_DocCoverPageProc_T3
// (uiproc/pages/page_procs.h); its lists are in cover_lists.h.
#pragma once

#include "platform/win_types.h"

// The refresh when the page becomes active and after its popups: the
// sheet-wide check, the lists filled, the settings shown, the enable
// states. Returns 0.
INT_PTR Tab_CoverRefresh(HWND page, const void* context);
// The enable states of the page's controls from the settings, the engine's
// locks and the user's permission.
void Tab_CoverUpdateControls(HWND page, const void* context);
