#include "uiproc/popups/combo_tips.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/page_context.h"
#include "common/paper_sections.h"
#include "common/ui_controls.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/popups/paper_select_lists.h"

namespace {

// The tooltip slot of the "none" item of the entry paper name lists.
constexpr int kNoEntryPaperTipSlot = 336;

// Copies text into the caller's buffer, cut to capacity - 1 characters.
void CopyCut(const std::u16string& text, LPWSTR out, int capacity) {
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

// "label: value" lines, one per column, under the model's column texts.
template <size_t N>
std::u16string Lines(int kind, const int (&columns)[N], const WCHAR* const (&values)[N]) {
  std::u16string text;
  for (size_t i = 0; i < N; ++i) {
    WCHAR label[64] = {};
    Pop_ColumnText(kind, columns[i], label, 64);
    if (i > 0) text += u'\n';
    text += label;
    text += u": ";
    text += values[i];
  }
  return text;
}

// The row an item of the list holds; null for no item or no row.
const void* ItemRow(HWND dialog, int comboId, int item) {
  const LRESULT data = Ui_ComboGetItemData(dialog, comboId, item);
  return data == CB_ERR ? nullptr : reinterpret_cast<const void*>(data);
}

// The profile lines of a row; cover size says whether the user-defined
// cover size has none.
int ProfileTip(HWND dialog, int comboId, int item, LPWSTR text, int capacity, bool coverSize) {
  if (!text || capacity <= 0) return 0;
  text[0] = 0;
  if (item <= 0) return 0;
  const auto* row = static_cast<const Pop_PaperProfileRow*>(ItemRow(dialog, comboId, item));
  if (!row) return 0;
  const SHORT number = row->Value.nPPFIndex;
  if (coverSize && number == CFG_PB_COVER_USER_PAPER) return 0;
  Pop_PaperProfileTexts texts;
  Pop_DescribePaperProfile(Ui_GetPageContext(dialog), row, &texts);
  // Number, name, size, direction, type, weight, colour, pre-punched (the
  // weight unit is part of the weight's text).
  static const int kColumns[] = {0, 1, 2, 3, 4, 5, 6, 7};
  const WCHAR* const values[] = {texts.Text[0], texts.Text[1], texts.Text[2], texts.Text[3],
                                 texts.Text[4], texts.Text[5], texts.Text[7], texts.Text[8]};
  CopyCut(Lines(POP_PROFILE_COLUMNS, kColumns, values), text, capacity);
  return 1;
}

}  // namespace

int Pop_EntryPaperNameTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity) {
  if (!text || capacity <= 0) return 0;
  text[0] = 0;
  if (item < 0) return 0;
  if (item == 0) {
    CopyCut(Ui_GetPoolSlotText(Ui_GetTooltipPool(), kNoEntryPaperTipSlot), text, capacity);
    UiKit_ExpandLineBreaks(text);
    return text[0] != 0;
  }
  const auto* row = static_cast<const Pop_EntryPaperRow*>(ItemRow(dialog, comboId, item));
  if (!row) return 0;
  Pop_EntryPaperTexts texts;
  Pop_DescribeEntryPaperName(Ui_GetPageContext(dialog), row, &texts);
  // Number, type, weight, colour, pre-punched: the name is the item's own
  // text.
  static const int kColumns[] = {0, 2, 3, 4, 5};
  const WCHAR* const values[] = {texts.Text[0], texts.Text[2], texts.Text[3], texts.Text[4],
                                 texts.Text[5]};
  CopyCut(Lines(POP_ENTRY_COLUMNS, kColumns, values), text, capacity);
  return 1;
}

int Pop_PaperProfileTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity) {
  return ProfileTip(dialog, comboId, item, text, capacity, false);
}

int Pop_PBCoverSizeTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity) {
  return ProfileTip(dialog, comboId, item, text, capacity, true);
}

int Pop_ComboItemTip(Ui_ComboTipKind kind, HWND dialog, int comboId, int item, LPWSTR text,
                     int capacity) {
  switch (kind) {
    case Ui_ComboTipKind::kEntryPaperName:
      return Pop_EntryPaperNameTipText(dialog, comboId, item, text, capacity);
    case Ui_ComboTipKind::kPaperProfile:
      return Pop_PaperProfileTipText(dialog, comboId, item, text, capacity);
    case Ui_ComboTipKind::kPaperProfileEx:
      return Pop_PBCoverSizeTipText(dialog, comboId, item, text, capacity);
    case Ui_ComboTipKind::kColorDetail:
      return capacity >= UI_ITEM_TIP_CHARS ? ColorDlg_GetListHintText(dialog, comboId, item, text)
                                           : 0;
  }
  return 0;
}
