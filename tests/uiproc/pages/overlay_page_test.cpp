// The Overlay page in a real property sheet on the shipped model, with the
// printer's built-in watermarks registered and form files on the test's
// drive: the watermark switch, list and selection, copy protection and its
// password-copy mode, header and footer fetched from the device once, the
// overlay selection checked when the page opens and when it is left, and
// Default. Pictures are kept when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/kpd_reader.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/user_registry.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "tests/support/item_canvas.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/devcomm/fixtures/device_link.h"
#include "tests/uiproc/pages/real_page_fixture.h"
#include "tests/uiproc/stores/overlay/form_fixture.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/overlay/device_overlays.h"
#include "uiproc/pages/overlay/overlay_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace pages_test {
namespace overlay_page_test {

using quarten_test::DeviceLink;

constexpr char16_t kPrinterName[] = u"Office MFP";

std::u16string Title(const Tab_WatermarkRecord& w) {
  std::u16string out;
  for (size_t i = 0; i < 32; ++i) {
    WCHAR c;
    std::memcpy(&c, reinterpret_cast<const BYTE*>(w.szWmkTitle) + i * 2, 2);
    if (!c) break;
    out.push_back(c);
  }
  return out;
}

class OverlayPageTest : public RealPageTest {
 protected:
  void SetUp() override {
    RealPageTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    Cfg_SetMakerName(form_test::kMaker);
    ASSERT_TRUE(Prc_RegDefWMarkW(kPrinterName));
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    ASSERT_NE(images_, nullptr);
    Ui_SetImageLibInstance(images_);
    ui_ = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
    ASSERT_NE(ui_, nullptr);
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), TAB_OVL_MSG_CAPTION, u"Overlay");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), TAB_OVL_MSG_NO_FORM, u"Register a form.");
    session_ = &NewSession(printer_);
  }
  void TearDown() override {
    UiKit_FreeEditFieldDescs();
    if (sheet) DestroyWindow(sheet);
    sheet = nullptr;
    Plat_ClearMessageBoxes();
    Plat_ResetFileControls();
    RealPageTest::TearDown();
    if (ui_) FreeLibrary(ui_);
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
    if (printer_) ClosePrinter(printer_);
  }

  // The page in front of the fixture's Basics page, so that it can be left.
  HWND Open() {
    HWND shown = OpenPages(*session_, {{204, Prc_DocWOProc}, {200, FixtureBasicsProc}});
    Plat_PumpMessages();
    return shown;
  }
  bool Leave() {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    Plat_PumpMessages();
    return CurrentPage(sheet) != page;
  }
  void Close() {
    DestroyWindow(sheet);
    sheet = nullptr;
  }
  OEMDEV& Settings() { return session_->settings(); }
  Ui_PageState& State() { return session_->state(); }
  HWND Control(int id) const { return GetDlgItem(page, id); }
  RECT Rect(int id) const {
    RECT r = {};
    GetWindowRect(Control(id), &r);
    return r;
  }
  int Rows(int id) const {
    return static_cast<int>(SendDlgItemMessageW(page, id, LB_GETCOUNT, 0, 0));
  }
  int Selection(int id) const {
    return static_cast<int>(SendDlgItemMessageW(page, id, LB_GETCURSEL, 0, 0));
  }
  void Click(int id) { ASSERT_TRUE(Plat_UserClick(Control(id))) << id; }
  void Pick(int id, int row) { ASSERT_TRUE(Plat_UserSelect(Control(id), row)) << id; }
  // Chooses the overlay switch row of value.
  void PickSwitch(int value) {
    const int row = ComboRowOf(TAB_OVL_SWITCH, value);
    ASSERT_GE(row, 0) << "no switch row of value " << value;
    Pick(TAB_OVL_SWITCH, row);
  }
  std::u16string Text(int id) const {
    WCHAR text[512] = {};
    GetDlgItemTextW(page, id, text, 512);
    return text;
  }
  void ShowAgain() {
    NMHDR active = {sheet, 0, static_cast<UINT>(PSN_SETACTIVE)};
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
  }
  // Writes and registers count form files.
  static void RegisterForms(int count) {
    std::vector<std::u16string> paths;
    for (int i = 0; i < count; ++i) {
      paths.push_back(form_test::In(
          u"C:\\Forms", (u"form" + quarten_test::W(std::to_string(i)) + u".zfo").c_str()));
      form_test::WriteForm(paths.back());
    }
    Register(paths);
  }

  // Picks a row of a drop list whose choice may open a popup; act runs
  // inside the popup. The popups seen.
  std::vector<HWND> PickWithPopup(int id, int row, std::function<void(HWND)> act) {
    return RunPopupOn([&] { return Plat_UserSelect(Control(id), row); }, std::move(act));
  }
  int ComboRowOf(int id, int32_t value) const {
    const auto count = static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const auto* row = reinterpret_cast<const Cfg_OptionRow*>(
          SendDlgItemMessageW(page, id, CB_GETITEMDATA, i, 0));
      if (row && row->Value == value) return i;
    }
    return -1;
  }

  // Stores the form files as the user's registered list, in place of
  // whatever an earlier case registered.
  static void Register(const std::vector<std::u16string>& paths) {
    std::u16string path;
    Cfg_BuildPrinterKeyPath(form_test::kMaker, form_test::kDriver, form_test::kPrinter, &path);
    HKEY key = nullptr;
    ASSERT_EQ(Cfg_OpenUserRegKey(TRUE, path.c_str(), &key), ERROR_SUCCESS);
    for (int i = 1; i <= 8; ++i)
      RegDeleteValueW(key, (u"Form" + quarten_test::W(std::to_string(i))).c_str());
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::u16string name = u"Form" + quarten_test::W(std::to_string(i + 1));
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(paths[i].c_str()),
                     static_cast<DWORD>((paths[i].size() + 1) * 2));
    }
    const DWORD count = static_cast<DWORD>(paths.size()), shared = 0;
    RegSetValueExW(key, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
    RegSetValueExW(key, u"SharedFormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shared),
                   4);
    RegCloseKey(key);
  }

  HANDLE printer_ = nullptr;
  HMODULE images_ = nullptr;
  HMODULE ui_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
};

// ---- the frame on the shipped model ----

TEST_F(OverlayPageTest, shipped_model_shows_watermarks_and_places_copy_protect_button) {
  ASSERT_EQ(config_->CopyProtect, 1);
  ASSERT_EQ(config_->Overlay_DlgType, TAB_OVL_KIND_FILES_AND_DEVICE);
  ASSERT_NE(Open(), nullptr);
  // Copy protection without modes: no mode list, and the setting button
  // right under the check box, at its left edge.
  EXPECT_FALSE(Visible(page, TAB_OVL_COPY_GUARD));
  const RECT box = Rect(TAB_OVL_COPY_PROTECT), button = Rect(TAB_OVL_COPY_PROTECT_SETTING);
  EXPECT_EQ(button.left, box.left);
  EXPECT_EQ(button.top, box.bottom + 5);
  // Kind 2: the overlay switch, not the overlay check boxes.
  EXPECT_TRUE(Visible(page, TAB_OVL_SWITCH));
  EXPECT_FALSE(Visible(page, TAB_OVL_OVERLAY));
  EXPECT_FALSE(Visible(page, TAB_OVL_CREATE_FORM));
  // The six built-in watermarks, waiting for the switch.
  EXPECT_EQ(Rows(TAB_OVL_WATERMARK_LIST), 6);
  EXPECT_FALSE(Checked(page, TAB_OVL_WATERMARK));
  EXPECT_FALSE(Enabled(page, TAB_OVL_WATERMARK_LIST));
  EXPECT_FALSE(Enabled(page, TAB_OVL_WATERMARK_EDIT));
  EXPECT_FALSE(Enabled(page, TAB_OVL_COPY_PROTECT_SETTING));
  EXPECT_FALSE(Enabled(page, TAB_OVL_HEADER_FOOTER_LIST));
  EXPECT_TRUE(Picture(page, "overlay_defaults"));
}

TEST_F(OverlayPageTest, watermark_switch_and_rows_store_the_chosen_watermark) {
  ASSERT_NE(Open(), nullptr);
  Click(TAB_OVL_WATERMARK);
  EXPECT_EQ(Settings().bWmk, 1);
  EXPECT_EQ(Settings().wWmkListPos, 0);
  EXPECT_EQ(Title(Settings().WmkInfo), Title(State().pSharedWatermarks[0]));
  EXPECT_TRUE(Enabled(page, TAB_OVL_WATERMARK_LIST));
  EXPECT_EQ(ChangedFrom(sheet).size(), 1u);
  Pick(TAB_OVL_WATERMARK_LIST, 2);
  EXPECT_EQ(Settings().wWmkListPos, 2);
  EXPECT_EQ(std::memcmp(&Settings().WmkInfo, &State().pSharedWatermarks[2], 449), 0);
  EXPECT_EQ(Selection(TAB_OVL_WATERMARK_LIST), 2);
  // Cleared again: the chosen watermark stays for the next time.
  Click(TAB_OVL_WATERMARK);
  EXPECT_EQ(Settings().bWmk, 0);
  EXPECT_EQ(Settings().wWmkListPos, 2);
  Click(TAB_OVL_WATERMARK);
  Pick(TAB_OVL_WATERMARK_LIST, 1);
  EXPECT_TRUE(Picture(page, "overlay_watermark_on"));
}

// A stored watermark shows on opening: its row selected, the box ticked
// and the list open to change it.
TEST_F(OverlayPageTest, the_stored_watermark_is_selected_when_the_page_opens) {
  ASSERT_NE(Open(), nullptr);
  const Tab_WatermarkRecord row = State().pSharedWatermarks[4];
  Close();
  Settings().bWmk = 1;
  Settings().wWmkListPos = 4;
  Settings().WmkInfo = row;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Rows(TAB_OVL_WATERMARK_LIST), 6);
  EXPECT_EQ(Selection(TAB_OVL_WATERMARK_LIST), 4);
  EXPECT_TRUE(Checked(page, TAB_OVL_WATERMARK));
  EXPECT_TRUE(Enabled(page, TAB_OVL_WATERMARK_LIST));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  EXPECT_TRUE(Picture(page, "overlay_stored_watermark"));
}

// A watermark deleted behind the settings' back: the position falls back to
// the first row, and a stale copy of a row's watermark is brought up to
// date, each a change the sheet hears of.
TEST_F(OverlayPageTest, stale_watermark_position_and_copy_are_brought_back_to_the_list) {
  struct Case {
    const char* name;
    WORD position;
    bool staleCopy;
    WORD expected;
  };
  const Case cases[] = {
      {"beyond the rows", 9, false, 0},
      {"stale copy of row 3", 3, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Open(), nullptr);
    const Tab_WatermarkRecord row0 = State().pSharedWatermarks[0];
    const Tab_WatermarkRecord rowN = State().pSharedWatermarks[c.expected];
    Close();
    Settings().wWmkListPos = c.position;
    Settings().WmkInfo = c.staleCopy ? row0 : rowN;
    if (c.staleCopy) Settings().WmkInfo.szWmkStr[0] = u'#';
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Settings().wWmkListPos, c.expected);
    EXPECT_EQ(std::memcmp(&Settings().WmkInfo, &rowN, 449), 0);
    Close();
  }
}

TEST_F(OverlayPageTest, stale_watermark_position_marks_the_sheet_changed) {
  ASSERT_NE(Open(), nullptr);
  ForgetChanged(sheet);
  Settings().wWmkListPos = 7;
  NMHDR active = {sheet, 0, static_cast<UINT>(PSN_SETACTIVE)};
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
  EXPECT_EQ(Settings().wWmkListPos, 0);
  EXPECT_FALSE(ChangedFrom(sheet).empty());
}

// ---- the overlay selection ----

TEST_F(OverlayPageTest, create_and_share_without_a_writable_folder_reads_back_as_create) {
  Settings().nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_CREATE_SHARE;
  // No form chosen, so that the check of the chosen form changes nothing.
  Settings().bOverlay = 0;
  Settings().nFormListPos = -1;
  session_->options().szSharedFolder[0] = 0;
  Settings().WmkInfo = Tab_DefaultWatermarks[0];
  sheet = OpenSheet(*session_, {{204, Prc_DocWOProc}, {200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(Settings().nOverlay_Switch_op, TAB_OVL_SWITCH_HOST_CREATE);
  EXPECT_TRUE(ChangedFrom(sheet).empty());
}

// Host print chosen on the page while no form file is registered (opened
// with host print and no form, the page switches the overlay off itself).
TEST_F(OverlayPageTest, host_print_needs_a_form_file_to_leave_the_page) {
  ASSERT_NE(Open(), nullptr);
  Settings().nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_PRINT;
  EXPECT_FALSE(Leave());
  EXPECT_EQ(Box(0),
            std::make_pair(std::u16string(u"Overlay"), std::u16string(u"Register a form.")));
  Close();
  Plat_ClearMessageBoxes();

  const std::u16string form = form_test::In(u"C:\\Forms", u"letter.zfo");
  form_test::WriteForm(form);
  Register({form});
  Settings().nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_PRINT;
  Settings().nFormListPos = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Leave());
  PLAT_MESSAGEBOX box = {};
  EXPECT_FALSE(Plat_GetMessageBox(0, &box));
}

// The selected form file is checked when the page opens: a missing value,
// a file that does not read as a form, or a shared-folder path while
// sharing is off resets the selection to the first form, or, with no form
// registered, switches the overlay off.
TEST_F(OverlayPageTest, a_selected_form_that_is_gone_resets_the_selection) {
  const std::u16string good = form_test::In(u"C:\\Forms", u"good.zfo");
  const std::u16string bad = form_test::In(u"C:\\Forms", u"bad.zfo");
  form_test::WriteForm(good);
  form_test::WriteFile(bad, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'r', 'm'});
  const std::u16string shared = u"\\\\server\\forms\\shared.zfo";
  struct Case {
    const char* name;
    std::vector<std::u16string> registered;
    int16_t position;
    int16_t expected;
    BYTE overlayAfter;
    BYTE switchAfter;
  };
  const Case cases[] = {
      {"kept", {good, good}, 1, 1, 1, 2},
      {"missing value", {good}, 3, 0, 1, 2},
      {"not a form", {good, bad}, 1, 0, 1, 2},
      {"shared path without sharing", {good, shared}, 1, 0, 1, 2},
      {"nothing registered", {}, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Register(c.registered);
    Settings().bOverlay = 1;
    Settings().nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_PRINT;
    Settings().nFormListPos = c.position;
    Settings().WmkInfo = Tab_DefaultWatermarks[0];
    sheet = OpenSheet(*session_, {{204, Prc_DocWOProc}, {200, FixtureBasicsProc}});
    ASSERT_NE(sheet, nullptr);
    page = CurrentPage(sheet);
    EXPECT_EQ(Settings().nFormListPos, c.expected);
    EXPECT_EQ(Settings().bOverlay, c.overlayAfter);
    EXPECT_EQ(Settings().nOverlay_Switch_op, c.switchAfter);
    EXPECT_EQ(ChangedFrom(sheet).empty(), c.position == c.expected);
    Close();
  }
}

// ---- Default ----

TEST_F(OverlayPageTest, default_restores_built_in_watermarks_in_the_list_only) {
  ASSERT_NE(Open(), nullptr);
  // The user edited a shared built-in watermark in this sheet.
  Tab_WatermarkRecord& edited = State().pSharedWatermarks[1];
  const WCHAR mark = u'#';
  std::memcpy(reinterpret_cast<BYTE*>(&edited) + offsetof(Tab_WatermarkRecord, szWmkStr), &mark, 2);
  Click(TAB_OVL_WATERMARK);
  Pick(TAB_OVL_WATERMARK_LIST, 1);
  Settings().nFormListPos2p = 3;
  Settings().bEnable2p = 1;
  Settings().DevOvlInfo.nDevOvlPages = 2;
  Click(TAB_OVL_DEFAULT);
  EXPECT_EQ(std::memcmp(&edited, &Tab_DefaultWatermarks[1], 449), 0);
  EXPECT_EQ(Settings().bWmk, 0);
  EXPECT_FALSE(Checked(page, TAB_OVL_WATERMARK));
  EXPECT_EQ(Settings().nFormListPos2p, 3);
  EXPECT_EQ(Settings().bEnable2p, 1);
  EXPECT_EQ(Settings().DevOvlInfo.nDevOvlPages, 2);
  // The printer's shared list still holds what it held.
  Tab_WatermarkRecord* stored = nullptr;
  ASSERT_EQ(Tab_ReadSharedWatermarks(printer_, &stored), 6u);
  EXPECT_EQ(std::memcmp(&stored[1], &Tab_DefaultWatermarks[1], 449), 0);
  LocalFree(stored);
}

// ---- copy protection ----

// Password copy needs a password as long as the password rule asks: a
// shorter one opens the copy-protect popup on its password field; Cancel
// there takes the mode back, OK keeps it.
TEST_F(OverlayPageTest, password_copy_without_a_password_asks_for_one) {
  config_->CopyProtect = 2;
  Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(file, nullptr);
  UiKit_LoadEditFieldDescs(file, config_);
  Kpd_CloseFile(file);
  ASSERT_NE(UiKit_FindEditFieldDesc(3174), nullptr);
  ASSERT_GT(UiKit_FindEditFieldDesc(3174)->MinLength, 0);
  Settings().bCopyProtect = 1;
  Settings().nCSE_CopyProtectOp = 1;
  Settings().nPassCopyPassLen = 0;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Visible(page, TAB_OVL_COPY_GUARD));
  const int passwordRow = ComboRowOf(TAB_OVL_COPY_GUARD, TAB_OVL_PASSWORD_COPY);
  ASSERT_GE(passwordRow, 0);
  struct Case {
    const char* name;
    INT_PTR answer;
    BYTE mode;
  };
  for (const Case& c : {Case{"cancel", IDCANCEL, 1}, Case{"ok", IDOK, TAB_OVL_PASSWORD_COPY}}) {
    SCOPED_TRACE(c.name);
    Settings().nCSE_CopyProtectOp = 1;
    Tab_OvlSetActive(page, reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER)));
    DWORD focus = 0;
    const auto popups = PickWithPopup(TAB_OVL_COPY_GUARD, passwordRow, [&](HWND dialog) {
      focus = State().bPasswordFocus;
      EndDialog(dialog, c.answer);
    });
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(focus, 1u);
    EXPECT_EQ(State().bPasswordFocus, 0u);
    EXPECT_EQ(Settings().nCSE_CopyProtectOp, c.mode);
    const int shown = ComboRowOf(TAB_OVL_COPY_GUARD, c.mode);
    EXPECT_EQ(SendDlgItemMessageW(page, TAB_OVL_COPY_GUARD, CB_GETCURSEL, 0, 0), shown);
  }
}

TEST_F(OverlayPageTest, a_user_without_permission_finds_the_settings_disabled) {
  (*session_)->MayChange = 0;
  Settings().bWmk = 1;
  Settings().bCopyProtect = 1;
  ASSERT_NE(Open(), nullptr);
  for (int id : {TAB_OVL_WATERMARK, TAB_OVL_WATERMARK_LIST, TAB_OVL_SWITCH, TAB_OVL_COPY_PROTECT,
                 TAB_OVL_DATE_TIME, TAB_OVL_HEADER_FOOTER, TAB_OVL_CROP_MARK, TAB_OVL_DEFAULT}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Enabled(page, id));
  }
}

// ---- header and footer ----

TEST_F(OverlayPageTest, header_footer_asks_the_device_once_per_sheet) {
  DeviceLink link;
  BYTE answer[XAPI_HEADER_FOOTER_BYTES] = {};
  State().pHeaderFooterAnswer = answer;
  State().cbHeaderFooterAnswer = sizeof answer;
  session_->options().nAutoAcquisition = 1;
  session_->options().byFixedAddress = 0;  // the printer's port
  ASSERT_NE(Open(), nullptr);
  Click(TAB_OVL_HEADER_FOOTER);
  EXPECT_EQ(Settings().bHeadFooter, 1);
  EXPECT_TRUE(Enabled(page, TAB_OVL_HEADER_FOOTER_LIST));
  EXPECT_TRUE(Enabled(page, TAB_OVL_HEADER_FOOTER_SETTING));
  Click(TAB_OVL_HEADER_FOOTER);
  Click(TAB_OVL_HEADER_FOOTER);
  EXPECT_EQ(link.Calls("XAPIGetDevicePermanentSetting"), 1);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(State().bHeaderFooterFetched, 1u);
  EXPECT_TRUE(Picture(page, "overlay_header_footer_on"));
  Close();
  State().pHeaderFooterAnswer = nullptr;
}

// Header/footer rows the device gave carry a "*" before their name.
TEST_F(OverlayPageTest, device_header_footer_rows_are_drawn_with_a_star) {
  ASSERT_NE(Open(), nullptr);
  auto draw = [&](const char16_t* name, BYTE fromDevice) {
    BYTE row[145] = {};
    const uint32_t size = sizeof row;
    std::memcpy(row, &size, 4);
    std::memcpy(row + 4, "HFE_DevSetting01", 16);
    std::memcpy(row + 48, name, std::char_traits<char16_t>::length(name) * 2);
    row[144] = fromDevice;
    quarten_test::ItemCanvas canvas(120, 16);
    canvas.item()->CtlID = TAB_OVL_HEADER_FOOTER_LIST;
    canvas.item()->hwndItem = Control(TAB_OVL_HEADER_FOOTER_LIST);
    canvas.item()->itemID = 0;
    canvas.item()->itemData = reinterpret_cast<ULONG_PTR>(row);
    SendMessageW(page, WM_DRAWITEM, TAB_OVL_HEADER_FOOTER_LIST,
                 reinterpret_cast<LPARAM>(canvas.item()));
    return canvas.Pixels();
  };
  const auto device = draw(u"Office", 1);
  EXPECT_EQ(device, draw(u"*Office", 0));
  EXPECT_NE(device, draw(u"Office", 0));
}

// ---- the form list and the device overlays ----

// A position past the rows falls back to the first row (none in an empty
// list) when the page is shown again, a change the sheet hears of.
TEST_F(OverlayPageTest, form_position_past_the_rows_falls_back_when_shown) {
  struct Case {
    const char* name;
    int forms;
    int16_t position;
    int16_t expected;
  };
  const Case cases[] = {
      {"five with three rows", 3, 5, 0},
      {"within the rows", 3, 2, 2},
      {"empty list", 0, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterForms(c.forms);
    Settings().bOverlay = 1;
    Settings().nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_PRINT;
    Settings().nFormListPos = 0;
    Settings().bEnable2p = 0;
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Rows(TAB_OVL_FORM_LIST), c.forms);
    ForgetChanged(sheet);
    Settings().nFormListPos = c.position;
    ShowAgain();
    EXPECT_EQ(Settings().nFormListPos, c.expected);
    EXPECT_EQ(Selection(TAB_OVL_FORM_LIST), c.expected);
    EXPECT_EQ(ChangedFrom(sheet).empty(), c.position == c.expected);
    Close();
  }
}

// The two-page layout lists label, form, label, form; when the form of
// the other pages is gone (none left for them since the page was opened:
// at opening, the check of the chosen forms takes the first one instead)
// it is switched off and the forms are listed one a row.
TEST_F(OverlayPageTest, two_page_layout_without_other_pages_form_is_switched_off) {
  struct Case {
    const char* name;
    int16_t otherPages;
    BYTE enable2p;
    int rows;
  };
  const Case cases[] = {
      {"both pages chosen", 2, 1, 4},
      {"other pages none", -1, 0, 3},
  };
  RegisterForms(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings().bOverlay = 1;
    Settings().nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_PRINT;
    Settings().bEnable2p = 1;
    Settings().nFormListPos = 1;
    Settings().nFormListPos2p = 2;
    ASSERT_NE(Open(), nullptr);
    Settings().nFormListPos2p = c.otherPages;
    ShowAgain();
    EXPECT_EQ(Settings().bEnable2p, c.enable2p);
    EXPECT_EQ(Rows(TAB_OVL_FORM_LIST), c.rows);
    if (c.enable2p) {
      EXPECT_NE(Text(TAB_OVL_FORM_TEXT).find(u"form2.zfo"), std::u16string::npos);
    } else {
      EXPECT_EQ(Selection(TAB_OVL_FORM_LIST), 1);
      EXPECT_EQ(Text(TAB_OVL_FORM_TEXT), u"");
    }
    Close();
  }
}

// Device print asks the printer for its overlays once per sheet, and only
// once it answered; the names then show in the text of the chosen ones.
TEST_F(OverlayPageTest, device_print_asks_the_printer_for_its_overlays_once) {
  std::vector<BYTE> buffer(XAPI_OVERLAY_LIST_BYTES);
  Xapi_OverlayList answer{};
  answer.nCount = 1;
  answer.Entries[0].nNumber = 7;
  answer.Entries[0].bInUse = 1;
  std::strcpy(answer.Entries[0].szName, "Logo");
  struct Case {
    const char* name;
    bool answers;
    int calls;
    DWORD fetched;
  };
  const Case cases[] = {
      {"printer answers", true, 1, 1},
      {"printer silent", false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceLink link;
    // A silent printer does not answer its configuration check.
    link.device().ConfigResult = c.answers ? 0 : 7;
    link.device().OverlayList.assign(reinterpret_cast<const BYTE*>(&answer),
                                     reinterpret_cast<const BYTE*>(&answer) + sizeof answer);
    State().pOverlayListAnswer = buffer.data();
    State().cbOverlayListAnswer = static_cast<DWORD>(buffer.size());
    State().bOverlayListFetched = 0;
    session_->options().nAutoAcquisition = 1;
    session_->options().byFixedAddress = 0;
    Settings().nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_CREATE;
    Settings().DevOvlInfo.bDevOvlSurfacePrint = 1;
    Settings().DevOvlInfo.DevOvlSurface.nDevOvlNo = 7;
    ASSERT_NE(Open(), nullptr);
    PickSwitch(3);
    EXPECT_EQ(Settings().nOverlay_Switch_op, 3);
    PickSwitch(TAB_OVL_SWITCH_HOST_CREATE);
    PickSwitch(3);
    EXPECT_EQ(link.Calls("XAPIConfigurationCheck"), c.calls);
    EXPECT_EQ(link.Calls("XAPIGetFileInfo"), c.answers ? 1 : 0);
    EXPECT_EQ(State().bOverlayListFetched, c.fetched);
    EXPECT_EQ(Text(TAB_OVL_FORM_TEXT).find(u"*Logo") != std::u16string::npos, c.answers);
    Close();
    State().pOverlayListAnswer = nullptr;
    State().cbOverlayListAnswer = 0;
  }
}

}  // namespace overlay_page_test
}  // namespace pages_test
