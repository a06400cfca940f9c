// The DDI table, the exports of QUARTENX, the record test and the small
// shared helpers of the rendering core.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/driver_entry.h"
#include "render/core/job_sequence.h"
#include "render/device/render_config.h"
#include "tests/render/core/pdev/pdev_fixture.h"

namespace {

using pdev_test::PdevTest;

// The engine's function numbers in the order the table hands them over.
constexpr ULONG kTableOrder[RDR_DDI_ENTRIES] = {8,  0,  7,  1,  2,  3,  4,  18, 20, 19, 68,
                                                69, 23, 37, 12, 17, 15, 16, 31, 14, 35, 33,
                                                32, 34, 57, 58, 26, 27, 28, 43, 49, 24};

// A null buffer turns the call into a size query, so a caller can learn how many DRVFN entries to
// allocate before asking for the copy.
TEST(DdiTable, null_table_answers_the_entry_count) {
  EXPECT_EQ(QueryFunctionTblPtr(nullptr, 0), 32u);
}

// The buffer is one entry short (31 of 32). Filling it with 0xAB makes an untouched iFunc read
// 0xABABABAB, so checking all 32 entries also rules out a partial copy of the 31 that would have
// fitted.
TEST(DdiTable, short_buffer_answers_bad_driver_level_and_copies_nothing) {
  DRVFN table[RDR_DDI_ENTRIES];
  std::memset(table, 0xAB, sizeof table);
  // Cleared first so that the error code read below can only come from this call.
  SetLastError(0);
  EXPECT_EQ(QueryFunctionTblPtr(table, 31), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
  for (const DRVFN& entry : table) EXPECT_EQ(entry.iFunc, 0xABABABABu);
}

// The buffer has room for 34 entries, yet the answer must be 32: the return value counts what was
// copied, not what would fit. The entry after the last copied one keeps its 0xAB fill and serves
// as the guard.
TEST(DdiTable, copies_the_entries_in_the_engine_order_and_no_more) {
  DRVFN table[RDR_DDI_ENTRIES + 2];
  std::memset(table, 0xAB, sizeof table);
  ASSERT_EQ(QueryFunctionTblPtr(table, RDR_DDI_ENTRIES + 2), 32u);
  for (int i = 0; i < RDR_DDI_ENTRIES; ++i) {
    EXPECT_EQ(table[i].iFunc, kTableOrder[i]) << "entry " << i;
    EXPECT_NE(table[i].pfn, nullptr) << "entry " << i;
  }
  EXPECT_EQ(table[RDR_DDI_ENTRIES].iFunc, 0xABABABABu);
  // The entries point at the driver's own functions.
  EXPECT_EQ(reinterpret_cast<void*>(table[1].pfn), reinterpret_cast<void*>(&DrvEnablePDEV));
  // Slots 1 and 31 hold function numbers 0 and 24 in kTableOrder. Comparing addresses here catches
  // a table whose numbers are right but whose pointers are paired with the wrong numbers.
  EXPECT_EQ(reinterpret_cast<void*>(table[31].pfn), reinterpret_cast<void*>(&DrvEscape));
}

// QUARTENX.DLL answers for exactly its two exports; the DDI entries are
// reached through the table only.
TEST_F(PdevTest, library_exports_only_the_table_query_and_set_child_info) {
  HMODULE library = LoadLibraryW(quarten_test::DriverPath("QUARTENX.DLL").c_str());
  ASSERT_NE(library, nullptr) << GetLastError();
  auto query =
      reinterpret_cast<PFN_QueryFunctionTblPtr>(GetProcAddress(library, "QueryFunctionTblPtr"));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query(nullptr, 0), 32u);
  auto child = reinterpret_cast<ULONG(WINAPI*)(ULONG_PTR)>(GetProcAddress(library, "SetChildInfo"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child(1234), 0u);
  // These functions exist in the driver but must not be found by name. A null result from
  // GetProcAddress is therefore the passing case.
  for (const char* hidden : {"DrvEnablePDEV", "DrvDisablePDEV", "DrvStartDoc", "Rdr_IsValidPdev"}) {
    EXPECT_EQ(GetProcAddress(library, hidden), nullptr) << hidden;
  }
  FreeLibrary(library);
}

// One overwrite applied to a valid record: the low `width` bytes of `value` go to byte `offset`.
// As value is a uint32_t, width must not exceed 4.
struct MarkCase {
  const char* name;
  size_t offset;
  size_t width;
  uint32_t value;
  bool valid;
};

// The parameterized cases register as Cases/RecordMarks, so the plain TEST further down can use
// the suite name RecordMarks without clashing with this fixture.
class RecordMarks : public ::testing::TestWithParam<MarkCase> {};

// Each case starts from a record that passes and then changes one field, so a FALSE answer can be
// traced to that field alone. The intact case writes the first mark over itself and shows that the
// overwrite step does no harm.
TEST_P(RecordMarks, record_test_reads_both_marks_and_the_size) {
  const MarkCase& c = GetParam();
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  pdev->wMark = RDR_PDEV_MARK;
  pdev->dwSize = RDR_PDEV_SIZE;
  pdev->wMark2 = RDR_PDEV_MARK;
  // Copying raw bytes relies on little-endian order: value 0x8941 with width 2 stores 41 89 at the
  // offset, which reads back as the WORD 0x8941. Using offsets instead of member names also pins
  // the record layout.
  std::memcpy(reinterpret_cast<BYTE*>(pdev) + c.offset, &c.value, c.width);
  EXPECT_EQ(Rdr_IsValidPdev(pdev), c.valid ? TRUE : FALSE);
  Rdr_FreePdev(pdev);
}

// The damaged values are near misses: 0x8941 differs from the mark 0x8940 in one bit, 0x4089 is
// the mark with its bytes swapped, and the size is off by one. A loose comparison would let them
// through.
INSTANTIATE_TEST_SUITE_P(Cases, RecordMarks,
                         ::testing::Values(MarkCase{"intact", 0, 2, RDR_PDEV_MARK, true},
                                           MarkCase{"first_mark_damaged", 0, 2, 0x8941, false},
                                           MarkCase{"size_damaged", 4, 4, RDR_PDEV_SIZE - 1, false},
                                           MarkCase{"second_mark_damaged", 42400, 2, 0x4089, false},
                                           MarkCase{"second_mark_missing", 42400, 2, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordMarks, null_record_is_not_valid) {
  EXPECT_EQ(Rdr_IsValidPdev(nullptr), FALSE);
}

// The limit counts the terminator: with 260 as the limit, a 300-character source gives 259
// characters at indexes 0 to 258 and a NUL at 259. Index 260 is the guard and must keep its '#'.
TEST(WideCopies, bounded_copy_keeps_n_minus_one_characters_and_terminates) {
  std::u16string source(300, u'x');
  WCHAR field[RDR_TEXT_CHARS + 1];
  std::fill(std::begin(field), std::end(field), u'#');
  Rdr_WStrCopyN(field, source.c_str(), RDR_TEXT_CHARS);
  EXPECT_EQ(std::u16string(field), std::u16string(259, u'x'));
  EXPECT_EQ(field[RDR_TEXT_CHARS], u'#') << "wrote past the field";
}

// With a limit of 5, "ab" fills indexes 2 to 4 with NULs, while "abcdefgh" stores "abcde" and no
// NUL at all. A caller that needs a string must therefore terminate the field itself. Index 5 is
// the guard in both copies.
TEST(WideCopies, strncpy_pads_with_nuls_and_does_not_terminate_a_full_copy) {
  WCHAR field[6];
  std::fill(std::begin(field), std::end(field), u'#');
  Rdr_WStrNCpy(field, u"ab", 5);
  EXPECT_EQ(field[0], u'a');
  EXPECT_EQ(field[2], 0);
  EXPECT_EQ(field[4], 0);
  EXPECT_EQ(field[5], u'#');
  Rdr_WStrNCpy(field, u"abcdefgh", 5);
  EXPECT_EQ(field[4], u'e');
  EXPECT_EQ(field[5], u'#');
}

// Both positions are byte distances from the start of the record. Other tests add their own
// offsets to 232, so moving the private settings breaks those as well.
TEST(RecordAreas, job_state_and_private_settings_lie_where_the_format_puts_them) {
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(Rdr_GetJobState(pdev) - reinterpret_cast<BYTE*>(pdev), 36900);
  EXPECT_EQ(reinterpret_cast<BYTE*>(Rdr_GetPrivateSettings(&pdev->Settings)) -
                reinterpret_cast<BYTE*>(pdev),
            232);
  Rdr_FreePdev(pdev);
}

// ---- configuration values and option tests ----

class ConfigValues : public PdevTest {
 protected:
  void SetUp() override {
    PdevTest::SetUp();
    config_ = Rdr_GetConfig();
    ASSERT_NE(config_, nullptr);
    // The tests write straight through the pointer from Rdr_GetConfig, so the whole struct is
    // saved here and put back in TearDown. Without that, one test's settings could reach the next.
    saved_ = *config_;
  }
  void TearDown() override {
    *config_ = saved_;
    PdevTest::TearDown();
  }
  Cfg_DeviceConfig* config_ = nullptr;
  Cfg_DeviceConfig saved_{};
};

TEST_F(ConfigValues, indexes_zero_to_eight_name_their_fields_and_others_answer_one) {
  struct Row {
    int index;
    // A pointer to member lets one loop set and clear any of the nine fields.
    int32_t Cfg_DeviceConfig::*field;
  };
  const Row rows[] = {{0, &Cfg_DeviceConfig::BookletPrint},
                      {1, &Cfg_DeviceConfig::ImageShiftPrint},
                      {2, &Cfg_DeviceConfig::FCoverPrint},
                      {3, &Cfg_DeviceConfig::BCoverPrint},
                      {4, &Cfg_DeviceConfig::OHPPrint},
                      {5, &Cfg_DeviceConfig::SeparatePagePrint_Driver},
                      {6, &Cfg_DeviceConfig::AccountTrackSetting},
                      {7, &Cfg_DeviceConfig::MultiDepartmentMng},
                      {8, &Cfg_DeviceConfig::SeparatePagePrint}};
  for (const Row& row : rows) {
    for (const Row& other : rows) config_->*other.field = 0;
    // Each field gets its own value, so a swapped index shows up. For row 3, BCoverPrint becomes
    // 43, and only index 3 may read 43 while the other eight read 0.
    config_->*row.field = 40 + row.index;
    for (const Row& other : rows) {
      EXPECT_EQ(Rdr_GetConfigValue(other.index), other.index == row.index ? 40 + row.index : 0)
          << "set " << row.index << ", read " << other.index;
    }
  }
  // 9 and -1 lie just outside the valid range on either side. The answer there is 1, not 0, so an
  // unknown index reads as a setting that is switched on.
  EXPECT_EQ(Rdr_GetConfigValue(9), 1);
  EXPECT_EQ(Rdr_GetConfigValue(-1), 1);
}

// Each option is tried three ways: chosen and allowed gives 1, not chosen but allowed gives 0,
// chosen but not allowed gives 0. Booklet appears twice because nDuplex 3 and 4 both select it.
TEST_F(ConfigValues, option_tests_need_both_the_setting_and_the_model) {
  auto devmode = pdev_test::MakeDevMode();
  OEMDEV& o = devmode->oemPrivate;
  struct Case {
    const char* name;
    int (*test)(const OEMDEV*);
    void (*set)(OEMDEV&);
    int32_t Cfg_DeviceConfig::*allowed;
  };
  const Case cases[] = {
      {"booklet", Rdr_IsBookletMode, [](OEMDEV& d) { d.nDuplex = 3; },
       &Cfg_DeviceConfig::BookletPrint},
      {"booklet_4", Rdr_IsBookletMode, [](OEMDEV& d) { d.nDuplex = 4; },
       &Cfg_DeviceConfig::BookletPrint},
      {"ohp", Rdr_IsOhpInterleave,
       [](OEMDEV& d) {
         d.bOHP = 1;
         d.nOHPMode = 1;
       },
       &Cfg_DeviceConfig::OHPPrint},
      {"front_cover", Rdr_IsFrontCover, [](OEMDEV& d) { d.bFrontCover = 1; },
       &Cfg_DeviceConfig::FCoverPrint},
      {"back_cover", Rdr_IsBackCover, [](OEMDEV& d) { d.bBackCover = 1; },
       &Cfg_DeviceConfig::BCoverPrint},
      {"image_shift", Rdr_IsImageShift, [](OEMDEV& d) { d.bImgShift = 1; },
       &Cfg_DeviceConfig::ImageShiftPrint},
  };
  for (const Case& c : cases) {
    OEMDEV plain = o;
    plain.nDuplex = 1;
    // bOHP is cleared here but nOHPMode is not, so the plain copy must answer 0 whatever mode
    // MakeDevMode left in it.
    plain.bOHP = plain.bFrontCover = plain.bBackCover = plain.bImgShift = 0;
    OEMDEV set = plain;
    c.set(set);
    config_->*c.allowed = 1;
    EXPECT_EQ(c.test(&set), 1) << c.name;
    EXPECT_EQ(c.test(&plain), 0) << c.name;
    config_->*c.allowed = 0;
    EXPECT_EQ(c.test(&set), 0) << c.name << " without the model's permission";
  }
}

TEST_F(ConfigValues, sheet_layout_is_nup_except_posters_or_booklet) {
  auto devmode = pdev_test::MakeDevMode();
  OEMDEV& o = devmode->oemPrivate;
  // Booklet is ruled out by both the model and nDuplex, so the loop below sees the effect of bNup
  // and nNup alone.
  config_->BookletPrint = 0;
  o.nDuplex = 1;
  struct Case {
    BYTE bNup;
    BYTE nNup;
    int expected;
  };
  for (const Case& c :
       {Case{0, 2, 0}, Case{1, 1, 1}, Case{1, 5, 1}, Case{1, 7, 0}, Case{1, 8, 0}, Case{1, 9, 0}}) {
    o.bNup = c.bNup;
    o.nNup = c.nNup;
    EXPECT_EQ(Rdr_IsSheetLayout(&o), c.expected) << int(c.bNup) << "/" << int(c.nNup);
  }
  // bNup is 0 here, which answered 0 in the loop, so only the booklet setting can produce the 1.
  o.bNup = 0;
  o.nDuplex = 3;
  config_->BookletPrint = 1;
  EXPECT_EQ(Rdr_IsSheetLayout(&o), 1);
}

TEST_F(ConfigValues, driver_turns_pages_only_when_the_model_says_so) {
  config_->Rotate180 = 1;
  EXPECT_EQ(Rdr_IsDriverRotate180(1), 1);
  EXPECT_EQ(Rdr_IsDriverRotate180(0), 0);
  // 2 is non-zero and still answers 0, so the value must be compared with 1 and not merely tested
  // for being set.
  config_->Rotate180 = 2;
  EXPECT_EQ(Rdr_IsDriverRotate180(1), 0);
}

// The field is set by name and read back at byte 38124, which checks the clearing and the field's
// place in the record together.
TEST(JobHooks, job_header_clears_the_page_copy_override) {
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  pdev->wPageCopyOverride = 9;
  Rdr_WriteJobHeader(pdev);
  EXPECT_EQ(pdev_test::At<WORD>(pdev, 38124), 0);
  Rdr_FreePdev(pdev);
}

}  // namespace
