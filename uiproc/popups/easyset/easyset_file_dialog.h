// Easy Set files: the Open and Save As dialogs through which the Edit Easy
// Set popup imports a preset from a settings file and exports one into a
// file (default extension "ZSF"). Both run the system's file dialog with
// the child dialog 169 below its standard controls, which shows the
// preset's name and comment: filled and read-only on export, filled from
// the file picked and open to typing on import.
//
// An imported file comes from outside. Before the dialog closes on OK the
// hook checks it, and each check that fails tells the user why and keeps
// the dialog open (nothing is stored by the dialog either way):
//   - the file does not read as a settings file        MessageStr 89
//   - no name typed                                    MessageStr 30
//   - a private preset of the Edit list has the name   MessageStr 31
//   - written for another model (a " Mono" driver takes
//     files of its colour model too)                   MessageStr 256
//   - written on another system                        MessageStr 87
//   - written by another driver version: the user is
//     asked, No keeps the dialog open                  MessageStr 88
//   - another header version or another language       MessageStr 89
#pragma once

#include "platform/win_types.h"

// What the dialog does.
#define EASYSET_FILE_EXPORT 0  // the Save As dialog
#define EASYSET_FILE_IMPORT 1  // the Open dialog

// The child dialog and its controls.
#define EASYSET_FILE_TEMPLATE 169
#define EASYSET_FILE_AREA 1119
#define EASYSET_FILE_NAME_LABEL 1900
#define EASYSET_FILE_NAME_EDIT 1901
#define EASYSET_FILE_COMMENT_LABEL 1905
#define EASYSET_FILE_COMMENT_EDIT 1906
#define EASYSET_FILE_NAME_LIMIT 30
#define EASYSET_FILE_COMMENT_LIMIT 255
#define EASYSET_FILE_PATH_CHARS 260

// The preset list of the Edit Easy Set popup, searched for a name that is
// taken. Each item's data points to the popup's record of the item, whose
// first member is the item's copy of its preset (EasySet_Preset*).
#define EASYSET_EDIT_LIST 1907

// MessageStr slots of the import checks.
#define EASYSET_MSG_FILE_UNREADABLE 89
#define EASYSET_MSG_NAME_EMPTY 30
#define EASYSET_MSG_NAME_TAKEN 31
#define EASYSET_MSG_OTHER_MODEL 256
#define EASYSET_MSG_OTHER_SYSTEM 87
#define EASYSET_MSG_OTHER_VERSION 88

// One request, zero-filled and filled by the caller.
struct EasySet_FileDialogRequest {
  DWORD Mode;           // EASYSET_FILE_IMPORT or EASYSET_FILE_EXPORT
  HWND Owner;           // the Edit Easy Set popup
  LPCWSTR PrinterName;  // of the sheet
  LPCWSTR MakerName;    // of the sheet
  // The file chosen, on return; where the dialog starts when not empty.
  WCHAR Path[EASYSET_FILE_PATH_CHARS];
  // Export: the preset's name and comment, shown. Import: what the user
  // typed there, on return.
  WCHAR Name[32];
  WCHAR Comment[256];
  HANDLE Printer;   // of the sheet: driver name, system and language checks
  HWND EditDialog;  // the Edit Easy Set popup, whose list 1907 is searched
};

// Runs the Open (import) or Save As (export) dialog: nonzero when the user
// chose a file (on import, one the checks accepted), with Path, Name and
// Comment in the request. 0 on Cancel or when the dialog fails; the request
// is then unchanged apart from the typed name and comment.
int EasySet_RunFileDialog(EasySet_FileDialogRequest* request);

// The hook of the child dialog 169.
UINT_PTR CALLBACK EasySet_FileDlgHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);

// Makes a text of description and pattern pairs, each ended by "|", a
// filter list: every "|" among the first min(length, maximum) characters
// becomes a zero character. The text's length before the change; 0 for a
// null text.
int EasySet_SplitFilterText(LPWSTR text, int maximum);
// EasySet_IsModelOfDriver: in uiproc/easyset/settings_header.h.
