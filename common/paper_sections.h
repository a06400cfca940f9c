// The model's paper sizes: the PaperSize table with names, margins and
// aliases, the output sizes, the tab-paper sizes, the per-page output-size
// and perfect-binding cover-size lists, and the limits of user-defined sizes.
//
// Sizes and margins are tenths of a millimetre unless a field says device
// pixels. Paper ids are the model's DEVMODE paper numbers; 256 is the user
// size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config_record.h"
#include "common/kpd_reader.h"

#define CFG_PAPER_RESOLUTIONS 6
#define CFG_USER_PAPER_ID 256
// Value of the perfect-binding cover size taken from the user size.
#define CFG_PB_COVER_USER_PAPER 510

// One entry of a paper's resolution list: for a job at Resolution, the
// whole sheet in pixels, ValueA across and ValueB along the portrait page
// (the printable area is the sheet less the margins). Resolution 0 ends
// the list.
struct Cfg_PaperResolution {
  uint32_t Resolution;
  uint32_t ValueA;
  uint32_t ValueB;
};
// Margins in device pixels for a job at Resolution.
struct Cfg_PaperResolutionMargin {
  uint32_t Resolution;
  uint32_t Margins[4];
};
static_assert(sizeof(Cfg_PaperResolution) == 12 && sizeof(Cfg_PaperResolutionMargin) == 20);

// The 1,136-byte record of section PaperSize; offsets are file offsets.
struct Kpd_PaperRecord {
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayName;
  DWORD Unused12;
  uint32_t PaperId;
  DWORD Unused20;
  uint32_t Width;      // UserPaper: minimum width
  uint32_t Length;     // UserPaper: minimum length
  uint32_t MaxWidth;   // UserPaper only
  uint32_t MaxLength;  // UserPaper only
  uint32_t ResolutionCount;
  Cfg_PaperResolution Resolutions[CFG_PAPER_RESOLUTIONS];
  BYTE Unused116[8];
  uint32_t Extra[3];
  uint32_t Margins[4];
  Cfg_PaperResolutionMargin ResolutionMargins[CFG_PAPER_RESOLUTIONS];
  uint32_t BlockC[4];
  uint32_t MarginFlag;
  uint32_t ResolutionMarginFlag;
  uint32_t BlockCFlag;
  BYTE Unused300[8];
  DWORD SecondDisplayName;
  CHAR NameText[128];  // "first,second" or one name; may fill the field
  uint32_t AliasValues[3];
  CHAR AliasKeyword[32];
  uint32_t AliasValues2[3];
  CHAR AliasText[128];
  uint32_t AliasResolutionCount;
  Cfg_PaperResolution AliasResolutions[CFG_PAPER_RESOLUTIONS];
  uint32_t AliasParameters[47];
  CHAR SecondAliasKeyword[32];
  CHAR SecondAliasText[128];
  uint32_t SecondAliasValues[3];
  uint32_t SecondAliasResolutionCount;
  Cfg_PaperResolution SecondAliasResolutions[CFG_PAPER_RESOLUTIONS];
};
static_assert(sizeof(Kpd_PaperRecord) == 1136);
static_assert(
    offsetof(Kpd_PaperRecord, PaperId) == 16 && offsetof(Kpd_PaperRecord, ResolutionCount) == 40 &&
    offsetof(Kpd_PaperRecord, Extra) == 124 && offsetof(Kpd_PaperRecord, Margins) == 136 &&
    offsetof(Kpd_PaperRecord, ResolutionMargins) == 152 &&
    offsetof(Kpd_PaperRecord, BlockC) == 272 && offsetof(Kpd_PaperRecord, MarginFlag) == 288 &&
    offsetof(Kpd_PaperRecord, SecondDisplayName) == 308 &&
    offsetof(Kpd_PaperRecord, NameText) == 312 && offsetof(Kpd_PaperRecord, AliasValues) == 440 &&
    offsetof(Kpd_PaperRecord, AliasKeyword) == 452 &&
    offsetof(Kpd_PaperRecord, AliasValues2) == 484 && offsetof(Kpd_PaperRecord, AliasText) == 496 &&
    offsetof(Kpd_PaperRecord, AliasResolutionCount) == 624 &&
    offsetof(Kpd_PaperRecord, AliasParameters) == 700 &&
    offsetof(Kpd_PaperRecord, SecondAliasKeyword) == 888 &&
    offsetof(Kpd_PaperRecord, SecondAliasText) == 920 &&
    offsetof(Kpd_PaperRecord, SecondAliasValues) == 1048 &&
    offsetof(Kpd_PaperRecord, SecondAliasResolutionCount) == 1060);

// A row of the PaperSize table. Head.Value is the paper id.
struct Cfg_PaperSizeRow {
  Cfg_OptionRow Head;
  WCHAR DisplayName[4][48];  // columns 1 and 2: the display name; 3 and 4: the second one
  CHAR Name[128];            // name text before its first comma (or all of it)
  CHAR NameAfterComma[32];   // name text after its first comma (or all of it)
  uint32_t Width;
  uint32_t Length;
  uint32_t ResolutionCount;
  Cfg_PaperResolution Resolutions[CFG_PAPER_RESOLUTIONS];
  uint32_t Extra[3];
  uint32_t Margins[4];
  Cfg_PaperResolutionMargin ResolutionMargins[CFG_PAPER_RESOLUTIONS];
  uint32_t BlockC[4];
  uint32_t MarginFlag;
  uint32_t ResolutionMarginFlag;
  uint32_t BlockCFlag;
  uint32_t AliasValues[3];
  uint32_t AliasFlag;  // 1: the row stands in for the paper named AliasKeyword
  CHAR AliasKeyword[32];
  uint32_t AliasValues2[3];
  CHAR AliasText[128];
  CHAR AliasName[64];
  CHAR AliasNameAfterComma[64];
  uint32_t AliasResolutionCount;
  Cfg_PaperResolution AliasResolutions[CFG_PAPER_RESOLUTIONS];
  uint32_t AliasParameters[47];
  uint32_t SecondAliasFlag;
  CHAR SecondAliasKeyword[32];
  uint32_t SecondAliasValues[3];
  uint32_t SecondAliasResolutionCount;
  Cfg_PaperResolution SecondAliasResolutions[CFG_PAPER_RESOLUTIONS];
  CHAR SecondAliasText[128];
};
static_assert(sizeof(Cfg_PaperSizeRow) == 1684);
static_assert(
    offsetof(Cfg_PaperSizeRow, Name) == 432 && offsetof(Cfg_PaperSizeRow, NameAfterComma) == 560 &&
    offsetof(Cfg_PaperSizeRow, Width) == 592 &&
    offsetof(Cfg_PaperSizeRow, ResolutionCount) == 600 &&
    offsetof(Cfg_PaperSizeRow, Extra) == 676 && offsetof(Cfg_PaperSizeRow, Margins) == 688 &&
    offsetof(Cfg_PaperSizeRow, ResolutionMargins) == 704 &&
    offsetof(Cfg_PaperSizeRow, BlockC) == 824 && offsetof(Cfg_PaperSizeRow, MarginFlag) == 840 &&
    offsetof(Cfg_PaperSizeRow, AliasValues) == 852 &&
    offsetof(Cfg_PaperSizeRow, AliasFlag) == 864 &&
    offsetof(Cfg_PaperSizeRow, AliasKeyword) == 868 &&
    offsetof(Cfg_PaperSizeRow, AliasValues2) == 900 &&
    offsetof(Cfg_PaperSizeRow, AliasText) == 912 && offsetof(Cfg_PaperSizeRow, AliasName) == 1040 &&
    offsetof(Cfg_PaperSizeRow, AliasNameAfterComma) == 1104 &&
    offsetof(Cfg_PaperSizeRow, AliasResolutionCount) == 1168 &&
    offsetof(Cfg_PaperSizeRow, AliasParameters) == 1244 &&
    offsetof(Cfg_PaperSizeRow, SecondAliasFlag) == 1432 &&
    offsetof(Cfg_PaperSizeRow, SecondAliasKeyword) == 1436 &&
    offsetof(Cfg_PaperSizeRow, SecondAliasValues) == 1468 &&
    offsetof(Cfg_PaperSizeRow, SecondAliasResolutionCount) == 1480 &&
    offsetof(Cfg_PaperSizeRow, SecondAliasText) == 1556);

// A row of the OutPaperSize table. Head.Value is the output size id.
struct Cfg_OutPaperSizeRow {
  Cfg_OptionRow Head;
  WCHAR DisplayName[4][48];  // display name twice, then the second display name twice
  uint32_t Values[3];
};
static_assert(sizeof(Cfg_OutPaperSizeRow) == 444 && offsetof(Cfg_OutPaperSizeRow, Values) == 432);

// A row of the TabPaperPaperSize table. Head.Value is the paper id.
struct Cfg_TabPaperSizeRow {
  Cfg_OptionRow Head;
  WCHAR DisplayName[48];
  uint32_t Width;
  uint32_t Length;
  uint32_t BodyWidth;  // the sheet without its tabs
};
static_assert(sizeof(Cfg_TabPaperSizeRow) == 156 && offsetof(Cfg_TabPaperSizeRow, Width) == 144);

// A row of the perfect-binding cover-size list: value 0 (not set) or 510
// (user size), kept again as 16 bits for the settings that store it so.
struct Cfg_PBCoverSizeRow {
  Cfg_OptionRow Head;
  WCHAR DisplayName[72];
  WCHAR DisplayName2[64];
  uint16_t Value16;
  BYTE Unused322[22];
};
static_assert(sizeof(Cfg_PBCoverSizeRow) == 344 &&
              offsetof(Cfg_PBCoverSizeRow, DisplayName2) == 192 &&
              offsetof(Cfg_PBCoverSizeRow, Value16) == 320);

// ---- section parsers (build order in device_config.cpp) ----
// UserPaper_Width/_Length, PB_UserPaper_Width/_Length (ranges),
// UserLongLengthPaper_Width/_Length and UserLargePaper_Width/_Length (two
// values behind the descriptor), each read on its own.
void Cfg_ParseUserPaperLimits(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePaperSizeFigure(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePaperSize(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseOutPaperSize(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseTabPaperPaperSize(Kpd_File* file, Cfg_DeviceConfig* config);
// Reads the OutPaperSize table: parse that first.
void Cfg_ParsePerPageListOutPaperSize(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePBCoverSize(Kpd_File* file, Cfg_DeviceConfig* config);

// Splits text at its first comma into before (beforeSize bytes) and after
// (afterSize bytes); without a comma both get the whole text. Both are cut
// to their fields and terminated.
void Cfg_SplitNameText(LPCSTR text, CHAR* before, size_t beforeSize, CHAR* after, size_t afterSize);
