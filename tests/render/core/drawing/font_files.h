// Font files of the machine for the download tests: their bytes, a
// collection made of several, realised metrics of a family name.
#pragma once

#include <string>
#include <vector>

#include "platform/win_ddi.h"

namespace drawing_test {

#define DRAWING_TEST_LATIN_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#define DRAWING_TEST_JAPANESE_FONT "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

std::vector<BYTE> ReadFontFile(const char* path);
DWORD Big32(const BYTE* p);
// A collection ("ttcf") of the fonts; at receives where each font's offset
// table lies. The table offsets of each directory are moved by it.
std::vector<BYTE> Collection(const std::vector<std::vector<BYTE>>& fonts, std::vector<DWORD>* at);
// Realised metrics (an IFIMETRICS block) with a family name and a character
// set.
std::vector<BYTE> Realised(const std::u16string& family, BYTE charSet);

}  // namespace drawing_test
