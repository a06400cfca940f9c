// The My Tab Setting popup over a Settings page in a real property sheet:
// the four switches as check boxes, which boxes can be changed, what OK
// and Cancel leave in the device settings and the sheet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/popups/mytab_setting_popup.h"

namespace pages_test {
namespace mytab_setting_popup_test {

constexpr int kBoxes[] = {TAB_MYTAB_SETTING_SHOW, TAB_MYTAB_SETTING_SHARE, TAB_MYTAB_SETTING_LOCK,
                          TAB_MYTAB_SETTING_GUIDE};

HWND g_settingsPage = nullptr;

// The Settings page as far as the popup needs it: it keeps its context.
INT_PTR CALLBACK SettingsFixtureProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    g_settingsPage = page;
    return TRUE;
  }
  return FALSE;
}

// What the user does in the popup, run once when it first waits.
struct Script {
  std::function<void(HWND)> act;
  bool done = false;
};
BOOL RunScript(HWND dialog, void* context) {
  auto* script = static_cast<Script*>(context);
  if (script->done) return FALSE;
  script->done = true;
  script->act(dialog);
  return TRUE;
}

std::vector<int> Checks(HWND dialog) {
  std::vector<int> checks;
  for (int id : kBoxes) checks.push_back(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
  return checks;
}
// Whether 863, 864 and 865 can be changed (862 always can).
std::vector<int> Enabled(HWND dialog) {
  std::vector<int> enabled;
  for (int id : {TAB_MYTAB_SETTING_SHARE, TAB_MYTAB_SETTING_LOCK, TAB_MYTAB_SETTING_GUIDE})
    enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0);
  return enabled;
}
void Click(HWND dialog, int id) {
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))) << id;
}

class MyTabSettingTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    sheet = OpenSheet(sheet_, {{208, SettingsFixtureProc}});
    ASSERT_NE(g_settingsPage, nullptr);
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Ui_ClearDispStringTexts();
    Ui_SetDialogLibInstance(nullptr);
    g_settingsPage = nullptr;
    PageTest::TearDown();
  }
  void Switches(int open, int share, int edit, int guide) {
    sheet_.options().MT_MngOpen = static_cast<BYTE>(open);
    sheet_.options().MT_MngShare = static_cast<BYTE>(share);
    sheet_.options().MT_MngEdit = static_cast<BYTE>(edit);
    sheet_.options().MT_MngGuide = static_cast<BYTE>(guide);
  }
  std::vector<int> SwitchValues() {
    const DMode_DeviceOptionBlock& d = sheet_.options();
    return {d.MT_MngOpen, d.MT_MngShare, d.MT_MngEdit, d.MT_MngGuide};
  }
  INT_PTR Open(std::function<void(HWND)> act) {
    Script script{std::move(act)};
    Plat_SetDialogIdleHandler(RunScript, &script);
    const INT_PTR result = Tab_OpenMyTabSetting(
        g_settingsPage,
        reinterpret_cast<const void*>(GetWindowLongPtrW(g_settingsPage, DWLP_USER)));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_TRUE(script.done);
    return result;
  }

  HWND sheet = nullptr;
};

// The boxes show the switches, 864 the inverse of MT_MngEdit; 863 and 864
// follow 862, and 865 needs 862 without 863 and 864.
TEST_F(MyTabSettingTest, boxes_show_the_switches_and_follow_the_enable_rule) {
  struct Case {
    std::vector<int> switches;  // open, share, edit, guide
    std::vector<int> checks;    // 862 to 865
    std::vector<int> enabled;   // 863, 864, 865
  } cases[] = {
      {{1, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 1}}, {{1, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 0}},
      {{1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 0}}, {{0, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 0}},
      {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.switches));
    Switches(c.switches[0], c.switches[1], c.switches[2], c.switches[3]);
    std::vector<int> checks, enabled;
    EXPECT_EQ(Open([&](HWND dialog) {
                checks = Checks(dialog);
                enabled = Enabled(dialog);
                Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(enabled, c.enabled);
  }
}

// Clicks re-run the rule; a greyed box keeps its state and OK stores it as
// it stands. OK tells the sheet, which enables Apply.
TEST_F(MyTabSettingTest, ok_stores_every_box_as_it_stands_and_enables_apply) {
  Switches(1, 0, 1, 1);
  std::vector<std::vector<int>> steps;
  EXPECT_EQ(Open([&](HWND dialog) {
              Click(dialog, TAB_MYTAB_SETTING_SHARE);
              steps.push_back(Enabled(dialog));
              Click(dialog, TAB_MYTAB_SETTING_SHARE);
              steps.push_back(Enabled(dialog));
              Click(dialog, TAB_MYTAB_SETTING_LOCK);
              steps.push_back(Enabled(dialog));
              Click(dialog, TAB_MYTAB_SETTING_SHOW);
              steps.push_back(Enabled(dialog));
              steps.push_back(Checks(dialog));
              Click(dialog, IDOK);
            }),
            IDOK);
  EXPECT_EQ(steps, (std::vector<std::vector<int>>{
                       {1, 1, 0}, {1, 1, 1}, {1, 1, 0}, {0, 0, 0}, {0, 0, 1, 1}}));
  // Not shown, not shared, editing forbidden, guide kept on.
  EXPECT_EQ(SwitchValues(), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{g_settingsPage}));
  EXPECT_TRUE(ApplyEnabled(sheet));
}

TEST_F(MyTabSettingTest, cancel_after_changes_leaves_everything_as_it_was) {
  Switches(1, 1, 0, 1);
  EXPECT_EQ(Open([&](HWND dialog) {
              // Each box while it can be changed.
              for (int id : {TAB_MYTAB_SETTING_SHARE, TAB_MYTAB_SETTING_LOCK,
                             TAB_MYTAB_SETTING_GUIDE, TAB_MYTAB_SETTING_SHOW})
                Click(dialog, id);
              EXPECT_EQ(Checks(dialog), (std::vector<int>{0, 0, 0, 0}));
              Click(dialog, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(SwitchValues(), (std::vector<int>{1, 1, 0, 1}));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  EXPECT_FALSE(ApplyEnabled(sheet));
}

// The texts come from the model's display strings of the popup; with
// QUARTEN_KEEP_PICTURES naming a folder a picture of it is kept there.
TEST_F(MyTabSettingTest, texts_come_from_the_display_strings) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_MyTab_Management", 0);
  ASSERT_NE(table, nullptr);
  const char16_t* texts[] = {u"My Tab Setting", u"Show My Tab", u"Share the arrangement",
                             u"Forbid editing", u"Show the guide"};
  auto label = [&](int row, const char16_t* text) {
    std::memcpy(table->Rows[row].Text, text,
                (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
  };
  for (int r = 0; r < 5; ++r) label(r, texts[r]);
  label(2, u"Share one arrangement");
  Switches(1, 0, 1, 1);
  std::vector<std::u16string> shown;
  bool pictured = false;
  Open([&](HWND dialog) {
    for (int id : {0, TAB_MYTAB_SETTING_SHOW, TAB_MYTAB_SETTING_SHARE, TAB_MYTAB_SETTING_LOCK,
                   TAB_MYTAB_SETTING_GUIDE}) {
      WCHAR text[64] = {};
      GetWindowTextW(id ? GetDlgItem(dialog, id) : dialog, text, 64);
      shown.push_back(text);
    }
    HBITMAP client = Plat_CaptureWindow(dialog);
    pictured = client != nullptr;
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); client && keep && *keep) {
      HBITMAP framed = Uishot_Frame(client, shown[0], true);
      std::string error;
      EXPECT_TRUE(framed &&
                  Uishot_WritePng(framed, std::string(keep) + "/mytab-setting.png", error))
          << error;
      if (framed) DeleteObject(framed);
    }
    if (client) DeleteObject(client);
    Click(dialog, IDCANCEL);
  });
  EXPECT_TRUE(pictured);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"My Tab Setting", u"Show My Tab",
                                                u"Share one arrangement", u"Forbid editing",
                                                u"Show the guide"}));
}

}  // namespace mytab_setting_popup_test
}  // namespace pages_test
