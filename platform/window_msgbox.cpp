// Message boxes: recorded and answered from a script. While a box is up it
// has a window of its own, laid out as the system lays out its boxes: the
// icon on the left, the text beside it in a box sized to the text, the
// buttons centred along the bottom.
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "platform/window_internal.h"

namespace plat::wm {
namespace {

struct Box {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};

struct Boxes {
  std::mutex mutex;
  std::deque<int> answers;
  std::deque<Box> shown;  // a deque keeps the texts in place as boxes are added
  int beeps = 0;
  PLAT_MESSAGEBOXHOOK hook = nullptr;
  void* hookContext = nullptr;
};

Boxes& B() {
  static auto* boxes = new Boxes;
  return *boxes;
}

// The buttons of a box type, left to right.
std::vector<int> ButtonsOf(UINT type) {
  std::vector<int> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      buttons = {IDOK};
      break;
    case MB_OKCANCEL:
      buttons = {IDOK, IDCANCEL};
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = {IDABORT, IDRETRY, IDIGNORE};
      break;
    case MB_YESNOCANCEL:
      buttons = {IDYES, IDNO, IDCANCEL};
      break;
    case MB_YESNO:
      buttons = {IDYES, IDNO};
      break;
    case MB_RETRYCANCEL:
      buttons = {IDRETRY, IDCANCEL};
      break;
    case MB_CANCELTRYCONTINUE:
      buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
      break;
  }
  if (!buttons.empty() && (type & MB_HELP)) buttons.push_back(IDHELP);
  return buttons;
}

// ---- the box's window ----

const char16_t* ButtonWord(int id) {
  switch (id) {
    case IDOK:
      return u"OK";
    case IDCANCEL:
      return u"Cancel";
    case IDABORT:
      return u"&Abort";
    case IDRETRY:
      return u"&Retry";
    case IDIGNORE:
      return u"&Ignore";
    case IDYES:
      return u"&Yes";
    case IDNO:
      return u"&No";
    case IDTRYAGAIN:
      return u"&Try Again";
    case IDCONTINUE:
      return u"&Continue";
    case IDHELP:
      return u"Help";
  }
  return u"";
}

// The system's picture for the icon of a box type; none without one.
LPCWSTR IconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
  }
  return nullptr;
}

// The layout, in pixels of the display.
constexpr int kMargin = 12;        // around the icon and the text
constexpr int kIconSize = 32;      // the icon, at the system's icon size
constexpr int kIconGap = 12;       // between the icon and the text
constexpr int kAboveButtons = 18;  // between the text (or the icon) and the buttons
constexpr int kBelowButtons = 11;  // between the buttons and the bottom edge
constexpr int kButtonWidth = 75;   // the least; a longer word widens its button
constexpr int kButtonHeight = 23;
constexpr int kButtonPadding = 12;  // each side of a button's word
constexpr int kButtonGap = 6;       // between two buttons
constexpr int kCaptionRoom = 48;    // beside the caption's text: its margins and the close box
// The text's ids; the buttons have the ids the box answers.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

// A box answers from the script: its buttons do nothing of their own, and
// it takes neither the activation nor the focus from the window it is for.
INT_PTR CALLBACK BoxProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

int TextWidth(HDC dc, const std::u16string& text, UINT format) {
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  return r.right - r.left;
}

HWND AddChild(HWND box, const char16_t* cls, const char16_t* text, DWORD style, int id,
              const RECT& r, HFONT font) {
  HWND child =
      CreateWindowExW(WS_EX_NOPARENTNOTIFY, cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, box,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// The window of a box, shown in the middle of the screen; NULL when it
// cannot be made (the box is answered all the same).
HWND MakeBoxWindow(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type,
                   const std::vector<int>& buttons, int defaultButton) {
  EmptyTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN | DS_3DLOOK, 0,
                  0, true);
  HWND root = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND box = CreateDialogIndirectParamW(nullptr, t.get(), root, BoxProc, 0);
  if (!box) return nullptr;
  SetWindowTextW(box, caption.c_str());
  auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));

  // The text is as wide as its longest line, up to three eighths of the
  // screen; a longer line is wrapped at that width, as the static control
  // that shows it wraps it.
  HDC dc = GetDC(box);
  HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  const UINT textFormat = DT_EXPANDTABS | DT_NOPREFIX;
  const int widest = TextWidth(dc, text, textFormat);
  RECT textRect{0, 0, std::min(widest, GetSystemMetrics(SM_CXSCREEN) * 3 / 8), 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
            textFormat | DT_WORDBREAK | DT_CALCRECT);
  std::vector<int> widths;
  int row = 0;
  for (int id : buttons) {
    const int width =
        std::max(kButtonWidth, TextWidth(dc, ButtonWord(id), DT_SINGLELINE) + 2 * kButtonPadding);
    widths.push_back(width);
    row += width + (row ? kButtonGap : 0);
  }
  SelectObject(dc, oldFont);
  int captionWidth = 0;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
    oldFont = SelectObject(dc, captionFont);
    captionWidth = TextWidth(dc, caption, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(captionFont);
  }
  ReleaseDC(box, dc);

  // The icon on the left, the text beside it (a text shorter than the icon
  // in the middle of its height), the buttons centred below both.
  LPCWSTR iconName = IconName(type);
  HICON icon = iconName ? LoadIconW(nullptr, iconName) : nullptr;
  const int textLeft = kMargin + (icon ? kIconSize + kIconGap : 0);
  const int textWidth = textRect.right - textRect.left;
  const int textHeight = textRect.bottom - textRect.top;
  const int content = std::max(icon ? kIconSize : 0, textHeight);
  const int textTop = kMargin + (content - textHeight) / 2;
  const int width =
      std::max({textLeft + textWidth + kMargin, row + 2 * kMargin, captionWidth + kCaptionRoom});
  const int buttonTop = kMargin + content + kAboveButtons;
  const int height = buttonTop + kButtonHeight + kBelowButtons;
  SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);

  if (icon) {
    HWND picture = AddChild(box, u"Static", nullptr, SS_ICON, kIconId,
                            RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}, font);
    if (picture) SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  AddChild(box, u"Static", text.c_str(), SS_LEFT | SS_NOPREFIX, kTextId,
           RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight}, font);
  int x = (width - row) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const bool isDefault = buttons[i] == defaultButton;
    AddChild(box, u"Button", ButtonWord(buttons[i]),
             (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i ? 0 : WS_GROUP),
             buttons[i], RECT{x, buttonTop, x + widths[i], buttonTop + kButtonHeight}, font);
    x += widths[i] + kButtonGap;
  }
  SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(defaultButton), 0);
  // The close box answers Cancel, or OK for a box with OK alone; a box
  // with neither cannot be closed from its caption.
  const bool closes = (type & MB_TYPEMASK) == MB_OK ||
                      std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end();
  if (!closes) EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  ShowWindow(box, SW_SHOWNA);
  return box;
}

}  // namespace

void ResetMessageBoxes() {
  std::lock_guard lock(B().mutex);
  B().answers.clear();
  B().shown.clear();
  B().beeps = 0;
  B().hook = nullptr;
  B().hookContext = nullptr;
}

}  // namespace plat::wm

using namespace plat::wm;

PLATAPI int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::vector<int> buttons = ButtonsOf(type);
  if (buttons.empty()) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  const int defaultButton = buttons[defaultIndex < buttons.size() ? defaultIndex : 0];
  int answer = defaultButton;
  PLAT_MESSAGEBOXHOOK hook = nullptr;
  void* hookContext = nullptr;
  PLAT_MESSAGEBOX shown{};
  {
    std::lock_guard lock(B().mutex);
    if (!B().answers.empty()) {
      answer = B().answers.front();
      B().answers.pop_front();
    }
    const Box& b = B().shown.emplace_back(
        Box{owner, std::u16string(plat::View(text)),
            caption ? std::u16string(caption) : std::u16string(u"Error"), type, answer});
    shown = PLAT_MESSAGEBOX{b.owner, b.text.c_str(), b.caption.c_str(), b.type, b.answer, nullptr};
    hook = B().hook;
    hookContext = B().hookContext;
  }
  // The box is up: the hook looks at the screen as the user would.
  shown.window = MakeBoxWindow(owner, std::u16string(shown.text), std::u16string(shown.caption),
                               type, buttons, defaultButton);
  if (hook) hook(&shown, hookContext);
  if (shown.window) DestroyWindow(shown.window);
  return answer;
}

PLATAPI void Plat_SetMessageBoxHook(PLAT_MESSAGEBOXHOOK hook, void* context) {
  std::lock_guard lock(B().mutex);
  B().hook = hook;
  B().hookContext = context;
}

PLATAPI int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  auto widen = [](LPCSTR s) {
    std::u16string out;
    if (!s) return out;
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, s, -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
  };
  std::u16string wideText = widen(text), wideCaption = widen(caption);
  return MessageBoxW(owner, wideText.c_str(), caption ? wideCaption.c_str() : nullptr, type);
}

PLATAPI BOOL WINAPI MessageBeep(UINT) {
  std::lock_guard lock(B().mutex);
  ++B().beeps;
  return TRUE;
}

PLATAPI void Plat_PushMessageBoxAnswer(int answer) {
  std::lock_guard lock(B().mutex);
  B().answers.push_back(answer);
}

PLATAPI int Plat_GetMessageBoxCount(void) {
  std::lock_guard lock(B().mutex);
  return static_cast<int>(B().shown.size());
}

PLATAPI BOOL Plat_GetMessageBox(int index, PLAT_MESSAGEBOX* box) {
  std::lock_guard lock(B().mutex);
  if (!box || index < 0 || static_cast<size_t>(index) >= B().shown.size()) return FALSE;
  const Box& b = B().shown[static_cast<size_t>(index)];
  *box = PLAT_MESSAGEBOX{b.owner, b.text.c_str(), b.caption.c_str(), b.type, b.answer, nullptr};
  return TRUE;
}

PLATAPI void Plat_ClearMessageBoxes(void) {
  ResetMessageBoxes();
}

PLATAPI int Plat_GetBeepCount(void) {
  std::lock_guard lock(B().mutex);
  return B().beeps;
}
