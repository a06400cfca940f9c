// The library-wide copy of the device's paper register
// ("M-CustomPaperData"), refilled by every page that opens and rebuilt by
// the device-option acquisition from the papers the device reports.
#pragma once

#include "common/custom_paper.h"
#include "platform/win_types.h"

// Clears the block's head and reads the printer's register into it: 0 on
// success, -1 when the printer or the block is null or the read fails (the
// block then holds no papers).
int Ui_ReadCustomPaperData(HANDLE printer, Cfg_DevicePaperData* block);
// The library's block.
Cfg_DevicePaperData* Ui_GetCustomPaperBlock(void);

// Clears the library's block and, with items (CFG_DEVICE_PAPER_ITEMS of
// them), fills its rows in display order: for each display order value,
// smallest first, the first named item with that value becomes the next row
// unless a row already written at a position below the item's index in the
// array has the same name. Names are cut to 47 characters (as stored) before
// they are compared. Rows get paper ids from 521 upwards.
void Ui_BuildCustomPaperData(const Cfg_DevicePaperItem* items);
// Stores a tray number (1 to 20) in the first free tray slot of the row
// named exactly name (cut to 47 characters, as rows keep it); 1 when stored, 0 for a tray
// outside 1..20, an empty name, no such row or a row whose ten slots are taken.
int Ui_CustomPaperAddId(int tray, const CHAR* name);
// Copies (48 bytes, terminated) the name of the first row that lists the
// tray number; 1 when found, 0 otherwise (destination then empty).
int Ui_CustomPaperNameById(int tray, CHAR* destination);
// Writes the library's block to the printer's "M-CustomPaperData";
// TRUE when the spooler accepts it.
BOOL Ui_WriteCustomPaperData(HANDLE printer);
// Asks the device at address (through the device-dependent library, with
// the read community) for the custom papers it has registered, room for
// CFG_DEVICE_PAPER_ITEMS, and rebuilds the library's block from them. 1
// when the device answered; 0, with the block as it was, when an argument
// is missing or empty, the library has no such request or the device gave
// no answer.
int Ui_AskDevicePapers(LPCSTR address, LPCSTR community);
