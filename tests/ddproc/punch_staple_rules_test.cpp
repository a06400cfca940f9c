// The model's punch and staple rules over the shipped model's paper
// keywords, with the settings of a sheet's page context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/paper_sections.h"
#include "ddproc/module_entry.h"
#include "ddproc/module_state.h"
#include "ddproc/punch_staple_rules.h"
#include "tests/support/state_root.h"
#include "tools/sheet_session/sheet_session.h"

namespace {

constexpr int kOriginal = 1000, kOutput = 1040, kConsolidating = 1296;

class PunchStaple : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    DDProc_LoadTablesFrom(quarten_test::DriverPath("QUARTEND.KPD").c_str(), nullptr);
    ASSERT_NE(DDProc_GetDeviceConfig(), nullptr);
    // Portrait, N-up off, one page, binding 15, layout off: a table 1 row.
    Layout(1, 0, 1, 15, 0);
  }
  void TearDown() override {
    DDProc_FreeTables();
    StateRootTest::TearDown();
  }
  OEMDEV& s() { return sheet_.settings(); }
  const void* context() { return sheet_.context(); }
  void Layout(int orientation, int nupOn, int nup, int binding, int layout) {
    s().nOrientation = static_cast<BYTE>(orientation);
    s().bNup = static_cast<BYTE>(nupOn);
    s().nNup = static_cast<BYTE>(nup);
    s().nBinding = static_cast<BYTE>(binding);
    s().bLayout = static_cast<BYTE>(layout);
  }
  template <typename Row>
  static Row* Find(Row* rows, const char* keyword) {
    for (Row* row = rows; row && row->Head.Keyword[0]; ++row)
      if (std::strcmp(row->Head.Keyword, keyword) == 0) return row;
    ADD_FAILURE() << keyword << " is not in the model";
    return nullptr;
  }
  static int32_t Paper(const char* keyword) {
    auto* row = Find(DDProc_GetModuleState().Config->PaperSize, keyword);
    return row ? row->Head.Value : 0;
  }
  static int32_t OutPaper(const char* keyword) {
    auto* row = Find(DDProc_GetModuleState().Config->OutPaperSize, keyword);
    return row ? row->Head.Value : 0;
  }
  // The paper that comes out is the original paper.
  void AsOriginal(const char* paper) {
    s().nPaperSize = static_cast<SHORT>(Paper(paper));
    s().nOutPaperSize = 358;
  }
  // The original paper and the paper that comes out (whose keyword is the
  // paper keyword of the output id).
  void Papers(const char* original, const char* out) {
    s().nPaperSize = static_cast<SHORT>(Paper(original));
    s().nOutPaperSize = static_cast<SHORT>(Paper(out));
  }
  int Punch(int control = 0, const Cfg_DeviceOptionRow* options = nullptr) {
    return DDProc_Chk_AvailablePunch(context(), 0, 0, 0, control, options);
  }

  quarten_test::SheetSession sheet_;
};

TEST(LayoutTables, hold_the_combinations_of_their_rows) {
  // Each table counted over every combination the tables span.
  int counts[7] = {};
  OEMDEV s = {};
  for (int o : {1, 2})
    for (int b : {0, 1})
      for (int n : {1, 2, 3, 4, 5, 7, 8, 9})
        for (int binding = 14; binding <= 17; ++binding)
          for (int l : {0, 1}) {
            s.nOrientation = static_cast<BYTE>(o);
            s.bNup = static_cast<BYTE>(b);
            s.nNup = static_cast<BYTE>(n);
            s.nBinding = static_cast<BYTE>(binding);
            s.bLayout = static_cast<BYTE>(l);
            for (int t = 1; t <= 6; ++t) counts[t] += DDProc_InLayoutTable(t, s) ? 1 : 0;
          }
  EXPECT_EQ(std::vector<int>(counts + 1, counts + 7), (std::vector<int>{96, 96, 95, 12, 6, 32}));

  struct Row {
    int o, b, n, binding, l;
    bool t1, t2, t3;
  };
  const Row rows[] = {
      {1, 0, 1, 15, 0, true, false, false},  {1, 0, 1, 17, 0, false, true, true},
      {2, 0, 1, 17, 0, true, false, false},  {2, 0, 1, 16, 0, false, true, true},
      {1, 1, 3, 17, 0, true, false, false},  {2, 1, 3, 16, 1, false, true, false},
      {1, 1, 7, 17, 0, false, true, false},  {1, 0, 7, 17, 1, true, false, true},
      {2, 1, 1, 15, 1, false, true, true},   {1, 1, 1, 16, 1, true, false, false},
      {1, 0, 6, 15, 0, false, false, false}, {3, 0, 1, 15, 0, false, false, false},
      {1, 0, 1, 18, 0, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.o << r.b << r.n << " " << r.binding << " " << r.l);
    s.nOrientation = static_cast<BYTE>(r.o);
    s.bNup = static_cast<BYTE>(r.b);
    s.nNup = static_cast<BYTE>(r.n);
    s.nBinding = static_cast<BYTE>(r.binding);
    s.bLayout = static_cast<BYTE>(r.l);
    EXPECT_EQ(DDProc_InLayoutTable(1, s), r.t1);
    EXPECT_EQ(DDProc_InLayoutTable(2, s), r.t2);
    EXPECT_EQ(DDProc_InLayoutTable(3, s), r.t3);
  }
}

TEST_F(PunchStaple, punch_rule_by_paper_and_layout) {
  AsOriginal("A3");
  EXPECT_EQ(Punch(), 0) << "table 1 with A3";
  AsOriginal("A4");
  EXPECT_EQ(Punch(), 1) << "table 1 with A4";
  Papers("A4", "A3");
  EXPECT_EQ(Punch(), 0) << "the paper that comes out decides";
  s().nPaperSize = 520;
  EXPECT_EQ(Punch(), 0) << "a user-defined size";
  Papers("A4", "A4");
  s().nOutPaperSize = 4097;
  EXPECT_EQ(Punch(), 0);
  AsOriginal("JpnPostcard");
  EXPECT_EQ(Punch(), 0);

  // Table 2 (binding 17 upright) with 16K, unless the output is the original.
  Layout(1, 0, 1, 17, 0);
  Papers("A4", "16K");
  EXPECT_EQ(Punch(), 0);
  AsOriginal("16K");
  EXPECT_EQ(Punch(), 1);
  // Table 3 with staples: A5, B5 (ISO) and 5.5 x 8.5 cannot be punched.
  Papers("A4", "A5");
  EXPECT_EQ(Punch(), 1);
  s().bStaple = 1;
  EXPECT_EQ(Punch(), 0);
  Papers("A4", "B5_JIS");
  EXPECT_EQ(Punch(), 1);
}

TEST_F(PunchStaple, punch_rule_of_a_stream_punch_without_punch_kit) {
  struct Option {
    const char* name;
    std::vector<const char*> values;
  };
  const Option options[] = {{"OpPunchKit", {"DisOpPunchKit", "OpPunchKit1"}},
                            {"OpStreamPunch", {"DisOpStreamPunch", "OpStreamPunch1"}}};
  std::vector<std::vector<Cfg_TextRow>> values;
  std::vector<Cfg_DeviceOptionRow> list(3);
  for (size_t i = 0; i < 2; ++i) {
    std::strcpy(list[i].Keyword, options[i].name);
    values.emplace_back(options[i].values.size() + 1);
    for (size_t v = 0; v < options[i].values.size(); ++v)
      std::strcpy(values.back()[v].Head.Keyword, options[i].values[v]);
    list[i].Values = values.back().data();
  }
  sheet_.options().nOptionValue[0] = 0;  // no punch kit
  sheet_.options().nOptionValue[1] = 1;  // the stream punch unit

  Layout(1, 0, 2, 14, 0);  // in no table
  AsOriginal("A4");
  EXPECT_EQ(Punch(kConsolidating, list.data()), 0);
  EXPECT_EQ(Punch(kOriginal, list.data()), 0);
  EXPECT_EQ(Punch(kOutput, list.data()), 1);
  AsOriginal("B5_JIS");
  EXPECT_EQ(Punch(kConsolidating, list.data()), 1) << "the later steps decide";
  EXPECT_EQ(Punch(kOriginal, list.data()), 0);
  AsOriginal("A3");
  EXPECT_EQ(Punch(kOutput, list.data()), 0);
  Layout(1, 0, 1, 17, 0);  // table 2
  EXPECT_EQ(Punch(kOutput, list.data()), 1);
  AsOriginal("A4");
  EXPECT_EQ(Punch(kOutput, list.data()), 0);

  sheet_.options().nOptionValue[0] = 1;  // a punch kit too: the usual rule
  EXPECT_EQ(Punch(kOutput, list.data()), 1);
}

TEST_F(PunchStaple, staple_rule) {
  AsOriginal("JpnPostcard");
  EXPECT_EQ(DDProc_Chk_AvailableStaple(context(), 0, 0, 0), 0);
  AsOriginal("A4");
  EXPECT_EQ(DDProc_Chk_AvailableStaple(context(), 0, 0, 0), 1);
  Layout(1, 1, 8, 14, 0);  // table 4
  EXPECT_EQ(DDProc_Chk_AvailableStaple(context(), 0, 0, 0), 1);
  s().bStaple = 1;
  EXPECT_EQ(DDProc_Chk_AvailableStaple(context(), 0, 0, 0), 0);
  // A change of the output paper from A4 to 5.5 x 8.5 with layout on.
  Layout(1, 0, 1, 15, 1);
  Papers("JpnPostcard", "JpnPostcard");
  EXPECT_EQ(DDProc_Chk_AvailableStaple(context(), kOutput, 0, OutPaper("OutA4")), 0);
  s().nOutPaperSize = static_cast<SHORT>(OutPaper("Out16K"));
  EXPECT_EQ(DDProc_Chk_AvailableStaple(context(), kOutput, 0, OutPaper("OutA4")), 1)
      << "output 16K with layout on";
}

TEST_F(PunchStaple, keywords_match_exactly) {
  AsOriginal("JpnPostcard");
  auto* row = Find(DDProc_GetModuleState().Config->PaperSize, "JpnPostcard");
  ASSERT_NE(row, nullptr);
  std::strcpy(row->Head.Keyword, "jpnpostcard");
  EXPECT_EQ(DDProc_Chk_AvailableStaple(context(), 0, 0, 0), 1);
  EXPECT_EQ(Punch(), 1) << "in no list";
}

TEST_F(PunchStaple, change_messages) {
  // The staple message is suppressed for a two-sided booklet.
  AsOriginal("A4");
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Staple(context(), kOriginal, 0, 0, 0), 1);
  s().bMusenToji = 1;
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Staple(context(), kOriginal, 0, 0, 0), 0);
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Punch(context(), kOriginal, 0, 0), 0);
  s().bMusenToji = 0;
  // With the output as the original, consolidating A4 pages is silent.
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Staple(context(), kConsolidating, 0, 0, 0), 0);
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Punch(context(), kConsolidating, 0, 0), 0);
  // From A5 to A3 (original paper) with the output as the original.
  AsOriginal("A3");
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Staple(context(), kOriginal, Paper("A5"), 0, 0), 0);
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Staple(context(), kOriginal, Paper("A4"), 0, 0), 1);

  // Punch: table 1 with A4 coming out, silent unless the output paper is
  // one of the upright output papers.
  Papers("A3", "A4");
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Punch(context(), kOutput, 0, 0),
            OutPaper("OutA4") == Paper("A4") ? 1 : 0);
  Papers("A3", "A5");
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Punch(context(), kOutput, 0, 0), 1)
      << "A5 is no upright paper";
  s().bLayout = 1;
  s().nLayoutMode = 2;
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Punch(context(), kOutput, 0, 0), 0);
  // Staple: from an upright output paper to 8.5 x 13 with layout on.
  s().nLayoutMode = 0;
  Papers("A4", "8half13");
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Staple(context(), kOutput, 0, OutPaper("OutA4"), 0), 0);
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Staple(context(), kOriginal, 0, OutPaper("OutA4"), 0), 1);
}

}  // namespace
