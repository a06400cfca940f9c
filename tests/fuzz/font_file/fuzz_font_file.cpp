// Fuzz target: a font file as the engine hands it to the text code. The
// first byte chooses the realised character set; the rest is the file. The
// face of a collection is chosen, the download tables are looked up in its
// directory, the TrueType font header's size is taken and glyphs are read
// through the cmap, loca and glyf tables (sizes only).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/core/ddi_entries.h"
#include "render/draw/font_download.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE charSet = data[0] & 1 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  std::vector<BYTE> file(data + 1, data + size);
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
  return 0;
}
