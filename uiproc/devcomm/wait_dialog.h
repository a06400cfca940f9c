// The wait dialog: while the driver waits for the device, a small dialog
// with an animation and a message tells the user that it is busy. It runs
// on a thread of its own, the only worker thread of the library, so that
// the calling thread can block in the device calls while the dialog keeps
// painting and its Cancel keeps answering. The caller keeps a WaitDialog
// on its stack, starts and stops it around the device work (starts nest),
// and may change the message, enable Cancel and ask whether the user
// cancelled; the device-dependent library does the same through
// OperateWaitDialog while it waits for a sleeping device.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win_types.h"

// What every user shows: message 543 of the message pool and the
// animation of the image-and-string library.
#define BIDI_WAIT_MESSAGE 543
#define BIDI_WAIT_ANIMATION 11141
// The dialog template and its controls.
#define BIDI_WAIT_TEMPLATE 211
#define BIDI_WAIT_PICTURE 3166  // where the animation stands
#define BIDI_WAIT_TEXT 3167
#define BIDI_WAIT_ANIMATION_CONTROL 12345
#define BIDI_WAIT_MESSAGE_CHARS 290

// Operations of OperateWaitDialog.
#define BIDI_WAIT_SET_MESSAGE 1    // value: a message id; an empty text keeps the shown one
#define BIDI_WAIT_SHOW_MESSAGE 2   // shows the stored message again
#define BIDI_WAIT_ENABLE_CANCEL 3  // value: nonzero enables Cancel
#define BIDI_WAIT_STOP_WARN 4      // ends one start, then a warning with message value
#define BIDI_WAIT_CANCELLED 5      // answers whether the user cancelled

struct WaitDialog {
  WaitDialog() = default;
  WaitDialog(const WaitDialog&) = delete;
  WaitDialog& operator=(const WaitDialog&) = delete;
  // Runs Bidi_WaitDialogTerm: a started dialog ends however deep the starts.
  virtual ~WaitDialog();

  char Signature[4] = {};  // "ZLWD" while alive: the dialog thread runs only while intact
  WCHAR* Caption = nullptr;
  WCHAR* Message = nullptr;  // up to BIDI_WAIT_MESSAGE_CHARS
  int32_t AnimationId = 0;
  HWND Owner = nullptr;  // centred over; gets the foreground back
  HANDLE Thread = nullptr;
  HANDLE Ready = nullptr;  // set by the thread once the dialog shows
  HANDLE Stop = nullptr;   // set by the caller to end the dialog
  int32_t Nesting = 0;     // starts not yet stopped; the caller's thread only
  std::atomic<HWND> Animation{nullptr};
  std::atomic<HWND> Dialog{nullptr};
  std::atomic<int32_t> Cancelled{0};  // written by the dialog thread
};

// Signs the object and takes the printer's name as its caption, then
// Bidi_WaitDialogSetup.
void Bidi_WaitDialogInit(WaitDialog* object, HANDLE printer, int messageId, int animationId);
// Copies the caption, loads the text of the message id, stores the
// animation id and clears owner, handles, count, windows and the cancelled
// flag.
void Bidi_WaitDialogSetup(WaitDialog* object, LPCWSTR caption, int messageId, int animationId);
// Shows the dialog, centred over owner (or the desktop), on its own thread
// and returns once it shows; a nested start only counts. Without a thread
// nothing shows, but the start still counts.
void Bidi_WaitDialogStart(WaitDialog* object, HWND owner);
// Ends one start; the last ends the dialog and the thread and gives the
// owner the foreground. Nothing without a start.
void Bidi_WaitDialogStop(WaitDialog* object);
// Ends the dialog however deep the starts and frees the texts.
void Bidi_WaitDialogTerm(WaitDialog* object);
// Bidi_WaitDialogTerm; with bit 0 of flags the object (made with new) is
// deleted as well.
void Bidi_WaitDialogDelete(WaitDialog* object, unsigned flags);

// The 4-byte handle that names the dialog in a wait request
// (Bdc_WaitRequest), where a pointer does not fit: nonzero, and good until
// Bidi_WaitDialogTerm; the device-dependent library hands it back to
// OperateWaitDialog in place of the object.
uint32_t Bidi_WaitDialogHandle(WaitDialog* object);

// The operations above on a wait dialog, named by its address or by its
// handle; 0 for a null object, a handle no longer held, or another
// operation.
DLLEXPORT int32_t WINAPI OperateWaitDialog(void* object, int32_t operation, int32_t value);
typedef int32_t(WINAPI* PFN_OperateWaitDialog)(void* object, int32_t operation, int32_t value);

// A started wait dialog for the length of a scope: message 543 and the
// animation, over owner.
class Bidi_WaitScope {
 public:
  Bidi_WaitScope(HANDLE printer, HWND owner) {
    Bidi_WaitDialogInit(&dialog_, printer, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
    Bidi_WaitDialogStart(&dialog_, owner);
  }
  ~Bidi_WaitScope() { Stop(); }
  Bidi_WaitScope(const Bidi_WaitScope&) = delete;
  Bidi_WaitScope& operator=(const Bidi_WaitScope&) = delete;
  // Ends the dialog before the scope does (for a message after it).
  void Stop() {
    if (started_) Bidi_WaitDialogStop(&dialog_);
    started_ = false;
  }
  WaitDialog* get() { return &dialog_; }

 private:
  WaitDialog dialog_;
  bool started_ = true;
};
