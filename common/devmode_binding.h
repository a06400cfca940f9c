// The duplex and binding rules that the user-interface library and the
// rendering core both apply when an application's DEVMODE is merged into the
// private settings, and the public dmDuplex computed back from them. Pure
// functions of the private settings, the application's DEVMODE and the
// model: each library passes its own configuration record.
//
// Binding codes of models without BindingEdge: 14 automatic, 15 and 16
// long-edge binding left and right, 17 top binding (common/sheet_feed.h).
#pragma once

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Whether the private settings were made by the spreadsheet program
// EXCEL.EXE (the stored program file name, case ignored): with the
// printer's ExcelJobCtrl switch on, that program's duplex handling wins.
bool DMode_IsAppExcel(const OEMDEV* oemdev);

// A bound layout turns its binding edge with the page: across the sheet
// (the orientation is not portrait on a plain sheet, or portrait on a
// rotating N-up sheet) long-edge binding becomes top binding and the other
// way round. Automatic binding and N-up layouts outside both classes are
// left alone. The first takes the orientation from the application's
// DEVMODE, the second from the private settings.
void DMode_AdjustBindingToSourceOrientation(OEMDEV* oemdev, const DEVMODEW* source);
void DMode_AdjustBindingToOrientation(OEMDEV* oemdev, int orientation);
// Two-sided printing (nDuplex 2); an automatic binding then takes the edge
// that the application's duplex choice and orientation imply when the
// sheet's feed code disagrees with it.
void DMode_SetTwoSidedMode(const Cfg_DeviceConfig* config, OEMDEV* oemdev, const DEVMODEW* source);
// Models that bind on any of four edges: the binding edge that the
// application's duplex choice (2 long edge, 3 short edge; 1 changes
// nothing) implies for the sheet's orientation, keeping a code of the same
// edge.
void DMode_SetBindingForDuplexEdge(OEMDEV* oemdev, int duplex);

// The merge's duplex step: the application's dmDuplex becomes the print type
// and the binding that goes with it. With hostRule (the spreadsheet program
// under ExcelJobCtrl) the application's dmDuplex is not used and only a
// bound layout follows the orientation; booklet and adhesive-bound layouts
// keep their print type.
void DMode_MergeDuplex(const Cfg_DeviceConfig* config, OEMDEV* oemdev, const DEVMODEW* source,
                       bool hostRule);

// dmDuplex from the private settings. With hostRule and a template given,
// a program of major version 14 or later gets one-sided (its own duplex
// handling takes over); otherwise the value follows the binding edge or the
// print type and the sheet feed. 1 when dmDuplex changed.
int DMode_UpdateDuplexField(const Cfg_DeviceConfig* config, DEVMODEW* devmode, const OEMDEV* oemdev,
                            bool hostRule, const OEMDEV* defaultTemplate);
