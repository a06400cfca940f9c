// Which staple and punch positions carry the unusable mark for a binding
// edge, an orientation and a feed direction, on the shipped model's lists
// (with its four-edge binding switched off where the marks apply).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/sheet_feed.h"
#include "platform/win_user_draw.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/popups/staple_punch_marks.h"

namespace staple_punch_marks_test {

using Names = std::set<std::string>;

std::string KeywordOf(const Cfg_ShortTextExtraSpareRow& row) {
  return std::string(row.Head.Keyword, strnlen(row.Head.Keyword, CFG_KEYWORD_SIZE));
}

Names Marked(const Cfg_ShortTextExtraSpareRow* rows) {
  Names names;
  for (; rows && rows->Head.Keyword[0]; ++rows)
    if (rows->Head.IconFlag) names.insert(KeywordOf(*rows));
  return names;
}

void Clear(Cfg_ShortTextExtraSpareRow* rows) {
  for (; rows && rows->Head.Keyword[0]; ++rows) rows->Head.IconFlag = 0;
}

class StaplePunchMarksTest : public quarten_test::ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    config_->BindingEdge = 0;
    page_ = quarten_test::MakeConstraintPage(sheet_.context(), 110);
    ASSERT_NE(page_, nullptr);
    Clear(config_->StapleList);
    Clear(config_->HolePunchList);
  }
  void TearDown() override {
    DestroyWindow(page_);
    ConstraintTest::TearDown();
  }
  // Sets the fields the marks read.
  void Settings(int orientation, int feed, int binding, int staple, int punch) {
    OEMDEV& s = sheet_.settings();
    s.nOrientation = static_cast<BYTE>(orientation);
    s.InTrayPPFValue.nPPFFeedDirection = static_cast<SHORT>(feed);
    s.nBinding = static_cast<BYTE>(binding);
    s.bStaple = static_cast<BYTE>(staple);
    s.bPunch = static_cast<BYTE>(punch);
  }
  int Update(int controlId = 0) {
    return Tab_UpdateStaplePunchAvailability(page_, sheet_.context(), controlId);
  }
  bool Repainted() {
    RECT r{};
    return GetUpdateRect(page_, &r, FALSE) != FALSE;
  }

  quarten_test::SheetSession sheet_;
  HWND page_ = nullptr;
};

// With staple and punch off only the positions the finisher cannot make at
// the binding edge are marked: at the left edge those on the right and at
// the top, at the right edge those on the left and at the top, at the top
// edge those on the left and the right. Positions the shipped lists lack
// (the centre pair, stream holes) are tried under the names of others.
TEST_F(StaplePunchMarksTest, each_edge_marks_the_positions_its_finisher_cannot_reach) {
  static_assert(sizeof(Cfg_StaplePunchRow) == 80);
  const auto rename = [](Cfg_ShortTextExtraSpareRow* rows, const char* from, const char* to) {
    for (auto* row = rows; row->Head.Keyword[0]; ++row)
      if (std::strcmp(row->Head.Keyword, from) == 0)
        return void(std::strcpy(row->Head.Keyword, to));
    ADD_FAILURE() << "no row " << from;
  };
  struct Case {
    int binding;
    Names staples, holes;
  };
  const Case shipped[] = {
      {15,
       {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"},
       {"TwoHolesRight", "TwoHolesTop", "ThreeHolesRight", "ThreeHolesTop", "FourHolesRight",
        "FourHolesTop"}},
      {16,
       {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop"},
       {"TwoHolesLeft", "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop", "FourHolesLeft",
        "FourHolesTop"}},
      {17,
       {"TwoStaplesLeft", "TwoStaplesRight"},
       {"TwoHolesLeft", "TwoHolesRight", "ThreeHolesLeft", "ThreeHolesRight", "FourHolesLeft",
        "FourHolesRight"}},
  };
  for (const Case& c : shipped) {
    SCOPED_TRACE(c.binding);
    Clear(config_->StapleList);
    Clear(config_->HolePunchList);
    Settings(1, 1, c.binding, 0, 0);
    Update();
    EXPECT_EQ(Marked(config_->StapleList), c.staples);
    EXPECT_EQ(Marked(config_->HolePunchList), c.holes);
  }
  // The centre pair can be made at every edge; stream holes as the others.
  rename(config_->StapleList, "TwoStaplesTop", "TwoStaplesCenter");
  rename(config_->HolePunchList, "TwoHolesLeft", "StreamHolesLeft");
  rename(config_->HolePunchList, "TwoHolesRight", "StreamHolesRight");
  rename(config_->HolePunchList, "TwoHolesTop", "StreamHolesTop");
  const Case renamed[] = {{15, {}, {"StreamHolesRight", "StreamHolesTop"}},
                          {16, {}, {"StreamHolesLeft", "StreamHolesTop"}},
                          {17, {}, {"StreamHolesLeft", "StreamHolesRight"}}};
  for (const Case& c : renamed) {
    SCOPED_TRACE(c.binding);
    Clear(config_->StapleList);
    Clear(config_->HolePunchList);
    Settings(1, 1, c.binding, 0, 0);
    Update();
    EXPECT_EQ(Marked(config_->StapleList).count("TwoStaplesCenter"), 0u);
    Names stream;
    for (const std::string& name : Marked(config_->HolePunchList))
      if (name.rfind("StreamHoles", 0) == 0) stream.insert(name);
    EXPECT_EQ(stream, c.holes);
  }
}

TEST_F(StaplePunchMarksTest, each_binding_marks_what_its_edge_cannot_make_and_its_own_pair) {
  struct Case {
    int orientation, feed, binding, staple, punch;
    Names staples, holes;
  };
  const Names rightAndTopHoles = {"TwoHolesRight", "TwoHolesTop",    "ThreeHolesRight",
                                  "ThreeHolesTop", "FourHolesRight", "FourHolesTop"};
  const Names leftAndRightHoles = {"TwoHolesLeft",    "TwoHolesRight", "ThreeHolesLeft",
                                   "ThreeHolesRight", "FourHolesLeft", "FourHolesRight"};
  const Names topHoles = {"TwoHolesTop", "ThreeHolesTop", "FourHolesTop"};
  Names allHoles = leftAndRightHoles;
  allHoles.insert(topHoles.begin(), topHoles.end());
  const Case cases[] = {
      // Left binding, portrait, feed 1: the table and the second rule.
      {1,
       1,
       15,
       1,
       0,
       {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop", "TwoStaplesLeft"},
       rightAndTopHoles},
      // The same with staple and punch off: the table alone.
      {1, 1, 15, 0, 0, {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"}, rightAndTopHoles},
      // Punch on: the left holes too.
      {1, 1, 15, 0, 1, {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"}, allHoles},
      {1,
       1,
       16,
       1,
       0,
       {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop", "TwoStaplesRight"},
       {"TwoHolesLeft", "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop", "FourHolesLeft",
        "FourHolesTop"}},
      {1, 2, 17, 1, 1, {"TwoStaplesLeft", "TwoStaplesRight", "TwoStaplesTop"}, allHoles},
      {2,
       2,
       15,
       1,
       1,
       {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop", "TwoStaplesLeft"},
       allHoles},
      {2,
       2,
       16,
       1,
       0,
       {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop", "TwoStaplesRight"},
       {"TwoHolesLeft", "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop", "FourHolesLeft",
        "FourHolesTop"}},
      {2, 1, 17, 1, 1, {"TwoStaplesLeft", "TwoStaplesRight", "TwoStaplesTop"}, allHoles},
      // The second rule wants the feed direction that goes with the
      // orientation: portrait fed the other way marks by the table only.
      {1, 2, 15, 1, 1, {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"}, rightAndTopHoles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " feed " << c.feed
                                    << " binding " << c.binding);
    Clear(config_->StapleList);
    Clear(config_->HolePunchList);
    Settings(c.orientation, c.feed, c.binding, c.staple, c.punch);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(Marked(config_->StapleList), c.staples);
    EXPECT_EQ(Marked(config_->HolePunchList), c.holes);
  }
}

TEST_F(StaplePunchMarksTest, automatic_binding_marks_by_the_computed_edge_only) {
  Settings(1, 1, UI_FEED_AUTO, 1, 1);
  const int edge = Ui_GetEffectiveFeedCode(config_, 1, &sheet_.settings());
  ASSERT_GE(edge, UI_FEED_LONG_LEFT);
  ASSERT_LE(edge, UI_FEED_TOP);
  // What that edge marks on its own, chosen by hand with staple and punch
  // off (no marks for the settings' own pair).
  Settings(1, 1, edge, 0, 0);
  Update();
  const Names byEdge = Marked(config_->StapleList);
  EXPECT_FALSE(byEdge.empty());
  Clear(config_->StapleList);
  Clear(config_->HolePunchList);
  Settings(1, 1, UI_FEED_AUTO, 1, 1);
  Update();
  EXPECT_EQ(Marked(config_->StapleList), byEdge);
}

TEST_F(StaplePunchMarksTest, marks_add_up_until_the_lists_are_cleared) {
  Settings(1, 1, 15, 0, 0);
  Update();
  Settings(1, 1, 16, 0, 0);
  Update();
  EXPECT_EQ(Marked(config_->StapleList),
            (Names{"OneStapleLeftTop", "OneStapleRightTop", "TwoStaplesLeft", "TwoStaplesRight",
                   "TwoStaplesTop"}));
}

TEST_F(StaplePunchMarksTest, the_control_id_chooses_the_list) {
  struct Case {
    int controlId;
    bool staples, holes;
  };
  const Case cases[] = {{0, true, true},     {1026, true, false}, {1047, true, false},
                        {1029, false, true}, {1050, false, true}, {1000, false, false},
                        {1780, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlId);
    Clear(config_->StapleList);
    Clear(config_->HolePunchList);
    Settings(1, 1, 15, 1, 1);
    ValidateRect(page_, nullptr);
    EXPECT_EQ(Update(c.controlId), 1);
    EXPECT_EQ(!Marked(config_->StapleList).empty(), c.staples);
    EXPECT_EQ(!Marked(config_->HolePunchList).empty(), c.holes);
    EXPECT_TRUE(Repainted());
  }
}

TEST_F(StaplePunchMarksTest, a_four_edge_model_marks_nothing_and_repaints_nothing) {
  config_->BindingEdge = 1;
  Settings(1, 1, 15, 1, 1);
  ValidateRect(page_, nullptr);
  EXPECT_EQ(Update(), 1);
  EXPECT_TRUE(Marked(config_->StapleList).empty());
  EXPECT_TRUE(Marked(config_->HolePunchList).empty());
  EXPECT_FALSE(Repainted());
}

TEST_F(StaplePunchMarksTest, only_exact_names_are_marked) {
  // A position the table does not know, and one spelled with other case.
  const auto rename = [this](const char* from, const char* to) {
    for (auto* row = config_->StapleList; row->Head.Keyword[0]; ++row)
      if (std::strcmp(row->Head.Keyword, from) == 0)
        return void(std::strcpy(row->Head.Keyword, to));
    ADD_FAILURE() << "no row " << from;
  };
  rename("OneStapleLeftTop", "TwoStaplesCentre");
  rename("OneStapleRightTop", "onestaplerighttop");
  rename("TwoStaplesLeft", "TwoStaplesLeftX");
  Settings(1, 1, 15, 1, 0);
  Update();
  const Names marked = Marked(config_->StapleList);
  EXPECT_EQ(marked.count("TwoStaplesCentre"), 0u);
  EXPECT_EQ(marked.count("onestaplerighttop"), 0u);
  EXPECT_EQ(marked.count("TwoStaplesLeftX"), 0u);
  EXPECT_EQ(marked.count("TwoStaplesRight"), 1u);
}

}  // namespace staple_punch_marks_test
