// Constraint rule files for tests: rules written as data (kind, name
// blocks, conditions, postfix tokens, action pairs), laid out by the .KPD
// writer as the model's rule tooling lays them out, loaded by the real
// reader and indexed over the library's items.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/kpd_reader.h"
#include "common/rule_file.h"
#include "tests/common/kpd_fixture.h"
#include "tools/kpdc/kpd_writer.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/framework/loaded_config.h"

namespace quarten_test {

struct RuleCondition {
  std::u16string feature;
  std::u16string option;
  int32_t op = 1005;
};

struct RulePairSpec {
  int32_t code;
  int32_t slot;
};

struct Rule {
  int32_t kind = 0;
  std::u16string feature;  // first block: the target
  std::u16string option;   // first block's option (picks one item of a button group)
  std::u16string secondFeature;
  std::u16string secondOption;  // the target option
  std::vector<RuleCondition> conditions;
  std::vector<int32_t> tokens;  // postfix; empty: conditions ANDed, then the end token
  std::vector<RulePairSpec> pairs;
  // Counts written in the record instead of the real ones (damaged files).
  std::optional<int32_t> conditionCount, tokenCount, pairCount;
};

// A rule on a target feature (and the option it forbids or sets).
inline Rule MakeRule(int32_t kind, std::u16string feature, std::u16string targetOption = u"") {
  Rule rule;
  rule.kind = kind;
  rule.feature = std::move(feature);
  rule.secondOption = std::move(targetOption);
  return rule;
}

// The postfix expression that ANDs every condition.
inline std::vector<int32_t> AndAll(size_t conditions) {
  std::vector<int32_t> tokens;
  for (size_t i = 0; i < conditions; ++i) {
    tokens.push_back(static_cast<int32_t>(i));
    if (i > 0) tokens.push_back(1003);
  }
  tokens.push_back(1017);
  return tokens;
}

struct RuleDirectoryCounts {
  std::optional<uint32_t> conditions, tokens, pairs;
};

inline Bytes BuildRuleFile(const std::vector<Rule>& rules, const RuleDirectoryCounts& counts = {}) {
  std::vector<std::vector<int32_t>> tokens;
  uint32_t conditionRows = 0, tokenRows = 0, pairRows = 0;
  for (const Rule& r : rules) {
    tokens.push_back(r.tokens.empty() ? AndAll(r.conditions.size()) : r.tokens);
    conditionRows += static_cast<uint32_t>(r.conditions.size());
    tokenRows += static_cast<uint32_t>(tokens.back().size());
    pairRows += static_cast<uint32_t>(r.pairs.size());
  }
  kpdw::Block file;
  kpdw::Block directory(240);
  directory.U32(rules.size())
      .U32(kpdw::Expr::At("rules"))
      .U32(0)
      .U32(counts.conditions.value_or(conditionRows))
      .U32(kpdw::Expr::At("conditions"))
      .U32(0)
      .U32(counts.tokens.value_or(tokenRows))
      .U32(kpdw::Expr::At("tokens"))
      .U32(0)
      .U32(counts.pairs.value_or(pairRows))
      .U32(kpdw::Expr::At("pairs"))
      .U32(0)
      .FixedA("Ver_Cst", 64)
      .FixedA("test", 128);
  file.Append(directory);
  file.DefineLabel("rules");
  for (size_t i = 0; i < rules.size(); ++i) {
    const Rule& r = rules[i];
    kpdw::Block record(292);
    record.U32(static_cast<uint32_t>(r.kind))
        .U8(static_cast<uint8_t>(
            r.conditionCount.value_or(static_cast<int32_t>(r.conditions.size()))))
        .Zeros(3)
        .U32(0)
        .U32(static_cast<uint32_t>(r.tokenCount.value_or(static_cast<int32_t>(tokens[i].size()))))
        .U32(0);
    record.FixedW(r.feature, 64).FixedW(r.option, 64).U32(0);
    record.FixedW(r.secondFeature.empty() ? r.feature : r.secondFeature, 64)
        .FixedW(r.secondOption, 64)
        .U32(0);
    record.U8(static_cast<uint8_t>(r.pairCount.value_or(static_cast<int32_t>(r.pairs.size()))))
        .Zeros(3)
        .U32(0);
    file.Append(record);
  }
  file.DefineLabel("conditions");
  for (const Rule& r : rules)
    for (const RuleCondition& c : r.conditions) {
      kpdw::Block row(132);
      row.FixedW(c.feature, 64).FixedW(c.option, 64).U32(static_cast<uint32_t>(c.op));
      file.Append(row);
    }
  file.DefineLabel("tokens");
  for (const auto& list : tokens)
    for (int32_t t : list) file.U32(static_cast<uint32_t>(t));
  file.DefineLabel("pairs");
  for (const Rule& r : rules)
    for (const RulePairSpec& p : r.pairs)
      file.U32(static_cast<uint32_t>(p.code)).U32(static_cast<uint32_t>(p.slot));
  return kpdw::Kpdw_LinkRaw(file);
}

// Loads a rule file image into the library's rule tables and builds the
// index over the library's items; 1 when the reader took the file.
inline int LoadRuleFile(const std::string& folder, const Bytes& image,
                        Cst_RuleDirectory* directory) {
  const std::string path = folder + "/QUARTENC.KPD";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(image.data(), 1, image.size(), out);
  std::fclose(out);
  Kpd_File* file = Kpd_OpenOwnLayoutFileW(W(path).c_str());
  Cst_FreeRuleIndex();
  Cst_FreeRuleTables(directory);
  const int loaded = Kpd_ReadRuleTables(file, directory);
  if (file) Kpd_CloseFile(file);
  const Cst_RuleTables* tables = Cst_GetRuleTables();
  Cst_BuildRuleIndex(tables->Rules, directory->RuleCount, Cst_GetItems(), Ui_GetDeviceConfig());
  return loaded;
}

}  // namespace quarten_test
