// The printer-resident colour cache and the colour adjustment popups of
// the Quality page on the shipped model: the cache converted from the
// device's answer, its registry copy value by value, damaged copies
// deleted, stored choices checked against it; the flat popup's rows by
// model type with OK's range checks; the popup with pages fetching the
// device's resources (through the shipped device library and the test
// tree's status library) and its detail popup; Cancel putting back every
// byte. Pictures are kept when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/bdc_records.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/page_context.h"
#include "common/user_registry.h"
#include "platform/plat_control.h"
#include "platform/win_bdc.h"
#include "platform/win_commctrl.h"
#include "platform/win_registry.h"
#include "platform/win_user_control.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "tests/uiproc/pages/fixtures/page_lists.h"
#include "tools/fake_quartenb/fake_quartenb.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/combo_tips.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/stores/colour/colour_cache_store.h"

namespace pages_test {
namespace colour_adjust_popups_test {

// The Quality page's colour adjustment button and template, and the maker's part of the registry
// path. KeyPath's result must begin with Software, a backslash and this name.
constexpr int kColorAdjust = 1295;
constexpr int kQuality = 205;
constexpr const char16_t* kMaker = u"ZEPHRA LUMERIS";

// Zeroes the whole field before copying, so the bytes past the text are known and records can be
// compared with memcmp. N counts WCHARs. A text of N or more characters is cut and fills the field
// with no terminator, so such a field must be read with a bound, as Name does.
template <size_t N>
void Put(WCHAR (&field)[N], const std::u16string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N) * sizeof(WCHAR));
}

// Stops at the first zero or after chars characters, whichever comes first, so a full field
// without a terminator still reads within its bounds.
std::u16string Name(const WCHAR* text, size_t chars = COLOR_CACHE_NAME_CHARS) {
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  return std::u16string(text, n);
}

// What a device with colour resources answers.
Bdc_ColorConfigRecord Answer() {
  // The tests depend on these positions and numbers. Configurations carry their own numbers, 40 to
  // 42, so Photo Vivid is 41. Tone curves and outputs are numbered by position from 0, which makes
  // Strong and Uncoated both number 1. Changing an order or a name here changes the rows, item
  // indexes and stored numbers expected further down.
  Bdc_ColorConfigRecord a = {};
  a.ColorConfigCount = 3;
  const std::u16string configs[] = {u"Office", u"Photo Vivid",
                                    u"A configuration name well past thirty characters"};
  for (int k = 0; k < 3; ++k) {
    a.ColorConfigs[k].Value = 40 + k;
    Put(a.ColorConfigs[k].Text, configs[k]);
  }
  a.ToneCurveCount = 2;
  Put(a.ToneCurves[0].Text, u"Soft");
  Put(a.ToneCurves[1].Text, u"Strong");
  a.RgbSourceCount = 1;
  Put(a.RgbSources[0], u"sRGB");
  a.OutputCount = 2;
  Put(a.Outputs[0], u"Coated");
  Put(a.Outputs[1], u"Uncoated");
  a.DeviceLinkCount = 1;
  Put(a.DeviceLinks[0], u"Link A");
  // The defaults differ from the first entry where they can: Strong, Uncoated and Photo Vivid are
  // each second in their list. A default taken wrongly from the first row would therefore show up
  // in the restore, hint and detail tests.
  Put(a.ToneCurveDefault, u"Strong");
  a.ColorDefaults[0] = 1;  // destination method: select
  a.ColorDefaults[1] = 2;  // Alternative Color on
  Put(a.RgbDefaultName, u"sRGB");
  a.RgbDefaultValues[0] = 3;
  a.RgbDefaultValues[1] = 4;
  a.RgbDefaultValues[2] = 3;
  a.RgbDefaultValues[3] = 3;
  Put(a.DestinationDefault, u"Uncoated");
  Put(a.ColorConfigDefault, u"Photo Vivid");
  Put(a.DeviceLinkTexts[0], u"Link A");
  // Gives -2 at indexes 0, 3 and 6 and 1 elsewhere. The negative entry at index 0 lets the
  // registry test see sign extension, since -2 must be stored as 0xFFFFFFFE.
  for (int i = 0; i < 8; ++i) a.EngineScreen[i] = i % 3 == 0 ? -2 : 1;
  return a;
}

struct ScriptedDevice {
  int infoOk = 1;
  int answered = 1;
  int statusOk = 1;
  int statusCalls = 0;
  Bdc_ColorConfigRecord answer = {};
};
ScriptedDevice g_device;

// Bound through a cast to FARPROC, so the compiler does not check this parameter list against the
// one the caller uses. The two must be kept in step by hand. The flag is written even when the
// call then reports failure.
int ScriptedInfo(DWORD, int, LPCSTR, int* answered, int, MibOptionAnswerRow*, int,
                 Bdc_TrayAnswerRow*, LPCSTR, Bdc_WaitRequest*) {
  if (answered) *answered = g_device.answered;
  return g_device.infoOk;
}
// Counts the call before deciding on failure, and leaves the caller's record untouched when it
// fails.
int ScriptedColour(LPCSTR, Bdc_ColorConfigRecord* answer, LPCSTR) {
  ++g_device.statusCalls;
  if (!g_device.statusOk) return 0;
  *answer = g_device.answer;
  return 1;
}

// Opens the Quality page on the shipped model with a scripted device behind the device library's
// function table. Tests change config_ and the settings first, then open the page, and then act
// inside the popup through RunColourAdjustment.
class ColourAdjustTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    session_ = &NewSession(printer_);
    DMode_CopyDefaultOemDev(&session_->settings());
    StoreReadCommunity(printer_, "office-read");
    // The function table is handed out as const and shared by the process, so it is written
    // through a cast. The whole table is copied to saved_ first, which lets TearDown undo both
    // replacements with one assignment.
    auto& lib = const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions());
    saved_ = lib;
    lib.DDProc_GetPrinterInfo_MIB2 = reinterpret_cast<FARPROC>(&ScriptedInfo);
    lib.DDProc_ColorConfigStatus = reinterpret_cast<FARPROC>(&ScriptedColour);
    g_device = {};
    g_device.answer = Answer();
    config_->SNMP_MIBResendTime = 0;
    // The popup reads the registry copy as it opens unless a test says.
    Ui_GetDeviceSettings(Context())->nAutoAcquisition = 0;
    // Model switches that let the device's colour configurations and device links into the lists.
    // With them at 0 just the built-in rows remain, as two of the tests below check.
    config_->EntryColorConf = 1;
    config_->CCD_RGBDevLink = 1;
    // The detail popup reads its list labels from the model file beside
    // the library.
    Ui_SetModuleInstance(images_);
    LoadModelTexts({"Dlg_ColorAdjust_T1", "Dlg_ColorConfDetail", "Property_0"});
    LoadColourTexts();
    // Message texts the tests compare against. The range message takes the minimum and then the
    // maximum. It begins with a literal backslash and n, so the tests search for the sentence
    // instead of comparing the whole box text.
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 80, u"\\nEnter a brightness from %d to %d.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 153, u"No information.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 154, u"Not reached.");
    Plat_ClearMessageBoxes();
  }
  // Puts the shared function table and built-in lists back, so that later tests see the originals.
  // The printer closes last because session_ was made on its handle, and the null check covers a
  // SetUp that stopped before opening it.
  void TearDown() override {
    const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions()) = saved_;
    Cfg_ResetBuiltinLists();
    Plat_ClearMessageBoxes();
    Ui_SetModuleInstance(nullptr);
    ModelPageTest::TearDown();
    if (printer_) ClosePrinter(printer_);
  }
  // The texts of the colour adjustment table (the eighth of its section)
  // and of the built-in rows, as the start-up loads them.
  static void LoadColourTexts() {
    // ASSERT macros return without a value, so the helper must return void. The table index 7
    // counts from zero.
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    if (const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_ColorAdjust", 7))
      Kpd_LoadDispStringTable(file, "Dlg_ColorAdjust", table->Rows);
    // Each list passes its own row size because the rows of the different sections need not be the
    // same type. A section without a built-in list is skipped. The relabelled rows are shared,
    // which is why TearDown resets them.
    for (const char* section : {"ColAdj_ToneCrv", "CCD_RGBSrcProf", "CCD_DestProfMethod",
                                "CCD_SelectDestProf", "CCD_RGBDevLink_Img", "CCD_RGBDevLink_Graph",
                                "CCD_RGBDevLink_Text", "CCD_ToneCrv", "CCD_AltCol"})
      if (const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section))
        Kpd_RelabelOptionRows(file, section, list->Rows, list->RowSize);
    Kpd_CloseFile(file);
  }

  const void* Context() { return session_->context(); }
  // The live settings the pages and popups write into, not a copy. A choice in a popup shows here
  // before OK, and tests take their own copy first when they want to prove that Cancel restored
  // it.
  OEMDEV& S() { return session_->settings(); }
  ColorCache& Cache() { return session_->state().PrinterColorCache; }
  HWND OpenQuality() {
    // Opens the Quality page beside the fixture's Basics page and pumps the queued messages, so a
    // test starts from a settled sheet. Returns null when the sheet did not open. Changes to
    // config_ that affect the popup are made before this call.
    HWND shown =
        OpenPages(*session_, {{kQuality, Prc_DocQualityMonoProc}, {200, FixtureBasicsProc}});
    Plat_PumpMessages();
    return shown;
  }
  // The popup of the Quality page's colour adjustment button; act runs in
  // it (and in the popups it opens, by their order).
  std::vector<HWND> RunColourAdjustment(std::function<void(HWND)> act) {
    // Needs a sheet opened by OpenQuality, since the button is looked up on page. A popup opened
    // from inside act runs act again within the Click that opened it, and the outer call carries
    // on once the inner popup has closed. Tests with two levels tell the calls apart with a step
    // counter.
    return RunPopup(GetDlgItem(page, kColorAdjust), std::move(act));
  }

  // The printer's key of the cache (with sub key).
  std::u16string KeyPath(LPCWSTR sub = nullptr) {
    // With a null sub this is the printer's own key, which ends in a backslash. A sub key names
    // one of the stores beneath it.
    WCHAR path[1200] = {};
    EXPECT_TRUE(ColorCache_KeyPath(Context(), sub, path, std::size(path)));
    return path;
  }
  // Returns an empty vector for a missing key, a missing value or a value of no bytes, so empty
  // serves as the test for deleted. For a missing value the type comes back as 0, but when the key
  // itself cannot be opened *type is left as it was.
  std::vector<BYTE> Value(LPCWSTR sub, LPCWSTR name, DWORD* type = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return {};
    DWORD size = 0, t = 0;
    std::vector<BYTE> bytes;
    // The first query asks for type and size alone, and the second fills a buffer of exactly that
    // size. The length of the result is thus the stored size, which the size checks rely on.
    if (RegQueryValueExW(key, name, nullptr, &t, nullptr, &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      RegQueryValueExW(key, name, nullptr, &t, bytes.data(), &size);
    }
    if (type) *type = t;
    RegCloseKey(key);
    return bytes;
  }
  // Writes any type and any bytes, creating the key if it is not there, so tests can plant damage
  // the store itself would not write. Call it after FetchAndSave to spoil one value of an
  // otherwise good copy.
  void SetValue(LPCWSTR sub, LPCWSTR name, DWORD type, const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(sub).c_str(), 0, nullptr, 0,
                              KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Gives 0 for anything that is not exactly four bytes, a missing value included. Expected values
  // should therefore be non-zero where absence has to fail the test.
  static DWORD Dword(const std::vector<BYTE>& bytes) {
    DWORD v = 0;
    if (bytes.size() == 4) std::memcpy(&v, bytes.data(), 4);
    return v;
  }
  // The cache filled from the device's answer and stored.
  void FetchAndSave() {
    // Starts from a zeroed cache so that bytes the fetch does not set are the same on every run,
    // which the whole-record comparisons need. The fetch is silent, with FALSE as its last
    // argument. Afterwards both the cache in memory and the registry copy are filled, so a test of
    // loading must zero the cache again.
    std::memset(&Cache(), 0, sizeof(ColorCache));
    ASSERT_EQ(ColorDlg_FetchPrinterResidentColor(nullptr, Context(), FALSE), 1);
    ColorCache_BuildDisplayLists(Context());
    ASSERT_EQ(ColorCache_Save(Context()), 1);
  }

  // CB_GETLBTEXT takes no buffer size, so each item's text must fit in 128 characters with its
  // terminator.
  static std::vector<std::u16string> Items(HWND dialog, int id) {
    std::vector<std::u16string> items;
    const auto n = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  // Gives the zero-based item, or -1 when nothing is selected.
  static int Selected(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
  }
  static void Click(HWND dialog, int id) {
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))) << id;
  }
  // Selects by text, so a test does not depend on the item's position, and goes through the
  // user-level selection so the dialog reacts as it would to a person. Returns false when the list
  // has no such item.
  static bool Pick(HWND dialog, int id, const std::u16string& text) {
    const auto items = Items(dialog, id);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) return Plat_UserSelect(GetDlgItem(dialog, id), static_cast<int>(i));
    return false;
  }
  // Screen coordinates, so controls can be compared with each other and with the popup's own
  // frame.
  static RECT Where(HWND dialog, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return r;
  }
  // Finds a page among the popup's direct children by a list found on it: control 3393 for
  // template 230, and control 3448 for any other number passed, which in these tests is 231.
  // Returns null when no child has that control.
  static HWND Page(HWND popup, int templateId) {
    for (HWND child = GetWindow(popup, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (GetDlgItem(child, templateId == 230 ? 3393 : 3448) != nullptr) return child;
    return nullptr;
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  Cfg_DeviceLibFunctions saved_ = {};
};

// ---- the cache ----

TEST_F(ColourAdjustTest, the_answer_fills_rows_after_the_built_in_ones) {
  // A model of four built-in colour configurations.
  Cfg_TextRow four[5] = {};
  // Fills four of the five rows and leaves the fifth all zero behind them. The counts below take
  // the list as four rows long, at indexes 0 to 3, so the device's first configuration lands at
  // row 4.
  const char* keys[] = {"Conf_A", "Conf_B", "Conf_C", "ColAdj_ColConf_Manual"};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(four[i].Head.Keyword, keys[i]);
    four[i].Head.Value = 101 + i;
    Put(four[i].Text, u"Built-in");
  }
  // The replacement rows live on this test's stack, so the model's own pointer must be back in
  // place before the test returns.
  Cfg_TextRow* const shipped = config_->ColAdj_ColConf;
  config_->ColAdj_ColConf = four;
  Bdc_ColorConfigRecord answer = Answer();
  answer.ToneCurveCount = 500;  // more than the answer holds
  ColorCache cache = {};
  ColorCache_FromAnswer(&answer, &cache);
  EXPECT_EQ(cache.Loaded, 1u);
  // LastIndex is the index of the last row, not a count: rows 0 to 3 are built in and 4 to 6 come
  // from the device, which gives 6.
  EXPECT_EQ(cache.ColorConfigs.LastIndex, 6) << "4 built-in and 3 of the device";
  EXPECT_EQ(cache.ColorConfigs.Rows[4].Number, 40);
  EXPECT_EQ(Name(cache.ColorConfigs.Rows[4].Name), u"Office");
  EXPECT_EQ(Name(cache.ColorConfigs.Rows[6].Name), u"A configuration name well past")
      << "cut to 30 characters";
  // One built-in row at index 0 and the 50 the answer has room for, so the last index is 50
  // although the answer claims 500.
  EXPECT_EQ(cache.ToneCurves.LastIndex, 50) << "bounded to the answer's room";
  EXPECT_EQ(cache.ToneCurves.Rows[2].Number, 1);
  EXPECT_EQ(Name(cache.ToneCurves.Rows[2].Name), u"Strong");
  EXPECT_EQ(cache.Destinations.LastIndex, 2);
  EXPECT_EQ(Name(cache.Destinations.Rows[2].Name), u"Uncoated");
  // Among the four default values only the second is 4, so finding 4 for text shows which position
  // feeds it.
  EXPECT_EQ(cache.CPRGBDefaultProfileText, 4);
  EXPECT_EQ(cache.CPRGBDefaultProfileGraphics, 3);
  EXPECT_EQ(cache.CPDefaultDestProfileMethod, 1);
  EXPECT_EQ(cache.CCDefaultReplaceColorMode, 2);
  EXPECT_EQ(cache.EngineScreens[0], -2);
  EXPECT_EQ(cache.EngineScreens[1], 1);

  // Without the model's switches the device's rows are not listed, and no
  // empty rows stand in for them.
  config_->EntryColorConf = 0;
  config_->CCD_RGBDevLink = 0;
  // Cleared first so that rows left from the conversion above cannot pass for new ones. The last
  // index then falls from 6 to 3, the four built-in rows alone.
  cache = {};
  ColorCache_FromAnswer(&answer, &cache);
  EXPECT_EQ(cache.ColorConfigs.LastIndex, 3);
  EXPECT_EQ(cache.DevLinksImage.LastIndex, 0);
  config_->ColAdj_ColConf = shipped;
}

// Reads the raw registry values as well as loading them back, so a change of layout that saves and
// loads consistently would still fail here. Copies already stored for a user depend on that
// layout.
TEST_F(ColourAdjustTest, the_registry_copy_holds_seven_stores_of_exact_size) {
  FetchAndSave();
  const std::u16string base = std::u16string(u"Software\\") + kMaker + u"\\";
  EXPECT_EQ(KeyPath().rfind(base, 0), 0u);
  // The last 18 characters are the closing folder name with a backslash on either side.
  EXPECT_EQ(KeyPath().substr(KeyPath().size() - 18), u"\\Printer Resident\\");
  struct Store {
    LPCWSTR sub, count, list;
    DWORD last;
  } const stores[] = {
      {u"Color Configurations", u"ColorConfigNum", u"ColorConfigList", 5},
      {u"RGB Source Profiles", u"RGBSrcProfileNum", u"RGBSrcProfileList", 1},
      {u"Destination Profiles", u"CMProfileNum", u"CMProfileList", 2},
      {u"RGB DeviceLink Profiles", u"CMYKProfileNum", u"CMYKProfileList", 1},
      {u"ToneCurves", u"ToneCurvesNum", u"ToneCurvesList", 2},
  };
  for (const Store& s : stores) {
    // Narrows the first eight characters of the sub key for the trace. The shortest name here has
    // ten, so the range stays inside the string.
    SCOPED_TRACE(std::string(s.sub, s.sub + 8));
    DWORD type = 0;
    // The count value holds the last row index. Three built-in configurations and three from the
    // device make six rows, stored as 5.
    EXPECT_EQ(Dword(Value(s.sub, s.count, &type)), s.last);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    // A list is written at full size however few rows are used: 51 rows of 146 bytes are 7446
    // bytes.
    EXPECT_EQ(Value(s.sub, s.list, &type).size(), 7446u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  }
  // The rows as stored: a device tone curve at row 2, name at byte 50.
  const std::vector<BYTE> tones = Value(u"ToneCurves", u"ToneCurvesList");
  // Must stop the test on a wrong size, because the lines below index straight into the bytes.
  ASSERT_EQ(tones.size(), 7446u);
  // Row 2 starts at byte 292, so its number is at 340 and its name at 342. Strong is the device's
  // second curve, numbered 1 from zero, and sits at row 2 because the built-in row takes row 0.
  EXPECT_EQ(tones[2 * 146 + 48], 1);
  EXPECT_EQ(Name(reinterpret_cast<const WCHAR*>(&tones[2 * 146 + 50])), u"Strong");
  EXPECT_EQ(tones[3 * 146 + 50], 0) << "rows past the last index are zero";
  DWORD type = 0;
  const std::vector<BYTE> name = Value(nullptr, u"ToneCurvesDefaultFileName", &type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Seven characters of two bytes each.
  EXPECT_EQ(name.size(), 14u) << "six characters and the terminator";
  EXPECT_EQ(Dword(Value(nullptr, u"CCDefaultReplaceColorMode", &type)), 2u);
  EXPECT_EQ(Dword(Value(u"Engine Screen", u"ESAvlImgDot2", &type)), 0xFFFFFFFEu) << "sign-extended";
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));

  // Read back whole; the loaded flag only then.
  const ColorCache fetched = Cache();
  // Both copies have to go through the same steps to match byte for byte: a zeroed cache, then the
  // data, then the display lists. Without the zeroing, the load could appear to work on what the
  // fetch had left in memory.
  std::memset(&Cache(), 0, sizeof(ColorCache));
  ASSERT_EQ(ColorCache_Load(Context()), 1);
  ColorCache_BuildDisplayLists(Context());
  EXPECT_EQ(std::memcmp(&Cache(), &fetched, sizeof fetched), 0);
  EXPECT_EQ(session_->state().bEngineScreensKnown, 1u) << "the rules learn the screens";
  EXPECT_EQ(session_->state().nImageScreens[0], -2);
}

// The path depends on the printer behind the context, so two printers on one driver must get
// different keys. The load for the second one has to fail even though the first has a complete
// copy.
TEST_F(ColourAdjustTest, each_printer_on_the_driver_keeps_its_own_copy) {
  FetchAndSave();
  HANDLE other = quarten_test::OpenTestPrinter({.name = u"Second Printer"});
  ASSERT_NE(other, nullptr);
  quarten_test::SheetSession& second = NewSession(other);
  WCHAR a[1200] = {}, b[1200] = {};
  ASSERT_TRUE(ColorCache_KeyPath(Context(), nullptr, a, 1200));
  ASSERT_TRUE(ColorCache_KeyPath(second.context(), nullptr, b, 1200));
  EXPECT_NE(std::u16string(a), std::u16string(b));
  EXPECT_EQ(ColorCache_Load(second.context()), 0) << "nothing stored for the second printer";
  ClosePrinter(other);
}

// A damaged list is deleted, loads nothing and leaves the cache unloaded;
// a missing value only fails the load.
TEST_F(ColourAdjustTest, a_damaged_stored_list_is_deleted_and_loads_nothing) {
  // The valid last index runs from 0 to 50, so 51 is the first one too high. The bytes FF FF 00 00
  // are 65535 as a DWORD and -1 when taken as 16 bits. The text case has the right length of 7446
  // bytes and is refused for its type alone.
  struct Case {
    const char* what;
    LPCWSTR value;
    DWORD type;
    std::vector<BYTE> bytes;
    bool deleted;
  } const cases[] = {
      {"list of 8,000 bytes", u"ToneCurvesList", REG_BINARY, std::vector<BYTE>(8000, 7), true},
      {"list too short", u"ToneCurvesList", REG_BINARY, std::vector<BYTE>(7000, 7), true},
      {"list as text", u"ToneCurvesList", REG_SZ, std::vector<BYTE>(7446, 'a'), true},
      {"count past the room", u"ToneCurvesNum", REG_DWORD, {51, 0, 0, 0}, true},
      {"negative count", u"ToneCurvesNum", REG_DWORD, {0xFF, 0xFF, 0, 0}, true},
      {"count of two bytes", u"ToneCurvesNum", REG_BINARY, {2, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stores a good copy anew for each case, because the load in the previous one deleted its
    // list. Only the value under test is then damaged, and the cache is zeroed so that whatever
    // appears must come from the load.
    FetchAndSave();
    SetValue(u"ToneCurves", c.value, c.type, c.bytes);
    std::memset(&Cache(), 0, sizeof(ColorCache));
    EXPECT_EQ(ColorCache_Load(Context()), 0);
    EXPECT_EQ(Cache().Loaded, 0u);
    // Count and list go together, whichever of the two was damaged, so no count is left without
    // its rows.
    EXPECT_TRUE(Value(u"ToneCurves", u"ToneCurvesNum").empty());
    EXPECT_TRUE(Value(u"ToneCurves", u"ToneCurvesList").empty());
    ColorCache_BuildDisplayLists(Context());
    EXPECT_EQ(Cache().ToneCurves.LastIndex, 0) << "only the built-in row";
    EXPECT_EQ(Name(Cache().ToneCurves.Rows[0].Name), u"Not set");
    // The row after the built-in one must be zero. Any of the damaged bytes copied before the list
    // was refused would show here.
    EXPECT_EQ(Cache().ToneCurves.Rows[1].Number, 0);
    EXPECT_EQ(Cache().ToneCurves.Rows[1].Name[0], 0);
  }
  // A stored name filling its field is ended within it.
  FetchAndSave();
  std::vector<BYTE> list = Value(u"RGB Source Profiles", u"RGBSrcProfileList");
  // Bytes 196 to 291 are row 1 from its name to the end of the row. Filling them with a non-zero
  // byte removes the terminator, and the load must still succeed with the last character set to
  // zero.
  std::fill(list.begin() + 146 + 50, list.begin() + 2 * 146, 'x');
  SetValue(u"RGB Source Profiles", u"RGBSrcProfileList", REG_BINARY, list);
  ASSERT_EQ(ColorCache_Load(Context()), 1);
  EXPECT_EQ(Cache().RgbSources.Rows[1].Name[COLOR_CACHE_NAME_CHARS - 1], 0);
}

// A device choice is kept when number and name belong to the same row: Uncoated is number 1, so 1
// with Uncoated stays, while 0 with Uncoated does not, since 0 is Coated. Choices with built-in
// numbers such as 101 are kept whatever the name, even 150, which no row has. A rejected choice
// takes the whole pair from the default record, not just the number.
TEST_F(ColourAdjustTest, stored_choices_are_kept_only_where_the_lists_hold_them) {
  FetchAndSave();
  const OEMDEV& d = *Ui_GetDefaultDevMode(Context());
  struct Case {
    const char* what;
    int16_t index;
    std::u16string name;
    bool kept;
  } const cases[] = {
      {"number and name of a row", 1, u"Uncoated", true},
      {"the device lists the name under another number", 0, u"Uncoated", false},
      {"a name no row has", 1, u"Gone", false},
      {"a built-in number", 101, u"anything", true},
      {"a built-in number no row has", 150, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S().CCD_SelectDestProfInfo.nIndex = c.index;
    Put(S().CCD_SelectDestProfInfo.szName, c.name);
    ColorCache_ValidateSelections(Context());
    if (c.kept) {
      EXPECT_EQ(S().CCD_SelectDestProfInfo.nIndex, c.index);
      EXPECT_EQ(Name(S().CCD_SelectDestProfInfo.szName), c.name);
    } else {
      EXPECT_EQ(std::memcmp(&S().CCD_SelectDestProfInfo, &d.CCD_SelectDestProfInfo,
                            sizeof d.CCD_SelectDestProfInfo),
                0);
    }
  }
}

// Fails the fetch at each of its three stages: the information call, its answered flag and the
// resource call. The last argument decides whether a message box appears. The cache filled
// beforehand must be unchanged after both the silent and the speaking attempt.
TEST_F(ColourAdjustTest, a_failed_fetch_leaves_the_cache_and_tells_why_when_asked) {
  FetchAndSave();
  const ColorCache before = Cache();
  struct Case {
    const char* what;
    int info, answered, status;
    std::u16string text;
  } const cases[] = {
      {"device information failed", 0, 1, 1, u"Not reached."},
      {"no data", 1, 0, 1, u"No information."},
      {"resources failed", 1, 1, 0, u"Not reached."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_device.infoOk = c.info;
    g_device.answered = c.answered;
    g_device.statusOk = c.status;
    Plat_ClearMessageBoxes();
    // The silent call comes first, so the single box counted afterwards can only be from the call
    // with TRUE.
    EXPECT_EQ(ColorDlg_FetchPrinterResidentColor(nullptr, Context(), FALSE), 0);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    EXPECT_EQ(ColorDlg_FetchPrinterResidentColor(nullptr, Context(), TRUE), 0);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).second, c.text);
    EXPECT_EQ(std::memcmp(&Cache(), &before, sizeof before), 0);
  }
}

// ---- the flat popup (197) ----

TEST_F(ColourAdjustTest, the_flat_popup_shows_the_rows_of_the_model_type) {
  // Types 0 and 4 show all three rows, type 1 drops density, and type 2 leaves density alone.
  // Heights are collected in this order and compared by index at the end, so a new case belongs
  // after these or the comparisons must move with it.
  struct Case {
    int32_t type;
    bool density, brightness, contrast;
  } const cases[] = {{0, true, true, true},
                     {4, true, true, true},
                     {1, false, true, true},
                     {2, true, false, false}};
  std::vector<int> heights;
  // ICC models of type 4 and above adjust per object in the adjustment host.
  config_->ColorAdjustIccProf = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Set before the page opens, so page and popup work from the same model type.
    config_->Dlg_ColorAdjust_Type = c.type;
    ASSERT_NE(OpenQuality(), nullptr);
    RunColourAdjustment([&](HWND popup) {
      EXPECT_EQ(Visible(popup, 2363), c.density);
      EXPECT_EQ(Visible(popup, 1733), c.brightness);
      EXPECT_EQ(Visible(popup, 1734), c.contrast);
      EXPECT_FALSE(Visible(popup, 2366)) << "density has no unit";
      RECT frame = {};
      GetWindowRect(popup, &frame);
      heights.push_back(frame.bottom - frame.top);
      // Without the density row the ones below move up by a row. Brightness must take exactly the
      // place density had, and the contrast label must lie less than 40 pixels below the
      // brightness slider.
      if (c.type == 1) {
        EXPECT_EQ(Where(popup, 1452).top, Where(popup, 2357).top) << "brightness moved up";
        EXPECT_EQ(Where(popup, 1733).top, Where(popup, 2363).top);
        EXPECT_LT(Where(popup, 1458).top, Where(popup, 1733).bottom + 40) << "contrast follows";
        EXPECT_EQ(Where(popup, 2364).left, Where(popup, 2365).left) << "centres keep their place";
      }
      const RECT ok = Where(popup, IDOK);
      EXPECT_LE(ok.bottom, frame.bottom) << "OK inside the popup";
      // The lowest visible control differs by type: density's own when density stands alone,
      // otherwise the one of the contrast row. The buttons are measured against it.
      const int last = c.type == 2 ? 2362 : 2365;
      EXPECT_GT(ok.top, Where(popup, last).bottom) << "the buttons below the last row";
      EXPECT_TRUE(Picture(popup, "colour-adjustment-type" + std::to_string(c.type)));
      Click(popup, IDCANCEL);
    });
    // Each type needs a newly opened sheet, so the old one goes before the next round.
    DestroyWindow(sheet);
  }
  // Stops the test if a popup did not open and so added no height, since the lines below index the
  // vector.
  ASSERT_EQ(heights.size(), 4u);
  EXPECT_EQ(heights[0], heights[1]) << "all three rows, nothing moved";
  EXPECT_LT(heights[2], heights[0]) << "one row shorter";
  EXPECT_LT(heights[3], heights[2]) << "two rows shorter";
}

// A refused OK has to leave the popup open, with the focus in the offending edit and the rest of
// the input intact. The same popup is then corrected and accepted, so one run covers both
// outcomes.
TEST_F(ColourAdjustTest, ok_names_the_range_of_a_value_it_cannot_store) {
  config_->Dlg_ColorAdjust_Type = 1;
  ASSERT_NE(OpenQuality(), nullptr);
  const OEMDEV before = S();
  RunColourAdjustment([&](HWND popup) {
    // The label shows a plus sign of its own, while the message prints the same limit through %d
    // as a plain 5.
    EXPECT_EQ(Text(popup, 1456), u"-5");
    EXPECT_EQ(Text(popup, 1457), u"+5");
    // Emptied first so that the edit holds just what is typed next. The typing itself goes through
    // the user-level call, to which the popup's handlers react.
    SetDlgItemTextW(popup, 1453, u"");
    Plat_UserType(GetDlgItem(popup, 1453), u"9");
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_NE(Box(0).second.find(u"Enter a brightness from -5 to 5."), std::u16string::npos);
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, 1453));
    SetDlgItemTextW(popup, 1453, u"");
    Plat_UserType(GetDlgItem(popup, 1453), u"-4");
    EXPECT_EQ(SendDlgItemMessageW(popup, 1733, TBM_GETPOS, 0, 0), -4) << "the slider follows";
    // The contrast slider moved by a step writes its edit.
    SendDlgItemMessageW(popup, 1734, TBM_SETPOS, TRUE, 2);
    // TBM_SETPOS moves the thumb without telling the parent, so the scroll message is sent by
    // hand. Its position word is 0 here and the edit is still expected to show 2, so the handler
    // must ask the slider for its position.
    SendMessageW(popup, WM_HSCROLL, TB_THUMBPOSITION,
                 reinterpret_cast<LPARAM>(GetDlgItem(popup, 1734)));
    EXPECT_EQ(Text(popup, 1459), u"2");
    Click(popup, IDOK);
  });
  EXPECT_EQ(S().nMonoBrightness, -4);
  EXPECT_EQ(S().nMonoContrast, 2);
  // Cancel after changes puts back every byte.
  RunColourAdjustment([&](HWND popup) {
    SetDlgItemTextW(popup, 1453, u"");
    Plat_UserType(GetDlgItem(popup, 1453), u"1");
    // Default is pressed after typing so that Cancel has to undo both kinds of change.
    Click(popup, POP_ID_DEFAULT);
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(S().nMonoBrightness, -4);
  // Starts from the settings before the first popup and sets just the three fields that OK may
  // change. The byte comparison then fails if the accepted popup or the cancelled one touched
  // anything else.
  OEMDEV expected = before;
  expected.nMonoBrightness = -4;
  expected.nMonoContrast = 2;
  // The change kept with OK left the Easy Set preset: settings changed.
  expected.nEasySetState = 3;
  EXPECT_EQ(std::memcmp(&S(), &expected, sizeof expected), 0);
}

// The invalid brightness of 99 sits in a hidden edit and must neither block OK nor raise a
// message. Density 7 is refused because its range is -5 to 1, and -3 is then accepted.
TEST_F(ColourAdjustTest, with_density_alone_ok_checks_density_only) {
  config_->Dlg_ColorAdjust_Type = 2;
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 79, u"\\nEnter a density from %d to %d.");
  ASSERT_NE(OpenQuality(), nullptr);
  RunColourAdjustment([&](HWND popup) {
    SetDlgItemTextW(popup, 1453, u"99");  // hidden brightness: not checked
    SetDlgItemTextW(popup, 2360, u"");
    Plat_UserType(GetDlgItem(popup, 2360), u"7");
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_NE(Box(0).second.find(u"Enter a density from -5 to 1."), std::u16string::npos);
    SetDlgItemTextW(popup, 2360, u"");
    Plat_UserType(GetDlgItem(popup, 2360), u"-3");
    Click(popup, IDOK);
  });
  EXPECT_EQ(S().nMonoDensity, -3);
  // Still the one box from the refused density: the second OK raised none, although the hidden 99
  // was there throughout.
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
}

// ---- the popup with pages (228) and its detail (229) ----

TEST_F(ColourAdjustTest, the_popup_with_pages_lists_what_the_device_holds) {
  config_->Dlg_ColorAdjust_Type = 3;
  FetchAndSave();
  // The number and the name must both match the device's row, 41 with Photo Vivid, or the stored
  // choice would be replaced by the default.
  S().ColAdj_ColConfInfo.nIndex = 41;  // a device configuration
  Put(S().ColAdj_ColConfInfo.szName, u"Photo Vivid");
  ASSERT_NE(OpenQuality(), nullptr);
  // As the sheet holds them once open (the user's authentication settings
  // are read in then).
  const OEMDEV before = S();
  RunColourAdjustment([&](HWND popup) {
    EXPECT_EQ(Cache().Loaded, 1u) << "read from the registry copy";
    HWND configs = Page(popup, 230);
    HWND tones = Page(popup, 231);
    ASSERT_NE(configs, nullptr);
    ASSERT_NE(tones, nullptr);
    EXPECT_EQ(Items(configs, 3393),
              (std::vector<std::u16string>{u"Not set", u"Printer settings", u"Manual", u"Office",
                                           u"Photo Vivid", u"A configuration name well past"}));
    // Three built-in items come first, at 0 to 2. Office is then item 3 and Photo Vivid item 4.
    EXPECT_EQ(Selected(configs, 3393), 4);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(configs, 3451))) << "Detail only for Manual";
    EXPECT_EQ(Items(tones, 3448), (std::vector<std::u16string>{u"Not set", u"Soft", u"Strong"}));
    EXPECT_EQ(Items(popup, 3397).size(), 5u);
    // The item hint of the second row names the device's default.
    WCHAR hint[UI_ITEM_TIP_CHARS] = {};
    // The item for the printer's own settings has a hint, namely the configuration the device
    // reports as its default. The item after it has none, and the call returns 0.
    EXPECT_EQ(ColorDlg_GetListHintText(configs, 3393, 1, hint), 1);
    EXPECT_EQ(std::u16string(hint), u"Photo Vivid");
    EXPECT_EQ(ColorDlg_GetListHintText(configs, 3393, 2, hint), 0);
    EXPECT_TRUE(Picture(popup, "colour-adjustment-pages"));
    // The tone curve the device uses by default.
    NMHDR leave = {GetDlgItem(popup, 3418), 3418, static_cast<UINT>(TCN_SELCHANGING)};
    // TCM_SETCURSEL sends no notifications to the parent. The test therefore sends the pair a
    // user's click would cause, TCN_SELCHANGING before the change and TCN_SELCHANGE after it. The
    // second of them is what swaps the visible page.
    SendMessageW(popup, WM_NOTIFY, 3418, reinterpret_cast<LPARAM>(&leave));
    SendDlgItemMessageW(popup, 3418, TCM_SETCURSEL, 1, 0);
    NMHDR change = {GetDlgItem(popup, 3418), 3418, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(popup, WM_NOTIFY, 3418, reinterpret_cast<LPARAM>(&change));
    EXPECT_TRUE(IsWindowVisible(tones));
    EXPECT_FALSE(IsWindowVisible(configs));
    // Restores the tone curve. With a loaded cache that is the device's default, Strong, number 1,
    // and it lands in the live settings at once, before OK.
    Click(tones, 3449);
    EXPECT_EQ(S().ColAdj_ToneCrvInfo.nIndex, 1);
    EXPECT_EQ(Name(S().ColAdj_ToneCrvInfo.szName), u"Strong");
    EXPECT_TRUE(Picture(popup, "colour-adjustment-tone-curve"));
    ASSERT_TRUE(Pick(popup, 3397, u"Line 1"));
    EXPECT_EQ(S().nColAdj_ScrImage, 2);
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(std::memcmp(&S(), &before, sizeof before), 0) << "Cancel puts back every byte";
}

// Nothing is fetched or stored here, so the device curve planted in the settings has no row to
// match. Opening the popup must replace it, and restore must fall back to the built-in entry,
// since there is no device default to take.
TEST_F(ColourAdjustTest, without_a_cache_restore_takes_the_no_setting_tone_curve) {
  config_->Dlg_ColorAdjust_Type = 3;
  S().ColAdj_ToneCrvInfo.nIndex = 1;
  Put(S().ColAdj_ToneCrvInfo.szName, u"Strong");
  ASSERT_NE(OpenQuality(), nullptr);
  RunColourAdjustment([&](HWND popup) {
    EXPECT_EQ(Cache().Loaded, 0u) << "nothing stored, nothing fetched";
    HWND tones = Page(popup, 231);
    ASSERT_NE(tones, nullptr);
    EXPECT_EQ(Items(tones, 3448), std::vector<std::u16string>{u"Not set"});
    // The stored device curve is not offered: the default record's pair.
    EXPECT_EQ(S().ColAdj_ToneCrvInfo.nIndex,
              Ui_GetDefaultDevMode(Context())->ColAdj_ToneCrvInfo.nIndex);
    // Puts a number in place that differs from the expected result, so the click has to do the
    // work. Restore then gives 101, the built-in row shown as item 0.
    S().ColAdj_ToneCrvInfo.nIndex = 5;
    Click(tones, 3449);
    EXPECT_EQ(S().ColAdj_ToneCrvInfo.nIndex, 101);
    EXPECT_EQ(Selected(tones, 3448), 0);
    WCHAR hint[UI_ITEM_TIP_CHARS] = {};
    EXPECT_EQ(ColorDlg_GetListHintText(Page(popup, 230), 3393, 1, hint), 0)
        << "no item hint without a cache";
    Click(popup, IDCANCEL);
  });
}

// Opening alone must fetch and store. The popup is cancelled, yet the registry copy remains,
// because Cancel covers the settings and not the cache.
TEST_F(ColourAdjustTest, with_auto_acquisition_the_popup_fetches_as_it_opens) {
  config_->Dlg_ColorAdjust_Type = 3;
  Ui_GetDeviceSettings(Context())->nAutoAcquisition = 1;
  ASSERT_NE(OpenQuality(), nullptr);
  RunColourAdjustment([&](HWND popup) {
    EXPECT_EQ(g_device.statusCalls, 1);
    EXPECT_EQ(Items(Page(popup, 231), 3448).size(), 3u);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Dword(Value(u"ToneCurves", u"ToneCurvesNum")), 2u) << "and keeps what it fetched";
  // A device that cannot be reached leaves the popup with the stored copy,
  // silently.
  g_device.infoOk = 0;
  // With the information call failing, the list still has its three items from the earlier fetch:
  // the built-in row and two curves. No box may appear, since the user did not ask for this fetch.
  RunColourAdjustment([&](HWND popup) {
    EXPECT_EQ(Items(Page(popup, 231), 3448).size(), 3u);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    Click(popup, IDCANCEL);
  });
}

// Two popups are involved, so act runs twice: step 1 is the popup with pages and step 2 the detail
// opened from it. The code for step 2 runs while step 1 is still inside its Click on the Detail
// button.
TEST_F(ColourAdjustTest, detail_opens_for_the_manual_configuration_and_cancel_keeps_its_own) {
  config_->Dlg_ColorAdjust_Type = 3;
  FetchAndSave();
  S().nCCD_RGBConv = 2;
  ASSERT_NE(OpenQuality(), nullptr);
  int step = 0;
  OEMDEV atDetail = {};
  RunColourAdjustment([&](HWND popup) {
    ++step;
    if (step == 1) {
      HWND configs = Page(popup, 230);
      ASSERT_TRUE(Pick(configs, 3393, u"Manual"));
      EXPECT_EQ(S().ColAdj_ColConfInfo.nIndex, 103);
      ASSERT_TRUE(IsWindowEnabled(GetDlgItem(configs, 3451)));
      // Taken right before the detail opens, so the comparison after the click covers what the
      // detail did and nothing earlier.
      atDetail = S();
      Click(configs, 3451);
      // Back from the detail popup (cancelled there).
      EXPECT_EQ(std::memcmp(&S(), &atDetail, sizeof atDetail), 0);
      Click(popup, IDOK);
      return;
    }
    // The detail popup: the device's defaults, then a change or two.
    HWND info = GetDlgItem(popup, 3400);
    EXPECT_EQ(SendMessageW(info, LVM_GETITEMCOUNT, 0, 0), 14);
    WCHAR cell[64] = {};
    LVITEMW item = {};
    // Column 1 holds the value and column 0 the label. Row 7 is the destination profile, whose
    // default the scripted device gives as Uncoated.
    item.iSubItem = 1;
    item.pszText = cell;
    item.cchTextMax = 64;
    SendMessageW(info, LVM_GETITEMTEXTW, 7, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(cell), u"Uncoated");
    item.iSubItem = 0;
    SendMessageW(info, LVM_GETITEMTEXTW, 7, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(cell), u"Printer profile") << "labels from the model file";
    EXPECT_EQ(Items(popup, 3411),
              (std::vector<std::u16string>{u"Printer default", u"Coated", u"Uncoated"}));
    EXPECT_TRUE(Picture(popup, "colour-management-detail"));
    // Changes a list and presses a button of the detail, so that its Cancel has something to undo.
    // The popup beneath compares the settings as soon as control returns to it.
    ASSERT_TRUE(Pick(popup, 3411, u"Coated"));
    Click(popup, 3416);
    Click(popup, IDCANCEL);
  });
  // Exactly two runs: the popup and one detail.
  EXPECT_EQ(step, 2);
  EXPECT_EQ(S().ColAdj_ColConfInfo.nIndex, 103) << "OK of the popup beneath kept the choice";
  EXPECT_EQ(S().nCCD_RGBConv, 2);
}

// The first run accepts the detail and cancels the popup beneath, the second accepts both. This
// shows that the outer popup's Cancel also covers what the inner OK stored, and that the choices
// last only when both are accepted.
TEST_F(ColourAdjustTest, ok_in_the_detail_keeps_its_choices_and_tells_the_sheet) {
  config_->Dlg_ColorAdjust_Type = 3;
  FetchAndSave();
  S().ColAdj_ColConfInfo.nIndex = 103;
  ASSERT_NE(OpenQuality(), nullptr);
  // Clears what opening the sheet may have reported, so the notice found later belongs to the
  // detail's OK.
  ForgetChanged(sheet);
  int step = 0;
  RunColourAdjustment([&](HWND popup) {
    if (++step == 1) {
      Click(Page(popup, 230), 3451);
      EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page}) << "the sheet hears of it";
      Click(popup, IDCANCEL);
      return;
    }
    ASSERT_TRUE(Pick(popup, 3411, u"Uncoated"));
    ASSERT_TRUE(Pick(popup, 3428, u"Saturation"));
    Click(popup, IDOK);
  });
  EXPECT_EQ(step, 2);
  // Cancel of the popup beneath puts back what the detail stored too.
  EXPECT_EQ(S().CCD_SelectDestProfInfo.nIndex,
            Ui_GetDefaultDevMode(Context())->CCD_SelectDestProfInfo.nIndex);
  // The counter carries on from 2, so the popup with pages is step 3 here and the detail it opens
  // is step 4.
  RunColourAdjustment([&](HWND popup) {
    if (++step == 3) {
      Click(Page(popup, 230), 3451);
      Click(popup, IDOK);
      return;
    }
    ASSERT_TRUE(Pick(popup, 3411, u"Uncoated"));
    ASSERT_TRUE(Pick(popup, 3428, u"Saturation"));
    Click(popup, IDOK);
  });
  // Uncoated is the device's second output, numbered 1 from zero, and is stored with its name.
  EXPECT_EQ(S().CCD_SelectDestProfInfo.nIndex, 1);
  EXPECT_EQ(Name(S().CCD_SelectDestProfInfo.szName), u"Uncoated");
  EXPECT_EQ(S().nCCD_RGBRender_Img, 4);
}

// With device links switched off the detail drops from 14 information rows to 10 and offers two
// conversions, while the stored conversion is still 2. It shows as Off, and that becomes the
// stored value 1 on OK alone; Cancel leaves the 2.
TEST_F(ColourAdjustTest, without_device_links_the_detail_saves_their_conversion_as_off) {
  config_->Dlg_ColorAdjust_Type = 3;
  config_->CCD_RGBDevLink = 0;
  FetchAndSave();
  for (const int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    S().nCCD_RGBConv = 2;
    ASSERT_NE(OpenQuality(), nullptr);
    // Opens the detail directly from the page, without the popup that otherwise leads to it, so
    // the display lists have to be built here first. The modal result is the id of the button that
    // closed it.
    const INT_PTR result = RunModal(
        [&] {
          ColorCache_BuildDisplayLists(Context());
          return UiKit_OpenColorManagementDetail(page, reinterpret_cast<LPARAM>(Context()));
        },
        [&](HWND popup) {
          EXPECT_EQ(SendDlgItemMessageW(popup, 3400, LVM_GETITEMCOUNT, 0, 0), 10);
          EXPECT_EQ(Items(popup, 3405), (std::vector<std::u16string>{u"Off", u"Source profile"}));
          EXPECT_EQ(Selected(popup, 3405), 0) << "a stored device link shows as off";
          EXPECT_FALSE(Visible(popup, 3413));
          if (button == IDOK) {
            EXPECT_TRUE(Picture(popup, "colour-management-detail-no-links"));
          }
          Click(popup, button);
        });
    EXPECT_EQ(result, button);
    EXPECT_EQ(S().nCCD_RGBConv, button == IDOK ? 1 : 2);
    DestroyWindow(sheet);
  }
}

// The shipped device library, with the test tree's stand-in status library
// beside it, answers the popup's Acquire button.
class ShippedColourTest : public ColourAdjustTest {
 protected:
  // The base sets up scripted functions, so the saved table is put back before the real library is
  // bound in their place. The libraries are copied into a folder under the test's own root, where
  // the driver library and its status library lie side by side. The status library is loaded first
  // so that its device can be scripted before the driver library calls it.
  void SetUp() override {
    ColourAdjustTest::SetUp();
    const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions()) = saved_;
    const std::string folder = root() + "/driver";
    std::filesystem::create_directories(folder);
    for (const char* file : {"QUARTEND.DLL", "QUARTEND.KPD"})
      std::filesystem::copy_file(quarten_test::DriverDir() + "/" + file, folder + "/" + file);
    std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENB.DLL",
                               folder + "/QUARTENB.DLL");
    statusLib_ = LoadLibraryW(quarten_test::W(folder + "/QUARTENB.DLL").c_str());
    ASSERT_NE(statusLib_, nullptr);
    device_ = reinterpret_cast<PFN_FakeBdc_Device>(GetProcAddress(statusLib_, "FakeBdc_Device"))();
    shipped_ = LoadLibraryW(quarten_test::W(folder + "/QUARTEND.DLL").c_str());
    ASSERT_NE(shipped_, nullptr);
    Cfg_UnbindDeviceLib();
    Cfg_BindDeviceLib(shipped_);
  }
  // Unbinds first, while the library's code is still mapped, and frees the modules last, so the
  // function table is not left pointing into an unloaded library.
  void TearDown() override {
    Cfg_UnbindDeviceLib();
    ColourAdjustTest::TearDown();
    if (shipped_) FreeLibrary(shipped_);
    if (statusLib_) FreeLibrary(statusLib_);
  }
  // Copies the record's memory as it stands, so it suits plain structures without pointers of
  // their own.
  template <typename Record>
  static std::vector<BYTE> Bytes(const Record& record) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(bytes, bytes + sizeof record);
  }
  template <typename Record>
  void AnswerWith(const char* entry, const Record& record) {
    device_->Answers[entry].Records = {Bytes(record)};
  }
  // Replaces earlier records instead of adding to them, one record for each element in the given
  // order. An empty list leaves the entry with no records.
  template <typename Record>
  void AnswerList(const char* entry, const std::vector<Record>& records) {
    FakeBdcAnswer& answer = device_->Answers[entry];
    answer.Records.clear();
    for (const Record& r : records) answer.Records.push_back(Bytes(r));
  }
  // A supported device with two tone curves and a colour configuration.
  void ColourDevice() {
    // The entries the test does not look into answer with zeroed records instead of being left
    // unset. The defaults name Curve 2 and Config 7, which are both in the lists given below, so a
    // default can be matched to a row.
    device_->Answers["BdcGetLibVersion"].Records = {Bytes(BdcLibVersion{})};
    device_->Answers["BdcGetDevCommInfoEx"].Records = {Bytes(BdcCommInfo{})};
    BdcDeviceName name = {};
    // Fifteen words are copied into the zeroed record, so the rest of the identifier stays zero.
    const WORD id[] = {1, 3, 6, 1, 4, 1, 59377, 1, 2, 1, 2, 1, 90, 2, 2};
    std::copy(std::begin(id), std::end(id), name.Identifier);
    AnswerWith("BdcGetDevNameEx2", name);
    BdcToneCurveDefault toneDefault = {};
    Put(toneDefault.Text, u"Curve 2");
    AnswerWith("BdcGetDevToneCurveDefInfo2", toneDefault);
    AnswerWith("BdcGetDevCCDefaultInfo2", BdcColorDefaults{});
    AnswerWith("BdcGetCPDevLinkInfo2", BdcDeviceLink{});
    AnswerWith("BdcGetDevCPRGBDefProfileInfo2", BdcRgbDefaultProfile{});
    AnswerWith("BdcGetDevCPDestProfileInfo2", BdcProfileText{});
    BdcProfileText configDefault = {};
    Put(configDefault.Text, u"Config 7");
    AnswerWith("BdcGetDevColorConfigDefInfo2", configDefault);
    BdcColorProfileRecord output = {};
    Put(output.Name, u"Output one");
    output.Type = 3;  // a destination profile
    AnswerList("BdcGetDevCMProfileInfo2", std::vector<BdcColorProfileRecord>{output});
    BdcNamedValueRecord curves[2] = {};
    curves[0].Value = 1;
    Put(curves[0].Text, u"Curve 1");
    curves[1].Value = 2;
    Put(curves[1].Text, u"Curve 2");
    AnswerList("BdcGetDevToneCurveInfo2", std::vector<BdcNamedValueRecord>{curves[0], curves[1]});
    BdcNamedValueRecord config = {};
    config.Value = 7;
    Put(config.Text, u"Config 7");
    AnswerList("BdcGetDevColorConfigInfo2", std::vector<BdcNamedValueRecord>{config});
    AnswerWith("BdcGetDevEngineScreenInfo2", BdcEngineScreen{});
  }
  // device_ points into the status library, so it is valid only until statusLib_ is freed in
  // TearDown.
  HMODULE statusLib_ = nullptr;
  HMODULE shipped_ = nullptr;
  FakeBdcDevice* device_ = nullptr;
};

// Runs the whole path from the button through the shipped library to the status library, with no
// scripted functions between. Automatic acquisition is off, so the list holds just the built-in
// row until Acquire is clicked.
TEST_F(ShippedColourTest, acquire_lists_what_the_device_library_reports) {
  config_->Dlg_ColorAdjust_Type = 3;
  ColourDevice();
  ASSERT_NE(OpenQuality(), nullptr);
  RunColourAdjustment([&](HWND popup) {
    HWND tones = Page(popup, 231);
    ASSERT_NE(tones, nullptr);
    EXPECT_EQ(Items(tones, 3448).size(), 1u) << "nothing stored yet";
    Click(popup, 3450);
    // Read before the count is checked, so that a failure prints the text of the message that
    // appeared.
    const std::u16string box = Box(0).second;
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0) << std::string(box.begin(), box.end());
    EXPECT_EQ(Items(tones, 3448),
              (std::vector<std::u16string>{u"Not set", u"Curve 1", u"Curve 2"}));
    // The device's rows follow the built-in ones, so its single configuration is the last item.
    EXPECT_EQ(Items(Page(popup, 230), 3393).back(), u"Config 7");
    Click(popup, IDOK);
  });
  EXPECT_EQ(Dword(Value(u"ToneCurves", u"ToneCurvesNum")), 2u) << "the fetch was kept";
  bool asked = false;
  // Shows that the curves were really requested from the status library, which the list contents
  // alone would not prove.
  for (const FakeBdcCall& call : device_->Calls) asked |= call.Entry == "BdcGetDevToneCurveInfo2";
  EXPECT_TRUE(asked);
}

}  // namespace colour_adjust_popups_test
}  // namespace pages_test
