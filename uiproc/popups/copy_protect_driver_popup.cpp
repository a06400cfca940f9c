// Copy Protect Setting of the models whose driver draws the copy-protect
// pattern itself (3270): the controls of both pages of Copy Protect Setting
// that such a model uses on one flat dialog, plus a text of the user's own
// and its font. The two page procedures run on this window first (its
// controls carry their ids), then the popup's own steps.
#include <cstring>

#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_gdi.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/stores/watermark/font_names.h"

namespace {

constexpr int kHookId = CPE_DRIVER_TEMPLATE;
// The longest text or face name that OK stores, without the closing zero; the buffers filled from
// the edit are one character larger.
constexpr int kTextChars = 31;
constexpr int kTextLimit = 128;
constexpr DWORD kHelpContext = 5830;

const int32_t kHelp[] = {2150, 5831, 2151, 5831, 2152, 5832, 2153, 5832, 2154, 5833,
                         2155, 5833, 2156, 5834, 2157, 5834, 1683, 5835, 2129, 5835,
                         1678, 5835, 1685, 5836, 1350, 5836, 2141, 5837, 2142, 5837,
                         2143, 5838, 2144, 5838, 1032, 9510, 0,    0,    0};

// There is a single instance, so the procedure can serve one open popup at a time.
struct PopupState {
  OEMDEV Backup;
  // True only if FillFaces built the font list itself. WM_DESTROY frees the list on this flag
  // alone, so a list that was already in the page state is left for its owner.
  bool OwnsFontList;
};
PopupState g_popup;

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// The option id of the chosen string; -1 without a choice.
int32_t ChosenString(HWND popup) {
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, CPE_STRING_LIST));
  const LRESULT data = at >= 0 ? Ui_ComboGetItemData(popup, CPE_STRING_LIST, at) : CB_ERR;
  // The item data is used as a pointer to an option row, so both the error value and 0 must be
  // caught before StampDlg_RowValue reads through it.
  if (data == CB_ERR || data == 0) return -1;
  return StampDlg_RowValue(reinterpret_cast<const BYTE*>(data));
}

void EnableCustomText(HWND popup) {
  Ui_EnableControl(popup, CPE_CUSTOM_TEXT, ChosenString(popup) == CPE_CUSTOM_STRING);
}

void FillFaces(HWND popup, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // The list hangs on the page state and is reused when present. If none can be made, the function
  // returns before the combo is emptied.
  if (!state->pFontNameList) {
    Tab_FontNameList* list = Tab_FontNameList_New();
    if (!list) return;
    HDC dc = GetDC(popup);
    Tab_FillWatermarkFontList(list, dc);
    ReleaseDC(popup, dc);
    state->pFontNameList = list;
    g_popup.OwnsFontList = true;
  }
  Ui_ComboResetContent(popup, CPE_FONT_LIST);
  const auto* list = static_cast<const Tab_FontNameList*>(state->pFontNameList);
  // A face already in the combo is skipped, so a name that occurs several times in the list
  // appears once. CB_FINDSTRINGEXACT ignores case and gives a negative result when nothing
  // matches.
  for (const Tab_FontNameNode* node = list->pHead; node; node = node->pNext)
    if (SendDlgItemMessageW(popup, CPE_FONT_LIST, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(node->Font.lfFaceName)) < 0)
      Ui_ComboAddString(popup, CPE_FONT_LIST, 0, node->Font.lfFaceName);
}

// The entry whose text equals the stored face exactly; none when no entry
// has it.
void SelectFace(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // The zero-filled buffer closes the name even if the field has no terminator of its own. The
  // copy takes the field's full size, so the field may not grow beyond 33 characters; ShowText has
  // the same limit.
  WCHAR face[33] = {};
  std::memcpy(face, s->szCPFontName, sizeof s->szCPFontName);
  const auto count = static_cast<int>(Ui_ComboGetCount(popup, CPE_FONT_LIST));
  for (int i = 0; i < count; ++i) {
    WCHAR text[64] = {};
    SendDlgItemMessageW(popup, CPE_FONT_LIST, CB_GETLBTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    // lstrcmpW tells upper from lower case, so a stored "arial" does not select "Arial".
    if (lstrcmpW(text, face) == 0) {
      Ui_ComboSetCurSel(popup, CPE_FONT_LIST, i);
      return;
    }
  }
  // With nothing selected, OK leaves the stored face as it is, so a font that is not installed
  // here survives opening and closing the popup.
  Ui_ComboSetCurSel(popup, CPE_FONT_LIST, -1);
}

void ShowText(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  WCHAR text[33] = {};
  std::memcpy(text, s->szCPText, sizeof s->szCPText);
  SetDlgItemTextW(popup, CPE_CUSTOM_TEXT, text);
  EnableCustomText(popup);
}

void Init(HWND popup, const void* context) {
  SetWindowLongPtrW(popup, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  g_popup.OwnsFontList = false;
  // The page procedures have already handled WM_INITDIALOG on this window, so the copy holds the
  // record as they left it.
  if (const OEMDEV* s = Settings(context)) std::memcpy(&g_popup.Backup, s, sizeof(OEMDEV));
  // This also sets the state of the custom text from the choice in the string list, which Init
  // does not fill itself, so it relies on the page procedures having run before.
  ShowText(popup, context);
  FillFaces(popup, context);
  SelectFace(popup, context);
  UiKit_LimitEditFieldText(popup, context, CPE_CUSTOM_TEXT, kTextLimit);
  // Last in Init, so that no earlier step can turn one of these controls back on.
  if (!Ui_CanChangeSettings(context))
    for (int id : {2150, 2151, 2154, 2155, 1683, 2129, 1678, 1685, 1350, 2141, 2142, 1032})
      Ui_EnableControl(popup, id, FALSE);
}

// The text as typed (at most 31 characters) into the record.
void StoreText(HWND popup, OEMDEV* s) {
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, CPE_CUSTOM_TEXT, text, kTextChars + 1);
  // The field is cleared first, so nothing of a longer earlier text stays behind the new one.
  // "ABC" then copies 6 bytes and the zeros after it end the string.
  std::memset(s->szCPText, 0, sizeof s->szCPText);
  std::memcpy(s->szCPText, text, static_cast<size_t>(lstrlenW(text)) * sizeof(WCHAR));
}

INT_PTR Command(HWND popup, const void* context, WPARAM wParam) {
  OEMDEV* s = Settings(context);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELENDOK && id == CPE_STRING_LIST) {
    EnableCustomText(popup);
    if (ChosenString(popup) == CPE_CUSTOM_STRING) Ui_FocusControl(popup, CPE_CUSTOM_TEXT);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDOK: {
      WCHAR text[kTextChars + 1] = {};
      GetDlgItemTextW(popup, CPE_CUSTOM_TEXT, text, kTextChars + 1);
      // Tested before anything is stored, so a refused OK leaves the text and the font in the
      // record unchanged. An empty text is accepted when another string is chosen.
      if (ChosenString(popup) == CPE_CUSTOM_STRING && !text[0]) {
        Ui_MessageBoxPoolWithText(popup, 1, CPE_CUSTOM_SLOT, 0, MB_ICONWARNING, nullptr, nullptr);
        Ui_FocusControl(popup, CPE_CUSTOM_TEXT);
        return TRUE;
      }
      if (s) {
        StoreText(popup, s);
        const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, CPE_FONT_LIST));
        if (at >= 0) {
          WCHAR face[64] = {};
          SendDlgItemMessageW(popup, CPE_FONT_LIST, CB_GETLBTEXT, static_cast<WPARAM>(at),
                              reinterpret_cast<LPARAM>(face));
          // Cuts the face to 31 characters, the most a LOGFONT face name holds beside its
          // terminator, before its length is used for the copy.
          face[kTextChars] = 0;
          std::memset(s->szCPFontName, 0, sizeof s->szCPFontName);
          std::memcpy(s->szCPFontName, face, static_cast<size_t>(lstrlenW(face)) * sizeof(WCHAR));
        }
      }
      EndDialog(popup, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      if (s) std::memcpy(s, &g_popup.Backup, sizeof(OEMDEV));
      EndDialog(popup, IDCANCEL);
      return TRUE;
    case POP_ID_HELP:
      Ui_ShowHelp(popup, HELP_CONTEXT, kHelpContext);
      return TRUE;
    case POP_ID_DEFAULT:
      // Only the text and the face are set here; the page procedures have had the same click
      // before. Without a default record the stored values are shown again, which drops text typed
      // but not yet confirmed.
      if (const OEMDEV* d = Ui_GetDefaultDevMode(context); s && d) {
        std::memcpy(s->szCPText, d->szCPText, sizeof s->szCPText);
        std::memcpy(s->szCPFontName, d->szCPFontName, sizeof s->szCPFontName);
      }
      ShowText(popup, context);
      SelectFace(popup, context);
      return TRUE;
  }
  return FALSE;
}

// A background pattern: its picture from the device-dependent library when
// the model has one, then its text.
void DrawPatternItem(HWND popup, const DRAWITEMSTRUCT* item) {
  // An empty combo is drawn with the item id -1, and an item without data has no row to read, so
  // only the focus is drawn.
  if (item->itemID == static_cast<UINT>(-1) || !item->itemData) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
  Ui_FillItemBackground(item, 0);
  const int32_t id = StampDlg_RowValue(row);
  // StampDlg_RowText is given no size, so it must not write more than 49 characters.
  WCHAR text[49];
  StampDlg_RowText(row, text);
  // The options 2 to 8 map to 1020 plus the option, so 5 gives 1025; all others share 1021. If
  // that picture cannot be loaded, the number 10 lower is tried, here 1015.
  const int picture = id == 2 ? 1022 : id >= 3 && id <= 8 ? 1020 + id : 1021;
  // GetModuleHandleW finds the library only if it is already loaded and adds no reference, so
  // there is nothing to free. Without it the item shows its text alone.
  HMODULE module = GetModuleHandleW(u"QUARTEND.DLL");
  HBITMAP bitmap = module ? LoadBitmapW(module, MAKEINTRESOURCEW(picture)) : nullptr;
  if (!bitmap && module) bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(picture - 10));
  if (bitmap) {
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    // A square from the top left corner is scaled to 28 by 28, with a side of at most 84: a 100 by
    // 90 picture gives 84, a 60 by 48 one gives 48.
    int side = info.bmWidth < info.bmHeight ? info.bmWidth : info.bmHeight;
    if (side > 84) side = 84;
    const LONG base = GetDialogBaseUnits();
    const int x = item->rcItem.left + LOWORD(base) / 2;
    const int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - 28) / 2;
    HDC source = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(source, bitmap);
    // For a one-bit picture StretchBlt takes the target's text colour for 0 bits and its
    // background colour for 1 bits, giving grey on white. Both are put back before the item's text
    // is drawn. This "text" is a colour and hides the string of the same name inside the block.
    const COLORREF text = SetTextColor(item->hDC, RGB(128, 128, 128));
    const COLORREF back = SetBkColor(item->hDC, RGB(255, 255, 255));
    StretchBlt(item->hDC, x, y, 28, 28, source, 0, 0, side, side, SRCCOPY);
    SetTextColor(item->hDC, text);
    SetBkColor(item->hDC, back);
    // The bitmap has to leave the memory DC before it can be deleted.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
  }
  Ui_DrawBitmapTextItem(item, UI_NO_ICON_COLUMN, 0, 0, 0, text, 32, 32);
  if ((item->itemAction & ODA_FOCUS) ||
      ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
    Ui_DrawItemFocus(item, 0);
  (void)popup;
}

}  // namespace

INT_PTR CALLBACK StampDlg_CopyProtectDrvEditDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  INT_PTR hookResult = 0;
  if (Tab_RunModelHook(kHookId, popup, message, wParam, lParam, &hookResult)) return hookResult;
  UiKit_CommonDlgHook(popup, message, wParam, lParam);
  // Help is answered before the page procedures are called, so they do not see these messages and
  // cannot answer a second time.
  if (message == WM_HELP || message == WM_CONTEXTMENU) {
    Ui_AnswerContextHelp(message, wParam, lParam, kHelp);
    return 0;
  }
  // Both pages get the message before the popup's own steps, and their results are dropped; the
  // value returned comes from the switch below.
  StampDlg_CpeItemPageProc(popup, message, wParam, lParam);
  StampDlg_CpePatternPageProc(popup, message, wParam, lParam);
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_INITDIALOG:
      Init(popup, reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND:
      return context ? Command(popup, context, wParam) : FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == CPE_PATTERN_LIST) {
        DrawPatternItem(popup, item);
        return TRUE;
      }
      return FALSE;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && item->CtlID == CPE_PATTERN_LIST) {
        // The picture is 28 high, so DrawPatternItem leaves 2 pixels above and below it.
        item->itemHeight = 32;
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      if (g_popup.OwnsFontList) {
        if (Ui_PageState* state = Ui_GetPageState(context); state && state->pFontNameList) {
          static_cast<Tab_FontNameList*>(state->pFontNameList)->Destroy(1);
          // Cleared along with the list, so that the next opening builds a new one and does not
          // use the freed pointer.
          state->pFontNameList = nullptr;
        }
        g_popup.OwnsFontList = false;
      }
      return FALSE;
  }
  return FALSE;
}
