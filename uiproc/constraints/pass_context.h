// What one constraint pass holds and the rule engine's parts share: the
// pass's context on the caller's stack, reached through Cst_CurrentPass(),
// the answers of a pass and of one rule, the printer facts and the
// option-name lookup with its per-pass cache. The pass itself
// (constraint_pass.h) sits above the parts that evaluate the rules and
// carry out what they decide; those parts reach the pass only through here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"
#include "uiproc/constraints/constraint_items.h"

// Results of a pass.
#define CST_RESULT_NONE 0
#define CST_RESULT_DONE 199
#define CST_RESULT_DECLINED 100
#define CST_RESULT_FORBIDDEN 101
#define CST_RESULT_PAGE_LIST_YES 103
#define CST_RESULT_PAGE_LIST_NO 104

// True for the results that refuse a change: 100 and 101.
inline BOOL Tab_IsRefusal(int32_t result) {
  return static_cast<uint32_t>(result - 100) <= 1u ? TRUE : FALSE;
}

// Results of evaluating one rule.
#define CST_EVAL_DONE 110
#define CST_EVAL_NOT_CONCERNED 111

#define CST_TEXT_CHARS 1024

// The option-name lookups of one pass remembered by slot: the slot of a
// name is (item index + the plain sum of its first 32 units) modulo 32,173,
// one probe, never overwritten; a miss is never remembered. Only the slots
// a pass touches take memory.
class Cst_OptionCache {
 public:
  static constexpr uint32_t kSlots = 32173;
  static constexpr size_t kNameUnits = 32;
  struct Slot {
    WCHAR Name[kNameUnits];  // not terminated when all 32 units are used
    int32_t Item;
    int32_t Option;
    int32_t Length;  // units of the whole name
  };

  Cst_OptionCache();
  ~Cst_OptionCache();
  Cst_OptionCache(const Cst_OptionCache&) = delete;
  Cst_OptionCache& operator=(const Cst_OptionCache&) = delete;
  bool Ready() const { return buckets_ != nullptr; }

  static uint32_t SlotOf(LPCWSTR name, int32_t item);
  // The cached answer for the name, or false.
  bool Find(LPCWSTR name, int32_t item, int32_t* option) const;
  // Remembers a found answer when its slot is free (and there is room).
  void Store(LPCWSTR name, int32_t item, int32_t option);
  // The slot's content, null when it is free.
  const Slot* Peek(uint32_t slot) const;

 private:
  struct Bucket {
    uint32_t Key;  // slot + 1; 0 free
    Slot Value;
  };
  static constexpr size_t kBuckets = 1024;  // a power of two
  Bucket* Locate(uint32_t slot) const;
  Bucket* buckets_;
  size_t used_;
};

// The printer facts every pass that runs the rules refreshes.
struct Cst_PrinterFacts {
  int MayAdminister;
  int RawOnly;
  int VistaOrLater;
  int ClientPrinter;
  int NativeSession;
  int MonoDriver;
};

// The facts of the sheet's printer (the session of the page context).
void Cst_GetPrinterFacts(const void* context, Cst_PrinterFacts* facts);

struct Cst_PassContext {
  HWND Dialog;
  HWND TipWindow;
  const void* PageContext;
  OEMDEV* Settings;
  DMode_DeviceOptionBlock* DeviceSettings;
  Ui_PageState* PageState;
  int32_t ChangedControl;     // low 16 bits count
  int32_t DeviceOptionIndex;  // -1 none
  int PagePaperLists;
  int DeviceSheet;
  int ShowMessages;
  int Interactive;
  // Set while the per-page rows are examined one by one: the evaluation
  // then takes the changed control's item as the per-page steps do, and
  // notes a rule on another feature than the tray media.
  int RowCheckMode;
  int RowOtherFeature;
  Cst_PrinterFacts Facts;
  Cst_OptionCache* Cache;  // null without one
  WCHAR ForbidText[CST_TEXT_CHARS];
  WCHAR QuestionText[CST_TEXT_CHARS];
  // One entry per rule row, for one main pass.
  int32_t* ConflictFlags;
  int32_t* ForbidItems;
  int32_t* ForbidOptions;
  int32_t* ForbidTruths;
  size_t RuleRows;
};

// The pass that runs on this thread, null outside one.
Cst_PassContext* Cst_CurrentPass(void);
// Installs the pass under way (null when it ends).
void Cst_SetCurrentPass(Cst_PassContext* pass);

// The position of the option named in the item's option list, or one of
// the special answers (CST_OPTION_*). The edit-field items answer the
// number the name spells.
int32_t Cst_OptionIndexByName(LPCWSTR name, int32_t itemIndex);
