// Questions about the host of the library: the system it runs on. The
// per-user ExcelJobCtrl switch and the spreadsheet host test are shared
// with the other libraries (common/excel_job_ctrl.h).
#pragma once

#include "common/excel_job_ctrl.h"
#include "platform/win_types.h"

// -1 Windows 9x, 0 NT 4.0, 1 2000, 2 XP, 3 Server 2003, 4 later. The
// platform stands for a current system: 4.
int Ui_GetWindowsVersionCode(void);
