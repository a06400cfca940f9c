// The clipped-text diagnostic and the width rule it shares with the
// full-text tooltips of drop-down lists.
#include "uiproc/framework/clip_test.h"

#include <cmath>
#include <string>

#include "common/safe_format.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

namespace {

// Measures texts against the width their controls leave them and writes the findings to the
// debugger output, and lends the same width rule to the check for full-text tooltips.
// UiKit_IsClipTestOn yields the report kind that the control and item functions take; these
// measure in the control's own font and end in UiKit_ClipTestReport, which applies the rule and
// builds the line. UiKit_ListItemFits takes a separate path: it picks its margins by control id
// and returns the verdict without reporting. No state is kept between calls.
constexpr int kTextChars = 255;
constexpr int kLineChars = 512;
constexpr int kListMargin = 23;

// The control's text with its mnemonics removed: "&&" shows as "&", a
// single "&" underlines the next character and takes no room.
std::u16string WithoutMnemonics(const std::u16string& text) {
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        shown += u'&';
        // Steps over the second ampersand, which would otherwise count as a mnemonic: "A&&B" gives
        // "A&B", "&File" gives "File".
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}

// The width of a text in the control's font on the dialog's device
// context.
int MeasureText(HWND dialog, HWND control, const std::u16string& text) {
  HDC dc = GetDC(dialog);
  if (!dc) return 0;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  // A fresh device context holds the system font, so the control's font has to be selected before
  // measuring. A control that returns no font handle uses the system font anyway.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The font belongs to the control, so it is only taken out of the context again, not deleted.
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return size.cx;
}

// This is the outer width, borders included; the margins of the width rule have to allow for them.
int WindowWidth(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.right - r.left;
}

// Item i of a combo or list box, at most kTextChars characters.
std::u16string ItemText(HWND control, int i, UINT lengthMessage, UINT textMessage) {
  LRESULT length = SendMessageW(control, lengthMessage, static_cast<WPARAM>(i), 0);
  // The error result is -1, so this test covers a failed query as well as an empty item.
  if (length <= 0) return std::u16string();
  // The reported length leaves out the terminator, which the text message writes too, hence the
  // extra character.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  LRESULT got = SendMessageW(control, textMessage, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? std::min<size_t>(static_cast<size_t>(got), text.size() - 1) : 0);
  // The text messages take no size limit, so the item is fetched whole and cut afterwards.
  if (text.size() > kTextChars) text.resize(kTextChars);
  return text;
}

// Combo and list boxes answer different messages for the same three questions, so the callers pass
// them in and share the rest. A failed count is -1 and reports nothing.
void ReportItems(HWND dialog, int controlId, LPCWSTR listName, int additionalMargin, int reportKind,
                 int kind, UINT countMessage, UINT lengthMessage, UINT textMessage) {
  if (UiKit_IsControlHidden(dialog, controlId)) return;
  HWND control = GetDlgItem(dialog, controlId);
  int width = WindowWidth(control);
  int count = static_cast<int>(SendMessageW(control, countMessage, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::u16string text = ItemText(control, i, lengthMessage, textMessage);
    UiKit_ClipTestReport(kind, listName, width, MeasureText(dialog, control, text), kListMargin,
                         additionalMargin, text.c_str(), reportKind);
  }
}

}  // namespace

int UiKit_IsClipTestOn(HWND, HANDLE printer) {
  // GetKeyState returns a negative number for a key that is down, so one key that is up ends the
  // test before the printer is asked.
  if (GetKeyState(VK_LCONTROL) >= 0 || GetKeyState(VK_LSHIFT) >= 0 || GetKeyState(VK_LMENU) >= 0)
    return 0;
  DWORD type = 0, value = 0, needed = 0;
  // A stored value of more than 4 bytes does not fit, fails the call and so counts as off.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(UI_CLIPTEST_VALUE), &type,
                      reinterpret_cast<LPBYTE>(&value), sizeof value, &needed) != ERROR_SUCCESS)
    return 0;
  return static_cast<int>(value);
}

void UiKit_ClipTestBanner(LPCWSTR dialogName, BOOL start) {
  WCHAR line[kLineChars];
  Ui_SafeFormat(line, kLineChars,
                start ? u"********** %s Start  ********************\n"
                      : u"********** %s Finish ********************\n",
                {Ui_FormatArg::Str(dialogName ? dialogName : u"")});
  OutputDebugStringW(line);
}

int UiKit_ClipTestMargin(int controlKind) {
  switch (controlKind) {
    case UI_CLIP_PUSH_BUTTON:
      return 10;
    case UI_CLIP_CHECK_BOX:
    case UI_CLIP_BUTTON:
    case UI_CLIP_BUTTON_OTHER:
      return 18;
    case UI_CLIP_COMBO_ITEMS:
    case UI_CLIP_LIST_ITEMS:
      return kListMargin;
    // UI_CLIP_STATIC ends here as well: a static text gives up no margin of its own.
    default:
      return 0;
  }
}

int UiKit_UsableTextWidth(int controlWidth, int margin, int additionalMargin) {
  int w = controlWidth - margin - additionalMargin;
  int usable = static_cast<int>(std::floor(w * 0.95));
  // Five per cent of a narrow control is too little, so 4 pixels are the minimum. A w of 182 gives
  // 172 and stays; a w of 50 gives 47, only 3 less, and becomes 46. A w below 4 turns negative,
  // and then not even an empty text fits.
  if (w - usable < 4) usable = w - 4;
  return usable;
}

BOOL UiKit_TextFitsWidth(const void*, int controlWidth, int textWidth, int margin,
                         int additionalMargin, int) {
  return textWidth <= UiKit_UsableTextWidth(controlWidth, margin, additionalMargin);
}

void UiKit_ClipTestReport(int controlKind, LPCWSTR listName, int controlWidth, int textWidth,
                          int margin, int additionalMargin, LPCWSTR text, int reportKind) {
  const int usable = UiKit_UsableTextWidth(controlWidth, margin, additionalMargin);
  const bool fits = textWidth <= usable;
  const bool clippedOnly =
      reportKind == UI_CLIPTEST_CLIPPED || reportKind == UI_CLIPTEST_CLIPPED_MEASURED;
  const bool measured =
      reportKind == UI_CLIPTEST_ALL_MEASURED || reportKind == UI_CLIPTEST_CLIPPED_MEASURED;
  // Checked before any formatting, so the clipped-only kinds produce no line at all for a fitting
  // text.
  if (clippedOnly && fits) return;
  const WCHAR* mark = fits ? u"Ok     " : u"Check!!";
  const bool list = controlKind == UI_CLIP_COMBO_ITEMS || controlKind == UI_CLIP_LIST_ITEMS;
  std::u16string format = list ? u"%s   %s -- \"%s\"" : u"%s \"%s\"";
  if (measured)
    format += u"        #[DisplayWidth: %d, CharWidth: %d, Ctrl: %d, Mrgn: %d, MrgnAdd: %d]#";
  format += u"\n";
  WCHAR line[kLineChars];
  const WCHAR* shown = text ? text : u"";
  // The order must follow the %d places of the measured format. Both calls below pass all five,
  // even for the short form, which names none of them.
  const Ui_FormatArg measures[] = {Ui_FormatArg::Int(usable), Ui_FormatArg::Int(textWidth),
                                   Ui_FormatArg::Int(controlWidth), Ui_FormatArg::Int(margin),
                                   Ui_FormatArg::Int(additionalMargin)};
  // List lines carry the list's name as a second string, so the arguments must match the format
  // chosen above or each later one would shift by a place.
  if (list)
    Ui_SafeFormat(line, kLineChars, format.c_str(),
                  {Ui_FormatArg::Str(mark), Ui_FormatArg::Str(listName ? listName : u""),
                   Ui_FormatArg::Str(shown), measures[0], measures[1], measures[2], measures[3],
                   measures[4]});
  else
    Ui_SafeFormat(line, kLineChars, format.c_str(),
                  {Ui_FormatArg::Str(mark), Ui_FormatArg::Str(shown), measures[0], measures[1],
                   measures[2], measures[3], measures[4]});
  OutputDebugStringW(line);
}

BOOL UiKit_IsControlHidden(HWND dialog, int controlId) {
  HWND control = GetDlgItem(dialog, controlId);
  return !control || !IsWindowVisible(control);
}

void UiKit_ClipTestControl(HWND dialog, int controlId, int controlKind, int additionalMargin,
                           int reportKind) {
  if (UiKit_IsControlHidden(dialog, controlId)) return;
  HWND control = GetDlgItem(dialog, controlId);
  WCHAR raw[kTextChars + 1] = {};
  // Longer texts are cut to 255 characters here, so the width reported for them is that of the cut
  // text.
  GetWindowTextW(control, raw, kTextChars + 1);
  std::u16string text = WithoutMnemonics(raw);
  UiKit_ClipTestReport(controlKind, u"", WindowWidth(control), MeasureText(dialog, control, text),
                       UiKit_ClipTestMargin(controlKind), additionalMargin, text.c_str(),
                       reportKind);
}

void UiKit_ClipTestComboItems(HWND dialog, int controlId, LPCWSTR listName, int additionalMargin,
                              int reportKind) {
  ReportItems(dialog, controlId, listName, additionalMargin, reportKind, UI_CLIP_COMBO_ITEMS,
              CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

void UiKit_ClipTestListItems(HWND dialog, int controlId, LPCWSTR listName, int additionalMargin,
                             int reportKind) {
  ReportItems(dialog, controlId, listName, additionalMargin, reportKind, UI_CLIP_LIST_ITEMS,
              LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

BOOL UiKit_ListItemFits(HWND combo, HWND list, LPCWSTR text) {
  HWND dialog = GetParent(combo);
  int id = GetDlgCtrlID(combo);
  if (!dialog || !id || !text || !IsWindowVisible(combo)) return TRUE;
  int additional;
  switch (id) {
    case 1053:
    case 1138:
    case 1286:
    case 1305:
    case 1314:
      // Adds the average character width of the system font to 32 pixels: a base unit of 8 gives
      // 40.
      additional = LOWORD(GetDialogBaseUnits()) + 32;
      break;
    case 1081:
    case 1144:
    case 1179:
      additional = 20;
      break;
    case 1350:
    case 2180:
      additional = 0;
      break;
    default:
      return TRUE;
  }
  int margin = kListMargin;
  // The list margin includes room for a vertical scroll bar. A list without one has that width
  // free for text: with a 17-pixel bar, 23 falls to 6.
  if (!(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL)) margin -= GetSystemMetrics(SM_CXVSCROLL);
  int textWidth = MeasureText(dialog, combo, text);
  // The text is measured in the combo's font but held against the open list, which can be wider
  // than the combo itself.
  return UiKit_TextFitsWidth(nullptr, WindowWidth(list), textWidth, margin, additional, 0);
}
