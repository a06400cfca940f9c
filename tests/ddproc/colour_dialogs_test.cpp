// The Colour Setting dialogs on the shipped templates of QUARTENS, run
// through the dialog hook by a host procedure as QUARTENU's, with a fake
// QUARTENU beside the library for the constraint checks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "ddproc/colour_dialogs.h"
#include "ddproc/dialog_hook.h"
#include "ddproc/hook_dispatch.h"
#include "ddproc/module_entry.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "tests/ddproc/fake_ui_binding.h"
#include "tests/ddproc/fixtures/fake_quartenu.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_writer.h"
#include "tools/sheet_session/sheet_session.h"

namespace {

// A dialog procedure is not told which template it serves, so Open leaves the number here for Host
// to hand to the hook.
UINT g_template;

// A host dialog procedure as QUARTENU's: the hook first, then its own.
INT_PTR CALLBACK Host(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook reports through this flag whether it dealt with the message. Its return value counts
  // only then, because a result of 0 alone could mean either.
  int handled = 0;
  const INT_PTR result = DDProc_DlgProc(g_template, dialog, message, wParam, lParam, &handled);
  if (handled) return result;
  if (message == WM_INITDIALOG) {
    // The creation parameter is the sheet's context; the host keeps it in the dialog's user slot
    // for an initialisation that the hook has left to it.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  return FALSE;
}

// The record is zeroed before the names are copied, which provides their terminators, since only
// the characters themselves are copied at two bytes each. It also lets whole records be compared
// byte by byte.
OemDev_ColorProfile Profile(const char16_t* download, const char16_t* name) {
  OemDev_ColorProfile p = {};
  std::memcpy(p.szDownloadName, download, std::char_traits<char16_t>::length(download) * 2);
  std::memcpy(p.szProfileName, name, std::char_traits<char16_t>::length(name) * 2);
  p.dwSrcType = 1;
  return p;
}

// The comparison covers the places behind a name's terminator too, so leftovers of a longer
// earlier name count as a difference.
bool SameBytes(const OemDev_ColorProfile& a, const OemDev_ColorProfile& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class ColourDialogs : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The model comes first, because the dialogs take their lists and features from the loaded
    // tables.
    LoadModel(quarten_test::DriverPath("QUARTEND.KPD"));
    templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(templates_, nullptr);
    // The page state gets plain pointers into these three vectors, so they must not be resized
    // while a dialog can use them. A resident with a second name is shown with it in brackets, as
    // in "RGB2 (Press) Printer".
    rgb_ = {Profile(u"RGB0", u"Office"), Profile(u"RGB1", u""), Profile(u"RGB2", u"Press")};
    simulation_ = {Profile(u"SIM0", u""), Profile(u"SIM1", u"Coated"), Profile(u"SIM2", u"")};
    destination_ = {Profile(u"DST0", u""), Profile(u"DST1", u"Gloss"), Profile(u"DST2", u"Matte")};
    Ui_PageState& state = sheet_.state();
    state.pRgbSourceProfiles = rgb_.data();
    state.nRgbSourceProfiles = static_cast<DWORD>(rgb_.size());
    state.pSimulationProfiles = simulation_.data();
    state.nSimulationProfiles = static_cast<DWORD>(simulation_.size());
    state.pDestinationProfiles = destination_.data();
    state.nDestinationProfiles = static_cast<DWORD>(destination_.size());
    // A plug-in host's sheet unless a test says otherwise.
    sheet_->LayoutWord = 1;
  }
  void TearDown() override {
    // The dialog goes first: its closing messages still run through the hook, which may need the
    // tables, the fake library and the templates released after it.
    if (dialog_) DestroyWindow(dialog_);
    fakeUi_.Release();
    if (templates_) FreeLibrary(templates_);
    DDProc_FreeTables();
    StateRootTest::TearDown();
  }

  void LoadModel(const std::u16string& path) {
    // The tables of the model before are dropped first, so that the new file is really the one in
    // use.
    DDProc_FreeTables();
    DDProc_LoadTablesFrom(path.c_str(), nullptr);
    // A fatal check inside a helper ends only the helper; the test that called it carries on and
    // fails at its own checks.
    ASSERT_NE(DDProc_GetDeviceConfig(), nullptr);
  }
  // A model of its own: the feature rows given, and sections the test adds.
  void LoadModel(kpdw::SectionFile& file) {
    const std::string path = root() + "/QUARTEND.KPD";
    const std::vector<uint8_t> image = file.Build();
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before it is loaded below.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    LoadModel(quarten_test::W(path));
  }

  // The fake QUARTENU bound, with the download tool installed.
  FakeQuartenu* BindFakeUi() {
    FakeQuartenu* fake = fakeUi_.Bind();
    // Binding can fail and give null, so the tests check the result before they use it.
    if (fake) fake->downloadToolInstalled = 1;
    return fake;
  }

  HWND Open(UINT templateId) {
    // This has to be set before the dialog is created, because WM_INITDIALOG reaches Host while
    // CreateDialogParamW is still running.
    g_template = templateId;
    dialog_ = CreateDialogParamW(templates_, MAKEINTRESOURCEW(templateId), nullptr, Host,
                                 reinterpret_cast<LPARAM>(sheet_.context()));
    EXPECT_NE(dialog_, nullptr) << templateId;
    // A control counts as visible only while its parent is, so without this Visible would answer
    // false for every control.
    if (dialog_) ShowWindow(dialog_, SW_SHOW);
    return dialog_;
  }
  // This closes the dialog without OK or Cancel, so whatever has been stored in the settings stays
  // there for the next Open. Clearing the handle keeps TearDown from destroying the window twice.
  void Close() {
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
  }

  LRESULT Count(int id) { return SendDlgItemMessageW(dialog_, id, CB_GETCOUNT, 0, 0); }
  LRESULT Selection(int id) { return SendDlgItemMessageW(dialog_, id, CB_GETCURSEL, 0, 0); }
  std::u16string ItemText(int id, LRESULT at) {
    WCHAR text[DDPROC_PATH_CHARS] = {};
    SendDlgItemMessageW(dialog_, id, CB_GETLBTEXT, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Items are looked up by the value attached to them, since their position depends on how many
  // items the model puts in front. The answer is -1 when no item has the value.
  LRESULT PositionOf(int id, LRESULT data) {
    for (LRESULT i = 0; i < Count(id); ++i)
      if (SendDlgItemMessageW(dialog_, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data)
        return i;
    return -1;
  }
  // The user picks item position of combo box id.
  void Choose(int id, LRESULT position) {
    // Setting the selection from code sends no notification, so the one that a user's choice would
    // cause is sent by hand.
    SendDlgItemMessageW(dialog_, id, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  // The user clicks check box or radio id (a radio's partner unchecks).
  void Click(int id, int partner = 0) {
    const bool radio = partner != 0;
    const UINT now = IsDlgButtonChecked(dialog_, id);
    // A check box flips, while a radio button ends up checked whatever it was before. As with the
    // lists, the change by itself tells the dialog nothing, so the click is sent afterwards.
    CheckDlgButton(dialog_, id, radio || now != BST_CHECKED ? BST_CHECKED : BST_UNCHECKED);
    if (radio) CheckDlgButton(dialog_, partner, BST_UNCHECKED);
    Command(id, BN_CLICKED);
  }
  void Command(int id, int code = BN_CLICKED) {
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
  bool Visible(int id) { return IsWindowVisible(GetDlgItem(dialog_, id)) != FALSE; }

  quarten_test::SheetSession sheet_;
  // This refers into the sheet, so the sheet has to be declared before it.
  OEMDEV& settings_ = sheet_.settings();
  std::vector<OemDev_ColorProfile> rgb_, simulation_, destination_;
  HMODULE templates_ = nullptr;
  quarten_test::FakeUiBinding fakeUi_;
  HWND dialog_ = nullptr;
};

// Builds a model whose feature section holds one fixed row and then the rows given. Sections that
// a test needs besides are added to the result before it is loaded.
kpdw::SectionFile Model(std::vector<std::pair<const char*, const char*>> features) {
  kpdw::SectionFile file;
  auto& rows = file.AddRows("FeatureSetting");
  rows.AddRow("Collate", "Enable");
  for (const auto& [key, value] : features) rows.AddRow(key, value);
  return file;
}

TEST_F(ColourDialogs, rgb_sources_store_their_value_and_the_profile_record) {
  ASSERT_NE(Open(2505), nullptr);
  // The model's list, then the three resident profiles.
  ASSERT_EQ(Count(1504), 5);
  EXPECT_EQ(ItemText(1504, 4), u"RGB2 (Press) Printer");
  // Resident RGB sources carry the value 256 plus their index, so the third has 258. With two
  // items of the model's list in front, it stands at position 4.
  EXPECT_EQ(PositionOf(1504, 258), 4);

  Choose(1504, 4);
  EXPECT_EQ(settings_.nImageRGBColor, 258);
  EXPECT_TRUE(SameBytes(settings_.ImageRGBSc, rgb_[2]));

  // A list item: its value, and a record that is zero but for the name.
  settings_.ImageRGBSc.dwSrcType = 7;
  Choose(1504, 1);
  EXPECT_EQ(settings_.nImageRGBColor, 1);
  OemDev_ColorProfile named = {};
  // Eight bytes are the four characters of "sRGB"; the terminator comes from the zeroed record.
  // The source type set to 7 above must therefore be cleared by the choice.
  std::memcpy(named.szProfileName, u"sRGB", 8);
  EXPECT_TRUE(SameBytes(settings_.ImageRGBSc, named));

  // The system's own sheet shows the short list and no residents.
  Close();
  sheet_->LayoutWord = 0;
  ASSERT_NE(Open(2505), nullptr);
  // The two items of the model's list remain, and the three residents are gone.
  EXPECT_EQ(Count(1504), 2);
  EXPECT_EQ(PositionOf(1509, 256), -1);
}

TEST_F(ColourDialogs, destination_profiles_by_position) {
  settings_.nImageDestColor = 0;
  ASSERT_NE(Open(2505), nullptr);
  ASSERT_EQ(Count(1599), 4);  // "Auto" and the residents
  EXPECT_EQ(Selection(1599), 0);

  // "Auto" takes position 0, so position 3 is the resident with index 2. Residents share the value
  // 128 here, and it is the record stored beside it that says which one was chosen.
  Choose(1599, 3);
  EXPECT_EQ(settings_.nImageDestColor, 128);
  EXPECT_TRUE(SameBytes(settings_.ImageDestSc, destination_[2]));
  Choose(1599, 0);
  EXPECT_EQ(settings_.nImageDestColor, 0);
  EXPECT_TRUE(SameBytes(settings_.ImageDestSc, OemDev_ColorProfile{}));

  // A stored resident is found again by its download name, in any case.
  settings_.nCharDestColor = 128;
  settings_.CharDestSc = destination_[1];
  // Only the case of the first letter changes, "dST1" against "DST1", so resident 1 is still found
  // and selected at position 2.
  settings_.CharDestSc.szDownloadName[0] = u'd';
  Close();
  ASSERT_NE(Open(2505), nullptr);
  EXPECT_EQ(Selection(1592), 2);
}

TEST_F(ColourDialogs, simulation_falls_back_to_the_resident_of_the_stored_download_name) {
  // The choice is stored anew before each opening, because an opening may itself replace it, as
  // the last part of this test shows.
  auto stored = [&] {
    settings_.nSimProfileMode = 999;  // no item has it
    settings_.SimProfile = simulation_[1];
    settings_.SimProfile.szDownloadName[1] = u'i';  // "SiM1"
  };
  stored();
  ASSERT_NE(Open(2505), nullptr);
  EXPECT_EQ(Count(1524), 10);     // seven built-in items and three residents
  EXPECT_EQ(Selection(1524), 8);  // resident 1 after the seven
  Close();

  // A model with four simulation entries of its own moves the residents up: resident 1 is now at
  // position 4 + 1 = 5, where it was at 7 + 1 = 8 with the built-in items.
  kpdw::SectionFile file = Model({});
  file.AddKeywords("SimulationProf")
      .AddEntry("Simu_None", "", u"None")
      .AddEntry("Simu_SWOP", "", u"SWOP")
      .AddEntry("Simu_DIC", "", u"DIC")
      .AddEntry("Simu_TOYO", "", u"TOYO");
  LoadModel(file);
  stored();
  ASSERT_NE(Open(2505), nullptr);
  EXPECT_EQ(Selection(1524), 5);

  // A download name no resident has: the first item, stored at once.
  Close();
  stored();
  settings_.SimProfile.szDownloadName[0] = u'X';
  ASSERT_NE(Open(2505), nullptr);
  EXPECT_EQ(Selection(1524), 0);
  EXPECT_EQ(settings_.nSimProfileMode, 0);
  OemDev_ColorProfile none = {};
  std::memcpy(none.szProfileName, u"None", 8);
  EXPECT_TRUE(SameBytes(settings_.SimProfile, none));
}

TEST_F(ColourDialogs, cancel_puts_back_every_byte_of_the_settings) {
  ASSERT_NE(Open(2505), nullptr);
  // The copy is taken after the opening and not before, since opening can already store a choice
  // that replaces an unknown one.
  std::vector<BYTE> opened(sizeof settings_);
  std::memcpy(opened.data(), &settings_, sizeof settings_);
  Choose(1504, PositionOf(1504, 257));
  Choose(1332, 0);
  Choose(1524, 9);
  Choose(1599, 2);
  Click(1526);
  // Without this check the test would also pass if none of the changes above had reached the
  // settings.
  ASSERT_NE(std::memcmp(opened.data(), &settings_, sizeof settings_), 0);
  Command(IDCANCEL);
  EXPECT_EQ(std::memcmp(opened.data(), &settings_, sizeof settings_), 0);
}

TEST_F(ColourDialogs, a_refused_change_goes_back_and_the_hints_follow_every_change) {
  FakeQuartenu* fake = BindFakeUi();
  ASSERT_NE(fake, nullptr);
  settings_.ColorImage.nScreen = 1;  // "Detail"
  ASSERT_NE(Open(2505), nullptr);
  // The opened template is 2505, yet the hints are asked for under the number 128.
  EXPECT_EQ(fake->lastHintId, 128);
  // Both refusal codes must lead to the same outcome: the setting and the selection go back to 1.
  for (int32_t refusal : {100, 101}) {
    SCOPED_TRACE(refusal);
    fake->refuseControl = 1332;
    fake->refusal = refusal;
    const int hints = fake->hintCalls;
    Choose(1332, 2);
    EXPECT_EQ(settings_.ColorImage.nScreen, 1);
    EXPECT_EQ(Selection(1332), 1);
    EXPECT_EQ(fake->checks[fake->checkCount - 1], 1332);
    // The hints are refreshed exactly once for a choice, even when it has been refused.
    EXPECT_EQ(fake->hintCalls, hints + 1);
  }
  // A refused resident source takes back its record too.
  const OemDev_ColorProfile record = settings_.ImageRGBSc;
  const SHORT source = settings_.nImageRGBColor;
  fake->refuseControl = 1504;
  Choose(1504, PositionOf(1504, 257));
  EXPECT_EQ(settings_.nImageRGBColor, source);
  EXPECT_TRUE(SameBytes(settings_.ImageRGBSc, record));

  // An accepted change stays.
  fake->refuseControl = 0;
  // The same choice that was refused above now passes, so the refusal has left nothing behind that
  // blocks it.
  Choose(1332, 2);
  EXPECT_EQ(settings_.ColorImage.nScreen, 2);
}

TEST_F(ColourDialogs, ok_stores_every_control_without_checking_the_handled_ones) {
  FakeQuartenu* fake = BindFakeUi();
  ASSERT_NE(fake, nullptr);
  ASSERT_NE(Open(2505), nullptr);
  // Selections made without their notifications reach the settings by OK.
  for (int id : {1354, 1353, 1516}) SendDlgItemMessageW(dialog_, id, CB_SETCURSEL, 3, 0);
  // The resident is picked by its value because its position depends on the model's list; OK has
  // to store the value 258 together with the record.
  SendDlgItemMessageW(dialog_, 1513, CB_SETCURSEL, static_cast<WPARAM>(PositionOf(1513, 258)), 0);
  SendDlgItemMessageW(dialog_, 1627, CB_SETCURSEL, 2, 0);
  const int checks = fake->checkCount;
  Command(IDOK);
  // OK stores these controls without asking the constraint check again, so the count stands still
  // although several settings change.
  EXPECT_EQ(fake->checkCount, checks);
  EXPECT_EQ(settings_.ColorImage.nColorChg, 3);
  EXPECT_EQ(settings_.ColorChar.nColorChg, 3);
  EXPECT_EQ(settings_.ColorGraphics.nColorChg, 3);
  EXPECT_EQ(settings_.nGraphicsRGBColor, 258);
  EXPECT_TRUE(SameBytes(settings_.GraphRGBSc, rgb_[2]));
  EXPECT_EQ(settings_.nSimCMYKGray, 2);
}

TEST_F(ColourDialogs, an_edge_box_the_rules_forbid_does_not_get_through_ok) {
  FakeQuartenu* fake = BindFakeUi();
  ASSERT_NE(fake, nullptr);
  settings_.bImageEdgeEnhance = 0;
  ASSERT_NE(Open(2505), nullptr);
  // The click is the host's: 2505 has no check of its own for it.
  fake->refuseControl = 2509;
  fake->refusal = 100;
  Click(2509);
  // The box now shows a check while the setting is still 0: on this template the flag is only
  // taken over at OK.
  EXPECT_EQ(settings_.bImageEdgeEnhance, 0);
  Command(IDOK);
  EXPECT_EQ(settings_.bImageEdgeEnhance, 0);
  // The refused OK has unchecked the box again and kept the dialog open, so the click further down
  // checks it anew.
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 2509), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_TRUE(IsWindowVisible(dialog_));  // still open

  // Allowed, the flag reaches the settings at OK.
  fake->refuseControl = 0;
  Click(2509);
  Command(IDOK);
  EXPECT_EQ(settings_.bImageEdgeEnhance, 1);
}

TEST_F(ColourDialogs, profile_buttons_follow_the_model_and_the_download_tool) {
  // Without QUARTENU Download Manager keeps its template state.
  ASSERT_NE(Open(2505), nullptr);
  EXPECT_TRUE(Enabled(1393));
  EXPECT_TRUE(Visible(1528));
  Close();

  FakeQuartenu* fake = BindFakeUi();
  ASSERT_NE(fake, nullptr);
  // The two causes are independent: the missing tool disables 1393, and the model's feature row
  // hides and disables 1528 and 1529.
  fake->downloadToolInstalled = 0;
  kpdw::SectionFile file = Model({{"ColorSetting_MngProf", "Disable"}});
  LoadModel(file);
  ASSERT_NE(Open(2505), nullptr);
  EXPECT_FALSE(Enabled(1393));
  for (int id : {1528, 1529}) {
    EXPECT_FALSE(Visible(id)) << id;
    EXPECT_FALSE(Enabled(id)) << id;
  }
  Close();
  // Only 2505 hides Manage Profiles.
  ASSERT_NE(Open(128), nullptr);
  EXPECT_TRUE(Visible(1528));
  EXPECT_FALSE(Enabled(1393));
}

TEST_F(ColourDialogs, graphics_radios_copy_the_named_group) {
  // 124 has no image gray: "same as Image" gives the graphics none.
  settings_.nColorGraphics = 0;
  // The graphics start with a gray choice of 2, so the 0 expected after the click shows that it
  // was overwritten and not merely left alone.
  settings_.ColorGraphics.nMkBlack = 2;
  settings_.ColorImage.nScreen = 0;
  ASSERT_NE(Open(124), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 1475), static_cast<UINT>(BST_CHECKED));
  Click(1477, 1475);
  EXPECT_EQ(settings_.nColorGraphics, 1);
  EXPECT_EQ(settings_.ColorGraphics.nMkBlack, 0);
  EXPECT_EQ(settings_.ColorGraphics.nScreen, 0);
  Close();

  // 2507: at once from the current image choices, and again at OK from the
  // final ones, the RGB source with its record.
  settings_.nColorGraphics = 0;
  ASSERT_NE(Open(2507), nullptr);
  // The selection is changed without a notification, so the settings do not know of it. The click
  // must copy from what the control shows, which is resident 0 with the value 256.
  SendDlgItemMessageW(dialog_, 1504, CB_SETCURSEL, static_cast<WPARAM>(PositionOf(1504, 256)), 0);
  Click(1477, 1475);
  EXPECT_EQ(settings_.nGraphicsRGBColor, 256);
  EXPECT_TRUE(SameBytes(settings_.GraphRGBSc, rgb_[0]));
  // The image choices change once more after the radio click, again without notifications, so only
  // the second copy at OK can bring 257 and the halftone 1 to the graphics.
  SendDlgItemMessageW(dialog_, 1504, CB_SETCURSEL, static_cast<WPARAM>(PositionOf(1504, 257)), 0);
  SendDlgItemMessageW(dialog_, 1332, CB_SETCURSEL, 1, 0);
  Command(IDOK);
  EXPECT_EQ(settings_.nGraphicsRGBColor, 257);
  EXPECT_TRUE(SameBytes(settings_.GraphRGBSc, rgb_[1]));
  EXPECT_EQ(settings_.ColorGraphics.nScreen, 1);
}

TEST_F(ColourDialogs, activation_of_2529_reselects_only_the_image_and_text_halftones) {
  settings_.ColorImage.nScreen = 0;
  settings_.ColorChar.nScreen = 0;
  settings_.ColorGraphics.nScreen = 3;
  ASSERT_NE(Open(2529), nullptr);
  const LRESULT graphics = Selection(1522);
  // The settings are changed behind the dialog's back, all three halftones among them, so whatever
  // follows on activation has been read from the settings.
  settings_.ColorImage.nScreen = 2;
  settings_.ColorChar.nScreen = 1;
  settings_.ColorGraphics.nScreen = 4;
  SendMessageW(dialog_, WM_ACTIVATE, 1, 0);  // active
  EXPECT_EQ(Selection(1332), 2);
  EXPECT_EQ(Selection(1330), 1);
  EXPECT_EQ(Selection(1522), graphics);
}

TEST_F(ColourDialogs, edge_boxes_of_2506_are_checked_on_each_click) {
  FakeQuartenu* fake = BindFakeUi();
  ASSERT_NE(fake, nullptr);
  settings_.bCharEdgeEnhance = 1;
  ASSERT_NE(Open(2506), nullptr);
  fake->refuseControl = 2510;
  fake->refusal = 101;
  // On this template the check comes with the click itself: the refused box is checked again at
  // once and the flag stays 1, with no OK needed.
  Click(2510);
  EXPECT_EQ(settings_.bCharEdgeEnhance, 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 2510), static_cast<UINT>(BST_CHECKED));
  fake->refuseControl = 0;
  Click(2510);
  EXPECT_EQ(settings_.bCharEdgeEnhance, 0);
  // Its RGB sources keep values only: the records stay.
  const OemDev_ColorProfile record = settings_.ImageRGBSc;
  // This template does not offer the residents, so a choice here has no record to store and must
  // leave the old one as it is.
  EXPECT_EQ(PositionOf(1504, 256), -1);
  Choose(1504, 0);
  EXPECT_TRUE(SameBytes(settings_.ImageRGBSc, record));
}

TEST_F(ColourDialogs, a_user_without_rights_finds_the_controls_locked) {
  struct Case {
    const char* type;
    bool labelsEnabled;
  };
  // Without rights the inputs are locked under both types; the difference lies in the labels,
  // which stay enabled under TYPE3 and are disabled with the rest under TYPE1. OK stays usable in
  // both.
  for (const Case& c : {Case{"TYPE3", true}, Case{"TYPE1", false}}) {
    SCOPED_TRACE(c.type);
    kpdw::SectionFile file = Model({{"Dlg_ColorSetting", c.type}});
    LoadModel(file);
    sheet_->MayChange = 0;
    ASSERT_NE(Open(123), nullptr);
    for (int id : {1501, 1502, 1506, 1507, 1473}) EXPECT_EQ(Enabled(id), c.labelsEnabled) << id;
    for (int id : {1504, 1354, 1330, 1477, 1475, 1032}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDOK));
    Close();
  }
}

TEST_F(ColourDialogs, default_takes_the_model_defaults_of_the_template_fields) {
  ASSERT_NE(Open(2505), nullptr);
  Choose(1504, PositionOf(1504, 258));
  Choose(1354, 3);
  Click(2511);
  // The changes are confirmed and the dialog is reopened, so Default has to replace stored
  // settings and not just undo what was chosen since the opening.
  Command(IDOK);
  ASSERT_EQ(settings_.nImageRGBColor, 258);
  Close();
  // The value 77 stands in a field that this template does not show, to prove that Default touches
  // only the fields on display.
  const SHORT commonSource = settings_.nCommonRGBColor = 77;
  ASSERT_NE(Open(2505), nullptr);
  Command(1032);
  OEMDEV model = {};
  // The expected edge flag is taken from the model, so the check holds whichever default the model
  // sets.
  DMode_CopyDefaultOemDev(&model);
  EXPECT_EQ(settings_.nImageRGBColor, 1);  // the model's sRGB
  EXPECT_EQ(Selection(1504), PositionOf(1504, 1));
  EXPECT_EQ(settings_.ColorImage.nColorChg, 1);  // Photographic
  EXPECT_EQ(settings_.bGraphEdgeEnhance, model.bGraphEdgeEnhance);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 2511), model.bGraphEdgeEnhance ? 1u : 0u);
  // What the template does not show stays.
  EXPECT_EQ(settings_.nCommonRGBColor, commonSource);
}

TEST_F(ColourDialogs, every_template_fills_its_lists_and_selects_the_stored_choices) {
  // The stored choices differ between image and text, 2 and 0 for the halftones and 1 and 2 for
  // the lists 1354 and 1353, so a list wired to the wrong group is noticed.
  settings_.ColorImage = {1, 2, 0, 0};
  settings_.ColorChar = {2, 0, 1, 0};
  settings_.nCommonRGBColor = 1;
  for (UINT id :
       {122u, 123u, 124u, 125u, 128u, 2505u, 2506u, 2507u, 2508u, 2529u, 2530u, 2589u, 2590u}) {
    SCOPED_TRACE(id);
    ASSERT_NE(Open(id), nullptr);
    // The two halftone lists are expected on all thirteen templates; the four lists below are
    // checked only where the template has them.
    EXPECT_EQ(Selection(1332), 2);
    EXPECT_EQ(Selection(1330), 0);
    const struct {
      int id;
      LRESULT position;
    } lists[] = {{1354, 1}, {1353, 2}, {1334, 1}, {1634, 1}};
    for (const auto& list : lists) {
      if (GetDlgItem(dialog_, list.id)) {
        EXPECT_EQ(Selection(list.id), list.position) << list.id;
      }
    }
    Close();
  }
}

}  // namespace
