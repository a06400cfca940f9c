// The printer-resident faces of the model: 32 families of four faces each
// (regular, bold, italic, bold italic), and the two metrics records the font
// resource library carries for every face.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/byte_writer.h"

namespace fontgen {

enum class Design { kSans, kSerif, kMono, kScript, kSymbol, kPictograph, kGothic, kMincho };

struct Family {
  const char* name;      // family name of the regular and italic faces
  const char* boldName;  // of the bold faces when it differs, else null
  uint8_t charset;       // 0 ANSI, 2 symbol, 128 Shift-JIS
  Design design;
  bool fixedPitch;
  double widthScale;        // proportion of the design's widths (condensed, wide)
  const char* pclBase;      // left part of the 16-character PCL XL font name
  const char* codes[4];     // right-aligned style code of each face
  const char* emulated[4];  // "", "B", "I" or "BI": what the printer simulates
};

// The 32 families in the order of their ordinals (family k owns the
// resource ids 4k-3 to 4k).
const std::vector<Family>& Fg_Families();

struct Face {
  const Family* family;
  int ordinal;  // 1 to 32
  int style;    // 0 regular, 1 bold, 2 italic, 3 bold italic
  bool bold() const { return style & 1; }
  bool italic() const { return style & 2; }
  std::string FamilyName() const;
  // The PCL XL font name: 16 characters, then for emulated faces a blank,
  // "B" or a blank, and "I" where italic is emulated (16, 18 or 19 bytes).
  std::string PrinterFontName() const;
  // Advance widths in 1/1000 em of the single-byte codes 0x20 to 0xFF.
  std::vector<uint16_t> Widths() const;
};

std::vector<Face> Fg_Faces();

// Resource of type 259: a 60-byte header, the IFIMETRICS block with its
// names and simulation block, the printer font-name block, the width table
// (proportional faces) and the EXTTEXTMETRIC block last.
Bytes Fg_MetricsRecord(const Face& face);
// Resource of type 258: the printer font metrics from the font-type field
// on, offsets from the resource start, ending with the printer font name.
Bytes Fg_PrinterFontMetrics(const Face& face);

}  // namespace fontgen
