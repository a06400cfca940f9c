// The normalisers of the private settings, one by one and as a preset copy
// is normalised for a page; the sheet classes they go by.
#include <memory>
#include <string>

#include "tests/uiproc/framework/framework_fixture.h"
#include "uiproc/framework/settings_normalizers.h"

namespace framework_test {
namespace {

using NormalizersTest = FrameworkTest;

// The switch and the code move together: code 2 gives bNup 1 and nNup 2, while code 0 clears both.
// A test that needs the two to disagree has to set the fields itself, as the sheet class test
// does.
void SetNup(OEMDEV& o, int code) {
  o.bNup = code != 0;
  o.nNup = static_cast<BYTE>(code);
}

// The orders fall into groups: the 4-up and 16-up rows use 4 and above, portrait 2-up uses 0 and
// 1, landscape 2-up uses 2 and 3. Between the 2-up groups an order moves by two, so 3 becomes 1 in
// portrait and 1 becomes 3 in landscape. An order from outside falls to the start of the group: 2
// becomes 4 in a 4-up, and 5 becomes 0 in a portrait 2-up.
TEST_F(NormalizersTest, page_order_follows_the_layout_class) {
  struct Case {
    const char* name;
    int orientation, nup, before, after;
  } cases[] = {
      {"4-up keeps order 5", 1, 2, 5, 5},          {"4-up takes 4 for order 2", 1, 2, 2, 4},
      {"16-up keeps order 7", 2, 5, 7, 7},         {"2-up portrait: 5 becomes 0", 1, 1, 5, 0},
      {"2-up portrait: 3 becomes 1", 1, 1, 3, 1},  {"2-up portrait: 1 stays", 1, 1, 1, 1},
      {"2-up landscape: 1 becomes 3", 2, 1, 1, 3}, {"2-up landscape: 0 becomes 2", 2, 1, 0, 2},
      {"2-up landscape: 3 stays", 2, 1, 3, 3},     {"one-up: nothing to keep", 1, 0, 6, 6},
      {"poster: nothing to keep", 1, 8, 6, 6},
  };
  for (const Case& c : cases) {
    oem().nOrientation = static_cast<BYTE>(c.orientation);
    SetNup(oem(), c.nup);
    oem().nPageLayout = static_cast<BYTE>(c.before);
    // The expected answer is derived from the row, so a row whose order stays put also checks that
    // the normaliser reports 0.
    EXPECT_EQ(Ui_NormalizeNupOrder(&oem()), c.before != c.after ? 1 : 0) << c.name;
    EXPECT_EQ(oem().nPageLayout, c.after) << c.name;
  }
}

// A layout class of -1 stands for settings without one: one-up, code 6 and the poster codes. The
// poster factor is 1 outside posters, 2 for code 7 and 4 for code 9. The last row has bNup at 0,
// so the factor has to come from the code alone.
TEST_F(NormalizersTest, sheet_classes_and_poster_factor) {
  struct Case {
    int orientation, bNup, nNup;
    int rotates, layoutClass, poster;
  } cases[] = {
      {1, 0, 0, 0, -1, 1},  {1, 1, 1, 1, 0, 1},  {2, 1, 1, 0, 1, 1},  {2, 1, 2, 1, 2, 1},
      {1, 1, 6, -1, -1, 1}, {1, 1, 7, 0, -1, 2}, {1, 0, 9, 0, -1, 4},
  };
  for (const Case& c : cases) {
    oem().nOrientation = static_cast<BYTE>(c.orientation);
    oem().bNup = static_cast<BYTE>(c.bNup);
    oem().nNup = static_cast<BYTE>(c.nNup);
    const std::string at =
        std::to_string(c.orientation) + "/" + std::to_string(c.bNup) + "/" + std::to_string(c.nNup);
    EXPECT_EQ(Ui_NupRotatesSheet(&oem()), c.rotates) << at;
    EXPECT_EQ(Ui_PageNupRotatesSheet(context()), c.rotates) << at;
    EXPECT_EQ(Ui_GetNupLayoutClass(&oem()), c.layoutClass) << at;
    EXPECT_EQ(Ui_GetPosterFactor(&oem()), c.poster) << at;
  }
}

// Portrait keeps edges 1 and 2, landscape 3 and 4. A known edge moves to its partner, so 4 becomes
// 2 in portrait and 2 becomes 4 in landscape; values such as 0 and 9 fall to the first edge of the
// orientation.
TEST_F(NormalizersTest, booklet_edge_follows_the_orientation) {
  struct Case {
    int orientation, before, after, changed;
  } cases[] = {
      {1, 0, 1, 1}, {1, 1, 1, 0}, {1, 3, 1, 1}, {1, 4, 2, 1}, {1, 9, 1, 1},
      {2, 1, 3, 1}, {2, 2, 4, 1}, {2, 4, 4, 0}, {2, 0, 3, 1},
  };
  for (const Case& c : cases) {
    oem().nOrientation = static_cast<BYTE>(c.orientation);
    oem().nBookletOrder = static_cast<BYTE>(c.before);
    EXPECT_EQ(Ui_NormalizeBindingEdge(&oem()), c.changed) << c.orientation << "/" << c.before;
    EXPECT_EQ(oem().nBookletOrder, c.after) << c.orientation << "/" << c.before;
  }
  // A value outside the edges counts as a change even when the default is
  // what it becomes.
  oem().nOrientation = 1;
  oem().nBookletOrder = 7;
  EXPECT_EQ(Ui_NormalizeBindingEdge(&oem()), 1);
}

TEST_F(NormalizersTest, staple_and_punch_take_the_edge_replacement) {
  struct Case {
    const char* name;
    bool punch;
    int binding, before, after;
  } cases[] = {
      {"left top staple under right binding", false, 16, kStapleLeftTop, 4},
      {"left top staple under top binding: no pair", false, 17, kStapleLeftTop, kStapleLeftTop},
      {"left top staple under left binding", false, 15, kStapleLeftTop, kStapleLeftTop},
      {"right top staple under left binding", false, 15, kStapleRightTop, 3},
      {"unknown position", false, 15, 42, 42},
      {"automatic feed of a portrait A4 is 15", false, 14, kStapleRightTop, 3},
      {"left holes under top binding", true, 17, kTwoHolesLeft, 6},
      {"right holes under right binding: no pair", true, 16, kTwoHolesRight, kTwoHolesRight},
  };
  for (const Case& c : cases) {
    oem().nBinding = static_cast<BYTE>(c.binding);
    // The reference names the field under test, so the staple and punch rows share the same checks
    // and the last one reads what the adjuster left behind.
    BYTE& field = c.punch ? oem().nPunchNum : oem().nStapleMode;
    field = static_cast<BYTE>(c.before);
    const int changed = c.punch ? Ui_AdjustPunchPosition(&oem()) : Ui_AdjustStaplePosition(&oem());
    EXPECT_EQ(changed, c.before != c.after ? 1 : 0) << c.name;
    EXPECT_EQ(field, c.after) << c.name;
  }
  // Four-edge codes are not feed codes 15 to 17.
  oem().nBinding = 0;
  // Code 15 would turn this staple into 3; under code 0 it has to be left alone.
  oem().nStapleMode = kStapleRightTop;
  EXPECT_EQ(Ui_AdjustStaplePosition(&oem()), 0);
}

// Positions 2 and 4 are partners, as are 3 and 5, and the direction of the sheet picks between
// them, not that of the page: a portrait one-up turns 2 into 4, a portrait 2-up lies on a
// landscape sheet and turns 4 into 2.
TEST_F(NormalizersTest, binding_position_follows_the_sheet) {
  struct Case {
    int orientation, nup, before, after;
  } cases[] = {
      {1, 0, 2, 4}, {1, 0, 3, 5}, {1, 0, 4, 4}, {1, 1, 4, 2},
      {1, 1, 5, 3}, {2, 0, 2, 2}, {1, 0, 6, 6},
  };
  for (const Case& c : cases) {
    oem().nOrientation = static_cast<BYTE>(c.orientation);
    SetNup(oem(), c.nup);
    oem().nLayoutMode = static_cast<BYTE>(c.before);
    EXPECT_EQ(Ui_NormalizeBindingPosition(&oem()), c.before != c.after ? 1 : 0) << c.before;
    EXPECT_EQ(oem().nLayoutMode, c.after) << c.before;
  }
}

TEST_F(NormalizersTest, feed_code_in_the_page_context_only_on_four_edge_models) {
  SetNup(oem(), 1);  // portrait 2-up: a landscape sheet
  oem().nBinding = 1;
  EXPECT_EQ(UiKit_CtxNormalizeFeedCode(context()), 0) << "not a four-edge model";
  EXPECT_EQ(oem().nBinding, 1);
  EXPECT_EQ(Ui_NormalizeFeedCode(&oem()), 1) << "the plain normaliser applies the model's rule";
  EXPECT_EQ(oem().nBinding, 14);
  config().BindingEdge = 1;
  // The plain normaliser has just moved the code to 14, so it is put back to 1 before the
  // four-edge rule is tried.
  oem().nBinding = 1;
  EXPECT_EQ(UiKit_CtxNormalizeFeedCode(context()), 1);
  EXPECT_EQ(oem().nBinding, 3);
  EXPECT_EQ(UiKit_CtxNormalizeFeedCode(nullptr), 0);
}

TEST_F(NormalizersTest, a_preset_copy_is_normalised_for_the_page_without_touching_it) {
  // The copy starts from the page's record, so fields not set below, the orientation among them,
  // are the page's own.
  auto copy = std::make_unique<OEMDEV>(oem());
  SetNup(*copy, 1);  // portrait 2-up
  copy->nPageLayout = 5;
  copy->nBookletOrder = 0;
  copy->nStapleMode = kStapleLeftTop;
  copy->nPunchNum = kTwoHolesLeft;
  copy->nBinding = 16;
  copy->nLayoutMode = 4;
  // These values differ from the copy's, so a normaliser that wrote to the page's record would
  // show in the checks after the call.
  oem().nPageLayout = 6;
  oem().nBookletOrder = 9;
  EXPECT_EQ(UiKit_NormalizeDModeCopy(context(), copy.get()), 1);
  EXPECT_EQ(copy->nPageLayout, 0);
  EXPECT_EQ(copy->nBookletOrder, 1);
  EXPECT_EQ(copy->nStapleMode, 4) << "right binding replaces the left top staple";
  EXPECT_EQ(copy->nPunchNum, kTwoHolesLeft) << "punch positions are not adjusted here";
  EXPECT_EQ(copy->nLayoutMode, 2) << "a landscape sheet";
  EXPECT_EQ(oem().nPageLayout, 6) << "the page's own record is left as it was";
  EXPECT_EQ(oem().nBookletOrder, 9);

  // The page's own record is normalised in place; nothing to change answers 0.
  EXPECT_EQ(UiKit_NormalizeDModeCopy(context(), &oem()), 1);
  EXPECT_EQ(oem().nBookletOrder, 1);
  // A second run over the same record finds it settled, so normalising twice is the same as once.
  EXPECT_EQ(UiKit_NormalizeDModeCopy(context(), &oem()), 0);
  EXPECT_EQ(UiKit_NormalizeDModeCopy(nullptr, copy.get()), 0);
  EXPECT_EQ(UiKit_NormalizeDModeCopy(context(), nullptr), 0);
}

}  // namespace
}  // namespace framework_test
