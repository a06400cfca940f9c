// The Easy Set bar of the document pages: the preset list opens on the
// preset the settings hold (the Default entry for the model's defaults,
// nothing for a preset deleted since), picking a preset applies it, any
// later change shows "Untitled" and offers Save, and picking "Untitled"
// applies nothing. Then the whole road through the tools: settings made in
// the real sheet by uishot, printed, kept as a preset, reset, the preset
// picked on the bar by uishot, printed again: the two jobs are the same
// bytes but for the job's name, number and time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "common/printer_names.h"
#include "platform/plat_control.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/stores/easyset/preset_apply.h"

namespace pages_test {
namespace easyset_bar_test {

constexpr int kCombo = 1132, kSave = 1133, kEdit = 1134;
constexpr SHORT kA3 = 8;
// Restore flags of a preset that brings its paper size back.
constexpr BYTE kWithPaper[8] = {1, 0, 0, 0, 0, 0, 0, 0};

// Builds the presets from the settings and stores them as the user's.
void StorePrivatePresets(HANDLE printer,
                         const std::vector<std::pair<std::u16string, OEMDEV>>& presets) {
  WCHAR name[MAX_PATH] = {}, driver[MAX_PATH] = {};
  ASSERT_TRUE(Ui_GetPrinterName(printer, name, MAX_PATH));
  ASSERT_TRUE(Ui_GetDriverName(printer, driver, MAX_PATH));
  EasySet_PresetList* list = EasySet_NewPresetList();
  ASSERT_NE(list, nullptr);
  for (const auto& [title, settings] : presets) {
    EasySet_Preset* entry =
        EasySet_BuildPresetRecord(title.c_str(), u"Kept for the test", kWithPaper, 0, 0, 0, printer,
                                  name, &settings, nullptr);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(EasySet_AppendPreset(list, entry, EASYSET_SCOPE_PRIVATE));
  }
  EXPECT_TRUE(EasySet_StorePrivatePresets(list, EASYSET_MAKER, name, driver));
  EasySet_FreePresetList(list);
}

class EasySetBarTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    for (HWND s : sheets_)
      if (IsWindow(s)) DestroyWindow(s);
    if (printer_) ClosePrinter(printer_);
    ModelPageTest::TearDown();
  }
  HWND Open(const OEMDEV& settings) {
    session_ = &NewSession(printer_);
    session_->settings() = settings;
    return OpenPages(*session_, {{200, Prc_DocPaper1Proc}});
  }
  OEMDEV& Held() { return session_->settings(); }
  std::vector<std::u16string> Items() const {
    std::vector<std::u16string> items;
    for (int i = 0; i < Count(kCombo); ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessageW(page, kCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  std::u16string Shown() const {
    const int at = Selection(kCombo);
    const std::vector<std::u16string> items = Items();
    return at >= 0 && at < static_cast<int>(items.size()) ? items[at] : u"(none)";
  }
  std::u16string HeldName() { return std::u16string(Held().szEasySetName); }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
};

TEST_F(EasySetBarTest, the_list_opens_on_the_held_preset_and_a_pick_applies_it) {
  OEMDEV a3 = Settings();
  a3.nPaperSize = kA3;
  ASSERT_NO_FATAL_FAILURE(StorePrivatePresets(printer_, {{u"A3 only", a3}}));

  // The model's defaults with the state of the Default entry: Default shows.
  OEMDEV defaults = Settings();
  defaults.nEasySetState = EASYSET_STATE_DEFAULT;
  ASSERT_NE(Open(defaults), nullptr);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"Default", u"A3 only"}));
  EXPECT_EQ(Shown(), u"Default");
  EXPECT_FALSE(Enabled(page, kSave));
  EXPECT_TRUE(Enabled(page, kEdit));
  Picture(page, "easyset-bar-default");

  // Picking the preset brings its paper and names it in the settings.
  ForgetChanged(sheet);
  ASSERT_TRUE(Plat_UserSelect(Control(kCombo), 1));
  Plat_PumpMessages();
  EXPECT_EQ(Held().nPaperSize, kA3);
  EXPECT_EQ(Held().nEasySetState, EASYSET_STATE_PRIVATE);
  EXPECT_EQ(HeldName(), u"A3 only");
  EXPECT_EQ(Shown(), u"A3 only");
  EXPECT_FALSE(ChangedFrom(sheet).empty());
  EXPECT_FALSE(Enabled(page, kSave));

  // Any change afterwards: Untitled, appended once, with Save offered.
  EasySet_MarkModified(page, &Held());
  EasySet_MarkModified(page, &Held());
  EXPECT_EQ(Held().nEasySetState, EASYSET_STATE_CHANGED);
  EXPECT_EQ(HeldName(), u"");
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"Default", u"A3 only", u"Untitled"}));
  EXPECT_EQ(Shown(), u"Untitled");
  EXPECT_TRUE(Enabled(page, kSave));
  Picture(page, "easyset-bar-untitled");

  // Picking Untitled applies nothing.
  const OEMDEV before = Held();
  ASSERT_TRUE(Plat_UserSelect(Control(kCombo), 2));
  Plat_PumpMessages();
  EXPECT_EQ(std::memcmp(&before, &Held(), sizeof before), 0);
  EXPECT_EQ(Shown(), u"Untitled");

  // The same preset picked again is applied again.
  Held().nPaperSize = a3.nPaperSize == 9 ? 8 : 9;
  ASSERT_TRUE(Plat_UserSelect(Control(kCombo), 1));
  Plat_PumpMessages();
  EXPECT_EQ(Held().nPaperSize, kA3);
  EXPECT_EQ(Shown(), u"A3 only");
}

TEST_F(EasySetBarTest, a_preset_gone_or_no_longer_matching_is_not_selected) {
  OEMDEV a3 = Settings();
  a3.nPaperSize = kA3;
  ASSERT_NO_FATAL_FAILURE(StorePrivatePresets(printer_, {{u"A3 only", a3}}));
  struct Case {
    const char16_t* name;
    SHORT paper;
    const char16_t* shown;
  };
  for (const Case& c : {Case{u"A3 only", kA3, u"A3 only"}, Case{u"Gone", kA3, u"Untitled"},
                        Case{u"A3 only", 9, u"Untitled"}}) {
    OEMDEV held = Settings();
    held.nPaperSize = c.paper;
    held.nEasySetState = EASYSET_STATE_PRIVATE;
    std::memset(held.szEasySetName, 0, sizeof held.szEasySetName);
    std::char_traits<char16_t>::copy(held.szEasySetName, c.name,
                                     std::char_traits<char16_t>::length(c.name));
    ASSERT_NE(Open(held), nullptr);
    EXPECT_EQ(Shown(), c.shown) << std::string(c.name, c.name + 3);
    // A preset that is not selected changes nothing.
    EXPECT_EQ(Held().nPaperSize, c.paper);
    DestroyWindow(sheet);
  }
}

// ---- the tools ----

class EasySetJobTest : public quarten_test::StateRootTest {
 protected:
  static constexpr char kPrinter[] = "'Office Colour MFP'";
  static constexpr int kBasicsPage = 1, kLayoutPage = 2, kFinishPage = 3;

  // Where the cases start, made once for the suite (a sheet run by uishot
  // takes seconds) and copied into a case's root: the printer's first
  // settings come with a first job; then A3, 2-up and staple are set in
  // the sheet and stored as the printer's.
  static void SetUpTestSuite() {
    first_.Make({MainJobCommand("{root}", "first.prn")});
    stapled_.Make({SheetCommand(kBasicsPage, "select:1000=A3 --ok --store"),
                   SheetCommand(kLayoutPage, "click:1779 select:1025=2 --ok --store"),
                   SheetCommand(kFinishPage, "click:1026 --ok --store")},
                  &first_);
  }
  static void TearDownTestSuite() {
    first_.Remove();
    stapled_.Remove();
  }

  static std::string MainJobCommand(const std::string& root, const std::string& copy) {
    return quarten_test::BinDir() + "/mainjob --printer " + kPrinter +
           " --port 127.0.0.1 --driver-dir '" + quarten_test::DriverDir() + "' --copy-to '" + root +
           "/" + copy + "'";
  }
  static std::string SheetCommand(int page, const std::string& actions) {
    return quarten_test::BinDir() + "/uishot properties " + kPrinter + " --page " +
           std::to_string(page) + " " + actions;
  }
  void MainJob(const std::string& copy) {
    std::string output;
    ASSERT_EQ(quarten_test::RunCommand(MainJobCommand(root(), copy), &output), 0) << output;
  }
  void Sheet(int page, const std::string& actions) {
    std::string output;
    ASSERT_EQ(quarten_test::RunCommand(SheetCommand(page, actions), &output), 0) << actions << "\n"
                                                                                 << output;
  }
  std::vector<uint8_t> Job(const std::string& name) {
    std::ifstream in(root() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The printer's DEVMODE as stored.
  std::vector<BYTE> StoredInfo(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    EXPECT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
    return info;
  }
  static DMode_DriverDevMode* DevModeOf(std::vector<BYTE>& info) {
    return reinterpret_cast<DMode_DriverDevMode*>(
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode);
  }

  static quarten_test::SharedStateRoot first_, stapled_;
};
quarten_test::SharedStateRoot EasySetJobTest::first_, EasySetJobTest::stapled_;

// What must be equal in two prints of the same settings: the PJL lines but
// those of the job's name, number, user and time, and every byte of the
// page description.
struct Masked {
  std::vector<std::string> header;
  std::vector<uint8_t> stream;
  std::vector<std::string> trailer;
  bool operator==(const Masked&) const = default;
};
Masked MaskOf(const std::vector<uint8_t>& job) {
  const auto keep = [](const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
      bool varies = false;
      for (const char* word : {"JOB", "DATE", "TIME"})
        varies |= line.find(word) != std::string::npos;
      if (!varies) kept.push_back(line);
    }
    return kept;
  };
  const xl::JobParts parts = xl::SplitJob(std::span<const uint8_t>(job));
  return {keep(parts.header_lines),
          {parts.stream.begin(), parts.stream.end()},
          keep(parts.trailer_lines)};
}

TEST_F(EasySetJobTest, a_preset_picked_on_the_bar_prints_the_job_it_was_kept_from) {
  // The printer's first settings come with a first job.
  ASSERT_TRUE(first_.CopyInto(root()));
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office Colour MFP"), &printer, &all));
  std::vector<BYTE> initial = StoredInfo(printer);
  ASSERT_NE(DevModeOf(initial), nullptr);
  ClosePrinter(printer);

  // A3, 2-up and staple, set in the sheet and stored as the printer's.
  ASSERT_TRUE(stapled_.CopyInto(root()));
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office Colour MFP"), &printer, &all));
  std::vector<BYTE> made = StoredInfo(printer);
  const OEMDEV settings = DevModeOf(made)->oemPrivate;
  EXPECT_EQ(settings.nPaperSize, kA3);
  EXPECT_EQ(settings.bNup, 1);
  EXPECT_EQ(settings.nNup, 1);  // the first row of the list: 2 pages
  EXPECT_EQ(settings.bStaple, 1);
  ASSERT_NO_FATAL_FAILURE(MainJob("before.prn"));

  // Kept as the user's preset, restoring paper, copies and paper types.
  {
    WCHAR name[MAX_PATH] = {}, driver[MAX_PATH] = {};
    ASSERT_TRUE(Ui_GetPrinterName(printer, name, MAX_PATH));
    ASSERT_TRUE(Ui_GetDriverName(printer, driver, MAX_PATH));
    EasySet_PresetList* list = EasySet_NewPresetList();
    const BYTE flags[8] = {1, 1, 1, 0, 0, 0, 0, 0};
    EasySet_Preset* entry = EasySet_BuildPresetRecord(u"A3, 2-up, staple", u"", flags, 0, 0, 0,
                                                      printer, name, &settings, nullptr);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(EasySet_AppendPreset(list, entry, EASYSET_SCOPE_PRIVATE));
    EXPECT_TRUE(EasySet_StorePrivatePresets(list, EASYSET_MAKER, name, driver));
    EasySet_FreePresetList(list);
  }

  // Reset to the first settings: that job differs.
  ASSERT_TRUE(SetPrinterW(printer, 2, initial.data(), 0));
  ASSERT_NO_FATAL_FAILURE(MainJob("reset.prn"));
  EXPECT_FALSE(MaskOf(Job("reset.prn")) == MaskOf(Job("before.prn")));

  // The preset picked on the bar of the Basic page, stored, printed.
  std::string picture = root() + "/easyset-bar.png";
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    picture = std::string(keep) + "/easyset-bar-applied.png";
  ASSERT_NO_FATAL_FAILURE(
      Sheet(kBasicsPage, "'select:1132=A3, 2-up, staple' --out '" + picture + "' --ok --store"));
  std::vector<BYTE> applied = StoredInfo(printer);
  EXPECT_EQ(DevModeOf(applied)->oemPrivate.nEasySetState, EASYSET_STATE_PRIVATE);
  ASSERT_NO_FATAL_FAILURE(MainJob("after.prn"));
  const Masked before = MaskOf(Job("before.prn"));
  EXPECT_TRUE(MaskOf(Job("after.prn")) == before);
  // Most of the header and the whole page description are compared.
  EXPECT_GT(before.header.size(), 80u);
  EXPECT_GT(before.stream.size(), 100000u);
  ClosePrinter(printer);
}

// The names of the user's presets stored for the printer.
std::vector<std::u16string> StoredPrivateNames(HANDLE printer) {
  WCHAR name[MAX_PATH] = {}, driver[MAX_PATH] = {};
  EXPECT_TRUE(Ui_GetPrinterName(printer, name, MAX_PATH));
  EXPECT_TRUE(Ui_GetDriverName(printer, driver, MAX_PATH));
  EasySet_PresetList* list = EasySet_NewPresetList();
  EasySet_LoadPrivatePresets(EASYSET_MAKER, driver, name, list);
  std::vector<std::u16string> names;
  for (const EasySet_Preset* e = list->pFirst; e; e = e->pNext) names.push_back(e->Header.Name);
  EasySet_FreePresetList(list);
  return names;
}

// The byte offsets where two settings records differ, as "offset" texts.
std::string Differences(const OEMDEV& a, const OEMDEV& b) {
  const auto* x = reinterpret_cast<const BYTE*>(&a);
  const auto* y = reinterpret_cast<const BYTE*>(&b);
  std::string out;
  for (size_t i = 0; i < sizeof(OEMDEV); ++i)
    if (x[i] != y[i]) out += std::to_string(i) + " ";
  return out;
}

// Another state root, as a second machine: the tools and this process
// work in it until it is left; then the test's own root comes back.
class OtherMachine {
 public:
  explicit OtherMachine(const std::string& home) : home_(home) {
    char pattern[] = "/tmp/quarten-other-XXXXXX";
    if (const char* made = mkdtemp(pattern)) root_ = made;
  }
  ~OtherMachine() {
    Plat_SetStateRoot(home_.c_str());
    setenv("QUARTEN_ROOT", home_.c_str(), 1);
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  bool Enter() const {
    return !root_.empty() && Plat_SetStateRoot(root_.c_str()) &&
           setenv("QUARTEN_ROOT", root_.c_str(), 1) == 0;
  }

 private:
  std::string home_, root_;
};

// An Easy Set exported from the Edit Easy Set popup of one printer and
// imported on a new printer of another machine, all in the real sheet by
// uishot: the imported preset picked on the bar gives the settings the
// original gave, and the two jobs are the same bytes but for the job's
// name, number and time. An import that the user cancels keeps nothing.
TEST_F(EasySetJobTest, an_exported_easy_set_imported_on_another_machine_prints_the_same_job) {
  const char* keep = std::getenv("QUARTEN_KEEP_PICTURES");
  const bool pictures = keep && *keep;
  const auto picture = [&](const std::string& name) {
    return std::string(" --out '") + (pictures ? std::string(keep) : root()) + "/" + name + ".png'";
  };
  const std::string file = root() + "/brochure.ZSF";
  const std::string save =
      "click:1133 type:1901=Brochure 'type:1906=A3, 2-up, stapled' click:1904 click:1920";

  // A3, 2-up and staple, kept by Save as the user's own (not shared) Easy
  // Set "Brochure" that brings its paper back.
  ASSERT_TRUE(stapled_.CopyInto(root()));
  if (pictures) {
    ASSERT_NO_FATAL_FAILURE(Sheet(kBasicsPage, save + picture("easyset-save-brochure")));
  }
  ASSERT_NO_FATAL_FAILURE(Sheet(kBasicsPage, save + " click:1 --ok --store"));
  OEMDEV original = {};
  {
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office Colour MFP"), &printer, nullptr));
    std::vector<BYTE> info = StoredInfo(printer);
    original = DevModeOf(info)->oemPrivate;
    EXPECT_EQ(StoredPrivateNames(printer), (std::vector<std::u16string>{u"Brochure"}));
    ClosePrinter(printer);
  }
  EXPECT_EQ(original.nPaperSize, kA3);
  EXPECT_EQ(original.nNup, 1);
  EXPECT_EQ(original.bStaple, 1);
  EXPECT_EQ(original.nEasySetState, EASYSET_STATE_PRIVATE);
  EXPECT_EQ(std::u16string(original.szEasySetName), u"Brochure");

  // Exported from Edit Easy Set, which is then cancelled: the file stays.
  ASSERT_NO_FATAL_FAILURE(Sheet(
      kBasicsPage, "click:1134 select:1907=Brochure" + picture("easyset-edit-before-export")));
  ASSERT_NO_FATAL_FAILURE(
      Sheet(kBasicsPage, "click:1134 select:1907=Brochure 'file:1912=" + file + "' click:2"));
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  ASSERT_NO_FATAL_FAILURE(MainJob("original.prn"));

  // Another machine with a new printer of the same model.
  OtherMachine other(root());
  ASSERT_TRUE(other.Enter());
  ASSERT_NO_FATAL_FAILURE(MainJob("fresh.prn"));
  ASSERT_NO_FATAL_FAILURE(Sheet(kBasicsPage, "click:1134" + picture("easyset-edit-fresh")));
  // Imported, then the popup closed by Escape (and the sheet cancelled):
  // nothing is kept.
  ASSERT_NO_FATAL_FAILURE(
      Sheet(kBasicsPage, "click:1134 'file:1911=" + file + "'" + picture("easyset-edit-imported")));
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office Colour MFP"), &printer, &all));
  EXPECT_TRUE(StoredPrivateNames(printer).empty());
  std::vector<BYTE> fresh = StoredInfo(printer);
  EXPECT_NE(DevModeOf(fresh)->oemPrivate.nPaperSize, kA3);

  // Imported, told to bring its paper back (an imported preset starts
  // with the default restore flags), kept by OK, picked on the bar.
  const std::string import = "click:1134 'file:1911=" + file + "' click:1913 click:1920";
  if (pictures) {
    ASSERT_NO_FATAL_FAILURE(Sheet(kBasicsPage, import + picture("easyset-option")));
  }
  ASSERT_NO_FATAL_FAILURE(
      Sheet(kBasicsPage, import + " click:1 click:1 select:1132=Brochure --ok --store"));
  EXPECT_EQ(StoredPrivateNames(printer), (std::vector<std::u16string>{u"Brochure"}));
  std::vector<BYTE> info = StoredInfo(printer);
  const OEMDEV imported = DevModeOf(info)->oemPrivate;
  ClosePrinter(printer);
  EXPECT_EQ(std::memcmp(&imported, &original, sizeof original), 0)
      << "differ at " << Differences(imported, original);
  ASSERT_NO_FATAL_FAILURE(MainJob("imported.prn"));
  const Masked printed = MaskOf(Job("original.prn"));
  EXPECT_TRUE(MaskOf(Job("imported.prn")) == printed);
  EXPECT_FALSE(MaskOf(Job("fresh.prn")) == printed);
  EXPECT_GT(printed.stream.size(), 100000u);
}

}  // namespace easyset_bar_test
}  // namespace pages_test
