// Building the device option list and its value lists, the current-value
// test and the fixed secure print tests.
#include "common/device_options.h"

#include <cstring>
#include <iterator>

#include "common/section_entries.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

using cfg_entries::EntryOffset;
using cfg_entries::ReadKeyword;
using cfg_entries::ReadOptionEntry;
using cfg_entries::ReadText;

namespace {

#pragma pack(push, 1)
// An entry of the DeviceOption section.
struct Kpd_DeviceOptionRecord {
  // Keyword and DisplayText are references into the file, which ReadKeyword and ReadText resolve
  // to strings; they are not text themselves.
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayText;
  BYTE Unused12[16];
};
#pragma pack(pop)
// The struct is filled as one block from the file, so its size has to match the entry: three
// DWORDs and 16 bytes make 28.
static_assert(sizeof(Kpd_DeviceOptionRecord) == 28);

constexpr const char kFixSettingValue[] = "DD-FixSetting";

// Whether a value of a device option is left out of its list.
bool IsFilteredOut(LPCSTR option, LPCSTR value, const Cfg_DeviceConfig* config) {
  const int32_t interim = config ? config->InterimAuthenticSetting : 0;
  const int32_t fixSecure = config ? config->FixSecurePrint : 0;
  if (Kpd_KeywordEquals(option, "DevUserAuthentication") &&
      Kpd_KeywordEquals(value, "DevUserAuthentic_InterSV") && interim == 0)
    return true;
  // The value itself is not looked at: unless the switch is 2, each value of OpFixSecurePrint is
  // dropped. The list then holds just its end row but is not null, so the option keeps its place
  // in the device list.
  return Kpd_KeywordEquals(option, "OpFixSecurePrint") && fixSecure != 2;
}

// Stops at the first empty keyword. That is the true end of a finished list, because
// Kpd_BuildOptionRows refuses an empty option keyword and so the whole build fails there. The
// value lists go first, since their pointers live in the rows.
void FreeRows(Cfg_DeviceOptionRow* list) {
  for (Cfg_DeviceOptionRow* row = list; row->Keyword[0]; ++row) Cfg_FreeBlock(row->Values);
  Cfg_FreeBlock(list);
}

}  // namespace

Cfg_TextRow* Kpd_BuildOptionRows(LPCSTR optionKeyword, Kpd_File* file,
                                 const Cfg_DeviceConfig* config, DWORD* defaultPosition) {
  if (!optionKeyword || !optionKeyword[0]) return nullptr;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, optionKeyword, &header, &descriptor)) return nullptr;
  CHAR defaultKey[KPD_STRINGA_SIZE] = "";
  if (!Kpd_GetDefaultEntryKey(file, optionKeyword, defaultKey, sizeof(defaultKey)))
    defaultKey[0] = 0;
  // The end row below may land at index Count, so the table must come with one row more than
  // Count, and zeroed, for the end row's keyword to be empty.
  auto* rows =
      static_cast<Cfg_TextRow*>(Cfg_AllocTable(file, descriptor.Count, sizeof(Cfg_TextRow)));
  if (!rows) return nullptr;
  int32_t kept = 0;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    ReadOptionEntry(file, descriptor, i, KPD_STRINGA_SIZE - 1, keyword, text);
    // Skipping before a row is taken keeps the positions dense, so a value's number is its index
    // in the finished list, not in the file.
    if (IsFilteredOut(optionKeyword, keyword, config)) continue;
    Cfg_TextRow& row = rows[kept];
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, kept);
    Cfg_CopyText(row.Text, std::size(row.Text), text);
    // Stores the position among kept rows. With entries A, B, C, where B is filtered out and C is
    // the default, 1 is stored, not 2. A default that is itself filtered out never gets here, and
    // the slot stays as it was.
    if (defaultPosition && defaultKey[0] && Kpd_KeywordEquals(keyword, defaultKey))
      *defaultPosition = static_cast<DWORD>(kept);
    ++kept;
  }
  rows[kept].Head.RowSize = sizeof(Cfg_TextRow);
  return rows;
}

Cfg_DeviceOptionRow* Kpd_BuildDeviceOptionList(Kpd_File* file, const Cfg_DeviceConfig* config,
                                               DMode_DeviceOptionBlock* defaults) {
  if (defaults) {
    defaults->nDeviceOptionCount = 0;
    std::memset(defaults->nOptionValue, 0, sizeof(defaults->nOptionValue));
  }
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "DeviceOption", &header, &descriptor)) return nullptr;
  // A negative count becomes 0 and gives a list of the end row alone, which is different from the
  // null of a failure.
  const int32_t count = descriptor.Count > 0 ? descriptor.Count : 0;
  auto* list =
      static_cast<Cfg_DeviceOptionRow*>(Cfg_AllocTable(file, count, sizeof(Cfg_DeviceOptionRow)));
  if (!list) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    Cfg_DeviceOptionRow& row = list[i];
    Kpd_DeviceOptionRecord record = {};
    DWORD at = EntryOffset(file, descriptor, i);
    // An entry that cannot be read still takes a row; the reset drops anything a failed read may
    // have left in the record.
    if (at == 0 || !Kpd_ReadRecord(file, at, &record)) record = {};
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    ReadKeyword(file, record.Keyword, keyword);
    ReadText(file, record.DisplayText, text);
    row.RowSize = sizeof(Cfg_DeviceOptionRow);
    // The keyword is cut to the row's field here, and this cut copy names the value section looked
    // up below, so it must be set first.
    lstrcpynA(row.Keyword, keyword, sizeof(row.Keyword));
    row.Index = i;
    Cfg_CopyText(row.Text, std::size(row.Text), text);
    // Options from index 64 on are listed too but have no slot, so their default position is not
    // recorded.
    DWORD* slot = (defaults && i < DMODE_DEVICE_OPTIONS_MAX) ? &defaults->nOptionValue[i] : nullptr;
    row.Values = Kpd_BuildOptionRows(row.Keyword, file, config, slot);
    // One missing value section gives up the whole list. The rows after this one are still empty,
    // so FreeRows stops in time, and the default positions already stored are cleared again.
    if (!row.Values) {
      FreeRows(list);
      if (defaults) std::memset(defaults->nOptionValue, 0, sizeof(defaults->nOptionValue));
      return nullptr;
    }
  }
  list[count].RowSize = sizeof(Cfg_DeviceOptionRow);
  // Set last, so that the count stays 0 on each failing path.
  if (defaults)
    defaults->nDeviceOptionCount =
        static_cast<DWORD>(count < DMODE_DEVICE_OPTIONS_MAX ? count : DMODE_DEVICE_OPTIONS_MAX);
  return list;
}

void Cfg_FreeDeviceOptionList(Cfg_DeviceOptionRow* list) {
  if (list) FreeRows(list);
}

bool Cfg_IsDeviceOptionValue(const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list,
                             LPCSTR optionKeyword, LPCSTR valueKeyword) {
  if (!block || !list || !optionKeyword || !valueKeyword) return false;
  for (size_t i = 0; list[i].Keyword[0] && i < DMODE_DEVICE_OPTIONS_MAX; ++i) {
    if (std::strcmp(list[i].Keyword, optionKeyword) != 0 || !list[i].Values) continue;
    const DWORD current = block->nOptionValue[i];
    // Walking to the position instead of indexing with it keeps a stale number inside the list:
    // with three values and a current position of 7, the loop ends at the end row and nothing
    // matches.
    for (size_t j = 0; list[i].Values[j].Head.Keyword[0]; ++j)
      if (j == current && std::strcmp(list[i].Values[j].Head.Keyword, valueKeyword) == 0)
        return true;
  }
  return false;
}

int Cfg_ReadFixSetting(HANDLE printer, Cfg_FixSettingList* destination) {
  if (!destination) return 0;
  std::memset(destination, 0, sizeof(*destination));
  if (!printer) return 0;
  // Read into a local first, so a value of the wrong size never reaches destination.
  Cfg_FixSettingList value = {};
  DWORD type = 0, needed = 0;
  // sizeof counts the NUL, so the loop below copies 14 characters including the terminator.
  WCHAR name[sizeof(kFixSettingValue)];
  for (size_t i = 0; i < sizeof(kFixSettingValue); ++i)
    name[i] = static_cast<WCHAR>(kFixSettingValue[i]);
  DWORD rc = GetPrinterDataW(printer, name, &type, reinterpret_cast<LPBYTE>(&value), sizeof(value),
                             &needed);
  // A shorter value also reads with ERROR_SUCCESS, and only needed tells it apart.
  if (rc != ERROR_SUCCESS || needed != sizeof(value)) return 0;
  *destination = value;
  return 1;
}

bool Cfg_FixSettingHasItem(const Cfg_FixSettingList* list, LPCSTR name) {
  if (!list || !name) return false;
  // The count comes from printer data and bounds the loop over Names, so it is held to 0 to 7: -1
  // becomes 0 and 9 becomes 7.
  int32_t count = list->Count < 0 ? 0 : list->Count;
  if (count > CFG_FIX_SETTING_NAMES) count = CFG_FIX_SETTING_NAMES;
  for (int32_t i = 0; i < count; ++i) {
    // A name may fill its field without a terminating NUL.
    CHAR entry[CFG_FIX_SETTING_NAME_SIZE + 1];
    Kpd_CopyField(entry, list->Names[i], CFG_FIX_SETTING_NAME_SIZE);
    if (Kpd_KeywordEquals(entry, name)) return true;
  }
  return false;
}

bool Cfg_IsFixSecurePrint(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                          const Cfg_DeviceOptionRow* list) {
  if (!config || (config->FixSecurePrint != 1 && config->FixSecurePrint != 2)) return false;
  if (Cfg_IsDeviceOptionValue(block, list, "OpFixSecurePrint", "EnaOpFixSecurePrint")) return true;
  // This is what decides when FixSecurePrint is 1, because a list built with that setting has no
  // values for OpFixSecurePrint.
  return block && block->nFixSecurePrint != 0;
}

bool Cfg_IsFixSecurePrintOutput(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list, const Cfg_FixSettingList* fixed) {
  return Cfg_IsFixSecurePrint(config, block, list) && !Cfg_FixSettingHasItem(fixed, "OutputMethod");
}

bool Cfg_IsFixSecurePrintActive(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list, HANDLE printer) {
  Cfg_FixSettingList fixed;
  // A null printer also reads as 0 and takes the fallback.
  if (Cfg_ReadFixSetting(printer, &fixed))
    return Cfg_IsFixSecurePrintOutput(config, block, list, &fixed);
  return Cfg_IsFixSecurePrint(config, block, list);
}
