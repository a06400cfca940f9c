// The overlay form file: a page of PCL XL drawing recorded once and laid
// under or over the pages of later jobs. The user-interface side creates
// the file, writes this header and registers the file's path per user as
// "Form<n>" under the printer's key; the rendering side writes the body
// (the drawing between BeginPage and EndPage of the recorded page, binary
// little-endian) behind the header and reads it back for overlay jobs.
// Version 1 files have the first 96 bytes only.
#pragma once

#include <cstddef>
#include <cstdint>

#define FORM_MAGIC "ZFO1"
#define FORM_HEADER_SIZE_V1 96u
#define FORM_HEADER_SIZE_V2 224u
#define FORM_NAME_BYTES 64u
#define FORM_NAME_CHARS 64u
// Registered values: "Form%d" for forms 1, 2, ...
#define FORM_VALUE_FORMAT u"Form%d"
// Longest registered path, in characters without the NUL.
#define FORM_PATH_CHARS 260u

#pragma pack(push, 1)
struct Form_FileHeader {
  char szMagic[4];               // 0: "ZFO1", no NUL
  uint16_t wVersion;             // 4: 1 or 2
  uint16_t wHeaderSize;          // 6: 96 (version 1) or 224 (version 2)
  uint8_t reserved_8[8];         // 8
  char szName[FORM_NAME_BYTES];  // 16: ANSI code page; all zero when it cannot show the name
  int32_t lPaperWidth;           // 80: 0.1 mm
  int32_t lPaperLength;          // 84: 0.1 mm
  uint16_t wColor;               // 88: 1 colour job, 2 otherwise
  uint16_t wOrientation;         // 90: 1 portrait, 2 landscape
  uint16_t wResolution;          // 92
  uint16_t reserved_94;          // 94
  char16_t szNameWide[FORM_NAME_CHARS];  // 96: version 2: the name when szName is empty
};
#pragma pack(pop)
static_assert(sizeof(Form_FileHeader) == FORM_HEADER_SIZE_V2);
static_assert(offsetof(Form_FileHeader, wVersion) == 4);
static_assert(offsetof(Form_FileHeader, wHeaderSize) == 6);
static_assert(offsetof(Form_FileHeader, szName) == 16);
static_assert(offsetof(Form_FileHeader, lPaperWidth) == 80);
static_assert(offsetof(Form_FileHeader, lPaperLength) == 84);
static_assert(offsetof(Form_FileHeader, wColor) == 88);
static_assert(offsetof(Form_FileHeader, wOrientation) == 90);
static_assert(offsetof(Form_FileHeader, wResolution) == 92);
static_assert(offsetof(Form_FileHeader, szNameWide) == FORM_HEADER_SIZE_V1);
