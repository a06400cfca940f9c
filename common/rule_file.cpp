// Loading the constraint rule file into the process-wide rule tables.
#include "common/rule_file.h"

#include <cstring>

#include "common/module_path.h"
#include "platform/win_base.h"

namespace {

Cst_RuleTables g_tables;

void FreeTables() {
  if (g_tables.Rules) GlobalFree(g_tables.Rules);
  if (g_tables.Conditions) GlobalFree(g_tables.Conditions);
  if (g_tables.Values) GlobalFree(g_tables.Values);
  if (g_tables.Pairs) GlobalFree(g_tables.Pairs);
  g_tables = Cst_RuleTables{};
}

// Zero-filled block of max(count, 1) entries; null when it cannot be had.
void* AllocEntries(uint64_t count, size_t entryBytes) {
  uint64_t bytes = (count ? count : 1) * entryBytes;
  return GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes));
}

// A table fits when its entries could all lie in the file: a count whose
// table is larger than the whole file is a damaged directory, and taking it
// would fill the loaded tables (and every block sized by the rule count)
// with zeros the file never held.
bool TableFits(DWORD count, size_t entryBytes, uint64_t fileBytes) {
  const uint64_t bytes = static_cast<uint64_t>(count) * entryBytes;
  return bytes <= CST_MAX_TABLE_BYTES && bytes <= fileBytes;
}

// Reads count entries at offset, clipped at the end of the file: what lies
// past the end stays zero. False only when the file fails to read.
bool ReadTable(Kpd_File* file, void* destination, DWORD count, size_t entryBytes, DWORD offset) {
  if (count == 0) return true;
  DWORD length = static_cast<DWORD>(static_cast<uint64_t>(count) * entryBytes);
  return Kpd_ReadAt(file, destination, length, offset) != KPD_READ_ERROR;
}

// A link that points past every table: the rule's slice could not be had
// from the file, and the accessors answer null for it.
constexpr DWORD kNoSlice = 0xFFFFFFFFu;

// Where the next slice of count entries starts, or kNoSlice when it would
// reach past the directory's count. A run that fails leaves the running
// sum where it stopped: the rules after it reach further still.
DWORD TakeSlice(uint64_t& running, int64_t count, DWORD tableCount) {
  if (count < 0) {
    running = UINT64_MAX;  // the rows after a broken count cannot be placed
    return kNoSlice;
  }
  if (running == UINT64_MAX || running + static_cast<uint64_t>(count) > tableCount) {
    running = UINT64_MAX;
    return kNoSlice;
  }
  const DWORD at = static_cast<DWORD>(running);
  running += static_cast<uint64_t>(count);
  return at;
}

}  // namespace

void Cst_FreeRuleTables(Cst_RuleDirectory* directory) {
  FreeTables();
  if (directory) std::memset(directory, 0, sizeof *directory);
}

void Cst_SetEmptyRuleTables(Cst_RuleDirectory* directory) {
  Cst_FreeRuleTables(directory);
  g_tables.Rules = static_cast<Cst_RuleRecord*>(AllocEntries(1, sizeof(Cst_RuleRecord)));
  g_tables.Conditions = static_cast<Cst_RuleNameBlock*>(AllocEntries(1, sizeof(Cst_RuleNameBlock)));
  g_tables.Values = static_cast<int32_t*>(AllocEntries(1, sizeof(int32_t)));
  g_tables.Pairs = static_cast<Cst_RulePair*>(AllocEntries(1, sizeof(Cst_RulePair)));
  if (!g_tables.Rules || !g_tables.Conditions || !g_tables.Values || !g_tables.Pairs) {
    FreeTables();
    return;
  }
  g_tables.RuleRows = g_tables.ConditionRows = g_tables.ValueRows = g_tables.PairRows = 1;
  // The single rule links to the single entry of each side table: index 0.
}

Kpd_File* Kpd_OpenRuleFile(HMODULE module) {
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(module, CST_RULE_FILE_NAME, path, MAX_PATH)) return nullptr;
  return Kpd_OpenOwnLayoutFileW(path);
}

int Kpd_ReadRuleTables(Kpd_File* file, Cst_RuleDirectory* directory) {
  if (!directory) return 0;
  FreeTables();
  if (!file) {
    Cst_SetEmptyRuleTables(directory);
    return 0;
  }
  Cst_RuleDirectory read = {};
  if (Kpd_ReadAt(file, &read, sizeof read, 0) == KPD_READ_ERROR) {
    Cst_SetEmptyRuleTables(directory);
    return 0;
  }
  // The size reported at open; when it was not known only the fixed ceiling
  // applies.
  const uint64_t fileBytes = file->ImageSize ? file->ImageSize : CST_MAX_TABLE_BYTES;
  if (!TableFits(read.RuleCount, sizeof(Cst_RuleRecord), fileBytes) ||
      !TableFits(read.ConditionCount, sizeof(Cst_RuleNameBlock), fileBytes) ||
      !TableFits(read.ValueCount, sizeof(int32_t), fileBytes) ||
      !TableFits(read.PairCount, sizeof(Cst_RulePair), fileBytes)) {
    Cst_SetEmptyRuleTables(directory);
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  *directory = read;

  auto* raw = static_cast<Cst_RuleRecord*>(AllocEntries(read.RuleCount, sizeof(Cst_RuleRecord)));
  g_tables.Rules =
      static_cast<Cst_RuleRecord*>(AllocEntries(read.RuleCount, sizeof(Cst_RuleRecord)));
  g_tables.Conditions =
      static_cast<Cst_RuleNameBlock*>(AllocEntries(read.ConditionCount, sizeof(Cst_RuleNameBlock)));
  g_tables.Values = static_cast<int32_t*>(AllocEntries(read.ValueCount, sizeof(int32_t)));
  g_tables.Pairs = static_cast<Cst_RulePair*>(AllocEntries(read.PairCount, sizeof(Cst_RulePair)));
  bool ok = raw && g_tables.Rules && g_tables.Conditions && g_tables.Values && g_tables.Pairs &&
            ReadTable(file, raw, read.RuleCount, sizeof(Cst_RuleRecord), read.RuleOffset) &&
            ReadTable(file, g_tables.Conditions, read.ConditionCount, sizeof(Cst_RuleNameBlock),
                      read.ConditionOffset) &&
            ReadTable(file, g_tables.Values, read.ValueCount, sizeof(int32_t), read.ValueOffset) &&
            ReadTable(file, g_tables.Pairs, read.PairCount, sizeof(Cst_RulePair), read.PairOffset);
  if (!ok) {
    if (raw) GlobalFree(raw);
    Cst_SetEmptyRuleTables(directory);
    return 0;
  }
  g_tables.RuleRows = read.RuleCount ? read.RuleCount : 1;
  g_tables.ConditionRows = read.ConditionCount ? read.ConditionCount : 1;
  g_tables.ValueRows = read.ValueCount ? read.ValueCount : 1;
  g_tables.PairRows = read.PairCount ? read.PairCount : 1;

  // Each rule's share of the side tables follows the share of the rule
  // before it. A share that reaches past the directory's count gets no
  // slice (and neither do those after it in that table); the rule index
  // refuses such rules, the others stay usable.
  uint64_t condition = 0, value = 0, pair = 0;
  for (DWORD i = 0; i < read.RuleCount; ++i) {
    const Cst_RuleRecord& from = raw[i];
    Cst_RuleRecord& to = g_tables.Rules[i];
    to.Kind = from.Kind;
    to.ConditionCount = from.ConditionCount;
    to.ValueCount = from.ValueCount;
    to.First = from.First;
    to.Second = from.Second;
    to.PairCount = from.PairCount;
    to.ConditionLink = TakeSlice(condition, from.ConditionCount, read.ConditionCount);
    to.ValueLink = TakeSlice(value, from.ValueCount, read.ValueCount);
    to.PairLink = TakeSlice(pair, from.PairCount, read.PairCount);
  }
  GlobalFree(raw);
  return 1;
}

void Kpd_LoadRuleTables(HMODULE module, Cst_RuleDirectory* directory) {
  Kpd_File* file = Kpd_OpenRuleFile(module);
  Kpd_ReadRuleTables(file, directory);
  if (file) Kpd_CloseFile(file);
}

const Cst_RuleTables* Cst_GetRuleTables(void) {
  return &g_tables;
}

const Cst_RuleNameBlock* Cst_RuleConditions(const Cst_RuleRecord* rule) {
  if (!rule || !g_tables.Conditions || rule->ConditionCount == 0 ||
      static_cast<uint64_t>(rule->ConditionLink) + rule->ConditionCount > g_tables.ConditionRows)
    return nullptr;
  return g_tables.Conditions + rule->ConditionLink;
}

const int32_t* Cst_RuleValues(const Cst_RuleRecord* rule) {
  if (!rule || !g_tables.Values || rule->ValueCount <= 0 ||
      static_cast<uint64_t>(rule->ValueLink) + static_cast<uint64_t>(rule->ValueCount) >
          g_tables.ValueRows)
    return nullptr;
  return g_tables.Values + rule->ValueLink;
}

const Cst_RulePair* Cst_RulePairs(const Cst_RuleRecord* rule) {
  if (!rule || !g_tables.Pairs || rule->PairCount == 0 ||
      static_cast<uint64_t>(rule->PairLink) + rule->PairCount > g_tables.PairRows)
    return nullptr;
  return g_tables.Pairs + rule->PairLink;
}
