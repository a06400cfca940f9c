// The shell and help services the user interface calls: opening a document
// or address (ShellExecuteW) and showing help (WinHelpW, HtmlHelpW). Nothing
// is run or shown: each call is recorded for the tests (win_user_control.h
// style controls below) and answers as the system would when it succeeds.
#pragma once

#include "platform/win_user.h"

// ---- shell ----
// Answers a value above 32 on success (42 unless a test scripted a failure
// code with Plat_SetShellExecuteResult); NULL file: ERROR_FILE_NOT_FOUND (2).
PLATAPI HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                       LPCWSTR directory, INT showCommand);

// ---- help ----
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_SETCONTENTS 0x0005
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_FORCEFILE 0x0009
#define HELP_CONTEXTMENU 0x000A
#define HELP_FINDER 0x000B
#define HELP_WM_HELP 0x000C
#define HELP_SETPOPUP_POS 0x000D
#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_HELP_CONTEXT 0x000F
#define HH_TP_HELP_CONTEXTMENU 0x0010
#define HH_TP_HELP_WM_HELP 0x0011
#define HH_CLOSE_ALL 0x0012
// With HELP_CONTEXTMENU / HELP_WM_HELP (HH_TP_HELP_*), `data` points to
// pairs of control id and help context ending with a zero id: the pairs are
// recorded (at most 4,096). WinHelpW answers TRUE; HtmlHelpW answers the
// help window (a hidden top-level window of class "HH Parent"), NULL for
// HH_CLOSE_ALL and for a NULL file where one is needed.
PLATAPI BOOL WINAPI WinHelpW(HWND hwnd, LPCWSTR file, UINT command, ULONG_PTR data);
PLATAPI HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

// ---- what was asked (tests and tools) ----
struct PLAT_SHELLCALL {
  HWND hwnd;
  LPCWSTR verb;  // texts valid until Plat_ClearShellCalls; "" for NULL
  LPCWSTR file;
  LPCWSTR parameters;
  LPCWSTR directory;
  INT show;
};
PLATAPI int Plat_GetShellCallCount(void);
PLATAPI BOOL Plat_GetShellCall(int index, PLAT_SHELLCALL* call);
// The value the next ShellExecuteW calls answer (42 by default; 32 or less
// is a failure, as the system's error codes).
PLATAPI void Plat_SetShellExecuteResult(INT_PTR result);

struct PLAT_HELPCALL {
  BOOL html;  // HtmlHelpW, else WinHelpW
  HWND hwnd;
  LPCWSTR file;  // "" for NULL
  UINT command;
  ULONG_PTR data;
  int pairs;           // the id table's pairs (id, context) before its end
  const DWORD* table;  // 2 * pairs values
};
PLATAPI int Plat_GetHelpCallCount(void);
PLATAPI BOOL Plat_GetHelpCall(int index, PLAT_HELPCALL* call);
// Forgets the shell and help calls and the scripted result.
PLATAPI void Plat_ClearShellCalls(void);
