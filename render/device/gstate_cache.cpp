// The graphics-state cache and its cached setters.
#include "render/device/gstate_cache.h"

#include <bit>
#include <cstring>

#include "platform/win_base.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"

namespace {

// A private copy of value bytes, or null (no value, or no memory: *failed).
void* CopyBlock(const void* value, size_t bytes, bool* failed) {
  *failed = false;
  if (value == nullptr || bytes == 0) return nullptr;
  // GPTR memory is fixed, so the returned handle is itself the pointer; FreeSlot later releases it
  // with GlobalFree.
  void* block = GlobalAlloc(GPTR, bytes);
  if (block == nullptr) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(block, value, bytes);
  return block;
}

// Frees the block a slot holds and clears the slot and its live pointer together, so a second
// reset finds null and frees nothing. GlobalFree accepts null, so an empty slot needs no test.
template <typename Live>
void FreeSlot(Rdr_PtrSlot& slot, Live*& live) {
  GlobalFree(live);
  Rdr_SetSlot(slot, live, static_cast<Live*>(nullptr));
}

// Null on either side is a mismatch, even when both lengths are 0, so a slot without a value never
// counts as equal. Lengths count elements and unit is the size of one: four dash WORDs compare 4 *
// 2 = 8 bytes.
bool SameBytes(const void* copy, WORD copyLength, const void* value, WORD length, size_t unit = 1) {
  return value != nullptr && copy != nullptr && length == copyLength &&
         std::memcmp(copy, value, static_cast<size_t>(length) * unit) == 0;
}

// Built-in dash styles 1..4 in 1/600 inch; zero ends a style.
constexpr WORD kDashStyles[4][6] = {
    {60, 30},
    {15, 30},
    {15, 30, 60, 30},
    {60, 30, 15, 30, 15, 30},
};

// GDI mixes 1..16 and their ternary codes (the pen in the pattern's place).
constexpr DWORD kMixCodes[16] = {
    0x00000042, 0x000500A9, 0x000A0329, 0x000F0001, 0x00500325, 0x00550009, 0x005A0049, 0x005F00E9,
    0x00A000C9, 0x00A50065, 0x00AA0029, 0x00AF0229, 0x00F00021, 0x00F50225, 0x00FA0089, 0x00FF0062,
};

}  // namespace

// ---- slots ----

void Rdr_ResetBrush(Rdr_Pdev* pdev) {
  pdev->byBrushKind = RDR_GS_UNSET_BYTE;
  FreeSlot(pdev->pBrushValue, Rdr_LiveOf(pdev)->pBrushValue);
  pdev->wBrushValueLen = 0;
}

// All four Store functions keep this order: the copy is made before the reset frees the old block,
// so value may even point into that block. A failed copy still resets the slot, and the unset kind
// then makes the next compare fail and the operator go out again.
BOOL Rdr_StoreBrush(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length) {
  bool failed;
  void* copy = CopyBlock(value, length, &failed);
  Rdr_ResetBrush(pdev);
  if (failed) return FALSE;
  pdev->byBrushKind = kind;
  Rdr_SetSlot(pdev->pBrushValue, Rdr_LiveOf(pdev)->pBrushValue, copy);
  // A kind stored without value bytes gets length 0, so length and pointer agree.
  pdev->wBrushValueLen = copy != nullptr ? length : 0;
  return TRUE;
}

// The kind decides what is compared. A null brush has no value, so equal kinds are enough; grey,
// RGB and pattern also need equal bytes. RDR_BRUSH_PATTERN_DEFINED and the unset kind give 0 even
// against themselves, which forces the next request to be written.
int Rdr_CompareBrush(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length) {
  if (kind != pdev->byBrushKind) return 0;
  if (kind == RDR_BRUSH_NULL) return 1;
  if (kind >= RDR_BRUSH_GRAY && kind <= RDR_BRUSH_PATTERN)
    return SameBytes(Rdr_LiveOf(pdev)->pBrushValue, pdev->wBrushValueLen, value, length) ? 1 : 0;
  return 0;
}

void Rdr_ResetPen(Rdr_Pdev* pdev) {
  pdev->byPenKind = RDR_GS_UNSET_BYTE;
  FreeSlot(pdev->pPenValue, Rdr_LiveOf(pdev)->pPenValue);
  pdev->wPenValueLen = 0;
  pdev->byPenWhite = 0;
}

// The reset inside clears byPenWhite, so a caller that knows the colour must set that flag after
// this call, not before it.
BOOL Rdr_StorePen(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length) {
  bool failed;
  void* copy = CopyBlock(value, length, &failed);
  Rdr_ResetPen(pdev);
  if (failed) return FALSE;
  pdev->byPenKind = kind;
  Rdr_SetSlot(pdev->pPenValue, Rdr_LiveOf(pdev)->pPenValue, copy);
  pdev->wPenValueLen = copy != nullptr ? length : 0;
  return TRUE;
}

// A grey pen and an RGB pen of the same shade do not match, because the kind is tested before the
// bytes.
int Rdr_ComparePen(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length) {
  if (kind != pdev->byPenKind) return 0;
  if (kind == RDR_PEN_NULL) return 1;
  if (kind == RDR_PEN_GRAY || kind == RDR_PEN_RGB)
    return SameBytes(Rdr_LiveOf(pdev)->pPenValue, pdev->wPenValueLen, value, length) ? 1 : 0;
  return 0;
}

void Rdr_ResetColorSpace(Rdr_Pdev* pdev) {
  pdev->byColorSpaceKind = RDR_GS_UNSET_BYTE;
  pdev->byColorSpace = RDR_GS_UNSET_BYTE;
  FreeSlot(pdev->pPaletteCopy, Rdr_LiveOf(pdev)->pPaletteCopy);
  pdev->wPaletteCopyLen = 0;
  pdev->byPaletteHasColor = 0;
}

// The reset inside zeroes byPaletteHasColor; Xl_SetColorSpace fills it in once the palette is
// stored.
BOOL Rdr_StoreColorSpace(Rdr_Pdev* pdev, BYTE kind, BYTE space, const BYTE* palette, WORD length) {
  bool failed;
  void* copy = CopyBlock(palette, length, &failed);
  Rdr_ResetColorSpace(pdev);
  if (failed) return FALSE;
  pdev->byColorSpaceKind = kind;
  pdev->byColorSpace = space;
  Rdr_SetSlot(pdev->pPaletteCopy, Rdr_LiveOf(pdev)->pPaletteCopy, copy);
  pdev->wPaletteCopyLen = copy != nullptr ? length : 0;
  return TRUE;
}

// The same palette bytes under another space count as a change: six bytes are two entries in
// RDR_CS_RGB but six in RDR_CS_GRAY.
int Rdr_CompareColorSpace(Rdr_Pdev* pdev, BYTE kind, BYTE space, const BYTE* palette, WORD length) {
  if (kind != pdev->byColorSpaceKind || space != pdev->byColorSpace) return 0;
  if (kind == RDR_CS_PLAIN) return 1;
  if (kind == RDR_CS_PALETTE)
    return length != 0 &&
                   SameBytes(Rdr_LiveOf(pdev)->pPaletteCopy, pdev->wPaletteCopyLen, palette, length)
               ? 1
               : 0;
  return 0;
}

void Rdr_ResetDash(Rdr_Pdev* pdev) {
  pdev->byDashKind = RDR_GS_UNSET_BYTE;
  FreeSlot(pdev->pDashArray, Rdr_LiveOf(pdev)->pDashArray);
  pdev->wDashCount = 0;
}

// wDashCount keeps elements while the copy is sized in bytes: 4 elements take 8 bytes.
BOOL Rdr_StoreDash(Rdr_Pdev* pdev, BYTE kind, const WORD* elements, WORD count) {
  bool failed;
  void* copy = CopyBlock(elements, static_cast<size_t>(count) * sizeof(WORD), &failed);
  Rdr_ResetDash(pdev);
  if (failed) return FALSE;
  pdev->byDashKind = kind;
  Rdr_SetSlot(pdev->pDashArray, Rdr_LiveOf(pdev)->pDashArray, copy);
  pdev->wDashCount = copy != nullptr ? count : 0;
  return TRUE;
}

int Rdr_CompareDash(Rdr_Pdev* pdev, BYTE kind, const WORD* elements, WORD count) {
  if (kind != pdev->byDashKind) return 0;
  if (kind == RDR_DASH_SOLID) return 1;
  if (kind == RDR_DASH_ARRAY)
    return SameBytes(Rdr_LiveOf(pdev)->pDashArray, pdev->wDashCount, elements, count, sizeof(WORD))
               ? 1
               : 0;
  return 0;
}

// Puts each slot at a mark that differs from what the setters normally send, for example 0xFF
// against the line joins 0 to 2, so the next request is written whatever the printer had before.
void Rdr_ResetGraphicsStateCache(Rdr_Pdev* pdev) {
  pdev->dwLastRop3 = RDR_GS_UNSET_ROP;
  pdev->wLastPenWidth = RDR_GS_UNSET_WORD;
  pdev->wGsSpareWord = RDR_GS_UNSET_WORD;
  pdev->byPatternTransparency = RDR_GS_UNSET_BYTE;
  pdev->bySourceTransparency = RDR_GS_UNSET_BYTE;
  pdev->byLineJoin = RDR_GS_UNSET_BYTE;
  pdev->byLineCap = RDR_GS_UNSET_BYTE;
  pdev->byFillMode = RDR_GS_UNSET_BYTE;
  pdev->byClipMode = RDR_GS_UNSET_BYTE;
  pdev->byGsSpareByte = RDR_GS_UNSET_BYTE;
  pdev->dwPageClipState = 0xFFFF;
  // Pattern ids start over at 1, not 0; Rdr_MarkBlankPattern refuses 0 as an id.
  pdev->wPatternId = 1;
  pdev->dwPatternMustDefine = 1;
  Rdr_ResetBrush(pdev);
  Rdr_ResetPen(pdev);
  Rdr_ResetColorSpace(pdev);
  Rdr_ResetDash(pdev);
  // The blank list has to go when the ids start over: a kept entry could match a new pattern with
  // the same id in Rdr_DrawingLeavesInk.
  FreeSlot(pdev->pBlankPatterns, Rdr_LiveOf(pdev)->pBlankPatterns);
  pdev->wBlankPatternCount = 0;
}

// A pen, brush, colour space or dash requested after the pop is written even if it equals the one
// in use before it.
void Xl_PopGS(Rdr_Pdev* pdev) {
  Rdr_ResetGraphicsStateCache(pdev);
  Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::PopGS);
}

// ---- cached setters ----

void Xl_SetRopOpaque(Rdr_Pdev* pdev, DWORD rop3) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // Any value but 0 counts as not opaque, the unset 0xFF included. On a freshly reset cache this
  // function writes three operators; the same call again writes none.
  if (pdev->byPatternTransparency != 0) {
    Xl_SetPatternTxMode(out, 0);
    pdev->byPatternTransparency = 0;
  }
  if (pdev->bySourceTransparency != 0) {
    Xl_SetSourceTxMode(out, 0);
    pdev->bySourceTransparency = 0;
  }
  // rop3 is the ROP3 byte itself, such as 0xF0, because only the low byte is sent. The comparison
  // uses the whole DWORD, so the unset and setup marks, both above 255, cannot equal a byte and
  // lead to a write.
  if (rop3 != pdev->dwLastRop3) {
    Xl_SetROP(out, static_cast<BYTE>(rop3));
    pdev->dwLastRop3 = rop3;
  }
}

// The comparison is made on the 16-bit value, the same one that is sent and stored.
void Xl_SetPenWidthCached(Rdr_Pdev* pdev, DWORD width) {
  WORD w = static_cast<WORD>(width);
  if (w == pdev->wLastPenWidth) return;
  Xl_SetPenWidth(Rdr_OutputOf(pdev), w);
  pdev->wLastPenWidth = w;
}

void Xl_SetLineJoinCached(Rdr_Pdev* pdev, BYTE join) {
  if (pdev->byLineJoin == join) return;
  Xl_SetLineJoin(Rdr_OutputOf(pdev), join);
  pdev->byLineJoin = join;
}

void Xl_SetLineCapCached(Rdr_Pdev* pdev, BYTE cap) {
  if (pdev->byLineCap == cap) return;
  Xl_SetLineCap(Rdr_OutputOf(pdev), cap);
  pdev->byLineCap = cap;
}

// Goes through the cached setter, so a join set by either function is known to the other.
void Xl_SetRoundJoin(Rdr_Pdev* pdev) {
  Xl_SetLineJoinCached(pdev, 1);
}

void Xl_SetRoundCap(Rdr_Pdev* pdev) {
  Xl_SetLineCapCached(pdev, 1);
}

// The cache is updated only together with a write, so it keeps naming the mode last sent; the clip
// mode setter works the same way.
void Xl_SetFillModeCached(Rdr_Pdev* pdev, BYTE mode) {
  if (mode == pdev->byFillMode) return;
  Xl_SetFillMode(Rdr_OutputOf(pdev), mode);
  pdev->byFillMode = mode;
}

void Xl_SetClipModeCached(Rdr_Pdev* pdev, BYTE mode) {
  if (mode == pdev->byClipMode) return;
  Xl_SetClipMode(Rdr_OutputOf(pdev), mode);
  pdev->byClipMode = mode;
}

void Xl_SetLineDash(Rdr_Pdev* pdev, const WORD* elements, WORD count) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // The solid count is tested first, so elements may be null for it and is not looked at.
  if (count == RDR_DASH_COUNT_SOLID) {
    if (pdev->byDashKind == RDR_DASH_SOLID) return;
    Xl_WriteUByteOperator(out, 0, Xl_Attr::SolidLine, Xl_Op::SetLineDash);
    Rdr_StoreDash(pdev, RDR_DASH_SOLID, nullptr, 0);
    return;
  }
  // An array request without elements writes nothing, and the dash in force stays.
  if (elements == nullptr || Rdr_CompareDash(pdev, RDR_DASH_ARRAY, elements, count)) return;
  Xl_WriteUInt16ArrayAttr(out, elements, count, Xl_Attr::LineDashStyle);
  // The offset sent with an array is a constant 0, so it need not be part of the cached value.
  Xl_WriteUInt16Attr(out, 0, Xl_Attr::DashOffset);
  Xl_EmitOperator(out, Xl_Op::SetLineDash);
  Rdr_StoreDash(pdev, RDR_DASH_ARRAY, elements, count);
}

void Xl_SetLineStyle(Rdr_Pdev* pdev, DWORD style, const WORD* elements, WORD count) {
  // A null array with count RDR_DASH_COUNT_SOLID also comes through here and gives a solid line.
  if (elements != nullptr || count != 0) {
    Xl_SetLineDash(pdev, elements, count);
    return;
  }
  if (style < 1 || style > 4) {
    Xl_SetLineDash(pdev, nullptr, RDR_DASH_COUNT_SOLID);
    return;
  }
  // The scale is kept in hundredths so that integer arithmetic holds part of the fraction. At 1200
  // dpi it is 200 and an element of 60 becomes 120; at 300 dpi it is 50 and 15 becomes 7, since
  // the division drops the half.
  const int64_t scale = static_cast<int64_t>(pdev->nResoH) * 100 / 600;
  WORD dash[6] = {};
  WORD n = 0;
  // Style 4 fills its row and has no ending zero; the row's length stops the loop then, and n
  // reaches 6, the size of dash.
  for (WORD element : kDashStyles[style - 1]) {
    if (element == 0) break;
    dash[n++] = static_cast<WORD>(element * scale / 100);
  }
  Xl_SetLineDash(pdev, dash, n);
}

// Only whole entries are looked at: an RGB palette of 7 bytes is read as two entries and the last
// byte is ignored. Black and grey entries count as colour here, because the test is for anything
// but 0xFF.
int Rdr_PaletteHasColor(BYTE space, const BYTE* palette, WORD length) {
  if (palette == nullptr || length == 0) return 0;
  const size_t entry = space == RDR_CS_RGB ? 3 : 1;
  for (size_t i = 0; i + entry <= length; i += entry)
    for (size_t j = 0; j < entry; ++j)
      if (palette[i + j] != 0xFF) return 1;
  return 0;
}

void Xl_SetColorSpace(Rdr_Pdev* pdev, BYTE space, const BYTE* palette, WORD length) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (palette != nullptr && length != 0) {
    if (Rdr_CompareColorSpace(pdev, RDR_CS_PALETTE, space, palette, length)) return;
    // In PCL XL the attributes come before their operator, and each value before its attribute id,
    // so these writes cannot be reordered freely.
    Xl_WriteUByteAttr(out, space, Xl_Attr::ColorSpace);
    Xl_WriteUByte(out, 2);  // e8Bit
    Xl_WriteAttr(out, Xl_Attr::PaletteDepth);
    Xl_WriteUByteArrayAttr(out, palette, length, Xl_Attr::PaletteData);
    Xl_EmitOperator(out, Xl_Op::SetColorSpace);
    // The flag is set after the store, whose reset clears it. If the store fails the flag stays 0
    // and the slot stays unset.
    if (Rdr_StoreColorSpace(pdev, RDR_CS_PALETTE, space, palette, length))
      pdev->byPaletteHasColor = static_cast<BYTE>(Rdr_PaletteHasColor(space, palette, length));
    return;
  }
  if (Rdr_CompareColorSpace(pdev, RDR_CS_PLAIN, space, nullptr, 0)) return;
  Xl_WriteUByteOperator(out, space, Xl_Attr::ColorSpace, Xl_Op::SetColorSpace);
  // Storing the plain kind also frees the palette copy of an earlier palette request.
  Rdr_StoreColorSpace(pdev, RDR_CS_PLAIN, space, nullptr, 0);
}

void Xl_SetPenSource(Rdr_Pdev* pdev, const BYTE* rgb) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (rgb == nullptr) {
    if (pdev->byPenKind == RDR_PEN_NULL) return;
    Xl_WriteUByteOperator(out, 0, Xl_Attr::NullPen, Xl_Op::SetPenSource);
    Rdr_StorePen(pdev, RDR_PEN_NULL, nullptr, 0);
    pdev->byPenWhite = 0;
    return;
  }
  // In this mode only rgb[0] is read, sent and stored, so one byte is enough. The white flag
  // follows the store for the same reason as in Xl_SetColorSpace.
  if (Rdr_GetSettings(pdev)->DevMode.oemPrivate.nColorMode == 1) {
    if (Rdr_ComparePen(pdev, RDR_PEN_GRAY, rgb, 1)) return;
    Xl_WriteUByteOperator(out, rgb[0], Xl_Attr::GrayLevel, Xl_Op::SetPenSource);
    if (Rdr_StorePen(pdev, RDR_PEN_GRAY, rgb, 1)) pdev->byPenWhite = rgb[0] == 0xFF ? 1 : 0;
    return;
  }
  if (Rdr_ComparePen(pdev, RDR_PEN_RGB, rgb, 3)) return;
  Xl_WriteUByteArrayAttr(out, rgb, 3, Xl_Attr::RGBColor);
  Xl_EmitOperator(out, Xl_Op::SetPenSource);
  if (Rdr_StorePen(pdev, RDR_PEN_RGB, rgb, 3))
    pdev->byPenWhite = rgb[0] == 0xFF && rgb[1] == 0xFF && rgb[2] == 0xFF ? 1 : 0;
}

void Xl_SelectPatternCached(Rdr_Pdev* pdev, SHORT id) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  WORD bits = static_cast<WORD>(id);
  // The id is cached as two bytes, low byte first: 0x0102 is kept as 02 01. After
  // Xl_BeginRastPattern the slot holds RDR_BRUSH_PATTERN_DEFINED, so the compare fails and the
  // select is written.
  const BYTE value[2] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8)};
  if (Rdr_CompareBrush(pdev, RDR_BRUSH_PATTERN, value, 2)) return;
  Xl_WriteSInt16Attr(out, id, Xl_Attr::PatternSelectID);
  Xl_EmitOperator(out, Xl_Op::SetBrushSource);
  Rdr_StoreBrush(pdev, RDR_BRUSH_PATTERN, value, 2);
}

void Xl_SetCharScaleCached(Rdr_Pdev* pdev, float x, float y) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // Floats are compared by their bits: a NaN equals the same NaN and is not sent each time, while
  // 0.0 and -0.0 count as different.
  if (std::bit_cast<DWORD>(x) != std::bit_cast<DWORD>(pdev->CharScaleX) ||
      std::bit_cast<DWORD>(y) != std::bit_cast<DWORD>(pdev->CharScaleY)) {
    Xl_WriteReal32XYAttr(out, x, y, Xl_Attr::CharScale);
    Xl_EmitOperator(out, Xl_Op::SetCharScale);
    // The printer applies a new scale to the angle too: send it again.
    pdev->wLastCharAngle = RDR_GS_UNSET_WORD;
  }
  pdev->CharScaleX = x;
  pdev->CharScaleY = y;
}

void Xl_SetCharShearCached(Rdr_Pdev* pdev, float x, float y) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // Unlike a new scale, a new shear leaves the cached angle alone.
  if (std::bit_cast<DWORD>(x) != std::bit_cast<DWORD>(pdev->CharShearX) ||
      std::bit_cast<DWORD>(y) != std::bit_cast<DWORD>(pdev->CharShearY)) {
    Xl_WriteReal32XYAttr(out, x, y, Xl_Attr::CharShear);
    Xl_EmitOperator(out, Xl_Op::SetCharShear);
  }
  pdev->CharShearX = x;
  pdev->CharShearY = y;
}

void Xl_SetCharBoldCached(Rdr_Pdev* pdev, float value) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (std::bit_cast<DWORD>(value) != std::bit_cast<DWORD>(pdev->CharBold)) {
    Xl_WriteReal32Attr(out, value, Xl_Attr::CharBoldValue);
    Xl_EmitOperator(out, Xl_Op::SetCharBoldValue);
  }
  pdev->CharBold = value;
}

// Set the scale before the angle. A new scale unsets wLastCharAngle, so an angle sent earlier has
// to be requested again after it.
void Xl_SetCharAngleCached(Rdr_Pdev* pdev, SHORT angle) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  WORD bits = static_cast<WORD>(angle);
  if (bits != pdev->wLastCharAngle) {
    Xl_WriteSInt16Attr(out, angle, Xl_Attr::CharAngle);
    Xl_EmitOperator(out, Xl_Op::SetCharAngle);
  }
  pdev->wLastCharAngle = bits;
}

// ---- decisions ----

int Rdr_MarkBlankPattern(Rdr_Pdev* pdev, WORD id, BOOL add) {
  if (id == 0) return 0;
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  auto* list = static_cast<WORD*>(live->pBlankPatterns);
  // A null list counts as empty whatever wBlankPatternCount says. If the search below finds
  // nothing, at stays equal to count.
  WORD count = list != nullptr ? pdev->wBlankPatternCount : 0;
  WORD at = count;
  for (WORD i = 0; i < count; ++i)
    if (list[i] == id) {
      at = i;
      break;
    }
  if (add) {
    if (at < count) return 1;
    // The count is a WORD, and one more entry would wrap it to 0.
    if (count == 0xFFFF) return 0;
    // The new block is allocated and filled before the old one is freed, so a failed allocation
    // leaves list and count as they were. Removal below follows the same order.
    auto* grown =
        static_cast<WORD*>(GlobalAlloc(GPTR, (static_cast<size_t>(count) + 1) * sizeof(WORD)));
    if (grown == nullptr) return 0;
    if (count != 0) std::memcpy(grown, list, count * sizeof(WORD));
    grown[count] = id;
    GlobalFree(list);
    Rdr_SetSlot(pdev->pBlankPatterns, live->pBlankPatterns, grown);
    pdev->wBlankPatternCount = static_cast<WORD>(count + 1);
    return 1;
  }
  // Removing an id that is not listed counts as success.
  if (at == count) return 1;
  WORD* shrunk = nullptr;
  if (count > 1) {
    shrunk = static_cast<WORD*>(GlobalAlloc(GPTR, (static_cast<size_t>(count) - 1) * sizeof(WORD)));
    if (shrunk == nullptr) return 0;
    // Copies the parts on both sides of the removed entry: taking 7 out of {5, 7, 9} has at = 1
    // and count = 3, so one WORD is copied from each side, giving {5, 9}. Removing the only entry
    // leaves a null list and count 0.
    std::memcpy(shrunk, list, at * sizeof(WORD));
    std::memcpy(shrunk + at, list + at + 1, (count - at - 1) * sizeof(WORD));
  }
  GlobalFree(list);
  Rdr_SetSlot(pdev->pBlankPatterns, live->pBlankPatterns, shrunk);
  pdev->wBlankPatternCount = static_cast<WORD>(count - 1);
  return 1;
}

int Rdr_DrawingLeavesInk(Rdr_Pdev* pdev, DWORD objectKind) {
  (void)objectKind;
  const BYTE brush = pdev->byBrushKind;
  const BYTE pen = pdev->byPenKind;
  const bool brushNone = brush == RDR_BRUSH_NULL || pdev->byBrushWhite != 0;
  const bool penNone = pen == RDR_PEN_NULL || pdev->byPenWhite != 0;
  if (pdev->dwHostDrawing != 0) return 0;
  // An unset brush or pen is taken as leaving no ink when the other is unset, null or white too.
  // An unset brush with a black pen passes all these tests and gives 1.
  if (brush == RDR_GS_UNSET_BYTE && (pen == RDR_GS_UNSET_BYTE || penNone)) return 0;
  if (pen == RDR_GS_UNSET_BYTE && brushNone) return 0;
  if (penNone && brushNone) return 0;
  // With no ink from the pen, the pattern decides: for wPatternId 7 and a blank list of {5, 7} the
  // result is 0, for id 8 it is 1.
  if ((brush == RDR_BRUSH_PATTERN || brush == RDR_BRUSH_PATTERN_DEFINED) && penNone) {
    const auto* list = static_cast<const WORD*>(Rdr_LiveOf(pdev)->pBlankPatterns);
    for (WORD i = 0; list != nullptr && i < pdev->wBlankPatternCount; ++i)
      if (list[i] == pdev->wPatternId) return 0;
    return 1;
  }
  return 1;
}

// Both ROP3 arguments are bare bytes: the full code 0x00AA0029 as background would not equal 0xAA.
int Rdr_IsTransparentHatch(DWORD foregroundRop3, DWORD backgroundRop3, LONG realisedKind) {
  return foregroundRop3 != backgroundRop3 && backgroundRop3 == 0xAA &&
                 realisedKind == RDR_REALISED_HATCH
             ? 1
             : 0;
}

LONG Rdr_MixToRop3(LONG value, BOOL mixToRop) {
  // Mix 13 reads row 12 and gives 0x00F00021.
  if (mixToRop) return value >= 1 && value <= 16 ? static_cast<LONG>(kMixCodes[value - 1]) : -1;
  const DWORD code = static_cast<DWORD>(value);
  // Needs a full ternary code: the bare byte 0xF0 is below 0x10000 and gives 1, while 0x00F00021
  // gives 13. The low word is ignored in the search, and 0x00CC0020, whose byte 0xCC is in no row,
  // gives -1.
  if (code < 0x10000) return 1;
  for (int mix = 1; mix <= 16; ++mix)
    if ((code >> 16) == (kMixCodes[mix - 1] >> 16)) return mix;
  return -1;
}
