// The common dialogs the user interface opens: choosing a file to open or
// save (GetOpenFileNameW, GetSaveFileNameW) and a colour (ChooseColorW).
// Nothing waits for a person: the user's answers are scripted
// (Plat_PushFileDialogAnswer, Plat_PushColorAnswer) and every dialog shown
// is recorded.
//
// A file dialog is a real dialog while it runs: its standard controls
// (file name 1152 with label 1090, file types 1136 with label 1089, the
// file list 1120, OK and Cancel) and, with OFN_ENABLEHOOK, the caller's
// child dialog (OFN_ENABLETEMPLATE: the template `lpTemplateName` of
// `hInstance`; OFN_ENABLETEMPLATEHANDLE: `hInstance` is the template; else
// an empty one) run by the hook, which gets WM_INITDIALOG with the
// OPENFILENAMEW, then CDN_INITDONE. Each scripted answer is what the user
// typed or picked: its name is shown and the hook hears CDN_SELCHANGE
// (CDM_GETFILEPATH then answers the path as typed); then the file it stands
// for (a name without an extension gets the default one, unless an open
// finds the name as typed) is put into the file buffer and the hook hears
// CDN_FILEOK; a nonzero DWLP_MSGRESULT keeps the dialog open for the next
// answer. A save with OFN_OVERWRITEPROMPT asks (MessageBoxW, MB_YESNO)
// before replacing a file that exists. A dialog that ends without a file
// gives the file buffer back as it came. The hook's parent answers
// CDM_GETFILEPATH, CDM_GETSPEC, CDM_GETFOLDERPATH, CDM_SETCONTROLTEXT,
// CDM_HIDECONTROL and CDM_SETDEFEXT.
#pragma once

#include <cstddef>

#include "platform/win_gdi_types.h"
#include "platform/win_user.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of description and pattern, ending with an empty text
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
typedef OPENFILENAMEW* LPOPENFILENAMEW;
// The record without its last three fields, as older systems knew it.
#define OPENFILENAME_SIZE_VERSION_400W offsetof(OPENFILENAMEW, pvReserved)

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000

#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_SHAREVIOLATION (CDN_FIRST - 0x0003)
#define CDN_HELP (CDN_FIRST - 0x0004)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)
#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)
#define CDM_GETFOLDERIDLIST (CDM_FIRST + 0x0003)
#define CDM_SETCONTROLTEXT (CDM_FIRST + 0x0004)
#define CDM_HIDECONTROL (CDM_FIRST + 0x0005)
#define CDM_SETDEFEXT (CDM_FIRST + 0x0006)

struct OFNOTIFYW {
  NMHDR hdr;  // hwndFrom: the file dialog
  LPOPENFILENAMEW lpOFN;
  LPWSTR pszFile;
};

// The standard controls' ids.
#define stc2 0x0441  // "Files of type" label (1089)
#define stc3 0x0442  // "File name" label (1090)
#define lst1 0x0460  // the file list (1120)
#define cmb1 0x0470  // the file types (1136)
#define edt1 0x0480  // the file name (1152)

// FALSE when cancelled (CommDlgExtendedError 0) or refused
// (CommDlgExtendedError says why: CDERR_STRUCTSIZE, CDERR_FINDRESFAILURE,
// CDERR_DIALOGFAILURE, FNERR_BUFFERTOOSMALL).
PLATAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn);
PLATAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn);

struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 colours
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
typedef CHOOSECOLORW* LPCHOOSECOLORW;
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100
// OK with the next scripted colour (rgbResult), FALSE when cancelled.
PLATAPI BOOL WINAPI ChooseColorW(LPCHOOSECOLORW cc);

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_FINDRESFAILURE 0x0006
#define FNERR_BUFFERTOOSMALL 0x3003
// Why the last common dialog call of the thread failed; 0 after a cancel.
PLATAPI DWORD WINAPI CommDlgExtendedError(void);

// ---- the scripted user (tests and tools) ----
// A path the user chooses, or NULL for Cancel; used in order, one per try.
// With none left the dialog is cancelled.
PLATAPI void Plat_PushFileDialogAnswer(LPCWSTR path);
// A field of the caller's child dialog (by its control id) that the user
// fills in on the try of the answer pushed next: the text is typed into it
// (as by Plat_UserType) once the hook has heard CDN_SELCHANGE, so that the
// hook finds it there at CDN_FILEOK. A field the child lacks is skipped;
// fields pushed before a Cancel are dropped with it.
PLATAPI void Plat_PushFileDialogField(int control, LPCWSTR text);
// A colour the user picks; CLR_INVALID (0xFFFFFFFF) for Cancel.
PLATAPI void Plat_PushColorAnswer(COLORREF colour);
struct PLAT_COMMONDIALOG {
  int kind;  // 1 open, 2 save, 3 colour
  HWND owner;
  DWORD flags;
  LPCWSTR title;    // "" for none; valid until Plat_ClearCommonDialogs
  LPCWSTR result;   // the path taken, "" when cancelled
  COLORREF colour;  // the colour offered (rgbResult on entry)
  BOOL ok;
  // File dialogs: the request as the caller made it.
  DWORD structSize;
  LPCWSTR defExt;     // "" for none
  LPCWSTR filter;     // the list with its zero characters and its ending empty text
  DWORD filterChars;  // characters of filter, every zero included
  DWORD filterIndex;
  DWORD maxFile;
  WORD templateId;  // the child template's id with OFN_ENABLETEMPLATE, else 0
};
PLATAPI int Plat_GetCommonDialogCount(void);
PLATAPI BOOL Plat_GetCommonDialog(int index, PLAT_COMMONDIALOG* dialog);
PLATAPI void Plat_ClearCommonDialogs(void);
