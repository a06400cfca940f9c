// The exported page procedures of the property pages, which the sheets of
// QUARTENC look up by name and My Tab runs on its copies of their controls.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

#define TAB_PAGE_PROC(name) \
  DLLEXPORT INT_PTR CALLBACK name(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
TAB_PAGE_PROC(Prc_DocMyTabProc);
TAB_PAGE_PROC(Prc_DocPaper1Proc);
TAB_PAGE_PROC(Prc_DocPaper2Proc);
TAB_PAGE_PROC(Prc_DocFinishingProc_T2);
TAB_PAGE_PROC(Prc_DocCoverPageProc_T3);
TAB_PAGE_PROC(Prc_DocWOProc);
TAB_PAGE_PROC(Prc_DocQualityMonoProc);
TAB_PAGE_PROC(Prc_DocOtherProc);
TAB_PAGE_PROC(Prc_PrnDeviceOptionProc);
TAB_PAGE_PROC(Prc_PrnSettingsProc);
#undef TAB_PAGE_PROC
