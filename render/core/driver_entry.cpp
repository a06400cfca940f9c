// The DDI table of QUARTENX.
#include "render/core/driver_entry.h"

#include <cstring>

#include "platform/win_base.h"
#include "render/core/ddi_entries.h"

namespace {

// Brings entries of different signatures to the one pointer type of the table. The cast removes
// type checking, so a function paired with the wrong index still compiles, and the engine would
// call it with the wrong arguments.
template <typename F>
PFN Entry(F function) {
  return reinterpret_cast<PFN>(function);
}

// The order is fixed: the engine and the tools that read the table rely on it.
const DRVFN kDdiTable[RDR_DDI_ENTRIES] = {
    {INDEX_DrvDisableDriver, Entry(DrvDisableDriver)},
    {INDEX_DrvEnablePDEV, Entry(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Entry(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Entry(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Entry(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Entry(DrvDisableSurface)},
    {INDEX_DrvBitBlt, Entry(DrvBitBlt)},
    {INDEX_DrvStretchBlt, Entry(DrvStretchBlt)},
    {INDEX_DrvCopyBits, Entry(DrvCopyBits)},
    {INDEX_DrvGradientFill, Entry(DrvGradientFill)},
    {INDEX_DrvStretchBltROP, Entry(DrvStretchBltROP)},
    {INDEX_DrvTextOut, Entry(DrvTextOut)},
    {INDEX_DrvGetGlyphMode, Entry(DrvGetGlyphMode)},
    {INDEX_DrvRealizeBrush, Entry(DrvRealizeBrush)},
    {INDEX_DrvPaint, Entry(DrvPaint)},
    {INDEX_DrvFillPath, Entry(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(DrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, Entry(DrvLineTo)},
    {INDEX_DrvStrokePath, Entry(DrvStrokePath)},
    {INDEX_DrvStartDoc, Entry(DrvStartDoc)},
    {INDEX_DrvStartPage, Entry(DrvStartPage)},
    {INDEX_DrvSendPage, Entry(DrvSendPage)},
    {INDEX_DrvEndDoc, Entry(DrvEndDoc)},
    {INDEX_DrvStartBanding, Entry(DrvStartBanding)},
    {INDEX_DrvNextBand, Entry(DrvNextBand)},
    {INDEX_DrvQueryFont, Entry(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, Entry(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Entry(DrvQueryFontData)},
    {INDEX_DrvDestroyFont, Entry(DrvDestroyFont)},
    {INDEX_DrvQueryTrueTypeOutline, Entry(DrvQueryTrueTypeOutline)},
    {INDEX_DrvEscape, Entry(DrvEscape)},
};

}  // namespace

// Meant to be called twice: with a null table to learn the size, when count is ignored, then with
// room for that many entries. The count is in entries, not bytes.
DLLEXPORT ULONG WINAPI QueryFunctionTblPtr(DRVFN* table, ULONG count) {
  if (table == nullptr) return RDR_DDI_ENTRIES;
  // All or nothing: 31 fails, while 40 copies 32 entries and leaves the last eight untouched.
  if (count < RDR_DDI_ENTRIES) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return 0;
  }
  // Copies RDR_DDI_ENTRIES rows; change that constant together with the table, since missing rows
  // would be zero-filled without an error.
  std::memcpy(table, kDdiTable, sizeof kDdiTable);
  return RDR_DDI_ENTRIES;
}

DLLEXPORT ULONG WINAPI SetChildInfo(ULONG_PTR info) {
  (void)info;
  return 0;
}

// Points at the constant table itself, so the caller must not free it; its length is
// RDR_DDI_ENTRIES.
const DRVFN* Rdr_GetDdiTable(void) {
  return kDdiTable;
}

// Empty, but the table's first row needs its address.
void WINAPI DrvDisableDriver(void) {}
