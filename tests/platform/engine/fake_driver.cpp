// A small printer graphics driver for the engine tests: its DDI table hooks
// a few drawing entries, and every entry writes what it was given to a log
// the tests read back (FakeDrv_Log). Pages are spooled as "page N" lines.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine_control.h"
#include "platform/win_base.h"
#include "platform/win_ddi.h"
#include "platform/win_spool.h"

namespace {

// Grows with every logged call until FakeDrv_Reset empties it.
std::string g_log;
// Read when a surface is enabled, so a change takes effect with the next DrvEnableSurface and not
// on surfaces already associated.
FLONG g_hooks = HOOK_BITBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_LINETO;
// Chooses in DrvEnableSurface between an engine bitmap and a device surface.
bool g_bitmapSurface = false;
bool g_refusePdev = false;

// State of one device. DrvEnablePDEV creates it, DrvCompletePDEV adds the engine's handle,
// DrvEnableSurface adds the surface, and DrvDisablePDEV deletes it. The engine holds its address
// as the DHPDEV.
struct FakePdev {
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  HPALETTE palette = nullptr;
  HANDLE printer = nullptr;
  int pages = 0;
  int id = 0;
};
// FakeDrv_Reset leaves this alone, so numbers keep rising from test to test, and a refused device
// uses one up too.
int g_nextPdev = 1;

// Declared apart from its definition to carry the attribute that lets the compiler check the
// arguments against the format.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 511 characters. The newline is added separately, so even a cut entry
  // stays on a line of its own.
  vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  g_log += line;
  g_log += '\n';
}

// Writes one character for each UTF-16 unit, with '?' for anything outside ASCII, so DrvTextOut
// can cut the result by a count of units. Null text gives an empty result.
std::string U8(LPCWSTR text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? (char)*text : '?';
  return out;
}

// The engine puts the DHPDEV of the device into its surfaces, which leads a drawing or page call
// back to the state made in DrvEnablePDEV.
FakePdev* Pdev(SURFOBJ* so) {
  return so ? static_cast<FakePdev*>(so->dhpdev) : nullptr;
}

DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* devmode, LPWSTR port, ULONG patternCount, HSURF* patterns,
                            ULONG capsSize, ULONG* caps, ULONG infoSize, DEVINFO* info, HDEV hdev,
                            LPWSTR device, HANDLE printer) {
  (void)patterns;
  auto* pdev = new FakePdev;
  pdev->id = g_nextPdev++;
  // Logged before the refusal below, so a refused attempt shows in the log as well.
  Log("EnablePDEV pdev=%d device=%s port=%s devmode=%s patterns=%u caps=%u info=%u hdev=%d "
      "printer=%d",
      pdev->id, U8(device).c_str(), U8(port).c_str(),
      devmode ? U8(devmode->dmDeviceName).c_str() : "-", patternCount, capsSize, infoSize,
      hdev != nullptr, printer != nullptr);
  // The engine gets no device to disable later, so the new state has to be freed here.
  if (g_refusePdev) {
    delete pdev;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  pdev->printer = printer;
  GDIINFO gi{};
  gi.ulVersion = 0x400;
  gi.ulTechnology = DT_RASPRINTER;
  // The resolution has to agree with the 200 by 100 surface that DrvEnableSurface makes.
  gi.ulHorzRes = 200;
  gi.ulVertRes = 100;
  gi.cBitsPixel = 24;
  gi.cPlanes = 1;
  gi.ulLogPixelsX = gi.ulLogPixelsY = 96;
  // Copies no more than the engine made room for; a caller with a shorter structure gets just its
  // leading fields.
  memcpy(caps, &gi, capsSize < sizeof(gi) ? capsSize : sizeof(gi));
  DEVINFO di{};
  di.flGraphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL;
  di.iDitherFormat = BMF_24BPP;
  // The palette belongs to this device and is released in DrvDisablePDEV. An RGB palette needs no
  // colour entries.
  pdev->palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  di.hpalDefault = pdev->palette;
  memcpy(info, &di, infoSize < sizeof(di) ? infoSize : sizeof(di));
  return pdev;
}

// Has to run before DrvEnableSurface, which passes the handle stored here to EngAssociateSurface.
void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  auto* pdev = static_cast<FakePdev*>(dhpdev);
  pdev->hdev = hdev;
  Log("CompletePDEV pdev=%d", pdev->id);
}

BOOL WINAPI DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev) {
  Log("ResetPDEV old=%d new=%d", static_cast<FakePdev*>(oldPdev)->id,
      static_cast<FakePdev*>(newPdev)->id);
  // The page count moves to the new device so numbering goes on: after two pages on the old one,
  // the next is page 3. The old device stays allocated until its own DrvDisablePDEV.
  static_cast<FakePdev*>(newPdev)->pages = static_cast<FakePdev*>(oldPdev)->pages;
  return TRUE;
}

void WINAPI DrvDisablePDEV(DHPDEV dhpdev) {
  auto* pdev = static_cast<FakePdev*>(dhpdev);
  // The number is read for the log while the state still exists.
  Log("DisablePDEV pdev=%d", pdev->id);
  EngDeletePalette(pdev->palette);
  delete pdev;
}

HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev) {
  auto* pdev = static_cast<FakePdev*>(dhpdev);
  SIZEL size{200, 100};
  pdev->surface = g_bitmapSurface ? (HSURF)EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr)
                                  : EngCreateDeviceSurface((DHSURF)pdev, size, BMF_24BPP);
  // Association ties the surface to the device and names the drawing calls the engine sends to
  // this driver; calls without a hook flag are drawn by the engine.
  if (!pdev->surface || !EngAssociateSurface(pdev->surface, pdev->hdev, g_hooks)) {
    Log("EnableSurface pdev=%d failed", pdev->id);
    return nullptr;
  }
  Log("EnableSurface pdev=%d", pdev->id);
  return pdev->surface;
}

void WINAPI DrvDisableSurface(DHPDEV dhpdev) {
  auto* pdev = static_cast<FakePdev*>(dhpdev);
  Log("DisableSurface pdev=%d", pdev->id);
  EngDeleteSurface(pdev->surface);
  pdev->surface = nullptr;
}

void WINAPI DrvDisableDriver(void) {
  Log("DisableDriver");
}

BOOL WINAPI DrvStartDoc(SURFOBJ* so, LPWSTR name, DWORD jobId) {
  Log("StartDoc pdev=%d name=%s job=%u", Pdev(so)->id, U8(name).c_str(), jobId);
  return TRUE;
}

BOOL WINAPI DrvEndDoc(SURFOBJ* so, FLONG flags) {
  Log("EndDoc pdev=%d flags=%u", Pdev(so)->id, flags);
  return TRUE;
}

BOOL WINAPI DrvStartPage(SURFOBJ* so) {
  Log("StartPage pdev=%d", Pdev(so)->id);
  return TRUE;
}

BOOL WINAPI DrvSendPage(SURFOBJ* so) {
  FakePdev* pdev = Pdev(so);
  // Counted before logging, so the first page is page 1.
  ++pdev->pages;
  Log("SendPage pdev=%d page=%d", pdev->id, pdev->pages);
  // Without a printer handle the page is still counted and logged, but nothing is spooled.
  if (pdev->printer) {
    char text[32];
    // snprintf returns the length without the closing zero, so exactly the text line is spooled: 7
    // bytes for page 1.
    int n = snprintf(text, sizeof(text), "page %d\n", pdev->pages);
    DWORD written = 0;
    WritePrinter(pdev->printer, text, (DWORD)n, &written);
  }
  return TRUE;
}

BOOL WINAPI DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                      XLATEOBJ* xlate, RECTL* rect, POINTL* srcPoint, POINTL* maskPoint,
                      BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  (void)target;
  (void)mask;
  (void)maskPoint;
  (void)brushOrigin;
  // One pixel stands for the whole source: the one at the source point, translated to the target's
  // colours, which shows whether the right image and translation arrived.
  ULONG firstSource = source && srcPoint
                          ? XLATEOBJ_iXlate(xlate, Eng_GetPixel(source, srcPoint->x, srcPoint->y))
                          : 0;
  // A missing source point or clip is logged as -1, which keeps it apart from a real 0. A negative
  // lDelta means the rows are stored bottom-up.
  Log("BitBlt rect=%d,%d,%d,%d rop=%04X source=%s src=%d,%d first=%06X brush=%08X clip=%d",
      rect->left, rect->top, rect->right, rect->bottom, rop4,
      !source ? "-" : (source->lDelta < 0 ? "bottom-up" : "top-down"), srcPoint ? srcPoint->x : -1,
      srcPoint ? srcPoint->y : -1, firstSource, brush ? brush->iSolidColor : 0,
      clip ? clip->iDComplexity : -1);
  // This colour value marks a brush that is not solid. Asking for its realisation makes the engine
  // call DrvRealizeBrush if that has not happened yet, so a RealizeBrush line can appear before
  // the Rbrush line.
  if (brush && brush->iSolidColor == 0xFFFFFFFF) {
    void* realised = BRUSHOBJ_pvGetRbrush(brush);
    Log("Rbrush %s %08X", realised ? "yes" : "no", realised ? *static_cast<ULONG*>(realised) : 0);
  }
  return TRUE;
}

BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                            XLATEOBJ* xlate, ULONG hatch) {
  (void)target;
  (void)mask;
  // The engine owns this memory and releases it with the brush. Of the 16 bytes, just the first
  // ULONG is filled, the one DrvBitBlt logs.
  ULONG* record = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(brush, 16));
  if (!record) return FALSE;
  // Packs the inputs into one recognisable value: hatch 2 with a translated colour of 123456 hex
  // gives B0023456, since only the low 16 bits of the colour are kept.
  record[0] = 0xB0000000 | (hatch << 16) | (xlate ? XLATEOBJ_iXlate(xlate, 1) & 0xFFFF : 0);
  Log("RealizeBrush hatch=%u pattern=%dx%d", hatch, pattern ? pattern->sizlBitmap.cx : 0,
      pattern ? pattern->sizlBitmap.cy : 0);
  return TRUE;
}

BOOL WINAPI DrvTextOut(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                       RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* opaqueBrush, POINTL* origin,
                       MIX mix) {
  (void)target;
  (void)clip;
  (void)extra;
  (void)opaque;
  (void)opaqueBrush;
  (void)origin;
  ULONG count = 0;
  GLYPHPOS* glyphs = nullptr;
  // Restarts the enumeration, so the glyphs come from the start of the string even if it was
  // enumerated before.
  STROBJ_vEnumStart(string);
  STROBJ_bEnum(string, &count, &glyphs);
  int inked = 0;
  for (ULONG i = 0; i < count; ++i) {
    GLYPHDATA* data = nullptr;
    HGLYPH hg = glyphs[i].hg;
    // A glyph counts as inked only if its bitmap has a width, so inked can be lower than glyphs.
    if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) == 1 &&
        data->gdf.pgb->sizlBitmap.cx > 0)
      ++inked;
  }
  // The family name lies at a byte offset from the start of the metrics, hence the cast to BYTE. A
  // font without metrics is logged with a dash.
  IFIMETRICS* ifi = FONTOBJ_pifi(font);
  Log("TextOut glyphs=%u inked=%d at=%d,%d text=%s codepage=%u family=%s type=%X color=%06X "
      "mix=%04X",
      count, inked, count ? glyphs[0].ptl.x : 0, count ? glyphs[0].ptl.y : 0,
      U8(string->pwszOrg).substr(0, string->cGlyphs).c_str(), STROBJ_dwGetCodePage(string),
      ifi ? U8(reinterpret_cast<LPCWSTR>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName))
                .c_str()
          : "-",
      font->flFontType, fore->iSolidColor, mix);
  return TRUE;
}

// Writes each batch as its flags in hex, its number of points and its first point in 28.4 units:
// four points starting at pixel 10,20 end in :4@160,320.
std::string DescribePath(PATHOBJ* path) {
  std::string out;
  PATHDATA pd;
  PATHOBJ_vEnumStart(path);
  BOOL more;
  // PATHOBJ_bEnum also fills the batch on the call that returns FALSE, so the body has to run
  // before the result is tested.
  do {
    more = PATHOBJ_bEnum(path, &pd);
    char item[96];
    snprintf(item, sizeof(item), "[%X:%u@%d,%d]", pd.flags, pd.count, pd.count ? pd.pptfx[0].x : 0,
             pd.count ? pd.pptfx[0].y : 0);
    out += item;
  } while (more);
  return out;
}

BOOL WINAPI DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                          BRUSHOBJ* brush, POINTL* origin, LINEATTRS* la, MIX mix) {
  (void)target;
  (void)clip;
  (void)xform;
  (void)origin;
  // elWidth is a union that holds a float only for geometric lines, so the flag is checked before
  // it is read. The width is cut to a whole number, 2.5 to 2.
  Log("StrokePath %s width=%s color=%06X mix=%04X", DescribePath(path).c_str(),
      (la->fl & LA_GEOMETRIC) ? std::to_string((int)la->elWidth.e).c_str() : "cosmetic",
      brush->iSolidColor, mix);
  return TRUE;
}

BOOL WINAPI DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                        POINTL* origin, MIX mix, FLONG options) {
  (void)target;
  (void)clip;
  (void)origin;
  (void)mix;
  RECTFX bounds;
  PATHOBJ_vGetBounds(path, &bounds);
  // The bounds are in 28.4 units like the points, so 160 means pixel 10.
  Log("FillPath %s bounds=%d,%d,%d,%d options=%u color=%06X", DescribePath(path).c_str(),
      bounds.xLeft, bounds.yTop, bounds.xRight, bounds.yBottom, options, brush->iSolidColor);
  return TRUE;
}

BOOL WINAPI DrvLineTo(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2,
                      LONG y2, RECTL* bounds, MIX mix) {
  (void)target;
  (void)clip;
  (void)mix;
  Log("LineTo %d,%d-%d,%d bounds=%d,%d,%d,%d color=%06X", x1, y1, x2, y2, bounds->left, bounds->top,
      bounds->right, bounds->bottom, brush->iSolidColor);
  return TRUE;
}

ULONG WINAPI DrvEscape(SURFOBJ* so, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                       PVOID out) {
  Log("Escape pdev=%d code=%X in=%u out=%u", Pdev(so)->id, escape, inSize, outSize);
  // Copies the smaller of the two sizes but returns the full input size: 4 bytes in with room for
  // 2 copies 2 and returns 4.
  if (out && in) memcpy(out, in, inSize < outSize ? inSize : outSize);
  return inSize;
}

// The cast hides the function's signature, so the compiler cannot notice an index paired with the
// wrong function.
#define ENTRY(index, fn) \
  { index, reinterpret_cast<PFN>(fn) }
// Each entry carries its own index, so the order is free. A drawing function listed here is called
// for a surface only if its flag is also among the hooks.
const DRVFN kTable[] = {
    ENTRY(INDEX_DrvDisableDriver, DrvDisableDriver),
    ENTRY(INDEX_DrvEnablePDEV, DrvEnablePDEV),
    ENTRY(INDEX_DrvResetPDEV, DrvResetPDEV),
    ENTRY(INDEX_DrvCompletePDEV, DrvCompletePDEV),
    ENTRY(INDEX_DrvDisablePDEV, DrvDisablePDEV),
    ENTRY(INDEX_DrvEnableSurface, DrvEnableSurface),
    ENTRY(INDEX_DrvDisableSurface, DrvDisableSurface),
    ENTRY(INDEX_DrvBitBlt, DrvBitBlt),
    ENTRY(INDEX_DrvTextOut, DrvTextOut),
    ENTRY(INDEX_DrvRealizeBrush, DrvRealizeBrush),
    ENTRY(INDEX_DrvFillPath, DrvFillPath),
    ENTRY(INDEX_DrvLineTo, DrvLineTo),
    ENTRY(INDEX_DrvStrokePath, DrvStrokePath),
    ENTRY(INDEX_DrvStartDoc, DrvStartDoc),
    ENTRY(INDEX_DrvStartPage, DrvStartPage),
    ENTRY(INDEX_DrvSendPage, DrvSendPage),
    ENTRY(INDEX_DrvEndDoc, DrvEndDoc),
    ENTRY(INDEX_DrvEscape, DrvEscape),
};
const ULONG kCount = sizeof(kTable) / sizeof(kTable[0]);

}  // namespace

// Meant to be called twice: with a null table to learn the count, then with room for that many
// entries. Too small a table gets nothing copied, a return of 0 and an error code.
DLLEXPORT ULONG WINAPI QueryFunctionTblPtr(DRVFN* table, ULONG count) {
  if (!table) return kCount;
  if (count < kCount) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return 0;
  }
  memcpy(table, kTable, sizeof(kTable));
  return kCount;
}

// ---- controls for the tests ----
DLLEXPORT const char* FakeDrv_Log(void) {
  // The pointer leads into the log itself, so the next logged call or a reset can invalidate it;
  // copy the text to keep it.
  return g_log.c_str();
}
// Besides emptying the log, sets what the next enabling of a device and surface will do. Devices
// already enabled are not changed.
DLLEXPORT void FakeDrv_Reset(FLONG hooks, BOOL bitmapSurface, BOOL refusePdev) {
  g_log.clear();
  g_hooks = hooks;
  g_bitmapSurface = bitmapSurface;
  g_refusePdev = refusePdev;
}
