// Message boxes: recorded and answered from a script, never shown.
#include <deque>
#include <vector>

#include "platform/win_base.h"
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
  int answer = buttons[defaultIndex < buttons.size() ? defaultIndex : 0];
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
    shown = PLAT_MESSAGEBOX{b.owner, b.text.c_str(), b.caption.c_str(), b.type, b.answer};
    hook = B().hook;
    hookContext = B().hookContext;
  }
  // The box is up: the hook looks at the screen as the user would.
  if (hook) hook(&shown, hookContext);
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
  *box = PLAT_MESSAGEBOX{b.owner, b.text.c_str(), b.caption.c_str(), b.type, b.answer};
  return TRUE;
}

PLATAPI void Plat_ClearMessageBoxes(void) {
  ResetMessageBoxes();
}

PLATAPI int Plat_GetBeepCount(void) {
  std::lock_guard lock(B().mutex);
  return B().beeps;
}
