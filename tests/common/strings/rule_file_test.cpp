// The constraint rule file: directory, rule records, side tables and the
// links that tie each rule to its share of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/rule_file.h"
#include "platform/win_base.h"
#include "tests/common/kpd_fixture.h"
#include "tests/common/strings/module_folder.h"

namespace {

using quarten_test::Bytes;
using quarten_test::KpdPtr;
using quarten_test::KpdTest;

struct RuleSpec {
  int32_t kind;
  uint8_t conditions;
  int32_t values;
  uint8_t pairs;
  std::u16string feature = u"Staple";
  std::u16string option = u"Off";
};

// A rule file image: directory, rules, then conditions, values and pairs.
// Condition row i carries feature "F<i>", value i is 100 + i, pair i is
// (1028 + i, i). Counts in the directory default to what was laid out.
struct RuleFile {
  std::vector<RuleSpec> rules;
  uint32_t conditionRows = 0, valueCount = 0, pairCount = 0;
  int64_t ruleCountOverride = -1, conditionCountOverride = -1;
  bool emptyFirstCondition = false;

  Bytes Build() const {
    kpdw::Block file;
    kpdw::Block directory(240);
    directory.U32(ruleCountOverride >= 0 ? kpdw::Expr(ruleCountOverride) : kpdw::Expr(rules.size()))
        .U32(kpdw::Expr::At("rules"))
        .U32(0)
        .U32(conditionCountOverride >= 0 ? kpdw::Expr(conditionCountOverride)
                                         : kpdw::Expr(conditionRows))
        .U32(kpdw::Expr::At("conditions"))
        .U32(0)
        .U32(valueCount)
        .U32(kpdw::Expr::At("values"))
        .U32(0)
        .U32(pairCount)
        .U32(kpdw::Expr::At("pairs"))
        .U32(0)
        .FixedA("Ver_Cst", 64)
        .FixedA("2.0", 128);
    file.Append(directory);
    file.DefineLabel("rules");
    for (const RuleSpec& rule : rules) {
      kpdw::Block record(292);
      record.U32(rule.kind)
          .U8(rule.conditions)
          .Zeros(3)
          .U32(0xDEAD)
          .U32(static_cast<uint32_t>(rule.values));
      record.U32(0xBEEF).FixedW(rule.feature, 64).FixedW(rule.option, 64).U32(0);
      record.FixedW(u"Second", 64).FixedW(u"On", 64).U32(0).U8(rule.pairs).Zeros(3).U32(0xF00D);
      file.Append(record);
    }
    file.DefineLabel("conditions");
    for (uint32_t i = 0; i < conditionRows; ++i) {
      kpdw::Block row(132);
      std::u16string feature =
          (emptyFirstCondition && i == 0) ? u"" : u"F" + quarten_test::W(std::to_string(i));
      row.FixedW(feature, 64).FixedW(u"Opt", 64).U32(1005);
      file.Append(row);
    }
    file.DefineLabel("values");
    for (uint32_t i = 0; i < valueCount; ++i) file.U32(100 + i);
    file.DefineLabel("pairs");
    for (uint32_t i = 0; i < pairCount; ++i) file.U32(1028 + i).U32(i);
    return kpdw::Kpdw_LinkRaw(file);
  }
};

std::u16string Feature(const Cst_RuleNameBlock* block) {
  return block ? std::u16string(block->Feature) : u"<null>";
}

class RuleFileTest : public KpdTest {
 protected:
  void TearDown() override {
    Cst_FreeRuleTables(&directory_);
    KpdTest::TearDown();
  }
  int Load(const Bytes& image) {
    auto file = Open(image);
    directory_ = Cst_RuleDirectory{};
    return Kpd_ReadRuleTables(file.get(), &directory_);
  }
  void ExpectEmptyTables() const {
    const Cst_RuleTables* tables = Cst_GetRuleTables();
    EXPECT_EQ(directory_.RuleCount, 0u);
    EXPECT_EQ(directory_.VersionKeyword[0], 0);
    ASSERT_NE(tables->Rules, nullptr);
    ASSERT_NE(tables->Conditions, nullptr);
    ASSERT_NE(tables->Values, nullptr);
    ASSERT_NE(tables->Pairs, nullptr);
    EXPECT_EQ(tables->RuleRows, 1u);
    EXPECT_EQ(tables->Rules[0].Kind, 0);
    EXPECT_EQ(tables->Rules[0].ConditionLink, 0u);
    EXPECT_EQ(tables->Values[0], 0);
  }
  Cst_RuleDirectory directory_ = {};
};

TEST_F(RuleFileTest, links_follow_the_counts_and_ignore_the_file) {
  RuleFile file;
  file.rules = {{1022, 2, 1, 1},
                {1022, 0, 0, 0},
                {1023, 1, 2, 2, u"MediaType", u"Envelope"},
                {1024, 1, 0, 1}};
  file.conditionRows = 4;
  file.valueCount = 3;
  file.pairCount = 4;
  ASSERT_EQ(Load(file.Build()), 1);
  ASSERT_EQ(directory_.RuleCount, 4u);
  EXPECT_STREQ(directory_.VersionKeyword, "Ver_Cst");
  EXPECT_STREQ(directory_.VersionText, "2.0");

  const Cst_RuleRecord* rules = Cst_GetRuleTables()->Rules;
  struct Expect {
    uint32_t conditionLink, valueLink, pairLink;
    std::u16string firstCondition;
    int32_t firstValue;
  } expected[] = {
      {0, 0, 0, u"F0", 100},
      {2, 1, 1, u"<null>", 0},  // no conditions: the next rule starts at the same row
      {2, 1, 1, u"F2", 101},
      {3, 3, 3, u"F3", 0},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rules[i].ConditionLink, expected[i].conditionLink);
    EXPECT_EQ(rules[i].ValueLink, expected[i].valueLink);
    EXPECT_EQ(rules[i].PairLink, expected[i].pairLink);
    EXPECT_EQ(Feature(Cst_RuleConditions(&rules[i])), expected[i].firstCondition);
    const int32_t* values = Cst_RuleValues(&rules[i]);
    EXPECT_EQ(values ? values[0] : 0, expected[i].firstValue);
  }
  EXPECT_EQ(rules[2].Kind, 1023);
  EXPECT_EQ(std::u16string(rules[2].First.Feature), u"MediaType");
  EXPECT_EQ(std::u16string(rules[2].First.Option), u"Envelope");
  EXPECT_EQ(std::u16string(rules[2].Second.Feature), u"Second");
  EXPECT_EQ(rules[2].PairCount, 2);
  EXPECT_EQ(Cst_RulePairs(&rules[2])[1].Code, 1030);
  EXPECT_EQ(Cst_GetRuleTables()->Conditions[0].Operator, 1005);
}

TEST_F(RuleFileTest, side_tables_load_even_without_rules) {
  RuleFile file;
  file.conditionRows = 2;
  file.valueCount = 2;
  file.emptyFirstCondition = true;
  ASSERT_EQ(Load(file.Build()), 1);
  EXPECT_EQ(directory_.RuleCount, 0u);
  const Cst_RuleTables* tables = Cst_GetRuleTables();
  EXPECT_EQ(tables->ConditionRows, 2u);
  // A condition row without a feature is unused but keeps its place.
  EXPECT_EQ(tables->Conditions[0].Feature[0], 0);
  EXPECT_EQ(std::u16string(tables->Conditions[1].Feature), u"F1");
  EXPECT_EQ(tables->Values[1], 101);
}

TEST_F(RuleFileTest, a_file_shorter_than_its_directory_loads_zeros) {
  RuleFile file;
  file.rules = {{1022, 3, 0, 0}};
  file.conditionRows = 3;
  Bytes image = file.Build();
  image.resize(240 + 292 + 132 + 66);  // half of the second condition row
  ASSERT_EQ(Load(image), 1);
  const Cst_RuleTables* tables = Cst_GetRuleTables();
  EXPECT_EQ(std::u16string(tables->Conditions[0].Feature), u"F0");
  EXPECT_EQ(std::u16string(tables->Conditions[1].Feature), u"F1");
  EXPECT_EQ(tables->Conditions[1].Operator, 0);  // past the end
  EXPECT_EQ(tables->Conditions[2].Feature[0], 0);
}

// A rule whose share of a side table reaches past the directory's count
// gets no slice in that table, and neither does any rule after it there;
// the rules before it keep theirs. A count that could not be read from the
// file at all still refuses the whole file.
TEST_F(RuleFileTest, rules_that_reach_past_their_side_tables_get_no_slice) {
  struct Case {
    const char* name;
    RuleFile file;
    std::vector<bool> conditions, values, pairs;  // per rule: a slice was had
  };
  RuleFile conditions;
  conditions.rules = {{1022, 1, 0, 0}, {1023, 2, 0, 0}};
  conditions.conditionRows = 3;
  conditions.conditionCountOverride = 2;
  RuleFile values;
  values.rules = {{1022, 0, 1, 0}, {1022, 0, 2, 0}};
  values.valueCount = 2;
  RuleFile negative;
  negative.rules = {{1022, 0, 1, 0}, {1022, 0, -1, 0}, {1022, 0, 1, 0}};
  negative.valueCount = 2;
  RuleFile pairs;
  pairs.rules = {{1022, 0, 0, 1}, {1022, 0, 0, 3}, {1022, 0, 0, 1}};
  pairs.pairCount = 2;
  Case cases[] = {
      {"conditions", conditions, {true, false}, {false, false}, {false, false}},
      {"values", values, {false, false}, {true, false}, {false, false}},
      {"negative value count",
       negative,
       {false, false, false},
       {true, false, false},
       {false, false, false}},
      {"pairs", pairs, {false, false, false}, {false, false, false}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(c.file.Build()), 1);
    const Cst_RuleRecord* rules = Cst_GetRuleTables()->Rules;
    for (size_t i = 0; i < c.conditions.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Cst_RuleConditions(&rules[i]) != nullptr, c.conditions[i]);
      EXPECT_EQ(Cst_RuleValues(&rules[i]) != nullptr, c.values[i]);
      EXPECT_EQ(Cst_RulePairs(&rules[i]) != nullptr, c.pairs[i]);
    }
  }
  RuleFile huge;
  huge.rules = {{1022, 0, 0, 0}};
  huge.ruleCountOverride = 0x10000000;
  EXPECT_EQ(Load(huge.Build()), 0);
  ExpectEmptyTables();
}

// A directory whose counts ask for more entries than the whole file could
// hold is refused at once: nothing is sized by such a count.
TEST_F(RuleFileTest, counts_larger_than_the_file_refuse_it) {
  RuleFile base;
  base.rules = {{1022, 1, 1, 1}};
  base.conditionRows = 1;
  base.valueCount = 1;
  base.pairCount = 1;
  const Bytes image = base.Build();
  const uint32_t size = static_cast<uint32_t>(image.size());
  struct Case {
    const char* name;
    size_t countOffset;
    uint32_t entryBytes;
  } cases[] = {{"rules", 0, 292}, {"conditions", 12, 132}, {"values", 24, 4}, {"pairs", 36, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = image;
    // The most entries the file can hold still loads (the rest are zeros).
    quarten_test::SetU32(damaged, c.countOffset, size / c.entryBytes);
    EXPECT_EQ(Load(damaged), 1);
    Cst_FreeRuleTables(&directory_);
    quarten_test::SetU32(damaged, c.countOffset, size / c.entryBytes + 1);
    SetLastError(0);
    EXPECT_EQ(Load(damaged), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    ExpectEmptyTables();
  }
  // A file of a few bytes: its rule count reads as 0x30303030.
  SetLastError(0);
  EXPECT_EQ(Load(Bytes{'0', '0', '0', '0', '0', '0'}), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  ExpectEmptyTables();
}

TEST_F(RuleFileTest, missing_file_gives_one_empty_entry_per_table) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  directory_ = Cst_RuleDirectory{};
  Kpd_LoadRuleTables(folder.module(), &directory_);
  ExpectEmptyTables();

  // Release at detach: only what exists, and the directory ends zero-filled.
  Cst_FreeRuleTables(&directory_);
  EXPECT_EQ(Cst_GetRuleTables()->Rules, nullptr);
  EXPECT_EQ(Cst_GetRuleTables()->Pairs, nullptr);
  Cst_FreeRuleTables(&directory_);
  EXPECT_EQ(directory_.RuleCount, 0u);

  RuleFile file;
  file.rules = {{1023, 0, 0, 0}};
  folder.Write("QUARTENC.KPD", file.Build());
  Kpd_LoadRuleTables(folder.module(), &directory_);
  EXPECT_EQ(directory_.RuleCount, 1u);
  EXPECT_EQ(Cst_GetRuleTables()->Rules[0].Kind, 1023);
}

// The shipped rules: every kind in one run, every rule inside its tables,
// every condition with a comparison the engine knows.
TEST_F(RuleFileTest, the_model_rule_file_is_consistent) {
  KpdPtr file(Kpd_OpenOwnLayoutFileW(quarten_test::DriverPath("QUARTENC.KPD").c_str()));
  ASSERT_TRUE(file);
  ASSERT_EQ(Kpd_ReadRuleTables(file.get(), &directory_), 1);
  ASSERT_GT(directory_.RuleCount, 10u);
  EXPECT_STREQ(directory_.VersionKeyword, "Ver_Cst");
  const Cst_RuleRecord* rules = Cst_GetRuleTables()->Rules;
  std::vector<int32_t> runs;
  for (uint32_t i = 0; i < directory_.RuleCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(rules[i].Kind, CST_KIND_DEPENDENT);
    EXPECT_LE(rules[i].Kind, CST_KIND_PAGE_DEPENDENT);
    if (runs.empty() || runs.back() != rules[i].Kind) runs.push_back(rules[i].Kind);
    EXPECT_NE(rules[i].First.Feature[0], 0);
    if (rules[i].Kind != CST_KIND_HINT) {
      EXPECT_NE(rules[i].Second.Option[0], 0);
    }
    ASSERT_GT(rules[i].ConditionCount, 0);
    const Cst_RuleNameBlock* conditions = Cst_RuleConditions(&rules[i]);
    ASSERT_NE(conditions, nullptr);
    for (int c = 0; c < rules[i].ConditionCount; ++c) {
      EXPECT_NE(conditions[c].Feature[0], 0);
      EXPECT_GE(conditions[c].Operator, 1005);
      EXPECT_LE(conditions[c].Operator, 1014);
    }
    // Every expression ends with its end token.
    ASSERT_GT(rules[i].ValueCount, 0);
    EXPECT_EQ(Cst_RuleValues(&rules[i])[rules[i].ValueCount - 1], 1017);
  }
  std::vector<int32_t> sorted = runs;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a kind in two runs";
}

}  // namespace
