// Paper, sheet and output sizes, full bleed and print position, the
// feed-direction tables of staple and punch positions, the per-page popup's
// tab-paper tests and the envelope medium.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/option_lists.h"
#include "common/paper_lookup.h"
#include "common/per_page_list.h"
#include "common/sheet_feed.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "tests/uiproc/constraints/predicate_fixture.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/popups/per_page_list_view.h"

namespace {

using quarten_test::PredicateTest;

// Sets up documents, paper lists and popup rows by hand and checks the predicates, size functions
// and table lookups that the rules rest on. Many cases are driven by a table: a row is written
// into the settings, the function under test reads them directly or through Context(), and its
// answer is compared with the row's remaining columns. Two derived fixtures add the set-up for the
// finishing tables and for the per-page popup. The popup state and the pass selectors live outside
// the fixtures, so a popup test fills them before it asks and puts the column back at the end.
constexpr int kA4 = 9;
constexpr int kA3 = 8;

// One row of the finishing tables as the document must be set to match
// it, and what it answers.
struct FeedCase {
  // These five columns are the conditions, and a row matches when they agree together. mode is a
  // staple mode in one table and a punch mode in the other.
  int orientation, feed, on, mode, binding;
  // The answers. The warning goes with the feed: rows on feed 2 expect 153 and rows on feed 1
  // expect 154, for staples and punches alike.
  int changeSlot, secondSlot, newMode, warningSlot;
};

// Binding 17 appears where orientation and feed differ, 15 and 16 where they are equal. Mode 5
// belongs to 15, mode 6 to 16 and mode 7 to 17; 5 and 7 are replaced by 3, and 6 by 4.
const FeedCase kStapleCases[] = {
    {1, 2, 1, 7, 17, 111, 100, 3, 153}, {1, 1, 1, 5, 15, 111, 100, 3, 154},
    {1, 1, 1, 6, 16, 110, 100, 4, 154}, {2, 2, 1, 5, 15, 111, 100, 3, 153},
    {2, 2, 1, 6, 16, 110, 100, 4, 153}, {2, 1, 1, 7, 17, 111, 100, 3, 154},
};

// The places are those of the staple table, with four modes at each. At binding 17 the new mode is
// two lower (6 becomes 4), at 15 two higher (4 becomes 6) and at 16 one higher (5 becomes 6).
const FeedCase kPunchCases[] = {
    {1, 2, 1, 6, 17, 118, 100, 4, 153},   {1, 2, 1, 9, 17, 119, 100, 7, 153},
    {1, 2, 1, 12, 17, 120, 100, 10, 153}, {1, 2, 1, 15, 17, 127, 100, 13, 153},
    {1, 1, 1, 4, 15, 124, 100, 6, 154},   {1, 1, 1, 7, 15, 125, 100, 9, 154},
    {1, 1, 1, 10, 15, 126, 100, 12, 154}, {1, 1, 1, 13, 15, 129, 100, 15, 154},
    {1, 1, 1, 5, 16, 124, 100, 6, 154},   {1, 1, 1, 8, 16, 125, 100, 9, 154},
    {1, 1, 1, 11, 16, 126, 100, 12, 154}, {1, 1, 1, 14, 16, 129, 100, 15, 154},
    {2, 2, 1, 4, 15, 124, 100, 6, 153},   {2, 2, 1, 7, 15, 125, 100, 9, 153},
    {2, 2, 1, 10, 15, 126, 100, 12, 153}, {2, 2, 1, 13, 15, 129, 100, 15, 153},
    {2, 2, 1, 5, 16, 124, 100, 6, 153},   {2, 2, 1, 8, 16, 125, 100, 9, 153},
    {2, 2, 1, 11, 16, 126, 100, 12, 153}, {2, 2, 1, 14, 16, 129, 100, 15, 153},
    {2, 1, 1, 6, 17, 118, 100, 4, 154},   {2, 1, 1, 9, 17, 119, 100, 7, 154},
    {2, 1, 1, 12, 17, 120, 100, 10, 154}, {2, 1, 1, 15, 17, 127, 100, 13, 154},
};

// The set-up turns on what the warnings need besides a row, the FeedDirection switch and the
// profile output paper, so that the document's finishing decides the answer.
class FinishingTableTest : public PredicateTest {
 protected:
  void SetUp() override {
    PredicateTest::SetUp();
    config_->FeedDirection = 1;
    Settings().nOutPaperSize = CST_OUT_PAPER_PROFILE;
  }

  // The document set to the row; staple or punch on as the row says.
  void SetDocument(const FeedCase& c, bool staple) {
    OEMDEV& s = Settings();
    s.nOrientation = static_cast<BYTE>(c.orientation);
    s.InTrayPPFValue.nPPFFeedDirection = static_cast<SHORT>(c.feed);
    s.nBinding = static_cast<BYTE>(c.binding);
    // Both kinds are cleared before one is set. A staple row thus leaves punching off and the
    // other way round, which the tests rely on when they expect the other warning slot to stay 0.
    s.bStaple = s.bPunch = 0;
    s.nStapleMode = s.nPunchNum = 0;
    if (staple) {
      s.bStaple = static_cast<BYTE>(c.on);
      s.nStapleMode = static_cast<BYTE>(c.mode);
    } else {
      s.bPunch = static_cast<BYTE>(c.on);
      s.nPunchNum = static_cast<BYTE>(c.mode);
    }
  }

  struct Change {
    int found;
    int32_t slot, second, mode;
  };
  // The return value goes into found and the rest comes back through pointers. Starting from zero
  // keeps values of an earlier row out of the result.
  Change StapleChange() {
    Change c = {};
    c.found = Cst_GetStapleChange(&Settings(), &c.slot, &c.second, &c.mode);
    return c;
  }
  Change PunchChange() {
    Change c = {};
    c.found = Cst_GetPunchChange(&Settings(), &c.slot, &c.second, &c.mode);
    return c;
  }
};

TEST_F(FinishingTableTest, each_staple_row_gives_its_change_and_warning) {
  for (const FeedCase& c : kStapleCases) {
    SCOPED_TRACE(testing::Message()
                 << c.orientation << "/" << c.feed << "/" << c.mode << "/" << c.binding);
    SetDocument(c, true);
    const Change change = StapleChange();
    ASSERT_EQ(change.found, 1);
    EXPECT_EQ(change.slot, c.changeSlot);
    EXPECT_EQ(change.second, c.secondSlot);
    EXPECT_EQ(change.mode, c.newMode);
    int32_t staple = 0, punch = 0, fold = 0;
    EXPECT_EQ(Cst_GetFinishingWarnSlots(&Settings(), config_, &staple, &punch, &fold), 1);
    EXPECT_EQ(staple, c.warningSlot);
    EXPECT_EQ(punch, 0);
    EXPECT_EQ(Cst_IsStapleModeAllowed(&Settings()), 0);

    // Any column that differs leaves the row.
    Settings().nBinding = static_cast<BYTE>(c.binding == 17 ? 15 : 17);
    // The binding just set has no row for this orientation and feed: those with rows at 17 have
    // none at 15, and those with rows at 15 and 16 have none at 17.
    EXPECT_EQ(StapleChange().found, 0);
    EXPECT_EQ(Cst_IsStapleModeAllowed(&Settings()), 1);
    // The row is restored before each change so that a single column differs at a time. Below, 3 -
    // x swaps the values 1 and 2.
    SetDocument(c, true);
    Settings().nOrientation = static_cast<BYTE>(3 - c.orientation);
    EXPECT_EQ(StapleChange().found, 0);
    SetDocument(c, true);
    Settings().InTrayPPFValue.nPPFFeedDirection = static_cast<SHORT>(3 - c.feed);
    EXPECT_EQ(StapleChange().found, 0);
    SetDocument(c, true);
    Settings().bStaple = 0;
    EXPECT_EQ(StapleChange().found, 0);
    EXPECT_EQ(Cst_IsStapleModeAllowed(&Settings()), 1);
    SetDocument(c, true);
    // Mode 3 is what the table itself proposes in place of 5 and 7, so a document that took the
    // change does not match again.
    Settings().nStapleMode = 3;
    EXPECT_EQ(StapleChange().found, 0);
    // Only modes 5 to 7 are ruled out by the place.
    EXPECT_EQ(Cst_IsStapleModeAllowed(&Settings()), 1);
  }
}

TEST_F(FinishingTableTest, each_punch_row_gives_its_change_and_warning) {
  for (const FeedCase& c : kPunchCases) {
    SCOPED_TRACE(testing::Message()
                 << c.orientation << "/" << c.feed << "/" << c.mode << "/" << c.binding);
    SetDocument(c, false);
    const Change change = PunchChange();
    ASSERT_EQ(change.found, 1);
    EXPECT_EQ(change.slot, c.changeSlot);
    EXPECT_EQ(change.second, c.secondSlot);
    EXPECT_EQ(change.mode, c.newMode);
    int32_t staple = 0, punch = 0, fold = 0;
    EXPECT_EQ(Cst_GetFinishingWarnSlots(&Settings(), config_, &staple, &punch, &fold), 1);
    EXPECT_EQ(punch, c.warningSlot);
    EXPECT_EQ(staple, 0);
    EXPECT_EQ(Cst_IsPunchAllowed(&Settings()), 0);

    // Another mode at the same place is no row, but the place still rules
    // the punch out.
    Settings().nPunchNum = static_cast<BYTE>(c.newMode);
    // Unlike a staple, a punch is refused by its place whatever the mode: at binding 17 mode 6
    // becomes 4, the row no longer matches, and the answer below is still 0.
    EXPECT_EQ(PunchChange().found, 0);
    EXPECT_EQ(Cst_IsPunchAllowed(&Settings()), 0);
    SetDocument(c, false);
    // Rows at 17 never share orientation and feed with rows at 15 or 16, so this binding leaves
    // the table and the refusal goes with it.
    Settings().nBinding = static_cast<BYTE>(c.binding == 17 ? 16 : 17);
    EXPECT_EQ(PunchChange().found, 0);
    EXPECT_EQ(Cst_IsPunchAllowed(&Settings()), 1);
    SetDocument(c, false);
    Settings().bPunch = 0;
    EXPECT_EQ(PunchChange().found, 0);
    EXPECT_EQ(Cst_IsPunchAllowed(&Settings()), 1);
  }
}

TEST_F(FinishingTableTest, tables_hold_the_listed_rows_and_end_at_feed_minus_one) {
  size_t rows = 0;
  // The walk has no limit but the end row, so that row must stay last. Comparing the counts makes
  // a row added to the table without a case above fail here.
  for (const Cst_FinishingFeedRow* r = Cst_GetStapleFeedTable(); r->Feed != -1; ++r) ++rows;
  EXPECT_EQ(rows, std::size(kStapleCases));
  rows = 0;
  for (const Cst_FinishingFeedRow* r = Cst_GetPunchFeedTable(); r->Feed != -1; ++r) ++rows;
  EXPECT_EQ(rows, std::size(kPunchCases));
}

TEST_F(FinishingTableTest, warnings_need_the_switch_and_the_profile_output_paper) {
  SetDocument(kStapleCases[0], true);
  int32_t staple = 0, punch = 0, fold = 0;
  Settings().nOutPaperSize = CST_OUT_PAPER_AS_DOCUMENT;
  // The document matches a row, so the 0 comes from the output paper alone. That paper is put back
  // before the switch is turned off, to test the two conditions apart.
  EXPECT_EQ(Cst_GetFinishingWarnSlots(&Settings(), config_, &staple, &punch, &fold), 0);
  Settings().nOutPaperSize = CST_OUT_PAPER_PROFILE;
  config_->FeedDirection = 0;
  EXPECT_EQ(Cst_GetFinishingWarnSlots(&Settings(), config_, &staple, &punch, &fold), 0);
  // Mode 7 at binding 17 is refused for this orientation and feed while the switch is on. The
  // function is given the settings only, yet it follows the switch.
  EXPECT_EQ(Cst_IsStapleModeAllowed(&Settings()), 1);
  EXPECT_EQ(staple, 0);
  // The change itself is the engine's to ask for; the row still answers.
  EXPECT_EQ(StapleChange().found, 1);
}

TEST_F(FinishingTableTest, folding_and_centre_staple_on_feed_direction_two) {
  OEMDEV& s = Settings();
  s.InTrayPPFValue.nPPFFeedDirection = 2;
  s.bFolding = 1;
  s.nFoldingMode = 3;
  int32_t slot = 0, mode = 0, staple = 0, punch = 0, fold = 0;
  EXPECT_EQ(Cst_GetFoldingChange(&s, &slot, &mode), 1);
  EXPECT_EQ(slot, 131);
  EXPECT_EQ(mode, 17);
  EXPECT_EQ(Cst_GetFinishingWarnSlots(&s, config_, &staple, &punch, &fold), 1);
  EXPECT_EQ(fold, 153);
  // 17 is the mode the call above proposed; once it is set, no further change is asked for.
  s.nFoldingMode = 17;
  EXPECT_EQ(Cst_GetFoldingChange(&s, &slot, &mode), 0);

  s.bCenterStapleFold = 1;
  EXPECT_EQ(Cst_GetCenterStapleChange(&s, &slot), 1);
  EXPECT_EQ(slot, 130);
  // The centre staple is still on, so the feed alone takes the change away.
  s.InTrayPPFValue.nPPFFeedDirection = 1;
  EXPECT_EQ(Cst_GetCenterStapleChange(&s, &slot), 0);
}

TEST_F(FinishingTableTest, centre_staple_tips_follow_the_punch_place) {
  // The two tips are decided separately. The first is 45 in both rows on feed 2; the second needs
  // a punch place and is 45 on feed 2 and 46 on feed 1. found is 1 as soon as one of them applies.
  struct {
    int orientation, feed, binding;
    int found, tip, secondTip;
  } cases[] = {
      {1, 2, 17, 1, 45, 45},  // a punch place on feed 2
      {1, 1, 15, 1, 0, 46},   // a punch place on feed 1
      {1, 2, 15, 1, 45, 0},   // feed 2 alone
      {1, 1, 17, 0, 0, 0},    // neither
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << "/" << c.feed << "/" << c.binding);
    OEMDEV& s = Settings();
    s.nOrientation = static_cast<BYTE>(c.orientation);
    s.InTrayPPFValue.nPPFFeedDirection = static_cast<SHORT>(c.feed);
    s.nBinding = static_cast<BYTE>(c.binding);
    int32_t tip = 0, second = 0;
    EXPECT_EQ(Cst_GetCenterStapleTipSlots(&s, config_, &tip, &second), c.found);
    EXPECT_EQ(tip, c.tip);
    EXPECT_EQ(second, c.secondTip);
  }
}

TEST_F(PredicateTest, per_page_staple_values_map_to_staple_ids) {
  // 257 and 258 map to 1 and 2, the value less 256. As 259 and 260 have no id, 261 to 266 map to
  // the value less 258, which gives 3 to 8.
  const struct {
    int32_t value;
    int found;
    int32_t id;
  } cases[] = {{257, 1, 1}, {258, 1, 2}, {259, 0, 0}, {260, 0, 0}, {261, 1, 3},
               {262, 1, 4}, {263, 1, 5}, {264, 1, 6}, {265, 1, 7}, {266, 1, 8},
               {256, 0, 0}, {267, 0, 0}, {0, 0, 0},   {255, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    int32_t id = 0;
    EXPECT_EQ(Cst_PerPageStapleToTableId(c.value, &id), c.found);
    EXPECT_EQ(id, c.id);
  }
}

TEST_F(PredicateTest, staple_alternates_come_from_the_model_rows_by_feed_code) {
  // A model with two binding edges takes the built-in position blocks.
  config_->BindingEdge = 0;
  // Applied after BindingEdge is set, since the number of edges decides which position blocks are
  // filled in.
  ASSERT_EQ(Cfg_ApplyStaplePunchTables(config_), 1);
  // The row of the model list whose keyword names the staple place.
  auto idOf = [&](const Cfg_ShortTextExtraSpareRow* rows, const char* keyword) {
    for (const auto* r = rows; r && r->Head.Keyword[0]; ++r)
      if (std::strcmp(r->Head.Keyword, keyword) == 0) return r->Head.Value;
    return -1;
  };
  const int32_t rightTop = idOf(config_->StapleList, "OneStapleRightTop");
  const int32_t leftTop = idOf(config_->StapleList, "OneStapleLeftTop");
  ASSERT_GE(rightTop, 0);
  ASSERT_GE(leftTop, 0);
  // The built-in blocks: right top moves on feed 15, left top on feed 16.
  EXPECT_EQ(Cst_GetStapleAlternate(config_, rightTop, 15), 111);
  EXPECT_EQ(Cst_GetStapleAlternate(config_, rightTop, 16), 0);
  EXPECT_EQ(Cst_GetStapleAlternate(config_, leftTop, 16), 110);
  // The bits added above the low byte, 0x300 on the id and 0x100 on the feed code, do not disturb
  // the match.
  EXPECT_EQ(Cst_GetStapleAlternate(config_, leftTop | 0x300, 0x100 | 16), 110);
  EXPECT_EQ(Cst_GetStapleAlternate(config_, leftTop, 14), 0);
  // An id without a row in the model list gives 0, the same answer as a row without an alternate
  // for the feed.
  EXPECT_EQ(Cst_GetStapleAlternate(config_, 0x7F, 16), 0);
  const int32_t twoHolesLeft = idOf(config_->HolePunchList, "TwoHolesLeft");
  ASSERT_GE(twoHolesLeft, 0);
  EXPECT_EQ(Cst_GetPunchAlternate(config_, twoHolesLeft, 17), 112);
  EXPECT_EQ(Cst_GetPunchAlternate(config_, twoHolesLeft, 15), 0);
  EXPECT_EQ(Cst_GetPunchAlternate(nullptr, twoHolesLeft, 17), 0);
}

// ---- sizes ----

TEST_F(PredicateTest, sheet_size_follows_layout_booklet_and_two_halves) {
  // Sizes are in tenths of a millimetre. The first and third margins come off the width, the
  // second and fourth off the length.
  AddPaper(kA4, 2100, 2970, {40, 50, 60, 70});
  // Layout mode 7 doubles both sides, 2100 by 2970 to 4200 by 5940. The other enlarging cases
  // double the area: the old length becomes the width, 2970, and twice the old width the length,
  // 4200. A layout mode counts only while the layout flag is on.
  struct {
    const char* name;
    BYTE layout, layoutMode, duplex, musenToji;
    LONG width, length;
  } cases[] = {
      {"plain", 0, 0, 1, 0, 2100, 2970},         {"layout mode 7", 1, 7, 1, 0, 4200, 5940},
      {"layout mode 2", 1, 2, 1, 0, 2970, 4200}, {"booklet 3", 0, 0, 3, 0, 2970, 4200},
      {"booklet 4", 0, 0, 4, 0, 2970, 4200},     {"two halves", 0, 0, 1, 1, 2970, 4200},
      {"duplex 2", 0, 0, 2, 0, 2100, 2970},      {"mode 7 without layout", 0, 7, 1, 0, 2100, 2970},
  };
  OEMDEV& s = Settings();
  s.nPaperSize = kA4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.bLayout = c.layout;
    s.nLayoutMode = c.layoutMode;
    s.nDuplex = c.duplex;
    s.bMusenToji = c.musenToji;
    Cst_PaperSize sheet = {};
    ASSERT_EQ(Cst_GetSheetSize(Context(), &sheet, 0), 1);
    EXPECT_EQ(sheet.Width, c.width);
    EXPECT_EQ(sheet.Length, c.length);
    // The printable part is the paper less its margins, whatever the sheet.
    ASSERT_EQ(Cst_GetSheetSize(Context(), &sheet, 1), 1);
    EXPECT_EQ(sheet.Width, 2100 - 40 - 60);
    EXPECT_EQ(sheet.Length, 2970 - 50 - 70);
  }
}

TEST_F(PredicateTest, document_and_output_sizes_by_their_codes) {
  AddPaper(kA4, 2100, 2970, {40, 50, 60, 70});
  AddPaper(kA3, 2970, 4200, {10, 20, 30, 40});
  LONG left = 0, top = 0, right = 0, bottom = 0;
  // Custom and profile sizes have no list entry to take margins from, so the expected printable
  // sizes use the configuration's margins, whatever they are.
  Cfg_GetCustomPaperMargins(config_, &left, &top, &right, &bottom);
  OEMDEV& s = Settings();
  s.sizInUserDefPaperMM = {1500, 2500};
  s.sizOutUserDefPaperMM = {1800, 2600};
  // The profile size is held in thousandths of a millimetre: 297000 by 420000 must come back as
  // 2970 by 4200.
  s.InTrayPPFValue.szPPFPaperSize = {297000, 420000};

  // Output 359 takes the profile's size only when a profile index is set. With index 0 it falls
  // back to the document paper and to that paper's own margins, so the printable width is 2100 -
  // 100 = 2000.
  struct {
    const char* name;
    SHORT paper, out, profile;
    int known;
    LONG width, length, printableWidth, printableLength;
  } cases[] = {
      {"listed output", kA4, kA3, 0, 1, 2970, 4200, 2970 - 40, 4200 - 60},
      {"as document", kA4, 357, 0, 1, 2100, 2970, 2100 - 100, 2970 - 120},
      {"profile", kA4, 359, 3, 1, 2970, 4200, 2970 - left - right, 4200 - top - bottom},
      {"profile without one", kA4, 359, 0, 1, 2100, 2970, 2100 - 100, 2970 - 120},
      {"user output", kA4, 256, 0, 1, 1800, 2600, 1800 - left - right, 2600 - top - bottom},
      {"user document as document", 256, 357, 0, 1, 1500, 2500, 1500 - left - right,
       2500 - top - bottom},
      {"no size", kA4, 358, 0, 0, 0, 0, 0, 0},
      {"unlisted", kA4, 70, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.nPaperSize = c.paper;
    s.nOutPaperSize = c.out;
    s.InTrayPPFValue.nPPFIndex = c.profile;
    // Preset to -1 so that an unknown size can be seen to leave the structure alone.
    Cst_PaperSize size = {-1, -1}, printable = {-1, -1};
    EXPECT_EQ(Cst_GetOutputPaperSize(Context(), &size), c.known);
    EXPECT_EQ(Cst_GetOutputPrintableSize(Context(), &printable), c.known);
    if (!c.known) {
      EXPECT_EQ(size.Width, -1);  // nothing written
      continue;
    }
    EXPECT_EQ(size.Width, c.width);
    EXPECT_EQ(size.Length, c.length);
    EXPECT_EQ(printable.Width, c.printableWidth);
    EXPECT_EQ(printable.Length, c.printableLength);
  }
  // A document paper the page does not list has no size.
  s.nPaperSize = 70;
  Cst_PaperSize size = {};
  EXPECT_EQ(Cst_GetDocumentPaperSize(Context(), &size), 0);
  EXPECT_EQ(Cst_GetSheetSize(Context(), &size, 0), 0);
}

TEST_F(PredicateTest, paper_entry_ids_compare_sign_extended) {
  AddPaper(-2, 1000, 1000);
  AddPaper(kA4, 2100, 2970);
  Cfg_PaperListRow row = {};
  // The id 0xFFFE is -2 when taken as a signed 16-bit value, and so finds the first entry.
  // Compared as 65534 it would miss.
  EXPECT_EQ(Cst_FindPagePaperEntry(papers_.data(), 2, 0xFFFE, &row), 1);
  EXPECT_EQ(row.nWidth, 1000);
  EXPECT_EQ(Cst_FindPagePaperEntry(papers_.data(), 2, kA4, &row), 1);
  EXPECT_EQ(row.nLength, 2970);
  // A4 is the second entry, so a count of 1 keeps it out of the search.
  EXPECT_EQ(Cst_FindPagePaperEntry(papers_.data(), 1, kA4, &row), 0);
  EXPECT_EQ(Cst_FindPagePaperEntry(nullptr, 2, kA4, &row), 0);
  EXPECT_EQ(Cst_FindPagePaperEntry(papers_.data(), 2, kA4, nullptr), 0);
}

TEST_F(PredicateTest, full_bleed_predicates) {
  AddPaper(kA4, 2100, 2970);
  AddPaper(kA3, 2970, 4200, {30, 30, 30, 30});
  OEMDEV& s = Settings();
  s.nPaperSize = kA4;
  s.nOutPaperSize = kA4;  // printable output smaller than the sheet? no margins: same
  config_->FullBleedDepend = 1;
  EXPECT_EQ(Cst_IsFullBleedTooSmall(Context()), 0);
  s.nDuplex = 3;  // the sheet doubles: the A4 output is too small
  // The booklet sheet needs 2970 by 4200, while the output offers 2100 by 2970.
  EXPECT_EQ(Cst_IsFullBleedTooSmall(Context()), 1);
  // The first predicate judges the sizes alone; this one also needs full bleed to be on, which the
  // next line sets.
  EXPECT_EQ(Cst_IsFullBleedOnTooSmall(Context()), 0);
  s.nFullBleed = 1;
  EXPECT_EQ(Cst_IsFullBleedOnTooSmall(Context()), 1);
  EXPECT_EQ(Cst_IsFullBleedOn(Context()), 1);
  s.nOutPaperSize = 358;  // no size: nothing to compare
  EXPECT_EQ(Cst_IsFullBleedTooSmall(Context()), 0);
  EXPECT_EQ(Cst_IsFullBleedOnTooSmall(Context()), 0);

  // Automatic scaling at 100 is the single unscaled case. With bScaleAuto off even 100 counts as
  // scaled, so both fields have to be looked at.
  const struct {
    BYTE scaleAuto;
    SHORT scale;
    int scaled;
  } scales[] = {{1, 100, 0}, {1, 90, 1}, {0, 100, 1}, {0, 50, 1}};
  for (const auto& c : scales) {
    SCOPED_TRACE(testing::Message() << int(c.scaleAuto) << "/" << c.scale);
    s.bScaleAuto = c.scaleAuto;
    s.nScale = c.scale;
    EXPECT_EQ(Cst_IsFullBleedScaled(Context()), c.scaled);
  }
  // Full bleed is still on and the last row left a fixed scale of 50, so the two zeros below come
  // from this switch.
  config_->FullBleedDepend = 0;
  EXPECT_EQ(Cst_IsFullBleedOn(Context()), 0);
  EXPECT_EQ(Cst_IsFullBleedScaled(Context()), 0);
}

TEST_F(PredicateTest, print_position_is_blocked_when_the_document_reaches_the_output) {
  AddPaper(kA4, 2100, 2970);
  AddPaper(kA3, 2970, 4200);
  config_->PrintPosition = config_->PrintPositionDepend = 1;
  OEMDEV& s = Settings();
  // The position is free only where the output is known and larger than the document. Equal sizes
  // block it, and so does 357, which takes the document's own paper; 358 has no size, so there is
  // nothing to compare and 0 is expected.
  const struct {
    SHORT paper, out;
    int blocked;
  } cases[] = {{kA4, kA3, 0}, {kA4, kA4, 1}, {kA3, kA4, 1}, {kA4, 357, 1}, {kA4, 358, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paper << "->" << c.out);
    s.nPaperSize = c.paper;
    s.nOutPaperSize = c.out;
    EXPECT_EQ(Cst_IsPrintPositionBlocked(Context()), c.blocked);
    EXPECT_EQ(Cst_CheckPrintPosition(Context()), c.blocked);
  }
  s.nPaperSize = kA4;
  s.nOutPaperSize = kA4;
  // A4 on A4 was blocked in the loop, so the 0 that follows is due to the switch.
  config_->PrintPositionDepend = 0;
  EXPECT_EQ(Cst_IsPrintPositionBlocked(Context()), 0);
}

TEST_F(PredicateTest, large_user_paper_by_user_size_or_server_form) {
  SetUserPaperRanges();
  OEMDEV& s = Settings();
  s.nPaperSize = CST_PAPER_USER;
  s.sizInUserDefPaperMM = {4000, 6000};
  EXPECT_EQ(Cst_IsLargeUserPaper(config_, &s), 1);
  s.sizInUserDefPaperMM = {2100, 2970};
  EXPECT_EQ(Cst_IsLargeUserPaper(config_, &s), 0);
  // The user size is still 2100 by 2970 here, so the large form size set next is what turns the
  // answer to 1.
  s.nPaperSize = 0x1000 | 5;  // a server form: its own size counts
  s.sizServerPaper = {4000, 6000};
  EXPECT_EQ(Cst_IsLargeUserPaper(config_, &s), 1);
  // The two sizes are exchanged to show the reverse: a large user size is ignored while the paper
  // is a server form.
  s.sizInUserDefPaperMM = {4000, 6000};
  s.sizServerPaper = {2100, 2970};
  EXPECT_EQ(Cst_IsLargeUserPaper(config_, &s), 0);
  s.nPaperSize = kA4;
  EXPECT_EQ(Cst_IsLargeUserPaper(config_, &s), 0);
  // The user size is still 4000 by 6000, which answered 1 at the start, so turning this off is
  // what gives 0.
  config_->UseLargeCustomPaper = 0;
  s.nPaperSize = CST_PAPER_USER;
  EXPECT_EQ(Cst_IsLargeUserPaper(config_, &s), 0);
}

// ---- the per-page popup ----

class PerPagePopupTest : public PredicateTest {
 protected:
  void SetUp() override {
    PredicateTest::SetUp();
    config_->PPS_OutPaperSize = 1;
    list_.Head.TabSetting1.nPaperCode = 9;
    list_.Head.TabSetting2.nPaperCode = 1;
  }
  // The selectors outlive the fixture, so the edited column goes back to -2; a later test would
  // otherwise run as if a column were still being edited.
  void TearDown() override {
    Cst_PassSelectors selectors = Cst_GetPassSelectors();
    selectors.PerPageColumn = -2;
    Cst_SetPassSelectors(selectors);
    PredicateTest::TearDown();
  }

  // Writes the two bytes at a fixed offset into the row, and by copying, so alignment does not
  // matter. The offset must follow when the row's layout changes.
  static void SetOutPaper(Pop_PerPageRow& row, int16_t value) {
    std::memcpy(reinterpret_cast<BYTE*>(&row) + 1056, &value, sizeof value);
  }
  // Rows of (tab paper, paper source, output paper); the row copy is the
  // edit under way.
  void SetRows(std::vector<std::vector<int>> rows, std::vector<int> edited, int column) {
    // The list is given a pointer into this vector below, so the rows must not be resized without
    // setting pRows again.
    rows_.assign(rows.size(), Pop_PerPageRow{});
    for (size_t i = 0; i < rows.size(); ++i) {
      rows_[i].fgUseTabPaper = rows[i][0];
      rows_[i].nPaperSource = rows[i][1];
      SetOutPaper(rows_[i], static_cast<int16_t>(rows[i][2]));
    }
    list_.pRows = rows_.data();
    list_.Head.nRowCount = static_cast<uint32_t>(rows_.size());
    Pop_PerPagePopupState* popup = Pop_GetPerPagePopupState();
    popup->CurrentList = &list_;
    popup->CurrentRow = 1;
    popup->RowCopy = Pop_PerPageRow{};
    popup->RowCopy.fgUseTabPaper = edited[0];
    popup->RowCopy.nPaperSource = edited[1];
    SetOutPaper(popup->RowCopy, static_cast<int16_t>(edited[2]));
    // The selectors are read, changed in one field and written back as a whole, so the others keep
    // their values.
    Cst_PassSelectors selectors = Cst_GetPassSelectors();
    selectors.PerPageColumn = column;
    Cst_SetPassSelectors(selectors);
  }

  Pop_PerPageList list_ = {};
  std::vector<Pop_PerPageRow> rows_;
};

TEST_F(PerPagePopupTest, tab_paper_source_conflict) {
  // Tab paper 1 is listed with source 3 while the edit asks for source 4, hence the conflict. The
  // second row uses no tab paper, and its source 5 does not matter.
  SetRows({{1, 3, 0}, {0, 5, 0}}, {1, 4, 0}, 2);
  EXPECT_EQ(Cst_IsTabSourceConflict(Context()), 1);
  SetRows({{1, 4, 0}, {0, 5, 0}}, {1, 4, 0}, 6);
  EXPECT_EQ(Cst_IsTabSourceConflict(Context()), 0);
  SetRows({{2, 3, 0}}, {1, 4, 0}, 2);  // another tab paper
  EXPECT_EQ(Cst_IsTabSourceConflict(Context()), 0);
  SetRows({{1, 3, 0}}, {1, 4, 0}, 11);  // another column
  EXPECT_EQ(Cst_IsTabSourceConflict(Context()), 0);
}

TEST_F(PerPagePopupTest, tab_output_paper_fits_its_kind) {
  // Tab paper 1 is of kind 9 (needs 500), tab paper 2 of kind 1 (499).
  const struct {
    int tab, out, mismatch;
  } cases[] = {{1, 500, 0}, {1, 499, 1}, {2, 499, 0}, {2, 500, 1}, {1, 9, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tab << "/" << c.out);
    SetRows({}, {c.tab, 0, c.out}, 6);
    EXPECT_EQ(Cst_IsTabOutPaperMismatch(Context()), c.mismatch);
    // The edited row now holds no output paper, and the candidate goes in as an argument instead.
    // Both ways of asking must agree on the same pair.
    SetRows({}, {c.tab, 0, 0}, 11);
    int32_t slot = 0;
    EXPECT_EQ(Cst_CheckTabOutPaper(Context(), c.out, &slot), c.mismatch);
    // A mismatch with 500 or 499, the paper of the other kind, gives slot 161; an output paper
    // such as 9 gives 157. A fitting paper leaves the slot at 0.
    EXPECT_EQ(slot, !c.mismatch ? 0 : (c.out == 500 || c.out == 499) ? 161 : 157);
  }
  SetRows({}, {0, 0, 499}, 6);  // no tab paper edited
  EXPECT_EQ(Cst_IsTabOutPaperMismatch(Context()), 0);
  config_->PPS_OutPaperSize = 0;
  SetRows({}, {1, 0, 499}, 6);
  EXPECT_EQ(Cst_IsTabOutPaperMismatch(Context()), 0);
}

TEST_F(PerPagePopupTest, sides_mismatched_marks_each_tab_paper) {
  // The answer is a set of bits: 1 for tab paper 1 and 2 for tab paper 2, so 3 when both are
  // wrong. A row without tab paper adds nothing, as the last case shows with output 9. The edited
  // row is empty, so the answer comes from the list.
  SetRows({{1, 0, 500}, {2, 0, 499}}, {0, 0, 0}, -2);
  EXPECT_EQ(Cst_TabPaperSidesMismatched(Context()), 0);
  SetRows({{1, 0, 499}, {2, 0, 499}}, {0, 0, 0}, -2);
  EXPECT_EQ(Cst_TabPaperSidesMismatched(Context()), 1);
  SetRows({{1, 0, 500}, {2, 0, 9}}, {0, 0, 0}, -2);
  EXPECT_EQ(Cst_TabPaperSidesMismatched(Context()), 2);
  SetRows({{1, 0, 9}, {0, 0, 9}, {2, 0, 500}}, {0, 0, 0}, -2);
  EXPECT_EQ(Cst_TabPaperSidesMismatched(Context()), 3);
}

TEST_F(PerPagePopupTest, profile_and_feed_columns_lock_by_the_edited_values) {
  config_->EntryPaperType = 2;
  // One reason is enough to lock the profile column: source 1001 here with no output paper, or
  // output paper 500 in the next case with source 3.
  SetRows({}, {0, 1001, 0}, 12);
  EXPECT_EQ(Cst_IsPaperProfileColumnLocked(nullptr, &Settings()), 1);
  SetRows({}, {0, 3, 500}, 12);
  EXPECT_EQ(Cst_IsPaperProfileColumnLocked(nullptr, &Settings()), 1);
  SetRows({}, {0, 3, 0}, 12);
  EXPECT_EQ(Cst_IsPaperProfileColumnLocked(nullptr, &Settings()), 0);
  // The feed column goes the other way for source 3. Without an output paper the profile column is
  // free and this one is locked; output 500 swaps the two.
  SetRows({}, {0, 3, 0}, 14);
  EXPECT_EQ(Cst_IsFeedDirectionColumnLocked(nullptr, &Settings()), 1);
  SetRows({}, {0, 3, 500}, 14);
  EXPECT_EQ(Cst_IsFeedDirectionColumnLocked(nullptr, &Settings()), 0);
}

TEST_F(PerPagePopupTest, staple_width_applies_to_unstapled_or_corner_staples) {
  config_->PPS_StapleWidth = 1;
  OEMDEV& s = Settings();
  // 255 defers to the document, where no staple and the modes 3 and 4 pass but mode 5 does not.
  // Other values answer for themselves, so 261 passes although the document has mode 5. 261 and
  // 262 are the staple ids 3 and 4; 263, id 5, is refused.
  const struct {
    int16_t rowStaple;
    BYTE docStaple, docMode;
    int applicable;
  } cases[] = {{0, 1, 5, 1},   {261, 1, 5, 1}, {262, 0, 0, 1}, {263, 0, 0, 0},
               {255, 0, 0, 1}, {255, 1, 3, 1}, {255, 1, 4, 1}, {255, 1, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowStaple);
    SetRows({}, {0, 0, 0}, 15);
    // Set after SetRows, which replaces the whole edited row and would wipe it.
    Pop_GetPerPagePopupState()->RowCopy.nStaple = c.rowStaple;
    s.bStaple = c.docStaple;
    s.nStapleMode = c.docMode;
    EXPECT_EQ(Cst_IsStapleWidthApplicable(&s), c.applicable);
  }
  // The values are those of the first case, no staple in the row over document mode 5, so the
  // column alone makes the difference.
  SetRows({}, {0, 0, 0}, 3);
  EXPECT_EQ(Cst_IsStapleWidthApplicable(&s), 0);
}

TEST_F(PredicateTest, punch_in_effect_reads_the_per_page_list) {
  OEMDEV& s = Settings();
  s.bPunch = 1;
  EXPECT_EQ(Cst_IsPunchInEffect(Context()), 1);
  config_->PerPageSetting = config_->PPS_HolePunch = 1;
  s.CoverMFP.bUsePerPageSet = 1;
  // List numbers count from 1: number 2 is found in slot 1 of the sheet's lists, which is filled
  // further down.
  s.CoverMFP.nPerPageList = 2;
  EXPECT_EQ(Cst_IsPunchInEffect(Context()), 1);  // no such list: the document
  std::vector<Pop_PerPageRow> rows(2);
  Pop_PerPageList list = {};
  list.pRows = rows.data();
  list.Head.nRowCount = 2;
  sheet_->state().pPerPageLists[1] = &list;
  // Both rows hold 0, so the list overrules the document, whose punch is still on.
  EXPECT_EQ(Cst_IsPunchInEffect(Context()), 0);
  // 255 makes the row follow the document. It therefore counts as punched while bPunch is 1 and
  // stops counting once that is cleared below.
  rows[1].nHolePunch = 255;
  EXPECT_EQ(Cst_IsPunchInEffect(Context()), 1);
  s.bPunch = 0;
  EXPECT_EQ(Cst_IsPunchInEffect(Context()), 0);
  // A punch of the row's own needs no help from the document, which has punching off by now.
  rows[0].nHolePunch = 1;
  EXPECT_EQ(Cst_IsPunchInEffect(Context()), 1);
  // The list is a local of this test, so the sheet must let go of it before it goes out of scope.
  sheet_->state().pPerPageLists[1] = nullptr;
}

TEST_F(PredicateTest, per_page_row_finishing_of_staple_and_entry_paper_columns) {
  HWND page = MakePage(137);
  config_->BindingEdge = 0;
  ASSERT_EQ(Cfg_ApplyStaplePunchTables(config_), 1);
  OEMDEV& s = Settings();
  s.nOrientation = 1;
  s.nBinding = 16;
  Pop_PerPageRow row = {};
  // 261 is staple id 3, the model's one staple at the top left, which
  // moves when the sheet is bound on the right (feed 16).
  row.nStaple = 261;
  int32_t slot = 0, value = 0;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&row);
  EXPECT_EQ(Cst_CheckPerPageRowFinishing(page, 1539, 3, bytes, &slot, &value), 0);
  // The same row answered 0 just before, because the list was not in use.
  s.CoverMFP.bUsePerPageSet = 1;
  EXPECT_EQ(Cst_CheckPerPageRowFinishing(page, 1539, 3, bytes, &slot, &value), 1);
  EXPECT_EQ(slot, 148);
  // In the staple width test 255 is the value that hands the choice back to the document; here it
  // replaces the row's own staple.
  EXPECT_EQ(value, 255);
  // Cleared so that the 0 expected for the slot cannot be mistaken for, or hidden by, the answer
  // of the call before.
  slot = value = 0;
  s.nBinding = 15;
  EXPECT_EQ(Cst_CheckPerPageRowFinishing(page, 1539, 3, bytes, &slot, &value), 0);
  EXPECT_EQ(slot, 0);
  // 259 has no staple id, so the staple column finds nothing to move. The same row still gets an
  // answer in column 10, so the column decides which check is made.
  row.nStaple = 259;
  EXPECT_EQ(Cst_CheckPerPageRowFinishing(page, 1539, 3, bytes, &slot, &value), 0);
  EXPECT_EQ(Cst_CheckPerPageRowFinishing(page, 1539, 10, bytes, &slot, &value), 1);
  EXPECT_EQ(slot, 643);
  EXPECT_EQ(value, 0);
  DestroyWindow(page);
}

TEST_F(PerPagePopupTest, refreshing_a_list_row_keeps_its_place_and_item_data) {
  HWND page =
      CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control id. The refresh below is handed the
  // page alone, so the list view has to be reachable from it.
  HWND view =
      CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT, 0, 0, 200, 100, page,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(1539)), nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  // Each item carries the row it shows.
  Pop_PerPageRow rows[3] = {};
  for (int i = 0; i < 3; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    // The address of the row serves as item data, so the array must stay in place while the list
    // view exists.
    item.lParam = reinterpret_cast<LPARAM>(&rows[i]);
    SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SetRows({{0, 0, 0}}, {0, 0, 0}, -2);
  Pop_RefreshPerPageListRow(page, 1);
  ASSERT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 3);
  // The count alone would not show an item put back in the wrong place or without its data, so the
  // pointers of all three are compared in order.
  for (int i = 0; i < 3; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    ASSERT_TRUE(SendMessageW(view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(&rows[i]));
  }
  DestroyWindow(page);
}

// ---- others ----

TEST_F(PredicateTest, envelope_medium_of_the_current_source) {
  // With this on, the record of the current source gives the medium. The document's own nMediaType
  // counts when no record holds that source, as with 260 at first.
  config_->PaperSourceTraySetting = 1;
  OEMDEV& s = Settings();
  const int autoTray = Ui_GetAutoTrayId();
  s.nMediaType = CST_MEDIA_ENVELOPE;
  s.nDefaultSource = 260;  // no tray entry holds it
  EXPECT_EQ(Cst_IsEnvelopeMedia(nullptr, Context()), 1);
  // Slot 3 now holds source 260, and its plain medium outranks the envelope still set in
  // nMediaType.
  s.PTInfoEach[3].nValue = 260;
  s.PTInfoEach[3].nPaperType2 = 1;
  EXPECT_EQ(Cst_IsEnvelopeMedia(nullptr, Context()), 0);
  s.PTInfoEach[3].nPaperType2 = CST_MEDIA_ENVELOPE;
  s.nMediaType = 1;
  EXPECT_EQ(Cst_IsEnvelopeMedia(nullptr, Context()), 1);
  // The automatic tray reads PTInfoAuto. Slot 3 still says envelope but no longer has a say.
  s.nDefaultSource = static_cast<SHORT>(autoTray);
  EXPECT_EQ(Cst_IsEnvelopeMedia(nullptr, Context()), 0);
  s.PTInfoAuto.nPaperType2 = CST_MEDIA_ENVELOPE;
  EXPECT_EQ(Cst_IsEnvelopeMedia(nullptr, Context()), 1);
  // A chosen entry paper speaks for the tray.
  s.TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex = 4;
  // PTInfoAuto still holds the envelope, so the 0 below shows that the entry paper comes before
  // it.
  s.TrayEntryNameSetInfo.InTaryEntryName.nValueMediaType = 2;
  EXPECT_EQ(Cst_IsEnvelopeMedia(nullptr, Context()), 0);
  // Both the entry paper and the tray record say envelope now, but without the tray setting the
  // document's nMediaType decides, and that is still 1.
  config_->PaperSourceTraySetting = 0;
  s.TrayEntryNameSetInfo.InTaryEntryName.nValueMediaType = CST_MEDIA_ENVELOPE;
  EXPECT_EQ(Cst_IsEnvelopeMedia(nullptr, Context()), 0);
}

TEST_F(PredicateTest, layout_triggers_only_without_four_binding_edges) {
  config_->BindingEdge = 0;
  for (int control : {1000, 1020, 1023, 1025, 1031, 1040, 1046, 1296, 1779})
    EXPECT_EQ(Cst_IsLayoutTriggerControl(nullptr, control), 1) << control;
  // 1026 lies between the triggers 1025 and 1031, so the triggers are separate ids and not one
  // range.
  EXPECT_EQ(Cst_IsLayoutTriggerControl(nullptr, 1026), 0);
  config_->BindingEdge = 1;
  EXPECT_EQ(Cst_IsLayoutTriggerControl(nullptr, 1000), 0);
}

TEST_F(PredicateTest, feed_direction_paper_needs_a_profile) {
  config_->FeedDirection = 1;
  // Index 0 means that no profile is chosen, as in the output size test, where the profile output
  // then falls back to the document paper.
  EXPECT_EQ(Cst_IsFeedDirectionPaper(&Settings()), 0);
  Settings().InTrayPPFValue.nPPFIndex = 2;
  EXPECT_EQ(Cst_IsFeedDirectionPaper(&Settings()), 1);
  // The profile index stays at 2, so the switch alone takes the answer back to 0.
  config_->FeedDirection = 0;
  EXPECT_EQ(Cst_IsFeedDirectionPaper(&Settings()), 0);
}

}  // namespace
