// Record shapes that several section parsers of the model file read. Each
// holds the offsets of its keyword and display text in the file (0: none)
// and the values of one entry of its section; Kpd_ReadRecord reads one
// whole. Shapes only one parser reads are defined beside that parser.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#pragma pack(push, 1)
// An entry with a value: the switch and option sections read by the model
// defaults, and the device options (their value unused).
struct Kpd_ValueRecord {
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayText;
  int32_t Value;
  BYTE Unused16[12];
};
// OutputTray, MediaWeight, MediaColor, MediaPrePunched, the weight units,
// FeedDirection, PaperArrangement and the finishing and output lists.
struct Kpd_MediaRecord {
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayText;
  uint32_t Value;
  CHAR Extra[128];  // 8-bit extra text
  DWORD Unused144;
};
// MediaType, InTray, ALL_InTray and Collate.
struct Kpd_TrayRecord {
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayText;
  uint32_t Value;
  BYTE Unused16[8];
  uint32_t Present;  // InTray: the tray is fitted; Collate: the second value
  CHAR Extra[128];   // 8-bit extra text
};
// OutPaperSize.
struct Kpd_OutPaperRecord {
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayName;
  DWORD Unused12;
  uint32_t SizeId;
  DWORD Unused20;
  uint32_t Width;
  uint32_t Length;
  BYTE Unused32[276];
  DWORD SecondDisplayName;
  uint32_t Values[3];
};
#pragma pack(pop)
static_assert(sizeof(Kpd_ValueRecord) == 28 && offsetof(Kpd_ValueRecord, Value) == 12);
static_assert(sizeof(Kpd_MediaRecord) == 148 && offsetof(Kpd_MediaRecord, Extra) == 16);
static_assert(sizeof(Kpd_TrayRecord) == 156 && offsetof(Kpd_TrayRecord, Value) == 12 &&
              offsetof(Kpd_TrayRecord, Present) == 24 && offsetof(Kpd_TrayRecord, Extra) == 28);
static_assert(sizeof(Kpd_OutPaperRecord) == 324 && offsetof(Kpd_OutPaperRecord, SizeId) == 16 &&
              offsetof(Kpd_OutPaperRecord, Width) == 24 &&
              offsetof(Kpd_OutPaperRecord, Length) == 28 &&
              offsetof(Kpd_OutPaperRecord, SecondDisplayName) == 308);
