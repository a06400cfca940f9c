// The preview pane: the left column of every document page. A sunken frame
// (control 1199) holds the page's view control, which shows the paper
// picture, the quality sample or the printer picture drawn by the
// model-specific library; below it the feature summary (control 1123) and
// two buttons: 1130 toggles between the paper (or quality) view and the
// printer view, 1201 opens the printer's web page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/page_context.h"
#include "common/printer_view.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

#define PRV_PANE_FRAME_CONTROL 1199
#define PRV_VIEW_TOGGLE_BUTTON 1130
#define PRV_WEB_BUTTON 1201
// The snapshot flag of Prv_PaintPane while a popup is open.
#define PRV_PAINT_SNAPSHOT 0x10000
// Width of the printer picture in pixels.
#define PRV_PRINTER_VIEW_WIDTH 560
// Characters of the printer's web page address, NUL included.
#define PRV_WEB_ADDRESS_CHARS 80

// DrawPrinterView of the model-specific library.
typedef BOOL(WINAPI* PFN_DrawPrinterView)(HDC dc, const RECT* rect,
                                          const Prv_PrinterViewRequest* request);

// The view control of a page id (1235, 1104 or 1236), 0 for none.
int Prv_GetViewControl(int pageId);

// Repaints the pane after a change, from a page or from a popup over it.
void Prv_InvalidatePane(HWND dialog);
// Paints the view control of the page: the printer view on the printer
// pages and while the toggle is on, else the paper picture or the quality
// sample. snapshot: PRV_PAINT_SNAPSHOT while a popup is open.
void Prv_PaintPane(int pageId, HWND dialog, HDC dc, const RECT* rect, const void* context,
                   DWORD snapshot);
// The quality sample of the settings, framed, into dc at (0, 0).
void Prv_DrawQualitySample(HDC dc, const RECT* rect, const void* context, DWORD snapshot);
// The sample of record's colour matching centred on (x, y); returns the
// image's palette (the caller deletes it), null when none was made.
HPALETTE Prv_DrawQualitySampleBitmap(HDC dc, const OEMDEV* record, int x, int y);
// The bitmap id of the quality sample of a colour matching (its mask is
// the next id).
int Prv_GetQualitySampleId(int colorMatch);
// Builds the request (zeroed first); fill: a document page in printer view.
// The page state's printer-view pins (Ui_PageState::PrinterPins) stand in
// for the settings they pin.
void Prv_BuildPrinterViewRequest(Prv_PrinterViewRequest* request, BOOL fill, const void* context);
// The private settings field each printer-view pin stands for, by slot
// (UI_PRINTER_PINS rows): nDefaultSource, nOutBin, bCenterStapleFold, the
// front and back inserters and their trays, bFolding, nFoldingMode,
// bRingBinding, bPerfectBinding.
const Ui_PaperPinField* Prv_GetPrinterPinFields(void);

// The pane's part of a document page's procedure.
void Prv_HandlePaneMessage(int pageId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Installs Prv_ViewControlProc on the page's view control (at most 31 per
// sheet).
void Prv_SubclassViewControl(int pageId, HWND dialog, const void* context);
LRESULT CALLBACK Prv_ViewControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// Scroll ranges of the view control for the printer view (on) or none.
void Prv_SetupViewScroll(HWND dialog, const void* context, BOOL printerView);
void Prv_OnViewHScroll(int code, HWND control, WPARAM wParam);
void Prv_OnViewVScroll(int code, HWND control, WPARAM wParam);
// The label of button 1130 for the view the toggle shows next.
void Prv_SetViewToggleText(int pageId, HWND dialog, BOOL printerView);
// Enables button 1201 when the printer's web page can be opened.
void Prv_EnableWebButton(HWND dialog, const void* context);

// The printer's web page "http://<host>/" for an address of the page
// state: an IPv4 literal, a host name, or an IPv6 literal (zone index cut,
// put in brackets). FALSE, with an empty address, for anything else
// (empty, too long, or holding characters that would change the target).
BOOL Prv_BuildPrinterWebAddress(LPCSTR address, LPWSTR url, int capacity);
