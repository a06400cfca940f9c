// The rendering core's own view of the model: its configuration record and
// device option list, built from QUARTEND.KPD beside the library and shared
// under a reference count (library attach holds one reference, every live
// PDEV another), and the values only the rendering side needs: the default
// paper, the vendor word of its registry paths, the copy-protect texts and
// their fallback font, and the per-PDEV colour-setting commands of the PJL
// header.
//
// Acquire and release may run on several threads at once (two device
// contexts enabled together): they are serialised, and a release never
// frees the records under a holder. Readers use the records only while they
// hold a reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Paper ids used until the model names its default paper: one for the
// settings merge, one for the page code (which reads 0xFFFF as "none").
#define RDR_MERGE_DEFAULT_PAPER_ID 9
#define RDR_PAGE_DEFAULT_PAPER_ID 0xFFFF
#define RDR_VENDOR_NAME_CHARS 256
#define RDR_VENDOR_NAME_MAX 127
#define RDR_COPY_PROTECT_ROWS 9
#define RDR_COPY_PROTECT_TEXT_CHARS 49
#define RDR_FALLBACK_FONT_CHARS 32
#define RDR_FALLBACK_FONT_ENTRIES 32
// The copy-protect string of the user's own text.
#define RDR_COPY_PROTECT_CUSTOM_ID 100
// FeatureSetting CopyProtect value "Driver": the driver draws the pattern.
#define RDR_COPY_PROTECT_BY_DRIVER 256

#pragma pack(push, 1)
// One copy-protect text: the keyword that names it in section CPDE_String,
// the string choice that selects it, and its text. An empty keyword ends
// the table.
struct Rdr_CopyProtectRow {
  uint32_t RowSize;
  CHAR Keyword[32];
  uint32_t TextId;
  uint32_t Reserved;
  uint16_t IconId;
  uint16_t Reserved2;
  WCHAR Text[RDR_COPY_PROTECT_TEXT_CHARS];
};
#pragma pack(pop)
static_assert(sizeof(Rdr_CopyProtectRow) == 146 && offsetof(Rdr_CopyProtectRow, TextId) == 36 &&
              offsetof(Rdr_CopyProtectRow, IconId) == 44 &&
              offsetof(Rdr_CopyProtectRow, Text) == 48);

// A colour-setting command of the PJL header with its items; lists end at a
// row with an empty name.
struct Rdr_ColorSettingItem {
  CHAR Name[32];
  CHAR Value[32];
};
static_assert(sizeof(Rdr_ColorSettingItem) == 64);
struct Rdr_ColorSettingCommand {
  CHAR Name[32];
  Rdr_ColorSettingItem* Items;
};

// ---- the shared records ----
// The library's own module: the model files and QUARTENU are found in its
// folder. Until it is set, the loaded QUARTENX.DLL stands for it.
void Rdr_SetModuleInstance(HINSTANCE instance);
HINSTANCE Rdr_GetModuleInstance(void);

// 1 when the configuration record and the device option list exist
// afterwards (built now, or already there); the count then holds one more
// reference. 0 when QUARTEND.KPD cannot be opened or either record cannot
// be built; nothing is then held.
int Rdr_AcquireConfig(void);
// Gives one reference back; the last one frees both records.
void Rdr_ReleaseConfig(void);
// The records while a reference is held, else null.
Cfg_DeviceConfig* Rdr_GetConfig(void);
Cfg_DeviceOptionRow* Rdr_GetDeviceOptionList(void);
LONG Rdr_GetConfigRefCount(void);

// The model's default paper id for the settings merge and for the page code.
WORD Rdr_GetMergeDefaultPaperId(void);
WORD Rdr_GetPageDefaultPaperId(void);

// The vendor word of "Software\<vendor>\<driver>\<printer>".
LPCWSTR Rdr_GetVendorName(void);
// The copy-protect text table (RDR_COPY_PROTECT_ROWS rows and an empty end
// row) and the fallback font of the copy-protect text (empty when the model
// names none).
const Rdr_CopyProtectRow* Rdr_GetCopyProtectTexts(void);
LPCWSTR Rdr_GetFallbackFont(void);
// The text of the row whose id is textId, or null.
LPCWSTR Rdr_FindCopyProtectText(DWORD textId);

// ---- what the build reads from the open file ----
// The vendor name of section RegistryKeySetting (its last "VendorName" row);
// the name stays as it was without one.
void Rdr_LoadVendorName(Kpd_File* file);
// Sections CPDE_String and WM_Font, read only when the configuration's
// CopyProtect is RDR_COPY_PROTECT_BY_DRIVER.
void Rdr_LoadCopyProtectTexts(Kpd_File* file, const Cfg_DeviceConfig* config);

// ---- per PDEV ----
// Builds the colour-setting command list of section ColorSettingCommand of
// QUARTEND.KPD into *list (null when the file or section is absent). A list
// already there is freed first.
void Rdr_LoadColorSettingCommands(Rdr_ColorSettingCommand** list);
// Frees the list and sets *list to null.
void Rdr_FreeColorSettingCommands(Rdr_ColorSettingCommand** list);

// ---- device-option values ----
// For every device option named optionKeyword and every value of it named
// valueKeyword (both exact), the block's chosen index of that option becomes
// the value's position. 1 when there was a match.
int Rdr_SelectDeviceOptionValue(DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list,
                                LPCSTR optionKeyword, LPCSTR valueKeyword);
// The block's chosen index of every device option named optionKeyword
// becomes index.
void Rdr_SetDeviceOptionIndex(DWORD index, DMode_DeviceOptionBlock* block,
                              const Cfg_DeviceOptionRow* list, LPCSTR optionKeyword);

// Test support: forgets the vendor name, copy-protect table and fallback font
// so that a fresh load starts from the built-in values. Records must not be
// held.
void Rdr_ResetConfigDefaults(void);
