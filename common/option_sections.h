// Finishing, output and colour option lists of the device configuration
// record: one table per section of the device description file, each row a
// keyword, the value a setting stores when the row is chosen, a display text
// and, in some tables, an 8-bit extra text (a PJL fragment or a note).
//
// Three section shapes feed them:
//   - record lists: the entry-offset table points at 148-byte records
//     (keyword offset at 0, display-text offset at 8, value at 12, extra text
//     at 16) or, for Collate, 156-byte records (second value at 24, extra
//     text at 28 read as two 64-byte halves);
//   - keyword lists: the entry-offset table points at 16-byte option
//     entries, and the row value follows a rule of the section;
//   - either of them with the value taken from a built-in table keyed by the
//     row's keyword (whole keyword, case ignored; unknown keywords give 0).
//
// Every parser leaves its table pointer as it is when the section is absent,
// its count cannot be right for the file, or the table cannot be allocated.
// A null record or file does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config_record.h"
#include "platform/win_types.h"

// Collate rows carry no display text: two values and two 64-byte halves of
// the extra text.
struct Cfg_CollateRow {
  Cfg_OptionRow Head;
  int32_t SecondValue;
  CHAR ExtraFirst[64];
  CHAR ExtraSecond[64];
};
static_assert(sizeof(Cfg_CollateRow) == 180 && offsetof(Cfg_CollateRow, SecondValue) == 48 &&
              offsetof(Cfg_CollateRow, ExtraFirst) == 52 &&
              offsetof(Cfg_CollateRow, ExtraSecond) == 116);

// The built-in value table of a section (BindingEdge_MFP, FCover, BCover,
// RGBConversion, RGBRender_Image, RGBRender_Graph, RGBRender_Text,
// ColAdj_ScrImage, ColAdj_ScrTextGraph; name compared without case): 144-byte
// rows ending at an empty keyword, with no display text. Null for any other
// name. The tables double as the lists of models whose file gives none.
const Cfg_TextRow* Cfg_GetBuiltinValueList(LPCSTR section);

// ---- record lists ----
void Cfg_ParseCombination(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseFolding(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseHolePunch(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseOutputOrder(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageListPrintType(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseStaple(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageListStaple(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseOutputMethod(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseOvlForm_Location(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseProf_Location(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseOHP_Interleave(Kpd_File* file, Cfg_DeviceConfig* config);
// A record whose keyword offset is 0 ends the list.
void Cfg_ParsePaperArrangement(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseFeedDirection(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageListFeedDirection(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageListGlossyMode(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseStapleWidth(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageListStapleWidth(Kpd_File* file, Cfg_DeviceConfig* config);
// Row values are the row positions 0, 1, 2 ...; rows carry no icon and no
// extra text.
void Cfg_ParseHDDSave(Kpd_File* file, Cfg_DeviceConfig* config);
// The terminator row carries the row size and the icon id as well.
void Cfg_ParseJobRetention(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseDoubleSides(Kpd_File* file, Cfg_DeviceConfig* config);
// Also sets SelectColor2Color to 1 when a row's keyword is "2Color" (case
// ignored); nothing clears it.
void Cfg_ParseSelectColor(Kpd_File* file, Cfg_DeviceConfig* config);
// Row positions as values, no icon.
void Cfg_ParsePrintPosition(Kpd_File* file, Cfg_DeviceConfig* config);
// Only "OutlineArea_TextAndGraphics" (0) and "OutlineArea_All" (1), exact
// case, get a value and a display text.
void Cfg_ParseOutlineArea(Kpd_File* file, Cfg_DeviceConfig* config);
// "ZoomAuto" 1, "ZoomManual" 0 (exact case), every other row 0; no icon.
void Cfg_ParseZoomAuto(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseCollate(Kpd_File* file, Cfg_DeviceConfig* config);
// Record lists valued from their built-in tables.
void Cfg_ParseRGBConversion(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseRGBRender_Image(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseRGBRender_Graph(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseRGBRender_Text(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseColAdj_ScrImage(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseColAdj_ScrTextGraph(Kpd_File* file, Cfg_DeviceConfig* config);

// ---- keyword lists ----
// NME_Density_Light 1, _Normal 2, _Dark 3, any other keyword 2.
void Cfg_ParseNME_Density(Kpd_File* file, Cfg_DeviceConfig* config);
// The last decimal digit of the keyword (0 without one).
void Cfg_ParseSmoothing_op(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseThinning_op(Kpd_File* file, Cfg_DeviceConfig* config);
// Row positions as values.
void Cfg_ParseThinningArea(Kpd_File* file, Cfg_DeviceConfig* config);
// ColAdj_ColConf_NoSet 101, _Device 102, _Manual 103 (exact case), other 0.
void Cfg_ParseColAdj_ColConf(Kpd_File* file, Cfg_DeviceConfig* config);
// Keyword lists valued from their built-in tables.
void Cfg_ParseBindingEdge_MFP(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseFCover(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseBCover(Kpd_File* file, Cfg_DeviceConfig* config);
