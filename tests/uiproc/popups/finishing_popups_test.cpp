// The Finish page's finishing popups (perfect binding, ring binding, centre
// staple, crease, slit), each opened by its button in a real sheet on the
// shipped model with the finisher's features switched on, worked as a user
// would: values typed in and out of range, units switched, OK staying open
// on what it cannot store, and Cancel putting back every setting. The
// crease ranges and the slit's width rules are checked as tables. The last
// case prints the main job with the choices made in the popups and reads
// the PJL header. Pictures are kept when QUARTEN_KEEP_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/device_config_record.h"
#include "common/devmode_records.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/paper_lookup.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/finishing_popups.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace finishing_popups_test {

// Buttons and boxes of the Finish page.
constexpr int kCenterStapleSettings = 3501;
constexpr int kSlitSettings = 3506;
constexpr int kCreaseSettings = 3511;
constexpr int kRingBindingSettings = 3480;
constexpr int kPerfectBindingSettings = 2305;

class FinishingPopupTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    // The finisher of a model that has every finishing option.
    config_->SetCenterStaple = 1;
    config_->Slit = 1;
    config_->RingBinding = 1;
    config_->PerfectBinding = 1;
    config_->Crease = 1;
    // The lists' texts, as the library's start-up loads them (its state
    // first: made on first use, it starts from empty texts).
    Ui_StartupStateOf();
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    for (const char* list :
         {"PBCoverMode", "PBCoverCreaseSide", "CenterStapleCount", "Slit_cb", "Crease_cb"})
      Kpd_RelabelOptionRows(file, list, Cfg_GetBuiltinRows(list), sizeof(Cfg_TextRow));
    Kpd_CloseFile(file);
    for (const auto& [slot, text] : std::vector<std::pair<int, std::u16string>>{
             {57, u"Spine width from %d to %d mm."},
             {455, u"Enter a value from %d to %d."},
             {456, u"Top and bottom differ by more than 10 mm."},
             {457, u"Top and bottom differ by more than 0.393 inch."},
             {458, u"Top slit mm."},
             {464, u"Slit less: at least %s mm."},
             {466, u"Slit more: at most %s mm."},
             {467, u"Slit more: at most %s inch."},
             {468, u"Position 1: %s."},
             {469, u"Position 2: %s."}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    Settings().nOrientation = 1;
    Settings().nDuplex = 2;
  }

  HWND OpenFinish() {
    HWND shown = OpenInFront(202, Prc_DocFinishingProc_T2);
    LoadModelTexts({"Dlg_PerfectBinding", "Dlg_RingBinding", "Dlg_SetCenterStaple",
                    "Dlg_CreaseSetting", "Dlg_SlitSetting"});
    return shown;
  }
  // Clicks a button of the page; act runs inside the popup it opens.
  void RunButton(int id, std::function<void(HWND)> act) {
    ASSERT_TRUE(IsWindowEnabled(Control(id))) << id;
    RunPopup(Control(id), std::move(act));
    ASSERT_EQ(popups_.size(), 1u) << id;
  }
  static void Type(HWND popup, int id, const char16_t* text) {
    SetDlgItemTextW(popup, id, u"");
    Plat_UserType(GetDlgItem(popup, id), text);
  }
  static void Click(HWND popup, int id) {
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, id))) << id;
  }
  static int32_t ItemValue(HWND popup, int list, int index) {
    const auto* row = reinterpret_cast<const BYTE*>(
        SendDlgItemMessageW(popup, list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    int32_t value = 0;
    std::memcpy(&value, row + offsetof(Cfg_OptionRow, Value), sizeof value);
    return value;
  }
  static bool Pick(HWND popup, int list, int32_t value) {
    const auto count = static_cast<int>(SendDlgItemMessageW(popup, list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (ItemValue(popup, list, i) == value) return Plat_UserSelect(GetDlgItem(popup, list), i);
    return false;
  }
  static std::vector<std::u16string> Texts(HWND popup, int list) {
    std::vector<std::u16string> texts;
    const auto count = static_cast<int>(SendDlgItemMessageW(popup, list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(popup, list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
      texts.emplace_back(text);
    }
    return texts;
  }
  static bool Same(const OEMDEV& a, const OEMDEV& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

// ---- Ring Binding Setting ----

TEST_F(FinishingPopupTest, ring_binding_faces_follow_the_radios_and_cancel_restores_them) {
  Settings().bRingBinding = 1;
  Settings().bRB_FrontFace = 0;
  Settings().bRB_BackFace = 2;  // no radio of its own
  ASSERT_NE(OpenFinish(), nullptr);
  const OEMDEV before = Settings();
  RunButton(kRingBindingSettings, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 232);
    EXPECT_TRUE(Checked(popup, 3483));
    EXPECT_FALSE(Checked(popup, 3484));
    // A stored value without a radio leaves both clear.
    EXPECT_FALSE(Checked(popup, 3487));
    EXPECT_FALSE(Checked(popup, 3488));
    EXPECT_EQ(Text(popup, 3486), u"Back Cover");
    EXPECT_TRUE(Picture(popup, "ring-binding"));
    Click(popup, 3484);
    Click(popup, 3487);
    EXPECT_EQ(Settings().bRB_FrontFace, 1);
    EXPECT_EQ(Settings().bRB_BackFace, 1);
    Click(popup, 3488);
    EXPECT_EQ(Settings().bRB_BackFace, 0);
    Click(popup, IDCANCEL);
  });
  EXPECT_TRUE(Same(Settings(), before));
  // OK with the back cover's radios clear keeps the stored value.
  RunButton(kRingBindingSettings, [&](HWND popup) {
    Click(popup, 3484);
    Click(popup, IDOK);
  });
  EXPECT_EQ(Settings().bRB_FrontFace, 1);
  EXPECT_EQ(Settings().bRB_BackFace, 2);
}

// The back cover's radios reach the checks crosswise: a click on the
// outside radio (3488) is checked as a change of the back cover's row
// (3487), so a rule that forbids the outside face refuses it with its
// message; the front cover's radios pass their own ids.
TEST_F(FinishingPopupTest, ring_binding_back_cover_clicks_reach_the_rules_crosswise) {
  struct Case {
    const char16_t* feature;
    const char16_t* forbidden;
    BYTE front, back;  // before
    int click;
    int boxes;
    BYTE frontAfter, backAfter;
    int checked;  // the radio checked afterwards
  };
  const Case cases[] = {
      // 3488 passes 3487: the back cover's row sees the outside face.
      {u"RB_BackFace", u"RB_BackFaceOFF", 0, 1, 3488, 1, 0, 1, 3487},
      // 3487 passes 3488, which no row has: nothing is refused.
      {u"RB_BackFace", u"RB_BackFaceON", 0, 0, 3487, 0, 0, 1, 3487},
      // The front cover's inside radio (3484) is its row.
      {u"RB_FrontFace", u"RB_FrontFaceON", 0, 0, 3484, 1, 0, 0, 3483},
  };
  Settings().bRingBinding = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    quarten_test::Rule rule = quarten_test::MakeRule(CST_KIND_FORBIDDEN, c.feature, c.forbidden);
    rule.conditions = {{u"Orientation", u"Portrait"}};
    rule.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
    ASSERT_EQ(LoadRules({rule}), 1);
    Settings().bRB_FrontFace = c.front;
    Settings().bRB_BackFace = c.back;
    RunButton(kRingBindingSettings, [&](HWND popup) {
      Plat_ClearMessageBoxes();
      Click(popup, c.click);
      EXPECT_EQ(Plat_GetMessageBoxCount(), c.boxes);
      EXPECT_EQ(Settings().bRB_FrontFace, c.frontAfter);
      EXPECT_EQ(Settings().bRB_BackFace, c.backAfter);
      EXPECT_TRUE(Checked(popup, c.checked));
      Click(popup, IDCANCEL);
    });
  }
}

// ---- Center Staple Settings ----

TEST_F(FinishingPopupTest, centre_staple_intensity_outside_its_range_is_not_stored) {
  Settings().bCenterStapleFold = 1;
  Settings().bSquareFold = 1;
  Settings().nSquareFoldSpin = 0;
  Settings().nCenterStapleCount = 0;
  ASSERT_NE(OpenFinish(), nullptr);
  const OEMDEV before = Settings();
  Plat_ClearMessageBoxes();
  RunButton(kCenterStapleSettings, [&](HWND popup) {
    EXPECT_EQ(Texts(popup, 3602), (std::vector<std::u16string>{u"2 staples", u"4 staples"}));
    EXPECT_EQ(Text(popup, 3609), u"0");
    EXPECT_TRUE(Enabled(popup, 3605));
    EXPECT_TRUE(Picture(popup, "center-staple"));
    ASSERT_TRUE(Pick(popup, 3602, 1));
    EXPECT_EQ(Settings().nCenterStapleCount, 1);
    for (const char16_t* refused : {u"3", u"-3"}) {
      Type(popup, 3609, refused);
      EXPECT_EQ(Settings().nSquareFoldSpin, 0) << static_cast<int>(refused[0]);
    }
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).second, u"Not valid: \nlook againEnter a value from -2 to 2.");
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, 3609));
    Type(popup, 3609, u"2");
    EXPECT_EQ(Settings().nSquareFoldSpin, 2);
    EXPECT_EQ(SendDlgItemMessageW(popup, 3605, TBM_GETPOS, 0, 0), 2);
    // Without the square fold the intensity is not offered; it is kept.
    Click(popup, 3603);
    EXPECT_FALSE(Enabled(popup, 3605));
    EXPECT_FALSE(Enabled(popup, 3609));
    EXPECT_EQ(Settings().nSquareFoldSpin, 2);
    Click(popup, IDCANCEL);
  });
  EXPECT_TRUE(Same(Settings(), before));
}

// A slit that leaves an A3 sheet too short for four centre staples marks
// them as unusable when the popup opens.
TEST_F(FinishingPopupTest, four_centre_staples_are_marked_when_the_slit_leaves_too_little) {
  int a3 = -1;
  for (int id = 0; id < 1024 && a3 < 0; ++id) {
    const char* name = Cfg_GetPaperSizeName(config_, id);
    if (name && std::strcmp(name, "A3") == 0) a3 = id;
  }
  ASSERT_GE(a3, 0);
  Settings().bCenterStapleFold = 1;
  Settings().bSlit = 1;
  Settings().nPaperSize = static_cast<SHORT>(a3);
  Settings().nOutPaperSize = CST_OUT_PAPER_AS_DOCUMENT;
  Settings().sizOutPaper.cx = 2970;
  Settings().nTopSlitPostionMM = 100;
  Settings().nBottomSlitPostionMM = 100;  // 277.0 mm left: below 279.0
  ASSERT_NE(OpenFinish(), nullptr);
  auto marked = [](HWND popup, int index) {
    const auto* row = reinterpret_cast<const BYTE*>(
        SendDlgItemMessageW(popup, 3602, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    uint32_t flag = 0;
    std::memcpy(&flag, row + offsetof(Cfg_OptionRow, IconFlag), sizeof flag);
    return flag != 0;
  };
  RunButton(kCenterStapleSettings, [&](HWND popup) {
    EXPECT_FALSE(marked(popup, 0));
    EXPECT_TRUE(marked(popup, 1));
    Click(popup, IDCANCEL);
  });
  Cst_MarkOptionDisabled(u"CenterStapleCount", "FourCenterStaple", FALSE);
  // 287.0 mm left lies within 279.0..297.0: no mark.
  Settings().nTopSlitPostionMM = 50;
  Settings().nBottomSlitPostionMM = 50;
  RunButton(kCenterStapleSettings, [&](HWND popup) {
    EXPECT_FALSE(marked(popup, 1));
    Click(popup, IDCANCEL);
  });
}

// ---- Crease Setting ----

TEST(CreaseRanges, follow_the_output_length_and_the_positions_before) {
  struct Case {
    int32_t length;
    int count;                              // nCreasePos
    std::vector<int32_t> minimum, maximum;  // of positions 1..count+1
  };
  const Case cases[] = {
      {2970, 3, {70, 1010, 1510, 2010}, {2480, 2490, 2500, 2510}},
      {4200, 0, {900}, {2900}},
      {2100, 3, {70, 1010, 1510, 2010}, {2870, 2880, 2890, 2900}},
      {2100, 0, {70}, {2900}},
  };
  for (const Case& c : cases) {
    OEMDEV s = {};
    s.nCreasePos = static_cast<SHORT>(c.count);
    s.nCrease_One_Pos_MM = 1000;
    s.nCrease_Two_Pos_MM = 1500;
    s.nCrease_Tri_Pos_MM = 2000;
    const Pop_CreaseRanges r = Pop_CreaseRangesFor(&s, c.length, nullptr);
    for (size_t k = 0; k < c.minimum.size(); ++k) {
      EXPECT_EQ(r.Minimum[k], c.minimum[k]) << c.length << " position " << k + 1;
      EXPECT_EQ(r.Maximum[k], c.maximum[k]) << c.length << " position " << k + 1;
    }
  }
  // A typed position outside its range counts, held to it.
  OEMDEV s = {};
  s.nCreasePos = 1;
  s.nCrease_One_Pos_MM = 1000;
  const int32_t typed[4] = {3000, INT32_MIN, INT32_MIN, INT32_MIN};
  EXPECT_EQ(Pop_CreaseRangesFor(&s, 2970, typed).Minimum[1], 2500 + 10);
}

TEST_F(FinishingPopupTest, crease_positions_switch_units_and_ok_names_the_first_bad_one) {
  Settings().bCrease = 1;
  Settings().nCreasePos = 1;
  Settings().nCreaseUnit = 0;
  Settings().nCrease_One_Pos_MM = 1000;
  Settings().nCrease_One_Pos_IN = 3937;
  Settings().nCrease_Two_Pos_MM = 1500;
  Settings().nCrease_Two_Pos_IN = 5906;
  Settings().sizOutPaper.cy = 2970;
  ASSERT_NE(OpenFinish(), nullptr);
  const OEMDEV before = Settings();
  Plat_ClearMessageBoxes();
  RunButton(kCreaseSettings, [&](HWND popup) {
    EXPECT_EQ(Text(popup, 3711), u"100.0");
    EXPECT_EQ(Text(popup, 3715), u"150.0");
    EXPECT_EQ(Text(popup, 3726), u"[7.0...250.0]");
    EXPECT_EQ(Text(popup, 3727), u"[101.0...251.0]");
    EXPECT_TRUE(Enabled(popup, 3715));
    EXPECT_FALSE(Enabled(popup, 3719));
    EXPECT_TRUE(Picture(popup, "crease"));
    Click(popup, 3706);
    EXPECT_EQ(Settings().nCreaseUnit, 1);
    EXPECT_EQ(Text(popup, 3711), u"3.937");
    EXPECT_EQ(Text(popup, 3713), u"inch");
    Click(popup, 3705);
    EXPECT_EQ(Text(popup, 3711), u"100.0");
    EXPECT_EQ(Settings().nCrease_One_Pos_MM, 1000);
    // A second position before the first is refused at OK.
    Type(popup, 3715, u"90.0");
    EXPECT_EQ(Settings().nCrease_Two_Pos_MM, 1500);
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, 3715));
    EXPECT_NE(Box(0).second.find(u"Position 2: 101.0mm-251.0mm."), std::u16string::npos)
        << quarten_test::U8(Box(0).second);
    // One crease: only the first row, and OK checks only it.
    ASSERT_TRUE(Pick(popup, 3709, 0));
    EXPECT_FALSE(Enabled(popup, 3715));
    Click(popup, IDCANCEL);
  });
  EXPECT_TRUE(Same(Settings(), before));
}

// The positions the settings start with read inside the ranges the popup
// shows next to them, at every crease count and in both units, the rows a
// count leaves disabled too.
TEST_F(FinishingPopupTest, the_default_crease_positions_lie_in_their_ranges_at_every_count) {
  Settings().bCrease = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  const auto number = [](const std::u16string& text) {
    return std::stod(std::string(text.begin(), text.end()));
  };
  RunButton(kCreaseSettings, [&](HWND popup) {
    for (const int unit : {3705, 3706}) {
      Click(popup, unit);
      for (int32_t count = 0; count < 4; ++count) {
        ASSERT_TRUE(Pick(popup, 3709, count)) << count;
        for (int k = 0; k < 4; ++k) {
          const std::u16string range = Text(popup, 3726 + k);
          const size_t dots = range.find(u"...");
          ASSERT_TRUE(range.size() > 2 && range.front() == u'[' && dots != std::u16string::npos)
              << quarten_test::U8(range);
          const double low = number(range.substr(1, dots - 1));
          const double high = number(range.substr(dots + 3, range.size() - dots - 4));
          const double shown = number(Text(popup, 3711 + 4 * k));
          EXPECT_TRUE(shown >= low && shown <= high)
              << "unit " << unit << ", count " << count + 1 << ", position " << k + 1 << ": "
              << quarten_test::U8(Text(popup, 3711 + 4 * k)) << " outside "
              << quarten_test::U8(range);
        }
      }
    }
    Click(popup, IDCANCEL);
  });
}

// ---- Slit Setting ----

TEST(SlitWidthRules, name_the_first_rule_broken) {
  struct Case {
    int32_t width, top, bottom;
    bool slit, fold, four, offset, binding;
    int slot;
    int32_t value;
  };
  const Case cases[] = {
      {2100, 50, 50, true, false, false, false, false, 0, 0},
      {2100, 50, 50, true, true, true, false, false, 466, -690},
      {2970, 50, 50, true, true, true, false, false, 0, 0},
      {1500, 50, 50, false, false, false, true, false, 0, 0},
      {1500, 50, 50, true, false, false, true, false, 466, 20},
      {1300, 50, 60, true, false, false, false, false, 466, 100},
      {3300, 50, 50, true, false, false, false, true, 464, 230},
  };
  for (const Case& c : cases) {
    OEMDEV s = {};
    s.sizOutPaper.cx = static_cast<SHORT>(c.width);
    s.nTopSlitPostionMM = static_cast<SHORT>(c.top);
    s.nBottomSlitPostionMM = static_cast<SHORT>(c.bottom);
    s.bSlit = c.slit;
    s.bCenterStapleFold = c.fold;
    s.nCenterStapleCount = c.four ? 1 : 0;
    s.bJobOffset = c.offset;
    s.bPerfectBinding = c.binding;
    const Pop_SlitRule rule = Pop_SlitWidthRule(&s);
    EXPECT_EQ(rule.Slot, c.slot) << c.width << " " << c.top << " " << c.bottom;
    if (c.slot) {
      EXPECT_EQ(rule.Value, c.value) << c.width;
    }
  }
}

TEST_F(FinishingPopupTest, slit_positions_are_checked_at_ok_and_the_bottom_follows_binding) {
  Settings().bSlit = 1;
  Settings().nSlit = 1;
  Settings().nSlitUnit = 0;
  Settings().nTopSlitPostionMM = 100;
  Settings().nTopSlitPostionIN = 394;
  Settings().nBottomSlitPostionMM = 100;
  Settings().nBottomSlitPostionIN = 394;
  Settings().sizOutPaper.cx = 2100;
  Settings().nOutPaperSize = 9;
  ASSERT_NE(OpenFinish(), nullptr);
  const OEMDEV before = Settings();
  Plat_ClearMessageBoxes();
  RunButton(kSlitSettings, [&](HWND popup) {
    EXPECT_EQ(Text(popup, 3658), u"10.0");
    EXPECT_EQ(Text(popup, 3660), u"mm[5.0...26.0]");
    EXPECT_EQ(Text(popup, 3669), u"mm[-1.0...1.0]");
    EXPECT_EQ(Texts(popup, 3656), (std::vector<std::u16string>{u"All pages", u"Cover only"}));
    EXPECT_TRUE(Picture(popup, "slit"));
    Type(popup, 3662, u"21.0");
    EXPECT_EQ(Settings().nBottomSlitPostionMM, 210);
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).second, u"Top and bottom differ by more than 10 mm.");
    Click(popup, 3672);
    EXPECT_EQ(Text(popup, 3660), u"inch[0.197...1.023]");
    EXPECT_EQ(Text(popup, 3658), u"0.394");
    ASSERT_TRUE(Pick(popup, 3656, 2));
    EXPECT_EQ(Settings().nSlit, 2);
    Click(popup, IDCANCEL);
  });
  EXPECT_TRUE(Same(Settings(), before));
  // With perfect binding the bottom takes the top and is not offered.
  Settings().bPerfectBinding = 1;
  Settings().nBottomSlitPostionMM = 150;
  RunButton(kSlitSettings, [&](HWND popup) {
    EXPECT_FALSE(Enabled(popup, 3662));
    EXPECT_EQ(Text(popup, 3662), u"10.0");
    Type(popup, 3658, u"12.0");
    EXPECT_EQ(Settings().nBottomSlitPostionMM, 120);
    EXPECT_EQ(Text(popup, 3662), u"12.0");
    Click(popup, IDOK);
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Settings().nTopSlitPostionMM, 120);
  EXPECT_EQ(Settings().nBottomSlitPostionMM, 120);
}

// ---- Perfect Binding Setting ----

TEST(PerfectBindingSummary, pairs_duplex_and_cover_mode) {
  struct Case {
    BYTE duplex, mode;
    int picture;
  };
  const Case cases[] = {{1, 1, 11150}, {0, 1, 11150}, {1, 2, 11154}, {0, 2, 11152},
                        {1, 3, 11158}, {0, 3, 11156}, {1, 4, 11162}, {0, 4, 11160}};
  for (const Case& c : cases) {
    int picture = 0, mask = 0;
    ASSERT_TRUE(Pop_PBSummaryBitmaps(c.duplex, c.mode, &picture, &mask));
    EXPECT_EQ(picture, c.picture);
    EXPECT_EQ(mask, c.picture + 1);
  }
  EXPECT_FALSE(Pop_PBSummaryBitmaps(0, 5, nullptr, nullptr));
}

TEST_F(FinishingPopupTest, perfect_binding_rows_follow_the_model_and_the_cover_mode) {
  config_->EntryPaperName = 1;
  struct Case {
    int kind;
    int coverSize;
    bool entryShown, sizeShown;
  };
  const Case cases[] = {{1, 0, true, false}, {2, 1, false, true}, {2, 0, false, false}};
  Settings().bPerfectBinding = 1;
  Settings().nCoverMode = 1;
  Settings().nCoverTray = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  for (const Case& c : cases) {
    config_->EntryPaperType = c.kind;
    config_->PBCoverSize = c.coverSize;
    RunButton(kPerfectBindingSettings, [&](HWND popup) {
      EXPECT_EQ(Visible(popup, 3017), c.entryShown) << c.kind << c.coverSize;
      EXPECT_EQ(Visible(popup, 3324), c.sizeShown) << c.kind << c.coverSize;
      Click(popup, IDCANCEL);
    });
  }
  config_->EntryPaperType = 1;
  const OEMDEV before = Settings();
  Plat_ClearMessageBoxes();
  RunButton(kPerfectBindingSettings, [&](HWND popup) {
    // A blank cover: no duplex, no spine width.
    EXPECT_FALSE(Enabled(popup, 2314));
    EXPECT_FALSE(Enabled(popup, 2319));
    EXPECT_TRUE(Enabled(popup, 3017));
    ASSERT_TRUE(Pick(popup, 2311, 3));
    EXPECT_EQ(Settings().nCoverMode, 3);
    EXPECT_TRUE(Enabled(popup, 2314));
    EXPECT_TRUE(Enabled(popup, 2319));
    EXPECT_EQ(Text(popup, 2321), u"mm[1.0...30.0]");
    // The tray of the post inserter takes no entry paper name.
    ASSERT_TRUE(Pick(popup, 2313, 21));
    EXPECT_FALSE(Enabled(popup, 3017));
    Click(popup, 2314);
    EXPECT_EQ(Settings().bCoverDuplex, 1);
    EXPECT_TRUE(Picture(popup, "perfect-binding"));
    for (const char16_t* refused : {u"0.9", u"30.1"}) {
      Type(popup, 2319, refused);
      Click(popup, IDOK);
    }
    ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, 2319));
    EXPECT_EQ(Box(0).second, u"Not valid: \nlook again\n\nSpine width from 1 to 30 mm.");
    // The up-down steps by a tenth.
    Type(popup, 2319, u"12.2");
    NMUPDOWN step = {};
    step.hdr.hwndFrom = GetDlgItem(popup, 2320);
    step.hdr.idFrom = 2320;
    step.hdr.code = UDN_DELTAPOS;
    step.iPos = 122;
    step.iDelta = 1;
    SendMessageW(popup, WM_NOTIFY, 2320, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(Text(popup, 2319), u"12.3");
    EXPECT_EQ(Settings().nSpinWidth_mm, 123);
    Click(popup, IDCANCEL);
  });
  EXPECT_TRUE(Same(Settings(), before));
  // 1.0 and 30.0 are taken.
  Settings().nCoverMode = 3;
  struct Width {
    const char16_t* typed;
    int stored;
  };
  for (const Width& width : {Width{u"1.0", 10}, Width{u"30.0", 300}}) {
    RunButton(kPerfectBindingSettings, [&](HWND popup) {
      Type(popup, 2319, width.typed);
      Click(popup, IDOK);
    });
    EXPECT_EQ(Settings().nSpinWidth_mm, width.stored);
  }
  EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
}

// Choosing the user-defined cover size opens its popup; cancelling that
// leaves the cover size as it was, chosen and stored.
TEST_F(FinishingPopupTest, cancelled_user_cover_size_keeps_the_previous_cover_size) {
  config_->EntryPaperType = 2;
  config_->PBCoverSize = 1;
  Settings().bPerfectBinding = 1;
  Settings().nCoverMode = 3;
  std::memset(&Settings().PBCoverPPFValue, 0, sizeof(OemDev_PaperProfile));
  ASSERT_NE(OpenFinish(), nullptr);
  const OEMDEV before = Settings();
  std::vector<int> seen;
  RunPopup(Control(kPerfectBindingSettings), [&](HWND popup) {
    const auto id = static_cast<int>(GetWindowLongPtrW(popup, GWLP_ID));
    seen.push_back(id);
    if (id != 2309) {
      // The user-defined size: cancelled.
      Click(popup, IDCANCEL);
      return;
    }
    // Back in front after the child popup: done.
    if (seen.size() > 1) return;
    ASSERT_TRUE(Visible(popup, 3324));
    EXPECT_FALSE(Visible(popup, 3017));
    EXPECT_EQ(Texts(popup, 3324), (std::vector<std::u16string>{u"Not Set", u"Custom Size"}));
    EXPECT_EQ(SendDlgItemMessageW(popup, 3324, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, 3324), 1));
    EXPECT_EQ(SendDlgItemMessageW(popup, 3324, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(int{Settings().PBCoverPPFValue.nPPFIndex}, 0);
    Click(popup, IDOK);
  });
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], 2309);
  EXPECT_EQ(seen[1], 226);
  EXPECT_TRUE(Same(Settings(), before));
}

// The device's check of the cover trays: scripted maximum and the trays
// it stops.
struct CoverCheckScript {
  int32_t maximum = 0;
  std::vector<int32_t> stopping;
  std::vector<int32_t> controls;  // the control each check was made for
};
CoverCheckScript g_coverChecks;

int32_t WINAPI ScriptedMaximum(const Cfg_DeviceOptionRow*, const DWORD*) {
  return g_coverChecks.maximum;
}
int WINAPI ScriptedCoverTrayCheck(const void*, const Pop_PerPageList*, int32_t tray, int32_t,
                                  int32_t control, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                  int32_t*, int32_t*, int32_t*, int32_t, int32_t*) {
  g_coverChecks.controls.push_back(control);
  return std::find(g_coverChecks.stopping.begin(), g_coverChecks.stopping.end(), tray) !=
                 g_coverChecks.stopping.end()
             ? 1
             : 0;
}

// The availability marks of the cover modes and cover trays come from the
// device's check, walked up to the first tray at the maximum; a device
// that checks nothing (maximum 0) leaves every mark as it was.
TEST_F(FinishingPopupTest, cover_marks_follow_the_device_check_and_stay_without_one) {
  auto& lib = const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions());
  struct Restore {
    Cfg_DeviceLibFunctions& lib;
    Cfg_DeviceLibFunctions saved;
    ~Restore() { lib = saved; }
  } restore{lib, lib};
  lib.DDProc_lGetMaxCheckValue = reinterpret_cast<FARPROC>(&ScriptedMaximum);
  lib.DDProc_CheckStopPBCoverTray = reinterpret_cast<FARPROC>(&ScriptedCoverTrayCheck);
  auto* modes = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows("PBCoverMode"));
  ASSERT_NE(modes, nullptr);
  Cfg_TextExtraRow* trays = config_->PBCoverTray;
  ASSERT_NE(trays, nullptr);
  using Marks = std::vector<std::pair<int32_t, uint32_t>>;
  auto marks = [&] {
    Marks m;
    for (const Cfg_TextRow* r = modes; r->Head.Keyword[0]; ++r)
      m.emplace_back(r->Head.Value, r->Head.IconFlag);
    for (const Cfg_TextExtraRow* r = trays; r->Head.Keyword[0]; ++r)
      m.emplace_back(1000 + r->Head.Value, r->Head.IconFlag);
    return m;
  };
  // The shipped trays in their order: the binder's (31), trays 1 to 4,
  // the bypass (32), the inserter's upper tray (21).
  std::vector<int32_t> order;
  for (const Cfg_TextExtraRow* r = trays; r->Head.Keyword[0]; ++r) order.push_back(r->Head.Value);
  ASSERT_EQ(order, (std::vector<int32_t>{31, 1, 2, 3, 4, 32, 21}));

  Settings().bPerfectBinding = 1;
  Settings().nCoverMode = 1;
  Settings().nCoverTray = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  auto work = [&](HWND popup) {
    ASSERT_TRUE(Pick(popup, 2311, 3));
    ASSERT_TRUE(Pick(popup, 2313, 2));
    Click(popup, 2314);
    Click(popup, IDCANCEL);
  };

  // Nothing checked: the marks set before stay, whatever they are.
  int n = 0;
  for (Cfg_TextRow* r = modes; r->Head.Keyword[0]; ++r) r->Head.IconFlag = ++n % 2;
  for (Cfg_TextExtraRow* r = trays; r->Head.Keyword[0]; ++r) r->Head.IconFlag = ++n % 2;
  const Marks before = marks();
  // The popup's walk over the trays (control 1086; the checks' own calls
  // for the mode and tray lists pass their controls).
  auto popupChecks = [] {
    return std::count(g_coverChecks.controls.begin(), g_coverChecks.controls.end(), 1086);
  };
  g_coverChecks = {0, {1, 2, 31}, {}};
  RunButton(kPerfectBindingSettings, work);
  EXPECT_EQ(marks(), before);
  EXPECT_EQ(popupChecks(), 0);

  // Up to the bypass tray (32): the trays before it are checked, those
  // from it on keep their marks; the print modes follow the chosen tray.
  for (Cfg_TextRow* r = modes; r->Head.Keyword[0]; ++r) r->Head.IconFlag = 0;
  for (Cfg_TextExtraRow* r = trays; r->Head.Keyword[0]; ++r) r->Head.IconFlag = 1;
  g_coverChecks = {32, {2}, {}};
  RunButton(kPerfectBindingSettings, work);
  EXPECT_GT(popupChecks(), 0);
  EXPECT_EQ(marks(), (Marks{{1, 0},
                            {2, 1},
                            {3, 1},
                            {4, 1},
                            {1031, 0},
                            {1001, 0},
                            {1002, 1},
                            {1003, 0},
                            {1004, 0},
                            {1032, 1},
                            {1021, 1}}));
}

// ---- the printed job ----

// The model beside the driver with the finisher's options switched on: the
// driver folder copied with its device description compiled from the
// shipped source with the switches changed.
class FinishingJobTest : public FinishingPopupTest {
 protected:
  void SetUp() override {
    FinishingPopupTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    driver_ = root() + "/driver";
    const std::string data = root() + "/data";
    ASSERT_EQ(quarten_test::RunCommand(
                  "mkdir -p '" + driver_ + "' && cp -r '" + quarten_test::DriverDir() + "/.' '" +
                  driver_ + "' && cp -r '" + quarten_test::SourceDir() + "/data' '" + data + "'"),
              0);
    for (const char* feature : {"PerfectBinding", "RingBinding", "Slit"})
      ASSERT_EQ(quarten_test::RunCommand(std::string("sed -i 's/^\\(  row ") + feature +
                                         " *\\)Disable/\\1Enable/' '" + data +
                                         "/quartend/feature_setting.kpds'"),
                0);
    std::string output;
    ASSERT_EQ(quarten_test::RunCommand(quarten_test::BinDir() + "/kpdc '" + data +
                                           "/QUARTEND.kpds' '" + driver_ + "/QUARTEND.KPD' 2>&1",
                                       &output),
              0)
        << output;
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    FinishingPopupTest::TearDown();
  }
  void PrintMainJob(const std::string& file) {
    std::string output;
    const std::string command = quarten_test::BinDir() + "/mainjob --printer 'Office MFP' " +
                                "--driver-dir '" + driver_ + "' --copy-to '" + root() + "/" + file +
                                "' 2>&1";
    ASSERT_EQ(quarten_test::RunCommand(command, &output), 0) << output;
  }
  void StoreSettings(const OEMDEV& settings) {
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
    auto* devmode = reinterpret_cast<DMode_DriverDevMode*>(
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode);
    ASSERT_NE(devmode, nullptr);
    devmode->oemPrivate = settings;
    DMode_StoreChecksum(&devmode->oemPrivate);
    ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
  }
  // The header's "@PJL SET" lines that begin with one of the names.
  std::vector<std::string> Lines(const std::string& file, const std::vector<std::string>& names) {
    std::ifstream in(root() + "/" + file, std::ios::binary);
    const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    std::vector<std::string> found;
    for (const std::string& line : xl::SplitJob(job).header_lines)
      for (const std::string& name : names)
        if (line.rfind("@PJL SET " + name + "=", 0) == 0) found.push_back(line);
    return found;
  }
  // Applies the sheet, stores its settings as the printer's, prints and
  // answers the lines; the table of the report is written to the output.
  std::vector<std::string> Print(const std::string& name, const std::vector<std::string>& names) {
    SendMessageW(sheet, PSM_APPLY, 0, 0);
    Plat_PumpMessages();
    StoreSettings(Settings());
    PrintMainJob(name + ".prn");
    const std::vector<std::string> lines = Lines(name + ".prn", names);
    for (const std::string& line : lines) std::cout << "[" << name << "] " << line << "\n";
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
      quarten_test::RunCommand("cp '" + root() + "/" + name + ".prn' '" + keep + "/'");
    return lines;
  }
  HANDLE printer_ = nullptr;
  std::string driver_;
};

TEST_F(FinishingJobTest, choices_made_in_the_finishing_popups_reach_the_pjl_header) {
  using Lines = std::vector<std::string>;
  // The printer's settings are made by a first job.
  ASSERT_NO_FATAL_FAILURE(PrintMainJob("first.prn"));
  const OEMDEV base = Settings();

  // Ring binding, printed on both sides: front cover inside, back outside.
  Settings().bRingBinding = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  RunButton(kRingBindingSettings, [&](HWND popup) {
    Click(popup, 3484);
    Click(popup, 3488);
    Click(popup, IDOK);
  });
  EXPECT_EQ(
      Print("ring", {"RINGBINDING", "RINGFRONTFACE", "RINGBACKFACE"}),
      (Lines{"@PJL SET RINGBINDING=ON", "@PJL SET RINGFRONTFACE=IN", "@PJL SET RINGBACKFACE=OUT"}));
  DestroyWindow(sheet);

  // Centre staple: four staples, square fold at +1.
  Settings() = base;
  Settings().bCenterStapleFold = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  RunButton(kCenterStapleSettings, [&](HWND popup) {
    ASSERT_TRUE(Pick(popup, 3602, 1));
    if (!Checked(popup, 3603)) Click(popup, 3603);
    Type(popup, 3609, u"1");
    Click(popup, IDOK);
  });
  EXPECT_EQ(Print("center-staple", {"FINISH", "SQUAREFOLD", "SQUAREFOLDLEVEL"}),
            (Lines{"@PJL SET FINISH=SADDLESTITCH4POINT", "@PJL SET SQUAREFOLD=ON",
                   "@PJL SET SQUAREFOLDLEVEL=STRONG"}));
  DestroyWindow(sheet);

  // Crease: two creases at 100.0 and 150.0 mm.
  Settings() = base;
  Settings().bCrease = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  RunButton(kCreaseSettings, [&](HWND popup) {
    Click(popup, 3705);
    ASSERT_TRUE(Pick(popup, 3709, 1));
    Type(popup, 3711, u"100.0");
    Type(popup, 3715, u"150.0");
    Click(popup, IDOK);
  });
  const Lines crease =
      Print("crease", {"CREASE", "CREASELINES", "CREASEONEPOSITION", "CREASETWOPOSITION"});
  EXPECT_EQ(Lines(crease.begin(), crease.begin() + std::min<size_t>(crease.size(), 4)),
            (Lines{"@PJL SET CREASE=ON", "@PJL SET CREASELINES=2",
                   "@PJL SET CREASEONEPOSITION=1000MM", "@PJL SET CREASETWOPOSITION=1500MM"}));
  DestroyWindow(sheet);

  // Slit of the cover only, 12.0 mm top and bottom.
  Settings() = base;
  Settings().bSlit = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  RunButton(kSlitSettings, [&](HWND popup) {
    Click(popup, 3671);
    ASSERT_TRUE(Pick(popup, 3656, 2));
    Type(popup, 3658, u"12.0");
    Type(popup, 3662, u"12.0");
    Type(popup, 3667, u"-0.5");
    Click(popup, IDOK);
  });
  EXPECT_EQ(Print("slit", {"SLIT", "SLITTOP", "SLITBOTTOM", "SLITBODY"}),
            (Lines{"@PJL SET SLIT=COVER", "@PJL SET SLITTOP=120MM", "@PJL SET SLITBOTTOM=120MM",
                   "@PJL SET SLITBODY=-5MM"}));
  DestroyWindow(sheet);

  // Perfect binding: printed cover 2 in 1 from tray 2, both sides,
  // trimmed, spine 12.3 mm.
  Settings() = base;
  Settings().bPerfectBinding = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  RunButton(kPerfectBindingSettings, [&](HWND popup) {
    ASSERT_TRUE(Pick(popup, 2311, 3));
    ASSERT_TRUE(Pick(popup, 2313, 2));
    if (!Checked(popup, 2314)) Click(popup, 2314);
    if (!Checked(popup, 2316)) Click(popup, 2316);
    Type(popup, 2319, u"12.3");
    Click(popup, IDOK);
  });
  const Lines binding = Print("perfect-binding", {"PERFECTBIND"});
  ASSERT_EQ(binding.size(), 1u);
  EXPECT_EQ(binding[0].rfind("@PJL SET PERFECTBIND=2IN1,TRAY2,", 0), 0u) << binding[0];
  const std::string tail = ",ON,ON,123";
  ASSERT_GE(binding[0].size(), tail.size());
  EXPECT_EQ(binding[0].substr(binding[0].size() - tail.size()), tail) << binding[0];
  DestroyWindow(sheet);

  // The cover from the bypass tray: the printer's name of that tray with
  // the media of its paper record, not the binder's own tray.
  Settings() = base;
  Settings().bPerfectBinding = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  RunButton(kPerfectBindingSettings, [&](HWND popup) {
    ASSERT_TRUE(Pick(popup, 2311, 3));
    ASSERT_TRUE(Pick(popup, 2313, 32));
    Type(popup, 2319, u"10.0");
    Click(popup, IDOK);
  });
  EXPECT_EQ(Print("perfect-binding-bypass", {"PERFECTBIND"}),
            (Lines{"@PJL SET PERFECTBIND=2IN1,MANUALFEED,NORMAL,NORMAL,WHITE,OFF,OFF,100"}));
}

}  // namespace finishing_popups_test
}  // namespace pages_test
