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

// ---- folder browser ----
// An item list names a folder; here it holds the folder's path (UTF-16,
// NUL-terminated). SHBrowseForFolderW answers one to free with
// CoTaskMemFree.
typedef struct _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);
typedef struct _browseinfoW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPWSTR pszDisplayName;  // MAX_PATH characters
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOW;
#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_STATUSTEXT 0x0004
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)
// The browser is a hidden window of class "FolderBrowser" owned by the
// caller: the callback gets BFFM_INITIALIZED and then BFFM_SELCHANGED,
// both with the item list of the folder a test scripted
// (Plat_PushFolderBrowseAnswer); the folder is the answer, null (the user
// cancelled) when none was scripted or it was scripted as null. The
// title, the browser's caption and the status texts sent to it are
// recorded.
PLATAPI LPITEMIDLIST WINAPI SHBrowseForFolderW(BROWSEINFOW* info);
// Copies the item list's path (at most MAX_PATH characters with the NUL):
// TRUE, or FALSE with an empty path for a null item list or path.
PLATAPI BOOL WINAPI SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR path);
PLATAPI void WINAPI CoTaskMemFree(LPVOID memory);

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
// The folder the next browse answers (null: the user cancels); answers are
// taken in order.
PLATAPI void Plat_PushFolderBrowseAnswer(LPCWSTR folder);
struct PLAT_FOLDERBROWSE {
  HWND owner;
  LPCWSTR title;    // texts valid until Plat_ClearShellCalls
  LPCWSTR caption;  // the browser's caption when it closed
  int statusTexts;  // BFFM_SETSTATUSTEXTW sent, the last in status
  LPCWSTR status;
};
PLATAPI int Plat_GetFolderBrowseCount(void);
PLATAPI BOOL Plat_GetFolderBrowse(int index, PLAT_FOLDERBROWSE* browse);
// Forgets the shell, help and browse calls and the scripted results.
PLATAPI void Plat_ClearShellCalls(void);
