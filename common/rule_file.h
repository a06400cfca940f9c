// The constraint rule file QUARTENC.KPD: a 240-byte directory, then the rule
// records and three side tables (condition rows, 32-bit values, 8-byte
// pairs) that the rules consume in order. Loaded once per process into
// process-wide tables that the constraint engine reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define CST_RULE_FILE_NAME u"QUARTENC.KPD"
#define CST_VERSION_KEYWORD "Ver_Cst"

// Rule kinds: what a rule whose conditions hold does to its target.
#define CST_KIND_DEPENDENT 1022
#define CST_KIND_FORBIDDEN 1023
#define CST_KIND_HINT 1024
#define CST_KIND_PAGE_DEPENDENT 1025

#pragma pack(push, 1)
struct Cst_RuleDirectory {
  DWORD RuleCount;
  DWORD RuleOffset;
  DWORD Spare0;
  DWORD ConditionCount;
  DWORD ConditionOffset;
  DWORD Spare1;
  DWORD ValueCount;
  DWORD ValueOffset;
  DWORD Spare2;
  DWORD PairCount;
  DWORD PairOffset;
  DWORD Spare3;
  CHAR VersionKeyword[64];
  CHAR VersionText[128];
};

// A feature and option keyword (UTF-16, each at most 31 characters). In a
// condition row the last four bytes hold the comparison the engine applies;
// the rules' own name blocks do not use them.
struct Cst_RuleNameBlock {
  WCHAR Feature[32];
  WCHAR Option[32];
  int32_t Operator;
};

// The link fields hold, once loaded, the index of the rule's first
// condition row, value and pair in the loaded side tables; the file's own
// links are never read. Cst_RuleConditions etc. give the live pointers.
struct Cst_RuleRecord {
  int32_t Kind;
  BYTE ConditionCount;
  BYTE Spare0[3];
  DWORD ConditionLink;
  int32_t ValueCount;
  DWORD ValueLink;
  Cst_RuleNameBlock First;
  Cst_RuleNameBlock Second;
  BYTE PairCount;
  BYTE Spare1[3];
  DWORD PairLink;
};

struct Cst_RulePair {
  int32_t Code;
  int32_t Slot;
};
#pragma pack(pop)
static_assert(sizeof(Cst_RuleDirectory) == 240 &&
              offsetof(Cst_RuleDirectory, ConditionCount) == 12 &&
              offsetof(Cst_RuleDirectory, ValueCount) == 24 &&
              offsetof(Cst_RuleDirectory, PairOffset) == 40 &&
              offsetof(Cst_RuleDirectory, VersionKeyword) == 48 &&
              offsetof(Cst_RuleDirectory, VersionText) == 112);
static_assert(sizeof(Cst_RuleNameBlock) == 132 && offsetof(Cst_RuleNameBlock, Option) == 64);
static_assert(sizeof(Cst_RuleRecord) == 292 && offsetof(Cst_RuleRecord, ConditionCount) == 4 &&
              offsetof(Cst_RuleRecord, ConditionLink) == 8 &&
              offsetof(Cst_RuleRecord, ValueCount) == 12 &&
              offsetof(Cst_RuleRecord, ValueLink) == 16 && offsetof(Cst_RuleRecord, First) == 20 &&
              offsetof(Cst_RuleRecord, Second) == 152 &&
              offsetof(Cst_RuleRecord, PairCount) == 284 &&
              offsetof(Cst_RuleRecord, PairLink) == 288);
static_assert(sizeof(Cst_RulePair) == 8);

// The loaded tables. Each block holds at least one zero-filled entry while
// it exists; *Rows counts the entries allocated.
struct Cst_RuleTables {
  Cst_RuleRecord* Rules;
  Cst_RuleNameBlock* Conditions;
  int32_t* Values;
  Cst_RulePair* Pairs;
  DWORD RuleRows;
  DWORD ConditionRows;
  DWORD ValueRows;
  DWORD PairRows;
};

// Every table a file may bring is refused beyond this size, and beyond the
// size of the file itself: a count that large is a damaged directory, not
// a model.
#define CST_MAX_TABLE_BYTES (64u * 1024u * 1024u)

// Reads QUARTENC.KPD from the folder of module into the tables and
// directory (which the caller zero-filled). Any failure leaves the empty
// tables of Cst_SetEmptyRuleTables. A rule whose share of a side table
// reaches past the directory's count (and every later rule in that table)
// gets no slice there: its accessor answers null, and the rule index
// refuses the rule while the rules before it stay usable.
void Kpd_LoadRuleTables(HMODULE module, Cst_RuleDirectory* directory);
// The same from a file already open (the caller closes it); 1 when loaded,
// 0 when the empty tables were set instead. A directory whose counts ask
// for a table larger than the file (or than CST_MAX_TABLE_BYTES) is refused
// with last error ERROR_INVALID_DATA. A table that merely runs past the end
// keeps zeros for the missing part.
int Kpd_ReadRuleTables(Kpd_File* file, Cst_RuleDirectory* directory);
// QUARTENC.KPD beside module, read whole; null when it cannot be opened.
Kpd_File* Kpd_OpenRuleFile(HMODULE module);
// Frees the tables, then sets one zero-filled entry of each (rule count 0);
// when one allocation fails every table is left null.
void Cst_SetEmptyRuleTables(Cst_RuleDirectory* directory);
// Frees the tables that exist and zero-fills the directory.
void Cst_FreeRuleTables(Cst_RuleDirectory* directory);

const Cst_RuleTables* Cst_GetRuleTables(void);
// The rule's first condition row, value and pair in the loaded tables; null
// when the rule has none or its link lies outside the table.
const Cst_RuleNameBlock* Cst_RuleConditions(const Cst_RuleRecord* rule);
const int32_t* Cst_RuleValues(const Cst_RuleRecord* rule);
const Cst_RulePair* Cst_RulePairs(const Cst_RuleRecord* rule);
