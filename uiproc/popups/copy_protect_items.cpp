// The printed items' check boxes of the copy protection item pages.
#include "uiproc/popups/copy_protect_items.h"

#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

// The unsigned cast lets one comparison check both ends: 100 and 101 count as refused, while 99
// wraps to a huge value and 102 gives 2, so neither does.
bool Refused(int32_t answer) {
  return static_cast<uint32_t>(answer - 100) < 2;
}

}  // namespace

// nStampType and nRecordStamp are not in this list; the copy protect item page copies them from
// its own.
const StampDlg_Field kPop_StampItemFields[9] = {
    {POP_FIELD(bStamp)},        {POP_FIELD(nFixedStamp)}, {POP_FIELD(bTimeDate)},
    {POP_FIELD(CP_DateTime)},   {POP_FIELD(bSerialNo)},   {POP_FIELD(bDistributionNumber)},
    {POP_FIELD(dwStartNumber)}, {POP_FIELD(bDigit)},      {POP_FIELD(bJobNumber)}};

void Pop_StampItemClicked(HWND page, HWND hints, OEMDEV* s, const Pop_StampItemBox& box,
                          int32_t* lastUnchecked) {
  // Kept so that a refusal can restore both the field and the check mark.
  const BYTE old = s->*box.Field;
  s->*box.Field = IsDlgButtonChecked(page, box.Id) == BST_CHECKED ? 1 : 0;
  // The rules judge the new state, so the field is stored first. *lastUnchecked is set after a
  // possible undo: if unchecking is refused, the field is 1 again and the result is -1.
  if (Refused(DoConstraints(0, page, hints, box.Id, -1, 0))) {
    s->*box.Field = old;
    CheckDlgButton(page, box.Id, old ? BST_CHECKED : BST_UNCHECKED);
  }
  *lastUnchecked = s->*box.Field ? -1 : box.Id;
}

bool Pop_KeepOneStampItem(HWND page, const void* context, const Pop_StampItemBox* boxes,
                          size_t count, int32_t lastUnchecked, int32_t firstBox) {
  int checked = 0;
  for (size_t i = 0; i < count; ++i)
    if (IsDlgButtonChecked(page, boxes[i].Id) == BST_CHECKED) ++checked;
  // Without both texts the user could not be told why the page stays, so it is let go.
  const bool warn = !Ui_GetPoolSlotText(Ui_GetMessagePool(), CPE_NO_ITEM_CAPTION_SLOT).empty() &&
                    !Ui_GetPoolSlotText(Ui_GetMessagePool(), CPE_NO_ITEM_TEXT_SLOT).empty();
  if (checked > 0 || !warn) return false;
  Ui_MessageBoxPool(page, CPE_NO_ITEM_CAPTION_SLOT, CPE_NO_ITEM_TEXT_SLOT, 0, MB_ICONWARNING, 0, 0);
  // -1 stands for no unchecked box, and the first box takes its place.
  const int32_t id = lastUnchecked == -1 ? firstBox : lastUnchecked;
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  for (size_t i = 0; i < count; ++i)
    if (boxes[i].Id == id && s) s->*boxes[i].Field = 1;
  Ui_FocusControl(page, id);
  // CheckDlgButton sends no click to the page, so the field had to be set by hand above, and no
  // rules run for it.
  CheckDlgButton(page, id, BST_CHECKED);
  return true;
}

void Pop_ShowCopyDate(HWND page, const OEMDEV* s, int32_t textId) {
  // If formatting fails, the control keeps its previous text.
  WCHAR text[64] = {};
  if (s && StampDlg_FormatCopyDateTime(&s->CP_DateTime, text, 64))
    SetDlgItemTextW(page, textId, text);
}

void Pop_ShowStartNumber(HWND page, const OEMDEV* s, int32_t textId) {
  if (!s) return;
  WCHAR text[16] = {};
  StampDlg_FormatShareNumber(s->bDigit ? 1 : 0, text, 16, static_cast<uint32_t>(s->dwStartNumber));
  SetDlgItemTextW(page, textId, text);
}

void Pop_ShowStampItems(HWND page, const OEMDEV* s, const Pop_StampItemPage& ids) {
  if (!s) return;
  for (const Pop_StampItemBox& b : ids.Boxes)
    if (GetDlgItem(page, b.Id))
      CheckDlgButton(page, b.Id, s->*b.Field ? BST_CHECKED : BST_UNCHECKED);
  // Index 1 is the text control between the label and the edit button.
  Pop_ShowCopyDate(page, s, ids.DateControls[1]);
  Pop_ShowStartNumber(page, s, ids.ShareControls[1]);
}

void Pop_EnableStampItems(HWND page, const void* context, const Pop_StampItemPage& ids) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  // A rule's lock on the string wins over the text's box.
  const auto dialogId = static_cast<int32_t>(GetWindowLongPtrW(page, GWLP_ID));
  Cst_EnableControlUnlessLocked(page, dialogId, ids.StringList, Cst_GetItems(),
                                s->bStamp ? TRUE : FALSE);
  // The label, the text and the button go on and off together, and no locks are asked here, unlike
  // for the string list.
  for (int32_t id : ids.DateControls) Ui_EnableControl(page, id, s->bTimeDate ? TRUE : FALSE);
  for (int32_t id : ids.ShareControls)
    Ui_EnableControl(page, id, s->bDistributionNumber ? TRUE : FALSE);
  // Comes last so that it overrides what the boxes have just enabled.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(ids.HelpTable); *id; ++id)
      Ui_EnableControl(page, *id, FALSE);
}
