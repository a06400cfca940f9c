// Soft-font download: the names of downloaded fonts, the cache of what the
// printer holds, the font header and the character data.
#include "render/draw/font_download.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/text_ops.h"

namespace {

// Keeps track of the soft fonts and characters the printer holds, and sends those it lacks as PCL
// XL font headers and character data. Draw_PrepareStringFont describes a string's font;
// Draw_DownloadStringFont then checks printer memory, finds or registers the font, sends a header
// for a new one and sends the glyphs whose bits are not yet set. The steps share the slot table,
// the current slot and record, and the byte count in Rdr_Pdev, so accounting has to come before
// registration. TrueType data is read through FontTables, from a file image or a device context.
constexpr WORD kNone = 0xFFFF;
// Both character forms put ten bytes before the glyph data: a bitmap has two bytes and four 16-bit
// values, TrueType two bytes, a 16-bit length and three 16-bit values. Draw_WriteCharData
// announces this count, so the heads it builds must keep that length.
constexpr DWORD kCharHeaderBytes = 10;

// Looked up again on each call because Draw_RegisterDownloadFont may free the table and put a
// larger one in its place; a slot pointer held across a registration can be stale.
Rdr_FontGroup* Slots(Rdr_Pdev* pdev) {
  return static_cast<Rdr_FontGroup*>(Rdr_LiveOf(pdev)->pFontTable);
}

// The slot table holds at least RDR_FONT_GROUPS slots, more once it grew.
WORD SlotRoom(Rdr_Pdev* pdev) {
  return pdev->wFontGroupCount > RDR_FONT_GROUPS ? pdev->wFontGroupCount : WORD{RDR_FONT_GROUPS};
}

// Turns the current slot and record numbers into a pointer. The numbers are checked against the
// counts in use, so a pair that is unset or out of range gives null instead of an address outside
// the arrays.
Draw_DownloadRecord* Current(Rdr_Pdev* pdev) {
  Rdr_FontGroup* slots = Slots(pdev);
  const WORD slot = pdev->wFontSearch1, record = pdev->wFontSearch2;
  if (slots == nullptr || slot == kNone || record == kNone || slot >= pdev->wFontGroupCount)
    return nullptr;
  Rdr_FontGroup& group = slots[slot];
  if (group.ppBlocks == nullptr || record >= group.wBlockCount) return nullptr;
  return static_cast<Draw_DownloadRecord*>(group.ppBlocks[record]);
}

// A bitmap font is told apart by its id. A TrueType record carries id 0 and is told apart by style
// and by whether its codes are characters or glyph indices.
bool Matches(const Draw_DownloadRecord* r, DWORD fontId, BYTE style, DWORD glyphIndex,
             BOOL bitmap) {
  if (bitmap) return r->dwFontId == fontId;
  return r->dwFontId == 0 && r->byStyle == style && r->dwGlyphIndex == glyphIndex;
}

// Slot and record of a name and font; false when not there.
bool Find(Rdr_Pdev* pdev, const char* name, DWORD fontId, BYTE style, DWORD glyphIndex, BOOL bitmap,
          WORD* slot, WORD* record, bool* nameFound) {
  *nameFound = false;
  Rdr_FontGroup* slots = Slots(pdev);
  if (slots == nullptr) return false;
  // The first slot with the name ends the search, whether or not a record in it fits. slot and
  // nameFound stay set in the failing case, which lets Draw_FindOrRegisterDownloadFont add a
  // record to that slot.
  for (WORD s = 0; s < pdev->wFontGroupCount; ++s) {
    Rdr_FontGroup& group = slots[s];
    if (strncmp(reinterpret_cast<const char*>(group.Entry), name, sizeof group.Entry) != 0)
      continue;
    *nameFound = true;
    *slot = s;
    for (WORD r = 0; r < group.wBlockCount; ++r) {
      const auto* found = static_cast<const Draw_DownloadRecord*>(group.ppBlocks[r]);
      if (found == nullptr) continue;
      // TrueType: the first record of identity 0 decides.
      if (!bitmap && found->dwFontId == 0) {
        if (!Matches(found, fontId, style, glyphIndex, bitmap)) return false;
        *record = r;
        return true;
      }
      if (bitmap && Matches(found, fontId, style, glyphIndex, bitmap)) {
        *record = r;
        return true;
      }
    }
    return false;
  }
  return false;
}

// The memory comes zeroed, so CharMap starts with no character marked and a TrueType record keeps
// dwFontId 0, the value by which Find and Matches recognise it.
Draw_DownloadRecord* NewRecord(DWORD fontId, BYTE style, DWORD glyphIndex, BOOL bitmap) {
  auto* record = static_cast<Draw_DownloadRecord*>(GlobalAlloc(GPTR, sizeof(Draw_DownloadRecord)));
  if (record == nullptr) return nullptr;
  if (bitmap) {
    record->dwFontId = fontId;
  } else {
    record->byStyle = style;
    record->dwGlyphIndex = glyphIndex;
  }
  return record;
}

// With both numbers at kNone, Current returns null. After a failed registration this keeps
// Draw_TestGlyphDownloaded from marking characters in the record of the font used before.
void NoCurrent(Rdr_Pdev* pdev) {
  pdev->wFontSearch1 = kNone;
  pdev->wFontSearch2 = kNone;
}

void MakeName(char* name, const char* family, DWORD fontId, BYTE style, DWORD glyphIndex,
              BOOL bitmap) {
  Draw_MakeDownloadFontName(name, fontId, style, glyphIndex, family, bitmap);
}

// High byte first; bits above the low 16 are dropped, so 0x12345 goes out as 23 45. PutBig32
// relies on that when it passes the whole value for its low half.
void PutBig16(std::vector<BYTE>* out, DWORD v) {
  out->push_back(static_cast<BYTE>(v >> 8));
  out->push_back(static_cast<BYTE>(v));
}
void PutBig32(std::vector<BYTE>* out, DWORD v) {
  PutBig16(out, v >> 16);
  PutBig16(out, v);
}

}  // namespace

// Gives 0 for plain, 1 for bold, 2 for italic and 4 for both, so the combined value is not the sum
// of the two. The result becomes part of TrueType names and records.
BYTE Draw_StyleFlags(USHORT fsSelection) {
  const bool italic = (fsSelection & FM_SEL_ITALIC) != 0, bold = (fsSelection & FM_SEL_BOLD) != 0;
  return italic && bold ? 4 : italic ? 2 : bold ? 1 : 0;
}

// The name must have room for DRAW_DOWNLOAD_NAME_BYTES. Bitmap id 1234 with family Arial gives
// "BP00001234Arial"; TrueType with glyphIndex 1 and style 2 gives "TT12Arial". The TrueType name
// leaves out fontId, so fonts that differ just in id share one download.
void Draw_MakeDownloadFontName(char* name, DWORD fontId, BYTE style, DWORD glyphIndex,
                               const char* family, BOOL bitmap) {
  if (family == nullptr) family = "";
  // A longer name is cut at 63 bytes.
  const int length =
      bitmap ? std::snprintf(name, DRAW_DOWNLOAD_NAME_BYTES, "BP%08ld%s",
                             static_cast<long>(static_cast<LONG>(fontId)), family)
             : std::snprintf(name, DRAW_DOWNLOAD_NAME_BYTES, "TT%0u%0d%s",
                             static_cast<unsigned>(glyphIndex), static_cast<int>(style), family);
  // A formatting error leaves an empty, terminated string, not undefined contents.
  if (length < 0) name[0] = '\0';
}

// A plain query: unlike Draw_FindOrRegisterDownloadFont it leaves the current slot and record and
// wLastFontSlot as they were.
int Draw_IsFontDownloaded(Rdr_Pdev* pdev, const char* family, DWORD fontId, BYTE style,
                          DWORD glyphIndex, BOOL bitmap) {
  char name[DRAW_DOWNLOAD_NAME_BYTES];
  MakeName(name, family, fontId, style, glyphIndex, bitmap);
  WORD slot = 0, record = 0;
  bool nameFound = false;
  return Find(pdev, name, fontId, style, glyphIndex, bitmap, &slot, &record, &nameFound) ? 1 : 0;
}

// Makes the font current and returns 1 when it was already there. It returns 0 both for a font
// just registered and for a failed registration; in either case the caller has to send the header.
int Draw_FindOrRegisterDownloadFont(Rdr_Pdev* pdev, const char* family, DWORD fontId, BYTE style,
                                    DWORD glyphIndex, BOOL bitmap) {
  char name[DRAW_DOWNLOAD_NAME_BYTES];
  MakeName(name, family, fontId, style, glyphIndex, bitmap);
  WORD slot = kNone, record = kNone;
  bool nameFound = false;
  const bool found =
      Find(pdev, name, fontId, style, glyphIndex, bitmap, &slot, &record, &nameFound);
  // Holds the slot whose name matched even when no record in it did, and kNone when the name was
  // not found.
  pdev->wLastFontSlot = slot;
  if (found) {
    pdev->wFontSearch1 = slot;
    pdev->wFontSearch2 = record;
    return 1;
  }
  if (nameFound && bitmap) {
    // Another font of the same name: a further record of that slot.
    Rdr_FontGroup& group = Slots(pdev)[slot];
    Draw_DownloadRecord* added = NewRecord(fontId, style, glyphIndex, bitmap);
    auto** blocks = static_cast<void**>(GlobalAlloc(GPTR, (group.wBlockCount + 1) * sizeof(void*)));
    // Both allocations are checked before the slot is touched. On failure the one that succeeded
    // is freed and the slot keeps its old records.
    if (added == nullptr || blocks == nullptr) {
      if (added != nullptr) GlobalFree(added);
      if (blocks != nullptr) GlobalFree(blocks);
      NoCurrent(pdev);
      return 0;
    }
    // Only the pointer array is replaced; the records keep their addresses. The slot may have no
    // array yet, in which case there is nothing to copy or free.
    if (group.ppBlocks != nullptr) {
      std::memcpy(blocks, group.ppBlocks, group.wBlockCount * sizeof(void*));
      GlobalFree(group.ppBlocks);
    }
    blocks[group.wBlockCount] = added;
    group.ppBlocks = blocks;
    pdev->wFontSearch1 = slot;
    // The old count is the index of the new record and is raised afterwards: with two records
    // present the new one gets index 2 and the count becomes 3.
    pdev->wFontSearch2 = group.wBlockCount++;
    return 0;
  }
  Draw_RegisterDownloadFont(pdev, name, fontId, style, glyphIndex, bitmap);
  return 0;
}

// Puts the font in the slot named by wFontCount2 and makes it current; returns 1, or 0 when memory
// or the table is missing. It does not look for an existing entry, so the caller must have
// searched first.
int Draw_RegisterDownloadFont(Rdr_Pdev* pdev, const char* name, DWORD fontId, BYTE style,
                              DWORD glyphIndex, BOOL bitmap) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  Rdr_FontGroup* slots = Slots(pdev);
  if (slots == nullptr) {
    NoCurrent(pdev);
    return 0;
  }
  WORD position = pdev->wFontCount2 < DRAW_DOWNLOAD_SLOTS_MAX ? pdev->wFontCount2 : WORD{0};
  if (pdev->wFontGroupCount >= DRAW_DOWNLOAD_SLOTS_MAX) {
    // The slot the next font takes is reused: its fonts leave the printer.
    Rdr_FontGroup& old = slots[position];
    for (WORD r = 0; r < old.wBlockCount; ++r) {
      Xl_RemoveFont(pdev, reinterpret_cast<const char*>(old.Entry));
      if (old.ppBlocks != nullptr) GlobalFree(old.ppBlocks[r]);
    }
    // The array goes after its records. Clearing the pointer and count then leaves a valid empty
    // slot if the allocations further down fail.
    if (old.ppBlocks != nullptr) GlobalFree(old.ppBlocks);
    old.ppBlocks = nullptr;
    old.wBlockCount = 0;
  } else if (pdev->wFontGroupCount >= RDR_FONT_GROUPS && position >= SlotRoom(pdev)) {
    const WORD room = SlotRoom(pdev);
    // The table grows by one slot at a time. The zeroed memory gives the added slot a null
    // ppBlocks and a count of 0.
    auto* grown =
        static_cast<Rdr_FontGroup*>(GlobalAlloc(GPTR, (room + 1) * sizeof(Rdr_FontGroup)));
    if (grown == nullptr) {
      NoCurrent(pdev);
      return 0;
    }
    std::memcpy(grown, slots, room * sizeof(Rdr_FontGroup));
    GlobalFree(slots);
    // The device field and the live field both have to take the new address because the old table
    // has just been freed; the local pointer follows for the code below.
    Rdr_SetSlot(pdev->pFontTable, live->pFontTable, grown);
    slots = grown;
  }
  Rdr_FontGroup& group = slots[position];
  // Allocated before the slot's name is written, so a failure does not leave the new name on a
  // slot without a record.
  auto** blocks = static_cast<void**>(GlobalAlloc(GPTR, sizeof(void*)));
  Draw_DownloadRecord* record = NewRecord(fontId, style, glyphIndex, bitmap);
  if (blocks == nullptr || record == nullptr) {
    if (blocks != nullptr) GlobalFree(blocks);
    if (record != nullptr) GlobalFree(record);
    NoCurrent(pdev);
    return 0;
  }
  std::memset(group.Entry, 0, sizeof group.Entry);
  // Clearing Entry first and copying one byte less than its size keeps it zero-terminated; it is
  // later passed to Xl_RemoveFont as a string.
  std::strncpy(reinterpret_cast<char*>(group.Entry), name, sizeof group.Entry - 1);
  blocks[0] = record;
  group.ppBlocks = blocks;
  group.wBlockCount = 1;
  // Stops at DRAW_DOWNLOAD_SLOTS_MAX: from there on a registration reuses a slot that is already
  // counted.
  if (pdev->wFontGroupCount < DRAW_DOWNLOAD_SLOTS_MAX) ++pdev->wFontGroupCount;
  pdev->wFontSearch1 = position;
  pdev->wFontSearch2 = 0;
  // Slots are taken in turn: after slot 0 comes 1, and after DRAW_DOWNLOAD_SLOTS_MAX - 1 comes 0
  // again. Record 0 is current because a new slot has exactly one.
  pdev->wFontCount2 = static_cast<WORD>((position + 1) % DRAW_DOWNLOAD_SLOTS_MAX);
  return 1;
}

// Tests a character's bit in the current record and, unless testOnly is set, marks it in the same
// call. A return of 0 with testOnly FALSE therefore obliges the caller to send the glyph now,
// since the next test reports it as present.
int Draw_TestGlyphDownloaded(Rdr_Pdev* pdev, WORD code, BOOL testOnly) {
  // Without a current font nothing is tested against another font's record.
  Draw_DownloadRecord* record = Current(pdev);
  if (record == nullptr) return 0;
  // Bits run from the top of each 32-bit word. Code 65 is in word 2 with 65 % 32 = 1, so its bit
  // is 1 << 30. Holds uses the same layout and must change with it.
  const DWORD bit = 1u << (31 - code % 32);
  if (record->CharMap[code / 32] & bit) return 1;
  if (!testOnly) record->CharMap[code / 32] |= bit;
  return 0;
}

// Returns 32 in either mode: 8 bytes of header, 10 of resolution segment, 6 of end segment and a
// further 8 on top of the data. With sizeOnly nothing is sent.
DWORD Draw_DownloadBitmapFontHeader(Rdr_Pdev* pdev, const char* name, BOOL sizeOnly) {
  const BYTE header[8] = {0, 0, 0, 0, 254, 0, 0x04, 0x00};
  // The segment is the letters "BR", a 32-bit size of 4 and the two 16-bit resolutions that make
  // up those 4 bytes. A changed body needs a changed size.
  std::vector<BYTE> resolution = {0x42, 0x52};
  PutBig32(&resolution, 4);
  PutBig16(&resolution, static_cast<DWORD>(pdev->nResoH));
  PutBig16(&resolution, static_cast<DWORD>(pdev->nResoV));
  const BYTE end[6] = {0xFF, 0xFF, 0, 0, 0, 0};
  const DWORD total = sizeof header + static_cast<DWORD>(resolution.size()) + sizeof end + 8;
  if (sizeOnly) return total;
  Xl_BeginFontHeader(pdev, name);
  Xl_ReadFontHeader(pdev, header, sizeof header);
  Xl_ReadFontHeader(pdev, resolution.data(), static_cast<DWORD>(resolution.size()));
  Xl_ReadFontHeader(pdev, end, sizeof end);
  Xl_EndFontHeader(pdev);
  return total;
}

// Sends one character under the font's name and adds its cost to dwDownloadBytes. It does not call
// Xl_EndChar, which is left to the caller after its last character. For bitmaps the description is
// left, top, width and height; for TrueType it is left side bearing, advance and glyph id, and the
// fourth value is ignored.
void Draw_WriteCharData(Rdr_Pdev* pdev, const char* name, const BYTE* data, DWORD length, WORD code,
                        const SHORT description[4], BOOL bitmap) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  Xl_BeginChar(pdev, name);
  // The attribute and the data length prefix both carry this size, so it has to equal the head
  // plus the data written below.
  const DWORD size = length + kCharHeaderBytes;
  Xl_WriteUInt16Attr(out, code, Xl_Attr::CharCode);
  Xl_WriteUInt32Attr(out, size, Xl_Attr::CharDataSize);
  Xl_EmitOperator(out, Xl_Op::ReadChar);
  std::vector<BYTE> head;
  if (bitmap) {
    Xl_WriteDataLength(out, size);
    head = {0, 0};
    for (int k = 0; k < 4; ++k) PutBig16(&head, static_cast<WORD>(description[k]));
  } else {
    Xl_WriteDataLengthLong(out, size);
    head = {1, 1};
    // This length counts itself (2), the three values after it (6) and the glyph data: 100 bytes
    // of data give 108 here and 110 in the attribute.
    PutBig16(&head, length + 8);
    for (int k = 0; k < 3; ++k) PutBig16(&head, static_cast<WORD>(description[k]));
  }
  Xl_WriteRaw(out, head.data(), static_cast<DWORD>(head.size()));
  if (length != 0) Xl_WriteRaw(out, data, length);
  // The printer memory the character takes: the request group, the length
  // prefix, the header and the data.
  const DWORD prefix = bitmap && size < 256 ? 2 : 5;
  // A bitmap of 64 data bytes has size 74 and so a 2-byte prefix, and costs 13 + 2 + 10 + 64 = 89.
  // The same length as TrueType costs 92.
  const DWORD cost = 13 + prefix + kCharHeaderBytes + length;
  // The count stops at the highest value. Wrapping to a small number would make a full printer
  // look almost empty to Draw_AccountFontMemory.
  pdev->dwDownloadBytes =
      pdev->dwDownloadBytes > 0xFFFFFFFFu - cost ? 0xFFFFFFFFu : pdev->dwDownloadBytes + cost;
}

// Takes the glyph's bits from GDI and repacks the rows for the printer. It returns the repacked
// byte count without the character head, or 0 when there are no bits or the size is out of range;
// with sizeOnly it stops before sending.
DWORD Draw_DownloadBitmapGlyph(Rdr_Pdev* pdev, FONTOBJ* font, HGLYPH glyph, const char* name,
                               WORD code, BOOL sizeOnly) {
  GLYPHDATA* data = nullptr;
  HGLYPH handle = glyph;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &handle, reinterpret_cast<PVOID*>(&data)) != 1 ||
      data == nullptr || data->gdf.pgb == nullptr)
    return 0;
  const GLYPHBITS* bits = data->gdf.pgb;
  const LONG cx = bits->sizlBitmap.cx, cy = bits->sizlBitmap.cy;
  // Empty glyphs are refused here, and the upper limits keep the height within a SHORT and the row
  // and total products within 32 bits.
  if (cx <= 0 || cy <= 0 || cx > 0x7FF0 || cy > 0x7FFF) return 0;
  // GDI pads glyph rows to whole bytes, the download to 32 bits. A width of 33 pixels has 5 bytes
  // per source row and ((33 + 31) >> 5) * 4 = 8 per sent row.
  const DWORD rowBytes = ((static_cast<DWORD>(cx) + 31) >> 5) * 4;
  const DWORD glyphRow = (static_cast<DWORD>(cx) + 7) / 8;
  const DWORD total = rowBytes * static_cast<DWORD>(cy);
  if (sizeOnly) return total;
  // Zeroed first, so the padding after each copied row is blank.
  std::vector<BYTE> rows(total, 0);
  for (LONG y = 0; y < cy; ++y)
    std::memcpy(&rows[static_cast<size_t>(y) * rowBytes],
                bits->aj + static_cast<size_t>(y) * glyphRow, glyphRow);
  // The vertical origin changes sign between GDI's downward axis and the character data. The width
  // given is that of the padded row, 64 for a 33-pixel glyph, to agree with the data sent.
  const SHORT description[4] = {static_cast<SHORT>(bits->ptlOrigin.x),
                                static_cast<SHORT>(-bits->ptlOrigin.y),
                                static_cast<SHORT>(rowBytes * 8), static_cast<SHORT>(cy)};
  Draw_WriteCharData(pdev, name, rows.data(), total, code, description, TRUE);
  return total;
}

namespace {

// Directory entries and table data are both written in this order, which is ascending by tag. Each
// tag has four characters, so the space in "cvt " belongs to it.
constexpr const char* kHeaderTables[6] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};

DWORD Big32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}
WORD Big16(const BYTE* p) {
  return static_cast<WORD>((p[0] << 8) | p[1]);
}

// The sum is formed in 64 bits. In 32 bits a start of 0xFFFFFFF0 with length 0x20 would wrap to
// 0x10 and pass the test.
bool Inside(DWORD size, uint64_t start, uint64_t length) {
  return start + length <= size;
}

// Header data in pieces a FontHeaderLength can announce.
void WritePieces(Rdr_Pdev* pdev, const BYTE* data, DWORD length) {
  // 70000 bytes go out as 65535 and then 4465; a length of 0 sends nothing.
  while (length > 0) {
    const DWORD piece = length > 0xFFFF ? 0xFFFF : length;
    Xl_ReadFontHeader(pdev, data, piece);
    data += piece;
    length -= piece;
  }
}

}  // namespace

// Searches the table directory at fontOffset. The offset returned counts from the start of the
// file, not of the font, which is how fonts in a collection can share tables. On failure offset
// and length are both 0.
bool Draw_FindTrueTypeTable(const Draw_TrueTypeFile& font, const char tag[4], DWORD* offset,
                            DWORD* length) {
  *offset = *length = 0;
  if (font.file == nullptr || !Inside(font.size, font.fontOffset, 12)) return false;
  const BYTE* head = font.file + font.fontOffset;
  const DWORD tables = Big16(head + 4);
  if (!Inside(font.size, uint64_t{font.fontOffset} + 12, uint64_t{tables} * 16)) return false;
  for (DWORD t = 0; t < tables; ++t) {
    const BYTE* entry = head + 12 + 16 * t;
    if (std::memcmp(entry, tag, 4) != 0) continue;
    const DWORD at = Big32(entry + 8), bytes = Big32(entry + 12);
    // A table that runs past the end of the file counts as missing and is not shortened.
    if (!Inside(font.size, at, bytes)) return false;
    *offset = at;
    *length = bytes;
    return true;
  }
  return false;
}

namespace {

// The tables of one TrueType font, read from the font file image or asked
// of a device context that has the font selected. Every read is checked
// against the table it reads.
class FontTables {
 public:
  virtual ~FontTables() = default;
  // The length of a table; false when the font lacks it.
  virtual bool Length(const char tag[4], DWORD* length) const = 0;
  // length bytes from offset of a table; false when they do not lie inside.
  virtual bool Read(const char tag[4], DWORD offset, BYTE* out, DWORD length) const = 0;
  // The sfnt version (4 bytes) and entrySelector of the font's offset table.
  virtual bool Version(BYTE version[4], WORD* entrySelector) const = 0;

  // Reads a big-endian value from inside a table. If the bytes do not lie in the table, it returns
  // false and leaves value unchanged.
  bool Big16At(const char tag[4], DWORD offset, WORD* value) const {
    BYTE b[2];
    if (!Read(tag, offset, b, 2)) return false;
    *value = Big16(b);
    return true;
  }
  bool Big32At(const char tag[4], DWORD offset, DWORD* value) const {
    BYTE b[4];
    if (!Read(tag, offset, b, 4)) return false;
    *value = Big32(b);
    return true;
  }
};

// Copies the description of the file but not the image it points to, so the image must outlive
// this object.
class FileTables : public FontTables {
 public:
  explicit FileTables(const Draw_TrueTypeFile& file) : file_(file) {}
  bool Length(const char tag[4], DWORD* length) const override {
    DWORD offset = 0;
    return Draw_FindTrueTypeTable(file_, tag, &offset, length);
  }
  bool Read(const char tag[4], DWORD offset, BYTE* out, DWORD length) const override {
    DWORD at = 0, size = 0;
    // The range is checked against the table's length, not just the file's, so a bad offset cannot
    // read into the table that follows.
    if (!Draw_FindTrueTypeTable(file_, tag, &at, &size) || !Inside(size, offset, length))
      return false;
    if (length != 0) std::memcpy(out, file_.file + at + offset, length);
    return true;
  }
  bool Version(BYTE version[4], WORD* entrySelector) const override {
    if (file_.file == nullptr || !Inside(file_.size, file_.fontOffset, 12)) return false;
    std::memcpy(version, file_.file + file_.fontOffset, 4);
    *entrySelector = Big16(file_.file + file_.fontOffset + 8);
    return true;
  }

 private:
  Draw_TrueTypeFile file_;
};

// A table tag as GetFontData takes it: the four characters in memory order.
DWORD TagOf(const char tag[4]) {
  // The first character lands in the lowest byte: "cvt " becomes 0x20747663.
  return DWORD{static_cast<BYTE>(tag[0])} | (DWORD{static_cast<BYTE>(tag[1])} << 8) |
         (DWORD{static_cast<BYTE>(tag[2])} << 16) | (DWORD{static_cast<BYTE>(tag[3])} << 24);
}

// Holds the device context without owning it; the font has to stay selected there as long as the
// object is used.
class DcTables : public FontTables {
 public:
  explicit DcTables(HDC dc) : dc_(dc) {}
  bool Length(const char tag[4], DWORD* length) const override {
    *length = 0;
    if (dc_ == nullptr) return false;
    // With no buffer and a length of 0, GetFontData returns the table's size, or GDI_ERROR when
    // the font lacks the table.
    const DWORD n = GetFontData(dc_, TagOf(tag), 0, nullptr, 0);
    if (n == GDI_ERROR) return false;
    *length = n;
    return true;
  }
  bool Read(const char tag[4], DWORD offset, BYTE* out, DWORD length) const override {
    DWORD size = 0;
    if (!Length(tag, &size) || !Inside(size, offset, length)) return false;
    // A zero length is answered without a call, because GetFontData would then return the table's
    // size and the comparison would fail.
    return length == 0 || GetFontData(dc_, TagOf(tag), offset, out, length) == length;
  }
  bool Version(BYTE version[4], WORD* entrySelector) const override {
    BYTE head[12];
    if (dc_ == nullptr || GetFontData(dc_, 0, 0, head, sizeof head) != sizeof head) return false;
    if (std::memcmp(head, "ttcf", 4) == 0) {
      // The font of a collection: the common version and the selector of
      // six tables.
      const BYTE common[4] = {0, 1, 0, 0};
      std::memcpy(version, common, 4);
      *entrySelector = 2;
      return true;
    }
    std::memcpy(version, head, 4);
    *entrySelector = Big16(head + 8);
    return true;
  }

 private:
  HDC dc_;
};

// The "GT" segment: its head, the offset table, the directory of the six
// download tables and the tables present, each padded to 4 bytes; the
// segment's bytes (with its 6-byte head), 0 when the font cannot be read.
DWORD WriteSegment(Rdr_Pdev* pdev, const FontTables& tables, BOOL sizeOnly) {
  BYTE version[4];
  WORD entrySelector = 0;
  if (!tables.Version(version, &entrySelector)) return 0;
  DWORD lengths[6], padded = 0;
  for (int t = 0; t < 6; ++t) {
    // A missing table counts as empty. It keeps its directory entry, with offset and length 0, so
    // the directory has six entries for each font.
    if (!tables.Length(kHeaderTables[t], &lengths[t])) lengths[t] = 0;
    padded += (lengths[t] + 3) & ~3u;
  }
  // 108 is the 12-byte offset table plus six directory entries of 16 bytes. The returned size adds
  // the 6 bytes of the segment's own head.
  const DWORD segment = 108 + padded;
  if (sizeOnly) return 6 + segment;

  std::vector<BYTE> head = {0x47, 0x54};
  PutBig32(&head, segment);
  std::vector<BYTE> offsets12(version, version + 4);
  PutBig16(&offsets12, 6);
  PutBig16(&offsets12, 96);
  PutBig16(&offsets12, entrySelector);  // as the font has it
  PutBig16(&offsets12, 0);
  std::vector<BYTE> directory;
  // Table offsets count from the start of the offset table. If cvt has 5 bytes and fpgm 10, cvt
  // lies at 108, fpgm at 108 + 8 = 116, and the next table present at 116 + 12 = 128.
  DWORD at = 108;
  for (int t = 0; t < 6; ++t) {
    directory.insert(directory.end(), kHeaderTables[t], kHeaderTables[t] + 4);
    PutBig32(&directory, 0);
    PutBig32(&directory, lengths[t] != 0 ? at : 0);
    PutBig32(&directory, lengths[t]);
    at += (lengths[t] + 3) & ~3u;
  }
  Xl_ReadFontHeader(pdev, head.data(), static_cast<DWORD>(head.size()));
  Xl_ReadFontHeader(pdev, offsets12.data(), static_cast<DWORD>(offsets12.size()));
  Xl_ReadFontHeader(pdev, directory.data(), static_cast<DWORD>(directory.size()));
  for (int t = 0; t < 6; ++t) {
    if (lengths[t] == 0) continue;
    // The buffer has the padded size and starts as zeros, which supplies the padding; the
    // directory keeps the unpadded length.
    std::vector<BYTE> table((lengths[t] + 3) & ~3u, 0);
    // A table that cannot be read goes as zeros: the directory already
    // announced its length.
    tables.Read(kHeaderTables[t], 0, table.data(), lengths[t]);
    WritePieces(pdev, table.data(), static_cast<DWORD>(table.size()));
  }
  return 6 + segment;
}

DWORD WriteTrueTypeHeader(Rdr_Pdev* pdev, const char* name, const FontTables& tables,
                          BOOL sizeOnly) {
  BYTE version[4];
  WORD entrySelector = 0;
  // Without the font's tables there is no header: one without its outline
  // tables would print nothing.
  if (!tables.Version(version, &entrySelector)) return 0;
  // 34 is made up of the 8-byte header, the 12-byte galley segment, the 6-byte end segment and 8
  // more, the same addition as for bitmap fonts. The sizing call writes nothing.
  const DWORD total = 34 + WriteSegment(pdev, tables, TRUE);
  if (sizeOnly) return total;
  const BYTE header[8] = {0, 0, 0, 0, 1, 0, 0x04, 0x00};
  Xl_BeginFontHeader(pdev, name);
  Xl_ReadFontHeader(pdev, header, sizeof header);
  WriteSegment(pdev, tables, FALSE);
  const BYTE galley[12] = {0x47, 0x43, 0, 0, 0, 6, 0, 0, 0xFF, 0xFF, 0, 0};
  Xl_ReadFontHeader(pdev, galley, sizeof galley);
  const BYTE end[6] = {0xFF, 0xFF, 0, 0, 0, 0};
  Xl_ReadFontHeader(pdev, end, sizeof end);
  Xl_EndFontHeader(pdev);
  return total;
}

}  // namespace

DWORD Draw_DownloadTrueTypeFontHeader(Rdr_Pdev* pdev, const char* name,
                                      const Draw_TrueTypeFile& font, BOOL sizeOnly) {
  return WriteTrueTypeHeader(pdev, name, FileTables(font), sizeOnly);
}

// Sends just the segment, without opening or closing a font header; a caller that really writes it
// must do that around the call. Returns 0 when the context gives no font data.
DWORD Draw_WriteTrueTypeSegmentByDc(Rdr_Pdev* pdev, HDC dc, BOOL sizeOnly) {
  return WriteSegment(pdev, DcTables(dc), sizeOnly);
}

DWORD Draw_DownloadTrueTypeFontHeaderByDc(Rdr_Pdev* pdev, const char* name, HDC dc, BOOL sizeOnly) {
  return WriteTrueTypeHeader(pdev, name, DcTables(dc), sizeOnly);
}

namespace {

// The family name of realised metrics up to its first zero unit (at most
// `most` units), when it lies inside the metrics.
std::vector<WCHAR> FamilyUnits(const IFIMETRICS* metrics, size_t most) {
  std::vector<WCHAR> units;
  // dpwszFamilyName is a byte offset from the start of the metrics. It must point past the fixed
  // structure and before cjThis, otherwise the result is empty.
  if (metrics == nullptr || metrics->dpwszFamilyName < static_cast<PTRDIFF>(sizeof(IFIMETRICS)) ||
      static_cast<ULONG>(metrics->dpwszFamilyName) >= metrics->cjThis)
    return units;
  const BYTE* p = reinterpret_cast<const BYTE*>(metrics) + metrics->dpwszFamilyName;
  const size_t room = (metrics->cjThis - static_cast<ULONG>(metrics->dpwszFamilyName)) / 2;
  // room is counted in whole 16-bit units up to cjThis, so a name without a terminator ends there.
  // Joining single bytes also avoids any need for alignment.
  for (size_t k = 0; k < room && k < most; ++k) {
    const WCHAR unit = static_cast<WCHAR>(p[2 * k] | (p[2 * k + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

// Whether a name record's language fits a character set.
bool LanguageFits(WORD language, BYTE charSet) {
  // Some languages are tied to character sets, others fit whichever set is given, and unlisted
  // ones never fit. So 0x411 fits just SHIFTJIS_CHARSET, while 0x407 is accepted with each set.
  switch (language) {
    case 0x409:
    case 0x809:
      return charSet == ANSI_CHARSET;
    case 0x407:
    case 0x40C:
    case 0x410:
    case 0xC0A:
    case 0x405:
    case 0x40E:
    case 0x415:
    case 0x816:
    case 0x41B:
    case 0x406:
    case 0x41D:
    case 0x40B:
    case 0x814:
    case 0x413:
    case 0x418:
      return true;
    case 0x411:
      return charSet == SHIFTJIS_CHARSET;
    case 0x804:
    case 0x1004:
      return charSet == 134;
    case 0x404:
    case 0xC04:
    case 0x1404:
      return charSet == 136;
    case 0x412:
      return charSet == 129 || charSet == 130;
    case 0x40D:
      return charSet == 177;
    case 0x419:
      return charSet == 204;
    case 0x3801:
      return charSet == 178;
    default:
      return false;
  }
}

// -1: the font has no fitting family record; else 1 when it equals the
// family name (UTF-16 little-endian, at most 64 bytes to its first zero).
int FamilyMatches(const Draw_TrueTypeFile& font, BYTE charSet, const BYTE* family,
                  size_t familyBytes) {
  DWORD at = 0, length = 0;
  if (!Draw_FindTrueTypeTable(font, "name", &at, &length) || length < 6) return -1;
  const BYTE* name = font.file + at;
  const DWORD count = Big16(name + 2), strings = Big16(name + 4);
  // The directory of 12-byte records is checked as a whole before the loop, in 64 bits, so the
  // record reads need no check of their own.
  if (6 + uint64_t{count} * 12 > length) return -1;
  for (DWORD r = 0; r < count; ++r) {
    const BYTE* record = name + 6 + 12 * r;
    // Only Windows Unicode records (platform 3, encoding 1) holding a family name (name id 1) are
    // considered.
    if (Big16(record) != 3 || Big16(record + 2) != 1 || Big16(record + 6) != 1) continue;
    if (!LanguageFits(Big16(record + 4), charSet)) continue;
    DWORD bytes = Big16(record + 8);
    const uint64_t start = uint64_t{strings} + Big16(record + 10);
    // From here on the first fitting record decides. A text outside the table, or a different
    // name, gives 0 without a look at later records.
    if (start + bytes > length) return 0;
    if (bytes > 64) bytes = 64;
    // To little-endian, up to the first zero unit.
    std::vector<BYTE> text;
    // Name texts are stored high byte first: 00 41 becomes 41 00, the order in which the realised
    // family is passed in. An odd last byte is ignored.
    for (DWORD k = 0; k + 1 < bytes; k += 2) {
      const BYTE hi = name[start + k], lo = name[start + k + 1];
      if (hi == 0 && lo == 0) break;
      text.push_back(lo);
      text.push_back(hi);
    }
    return text.size() == familyBytes && std::memcmp(text.data(), family, familyBytes) == 0 ? 1 : 0;
  }
  return -1;
}

}  // namespace

// Finds which font of a collection GDI has realised by comparing family names, and returns the
// offset of its table directory. A file that is not a collection gives 0, which is where a plain
// font's directory starts.
DWORD Draw_SelectTtcFont(const BYTE* file, DWORD size, const IFIMETRICS* realised) {
  if (file == nullptr || size < 12 || std::memcmp(file, "ttcf", 4) != 0) return 0;
  const DWORD fonts = Big32(file + 8);
  // Checking the whole offset list, and that it is not empty, covers both the loop and the
  // fallback to the first font.
  if (!Inside(size, 12, uint64_t{fonts} * 4) || fonts == 0) return 0;
  // The realised family, at most 64 bytes to its first zero unit.
  std::vector<BYTE> family;
  for (const WCHAR unit : FamilyUnits(realised, 32)) {
    family.push_back(static_cast<BYTE>(unit));
    family.push_back(static_cast<BYTE>(unit >> 8));
  }
  const BYTE charSet = realised != nullptr ? realised->jWinCharSet : ANSI_CHARSET;
  for (DWORD f = 0; f < fonts; ++f) {
    const DWORD offset = Big32(file + 12 + 4 * f);
    if (FamilyMatches({file, size, offset}, charSet, family.data(), family.size()) == 1)
      return offset;
  }
  // No family matched, so the collection's first font is used.
  return Big32(file + 12);
}

namespace {

constexpr ULONG kRecordTag = 0x66747472;  // 'rttf'

// The font's record, made and filled from cmap, hhea and hmtx on first use;
// the table offsets are the file's (0 when read through a device context).
Draw_FontFileRecord* FileRecord(FONTOBJ* font, const FontTables& tables,
                                const Draw_TrueTypeFile* file) {
  // The record stays attached to the FONTOBJ, so later glyphs of the font reuse the parsed cmap
  // instead of reading it again.
  if (font->pvConsumer != nullptr) return static_cast<Draw_FontFileRecord*>(font->pvConsumer);
  auto* record = static_cast<Draw_FontFileRecord*>(
      EngAllocMem(FL_ZERO_MEMORY, sizeof(Draw_FontFileRecord), kRecordTag));
  if (record == nullptr) return nullptr;
  // Attached before it is filled: if a table cannot be read, the partly filled record is kept and
  // later calls return it as it is. Its zeroed fields then mean no cmap and no metrics.
  font->pvConsumer = record;
  DWORD at = 0, length = 0;
  WORD value = 0;
  if (tables.Big16At("hhea", 34, &value)) record->wNumberOfHMetrics = value;
  if (file != nullptr && Draw_FindTrueTypeTable(*file, "hmtx", &at, &length))
    record->dwHmtxOffset = at;
  if (file != nullptr && Draw_FindTrueTypeTable(*file, "cmap", &at, &length))
    record->dwCmapOffset = at;
  WORD subtables = 0;
  if (!tables.Length("cmap", &length) || !tables.Big16At("cmap", 2, &subtables)) return record;
  for (DWORD s = 0; s < subtables; ++s) {
    WORD encoding = 0, format = 0, bytes = 0, segX2 = 0;
    DWORD offset = 0;
    // Encoding records are 8 bytes each after a 4-byte head, with the encoding id at 2 and the
    // offset at 4 inside the record. For s = 1 the reads are at 14 and 16.
    if (!tables.Big16At("cmap", 4 + 8 * s + 2, &encoding) ||
        !tables.Big32At("cmap", 4 + 8 * s + 4, &offset))
      break;
    // Subtables of another format or with an unreadable head are passed over; the first usable
    // format 4 subtable wins.
    if (!tables.Big16At("cmap", offset, &format) || format != 4 ||
        !tables.Big16At("cmap", offset + 2, &bytes) || !tables.Big16At("cmap", offset + 6, &segX2))
      continue;
    // The four segment arrays and the reserved word must lie inside.
    if (!Inside(length, offset, bytes) || segX2 == 0 || segX2 % 2 || 16 + 4 * DWORD{segX2} > bytes)
      continue;
    // The copy has exactly the subtable's stated length. SearchFormat4 takes its bound from the
    // same length field inside the copy, so the two agree.
    record->pCmap = static_cast<BYTE*>(EngAllocMem(0, bytes, kRecordTag));
    if (record->pCmap == nullptr) return record;
    if (!tables.Read("cmap", offset, record->pCmap, bytes)) {
      EngFreeMem(record->pCmap);
      record->pCmap = nullptr;
      return record;
    }
    // With segX2 = 20, ten segments, the end codes start at 14, the start codes at 36 after the
    // reserved word, the deltas at 56 and the range offsets at 76. The check above needs 16 + 80 =
    // 96 bytes for this.
    record->wSegCountX2 = segX2;
    record->wSegCount = static_cast<WORD>(segX2 / 2);
    record->wEndCountOffset = 14;
    record->wStartCountOffset = static_cast<WORD>(segX2 + 16);
    record->wIdDeltaOffset = static_cast<WORD>(segX2 + record->wStartCountOffset);
    record->wEncodingId = encoding;
    break;
  }
  return record;
}

// indexToLocFormat and numGlyphs, once per font.
void ReadGlyphCounts(Draw_FontFileRecord* record, const FontTables& tables, bool inCollection,
                     const Draw_TrueTypeFile* file) {
  if (record->dwTablesRead) return;
  DWORD length = 0;
  WORD value = 0;
  if (tables.Length("head", &length) && length >= 54) {
    const DWORD field = !inCollection && length == 56 ? 50 : length - 4;
    if (tables.Big16At("head", field, &value)) record->wIndexToLocFormat = value;
  }
  // If maxp cannot be read, the count stays 0 and SendTrueTypeGlyph refuses each glyph id.
  if (tables.Big16At("maxp", 4, &value)) record->wNumGlyphs = value;
  if (file != nullptr) {
    DWORD loca = 0, glyf = 0;
    Draw_FindTrueTypeTable(*file, "loca", &loca, &length);
    Draw_FindTrueTypeTable(*file, "glyf", &glyf, &length);
    record->dwLocaOffset = loca;
    record->dwGlyfOffset = glyf;
  }
  // Set even if some reads failed, so the tables are not tried again for this font.
  record->dwTablesRead = 1;
}

// Code page bytes of a code: lead * 256 + trail for two bytes.
WORD Converted(UINT codePage, WORD code) {
  // In code page 932, U+3042 converts to the bytes 82 A0 and yields 0x82A0. When the conversion
  // gives neither one nor two bytes, the code comes back unchanged.
  const WCHAR text[1] = {code};
  char bytes[4] = {};
  const int n = WideCharToMultiByte(codePage, 0, text, 1, bytes, sizeof bytes, nullptr, nullptr);
  if (n == 2)
    return static_cast<WORD>((static_cast<BYTE>(bytes[0]) << 8) | static_cast<BYTE>(bytes[1]));
  if (n == 1) return static_cast<BYTE>(bytes[0]);
  return code;
}

void SendGlyph(Rdr_Pdev* pdev, const char* name, const BYTE* data, DWORD length, WORD code,
               SHORT lsb, SHORT advance, WORD id, BOOL sizeOnly) {
  // The size-only path ends here, so SendTrueTypeGlyph measures and sends with the same code and
  // both totals agree.
  if (sizeOnly) return;
  const SHORT description[4] = {lsb, advance, static_cast<SHORT>(id), 0};
  Draw_WriteCharData(pdev, name, data, length, code, description, FALSE);
}

// Offset (in glyf) and length of a glyph from loca; false when loca or
// glyf do not hold it.
bool Locate(const FontTables& tables, const Draw_FontFileRecord* record, WORD id, DWORD* at,
            DWORD* length) {
  DWORD glyfLength = 0, start = 0, end = 0;
  if (!tables.Length("glyf", &glyfLength)) return false;
  // The short form of loca stores half offsets: entries 100 and 130 mean start 200 and length 60.
  // The end is the start of the next glyph, so entry id + 1 is read as well.
  if (record->wIndexToLocFormat == 0) {
    WORD s = 0, e = 0;
    if (!tables.Big16At("loca", 2 * DWORD{id}, &s) ||
        !tables.Big16At("loca", 2 * DWORD{id} + 2, &e))
      return false;
    start = 2 * DWORD{s};
    end = 2 * DWORD{e};
  } else {
    if (!tables.Big32At("loca", 4 * DWORD{id}, &start) ||
        !tables.Big32At("loca", 4 * DWORD{id} + 4, &end))
      return false;
  }
  // Equal offsets are valid and mean a glyph without an outline. A falling pair or an end beyond
  // glyf is refused before the subtraction can be used as a length.
  if (end < start || !Inside(glyfLength, start, end - start)) return false;
  *at = start;
  *length = end - start;
  return true;
}

// The glyph's own bytes from glyf.
bool GlyphBytes(const FontTables& tables, const Draw_FontFileRecord* record, WORD id,
                std::vector<BYTE>* bytes) {
  DWORD at = 0, length = 0;
  if (!Locate(tables, record, id, &at, &length)) return false;
  bytes->resize(length);
  return tables.Read("glyf", at, bytes->data(), length);
}

// A glyph as a character, then a composite glyph's components as further
// characters of code 0xFFFF. The bytes of glyph data sent.
DWORD SendTrueTypeGlyph(Rdr_Pdev* pdev, const char* name, const FontTables& tables,
                        const Draw_FontFileRecord* record, WORD id, WORD code, BOOL isDefault,
                        BOOL sizeOnly) {
  // The count comes from maxp, so ReadGlyphCounts has to run before this function.
  if (id >= record->wNumGlyphs) return 0;
  // The default character is sent under code 0xFFFF with glyph id 0, while its outline is still
  // taken from the real id.
  const WORD charCode = isDefault ? WORD{0xFFFF} : code;
  const WORD headerId = isDefault ? WORD{0} : id;
  std::vector<BYTE> data;
  if (!GlyphBytes(tables, record, id, &data)) return 0;
  const DWORD length = static_cast<DWORD>(data.size());
  // A glyph without an outline, such as a space, is still sent as a character with an empty body,
  // so its code is defined in the printer. It adds nothing to the returned total.
  if (length == 0) {
    SendGlyph(pdev, name, nullptr, 0, charCode, 0, 0, headerId, sizeOnly);
    return 0;
  }
  // Ten bytes are the contour count and the four box values read below; a shorter glyph is not
  // usable.
  if (length < 10) return 0;
  SHORT lsb = static_cast<SHORT>(Big16(&data[2])), advance = static_cast<SHORT>(Big16(&data[6]));
  BYTE metrics[4];
  // hmtx has full 4-byte pairs, advance then left bearing, for the first wNumberOfHMetrics glyphs.
  // For others the box's xMin and xMax read above stay in place.
  if (id < record->wNumberOfHMetrics && tables.Read("hmtx", 4 * DWORD{id}, metrics, 4)) {
    advance = static_cast<SHORT>(Big16(metrics));
    lsb = static_cast<SHORT>(Big16(metrics + 2));
  }
  SendGlyph(pdev, name, data.data(), length, charCode, lsb, advance, headerId, sizeOnly);
  DWORD total = length;

  // A contour count of 0 or more is a simple glyph; a negative one marks a composite.
  if (static_cast<SHORT>(Big16(&data[0])) >= 0) return total;
  // Components: flags, glyph index, arguments and a scale of the size the
  // flags say, while "more components" is set.
  DWORD p = 10;
  std::vector<BYTE> part;
  for (;;) {
    // The flags and glyph index must still lie in the data, so a list that is cut off ends the
    // walk even if its last entry promised more.
    if (p + 4 > length) break;
    const WORD flags = Big16(&data[p]), component = Big16(&data[p + 2]);
    // Flag 0x0001 means word arguments, 4 bytes instead of 2. The scale flags add 2, 4 or 8 bytes.
    // Flags 0x0023 at p = 10 therefore move p to 18.
    p += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008)
      p += 2;
    else if (flags & 0x0040)
      p += 4;
    else if (flags & 0x0080)
      p += 8;
    // A component that cannot be read is skipped and the walk goes on. Components are sent as they
    // are; the parts of a component that is itself composite are not followed.
    if (component < record->wNumGlyphs && GlyphBytes(tables, record, component, &part)) {
      const DWORD partLength = static_cast<DWORD>(part.size());
      const SHORT xMin = partLength >= 10 ? static_cast<SHORT>(Big16(&part[2])) : SHORT{0};
      const SHORT xMax = partLength >= 10 ? static_cast<SHORT>(Big16(&part[6])) : SHORT{0};
      SendGlyph(pdev, name, part.data(), partLength, 0xFFFF, xMin, xMax, component, sizeOnly);
      total += partLength;
    }
    if (!(flags & 0x0020)) break;
  }
  return total;
}

// The format 4 search of the record's cmap copy, without conversion.
WORD SearchFormat4(const Draw_FontFileRecord* record, WORD code) {
  const BYTE* cmap = record->pCmap;
  const DWORD bytes = Big16(cmap + 2);
  const DWORD segX2 = record->wSegCountX2;
  const DWORD rangeOffsets = record->wIdDeltaOffset + segX2;
  for (DWORD i = 0; i < record->wSegCount; ++i) {
    const WORD end = Big16(cmap + record->wEndCountOffset + 2 * i);
    const WORD start = Big16(cmap + record->wStartCountOffset + 2 * i);
    // The first segment with start <= code <= end decides; even if it yields glyph 0, no later one
    // is tried.
    if (end < code || start > code) continue;
    const WORD delta = Big16(cmap + record->wIdDeltaOffset + 2 * i);
    const WORD range = Big16(cmap + rangeOffsets + 2 * i);
    // The addition wraps at 65536, which is how the format stores negative deltas: code 65 with
    // delta 65507 gives glyph 36.
    if (range == 0) return static_cast<WORD>(code + delta);
    // A range offset counts from its own position in the array. With rangeOffsets 76, i = 3, range
    // 20 and a code 2 above start, the glyph is read at 76 + 6 + 20 + 4 = 106.
    const uint64_t at = uint64_t{rangeOffsets} + 2 * i + range + 2 * (code - start);
    if (!Inside(bytes, at, 2)) return 0;
    const WORD glyph = Big16(cmap + at);
    // Glyph 0 means missing and is returned as it is; adding the delta would turn it into some
    // other glyph.
    return glyph != 0 ? static_cast<WORD>(glyph + delta) : 0;
  }
  return 0;
}

}  // namespace

// Converts the code to the subtable's encoding and then searches the copy: code page 932 for
// encoding 2, the system's ANSI code page for encoding 5. Codes up to 126 are searched
// unconverted, and 0 means not found.
WORD Draw_CmapLookupInFile(const Draw_FontFileRecord* record, WORD code) {
  if (record == nullptr || record->pCmap == nullptr) return 0;
  if (record->wEncodingId == 2 && code > 126)
    code = Converted(932, code);
  else if (record->wEncodingId == 5 && code > 126)
    code = Converted(CP_ACP, code);
  return SearchFormat4(record, code);
}

DWORD Draw_DownloadTrueTypeGlyphFromFile(Rdr_Pdev* pdev, FONTOBJ* font, const char* name, WORD code,
                                         HGLYPH glyph, BOOL isDefault,
                                         const Draw_TrueTypeFile& file, DWORD glyphIndex,
                                         BOOL sizeOnly) {
  if (font == nullptr || file.file == nullptr) return 0;
  const FileTables tables(file);
  Draw_FontFileRecord* record = FileRecord(font, tables, &file);
  if (record == nullptr) return 0;
  // In a string of glyph indices the code already is the glyph id. Otherwise it goes through the
  // cmap, and the glyph handle is the fallback when that gives 0.
  WORD id = glyphIndex ? code : Draw_CmapLookupInFile(record, code);
  if (id == 0) id = static_cast<WORD>(glyph);
  ReadGlyphCounts(record, tables, file.fontOffset != 0, &file);
  return SendTrueTypeGlyph(pdev, name, tables, record, id, code, isDefault, sizeOnly);
}

WORD Draw_CmapFormat0Lookup(HDC dc, WORD code) {
  const DcTables tables(dc);
  WORD subtables = 0;
  // A format 0 subtable maps single bytes, so larger codes cannot be in it.
  if (code > 255 || !tables.Big16At("cmap", 2, &subtables)) return 0;
  for (DWORD s = 0; s < subtables; ++s) {
    DWORD offset = 0;
    WORD format = 0;
    if (!tables.Big32At("cmap", 4 + 8 * s + 4, &offset)) break;
    if (!tables.Big16At("cmap", offset, &format) || format != 0) continue;
    BYTE glyph = 0;
    // The 256 glyph bytes follow a 6-byte head. The first format 0 subtable decides, even with
    // glyph 0.
    return tables.Read("cmap", offset + 6 + code, &glyph, 1) ? glyph : 0;
  }
  return 0;
}

WORD Draw_CmapLookupByDc(HDC dc, const Draw_FontFileRecord* record, WORD code) {
  if (dc == nullptr || record == nullptr) return 0;
  const WORD encoding = record->wEncodingId;
  // GetGlyphIndicesW expects Unicode, so fonts whose cmap uses encoding 2 or 5 go through the
  // converting search instead.
  if ((encoding == 2 || encoding == 5) && record->pCmap != nullptr)
    return Draw_CmapLookupInFile(record, code);
  WORD glyph = 0xFFFF;
  const WCHAR text[1] = {code};
  if (GetGlyphIndicesW(dc, text, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != 1) glyph = 0xFFFF;
  // GDI marks a missing glyph with 0xFFFF. The cmap copy is tried next for encoding 1, then a
  // format 0 subtable for codes below 256; what is still missing returns as 0.
  if (glyph == 0xFFFF && encoding == 1 && record->pCmap != nullptr) {
    const WORD found = SearchFormat4(record, code);
    if (found != 0) glyph = found;
  }
  if (glyph == 0xFFFF && code < 256) glyph = Draw_CmapFormat0Lookup(dc, code);
  return glyph == 0xFFFF ? 0 : glyph;
}

// Depends on wIndexToLocFormat in the record. Before ReadGlyphCounts has filled it the field is 0
// and loca would be read in its short form.
BOOL Draw_GetGlyphLocationByDc(HDC dc, const Draw_FontFileRecord* record, WORD id, DWORD* offset,
                               DWORD* length) {
  *offset = *length = 0;
  if (dc == nullptr || record == nullptr) return FALSE;
  return Locate(DcTables(dc), record, id, offset, length) ? TRUE : FALSE;
}

// The same path as Draw_DownloadTrueTypeGlyphFromFile, but the tables come from the device
// context, so no file offsets are recorded. Returns the bytes of glyph data, or 0 without a font
// or context.
DWORD Draw_DownloadTrueTypeGlyph(Rdr_Pdev* pdev, FONTOBJ* font, HDC dc, const char* name, WORD code,
                                 HGLYPH glyph, BOOL isDefault, DWORD glyphIndex, BOOL sizeOnly) {
  if (font == nullptr || dc == nullptr) return 0;
  const DcTables tables(dc);
  Draw_FontFileRecord* record = FileRecord(font, tables, nullptr);
  if (record == nullptr) return 0;
  WORD id = glyphIndex ? code : Draw_CmapLookupByDc(dc, record, code);
  if (id == 0) id = static_cast<WORD>(glyph);
  const bool inCollection = GetFontData(dc, TagOf("ttcf"), 0, nullptr, 0) != GDI_ERROR;
  ReadGlyphCounts(record, tables, inCollection, nullptr);
  return SendTrueTypeGlyph(pdev, name, tables, record, id, code, isDefault, sizeOnly);
}

DWORD Draw_DownloadFontHeader(Rdr_Pdev* pdev, const char* name, BOOL bitmap,
                              const Draw_TrueTypeFile& file, BOOL sizeOnly) {
  return bitmap ? Draw_DownloadBitmapFontHeader(pdev, name, sizeOnly)
                : Draw_DownloadTrueTypeFontHeader(pdev, name, file, sizeOnly);
}

// The buffer must hold DRAW_DOWNLOAD_NAME_BYTES. It is cleared first and at most one byte less is
// copied, so the result is terminated; without a usable name it is empty.
void Draw_ConvertFamilyName(const IFIMETRICS* metrics, char* family) {
  std::memset(family, 0, DRAW_DOWNLOAD_NAME_BYTES);
  const std::vector<WCHAR> units = FamilyUnits(metrics, 256);
  if (units.empty()) return;
  const UINT codePage = metrics->jWinCharSet == ANSI_CHARSET       ? 1252
                        : metrics->jWinCharSet == SHIFTJIS_CHARSET ? 932
                                                                   : CP_ACP;
  // Converted whole, then cut: a short buffer would make the conversion
  // fail rather than stop.
  std::vector<char> bytes(units.size() * 4 + 1, 0);
  const int n = WideCharToMultiByte(codePage, 0, units.data(), static_cast<int>(units.size()),
                                    bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  if (n <= 0) return;
  std::memcpy(family, bytes.data(), std::min<size_t>(n, DRAW_DOWNLOAD_NAME_BYTES - 1));
}

// Collects what the download functions need to know about a string's font. The caller's bitmap
// flag is a request: it becomes TRUE when GDI has no TrueType file for the font, so later code
// must use out->bitmap.
BOOL Draw_PrepareStringFont(Draw_StringFont* out, FONTOBJ* font, STROBJ* string, BOOL bitmap) {
  *out = Draw_StringFont{};
  if (font == nullptr || string == nullptr) return FALSE;
  IFIMETRICS* metrics = FONTOBJ_pifi(font);
  if (metrics == nullptr) return FALSE;
  out->font = font;
  out->string = string;
  Draw_ConvertFamilyName(metrics, out->family);
  // Joining the font's unique number with the string's code page separates the same bitmap font
  // used under two code pages. TrueType names and records do not use this id.
  out->fontId = font->iUniq + STROBJ_dwGetCodePage(string);
  out->style = Draw_StyleFlags(metrics->fsSelection);
  out->glyphIndex = (string->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0 ? 1 : 0;
  out->defaultChar = metrics->wcDefaultChar;
  out->bitmap = bitmap;
  if (!bitmap) {
    ULONG size = 0;
    const BYTE* image = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(font, &size));
    if (image == nullptr || size == 0) {
      out->bitmap = TRUE;
    } else {
      out->file = {image, size, 0};
      if (size >= 4 && std::memcmp(image, "ttcf", 4) == 0)
        out->file.fontOffset = Draw_SelectTtcFont(image, size, metrics);
    }
  }
  // The name is built last because its BP or TT form depends on the final bitmap flag.
  Draw_MakeDownloadFontName(out->name, out->fontId, out->style, out->glyphIndex, out->family,
                            out->bitmap);
  return TRUE;
}

namespace {

// A glyph of a string: its handle and the code it is downloaded under.
struct StringGlyph {
  HGLYPH handle;
  WORD code;
};

std::vector<StringGlyph> GlyphsOf(STROBJ* string) {
  std::vector<StringGlyph> glyphs;
  const auto add = [&](const GLYPHPOS& position) {
    const size_t i = glyphs.size();
    // The original text supplies the code when there is one, matched by position in the string;
    // otherwise the low 16 bits of the glyph handle serve as the code.
    const WORD code = string->pwszOrg != nullptr && i < string->cGlyphs
                          ? static_cast<WORD>(string->pwszOrg[i])
                          : static_cast<WORD>(position.hg);
    glyphs.push_back({position.hg, code});
  };
  if (string->pgp != nullptr) {
    for (ULONG i = 0; i < string->cGlyphs; ++i) add(string->pgp[i]);
    return glyphs;
  }
  STROBJ_vEnumStart(string);
  BOOL more = TRUE;
  // The glyph count bounds both loops, and an empty batch or a missing array also ends them, so an
  // enumeration that delivers fewer positions than promised cannot loop forever.
  while (more && glyphs.size() < string->cGlyphs) {
    ULONG count = 0;
    GLYPHPOS* positions = nullptr;
    more = STROBJ_bEnum(string, &count, &positions);
    if (positions == nullptr) break;
    for (ULONG k = 0; k < count && glyphs.size() < string->cGlyphs; ++k) add(positions[k]);
    if (count == 0) break;
  }
  // Text output enumerates the positions again from the start.
  STROBJ_vEnumStart(string);
  return glyphs;
}

DWORD GlyphSize(Rdr_Pdev* pdev, const Draw_StringFont& s, const StringGlyph& glyph) {
  if (s.bitmap)
    return Draw_DownloadBitmapGlyph(pdev, s.font, glyph.handle, s.name, glyph.code, TRUE);
  return Draw_DownloadTrueTypeGlyphFromFile(pdev, s.font, s.name, glyph.code, glyph.handle, FALSE,
                                            s.file, s.glyphIndex, TRUE);
}

DWORD DefaultGlyph(Rdr_Pdev* pdev, const Draw_StringFont& s, BOOL sizeOnly) {
  // The default character is a character even in strings of glyph indices.
  return Draw_DownloadTrueTypeGlyphFromFile(pdev, s.font, s.name, s.defaultChar, 0, TRUE, s.file, 0,
                                            sizeOnly);
}

// The download record of the string's font, without making it current.
const Draw_DownloadRecord* RecordOf(Rdr_Pdev* pdev, const Draw_StringFont& s) {
  // Uses Find alone, so asking about a font neither registers it nor changes the current one.
  WORD slot = 0, record = 0;
  bool nameFound = false;
  if (!Find(pdev, s.name, s.fontId, s.style, s.glyphIndex, s.bitmap, &slot, &record, &nameFound))
    return nullptr;
  return static_cast<const Draw_DownloadRecord*>(Slots(pdev)[slot].ppBlocks[record]);
}

bool Holds(const Draw_DownloadRecord* record, WORD code) {
  return (record->CharMap[code / 32] & (1u << (31 - code % 32))) != 0;
}

// Adds and stops at 0xFFFFFFFF, so an oversized total still reaches the limit instead of wrapping
// below it.
DWORD Add(DWORD a, DWORD b) {
  return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b;
}

// The byte count starts again from 0 together with the fonts; if one were reset without the other,
// the accounting would no longer describe the printer.
void RemoveAll(Rdr_Pdev* pdev) {
  Rdr_RemoveDownloadedFonts(pdev);
  pdev->dwDownloadBytes = 0;
}

}  // namespace

// Estimates what the string will add and removes the downloaded fonts when that would reach
// dwFontMemory. It just measures: the running count grows later, in Draw_WriteCharData. A limit of
// 0 turns the check off.
void Draw_AccountFontMemory(Rdr_Pdev* pdev, const Draw_StringFont& s) {
  const DWORD limit = pdev->dwFontMemory;
  if (limit == 0) {
    pdev->dwDownloadBytes = 0;
    return;
  }
  // The glyphs are tested against the string's own font only: the current
  // record may be another font's.
  const Draw_DownloadRecord* record = RecordOf(pdev, s);
  DWORD header = 0;
  if (record == nullptr) {
    // A font without a record needs its header as well, plus the default glyph for TrueType. For a
    // bitmap font that is 32 + 3 = 35.
    header = Add(Draw_DownloadFontHeader(pdev, s.name, s.bitmap, s.file, TRUE), 3);
    if (!s.bitmap) header = Add(header, DefaultGlyph(pdev, s, TRUE));
    if (Add(Add(pdev->dwDownloadBytes, header), 1) >= limit) {
      RemoveAll(pdev);
      header = 0;
    } else {
      header = Add(header, 1);
    }
  }
  DWORD total = Add(header, 3);
  // Glyphs already marked cost nothing. No bits are set here, so a new character that occurs twice
  // in the string counts twice, which makes the estimate high rather than low.
  for (const StringGlyph& glyph : GlyphsOf(s.string))
    if (record == nullptr || !Holds(record, glyph.code))
      total = Add(total, GlyphSize(pdev, s, glyph));
  // Reaching the limit counts as full: with a limit of 10000, 9000 bytes used and a total of 999,
  // the sum is exactly 10000 and the fonts are removed.
  if (Add(Add(pdev->dwDownloadBytes, 1), total) >= limit) RemoveAll(pdev);
}

// Makes the font current, sends its header if it was not registered, then the glyphs not yet
// marked. If registration failed there is no current record, so nothing is marked and each glyph
// is sent, repeats included.
void Draw_DownloadStringGlyphs(Rdr_Pdev* pdev, const Draw_StringFont& s) {
  if (!Draw_FindOrRegisterDownloadFont(pdev, s.family, s.fontId, s.style, s.glyphIndex, s.bitmap)) {
    Draw_DownloadFontHeader(pdev, s.name, s.bitmap, s.file, FALSE);
    if (!s.bitmap) {
      DefaultGlyph(pdev, s, FALSE);
      Xl_EndChar(pdev);
    }
  }
  for (const StringGlyph& glyph : GlyphsOf(s.string)) {
    // The test also sets the bit, so a character that occurs again later in the string is sent
    // once.
    if (Draw_TestGlyphDownloaded(pdev, glyph.code, FALSE)) continue;
    if (s.bitmap)
      Draw_DownloadBitmapGlyph(pdev, s.font, glyph.handle, s.name, glyph.code, FALSE);
    else
      Draw_DownloadTrueTypeGlyphFromFile(pdev, s.font, s.name, glyph.code, glyph.handle, FALSE,
                                         s.file, s.glyphIndex, FALSE);
  }
  // Draw_WriteCharData leaves the character sequence open, so it is closed here, once for the
  // whole run of glyphs.
  Xl_EndChar(pdev);
}

void Draw_DownloadStringFont(Rdr_Pdev* pdev, const Draw_StringFont& font) {
  // Has to come first: the accounting may remove the downloaded fonts, and the next step must then
  // find this font missing and send its header again.
  Draw_AccountFontMemory(pdev, font);
  Draw_DownloadStringGlyphs(pdev, font);
}
