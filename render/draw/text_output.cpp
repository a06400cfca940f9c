// The text core behind DrvTextOut (see draw_entries.h): the clip, the
// opaque rectangle and the text colour, the choice of the font path, the
// text attributes, the downloads of the string's font, the spacing of the
// glyphs and the Text operator.
#include "render/draw/text_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_gdi_types.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/text_ops.h"
#include "render/draw/angle_tables.h"
#include "render/draw/core_interface.h"
#include "render/draw/draw_entries.h"
#include "render/draw/font_download.h"
#include "render/draw/memory_access.h"
#include "render/draw/path_ops.h"

namespace {

// The ROP3 of text and of the opaque rectangle while the host draws a
// background watermark on a model that draws it as a pattern.
constexpr BYTE kWatermarkRop3 = 0xA8;
constexpr DWORD kTextRop3 = 0xFC;
constexpr DWORD kPatCopy = 0xF0;
constexpr int32_t kWatermarkPattern = 2;
// At most this many rows of the substitution table are looked at.
constexpr int kSubstituteRows = 27;
constexpr float kBoldValue = 0.015f;
constexpr float kItalicShear = 0.31623f;
// Draw_EnumStringGlyphs requires all three flags; with one missing it takes the spacing from the
// glyph positions instead of the advances.
constexpr FLONG kAdvancePlacement =
    SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE;

// A requested simulation (FO_SIM_*) or a face style (FM_SEL_*) as the small
// number both kinds share: bold and italic 4, italic 2, bold 1, neither 0.
BYTE SimulationOf(bool bold, bool italic) {
  return bold && italic ? 4 : italic ? 2 : bold ? 1 : 0;
}

// Probes a single byte, so it tells whether the pointer leads anywhere, not whether the whole
// structure behind it can be read.
bool Readable(const void* p) {
  return p != nullptr && Rdr_IsReadableMemory(p, 1) != 0;
}

// dpwszFamilyName is an offset in bytes from the start of the structure, hence the step through a
// BYTE pointer.
const WCHAR* FamilyNameOf(const IFIMETRICS* metrics) {
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(metrics) +
                                        metrics->dpwszFamilyName);
}

// The ROP3 byte of a GDI mix (R2 code 1..16); PATCOPY for another value.
DWORD Rop3OfMix(ULONG mix) {
  // The ROP3 number is bits 16 to 23 of the code: PATCOPY, 0x00F00021, gives 0xF0. A negative code
  // means the mix has no ROP.
  const LONG code = Rdr_MixToRop3(static_cast<LONG>(mix & 0xFF), TRUE);
  return code < 0 ? kPatCopy : (static_cast<DWORD>(code) >> 16) & 0xFF;
}

// SetROP 168 written outside the opaque setter; the cache follows, so that
// the next opaque ROP is written again.
void SetWatermarkRop(Rdr_Pdev* pdev) {
  Xl_SetROP(Rdr_OutputOf(pdev), kWatermarkRop3);
  pdev->dwLastRop3 = kWatermarkRop3;
}

// n = trunc(256 x em x element) as a 32-bit integer, then n >> 8.
LONG EmScaled(LONG em, FLOATL element) {
  // trunc rounds towards zero but the shift rounds down, so a tiny negative element ends as -1,
  // not 0. With em 2048, an element of 0.0001 gives 52 >> 8 = 0 and -0.0001 gives -52 >> 8 = -1.
  double n = std::trunc(256.0 * em * static_cast<double>(element));
  // Converting a double outside the 32-bit range to an integer is undefined, so the value is
  // limited first.
  n = std::clamp(n, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  return static_cast<int32_t>(n) >> 8;
}

// Both results of EmScaled for a nearly zero element count as zero, provided the two elements
// agree.
bool BothZeroOrMinusOne(LONG a, LONG b) {
  return (a == 0 && b == 0) || (a == -1 && b == -1);
}

// The angle of a font's baseline from its transform, the em of the font in
// use and the em of the font GDI realised.
SHORT TextAngle(XFORMOBJ* xform, const XFORML& m, LONG em, LONG realisedEm) {
  const LONG a11 = EmScaled(em, m.eM11), a12 = EmScaled(em, m.eM12);
  const LONG a21 = EmScaled(em, m.eM21), a22 = EmScaled(em, m.eM22);
  // With the diagonal at zero the baseline is vertical and a12 picks its direction; with the other
  // two at zero it is horizontal and a11 does. Right angles are thus exact, and just oblique text
  // needs the computed arctangent.
  if (BothZeroOrMinusOne(a11, a22)) return a12 < 1 ? 90 : 270;
  if (BothZeroOrMinusOne(a12, a21)) return a11 < 1 ? 180 : 0;
  return Draw_GetTextAngle(xform, realisedEm);
}

// The symbol code page: private-use characters U+F020..U+F0FF and the
// units up to U+00FF stand for their low byte; anything else has no byte
// (0).
BYTE SymbolByte(WCHAR unit) {
  // U+0000 also gives 0 and so cannot be told from a unit without a byte; FitsDeviceFont refuses
  // both.
  if (unit <= 0xFF) return static_cast<BYTE>(unit);
  if (unit >= 0xF020 && unit <= 0xF0FF) return static_cast<BYTE>(unit & 0xFF);
  return 0;
}

// Every unit of the string can be printed with a device font of the
// character set (substitution is then allowed).
bool FitsDeviceFont(const STROBJ* string, DWORD codePage, BYTE charSet) {
  const WCHAR* units = string->pwszOrg;
  // Without characters there are glyph handles at most, and nothing to judge the string by.
  if (units == nullptr) return false;
  const ULONG count = string->cGlyphs;
  if (charSet == SHIFTJIS_CHARSET) {
    for (ULONG i = 0; i < count; ++i)
      if (!Draw_IsCp932Char(units[i])) return false;
    return true;
  }
  if (charSet == SYMBOL_CHARSET) {
    for (ULONG i = 0; i < count; ++i)
      if (SymbolByte(units[i]) == 0) return false;
    return true;
  }
  // Reached after the character set tests, so Shift-JIS and symbol fonts have their units checked
  // even under code page 1252.
  if (codePage == 1252) return true;
  for (ULONG i = 0; i < count; ++i)
    if (units[i] > 0xFF) return false;
  return true;
}

// The byte sum of a converted family name, a leading '@' left out.
LONG NameSum(const char* family) {
  const char* p = family[0] == '@' ? family + 1 : family;
  LONG sum = 0;
  // The cast keeps bytes above 0x7F from being added as negative numbers where char is signed.
  // "Ab" gives 65 + 98 = 163, with or without a leading '@'.
  for (; *p != 0; ++p) sum += static_cast<BYTE>(*p);
  return sum;
}

// What the path choice found.
struct Choice {
  Draw_TextPath path = DRAW_TEXT_DOWNLOAD;
  const IFIMETRICS* inUse = nullptr;  // the font in use; null: nothing is printed
  // Set whenever path is DRAW_TEXT_DEVICE; Draw_TextOutCore relies on that and uses it unchecked.
  // Null on the other paths.
  const Draw_DeviceFontEntry* entry = nullptr;
  // Position in the device font table. Its remainder by 4 is the style: 0 regular, 1 bold, 2
  // italic, 3 both.
  int styleIndex = 0;
  bool deviceByGdi = false;  // a device font GDI realised itself
  bool vertical = false;
  // Compared with pdev->dwLastFontId to decide whether the font must be selected again.
  DWORD fontId = 0;
};

// The substitution table's device font for a TrueType font, or null.
const Draw_DeviceFontEntry* Substitute(Rdr_Pdev* pdev, const OEMDEV& oemdev, FONTOBJ* font,
                                       STROBJ* string, const IFIMETRICS* metrics, DWORD codePage,
                                       const char* family, int* styleIndex) {
  const int rows = std::min<int>(oemdev.SubFontEntryNum, kSubstituteRows);
  const LONG sum = NameSum(family);
  int row = 0;
  while (row < rows && oemdev.SubTTFontNameNumber[row] != sum) ++row;
  // The first row with the same sum is taken; later ones are not looked at.
  if (row == rows) return nullptr;
  if (!FitsDeviceFont(string, codePage, metrics->jWinCharSet)) return nullptr;
  // A style counts whether GDI simulates it or the face itself has it.
  const bool bold = (font->flFontType & FO_SIM_BOLD) || (metrics->fsSelection & FM_SEL_BOLD);
  const bool italic = (font->flFontType & FO_SIM_ITALIC) || (metrics->fsSelection & FM_SEL_ITALIC);
  // Family numbers start at 1 and each family fills four entries: family 3 in bold italic is (3 -
  // 1) * 4 + 1 + 2 = 11.
  const int index = (oemdev.bySubPrnFontIndex[row] - 1) * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
  const auto* table = static_cast<const Draw_DeviceFontEntry*>(Rdr_LiveOf(pdev)->pDeviceFontTable);
  // A row without a family (index 0) names no font.
  if (table == nullptr || index < 0 || index >= DRAW_DEVICE_FONTS) return nullptr;
  const Draw_DeviceFontEntry* entry = &table[index];
  // DeviceText encodes the string by the character set of the entry, so it must be the one
  // FitsDeviceFont has just checked the string against.
  if (entry->pifi == nullptr || entry->pifi->jWinCharSet != metrics->jWinCharSet) return nullptr;
  *styleIndex = index;
  return entry;
}

// The path of the string; false when the font is not printed at all.
bool ChoosePath(Rdr_Pdev* pdev, const OEMDEV& oemdev, FONTOBJ* font, STROBJ* string,
                IFIMETRICS* metrics, DWORD codePage, bool glyphIndex, bool postScript, char* family,
                Choice* choice) {
  // Limits the configured count to the table size, so that iFace - 1 below stays a valid index.
  const int deviceFonts = std::min<int>(oemdev.byDevFontCount, DRAW_DEVICE_FONTS);
  // iFace counts from 1. A device font whose number is beyond the count falls through to the tests
  // below.
  if (font->iFace != 0 && static_cast<int>(font->iFace) <= deviceFonts &&
      (font->flFontType & FO_TYPE_DEVICE)) {
    const auto* table =
        static_cast<const Draw_DeviceFontEntry*>(Rdr_LiveOf(pdev)->pDeviceFontTable);
    if (table == nullptr || table[font->iFace - 1].pifi == nullptr) return false;
    choice->path = DRAW_TEXT_DEVICE;
    choice->entry = &table[font->iFace - 1];
    choice->styleIndex = static_cast<int>(font->iFace) - 1;
    choice->inUse = choice->entry->pifi;
    choice->deviceByGdi = true;
    choice->fontId = font->iUniq;
    return true;
  }
  // The code page is part of the id, so the same font under another code page is selected anew.
  choice->fontId = font->iUniq + codePage;
  if (font->flFontType & FO_TYPE_TRUETYPE) {
    if (metrics == nullptr) return false;
    // Metrics that cannot be read: nothing is printed, but the call goes on
    // to its NewPath as for any font whose metrics fail.
    if (!Readable(metrics)) return true;
    Draw_ConvertFamilyName(metrics, family);
    choice->vertical = FamilyNameOf(metrics)[0] == u'@';
    // Substitution needs real characters, so strings of glyph indices are excluded: their units
    // could not be encoded for a device font. If any condition or Substitute itself fails, the
    // TrueType font is used.
    if (oemdev.nTTFont == 0 && oemdev.SubFontEntryNum != 0 &&
        (codePage == 0 || codePage == 932 || codePage == 1252 ||
         (metrics->flInfo & FM_INFO_DSIG)) &&
        !glyphIndex) {
      int styleIndex = 0;
      if (const Draw_DeviceFontEntry* entry =
              Substitute(pdev, oemdev, font, string, metrics, codePage, family, &styleIndex)) {
        choice->path = DRAW_TEXT_DEVICE;
        choice->entry = entry;
        choice->styleIndex = styleIndex;
        choice->inUse = entry->pifi;
        return true;
      }
    }
    choice->inUse = metrics;
    // Vertical and PostScript fonts go as images, as does everything when nFontDownLoad is 2.
    choice->path = oemdev.nFontDownLoad == 2 || choice->vertical || postScript ? DRAW_TEXT_BITMAP
                                                                               : DRAW_TEXT_DOWNLOAD;
    return true;
  }
  // Neither a listed device font nor TrueType: the font is printed, as images, if it is a
  // PostScript one with readable metrics.
  if (!postScript || metrics == nullptr || !Readable(metrics)) return false;
  Draw_ConvertFamilyName(metrics, family);
  choice->inUse = metrics;
  choice->path = DRAW_TEXT_BITMAP;
  return true;
}

// The first glyph's position: pgp[0], or the first the enumeration gives.
bool FirstPosition(STROBJ* string, POINTL* at) {
  if (string->pgp != nullptr) {
    if (string->cGlyphs == 0) return false;
    *at = string->pgp[0].ptl;
    return true;
  }
  // Uses up part of the enumeration; Draw_EnumStringGlyphs restarts it for itself.
  STROBJ_vEnumStart(string);
  ULONG count = 0;
  GLYPHPOS* glyphs = nullptr;
  STROBJ_bEnum(string, &count, &glyphs);
  if (count == 0 || glyphs == nullptr) return false;
  *at = glyphs[0].ptl;
  return true;
}

// The string's text as the path sends it.
struct TextData {
  // One of the two vectors holds the text, and wide says which. The pointer from data() is good
  // until that vector is changed.
  std::vector<BYTE> bytes;
  std::vector<WORD> words;
  bool wide = true;
  bool doubleByte = false;
  const void* data() const {
    return wide ? static_cast<const void*>(words.data()) : static_cast<const void*>(bytes.data());
  }
};

// Characters are preferred; without them the low 16 bits of the glyph handles stand in. With
// neither the words stay 0, one for each glyph.
void UnitsAsWords(const STROBJ* string, TextData* text) {
  const ULONG count = string->cGlyphs;
  text->wide = true;
  text->words.assign(count, 0);
  for (ULONG i = 0; i < count; ++i) {
    if (string->pwszOrg != nullptr)
      text->words[i] = string->pwszOrg[i];
    else if (string->pgp != nullptr)
      text->words[i] = static_cast<WORD>(string->pgp[i].hg);
  }
}

// One byte per unit through a code page (1252); false when the conversion
// does not give exactly one byte per unit.
bool UnitsAsBytes(const STROBJ* string, UINT codePage, TextData* text) {
  const int count = static_cast<int>(string->cGlyphs);
  if (string->pwszOrg == nullptr) return false;
  // Two bytes per unit leave room for double-byte results, so such a string shows up as a wrong
  // count instead of a failed call.
  text->bytes.assign(static_cast<size_t>(count) * 2 + 1, 0);
  const int n = WideCharToMultiByte(codePage, 0, string->pwszOrg, count,
                                    reinterpret_cast<LPSTR>(text->bytes.data()),
                                    static_cast<int>(text->bytes.size()), nullptr, nullptr);
  // On failure wide keeps its value, and the callers here turn to UnitsAsWords, so the leftover
  // bytes are not sent.
  if (n != count) return false;
  text->bytes.resize(static_cast<size_t>(count));
  text->wide = false;
  return true;
}

// Encodes the string the way the device font's character set expects, keeping one element per
// glyph so that text and advances stay in step.
void DeviceText(const STROBJ* string, BYTE charSet, TextData* text) {
  const ULONG count = string->cGlyphs;
  const WCHAR* units = string->pwszOrg;
  if (units == nullptr) {
    UnitsAsWords(string, text);
    return;
  }
  if (charSet == ANSI_CHARSET) {
    if (!UnitsAsBytes(string, 1252, text)) UnitsAsWords(string, text);
    return;
  }
  if (charSet == SYMBOL_CHARSET) {
    text->wide = false;
    text->bytes.resize(count);
    for (ULONG i = 0; i < count; ++i) text->bytes[i] = SymbolByte(units[i]);
    return;
  }
  if (charSet == SHIFTJIS_CHARSET) {
    bool singleBytes = true;
    // True when all units are below U+007F or half-width katakana, U+FF61 to U+FF9F. One other
    // unit switches the whole string to words.
    for (ULONG i = 0; i < count; ++i)
      singleBytes = singleBytes && (units[i] < 0x7F || (units[i] >= 0xFF61 && units[i] <= 0xFF9F));
    if (singleBytes) {
      if (!UnitsAsBytes(string, 932, text)) UnitsAsWords(string, text);
      return;
    }
    text->wide = true;
    text->doubleByte = true;
    text->words.assign(count, 0);
    for (ULONG i = 0; i < count; ++i) {
      char code[4] = {};
      // Units are converted one at a time so that each fills one word whatever its byte count.
      // U+3042 gives the bytes 82 A0 and the word 0x82A0; 'A' gives 0x0041.
      const int n = WideCharToMultiByte(932, 0, &units[i], 1, code, sizeof code, nullptr, nullptr);
      text->words[i] =
          n == 2 ? static_cast<WORD>((static_cast<BYTE>(code[0]) << 8) | static_cast<BYTE>(code[1]))
                 : static_cast<WORD>(static_cast<BYTE>(code[0]));
    }
    return;
  }
  UnitsAsWords(string, text);
}

}  // namespace

int Draw_LogicalToDeviceX(HDC dc, int length) {
  SIZE viewport{}, window{};
  if (!GetViewportExtEx(dc, &viewport)) viewport.cx = 0;
  if (!GetWindowExtEx(dc, &window)) window.cx = 0;
  // MulDiv rounds to the nearest integer: 100 with extents 600 and 1000 gives 60. A window extent
  // of 0, also set when its query fails, makes it answer -1.
  return MulDiv(length, viewport.cx, window.cx);
}

void Draw_ClearFontCaps(BYTE* caps) {
  // caps must have room for 12 bytes.
  if (caps != nullptr) std::memset(caps, 0, 3 * sizeof(DWORD));
}

// Transforms the font's upward vector, one em long, and finds its tilt in whole degrees with
// integer arithmetic. Upright text gives x = 0 and y < 0, hence 0. Text turned 30 degrees gives r
// = 5773 and a = 5235, and 5235 / 174 = 30.
SHORT Draw_GetTextAngle(XFORMOBJ* xform, LONG em) {
  POINTL in{0, -em};
  POINTL out{0, 0};
  XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &in, &out);
  const int64_t x = out.x, y = out.y;
  // y is the divisor of the next line, so zero has to be answered before it.
  if (y == 0) return 270;
  int64_t r = x * 10000 / y;
  // s records a tangent beyond 1 or -1. The reciprocal then keeps r within the range where eight
  // terms are enough, and the angle is turned back into its complement further down.
  const int s = r > 10000 ? 1 : r < -10000 ? -1 : 0;
  if (s != 0) r = 100000000 / r;
  // The arctangent of r / 10000 by its continued fraction, in 1/10000 rad.
  int64_t h = 0;
  // Works from the innermost term outwards; h is the part of the fraction already evaluated.
  for (int64_t n = 8; n >= 1; --n) h = n * n * r * r / ((2 * n + 1) * 10000 + h);
  int64_t a = r * 10000 / (h + 10000);
  // 15707 is a quarter turn in 1/10000 rad.
  if (s < 0) a = -15707 - a;
  // 174 is about one degree in 1/10000 rad. A negative result wraps in the WORD and is brought
  // back by the additions below: -30 is held as 65506, and adding 360 gives 330.
  WORD d = static_cast<WORD>(a / 174);
  if (s > 0) d = static_cast<WORD>(90 - d);
  if (s < 0) {
    d = static_cast<WORD>(d + (x < 1 || y >= 0 ? 180 : 360));
  } else {
    if (x > 0) {
      if (y > 0) d = static_cast<WORD>(d + 180);
      if (y < 0) d = static_cast<WORD>(d + 360);
    }
    if (x < 0 && y > 0) d = static_cast<WORD>(d + 180);
  }
  return static_cast<SHORT>(d);
}

LONG Draw_GetEmPixelHeight(XFORMOBJ* xform, LONG em) {
  POINTL in{0, -em};
  POINTL out{0, 0};
  if (!XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &in, &out)) return 0;
  // The transformed vector is in 28.4 fixed point, so the shift gives whole pixels: a length of
  // 1600 is 100 pixels. Using the length makes the height independent of rotation.
  return Rdr_Hypot(out.x, out.y) >> 4;
}

// Fills in the step from each glyph to the next. Both arrays need room for cGlyphs entries; the
// last entry stays 0, as no glyph follows it.
BOOL Draw_EnumStringGlyphs(Rdr_Pdev* pdev, STROBJ* string, FONTOBJ* font, SHORT angle,
                           BOOL deviceFont, SHORT* xAdvances, SHORT* yAdvances) {
  const ULONG count = string->cGlyphs;
  std::fill(xAdvances, xAdvances + count, SHORT{0});
  std::fill(yAdvances, yAdvances + count, SHORT{0});
  // Batches are gathered into one array because the differences below also reach across the border
  // between two batches.
  std::vector<GLYPHPOS> enumerated;
  const GLYPHPOS* glyphs = string->pgp;
  if (glyphs == nullptr) {
    STROBJ_vEnumStart(string);
    BOOL more = TRUE;
    while (more && enumerated.size() < count) {
      ULONG got = 0;
      GLYPHPOS* part = nullptr;
      more = STROBJ_bEnum(string, &got, &part);
      // An empty batch ends the loop even if more is still TRUE; otherwise it might not end.
      if (got == 0 || part == nullptr) break;
      enumerated.insert(enumerated.end(), part,
                        part + std::min<size_t>(got, count - enumerated.size()));
    }
    // With positions missing no spacing can be worked out, and Draw_TextOutCore then writes no
    // text.
    if (enumerated.size() < count) return FALSE;
    glyphs = enumerated.data();
  }
  const bool byAdvance = (string->flAccel & kAdvancePlacement) == kAdvancePlacement;
  // Brings negative angles into 0..359 before the unsigned cast: -90 becomes 270 and then 2700
  // tenths.
  const WORD tenths = static_cast<WORD>((static_cast<LONG>(angle) % 360 + 360) % 360 * 10);
  const LONG cosine = std::abs(Rdr_CosTenth(tenths)), sine = std::abs(Rdr_SinTenth(tenths));
  // Written as i + 1 < count because count - 1 would wrap round for an empty string.
  for (ULONG i = 0; i + 1 < count; ++i) {
    if (!byAdvance) {
      xAdvances[i] = static_cast<SHORT>(glyphs[i + 1].ptl.x - glyphs[i].ptl.x);
      yAdvances[i] = static_cast<SHORT>(glyphs[i + 1].ptl.y - glyphs[i].ptl.y);
      continue;
    }
    FIX advance = 0;
    HGLYPH handle = glyphs[i].hg;
    // The device font query fills a local structure, while FONTOBJ_cGetGlyphs hands back a
    // pointer. If either fails, advance stays 0 and so does the step.
    if (deviceFont) {
      GLYPHDATA data{};
      if (Draw_QueryDeviceFontData(pdev, font, QFD_GLYPHANDBITMAP, handle, &data, nullptr) !=
          static_cast<LONG>(FD_ERROR))
        advance = data.fxD;
    } else {
      GLYPHDATA* data = nullptr;
      if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &handle, reinterpret_cast<PVOID*>(&data)) ==
              1 &&
          data != nullptr)
        advance = data->fxD;
    }
    const SHORT v = static_cast<SHORT>(advance >> 4);
    if (v == 0) continue;
    // Sine and cosine are in thousandths and without sign: an advance of 100 with 866 and 500
    // gives x = 86 and y = 50.
    LONG x = v * cosine / 1000, y = v * sine / 1000;
    // The signs come from the quadrant. Device y grows downwards, so text rising at 0 to 180
    // degrees needs a negative y step.
    if (angle >= 90 && angle <= 270) x = -x;
    if (angle >= 0 && angle <= 180) y = -y;
    xAdvances[i] = static_cast<SHORT>(x);
    yAdvances[i] = static_cast<SHORT>(y);
  }
  return TRUE;
}

// Answers TRUE on all paths, so the caller cannot tell a printed string from a skipped one. Clip,
// opaque rectangle, brush and pen are handled before the font is chosen and therefore take effect
// even when no text follows.
BOOL Draw_TextOutCore(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                      RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                      BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  (void)extraRects;
  (void)brushOrigin;
  if (target == nullptr || string == nullptr || font == nullptr) return TRUE;
  auto* pdev = static_cast<Rdr_Pdev*>(target->dhpdev);
  if (pdev == nullptr) return TRUE;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const OEMDEV& oemdev = Rdr_GetSettings(pdev)->DevMode.oemPrivate;

  // 1. Preparation, the clip and the two fills.
  const DWORD codePage = STROBJ_dwGetCodePage(string);
  const bool glyphIndex = (string->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
  IFIMETRICS* metrics = FONTOBJ_pifi(font);
  const bool postScript = (font->flFontType & FO_POSTSCRIPT) ||
                          (Readable(metrics) && (metrics->flInfo & FM_INFO_TECH_TYPE1));
  Draw_ApplyClip(pdev, clip, 0);
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const bool watermarkBackground = config != nullptr &&
                                   config->Watermark_DrawType == kWatermarkPattern &&
                                   pdev->dwHostDrawing != 0 && oemdev.WmkInfo.bBkGrnd != 0;
  // Drawn before the text so that the text lies on top. The background mix is the second byte of
  // mix; the first byte is not used for the text, which has a fixed ROP.
  if (opaqueRect != nullptr) {
    Draw_Core().IsDrawableBrush(pdev, opaqueBrush);
    Draw_SelectBrush(pdev, opaqueBrush, nullptr, DRAW_ROLE_FILL);
    if (watermarkBackground)
      SetWatermarkRop(pdev);
    else
      Xl_SetRopOpaque(pdev, Rop3OfMix((mix >> 8) & 0xFF));
    Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
    Xl_SetFillModeCached(pdev, 1);
    const SHORT box[4] = {static_cast<SHORT>(opaqueRect->left), static_cast<SHORT>(opaqueRect->top),
                          static_cast<SHORT>(opaqueRect->right),
                          static_cast<SHORT>(opaqueRect->bottom)};
    Draw_WriteRectangle(pdev, 2, box);
  }
  // Selected after the rectangle, whose own brush would otherwise still be in force for the text.
  Draw_Core().IsDrawableBrush(pdev, foreBrush);
  Draw_SelectBrush(pdev, foreBrush, nullptr, DRAW_ROLE_TEXT);
  if (watermarkBackground)
    SetWatermarkRop(pdev);
  else
    Xl_SetRopOpaque(pdev, kTextRop3);
  Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetFillModeCached(pdev, 1);

  // 2. The font path.
  Choice choice;
  char family[DRAW_DOWNLOAD_NAME_BYTES] = {};
  if (!ChoosePath(pdev, oemdev, font, string, metrics, codePage, glyphIndex, postScript, family,
                  &choice))
    return TRUE;

  // 3. The text angle.
  XFORMOBJ* xform = FONTOBJ_pxoGetXform(font);
  // Also protects the reads of metrics below: outside the path of GDI's own device fonts,
  // ChoosePath sets inUse only after metrics proved readable.
  const bool readable = Readable(xform) && Readable(choice.inUse);
  XFORML matrix{};
  SHORT angle = 0;
  // GDI's em: the device font's when GDI chose it, else the TrueType font's.
  const LONG realisedEm =
      readable ? (choice.deviceByGdi ? choice.inUse->fwdUnitsPerEm : metrics->fwdUnitsPerEm) : 0;
  // If the transform cannot be had, angle stays 0 and the zero matrix leaves the scale further
  // down at 1.
  if (readable && XFORMOBJ_iGetXform(xform, &matrix) != DDI_ERROR)
    angle = TextAngle(xform, matrix, choice.inUse->fwdUnitsPerEm, realisedEm);

  // 4. Text attributes and downloads.
  Xl_NewPath(out);
  Draw_StringFont download{};
  if (choice.path != DRAW_TEXT_DEVICE && choice.inUse != nullptr) {
    // Bold, shear, scale and angle are put back to neutral first, so that values left from an
    // earlier string do not alter the images.
    if (choice.vertical || postScript) {
      Xl_SetCharBoldCached(pdev, 0.0f);
      Xl_SetCharShearCached(pdev, 0.0f, 0.0f);
      Xl_SetCharScaleCached(pdev, 1.0f, 1.0f);
      Xl_SetCharAngleCached(pdev, 0);
      choice.path = DRAW_TEXT_BITMAP;
    }
    if (!Draw_PrepareStringFont(&download, font, string, choice.path == DRAW_TEXT_BITMAP))
      return TRUE;
    // A TrueType font whose file the engine does not give goes as images.
    if (download.bitmap) choice.path = DRAW_TEXT_BITMAP;
    // Has to come before Xl_SetFont, which selects the font by the name in download.
    Draw_DownloadStringFont(pdev, download);
  }
  // Without transform or metrics there is no size or angle to write, so the call ends after
  // NewPath and any download.
  if (!readable) return TRUE;

  const float noAngleFirst = 0.0f;
  // Sets the angle to 0 before a bold or shear value other than 0 is written. The real angle
  // follows once all attributes are done.
  auto angleBeforeNonZero = [&](float value) {
    if (value != noAngleFirst && angle != 0) Xl_SetCharAngleCached(pdev, 0);
  };
  if (choice.path != DRAW_TEXT_BITMAP) {
    bool bold = false, italic = false;
    if (choice.path == DRAW_TEXT_DOWNLOAD) {
      const BYTE simulation = SimulationOf((font->flFontType & FO_SIM_BOLD) != 0,
                                           (font->flFontType & FO_SIM_ITALIC) != 0);
      bold = simulation == 1 || simulation == 4;
      italic = simulation == 2 || simulation == 4;
      pdev->byLastSimulation = simulation;
    } else {
      // Undoes the index formula of Substitute: entry 11 has style 3, bold and italic. The style
      // is emulated just where the entry asks for it.
      const int style = choice.styleIndex % 4;
      bold = (style == 1 || style == 3) && choice.entry->byBoldEmulation != 0;
      italic = (style == 2 || style == 3) && choice.entry->byItalicEmulation != 0;
    }
    const float boldValue = bold ? kBoldValue : 0.0f;
    angleBeforeNonZero(boldValue);
    Xl_SetCharBoldCached(pdev, boldValue);
    const float shear = italic ? kItalicShear : 0.0f;
    angleBeforeNonZero(shear);
    Xl_SetCharShearCached(pdev, shear, 0.0f);

    const float em = static_cast<float>(choice.inUse->fwdUnitsPerEm);
    const float p11 = 256.0f * em * matrix.eM11, p12 = 256.0f * em * matrix.eM12;
    const float p21 = 256.0f * em * matrix.eM21, p22 = 256.0f * em * matrix.eM22;
    // The ratio of horizontal to vertical scaling: eM11 = 0.1 and eM22 = 0.05 give 2. At a quarter
    // turn the diagonal is zero and the other two elements are used. If neither pair is complete,
    // it stays 1.
    float scale = 1.0f;
    if (p11 != 0.0f && p22 != 0.0f)
      scale = p11 / p22;
    else if (p12 != 0.0f && p21 != 0.0f)
      scale = std::fabs(p12) / std::fabs(p21);
    if (scale != 0.0f) Xl_SetCharScaleCached(pdev, scale, 1.0f);
  }
  // Must follow the attributes above, which may have reset the angle to 0. Glyph images go out
  // with angle 0.
  Xl_SetCharAngleCached(pdev, choice.path == DRAW_TEXT_BITMAP ? 0 : angle);

  // Zeroed because the whole Name array is compared and stored below; stray bytes after a short
  // name would look like another font.
  Rdr_FontSelection selection{};
  if (choice.path == DRAW_TEXT_DEVICE) {
    if (choice.vertical) {
      selection.Name[0] = '@';
      // The '@' takes one of the 16 bytes, so 15 bytes of the name are copied.
      std::memcpy(selection.Name + 1, choice.entry->FontName, 15);
    } else {
      std::memcpy(selection.Name, choice.entry->FontName, 16);
    }
    selection.wSymbolSet = choice.entry->wSymbolSet;
  } else {
    // Copies at most one byte less than the array holds, so a zero remains at the end.
    std::memcpy(selection.Name, download.name,
                std::min(sizeof selection.Name - 1, std::strlen(download.name)));
  }
  // Keeps the size within a WORD and at least 1, also when Draw_GetEmPixelHeight fails with 0.
  selection.wCharSize =
      static_cast<WORD>(std::clamp<LONG>(Draw_GetEmPixelHeight(xform, realisedEm), 1, 0xFFFF));
  // The selection is skipped when both id and name are those of the last string. An iUniq of 0
  // identifies no font, so it is selected each time.
  if (choice.fontId != pdev->dwLastFontId || font->iUniq == 0 ||
      std::memcmp(selection.Name, pdev->TextState, sizeof selection.Name) != 0) {
    Xl_SetFont(pdev, &selection, FALSE);
    std::memcpy(pdev->TextState, selection.Name, sizeof pdev->TextState);
  }
  pdev->dwLastFontId = choice.fontId;
  POINTL first{};
  // Xl_Text writes steps between glyphs, so the starting point has to be set beforehand.
  if (FirstPosition(string, &first)) Xl_SetCursor(out, first.x, first.y);

  // 5. Glyph spacing.
  // The Text operator counts its glyphs in 16 bits.
  const ULONG count = std::min<ULONG>(string->cGlyphs, 0xFFFF);
  // Sized for the full string, since Draw_EnumStringGlyphs fills an entry per glyph even where the
  // operator takes fewer.
  std::vector<SHORT> xAdvances(string->cGlyphs), yAdvances(string->cGlyphs);
  if (!Draw_EnumStringGlyphs(pdev, string, font, angle, choice.deviceByGdi, xAdvances.data(),
                             yAdvances.data()))
    return TRUE;

  // 6. Text data and the Text operator.
  TextData text;
  if (choice.path == DRAW_TEXT_DEVICE)
    DeviceText(string, choice.entry->pifi->jWinCharSet, &text);
  else
    UnitsAsWords(string, &text);
  Xl_Text(pdev, text.wide, glyphIndex, text.doubleByte, text.data(), xAdvances.data(),
          yAdvances.data(), static_cast<WORD>(count));
  // Gets the same text and count as the operator, so both describe the same glyphs.
  Draw_Core().AddTextCoverageRect(pdev, text.wide, glyphIndex, text.doubleByte, text.data(), count,
                                  clip, string);
  return TRUE;
}
