// Stand-ins for the paper profile list of the Basics page, whose store is
// not written yet: the list shows what the settings hold and stores
// nothing new; replaced when the store is built.
#include <cstring>

#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user_control.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/popups/page_paper_controls.h"

namespace {

constexpr int kProfileList = 3339;

// The text of an owner-drawn item: the list's own string.
void DrawTextRow(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    WCHAR text[256] = {};
    if (item->itemID != static_cast<UINT>(-1))
      SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    Ui_DrawIconTextItem(item, 0, text);
  }
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) Ui_DrawItemFocus(item, 0);
}

// One item for the record as it stands: its name, or "Not Set".
void FillFromName(HWND dialog, int id, const WCHAR* name, bool set) {
  Ui_ComboResetContent(dialog, id);
  Ui_ComboAddString(dialog, id, 0, set && name[0] ? name : u"Not Set");
  Ui_ComboSetCurSel(dialog, id, 0);
}

}  // namespace

void Pop_FillPaperProfileBasics(HWND dialog, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || !GetDlgItem(dialog, kProfileList)) return;
  FillFromName(dialog, kProfileList, s->InTrayPPFValue.szPPFName, s->InTrayPPFValue.nPPFIndex != 0);
}

void Pop_SelectPaperProfileBasics(HWND dialog, const void*) {
  Ui_ComboSetCurSel(dialog, kProfileList, 0);
}

int Pop_GetPaperProfileBasics(HWND dialog, const void* context) {
  return GetDlgItem(dialog, kProfileList) && Ui_GetPrivateDevMode(context) ? 1 : 0;
}

void Pop_DrawPaperProfileItem(const DRAWITEMSTRUCT* item) {
  DrawTextRow(item);
}

void Pop_UpdatePaperProfileItemFlags(HWND, const void*, int) {}
