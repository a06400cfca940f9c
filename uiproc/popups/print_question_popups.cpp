// The two small popups of a printing document: the blank page question at
// its end (template 3229), whose only ways out are Yes and No, and the
// document name once it has started (template 3362). Neither offers its
// messages to the model hook or runs the constraint checks.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/printer_names.h"
#include "common/safe_format.h"
#include "common/ui_controls.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/popup_param.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/auth_popup_kit.h"
#include "uiproc/popups/print_time_popups.h"

namespace {

// The blank page question.
constexpr int kIcon = 1201;
constexpr int kFinding = 3230;
constexpr int kPages = 3231;
constexpr int kQuestion = 3232;
constexpr int kFindingSlot = 600;
constexpr int kQuestionSlot = 601;
// This length and the next leave out the terminator, so the buffers in InitBlankQuestion are
// declared one character larger.
constexpr int kPrinterNameChars = 259;
constexpr int kCheckNameChars = 289;
constexpr char kRatioList[] = "ChkBlankRatio_op";

// The document name.
constexpr int kNameEdit = 3364;
constexpr int kNameChars = 40;
constexpr int kNameFilterCap = 80;
// AcceptName copies this many characters plus the terminator into szDocName, so the field must
// hold at least 260.
constexpr int kStoredNameChars = 259;
constexpr int kDefault = 1032;
constexpr int kHelp = 9;
constexpr DWORD kNameHelpContext = 30000;
const Tab_HelpPair kNameHelp[] = {{3363, 30100}, {3364, 30100}, {1032, 9510}, {0, 0}};

// What the caller hands the popups.
struct BlankQuestion {
  // The dialog gets a pointer to this struct on the launcher's stack, so it must close before the
  // launcher returns. A null pages is shown as empty text.
  OEMDEV* settings;
  HANDLE printer;
  LPCWSTR pages;
};
struct NameRecord {
  // AcceptName writes through this pointer on OK; when it is null the edit field starts without a
  // stored name and nothing is saved.
  OEMDEV* settings;
  HANDLE printer;
};

// The display text of the blank ratio option whose value is the threshold;
// empty when no option has it.
std::u16string RatioText(int threshold) {
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(kRatioList);
  // The row size test also protects the subtraction below: a row shorter than its header would
  // wrap to a huge unsigned length.
  if (!list || !list->Rows || list->RowSize < sizeof(Cfg_OptionRow)) return {};
  const size_t rows = Cfg_CountOptionRows(list->Rows, list->RowSize, list->Capacity);
  for (size_t i = 0; i < rows; ++i) {
    const BYTE* row = list->Rows + i * list->RowSize;
    Cfg_OptionRow head = {};
    // Rows are raw bytes at a stride known only at run time, so the header is copied out instead
    // of read through a cast pointer.
    std::memcpy(&head, row, sizeof head);
    if (head.Value != threshold) continue;
    // The text fills the rest of the row after the header: 64 spare bytes give 32 characters.
    const size_t chars = (list->RowSize - sizeof(Cfg_OptionRow)) / sizeof(WCHAR);
    std::u16string text(chars, u'\0');
    std::memcpy(text.data(), row + sizeof(Cfg_OptionRow), chars * sizeof(WCHAR));
    // A text that fills its row has no terminator; find then returns npos and min keeps the full
    // length.
    text.resize(std::min(text.find(u'\0'), text.size()));
    return text;
  }
  return {};
}

std::u16string MessageText(int slot) {
  std::u16string text(UI_POOL_SLOT_CHARS, u'\0');
  // The returned count becomes the string's length, which cuts off the unused part of the
  // slot-sized buffer.
  text.resize(static_cast<size_t>(Ui_GetMessageText(slot, text.data(), UI_POOL_SLOT_CHARS)));
  return text;
}

// Runs during WM_INITDIALOG. Without settings or a printer the caption and the three texts are not
// filled in, but the question can still be answered.
void InitBlankQuestion(HWND dialog, const BlankQuestion* question) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(question));
  Ui_MarkPopupWindow(dialog);
  if (const Cfg_DispStringRow* table = Auth_DispStringRows("Pop_ChkBlankRatio"))
    ReplaceDlgDispString(dialog, table);
  EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  if (question && question->settings && question->printer) {
    WCHAR printer[kPrinterNameChars + 1] = {};
    Ui_GetPrinterName(question->printer, printer, kPrinterNameChars + 1);
    WCHAR check[kCheckNameChars + 1] = {};
    Ui_GetDisplayString(Auth_DispStringRows("Property_Other"), "ChkBlankRatio", check,
                        kCheckNameChars + 1);
    // A printer "Office" and a check text "Blank Page" give the caption "Office [Blank Page]".
    const std::u16string caption = std::u16string(printer) + u" [" + check + u"]";
    SetWindowTextW(dialog, caption.c_str());
    const std::u16string ratio = RatioText(question->settings->nChkBlankRatio);
    std::u16string finding;
    // With no text for the threshold the finding is left blank, so the user never sees a sentence
    // with a gap in it.
    if (!ratio.empty()) {
      const std::u16string format = MessageText(kFindingSlot);
      // Twice the slot size leaves room for the format and the ratio text put into it.
      WCHAR text[UI_POOL_SLOT_CHARS * 2] = {};
      Ui_SafeFormat(text, static_cast<int>(std::size(text)), format.c_str(),
                    {Ui_FormatArg::Str(ratio.c_str())});
      finding = text;
    }
    SetDlgItemTextW(dialog, kFinding, finding.c_str());
    SetDlgItemTextW(dialog, kQuestion, MessageText(kQuestionSlot).c_str());
    SetDlgItemTextW(dialog, kPages, question->pages ? question->pages : u"");
  }
  Ui_CenterOnDesktop(dialog);
  // This holds only because the procedure answers WM_INITDIALOG with 0; a nonzero answer lets the
  // dialog manager set the focus itself.
  SetFocus(GetDlgItem(dialog, IDYES));
}

void InitName(HWND dialog, const NameRecord* record) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  Ui_MarkPopupWindow(dialog);
  ReplaceDlgDispStringCmnItem(dialog, Auth_DispStringRows("Property_0"),
                              UI_TEMPLATE_FILE_NAME_SETTING, 0);
  if (const Cfg_DispStringRow* table = Auth_DispStringRows("Dlg_DocFileName"))
    ReplaceDlgDispString(dialog, table);
  // The plain limit of 40 characters is the fallback for when no edit field description exists
  // under this name.
  if (!UiKit_GetEditFieldDesc("DocFileName")) Ui_LimitText(dialog, kNameEdit, kNameChars);
  if (record && record->settings) SetDlgItemTextW(dialog, kNameEdit, record->settings->szDocName);
}

// Gives null until InitName has stored the record, and messages can arrive before that, so callers
// test the result.
const NameRecord* NameOf(HWND dialog) {
  return reinterpret_cast<const NameRecord*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void AcceptName(HWND dialog) {
  // A name that fails the check leaves the dialog open and the settings untouched.
  if (!UiKit_CheckEditField(dialog, nullptr, kNameEdit, FALSE, 0, 0, kNameChars)) return;
  const NameRecord* record = NameOf(dialog);
  WCHAR typed[kStoredNameChars + 1] = {};
  GetDlgItemTextW(dialog, kNameEdit, typed, kStoredNameChars + 1);
  // An empty edit field keeps the old name, yet the dialog still closes with IDOK.
  if (typed[0] && record && record->settings) {
    WCHAR* stored = record->settings->szDocName;
    std::memset(stored, 0, sizeof record->settings->szDocName);
    // The whole zero-filled buffer is copied, not just the typed part, so the terminator comes
    // along and no tail of a longer old name remains.
    std::memcpy(stored, typed, sizeof typed);
  }
  EndDialog(dialog, IDOK);
}

// Returns true when the clip test ran, which tells the Help button not to open the help as well.
bool ClipTestName(HWND dialog) {
  const NameRecord* record = NameOf(dialog);
  const int kind = UiKit_IsClipTestOn(dialog, record ? record->printer : nullptr);
  if (!kind) return false;
  UiKit_ClipTestBanner(u"Doc Name Dialog", TRUE);
  for (int id : {3363, 3365}) UiKit_ClipTestControl(dialog, id, UI_CLIP_STATIC, 0, kind);
  for (int id : {IDOK, IDCANCEL, kDefault, kHelp})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_PUSH_BUTTON, 0, kind);
  UiKit_ClipTestBanner(u"Doc Name Dialog", FALSE);
  return true;
}

}  // namespace

INT_PTR CALLBACK Auth_ChkBlankRatioDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitBlankQuestion(dialog, reinterpret_cast<const BlankQuestion*>(lParam));
      return 0;  // the focus is on Yes
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != kIcon) return 0;
      // An icon loaded with a null instance is a shared system icon, so it must not be destroyed
      // here.
      if (HICON icon = LoadIconW(nullptr, IDI_INFORMATION))
        DrawIcon(item->hDC, item->rcItem.left, item->rcItem.top, icon);
      return 1;
    }
    case WM_COMMAND:
      // Only the two answers end the question: Escape and the Close box
      // (IDCANCEL) do not.
      if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO)) {
        // The button's id becomes the dialog's result, which Popup_ChkBlankRatioDlg passes on to
        // its caller.
        EndDialog(dialog, LOWORD(wParam));
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

INT_PTR CALLBACK Auth_FileNameSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitName(dialog, reinterpret_cast<const NameRecord*>(lParam));
      return 1;
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kNameHelp);
      return 1;
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  // Compares control and notification in one step. It has to come before the BN_CLICKED test,
  // which would turn EN_UPDATE away.
  if (wParam == MAKEWPARAM(kNameEdit, EN_UPDATE)) {
    UiKit_OnEditFieldUpdate(dialog, nullptr, kNameEdit, FALSE, 0, 0, kNameFilterCap);
    return 1;
  }
  // Enter and Escape arrive as IDOK and IDCANCEL with a zero high word, which equals BN_CLICKED,
  // so they pass as button clicks.
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case IDOK:
      AcceptName(dialog);
      return 1;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return 1;
    case kDefault: {
      const NameRecord* record = NameOf(dialog);
      // Puts the stored name back into the edit field. The settings change on OK alone, so this
      // undoes what was typed since the dialog opened.
      if (record && record->settings)
        SetDlgItemTextW(dialog, kNameEdit, record->settings->szDocName);
      return 0;
    }
    case kHelp:
      if (!ClipTestName(dialog)) Ui_ShowHelp(dialog, HELP_CONTEXT, kNameHelpContext);
      return 1;
  }
  return 0;
}

DLLEXPORT int WINAPI Popup_ChkBlankRatioDlg(HANDLE printer, OEMDEV* settings, LPCWSTR pages) {
  // The members are filled by position, settings first, unlike the parameter order.
  const BlankQuestion question{settings, printer, pages};
  return static_cast<int>(
      UiKit_OpenChkBlankRatio(GetActiveWindow(), reinterpret_cast<LPARAM>(&question)));
}

// Returns the dialog's result; szDocName has changed only if that is IDOK and the edit field was
// not empty.
DLLEXPORT int WINAPI Popup_FileNameSettingDlg(HANDLE printer, OEMDEV* settings) {
  const NameRecord record{settings, printer};
  return static_cast<int>(
      UiKit_OpenFileNameSetting(GetActiveWindow(), reinterpret_cast<LPARAM>(&record)));
}
