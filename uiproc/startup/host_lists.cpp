// Lists the host builds beside the option catalogue: the three lists
// derived from the N-up list, the page-order lists, the tab-paper choice of
// the per-page settings and the copies of the copy-protect string lists.
#include <cstring>
#include <iterator>
#include <type_traits>

#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace {

// Rows of each derived N-up list.
constexpr size_t kDerivedNupRows[UI_DERIVED_NUP_LISTS] = {8, 5, 5};

// The row is cleared first, so no bytes of an earlier, longer text stay behind the new one; the
// text field holds 48 characters.
void SetTextRow(Cfg_TextRow* row, const char* keyword, int32_t value, const char16_t* text) {
  std::memset(row, 0, sizeof *row);
  Cfg_SetRowHead(&row->Head, sizeof *row, keyword, value);
  Cfg_CopyText(row->Text, 48, text);
}

// Rows of a list of rowSize bytes are read through copies: 145/146/241-byte
// rows lie at odd addresses.
void ReadHead(const BYTE* row, Cfg_OptionRow* head) {
  std::memcpy(head, row, sizeof *head);
}

// Each row of target takes the text of the source row with the same keyword
// (case counts). Both lists end at an empty keyword.
void CopyTextsByKeyword(BYTE* target, uint32_t targetRowSize, size_t targetRows, const BYTE* source,
                        uint32_t sourceRowSize) {
  // A catalogue lookup may give null; the target then keeps the texts it has.
  if (!target || !source) return;
  for (size_t t = 0; t < targetRows; ++t) {
    Cfg_OptionRow targetHead;
    ReadHead(target + t * targetRowSize, &targetHead);
    if (!targetHead.Keyword[0]) break;
    // This search has no row count: only the empty keyword ends it, so the source must carry that
    // closing row. The target is bounded by targetRows as well.
    for (size_t s = 0;; ++s) {
      Cfg_OptionRow sourceHead;
      ReadHead(source + s * sourceRowSize, &sourceHead);
      if (!sourceHead.Keyword[0]) break;
      if (std::strncmp(sourceHead.Keyword, targetHead.Keyword, CFG_KEYWORD_SIZE) != 0) continue;
      // Only the 48 characters behind the row head are replaced. Keyword and value stay the
      // target's own, as do any bytes behind the text in a longer row.
      std::memcpy(target + t * targetRowSize + sizeof(Cfg_OptionRow),
                  source + s * sourceRowSize + sizeof(Cfg_OptionRow), 48 * sizeof(WCHAR));
      // The first source row with the keyword wins; later duplicates are not looked at.
      break;
    }
  }
}

}  // namespace

void Ui_ResetHostLists(Ui_StartupState& state) {
  // The derived N-up lists start as the first rows of the built-in list.
  const BYTE* nup = Cfg_GetBuiltinRows("Nup");
  for (int i = 0; i < UI_DERIVED_NUP_LISTS; ++i) {
    // One zero row more than the list needs serves as its empty-keyword end: the first list gets 8
    // + 1 = 9 rows. Without a built-in list all rows stay zero, which reads as an empty list.
    state.NupDerived[i].assign((kDerivedNupRows[i] + 1) * UI_LIST_ROW_SIZE, 0);
    // The built-in list must hold at least as many rows as are taken here, 8 for the longest.
    if (nup) std::memcpy(state.NupDerived[i].data(), nup, kDerivedNupRows[i] * UI_LIST_ROW_SIZE);
  }
  struct OrderDef {
    int list;
    const char* keyword;
    int32_t value;
    const char16_t* text;
  };
  // Values run on from 0 to 7 across the three lists, so a value names one order without its list
  // number.
  const OrderDef orders[] = {
      {0, "LeftToRight", 0, u"Left to Right"},      {0, "RightToLeft", 1, u"Right to Left"},
      {1, "TopToBottom", 2, u"Top to Bottom"},      {1, "BottomToTop", 3, u"Bottom to Top"},
      {2, "UpperLeft_Rows", 4, u"Right then Down"}, {2, "UpperLeft_Colum", 5, u"Down then Right"},
      {2, "UpperRight_Rows", 6, u"Left then Down"}, {2, "UpperRight_Colum", 7, u"Down then Left"},
  };
  // A reset can run more than once; without the clearing, new rows would land behind the old
  // closing row and never be reached.
  for (auto& list : state.PageOrder) list.clear();
  for (const OrderDef& def : orders) {
    Cfg_TextRow row;
    SetTextRow(&row, def.keyword, def.value, def.text);
    state.PageOrder[def.list].push_back(row);
  }
  // The closing row can only be added once all orders are in place, because every walk stops at
  // it.
  for (auto& list : state.PageOrder) list.push_back(Cfg_TextRow{});
  SetTextRow(&state.TabPaperChoice[0], "PPSTabNotUse", 0, u"Off");
  SetTextRow(&state.TabPaperChoice[1], "PPSTabUse", 1, u"On");
  // Clears rows 2 and 3: row 2 ends the Off/On list, row 3 the longer one of
  // Ui_SetTabPaperChoices.
  std::memset(&state.TabPaperChoice[2], 0, 2 * sizeof(Cfg_TextRow));
  std::memset(state.CopyProtectStrings, 0, sizeof state.CopyProtectStrings);
}

// Takes over the texts the built-in list has at the time of the call, so it has to follow any
// change to them. Rows and their order stay as they are.
void Ui_RelabelNupLists(Ui_StartupState& state) {
  for (int i = 0; i < UI_DERIVED_NUP_LISTS; ++i)
    CopyTextsByKeyword(state.NupDerived[i].data(), UI_LIST_ROW_SIZE, kDerivedNupRows[i],
                       Cfg_GetBuiltinRows("Nup"), UI_LIST_ROW_SIZE);
}

// Here list.size() counts the closing row too; the copy stops there at its empty keyword.
void Ui_RelabelPageOrderLists(Ui_StartupState& state) {
  for (auto& list : state.PageOrder)
    CopyTextsByKeyword(reinterpret_cast<BYTE*>(list.data()), sizeof(Cfg_TextRow), list.size(),
                       Cfg_GetBuiltinRows("NupStyle"), sizeof(Cfg_TextRow));
}

void Ui_SetTabPaperChoices(Ui_StartupState& state, int32_t tabPaperSetting) {
  Cfg_TextRow* rows = state.TabPaperChoice;
  // Setting 2 offers two tabs; every other value, zero and negative ones included, gives plain
  // Off/On.
  if (tabPaperSetting == 2) {
    SetTextRow(&rows[0], "PPSTabNotUse", 0, u"Off");
    SetTextRow(&rows[1], "PPSTabUse_TAB1", 1, u"Tab 1");
    SetTextRow(&rows[2], "PPSTabUse_TAB2", 2, u"Tab 2");
    std::memset(&rows[3], 0, sizeof rows[3]);
  } else {
    SetTextRow(&rows[0], "PPSTabNotUse", 0, u"Off");
    SetTextRow(&rows[1], "PPSTabUse", 1, u"On");
    // Going from setting 2 to 1, this row still holds "Tab 2"; clearing it ends the list after
    // "On".
    std::memset(&rows[2], 0, sizeof rows[2]);
  }
}

void Ui_KeepCopyProtectStrings(Ui_StartupState& state) {
  const char* const strings[] = {"CPE_String", "CSE_String"};
  static_assert(std::size(strings) == std::extent_v<decltype(Ui_StartupState::CopyProtectStrings)>);
  for (size_t i = 0; i < std::size(strings); ++i) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(strings[i]);
    // A list the catalogue lacks leaves its copy untouched, which is all zero after a reset.
    if (!list) continue;
    size_t rows =
        list->Capacity < UI_COPY_PROTECT_STRING_ROWS ? list->Capacity : UI_COPY_PROTECT_STRING_ROWS;
    // Whole rows are copied, at most 17: a capacity of 30 gives 17, one of 10 gives 10.
    std::memcpy(state.CopyProtectStrings[i], list->Rows, rows * list->RowSize);
  }
}

void Ui_CopyListOver(const Cfg_BuiltinList* source, const Cfg_BuiltinList* target) {
  // Rows are copied as raw bytes, so both lists need the same row size. Zero capacity is turned
  // away because one row is subtracted below.
  if (!source || !target || source->RowSize != target->RowSize || target->Capacity == 0) return;
  size_t rows = Cfg_CountOptionRows(source->Rows, source->RowSize, source->Capacity);
  // The last target row is kept free as the closing row: 12 source rows into a capacity of 10 copy
  // 9 and leave the tenth zero.
  if (rows > target->Capacity - 1) rows = target->Capacity - 1;
  // The target is wiped before the source is read, so the two lists must not share memory.
  std::memset(target->Rows, 0, static_cast<size_t>(target->Capacity) * target->RowSize);
  std::memcpy(target->Rows, source->Rows, rows * source->RowSize);
}

BYTE* Ui_GetNupList(int which) {
  Ui_StartupState& state = Ui_StartupStateOf();
  if (which == 0) return Cfg_GetBuiltinRows("Nup");
  // Numbers 1 to 3 map to indexes 0 to 2, others give null. The pointer leads into a vector that
  // Ui_ResetHostLists assigns anew, so fetch it again after a reset.
  return which >= 1 && which <= UI_DERIVED_NUP_LISTS ? state.NupDerived[which - 1].data() : nullptr;
}
BYTE* Ui_GetPageOrderList(int which) {
  Ui_StartupState& state = Ui_StartupStateOf();
  return which >= 0 && which < UI_PAGE_ORDER_LISTS
             ? reinterpret_cast<BYTE*>(state.PageOrder[which].data())
             : nullptr;
}
BYTE* Ui_GetTabPaperChoiceList(void) {
  return reinterpret_cast<BYTE*>(Ui_StartupStateOf().TabPaperChoice);
}
const BYTE* Ui_GetCopyProtectStringCopy(int which) {
  Ui_StartupState& state = Ui_StartupStateOf();
  // The index follows the order of the names in Ui_KeepCopyProtectStrings.
  return which >= 0 && which < 2 ? state.CopyProtectStrings[which] : nullptr;
}
