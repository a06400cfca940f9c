// The operands of the rules: option values, comparisons, condition
// expressions, user paper classes and the per-page bindings.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/per_page_list.h"
#include "common/rule_file.h"
#include "platform/win_user.h"
#include "tests/common/kpd_fixture.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/constraints/entry_paper_tests.h"
#include "uiproc/constraints/rule_operands.h"

namespace {

using quarten_test::ConstraintTest;
using quarten_test::Narrow;

// One rule in short form. The feature names both the rule's target and the feature in its
// condition rows, so a spec can't test one feature and act on another. Tokens are written exactly
// as given, with no end token added, which lets a test store a malformed expression.
struct RuleSpec {
  int32_t kind;
  std::u16string feature;
  std::vector<int32_t> operators;  // one condition row each
  std::vector<int32_t> tokens;     // the postfix expression
};

// A rule file image: directory, rules, their condition rows and tokens.
quarten_test::Bytes RuleImage(const std::vector<RuleSpec>& rules) {
  // Totals over the whole file, because the directory holds one row count per table while each
  // record holds its own share. Two rules with 3 and 2 operators give a directory count of 5.
  uint32_t conditions = 0, tokens = 0;
  for (const RuleSpec& r : rules) {
    conditions += static_cast<uint32_t>(r.operators.size());
    tokens += static_cast<uint32_t>(r.tokens.size());
  }
  kpdw::Block file;
  // Twelve 4-byte fields, a 64-byte name and a 128-byte version text add up to the 240 bytes of
  // the block. The At expressions name labels defined further down, so the table positions are
  // settled when the file is linked.
  kpdw::Block directory(240);
  directory.U32(rules.size())
      .U32(kpdw::Expr::At("rules"))
      .U32(0)
      .U32(conditions)
      .U32(kpdw::Expr::At("conditions"))
      .U32(0)
      .U32(tokens)
      .U32(kpdw::Expr::At("values"))
      .U32(0)
      .U32(0)
      .U32(kpdw::Expr::At("pairs"))
      .U32(0)
      .FixedA("Ver_Cst", 64)
      .FixedA("1.0", 128);
  file.Append(directory);
  file.DefineLabel("rules");
  for (const RuleSpec& r : rules) {
    kpdw::Block record(292);
    // The condition count takes one byte, so three zero bytes bring the next field back to a
    // 4-byte boundary. The record gives counts but no row positions, so condition rows and tokens
    // have to follow in the same order as the records.
    record.U32(r.kind).U8(r.operators.size()).Zeros(3).U32(0).U32(r.tokens.size()).U32(0);
    record.FixedW(r.feature, 64).FixedW(u"", 64).U32(0);
    // The second name block stays empty and the pair count is 0: these rules exist to be
    // evaluated, not to change a setting. With this line the record reaches 20 + 132 + 132 + 8 =
    // 292 bytes.
    record.FixedW(u"", 64).FixedW(u"", 64).U32(0).U8(0).Zeros(3).U32(0);
    file.Append(record);
  }
  file.DefineLabel("conditions");
  for (const RuleSpec& r : rules)
    for (int32_t op : r.operators) {
      kpdw::Block row(132);
      // The option name is left empty because the comparison tests pass the rule's value to the
      // library themselves; here the operator is what distinguishes the rows of a rule.
      row.FixedW(r.feature, 64).FixedW(u"", 64).U32(static_cast<uint32_t>(op));
      file.Append(row);
    }
  file.DefineLabel("values");
  for (const RuleSpec& r : rules)
    for (int32_t t : r.tokens) file.U32(static_cast<uint32_t>(t));
  // No rows follow, yet the directory refers to this label, so it still needs a position.
  file.DefineLabel("pairs");
  return kpdw::Kpdw_LinkRaw(file);
}

HWND MakePage(const void* context, int dialogId) {
  return quarten_test::MakeConstraintPage(context, dialogId);
}

// Runs the operand functions on the items built by the base fixture, with a settings block and
// rule tables of its own. Tests write to the items, the configuration and the library's pass
// selectors, so each test has to set what it relies on.
class OperandTest : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    settings_ = std::make_unique<OEMDEV>();
    Build();
  }
  void TearDown() override {
    // The selectors keep pointers to the settings and the fixed list rather than copies, so they
    // are cleared before those objects go away. -1 means no device option and -2 no per-page
    // column.
    Cst_SetPassSelectors({-1, -2, nullptr, nullptr});
    Cst_FreeRuleTables(&directory_);
    ConstraintTest::TearDown();
  }

  // Loads the rules; the records stay valid until the next load.
  const Cst_RuleRecord* LoadRules(const std::vector<RuleSpec>& rules) {
    // The image passes through a real file so that the library's own reader fills the tables. Each
    // call overwrites the same file in the test's folder.
    const quarten_test::Bytes image = RuleImage(rules);
    const std::string path = root() + "/RULES.KPD";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), out);
    std::fclose(out);
    Kpd_File* file = Kpd_OpenOwnLayoutFileW(quarten_test::W(path).c_str());
    EXPECT_NE(file, nullptr);
    Cst_FreeRuleTables(&directory_);
    EXPECT_EQ(Kpd_ReadRuleTables(file, &directory_), 1);
    Kpd_CloseFile(file);
    // The records belong to the library's tables, not to the file, which is why they can be used
    // after the file is closed.
    return Cst_GetRuleTables()->Rules;
  }

  Cst_Item& Item(const char* feature) {
    const int i = Find(feature);
    EXPECT_GE(i, 0) << feature;
    // An unknown name has already failed the test; falling back to item 0 just keeps the index in
    // range. The result is a reference into the shared item table, so a test that assigns to a
    // field changes what later lookups see.
    return items_[i < 0 ? 0 : i];
  }

  std::unique_ptr<OEMDEV> settings_;
  Cst_RuleDirectory directory_ = {};
};

TEST_F(OperandTest, option_values_by_index_and_special_names) {
  // Copies gives the index itself back as the value, unlike the list items below.
  const Cst_Item& copies = Item("Copies");
  EXPECT_EQ(Cst_GetOptionValue(&copies, 37), 37);
  const Cst_Item& paper = Item("PaperSize");
  for (int32_t special : {CST_OPTION_EMPTY, CST_OPTION_USER_PAPER,
                          CST_OPTION_USER_LONG_LENGTH_PAPER, CST_OPTION_USER_LARGE_PAPER})
    EXPECT_EQ(Cst_GetOptionValue(&paper, special), CST_VALUE_USER_CLASS) << special;
  // The default paper is read from the library's own default settings, which outlive this test.
  // They are copied first, changed to a recognisable -3, and put back afterwards; without that,
  // later tests would start from the changed default.
  auto saved = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(saved.get());
  DMode_EditDefaultOemDev([](OEMDEV* t, void*) { t->nPaperSize = -3; }, nullptr);
  EXPECT_EQ(Cst_GetOptionValue(&paper, CST_OPTION_DEFAULT_PAPER), -3);
  DMode_EditDefaultOemDev([](OEMDEV* t, void* s) { std::memcpy(t, s, sizeof(OEMDEV)); },
                          saved.get());
  // Ordinary indexes give the entry's stored value.
  const Cst_Item& crease = Item("CreaseSide");
  EXPECT_EQ(Cst_GetOptionValue(&crease, 0), 0);
  EXPECT_EQ(Cst_GetOptionValue(&crease, 1), 1);
  // Index and stored value differ here: index 4 stores 0 and index 1 stores 3, so a function that
  // merely returned the index would fail.
  EXPECT_EQ(Cst_GetOptionValue(&Item("Ovl_Pages"), 4), 0);
  EXPECT_EQ(Cst_GetOptionValue(&Item("Ovl_Pages"), 1), 3);
  // CreaseSide has entries 0 and 1, so index 2 lies past its list and gives the unknown marker,
  // while an item without any list gives a different one.
  EXPECT_EQ(Cst_GetOptionValue(&crease, 2), CST_OPTION_UNKNOWN);
  EXPECT_EQ(Cst_GetOptionValue(&Item("UserSetting"), 0), CST_VALUE_NO_LIST);
}

TEST_F(OperandTest, comparisons_by_operator) {
  const std::vector<int32_t> ops = {1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014};
  const Cst_RuleRecord* rule = LoadRules({{1023, u"Copies", ops, {0, 1017}}});
  Cst_Item& copies = Item("Copies");
  // The width code tells the comparison how many bytes to read at the field pointer, so it must
  // match the uint16_t used below.
  copies.WidthCode = CST_WIDTH_U16;
  struct Case {
    int setting;
    int ruleValue;
    std::vector<int> holds;  // per operator above
  };
  // The setting stands on the left of the operator. With 4 against 5, 1009 (less) holds and 1010
  // (greater) does not; 1011 and 1012 both accept less or equal, 1013 and 1014 greater or equal.
  // 1007 and 1008 hold in none of the three cases.
  const Case cases[] = {
      {5, 5, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
      {4, 5, {0, 1, 0, 0, 1, 0, 1, 1, 0, 0}},
      {6, 5, {0, 1, 0, 0, 0, 1, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    uint16_t field = static_cast<uint16_t>(c.setting);
    for (size_t i = 0; i < ops.size(); ++i)
      EXPECT_EQ(Cst_CompareSettingValue(int(i), rule, &field, c.ruleValue, &copies), c.holds[i])
          << c.setting << " op " << ops[i];
  }
  uint16_t field = 5;
  // A missing field or a condition index past the rule's ten rows counts as not holding, even
  // though 5 equals 5.
  EXPECT_EQ(Cst_CompareSettingValue(0, rule, nullptr, 5, &copies), 0);
  EXPECT_EQ(Cst_CompareSettingValue(10, rule, &field, 5, &copies), 0);
}

TEST_F(OperandTest, fixed_settings_silence_dependent_rules_only) {
  // The two rules differ in kind alone, so the different results below can come from nothing else.
  const Cst_RuleRecord* rules =
      LoadRules({{1022, u"Staple_op", {1005}, {0, 1017}}, {1023, u"Staple_op", {1005}, {0, 1017}}});
  Cfg_FixSettingList fixed = {};
  fixed.Count = 1;
  // Written in lower case on purpose: the fixed list matches feature names without regard to case,
  // unlike Cst_FindItemByName.
  std::strcpy(fixed.Names[0], "staple_op");
  Cst_SetPassSelectors({-1, -2, settings_.get(), &fixed});
  Cst_Item& staple = Item("Staple_op");
  staple.WidthCode = CST_WIDTH_U8;
  uint8_t field = 3;
  EXPECT_EQ(Cst_CompareSettingValue(0, &rules[0], &field, 3, &staple), 0);
  EXPECT_EQ(Cst_CompareSettingValue(0, &rules[1], &field, 3, &staple), 1);
  // The selectors still point at this list, so emptying it takes effect without setting them
  // again, and the 1022 rule compares 3 with 3 as usual.
  fixed.Count = 0;
  EXPECT_EQ(Cst_CompareSettingValue(0, &rules[0], &field, 3, &staple), 1);
}

TEST_F(OperandTest, postfix_expressions) {
  const Cst_RuleRecord* rules = LoadRules({
      {1023, u"A", {1005, 1005, 1005}, {0, 1, 1003, 2, 1004, 1017}},  // (c0 AND c1) OR c2
      {1023, u"B", {1005, 1005}, {0, 1, 1003}},                       // no end token
      {1023, u"C", {1005}, {0, 1003, 1017}},                          // too few values
      {1023, u"D", {1005}, {7, 1017}},                                // no such condition
      {1023, u"E", {1005}, {1017}},                                   // empty
  });
  struct Case {
    int c0, c1, c2, result;
  };
  // For 1, 1, 0 the stack goes 1, 1, then 1 after the AND, then 1, 0, and 1 after the OR. For 0,
  // 1, 1 the AND leaves 0 and the last condition alone makes the result 1.
  for (const Case& c :
       {Case{0, 0, 0, 0}, Case{1, 0, 0, 0}, Case{1, 1, 0, 1}, Case{0, 0, 1, 1}, Case{0, 1, 1, 1}}) {
    const int truths[] = {c.c0, c.c1, c.c2};
    EXPECT_EQ(Cst_EvalPostfix(&rules[0], truths), c.result) << c.c0 << c.c1 << c.c2;
  }
  // Every condition is true, so a 0 can come only from rejecting the expression. The array has
  // eight entries so that token 7 names a valid slot here, though the rule itself has one
  // condition.
  const int all[] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (int r = 1; r < 5; ++r) EXPECT_EQ(Cst_EvalPostfix(&rules[r], all), 0) << r;
}

TEST_F(OperandTest, per_place_evaluation_tries_each_place) {
  const Cst_RuleRecord* rules = LoadRules({{1023, u"A", {1005, 1005}, {0, 1, 1003, 1017}}});
  // Condition 0 holds on places 4 and 8, condition 1 only on place 8.
  int truths[] = {0, 0};
  const int mask[] = {1, 1};
  int bits[] = {4 | 8, 8};
  EXPECT_EQ(Cst_EvalPerPlace(rules, truths, mask, bits, 2), 1);
  // Both conditions now hold somewhere but never together: places 4 and 8 satisfy the first, place
  // 2 the second. The AND must be met on a single place, so the result is 0.
  bits[1] = 2;
  EXPECT_EQ(Cst_EvalPerPlace(rules, truths, mask, bits, 2), 0);
  // Unmarked conditions keep their values.
  int kept[] = {0, 1};
  const int onlyFirst[] = {1, 0};
  // Place 128 makes condition 0 true, and the unmarked condition 1 contributes its stored 1,
  // although its own bits are 0.
  int firstBits[] = {128, 0};
  EXPECT_EQ(Cst_EvalPerPlace(rules, kept, onlyFirst, firstBits, 2), 1);
  int none[] = {0, 0};
  EXPECT_EQ(Cst_EvalPerPlace(rules, none, onlyFirst, none, 2), 0);
}

TEST_F(OperandTest, changed_items_by_device_option_or_per_page_column) {
  Cst_SetPassSelectors({1, -2, settings_.get(), nullptr});
  const int option = Cst_FindChangedItem(nullptr, 0);
  // Fatal, because the result is used as an index on the next line.
  ASSERT_NE(option, CST_NO_ITEM);
  EXPECT_EQ(Narrow(items_[option].Feature), std::string(options_[1].Keyword));
  Cst_SetPassSelectors({999, -2, settings_.get(), nullptr});  // unknown: the first option
  EXPECT_EQ(Narrow(items_[Cst_FindChangedItem(nullptr, 0)].Feature),
            std::string(options_[0].Keyword));
  Cst_SetPassSelectors({-1, 3, settings_.get(), nullptr});
  EXPECT_EQ(Cst_FindChangedItem(nullptr, 0), Find("PerPageListStaple"));
  Cst_SetPassSelectors({-1, 77, settings_.get(), nullptr});  // unknown: the first column
  EXPECT_EQ(Cst_FindChangedItem(nullptr, 0), Find("PerPageListPrintType"));
  Cst_SetPassSelectors({-1, -2, settings_.get(), nullptr});
  EXPECT_EQ(Cst_FindChangedItem(nullptr, 1138), CST_NO_ITEM);
  // Otherwise the control on the dialog of that id.
  quarten_test::SheetSession sheet;
  HWND finish = MakePage(sheet.context(), 202);
  HWND basics = MakePage(sheet.context(), 200);
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(Cst_FindChangedItem(finish, 1047), Find("Staple_op"));
  // Control ids are matched together with the dialog id: 1047 means Staple_op on dialog 202 and
  // nothing on dialog 200.
  EXPECT_EQ(Cst_FindChangedItem(basics, 1047), CST_NO_ITEM);
  EXPECT_EQ(Cst_FindChangedItem(basics, 1138), Find("OutputMethod"));
  DestroyWindow(finish);
  DestroyWindow(basics);
  EXPECT_EQ(Cst_FindItemByName(u"Collate"), Find("Collate"));
  EXPECT_EQ(Cst_FindItemByName(u"collate"), CST_NO_ITEM);
}

TEST_F(OperandTest, per_page_columns_bind_to_the_row) {
  std::vector<BYTE> row(POP_PER_PAGE_ROW_SIZE, 0);
  std::vector<BYTE> entries(POP_ENTRY_PAPER_ROWS * POP_ENTRY_PAPER_ROW_SIZE, 0);
  // Each entry paper row carries its own index as its number, so looking up paper 5 must land on
  // row 5.
  for (int i = 0; i < POP_ENTRY_PAPER_ROWS; ++i) {
    const int16_t number = static_cast<int16_t>(i);
    std::memcpy(&entries[i * POP_ENTRY_PAPER_ROW_SIZE + POP_ENTRY_PAPER_NUMBER], &number, 2);
  }
  // Binding points the items' Setting into this row and sets their width codes, which the table
  // below checks as byte offsets from the row's start.
  Cst_BindPerPageItems(nullptr, 1610, items_, row.data());
  struct Case {
    const char* feature;
    long offset;
    int32_t code;
  };
  for (const Case& c :
       {Case{"PerPageListStaple", 78, 5}, Case{"PPSListEntryPaperName", 798, 5},
        Case{"PerPageListOutPaperSize", 1056, 5}, Case{"PerPageListPrintType", 66, 8},
        Case{"PerPageListGlossyMode", 1228, 8}}) {
    const Cst_Item& item = Item(c.feature);
    EXPECT_EQ(static_cast<const BYTE*>(item.Setting) - row.data(), c.offset) << c.feature;
    EXPECT_EQ(item.WidthCode, c.code) << c.feature;
  }
  // The media columns need the entry paper switch and an entry paper id.
  int32_t code = 0;
  int found = 0;
  config_->EntryPaperName = 0;
  EXPECT_EQ(Cst_GetPerPageField(nullptr, &Item("PerPageListMediaType"), row.data(), &code, &found),
            nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Cst_GetPerPageField(nullptr, &Item("Copies"), row.data(), &code, &found), nullptr);
  EXPECT_EQ(found, 0);

  quarten_test::SheetSession sheet;
  // Media values come from the entry paper table, which the function reaches through the page's
  // sheet context; that is why these calls need a real window and the earlier ones did not.
  sheet.state().pEntryPaperNames = entries.data();
  HWND page = MakePage(sheet.context(), 137);
  ASSERT_NE(page, nullptr);
  config_->EntryPaperName = 1;
  // Offset 798 is the row's entry paper column, as bound above. 0xFFFF there means no entry paper,
  // so there is no media field even with the switch on.
  const uint16_t none = 0xFFFF;
  std::memcpy(&row[798], &none, 2);
  EXPECT_EQ(Cst_GetPerPageField(page, &Item("PerPageListMediaType"), row.data(), &code, &found),
            nullptr);
  const uint16_t fifth = 5;
  std::memcpy(&row[798], &fifth, 2);
  BYTE* field = static_cast<BYTE*>(
      Cst_GetPerPageField(page, &Item("PerPageListMediaWeight"), row.data(), &code, &found));
  // The pointer leads into the entry paper table, not the per-page row: row 5, byte 340.
  EXPECT_EQ(field, &entries[5 * POP_ENTRY_PAPER_ROW_SIZE + 340]);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(found, 1);
  field = static_cast<BYTE*>(
      Cst_GetPerPageField(page, &Item("PerPageListMediaPrePunched"), row.data(), &code, &found));
  EXPECT_EQ(field, &entries[5 * POP_ENTRY_PAPER_ROW_SIZE + 344]);
  EXPECT_EQ(code, 4);
  DestroyWindow(page);
  EXPECT_TRUE(Cst_IsPerPageComboControl(1610));
  EXPECT_FALSE(Cst_IsPerPageComboControl(1539));
  EXPECT_TRUE(Cst_IsPerPageListControl(1539));
  EXPECT_TRUE(Cst_IsPerPageSettingControl(1159));
}

TEST_F(OperandTest, user_paper_classes_and_custom_sizes) {
  // The middle of the plain range, so the size falls in the plain class whatever limits the
  // configuration holds.
  const LONG width = (config_->UserPaperWidthMin + config_->UserPaperWidthMax) / 2;
  const LONG length = (config_->UserPaperLengthMin + config_->UserPaperLengthMax) / 2;
  settings_->nPaperSize = CST_PAPER_USER;
  settings_->sizInUserDefPaperMM = {static_cast<SHORT>(width), static_cast<SHORT>(length)};
  int custom = 0;
  EXPECT_EQ(
      Cst_IsUserPaperClass(nullptr, u"PaperSize", CST_OPTION_USER_PAPER, settings_.get(), &custom),
      1);
  EXPECT_EQ(custom, 0);
  EXPECT_EQ(Cst_IsUserPaperClass(nullptr, u"PaperSize", CST_OPTION_USER_LARGE_PAPER,
                                 settings_.get(), &custom),
            0);
  EXPECT_EQ(Cst_IsUserPaperClass(nullptr, u"OutPaperSize", CST_OPTION_USER_PAPER, settings_.get(),
                                 &custom),
            0);
  EXPECT_EQ(
      Cst_IsUserPaperClass(nullptr, u"Copies", CST_OPTION_USER_PAPER, settings_.get(), &custom), 0);
  // A custom paper counts by its size in the page's list.
  settings_->nPaperSize = 515;
  // Without a page there is no list to take the size from, so the class test fails, but the custom
  // flag is still set.
  EXPECT_EQ(
      Cst_IsUserPaperClass(nullptr, u"PaperSize", CST_OPTION_USER_PAPER, settings_.get(), &custom),
      0);
  EXPECT_EQ(custom, 1);

  // Both values must be user paper values and the item a paper item; 9 fails the first condition
  // and Copies the second.
  EXPECT_EQ(Cst_AreUserPaperValues(&Item("PaperSize"), 256, 0x1005), 1);
  EXPECT_EQ(Cst_AreUserPaperValues(&Item("PaperSize"), 256, 9), 0);
  EXPECT_EQ(Cst_AreUserPaperValues(&Item("Copies"), 256, 256), 0);

  // Custom paper sizes compare only for a custom paper found in the list.
  struct PaperEntry {
    Cst_OptionEntryHead head;
    BYTE rest[124 - sizeof(Cst_OptionEntryHead)];
    int32_t width;
    int32_t length;
    BYTE tail[164 - 132];
  };
  static_assert(offsetof(PaperEntry, width) == 124 && sizeof(PaperEntry) == 164);
  PaperEntry list[3] = {};
  list[0].head = {164, "Custom1", 512, 0};
  list[0].width = 2100;
  list[0].length = 0;
  list[1].head = {164, "Custom2", 513, 0};
  list[1].width = 1000;
  list[1].length = 1500;
  Cst_Item& paper = Item("PaperSize");
  paper.Options = reinterpret_cast<BYTE*>(list);
  Cst_SetPassSelectors({-1, -2, settings_.get(), nullptr});
  settings_->nPaperSize = 513;
  EXPECT_EQ(Cst_CompareCustomPaperSize(&Item("UserPaper_Width"), 1000, CST_OP_EQUAL), 1);
  // The paper's size is the left operand: 1500 is greater than 1400.
  EXPECT_EQ(Cst_CompareCustomPaperSize(&Item("UserPaper_Length"), 1400, CST_OP_GREATER), 1);
  EXPECT_EQ(Cst_CompareCustomPaperSize(&Item("UserPaper_Length"), 1400, CST_OP_LESS), 0);
  settings_->nPaperSize = 512;  // no length: never compares
  // Zero equals zero, yet the result is 0, because a missing length is treated as unknown. The
  // same paper's width of 2100 still compares.
  EXPECT_EQ(Cst_CompareCustomPaperSize(&Item("UserPaper_Length"), 0, CST_OP_EQUAL), 0);
  EXPECT_EQ(Cst_CompareCustomPaperSize(&Item("UserPaper_Width"), 2100, CST_OP_EQUAL), 1);
  settings_->nPaperSize = 514;  // not in the list
  EXPECT_EQ(Cst_CompareCustomPaperSize(&Item("UserPaper_Width"), 0, CST_OP_GREATER_EQUAL), 0);
  EXPECT_EQ(Cst_CompareCustomPaperSize(&Item("Copies"), 0, CST_OP_GREATER_EQUAL), 0);
}

}  // namespace
