// The device-font table: one entry per printer-resident font, built from
// the font resource module when the record is created and freed with it,
// and the metrics GDI asks of a device font.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/win_base.h"
#include "render/device/pdev.h"
#include "render/device/text_ops.h"
#include "render/draw/draw_entries.h"
#include "render/draw/memory_access.h"

namespace {

// Turns font records from the resource module into patched metrics, glyph sets, width tables and
// printer names, and answers glyph and extent queries from them. Draw_FontTablePhase drives the
// lifetime: the create phase fills a zeroed block of 128 entries, the release phase frees it with
// what the entries own. All lookups go through the live device record's table pointer. Faces count
// from 1, so face n is entry n - 1 and resource id n. Queries need the table built first and take
// scaling and rotation from the FONTOBJ's transform.
constexpr int kFontRecordType = 259;
constexpr int kGlyphSetType = 260;
constexpr ULONG kTag = 0x746E6664;  // 'dfnt'
constexpr BYTE kSwissFamily = 0x20;

DWORD U32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}
WORD U16(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}

bool FixedPitch(const IFIMETRICS* ifi) {
  return (ifi->jWinPitchAndFamily & 0x0F) == 1;
}

Draw_DeviceFontEntry* TableOf(Rdr_Pdev* pdev) {
  return static_cast<Draw_DeviceFontEntry*>(Rdr_LiveOf(pdev)->pDeviceFontTable);
}

// Falls back to the device record's own settings when none are passed, and caps the count at the
// table's 128 entries so that callers can index the table with it.
ULONG FontCount(Rdr_Pdev* pdev, Udc_WorkDevMode* settings) {
  if (settings == nullptr) settings = Rdr_GetSettings(pdev);
  if (settings == nullptr) return 0;
  ULONG count = settings->DevMode.oemPrivate.byDevFontCount;
  return count > DRAW_DEVICE_FONTS ? DRAW_DEVICE_FONTS : count;
}

// The font record of resource id `id` and its size; null when missing or
// too short for its fixed fields.
const BYTE* FontRecord(Rdr_Pdev* pdev, int id, ULONG* size) {
  *size = 0;
  const auto* record =
      static_cast<const BYTE*>(Rdr_FindFontResource(pdev, kFontRecordType, id, size));
  // 24 bytes cover the last fixed field read from a record, the 32-bit width-table offset at byte
  // 20, so callers read the offsets at 8, 12 and 20 without checking again.
  if (record == nullptr || *size < 24) return nullptr;
  return record;
}

// A string of the metrics at a 32-bit offset: its units up to a zero unit
// or the end of the block (count in *units).
const WCHAR* MetricsString(const IFIMETRICS* ifi, PTRDIFF offset, size_t* units) {
  *units = 0;
  // An offset inside the fixed structure or past cjThis yields null. An empty string yields a
  // pointer with a count of 0, so callers can tell the two apart.
  if (offset < static_cast<PTRDIFF>(sizeof(IFIMETRICS)) ||
      static_cast<ULONG>(offset) >= ifi->cjThis)
    return nullptr;
  const auto* text = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset);
  const size_t room = (ifi->cjThis - static_cast<ULONG>(offset)) / sizeof(WCHAR);
  while (*units < room && text[*units] != 0) ++*units;
  return text;
}

// Works in place on the entry's own copy, never on the resource. size is the allocated length and
// goes into cjThis first, because MetricsString bounds its scan by that field.
void PatchMetrics(IFIMETRICS* ifi, ULONG size) {
  ifi->cjThis = size;
  if (!FixedPitch(ifi))
    ifi->flInfo = 0x82038;
  else
    ifi->flInfo = ifi->jWinCharSet == SHIFTJIS_CHARSET ? 0x10482038 : 0x483038;
  if (ifi->fsSelection == 0) ifi->fsSelection = FM_SEL_REGULAR;
  ifi->fsType = FM_TYPE_LICENSED;
  ifi->ulPanoseCulture = 0;
  if (ifi->jWinCharSet == SYMBOL_CHARSET) {
    ifi->lCharBias = 0;
    for (PTRDIFF offset :
         {ifi->dpwszFamilyName, ifi->dpwszStyleName, ifi->dpwszFaceName, ifi->dpwszUniqueName}) {
      size_t units = 0;
      auto* text = const_cast<WCHAR*>(MetricsString(ifi, offset, &units));
      // Keeps the low 12 bits of each unit, so 0xF041 becomes 0x0041. Masking twice changes
      // nothing, so name offsets that share one string do no harm.
      for (size_t k = 0; k < units; ++k) text[k] = static_cast<WCHAR>(text[k] & 0x0FFF);
    }
  }
  std::memset(&ifi->panose, 0, sizeof ifi->panose);
  ifi->panose.bSerifStyle = (ifi->jWinPitchAndFamily & 0xF0) == kSwissFamily ? 11 : 0;
  // Maps weight to the PANOSE scale by integer division: 400 gives 5 and 700 gives 8.
  ifi->panose.bWeight = static_cast<BYTE>(ifi->usWinWeight / 100 + 1);
  ifi->panose.bProportion = FixedPitch(ifi) ? 9 : 0;
}

// The Japanese fonts' glyph set: the flat resource (header, runs of code,
// count and a 32-bit slot, then every run's handles) as a glyph set of the
// engine's own layout; null when the resource is missing or inconsistent.
FD_GLYPHSET* LoadJapaneseGlyphSet(Rdr_Pdev* pdev) {
  ULONG size = 0;
  const auto* flat = static_cast<const BYTE*>(Rdr_FindFontResource(pdev, kGlyphSetType, 1, &size));
  if (flat == nullptr || size < 16) return nullptr;
  const DWORD runs = U32(flat + 12);
  // Limiting runs by the resource's size keeps the 8 * runs products below from overflowing and
  // the whole run table inside the resource.
  if (runs == 0 || runs > (size - 16) / 8) return nullptr;
  size_t handles = 0;
  for (DWORD r = 0; r < runs; ++r) handles += U16(flat + 16 + 8 * r + 2);
  const size_t handleBytes = static_cast<size_t>(size) - 16 - 8 * runs;
  // The handle total comes from the runs' own counts, so it is checked against the bytes left
  // after the run table before anything is copied.
  if (handles > handleBytes / 4) return nullptr;
  const size_t head = offsetof(FD_GLYPHSET, awcrun) + runs * sizeof(WCRUN);
  const size_t total = head + handles * sizeof(HGLYPH);
  // Header, runs and handles share one allocation, so the single EngFreeMem in FreeTable releases
  // the whole set.
  auto* set =
      static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(total), kTag));
  if (set == nullptr) return nullptr;
  set->cjThis = static_cast<ULONG>(total);
  set->flAccel = U32(flat + 4);
  set->cGlyphsSupported = U32(flat + 8);
  set->cRuns = runs;
  auto* out = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + head);
  const BYTE* in = flat + 16 + 8 * runs;
  size_t next = 0;
  for (DWORD r = 0; r < runs; ++r) {
    WCRUN& run = set->awcrun[r];
    run.wcLow = U16(flat + 16 + 8 * r);
    run.cGlyphs = U16(flat + 16 + 8 * r + 2);
    // The resource's 32-bit slot is ignored. The pointer is computed afresh into this block, with
    // the runs' handles packed one after another in run order.
    run.phg = out + next;
    for (USHORT k = 0; k < run.cGlyphs; ++k, ++next) out[next] = U32(in + 4 * next);
  }
  return set;
}

// A point through the font's transform (mode XF_LTOFX or XF_LTOL).
POINTL Transform(XFORMOBJ* xform, LONG x, LONG y, ULONG mode = XF_LTOFX) {
  POINTL in{x, y}, out{0, 0};
  if (!XFORMOBJ_bApplyXform(xform, mode, 1, &in, &out)) return {0, 0};
  return out;
}
LONG Length(const POINTL& p) {
  return Rdr_Hypot(p.x, p.y);
}
// 28.4 rounded to whole pixels.
FIX Round(LONG v) {
  // Halves go up: 24 (1.5 pixels) becomes 32, while 23 becomes 16. The result stays in 28.4.
  return (v + 8) & ~15;
}

// Compares the names unit by unit, so case matters. A name that cannot be located in its metrics
// matches nothing.
bool SameFamily(const IFIMETRICS* a, const IFIMETRICS* b) {
  size_t na = 0, nb = 0;
  const WCHAR* fa = MetricsString(a, a->dpwszFamilyName, &na);
  const WCHAR* fb = MetricsString(b, b->dpwszFamilyName, &nb);
  return fa != nullptr && fb != nullptr && na == nb && std::memcmp(fa, fb, na * sizeof(WCHAR)) == 0;
}

// Heights and advances are measured as lengths of transformed vectors, so they stay the same when
// the text is rotated. The sign lost that way is put back from the font box for the ink top and
// bottom.
void GlyphMetrics(Rdr_Pdev* pdev, ULONG face, const IFIMETRICS* m, XFORMOBJ* xform, HGLYPH glyph,
                  GLYPHDATA* data) {
  const LONG w = static_cast<LONG>(Draw_GetDeviceGlyphWidth(pdev, face, glyph));
  const LONG bottom = Length(Transform(xform, 0, m->rclFontBox.bottom));
  data->fxInkBottom = Round(m->rclFontBox.bottom < 0 ? -bottom : bottom);
  const LONG top = Length(Transform(xform, 0, m->rclFontBox.top));
  data->fxInkTop = Round(m->rclFontBox.top < 0 ? -top : top);
  // Transforming 4096 units instead of one keeps the fraction, and the shift by 12 takes the
  // factor out again. If 4096 units map to 3277, a width of 500 gives 1638500 >> 12 = 400, which
  // is 25 pixels. The products are 64-bit so that they cannot overflow.
  const POINTL unit = Transform(xform, 4096, 0);
  const int64_t advance = static_cast<int64_t>(w) * Length(unit);
  data->fxD = data->fxAB = Round(static_cast<LONG>(advance >> 12));
  data->fxA = 0;
  data->hg = glyph;
  data->ptqD.x.LowPart = data->ptqD.y.LowPart = 0;
  // The advance vector follows the transformed baseline, so x and y both carry a share in rotated
  // text. The 28.4 value sits in the high part and the low part is zero.
  data->ptqD.x.HighPart = Round(static_cast<LONG>((static_cast<int64_t>(w) * unit.x) >> 12));
  data->ptqD.y.HighPart = Round(static_cast<LONG>((static_cast<int64_t>(w) * unit.y) >> 12));
}

// Unit vector of p. A zero length, as after a failed transform, gives (0, 0) instead of a division
// by zero.
POINTE Direction(const POINTL& p) {
  const LONG length = Length(p);
  if (length == 0) return {0, 0};
  return {static_cast<FLOATL>(p.x) / length, static_cast<FLOATL>(p.y) / length};
}

void Extents(Rdr_Pdev* pdev, const IFIMETRICS* m, XFORMOBJ* xform, FD_DEVICEMETRICS* out) {
  const LONG em = m->fwdUnitsPerEm;
  const LONG resolution = pdev->nResoV > 0 ? static_cast<LONG>(pdev->nResoV) : 1;
  const bool fixed = FixedPitch(m);
  const bool dbcsFixed = (m->flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
  const bool japanese = m->jWinCharSet == SHIFTJIS_CHARSET;

  out->flRealizedType = 0;
  out->pteBase = Direction(Transform(xform, em, 0));
  const POINTL side = Transform(xform, 0, -em);
  out->pteSide = Direction(side);
  // The em height drops from 28.4 to whole pixels here, and p is the same height in points: 100
  // pixels at 600 dpi give 12.
  const LONG e = Length(side) >> 4;
  const LONG p = e * 72 / resolution;
  LONG leading;
  if (m->jWinPitchAndFamily & 0x10)
    leading = 2;
  else if (m->jWinPitchAndFamily & 0x20)
    leading = p < 13 ? 2 : p == 13 ? 3 : 4;
  else
    leading = p * 196 / 1000;
  const LONG box = m->rclFontBox.top - m->rclFontBox.bottom;
  LONG ext = 0;
  // Only proportional fonts with a box of at least 1000 units get extra leading, less what the box
  // already exceeds 1000 by. With leading 2, 600 dpi, e = 100 and a box of 1100, it is 16 - 10 = 6
  // pixels, stored as 96 in 28.4. A negative result becomes 0.
  if (box >= 1000 && !fixed && !dbcsFixed) {
    const LONG value =
        leading * resolution / 72 - static_cast<LONG>(static_cast<int64_t>(box - 1000) * e / 1000);
    ext = value > 0 ? value * 16 : 0;
  }
  out->lNonLinearExtLeading = ext;
  // For other fonts the field keeps whatever the caller's buffer held.
  if (fixed || (japanese && dbcsFixed)) out->lNonLinearIntLeading = 0;

  out->cxMax = static_cast<ULONG>(Length(Transform(xform, m->fwdMaxCharInc, 0, XF_LTOL)));
  const bool constant = japanese ? (m->flInfo & FM_INFO_CONSTANT_WIDTH) != 0 : fixed;
  // A zero lD tells GDI that the advances vary, so it is set only when every glyph has the same
  // width.
  out->lD = constant ? static_cast<LONG>(out->cxMax) : 0;
  out->fxMaxAscender = Round(Length(Transform(xform, 0, m->rclFontBox.top)));
  LONG d = m->rclFontBox.bottom < 0 ? -m->rclFontBox.bottom : m->rclFontBox.bottom;
  if (japanese ? fixed && !dbcsFixed : fixed) {
    // For a negative bottom this comes to 1000 - top, so that ascent and descent together make
    // 1000 units: top 850 and bottom -200 give 150. A top above 1000 would turn it negative, hence
    // the clamp.
    d = d + 1000 + m->rclFontBox.bottom - m->rclFontBox.top;
    if (d < 0) d = 0;
  }
  out->fxMaxDescender = Round(Length(Transform(xform, 0, d)));
  // Line positions are negated before the transform, like the em for the side vector above,
  // because font units count upwards from the baseline.
  out->ptlUnderline1 = Transform(xform, 0, -m->fwdUnderscorePosition, XF_LTOL);
  out->ptlStrikeOut = Transform(xform, 0, -m->fwdStrikeoutPosition, XF_LTOL);
  out->ptlULThickness = Transform(xform, 0, m->fwdUnderscoreSize, XF_LTOL);
  out->ptlSOThickness = out->ptlULThickness;
}

void FreeTable(Rdr_Pdev* pdev) {
  Draw_DeviceFontEntry* table = TableOf(pdev);
  if (table == nullptr) return;
  // The entries lie in one block: when its ends can be written, so can
  // every entry; otherwise the width tables stay.
  const bool writable = Rdr_IsWritableMemory(&table[0], sizeof table[0]) != 0 &&
                        Rdr_IsWritableMemory(&table[DRAW_DEVICE_FONTS - 1], sizeof table[0]) != 0;
  // Every entry is walked, not only those below the count: the count may
  // have changed since the table was built.
  for (ULONG i = 0; i < DRAW_DEVICE_FONTS; ++i) {
    Draw_DeviceFontEntry& entry = table[i];
    if (writable) {
      if (entry.pWidthTable != nullptr) EngFreeMem(entry.pWidthTable);
      entry.pWidthTable = nullptr;
      entry.cbWidthTable = 0;
    }
    if (entry.pGlyphSet != nullptr) EngFreeMem(entry.pGlyphSet);
    entry.pGlyphSet = nullptr;
    if (entry.pifi != nullptr) EngFreeMem(entry.pifi);
    entry.pifi = nullptr;
  }
  EngFreeMem(table);
  // The slot of the record passed in and that of the live one are both handed over, as TableOf
  // reads the live one and must not find the freed block.
  Rdr_SetSlot(pdev->pDeviceFontTable, Rdr_LiveOf(pdev)->pDeviceFontTable,
              static_cast<void*>(nullptr));
}

void BuildTable(Rdr_Pdev* pdev, Udc_WorkDevMode* settings) {
  // A repeated create phase releases the earlier table first, otherwise its blocks would leak when
  // the slot is overwritten.
  if (TableOf(pdev) != nullptr) FreeTable(pdev);
  // Room for all 128 entries is allocated whatever the count, since FreeTable walks them all.
  // Zeroing makes the unused ones read as having no font.
  auto* table = static_cast<Draw_DeviceFontEntry*>(
      EngAllocMem(FL_ZERO_MEMORY, DRAW_DEVICE_FONTS * sizeof(Draw_DeviceFontEntry), kTag));
  if (table == nullptr) return;
  Rdr_SetSlot(pdev->pDeviceFontTable, Rdr_LiveOf(pdev)->pDeviceFontTable, table);
  const ULONG count = FontCount(pdev, settings);
  for (ULONG i = 0; i < count; ++i) Draw_InitDeviceFontEntry(pdev, &table[i], static_cast<int>(i));
}

}  // namespace

// Expects a zeroed entry: pointers already in it are overwritten without being freed. Unusable
// metrics do not stop it; the entry then has a null pifi, which the query functions check, and the
// answer is still 1.
int Draw_InitDeviceFontEntry(Rdr_Pdev* pdev, Draw_DeviceFontEntry* entry, int index) {
  ULONG size = 0;
  const int id = index + 1;
  const BYTE* record = FontRecord(pdev, id, &size);
  if (record == nullptr) return 0;

  // Metrics: a patched copy of the record's IFIMETRICS, when it lies whole
  // inside the record.
  const DWORD ifiOffset = U32(record + 8);
  // FontRecord guarantees at least 24 bytes, so size - 4 cannot wrap, and the metrics' leading
  // length field is known to be readable before it is used.
  if (ifiOffset <= size - 4) {
    const DWORD ifiSize = U32(record + ifiOffset);
    if (ifiSize >= sizeof(IFIMETRICS) && ifiSize <= size - ifiOffset) {
      auto* ifi = static_cast<IFIMETRICS*>(EngAllocMem(FL_ZERO_MEMORY, ifiSize, kTag));
      if (ifi != nullptr) {
        std::memcpy(ifi, record + ifiOffset, ifiSize);
        PatchMetrics(ifi, ifiSize);
        entry->pifi = ifi;
      }
    }
  }

  if (entry->pifi != nullptr) {
    const BYTE charSet = entry->pifi->jWinCharSet;
    if (charSet == ANSI_CHARSET || charSet == SYMBOL_CHARSET)
      entry->pGlyphSet = EngComputeGlyphSet(0, 0, 256);
    else if (charSet == SHIFTJIS_CHARSET)
      entry->pGlyphSet = LoadJapaneseGlyphSet(pdev);
  }
  // Has to follow the metrics step, because the table's size and whether there is one at all
  // depend on entry->pifi.
  Draw_LoadWidthTable(pdev, entry, index);

  const DWORD nameOffset = U32(record + 12);
  BYTE bold = 0, italic = 0;
  // The name starts 6 bytes into its block. Bytes 17 and 18 of the copy hold the bold and italic
  // marks, and byte 16 is zeroed to end the name. Without a usable block both marks stay 0, so
  // neither emulation is switched on.
  if (nameOffset != 0 && nameOffset <= size && size - nameOffset >= 6 + sizeof entry->FontName) {
    std::memcpy(entry->FontName, record + nameOffset + 6, sizeof entry->FontName);
    bold = entry->FontName[17];
    italic = entry->FontName[18];
    entry->FontName[16] = 0;
  } else {
    std::memset(entry->FontName, 0, 16);
  }
  // Fonts come in groups of four: plain, bold, italic, bold italic. Index 5 has style 1, so it
  // gets bold emulation if its resource carries the 'B' mark.
  const int style = index % 4;
  entry->byBoldEmulation = (style == 1 || style == 3) && bold == 'B';
  entry->byItalicEmulation = (style == 2 || style == 3) && italic == 'I';

  // These ranges are resource ids, one higher than the table index.
  if (id >= 77 && id <= 84)
    entry->wSymbolSet = 621;
  else if (id >= 101 && id <= 104)
    entry->wSymbolSet = 18540;
  else if (id >= 109 && id <= 112)
    entry->wSymbolSet = 460;
  else if (id >= 113 && id <= 128)
    entry->wSymbolSet = 619;
  else
    entry->wSymbolSet = 629;
  return 1;
}

void Draw_LoadWidthTable(Rdr_Pdev* pdev, Draw_DeviceFontEntry* entry, int index) {
  const IFIMETRICS* ifi = entry->pifi;
  if (ifi == nullptr || FixedPitch(ifi) || ifi->chLastChar < ifi->chFirstChar) {
    if (entry->pWidthTable != nullptr) EngFreeMem(entry->pWidthTable);
    entry->pWidthTable = nullptr;
    entry->cbWidthTable = 0;
    return;
  }
  // One entry per character plus a spare, two bytes each: 32 to 255 gives 225 entries, 450 bytes.
  // The largest range, 0 to 255, needs 514, so a WORD is enough.
  const WORD bytes = static_cast<WORD>((ifi->chLastChar - ifi->chFirstChar + 2) * 2);
  entry->cbWidthTable = bytes;
  // A table that is already there is kept as it is; only its size field has been set again.
  if (entry->pWidthTable != nullptr) return;
  entry->pWidthTable = static_cast<WORD*>(EngAllocMem(FL_ZERO_MEMORY, bytes, kTag));
  if (entry->pWidthTable == nullptr) {
    entry->cbWidthTable = 0;
    return;
  }
  ULONG size = 0;
  const BYTE* record = FontRecord(pdev, index + 1, &size);
  if (record == nullptr) return;
  const DWORD offset = U32(record + 20);
  if (offset == 0 || offset >= size) return;
  const ULONG available = size - offset;
  // A resource shorter than the table fills only the front, and the remaining widths stay 0 from
  // the zeroed allocation.
  std::memcpy(entry->pWidthTable, record + offset, available < bytes ? available : bytes);
}

ULONG Draw_GetDeviceGlyphWidth(Rdr_Pdev* pdev, ULONG face, ULONG code) {
  const Draw_DeviceFontEntry* table = TableOf(pdev);
  if (table == nullptr || face == 0 || face > FontCount(pdev, nullptr)) return 0;
  const Draw_DeviceFontEntry& entry = table[face - 1];
  const IFIMETRICS* ifi = entry.pifi;
  if (ifi == nullptr) return 0;
  if (code < 256 && entry.pWidthTable != nullptr) {
    const size_t entries = entry.cbWidthTable / 2;
    // A code outside the font's range takes the default character's width. With first 32 and
    // default 46 that is slot 14; a slot outside the table gives 0.
    const int at = code >= ifi->chFirstChar && code <= ifi->chLastChar
                       ? static_cast<int>(code) - ifi->chFirstChar
                       : ifi->chDefaultChar - ifi->chFirstChar;
    return at >= 0 && static_cast<size_t>(at) < entries ? entry.pWidthTable[at] : 0;
  }
  // Reached by fonts without a width table, such as fixed-pitch ones, and by codes from 256 up:
  // one width from the metrics serves every such code.
  const FWORD width =
      (ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH) ? ifi->fwdMaxCharInc : ifi->fwdAveCharWidth;
  return width > 0 ? static_cast<ULONG>(width) : 0;
}

// Other phases do nothing. The answer is 1 even when the table could not be allocated; lookups
// then find a null table and report width 0 or FD_ERROR.
int Draw_FontTablePhase(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase) {
  if (phase == RDR_PHASE_CREATE)
    BuildTable(pdev, settings);
  else if (phase == RDR_PHASE_RELEASE)
    FreeTable(pdev);
  return 1;
}

LONG Draw_QueryDeviceFontData(Rdr_Pdev* pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph,
                              GLYPHDATA* glyphData, PVOID buffer) {
  const LONG error = static_cast<LONG>(FD_ERROR);
  if (mode != QFD_GLYPHANDBITMAP && mode != QFD_MAXEXTENTS) return error;
  if (font == nullptr) return error;
  Draw_DeviceFontEntry* table = TableOf(pdev);
  const ULONG count = FontCount(pdev, nullptr);
  if (table == nullptr || font->iFace == 0 || font->iFace > count) return error;
  XFORMOBJ* xform = FONTOBJ_pxoGetXform(font);
  const IFIMETRICS* realised = FONTOBJ_pifi(font);
  if (xform == nullptr || realised == nullptr) return error;
  bool found = false;
  // A face number in range does not prove that the font comes from this table, so its family name
  // must also match one of the entries.
  for (ULONG i = 0; i < count && !found; ++i)
    found = table[i].pifi != nullptr && SameFamily(table[i].pifi, realised);
  if (!found) return error;
  Draw_DeviceFontEntry& entry = table[font->iFace - 1];
  const IFIMETRICS* metrics = entry.pifi;
  if (metrics == nullptr) return error;
  // Remembers the transform on the entry for both modes, even when the caller passes no output
  // buffer.
  XFORMOBJ_iGetXform(xform, &entry.LastXform);

  if (mode == QFD_GLYPHANDBITMAP) {
    if (glyphData != nullptr) GlyphMetrics(pdev, font->iFace, metrics, xform, glyph, glyphData);
    return 0;
  }
  if (buffer != nullptr) Extents(pdev, metrics, xform, static_cast<FD_DEVICEMETRICS*>(buffer));
  return static_cast<LONG>(sizeof(FD_DEVICEMETRICS));
}
