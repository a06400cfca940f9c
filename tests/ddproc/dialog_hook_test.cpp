// The dialog hook and the functions the Colour Setting dialogs share, on a
// test dialog of the headless window manager standing where a page of
// QUARTENU would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddproc/dialog_hook.h"
#include "ddproc/module_entry.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/state_root.h"

namespace {

constexpr int kRgbCombo = 1003;

// What the host page saw of the messages the hook left to it.
UINT g_dialogId;
std::vector<UINT> g_hostSaw;

// A page procedure as QUARTENU writes them: the hook first, then its own.
INT_PTR CALLBACK HostPage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
  int handled = 0;
  INT_PTR result = DDProc_DlgProc(g_dialogId, hwnd, message, wParam, lParam, &handled);
  if (handled) return result;
  g_hostSaw.push_back(message);
  return message == WM_INITDIALOG;
}

OemDev_ColorProfile Profile(const char16_t* download, const char16_t* name, LONG location) {
  OemDev_ColorProfile p = {};
  std::memcpy(p.szDownloadName, download, std::char_traits<char16_t>::length(download) * 2);
  std::memcpy(p.szProfileName, name, std::char_traits<char16_t>::length(name) * 2);
  p.dwSrcType = location;
  return p;
}

class DialogHook : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The shipped model: its Prof_Location list names location 1 "Printer".
    DDProc_LoadTablesFrom(quarten_test::DriverPath("QUARTEND.KPD").c_str(), nullptr);
    ASSERT_NE(DDProc_GetDeviceConfig(), nullptr);
    g_hostSaw.clear();
    residents_ = {Profile(u"DL1", u"Vivid", 1), Profile(u"DL2", u"", 1),
                  Profile(u"DL3", u"Press", 7)};
    state_.pRgbSourceProfiles = residents_.data();
    state_.nRgbSourceProfiles = static_cast<DWORD>(residents_.size());
    state_.pSimulationProfiles = residents_.data();
    state_.nSimulationProfiles = static_cast<DWORD>(residents_.size());
    context_.PageState = &state_;
    context_.PrivateDevMode = &settings_;
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    Plat_ResetWindows();
    DDProc_FreeTables();
    StateRootTest::TearDown();
  }

  // The test dialog with two combo boxes, its page context in DWL_USER.
  HWND Open(UINT dialogId) {
    g_dialogId = dialogId;
    wm_test::DialogBuilder builder(false, WS_POPUP | WS_CAPTION, u"Colour");
    builder.Item(0x0085, u"", kRgbCombo, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 5, 100, 60)
        .Item(0x0085, u"", DDPROC_SIMULATION_COMBO, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 25,
              100, 60);
    dialog_ = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, HostPage,
                                         reinterpret_cast<LPARAM>(&context_));
    EXPECT_NE(dialog_, nullptr);
    return dialog_;
  }
  std::vector<std::pair<std::u16string, LRESULT>> Items(int combo) {
    std::vector<std::pair<std::u16string, LRESULT>> items;
    LRESULT n = SendDlgItemMessageW(dialog_, combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[DDPROC_PATH_CHARS] = {};
      SendDlgItemMessageW(dialog_, combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
      items.push_back(
          {text, SendDlgItemMessageW(dialog_, combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)});
    }
    return items;
  }
  LRESULT Add(int combo, const char16_t* text, LRESULT data) {
    LRESULT at =
        SendDlgItemMessageW(dialog_, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(dialog_, combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
    return at;
  }

  std::vector<OemDev_ColorProfile> residents_;
  Ui_PageState state_ = {};
  Ui_PageContext context_ = {};
  OEMDEV settings_ = {};
  HWND dialog_ = nullptr;
};

TEST_F(DialogHook, ids_outside_the_model_table_are_left_to_the_page) {
  int handled = 5;
  EXPECT_EQ(DDProc_DlgProc(100, nullptr, WM_INITDIALOG, 0, 0, &handled), 0);
  EXPECT_EQ(handled, 5);
  for (UINT id : {100u, 121u, 126u, 155u, 157u, 2504u, 2591u})
    EXPECT_EQ(DDProc_FindHookHandler(id), nullptr) << id;
  for (UINT id :
       {122u, 123u, 124u, 125u, 128u, 156u, 2505u, 2506u, 2507u, 2508u, 2529u, 2530u, 2589u, 2590u})
    EXPECT_NE(DDProc_FindHookHandler(id), nullptr) << id;

  // A page of another id gets every message; so does a colour page whose
  // dialog is not built yet.
  for (UINT id : {100u, 2505u}) {
    SCOPED_TRACE(id);
    g_hostSaw.clear();
    HWND dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g_hostSaw.front(), static_cast<UINT>(WM_INITDIALOG));
    DestroyWindow(dialog);
    dialog_ = nullptr;
  }
}

TEST_F(DialogHook, resident_profiles_follow_the_list_items_in_plugin_hosts_only) {
  Open(2505);
  Add(kRgbCombo, u"sRGB", 1);
  Add(kRgbCombo, u"Adobe RGB", 128);
  DDProc_FillResidentProfiles(dialog_, kRgbCombo);
  using Items_ = std::vector<std::pair<std::u16string, LRESULT>>;
  EXPECT_EQ(Items(kRgbCombo), (Items_{{u"sRGB", 1},
                                      {u"Adobe RGB", 128},
                                      {u"DL1 (Vivid) Printer", 256},
                                      {u"DL2 Printer", 257},
                                      {u"DL3 (Press) ", 258}}));

  context_.NativeSession = 1;
  SendDlgItemMessageW(dialog_, kRgbCombo, CB_RESETCONTENT, 0, 0);
  DDProc_FillResidentProfiles(dialog_, kRgbCombo);
  EXPECT_TRUE(Items(kRgbCombo).empty());
}

TEST_F(DialogHook, rgb_source_list_by_session) {
  struct Case {
    const DDProc_ColorListRow* (*list)(const void*);
    const char* section;
  };
  const Case cases[] = {{DDProc_ImageRgbSourceList, "Img_RGBProf"},
                        {DDProc_TextRgbSourceList, "Text_RGBProf"},
                        {DDProc_GraphicsRgbSourceList, "Graph_RGBProf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    context_.NativeSession = 1;
    EXPECT_EQ(c.list(&context_), DDProc_GetShortRgbSourceList(c.section));
    context_.NativeSession = 0;
    EXPECT_EQ(c.list(&context_), DDProc_GetColorList(c.section));
    EXPECT_EQ(c.list(nullptr), DDProc_GetColorList(c.section)) << "no context: the long list";
    EXPECT_NE(DDProc_GetShortRgbSourceList(c.section), DDProc_GetColorList(c.section));
  }
}

TEST_F(DialogHook, simulation_store_takes_the_resident_record_or_the_built_in_name) {
  Open(2505);
  const DDProc_ColorListRow* simulation = DDProc_GetColorList("SimulationProf");
  ASSERT_NE(simulation, nullptr);
  const DDProc_ColorListRow& swop = simulation[1];
  Add(DDPROC_SIMULATION_COMBO, u"SWOP", swop.Head.Value);
  const LRESULT resident = Add(DDPROC_SIMULATION_COMBO, u"DL3 (Press) ", 130);
  const LRESULT beyond = Add(DDPROC_SIMULATION_COMBO, u"gone", 140);

  SendDlgItemMessageW(dialog_, DDPROC_SIMULATION_COMBO, CB_SETCURSEL, static_cast<WPARAM>(resident),
                      0);
  DDProc_StoreSimulationProfile(dialog_);
  EXPECT_EQ(settings_.nSimProfileMode, 130);
  EXPECT_EQ(std::memcmp(&settings_.SimProfile, &residents_[2], sizeof settings_.SimProfile), 0);

  std::memset(&settings_.SimProfile, 0xAB, sizeof settings_.SimProfile);
  SendDlgItemMessageW(dialog_, DDPROC_SIMULATION_COMBO, CB_SETCURSEL, 0, 0);
  DDProc_StoreSimulationProfile(dialog_);
  EXPECT_EQ(settings_.nSimProfileMode, swop.Head.Value);
  OemDev_ColorProfile expected = {};
  lstrcpynW(expected.szProfileName, swop.Text, 41);
  EXPECT_EQ(std::memcmp(&settings_.SimProfile, &expected, sizeof expected), 0);

  // An item naming a resident profile the sheet does not hold changes no
  // record.
  const OemDev_ColorProfile before = settings_.SimProfile;
  SendDlgItemMessageW(dialog_, DDPROC_SIMULATION_COMBO, CB_SETCURSEL, static_cast<WPARAM>(beyond),
                      0);
  DDProc_StoreSimulationProfile(dialog_);
  EXPECT_EQ(settings_.nSimProfileMode, 140);
  EXPECT_EQ(std::memcmp(&settings_.SimProfile, &before, sizeof before), 0);
}

TEST_F(DialogHook, owner_drawn_items_find_their_text_in_the_list_then_the_residents) {
  const DDProc_ColorListRow* list = DDProc_GetColorList("Text_RGBProf");
  WCHAR text[DDPROC_PATH_CHARS];
  WORD icon = 9;
  ASSERT_TRUE(DDProc_FindItemText(list, list[1].Head.Value, residents_.data(), 3,
                                  DDPROC_RESIDENT_RGB_BASE, text, &icon));
  EXPECT_EQ(std::u16string(text), std::u16string(list[1].Text));
  EXPECT_EQ(icon, 0) << "rows built from the file draw no icon";
  ASSERT_TRUE(
      DDProc_FindItemText(list, 257, residents_.data(), 3, DDPROC_RESIDENT_RGB_BASE, text, &icon));
  EXPECT_EQ(std::u16string(text), u"DL2 Printer");
  EXPECT_FALSE(
      DDProc_FindItemText(list, 259, residents_.data(), 3, DDPROC_RESIDENT_RGB_BASE, text, &icon));
  EXPECT_FALSE(DDProc_FindItemText(list, 257, residents_.data(), 3, 0, text, &icon))
      << "plain lists show no resident profiles";
}

TEST_F(DialogHook, names_of_resident_profiles_and_of_sibling_libraries) {
  OemDev_ColorProfile full = {};
  for (WCHAR& c : full.szDownloadName) c = u'd';
  for (WCHAR& c : full.szProfileName) c = u'p';
  full.dwSrcType = 0;
  WCHAR text[DDPROC_PATH_CHARS];
  ASSERT_EQ(DDProc_FormatProfileName(&full, text), 1);
  EXPECT_EQ(std::u16string(text),
            std::u16string(41, u'd') + u" (" + std::u16string(41, u'p') + u") Computer");

  HMODULE library = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
  ASSERT_NE(library, nullptr);
  DDProc_GetModuleState().Module = library;
  WCHAR path[DDPROC_PATH_CHARS];
  DDProc_GetSiblingDllPath(path, u"QUARTEND.DLL", u"QUARTENU.DLL");
  EXPECT_EQ(std::u16string(path), quarten_test::DriverPath("QUARTENU.DLL"));
  DDProc_GetModuleState().Module = nullptr;
  FreeLibrary(library);
}

}  // namespace
