// The exported page procedures of the property pages, which the sheets of
// QUARTENC look up by name and My Tab runs on its copies of their controls.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

DLLEXPORT INT_PTR CALLBACK Prc_DocMyTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocPaper1Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocPaper2Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocFinishingProc_T2(HWND page, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocCoverPageProc_T3(HWND page, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocWOProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocQualityMonoProc(HWND page, UINT message, WPARAM wParam,
                                                  LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Pages no page table names, for hosts that ask for them by name.
DLLEXPORT INT_PTR CALLBACK Prc_DocInitializeProc(HWND page, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_DocVersionProc(HWND page, UINT message, WPARAM wParam,
                                              LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_PrnDeviceOptionProc(HWND page, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
DLLEXPORT INT_PTR CALLBACK Prc_PrnSettingsProc(HWND page, UINT message, WPARAM wParam,
                                               LPARAM lParam);
