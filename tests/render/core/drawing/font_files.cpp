/*
 * Supplies font bytes for the tests: a font file read whole, several fonts joined into one
 * collection, and a metrics block with a family name and character set. Numbers inside font data
 * are stored high byte first, so Collection reads them through Big32 and writes them back a byte
 * at a time.
 */
#include "tests/render/core/drawing/font_files.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace drawing_test {

std::vector<BYTE> ReadFontFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

DWORD Big32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}

std::vector<BYTE> Collection(const std::vector<std::vector<BYTE>>& fonts, std::vector<DWORD>* at) {
  std::vector<BYTE> file = {'t', 't', 'c', 'f', 0, 1,
                            0,   0,   0,   0,   0, static_cast<BYTE>(fonts.size())};
  file.resize(12 + 4 * fonts.size());
  for (const auto& font : fonts) {
    while (file.size() % 4) file.push_back(0);
    const DWORD base = static_cast<DWORD>(file.size());
    at->push_back(base);
    // The size of at picks the header slot, so at must be empty on entry.
    const size_t k = at->size() - 1;
    for (int b = 0; b < 4; ++b) file[12 + 4 * k + b] = static_cast<BYTE>(base >> (24 - 8 * b));
    file.insert(file.end(), font.begin(), font.end());
    // The 16-byte directory entries start at byte 12, each with its table offset at byte 8.
    const DWORD tables = (font[4] << 8) | font[5];
    for (DWORD t = 0; t < tables; ++t) {
      BYTE* entry = &file[base + 12 + 16 * t + 8];
      const DWORD moved = Big32(entry) + base;
      for (int b = 0; b < 4; ++b) entry[b] = static_cast<BYTE>(moved >> (24 - 8 * b));
    }
  }
  return file;
}

std::vector<BYTE> Realised(const std::u16string& family, BYTE charSet) {
  // The extra zeroed unit terminates the name.
  std::vector<BYTE> block(sizeof(IFIMETRICS) + (family.size() + 1) * 2, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(block.data());
  ifi->cjThis = static_cast<ULONG>(block.size());
  ifi->dpwszFamilyName = sizeof(IFIMETRICS);
  ifi->jWinCharSet = charSet;
  std::memcpy(block.data() + sizeof(IFIMETRICS), family.data(), family.size() * 2);
  return block;
}

}  // namespace drawing_test
