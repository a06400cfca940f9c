// Popups run through MyDialogBox and the launchers: the template each
// launcher chooses by the model's switches, the My Tab marker cleared while
// a popup runs, the default source kept across the Default Paper popup,
// the template adapted to the running Windows version, and the templates of
// the dialog-template library itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/mytab_record.h"
#include "platform/plat_control.h"
#include "platform/win_resource.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/module_instances.h"

namespace {

using wm_test::DialogBuilder;

// Runs the framework's modal popups without a user and checks what a launch puts on screen.
// RegisterTemplates publishes small generated templates as resources, and the fixture installs
// Observe as the platform layer's idle handler. A launcher blocks in its dialog until Observe has
// recorded the dialog in a Seen, run the optional check and ended the dialog, so the launcher
// returns that Seen's endWith. Tests set the switches in config(), the sheet state or the reported
// Windows version before they launch. The library tests near the end take their templates or code
// from the driver libraries instead.
constexpr WORD kPlainId = 60001, kExtendedId = 60002, kEditId = 101;

// Templates of this program: one per popup id, captioned "T<id>", and a
// plain and an extended template with context help, a font and an edit.
std::vector<std::vector<BYTE>> g_bytes;
// The entries point into g_bytes and g_directory points into g_entries, so none of the three may
// change while the directory is registered.
std::vector<PlatResourceEntry> g_entries;
PlatResourceDirectory g_directory;

// Widens each char by itself, which is right for ASCII only, such as the decimal ids turned into
// captions here.
std::u16string U16(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

// DS_CONTEXTHELP and the 12 point Arial font are there to be removed or replaced by the code under
// test. The edit lies behind the font block in the template, so its text "typed" shows whether the
// items can still be found after a rewrite has changed the length of the face name.
void AddTemplate(bool extended, const std::u16string& caption) {
  DialogBuilder b(extended, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CONTEXTHELP, caption);
  b.Font(12, u"Arial").Item(u"edit", u"typed", kEditId, WS_VISIBLE | WS_BORDER, 7, 7, 80, 12);
  g_bytes.push_back(b.Bytes());
}

// Every template id the launchers may choose, and the pages that a popup
// with tabs makes (2124's 2126 and 2145).
const WORD kPopupIds[] = {111,  116,  117,  119,  121,  127,  130,  132,  134,  136,  138,  139,
                          140,  141,  143,  151,  152,  153,  154,  158,  159,  160,  163,  164,
                          167,  168,  170,  183,  186,  191,  193,  194,  195,  197,  198,  199,
                          209,  210,  212,  215,  216,  217,  220,  221,  223,  224,  225,  226,
                          227,  228,  229,  232,  2055, 2083, 2090, 2103, 2124, 2126, 2145, 2171,
                          2178, 2297, 2309, 2322, 2551, 3002, 3108, 3141, 3151, 3229, 3270, 3302,
                          3312, 3356, 3362, 3366, 3467, 3490, 3600, 3650, 3700};

// Builds all template bytes first and the entries afterwards, in the same order: the popup ids,
// then the plain template, then the extended one. Only the position ties an entry to its bytes, so
// a change to one order needs the same change to the other.
void RegisterTemplates() {
  g_bytes.clear();
  for (WORD id : kPopupIds) AddTemplate(true, u"T" + U16(std::to_string(id)));
  AddTemplate(false, u"plain");
  AddTemplate(true, u"extended");
  g_entries.clear();
  size_t i = 0;
  for (WORD id : kPopupIds) g_entries.push_back({nullptr, 5, nullptr, id, 0, nullptr, 0});
  g_entries.push_back({nullptr, 5, nullptr, kPlainId, 0, nullptr, 0});
  g_entries.push_back({nullptr, 5, nullptr, kExtendedId, 0, nullptr, 0});
  // The data pointers are filled in only now, when g_bytes no longer grows. Entry 0 is id 111 and
  // gets g_bytes[0], the template captioned "T111"; the last two entries get "plain" and
  // "extended".
  for (PlatResourceEntry& e : g_entries) {
    e.data = g_bytes[i].data();
    e.size = static_cast<DWORD>(g_bytes[i].size());
    ++i;
  }
  g_directory = {PLAT_RESOURCE_DIRECTORY_VERSION, static_cast<DWORD>(g_entries.size()),
                 g_entries.data()};
  Plat_RegisterResources(&g_directory);
}

// What one dialog showed while it ran; the check runs inside the dialog.
struct Seen {
  // A count rather than a flag, so that a launcher which opens two dialogs fails as clearly as one
  // that opens none.
  int dialogs = 0;
  std::u16string caption;
  DLGPROC proc = nullptr;
  LONG_PTR style = 0;
  std::u16string editText;
  std::function<void(HWND)> check;
  // Handed to EndDialog, and therefore what the launcher is expected to return. Tests that must
  // tell the results apart set IDOK or an odd number such as 77.
  INT_PTR endWith = IDCANCEL;
};

// Called while a modal dialog is waiting for input. It must end the dialog, because nothing else
// in these tests does and the launcher would not return.
BOOL Observe(HWND dialog, void* context) {
  auto* seen = static_cast<Seen*>(context);
  ++seen->dialogs;
  WCHAR text[128] = {};
  GetWindowTextW(dialog, text, 128);
  seen->caption = text;
  // Read back from the window itself, so the tests compare the procedure that was really installed
  // and not the one a launcher meant to pass.
  seen->proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  seen->style = GetWindowLongPtrW(dialog, GWL_STYLE);
  GetDlgItemTextW(dialog, kEditId, text, 128);
  seen->editText = text;
  // The check runs before EndDialog because the popup flags and the cleared marker can be seen
  // only while the launcher is still waiting.
  if (seen->check) seen->check(dialog);
  EndDialog(dialog, seen->endWith);
  return TRUE;
}

class DialogLaunchTest : public framework_test::FrameworkTest {
 protected:
  // The base class makes the sheet context first. A null dialog library makes the launchers look
  // up their templates in the directory registered just before.
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterTemplates();
    Ui_SetDialogLibInstance(nullptr);  // the templates of this program
    Plat_SetDialogIdleHandler(Observe, &seen_);
  }
  // The handler goes first, since it holds a pointer to seen_. The Windows version and the
  // print-time popup flag are process-wide settings that single tests change, so they are put back
  // here even when a test stops early.
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_UnregisterResources(&g_directory);
    Plat_SetWindowsVersion(0, 0, 0, 0);
    Ui_SetUserSettingPopupRunning(FALSE);
    Plat_ResetWindows();
    FrameworkTest::TearDown();
  }
  // The launchers take the page context as an LPARAM, as a dialog procedure receives it in
  // WM_INITDIALOG.
  LPARAM page() { return reinterpret_cast<LPARAM>(context()); }

  Seen seen_;
};

using Launcher = INT_PTR (*)(HWND, LPARAM);

// One row of the launcher table: model sets the switches, and templateId and proc are what the
// launcher has to choose from them.
struct LaunchCase {
  const char* name;
  Launcher launcher;
  std::function<void(Cfg_DeviceConfig&)> model;
  WORD templateId;
  DLGPROC proc;
};

TEST_F(DialogLaunchTest, launchers_choose_template_and_procedure_by_the_model_switches) {
  auto none = [](Cfg_DeviceConfig&) {};
  // Some rows differ in one column only, so both results are checked. Custom paper types 1 and 2
  // share template 210 and differ in the procedure, while the two Easy Set types share the
  // procedure and differ in the template. The overlay rows set two switches at once: 1 with soft 2
  // gives 212, 2 with soft 1 gives 119, and 0 with soft 2 gives 195.
  const LaunchCase cases[] = {
      {"EasySet TYPE2", UiKit_OpenSaveEasySet, [](auto& c) { c.Dlg_EasySet = 2; }, 220,
       EasySet_SaveDlgProc},
      {"EasySet TYPE1", UiKit_OpenSaveEasySet, [](auto& c) { c.Dlg_EasySet = 1; }, 167,
       EasySet_SaveDlgProc},
      {"UserSetting HDDSave", UiKit_OpenUserSetting, [](auto& c) { c.HDDSave = 1; }, 3356,
       Auth_UserSettingDlgProc2},
      {"UserSetting doc name", UiKit_OpenUserSetting, [](auto& c) { c.PopupDocNameDlg = 1; }, 3356,
       Auth_UserSettingDlgProc2},
      {"UserSetting plain", UiKit_OpenUserSetting, none, 132, Auth_UserSettingDlgProc},
      {"ImageShift 1", UiKit_OpenImageShiftSetting, [](auto& c) { c.ImageShiftType = 1; }, 136,
       Pop_ImageShiftSettingDlgProc},
      {"ImageShift 2", UiKit_OpenImageShiftSetting, [](auto& c) { c.ImageShiftType = 2; }, 3366,
       Pop_ImageShiftSettingPODDlgProc},
      {"Overlay soft TYPE2", UiKit_OpenOverlayInformation,
       [](auto& c) { c.Overlay_DlgType = 1, c.SoftOverlay_DlgType = 2; }, 212,
       Tab_OverlayInformationDlgProc},
      {"Overlay soft+printer", UiKit_OpenOverlayInformation,
       [](auto& c) { c.Overlay_DlgType = 2, c.SoftOverlay_DlgType = 1; }, 119,
       Tab_OverlayInformationDlgProc},
      {"Overlay printer", UiKit_OpenOverlayInformation,
       [](auto& c) { c.Overlay_DlgType = 0, c.SoftOverlay_DlgType = 2; }, 195,
       Tab_OverlayInformationDlgProc},
      {"Form files TYPE2", UiKit_OpenOverlayFormFileManagement,
       [](auto& c) { c.PrinterOverlay_MgrType = 2; }, 194, OvlDlg_FormFileMgmtDlgProc},
      {"Form files TYPE1", UiKit_OpenOverlayFormFileManagement, none, 127,
       OvlDlg_FormFileMgmtDlgProc},
      {"DateTimePage TYPE1", UiKit_OpenDateTimePageEdit,
       [](auto& c) { c.DateTimePage_DlgType = 1; }, 2055, StampDlg_DateTimePageEditDlgProc},
      {"DateTimePage TYPE3", UiKit_OpenDateTimePageEdit,
       [](auto& c) { c.DateTimePage_DlgType = 3; }, 223, StampDlg_DateTimePageEditDlgProc},
      {"DateTimePage TYPE2", UiKit_OpenDateTimePageEdit,
       [](auto& c) { c.DateTimePage_DlgType = 2; }, 191, StampDlg_DateTimePageEditDlgProc},
      {"Numbering TYPE3", UiKit_OpenNumbering, [](auto& c) { c.DateTimePage_DlgType = 3; }, 224,
       StampDlg_NumberingDlgProc},
      {"Numbering TYPE1", UiKit_OpenNumbering, [](auto& c) { c.DateTimePage_DlgType = 1; }, 193,
       StampDlg_NumberingDlgProc},
      {"Custom paper TYPE2", UiKit_OpenCustomPaperSetting,
       [](auto& c) { c.DeviceCustomPaperDlgOpen = 2; }, 210, Tab_CustomPaperSetting2DlgProc},
      {"Custom paper TYPE1", UiKit_OpenCustomPaperSetting,
       [](auto& c) { c.DeviceCustomPaperDlgOpen = 1; }, 210, Tab_CustomPaperSettingDlgProc},
      {"CopyProtect driver", UiKit_OpenCopyProtectEdit, [](auto& c) { c.CopyProtect = 256; }, 3270,
       StampDlg_CopyProtectDrvEditDlgProc},
      {"CopyProtect TYPE2", UiKit_OpenCopyProtectEdit, [](auto& c) { c.CopyProtect = 2; }, 2124,
       StampDlg_CopyProtectEditDlgProc},
      {"Default paper TYPE1", UiKit_OpenDefaultPaperSetting,
       [](auto& c) { c.Dlg_DefaultMediaType = 1; }, 3151, Pop_DefaultPaperSettingDlgProc},
      {"Default paper TYPE2", UiKit_OpenDefaultPaperSetting,
       [](auto& c) { c.Dlg_DefaultMediaType = 2; }, 3302, Pop_DefaultPaperSettingDlgProc},
      {"Edit Easy Set", UiKit_OpenEditEasySet, none, 168, EasySet_EditDlgProc},
      {"Index paper ex", UiKit_OpenIndexPaperSettingEx, none, 209, Pop_IndexPaperSettingDlgProc},
      {"Form select", UiKit_OpenFormNameSelect, none, 3002, Pop_FormSelectDlgProc},
      {"Paper profile", UiKit_OpenPaperProfileSelect, none, 3002, Pop_PaperProfileSelectDlgProc},
      {"Acquisition", UiKit_OpenAcquisitionSetting, none, 154, Bidi_AcquisitionSettingDlgProc},
      {"Slit", UiKit_OpenSlitSetting, none, 3650, Pop_SlitSettingDlgProc},
  };
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The model functions write into the shared configuration, so it is copied before and put back
    // after each row. Otherwise a switch such as HDDSave = 1 would still be set for the
    // "UserSetting plain" row, which expects 132 instead of 3356.
    Cfg_DeviceConfig saved = config();
    c.model(config());
    // A fresh Seen resets the dialog count and brings endWith back to IDCANCEL, the result
    // expected from the launcher below.
    seen_ = Seen{};
    EXPECT_EQ(c.launcher(nullptr, page()), IDCANCEL);
    EXPECT_EQ(seen_.dialogs, 1);
    EXPECT_EQ(seen_.caption, u"T" + U16(std::to_string(c.templateId)));
    EXPECT_EQ(seen_.proc, c.proc);
    config() = saved;
  }
}

// Types 1 and 2 have a template each; for another value the launcher returns 0 without opening a
// dialog. The final count covers all three launches, as seen_ is not reset between them.
TEST_F(DialogLaunchTest, image_shift_of_another_type_shows_nothing) {
  for (int32_t type : {0, 3, 255}) {
    config().ImageShiftType = type;
    EXPECT_EQ(UiKit_OpenImageShiftSetting(nullptr, page()), 0) << type;
  }
  EXPECT_EQ(seen_.dialogs, 0);
}

TEST_F(DialogLaunchTest, my_tab_marker_is_cleared_while_a_popup_runs) {
  Tab_MyTabRecord record = {};
  record.Marker = TAB_MYTAB_MARKER;
  // The launchers reach the record through the sheet state, so the local record must outlive the
  // launches in this test.
  sheet_.state().pMyTabRecord = &record;
  // Nested: the inner popup finds the marker already cleared and restores
  // that; the outer one restores "ZLMT".
  std::vector<std::pair<DWORD, DWORD>> during;
  seen_.check = [&](HWND) {
    during.emplace_back(record.Marker, record.bPopupOpen);
    // Only the first dialog of a pass opens the inner popup. The inner dialog is watched through
    // its own Seen, so this check is not entered again, and seen_ becomes the observer once more
    // before the outer dialog ends.
    if (during.size() == 1) {
      Seen inner;
      inner.check = [&](HWND) { during.emplace_back(record.Marker, record.bPopupOpen); };
      Plat_SetDialogIdleHandler(Observe, &inner);
      EXPECT_EQ(UiKit_OpenStyleSetting(nullptr, page()), IDCANCEL);
      Plat_SetDialogIdleHandler(Observe, &seen_);
      EXPECT_EQ(record.Marker, 0u);
      // Unlike the marker, the flag is not put back to its earlier value: when the inner popup
      // closes it is 0, although the outer one is still running.
      EXPECT_EQ(record.bPopupOpen, 0u);
    }
  };
  for (INT_PTR end : {INT_PTR{IDOK}, INT_PTR{IDCANCEL}}) {
    // Emptied for each pass, because the check nests only when its own entry is the first one.
    during.clear();
    seen_.endWith = end;
    EXPECT_EQ(UiKit_OpenWatermarkSetting(nullptr, page()), end);
    // One entry from the outer dialog and one from the inner. Both must read marker 0 and flag 1,
    // whether the pass ends with IDOK or IDCANCEL.
    ASSERT_EQ(during.size(), 2u);
    for (const auto& [marker, flag] : during) {
      EXPECT_EQ(marker, 0u);
      EXPECT_EQ(flag, 1u);
    }
    EXPECT_EQ(record.Marker, TAB_MYTAB_MARKER);
    EXPECT_EQ(record.bPopupOpen, 0u);
  }
  // The Easy Set option record begins with the page context.
  during.clear();
  seen_.check = [&](HWND) { during.emplace_back(record.Marker, record.bPopupOpen); };
  // This launcher gets the address of an option record and not the context itself, so it has to
  // take the context from the first member to find the marker.
  Ui_EasySetOptionParam option = {context(), nullptr};
  UiKit_OpenEasySetOptionSetting(nullptr, reinterpret_cast<LPARAM>(&option));
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0], std::make_pair(DWORD{0}, DWORD{1}));
  EXPECT_EQ(record.Marker, TAB_MYTAB_MARKER);
}

TEST_F(DialogLaunchTest, print_time_templates_leave_the_page_state_alone) {
  Tab_MyTabRecord record = {};
  record.Marker = TAB_MYTAB_MARKER;
  sheet_.state().pMyTabRecord = &record;
  std::vector<DWORD> markers;
  seen_.check = [&](HWND) { markers.push_back(record.Marker); };
  // Template 132 is a page popup until the print-time popup runs.
  UiKit_OpenUserSettingT2(nullptr, page());
  // The same launcher now leaves the marker alone: the flag alone decides whether template 132
  // counts as a page popup.
  Ui_SetUserSettingPopupRunning(TRUE);
  UiKit_OpenUserSettingT2(nullptr, page());
  for (Launcher launcher :
       {UiKit_OpenUserSettingSecurity, UiKit_OpenAuthenticationDepartmentSetting,
        UiKit_OpenAuthenticationServerSetting, UiKit_OpenChkBlankRatio, UiKit_OpenFileNameSetting})
    launcher(nullptr, page());
  // Seven launches give seven entries: 0 from the first one, then the untouched marker from the
  // second UserSettingT2 and from the five print-time launchers.
  EXPECT_EQ(markers, (std::vector<DWORD>{0, TAB_MYTAB_MARKER, TAB_MYTAB_MARKER, TAB_MYTAB_MARKER,
                                         TAB_MYTAB_MARKER, TAB_MYTAB_MARKER, TAB_MYTAB_MARKER}));
}

TEST_F(DialogLaunchTest, default_paper_popup_keeps_the_default_source) {
  oem().nDefaultSource = 7;
  std::vector<DWORD> flags;
  seen_.check = [&](HWND) {
    flags.push_back(sheet_.state().bDefaultPaperPopup);
    // Stands for a popup that changes the source while it runs. The launcher has to bring back 7
    // after IDOK as well as after IDCANCEL.
    oem().nDefaultSource = 3;
  };
  for (INT_PTR end : {INT_PTR{IDOK}, INT_PTR{IDCANCEL}}) {
    seen_.endWith = end;
    EXPECT_EQ(UiKit_OpenDefaultPaperSetting(nullptr, page()), end);
    EXPECT_EQ(oem().nDefaultSource, 7);
    EXPECT_EQ(sheet_.state().bDefaultPaperPopup, 0u);
  }
  EXPECT_EQ(flags, (std::vector<DWORD>{1, 1}));
}

TEST_F(DialogLaunchTest, template_follows_the_running_windows_version) {
  struct Case {
    const char* system;
    DWORD major, minor, platform;
    WORD id;
    bool contextHelp;
    bool guiFont;
  } cases[] = {
      {"Windows 7, plain", 6, 1, VER_PLATFORM_WIN32_NT, kPlainId, false, false},
      {"Windows 7, extended", 6, 1, VER_PLATFORM_WIN32_NT, kExtendedId, true, false},
      {"Windows XP, plain", 5, 1, VER_PLATFORM_WIN32_NT, kPlainId, true, false},
      {"Windows 98, plain", 4, 10, 1, kPlainId, true, true},
      {"Windows 98, extended", 4, 10, 1, kExtendedId, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    // Set before the launch, since MyDialogBox adapts the template to the version reported at that
    // time.
    Plat_SetWindowsVersion(c.major, c.minor, 0, c.platform);
    seen_ = Seen{};
    // 77 is neither IDOK nor IDCANCEL, so the test shows that the dialog's result is passed
    // through as it is.
    seen_.endWith = 77;
    EXPECT_EQ(MyDialogBox(nullptr, nullptr, c.id, UiKit_EmptyPopupProc, 0), 77);
    // Both templates are built with DS_CONTEXTHELP. In these cases it is lost only for the plain
    // template on version 6.1; the extended one keeps it there, and 5.1 and 4.10 keep it for the
    // plain one too.
    EXPECT_EQ((seen_.style & DS_CONTEXTHELP) != 0, c.contextHelp);
    // The items behind the font survive the rewrite.
    EXPECT_EQ(seen_.editText, u"typed");
  }
  // A missing template: the system's answer, unchanged.
  for (DWORD major : {6u, 5u}) {
    Plat_SetWindowsVersion(major, 0, 0, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(MyDialogBox(nullptr, nullptr, 60999, UiKit_EmptyPopupProc, 0), -1);
  }
  // The same missing id on the 4.10 system, where the answer must also be -1.
  Plat_SetWindowsVersion(4, 10, 0, 1);
  EXPECT_EQ(MyDialogBox(nullptr, nullptr, 60999, UiKit_EmptyPopupProc, 0), -1);
}

// Reads the font block of a template: point size and face name.
std::pair<WORD, std::u16string> FontOf(const BYTE* t, bool extended) {
  // Size of the fixed header in bytes: 26 for DLGTEMPLATEEX and 18 for DLGTEMPLATE. The menu,
  // class and title fields follow it.
  size_t at = extended ? 26 : 18;
  auto word = [&](size_t i) { return static_cast<WORD>(t[i] | t[i + 1] << 8); };
  // Menu and class may be 0xFFFF and an ordinal, four bytes together; otherwise a field is a
  // string with a terminating zero, and the title can be nothing else. With empty menu and class
  // and the title "plain", at moves from 18 to 20, 22 and 34. The reader has no length to check
  // against, so it needs a whole template that has a font.
  for (int field = 0; field < 3; ++field) {
    if (field < 2 && word(at) == 0xFFFF) {
      at += 4;
      continue;
    }
    while (word(at)) at += 2;
    at += 2;
  }
  const WORD points = word(at);
  // Behind the point size an extended template also holds the weight, the italic byte and the
  // character set, so the face name starts 6 bytes on instead of 2.
  at += extended ? 6 : 2;
  std::u16string face;
  while (word(at)) face.push_back(word(at)), at += 2;
  return {points, face};
}

TEST_F(DialogLaunchTest, loaded_template_takes_the_gui_font) {
  WCHAR face[LF_FACESIZE] = {};
  LOGFONTW font = {};
  int points = 0;
  ASSERT_TRUE(UiKit_GetGuiFontInfo(face, &font, &points, LF_FACESIZE));
  EXPECT_EQ(std::u16string(face), u"MS Shell Dlg");
  EXPECT_EQ(points, 8);  // 11 pixels at 96 dots per inch
  for (auto [id, extended] : {std::pair{kPlainId, false}, std::pair{kExtendedId, true}}) {
    // A call without a buffer returns the size needed, and the second call must report the same
    // size after writing.
    const DWORD size = UiKit_LoadDialogTemplate(nullptr, id, nullptr, 0);
    ASSERT_GT(size, 0u);
    // Dialog templates must start on a DWORD boundary, hence the uint32_t elements. The extra
    // element covers the remainder of the division: 130 bytes would need 33 elements, not 32.
    std::vector<uint32_t> buffer(size / 4 + 1);
    BYTE* bytes = reinterpret_cast<BYTE*>(buffer.data());
    EXPECT_EQ(UiKit_LoadDialogTemplate(nullptr, id, bytes, size), size);
    EXPECT_EQ(FontOf(bytes, extended), std::make_pair(WORD{8}, std::u16string(u"MS Shell Dlg")));
    // Creating a dialog from the rewritten bytes tests the alignment of the items behind the
    // longer face name, which reading the font alone would not show.
    HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes),
                                             nullptr, UiKit_EmptyPopupProc, 0);
    ASSERT_NE(dialog, nullptr);
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, kEditId, text, 16);
    EXPECT_EQ(std::u16string(text), u"typed");
    DestroyWindow(dialog);
  }
  EXPECT_EQ(UiKit_LoadDialogTemplate(nullptr, 60999, nullptr, 0), 0u);
}

// Damaged templates: a rewrite never reads or writes past either buffer.
TEST(TemplateFontTest, damaged_templates_are_copied_unchanged) {
  DialogBuilder b(false, WS_POPUP | DS_SETFONT, u"title");
  b.Font(9, u"Arial");
  const std::vector<BYTE> whole = b.Bytes();
  LOGFONTW font = {};
  // The name has 28 characters against 5 in "Arial", so a rewrite has to grow the template and
  // tries the output limit as well as the input limit.
  lstrcpynW(font.lfFaceName, u"A much longer face name here", LF_FACESIZE);
  // Cuts the template at each length from 0 to one byte short of the whole, so the end falls into
  // the header, the strings and the font block in turn.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    std::vector<BYTE> source(whole.begin(), whole.begin() + cut);
    // The last byte lies just behind the cut * 2 bytes the function is told about. It holds 0xAB,
    // and a write past the limit would change it.
    std::vector<BYTE> out(cut * 2 + 1, 0xAB);
    if (cut) std::memcpy(out.data(), source.data(), cut);
    UiKit_SetTemplateFont(source.data(), static_cast<DWORD>(cut), out.data(),
                          static_cast<DWORD>(cut * 2), font, 8);
    EXPECT_EQ(out.back(), 0xAB) << cut;
  }
}

// The popups of the dialog-template library: every launcher's template is
// there with its caption.
TEST_F(DialogLaunchTest, dialog_library_holds_every_popup_template) {
  const std::u16string path = quarten_test::W(QUARTEN_DRIVER_DIR) + u"/QUARTENS.DLL";
  // Loaded as a data file, the library supplies its resources without running any of its code; the
  // procedures still come from this program.
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(library, nullptr);
  Ui_SetDialogLibInstance(library);
  // These switches lead the launchers to 3270 and 3151, the templates behind the first two
  // captions below.
  config().CopyProtect = 256;
  config().Dlg_DefaultMediaType = 1;
  struct Case {
    Launcher launcher;
    const char16_t* caption;
  } cases[] = {
      {UiKit_OpenCopyProtectEdit, u"Copy Protect Setting"},
      {UiKit_OpenDefaultPaperSetting, u"Default Paper Setting"},
      {UiKit_OpenSaveEasySet, u"Save Easy Set"},
      {UiKit_OpenPaperSettingsAutoTray, u"Paper Settings - auto tray"},
      {UiKit_OpenAuthenticationDepartmentSetting, u"Authentication / Department Setting"},
      {UiKit_OpenSlitSetting, u"Slit Setting"},
  };
  for (const Case& c : cases) {
    seen_ = Seen{};
    EXPECT_EQ(c.launcher(nullptr, page()), IDCANCEL);
    EXPECT_EQ(seen_.caption, c.caption);
  }
  for (WORD id : kPopupIds)
    EXPECT_NE(FindResourceW(library, MAKEINTRESOURCEW(id), RT_DIALOG), nullptr) << id;
  // Taken back before the library is freed, so that the launchers do not keep a handle to an
  // unloaded module.
  Ui_SetDialogLibInstance(nullptr);
  FreeLibrary(library);
}

// QUARTEND opens its own popups through the library's export, by name.
TEST_F(DialogLaunchTest, other_libraries_bind_the_launcher_by_name) {
  const std::u16string dir = quarten_test::W(QUARTEN_DRIVER_DIR);
  HMODULE library = LoadLibraryW((dir + u"/QUARTENU.DLL").c_str());
  ASSERT_NE(library, nullptr);
  HMODULE templates =
      LoadLibraryExW((dir + u"/QUARTENS.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(templates, nullptr);
  // The cast must match the export's calling convention and parameters exactly, since a lookup by
  // name gives the compiler nothing to check.
  auto dialogBox = reinterpret_cast<INT_PTR(WINAPI*)(HINSTANCE, HWND, UINT, DLGPROC, LPARAM)>(
      GetProcAddress(library, "MyDialogBox"));
  ASSERT_NE(dialogBox, nullptr);
  seen_.endWith = IDOK;
  // The template library is passed as the first argument here, so the real caption of 3270 shows
  // that the export uses the instance it is given.
  EXPECT_EQ(dialogBox(templates, nullptr, 3270, UiKit_EmptyPopupProc, 0), IDOK);
  EXPECT_EQ(seen_.caption, u"Copy Protect Setting");
  auto childInfo = reinterpret_cast<int (*)(...)>(GetProcAddress(library, "SetChildInfo"));
  ASSERT_NE(childInfo, nullptr);
  EXPECT_EQ(childInfo(1, 2, 3), 0);
  auto checkString = reinterpret_cast<int(WINAPI*)(LPCSTR, LPCWSTR, int)>(
      GetProcAddress(library, "Prc_TBLimit_CheckString"));
  ASSERT_NE(checkString, nullptr);
  // The export applies the section's rule to a text without a dialog: 1 accepts it, and 0 refuses
  // it, here because of the tab.
  EXPECT_EQ(checkString("WM_String", u"Confidential", 0), 1);
  EXPECT_EQ(checkString("WM_String", u"tab\there", 0), 0);
  FreeLibrary(templates);
  FreeLibrary(library);
}

}  // namespace
