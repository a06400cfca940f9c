// The per-printer user switch ExcelJobCtrl and the test whether the running
// program is the spreadsheet program EXCEL.EXE. The document pages, the
// settings import, the DEVMODE builders of both sides and the rendering
// core all ask them, so every library builds them from here; each passes
// its own configuration record for the model's default.
//
// The switch lives in the per-user printer key
// "Software\<maker>\<driver>\<printer>" (Cfg_BuildPrinterKeyPath), in the
// hive of the calling thread's user.
#pragma once

#include "common/device_config.h"
#include "platform/win_types.h"

// The model's default: the configuration's ExcelJobCtrlDefault, 0 without
// a configuration.
DWORD Ui_GetModelExcelJobCtrl(const Cfg_DeviceConfig* config);

// Sets *value to the model's default, then reads the stored DWORD
// "ExcelJobCtrl" over it. 1 when the stored value was read, 0 otherwise
// (also for a null printer, maker or value; *value is then the default).
BOOL Ui_ReadExcelJobCtrl(HANDLE printer, DWORD* value, LPCWSTR makerName,
                         const Cfg_DeviceConfig* config);
// The stored value, or the model's default. 0 means off.
DWORD Ui_GetExcelJobCtrl(HANDLE printer, LPCWSTR makerName, const Cfg_DeviceConfig* config);
// Creates the per-user printer key when it is missing; 1 when the key
// holds an "ExcelJobCtrl" value. Callers run it before
// Ui_WriteExcelJobCtrl, which only opens the key.
BOOL Ui_ReadExcelJobCtrlCreate(HANDLE printer, LPVOID reserved, LPCWSTR makerName);
// Opens the existing per-user printer key and writes "ExcelJobCtrl" as
// REG_DWORD; 1 on success.
BOOL Ui_WriteExcelJobCtrl(HANDLE printer, DWORD value, LPCWSTR makerName);
// Printer data "DefaultExcelJobCtrl": 1 when it reads and is nonzero, 0
// when it reads as zero, the model's default when it cannot be read.
DWORD Ui_ReadDefaultExcelJobCtrl(HANDLE printer, LPVOID reserved, const Cfg_DeviceConfig* config);

// Whether the file name of the process's main module is EXCEL.EXE: name
// and extension compared without case; "EXCEL.EXE.BAK" is not.
bool UiKit_IsHostExcel(void);
// Whether the file name of the process's main module is fileName (name
// and extension compared without case).
bool Ui_IsHostProcess(LPCWSTR fileName);
