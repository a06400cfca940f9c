// A page with a hint panel and stop icons, run by a procedure that does
// what the pages do: its context in DWL_USER, the icon rectangles and the
// tooltip window at WM_INITDIALOG, and the owner drawing of the icons. The
// string pools, the hint table and the image library are set up around it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/state_root.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"

namespace framework_test {

// Controls of the fixture page.
inline constexpr int kPaperTypeCombo = 1000;
inline constexpr int kStapleCombo = 1012;
inline constexpr int kStapleStop = 1115;  // a stop-sign row
inline constexpr int kPunchInfo = 2536;   // an information-sign row
inline constexpr int kUserSettingText = 2229;
inline constexpr int kPreviewArea = 1123;

// A test calls MakePage() to get a live dialog, fills pool slots with SetHint() and activates them
// for a dialog with SetRowHints(). The library code then reads the same pools and tables while
// PageProc handles the page's messages.
class HintPageTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Ui_AllocHintPool();
    Ui_AllocConstraintMessagePool();
    Ui_AllocTooltipPool();
    Ui_AllocViewTipPool();
    // The table is dropped and allocated again, so that rows changed earlier do not carry over
    // into this test.
    Ui_FreeHintTable();
    Ui_AllocHintTable();
    ResetStopIcons();
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    // A failure here skips the test body, but TearDown still runs; that is why it checks page_ and
    // images_ before releasing them.
    ASSERT_NE(images_, nullptr);
    Ui_SetImageLibInstance(images_);
  }
  // The window goes first, because its procedure may still draw with the pools and the images. The
  // image instance is cleared before the library is unloaded, so no handle to an unloaded module
  // stays registered.
  void TearDown() override {
    if (page_) DestroyWindow(page_);
    Plat_ResetWindows();
    ResetStopIcons();
    Ui_FreeHintTable();
    Ui_FreeViewTipPool();
    Ui_FreeTooltipPool();
    Ui_FreeConstraintMessagePool();
    Ui_FreeHintPool();
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
    FrameworkTest::TearDown();
  }

  // The thread's stop-icon table back to its first state.
  static void ResetStopIcons() {
    // A ControlId of 0 ends the table. The ids themselves are kept; just the state that a page
    // leaves in the rows is cleared.
    for (UiKit_StopIconRow* row = UiKit_GetStopIconTable(); row->ControlId; ++row) {
      row->Rect = RECT{};
      row->Shown = 0;
      row->Flags = 0;
      row->ToolWindow = nullptr;
      row->Text[0] = 0;
    }
  }

  // A pool is one block of equal slots, so slot 3 starts 3 * UI_POOL_SLOT_CHARS characters in. The
  // text must be shorter than a slot: the length is not checked, and a longer one would run into
  // the next slot.
  static void SetSlot(HGLOBAL pool, int slot, const std::u16string& text) {
    auto* base = static_cast<WCHAR*>(GlobalLock(pool));
    ASSERT_NE(base, nullptr);
    WCHAR* at = base + static_cast<size_t>(slot) * UI_POOL_SLOT_CHARS;
    // Clearing the whole slot supplies the terminating zero, as the copy below brings just the
    // characters, and removes the rest of a longer earlier text.
    std::memset(at, 0, UI_POOL_SLOT_CHARS * sizeof(WCHAR));
    std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
    GlobalUnlock(pool);
  }
  static void SetHint(int slot, const std::u16string& text) {
    SetSlot(Ui_GetHintPool(), slot, text);
  }

  static UiKit_HintTableRow* Row(int dialogId) {
    // The search stops at the row whose DialogId is 0, so an unknown dialog gives null, which
    // SetRowHints() reports as a failure.
    for (UiKit_HintTableRow* row = UiKit_GetHintTable(); row->DialogId; ++row)
      if (row->DialogId == dialogId) return row;
    return nullptr;
  }
  // What a constraint pass leaves for a dialog: active with these slots.
  static void SetRowHints(int dialogId, std::initializer_list<int> slots) {
    UiKit_HintTableRow* row = Row(dialogId);
    ASSERT_NE(row, nullptr);
    auto* numbers = static_cast<uint32_t*>(GlobalLock(row->hSlots));
    ASSERT_NE(numbers, nullptr);
    row->Count = 0;
    // Count is both the write index and the final number of entries: slots {4, 7} store 4 and 7
    // and leave Count at 2. An empty list leaves the row active with no hints.
    for (int slot : slots) numbers[row->Count++] = static_cast<uint32_t>(slot);
    GlobalUnlock(row->hSlots);
    row->Active = 1;
  }
  static void ClearRowHints() {
    // The slot numbers stay in their blocks; a Count of 0 is what takes them out of use.
    for (UiKit_HintTableRow* row = UiKit_GetHintTable(); row->DialogId; ++row) {
      row->Active = 0;
      row->Count = 0;
    }
  }

  // The system calls this through a plain function pointer, so it is static and has no fixture
  // object. That is also why dialogTip_ is a static member.
  static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
      case WM_INITDIALOG:
        // lParam is the sheet context that MakePage() passes at creation. It is stored before the
        // calls below, so code that gets just the window can already find it.
        SetWindowLongPtrW(page, DWL_USER, lParam);
        // The child controls already exist when WM_INITDIALOG arrives, so their rectangles can be
        // taken here.
        StoreStopIconRectExp(page);
        dialogTip_ = CreateToolWnd(page);
        return TRUE;
      case WM_DRAWITEM: {
        // The hint icon has its own drawing routine. The other owner-drawn buttons, the preview
        // area included, go to the stop-icon routine with their control id.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == UI_HINT_ICON_CONTROL)
          UiKit_DrawHintIcon(page, item);
        else
          ReqDrawStopInfoIconExp(page, static_cast<int>(item->CtlID), item);
        return TRUE;
      }
    }
    return FALSE;
  }

  // A Finish-like page: two settings with their icons, the preview area and
  // the hint panel along the bottom.
  HWND MakePage() {
    // The first argument of each item is the standard window class atom: 0x0080 button, 0x0081
    // edit, 0x0082 static, 0x0085 combo box. Positions and sizes are in dialog units, so they
    // scale with the font set here.
    wm_test::DialogBuilder b(false, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, u"Finishing",
                             260, 150);
    b.Font(8, u"MS Shell Dlg");
    b.Item(0x0082, u"Paper Type:", 1001, WS_CHILD | WS_VISIBLE, 110, 10, 60, 8);
    b.Item(0x0085, u"", kPaperTypeCombo, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 110, 20, 110,
           80);
    b.Item(0x0082, u"Staple:", 1011, WS_CHILD | WS_VISIBLE, 110, 40, 60, 8);
    b.Item(0x0085, u"", kStapleCombo, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 110, 50, 110, 80);
    b.Item(0x0080, u"", kStapleStop, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 224, 50, 14, 14);
    b.Item(0x0082, u"Hole Punch:", 1013, WS_CHILD | WS_VISIBLE, 110, 70, 60, 8);
    b.Item(0x0085, u"", 1014, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 110, 80, 110, 80);
    b.Item(0x0080, u"", kPunchInfo, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 224, 81, 17, 11);
    b.Item(0x0080, u"", kPreviewArea, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 8, 10, 92, 82);
    b.Item(0x0081, u"", kUserSettingText, WS_CHILD | WS_VISIBLE | ES_READONLY, 8, 96, 92, 10);
    b.Item(0x0080, u"", UI_HINT_ICON_CONTROL, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 8, 112, 16, 16);
    b.Item(0x0081, u"", UI_HINT_EDIT_CONTROL,
           WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, 28, 110, 224, 34);
    // The builder moves into a member, so the template's memory stays valid through the creation
    // call and for as long as the fixture lives.
    template_ = std::move(b);
    // WM_INITDIALOG is handled inside this call. The tooltip window is therefore ready on return,
    // while page_ is still unset during the handling.
    page_ = CreateDialogIndirectParamW(nullptr, template_->Template(), nullptr, PageProc,
                                       reinterpret_cast<LPARAM>(context()));
    // This has to be an EXPECT, because an ASSERT returns without a value and MakePage() returns a
    // window.
    EXPECT_NE(page_, nullptr);
    // Adding a string does not select it, so the selection is set explicitly; otherwise the combo
    // box would have no current entry.
    if (HWND combo = GetDlgItem(page_, kPaperTypeCombo)) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Transparency"));
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
    if (HWND combo = GetDlgItem(page_, kStapleCombo)) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Off"));
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
    if (HWND combo = GetDlgItem(page_, 1014)) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Off"));
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
    return page_;
  }

  HWND Tip() const { return dialogTip_; }
  RECT RectOf(int id) const {
    RECT r{};
    UiKit_GetControlRectInDialog(page_, id, &r);
    return r;
  }
  std::u16string TextOf(int id) const {
    // The buffer is 8 characters larger than the panel's limit, so a text that runs slightly over
    // shows up in a comparison instead of being cut to fit.
    WCHAR text[UI_HINT_PANEL_CHARS + 8] = {};
    GetDlgItemTextW(page_, id, text, UI_HINT_PANEL_CHARS + 8);
    return text;
  }

  // Shared by all tests of the class and written at WM_INITDIALOG, so Tip() means something just
  // after MakePage().
  static inline HWND dialogTip_ = nullptr;
  HWND page_ = nullptr;
  HMODULE images_ = nullptr;
  std::optional<wm_test::DialogBuilder> template_;
};

// A rectangle as four values, to compare and print.
inline std::array<LONG, 4> Box(const RECT& r) {
  // RECT has no comparison operator, while std::array has one and gtest can print its elements.
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace framework_test
