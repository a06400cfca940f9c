// The installable options of the printer (finishers, trays, disk,
// authentication kits...): the device option list built from the
// DeviceOption section and one value section per option, the model's default
// value of each option, the test whether an option currently has a value,
// and the administrator's fixed-setting list ("DD-FixSetting") on which the
// fixed secure print tests depend.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/kpd_reader.h"

// One device option. The list ends at a row whose keyword is empty; that
// row still carries the row size. RowSize is the real size of the row.
struct Cfg_DeviceOptionRow {
  uint32_t RowSize;
  CHAR Keyword[CFG_KEYWORD_SIZE];  // the option, also the name of its value section
  int32_t Index;                   // position in the list
  int32_t Reserved[2];
  WCHAR Text[48];
  // The option's values: 144-byte rows whose value is their position.
  Cfg_TextRow* Values;
};

#define CFG_FIX_SETTING_NAMES 7
#define CFG_FIX_SETTING_NAME_SIZE 64
#define CFG_FIX_SETTING_SIZE 452

// Printer data "DD-FixSetting": the settings the administrator has fixed.
#pragma pack(push, 1)
struct Cfg_FixSettingList {
  int32_t Count;  // names in use; more than 7 counts as 7
  CHAR Names[CFG_FIX_SETTING_NAMES][CFG_FIX_SETTING_NAME_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(Cfg_FixSettingList) == CFG_FIX_SETTING_SIZE &&
              offsetof(Cfg_FixSettingList, Names) == 4);

// The list of every device option of the file (one row each, in the order
// of the section's entry-offset table), or null when DeviceOption or any
// option's value section is absent or memory runs out (nothing is left
// allocated). When defaults is given, its option count becomes the number
// of options (at most 64) and value i the default position of option i,
// for the first 64 options; positions of options without a default are 0.
Cfg_DeviceOptionRow* Kpd_BuildDeviceOptionList(Kpd_File* file, const Cfg_DeviceConfig* config,
                                               DMode_DeviceOptionBlock* defaults);
// The value list of one device option, or null when its section is absent
// or memory runs out. Value rows carry their position among the rows kept.
// The position of the section's default entry (case ignored) is stored in
// *defaultPosition when given; without a default it is left as it was.
// With a null config every FeatureSetting switch counts as off: values of
// DevUserAuthentication drop DevUserAuthentic_InterSV unless
// InterimAuthenticSetting is on, and OpFixSecurePrint keeps its values only
// when FixSecurePrint is 2.
Cfg_TextRow* Kpd_BuildOptionRows(LPCSTR optionKeyword, Kpd_File* file,
                                 const Cfg_DeviceConfig* config, DWORD* defaultPosition);
void Cfg_FreeDeviceOptionList(Cfg_DeviceOptionRow* list);

// Whether the device option optionKeyword currently has the value
// valueKeyword (both exact): the block holds the position of the current
// value for the first 64 options only, so later options never match.
bool Cfg_IsDeviceOptionValue(const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list,
                             LPCSTR optionKeyword, LPCSTR valueKeyword);

// Reads "DD-FixSetting" of the printer into destination (cleared first). 1
// when the value is there and exactly 452 bytes; otherwise 0 with an empty
// list.
int Cfg_ReadFixSetting(HANDLE printer, Cfg_FixSettingList* destination);
// Whether name (case ignored) is among the list's names; false for null.
bool Cfg_FixSettingHasItem(const Cfg_FixSettingList* list, LPCSTR name);
// FixSecurePrint 1 or 2, and the device option OpFixSecurePrint is
// EnaOpFixSecurePrint or the block's fixed secure print setting is set.
bool Cfg_IsFixSecurePrint(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                          const Cfg_DeviceOptionRow* list);
// Cfg_IsFixSecurePrint, unless the administrator fixed OutputMethod.
bool Cfg_IsFixSecurePrintOutput(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list, const Cfg_FixSettingList* fixed);
// Cfg_IsFixSecurePrintOutput with the printer's fixed-setting list when it
// can be read, else Cfg_IsFixSecurePrint.
bool Cfg_IsFixSecurePrintActive(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list, HANDLE printer);
