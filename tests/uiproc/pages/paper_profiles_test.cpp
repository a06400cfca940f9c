// The paper profiles of the sheet on a page of a real sheet: the Basics
// page's list and the covers' lists filled from the store, the document's
// profile shown and read back, the covers cleared, and the profiles that
// do not fit the output paper marked and drawn with the warning icon.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/option_catalogue.h"
#include "common/paper_lookup.h"
#include "platform/win_user_control.h"
#include "tests/support/item_canvas.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/popups/cover_paper_choices.h"
#include "uiproc/popups/page_paper_controls.h"
#include "uiproc/popups/paper_profile_store.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace {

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
  HWND ListOf(int id) {
    if (HWND own = GetDlgItem(page, id)) return own;
    return CreateWindowExW(
        0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 80,
        80, page, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  std::vector<std::u16string> Items(HWND combo) const {
    std::vector<std::u16string> out;
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[256] = {};
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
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

}  // namespace
}  // namespace pages_test
