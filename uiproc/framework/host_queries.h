// Questions about the host of the library: which program prints, which
// system it runs on, and the per-user ExcelJobCtrl switch of a printer.
#pragma once

#include "platform/win_types.h"

// The per-user ExcelJobCtrl value of the printer, read as a DWORD from the
// key "Software\<maker>\<driver>\<printer>" in the hive of the calling
// thread's user; the model's default (the configuration record's
// ExcelJobCtrlDefault, 0 without a record) when it cannot be read, also for
// a null printer. 0 means off.
DWORD Ui_GetExcelJobCtrl(HANDLE printer, LPCWSTR makerName);
// Whether the process's main module file is EXCEL.EXE (name and extension
// compared without case; a further extension behind it does not count).
bool UiKit_IsHostExcel(void);
// -1 Windows 9x, 0 NT 4.0, 1 2000, 2 XP, 3 Server 2003, 4 later. The
// platform stands for a current system: 4.
int Ui_GetWindowsVersionCode(void);
