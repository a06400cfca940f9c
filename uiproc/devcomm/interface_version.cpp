/*
 * Works out which web-service interface version a device uses from the model's option rows and its
 * machine table. The choices stored in a device option block become a machine keyword and a phase
 * keyword; the machine selects a comma-separated list of version names, and the position of the
 * phase selects the entry in it. Gaps on the way come out as null, -1 or an empty list, which the
 * last step turns into the first version or 0. No state is kept, and returned texts point into the
 * caller's tables, so they must not outlive them.
 */
#include "uiproc/devcomm/interface_version.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace {

constexpr char kMachineOption[] = "OpMachine";
constexpr char kPhaseOption[] = "OpMachinePhase";
constexpr char kVersionKey[] = "XAPIVersion";

// The interface version names a "XAPIVersion" list is written in.
struct VersionName {
  const char* Token;
  double Version;
};
constexpr VersionName kVersionNames[] = {
    {"VERSION_INVALIDATE", 0}, {"VERSION_3_0", 3.0},   {"VERSION_3_1", 3.1}, {"VERSION_3_3", 3.3},
    {"VERSION_4_0", 4.0},      {"VERSION_51_1", 51.1}, {"VERSION_4_2", 4.2}, {"VERSION_5_0", 5.0},
};
// The versions of the first generations of the interface.
constexpr double kOlderVersions[] = {0, 3.0, 3.1, 3.3, 4.0, 51.1};

// Equal without regard to case, reading at most limit characters of each.
bool EqualNoCase(const char* a, const char* b, size_t limit) {
  // A NUL in one text only is a mismatch, so the loop does not read past the end of the shorter
  // one. The casts matter because tolower is undefined for negative character values.
  for (size_t i = 0; i < limit; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
    if (!x) return true;
  }
  return true;
}

// A keyword of a fixed-size field, which need not end in a NUL.
template <size_t N>
bool FieldEquals(const CHAR (&field)[N], const char* name) {
  // A name shorter than N brings its NUL into the comparison, so a field filled to the last byte
  // without a NUL matches no name.
  return std::strlen(name) < N && EqualNoCase(field, name, N);
}

const Cfg_DeviceOptionRow* FindOption(const Cfg_DeviceOptionRow* rows, const char* option,
                                      int* position = nullptr) {
  // The rows have no count: a row with an empty keyword ends them.
  for (int i = 0; rows && rows[i].Keyword[0]; ++i)
    if (FieldEquals(rows[i].Keyword, option)) {
      if (position) *position = i;
      return &rows[i];
    }
  return nullptr;
}

int ValueCount(const Cfg_DeviceOptionRow* rows, const char* option) {
  const Cfg_DeviceOptionRow* row = FindOption(rows, option);
  int count = 0;
  while (row && row->Values && row->Values[count].Head.Keyword[0]) ++count;
  return count;
}

const Cfg_TextRow* Value(const Cfg_DeviceOptionRow* rows, const char* option, int index) {
  // The range check also covers a missing option, whose count is 0, so FindOption cannot return
  // null below.
  if (index < 0 || index >= ValueCount(rows, option)) return nullptr;
  return &FindOption(rows, option)->Values[index];
}

LPCSTR ValueName(const Cfg_DeviceOptionRow* rows, const char* option, int index) {
  const Cfg_TextRow* value = Value(rows, option, index);
  return value ? value->Head.Keyword : nullptr;
}

const WCHAR* ValueText(const Cfg_DeviceOptionRow* rows, const char* option, int index) {
  const Cfg_TextRow* value = Value(rows, option, index);
  return value ? value->Text : nullptr;
}

LPCSTR CurrentValue(const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* rows,
                    const char* option) {
  // The row's position in the model's table is also its index in nOptionValue, so reordering the
  // rows changes which choice is read.
  int position = 0;
  // The block keeps a chosen value for the first options only.
  if (!block || !FindOption(rows, option, &position) ||
      position >= static_cast<int>(std::size(block->nOptionValue)))
    return nullptr;
  const DWORD chosen = block->nOptionValue[position];
  // Compared unsigned, before the cast to int, so a huge stored choice is rejected instead of
  // turning negative.
  if (chosen >= static_cast<DWORD>(ValueCount(rows, option))) return nullptr;
  return ValueName(rows, option, static_cast<int>(chosen));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

double TokenVersion(const char* token, size_t length) {
  // The token is not NUL-terminated, hence the length test first. It also keeps a part of a name
  // from matching: "VERSION_4" is not taken for "VERSION_4_0".
  for (const VersionName& name : kVersionNames)
    if (std::strlen(name.Token) == length && EqualNoCase(token, name.Token, length))
      return name.Version;
  return 0;
}

}  // namespace

int XAPI_MatchName(LPCSTR text, LPCSTR name) {
  if (!text || !name) return 1;
  // The extra character takes in the NUL, so "abc" and "abcd" differ.
  const size_t longer = std::max(std::strlen(text), std::strlen(name));
  return EqualNoCase(text, name, longer + 1) ? 0 : 1;
}

int XAPI_GetMachineValueCount(const Cfg_DeviceOptionRow* rows) {
  return ValueCount(rows, kMachineOption);
}
LPCSTR XAPI_GetMachineValueName(const Cfg_DeviceOptionRow* rows, int index) {
  return ValueName(rows, kMachineOption, index);
}
const WCHAR* XAPI_GetMachineValueText(const Cfg_DeviceOptionRow* rows, int index) {
  return ValueText(rows, kMachineOption, index);
}
int XAPI_GetPhaseValueCount(const Cfg_DeviceOptionRow* rows) {
  return ValueCount(rows, kPhaseOption);
}
LPCSTR XAPI_GetPhaseValueName(const Cfg_DeviceOptionRow* rows, int index) {
  return ValueName(rows, kPhaseOption, index);
}
const WCHAR* XAPI_GetPhaseValueText(const Cfg_DeviceOptionRow* rows, int index) {
  return ValueText(rows, kPhaseOption, index);
}

LPCSTR XAPI_GetCurrentMachine(const DMode_DeviceOptionBlock* block,
                              const Cfg_DeviceOptionRow* rows) {
  return CurrentValue(block, rows, kMachineOption);
}
LPCSTR XAPI_GetCurrentPhase(const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* rows) {
  return CurrentValue(block, rows, kPhaseOption);
}

int XAPI_FindPhaseIndex(const Cfg_DeviceOptionRow* rows, LPCSTR phase) {
  if (!phase || !phase[0]) return -1;
  const int count = XAPI_GetPhaseValueCount(rows);
  for (int i = 0; i < count; ++i)
    if (FieldEquals(Value(rows, kPhaseOption, i)->Head.Keyword, phase)) return i;
  return -1;
}

LPCSTR XAPI_FindVersionList(const Cfg_DeviceConfig* config, LPCSTR machine) {
  if (!config || !config->MachineInfo || !machine || !machine[0]) return nullptr;
  for (uint32_t m = 0; m < config->MachineInfoCount; ++m) {
    const Cfg_MachineInfoRow& row = config->MachineInfo[m];
    if (!row.Name[0] || !FieldEquals(row.Name, machine)) continue;
    for (uint32_t i = 0; row.Items && i < row.ItemCount && row.Items[i].Key[0]; ++i) {
      const Cfg_MachineInfoItem& item = row.Items[i];
      // The value is kept with its NUL; a full field is not a text.
      if (FieldEquals(item.Key, kVersionKey) &&
          std::memchr(item.Value, 0, sizeof item.Value) != nullptr)
        return item.Value;
    }
    // The first row with the machine's name decides; a later row of the same name is not consulted
    // even when this one has no usable list.
    return nullptr;
  }
  return nullptr;
}

XAPI_VersionList XAPI_ParseVersionList(LPCSTR text) {
  XAPI_VersionList list = {};
  if (!text) return list;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (!*p) return list;
  // Empty and unknown tokens still take a place, which keeps entries lined up with phase
  // positions. "VERSION_4_2,,VERSION_5_0" gives 4.2, 0, 5.0, and a trailing comma adds a final 0.
  for (const char* token = text; list.Count < XAPI_VERSION_LIST_MAX;) {
    const char* end = std::strchr(token, ',');
    const char* stop = end ? end : token + std::strlen(token);
    const char* first = token;
    while (first < stop && IsBlank(*first)) ++first;
    const char* last = stop;
    while (last > first && IsBlank(last[-1])) --last;
    list.Versions[list.Count++] = TokenVersion(first, static_cast<size_t>(last - first));
    if (!end) break;
    token = end + 1;
  }
  return list;
}

double XAPI_PickVersion(const XAPI_VersionList& list, int index) {
  if (list.Count <= 0) return 0;
  // With the list 4.2, 5.0, index 1 gives 5.0, index -1 gives 4.2 and index 2 gives 0. A single
  // version serves whatever the phase.
  if (list.Count == 1 || index < 0) return list.Versions[0];
  return index < list.Count ? list.Versions[index] : 0;
}

int XAPI_IsNewerApiVersion(double version) {
  // Exact comparison works because both tables use the same literals. A plain "greater than 4.0"
  // test would not do, since 51.1 belongs to the older versions.
  for (double older : kOlderVersions)
    if (version == older) return 0;
  return 1;
}

double XAPI_LookupApiVersion(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* rows,
                             LPCSTR machine, LPCSTR phase) {
  if (!config || !machine || !machine[0]) return 0;
  const int index = XAPI_FindPhaseIndex(rows, phase);
  return XAPI_PickVersion(XAPI_ParseVersionList(XAPI_FindVersionList(config, machine)), index);
}

double XAPI_GetDeviceApiVersion(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* rows) {
  return XAPI_LookupApiVersion(config, rows, XAPI_GetCurrentMachine(block, rows),
                               XAPI_GetCurrentPhase(block, rows));
}

int XAPI_HasPhaseVersions(LPCSTR text) {
  return XAPI_ParseVersionList(text).Count >= 2 ? 1 : 0;
}
