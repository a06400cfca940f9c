// The DDI entries of QUARTENX: the functions its table hands to the graphics
// engine. Each entry that receives a record tests it with Rdr_IsValidPdev
// first.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"

// ---- driver and device record ----
void WINAPI DrvDisableDriver(void);
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* devmode, LPWSTR logicalAddress, ULONG patternCount,
                            HSURF* patternHandles, ULONG capsSize, ULONG* caps, ULONG infoSize,
                            DEVINFO* info, HDEV engineDevice, LPWSTR deviceName, HANDLE printer);
void WINAPI DrvCompletePDEV(DHPDEV pdev, HDEV engineDevice);
BOOL WINAPI DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev);
void WINAPI DrvDisablePDEV(DHPDEV pdev);
BOOL WINAPI DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId);
BOOL WINAPI DrvEndDoc(SURFOBJ* surface, FLONG flags);

// ---- surface and pages ----
HSURF WINAPI DrvEnableSurface(DHPDEV pdev);
void WINAPI DrvDisableSurface(DHPDEV pdev);
BOOL WINAPI DrvStartPage(SURFOBJ* surface);
BOOL WINAPI DrvSendPage(SURFOBJ* surface);
BOOL WINAPI DrvStartBanding(SURFOBJ* surface, POINTL* origin);
BOOL WINAPI DrvNextBand(SURFOBJ* surface, POINTL* origin);

// ---- drawing ----
BOOL WINAPI DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                      XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourcePoint, POINTL* maskPoint,
                      BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
// An axis inverted in both rectangles cancels out, so the source is mirrored only where one of the
// two is inverted. For a target running from 300 to 100 and source columns 10 to 40 of a 200-wide
// bitmap, the driver's path sends columns 160 to 190 of the mirrored copy into 100 to 300.
BOOL WINAPI DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                          XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin,
                          RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, ULONG mode);
// When the engine does the stretch, the source rectangle takes the target's size, so nothing is
// scaled: point (5, 7) with a 100 by 50 target reads 5 to 105 across and 7 to 57 down.
BOOL WINAPI DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                        RECTL* targetRect, POINTL* sourcePoint);
// The vertices and clip bounds are moved in place and moved back after the engine's call, so the
// caller's vertex array must be writable. With extents starting at (100, 50), vertex (120, 80)
// becomes (20, 30) meanwhile.
BOOL WINAPI DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                            ULONG vertexCount, PVOID mesh, ULONG meshCount, RECTL* extents,
                            POINTL* ditherOrigin, ULONG mode);
// With a mask, the shifted target keeps its inversion, 300 to 100 becoming 200 to 0, so the engine
// still does the mirroring. The clip is shifted back before the finished bitmap is sent, because
// that step works in page coordinates.
BOOL WINAPI DrvStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                             XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin,
                             RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, ULONG mode,
                             BRUSHOBJ* brush, DWORD rop4);
// This entry skips the band test, so a band that takes no other drawing still gets its text.
BOOL WINAPI DrvTextOut(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                       RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                       BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix);
BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                            XLATEOBJ* xlate, ULONG hatch);
BOOL WINAPI DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix);
BOOL WINAPI DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                        POINTL* brushOrigin, MIX mix, FLONG options);
BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                 BRUSHOBJ* strokeBrush, LINEATTRS* lineAttrs, BRUSHOBJ* fillBrush,
                                 POINTL* brushOrigin, MIX fillMix, FLONG options);
BOOL WINAPI DrvLineTo(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2,
                      LONG y2, RECTL* bounds, MIX mix);
BOOL WINAPI DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                          BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* lineAttrs, MIX mix);

// ---- fonts ----
ULONG WINAPI DrvGetGlyphMode(DHPDEV pdev, FONTOBJ* font);
// Faces count from 1; face 0 or one past the capped font count gives null. The result points at
// the table entry's own metrics, not a copy.
PIFIMETRICS WINAPI DrvQueryFont(DHPDEV pdev, ULONG_PTR file, ULONG face, ULONG_PTR* id);
PVOID WINAPI DrvQueryFontTree(DHPDEV pdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR* id);
LONG WINAPI DrvQueryFontData(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph,
                             GLYPHDATA* glyphData, PVOID buffer, ULONG size);
// The character map is freed before the record that holds its pointer, and clearing pvConsumer
// makes a second call return at once.
void WINAPI DrvDestroyFont(FONTOBJ* font);
LONG WINAPI DrvQueryTrueTypeOutline(DHPDEV pdev, FONTOBJ* font, HGLYPH glyph, BOOL metricsOnly,
                                    GLYPHDATA* glyphData, ULONG size, TTPOLYGONHEADER* polygons);

// ---- escapes ----
ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                       PVOID out);
