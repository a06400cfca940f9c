// Fuzz target: a font file as the engine hands it to the text code. The
// first byte chooses the realised character set; the rest is the file. The
// face of a collection is chosen, the download tables are looked up in its
// directory and the TrueType font header's size is taken.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
  return 0;
}
