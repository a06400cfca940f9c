/*
 * Runs a small modeless dialog on a thread of its own while the calling thread blocks in other
 * work. Setup prepares the texts, the first start creates two events and the thread and waits
 * until the dialog is ready, and the last stop signals the thread, waits for its end and closes
 * the handles. The two threads share the WaitDialog object: window handles and the cancel flag are
 * atomic, the nesting count belongs to the caller. Requests from elsewhere come through
 * OperateWaitDialog, which finds the object by address or by a small number kept in a locked
 * table.
 */
#include "uiproc/devcomm/wait_dialog.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "common/disp_string_catalogue.h"
#include "common/printer_names.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"

namespace {

// Handles of the dialogs named in wait requests. Handles are small numbers,
// below any address an object can have, so that a value is told apart
// from a pointer; a handle is not given again while the dialog holds it.
constexpr uint32_t kHandleLimit = 0x10000;
// Guards both the table and the last number given.
std::mutex g_handleLock;
std::map<uint32_t, WaitDialog*> g_handles;
uint32_t g_lastHandle = 0;

// The table is keyed by handle, so the object is searched for by value. An object that never asked
// for a handle is simply not found.
void ReleaseHandle(WaitDialog* object) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  for (auto it = g_handles.begin(); it != g_handles.end(); ++it)
    if (it->second == object) {
      g_handles.erase(it);
      return;
    }
}

// The dialog a value names: a held handle, a stale handle (none), or the
// object's address.
WaitDialog* Resolve(void* object) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(object);
  // An address is taken as it is, without a lookup, so the caller must pass only an object that
  // still lives. Only values below 0x10000 go through the table, where a stale one gives null.
  if (value >= kHandleLimit) return static_cast<WaitDialog*>(object);
  std::lock_guard<std::mutex> lock(g_handleLock);
  auto it = g_handles.find(static_cast<uint32_t>(value));
  return it == g_handles.end() ? nullptr : it->second;
}

constexpr char kSignature[4] = {'Z', 'L', 'W', 'D'};
constexpr int kWarningCaptionSlot = 7;
// How long the dialog thread waits for the stop between two rounds of its
// messages.
constexpr DWORD kPumpMilliseconds = 10;

bool Signed(const WaitDialog* object) {
  return std::memcmp(object->Signature, kSignature, sizeof kSignature) == 0;
}

WCHAR* CopyText(const std::u16string& text, size_t limit) {
  const size_t n = text.size() < limit ? text.size() : limit;
  auto* copy = new WCHAR[n + 1];
  text.copy(copy, n);
  copy[n] = 0;
  return copy;
}

// The text of a message id of the message pool, its line breaks made.
std::u16string MessageText(int messageId) {
  // The line breaks are made in place, which can leave the string's own length out of date.
  // Returning through c_str() measures the text anew, up to its first NUL.
  std::u16string text = Ui_GetPoolSlotText(Ui_GetMessagePool(), messageId);
  UiKit_ExpandLineBreaks(text.data());
  return text.c_str();
}

void ShowMessage(WaitDialog* object) {
  HWND dialog = object->Dialog.load();
  if (!dialog || !object->Message || !object->Message[0]) return;
  SetDlgItemTextW(dialog, BIDI_WAIT_TEXT, object->Message);
  InvalidateRect(dialog, nullptr, TRUE);
}

void SetMessage(WaitDialog* object, int messageId) {
  // Without a window the request is dropped and the stored message stays as it was.
  if (!object->Dialog.load()) return;
  const std::u16string text = MessageText(messageId);
  if (text.empty()) return;
  // The old text is freed only after the new one proved non-empty, so a missing message id keeps
  // what is shown.
  delete[] object->Message;
  object->Message = CopyText(text, BIDI_WAIT_MESSAGE_CHARS);
  SetDlgItemTextW(object->Dialog.load(), BIDI_WAIT_TEXT, object->Message);
}

// Centres the dialog over its owner, or over the desktop, keeping its size
// and place in the z-order.
void Centre(HWND dialog, HWND owner) {
  RECT area = {}, own = {};
  GetWindowRect(owner && IsWindow(owner) ? owner : GetDesktopWindow(), &area);
  GetWindowRect(dialog, &own);
  // Half of the spare room goes to each side: over an owner 1000 wide starting at 200, a dialog
  // 300 wide gets its left edge at 200 + 350 = 550.
  const int width = own.right - own.left, height = own.bottom - own.top;
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnInit(HWND dialog, WaitDialog* object) {
  // Messages that arrive before this line find no object in DWLP_USER, which is why the dialog
  // procedure tests it for null.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(object));
  Centre(dialog, object->Owner);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_ANIMATE_CLASS};
  InitCommonControlsEx(&controls);
  RECT place = {};
  UiKit_GetControlRectInDialog(dialog, BIDI_WAIT_PICTURE, &place);
  // Without the animation the dialog shows all the same.
  if (HWND animation = CreateWindowExW(
          0, ANIMATE_CLASSW, nullptr, WS_CHILD | ACS_TRANSPARENT, place.left, place.top,
          place.right - place.left, place.bottom - place.top, dialog,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(BIDI_WAIT_ANIMATION_CONTROL)),
          Ui_GetModuleInstance(), nullptr)) {
    SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(GetImgResInst()),
                 reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(object->AnimationId)));
    ShowWindow(animation, SW_SHOW);
    // Stored before the dialog is first shown, because WM_SHOWWINDOW starts the playing and needs
    // the control by then.
    object->Animation.store(animation);
  }
  if (object->Caption) SetWindowTextW(dialog, object->Caption);
  if (object->Message) SetDlgItemTextW(dialog, BIDI_WAIT_TEXT, object->Message);
  // Published after the caption and message are set; from here on requests from other threads
  // reach the window.
  object->Dialog.store(dialog);
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Property_0", 0);
  WCHAR cancel[64] = {};
  if (table && Ui_GetDisplayString(table->Rows, "Cancel", cancel, 64) && cancel[0])
    SetDlgItemTextW(dialog, IDCANCEL, cancel);
}

INT_PTR CALLBACK WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = reinterpret_cast<WaitDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog, reinterpret_cast<WaitDialog*>(lParam));
      return TRUE;
    case WM_SHOWWINDOW:
      // Played from the first to the last frame, over and over.
      if (wParam && object && object->Animation.load())
        SendMessageW(object->Animation.load(), ACM_PLAY, static_cast<WPARAM>(-1),
                     MAKELPARAM(0, 0xFFFF));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL || !object) return FALSE;
      // The button goes grey so that one click is enough, but the dialog stays up. Cancelling is
      // only a flag that the waiting code has to ask for; the window ends with the last stop.
      EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
      object->Cancelled.store(1);
      return TRUE;
  }
  return FALSE;
}

DWORD WINAPI WaitDialogThread(LPVOID parameter) {
  auto* object = static_cast<WaitDialog*>(parameter);
  Ui_EnsureDialogTexts();
  // The window has to be created on this thread, since Windows delivers its messages to the
  // creating thread. It is modeless so that the loop below can watch the stop event as well.
  HWND dialog = CreateDialogParamW(Ui_GetDialogLibInstance(), MAKEINTRESOURCEW(BIDI_WAIT_TEMPLATE),
                                   nullptr, WaitDialogProc, reinterpret_cast<LPARAM>(object));
  if (dialog) {
    // No task-bar button; above the other windows.
    const LONG style = GetWindowLongW(dialog, GWL_EXSTYLE);
    SetWindowLongW(dialog, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    ShowWindow(dialog, SW_SHOW);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Set even when the dialog could not be created, as the starting thread waits for it without a
  // time limit.
  SetEvent(object->Ready);
  bool ending = false;
  while (Signed(object)) {
    // Each round sleeps up to 10 ms unless the stop comes, then empties the message queue. Without
    // a dialog the thread still waits here for its stop.
    if (WaitForSingleObject(object->Stop, kPumpMilliseconds) == WAIT_OBJECT_0) {
      // DestroyWindow works only on the thread that created the window, so the caller signals
      // instead of destroying it. The queue is emptied once more before the loop ends.
      if (dialog) DestroyWindow(dialog);
      ending = true;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (ending) break;
  }
  return 1;
}

}  // namespace

WaitDialog::~WaitDialog() {
  // The thread is ended before the signature is cleared and the memory goes, since its loop reads
  // both the signature and the stop event from the object.
  Bidi_WaitDialogTerm(this);
  std::memset(Signature, 0, sizeof Signature);
}

void Bidi_WaitDialogInit(WaitDialog* object, HANDLE printer, int messageId, int animationId) {
  if (!object) return;
  std::memcpy(object->Signature, kSignature, sizeof kSignature);
  WCHAR name[MAX_PATH] = {};
  if (printer) Ui_GetPrinterName(printer, name, MAX_PATH);
  Bidi_WaitDialogSetup(object, name, messageId, animationId);
}

void Bidi_WaitDialogSetup(WaitDialog* object, LPCWSTR caption, int messageId, int animationId) {
  if (!object) return;
  // The dialog takes its message now, before it is shown.
  Ui_EnsureDialogTexts();
  // Frees the texts of an earlier setup. On a fresh object both are null from the member
  // initialisers, so the first setup has nothing to free.
  delete[] object->Caption;
  delete[] object->Message;
  object->Caption = CopyText(caption ? caption : u"", MAX_PATH);
  object->Message = CopyText(MessageText(messageId), BIDI_WAIT_MESSAGE_CHARS);
  object->AnimationId = animationId;
  object->Owner = nullptr;
  // The handles are dropped without being closed, so setup belongs before the first start or after
  // the last stop.
  object->Thread = object->Ready = object->Stop = nullptr;
  object->Nesting = 0;
  object->Animation.store(nullptr);
  object->Dialog.store(nullptr);
  object->Cancelled.store(0);
}

void Bidi_WaitDialogStart(WaitDialog* object, HWND owner) {
  if (!object) return;
  if (object->Nesting != 0) {
    ++object->Nesting;
    return;
  }
  object->Owner = owner;
  // The events come first: the thread reads them from its start.
  object->Ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Both events are manual-reset and start unset, so a signal stays visible however late the other
  // thread looks.
  object->Stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (object->Ready && object->Stop)
    object->Thread = CreateThread(nullptr, 0, WaitDialogThread, object, 0, nullptr);
  if (object->Thread) {
    // Waiting here means that a message or cancel request made right after the start already finds
    // the window, if one could be created.
    WaitForSingleObject(object->Ready, INFINITE);
  } else {
    // Either an event or the thread failed. Whatever was made is closed again, and the null Thread
    // tells the stop that there is nothing to end.
    for (HANDLE* event : {&object->Ready, &object->Stop}) {
      if (*event) CloseHandle(*event);
      *event = nullptr;
    }
  }
  // Counted even when no thread runs, so that each start keeps its matching stop.
  ++object->Nesting;
}

void Bidi_WaitDialogStop(WaitDialog* object) {
  if (!object || object->Nesting == 0) return;
  // After two starts the first stop takes the count from 2 to 1 and returns; the second reaches 0
  // and ends the dialog.
  if (--object->Nesting > 0 || !object->Thread) return;
  SetEvent(object->Stop);
  // The handles may be closed only after the thread has ended, because it waits on the stop event
  // until then.
  WaitForSingleObject(object->Thread, INFINITE);
  object->Dialog.store(nullptr);
  object->Animation.store(nullptr);
  for (HANDLE* handle : {&object->Thread, &object->Ready, &object->Stop}) {
    CloseHandle(*handle);
    *handle = nullptr;
  }
  if (object->Owner) SetForegroundWindow(object->Owner);
  object->Owner = nullptr;
}

uint32_t Bidi_WaitDialogHandle(WaitDialog* object) {
  if (!object) return 0;
  std::lock_guard<std::mutex> lock(g_handleLock);
  // Asking again for the same object gives the same handle, so one release is enough.
  for (const auto& [handle, dialog] : g_handles)
    if (dialog == object) return handle;
  // Numbers run from 1 to 65535. With all of them held the search below would never end, so the
  // request is refused with 0.
  if (g_handles.size() + 1 >= kHandleLimit) return 0;
  do {
    // Counts on from the last number and goes from 65535 back to 1, leaving out 0, which stands
    // for no handle. Going round the range also puts off the reuse of a released number.
    g_lastHandle = g_lastHandle + 1 < kHandleLimit ? g_lastHandle + 1 : 1;
  } while (g_handles.count(g_lastHandle));
  g_handles.emplace(g_lastHandle, object);
  return g_lastHandle;
}

void Bidi_WaitDialogTerm(WaitDialog* object) {
  if (!object) return;
  // The handle goes first, so that a later request naming it finds nothing instead of an object
  // being taken down.
  ReleaseHandle(object);
  if (object->Nesting > 0) {
    // Nested starts are folded into one, so a single stop brings the count to 0 and ends the
    // thread.
    object->Nesting = 1;
    Bidi_WaitDialogStop(object);
  }
  delete[] object->Caption;
  delete[] object->Message;
  // Null texts let this run twice, as happens when the destructor follows an explicit call.
  object->Caption = object->Message = nullptr;
}

void Bidi_WaitDialogDelete(WaitDialog* object, unsigned flags) {
  if (!object) return;
  if (flags & 1)
    delete object;
  else
    Bidi_WaitDialogTerm(object);
}

DLLEXPORT int32_t WINAPI OperateWaitDialog(void* named, int32_t operation, int32_t value) {
  WaitDialog* object = Resolve(named);
  if (!object) return 0;
  switch (operation) {
    case BIDI_WAIT_SET_MESSAGE:
      SetMessage(object, value);
      return 1;
    case BIDI_WAIT_SHOW_MESSAGE:
      ShowMessage(object);
      return 1;
    case BIDI_WAIT_ENABLE_CANCEL:
      // Enabling the button again does not clear a cancel already noted; only a new setup resets
      // the flag.
      if (HWND dialog = object->Dialog.load())
        EnableWindow(GetDlgItem(dialog, IDCANCEL), value ? TRUE : FALSE);
      return 1;
    case BIDI_WAIT_STOP_WARN:
      // Stopping comes first so that, when this was the last start, the topmost dialog is gone
      // before the warning appears.
      Bidi_WaitDialogStop(object);
      Ui_MessageBoxPool(object->Owner, kWarningCaptionSlot, value, 0, MB_ICONWARNING, 0, 0);
      return 1;
    case BIDI_WAIT_CANCELLED:
      return object->Cancelled.load();
  }
  return 0;
}
