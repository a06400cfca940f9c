// The Layout page in a real property sheet on the shipped model, driven as
// the user clicks, picks and types: the N-up, two-sided, binding edge and
// combination lists, booklet printing, the chapter pages checked on
// leaving and held to their byte limit while typed, the fields the
// rendering side reads, and Default. Pictures are kept when
// QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/sheet_feed.h"
#include "common/sheet_record.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/startup/model_default_settings.h"

namespace pages_test {
namespace layout_page_test {

using namespace tab_layout;

// Message slots of the chapter page checks.
constexpr int kEmptyText = 3;
// Joined onto the slot 3 text in one box: an empty entry shows "No chapter pages. Enter them."
constexpr int kEmptyExtra = 120;
// The %s receives the doubly listed part, so 1-3,2-5 reports 2-3.
constexpr int kOverlap = 230;
constexpr int kMalformed = 232;
// The %d here takes the model's ChapterMaxCnt, while the slot below takes ChapterMax, the highest
// page number.
constexpr int kTooMany = 234;
constexpr int kAboveMax = 235;

// Fixture that opens the page and reads its lists back through window messages. Settings and model
// changes are made before Open(), so that the page starts from them.
class LayoutPageTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // Short texts of the test's own replace the pool entries, so the chapter test can compare
    // whole messages, including the filled-in numbers.
    for (const auto& [slot, text] :
         std::vector<std::pair<int, std::u16string>>{{kEmptyText, u"No chapter pages."},
                                                     {kEmptyExtra, u" Enter them."},
                                                     {kOverlap, u"Pages %s twice."},
                                                     {kMalformed, u"Not a page list."},
                                                     {kTooMany, u"At most %d pages."},
                                                     {kAboveMax, u"Pages up to %d."}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    // The binding edges with the model's texts, as the start-up loads them.
    ASSERT_NO_FATAL_FAILURE(
        LoadShippedDefaults([](Kpd_File* file) { Kpd_LoadPrinterBindingEdgeLists(file); }));
    // Portrait is the starting point for the tests that set no orientation; their expected binding
    // edges 0, 1, 6 and 7 depend on it.
    Settings().nOrientation = 1;
  }
  // The chapter limit test switches the ANSI code page to 932. Setting 1252 here keeps that from
  // reaching the next test.
  void TearDown() override {
    ModelPageTest::TearDown();
    Plat_SetACP(1252);
  }
  HWND Open() { return OpenInFront(201, Prc_DocPaper2Proc); }
  // The item data of an entry is the address of its option row. The value is copied out bytewise
  // because a byte address promises no alignment. The index must exist: for a bad one the message
  // returns CB_ERR, which would be used as an address.
  int32_t RowValue(int listId, int index) const {
    const auto* row =
        reinterpret_cast<const BYTE*>(SendDlgItemMessageW(page, listId, CB_GETITEMDATA, index, 0));
    int32_t value = 0;
    std::memcpy(&value, row + offsetof(Cfg_OptionRow, Value), sizeof value);
    return value;
  }
  // Values come in list order, so comparing the result checks the order of the entries as well as
  // their presence.
  std::vector<int32_t> Values(int listId) const {
    std::vector<int32_t> values;
    for (int i = 0; i < Count(listId); ++i) values.push_back(RowValue(listId, i));
    return values;
  }
  // The text the owner-drawn list shows for its selection: its row's.
  std::u16string ShownText(int listId) const {
    // No selection gives an empty text here, before the item data is asked for, so a missing row
    // is not dereferenced.
    const int index = Selection(listId);
    if (index < 0) return u"";
    const auto* row =
        reinterpret_cast<const BYTE*>(SendDlgItemMessageW(page, listId, CB_GETITEMDATA, index, 0));
    // The text starts directly after the row's head. At most 47 units are copied into the zeroed
    // buffer of 48, so the result is terminated even when the row's text fills the copied part.
    char16_t text[48] = {};
    std::memcpy(text, row + sizeof(Cfg_OptionRow), sizeof text - sizeof(char16_t));
    return text;
  }
  // Returns the first match, or -1 for a value the list does not offer, which Pick turns into a
  // failure.
  int IndexOf(int listId, int32_t value) const {
    for (int i = 0; i < Count(listId); ++i)
      if (RowValue(listId, i) == value) return i;
    return -1;
  }
  // Chooses by row value instead of position, so a test keeps its meaning when rows are left out
  // or reordered. The false return for an absent value is what the ASSERT_TRUE around the calls
  // catches.
  bool Pick(int listId, int32_t value) {
    const int index = IndexOf(listId, value);
    return index >= 0 && Plat_UserSelect(Control(listId), index);
  }
};

// ---- lists ----

TEST_F(LayoutPageTest, nup_list_offers_posters_only_on_a_poster_model) {
  // The built-in rows and what a plug-in host is told for each.
  const BYTE* rows = Cfg_GetBuiltinRows("Nup");
  ASSERT_NE(rows, nullptr);
  const std::vector<std::pair<int32_t, int16_t>> expected = {
      {1, 64866}, {2, 64867}, {3, 64868}, {4, 64869}, {5, 64870}, {7, 0}, {8, 0}, {9, 0}};
  // Rows lie 146 bytes apart with the host's number in the last two bytes, at offset 144. For i =
  // 5 the row starts at byte 730 and its host number at 874; the value there is 7 and the host
  // number 0, as for the other two posters.
  for (size_t i = 0; i < expected.size(); ++i) {
    int32_t value = 0;
    int16_t host = 0;
    std::memcpy(&value, rows + i * 146 + offsetof(Cfg_OptionRow, Value), sizeof value);
    std::memcpy(&host, rows + i * 146 + 144, sizeof host);
    EXPECT_EQ(value, expected[i].first);
    EXPECT_EQ(host, expected[i].second);
  }
  // With the flag set, the three poster values 7, 8 and 9 follow the five N-up values; without it
  // the list ends at 5.
  for (int32_t poster : {1, 0}) {
    SCOPED_TRACE(poster);
    config_->Poster = poster;
    ASSERT_NE(Open(), nullptr);
    const std::vector<int32_t> expected =
        poster ? std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9} : std::vector<int32_t>{1, 2, 3, 4, 5};
    EXPECT_EQ(Values(kNupList), expected);
    // Item index 0 asks for the height of the drop-down rows; the selection field would be -1.
    EXPECT_EQ(SendDlgItemMessageW(page, kNupList, CB_GETITEMHEIGHT, 0, 0), 32);
    // The sheet goes before the next pass opens another one with the changed flag.
    DestroyWindow(sheet);
  }
}

// A poster binds on no edge of its own: the list shows the stored edge,
// disabled, and leaving the page keeps it.
TEST_F(LayoutPageTest, binding_edges_follow_the_sheet_and_a_poster_shows_the_stored_one) {
  // The shipped model binds on four edges.
  ASSERT_NE(config_->BindingEdge, 0);
  // One row is one stored state and what the list must make of it: the offered values, whether it
  // is enabled, and the text of the selected edge.
  struct Case {
    const char* name;
    BYTE orientation, nup, nNup, binding;
    std::vector<int32_t> values;
    bool enabled;
    std::u16string shown;
  };
  // nNup counts only while nup is 1. Portrait with nNup 1 turns the sheet and so offers the
  // landscape edges 2 to 5, while nNup 2 keeps the portrait set 0, 1, 6, 7. The poster values 7 to
  // 9 keep the set of the orientation and disable the list.
  const Case cases[] = {
      {"portrait", 1, 0, 2, 1, {0, 1, 6, 7}, true, u"Long edge (right)"},
      {"landscape", 2, 0, 2, 4, {2, 3, 4, 5}, true, u"Short edge (left)"},
      {"portrait 2-up turns the sheet", 1, 1, 1, 3, {2, 3, 4, 5}, true, u"Long edge (bottom)"},
      {"portrait 4-up", 1, 1, 2, 6, {0, 1, 6, 7}, true, u"Short edge (top)"},
      {"poster, portrait edge", 1, 1, 7, 7, {0, 1, 6, 7}, false, u"Short edge (bottom)"},
      {"portrait poster of 3 x 3", 1, 1, 8, 0, {0, 1, 6, 7}, false, u"Long edge (left)"},
      {"landscape poster", 2, 1, 9, 2, {2, 3, 4, 5}, false, u"Long edge (top)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings().nOrientation = c.orientation;
    Settings().bNup = c.nup;
    Settings().nNup = c.nNup;
    Settings().nBinding = c.binding;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Values(kBindingList), c.values);
    EXPECT_EQ(Enabled(page, kBindingList), c.enabled);
    // Needed before the next line: RowValue has to be given an existing index.
    ASSERT_GE(Selection(kBindingList), 0);
    EXPECT_EQ(RowValue(kBindingList, Selection(kBindingList)), c.binding);
    EXPECT_EQ(ShownText(kBindingList), c.shown);
    // Leaving must not replace the edge, not even for the posters, whose list is disabled but
    // still holds a selection.
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Settings().nBinding, c.binding);
    DestroyWindow(sheet);
  }
}

// Same change as the 2-up case above, but made by the user on an open page: the edge list is
// refilled at once, without reopening.
TEST_F(LayoutPageTest, choosing_two_up_turns_the_sheet_and_its_binding_edges) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(Values(kBindingList), (std::vector<int32_t>{0, 1, 6, 7}));
  ASSERT_TRUE(Plat_UserClick(Control(kNup)));
  ASSERT_TRUE(Pick(kNupList, 1));
  EXPECT_EQ(Settings().nNup, 1);
  EXPECT_EQ(Values(kBindingList), (std::vector<int32_t>{2, 3, 4, 5}));
  // The portrait edges are gone from the list, so the selected row and the stored edge must have
  // moved together to one it now offers.
  EXPECT_EQ(RowValue(kBindingList, Selection(kBindingList)), Settings().nBinding);
}

TEST_F(LayoutPageTest, two_edge_models_offer_their_edges_and_an_edge_they_lack_gives_way) {
  // A model that binds automatically or on the left only, listing them in
  // its own order and words.
  Cfg_TextRow rows[3] = {};
  // Given as left (15) before automatic (14), the reverse of the order expected in the list below,
  // so the test also shows that the list does not simply copy the table's order.
  const std::pair<const char*, const char16_t*> edges[] = {{"LeftBinding", u"Left side"},
                                                           {"AutoBinding", u"Automatic"}};
  for (int i = 0; i < 2; ++i) {
    // The row carries its own size. The table is handed over as a bare pointer without a count,
    // and the row after the filled ones stays zeroed.
    rows[i].Head.RowSize = sizeof rows[i];
    std::strcpy(rows[i].Head.Keyword, edges[i].first);
    rows[i].Head.Value = i == 0 ? 15 : 14;
    // Copies the characters without a terminator; the zero-initialised row supplies it.
    std::char_traits<char16_t>::copy(rows[i].Text, edges[i].second,
                                     std::char_traits<char16_t>::length(edges[i].second));
  }
  // Both fields are kept and put back at the end, because rows is a local array and the model must
  // not point to it afterwards.
  const int32_t shippedEdges = config_->BindingEdge;
  Cfg_TextRow* const shippedRows = config_->BindingEdge_MFP;
  config_->BindingEdge = 0;
  config_->BindingEdge_MFP = rows;
  Settings().nBinding = 17;  // top binding, which this model lacks
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Values(kBindingList), (std::vector<int32_t>{14, 15}));
  // CB_GETLBTEXT is told no buffer size, so the buffer has to be larger than the longest text in
  // the rows.
  WCHAR text[64] = {};
  SendDlgItemMessageW(page, kBindingList, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"Automatic");
  EXPECT_EQ(Selection(kBindingList), 0);
  // Opening the page is enough to replace the missing edge 17 with automatic, the first entry; no
  // user action is involved.
  EXPECT_EQ(Settings().nBinding, 14);
  DestroyWindow(sheet);
  config_->BindingEdge = shippedEdges;
  config_->BindingEdge_MFP = shippedRows;
}

TEST_F(LayoutPageTest, combination_rows_of_the_other_sheet_orientation_are_left_out) {
  // A model whose consolidation repeats on either half of the sheet.
  Cfg_ShortTextExtraRow rows[5] = {};
  // The value of a row is its index here. Portrait keeps 0 and 3, off and the U half; landscape
  // keeps 0, 1 and 2, off and the L and R halves.
  const char* keywords[] = {"Combination_Off", "TwoRepeatR_L", "TwoRepeatR_R", "TwoRepeatR_U"};
  for (int i = 0; i < 4; ++i) {
    rows[i].Head.RowSize = sizeof rows[i];
    std::strcpy(rows[i].Head.Keyword, keywords[i]);
    rows[i].Head.Value = i;
  }
  // The shipped table is put back after the loop, since the replacement lives on this test's
  // stack.
  Cfg_ShortTextExtraRow* const shipped = config_->Combination;
  config_->Combination = rows;
  for (BYTE orientation : {1, 2}) {
    SCOPED_TRACE(int(orientation));
    Settings().nOrientation = orientation;
    ASSERT_NE(Open(), nullptr);
    const std::vector<int32_t> expected =
        orientation == 1 ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{0, 1, 2};
    EXPECT_EQ(Values(kCombinationList), expected);
    DestroyWindow(sheet);
  }
  config_->Combination = shipped;
}

// ---- booklet ----

TEST_F(LayoutPageTest, booklet_disables_binding_and_turns_the_binding_margin_off) {
  // The margin starts switched on, so that the booklet has something to turn off.
  Settings().bBinding = 1;
  ASSERT_NE(Open(), nullptr);
  // Both abilities are preconditions: without them the enabled and disabled states checked below
  // would say nothing about the booklet.
  ASSERT_NE(config_->BookletPrint, 0);
  ASSERT_NE(config_->BindingShift, 0);
  EXPECT_TRUE(Checked(page, kMargin));
  for (int id : {kBindingList, kBindingLabel, kMarginSetting, kMargin})
    EXPECT_TRUE(Enabled(page, id)) << id;
  EXPECT_FALSE(Enabled(page, kBooklet));
  // Print type 3 is a booklet. Choosing it swaps the two groups: the binding controls go grey and
  // the booklet button becomes available.
  ASSERT_TRUE(Pick(kDuplexList, 3));
  EXPECT_EQ(Settings().nDuplex, 3);
  for (int id : {kBindingList, kBindingLabel, kMarginSetting, kMargin})
    EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_TRUE(Enabled(page, kBooklet));
  EXPECT_FALSE(Checked(page, kMargin));
  // The stored flag is cleared with the choice itself, before the page is left.
  EXPECT_EQ(Settings().bBinding, 0);
  // Leaving a booklet sets the fields the rendering side reads.
  Settings().nBookletOrder = 2;
  Settings().bBookletBorder = 1;
  ASSERT_TRUE(Leave());
  // For a booklet the order is copied from nBookletOrder, byNupPages becomes 0 and the border
  // comes from bBookletBorder.
  EXPECT_EQ(Settings().byBookletOrder, 2);
  EXPECT_EQ(Settings().byNupPages, 0);
  EXPECT_EQ(Settings().bNupBorder, 1);
}

TEST_F(LayoutPageTest, booklet_takes_the_front_cover_tray_for_the_back_cover) {
  config_->FCoverPrint = config_->BCoverPrint = 1;
  Settings().bFrontCover = 1;
  // Different tray numbers make it visible which one the back cover ends up with.
  Settings().nFrontCoverTray = 3;
  Settings().nBackCoverTray = 5;
  ASSERT_NE(Open(), nullptr);
  // Plain two-sided printing (2) leaves tray 5 alone; the booklet type 4 below copies the front
  // cover's tray 3 over it.
  ASSERT_TRUE(Pick(kDuplexList, 2));
  EXPECT_EQ(Settings().nBackCoverTray, 5);
  ASSERT_TRUE(Pick(kDuplexList, 4));
  EXPECT_EQ(Settings().nBackCoverTray, 3);
}

// ---- the public duplex field ----

TEST_F(LayoutPageTest, public_duplex_follows_print_type_and_feed) {
  // The first half calls the function directly, on a blank settings record and a copy of the
  // model, so the abilities switched per case do not reach the page opened later.
  OEMDEV s = {};
  s.nOrientation = 1;
  Cfg_DeviceConfig c = *config_;
  struct Case {
    const char* name;
    BYTE duplex, adhesive;
    int32_t bookletPrint, adhesiveBind;
    int expected;
  };
  // Two-sided printing turns on the long edge (2) when the sheet is fed
  // rotated, on the short edge (3) when it is not.
  OEMDEV two = s;
  // The expected value depends on the shipped model's feed, so it is worked out from the same test
  // the comment above describes, before the loop changes the copy.
  two.nDuplex = 2;
  const int twoSided = Ui_IsDuplexRotatedFeed(&c, 1, &two) ? 2 : 3;
  // Results are the public dmDuplex values: 1 simplex, 2 long edge, 3 short edge. A booklet the
  // model cannot make and adhesive binding both give 2.
  const Case cases[] = {
      {"one-sided", 1, 0, 1, 0, 1},
      {"booklet the model cannot make", 3, 0, 0, 0, 2},
      {"adhesive binding", 2, 1, 1, 1, 2},
      {"two-sided", 2, 0, 1, 0, twoSided},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    s.nDuplex = k.duplex;
    s.bMusenToji = k.adhesive;
    c.BookletPrint = k.bookletPrint;
    c.AdhesiveBind = k.adhesiveBind;
    EXPECT_EQ(Tab_LayoutPublicDuplex(&s, &c), k.expected);
  }
  // The page writes it when a print type is chosen, unless the spreadsheet
  // program handles duplex itself.
  ASSERT_NE(Open(), nullptr);
  // A reference into the sheet's working copy, so the later checks see what each choice wrote
  // without fetching it again.
  DEVMODEW& pub = sheet_->WorkCopy.DevMode.dmPublic;
  ASSERT_TRUE(Pick(kDuplexList, 2));
  EXPECT_EQ(pub.dmDuplex, Tab_LayoutPublicDuplex(&Settings(), config_));
  // Leaves the public field at simplex, the value that the spreadsheet case below must find
  // unchanged.
  ASSERT_TRUE(Pick(kDuplexList, 1));
  EXPECT_EQ(pub.dmDuplex, DMDUP_SIMPLEX);
  Plat_SetHostProcessName(u"C:\\Office\\EXCEL.EXE");
  // Together with the host name this hands duplex to the spreadsheet program: the page's own
  // nDuplex still becomes 2, but the public field stays simplex.
  sheet_.state().nExcelJobCtrl = 1;
  ASSERT_TRUE(Pick(kDuplexList, 2));
  EXPECT_EQ(Settings().nDuplex, 2);
  EXPECT_EQ(pub.dmDuplex, DMDUP_SIMPLEX);
  // The host name was set outside the sheet, so it is cleared here for what runs next.
  Plat_SetHostProcessName(nullptr);
}

// ---- leaving ----

TEST_F(LayoutPageTest, derived_fields_follow_nup_booklet_and_poster) {
  // Fields up to windows are the input; the last four are the derived results.
  struct Case {
    const char* name;
    BYTE nup, nNup, duplex, nupBorderUi, bookletOrder, bookletBorder, marginLine;
    int windows;
    BYTE nupBorder, nupPages, order, posterBorder;
  };
  // The border follows the mode. N-up takes it from bNupBorder_ui, a booklet from bBookletBorder,
  // and a poster from its margin lines, which give 2 and also set bPosterBorder. The booklet order
  // 3 gets through only for a real booklet; otherwise the order is 1. With windows 0, print type 3
  // is not treated as a booklet, so pages and order are 1 as in the plain cases.
  const Case cases[] = {
      {"4-up with borders", 1, 2, 1, 1, 3, 0, 0, 2, 1, 1, 1, 0},
      {"N-up switched off", 0, 2, 1, 1, 3, 0, 0, 2, 0, 1, 1, 0},
      {"booklet", 0, 2, 3, 1, 3, 1, 0, 2, 1, 0, 3, 0},
      {"booklet on Windows NT 4.0", 0, 2, 3, 0, 3, 1, 0, 0, 0, 1, 1, 0},
      {"poster with margin lines", 1, 8, 1, 1, 1, 0, 1, 2, 2, 1, 1, 1},
      {"poster without", 1, 8, 1, 1, 1, 0, 0, 2, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OEMDEV s = {};
    s.bNup = c.nup;
    s.nNup = c.nNup;
    s.nDuplex = c.duplex;
    s.bNupBorder_ui = c.nupBorderUi;
    s.nBookletOrder = c.bookletOrder;
    s.bBookletBorder = c.bookletBorder;
    s.nPosterMarginLine = c.marginLine;
    // 9 is no expected result, so a field the function forgets to write shows up as a mismatch.
    s.bNupBorder = 9;
    s.byNupPages = 9;
    Tab_LayoutSetDerivedFields(&s, config_, c.windows);
    EXPECT_EQ(s.bNupBorder, c.nupBorder);
    EXPECT_EQ(s.byNupPages, c.nupPages);
    EXPECT_EQ(s.byBookletOrder, c.order);
    EXPECT_EQ(s.bPosterBorder, c.posterBorder);
  }
}

TEST_F(LayoutPageTest, chapter_pages_are_checked_and_normalised_on_leaving) {
  ASSERT_GE(config_->ChapterMaxCnt, 31);
  // The cases are built from the model's own limits, so they hold for whatever numbers it ships
  // with.
  const std::u16string maxCount = quarten_test::W(std::to_string(config_->ChapterMaxCnt));
  const std::u16string maxPage = quarten_test::W(std::to_string(config_->ChapterMax));
  struct Case {
    std::u16string typed;
    std::u16string message;  // empty: the page is left
  };
  // Appending a digit makes a number about ten times the limit: a count of 31 would give 1-310, or
  // 310 pages. Page 0 counts as malformed, not as out of range. The last entry is accepted: 9, 3,
  // 1-2 and the reversed 5-4 are sorted and joined to 1-5,9.
  const Case cases[] = {
      {u"", u"No chapter pages. Enter them."},
      {u"1-3,2-5", u"Pages 2-3 twice."},
      {u"5," + maxPage + u"1", u"Pages up to " + maxPage + u"."},
      {u"0,4", u"Not a page list."},
      {u"3,,4", u"Not a page list."},
      {u"2-4-6", u"Not a page list."},
      {u"1-" + maxCount + u"0", u"At most " + maxCount + u" pages."},
      {u"9,3,1-2,5-4", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // An earlier pass left the mode on; it has to be off again for the click below to switch it
    // on.
    Settings().bChapterMode = 0;
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Plat_UserClick(Control(kChapter)));
    EXPECT_EQ(Settings().bChapterMode, 1);
    EXPECT_TRUE(Enabled(page, kChapterText));
    SetDlgItemTextW(page, kChapterText, c.typed.c_str());
    // Drops earlier boxes, so that the count after leaving covers the check alone.
    Plat_ClearMessageBoxes();
    const bool left = Leave();
    EXPECT_EQ(left, c.message.empty());
    if (c.message.empty()) {
      EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
      // The stored text is the normalised one, not the text as typed.
      EXPECT_EQ(std::u16string(Settings().szChapterPage), u"1-5,9");
    } else {
      ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
      EXPECT_EQ(Box(0).second, c.message);
      // A refused page puts the focus back into the field that has to be corrected.
      EXPECT_EQ(GetFocus(), Control(kChapterText));
    }
    DestroyWindow(sheet);
  }
}

TEST_F(LayoutPageTest, chapter_text_is_held_to_511_ansi_bytes_keeping_the_caret) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserClick(Control(kChapter)));
  HWND edit = Control(kChapterText);
  // Raises the edit control's own limit well above 511, so that what cuts the text is the page and
  // not the control.
  SendMessageW(edit, EM_LIMITTEXT, 2000, 0);
  auto text = [&] { return Text(page, kChapterText); };
  // Typing into a full text keeps the caret and drops the end.
  SetWindowTextW(edit, std::u16string(511, u'1').c_str());
  EXPECT_EQ(text().size(), 511u);
  // The caret stands after the tenth character. The three typed ones push three off the end: 10 +
  // 3 + 498 = 511, with the caret at 13.
  SendMessageW(edit, EM_SETSEL, 10, 10);
  for (char16_t ch : std::u16string(u",2-")) SendMessageW(edit, WM_CHAR, ch, 0);
  EXPECT_EQ(text(), std::u16string(10, u'1') + u",2-" + std::u16string(498, u'1'));
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 13u);
  EXPECT_EQ(end, 13u);
  // A double-byte character that would be split at byte 511 goes whole.
  Plat_SetACP(932);
  // In code page 932 the last character takes two bytes: 510 + 2 = 512 is one too many, so it is
  // dropped whole and 510 characters remain.
  SetWindowTextW(edit, (std::u16string(510, u'1') + u"\u3042").c_str());
  EXPECT_EQ(text(), std::u16string(510, u'1'));
  // 509 + 2 = 511 bytes just fits, giving 510 characters including the double-byte one.
  SetWindowTextW(edit, (std::u16string(509, u'1') + u"\u3042").c_str());
  EXPECT_EQ(text().size(), 510u);
  // The typed text is told to the sheet; it is stored when the page is left.
  EXPECT_FALSE(ChangedFrom(sheet).empty());
}

// ---- changes and Default ----

TEST_F(LayoutPageTest, nup_switch_enables_its_list_and_a_poster_holds_the_binding_edge) {
  // A known portrait edge that the poster must still show and keep.
  Settings().nBinding = 1;
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Enabled(page, kNupList));
  EXPECT_FALSE(Enabled(page, kStyle));
  ASSERT_TRUE(Plat_UserClick(Control(kNup)));
  EXPECT_EQ(Settings().bNup, 1);
  EXPECT_TRUE(Enabled(page, kNupList));
  EXPECT_TRUE(Enabled(page, kStyle));
  // Exactly one report, from this page, for one click.
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
  // Value 8 is the 3 x 3 poster, which also stores 3 in byPosterPages.
  ASSERT_TRUE(Pick(kNupList, 8));
  EXPECT_EQ(Settings().nNup, 8);
  EXPECT_EQ(Settings().byPosterPages, 3);
  // The edge chosen before stays in view, not to be changed.
  EXPECT_EQ(Values(kBindingList), (std::vector<int32_t>{0, 1, 6, 7}));
  EXPECT_EQ(ShownText(kBindingList), u"Long edge (right)");
  EXPECT_FALSE(Enabled(page, kBindingList));
  ASSERT_TRUE(Leave());
  // Without margin lines a poster leaves no border behind, as in the derived field cases.
  EXPECT_EQ(Settings().bNupBorder, 0);
  EXPECT_EQ(Settings().nBinding, 1);
}

TEST_F(LayoutPageTest, default_restores_the_page_and_reports_only_a_change) {
  ASSERT_NE(Open(), nullptr);
  // The first Default also resets the fields the leaving derives; a second
  // one finds nothing to change and tells nobody.
  ASSERT_TRUE(Plat_UserClick(Control(kDefault)));
  // Clears the reports so far, so that the check after the next click sees that click alone.
  ForgetChanged(sheet);
  ASSERT_TRUE(Plat_UserClick(Control(kDefault)));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  // Moves several settings off their defaults; the reports of these changes are forgotten too
  // before Default is pressed.
  ASSERT_TRUE(Plat_UserClick(Control(kNup)));
  ASSERT_TRUE(Pick(kNupList, 2));
  ASSERT_TRUE(Plat_UserClick(Control(kRotate)));
  ForgetChanged(sheet);
  ASSERT_TRUE(Plat_UserClick(Control(kDefault)));
  // The stored settings and the check boxes are both compared with the default record, since
  // Default has to refresh the controls as well.
  const OEMDEV& d = DMode_DefaultOemDev;
  EXPECT_EQ(Settings().bNup, d.bNup);
  EXPECT_EQ(Settings().nNup, d.nNup);
  EXPECT_EQ(Settings().bRotate180, d.bRotate180);
  EXPECT_EQ(Settings().bLayout, d.bLayout);
  EXPECT_EQ(Checked(page, kNup), d.bNup != 0);
  EXPECT_EQ(Checked(page, kRotate), d.bRotate180 != 0);
  EXPECT_FALSE(ChangedFrom(sheet).empty());
  EXPECT_TRUE(Picture(page, "layout-default"));
}

// ---- pictures of the lists ----

TEST_F(LayoutPageTest, list_pictures_follow_orientation_and_availability) {
  // These functions work on a settings record alone, so no sheet is opened.
  OEMDEV s = {};
  s.nOrientation = 1;
  s.bNup = 1;
  EXPECT_EQ(Tab_LayoutNupPicture(&s, 0, true), 0);
  EXPECT_EQ(Tab_LayoutNupPicture(&s, 2, true), 4);
  EXPECT_EQ(Tab_LayoutNupPicture(&s, 8, true), 18);
  // A poster that is not available gets picture 24 in place of 18.
  EXPECT_EQ(Tab_LayoutNupPicture(&s, 8, false), 24);
  // Landscape holds from here on, also for the binding pictures at the end, which read the same
  // record.
  s.nOrientation = 2;
  EXPECT_EQ(Tab_LayoutNupPicture(&s, 5, true), 11);
  EXPECT_EQ(Tab_LayoutNupPicture(&s, 9, true), 21);
  EXPECT_EQ(Tab_LayoutDuplexPicture(2, true, true), 1);
  EXPECT_EQ(Tab_LayoutDuplexPicture(3, false, true), 3);
  // Types 3 and 4 are both booklets but have pictures of their own, 3 and 2.
  EXPECT_EQ(Tab_LayoutDuplexPicture(4, true, true), 2);
  EXPECT_EQ(Tab_LayoutDuplexPicture(1, true, true), 0);
  EXPECT_EQ(Tab_LayoutBindingPicture(&s, 15, true), 0);
  // Edge 15 changes from picture 0 to 6 with the last argument alone; edge 17 gives 4 under the
  // same argument.
  EXPECT_EQ(Tab_LayoutBindingPicture(&s, 15, false), 6);
  EXPECT_EQ(Tab_LayoutBindingPicture(&s, 17, false), 4);
}

}  // namespace layout_page_test
}  // namespace pages_test
