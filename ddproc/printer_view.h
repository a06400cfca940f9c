// The picture of the printer as it is configured, drawn for the preview
// pane of the property sheets from layered bitmaps of this library: the
// machine, its paper feed unit and finisher, and, for a document, the tray
// its paper comes from, its covers, its output bin and its finishing. Also
// the model's logo on the pages (none in this model).
#pragma once

#include <cstdint>
#include <vector>

#include "common/printer_view.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// The installed options the picture shows, read from the chosen values.
struct DDProc_PrinterViewState {
  int32_t Machine2;     // "OpMachine" is "OpMachine2"
  int32_t InTrayUnit;   // 1 to 4, 0 none
  int32_t PIInTray;     // post-inserter input tray
  int32_t OutTrayUnit;  // 1 to 3
  int32_t PunchKit;     // 1 to 4
  int32_t SaddleKit;
  int32_t Stacker;  // 1 to 4
  int32_t Stapler;
  int32_t PerfectBinder;
  int32_t StreamPunch;
  int32_t CoverSheetUnit;
  int32_t ZFoldUnit;  // 1 to 4
  int32_t RingBinder;
  int32_t FaxUnit;
};

// One layer: a bitmap of this library and how it is laid over the others
// (SRCAND for plain layers and highlight masks, SRCINVERT for the colours).
struct DDProc_PrinterLayer {
  int Id;
  DWORD Rop;
};

DDProc_PrinterViewState DDProc_BuildPrinterViewState(const Cfg_DeviceOptionRow* options,
                                                     const DMode_DeviceOptionBlock* settings);
// The layers of a request, in drawing order.
std::vector<DDProc_PrinterLayer> DDProc_PrinterLayers(const DDProc_PrinterViewState& state,
                                                      const Prv_PrinterViewBlock& block);

// Draws the picture of request into rect of dc (white behind it), composed
// off-screen and copied in one operation. Nonzero on success.
DLLEXPORT BOOL WINAPI DrawPrinterView(HDC dc, const RECT* rect,
                                      const Prv_PrinterViewRequest* request);
// The model's logo on page kind of page: bitmaps 500 and 501, which this
// model does not have, so nothing is drawn and nothing moves.
DLLEXPORT void WINAPI DrawLogoImage(HDC dc, HWND page, const RECT* unused, int pageKind);
