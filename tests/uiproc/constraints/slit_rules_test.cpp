// The slit length rules: which paper groups each applies to, what it
// measures (the short side, or what the two slit positions leave of it) and
// where its limit lies.
#include <gtest/gtest.h>

#include <cstring>

#include "common/paper_lookup.h"
#include "tests/uiproc/constraints/predicate_fixture.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/slit_rules.h"

namespace {

using quarten_test::PredicateTest;

typedef int (*SlitPredicate)(const void*);

struct NamedPredicate {
  const char* name;
  SlitPredicate test;
};

const NamedPredicate kAll[] = {
    {"RemainShort", Cst_IsSlitRemainShort},
    {"PaperShort", Cst_IsSlitPaperShort},
    {"OffPaperShort", Cst_IsSlitOffPaperShort},
    {"FoldRemainShort", Cst_IsSlitFoldRemainShort},
    {"OffFoldRemainShort", Cst_IsSlitOffFoldRemainShort},
    {"FoldRemainLong", Cst_IsSlitFoldRemainLong},
    {"OffFoldRemainLong", Cst_IsSlitOffFoldRemainLong},
    {"BindRemainShort", Cst_IsSlitBindRemainShort},
    {"NoBindRemainShort", Cst_IsSlitNoBindRemainShort},
    {"BindRemainLong", Cst_IsSlitBindRemainLong},
    {"NoBindRemainLong", Cst_IsSlitNoBindRemainLong},
    {"CenterStapleSlitShort", Cst_IsCenterStapleSlitShort},
    {"CenterStapleSlitLong", Cst_IsCenterStapleSlitLong},
    {"OffsetSlitRemainShort", Cst_IsOffsetSlitRemainShort},
    {"SlitOffOffsetRemainShort", Cst_IsSlitOffOffsetRemainShort},
};

class SlitTest : public PredicateTest {
 protected:
  void SetUp() override {
    PredicateTest::SetUp();
    config_->Slit = 1;
    config_->SetCenterStaple = 1;
  }

  // The id of a model paper or output paper by keyword; -1 when the model
  // has none.
  int PaperId(const char* keyword) {
    for (int id = 0; id < 1024; ++id) {
      const char* name = Cfg_GetPaperSizeName(config_, id);
      if (name && std::strcmp(name, keyword) == 0) return id;
    }
    return -1;
  }
  int OutPaperId(const char* keyword) {
    for (int id = 0; id < 1024; ++id) {
      const char* name = Cfg_GetOutPaperSizeName(config_, id);
      if (name && std::strcmp(name, keyword) == 0) return id;
    }
    return -1;
  }

  // A document paper and an output paper whose short side is `side`,
  // slit positions top and bottom.
  void SetPaper(int document, int output, LONG side, LONG top = 0, LONG bottom = 0) {
    OEMDEV& s = Settings();
    s.nPaperSize = static_cast<SHORT>(document);
    s.nOutPaperSize = static_cast<SHORT>(output);
    s.sizOutPaper.cx = static_cast<SHORT>(side);
    s.sizOutPaper.cy = static_cast<SHORT>(side + 1000);
    s.nTopSlitPostionMM = static_cast<SHORT>(top);
    s.nBottomSlitPostionMM = static_cast<SHORT>(bottom);
  }
};

TEST_F(SlitTest, nothing_breaks_a_limit_without_the_model_switch) {
  const int a4 = PaperId("A4");
  ASSERT_GE(a4, 0);
  OEMDEV& s = Settings();
  s.bCenterStapleFold = 1;
  s.nCenterStapleCount = 1;
  s.bJobOffset = 1;
  for (LONG side : {100, 5000}) {
    SetPaper(a4, CST_OUT_PAPER_AS_DOCUMENT, side, 300, 300);
    for (BYTE perfect : {0, 1})
      for (LONG slit : {0, 1}) {
        s.bPerfectBinding = perfect;
        s.bSlit = slit;
        config_->Slit = 0;
        for (const NamedPredicate& p : kAll) EXPECT_EQ(p.test(Context()), 0) << p.name;
      }
  }
  // With the switch on the same settings break some limit.
  config_->Slit = 1;
  s.bSlit = 1;
  SetPaper(a4, CST_OUT_PAPER_AS_DOCUMENT, 100, 300, 300);
  EXPECT_EQ(Cst_IsSlitRemainShort(Context()), 1);
}

TEST_F(SlitTest, limits_hold_on_their_own_value) {
  const int a4 = PaperId("A4");
  const int a3 = PaperId("A3");
  ASSERT_GE(a4, 0);
  ASSERT_GE(a3, 0);
  OEMDEV& s = Settings();
  struct Case {
    const char* name;
    SlitPredicate test;
    LONG slit;
    int paper;
    void (*further)(OEMDEV&);
    LONG limit;
    bool above;
  };
  auto none = [](OEMDEV&) {};
  auto fold = [](OEMDEV& o) {
    o.bCenterStapleFold = 1;
    o.nCenterStapleCount = 1;
  };
  auto bind = [](OEMDEV& o) { o.bPerfectBinding = 1; };
  auto offset = [](OEMDEV& o) { o.bJobOffset = 1; };
  const Case cases[] = {
      {"RemainShort", Cst_IsSlitRemainShort, 1, a4, none, 1200, false},
      {"PaperShort", Cst_IsSlitPaperShort, 1, a4, none, 1300, false},
      {"OffPaperShort", Cst_IsSlitOffPaperShort, 0, a4, none, 1300, false},
      {"FoldRemainShort", Cst_IsSlitFoldRemainShort, 1, a3, fold, 2790, false},
      {"OffFoldRemainShort", Cst_IsSlitOffFoldRemainShort, 0, a3, fold, 2790, false},
      {"FoldRemainLong", Cst_IsSlitFoldRemainLong, 1, a3, fold, 2970, true},
      {"OffFoldRemainLong", Cst_IsSlitOffFoldRemainLong, 0, a3, fold, 2970, true},
      {"BindRemainShort", Cst_IsSlitBindRemainShort, 1, a4, bind, 1390, false},
      {"NoBindRemainShort", Cst_IsSlitNoBindRemainShort, 1, a4, none, 1390, false},
      {"BindRemainLong", Cst_IsSlitBindRemainLong, 1, a4, bind, 3070, true},
      {"NoBindRemainLong", Cst_IsSlitNoBindRemainLong, 1, a4, none, 3070, true},
      {"CenterStapleSlitShort", Cst_IsCenterStapleSlitShort, 1, a3, fold, 2790, false},
      {"CenterStapleSlitLong", Cst_IsCenterStapleSlitLong, 1, a3, fold, 2970, true},
      {"OffsetSlitRemainShort", Cst_IsOffsetSlitRemainShort, 1, a4, offset, 1480, false},
      {"SlitOffOffsetRemainShort", Cst_IsSlitOffOffsetRemainShort, 0, a4, offset, 1480, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&s, 0, sizeof s);
    s.bSlit = c.slit;
    c.further(s);
    const bool remain = c.test != Cst_IsSlitPaperShort && c.test != Cst_IsSlitOffPaperShort;
    // Positions of 100 and 200: what remains is the side less 300.
    const LONG cut = remain ? 300 : 0;
    const LONG beyond = c.above ? 1 : -1;
    SetPaper(c.paper, CST_OUT_PAPER_AS_DOCUMENT, c.limit + cut, 100, 200);
    EXPECT_EQ(c.test(Context()), 0) << "on the limit";
    SetPaper(c.paper, CST_OUT_PAPER_AS_DOCUMENT, c.limit + cut + beyond, 100, 200);
    EXPECT_EQ(c.test(Context()), 1) << "beyond the limit";
    SetPaper(c.paper, CST_OUT_PAPER_AS_DOCUMENT, c.limit + cut - beyond, 100, 200);
    EXPECT_EQ(c.test(Context()), 0) << "inside the limit";
    // The other slit state never answers.
    s.bSlit = !c.slit;
    SetPaper(c.paper, CST_OUT_PAPER_AS_DOCUMENT, c.limit + cut + beyond, 100, 200);
    EXPECT_EQ(c.test(Context()), 0) << "other slit state";
  }
}

TEST_F(SlitTest, paper_short_ignores_the_positions_remain_short_takes_them_off) {
  const int a4 = PaperId("A4");
  Settings().bSlit = 1;
  SetPaper(a4, CST_OUT_PAPER_AS_DOCUMENT, 1350, 100, 100);
  EXPECT_EQ(Cst_IsSlitPaperShort(Context()), 0);
  EXPECT_EQ(Cst_IsSlitRemainShort(Context()), 1);
}

TEST_F(SlitTest, groups_by_document_or_output_keyword) {
  const int a5 = PaperId("A5");
  const int a4 = PaperId("A4");
  const int a3 = PaperId("A3");
  const int sra3 = PaperId("SRA3");
  const int b5iso = PaperId("B5_ISO");
  const int outA5 = OutPaperId("OUTA5");
  const int outA3 = OutPaperId("OUTA3");
  ASSERT_GE(a5, 0);
  ASSERT_GE(a4, 0);
  ASSERT_GE(a3, 0);
  OEMDEV& s = Settings();
  s.bSlit = 1;
  // A small document paper never breaks the 1200 and 1300 limits.
  SetPaper(a5, CST_OUT_PAPER_AS_DOCUMENT, 500);
  EXPECT_EQ(Cst_IsSlitRemainShort(Context()), 0);
  EXPECT_EQ(Cst_IsSlitPaperShort(Context()), 0);
  if (outA5 >= 0) {
    // A small output paper keeps an A4 document out of them too.
    SetPaper(a4, outA5, 500);
    EXPECT_EQ(Cst_IsSlitPaperShort(Context()), 0);
  }
  SetPaper(a4, CST_OUT_PAPER_AS_DOCUMENT, 500);
  EXPECT_EQ(Cst_IsSlitPaperShort(Context()), 1);

  // The fold rules hold only for the large group: an A3 document, or an
  // A4 document printed on A3.
  s.bCenterStapleFold = 1;
  s.nCenterStapleCount = 1;
  SetPaper(a4, CST_OUT_PAPER_AS_DOCUMENT, 2000);
  EXPECT_EQ(Cst_IsSlitFoldRemainShort(Context()), 0);
  SetPaper(a3, CST_OUT_PAPER_AS_DOCUMENT, 2000);
  EXPECT_EQ(Cst_IsSlitFoldRemainShort(Context()), 1);
  if (outA3 >= 0) {
    SetPaper(a4, outA3, 2000);
    EXPECT_EQ(Cst_IsSlitFoldRemainShort(Context()), 1);
  }
  s.nCenterStapleCount = 2;
  EXPECT_EQ(Cst_IsSlitFoldRemainShort(Context()), 0);
  // The centre-staple variants do not look at the count, but need the
  // model's switch.
  EXPECT_EQ(Cst_IsCenterStapleSlitShort(Context()), 1);
  config_->SetCenterStaple = 0;
  EXPECT_EQ(Cst_IsCenterStapleSlitShort(Context()), 0);

  // SRA3 never breaks the 3070 limit.
  if (sra3 >= 0) {
    SetPaper(sra3, CST_OUT_PAPER_AS_DOCUMENT, 3200);
    EXPECT_EQ(Cst_IsSlitNoBindRemainLong(Context()), 0);
    SetPaper(a3, CST_OUT_PAPER_AS_DOCUMENT, 3200);
    EXPECT_EQ(Cst_IsSlitNoBindRemainLong(Context()), 1);
  }
  // B5 ISO leaves the perfect-binding limit, not the plain one.
  if (b5iso >= 0) {
    SetPaper(b5iso, CST_OUT_PAPER_AS_DOCUMENT, 1300);
    EXPECT_EQ(Cst_IsSlitNoBindRemainShort(Context()), 1);
    s.bPerfectBinding = 1;
    EXPECT_EQ(Cst_IsSlitBindRemainShort(Context()), 0);
  }
}

TEST_F(SlitTest, short_side_of_user_sizes) {
  const int a4 = PaperId("A4");
  OEMDEV& s = Settings();
  s.bSlit = 1;
  // The user output size: its smaller side, whatever sizOutPaper says.
  SetPaper(a4, CST_OUT_PAPER_USER, 5000);
  s.sizOutUserDefPaperMM = {2000, 1250};
  EXPECT_EQ(Cst_IsSlitPaperShort(Context()), 1);
  s.sizOutUserDefPaperMM = {2000, 1300};
  EXPECT_EQ(Cst_IsSlitPaperShort(Context()), 0);
  // A user document printed as it is.
  SetPaper(CST_PAPER_USER, CST_OUT_PAPER_AS_DOCUMENT, 5000);
  s.sizInUserDefPaperMM = {1299, 4000};
  EXPECT_EQ(Cst_IsSlitPaperShort(Context()), 1);
}

}  // namespace
