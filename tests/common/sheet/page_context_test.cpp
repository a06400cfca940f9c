// The page context's accessors on a sheet record, on no context and on the
// stand-by context; the default settings of printer data; the control
// wrappers on real controls; the formatter of data texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "common/page_context.h"
#include "common/safe_format.h"
#include "common/sheet_record.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/test_printer.h"
#include "tools/sheet_session/sheet_session.h"

namespace {

using quarten_test::SheetSession;

// With no context the permission queries answer yes and the sheet counts as a job-settings one,
// while the record lookups give null. The printer handle is INVALID_HANDLE_VALUE and the session
// is not native; the stand-by record differs on both, with a null handle and a native session.
TEST(PageContext, null_context_answers_the_documented_values) {
  EXPECT_EQ(Ui_GetPrinterHandle(nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Ui_CanChangeSettings(nullptr), 1);
  EXPECT_EQ(Ui_CanChangeDeviceSettings(nullptr), 1);
  EXPECT_TRUE(Ui_IsJobSettingsSheet(nullptr));
  EXPECT_EQ(Ui_GetPrivateDevMode(nullptr), nullptr);
  EXPECT_EQ(Ui_GetPageState(nullptr), nullptr);
  EXPECT_EQ(Ui_IsNativeSession(nullptr), 0);
  EXPECT_EQ(Ui_GetHostItem419State(nullptr), 0);
  EXPECT_EQ(Ui_LoadDefaultDevOptions(nullptr), nullptr);
}

TEST(PageContext, accessors_reach_the_fields_of_the_sheet_record) {
  struct Case {
    int mode;
    int modeByte;
    bool jobSettings;
  };
  // Both document modes count as job settings; the defaults and printer modes do not, and of the
  // four only UDC_MODE_PRINTER gives a mode byte of 1.
  for (const Case& c :
       {Case{UDC_MODE_DOCUMENT, 0, true}, Case{UDC_MODE_ADVANCED_DOCUMENT, 0, true},
        Case{UDC_MODE_DOCUMENT_DEFAULTS, 0, false}, Case{UDC_MODE_PRINTER, 1, false}}) {
    SCOPED_TRACE(c.mode);
    SheetSession sheet(reinterpret_cast<HANDLE>(0x1234), c.mode);
    const void* context = sheet.context();
    EXPECT_EQ(Ui_GetSessionModeByte(context), c.modeByte);
    EXPECT_EQ(Ui_IsJobSettingsSheet(context) != 0, c.jobSettings);
    EXPECT_EQ(Ui_IsNativeSession(context), 1);
    EXPECT_EQ(Ui_GetPrinterHandle(context), reinterpret_cast<HANDLE>(0x1234));
    // Addresses are compared, not contents: the accessors must lead to the sheet's own records,
    // and one that handed out an equal copy would fail.
    EXPECT_EQ(Ui_GetPrivateDevMode(context), &sheet.settings());
    EXPECT_EQ(Ui_GetDeviceSettings(context), &sheet.options());
    EXPECT_EQ(Ui_GetPageState(context), &sheet.state());
    EXPECT_EQ(Ui_GetHostItem419State(context), 1);
  }
}

// The snapshot is taken at the moment of opening: it holds 4 copies, stays at 4 when the settings
// move to 5 and the popup closes, and becomes 5 at the next opening.
TEST(PageContext, popup_open_takes_the_snapshot_and_closing_keeps_it) {
  SheetSession sheet;
  const void* context = sheet.context();
  sheet.settings().nCopies = 4;
  Ui_SetPopupOpen(context, 1);
  EXPECT_EQ(Ui_IsPopupOpen(context), 1);
  EXPECT_EQ(Ui_GetPreviewSnapshot(context)->nCopies, 4);
  sheet.settings().nCopies = 5;
  Ui_SetPopupOpen(context, 0);
  EXPECT_EQ(Ui_GetPreviewSnapshot(context)->nCopies, 4);
  Ui_SetPopupOpen(context, 1);
  EXPECT_EQ(Ui_GetPreviewSnapshot(context)->nCopies, 5);
}

class StandByTest : public wm_test::WindowTest {};

// host_ has no page context attached, yet the lookup gives a record instead of null. That record
// has page state but no settings, options or printer, so callers must still check those pointers.
TEST_F(StandByTest, a_window_without_a_context_gets_this_threads_stand_by_record) {
  const void* context = Ui_GetPageContext(host_);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(Ui_GetPrivateDevMode(context), nullptr);
  EXPECT_EQ(Ui_GetPrinterHandle(context), nullptr);
  EXPECT_EQ(Ui_GetDeviceSettings(context), nullptr);
  EXPECT_TRUE(Ui_IsJobSettingsSheet(context));
  EXPECT_EQ(Ui_IsNativeSession(context), 1);
  Ui_PageState* state = Ui_GetPageState(context);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->nExcelJobCtrl, 0u);
  // Another thread's stand-by record is its own.
  Ui_PageState* other = nullptr;
  // The join makes sure that other is written before the comparison. The other thread has ended by
  // then, so its pointer is compared and not followed.
  std::thread([&] { other = Ui_GetPageState(Ui_GetPageContext(host_)); }).join();
  EXPECT_NE(other, state);
}

class DefaultsTest : public quarten_test::StateRootTest {};

TEST_F(DefaultsTest, default_settings_of_printer_data_are_taken_only_at_their_exact_size) {
  HANDLE handle = quarten_test::OpenTestPrinter({.name = u"Defaults"});
  ASSERT_NE(handle, nullptr);
  for (const size_t bytes : {sizeof(OEMDEV) - 1, sizeof(OEMDEV) + 1, sizeof(OEMDEV)}) {
    SCOPED_TRACE(bytes);
    std::vector<BYTE> value(bytes, 0x11);
    ASSERT_EQ(SetPrinterDataW(handle, const_cast<LPWSTR>(u"DefaultOEMDEV"), REG_BINARY,
                              value.data(), static_cast<DWORD>(bytes)),
              static_cast<DWORD>(ERROR_SUCCESS));
    auto read = std::make_unique<OEMDEV>();
    // A zeroed buffer shows whether the reader wrote to it: byte 0 must be 0x11 after the exact
    // size and still 0 after a refused one.
    std::memset(read.get(), 0, sizeof *read);
    const bool exact = bytes == sizeof(OEMDEV);
    EXPECT_EQ(Ui_ReadDefaultOemDevMode(handle, read.get()), exact ? 1 : 0);
    EXPECT_EQ(reinterpret_cast<BYTE*>(read.get())[0], exact ? 0x11 : 0);
  }
  // A device-option block of another size gives the built-in default.
  SheetSession sheet(handle);
  // One byte short and filled with 0x22, so a first byte of 0x22 in the result would mean the
  // stored block was used despite its size.
  std::vector<BYTE> shortBlock(sizeof(DMode_DeviceOptionBlock) - 1, 0x22);
  SetPrinterDataW(handle, const_cast<LPWSTR>(u"DefaultDevOption"), REG_BINARY, shortBlock.data(),
                  static_cast<DWORD>(shortBlock.size()));
  DMode_DeviceOptionBlock* block = Ui_LoadDefaultDevOptions(sheet.context());
  ASSERT_NE(block, nullptr);
  EXPECT_NE(reinterpret_cast<BYTE*>(block)[0], 0x22);
  ClosePrinter(handle);
}

class WrapperTest : public wm_test::WindowTest {};

// Counts UDM_SETBASE reaching the up-down control.
int g_setBase = 0;
WNDPROC g_upDownProc = nullptr;
LRESULT CALLBACK CountingUpDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UDM_SETBASE) ++g_setBase;
  return CallWindowProcW(g_upDownProc, hwnd, message, wParam, lParam);
}

TEST_F(WrapperTest, up_down_position_base_and_enable_of_hidden_controls) {
  HWND upDown = Control(UPDOWN_CLASSW, 0, 10);
  Control(u"EDIT", 0, 11);
  g_setBase = 0;
  g_upDownProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(upDown, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingUpDown)));
  // The range reaches below zero so that -1 is a valid position. Reading it back gives 65535, the
  // unsigned word 0xFFFF, while setting the next position returns the previous one with its sign.
  Ui_UpDownSetRange(host_, 10, 10, -10);
  Ui_UpDownSetPos(host_, 10, -1);
  EXPECT_EQ(Ui_UpDownGetPos(host_, 10), 65535);
  EXPECT_EQ(Ui_UpDownSetPos(host_, 10, 3), -1);
  Ui_UpDownSetBase(host_, 10, 10);  // already decimal
  EXPECT_EQ(g_setBase, 0);
  Ui_UpDownSetBase(host_, 10, 16);
  EXPECT_EQ(g_setBase, 1);

  HWND edit = GetDlgItem(host_, 11);
  ShowWindow(edit, SW_HIDE);
  // Asked to enable a hidden control, the wrapper leaves it hidden and disabled; the same call
  // enables it once it is shown. Disabling a shown control does not hide it.
  Ui_EnableControl(host_, 11, TRUE);
  EXPECT_FALSE(IsWindowVisible(edit));
  EXPECT_FALSE(IsWindowEnabled(edit));
  ShowWindow(edit, SW_SHOW);
  Ui_EnableControl(host_, 11, TRUE);
  EXPECT_TRUE(IsWindowEnabled(edit));
  Ui_EnableControl(host_, 11, FALSE);
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_FALSE(IsWindowEnabled(edit));
  // Inside a dialog not shown yet (a page at its first refresh) a control
  // of its own shown is enabled, and stays shown.
  ShowWindow(host_, SW_HIDE);
  Ui_EnableControl(host_, 11, TRUE);
  EXPECT_TRUE(IsWindowEnabled(edit));
  // The style bit is read because IsWindowVisible also needs the parents to be visible and would
  // answer false while host_ is hidden.
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(host_, SW_SHOW);
  // A control the dialog lacks: nothing happens, the wrappers answer 0.
  Ui_EnableControl(host_, 99, TRUE);
  EXPECT_EQ(Ui_ComboGetCount(host_, 99), 0);
}

// The control's own text is the format: the two %d take 3 and 7, %% becomes one percent sign, and
// %s and %n come out as written.
TEST_F(WrapperTest, control_text_used_as_format_fills_only_integer_conversions) {
  HWND label = Control(u"STATIC", 0, 12, u"%d of %d %s%n %%");
  Ui_FormatControlText(host_, 12, 3, 7);
  EXPECT_EQ(Text(label), u"3 of 7 %s%n %");
}

TEST(SafeFormat, conversions_are_filled_in_order_only_when_they_match) {
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  };
  // The arguments are 42 and -7 in each row. A conversion that is not filled uses up no argument,
  // so the %d after %s still gets 42. In hexadecimal 42 is 2a and -7 is its 32-bit pattern
  // FFFFFFF9.
  const Case cases[] = {
      {u"( %d )", u"( 42 )"},
      {u"%s and %d", u"%s and 42"},    // a text conversion does not take a number
      {u"%d %d %d", u"42 -7 %d"},      // the third has no argument
      {u"%5d %ld %p", u"%5d %ld %p"},  // widths and lengths are literal
      {u"%x/%X %%", u"2a/FFFFFFF9 %"},
      {u"100%", u"100%"},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    Ui_SafeFormat(out, 64, c.format, {Ui_FormatArg::Int(42), Ui_FormatArg::Int(-7)});
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  WCHAR small[4];
  // Four places hold three characters and the terminator. The answer is the 3 characters written,
  // not the 6 that the whole number needs, which snprintf would return.
  EXPECT_EQ(Ui_SafeFormat(small, 4, u"%d", {Ui_FormatArg::Int(123456)}), 3);
  EXPECT_EQ(std::u16string(small), u"123");
}

}  // namespace
