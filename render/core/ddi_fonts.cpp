// The device-font entries of the DDI: GDI's questions about the printer's
// resident fonts are answered from the device-font table the drawing side
// builds with the record, glyph and metric questions go to the device-font
// code, and the text code's per-font record is freed with the font.
#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"

namespace {

Rdr_Pdev* RecordOf(DHPDEV dhpdev) {
  if (!Rdr_IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<Rdr_Pdev*>(dhpdev);
}

// The table entry of a face (1 .. the job's device-font count), or null.
const Draw_DeviceFontEntry* FaceEntry(Rdr_Pdev* pdev, ULONG face) {
  const auto* table = static_cast<const Draw_DeviceFontEntry*>(Rdr_LiveOf(pdev)->pDeviceFontTable);
  ULONG count = Rdr_GetPrivateSettings(Rdr_GetSettings(pdev))->byDevFontCount;
  if (count > DRAW_DEVICE_FONTS) count = DRAW_DEVICE_FONTS;
  if (table == nullptr || face < 1 || face > count) return nullptr;
  return &table[face - 1];
}

}  // namespace

PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG_PTR* id) {
  (void)file;
  if (id != nullptr) *id = 0;
  Rdr_Pdev* pdev = RecordOf(dhpdev);
  if (pdev == nullptr) return nullptr;
  const Draw_DeviceFontEntry* entry = FaceEntry(pdev, face);
  return entry != nullptr ? entry->pifi : nullptr;
}

PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG mode,
                              ULONG_PTR* id) {
  (void)file;
  if (id != nullptr) *id = 0;
  Rdr_Pdev* pdev = RecordOf(dhpdev);
  if (pdev == nullptr) return nullptr;
  // No kerning pairs or ligatures are offered.
  if (mode != QFT_GLYPHSET) return nullptr;
  const Draw_DeviceFontEntry* entry = FaceEntry(pdev, face);
  return entry != nullptr ? entry->pGlyphSet : nullptr;
}

LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* font, ULONG mode, HGLYPH glyph,
                             GLYPHDATA* glyphData, PVOID buffer, ULONG size) {
  Rdr_Pdev* pdev = RecordOf(dhpdev);
  if (pdev == nullptr) return static_cast<LONG>(FD_ERROR);
  // A buffer too small for the extents is taken as a question for the size.
  if (mode == QFD_MAXEXTENTS && buffer != nullptr && size < sizeof(FD_DEVICEMETRICS))
    buffer = nullptr;
  return Draw_QueryDeviceFontData(pdev, font, mode, glyph, glyphData, buffer);
}

LONG WINAPI DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ* font, HGLYPH glyph, BOOL metricsOnly,
                                    GLYPHDATA* glyphData, ULONG size, TTPOLYGONHEADER* polygons) {
  (void)font;
  (void)glyph;
  (void)metricsOnly;
  (void)glyphData;
  (void)size;
  (void)polygons;
  if (RecordOf(dhpdev) == nullptr) return static_cast<LONG>(FD_ERROR);
  return 0;  // the driver gives no outlines
}

void WINAPI DrvDestroyFont(FONTOBJ* font) {
  if (font == nullptr || font->pvConsumer == nullptr) return;
  auto* record = static_cast<Draw_FontFileRecord*>(font->pvConsumer);
  // A record whose tables were never read is not the text code's.
  if (record->dwTablesRead == 0) return;
  if (record->pCmap != nullptr) EngFreeMem(record->pCmap);
  EngFreeMem(record);
  font->pvConsumer = nullptr;
}

ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* font) {
  (void)dhpdev;
  (void)font;
  return FO_GLYPHBITS;  // the engine caches glyph bitmaps
}
