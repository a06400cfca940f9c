// The printed items' check boxes of the copy protection item pages.
#include "uiproc/popups/copy_protect_items.h"

#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/copy_protect_popups.h"

namespace {

bool Refused(int32_t answer) {
  return static_cast<uint32_t>(answer - 100) < 2;
}

}  // namespace

void Pop_StampItemClicked(HWND page, HWND hints, OEMDEV* s, const Pop_StampItemBox& box,
                          int32_t* lastUnchecked) {
  const BYTE old = s->*box.Field;
  s->*box.Field = IsDlgButtonChecked(page, box.Id) == BST_CHECKED ? 1 : 0;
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
  const bool warn = !Ui_GetPoolSlotText(Ui_GetMessagePool(), CPE_NO_ITEM_CAPTION_SLOT).empty() &&
                    !Ui_GetPoolSlotText(Ui_GetMessagePool(), CPE_NO_ITEM_TEXT_SLOT).empty();
  if (checked > 0 || !warn) return false;
  Ui_MessageBoxPool(page, CPE_NO_ITEM_CAPTION_SLOT, CPE_NO_ITEM_TEXT_SLOT, 0, MB_ICONWARNING, 0, 0);
  const int32_t id = lastUnchecked == -1 ? firstBox : lastUnchecked;
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  for (size_t i = 0; i < count; ++i)
    if (boxes[i].Id == id && s) s->*boxes[i].Field = 1;
  Ui_FocusControl(page, id);
  CheckDlgButton(page, id, BST_CHECKED);
  return true;
}
