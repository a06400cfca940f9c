// The model's entry paper stop rule, the post-inserter tray test, the bound
// of the cover trays and the perfect-binding cover tray check.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "ddproc/entry_paper_checks.h"
#include "tools/sheet_session/sheet_session.h"

namespace {

struct StopCase {
  int weight, tray, control, kind, perfectBinding, variant;
  int result, message;  // message -1: left unwritten
};

TEST(EntryPaperStop, answers_the_rule_and_its_message_per_control_and_kind) {
  const StopCase cases[] = {
      // Post-inserter trays stop every paper control; the per-page setting
      // has a message of its own for them.
      {300, 1003, 3014, 1, 0, 0, 1, 628},
      {300, 1003, 1610, 1, 0, 0, 1, 699},
      {300, 1003, 3020, 2, 0, 0, 1, 640},
      {300, 1003, 1610, 3, 0, 0, 1, 643},
      {300, 1003, 3023, 3, 0, 0, 1, -1},
      {300, 1005, 1610, 4, 0, 0, 1, -1},
      {300, 1006, 3014, 1, 0, 0, 0, -1},
      // Weight 267 stops unless it comes from tray 260 or 263.
      {267, 257, 1610, 1, 0, 0, 1, 628},
      {267, 260, 3020, 1, 0, 0, 0, -1},
      {267, 263, 3023, 1, 0, 0, 0, -1},
      {266, 257, 3014, 1, 0, 0, 0, -1},
      // The perfect-binding cover: trays 21 to 25 and 31, weights 261 to 264.
      {265, 30, 3017, 1, 0, 2, 1, 705},
      {265, 31, 3017, 1, 0, 2, 0, -1},
      {262, 30, 3017, 1, 0, 2, 0, -1},
      {265, 30, 3017, 1, 0, 11, 1, 698},
      {265, 30, 3017, 3, 0, 2, 1, -1},
      // Perfect binding on: only weights 260 and 261 may be fed.
      {262, 257, 3014, 1, 1, 4, 1, 728},
      {262, 257, 3014, 1, 1, 12, 1, 702},
      {262, 257, 3014, 2, 1, 4, 1, -1},
      {262, 257, 1610, 3, 1, 0, 1, 643},
      {262, 257, 1610, 4, 1, 0, 1, 640},
      {261, 257, 3014, 1, 1, 4, 0, -1},
      {262, 257, 3020, 1, 1, 4, 0, -1},
      {262, 257, 3014, 1, 0x100, 4, 0, -1},  // only the low byte counts
      // Weight 0 and other controls never stop.
      {0, 1003, 3014, 1, 1, 0, 0, -1},
      {0x10000, 1003, 3014, 1, 0, 0, 0, -1},  // compared as 16 bits
      {300, 1003, 1611, 1, 0, 0, 0, -1},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "weight " << c.weight << " tray " << c.tray << " control "
                                    << c.control << " kind " << c.kind << " variant " << c.variant);
    int32_t message = -1;
    EXPECT_EQ(DDProc_CheckStopEntryPaper(c.weight, c.tray, c.control, c.kind, &message,
                                         c.perfectBinding, c.variant),
              c.result);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(DDProc_CheckStopEntryPaper(c.weight, c.tray, c.control, c.kind, nullptr,
                                         c.perfectBinding, c.variant),
              c.result)
        << "no message wanted";
  }
}

TEST(EntryPaperStop, variants_select_a_row_of_the_base_message_column) {
  EXPECT_EQ(DDProc_MessageForVariant(698, 0), 698);
  EXPECT_EQ(DDProc_MessageForVariant(714, 10), 724);
  EXPECT_EQ(DDProc_MessageForVariant(702, 4), 728);
  EXPECT_EQ(DDProc_MessageForVariant(702, 11), 702);
  EXPECT_EQ(DDProc_MessageForVariant(640, 3), 640) << "no column of its own";
}

TEST(EntryPaperStop, inserter_trays_are_1001_to_1005_in_the_low_16_bits) {
  for (int tray : {1001, 1005, 0x103E9}) EXPECT_EQ(DDProc_CheckPPSSettingChangeCBTray(tray), 1);
  for (int tray : {1000, 1006, 257, 0}) EXPECT_EQ(DDProc_CheckPPSSettingChangeCBTray(tray), 0);
}

// A device option list of one option with values.
struct OptionList {
  std::vector<Cfg_TextRow> values;
  std::vector<Cfg_DeviceOptionRow> rows;
  OptionList(const char* option, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      Cfg_TextRow v = {};
      std::strcpy(v.Head.Keyword, name);
      v.Head.Value = static_cast<int32_t>(values.size());
      values.push_back(v);
    }
    values.push_back(Cfg_TextRow{});
    rows.resize(3);
    std::strcpy(rows[0].Keyword, "OpMemory");
    std::strcpy(rows[1].Keyword, option);
    rows[0].Values = rows[1].Values = values.data();
  }
};

TEST(CoverTrayBound, follows_the_chosen_paper_feed_unit) {
  OptionList list("opintrayunit", {"DisOpInTrayUnit", "OpInTrayUnit1", "OpInTrayUnit2",
                                   "OpInTrayUnit3", "OpInTrayUnit4", "OpInTrayUnit5"});
  const int32_t expected[] = {3, 6, 6, 21, 21, 0, 0};
  for (DWORD chosen = 0; chosen < 7; ++chosen) {
    const DWORD selections[2] = {0, chosen};
    EXPECT_EQ(DDProc_lGetMaxCheckValue(list.rows.data(), selections), expected[chosen])
        << "value " << chosen;
  }
  OptionList other("OpInTray3", {"DisOpInTrayUnit"});
  const DWORD selections[2] = {0, 0};
  EXPECT_EQ(DDProc_lGetMaxCheckValue(other.rows.data(), selections), 0) << "no such option";
  EXPECT_EQ(DDProc_lGetMaxCheckValue(nullptr, selections), 0);
}

class CoverTray : public testing::Test {
 protected:
  void SetUp() override {
    settings().bPerfectBinding = 1;
    settings().nDefaultSource = 258;
    for (int i = 0; i < OEMDEV_TRAY_PAPER_TYPES; ++i) Paper(i + 1, 300, 1, 400);
  }
  OEMDEV& settings() { return sheet_.settings(); }
  // The paper of tray (1-based).
  void Paper(int tray, int weight, int punched, int type) {
    OemDev_PaperTypeInfo& p = settings().PTInfoEach[tray - 1];
    p.nPaperWeight = static_cast<SHORT>(weight);
    p.nPaperPrePunched = static_cast<BYTE>(punched);
    p.nPaperType2 = static_cast<SHORT>(type);
  }
  void Suitable(int tray) { Paper(tray, 257, 0, 256); }

  struct Answer {
    int result;
    int32_t slots[8];
    int32_t found;
  };
  Answer Ask(int tray, int kind, int control, int trayCount = 6,
             const Pop_PerPageList* list = nullptr) {
    Answer a = {};
    for (int32_t& s : a.slots) s = -7;
    a.found = -7;
    int32_t* s = a.slots;
    a.result =
        DDProc_CheckStopPBCoverTray(sheet_.context(), list, tray, kind, control, &s[0], &s[1],
                                    &s[2], &s[3], &s[4], &s[5], &s[6], &s[7], trayCount, &a.found);
    return a;
  }

  quarten_test::SheetSession sheet_;
};

TEST_F(CoverTray, perfect_binding_off_never_stops) {
  settings().bPerfectBinding = 0;
  EXPECT_EQ(Ask(2, 1, 1086).result, 0);
  EXPECT_EQ(Ask(2, 1, 2311).result, 0);
}

TEST_F(CoverTray, a_suitable_cover_tray_or_one_outside_1_to_8_passes) {
  Suitable(2);
  Answer a = Ask(2, 1, 1086);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.found, -7) << "nothing written";
  EXPECT_EQ(Ask(9, 1, 1086).result, 0);
  EXPECT_EQ(Ask(0, 1, 1094).result, 0);
  EXPECT_EQ(Ask(3, 1, 1000).result, 0) << "another control";
}

TEST_F(CoverTray, a_failing_tray_names_the_failed_tests_and_the_first_suitable_tray) {
  Suitable(1);
  Paper(3, 257, 1, 256);  // pre-punched only
  Answer a = Ask(3, 2, 1094);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.found, 1);
  EXPECT_EQ(a.slots[1], 608) << "the message of tray 1";
  EXPECT_EQ(a.slots[0], -7);
  EXPECT_EQ(a.slots[4], -7) << "a tray suits: no all-trays message";

  Paper(1, 300, 0, 256);
  Suitable(2);
  a = Ask(3, 2, 1094);
  EXPECT_EQ(a.found, 2);
  EXPECT_EQ(a.slots[1], 654);

  // The first style: the messages of the tests, the weight's by the
  // document's weight unit.
  settings().byDocWeightUnit = 3;
  Paper(3, 300, 1, 500);
  a = Ask(3, 1, 1086);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(std::vector<int32_t>(a.slots, a.slots + 4), (std::vector<int32_t>{706, 737, -7, 816}));
  a = Ask(3, 6, 1086);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.slots[0], -7) << "the verdict alone";
}

TEST_F(CoverTray, no_suitable_tray_gives_31_and_the_all_trays_messages) {
  Paper(1, 300, 0, 256);  // weight
  Paper(2, 257, 1, 256);  // pre-punched
  Paper(3, 257, 0, 263);  // paper type
  Paper(4, 261, 0, 324);  // suits but is fed by a per-page row
  Paper(5, 264, 0, 262);  // suits but the document's tray is tray 5
  settings().nDefaultSource = 261;
  settings().CoverMFP.bUsePerPageSet = 1;
  std::vector<Pop_PerPageRow> rows(2);
  rows[0].nPaperSource = 260;
  rows[1].nPaperSource = 0x7fff;
  Pop_PerPageList list = {};
  list.Head.nRowCount = 2;
  list.pRows = rows.data();

  Answer a = Ask(1, 6, 2311, 6, &list);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.found, 31);
  a = Ask(1, 1, 2311, 6, &list);
  EXPECT_EQ(std::vector<int32_t>(a.slots, a.slots + 8),
            (std::vector<int32_t>{698, 737, 791, 816, 698, 737, 791, 816}));
  a = Ask(1, 2, 2311, 6, &list);
  EXPECT_EQ(a.result, 0) << "second style: a cover tray in 1 to 8 is taken";
  a = Ask(10, 2, 2311, 6, &list);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(std::vector<int32_t>(a.slots, a.slots + 8),
            (std::vector<int32_t>{-7, -7, -7, -7, 661, 661, 661, 661}))
      << "tray 31 has no message of its own";
  settings().nCoverMode = 1;
  a = Ask(10, 2, 2311, 6, &list);
  EXPECT_EQ(a.result, 0);

  // Without the per-page setting in use, tray 4 suits.
  settings().nCoverMode = 0;
  settings().CoverMFP.bUsePerPageSet = 0;
  a = Ask(1, 6, 2311, 6, &list);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.found, -7);
}

TEST_F(CoverTray, the_search_stays_below_the_bound_and_inside_the_paper_records) {
  Suitable(3);
  EXPECT_EQ(Ask(1, 6, 2311, 3).found, 31) << "trays 1 and 2 only";
  EXPECT_EQ(Ask(1, 6, 2311, 0).found, 31);
  EXPECT_EQ(Ask(1, 6, 2311, 4).result, 0);
  // Trays past the paper records have no paper of their own and never
  // suit; what follows the records is not read as paper.
  Paper(3, 300, 0, 256);
  Suitable(11);
  EXPECT_EQ(Ask(1, 6, 2311, 21).result, 0);
  Paper(11, 300, 0, 256);
  // Bytes after the records that would read as a suitable paper.
  OemDev_PaperTypeInfo lookalike = {};
  lookalike.nPaperWeight = 257;
  lookalike.nPaperType2 = 256;
  BYTE* after = reinterpret_cast<BYTE*>(&settings()) + offsetof(OEMDEV, PTInfoEach) +
                OEMDEV_TRAY_PAPER_TYPES * sizeof(OemDev_PaperTypeInfo);
  std::memcpy(after, &lookalike, sizeof lookalike);
  EXPECT_EQ(Ask(1, 6, 2311, 21).found, 31);
}

}  // namespace
