#include "uiproc/popups/combo_tips.h"

int Pop_ComboItemTip(Ui_ComboTipKind kind, HWND dialog, int comboId, int item, LPWSTR text,
                     int capacity) {
  switch (kind) {
    case Ui_ComboTipKind::kEntryPaperName:
      return Pop_EntryPaperNameTipText(dialog, comboId, item, text, capacity);
    case Ui_ComboTipKind::kPaperProfile:
      return Pop_PaperProfileTipText(dialog, comboId, item, text, capacity);
    case Ui_ComboTipKind::kPaperProfileEx:
      return Pop_PaperProfileTipTextEx(dialog, comboId, item, text, capacity);
    case Ui_ComboTipKind::kColorDetail:
      return capacity >= UI_ITEM_TIP_CHARS ? ColorDlg_GetListHintText(dialog, comboId, item, text)
                                           : 0;
  }
  return 0;
}
