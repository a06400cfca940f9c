// The paper profiles of the sheet on a page of a real sheet: the Basics
// page's list and the covers' lists filled from the store, the document's
// profile shown and read back, the covers cleared, and the profiles that
// do not fit the output paper marked and drawn with the warning icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/auth/store_keys.h"
#include "common/bdc_records.h"
#include "common/crypt/library_cipher.h"
#include "common/option_catalogue.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/tray_sections.h"
#include "platform/plat_control.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/item_canvas.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/page_lists.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"
#include "uiproc/stores/paper/cover_paper_choices.h"
#include "uiproc/stores/paper/page_paper_controls.h"
#include "uiproc/stores/paper/paper_list_stores.h"
#include "uiproc/stores/paper/paper_profile_store.h"
#include "uiproc/stores/paper/sheet_paper_ask.h"

namespace pages_test {
namespace paper_profiles_test {

constexpr int kBasicsList = 3339;

void SetText(LPCSTR section, const char16_t* text) {
  auto* row = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows(section));
  ASSERT_NE(row, nullptr) << section;
  std::memset(row->Text, 0, sizeof row->Text);
  std::memcpy(row->Text, text, std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
}

// Profile values lie packed in the settings: fields are read as values
// (a unary plus), the name by copying.
std::u16string NameOf(const OemDev_PaperProfile& value) {
  WCHAR name[65] = {};
  std::memcpy(name, &value, sizeof name - sizeof(WCHAR));
  return name;
}

class PaperProfileTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The model's "none" texts, after the library's start-up state (made on
    // first use, it starts from empty texts).
    Ui_StartupStateOf();
    SetText("PaperProFileNoSet", u"No Profile");
    SetText("FCover_PaperProfile", u"Front: none");
    SetText("BCover_PaperProfile", u"Back: none");
    SetText("PerPageListPaperProFile", u"Per page: none");
    config_->EntryPaperName = 1;
    config_->EntryPaperType = 2;
    sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
    ASSERT_NE(sheet, nullptr);
    page = CurrentPage(sheet);
    rows = Pop_GetPaperProfileRows(sheet_.context());
    ASSERT_NE(rows, nullptr);
  }
  void TearDown() override {
    PageTest::TearDown();
    Cfg_ResetBuiltinLists();
  }
  // The list, the page's own when its template has one.
  HWND ListOf(int id) { return pages_test::ListOrNew(page, id); }
  std::vector<std::u16string> Items(HWND combo) const { return pages_test::ComboItems(combo); }
  // Profile n: A4 (paper 2) for odd n, a user size of (150 + n) x 200 mm
  // for even n.
  static OemDev_PaperProfile Profile(int n, const std::u16string& name) {
    OemDev_PaperProfile p = {};
    std::memcpy(&p, name.data(), std::min(name.size(), size_t{64}) * sizeof(WCHAR));
    p.nPPFIndex = static_cast<SHORT>(n);
    p.nPPFPaper = static_cast<SHORT>(n % 2 ? 2 : CFG_PAPER_ID_USER);
    p.szPPFPaperSize =
        n % 2 ? OemDev_Size32{210000, 297000} : OemDev_Size32{150000 + n * 1000, 200000};
    p.nPPFFeedDirection = 1;
    p.nPPFType = static_cast<SHORT>(100 + n);
    p.nPPFWeightUnit = 1;
    p.nPPFWeight = static_cast<SHORT>(200 + n);
    p.nPPFColor = static_cast<SHORT>(300 + n);
    p.nPPFHole = static_cast<BYTE>(n);
    return p;
  }
  void ThreeProfiles() {
    rows[1].Value = Profile(1, u"Bond A4");
    rows[2].Value = Profile(2, u"Banner");
    rows[3].Value = Profile(3, u"Gloss A4");
    sheet_.state().nPaperProfiles = 3;
  }
  OEMDEV& S() { return sheet_.settings(); }

  HWND sheet = nullptr;
  HWND page = nullptr;
  Pop_PaperProfileRow* rows = nullptr;
};

TEST_F(PaperProfileTest, an_empty_store_has_only_its_none_row) {
  EXPECT_EQ(NameOf(rows[0].Value), u"No Profile");
  EXPECT_EQ(+rows[0].Value.nPPFIndex, 0);
  EXPECT_EQ(rows[0].IconId, 32515);
  HWND combo = ListOf(kBasicsList);
  EXPECT_EQ(Pop_FillPaperProfileCombo(page, sheet_.context(), kBasicsList), 1);
  EXPECT_EQ(Items(combo), std::vector<std::u16string>{u"No Profile"});
  // A stored profile the store does not hold shows "none".
  S().InTrayPPFValue = Profile(4, u"Gone");
  Pop_SelectPaperProfileBasics(page, sheet_.context());
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
}

// The three lists: their "none" text, the document's value, how it is
// shown and read back.
struct ProfileList {
  const char* name;
  int id;
  void (*fill)(HWND, const void*);
  void (*select)(HWND, const void*);
  int (*read)(HWND, const void*);
  OemDev_PaperProfile OEMDEV::*value;
  const char16_t* none;      // item 0
  const char16_t* noneRead;  // the name item 0 stores
};
const ProfileList kLists[] = {
    {"basics", kBasicsList, Pop_FillPaperProfileBasics, Pop_SelectPaperProfileBasics,
     Pop_ReadPaperProfileBasics, &OEMDEV::InTrayPPFValue, u"No Profile", u"No Profile"},
    {"front cover", 3307, Pop_FillPaperProfileFrontCover, Pop_SelectPaperProfileFrontCover,
     Pop_ReadPaperProfileFrontCover, &OEMDEV::FCoverPPFValue, u"Front: none", u"Per page: none"},
    {"back cover", 3310, Pop_FillPaperProfileBackCover, Pop_SelectPaperProfileBackCover,
     Pop_ReadPaperProfileBackCover, &OEMDEV::BCoverPPFValue, u"Back: none", u"Per page: none"},
};

TEST_F(PaperProfileTest, each_list_offers_the_profiles_and_reads_back_the_whole_profile) {
  ThreeProfiles();
  for (const ProfileList& list : kLists) {
    SCOPED_TRACE(list.name);
    HWND combo = ListOf(list.id);
    ASSERT_NE(combo, nullptr);
    list.fill(page, sheet_.context());
    EXPECT_EQ(Items(combo),
              (std::vector<std::u16string>{list.none, u"Bond A4", u"Banner", u"Gloss A4"}));
    OemDev_PaperProfile& value = S().*list.value;

    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(list.read(page, sheet_.context()), 1);
    const OemDev_PaperProfile banner = Profile(2, u"Banner");
    EXPECT_EQ(std::memcmp(&value, &banner, sizeof value), 0);

    // Shown again after a refill.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    list.fill(page, sheet_.context());
    list.select(page, sheet_.context());
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);

    // "None" zeroes the profile and names it.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(list.read(page, sheet_.context()), 1);
    EXPECT_EQ(+value.nPPFIndex, 0);
    EXPECT_EQ(+value.nPPFPaper, 0);
    EXPECT_EQ(+value.szPPFPaperSize.cx, 0);
    EXPECT_EQ(+value.nPPFHole, 0);
    EXPECT_EQ(NameOf(value), list.noneRead);

    // Nothing chosen: the value stays.
    value = banner;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(list.read(page, sheet_.context()), 0);
    EXPECT_EQ(+value.nPPFIndex, 2);
  }
}

TEST_F(PaperProfileTest, a_stored_profile_is_shown_only_while_the_store_holds_it_unchanged) {
  ThreeProfiles();
  struct Case {
    const char* what;
    OemDev_PaperProfile stored;
    int basics;  // the item shown by the exact match of list 3339
    int cover;   // the item shown by the number match of the covers
  };
  OemDev_PaperProfile otherCase = Profile(3, u"GLOSS a4");
  OemDev_PaperProfile resized = Profile(3, u"Gloss A4");
  resized.szPPFPaperSize.cy += 1;
  OemDev_PaperProfile past = Profile(300, u"Gloss A4");
  OemDev_PaperProfile negative = Profile(-1, u"Gloss A4");
  const Case cases[] = {
      {"the same profile", Profile(3, u"Gloss A4"), 3, 3},
      {"its name in another case", otherCase, 0, 3},
      {"a profile the device changed", resized, 0, 0},
      {"a number past the store", past, 0, 0},
      {"a negative number", negative, 0, 0},
  };
  for (const ProfileList& list : kLists) {
    HWND combo = ListOf(list.id);
    list.fill(page, sheet_.context());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(list.name) + ": " + c.what);
      SendMessageW(combo, CB_SETCURSEL, 1, 0);
      S().*list.value = c.stored;
      list.select(page, sheet_.context());
      EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0),
                list.id == kBasicsList ? c.basics : c.cover);
    }
  }
}

TEST_F(PaperProfileTest, an_item_without_a_row_ends_the_search_and_keeps_the_selection) {
  ThreeProfiles();
  for (const ProfileList& list : kLists) {
    SCOPED_TRACE(list.name);
    HWND combo = ListOf(list.id);
    list.fill(page, sheet_.context());
    SendMessageW(combo, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"stray"));
    SendMessageW(combo, CB_SETCURSEL, 3, 0);
    S().*list.value = Profile(2, u"Banner");
    list.select(page, sheet_.context());
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(list.read(page, sheet_.context()), 0);
    EXPECT_EQ(+(S().*list.value).nPPFIndex, 2);
  }
}

TEST_F(PaperProfileTest, clearing_a_cover_reports_whether_it_named_a_profile) {
  struct Case {
    const char* name;
    int (*clear)(const void*);
    OemDev_PaperProfile OEMDEV::*value;
  };
  const Case cases[] = {{"front", Pop_ClearPaperProfileFrontCover, &OEMDEV::FCoverPPFValue},
                        {"back", Pop_ClearPaperProfileBackCover, &OEMDEV::BCoverPPFValue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().*c.value = Profile(3, u"Gloss A4");
    EXPECT_EQ(c.clear(sheet_.context()), 1);
    const OemDev_PaperProfile zero = {};
    EXPECT_EQ(std::memcmp(&(S().*c.value), &zero, sizeof zero), 0);
    // No profile named: left as it is.
    (S().*c.value).nPPFType = 7;
    EXPECT_EQ(c.clear(sheet_.context()), 0);
    EXPECT_EQ(+(S().*c.value).nPPFType, 7);
  }
}

TEST_F(PaperProfileTest, profiles_that_do_not_fit_the_output_paper_are_marked_in_the_basics_list) {
  ThreeProfiles();
  struct Case {
    const char* what;
    int outPaper;
    LONG userWidth;  // tenths of a millimetre
    LONG userLength;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {"A4 output", 2, 0, 0, {2}},
      // Profile 2's user size is 152,000 x 200,000 micrometres.
      {"its user size", CFG_PAPER_ID_USER, 1520, 2000, {1, 3}},
      {"another user size", CFG_PAPER_ID_USER, 1520, 2010, {1, 2, 3}},
      {"same as the document", CFG_OUT_PAPER_AS_DOCUMENT2, 0, 0, {}},
      {"by alias", CFG_OUT_PAPER_ALIAS, 0, 0, {}},
      {"by profile", CFG_OUT_PAPER_PROFILE, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S().nOutPaperSize = static_cast<SHORT>(c.outPaper);
    S().sizOutUserDefPaperMM.cx = c.userWidth;
    S().sizOutUserDefPaperMM.cy = c.userLength;
    for (int n = 0; n <= 3; ++n) rows[n].WarningBits = 0x10;
    Pop_UpdatePaperProfileItemFlags(page, sheet_.context(), kBasicsList);
    std::vector<int> marked;
    for (int n = 0; n <= 3; ++n) {
      if (rows[n].WarningBits & 1) marked.push_back(n);
      EXPECT_EQ(rows[n].WarningBits & 0x10, 0x10u) << n;  // other bits stay
    }
    EXPECT_EQ(marked, c.marked);
  }
  // The covers' lists keep the marks.
  S().nOutPaperSize = 2;
  rows[1].WarningBits = 1;
  Pop_UpdatePaperProfileItemFlags(page, sheet_.context(), 3307);
  EXPECT_EQ(rows[1].WarningBits, 1u);
  // A model that does not name paper by profiles marks nothing.
  config_->EntryPaperType = 1;
  rows[2].WarningBits = 0;
  Pop_UpdatePaperProfileItemFlags(page, sheet_.context(), kBasicsList);
  EXPECT_EQ(rows[2].WarningBits & 1, 0u);
  EXPECT_EQ(rows[1].WarningBits & 1, 0u);
}

TEST_F(PaperProfileTest, a_marked_profile_is_drawn_with_the_warning_icon_in_the_basics_list_only) {
  ThreeProfiles();
  rows[2].IconId = 32515;
  rows[2].WarningBits = 1;
  constexpr int kWidth = 120;
  constexpr int kHeight = 16;
  // Ink in the icon column, left of the name.
  auto inkOfIcon = [&](int list, const Pop_PaperProfileRow& row) {
    quarten_test::ItemCanvas canvas(kWidth, kHeight);
    canvas.item()->CtlID = static_cast<UINT>(list);
    canvas.item()->itemData = reinterpret_cast<ULONG_PTR>(&row);
    Pop_DrawPaperProfileItem(canvas.item());
    return InkInColumns(canvas.Pixels(), kWidth, kHeight);
  };
  EXPECT_GT(inkOfIcon(kBasicsList, rows[2]), 0);
  EXPECT_EQ(inkOfIcon(3307, rows[2]), 0);
  EXPECT_EQ(inkOfIcon(kBasicsList, rows[1]), 0);
}

// ---- the device's profiles ----

struct DeviceScript {
  int infoOk = 1;
  int answered = 1;
  int statusOk = 1;
  int count = 0;  // the count the device reports
  std::vector<Bdc_PaperProfileRow> rows;
  int infoCalls = 0;
  int statusCalls = 0;
  int wakeUpCalls = 0;      // requests that asked the device library to wait
  uint32_t waitDialog = 0;  // the wait dialog the last of them named
  std::string address;
  std::string community;
};
DeviceScript g_device;

// A device that holds its first request until the test releases it:
// entered is set when the request came, released lets it answer, and
// answered is set when the profiles were given.
struct Gate {
  HANDLE entered = nullptr;
  HANDLE released = nullptr;
  HANDLE answered = nullptr;
  std::atomic<bool> used{false};
};
Gate* g_gate = nullptr;

int ScriptedInfo(DWORD, int, LPCSTR address, int* answered, int, MibOptionAnswerRow*, int,
                 Bdc_TrayAnswerRow*, LPCSTR community, Bdc_WaitRequest* wait) {
  ++g_device.infoCalls;
  if (g_gate && !g_gate->used.exchange(true)) {
    SetEvent(g_gate->entered);
    WaitForSingleObject(g_gate->released, INFINITE);
    // No profiles are asked after a failure.
    if (!g_device.infoOk || !g_device.answered) SetEvent(g_gate->answered);
  }
  if (wait && wait->Enabled) {
    ++g_device.wakeUpCalls;
    g_device.waitDialog = wait->WaitDialog;
  }
  g_device.address = address ? address : "";
  g_device.community = community ? community : "";
  if (answered) *answered = g_device.answered;
  return g_device.infoOk;
}

int ScriptedProfiles(LPCSTR, int* count, Bdc_PaperProfileRow* rows, LPCSTR) {
  ++g_device.statusCalls;
  struct Told {
    ~Told() {
      if (g_gate) SetEvent(g_gate->answered);
    }
  } told;
  if (!g_device.statusOk) return 0;
  for (size_t i = 0; i < g_device.rows.size() && i < BDC_PAPER_PROFILE_ROOM; ++i)
    rows[i] = g_device.rows[i];
  *count = g_device.count;
  return 1;
}

void Keyword(CHAR (&field)[BDC_KEYWORD_BYTES], const char* keyword) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, keyword, std::min(std::strlen(keyword), sizeof field));
}

class PaperProfileDeviceTest : public PaperProfileTest {
 protected:
  void SetUp() override {
    PaperProfileTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    session_ = &NewSession(printer_);
    StoreCommunity("office-read");
    auto& lib = const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions());
    savedInfo_ = lib.DDProc_GetPrinterInfo_MIB2;
    savedStatus_ = lib.DDProc_PaperProFileStatus;
    lib.DDProc_GetPrinterInfo_MIB2 = reinterpret_cast<FARPROC>(&ScriptedInfo);
    lib.DDProc_PaperProFileStatus = reinterpret_cast<FARPROC>(&ScriptedProfiles);
    g_device = {};
    config_->SNMP_MIBResendTime = 0;
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 153, u"No data.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 154, u"Not reached.");
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    auto& lib = const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions());
    lib.DDProc_GetPrinterInfo_MIB2 = savedInfo_;
    lib.DDProc_PaperProFileStatus = savedStatus_;
    Plat_ClearMessageBoxes();
    PaperProfileTest::TearDown();
    if (printer_) ClosePrinter(printer_);
  }
  void StoreCommunity(const char* community) {
    pages_test::StoreReadCommunity(printer_, community);
  }
  const void* Context() { return session_->context(); }
  // The sheet's own ask for context, made from page and ended: its
  // answer taken when its thread posted it. 1 when the store changed.
  int AskForSheet(const void* context) {
    if (!Pop_StartSheetPaperAsk(page, context, POP_SHEET_ASK_PAPER_PROFILES)) return 0;
    MSG msg = {};
    EXPECT_EQ(GetMessageW(&msg, page, POP_SHEET_PAPER_ANSWERED, POP_SHEET_PAPER_ANSWERED), TRUE);
    return Pop_TakeSheetPaperAnswer(context);
  }
  Pop_PaperProfileRow* Rows() { return Pop_GetPaperProfileRows(Context()); }
  int Count() { return Pop_GetPaperProfileCount(Context()); }
  // An old store of two profiles, to see it go.
  void OldStore() {
    Pop_PaperProfileRow* rows = Rows();
    rows[1].Value = Profile(1, u"Old");
    rows[2].Value = Profile(2, u"Older");
    session_->state().nPaperProfiles = 2;
  }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box = {};
      Plat_GetMessageBox(i, &box);
      out.push_back(box.text ? box.text : u"");
    }
    return out;
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  FARPROC savedInfo_ = nullptr;
  FARPROC savedStatus_ = nullptr;
};

TEST_F(PaperProfileDeviceTest, the_devices_profiles_become_the_store_with_the_models_ids) {
  // Keywords of the model's own rows, and the model's user size.
  const Cfg_DeviceConfig& c = *config_;
  ASSERT_TRUE(c.OutPaperSize && c.MediaType && c.MediaWeightList && c.MediaColorList &&
              c.MediaPrePunchedList && c.WeightUnitDoc);
  const Cfg_OutPaperSizeRow* user = nullptr;
  const Cfg_OutPaperSizeRow* fixed = nullptr;
  for (size_t i = 0; c.OutPaperSize[i].Head.Keyword[0]; ++i) {
    if (c.OutPaperSize[i].Head.Value == CFG_PAPER_ID_USER && !user) user = &c.OutPaperSize[i];
    if (c.OutPaperSize[i].Head.Value != CFG_PAPER_ID_USER && !fixed) fixed = &c.OutPaperSize[i];
  }
  ASSERT_TRUE(user && fixed);
  // The last rows of the tables, so that a first-row default cannot pass.
  auto last = [](const auto* rows) {
    size_t i = 0;
    while (rows[i + 1].Head.Keyword[0]) ++i;
    return &rows[i];
  };
  std::string lowered = fixed->Head.Keyword;
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

  g_device.rows.resize(3);
  Bdc_PaperProfileRow& known = g_device.rows[0];
  known.Number = 0x10005;  // only the low 16 bits count
  std::memcpy(known.Name, u"Bond", sizeof u"Bond");
  Keyword(known.PaperSize, lowered.c_str());  // case ignored
  Keyword(known.Keyword148, last(c.MediaType)->Head.Keyword);
  Keyword(known.Weight, last(c.MediaWeightList)->Head.Keyword);
  Keyword(known.Colour, last(c.MediaColorList)->Head.Keyword);
  Keyword(known.PrePunched, last(c.MediaPrePunchedList)->Head.Keyword);
  Keyword(known.Keyword140, last(c.WeightUnitDoc)->Head.Keyword);
  known.Value164 = 297000;
  known.Value160 = 210000;
  Bdc_PaperProfileRow& userSize = g_device.rows[1];
  userSize.Number = 6;
  Keyword(userSize.PaperSize, user->Head.Keyword);
  userSize.Value164 = 100000;
  userSize.Value160 = 200000;
  Bdc_PaperProfileRow& unknown = g_device.rows[2];
  unknown.Number = 7;
  for (auto* field : {&unknown.PaperSize, &unknown.Keyword148, &unknown.Weight, &unknown.Colour,
                      &unknown.PrePunched, &unknown.Keyword140})
    Keyword(*field, "NoSuchKeyword");
  unknown.Value164 = 100000;
  unknown.Value160 = 200000;
  g_device.count = 3;
  OldStore();

  EXPECT_EQ(Pop_AcquirePaperProfiles(page, Context(), TRUE), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{});
  EXPECT_EQ(g_device.address, "127.1.2.3");
  EXPECT_EQ(g_device.community, "office-read");
  ASSERT_EQ(Count(), 3);
  const Pop_PaperProfileRow* rows = Rows();
  const OemDev_PaperProfile a = rows[1].Value;
  EXPECT_EQ(NameOf(a), u"Bond");
  EXPECT_EQ(+a.nPPFIndex, 5);
  EXPECT_EQ(+a.nPPFPaper, fixed->Head.Value);
  EXPECT_EQ(+a.szPPFPaperSize.cx, 297000);
  EXPECT_EQ(+a.szPPFPaperSize.cy, 210000);
  EXPECT_EQ(+a.nPPFFeedDirection, 2);  // long edge first
  EXPECT_EQ(+a.nPPFType, last(c.MediaType)->Head.Value);
  EXPECT_EQ(+a.nPPFWeight, last(c.MediaWeightList)->Head.Value);
  EXPECT_EQ(+a.nPPFColor, last(c.MediaColorList)->Head.Value);
  EXPECT_EQ(+a.nPPFHole, last(c.MediaPrePunchedList)->Head.Value);
  EXPECT_EQ(+a.nPPFWeightUnit, last(c.WeightUnitDoc)->Head.Value);
  EXPECT_EQ(rows[1].IconId, 32515);
  // A user size feeds either way.
  EXPECT_EQ(+rows[2].Value.nPPFPaper, CFG_PAPER_ID_USER);
  EXPECT_EQ(+rows[2].Value.nPPFFeedDirection, 0);
  // Keywords the model does not know give 0; a narrow paper feeds short
  // edge first.
  const OemDev_PaperProfile u = rows[3].Value;
  EXPECT_EQ(+u.nPPFPaper, 0);
  EXPECT_EQ(+u.nPPFFeedDirection, 1);
  EXPECT_EQ(+u.nPPFType + u.nPPFWeight + u.nPPFColor + u.nPPFHole + u.nPPFWeightUnit, 0);
  // The "none" row is set up again.
  EXPECT_EQ(NameOf(rows[0].Value), u"No Profile");
}

TEST_F(PaperProfileDeviceTest, a_failed_fetch_keeps_the_store_and_tells_why_when_asked) {
  struct Case {
    const char* what;
    int infoOk, answered, statusOk;
    bool community;
    std::u16string told;  // with messages
    int statusCalls;
  };
  const Case cases[] = {
      {"device not reached", 0, 1, 1, true, u"Not reached.", 0},
      {"device without data", 1, 0, 1, true, u"No data.", 0},
      {"profile request failed", 1, 1, 0, true, u"Not reached.", 1},
      {"no read community, device not reached", 0, 1, 1, false, u"Not reached.", 0},
  };
  for (const Case& c : cases) {
    for (BOOL messages : {TRUE, FALSE}) {
      SCOPED_TRACE(std::string(c.what) + (messages ? " with messages" : ""));
      if (c.community)
        StoreCommunity("office-read");
      else
        DeletePrinterDataW(printer_, u"SNMPReadCommunityName");  // gone after the first pass
      g_device = {};
      g_device.infoOk = c.infoOk;
      g_device.answered = c.answered;
      g_device.statusOk = c.statusOk;
      g_device.rows.resize(1);
      g_device.count = 1;
      OldStore();
      Plat_ClearMessageBoxes();
      EXPECT_EQ(Pop_AcquirePaperProfiles(page, Context(), messages), 0);
      // A failed fetch keeps the profiles the sheet had: saved afterwards,
      // an emptied store would wipe the user's stored list.
      EXPECT_EQ(Count(), 2);
      EXPECT_EQ(+Rows()[1].Value.nPPFIndex, 1);
      EXPECT_EQ(NameOf(Rows()[2].Value), u"Older");
      EXPECT_EQ(NameOf(Rows()[0].Value), u"No Profile");
      EXPECT_EQ(g_device.statusCalls, c.statusCalls);
      // Without a stored read community the device is asked with the
      // standard one.
      if (!c.community) {
        EXPECT_GE(g_device.infoCalls, 1);
        EXPECT_EQ(g_device.community, "public");
      }
      if (!messages) {
        EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
      } else {
        ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
        if (!c.told.empty()) {
          EXPECT_EQ(BoxTexts()[0], c.told);
        }
      }
    }
  }
}

TEST_F(PaperProfileDeviceTest, a_count_past_the_store_keeps_the_first_five_hundred) {
  g_device.rows.resize(BDC_PAPER_PROFILE_ROOM);
  for (int i = 0; i < BDC_PAPER_PROFILE_ROOM; ++i) g_device.rows[i].Number = i + 1;
  g_device.count = 600;
  EXPECT_EQ(Pop_AcquirePaperProfiles(page, Context(), FALSE), 1);
  EXPECT_EQ(Count(), 500);
  EXPECT_EQ(+Rows()[500].Value.nPPFIndex, 500);
}

// ---- the sheet's own ask ----

// The sheet asks a printer that does not answer once; the failure is kept
// with its time, and the sheets of the next span do not ask again. The
// span is counted on the system clock.
TEST_F(PaperProfileDeviceTest, a_printer_that_did_not_answer_rests_for_the_span) {
  SYSTEMTIME start = {2026, 12, 5, 18, 9, 0, 0, 0};
  Plat_SetClock(&start);
  g_device.infoOk = 0;
  EXPECT_EQ(AskForSheet(Context()), 0);
  EXPECT_EQ(g_device.infoCalls, 1);
  EXPECT_TRUE(Pop_IsPaperProfileAskResting(Context()));
  // Sheets opened within the span ask nobody, up to its last millisecond.
  Plat_AdvanceClock(POP_PAPER_PROFILE_ASK_SPAN_MS - 1);
  EXPECT_EQ(AskForSheet(Context()), 0);
  quarten_test::SheetSession& next = NewSession(printer_);
  EXPECT_EQ(AskForSheet(next.context()), 0);
  EXPECT_EQ(g_device.infoCalls, 1);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  // Then the printer is asked again; its answer ends the rest.
  Plat_AdvanceClock(1);
  g_device.infoOk = 1;
  g_device.rows.resize(1);
  g_device.rows[0].Number = 4;
  g_device.count = 1;
  EXPECT_EQ(AskForSheet(Context()), 1);
  EXPECT_EQ(g_device.infoCalls, 2);
  EXPECT_EQ(Count(), 1);
  EXPECT_FALSE(Pop_IsPaperProfileAskResting(Context()));
  // A device that answers without data, or whose profile request fails,
  // rests as well.
  for (int which : {0, 1}) {
    SCOPED_TRACE(which == 0 ? "no data" : "profile request failed");
    Pop_ForgetPaperProfileAskFailure(Context());
    g_device.answered = which == 0 ? 0 : 1;
    g_device.statusOk = which == 0 ? 1 : 0;
    EXPECT_EQ(AskForSheet(Context()), 0);
    EXPECT_TRUE(Pop_IsPaperProfileAskResting(Context()));
    EXPECT_EQ(Count(), 1);  // the profiles the sheet had stay
  }
  Plat_SetClock(nullptr);
}

// What the registry holds is outside input: a kept time that is not 8
// bytes of REG_BINARY, or lies ahead of the clock (set back since), lets
// the sheet ask.
TEST_F(PaperProfileDeviceTest, a_kept_time_that_cannot_be_trusted_lets_the_sheet_ask) {
  SYSTEMTIME start = {2026, 12, 5, 18, 9, 0, 0, 0};
  Plat_SetClock(&start);
  g_device.infoOk = 0;
  ASSERT_TRUE(Pop_RememberPaperProfileAskFailure(Context()));
  std::u16string path;
  ASSERT_TRUE(Auth_BuildPrinterKeyPath(printer_, nullptr, &path));
  Auth_GroupKey group(path, nullptr);
  ASSERT_TRUE(group.IsOpen());
  HKEY key = group.Get();
  const BYTE seven[7] = {1, 2, 3, 4, 5, 6, 7};
  const DWORD dword = 5;
  struct Case {
    const char* what;
    DWORD type;
    const BYTE* bytes;
    DWORD size;
  };
  const Case cases[] = {
      {"seven bytes", REG_BINARY, seven, sizeof seven},
      {"a number", REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(RegSetValueExW(key, u"PaperProfileAskFailed", 0, c.type, c.bytes, c.size),
              ERROR_SUCCESS);
    const int before = g_device.infoCalls;
    EXPECT_FALSE(Pop_IsPaperProfileAskResting(Context()));
    // The damaged value is gone; the failed ask keeps a good one.
    EXPECT_EQ(RegQueryValueExW(key, u"PaperProfileAskFailed", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(AskForSheet(Context()), 0);
    EXPECT_EQ(g_device.infoCalls, before + 1);
    EXPECT_TRUE(Pop_IsPaperProfileAskResting(Context()));
  }
  // Kept at 09:00, the clock now set back to 08:59.
  SYSTEMTIME earlier = start;
  earlier.wHour = 8;
  earlier.wMinute = 59;
  Plat_SetClock(&earlier);
  EXPECT_FALSE(Pop_IsPaperProfileAskResting(Context()));
  Plat_SetClock(nullptr);
}

// A user's Acquire or Refresh asks even while the printer rests, with the
// wake-up wait and the wait dialog whose Cancel ends it; the sheet's own
// ask never waits for a printer to wake up.
TEST_F(PaperProfileDeviceTest, a_users_ask_waits_for_the_printer_the_sheets_does_not) {
  config_->SNMP_MIBResendTime = 10;
  config_->SNMP_MIBResend = 1;
  g_device.infoOk = 0;
  EXPECT_EQ(AskForSheet(Context()), 0);
  EXPECT_EQ(g_device.infoCalls, 1);
  EXPECT_EQ(g_device.wakeUpCalls, 0);
  ASSERT_TRUE(Pop_IsPaperProfileAskResting(Context()));

  g_device.infoOk = 1;
  g_device.rows.resize(2);
  g_device.rows[0].Number = 1;
  g_device.rows[1].Number = 2;
  g_device.count = 2;
  EXPECT_EQ(Pop_AcquirePaperProfiles(page, Context(), TRUE), 1);
  EXPECT_EQ(g_device.wakeUpCalls, 1);
  EXPECT_NE(g_device.waitDialog, 0u);  // Cancel reaches the wait
  EXPECT_EQ(Count(), 2);
  // Its answer ends the rest.
  EXPECT_FALSE(Pop_IsPaperProfileAskResting(Context()));
  // A user's failed ask is told, not kept: the sheet still asks next time.
  g_device.infoOk = 0;
  EXPECT_EQ(Pop_AcquirePaperProfiles(page, Context(), TRUE), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Not reached."});
  EXPECT_FALSE(Pop_IsPaperProfileAskResting(Context()));
}

// A printer on a port without a network address (a parallel port) is not
// asked by the sheet, and nothing is kept for it.
TEST_F(PaperProfileDeviceTest, the_sheet_asks_no_printer_without_a_network_address) {
  HANDLE local = quarten_test::OpenTestPrinter({.name = u"Local MFP",
                                                .port = u"LPT1:",
                                                .address = u"",
                                                .deviceId = nullptr,
                                                .portType = PORT_TYPE_WRITE});
  ASSERT_NE(local, nullptr);
  quarten_test::SheetSession& sheet = NewSession(local);
  EXPECT_EQ(AskForSheet(sheet.context()), 0);
  EXPECT_EQ(g_device.infoCalls, 0);
  EXPECT_FALSE(Pop_IsPaperProfileAskResting(sheet.context()));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  ClosePrinter(local);
}

// ---- the sheet's ask on its thread ----

// A sheet of the device test's printer whose device holds its first
// request until the test releases it.
class SheetAskTest : public PaperProfileDeviceTest {
 protected:
  void SetUp() override {
    PaperProfileDeviceTest::SetUp();
    gate_.entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gate_.released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gate_.answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_gate = &gate_;
    g_device.rows.resize(2);
    std::memcpy(g_device.rows[0].Name, u"Bond", sizeof u"Bond");
    g_device.rows[0].Number = 1;
    std::memcpy(g_device.rows[1].Name, u"Gloss", sizeof u"Gloss");
    g_device.rows[1].Number = 2;
    g_device.count = 2;
  }
  void TearDown() override {
    // The thread is let go and has given its answer before the gate goes.
    SetEvent(gate_.released);
    if (gate_.used) WaitForSingleObject(gate_.answered, INFINITE);
    g_gate = nullptr;
    for (HANDLE event : {gate_.entered, gate_.released, gate_.answered}) CloseHandle(event);
    PaperProfileDeviceTest::TearDown();
  }
  // The sheet on the screen, its first show done while the device holds
  // the request.
  HWND OpenAskingSheet() {
    HWND opened = OpenSheet(*session_, {{200, FixtureBasicsProc}});
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(WaitForSingleObject(gate_.entered, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    asking_ = CurrentPage(opened);
    EXPECT_EQ(Pop_GetSheetPaperAskPage(Context()), asking_);
    return opened;
  }
  // Lets the device answer and hands the page what its thread posted.
  void Answer() {
    SetEvent(gate_.released);
    MSG msg = {};
    ASSERT_EQ(GetMessageW(&msg, asking_, POP_SHEET_PAPER_ANSWERED, POP_SHEET_PAPER_ANSWERED), TRUE);
    DispatchMessageW(&msg);
  }
  // The profile rows kept under the user's key, read by another sheet.
  int StoredCount() {
    quarten_test::SheetSession& other = NewSession(printer_);
    Pop_LoadPaperProfiles(other.context());
    return Pop_GetPaperProfileCount(other.context());
  }
  std::vector<std::u16string> ShownProfiles() { return Items(GetDlgItem(asking_, kBasicsList)); }

  Gate gate_;
  HWND asking_ = nullptr;
};

// The sheet is on the screen while the printer is still being asked; its
// answer, when it comes, is stored and kept, and fills the list in front.
TEST_F(SheetAskTest, the_answer_after_the_sheet_is_shown_fills_the_store_and_the_list) {
  OpenAskingSheet();
  EXPECT_EQ(Count(), 0);
  EXPECT_LE(ShownProfiles().size(), 1u);
  Answer();
  EXPECT_EQ(Pop_GetSheetPaperAskPage(Context()), nullptr);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(ShownProfiles(), (std::vector<std::u16string>{u"No Profile", u"Bond", u"Gloss"}));
  EXPECT_EQ(StoredCount(), 2);
  EXPECT_FALSE(Pop_IsPaperProfileAskResting(Context()));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
}

// A printer that did not answer is remembered with the time when its ask
// ends, and the sheets opened next do not ask it.
TEST_F(SheetAskTest, a_failed_ask_is_remembered_when_it_ends) {
  g_device.infoOk = 0;
  OpenAskingSheet();
  Answer();
  EXPECT_EQ(Pop_GetSheetPaperAskPage(Context()), nullptr);
  EXPECT_EQ(Count(), 0);
  EXPECT_LE(ShownProfiles().size(), 1u);
  EXPECT_TRUE(Pop_IsPaperProfileAskResting(Context()));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  quarten_test::SheetSession& next = NewSession(printer_);
  EXPECT_NE(OpenSheet(next, {{200, FixtureBasicsProc}}), nullptr);
  EXPECT_EQ(Pop_GetSheetPaperAskPage(next.context()), nullptr);
  EXPECT_EQ(g_device.infoCalls, 1);
}

// The sheet closed before the printer answered: nobody waits for the
// answer, which is dropped when it comes; nothing is stored. The printer
// rests as after a failed ask: a silent printer is asked once a span
// however quickly its sheets are closed, and a sheet opened while an ask
// runs does not ask again.
TEST_F(SheetAskTest, a_sheet_closed_before_the_answer_drops_it) {
  HWND asked = OpenAskingSheet();
  EXPECT_TRUE(Pop_IsPaperProfileAskResting(Context()));
  quarten_test::SheetSession& meanwhile = NewSession(printer_);
  EXPECT_NE(OpenSheet(meanwhile, {{200, FixtureBasicsProc}}), nullptr);
  EXPECT_EQ(Pop_GetSheetPaperAskPage(meanwhile.context()), nullptr);
  DestroyWindow(asked);
  EXPECT_EQ(Pop_GetSheetPaperAskPage(Context()), nullptr);
  SetEvent(gate_.released);
  ASSERT_EQ(WaitForSingleObject(gate_.answered, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  Plat_PumpMessages();
  EXPECT_EQ(StoredCount(), 0);
  EXPECT_TRUE(Pop_IsPaperProfileAskResting(Context()));
  EXPECT_EQ(g_device.infoCalls, 1);
}

// The user's Refresh while the sheet's ask runs asks and waits as ever; its
// answer is the one kept, the sheet's is dropped when it comes.
TEST_F(SheetAskTest, a_users_refresh_during_the_sheets_ask_wins) {
  OpenAskingSheet();
  EXPECT_EQ(Pop_AcquirePaperProfiles(asking_, Context(), TRUE), 1);
  EXPECT_EQ(Pop_GetSheetPaperAskPage(Context()), nullptr);
  ASSERT_EQ(Count(), 2);
  ResetEvent(gate_.answered);
  // The printer's list changes before the held request answers.
  g_device.rows.resize(1);
  g_device.count = 1;
  SetEvent(gate_.released);
  ASSERT_EQ(WaitForSingleObject(gate_.answered, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  Plat_PumpMessages();
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(NameOf(Rows()[2].Value), u"Gloss");
  EXPECT_EQ(StoredCount(), 0);  // kept when the user's popup says OK
  EXPECT_EQ(g_device.statusCalls, 2);
}

// While a popup is in front the answer waits, and is taken once it closed.
TEST_F(SheetAskTest, the_answer_waits_for_an_open_popup) {
  OpenAskingSheet();
  Ui_SetPopupOpen(Context(), 1);
  Answer();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Pop_GetSheetPaperAskPage(Context()), asking_);
  Ui_SetPopupOpen(Context(), 0);
  Plat_AdvanceClock(1000);
  Plat_PumpMessages();
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Pop_GetSheetPaperAskPage(Context()), nullptr);
  Plat_SetClock(nullptr);
}

}  // namespace paper_profiles_test
}  // namespace pages_test
