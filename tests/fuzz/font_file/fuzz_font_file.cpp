// Fuzz target: a font file as the engine hands it to the text code. The
// first byte chooses the realised character set; the rest is the file. The
// face of a collection is chosen, the download tables are looked up in its
// directory, the TrueType font header's size is taken and glyphs are read
// through the cmap, loca and glyf tables (sizes only). The same file is then
// read as the engine's font data: every table the download needs (and the
// first table the directory names) is copied out whole and from a point
// inside it, the sizes of the download tables are summed, and bytes are
// copied from an offset of the file as a raw request asks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine_control.h"
#include "render/core/ddi_entries.h"
#include "render/device/text_ops.h"
#include "render/draw/font_download.h"

namespace {

constexpr DWORD kMostCopied = 1 << 20;

void CopyTable(const BYTE* file, DWORD size, DWORD tag) {
  const DWORD length = Rdr_GetTrueTypeTableData(nullptr, file, size, tag, 0, nullptr, 0, 0);
  if (length == 0 || length == GDI_ERROR || length > kMostCopied) return;
  std::vector<BYTE> table(length);
  Rdr_GetTrueTypeTableData(nullptr, file, size, tag, 0, table.data(), length, 0);
  // The second half, as a download in pieces asks for it.
  Rdr_GetTrueTypeTableData(nullptr, file, size, tag, length / 2, table.data(), length - length / 2,
                           0);
}

// The text code's own reading: face, directory, font header, glyphs.
void DownloadFromFile(std::vector<BYTE>& file, BYTE charSet) {
  const DWORD fileSize = static_cast<DWORD>(file.size());
  const char16_t family[] = u"IPAGothic";
  std::vector<BYTE> realised(sizeof(IFIMETRICS) + sizeof family, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(realised.data());
  ifi->cjThis = static_cast<ULONG>(realised.size());
  ifi->dpwszFamilyName = sizeof(IFIMETRICS);
  ifi->jWinCharSet = charSet;
  std::memcpy(realised.data() + sizeof(IFIMETRICS), family, sizeof family);

  const DWORD offset = Draw_SelectTtcFont(file.data(), fileSize, ifi);
  const Draw_TrueTypeFile font{file.data(), fileSize, offset};
  for (const char* tag : {"cvt ", "fpgm", "gdir", "head", "maxp", "prep", "cmap", "name"}) {
    DWORD at = 0, length = 0;
    if (Draw_FindTrueTypeTable(font, tag, &at, &length) && length != 0) {
      volatile BYTE last = file[at + length - 1];
      (void)last;
    }
  }
  Draw_DownloadTrueTypeFontHeader(nullptr, "TT00", font, TRUE);
  // Glyphs through the font's cmap and loca, composites with their parts.
  FONTOBJ realisedFont{};
  for (WORD code : {WORD{'A'}, WORD{0xC4}, WORD{0x3042}, WORD{0}})
    Draw_DownloadTrueTypeGlyphFromFile(nullptr, &realisedFont, "TT00", code, 3, FALSE, font, 0,
                                       TRUE);
  Draw_DownloadTrueTypeGlyphFromFile(nullptr, &realisedFont, "TT00", 5, 0, TRUE, font, 1, TRUE);
  DrvDestroyFont(&realisedFont);
}

// The engine's font data: tables copied out by tag and raw bytes by offset.
void ReadFontData(const std::vector<BYTE>& file) {
  const DWORD fileSize = static_cast<DWORD>(file.size());
  const BYTE* bytes = file.empty() ? reinterpret_cast<const BYTE*>("") : file.data();
  static const DWORD kTags[] = {
      FNT_TABLE_TAG('c', 'v', 't', ' '), FNT_TABLE_TAG('f', 'p', 'g', 'm'),
      FNT_TABLE_TAG('g', 'd', 'i', 'r'), FNT_TABLE_TAG('h', 'e', 'a', 'd'),
      FNT_TABLE_TAG('m', 'a', 'x', 'p'), FNT_TABLE_TAG('p', 'r', 'e', 'p'),
      FNT_TABLE_TAG('h', 'h', 'e', 'a'), FNT_TABLE_TAG('h', 'm', 't', 'x'),
      FNT_TABLE_TAG('l', 'o', 'c', 'a'), FNT_TABLE_TAG('g', 'l', 'y', 'f')};
  for (DWORD tag : kTags) CopyTable(bytes, fileSize, tag);
  if (fileSize >= 16) {
    DWORD first;
    std::memcpy(&first, bytes + 12, sizeof first);
    CopyTable(bytes, fileSize, first);
  }
  Rdr_SumTrueTypeTableSizes(nullptr, bytes, fileSize);
  if (fileSize >= 8) {
    DWORD offset, length;
    std::memcpy(&offset, bytes, sizeof offset);
    std::memcpy(&length, bytes + 4, sizeof length);
    if (length <= kMostCopied) {
      std::vector<BYTE> out(length);
      Rdr_GetTrueTypeTableData(nullptr, bytes, fileSize, 0, offset, out.data(), length, 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0xFFFFFFFFu) return 0;
  const BYTE charSet = data[0] & 1 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  // A buffer of exactly the file's size, so that a read past it is caught.
  std::vector<BYTE> file(data + 1, data + size);
  DownloadFromFile(file, charSet);
  ReadFontData(file);
  return 0;
}
