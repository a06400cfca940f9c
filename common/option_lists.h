// Option lists adapted by the device description file: the rows that combo
// and list boxes show (keyword, stored value, display text), relabelled,
// reordered or rebuilt from the file's keyword sections at start-up, the
// value ranges read from numeric sections, and the staple and punch tables
// copied into the configuration's finishing lists.
//
// Rows of 145, 146 and 241 bytes lie at odd addresses: the operations copy
// heads and texts in and out of them rather than use them in place, and so
// must their readers.
//
// An option list is a contiguous array of rows of one size (the size in
// each row's head) ending at the first row whose keyword is empty. Its
// capacity is fixed: builders never write past it and always keep one row
// empty to end the list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/kpd_reader.h"

// Longest entry keyword the list operations compare.
#define CFG_ENTRY_KEYWORD_CHARS 127

// Text room (characters, NUL included) of the display text at offset 48 of
// a row of rowSize bytes; 0 when the row has no text field.
size_t Cfg_OptionRowTextChars(uint32_t rowSize);
// Rows before the first empty keyword, looking at no more than limit rows.
size_t Cfg_CountOptionRows(const void* list, uint32_t rowSize, size_t limit = SIZE_MAX);
// A freshly started 144-byte row: zero apart from the size and icon id.
void Cfg_InitOptionRow(Cfg_TextRow* row);
// Fills a started row from a table row: keyword (31 characters), value and
// display text (47 characters) of textChars characters at most.
void Cfg_CopyOptionRow(Cfg_TextRow* destination, const Cfg_OptionRow* source,
                       const WCHAR* sourceText, size_t sourceTextChars);

// ---- operations on any list ----
// Each entry of the section relabels the first row with its keyword (case
// ignored); an entry naming no row, or with an empty text, changes nothing.
// 1, or 0 when the section is absent (list unchanged).
int Kpd_RelabelOptionRows(Kpd_File* file, LPCSTR section, void* list, uint32_t rowSize);
// Rebuilds the list with the rows the section names, in the section's
// order, relabelled, followed by the empty row; rows it does not name are
// dropped. 0 when the section is absent, or when honourFlag is set and the
// section's flags lack KPD_SECTION_APPLY_DEFAULT (list unchanged); 1
// otherwise, also when no row, entry or memory was there to rebuild with.
int Kpd_ReorderOptionRows(Kpd_File* file, LPCSTR section, void* list, uint32_t rowSize,
                          BOOL honourFlag);
// 1 with the section's range minimum and maximum, 0 when the section is
// absent (outputs untouched).
int Kpd_ReadValueRange(Kpd_File* file, LPCSTR section, int32_t* minimum, int32_t* maximum);

// ---- lists rebuilt from a section (built-in lists of the catalogue) ----
// Keyword-coded lists: BindingEdge_PRN_Portrait, BindingEdge_PRN_Landscape,
// ColAdj_PureBlack, Overlay_Switch, PrintWithBlack_op, BlackOverPrint_op,
// ChkBlankRatio_op, SimulationProf. Entries whose keyword is one of the
// list's set are appended with the set's value until the list is full;
// other entries are skipped. Overlay_Switch takes Ovl_Host_CreateShare only
// when config->Overlay_Shared is 1 (a null config counts as 0). 1 when the
// list was rebuilt, 0 for an unknown name or an absent section.
int Kpd_LoadKeywordList(Kpd_File* file, LPCSTR section, const Cfg_DeviceConfig* config);
// Keyword-map lists: ColorSetting and, per object prefix Text_, Img_ and
// Graph_, RGBProf, RGBColorMatch, RGBGray and Halftone. Entry i becomes row
// i with the map's value of its keyword (0 when not mapped), up to the
// list's capacity. The RGBProf sections also fill the two-row short list.
int Kpd_LoadMapList(Kpd_File* file, LPCSTR section);
// Position lists: RGBProf, DestinationProf, Simu_CMYKGray; entry i becomes
// row i with the value i.
int Kpd_LoadPositionList(Kpd_File* file, LPCSTR section);
// The two printer binding-edge lists; emptied first, so a model without
// their sections has none.
void Kpd_LoadPrinterBindingEdgeLists(Kpd_File* file);
void Kpd_LoadPureBlackList(Kpd_File* file);
// kind 1 text, 2 image, 4 graphics. 1 when rebuilt; 0 for another kind or
// an absent section (list unchanged).
int Kpd_LoadDestinationProfileList(Kpd_File* file, int kind);

// ---- staple and punch tables ----
#define CFG_STAPLE_PUNCH_INTS 12
struct Cfg_StaplePunchRow {
  CHAR Keyword[32];
  int32_t Values[CFG_STAPLE_PUNCH_INTS];
};
static_assert(sizeof(Cfg_StaplePunchRow) == 80);
// The built-in tables, each ending at an empty keyword.
const Cfg_StaplePunchRow* Cfg_GetStapleTable(void);
const Cfg_StaplePunchRow* Cfg_GetPunchTable(void);
// Unless the model has four binding edges (config->BindingEdge set), copies
// the twelve integers of each table row into the last 48 bytes of the
// configuration's Staple and HolePunch row of the same keyword (case
// counts). Always 1.
int Cfg_ApplyStaplePunchTables(Cfg_DeviceConfig* config);
