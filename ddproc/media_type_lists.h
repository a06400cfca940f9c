// What the Media Type Setting dialogs show and edit: the list view of the
// model's trays with their paper, and one drop-down list per paper
// property of the selected tray (size, orientation, type, basis weight,
// colour, pre-punched, weight unit). Every function takes the dialog and,
// where it reads or writes the device option block, the page context the
// dialog was opened with.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"

#define DDPROC_MT_TRAY_LIST 1844
#define DDPROC_MT_SIZE 1860
#define DDPROC_MT_ORIENTATION 1862
#define DDPROC_MT_TYPE 1003
#define DDPROC_MT_WEIGHT 1086
#define DDPROC_MT_COLOR 1091
#define DDPROC_MT_HOLE 1094
#define DDPROC_MT_WEIGHT_UNIT 3257
#define DDPROC_MT_UNIT_MEANING 3258

// The tray index kept as the list item's parameter; -1 without such item.
int DDProc_GetListItemTray(HWND window, int item);
// The tray of the selected list item; -1 when none is selected.
int DDProc_SelectedTray(HWND window);

// The shown columns of list view 1844, their widths spread over its client
// width; no items.
void DDProc_BuildMediaTypeColumns(HWND window);
// The model's trays but the automatic one into the block's tray rows
// (keyword and id), then one list item per tray with its paper's texts.
void DDProc_FormatMediaTypeRow(HWND window, const void* context);

// Fills, selects and stores the drop-down list controlId (one of
// DDPROC_MT_SIZE ... DDPROC_MT_WEIGHT_UNIT). Select picks the row whose
// value is the selected tray's field (no row: no selection; no selected
// tray: nothing). Store writes the chosen row's value into the selected
// tray's field (8-bit fields take its low byte; a size also marks the
// tray's size as chosen); 0 when the list has no selection, else 1, also
// when no tray is selected and nothing was written.
void DDProc_FillMediaList(HWND window, const void* context, int controlId);
void DDProc_SelectMediaList(HWND window, const void* context, int controlId);
int DDProc_StoreMediaList(HWND window, const void* context, int controlId);
// The weight list with each weight's text in the unit it is shown in.
void DDProc_FillWeightList(HWND window, const void* context);
// The unit list 3257 for the device's one weight unit (byte 7,296).
void DDProc_SelectDeviceWeightUnit(HWND window, const void* context);
int DDProc_StoreDeviceWeightUnit(HWND window, const void* context);

// The unit weights are shown in: the device's unit on models with one unit
// for every tray, else the tray's own (tray -1: the selected one; 0 when
// none is selected).
int DDProc_WeightUnitOfTray(HWND window, const DMode_DeviceOptionBlock* block, int tray);
// The explanation of weight unit `unit` ("WeightUnitTxt_..."), empty when
// the model shows no units.
LPCWSTR DDProc_WeightUnitMeaning(int unit);

// WM_DRAWITEM of list view 1844 and of the weight list 1086; the other
// lists draw their item's text plainly.
void DDProc_DrawMediaTypeItem(HWND window, const DRAWITEMSTRUCT* item);
void DDProc_DrawWeightItem(HWND window, const DRAWITEMSTRUCT* item);
void DDProc_DrawMediaComboItem(HWND window, const DRAWITEMSTRUCT* item);

// First handler of every message of templates 155 and 3301: on
// WM_INITDIALOG every drop-down list gets the extended keyboard interface.
void DDProc_MediaDlgCommonHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
