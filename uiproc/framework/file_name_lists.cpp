#include "uiproc/framework/file_name_lists.h"

#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"

namespace {

constexpr int kTextChars = 260;
constexpr int kNameColumn = 0;
constexpr int kLocationColumn = 2;

void ItemText(HWND list, int item, int column, WCHAR (&text)[kTextChars]) {
  text[0] = 0;
  LVITEMW request = {};
  request.iSubItem = column;
  request.pszText = text;
  request.cchTextMax = kTextChars;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
               reinterpret_cast<LPARAM>(&request));
  text[kTextChars - 1] = 0;
}

// Whether an item of list other than skip has name and location.
bool Lists(HWND list, int skip, const WCHAR* name, const WCHAR* location) {
  if (!list) return false;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  WCHAR itemName[kTextChars];
  WCHAR itemLocation[kTextChars];
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    ItemText(list, i, kNameColumn, itemName);
    if (lstrcmpiW(itemName, name) != 0) continue;
    ItemText(list, i, kLocationColumn, itemLocation);
    if (lstrcmpiW(itemLocation, location) == 0) return true;
  }
  return false;
}

// With an entry selected in the first list: false when another entry of it,
// or any entry of the second list, has the edited name at the selected
// entry's location.
BOOL IsUnique(HWND dialog, int firstList, int secondList, int nameEdit) {
  HWND first = GetDlgItem(dialog, firstList);
  if (!first) return TRUE;
  const int selected = static_cast<int>(
      SendMessageW(first, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (selected < 0) return TRUE;
  WCHAR name[kTextChars] = {};
  GetDlgItemTextW(dialog, nameEdit, name, kTextChars);
  WCHAR location[kTextChars];
  ItemText(first, selected, kLocationColumn, location);
  if (Lists(first, selected, name, location)) return FALSE;
  return Lists(GetDlgItem(dialog, secondList), -1, name, location) ? FALSE : TRUE;
}

}  // namespace

BOOL Ui_IsFormFileNameUnique(HWND dialog) {
  return IsUnique(dialog, 1568, 1563, 1572);
}

BOOL Ui_IsProfileFileNameUnique(HWND dialog) {
  return IsUnique(dialog, 1538, 1533, 1543);
}
