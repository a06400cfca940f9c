// The constraint check end to end: rule files built as data and loaded by
// the real reader, a page window with real controls and the sheet's
// settings, message boxes answered by script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/per_page_list.h"
#include "platform/memory_control.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tests/uiproc/constraints/rule_file_builder.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/popups/per_page_popup_state.h"

namespace {

using quarten_test::Narrow;
using quarten_test::Rule;
using quarten_test::RuleCondition;

// The dialog id the test page carries. Orientation stands on dialogs 100 and 200, so its items
// apply to this page.
constexpr int kBasics = 200;
constexpr int kOrientationPortrait = 1020;
constexpr int kOrientationLandscape = 1023;
constexpr int kJobOffset = 1018;
constexpr int kFullBleed = 2500;
constexpr int kCopies = 1011;

// Slots of the pools the tests fill with marker texts.
constexpr int kQuestionSlot = 5;
// Counts in the constraint message pool, whereas the question slot counts in the change message
// pool. The two pools are separate, and a slot number means nothing without its pool.
constexpr int kForbidSlot = 7;

// "IF Orientation is Landscape THEN JobOffset becomes JobOffsetON", asked
// with question slot.
Rule LandscapeSetsJobOffset(int slot = kQuestionSlot) {
  // The rule's own feature and option are what it sets. The conditions say when, and the pair
  // names an action and the pool slot whose text is shown.
  Rule r = quarten_test::MakeRule(CST_KIND_DEPENDENT, u"JobOffset", u"JobOffsetON");
  r.conditions = {{u"Orientation", u"Landscape"}};
  r.pairs = {{CST_ACTION_QUESTION, slot}};
  return r;
}

// "IF Orientation is Landscape THEN FullBleedON is forbidden".
Rule LandscapeForbidsFullBleed() {
  // For a rule of this kind the feature and option name the value that may not be chosen, and the
  // slot is looked up in the constraint message pool.
  Rule r = quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"FullBleed", u"FullBleedON");
  r.conditions = {{u"Orientation", u"Landscape"}};
  r.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  return r;
}

// Declared ahead because MakePage registers it for a window class, while its body stands after the
// fixture.
LRESULT CALLBACK NestedPassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs real passes over a page window, a sheet session and a rule file made by the test. A test
// loads its rules, sets the sheet's settings, queues message box answers and calls Run; then it
// looks at the settings, the controls, the items and the boxes shown.
class PassTest : public quarten_test::ConstraintTest {
 protected:
  // The order matters. The items come first because loaded rules are resolved to item indexes, the
  // pools have to exist before texts go into them, and the page takes its context from the sheet
  // session.
  void SetUp() override {
    ConstraintTest::SetUp();
    Build();
    quarten_test::AllocPassPools();
    SetSlot(Ui_GetConstraintMessagePool(), 0, u"Constraint");
    // The text holds a backslash and an n, not a line break. A pass turns the pair into a space
    // and a line break when it puts the message together. Slot 0 of a pool is the box's caption
    // and slot 1 the heading above the messages.
    SetSlot(Ui_GetConstraintMessagePool(), 1, u"Not possible:\\n");
    SetSlot(Ui_GetConstraintMessagePool(), kForbidSlot, u"Full bleed needs portrait.");
    SetSlot(Ui_GetChangeMessagePool(), 0, u"Change");
    SetSlot(Ui_GetChangeMessagePool(), 1, u"These settings change:\\n");
    SetSlot(Ui_GetChangeMessagePool(), kQuestionSlot, u"Job offset goes on.");
    SetSlot(Ui_GetChangeMessagePool(), 6, u"Another change.");
    sheet_ = std::make_unique<quarten_test::SheetSession>();
    // With 1 a pass asks before it applies dependent values; with 0 it applies them without a box.
    sheet_->options().nShowConstraintMsg = 1;
    page_ = MakePage(kBasics);
    Plat_ClearMessageBoxes();
  }

  // The page goes first, since it refers to the sheet's context, and the rule index goes before
  // the rule tables it was built from. The enabled-option list, the popup state and the per-page
  // flags outlive a test, so they are reset here. The popup state may even point at a list that
  // was local to the test body. The base class frees the items and the configuration last.
  void TearDown() override {
    if (page_) DestroyWindow(page_);
    Cst_FreeRuleIndex();
    Cst_FreeRuleTables(&directory_);
    quarten_test::FreePassPools();
    UiKit_PtrListClear(UiKit_GetEnabledOptionList());
    *Pop_GetPerPagePopupState() = Pop_PerPagePopupState{};
    Cst_SetPerPageRowsChanged(0);
    Cst_ClearPerPageDeclined();
    Plat_ClearMessageBoxes();
    ConstraintTest::TearDown();
  }

  static void SetSlot(HGLOBAL pool, int slot, const std::u16string& text) {
    quarten_test::SetPoolSlot(pool, slot, text);
  }

  // A page with the Basics page's controls the rules below name.
  HWND MakePage(int dialogId) {
    // A window class can be registered once per process under a given name, so the static keeps
    // later pages from trying again.
    static const ATOM registered = [] {
      WNDCLASSEXW nested{};
      nested.cbSize = sizeof nested;
      nested.lpfnWndProc = NestedPassProc;
      nested.lpszClassName = u"CstNestedPass";
      return RegisterClassExW(&nested);
    }();
    (void)registered;
    // A pass finds its sheet through this context and its dialog through the id.
    HWND page = quarten_test::MakeConstraintPage(sheet_->context(), dialogId);
    Child(page, u"BUTTON", kOrientationPortrait, BS_AUTORADIOBUTTON);
    Child(page, u"BUTTON", kOrientationLandscape, BS_AUTORADIOBUTTON);
    Child(page, u"BUTTON", kFullBleed, BS_AUTOCHECKBOX);
    Child(page, u"EDIT", kCopies, 0);
    // The flag decides whether JobOffset is an ordinary check box or a window that starts another
    // pass when it is enabled or disabled.
    Child(page, nestedJobOffset_ ? u"CstNestedPass" : u"BUTTON", kJobOffset, BS_AUTOCHECKBOX);
    return page;
  }

  static HWND Child(HWND page, LPCWSTR cls, int id, DWORD style) {
    return quarten_test::MakeControl(page, cls, id, style);
  }

  // Writes the rules as a rule file under the test's own folder and loads it, which also builds
  // the rule index. The rules are resolved against the library's current items and configuration,
  // so anything that changes those has to happen before this call. The answer is 1 on success.
  int LoadRules(const std::vector<Rule>& rules,
                const quarten_test::RuleDirectoryCounts& counts = {}) {
    return quarten_test::LoadRuleFile(root(), quarten_test::BuildRuleFile(rules, counts),
                                      &directory_);
  }

  // A changed control of 0 means a full refresh of the page, and any other id an interactive pass
  // started by that control. The two behave differently: a full refresh shows no boxes and forces
  // fixed settings, while an interactive pass may ask or refuse.
  int32_t Run(int32_t changed, int32_t mode = 0) {
    return DoConstraints(mode, page_, nullptr, changed, -1, 0);
  }

  OEMDEV& Settings() { return sheet_->settings(); }

  bool Checked(int id) const { return IsDlgButtonChecked(page_, id) == BST_CHECKED; }

  // Copies the recorded boxes in the order they were shown. The record grows over a whole test
  // unless it is cleared, so a second pass adds to the first one's boxes.
  std::vector<PLAT_MESSAGEBOX> Boxes() const {
    std::vector<PLAT_MESSAGEBOX> boxes;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box{};
      Plat_GetMessageBox(i, &box);
      boxes.push_back(box);
    }
    return boxes;
  }

  // Gives the entry inside the option list, so a test can read the Disabled mark a pass left
  // there.
  BYTE* Entry(const char* feature, const char* option) {
    return Cst_FindOptionEntry(quarten_test::W(feature).c_str(), option);
  }

  std::unique_ptr<quarten_test::SheetSession> sheet_;
  HWND page_ = nullptr;
  // Read while a page is being made, so a test that sets it has to destroy the page and make a new
  // one.
  bool nestedJobOffset_ = false;
  // Starts zeroed because TearDown frees it even after a test that loaded no rules.
  Cst_RuleDirectory directory_ = {};
};

// What a control gets when a pass disables or enables it while the pass
// runs: its own check (an edit field's focus handler does the same).
std::vector<int32_t> g_nestedResults;
// Stands in for the JobOffset control. When a pass enables or disables it, it starts a pass of its
// own and keeps the result for the test to check. It is not a real button, so it stores its check
// state itself, which lets IsDlgButtonChecked and the pass use it like one.
LRESULT CALLBACK NestedPassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message still goes on to the default handler, as there is no return here.
  if (message == WM_ENABLE)
    g_nestedResults.push_back(DoConstraints(0, GetParent(window), nullptr, kJobOffset, -1, 0));
  if (message == BM_SETCHECK) {
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
    return 0;
  }
  if (message == BM_GETCHECK) return GetWindowLongPtrW(window, GWLP_USERDATA);
  return DefWindowProcW(window, message, wParam, lParam);
}

// ---- the rule index ----

TEST_F(PassTest, rules_are_grouped_by_kind_with_the_end_kind_after_them) {
  Rule hint = quarten_test::MakeRule(CST_KIND_HINT, u"Orientation");
  hint.conditions = {{u"Orientation", u"Landscape"}};
  // In a hint rule the second number of a pair is the hint slot to show.
  hint.pairs = {{1028, 3}};
  Rule page = LandscapeSetsJobOffset();
  page.kind = CST_KIND_PAGE_DEPENDENT;
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset(), LandscapeSetsJobOffset(),
                       LandscapeForbidsFullBleed(), hint, page}),
            1);
  const Cst_RuleGroup* groups = Cst_GetRuleGroups();
  // Each row is kind, first rule and count, and First is the running sum of the counts before it.
  // Two dependent rules fill 0 and 1, so the forbidden rule starts at 2, the hint at 3 and the
  // page rule at 4. The closing row has its own kind and no rules, which lets loops stop without a
  // count.
  const Cst_RuleGroup expected[] = {
      {1022, 0, 2}, {1023, 2, 1}, {1024, 3, 1}, {1025, 4, 1}, {1019, 0, 0}};
  for (size_t g = 0; g < 5; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(groups[g].Kind, expected[g].Kind);
    EXPECT_EQ(groups[g].First, expected[g].First);
    EXPECT_EQ(groups[g].Count, expected[g].Count);
  }
  EXPECT_EQ(Cst_RuleTargetItem(items_, 0, 0), Find("JobOffset"));
  EXPECT_EQ(Cst_ConditionItem(0, 0),
            Cst_FindRuleItem(items_, config_, u"Orientation", u"Landscape"));
  // The rule has one condition, so asking for a second gives -1.
  EXPECT_EQ(Cst_ConditionItem(0, 1), -1);
  // A per-page rule makes per-page items of what it names.
  EXPECT_EQ(items_[Find("JobOffset")].PerPage, 1);
}

// The index finds a rule's items as the item search does: the first item
// of the feature whose option matches (or either option is empty), none for
// an unknown feature or option, and the Numbering item for the binding-edge
// names on a model with four binding edges.
TEST_F(PassTest, the_rule_index_finds_the_items_the_item_search_finds) {
  // A keyword may fill its whole field with no terminator, so the scan is bounded by the field's
  // size.
  auto keyword = [](const WCHAR* field) {
    size_t n = 0;
    while (n < CST_KEYWORD_CHARS && field[n]) ++n;
    return std::u16string(field, n);
  };
  std::vector<Rule> rules;
  // Makes one rule per item. Its conditions name the feature with an empty option, with an option
  // it lacks, and a feature that does not exist, so the index is compared on hits and misses
  // alike.
  for (int i = 0; !Cst_ItemIsEnd(&items_[i]); ++i) {
    const std::u16string feature = keyword(items_[i].Feature);
    Rule r = quarten_test::MakeRule(CST_KIND_DEPENDENT, feature, u"Other");
    r.option = keyword(items_[i].Option);
    r.secondFeature = feature;
    r.conditions = {{feature, u""}, {feature, u"NoSuchOption"}, {u"NoSuchFeature", u""}};
    rules.push_back(r);
  }
  for (const char16_t* alias :
       {u"BindingEdge_PRN_Portrait", u"BindingEdge_PRN_Landscape", u"BindingEdge_PS"}) {
    Rule r = quarten_test::MakeRule(CST_KIND_DEPENDENT, alias);
    r.conditions = {{alias, u"Left"}};
    rules.push_back(r);
  }
  const int32_t fourEdges = config_->BindingEdge;
  // Items are resolved when the index is built, so the configuration is changed first and the
  // rules are loaded again for each value.
  for (const int32_t edges : {0, 1}) {
    SCOPED_TRACE(edges);
    config_->BindingEdge = edges;
    ASSERT_EQ(LoadRules(rules), 1);
    DWORD count = 0;
    const Cst_RuleIndexEntry* entries = Cst_GetRuleIndex(&count);
    ASSERT_EQ(count, rules.size());
    for (DWORD i = 0; i < count; ++i) {
      const Cst_RuleRecord* rule = Cst_GetRule(static_cast<int>(i));
      ASSERT_NE(rule, nullptr);
      const Cst_RuleNameBlock* conditions = Cst_RuleConditions(rule);
      ASSERT_NE(conditions, nullptr);
      // The index's stored number has to equal what a fresh search gives now, including -1 when
      // nothing is found.
      for (int32_t j = 0; j < entries[i].ConditionCount; ++j)
        EXPECT_EQ(entries[i].ConditionItems[j],
                  Cst_FindRuleItem(items_, config_, conditions[j].Feature, conditions[j].Option))
            << "rule " << i << " condition " << j;
      EXPECT_EQ(entries[i].TargetItem,
                Cst_FindRuleItem(items_, config_, rule->First.Feature, rule->First.Option))
          << "rule " << i;
      // The second item is searched with the second feature but with the first option: a rule has
      // one option, which serves both features.
      EXPECT_EQ(entries[i].SecondItem,
                Cst_FindRuleItem(items_, config_, rule->Second.Feature, rule->First.Option))
          << "rule " << i;
    }
  }
  config_->BindingEdge = fourEdges;
}

TEST_F(PassTest, a_missing_rule_file_gives_no_rules_and_the_pass_still_runs) {
  Cst_FreeRuleIndex();
  Cst_SetEmptyRuleTables(&directory_);
  // With a count of zero the index still gets its groups, so code that walks them up to the end
  // kind works without a special case for a missing file.
  Cst_BuildRuleIndex(Cst_GetRuleTables()->Rules, 0, items_, config_);
  for (const Cst_RuleGroup* g = Cst_GetRuleGroups(); g->Kind != CST_KIND_GROUP_END; ++g)
    EXPECT_EQ(g->Count, 0);
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Run(kJobOffset), CST_RESULT_DONE);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
}

// A damaged rule file: the bad rule is refused when the index is built and
// never run; the good rule beside it still sets JobOffset.
TEST_F(PassTest, malformed_rules_are_refused_and_the_rest_of_the_file_works) {
  // Swaps the token list of a good rule, leaving the rest intact, so the tokens are the one thing
  // that can be refused.
  auto withTokens = [](std::vector<int32_t> tokens, int conditions = 1) {
    Rule r = LandscapeSetsJobOffset();
    r.conditions.assign(static_cast<size_t>(conditions),
                        RuleCondition{u"Orientation", u"Landscape"});
    r.tokens = std::move(tokens);
    return r;
  };
  // A well-formed expression that is only too deep. It pushes condition 0 twenty-one times, joins
  // the values with twenty ANDs (1003) and ends with 1017, so it would leave exactly one value if
  // the stack could hold them all.
  std::vector<int32_t> deep(21, 0);
  for (int i = 0; i < 20; ++i) deep.push_back(1003);
  deep.push_back(1017);
  Rule pastTokens = LandscapeSetsJobOffset();
  pastTokens.tokenCount = 9;  // the directory holds fewer tokens
  Rule pastPairs = LandscapeSetsJobOffset();
  pastPairs.pairCount = 4;
  Rule unknownKind = LandscapeSetsJobOffset();
  unknownKind.kind = 1099;
  // bad and good are the rules' positions in the file. Some examples: {0, 3, 1003, 1017} names
  // condition 3 of a rule that has one; {0, 1003, 1017} gives the AND a single value where it
  // needs two; and in the run case rule 2 is a dependent rule cut off from its kind by the
  // forbidden rule before it.
  struct Case {
    const char* name;
    std::vector<Rule> rules;  // the good rule and the bad one
    int bad, good;
    int32_t fault;
  } cases[] = {
      {"tokens past the directory",
       {LandscapeSetsJobOffset(), pastTokens},
       1,
       0,
       CST_RULE_NO_SLICE},
      {"pairs past the directory", {LandscapeSetsJobOffset(), pastPairs}, 1, 0, CST_RULE_NO_SLICE},
      {"token past the conditions",
       {withTokens({0, 3, 1003, 1017}), LandscapeSetsJobOffset()},
       0,
       1,
       CST_RULE_BAD_TOKEN},
      {"negative token",
       {withTokens({-1, 1017}), LandscapeSetsJobOffset()},
       0,
       1,
       CST_RULE_BAD_TOKEN},
      {"stack overflow",
       {withTokens(deep), LandscapeSetsJobOffset()},
       0,
       1,
       CST_RULE_STACK_OVERFLOW},
      {"stack underflow",
       {withTokens({0, 1003, 1017}), LandscapeSetsJobOffset()},
       0,
       1,
       CST_RULE_STACK_UNDERFLOW},
      {"end without a value",
       {withTokens({1017}), LandscapeSetsJobOffset()},
       0,
       1,
       CST_RULE_STACK_UNDERFLOW},
      {"missing end token", {withTokens({0}), LandscapeSetsJobOffset()}, 0, 1, CST_RULE_NO_END},
      {"two end tokens",
       {withTokens({0, 1017, 0, 1017}), LandscapeSetsJobOffset()},
       0,
       1,
       CST_RULE_TWO_ENDS},
      {"kind out of its run",
       {LandscapeSetsJobOffset(), LandscapeForbidsFullBleed(), LandscapeSetsJobOffset()},
       2,
       0,
       CST_RULE_OUT_OF_RUN},
      {"unknown kind", {unknownKind, LandscapeSetsJobOffset()}, 0, 1, CST_RULE_UNKNOWN_KIND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadRules(c.rules), 1);
    EXPECT_EQ(Cst_RuleFaultOf(c.bad), c.fault);
    EXPECT_FALSE(Cst_RuleIsUsable(c.bad));
    // A refused rule keeps its row, so the numbers of the other rules do not shift, but it has no
    // target item and evaluating it is turned down.
    EXPECT_EQ(Cst_RuleTargetItem(items_, 0, c.bad), -1);
    int32_t truth = 0;
    EXPECT_EQ(Cst_EvalRule(page_, 0, c.bad, 0, nullptr, &truth), CST_OPTION_UNKNOWN);
    EXPECT_TRUE(Cst_RuleIsUsable(c.good));
    // Set back in each round, so the 1 found afterwards was written by this round's pass.
    Settings().nOrientation = 2;
    Settings().bJobOffset = 0;
    EXPECT_EQ(Run(0), CST_RESULT_DONE);
    EXPECT_EQ(Settings().bJobOffset, 1);
  }
}

// ---- evaluation ----

TEST_F(PassTest, postfix_expressions_and_operators_decide_a_rule) {
  // Tokens are read from left to right over a stack: a small number pushes that condition, 1003 is
  // AND, 1004 is OR and 1017 ends the expression. With Landscape and one copy, {0, 1, 1003, 2,
  // 1004, 1017} pushes true and false, AND gives false, condition 2 pushes true and OR gives true.
  const RuleCondition landscape{u"Orientation", u"Landscape"};
  const RuleCondition portrait{u"Orientation", u"Portrait"};
  const RuleCondition twoCopies{u"Copies", u"2", CST_OP_GREATER_EQUAL};
  struct Case {
    const char* name;
    std::vector<RuleCondition> conditions;
    std::vector<int32_t> tokens;
    // The last case evaluates one condition out of two. Portrait is false here, but it is skipped
    // and counts as true, so the AND gives true; with both evaluated it would give false.
    int count;  // conditions evaluated; -1 all
    int32_t truth;
  } cases[] = {
      // Landscape, one copy: (c0 AND c1) OR c2.
      {"(true AND false) OR true",
       {landscape, twoCopies, landscape},
       {0, 1, 1003, 2, 1004, 1017},
       -1,
       1},
      {"(true AND false) OR false",
       {landscape, twoCopies, portrait},
       {0, 1, 1003, 2, 1004, 1017},
       -1,
       0},
      {"1007 never holds", {{u"Orientation", u"Landscape", 1007}}, {0, 1017}, -1, 0},
      {"1008 never holds", {{u"Orientation", u"Portrait", 1008}}, {0, 1017}, -1, 0},
      {"1006 differs", {{u"Orientation", u"Portrait", 1006}}, {0, 1017}, -1, 1},
      {"an unevaluated condition counts as true", {landscape, portrait}, {0, 1, 1003, 1017}, 1, 1},
  };
  Settings().nOrientation = 2;
  Settings().nCopies = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rule r = LandscapeSetsJobOffset();
    r.conditions = c.conditions;
    r.tokens = c.tokens;
    ASSERT_EQ(LoadRules({r}), 1);
    ASSERT_TRUE(Cst_RuleIsUsable(0));
    // Cst_EvalCondition is called here without DoConstraints around it, so the sheet's settings
    // have to be tied to the items first.
    Cst_LoadOptionState(page_, 0, items_, &Settings(), &sheet_->options(), &sheet_->state(),
                        options_);
    // Start values that no correct result here equals, so an output that was not written shows up.
    int32_t truth = -7, first = -1;
    const int count = c.count < 0 ? static_cast<int>(c.conditions.size()) : c.count;
    EXPECT_EQ(Cst_EvalCondition(page_, 0, 0, count, 0, &first, &truth), CST_EVAL_DONE);
    // Compared as yes or no, because a true result is promised to be nonzero and not to be exactly
    // 1.
    EXPECT_EQ(truth != 0, c.truth != 0);
    EXPECT_EQ(first, Cst_ConditionItem(0, 0));
  }
}

TEST_F(PassTest, a_condition_on_an_unknown_option_is_not_applied) {
  Rule r = LandscapeSetsJobOffset();
  r.conditions = {{u"Orientation", u"Sideways"}};
  ASSERT_EQ(LoadRules({r}), 1);
  int32_t truth = -7;
  EXPECT_EQ(Cst_EvalRule(page_, 0, 0, 0, nullptr, &truth), CST_OPTION_UNKNOWN);
  // The output is left as it was, so a caller has to look at the returned code before using the
  // truth value.
  EXPECT_EQ(truth, -7);
  Settings().nOrientation = 2;
  // One rule that cannot be applied does not fail the pass: it ends normally and the rule's target
  // stays unchanged.
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Settings().bJobOffset, 0);
}

// ---- results ----

TEST_F(PassTest, results_of_the_entry) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  Settings().nOrientation = 2;
  // Another mode only binds the items.
  EXPECT_EQ(Run(kOrientationLandscape, 1), CST_RESULT_NONE);
  EXPECT_EQ(Settings().bJobOffset, 0);
  const Cst_Item& jobOffset = items_[Find("JobOffset")];
  // An item points straight into the sheet's settings record, here at byte 829, and holds no copy.
  // Writing through the item changes the sheet, and moving fields in the record would send the
  // write to the wrong place.
  EXPECT_EQ(jobOffset.Setting, reinterpret_cast<BYTE*>(&Settings()) + 829);
  // A window without a page context.
  HWND bare = quarten_test::MakeConstraintPage(nullptr, kBasics);
  EXPECT_EQ(DoConstraints(0, bare, nullptr, kOrientationLandscape, -1, 0), CST_RESULT_NONE);
  DestroyWindow(bare);
  // No: 100 and nothing written; Yes: 199 and written.
  Plat_PushMessageBoxAnswer(IDNO);
  EXPECT_EQ(Run(kOrientationLandscape), CST_RESULT_DECLINED);
  EXPECT_EQ(Settings().bJobOffset, 0);
  Plat_PushMessageBoxAnswer(IDYES);
  // Answers are queued ahead and each box takes the next one. The earlier No left the setting at
  // 0, so the same click asks again.
  EXPECT_EQ(Run(kOrientationLandscape), CST_RESULT_DONE);
  EXPECT_EQ(Settings().bJobOffset, 1);
}

TEST_F(PassTest, a_full_refresh_never_asks_or_refuses) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset(), LandscapeForbidsFullBleed()}), 1);
  Settings().nOrientation = 2;
  Settings().nFullBleed = 1;  // forbidden, and a dependent value is due
  // The second round starts from what the first one wrote, which shows that the result is stable.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Run(0), CST_RESULT_DONE);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  }
  EXPECT_EQ(Settings().bJobOffset, 1);
  // A pass brings the control into line with the setting it wrote.
  EXPECT_TRUE(Checked(kJobOffset));
}

// ---- forbidden values ----

TEST_F(PassTest, choosing_a_forbidden_option_on_its_own_control_is_refused) {
  ASSERT_EQ(LoadRules({LandscapeForbidsFullBleed()}), 1);
  Settings().nOrientation = 2;
  // The full pass marks the forbidden option. The interactive pass further down refuses the value
  // that carries the mark.
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Cst_ReadEntryHead(Entry("FullBleed", "FullBleedON")).Disabled, 1);
  EXPECT_EQ(Cst_ReadEntryHead(Entry("FullBleed", "FullBleedOFF")).Disabled, 0);

  // Through another control the same state is no refusal.
  Settings().nFullBleed = 1;
  EXPECT_EQ(Run(kJobOffset), CST_RESULT_DONE);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);

  // Now the changed control is the one that holds the forbidden value, and this is what turns the
  // same state into a refusal.
  EXPECT_EQ(Run(kFullBleed), CST_RESULT_FORBIDDEN);
  const std::vector<PLAT_MESSAGEBOX> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(std::u16string(boxes[0].caption), u"Constraint");
  // The heading from slot 1 comes first, with its typed line break turned into a space and a real
  // one, and the text of slot 7 follows.
  EXPECT_EQ(std::u16string(boxes[0].text), u"Not possible: \nFull bleed needs portrait.");
  EXPECT_EQ(boxes[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));

  // Portrait again: the next full pass clears the mark.
  Settings().nOrientation = 1;
  Settings().nFullBleed = 0;
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Cst_ReadEntryHead(Entry("FullBleed", "FullBleedON")).Disabled, 0);
}

// A pair of radios is one feature with one item per option: a forbidden
// option is refused on whichever radio chooses it, not only on the first
// of the pair, and never through the radio of an allowed option or another
// control.
TEST_F(PassTest, a_forbidden_option_of_a_radio_pair_is_refused_on_its_own_radio) {
  // Each case gives the forbidden option, the orientation after the click, the control that was
  // clicked and the result. The third differs from the first in the clicked control alone, and it
  // passes.
  struct Case {
    const char16_t* forbidden;
    SHORT orientation;  // after the click
    int32_t clicked;
    int32_t result;
  } cases[] = {
      {u"Landscape", 2, kOrientationLandscape, CST_RESULT_FORBIDDEN},
      {u"Landscape", 1, kOrientationPortrait, CST_RESULT_DONE},
      {u"Landscape", 2, kJobOffset, CST_RESULT_DONE},
      {u"Portrait", 1, kOrientationPortrait, CST_RESULT_FORBIDDEN},
      {u"Portrait", 2, kOrientationLandscape, CST_RESULT_DONE},
  };
  for (const Case& c : cases) {
    Rule r = quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"Orientation", c.forbidden);
    r.conditions = {{u"FullBleed", u"FullBleedON"}};
    r.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
    ASSERT_EQ(LoadRules({r}), 1);
    // The page shows the other orientation; the click chooses this one.
    Settings().nFullBleed = 1;
    // 3 minus the value swaps the two orientations: 2 becomes 1 and 1 becomes 2. The full pass
    // runs on the state before the click, as it would when the page opens.
    Settings().nOrientation = static_cast<SHORT>(3 - c.orientation);
    ASSERT_EQ(Run(0), CST_RESULT_DONE);
    Settings().nOrientation = c.orientation;
    // Clears the record so the count below covers this click alone.
    Plat_ClearMessageBoxes();
    EXPECT_EQ(Run(c.clicked), c.result) << Narrow(c.forbidden) << " " << c.clicked;
    EXPECT_EQ(Plat_GetMessageBoxCount(), c.result == CST_RESULT_FORBIDDEN ? 1 : 0)
        << Narrow(c.forbidden) << " " << c.clicked;
    // The next round loads another rule file, so this one's index and tables are released first,
    // the index before its tables.
    Cst_FreeRuleIndex();
    Cst_FreeRuleTables(&directory_);
  }
}

// What a pass decided for one sheet is not taken for another: its option
// marks, pending values and locks start afresh there.
TEST_F(PassTest, another_sheet_does_not_inherit_the_marks_of_the_last) {
  ASSERT_EQ(LoadRules({LandscapeForbidsFullBleed()}), 1);
  Settings().nOrientation = 2;
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  ASSERT_EQ(Cst_ReadEntryHead(Entry("FullBleed", "FullBleedON")).Disabled, 1);
  // Set by hand as traces of the first sheet. All sheets share one item list, so a pass has to
  // notice the change of sheet and reset them.
  items_[Find("JobOffset")].Pending = 1;
  items_[Find("Copies")].Locked = 1;

  quarten_test::SheetSession other;
  other.settings().nOrientation = 1;
  other.settings().nFullBleed = 1;
  HWND otherPage = quarten_test::MakeConstraintPage(other.context(), kBasics);
  Child(otherPage, u"BUTTON", kFullBleed, BS_AUTOCHECKBOX);
  // Asks about the very option marked for the first sheet. An inherited mark would give a refusal
  // and a box, while in portrait the rule does not hold.
  EXPECT_EQ(DoConstraints(0, otherPage, nullptr, kFullBleed, -1, 0), CST_RESULT_DONE);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(items_[Find("JobOffset")].Pending, -1);
  EXPECT_EQ(items_[Find("Copies")].Locked, 0);
  EXPECT_EQ(Cst_ReadEntryHead(Entry("FullBleed", "FullBleedON")).Disabled, 0);
  // Destroyed before the session it refers to goes out of scope.
  DestroyWindow(otherPage);
}

// ---- dependent values ----

TEST_F(PassTest, dependent_values_are_asked_once_and_applied_on_yes) {
  Rule second = LandscapeSetsJobOffset();  // same slot: its text once
  // Copies has no option list, so the option text is read as a number and 3 is the value to set.
  Rule third = quarten_test::MakeRule(CST_KIND_DEPENDENT, u"Copies", u"3");
  third.conditions = {{u"Orientation", u"Landscape"}};
  third.pairs = {{CST_ACTION_QUESTION, 6}};
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset(), second, third}), 1);
  Settings().nOrientation = 2;
  Settings().nCopies = 1;
  Plat_PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(kOrientationLandscape), CST_RESULT_DONE);
  const std::vector<PLAT_MESSAGEBOX> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(std::u16string(boxes[0].caption), u"Change");
  // Three rules give two lines: slot 5 is named by two of them and appears once. The texts are
  // joined by a line break, with none after the last.
  EXPECT_EQ(std::u16string(boxes[0].text),
            u"These settings change: \nJob offset goes on.\r\nAnother change.");
  EXPECT_EQ(boxes[0].type & (MB_YESNO | MB_ICONQUESTION),
            static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(Settings().bJobOffset, 1);
  EXPECT_TRUE(Checked(kJobOffset));
  EXPECT_EQ(Settings().nCopies, 3);
  // The pass updates the edit field along with the setting.
  EXPECT_EQ(GetDlgItemInt(page_, kCopies, nullptr, TRUE), 3u);
}

TEST_F(PassTest, no_to_the_question_keeps_the_settings_and_clears_the_pending_values) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  Settings().nOrientation = 1;
  // Settles the page in portrait first, so the change to landscape below is what brings the
  // question up.
  ASSERT_EQ(Run(0), CST_RESULT_DONE);  // the page opens
  Settings().nOrientation = 2;
  // Staple_op and HolePunch_op, and the output paper size of this page;
  // the Staple check box (1026) stands on the Finish page, not on this one.
  const int cleared[] = {Cst_KnownItemIndex(CST_KNOWN_STAPLE_OP),
                         Cst_KnownItemIndex(CST_KNOWN_HOLE_PUNCH_OP), Find("OutPaperSize")};
  const int kept = Find("Staple");
  for (int index : cleared) {
    ASSERT_GE(index, 0);
    // Any value other than -1 would do: the point is whether the refusal resets it.
    items_[index].Pending = 4;
  }
  ASSERT_GE(kept, 0);
  items_[kept].Pending = 1;
  Plat_PushMessageBoxAnswer(IDNO);
  EXPECT_EQ(Run(kOrientationLandscape), CST_RESULT_DECLINED);
  EXPECT_EQ(Settings().bJobOffset, 0);
  EXPECT_FALSE(Checked(kJobOffset));
  for (int index : cleared) EXPECT_EQ(items_[index].Pending, -1) << Narrow(items_[index].Feature);
  // Other items keep their pending values until a later pass decides them.
  EXPECT_EQ(items_[kept].Pending, 1);
  // The value the rule wanted stays pending after a No, although the setting itself was not
  // written.
  EXPECT_EQ(items_[Find("JobOffset")].Pending, 1);
}

TEST_F(PassTest, without_constraint_messages_dependent_values_apply_silently) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  // Without messages the pass acts as if the answer were Yes.
  sheet_->options().nShowConstraintMsg = 0;
  Settings().nOrientation = 2;
  EXPECT_EQ(Run(kOrientationLandscape), CST_RESULT_DONE);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(Settings().bJobOffset, 1);
}

// ---- fixed settings ----

TEST_F(PassTest, fixed_settings_are_forced_by_a_full_pass_and_locked_by_every_pass) {
  // A name entry holds two keywords, the feature at byte 0 and the option at byte 32.
  Cfg_FixSettingList& fixed = sheet_->state().FixSettings;
  fixed.Count = 2;
  std::strcpy(fixed.Names[0], "JobOffset");
  std::strcpy(fixed.Names[0] + 32, "JobOffsetON");
  std::strcpy(fixed.Names[1], "FullBleed");
  std::strcpy(fixed.Names[1] + 32, "NoSuchOption");
  ASSERT_EQ(LoadRules({LandscapeForbidsFullBleed()}), 1);
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Settings().bJobOffset, 1);
  EXPECT_TRUE(Checked(kJobOffset));
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 1);
  // The lock is kept in the item and also shown on the page by disabling the control.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page_, kJobOffset)));
  // An option the item lacks changes and locks nothing.
  EXPECT_EQ(items_[Find("FullBleed")].Locked, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page_, kFullBleed)));
  // An interactive pass does not force the value, but locks it again.
  Settings().bJobOffset = 0;
  items_[Find("JobOffset")].Locked = 0;
  // Started by the Copies control, so this is an interactive pass. It renews the lock but leaves
  // the 0 that was put into the setting.
  EXPECT_EQ(Run(kCopies), CST_RESULT_DONE);
  EXPECT_EQ(Settings().bJobOffset, 0);
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 1);
}

// ---- hints ----

TEST_F(PassTest, hint_lists_hold_each_slot_once_and_at_most_one_hundred) {
  Rule first = quarten_test::MakeRule(CST_KIND_HINT, u"Orientation");
  first.conditions = {{u"Orientation", u"Landscape"}};
  first.pairs = {{1028, 3}, {1028, 9}};
  Rule many = first;
  many.pairs.clear();
  // Slots 3 to 122 are 120 numbers, and 3 and 9 are already listed by the first rule. That makes
  // 120 different slots in all, more than the list's limit of 100.
  for (int slot = 3; slot < 3 + 120; ++slot) many.pairs.push_back({1028, slot});
  Rule never = first;
  // Does not hold in landscape, so slot 500 has to stay out of the lists until the orientation
  // changes below.
  never.conditions = {{u"Orientation", u"Portrait"}};
  never.pairs = {{1028, 500}};
  ASSERT_EQ(LoadRules({first, many, never}), 1);
  Settings().nOrientation = 2;
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  for (UiKit_HintTableRow* row = UiKit_GetHintTable(); row->DialogId; ++row) {
    SCOPED_TRACE(row->DialogId);
    // The rules are about Orientation, which stands on dialogs 100 and 200, so the rows of other
    // dialogs stay inactive.
    const bool basics = row->DialogId == 100 || row->DialogId == 200;
    EXPECT_EQ(row->Active != 0, basics);
    if (!basics) continue;
    ASSERT_EQ(row->Count, 100u);
    // The slot list is kept behind a global memory handle and has to be locked while it is read
    // and unlocked afterwards.
    const auto* slots = static_cast<const int32_t*>(GlobalLock(row->hSlots));
    EXPECT_EQ(slots[0], 3);
    EXPECT_EQ(slots[1], 9);
    std::vector<int32_t> seen(slots, slots + row->Count);
    // Sorting puts equal slots side by side, so adjacent_find reports any duplicate. It is done on
    // a copy, as the order of the list was checked just before.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), 500), seen.end());
    GlobalUnlock(row->hSlots);
  }
  // The next pass starts the lists again.
  Settings().nOrientation = 1;
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  for (UiKit_HintTableRow* row = UiKit_GetHintTable(); row->DialogId; ++row)
    if (row->DialogId == 200) {
      // In portrait the third rule alone holds, and its one slot replaces the hundred of the pass
      // before.
      EXPECT_EQ(row->Count, 1u);
      EXPECT_NE(row->Active, 0u);
    }
}

// ---- the per-page question ----

TEST_F(PassTest, the_per_page_question_answers_103_or_104) {
  Rule pageRule = LandscapeSetsJobOffset();
  pageRule.kind = CST_KIND_PAGE_DEPENDENT;
  ASSERT_EQ(LoadRules({pageRule}), 1);
  // The per-page question takes its heading from this slot of the change pool and not from slot 1.
  SetSlot(Ui_GetChangeMessagePool(), 147, u"The page settings change:\\n");
  Child(page_, u"BUTTON", 1539, 0);
  Pop_PerPageList list = {};
  std::vector<Pop_PerPageRow> rows(1);
  list.Head.nRowCount = 1;
  list.pRows = rows.data();
  Pop_PerPagePopupState* popup = Pop_GetPerPagePopupState();
  popup->CurrentList = &list;
  popup->CurrentRow = 1;
  const uint16_t one = 1;
  // The flag is a 16-bit field reached by its byte offset in the row. Here it is set to 1, and
  // after a No the pass puts 1 into the field next to it, at 1234.
  std::memcpy(reinterpret_cast<BYTE*>(&rows[0]) + 1232, &one, sizeof one);
  Cst_SetPerPageRowsChanged(1);

  Plat_PushMessageBoxAnswer(IDNO);
  EXPECT_EQ(Run(1539), CST_RESULT_PAGE_LIST_NO);
  EXPECT_EQ(Cst_PerPageDeclined(), 1);
  uint16_t declined = 0;
  std::memcpy(&declined, reinterpret_cast<BYTE*>(&rows[0]) + 1234, sizeof declined);
  EXPECT_EQ(declined, 1);

  // Put back to pending by hand, so the Yes has a value to apply. The pass writes it to the
  // setting and returns Pending to -1.
  items_[Find("JobOffset")].Pending = 1;
  Plat_PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(1539), CST_RESULT_PAGE_LIST_YES);
  EXPECT_EQ(Settings().bJobOffset, 1);
  EXPECT_EQ(items_[Find("JobOffset")].Pending, -1);
  const std::vector<PLAT_MESSAGEBOX> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The question ends after its heading, with no text from the rule's own slot.
  EXPECT_EQ(std::u16string(boxes[1].text), u"The page settings change: \n");
}

// ---- one pass at a time ----

TEST_F(PassTest, a_pass_started_inside_a_pass_does_nothing) {
  DestroyWindow(page_);
  // SetUp made the page with an ordinary check box, so the page is destroyed and made again with
  // the flag set.
  nestedJobOffset_ = true;
  page_ = MakePage(kBasics);
  Cfg_FixSettingList& fixed = sheet_->state().FixSettings;
  // The fixed setting gets the nested pass going: locking JobOffset disables its window, which
  // sends WM_ENABLE while the outer pass is still at work.
  fixed.Count = 1;
  std::strcpy(fixed.Names[0], "JobOffset");
  std::strcpy(fixed.Names[0] + 32, "JobOffsetON");
  ASSERT_EQ(LoadRules({LandscapeForbidsFullBleed()}), 1);
  Settings().nOrientation = 2;
  g_nestedResults.clear();
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  ASSERT_FALSE(g_nestedResults.empty());  // locking the fixed setting disabled the control
  for (int32_t r : g_nestedResults) EXPECT_EQ(r, CST_RESULT_NONE);
  // The outer pass finished its work.
  EXPECT_EQ(Settings().bJobOffset, 1);
  EXPECT_EQ(Cst_ReadEntryHead(Entry("FullBleed", "FullBleedON")).Disabled, 1);
  // The record of the running pass has to be cleared at the end, otherwise later passes would be
  // taken for nested ones and do nothing.
  EXPECT_EQ(Cst_CurrentPass(), nullptr);
  // And the next pass runs.
  EXPECT_EQ(Run(kCopies), CST_RESULT_DONE);
}

// Any allocation of a pass may fail: the pass then does nothing (0), or,
// when only the option-name cache could not be had, runs without it.
TEST_F(PassTest, a_pass_survives_each_failed_allocation) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  bool sawNone = false, sawDone = false;
  // Moves the failing allocation one place further each round. Late rounds may lie beyond the last
  // allocation of the pass, which then runs undisturbed.
  for (DWORD after = 0; after < 12; ++after) {
    SCOPED_TRACE(after);
    Settings().nOrientation = 2;
    Settings().bJobOffset = 0;
    Plat_SetGlobalAllocFault(after, 1);
    const int32_t result = Run(0);
    // Switched off before anything is checked, so the failure cannot hit the test's own calls.
    Plat_SetGlobalAllocFault(0, 0);
    ASSERT_TRUE(result == CST_RESULT_NONE || result == CST_RESULT_DONE) << result;
    if (result == CST_RESULT_DONE) {
      EXPECT_EQ(Settings().bJobOffset, 1);
    }
    sawNone = sawNone || result == CST_RESULT_NONE;
    sawDone = sawDone || result == CST_RESULT_DONE;
  }
  // Seeing both results shows that the failures reached an allocation the pass needs, and that the
  // range also covers rounds in which the pass completes.
  EXPECT_TRUE(sawNone);
  EXPECT_TRUE(sawDone);
  EXPECT_EQ(Cst_CurrentPass(), nullptr);
}

// ---- the option-name cache ----

TEST(OptionCacheTest, slots_follow_the_sum_of_the_first_32_units) {
  Cst_OptionCache cache;
  ASSERT_TRUE(cache.Ready());
  // The slot is the item index plus the sum of the name's units, taken modulo 32173: 3 + 97 + 98 =
  // 198.
  EXPECT_EQ(Cst_OptionCache::SlotOf(u"ab", 3), (3u + 'a' + 'b') % 32173u);
  const std::u16string forty(40, u'x');
  // Units after the 32nd do not count: forty times x gives 32 * 120 = 3840, as 32 of them would.
  EXPECT_EQ(Cst_OptionCache::SlotOf(forty.c_str(), 0), 32u * 'x');
  // The sum outgrows 16 bits before the modulo: 32172 + 131070 = 163242, which leaves 2377.
  EXPECT_EQ(Cst_OptionCache::SlotOf(u"\xFFFF\xFFFF", 32172), (32172u + 2u * 0xFFFF) % 32173u);

  cache.Store(forty.c_str(), 0, 11);
  const Cst_OptionCache::Slot* slot = cache.Peek(Cst_OptionCache::SlotOf(forty.c_str(), 0));
  ASSERT_NE(slot, nullptr);
  // The slot keeps the full length next to the first 32 units. The length tells this name from the
  // 32-unit and 41-unit names below, which fall on the same slot.
  EXPECT_EQ(slot->Length, 40);
  EXPECT_EQ(std::u16string(slot->Name, 32), forty.substr(0, 32));
  int32_t option = -1;
  EXPECT_TRUE(cache.Find(forty.c_str(), 0, &option));
  EXPECT_EQ(option, 11);
  // Same first 32 units, another length: a miss.
  EXPECT_FALSE(cache.Find(forty.substr(0, 32).c_str(), 0, &option));
  EXPECT_FALSE(cache.Find((forty + u"x").c_str(), 0, &option));

  // "ba" falls on the slot of "ab": the first one keeps it.
  cache.Store(u"ab", 7, 1);
  cache.Store(u"ba", 7, 2);
  EXPECT_TRUE(cache.Find(u"ab", 7, &option));
  EXPECT_EQ(option, 1);
  // A miss costs no more than the ordinary search, so a name that finds its slot taken need not be
  // stored.
  EXPECT_FALSE(cache.Find(u"ba", 7, &option));
  // The same slot reached through another item is not a hit either.
  EXPECT_EQ(Cst_OptionCache::SlotOf(u"ac", 6), Cst_OptionCache::SlotOf(u"ab", 7));
  // 6 + 97 + 99 and 7 + 97 + 98 both give 202. The item index is compared along with the name, so
  // sharing a slot is not enough.
  EXPECT_FALSE(cache.Find(u"ac", 6, &option));
}

TEST_F(PassTest, option_names_resolve_to_positions_and_special_values) {
  const int orientation = Find("Orientation");
  const int copies = Find("Copies");
  const int paper = Find("PaperSize");
  ASSERT_GE(orientation, 0);
  // The answer is the position in the list and not the option's value: Portrait is at position 0
  // while its value is 1.
  EXPECT_EQ(Cst_OptionIndexByName(u"Portrait", orientation), 0);
  EXPECT_EQ(Cst_OptionIndexByName(u"landscape", orientation), 1);  // case ignored in the list
  EXPECT_EQ(Cst_OptionIndexByName(u"Sideways", orientation), CST_OPTION_UNKNOWN);
  // An empty name has its own code, which keeps it apart from a name that is not in the list.
  EXPECT_EQ(Cst_OptionIndexByName(u"", orientation), CST_OPTION_EMPTY);
  // Copies has no list, so the text itself is read as the number.
  EXPECT_EQ(Cst_OptionIndexByName(u"12", copies), 12);
  // These paper names stand for special choices and are answered with fixed codes instead of list
  // positions.
  EXPECT_EQ(Cst_OptionIndexByName(u"DefaultPaper", paper), CST_OPTION_DEFAULT_PAPER);
  EXPECT_EQ(Cst_OptionIndexByName(u"UserPaper", paper), CST_OPTION_USER_PAPER);
  EXPECT_EQ(Cst_OptionIndexByName(u"UserLongLengthPaper", paper),
            CST_OPTION_USER_LONG_LENGTH_PAPER);
  EXPECT_EQ(Cst_OptionIndexByName(u"UserLargePaper", paper), CST_OPTION_USER_LARGE_PAPER);
}

}  // namespace

namespace {

// The shipped rule file: every rule usable and resolved to the model's
// items, and both kinds of pass run over it on the Basics page.
TEST_F(PassTest, the_shipped_rules_resolve_and_run) {
  Kpd_File* file = Kpd_OpenOwnLayoutFileW(quarten_test::DriverPath("QUARTENC.KPD").c_str());
  ASSERT_NE(file, nullptr);
  // The same directory record is filled again, so what it may hold is released first.
  Cst_FreeRuleTables(&directory_);
  ASSERT_EQ(Kpd_ReadRuleTables(file, &directory_), 1);
  Kpd_CloseFile(file);
  // Reading the tables does not resolve them, so the index is built in a separate step. The file
  // is already closed by then, so the tables do not depend on it.
  ASSERT_EQ(Cst_BuildRuleIndex(Cst_GetRuleTables()->Rules, directory_.RuleCount, items_, config_),
            1);
  const DWORD rules = directory_.RuleCount;
  // An empty file would let the loop below pass without checking anything.
  ASSERT_GT(rules, 0u);
  for (DWORD row = 0; row < rules; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(Cst_RuleIsUsable(static_cast<int>(row)));
    // A rule without a target item, or with a condition that finds none, would have no effect on
    // this model, so -1 is ruled out for both.
    EXPECT_GE(Cst_RuleTargetItem(items_, 0, static_cast<int>(row)), 0);
    const Cst_RuleRecord* rule = Cst_GetRule(static_cast<int>(row));
    for (int j = 0; j < rule->ConditionCount; ++j)
      EXPECT_GE(Cst_ConditionItem(static_cast<int>(row), j), 0) << "condition " << j;
  }
  // Overwrites the sheet's record in place with the default settings, so the context of the page
  // still refers to it.
  Settings() = DMode_DefaultOemDev;
  EXPECT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Run(kCopies), CST_RESULT_DONE);
}

}  // namespace
