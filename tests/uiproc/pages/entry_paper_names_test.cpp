// The entry paper names of the sheet: the mask of offered entries, and a
// list of them on a page of a real sheet filled, selected and read back
// into the document's choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/device_options.h"
#include "common/option_catalogue.h"
#include "platform/win_user_control.h"
#include "tests/support/item_canvas.h"
#include "tests/uiproc/pages/fixtures/page_lists.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"
#include "uiproc/stores/paper/cover_paper_choices.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace pages_test {
namespace entry_paper_names_test {

constexpr int kList = 3017;

TEST(EntryPaperMaskTest, entry_one_is_the_top_bit_and_numbers_outside_are_refused) {
  BYTE mask[32] = {};
  struct Case {
    int n;
    int byte;
    BYTE bit;
  };
  const Case cases[] = {{1, 0, 0x80}, {8, 0, 0x01}, {9, 1, 0x80}, {256, 31, 0x01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::memset(mask, 0, sizeof mask);
    EXPECT_EQ(Pop_SetEntryMaskBit(mask, c.n, true), 1);
    EXPECT_EQ(mask[c.byte], c.bit);
    EXPECT_EQ(Pop_TestEntryMaskBit(mask, c.n), 1);
    EXPECT_EQ(Pop_SetEntryMaskBit(mask, c.n, false), 1);
    EXPECT_EQ(Pop_TestEntryMaskBit(mask, c.n), 0);
  }
  // The "none" row is always offered; numbers past the store are not bits.
  EXPECT_EQ(Pop_TestEntryMaskBit(mask, 0), 1);
  EXPECT_EQ(Pop_TestEntryMaskBit(mask, 257), -1);
  EXPECT_EQ(Pop_TestEntryMaskBit(mask, -1), -1);
  for (int n : {0, 257, -3}) EXPECT_EQ(Pop_SetEntryMaskBit(mask, n, true), 0) << n;
  const BYTE none[32] = {};
  EXPECT_EQ(std::memcmp(mask, none, sizeof mask), 0);
  // A range sets the first n bits and no more.
  Pop_SetEntryMaskRange(mask, 10);
  EXPECT_EQ(mask[0], 0xFF);
  EXPECT_EQ(mask[1], 0xC0);
  EXPECT_EQ(mask[2], 0x00);
  Pop_SetEntryMaskRange(mask, 300);
  for (BYTE b : mask) EXPECT_EQ(b, 0xFF);
}

class EntryPaperListTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The model's text of the "none" item, after the library's start-up
    // state (made on first use, it starts from empty texts).
    Ui_StartupStateOf();
    auto* none = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows("SelectEntryPaperName"));
    ASSERT_NE(none, nullptr);
    std::memcpy(none->Text, u"Not Set", sizeof u"Not Set");
    sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
    ASSERT_NE(sheet, nullptr);
    page = CurrentPage(sheet);
    list = CreateWindowExW(
        0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 80,
        80, page, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kList)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    rows = Pop_GetEntryPaperRows(sheet_.context());
    ASSERT_NE(rows, nullptr);
  }
  void TearDown() override {
    PageTest::TearDown();
    Cfg_ResetBuiltinLists();
  }
  // The printer's entry n with the name given and media made of n.
  void SetRow(int n, const std::u16string& name) {
    Pop_EntryPaperRow& row = rows[n];
    row.Number = static_cast<SHORT>(n);
    std::memset(row.Name, 0, sizeof row.Name);
    std::memcpy(row.Name, name.data(), std::min(name.size(), std::size(row.Name)) * sizeof(WCHAR));
    row.MediaType = static_cast<SHORT>(100 + n);
    row.MediaWeight = static_cast<SHORT>(200 + n);
    row.MediaColor = static_cast<SHORT>(300 + n);
    row.PrePunched = static_cast<BYTE>(n);
  }
  std::u16string ItemText(int index) const {
    WCHAR text[256] = {};
    SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
  }
  OemDev_EntryName& Choice() { return sheet_.settings().TrayEntryNameSetInfo.PBTaryEntryName; }

  HWND sheet = nullptr;
  HWND page = nullptr;
  HWND list = nullptr;
  Pop_EntryPaperRow* rows = nullptr;
};

TEST_F(EntryPaperListTest, a_chosen_item_is_read_with_its_media_and_item_zero_clears_it) {
  SetRow(1, u"Bond 90");
  SetRow(2, u"Gloss 120");
  sheet_.state().nEntryPaperNames = 2;
  Pop_SetEntryMaskRange(sheet_.settings().byEntryNameMask, 2);
  sheet_.settings().nCoverTray = 5;
  Pop_FillEntryPaperNamePBCover(page, sheet_.context());
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);

  // Nothing chosen: only the tray is noted.
  Choice() = {};
  Choice().nEntryNameIndex = 7;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 0);
  EXPECT_EQ(Choice().nEntryNameIndex, 7);
  EXPECT_EQ(Choice().nValueTray, 5);

  SendMessageW(list, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 1);
  EXPECT_EQ(Choice().nEntryNameIndex, 2);
  EXPECT_EQ(std::u16string(Choice().szValueEntryName), u"Gloss 120");
  EXPECT_EQ(Choice().nValueMediaType, 102);
  EXPECT_EQ(Choice().nValueMediaWeight, 202);
  EXPECT_EQ(Choice().nValueMediaColor, 302);
  EXPECT_EQ(Choice().nValueMediaPunch, 2);

  // Shown again after a refill, then "none" chosen.
  Pop_FillEntryPaperNamePBCover(page, sheet_.context());
  Pop_SelectEntryPaperNamePBCover(page, sheet_.context());
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 1);
  OemDev_EntryName cleared = {};
  cleared.nValueTray = 5;
  EXPECT_EQ(std::memcmp(&Choice(), &cleared, sizeof cleared), 0);
}

TEST_F(EntryPaperListTest, a_name_filling_its_whole_field_is_shown_whole_and_nothing_more) {
  const std::u16string full(128, u'x');
  // The row's number follows the name with no end mark between.
  SetRow(1, full + u"never");
  sheet_.state().nEntryPaperNames = 1;
  Pop_SetEntryMaskRange(sheet_.settings().byEntryNameMask, 1);
  EXPECT_EQ(Pop_FillEntryPaperNameCombo(page, sheet_.context(), kList), 2);
  EXPECT_EQ(ItemText(0), u"Not Set");
  EXPECT_EQ(ItemText(1), full);
  // The "none" row carries the model's text from now on.
  EXPECT_EQ(std::u16string(rows[0].Name), u"Not Set");
}

TEST_F(EntryPaperListTest, an_item_without_a_row_ends_the_search_and_keeps_the_selection) {
  SetRow(1, u"Bond 90");
  sheet_.state().nEntryPaperNames = 1;
  Pop_SetEntryMaskRange(sheet_.settings().byEntryNameMask, 1);
  Pop_FillEntryPaperNamePBCover(page, sheet_.context());
  // A stray item in front of the entry the choice names.
  SendMessageW(list, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"stray"));
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  Choice().nEntryNameIndex = 1;
  Pop_SelectEntryPaperNamePBCover(page, sheet_.context());
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
  SendMessageW(list, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 0);
  EXPECT_EQ(Choice().nEntryNameIndex, 1);
}

// ---- the four places: input tray, perfect binding cover, front and back
// covers ----

struct Place {
  const char* name;
  int list;
  void (*fill)(HWND, const void*);
  void (*select)(HWND, const void*);
  int (*get)(HWND, const void*);
  OemDev_EntryName OemDev_TrayEntryNameSetInfo::*record;
  // Sets the place's paper source in the settings.
  void (*setTray)(OEMDEV&, int);
};

const Place kPlaces[] = {
    {"input tray", 3014, Pop_FillEntryPaperNameInTray, Pop_SelectEntryPaperNameInTray,
     Pop_GetEntryPaperNameInTray, &OemDev_TrayEntryNameSetInfo::InTaryEntryName,
     [](OEMDEV& s, int t) { s.nDefaultSource = static_cast<SHORT>(t); }},
    {"perfect binding cover", 3017, Pop_FillEntryPaperNamePBCover, Pop_SelectEntryPaperNamePBCover,
     Pop_GetEntryPaperNamePBCover, &OemDev_TrayEntryNameSetInfo::PBTaryEntryName,
     [](OEMDEV& s, int t) { s.nCoverTray = static_cast<BYTE>(t); }},
    {"front cover", 3020, Pop_FillEntryPaperNameFrontCover, Pop_SelectEntryPaperNameFrontCover,
     Pop_GetEntryPaperNameFrontCover, &OemDev_TrayEntryNameSetInfo::FCTaryEntryName,
     [](OEMDEV& s, int t) { s.nFrontCoverTray = static_cast<SHORT>(t); }},
    {"back cover", 3023, Pop_FillEntryPaperNameBackCover, Pop_SelectEntryPaperNameBackCover,
     Pop_GetEntryPaperNameBackCover, &OemDev_TrayEntryNameSetInfo::BCTaryEntryName,
     [](OEMDEV& s, int t) { s.nBackCoverTray = static_cast<SHORT>(t); }},
};

class EntryPaperPlaceTest : public EntryPaperListTest {
 protected:
  // The place's list: the page's own when its template has one.
  HWND ListOf(const Place& place) { return pages_test::ListOrNew(page, place.list); }
  std::vector<std::u16string> Items(HWND combo) const { return pages_test::ComboItems(combo); }
  OemDev_EntryName& Record(const Place& place) {
    return sheet_.settings().TrayEntryNameSetInfo.*place.record;
  }
  // Entries 1..3; the document offers 1 and 3.
  void ThreeEntriesTwoOffered() {
    SetRow(1, u"Bond 90");
    SetRow(2, u"Gloss 120");
    SetRow(3, u"Recycled");
    sheet_.state().nEntryPaperNames = 3;
    std::memset(sheet_.settings().byEntryNameMask, 0, sizeof sheet_.settings().byEntryNameMask);
    Pop_SetEntryMaskBit(sheet_.settings().byEntryNameMask, 1, true);
    Pop_SetEntryMaskBit(sheet_.settings().byEntryNameMask, 3, true);
  }
};

TEST_F(EntryPaperPlaceTest, each_place_lists_the_offered_entries_and_reads_back_with_its_tray) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    ThreeEntriesTwoOffered();
    HWND combo = ListOf(place);
    ASSERT_NE(combo, nullptr);
    place.setTray(sheet_.settings(), 4);
    Record(place) = {};

    place.fill(page, sheet_.context());
    EXPECT_EQ(Items(combo), (std::vector<std::u16string>{u"Not Set", u"Bond 90", u"Recycled"}));

    // Choosing entry 3 stores its number, name, media and the place's tray.
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(place.get(page, sheet_.context()), 1);
    EXPECT_EQ(Record(place).nEntryNameIndex, 3);
    EXPECT_EQ(std::u16string(Record(place).szValueEntryName), u"Recycled");
    EXPECT_EQ(Record(place).nValueMediaType, 103);
    EXPECT_EQ(Record(place).nValueMediaWeight, 203);
    EXPECT_EQ(Record(place).nValueMediaColor, 303);
    EXPECT_EQ(Record(place).nValueMediaPunch, 3);
    EXPECT_EQ(Record(place).nValueTray, 4);

    // Shown again after a refill.
    place.fill(page, sheet_.context());
    place.select(page, sheet_.context());
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);

    // "Not Set" clears the entry; the tray is noted anew.
    place.setTray(sheet_.settings(), 6);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(place.get(page, sheet_.context()), 1);
    OemDev_EntryName cleared = {};
    cleared.nValueTray = 6;
    EXPECT_EQ(std::memcmp(&Record(place), &cleared, sizeof cleared), 0);

    // No choice in the list: nothing stored but the tray.
    Record(place).nEntryNameIndex = 1;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(place.get(page, sheet_.context()), 0);
    EXPECT_EQ(Record(place).nEntryNameIndex, 1);
  }
}

TEST_F(EntryPaperPlaceTest, a_stored_entry_the_list_does_not_hold_shows_not_set) {
  struct Case {
    const char* what;
    int stored;
  };
  const Case cases[] = {
      {"no entry", 0},
      {"an entry the document no longer offers", 2},
      {"a number past the store", 4},
      {"a number past any store", 300},
      {"a negative number", -1},
  };
  for (const Place& place : kPlaces) {
    HWND combo = ListOf(place);
    ASSERT_NE(combo, nullptr);
    ThreeEntriesTwoOffered();
    place.fill(page, sheet_.context());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(place.name) + ": " + c.what);
      SendMessageW(combo, CB_SETCURSEL, 1, 0);
      Record(place).nEntryNameIndex = static_cast<SHORT>(c.stored);
      place.select(page, sheet_.context());
      EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    }
  }
}

TEST_F(EntryPaperPlaceTest, an_empty_store_offers_only_not_set) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    HWND combo = ListOf(place);
    ASSERT_NE(combo, nullptr);
    // Rows and mask bits left over from a larger store are not listed.
    ThreeEntriesTwoOffered();
    sheet_.state().nEntryPaperNames = 0;
    Record(place) = {};
    Record(place).nEntryNameIndex = 1;
    place.fill(page, sheet_.context());
    EXPECT_EQ(Items(combo), std::vector<std::u16string>{u"Not Set"});
    place.select(page, sheet_.context());
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(place.get(page, sheet_.context()), 1);
    EXPECT_EQ(Record(place).nEntryNameIndex, 0);
  }
}

TEST_F(EntryPaperPlaceTest, clearing_a_cover_reports_whether_it_named_an_entry) {
  struct Case {
    const char* name;
    int (*clear)(const void*);
    OemDev_EntryName OemDev_TrayEntryNameSetInfo::*record;
  };
  const Case cases[] = {
      {"front", Pop_ClearEntryPaperNameFrontCover, &OemDev_TrayEntryNameSetInfo::FCTaryEntryName},
      {"back", Pop_ClearEntryPaperNameBackCover, &OemDev_TrayEntryNameSetInfo::BCTaryEntryName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OemDev_EntryName& record = sheet_.settings().TrayEntryNameSetInfo.*c.record;
    record = {};
    record.nEntryNameIndex = 2;
    std::memcpy(record.szValueEntryName, u"Gloss", sizeof u"Gloss");
    record.nValueTray = 5;
    record.nValueMediaType = 102;
    record.nValueMediaWeight = 202;
    record.nValueMediaColor = 302;
    record.nValueMediaPunch = 2;
    EXPECT_EQ(c.clear(sheet_.context()), 1);
    OemDev_EntryName cleared = {};
    cleared.nValueTray = 5;  // the paper source it was read with stays
    EXPECT_EQ(std::memcmp(&record, &cleared, sizeof cleared), 0);
    // A record without an entry is left as it is, whatever else it holds.
    record.nValueMediaType = 7;
    EXPECT_EQ(c.clear(sheet_.context()), 0);
    EXPECT_EQ(record.nValueMediaType, 7);
  }
}

// ---- warning marks ----

struct StopScript {
  int calls = 0;
  int32_t stopWeight = -1;  // the weight the model refuses on the tray
  int32_t lastControl = 0;
  int32_t lastMode = 0;
  int32_t lastBinding = 0;
};
StopScript g_stops;

int WINAPI ScriptedStop(int32_t weight, int32_t, int32_t control, int32_t mode, int32_t* slot,
                        int32_t perfectBinding, int32_t) {
  ++g_stops.calls;
  g_stops.lastControl = control;
  g_stops.lastMode = mode;
  g_stops.lastBinding = perfectBinding;
  EXPECT_EQ(slot, nullptr);
  return weight == g_stops.stopWeight ? 1 : 0;
}

class EntryPaperMarkTest : public EntryPaperListTest {
 protected:
  void SetUp() override {
    EntryPaperListTest::SetUp();
    saved_ = Lib().DDProc_CheckStopEntryPaper;
    Lib().DDProc_CheckStopEntryPaper = reinterpret_cast<FARPROC>(&ScriptedStop);
    g_stops = {};
    // Entry 1 plain paper, 2 an envelope, 3 pre-punched, 4 refused by the
    // model on any tray.
    for (int n = 1; n <= 4; ++n) SetRow(n, u"entry");
    rows[1].PrePunched = 0;
    rows[2].MediaType = 270;
    rows[2].PrePunched = 0;
    rows[4].PrePunched = 0;
    g_stops.stopWeight = rows[4].MediaWeight;
    sheet_.state().nEntryPaperNames = 4;
  }
  void TearDown() override {
    Lib().DDProc_CheckStopEntryPaper = saved_;
    EntryPaperListTest::TearDown();
  }
  static Cfg_DeviceLibFunctions& Lib() {
    return const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions());
  }
  // Chooses a value of a device option of the model by keyword.
  void SetDeviceOption(const char* option, const char* value) {
    const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
    for (size_t i = 0; options && options[i].Keyword[0]; ++i) {
      if (std::strcmp(options[i].Keyword, option) != 0) continue;
      for (size_t j = 0; options[i].Values[j].Head.Keyword[0]; ++j)
        if (std::strcmp(options[i].Values[j].Head.Keyword, value) == 0) {
          sheet_.options().nOptionValue[i] = static_cast<DWORD>(j);
          ASSERT_TRUE(Cfg_IsDeviceOptionValue(&sheet_.options(), options, option, value));
          return;
        }
    }
    FAIL() << option << " " << value;
  }
  // Which of rows 0..4 carry the list's bit.
  std::vector<int> Marked(int list) const {
    const uint32_t bit = static_cast<uint32_t>(Pop_EntryComboBit(list));
    std::vector<int> out;
    for (int n = 0; n <= 4; ++n)
      if (rows[n].WarningBits & bit) out.push_back(n);
    return out;
  }

  FARPROC saved_ = nullptr;
};

TEST_F(EntryPaperMarkTest, marks_follow_the_model_the_envelope_rules_and_the_list) {
  struct Case {
    const char* what;
    int list;
    int tray;
    int outputMethod;
    bool fusingUnit;
    bool inTrayUnit;
    std::vector<int> marked;
  };
  const Case cases[] = {
      // Without the fusing unit an envelope warns unless a held job takes it
      // from tray 260.
      {"input tray, plain job", 3014, 1, 0, false, false, {2, 4}},
      {"input tray, held job, tray 260", 3014, 260, 3, false, false, {4}},
      {"input tray, held job, other tray", 3014, 1, 7, false, false, {2, 4}},
      // With it every other paper warns unless the job is held; envelopes
      // only away from tray 260.
      {"fusing unit, plain job", 3014, 1, 0, true, false, {1, 2, 3, 4}},
      {"fusing unit, plain job, tray 260", 3014, 260, 0, true, false, {1, 3, 4}},
      {"fusing unit, held job, tray 260", 3014, 260, 3, true, false, {4}},
      // The input tray unit makes an envelope of a held job on 260 warn.
      {"in-tray unit, held job, tray 260", 3014, 260, 7, false, true, {2, 4}},
      {"in-tray unit and fusing unit", 3014, 260, 3, true, true, {2, 4}},
      // Covers warn about envelopes whatever the job.
      {"front cover", 3020, 260, 3, true, false, {2, 4}},
      {"back cover", 3023, 1, 0, false, false, {2, 4}},
      // The perfect binding cover also warns about pre-punched paper.
      {"perfect binding cover", 3017, 1, 0, false, false, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDeviceOption("OpEnvelopeFusingUnit",
                    c.fusingUnit ? "EnaOpEnvelopeFusingUnit" : "DisOpEnvelopeFusingUnit");
    if (HasFatalFailure()) return;
    for (int n = 0; n <= 4; ++n) rows[n].WarningBits = 0;
    SetDeviceOption("OpInTrayUnit", c.inTrayUnit ? "OpInTrayUnit1" : "DisOpInTrayUnit");
    if (HasFatalFailure()) return;
    g_stops.calls = 0;
    Pop_UpdateTrayItemAvailability(page, sheet_.context(), c.list, c.tray, 1, c.outputMethod);
    EXPECT_EQ(Marked(c.list), c.marked);
    // Every row was asked, and is drawn with the system's warning icon.
    EXPECT_EQ(g_stops.calls, 257);
    EXPECT_EQ(g_stops.lastControl, c.list);
    EXPECT_EQ(g_stops.lastMode, 6);
    EXPECT_EQ(g_stops.lastBinding, 1);
    EXPECT_EQ(rows[0].IconId, 32515);
  }
}

TEST_F(EntryPaperMarkTest, a_list_changes_only_its_own_bit) {
  // Marks of other lists stay; a mark of this list that no longer holds goes.
  for (int n = 0; n <= 4; ++n) rows[n].WarningBits = 0xF0 | 1 | 2;
  g_stops.stopWeight = -1;
  SetDeviceOption("OpEnvelopeFusingUnit", "DisOpEnvelopeFusingUnit");
  Pop_UpdateTrayItemAvailability(page, sheet_.context(), 3020, 1, 0, 0);
  EXPECT_EQ(rows[1].WarningBits, 0xF0u | 1);
  EXPECT_EQ(rows[2].WarningBits, 0xF0u | 1 | 2);
  // Without the model's check only the rules of the list apply; a list
  // that is none of the four leaves the bits.
  Lib().DDProc_CheckStopEntryPaper = nullptr;
  Pop_UpdateTrayItemAvailability(page, sheet_.context(), 1003, 1, 0, 0);
  EXPECT_EQ(rows[2].WarningBits, 0xF0u | 1 | 2);
}

TEST_F(EntryPaperMarkTest, a_marked_item_is_drawn_with_the_warning_icon_in_its_own_list_only) {
  rows[1].IconId = 32515;
  rows[1].WarningBits = 2;  // marked for the front cover
  constexpr int kWidth = 120;
  constexpr int kHeight = 16;
  // Ink in the icon column, left of the text; the name is the same in
  // every list.
  auto inkOfIcon = [&](int list) {
    quarten_test::ItemCanvas canvas(kWidth, kHeight);
    canvas.item()->CtlID = static_cast<UINT>(list);
    canvas.item()->itemData = reinterpret_cast<ULONG_PTR>(&rows[1]);
    Pop_DrawEntryPaperNameItem(canvas.item());
    return InkInColumns(canvas.Pixels(), kWidth, kHeight);
  };
  EXPECT_GT(inkOfIcon(3020), 0);
  EXPECT_EQ(inkOfIcon(3023), 0);
}

}  // namespace entry_paper_names_test
}  // namespace pages_test
