// The question the printer-interface library puts to the user-interface
// procedure library when an overlay form job starts: where to save the form
// file and under which name. An in-process record: its pointers keep their
// natural size.
#pragma once

#include "platform/win_types.h"

#define FORM_PARAMS_PATH_CHARS 260
#define FORM_PARAMS_NAME_CHARS 64

struct Udc_FormFileNameParams {
  DWORD Mode;  // 1 import an existing form file (open dialog), 0 create one (save dialog)
  LPCWSTR MakerName;
  LPCWSTR PrinterName;
  LPCWSTR DriverName;
  HWND Owner;
  WCHAR Path[FORM_PARAMS_PATH_CHARS];      // filled by the dialog
  WCHAR FormName[FORM_PARAMS_NAME_CHARS];  // filled by the dialog
  DWORD SharedFolder;                      // 1: the file may go to the printer's shared form folder
  WCHAR SharedFolderPath[FORM_PARAMS_PATH_CHARS];
};
