/*
 * Keeps the pointer to the constraint pass under way and resolves option names from the rules to
 * positions in an item's option list. A search of the list tries the cache of the current pass
 * first and stores what it finds; without a pass or a cache it just walks the list. The cache is a
 * zeroed table of 1024 buckets with open addressing, from which nothing is removed until it is
 * destroyed. The pass object belongs to its caller and must stay alive while it is installed.
 */
#include "uiproc/constraints/pass_context.h"

#include <cstring>

#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "platform/win_base.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/edit_units.h"
#include "uiproc/framework/small_kit.h"

namespace {

Cst_PassContext* g_pass;  // the pass under way; one at a time

}  // namespace

// ---- option-name cache ----

Cst_OptionCache::Cst_OptionCache()
    : buckets_(static_cast<Bucket*>(GlobalAlloc(GPTR, kBuckets * sizeof(Bucket)))), used_(0) {}

Cst_OptionCache::~Cst_OptionCache() {
  if (buckets_) GlobalFree(buckets_);
}

// Names with the same letters in another order share a slot, so Find has to compare item, length
// and text. For item 10, "A4" gives 65 + 52 + 10 = 127.
uint32_t Cst_OptionCache::SlotOf(LPCWSTR name, int32_t item) {
  uint32_t sum = 0;
  for (size_t i = 0; name && i < kNameUnits && name[i]; ++i) sum += name[i];
  return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(item)) + sum) % kSlots);
}

// Returns the bucket that holds the slot or the first free one on its probe path, so callers must
// check Key. The low ten bits of the multiplier are 433, so slot 127 starts at bucket 719 (127 *
// 433 modulo 1024). Stopping at a free bucket works only because entries are never removed.
Cst_OptionCache::Bucket* Cst_OptionCache::Locate(uint32_t slot) const {
  if (!buckets_) return nullptr;
  const uint32_t key = slot + 1;
  for (size_t probe = 0; probe < kBuckets; ++probe) {
    Bucket& bucket = buckets_[(slot * 2654435761u + probe) & (kBuckets - 1)];
    if (bucket.Key == key || bucket.Key == 0) return &bucket;
  }
  return nullptr;
}

const Cst_OptionCache::Slot* Cst_OptionCache::Peek(uint32_t slot) const {
  const Bucket* bucket = Locate(slot);
  return bucket && bucket->Key ? &bucket->Value : nullptr;
}

bool Cst_OptionCache::Find(LPCWSTR name, int32_t item, int32_t* option) const {
  const Slot* slot = Peek(SlotOf(name, item));
  if (!slot || slot->Item != item) return false;
  int32_t length = 0;
  while (name[length]) ++length;
  if (slot->Length != length) return false;
  for (int32_t i = 0; i < length && static_cast<size_t>(i) < kNameUnits; ++i)
    if (slot->Name[i] != name[i]) return false;
  *option = slot->Option;
  return true;
}

// Stops at 511 entries, just under half of the buckets, which keeps probe paths short. The name
// must not be null.
void Cst_OptionCache::Store(LPCWSTR name, int32_t item, int32_t option) {
  const uint32_t slot = SlotOf(name, item);
  Bucket* bucket = Locate(slot);
  // A slot holds the first name stored there; a full table keeps no more.
  if (!bucket || bucket->Key || used_ + 1 >= kBuckets / 2) return;
  bucket->Key = slot + 1;
  int32_t length = 0;
  while (name[length]) ++length;
  for (size_t i = 0; i < kNameUnits; ++i)
    bucket->Value.Name[i] = static_cast<int32_t>(i) < length ? name[i] : 0;
  bucket->Value.Item = item;
  bucket->Value.Option = option;
  bucket->Value.Length = length;
  ++used_;
}

// The order is fixed: empty name, number for edit items, special names, then cache and list. The
// caller must pass an index inside the item table or a negative one.
int32_t Cst_OptionIndexByName(LPCWSTR name, int32_t itemIndex) {
  if (!name || !name[0]) return CST_OPTION_EMPTY;
  const Cst_Item* items = Cst_GetItems();
  if (!items || itemIndex < 0) return CST_OPTION_UNKNOWN;
  const Cst_Item& item = items[itemIndex];
  if (item.Kind == CST_KIND_NUMBER_EDIT) {
    WCHAR number[Cst_OptionCache::kNameUnits + 1] = {};
    for (size_t i = 0; i < Cst_OptionCache::kNameUnits && name[i]; ++i) number[i] = name[i];
    return UiKit_ParseRuleNumber(number);
  }
  static const struct {
    const char16_t* name;
    int32_t answer;
  } kSpecial[] = {{u"DefaultPaper", CST_OPTION_DEFAULT_PAPER},
                  {u"UserPaper", CST_OPTION_USER_PAPER},
                  {u"UserLongLengthPaper", CST_OPTION_USER_LONG_LENGTH_PAPER},
                  {u"UserLargePaper", CST_OPTION_USER_LARGE_PAPER}};
  for (const auto& special : kSpecial) {
    size_t i = 0;
    while (i < Cst_OptionCache::kNameUnits && special.name[i] && name[i] == special.name[i]) ++i;
    if (i == Cst_OptionCache::kNameUnits || (!special.name[i] && !name[i])) return special.answer;
  }
  if (!item.Options) return CST_OPTION_UNKNOWN;
  Cst_OptionCache* cache = g_pass ? g_pass->Cache : nullptr;
  int32_t cached = 0;
  if (cache && cache->Find(name, itemIndex, &cached)) return cached;

  // Keywords are byte strings, so the name is narrowed first; a unit of 0x80 or more becomes '?'.
  CHAR narrow[CST_KEYWORD_BYTES + 1] = {};
  for (size_t i = 0; i < CST_KEYWORD_BYTES && name[i]; ++i)
    narrow[i] = name[i] < 0x80 ? static_cast<CHAR>(name[i]) : '?';
  int32_t position = 0;
  for (const BYTE* e = item.Options; e; e = Cst_NextEntry(e), ++position) {
    const Cst_OptionEntryHead head = Cst_ReadEntryHead(e);
    if (!head.Keyword[0]) break;
    // The extra zero byte ends a keyword that fills its whole field.
    CHAR keyword[CST_KEYWORD_BYTES + 1] = {};
    std::memcpy(keyword, head.Keyword, CST_KEYWORD_BYTES);
    if (!Kpd_KeywordEquals(keyword, narrow)) continue;
    if (cache) cache->Store(name, itemIndex, position);
    return position;
  }
  return CST_OPTION_UNKNOWN;
}

// ---- the pass under way ----

void Cst_GetPrinterFacts(const void* context, Cst_PrinterFacts* facts) {
  if (!facts) return;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR name[MAX_PATH + 1] = {};
  if (printer && printer != INVALID_HANDLE_VALUE) Ui_GetPrinterName(printer, name, MAX_PATH);
  // Without a printer name the answer is 0 and no query is made.
  facts->MayAdminister = name[0] ? Ui_CanAdministerPrinter(name) : 0;
  facts->RawOnly = Ui_IsPrinterRawOnly(printer);
  facts->VistaOrLater = Ui_IsVistaOrLater();
  facts->ClientPrinter = Ui_IsClientPrinter(printer);
  facts->NativeSession = Ui_IsNativeSession(context);
  facts->MonoDriver = DMode_IsMonoDriver(printer, name) ? 1 : 0;
}

Cst_PassContext* Cst_CurrentPass(void) {
  return g_pass;
}

void Cst_SetCurrentPass(Cst_PassContext* pass) {
  g_pass = pass;
}
