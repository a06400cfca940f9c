// The page-range checks of the Per Page Setting popup: a row's pages
// before another row, a move or a deletion, the whole list before OK, Add
// or another list, and the warning that names what is wrong.
#include "common/page_range.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/per_page_popup_shared.h"

namespace per_page_popup {

void RangeMessage(HWND popup, int result, LPCWSTR overlap) {
  const int32_t maximum = UiKit_GetPerPageNumberMax();
  switch (result) {
    case PAGELIST_ERR_OVERLAP:
      Ui_MessageBoxPoolWithText(popup, kCaptionSlot, kSharedPagesSlot, 0, MB_ICONWARNING, overlap,
                                nullptr);
      break;
    case PAGELIST_ERR_ABOVE_MAX:
      Ui_MessageBoxPool(popup, kCaptionSlot, kAboveMaxSlot, 0, MB_ICONWARNING, maximum, 0);
      break;
    case PAGELIST_ERR_TOO_MANY:
      Ui_MessageBoxPool(popup, kCaptionSlot, kTooManySlot, 0, MB_ICONWARNING, maximum, 0);
      break;
    default:
      Ui_MessageBoxPool(popup, kCaptionSlot, kSyntaxSlot, 0, MB_ICONWARNING, 0, 0);
      break;
  }
}

bool Refused(int result) {
  return (result >= PAGELIST_ERR_OVERLAP && result <= PAGELIST_ERR_TOO_MANY) ||
         result == PAGELIST_ERR_SINGLE_PAGE;
}

// All rows of the list together; passing rewrites them in normal form.
bool CheckAllRows(HWND popup) {
  LPWSTR overlap = nullptr;
  const int result =
      Pop_CheckPerPageRanges(List()->pRows, static_cast<int32_t>(RowCount()), &overlap);
  const bool refused = Refused(result);
  if (refused) RangeMessage(popup, result, overlap);
  Cfg_FreePageRangeBuffer(overlap);
  return !refused;
}

// Before another row, a move, or after a deletion.
bool CheckRow(HWND popup) {
  const int row = SelectedRow(popup);
  if (row < 0 || !List()) return true;
  const bool conflict = Editor().fgPPSConflict || List()->pRows[row].fgPPSConflict;
  if (conflict && !IsWindowEnabled(GetDlgItem(popup, kPages))) return true;
  if (PagesText(popup).empty()) {
    Ui_MessageBoxPool(popup, kCaptionSlot, kEmptyHeadingSlot, kEmptyRangeSlot, MB_ICONWARNING, 0,
                      0);
    return false;
  }
  return CheckAllRows(popup);
}

// Before OK, Add or another list.
bool CheckList(HWND popup, const void* context) {
  if (!List()) return true;
  for (uint32_t n = 1; n <= RowCount(); ++n) {
    Pop_PerPageRow* row = RowOfItem(popup, static_cast<int>(n));
    if (!row || row->szPageNumber[0]) continue;
    SelectItem(popup, static_cast<int>(n));
    LoadSelected(popup, context);
    Ui_MessageBoxPool(popup, kCaptionSlot, kEmptyHeadingSlot, kEmptyRangeSlot, MB_ICONWARNING, 0,
                      0);
    return false;
  }
  return CheckAllRows(popup);
}

// The editor from the selected item (or the default row), with the lists.

}  // namespace per_page_popup
