// The model's paper sources and media: input trays, the tray lists of the
// special pages, the perfect-binding cover trays, output trays, media types,
// colours, pre-punched kinds, weight units and media weights; and the
// built-in tray keyword table that translates tray keywords into bin ids.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config_record.h"
#include "common/kpd_reader.h"

#define CFG_WEIGHT_UNITS 11
#define CFG_TRAY_KEYWORD_ROWS 21

// A row of the InTray table. Head.Value is the tray's bin id; a tray that
// the model marks absent leaves an empty keyword (and so ends the table for
// readers) but keeps its extra text.
struct Cfg_InTrayRow {
  Cfg_OptionRow Head;
  WCHAR Text[32];
  CHAR Extra[128];
  BYTE Unused240[16];
};
static_assert(sizeof(Cfg_InTrayRow) == 256 && offsetof(Cfg_InTrayRow, Extra) == 112);

// One weight unit of a media weight: the key under which its text is found
// (the weight's keyword and the unit suffix), and that text.
struct Cfg_WeightUnitColumn {
  CHAR Key[32];
  WCHAR Text[48];
};
static_assert(sizeof(Cfg_WeightUnitColumn) == 128);

// A row of the MediaWeight table.
struct Cfg_MediaWeightRow {
  Cfg_OptionRow Head;
  WCHAR Text[32];
  Cfg_WeightUnitColumn Units[CFG_WEIGHT_UNITS];
  CHAR Extra[128];
};
static_assert(sizeof(Cfg_MediaWeightRow) == 1648 && offsetof(Cfg_MediaWeightRow, Units) == 112 &&
              offsetof(Cfg_MediaWeightRow, Extra) == 1520);

// Columns of the tray keyword table: the keyword under which a tray is
// offered in each special-page list (empty: not offered there).
enum Cfg_TrayColumn {
  CFG_TRAY_FCOVER = 0,
  CFG_TRAY_BCOVER,
  CFG_TRAY_SEPARATE_PAGE,
  CFG_TRAY_OHP_INTERLEAVE,
  CFG_TRAY_PI_FRONT_COVER,
  CFG_TRAY_PI_BACK_COVER,
  CFG_TRAY_PER_PAGE_SOURCE,
  CFG_TRAY_COVER,
  CFG_TRAY_COLUMNS
};

// List kinds of the tray-list sections (one bit each).
#define CFG_TRAYLIST_FCOVER 1
#define CFG_TRAYLIST_BCOVER 2
#define CFG_TRAYLIST_SEPARATE_PAGE 4
#define CFG_TRAYLIST_OHP_INTERLEAVE 8
#define CFG_TRAYLIST_PI_FRONT_COVER 16
#define CFG_TRAYLIST_PI_BACK_COVER 32
#define CFG_TRAYLIST_PER_PAGE_SOURCE 64

struct Cfg_TrayKeywordRow {
  CHAR Keyword[32];
  int16_t BinId;  // the DEVMODE paper-source number
  int16_t TrayNumber;
  CHAR TrayName[128];  // empty until the model names the tray (ALL_InTray)
  CHAR Columns[CFG_TRAY_COLUMNS][32];
};
static_assert(sizeof(Cfg_TrayKeywordRow) == 420 && offsetof(Cfg_TrayKeywordRow, TrayName) == 36 &&
              offsetof(Cfg_TrayKeywordRow, Columns) == 164);

// ---- the tray keyword table ----
// The library's table: CFG_TRAY_KEYWORD_ROWS rows and an empty end row.
// ALL_InTray rewrites bin ids and names in it; the changes last as long as
// the library.
Cfg_TrayKeywordRow* Cfg_GetTrayKeywordTable(void);
// Puts the built-in bin ids back and clears the names (a fresh library).
void Cfg_ResetTrayKeywordTable(void);
// The row whose keyword equals keyword (case ignored), or null.
Cfg_TrayKeywordRow* Cfg_FindTrayKeywordRow(LPCSTR keyword);
// Bin id of the first row whose keyword in the column of list kind `kind`
// (CFG_TRAYLIST_*) equals keyword (case ignored); 0 when none does or the
// kind is not one of the seven.
int32_t Cfg_MapTrayListValue(int kind, LPCSTR keyword);
// The first row (rows end at bin id 0) whose cover-tray keyword equals
// keyword (case ignored) gives its tray number and its name (128 bytes,
// terminated); 1 when found, 0 and nothing written otherwise.
int Cfg_LookupCoverTrayKey(LPCSTR keyword, int32_t* trayNumber, CHAR* name);

// Index of a weight-unit keyword (exact, case counts), or -1.
int Cfg_WeightUnitIndex(LPCSTR keyword);
// Suffix of the per-unit keys of unit 0..10, or null.
LPCSTR Cfg_WeightUnitSuffix(int unit);

// ---- section parsers (build order in device_config.cpp) ----
void Cfg_ParseMediaType(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseInTray(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ApplyAllInTray(Kpd_File* file, Cfg_DeviceConfig* config);
// Copies the InTray table: parse InTray first.
void Cfg_ParseMediaTypeListTray(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseOutputTray(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseWeightUnitDev(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseWeightUnitDoc(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseMediaWeight(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseMediaColor(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseMediaPrePunched(Kpd_File* file, Cfg_DeviceConfig* config);
// One tray-list section into the table of its list kind (CFG_TRAYLIST_*);
// another kind stores nothing.
void Cfg_ParseTrayList(Kpd_File* file, Cfg_DeviceConfig* config, LPCSTR sectionName, int kind);
// The seven tray lists in their order: FCoverTray, BCoverTray,
// SeparatePageTray, OHPIntTray, PIFrontCover, PIBackCover,
// PerPageListPaperSrc.
void Cfg_ParseTrayLists(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePBCoverTray(Kpd_File* file, Cfg_DeviceConfig* config);
