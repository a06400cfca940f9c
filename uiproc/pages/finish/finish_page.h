// The Finish page: staple, punch, fold, trim and slit, crease, division
// finish, the finishing output tray and order, paper arrangement, tab paper
// ejection, upper load, tandem, ring and perfect binding, and the popups of
// their details. Its procedure is the export Prc_DocFinishingProc_T2
// (uiproc/pages/page_procs.h).
#pragma once

#include "platform/win_types.h"

// The refresh when the page becomes active and after its popups: the
// sheet-wide check, the lists filled, the settings shown, the enable
// states. Returns 0.
INT_PTR Tab_FinishRefresh(HWND page, const void* context);
// The enable states of the page's controls from the settings, the engine's
// locks and the user's permission. My Tab's child runs it for the copies of
// the page's controls.
void Tab_FinishUpdateControls(HWND page, const void* context);
