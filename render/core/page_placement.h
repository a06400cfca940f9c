// Where a page lands on the sheet. Before a page's drawing is written, the
// PCL XL page transform is moved and scaled: the page fitted to the output
// paper or zoomed, shifted for a binding margin or an image shift, reduced
// for binding, placed in its cell of an N-up or booklet sheet (turned when
// the page and the cell differ in orientation), or cut into poster tiles.
// PCL XL applies each transform relative to the current one, so the order
// of the writes decides the result.
//
// Units: positions and sizes on the sheet are device pixels; scale factors
// are millionths (1,000,000 = 1.0) unless named percent.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// The sheet's binding values (Rdr_Pdev::Binding), recorded by the first
// cell of an N-up or booklet sheet.
#define RDR_SHEET_BINDING_CODE 0
#define RDR_SHEET_BINDING_ON 1
#define RDR_SHEET_BINDING_UP 2
#define RDR_SHEET_BINDING_DOWN 4
#define RDR_SHEET_IMAGE_SHIFT 6
#define RDR_SHEET_BINDING_MODE 16

// ---- transforms written for a page ----
// An ordinary page (neither N-up nor booklet).
void Rdr_PlacePage(Rdr_Pdev* pdev, WORD position);
// Cell `position` of an N-up or booklet sheet: the cell layout, then the
// cell's transform.
void Rdr_PlaceInSheet(Rdr_Pdev* pdev, WORD position);
// The page origin fields (nPageOriginX, Y) for the page: the printable or
// fitted origin plus the binding and image shift.
void Rdr_GetFittedOrigin(Rdr_Pdev* pdev, WORD position);

// ---- figures ----
// The reduction of binding mode 1 (1,000,000 when none applies).
LONG Rdr_BindingScale(Rdr_Pdev* pdev);
// Percent that fits the document paper into the output paper of an N-up or
// booklet job (100 when none applies).
LONG Rdr_GetFitScale(Rdr_Pdev* pdev);
// Millionths that fit the page's printable area into the output paper's.
void Rdr_GetNupFitPercent(Rdr_Pdev* pdev, LONG* x, LONG* y);
// The page's origin and size on the output paper (fitted when the papers
// differ).
void Rdr_FitTileGeometry(Rdr_Pdev* pdev, LONG* x, LONG* y, LONG* width, LONG* height);
// The output paper's geometry for an orientation (1 portrait), computed as
// the page geometry is, with the output paper's size and margins.
void Rdr_GetPrintableMetrics(Rdr_Pdev* pdev, int orientation, Rdr_PageGeometry* out);
// The binding and image shift of the page at `position` (N-up and booklet
// cells use the binding values of their sheet's first cell).
void Rdr_ComputePageShift(Rdr_Pdev* pdev, WORD position, LONG* bindingX, LONG* bindingY,
                          LONG* shiftX, LONG* shiftY);
void Rdr_GetImageShift(Rdr_Pdev* pdev, LONG* x, LONG* y);
void Rdr_BindingShift(Rdr_Pdev* pdev, LONG* x, LONG* y);
// A binding code turned to the sheet (configuration BindingEdge set): a is
// 1 when the landscape-angle byte is 0.
int Rdr_MapBindingEdge(int orientation, int a, int code);
// The binding code of the settings as the sheet sees it: automatic (14)
// resolved to an edge, then mapped when the model asks for it.
int Rdr_SheetBindingCode(Rdr_Pdev* pdev, int code, int orientation);

// ---- N-up cells ----
// The cell order (page index on the sheet to cell index, cells row by row
// from the top left) of an N-up mode (1 2-up .. 5 16-up; booklet uses the
// 2-up table), a page layout and a sheet orientation; *count cells.
const BYTE* Rdr_GetCellOrder(int nupMode, int pageLayout, int sheetOrientation, int* count);
// Cell origins, sizes, scale and centring for the sheet's orientation.
void Rdr_LayoutNupCells(Rdr_Pdev* pdev);
// The orientation (1 portrait, 2 landscape) of the sheet being written.
int Rdr_PlacementSheetOrientation(Rdr_Pdev* pdev);
// The N-up cell border, drawn after the content of the page that brought
// the position on the sheet to `position`.
void Rdr_DrawCellBorder(Rdr_Pdev* pdev, WORD position);

// ---- poster ----
// 2, 3 or 4 tiles per side for nNup 7, 8, 9 when bNup; else 1.
int Rdr_GetPosterTiles(Rdr_Pdev* pdev);
// Tile (column, row) of a page written as the stream `name`; width and
// height are the fitted page size.
void Rdr_PlacePosterTile(Rdr_Pdev* pdev, WORD position, LPCSTR name, int tiles, LONG width,
                         LONG height, int column, int row);
void Rdr_DrawPosterMarginLines(Rdr_Pdev* pdev, LONG x, LONG y, LONG width, LONG height);

// ---- small services ----
// The page clip state is cleared and the clip reset to the page.
void Rdr_ClearClipState(Rdr_Pdev* pdev);
// nDuplex 3 or 4 while the driver's booklet (BookletPrint) is off: the
// printer makes the booklet.
int Rdr_IsPrinterBooklet(Rdr_Pdev* pdev);
