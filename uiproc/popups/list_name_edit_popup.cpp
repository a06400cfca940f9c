// The "List Name Edit" popup (138) of the Per Page Setting popup: renames
// the per-page list that popup has chosen (its working copy in the rules'
// input record). It edits no document setting: Cancel puts back the list's
// head as it was at the opening, so that a name set by Default goes too.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/per_page_popup_state.h"

namespace {

constexpr int kTemplate = 138;
constexpr int kName = 1626;
constexpr int kCaptionSlot = 1;
constexpr int kEmptyHeadingSlot = 3;
constexpr int kEmptyNameSlot = 130;
constexpr int kTakenHeadingSlot = 4;
constexpr int kTakenNameSlot = 170;
// The longest name in characters. One element of szName stays free for the terminating zero, and
// the edit field is limited to the same length.
constexpr size_t kNameChars = POP_PER_PAGE_NAME_CHARS - 1;

const int32_t kHelpTable[] = {1623, 3400, 1626, 3400, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0, 0};

const Pop_ClipItem kClipItems[] = {{1623, UI_CLIP_STATIC, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The head of the edited list as it was at the opening.
Pop_PerPageHead g_saved = {};

// Null when no list is chosen. Prepare, OkCheck, ResetName and the Cancel branch of Own each test
// for that before they touch the head.
Pop_PerPageList* Edited() {
  return Cst_PerPageInputs()->CurrentList;
}

// The copy gets a zero in its last element, so a stored name that fills szName without a
// terminator still ends there.
std::u16string NameOf(const Pop_PerPageHead& head) {
  WCHAR name[POP_PER_PAGE_NAME_CHARS];
  std::memcpy(name, head.szName, sizeof name);
  name[kNameChars] = 0;
  return name;
}
// Clearing the whole field first leaves no tail of a longer old name behind the new one. Since at
// most kNameChars characters are copied, the last element stays zero.
void SetName(Pop_PerPageHead* head, const std::u16string& name) {
  std::memset(head->szName, 0, sizeof head->szName);
  std::memcpy(head->szName, name.c_str(), std::min(name.size(), kNameChars) * sizeof(WCHAR));
}

void Prepare(HWND popup, const void* context) {
  if (Pop_PerPageList* list = Edited()) {
    // The copy has to be taken here, before Default or OK can write to the head, because Cancel
    // copies it back whole.
    g_saved = list->Head;
    UiKit_LimitEditFieldText(popup, context, kName, static_cast<int>(kNameChars));
    SetDlgItemTextW(popup, kName, NameOf(list->Head).c_str());
  }
}

// The checks run from the field's own rule to the empty name to the duplicate. The head is written
// only after all of them pass, so a refused text leaves the list as it was.
BOOL OkCheck(HWND popup, const void* context) {
  Pop_PerPageList* list = Edited();
  if (!list) return TRUE;
  if (!UiKit_CheckEditField(popup, context, kName, TRUE, 0, 0, 0)) return FALSE;
  WCHAR typed[POP_PER_PAGE_NAME_CHARS] = {};
  GetDlgItemTextW(popup, kName, typed, POP_PER_PAGE_NAME_CHARS);
  const std::u16string name = typed;
  if (name.empty()) {
    Ui_MessageBoxPool(popup, kCaptionSlot, kEmptyHeadingSlot, kEmptyNameSlot, MB_ICONWARNING, 0, 0);
    Ui_FocusControl(popup, kName);
    return FALSE;
  }
  // Another of the ten lists may not have the same name (case counts).
  const Pop_PerPagePopupState* state = Cst_PerPageInputs();
  for (const Pop_PerPageList* other : state->WorkingLists) {
    // The edited list is skipped, so OK with an unchanged name is accepted. Empty places among the
    // lists are passed over.
    if (!other || other == list || NameOf(other->Head) != name) continue;
    Ui_MessageBoxPoolWithText(popup, kCaptionSlot, kTakenHeadingSlot, kTakenNameSlot,
                              MB_ICONWARNING, name.c_str(), nullptr);
    Ui_FocusControl(popup, kName);
    return FALSE;
  }
  SetName(&list->Head, name);
  return TRUE;
}

// Default: the built-in name of the list the document uses, else "List n"
// with the list's index.
void ResetName(HWND popup, const void* context) {
  // Writes the default name into the list's head at once, not just into the edit field. The field
  // is set last, from the head, and so shows the name as stored, after any cut to kNameChars.
  Pop_PerPageList* list = Edited();
  if (!list) return;
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const int number = s ? s->CoverMFP.nPerPageList : 0;
  std::u16string name;
  bool found = false;
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("PerPageSetting"));
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != number) continue;
    WCHAR text[49] = {};
    std::memcpy(text, row->Text, sizeof row->Text);
    name = std::u16string(text).substr(0, kNameChars);
    found = true;
    break;
  }
  if (!found) {
    int index = 0;
    const Pop_PerPagePopupState* state = Cst_PerPageInputs();
    for (int n = 0; n < POP_PER_PAGE_LISTS; ++n)
      if (state->WorkingLists[n] == list) index = n;
    // The index counts from 0: the list at WorkingLists[2] becomes "List 2". The text is plain
    // ASCII, so each char can be widened by a cast.
    char text[16];
    std::snprintf(text, sizeof text, "List %d", index);
    for (const char* c = text; *c; ++c) name += static_cast<char16_t>(*c);
  }
  SetName(&list->Head, name);
  DoConstraints(0, popup, Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE), 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  SetDlgItemTextW(popup, kName, NameOf(list->Head).c_str());
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
}

// Takes the name field's updates, Default and Cancel. OK is not handled here but left to the
// shared popup code, which has OkCheck from the descriptor.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM, BOOL* handled) {
  if (message != WM_COMMAND) return 0;
  const void* context = Pop_Context(popup);
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kName && code == EN_UPDATE) {
    UiKit_OnEditFieldUpdate(popup, context, kName, TRUE, 0, 0, 0);
    *handled = TRUE;
    return 1;
  }
  // Esc passes this test too, since the dialog manager sends it as IDCANCEL with a zero
  // notification code.
  if (code != BN_CLICKED) return 0;
  if (id == POP_ID_DEFAULT) {
    ResetName(popup, context);
    *handled = TRUE;
    return 1;
  }
  if (id == IDCANCEL) {
    // The head goes back before the dialog ends, so the popup that opened this one finds the old
    // name when the call returns.
    if (Pop_PerPageList* list = Edited()) std::memcpy(&list->Head, &g_saved, sizeof g_saved);
    EndDialog(popup, IDCANCEL);
    *handled = TRUE;
    return 1;
  }
  return 0;
}

// Starts from a zeroed descriptor, so a member not set here stays null or 0. It keeps pointers to
// kHelpTable and kClipItems, which therefore have to be static.
Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_PerPageEditListName";
  d.HelpContext = 3410;
  d.ClipBanner = u"Per Page List Name Dialog";
  d.ClipItems = kClipItems;
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_BACKUP | POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_ListNameEditDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
