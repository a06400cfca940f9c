// The library-wide copy of the device's paper register
// ("M-CustomPaperData"), refilled by every page that opens.
#pragma once

#include "common/custom_paper.h"
#include "platform/win_types.h"

// Clears the block's head and reads the printer's register into it: 0 on
// success, -1 when the printer or the block is null or the read fails (the
// block then holds no papers).
int Ui_ReadCustomPaperData(HANDLE printer, Cfg_DevicePaperData* block);
// The library's block.
Cfg_DevicePaperData* Ui_GetCustomPaperBlock(void);
