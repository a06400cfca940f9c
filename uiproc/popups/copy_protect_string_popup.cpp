// Copy Protect Setting of the models that offer only a text and a
// background pattern (198): the text list (fixed texts and those the
// device keeps registered, marked "*") and the pattern list.
#include <cstddef>

#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/copy_protect_popups.h"

namespace {

const int32_t kHelp[] = {2367, 4731, 2129, 4731, 2154, 4920, 2155, 4920, 1032, 9510,
                         1069, -1,   0,    0,    2367, 2129, 2154, 2155, 1032, 0};

void FillString(HWND popup, const void*) {
  Combo_Fill(popup, UI_ITEM_STAMP_STRING);
}
void SelectString(HWND popup, const void* context) {
  Combo_Select(popup, context, UI_ITEM_STAMP_STRING);
}
int ReadString(HWND popup, const void* context) {
  return Combo_Read(popup, context, UI_ITEM_STAMP_STRING);
}
void FillPattern(HWND popup, const void*) {
  Combo_Fill(popup, UI_ITEM_BACK_PATTERN);
}
void SelectPattern(HWND popup, const void* context) {
  Combo_Select(popup, context, UI_ITEM_BACK_PATTERN);
}
int ReadPattern(HWND popup, const void* context) {
  return Combo_Read(popup, context, UI_ITEM_BACK_PATTERN);
}

// The text list stores three fields: the kind, and the fixed or the
// registered number; the control's field is the first of the three, which
// lie side by side.
static_assert(offsetof(OEMDEV, nFixedStamp) == offsetof(OEMDEV, nStampType) + 1 &&
              offsetof(OEMDEV, nRecordStamp) == offsetof(OEMDEV, nStampType) + 2);
const Pop_Control kControls[] = {{CPE_STRING_LIST, CBN_SELENDOK, offsetof(OEMDEV, nStampType), 3,
                                  POP_CUSTOM, FillString, SelectString, ReadString},
                                 {CPE_PATTERN_LIST, CBN_SELENDOK, POP_FIELD(nBackPattern),
                                  POP_CUSTOM, FillPattern, SelectPattern, ReadPattern},
                                 {}};

void Refresh(HWND popup, const void* context) {
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelp); *id; ++id) Ui_EnableControl(popup, *id, FALSE);
}

void Default(OEMDEV* s, const OEMDEV* d) {
  s->nStampType = d->nStampType;
  s->nFixedStamp = d->nFixedStamp;
  s->nRecordStamp = d->nRecordStamp;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = CPE_STRING_TEMPLATE;
  d.HelpTable = kHelp;
  d.DispStrings = "Dlg_CopyProtectEdit";
  d.HelpContext = 4700;
  d.Controls = kControls;
  d.Flags = POP_INITIAL_CHECK;
  d.Refresh = Refresh;
  d.Default = Default;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK StampDlg_CopyProtectStringDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
