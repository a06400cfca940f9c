// The model's own defaults, taken from the device description file into the
// built-in records every new settings record starts from: the default
// private settings (OEMDEV template), the default per-page row, the cover
// option lists of the constraint items, and the default device-option
// block. Most sections mark one entry as their default; these readers turn
// it into a value. An absent section, or a keyword that no list knows,
// leaves the target as it was: nothing here fails.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/kpd_reader.h"
#include "common/oemdev.h"
#include "common/paper_sections.h"
#include "platform/win_types.h"

// Output paper size id meaning "the document's paper".
#define KPD_OUT_PAPER_FOLLOWS_DOCUMENT 357
// Byte offsets of the fields of the 1,236-byte default per-page row that
// the model defaults fill.
#define KPD_PPROW_PRINT_TYPE 66        // 32-bit
#define KPD_PPROW_PAPER_SOURCE 70      // 32-bit tray id
#define KPD_PPROW_FEED_DIRECTION 74    // 32-bit
#define KPD_PPROW_STAPLE 78            // 16-bit
#define KPD_PPROW_STAPLE_WIDTH 80      // 16-bit
#define KPD_PPROW_CAPTION_SIZE 780     // 32-bit
#define KPD_PPROW_INSERT_PAGES 796     // 16-bit
#define KPD_PPROW_OUT_PAPER_SIZE 1056  // 16-bit
#define KPD_PPROW_US_MEASURE 1058      // byte
#define KPD_PPROW_PAPER_MM 1059        // two 32-bit values, width and length
#define KPD_PPROW_PAPER_IN 1067        // two 32-bit values, width and length
#define KPD_PPROW_GLOSSY_MODE 1228     // 32-bit
#define KPD_PPROW_SIZE 1236

// The PaperSize record whose keyword equals paperKey (case ignored, whole
// keyword), else the section's default record. 1 with *paperId and *record
// (either may be null) when the section is present and that record can be
// read whole; 0 otherwise, outputs untouched. config may be null.
int Kpd_GetPaperSizeRecord(Kpd_File* file, const Cfg_DeviceConfig* config, LPCSTR paperKey,
                           DWORD* paperId, Kpd_PaperRecord* record);

// Writes the model's paper (paperKey, else the default) into the private
// settings: its id, size and margins; the user-defined input and output
// sizes in tenths of a millimetre and in the model's inch unit (thousandths
// of an inch for MFP figures, else hundredths); and the output paper size
// when the output paper follows the document's. FALSE and nothing written
// when the file holds no readable paper.
BOOL Kpd_LoadDefaultPaper(Kpd_File* file, LPCSTR paperKey, OEMDEV* oemdev);

// A length in tenths of a millimetre in the model's inch unit, rounded.
LONG Kpd_TenthMmToInchUnit(LONG tenthMm, bool thousandths);

// The user-defined input and output sizes (millimetre and inch forms) take
// the chosen paper's size; so does the output paper when it follows the
// document.
void Kpd_CopyPaperToUserDefSizes(OEMDEV* oemdev, bool thousandths);

// ---- readers of a section's default ----

// The third value of the section's range record (its default). 1 with
// *value; 0 when the section is absent or unreadable.
int Kpd_GetNumericDefault(Kpd_File* file, LPCSTR sectionName, int32_t* value);

// The section's default keyword looked up in a built-in option list (rows
// of rowSize bytes, at most capacity rows, ending at an empty keyword): the
// first row whose keyword equals it (case ignored, whole keyword). 1 and the
// row's value in *value (a byte); 0 when the section is absent or no row
// matches.
int Kpd_LookupListDefault(LPCSTR sectionName, BYTE* value, const BYTE* rows, size_t rowSize,
                          size_t capacity, Kpd_File* file);
// As Kpd_LookupListDefault with the value kept as 16 bits, and the row's
// display text (at most 40 characters and the terminator) copied into
// text[41] when text is given.
int Kpd_LookupProfileDefault(LPCSTR sectionName, SHORT* value, const BYTE* rows, size_t rowSize,
                             size_t capacity, Kpd_File* file, WCHAR* text);
// The default keyword of FCoverTray, BCoverTray, PIFrontCover, PIBackCover
// or OHPIntTray translated by that section's column of the tray keyword
// table. 1 and the tray id; 0 when absent, another section, or not in the
// table.
int Kpd_LookupTrayDefault(SHORT* trayId, LPCSTR sectionName, Kpd_File* file);
// The default keyword of OvlForm_Location or Prof_Location looked up in the
// configuration's list of that section; the row value becomes the source
// type of the overlay form (OvlForm_Location) or of the five colour
// profiles (Prof_Location). 1 when the keyword was found.
int Kpd_LookupLocationDefault(LPCSTR sectionName, OEMDEV* oemdev, Kpd_File* file,
                              const Cfg_TextExtraRow* list);

// ---- the default private settings ----

// Fills the paper types of the trays: entry i of PTInfoEach from the i-th
// InTray row that is not the automatic tray, with the media of PTInfoAuto.
void Kpd_FillTrayPaperTypes(const Cfg_DeviceConfig* config, OEMDEV* oemdev);
// Cover modes from the switch FCoverPrint (1 on, 4 off), and the option
// lists that the front and back cover items offer: the built-in
// blank/print lists when FCoverPrint / BCoverPrint is on, else the
// configuration's FCover / BCover lists. A null slot is skipped.
void Kpd_SetCoverModeDefaults(const Cfg_DeviceConfig* config, OEMDEV* oemdev, BYTE** frontCoverList,
                              BYTE** backCoverList);
// The paper arrangement default (switch PaperArrangement 1 and the list
// present): a non-zero default value sets bPaperArrangement.
void Kpd_LoadPaperArrangementDefault(Kpd_File* file, const Cfg_DeviceConfig* config,
                                     OEMDEV* oemdev);

// Where Kpd_FillDefaultSettings writes besides the configuration record.
struct Kpd_DefaultTargets {
  OEMDEV* oemdev;         // the default private settings
  BYTE* perPageRow;       // KPD_PPROW_SIZE bytes, or null
  BYTE** frontCoverList;  // option-list slot of the front cover item, or null
  BYTE** backCoverList;   // option-list slot of the back cover item, or null
  bool usMeasure;         // the user's locale measures in US units
  HINSTANCE module;       // whose folder holds the font library
  LPCWSTR fontLibrary;    // font library file name, or null to keep the built-in pairs
};

// The model's defaults into the targets, in a fixed order (a later value
// may replace an earlier one): paper, media, trays, finishing, watermark,
// stamps, colour, fonts, covers and the per-page row. Also sets the
// configuration's ExcelJobCtrlDefault. paperKey may be null (the section's
// default paper).
void Kpd_FillDefaultSettings(Kpd_File* file, Cfg_DeviceConfig* config, LPCSTR paperKey,
                             const Kpd_DefaultTargets& targets);

// ---- the default device-option block ----

// The model's tray media defaults and device switches into block. The
// feature switches that condition some of them are read from the file.
void Kpd_FillModelDefaults(Kpd_File* file, LPCSTR paperKey, DMode_DeviceOptionBlock* block);
// Kpd_FillModelDefaults into the library's DMode_DefaultDeviceOptionBlock.
void Kpd_LoadModelDefaults(Kpd_File* file, LPCSTR paperKey);
