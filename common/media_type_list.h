// The media-type list: the six lists of texts from which the paper and
// media popups show, for every input tray, its paper size, orientation,
// media type, weight, colour and pre-punched state; and the weight units in
// which media weights can be shown, with their labels and the per-unit
// weight texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "common/tray_sections.h"
#include "platform/win_types.h"

enum Cfg_MediaTypeListSlot {
  CFG_MTL_SIZES = 0,
  CFG_MTL_ORIENTATIONS,
  CFG_MTL_TYPES,
  CFG_MTL_WEIGHTS,
  CFG_MTL_COLORS,
  CFG_MTL_PREPUNCHED,
  CFG_MTL_LISTS
};

// Six 144-byte option-row lists, each ending at an empty keyword.
struct Cfg_MediaTypeList {
  Cfg_TextRow* Lists[CFG_MTL_LISTS];
};

// One weight unit; the unit number is the row's index.
struct Cfg_WeightUnitRow {
  CHAR Keyword[32];
  CHAR TextKey[32];
  WCHAR Label[48];
};
static_assert(sizeof(Cfg_WeightUnitRow) == 160);

// A new media-type list built from the configuration's OutPaperSize,
// MediaType, MediaWeight, MediaColor and MediaPrePunched tables and the
// texts of the MediaTypeList_* sections; null when an argument is null or a
// block cannot be allocated (nothing is left allocated).
Cfg_MediaTypeList* Kpd_BuildMediaTypeList(Kpd_File* file, const Cfg_DeviceConfig* config);
void Cfg_FreeMediaTypeList(Cfg_MediaTypeList* list);
// The list the popups read (kept by the start-up loader; null until then).
Cfg_MediaTypeList* Cfg_GetMediaTypeList(void);
void Cfg_SetMediaTypeList(Cfg_MediaTypeList* list);

// The text of the section's entry named keyword (case ignored, whole
// keyword), walking the entry chain; at most destinationChars - 1
// characters. Clears the destination first; 1 when the copied text is not
// empty.
int Kpd_GetEntryText(LPCSTR keyword, LPCSTR section, Kpd_File* file, WCHAR* destination,
                     size_t destinationChars);

// Which columns of the media-type list are shown.
int32_t Cfg_IsMediaWeightColumnOn(const Cfg_DeviceConfig* config);
int32_t Cfg_IsMediaColorColumnOn(const Cfg_DeviceConfig* config);
int32_t Cfg_IsMediaHoleColumnOn(const Cfg_DeviceConfig* config);

// The library's weight-unit table: CFG_WEIGHT_UNITS rows and an empty end
// row. Labels are filled by Kpd_LoadWeightUnitTexts.
Cfg_WeightUnitRow* Cfg_GetWeightUnitTable(void);
// Clears the labels (a freshly loaded library).
void Cfg_ResetWeightUnitTable(void);
// Labels from the entries of section (MediaType_WeightUnit) whose keyword
// equals a row's text key exactly. 0 when the section is absent.
int Kpd_LoadWeightUnitTexts(Kpd_File* file, LPCSTR section);
// Per-unit texts of the MediaWeight rows from the entries of section
// (MediaWeight_by_Unit) keyed like the rows' unit columns; then every unit
// column still empty takes the row's base text. 0 when the section is
// absent.
int Kpd_LoadMediaWeightTexts(Kpd_File* file, LPCSTR section, Cfg_MediaWeightRow* table);

// The text of a media weight in a unit: the base text when the model shows
// no weight units (MediaType_WeightUnit off), when the unit (low 8 bits) is
// not 0..10 or when the unit has no text of its own.
LPCWSTR Cfg_GetMediaWeightUnitText(const Cfg_DeviceConfig* config, const Cfg_MediaWeightRow* row,
                                   int unit);
// The text for a row of the media-type weight list: its own text without
// weight units, else the unit text of the MediaWeight row with the same
// keyword (exact). A row that names no MediaWeight row (the unknown row)
// keeps its own text.
LPCWSTR Cfg_GetMediaWeightTextByName(const Cfg_DeviceConfig* config, const Cfg_TextRow* row,
                                     int unit);
// With weight units shown: for every row of rows (rowStride bytes apart,
// ending at an empty keyword) whose value equals unit, the label of the
// weight unit with the row's keyword (exact) becomes the window text of
// control controlId of dialog.
void Cfg_SetWeightUnitLabel(const Cfg_DeviceConfig* config, HWND dialog, int unit, int controlId,
                            const void* rows, size_t rowStride);

// One line of the per-tray paper list into destination (destinationChars
// characters with the NUL; longer lines are cut):
//   number -2: six blanks and the text of the media type's row of the
//              media-type list (empty when the type is not there);
//   1..500:    "%03d-%s" of number and name;
//   otherwise: six blanks.
void Cfg_FormatMediaTypeEntry(WCHAR* destination, size_t destinationChars, int16_t number,
                              LPCWSTR name, int16_t mediaType);
