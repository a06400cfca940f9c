// The wait dialog on its own thread: nested starts and stops, the owner it
// is centred over and gives the foreground back to, the operations the
// device library calls, and Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

namespace {

void SetSlot(int slot, const std::u16string& text) {
  auto* base = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
  ASSERT_NE(base, nullptr);
  WCHAR* at = base + static_cast<size_t>(slot) * UI_POOL_SLOT_CHARS;
  std::memset(at, 0, UI_POOL_SLOT_CHARS * sizeof(WCHAR));
  text.copy(at, UI_POOL_SLOT_CHARS - 1);
  GlobalUnlock(Ui_GetMessagePool());
}

std::u16string Text(HWND window) {
  WCHAR text[300] = {};
  GetWindowTextW(window, text, 300);
  return text;
}

POINT Centre(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class WaitDialogTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    ASSERT_NE(templates_, nullptr);
    ASSERT_NE(images_, nullptr);
    Ui_SetDialogLibInstance(templates_);
    Ui_SetImageLibInstance(images_);
    Ui_AllocMessagePool();
    SetSlot(BIDI_WAIT_MESSAGE, u"Asking the printer.");
    SetSlot(550, u"Waking the printer up.");
    SetSlot(7, u"Printer");
    SetSlot(153, u"The printer did not answer.");
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    owner_ = CreateWindowExW(0, u"STATIC", u"Owner", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    Plat_ClearMessageBoxes();
    if (owner_) DestroyWindow(owner_);
    if (printer_) ClosePrinter(printer_);
    Ui_FreeMessagePool();
    Ui_SetDialogLibInstance(nullptr);
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
    if (templates_) FreeLibrary(templates_);
    StateRootTest::TearDown();
  }
  void Init(WaitDialog* wait) {
    Bidi_WaitDialogInit(wait, printer_, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  }

  HMODULE templates_ = nullptr;
  HMODULE images_ = nullptr;
  HANDLE printer_ = nullptr;
  HWND owner_ = nullptr;
};

// Shown centred over its owner with the printer's name, the message and
// the animation playing; a second start only counts, the stop that ends
// the last start ends the dialog and gives the owner the foreground.
TEST_F(WaitDialogTest, nested_starts_keep_the_dialog_until_the_last_stop) {
  WaitDialog wait;
  Init(&wait);
  SetActiveWindow(nullptr);
  Bidi_WaitDialogStart(&wait, owner_);
  HWND dialog = wait.Dialog.load();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(Text(dialog), u"Office MFP");
  EXPECT_EQ(Text(GetDlgItem(dialog, BIDI_WAIT_TEXT)), u"Asking the printer.");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  HWND animation = GetDlgItem(dialog, BIDI_WAIT_ANIMATION_CONTROL);
  ASSERT_NE(animation, nullptr);
  EXPECT_TRUE(SendMessageW(animation, ACM_ISPLAYING, 0, 0));
  const POINT centre = Centre(dialog), ownerCentre = Centre(owner_);
  EXPECT_LE(std::abs(centre.x - ownerCentre.x), 1);
  EXPECT_LE(std::abs(centre.y - ownerCentre.y), 1);
  // With QUARTEN_KEEP_PICTURES naming a folder, a picture of the dialog.
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    HBITMAP client = Plat_CaptureWindow(dialog);
    HBITMAP framed = client ? Uishot_Frame(client, Text(dialog).c_str(), true) : nullptr;
    std::string error;
    if (framed) Uishot_WritePng(framed, std::string(keep) + "/wait-dialog.png", error);
    if (framed) DeleteObject(framed);
    if (client) DeleteObject(client);
  }

  Bidi_WaitDialogStart(&wait, nullptr);
  EXPECT_EQ(wait.Dialog.load(), dialog);
  Bidi_WaitDialogStop(&wait);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_NE(GetForegroundWindow(), owner_);
  Bidi_WaitDialogStop(&wait);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(wait.Dialog.load(), nullptr);
  EXPECT_EQ(wait.Thread, nullptr);
  EXPECT_EQ(GetForegroundWindow(), owner_);
  Bidi_WaitDialogStop(&wait);  // one stop too many does nothing

  // The object starts again.
  Bidi_WaitDialogStart(&wait, owner_);
  EXPECT_TRUE(IsWindow(wait.Dialog.load()));
  Bidi_WaitDialogStop(&wait);
}

// Without an owner the dialog stands in the middle of the desktop and no
// window gets the foreground at the end; destroying a started object ends
// the dialog however deep the starts.
TEST_F(WaitDialogTest, without_owner_and_destroyed_while_started) {
  HWND dialog = nullptr;
  SetActiveWindow(nullptr);
  {
    WaitDialog wait;
    Init(&wait);
    Bidi_WaitDialogStop(&wait);  // never started: nothing
    for (int i = 0; i < 3; ++i) Bidi_WaitDialogStart(&wait, nullptr);
    dialog = wait.Dialog.load();
    ASSERT_NE(dialog, nullptr);
    const POINT centre = Centre(dialog), desktop = Centre(GetDesktopWindow());
    EXPECT_LE(std::abs(centre.x - desktop.x), 1);
    EXPECT_LE(std::abs(centre.y - desktop.y), 1);
  }
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

// The operations the device library calls while it waits for the device:
// a new message (an empty one keeps the shown text), the stored message
// again, Cancel on and off, whether the user cancelled, and the end with a
// warning that no window owns once the dialog is gone.
TEST_F(WaitDialogTest, the_device_library_operates_the_dialog) {
  WaitDialog wait;
  Init(&wait);
  EXPECT_EQ(OperateWaitDialog(nullptr, BIDI_WAIT_CANCELLED, 0), 0);
  Bidi_WaitDialogStart(&wait, owner_);
  HWND dialog = wait.Dialog.load();
  ASSERT_NE(dialog, nullptr);
  HWND message = GetDlgItem(dialog, BIDI_WAIT_TEXT);
  HWND cancel = GetDlgItem(dialog, IDCANCEL);

  EXPECT_EQ(OperateWaitDialog(&wait, BIDI_WAIT_SET_MESSAGE, 550), 1);
  EXPECT_EQ(Text(message), u"Waking the printer up.");
  EXPECT_EQ(OperateWaitDialog(&wait, BIDI_WAIT_SET_MESSAGE, 551), 1);  // no text
  EXPECT_EQ(Text(message), u"Waking the printer up.");
  SetWindowTextW(message, u"");
  EXPECT_EQ(OperateWaitDialog(&wait, BIDI_WAIT_SHOW_MESSAGE, 0), 1);
  EXPECT_EQ(Text(message), u"Waking the printer up.");

  // Cancel pressed twice: the first press turns it off, the flag stays.
  EXPECT_EQ(OperateWaitDialog(&wait, BIDI_WAIT_CANCELLED, 0), 0);
  EXPECT_EQ(OperateWaitDialog(&wait, BIDI_WAIT_ENABLE_CANCEL, 1), 1);
  EXPECT_TRUE(IsWindowEnabled(cancel));
  EXPECT_TRUE(Plat_UserClick(cancel));
  EXPECT_FALSE(IsWindowEnabled(cancel));
  Plat_UserClick(cancel);
  EXPECT_EQ(OperateWaitDialog(&wait, BIDI_WAIT_CANCELLED, 0), 1);
  EXPECT_TRUE(IsWindow(dialog)) << "Cancel only tells";
  EXPECT_EQ(OperateWaitDialog(&wait, 9, 0), 0);

  EXPECT_EQ(OperateWaitDialog(&wait, BIDI_WAIT_STOP_WARN, 153), 1);
  EXPECT_FALSE(IsWindow(dialog));
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(std::u16string(box.caption), u"Printer");
  EXPECT_EQ(std::u16string(box.text), u"The printer did not answer.");
  EXPECT_NE(box.type & MB_ICONWARNING, 0u);
}

// The device-dependent library names the dialog by the 4-byte handle of its
// wait request: the handle reaches the same dialog as its address, stays
// the dialog's own while it lives, and names nothing once the dialog ends.
TEST_F(WaitDialogTest, a_wait_request_names_the_dialog_by_its_handle) {
  WaitDialog wait, other;
  Init(&wait);
  Init(&other);
  const uint32_t handle = Bidi_WaitDialogHandle(&wait);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(Bidi_WaitDialogHandle(&wait), handle);
  const uint32_t otherHandle = Bidi_WaitDialogHandle(&other);
  EXPECT_NE(otherHandle, 0u);
  EXPECT_NE(otherHandle, handle);
  EXPECT_EQ(Bidi_WaitDialogHandle(nullptr), 0u);

  Bidi_WaitDialogStart(&wait, owner_);
  HWND dialog = wait.Dialog.load();
  ASSERT_NE(dialog, nullptr);
  void* named = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
  EXPECT_EQ(OperateWaitDialog(named, BIDI_WAIT_SET_MESSAGE, 550), 1);
  EXPECT_EQ(Text(GetDlgItem(dialog, BIDI_WAIT_TEXT)), u"Waking the printer up.");
  EXPECT_EQ(OperateWaitDialog(named, BIDI_WAIT_ENABLE_CANCEL, 1), 1);
  EXPECT_TRUE(Plat_UserClick(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_EQ(OperateWaitDialog(named, BIDI_WAIT_CANCELLED, 0), 1);
  EXPECT_EQ(
      OperateWaitDialog(reinterpret_cast<void*>(uintptr_t{otherHandle}), BIDI_WAIT_CANCELLED, 0),
      0);

  Bidi_WaitDialogTerm(&wait);
  EXPECT_EQ(OperateWaitDialog(named, BIDI_WAIT_SET_MESSAGE, 550), 0) << "a handle let go";
  EXPECT_EQ(OperateWaitDialog(reinterpret_cast<void*>(uintptr_t{0xFFFF}), BIDI_WAIT_CANCELLED, 0),
            0);
}

}  // namespace
