// Process attach and detach of QUARTEND: the SNMP binding, the dialog
// template library QUARTENS, and the model's configuration record and tables
// built from QUARTEND.KPD beside the library.
#pragma once

#include "platform/win_types.h"

// The library entry the loader calls: detach unbinds SNMP, attach binds it
// (its result is not used); then DDProc_ModuleAttach. Always 1.
BOOL DDProc_DllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved);
// Attach: keeps the module handle, loads QUARTENS from this library's folder
// and builds the tables. Detach: frees QUARTENS and the tables. Always 1.
BOOL DDProc_ModuleAttach(HINSTANCE instance, DWORD reason, LPVOID reserved);
// Builds the configuration record, the private settings template, the
// default option block and the model tables from the model file at path.
// Without a readable file (or without a configuration record from it) the
// lists keep their built-in contents and there is no record.
void DDProc_LoadTablesFrom(LPCWSTR path, HINSTANCE instance);
// DDProc_LoadTablesFrom with QUARTEND.KPD in the folder of instance.
void DDProc_LoadTables(HINSTANCE instance);
// Frees the record and the media-type list and forgets them; the tables go
// back to their built-in contents.
void DDProc_FreeTables(void);

// Accepts any arguments and does nothing.
DLLEXPORT int SetChildInfo(...);
