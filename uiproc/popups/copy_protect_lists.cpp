// What the copy protection popups share: the strings the device keeps
// registered, merged into the string lists; the date and time text of the
// item pages; the colour samples and density ranges of the colour popups.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "common/device_config.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/startup/startup_loader.h"

namespace {

// A row's display text starts right after its fixed Cfg_OptionRow head; its 96 bytes are the 48
// two-byte characters that StampDlg_RowText reads back.
constexpr uint32_t kTextOffset = sizeof(Cfg_OptionRow);
constexpr uint32_t kTextBytes = 96;

// The text of a built-in text row; null when the list has no row of the id.
LPCWSTR RowText(LPCSTR list, int32_t id) {
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(list));
  // The first row with an empty keyword ends the table, and a missing table fails the same test
  // before anything is read.
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == id) return row->Text;
  return nullptr;
}

}  // namespace

// Works in two passes: every row first gets its start-up text and second flag back, then the
// present entries overwrite the rows they number. Restoring first keeps strings of an earlier
// answer from lingering.
void StampDlg_MergeRegisteredStrings(BYTE* rows, const BYTE* startupCopy, uint32_t rowSize,
                                     const Stamp_RegisteredStrings* answer) {
  if (!rows || rowSize <= UI_ROW_SECOND_FLAG) return;
  for (int i = 0; i < STAMP_STRING_ROWS; ++i) {
    BYTE* row = rows + static_cast<size_t>(i) * rowSize;
    // Only the text and the second flag are restored. Without a start-up copy the rows keep
    // whatever an earlier merge left in them.
    if (startupCopy) {
      const BYTE* kept = startupCopy + static_cast<size_t>(i) * rowSize;
      std::memcpy(row + kTextOffset, kept + kTextOffset, kTextBytes);
      row[UI_ROW_SECOND_FLAG] = kept[UI_ROW_SECOND_FLAG];
    }
  }
  if (!answer) return;
  // The count is clamped to the entry array: -1 becomes 0 and 12 becomes 8.
  const int count = answer->Count < 0                          ? 0
                    : answer->Count > STAMP_REGISTERED_ENTRIES ? STAMP_REGISTERED_ENTRIES
                                                               : answer->Count;
  for (int k = 0; k < count; ++k) {
    const Stamp_RegisteredEntry& entry = answer->Entries[k];
    if (!entry.Present) continue;
    // Counting starts again for each entry, so the entries may come in any order.
    int32_t registrable = 0;
    for (int i = 0; i < STAMP_STRING_ROWS; ++i) {
      BYTE* row = rows + static_cast<size_t>(i) * rowSize;
      if (!row[offsetof(Cfg_OptionRow, Keyword)]) break;
      // The short circuit raises the counter only on registrable rows. If just rows 2 and 3 are
      // registrable, entry number 2 lands on row 3; number 0 or 3 matches no row.
      if (!row[UI_ROW_REGISTERED_FLAG] || ++registrable != entry.Number) continue;
      row[UI_ROW_SECOND_FLAG] = 1;
      // The whole field is cleared because the copy below writes only 32 of its 48 characters and
      // no terminator; old characters would otherwise follow the new text.
      std::memset(row + kTextOffset, 0, kTextBytes);
      // The extra zero byte ends the text even when all 43 bytes are used, since the conversion
      // reads up to a terminator.
      char text[STAMP_REGISTERED_TEXT_BYTES + 1] = {};
      std::memcpy(text, entry.Text, STAMP_REGISTERED_TEXT_BYTES);
      WCHAR wide[STAMP_REGISTERED_TEXT_CHARS + 1] = {};
      const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide,
                                        STAMP_REGISTERED_TEXT_CHARS + 1);
      // The terminator is counted in the result, so a successful conversion gives at least 1.
      if (n <= 0) wide[0] = 0;
      wide[STAMP_REGISTERED_TEXT_CHARS] = 0;
      std::memcpy(row + kTextOffset, wide, STAMP_REGISTERED_TEXT_CHARS * sizeof(WCHAR));
      break;
    }
  }
}

int StampDlg_FetchRegisteredStrings(HWND window, const void* context, int report) {
  // Zeroed first, so a fetch that fills in nothing leaves a count of 0 and the merge only restores
  // the start-up rows.
  auto answer = std::make_unique<Stamp_RegisteredStrings>();
  std::memset(answer.get(), 0, sizeof *answer);
  Ui_PageState* state = Ui_GetPageState(context);
  const int result =
      report
          ? Bidi_FetchFileInfo6Reported(
                window, Ui_GetPrinterHandle(context), state ? state->pAnswerCache : nullptr,
                Ui_GetDeviceSettings(context), Ui_GetPrivateDevMode(context), state, answer.get())
          : Bidi_FetchFileInfo6(
                window, Ui_GetPrinterHandle(context), state ? state->pAnswerCache : nullptr,
                Ui_GetDeviceSettings(context), Ui_GetPrivateDevMode(context), state, answer.get());
  // The index picks both the name and the start-up copy, so this order must match the numbering of
  // Ui_GetCopyProtectStringCopy.
  const char* const lists[] = {"CPE_String", "CSE_String"};
  for (int i = 0; i < 2; ++i) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(lists[i]);
    // The merge's restore pass touches all 17 rows without looking for the end row, so a smaller
    // list is skipped.
    if (!list || list->Capacity < STAMP_STRING_ROWS) continue;
    StampDlg_MergeRegisteredStrings(list->Rows, Ui_GetCopyProtectStringCopy(i), list->RowSize,
                                    answer.get());
  }
  return result;
}

BOOL StampDlg_FormatCopyDateTime(const OemDev_DateTimeFormat* format, LPWSTR text, int capacity) {
  if (!format || !text || capacity <= 0) return FALSE;
  LPCWSTR date = RowText("DateFormat", format->wDateFormat);
  LPCWSTR time = RowText("TimeFormat", format->wTimeFormat);
  // Both formats must be found, even when the time is not going to be printed.
  if (!date || !time) return FALSE;
  std::u16string shown;
  const std::u16string d(date);
  // The length test keeps size() - 2 from wrapping round on a shorter text, which then adds
  // nothing.
  if (d.size() >= 2) shown = d.substr(1, d.size() - 2);
  shown += u" ";
  if (format->bTimeFormat) {
    const std::u16string t(time);
    if (!t.empty()) shown += t.substr(1);
  }
  // Removes the time text's closing character or, without a time, the blank. With date "<AB>" and
  // time "<C>", "AB C>" becomes "AB C"; without the time, "AB " becomes "AB".
  if (!shown.empty()) shown.pop_back();
  // The capacity includes the terminator, so a longer text is cut and a capacity of 1 gives an
  // empty string.
  const size_t n = shown.size() < static_cast<size_t>(capacity - 1)
                       ? shown.size()
                       : static_cast<size_t>(capacity - 1);
  std::memcpy(text, shown.data(), n * sizeof(WCHAR));
  text[n] = 0;
  return TRUE;
}

int ColorDlg_ColourSample(int32_t option) {
  switch (option) {
    case 2:
      return 1072;
    case 3:
      return 1070;
    case 4:
      return 1067;
    case 5:
      return 1073;
    case 6:
      return 1071;
    case 7:
      return 1069;
    default:
      return 1068;
  }
}

void ColorDlg_DensityRange(int editId, int32_t* minimum, int32_t* maximum) {
  const UiKit_EditFieldDesc* rule = UiKit_FindEditFieldDesc(editId);
  if (!rule || !minimum || !maximum) return;
  *minimum = rule->MinValue;
  *maximum = rule->MaxValue;
}

// A null row reads as 0, just like an option whose id is 0, so a caller that must tell them apart
// tests the row first.
int32_t StampDlg_RowValue(const BYTE* row) {
  int32_t value = 0;
  if (row) std::memcpy(&value, row + offsetof(Cfg_OptionRow, Value), sizeof value);
  return value;
}

void StampDlg_RowText(const BYTE* row, WCHAR* text) {
  // The 49th character stays zero, which ends a text that fills all 48.
  std::memset(text, 0, 49 * sizeof(WCHAR));
  if (row) std::memcpy(text, row + kTextOffset, 48 * sizeof(WCHAR));
}

BOOL StampDlg_RowMarked(const BYTE* row, WORD* iconId) {
  if (!row) return FALSE;
  uint32_t mark = 0;
  uint16_t icon = 0;
  std::memcpy(&mark, row + offsetof(Cfg_OptionRow, IconFlag), sizeof mark);
  std::memcpy(&icon, row + offsetof(Cfg_OptionRow, IconId), sizeof icon);
  // The icon is handed out even when the mark is 0, so callers must go by the return value before
  // using it.
  if (iconId) *iconId = icon;
  return mark != 0;
}

int StampDlg_SelectRowValue(HWND dialog, int listId, int32_t value) {
  const auto count = static_cast<int>(Ui_ComboGetCount(dialog, listId));
  for (int i = 0; i < count; ++i) {
    const LRESULT data = Ui_ComboGetItemData(dialog, listId, i);
    // Item data is used as a row pointer, so an error or an item without a row has to be passed
    // over.
    if (data == CB_ERR || data == 0) continue;
    if (StampDlg_RowValue(reinterpret_cast<const BYTE*>(data)) == value) {
      Ui_ComboSetCurSel(dialog, listId, i);
      return i;
    }
  }
  Ui_ComboSetCurSel(dialog, listId, -1);
  return -1;
}

BOOL StampDlg_ChosenRowValue(HWND dialog, int listId, int32_t* value) {
  const auto at = static_cast<int>(Ui_ComboGetCurSel(dialog, listId));
  // With nothing chosen the index is negative and the list is not asked for item data; *value then
  // stays as it was.
  const LRESULT data = at >= 0 ? Ui_ComboGetItemData(dialog, listId, at) : CB_ERR;
  if (data == CB_ERR || data == 0) return FALSE;
  if (value) *value = StampDlg_RowValue(reinterpret_cast<const BYTE*>(data));
  return TRUE;
}
