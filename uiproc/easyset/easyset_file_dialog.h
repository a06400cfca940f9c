// The file dialog of the Import... and Export... buttons of Edit Easy Set:
// the common Open or Save As dialog with the preset's name and comment
// below it. An Easy Set file is a settings file holding one preset's
// settings text (default extension "ZSF").
#pragma once

#include "platform/win_types.h"

#define EASYSET_FILE_EXPORT 0u
#define EASYSET_FILE_IMPORT 1u

// One request, zero-filled and filled by the caller.
struct EasySet_FileDialogRequest {
  DWORD Mode;           // EASYSET_FILE_IMPORT (Open) or EASYSET_FILE_EXPORT (Save As)
  HWND hOwner;          // the Edit Easy Set dialog
  LPCWSTR PrinterName;  // of the sheet
  LPCWSTR Maker;        // of the sheet
  WCHAR Path[260];      // the chosen file on return
  WCHAR Name[32];       // export: the preset's name shown; import: the name typed
  WCHAR Comment[256];   // likewise
  HANDLE hPrinter;      // the sheet's printer (driver name, environment, language)
  HWND hEditDialog;     // the Edit Easy Set window, whose list 1907 is searched for clashes
};

// Runs the dialog: nonzero when the user chose a file (on import, one the
// dialog's checks accepted); the path, name and comment are then in the
// request. Cancel or a failure: 0, the request unchanged but for the name
// and comment typed.
int EasySet_RunFileDialog(EasySet_FileDialogRequest* request);
