// The values fixed rules force in every pass, and the envelope fusing unit
// check that the Basics page and the start of every document run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/sheet_feed.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/constraints/predicate_fixture.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/fixed_values.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/string_pool.h"

namespace {

using quarten_test::PredicateTest;

// Each test starts from its own page window and a message pool whose envelope slots hold short
// known texts, so a box can be recognised by what it says. The first group of tests changes
// settings, runs the fixed rules through Collect and reads the rows; the second calls the fusing
// unit check directly and reads the result together with the recorded message boxes.
class FixedValuesTest : public PredicateTest {
 protected:
  // The pool has to be allocated before the SetSlot calls, which lock it. Recorded boxes are
  // cleared so that counts start at zero.
  void SetUp() override {
    PredicateTest::SetUp();
    Build();
    Ui_AllocMessagePool();
    SetSlot(CST_ENVELOPE_CAPTION_SLOT, u"Envelope");
    SetSlot(CST_ENVELOPE_SIZE_MM_SLOT, u"size mm");
    SetSlot(CST_ENVELOPE_SIZE_INCH_SLOT, u"size inch");
    SetSlot(CST_ENVELOPE_NEEDS_HOLD_SLOT, u"needs hold");
    SetSlot(CST_ENVELOPE_UNIT_SLOT, u"unit");
    Plat_ClearMessageBoxes();
    page_ = MakePage(200);
  }
  // Undoes SetUp in reverse: the window goes first and the base fixture last.
  void TearDown() override {
    DestroyWindow(page_);
    Plat_ClearMessageBoxes();
    Ui_FreeMessagePool();
    PredicateTest::TearDown();
  }

  // Writes one pool text in place. Slots have a fixed width, so slot n starts at n *
  // UI_POOL_SLOT_CHARS characters. The text must be shorter than a slot: nothing here checks its
  // length.
  static void SetSlot(int slot, const std::u16string& text) {
    auto* base = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
    ASSERT_NE(base, nullptr);
    WCHAR* at = base + static_cast<size_t>(slot) * UI_POOL_SLOT_CHARS;
    // Zeroing the whole slot first is what terminates the text, since the copy below brings no
    // null of its own.
    std::memset(at, 0, UI_POOL_SLOT_CHARS * sizeof(WCHAR));
    std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
    GlobalUnlock(Ui_GetMessagePool());
  }

  // Selects a value of a device option of the shipped model by keyword.
  void SetDeviceOption(DMode_DeviceOptionBlock& block, const char* option, const char* value) {
    // The list ends at an entry with an empty keyword. A null list skips the loop and ends in the
    // failure below.
    for (size_t i = 0; options_ && options_[i].Keyword[0]; ++i) {
      if (std::strcmp(options_[i].Keyword, option) != 0) continue;
      for (size_t j = 0; options_[i].Values[j].Head.Keyword[0]; ++j)
        if (std::strcmp(options_[i].Values[j].Head.Keyword, value) == 0) {
          // The block stores the position of the value in the option's list, at the same index the
          // option has in the model's table.
          block.nOptionValue[i] = static_cast<DWORD>(j);
          return;
        }
    }
    // Reached for an unknown option and also for a known option without that value. The failure
    // returns from this helper only; the calling test runs on.
    FAIL() << option << " " << value;
  }
  void SetFusingUnit(DMode_DeviceOptionBlock& block, bool mounted) {
    SetDeviceOption(block, "OpEnvelopeFusingUnit",
                    mounted ? "EnaOpEnvelopeFusingUnit" : "DisOpEnvelopeFusingUnit");
  }

  // A copy of one deferred value, which outlives the freed list. The setting is kept as an
  // address, so tests can check which field a rule is aimed at.
  struct Row {
    int32_t control;
    void* setting;
    int32_t value;
    int32_t item;
  };
  // Binds the items and runs the fixed rules; the rows they hand back.
  std::vector<Row> Collect(int32_t changed = 0, int* added = nullptr) {
    // Binding comes first, because the collecting call below is given only the page and the
    // changed control, not the settings or options.
    Cst_LoadOptionState(page_, changed, items_, &Settings(), &sheet_->options(), &sheet_->state(),
                        options_);
    Cst_DeferredValue* list = nullptr;
    int rows = -1;
    EXPECT_EQ(Cst_CollectDeferredValues(page_, changed, &list, nullptr, 0, 1, &rows), 0);
    std::vector<Row> out;
    // The list ends at a row with control id 0, and the caller frees it once the rows are copied.
    for (const Cst_DeferredValue* r = list; r && r->ControlId; ++r)
      out.push_back({r->ControlId, r->Setting, r->Value, r->ItemIndex});
    if (list) LocalFree(list);
    // The count reports whether there are rows, not how many: two forced screens still give 1.
    // Starting from -1 exposes a call that leaves it unwritten.
    EXPECT_EQ(rows, out.empty() ? 0 : 1);
    if (added) *added = rows;
    return out;
  }
  static std::vector<int32_t> Controls(const std::vector<Row>& rows) {
    std::vector<int32_t> controls;
    for (const Row& r : rows) controls.push_back(r.control);
    return controls;
  }

  std::vector<PLAT_MESSAGEBOX> Boxes() const {
    std::vector<PLAT_MESSAGEBOX> boxes;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box{};
      Plat_GetMessageBox(i, &box);
      boxes.push_back(box);
    }
    return boxes;
  }

  HWND page_ = nullptr;
};

// ---- the fixed rules ----

TEST_F(FixedValuesTest, no_rule_holds_on_plain_settings) {
  config_->EMFSpool = 0;
  config_->Dlg_ColorAdjust_Type = 1;
  EXPECT_TRUE(Collect().empty());
}

// The configuration and the sheet option are both on for the first pass. Clearing the option alone
// is enough to stop the rule, even with the per-page setting still on.
TEST_F(FixedValuesTest, emf_spooling_turns_the_per_page_setting_off) {
  config_->EMFSpool = 1;
  sheet_->options().nEMFSpool = 1;
  Settings().CoverMFP.bUsePerPageSet = 1;
  const std::vector<Row> rows = Collect();
  ASSERT_EQ(Controls(rows), std::vector<int32_t>{1159});
  EXPECT_EQ(rows[0].value, 0);
  EXPECT_EQ(rows[0].setting, &Settings().CoverMFP.bUsePerPageSet);
  // The row's item is the index of the control in the bound item list, not the control id.
  EXPECT_EQ(rows[0].item, Cst_FindItemByControlId(items_, 1159));
  sheet_->options().nEMFSpool = 0;
  EXPECT_TRUE(Collect().empty());
}

TEST_F(FixedValuesTest, engine_screens_fall_back_to_automatic_on_type3_models) {
  config_->EMFSpool = 0;
  config_->Dlg_ColorAdjust = 1;
  Ui_PageState& state = sheet_->state();
  OEMDEV& s = Settings();
  struct {
    const char* name;
    int type;
    DWORD known;
    // Screens are numbered from 1 and 0 means automatic, so choice 4 is looked up at index 3.
    SHORT image, textGraph;
    SHORT imageOffer, textOffer;  // availability of the chosen screens
    std::vector<int32_t> controls;
  } cases[] = {
      {"unknown, automatic", 3, 0, 0, 0, 0, 0, {}},
      {"unknown, image chosen", 3, 0, 2, 0, 0, 0, {3397}},
      {"unknown, both chosen", 3, 0, 2, 4, 0, 0, {3397, 3445}},
      {"known, offered", 3, 1, 2, 4, 1, 1, {}},
      {"known, text not offered", 3, 1, 2, 4, 1, -2, {3445}},
      {"known, image not offered", 3, 1, 1, 0, -2, -2, {3397}},
      {"other dialog type", 2, 0, 2, 4, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_->Dlg_ColorAdjust_Type = c.type;
    state.bEngineScreensKnown = c.known;
    // Every screen is reset to offered, or a -2 left by one case would leak into the next.
    for (int i = 0; i < UI_ENGINE_SCREENS; ++i)
      state.nImageScreens[i] = state.nTextGraphScreens[i] = 1;
    // Automatic has no entry in the table; without this test it would write at index -1.
    if (c.image) state.nImageScreens[c.image - 1] = c.imageOffer;
    if (c.textGraph) state.nTextGraphScreens[c.textGraph - 1] = c.textOffer;
    s.nColAdj_ScrImage = c.image;
    s.nColAdj_ScrTextGraph = c.textGraph;
    const std::vector<Row> rows = Collect();
    EXPECT_EQ(Controls(rows), c.controls);
    for (const Row& r : rows) {
      EXPECT_EQ(r.value, 0);
      EXPECT_EQ(r.setting, r.control == 3397 ? static_cast<void*>(&s.nColAdj_ScrImage)
                                             : static_cast<void*>(&s.nColAdj_ScrTextGraph));
    }
  }
}

TEST_F(FixedValuesTest, large_user_paper_takes_the_default_output_paper) {
  config_->EMFSpool = 0;
  SetUserPaperRanges();
  OEMDEV& s = Settings();
  s.nPaperSize = CST_PAPER_USER;
  s.sizInUserDefPaperMM = {4000, 6000};
  // Both output papers trigger the rule with a 4000 x 6000 user paper, while paper 9 below does
  // not.
  for (SHORT out : {357, 358}) {
    s.nOutPaperSize = out;
    const std::vector<Row> rows = Collect();
    ASSERT_EQ(Controls(rows), std::vector<int32_t>{1040});
    EXPECT_EQ(rows[0].value, static_cast<int16_t>(DMode_DefaultOemDev.nPaperSize));
    EXPECT_EQ(rows[0].setting, &s.nOutPaperSize);
  }
  s.nOutPaperSize = 9;
  EXPECT_TRUE(Collect().empty());
  // Puts back a value that fired above, so the empty result can only come from the configuration
  // switch.
  s.nOutPaperSize = 357;
  config_->UseLargeCustomPaper = 0;
  EXPECT_TRUE(Collect().empty());
}

TEST_F(FixedValuesTest, copy_protect_colour_follows_only_a_colour_mode_change) {
  config_->EMFSpool = 0;
  config_->CopyProtect = 256;
  OEMDEV& s = Settings();
  s.nColorMode = 1;
  s.nCPE_CP_Color = 3;
  // The last value is 1060 with a higher bit set and must still count as a change of 1060.
  for (int32_t changed : {1833, 1060, 1061, 0x10000 | 1060}) {
    const std::vector<Row> rows = Collect(changed);
    ASSERT_EQ(Controls(rows), std::vector<int32_t>{2157}) << changed;
    EXPECT_EQ(rows[0].value, 1);
  }
  // Neither a change of the colour control itself nor a pass without a changed control forces the
  // colour.
  EXPECT_TRUE(Collect(2157).empty());
  EXPECT_TRUE(Collect(0).empty());
  // From here one condition at a time is broken and then restored: the colour is already 1, the
  // colour mode is 2, the CopyProtect value is 1.
  s.nCPE_CP_Color = 1;
  EXPECT_TRUE(Collect(1833).empty());
  s.nCPE_CP_Color = 3;
  s.nColorMode = 2;
  EXPECT_TRUE(Collect(1833).empty());
  s.nColorMode = 1;
  config_->CopyProtect = 1;
  EXPECT_TRUE(Collect(1833).empty());
}

TEST_F(FixedValuesTest, envelope_entry_paper_is_cleared_without_the_fusing_unit) {
  config_->EMFSpool = 0;
  config_->EntryPaperName = 1;
  OEMDEV& s = Settings();
  OemDev_EntryName& entry = s.TrayEntryNameSetInfo.InTaryEntryName;
  entry.nEntryNameIndex = 3;
  entry.nValueMediaType = CST_MEDIA_ENVELOPE;
  SetFusingUnit(sheet_->options(), false);
  std::vector<Row> rows = Collect();
  ASSERT_EQ(Controls(rows), std::vector<int32_t>{3014});
  // The row points at the whole entry rather than at a field inside it, and its item is 0 instead
  // of a looked-up index.
  EXPECT_EQ(rows[0].setting, &entry);
  EXPECT_EQ(rows[0].value, 0);
  EXPECT_EQ(rows[0].item, 0);
  s.nOutputMethod = 7;  // a held job is printed later, elsewhere
  EXPECT_TRUE(Collect().empty());
  s.nOutputMethod = 0;
  SetFusingUnit(sheet_->options(), true);
  EXPECT_TRUE(Collect().empty());
}

TEST_F(FixedValuesTest, a_pass_writes_the_forced_screen_into_the_settings) {
  config_->EMFSpool = 0;
  config_->Dlg_ColorAdjust = 1;
  config_->Dlg_ColorAdjust_Type = 3;
  Settings().nColAdj_ScrImage = 2;  // the device's screens are not known
  SetWindowLongPtrW(page_, GWLP_ID, 228);
  // DoConstraints applies the forced value itself, so the result is read from the settings and not
  // from rows.
  EXPECT_EQ(DoConstraints(0, page_, nullptr, 0, -1, 0), CST_RESULT_DONE);
  EXPECT_EQ(Settings().nColAdj_ScrImage, 0);
}

// ---- the envelope fusing unit check ----

TEST_F(FixedValuesTest, user_envelope_size_limits_at_the_dialog) {
  config_->PaperSourceTraySetting = 0;  // the medium is the document's
  OEMDEV& s = Settings();
  s.nMediaType = CST_MEDIA_ENVELOPE;
  // The limits are inclusive: 1000 to 2450 wide and 1350 to 3750 high, so 999 and 3751 are
  // refused. With output paper 256 the output unit picks the text and the document unit is
  // ignored. With document paper 256 and output paper 357 the document unit picks it. The 9/357
  // and 9/9 cases pass at width 999 because they are not measured.
  struct {
    SHORT paper, out;
    BYTE docUnit, outUnit;
    SHORT cx, cy;
    int result;
    int slot;  // 0: no box
  } cases[] = {
      {9, 256, 0, 0, 1000, 1350, 1, 0},    {9, 256, 0, 0, 2450, 3750, 1, 0},
      {9, 256, 0, 0, 999, 2000, 2, 451},   {9, 256, 0, 1, 2000, 3751, 2, 452},
      {9, 256, 1, 0, 2451, 2000, 2, 451},  {9, 256, 0, 0, 2000, 1349, 2, 451},
      {256, 357, 0, 0, 999, 2000, 2, 451}, {256, 357, 1, 0, 999, 2000, 2, 452},
      {9, 357, 0, 0, 999, 2000, 1, 0},     {9, 9, 0, 0, 999, 2000, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paper << "/" << c.out << " " << c.cx << "x" << c.cy);
    Plat_ClearMessageBoxes();
    s.nPaperSize = c.paper;
    s.nOutPaperSize = c.out;
    s.byUnitInUserDefPaper = c.docUnit;
    s.byUnitOutUserDefPaper = c.outUnit;
    s.sizOutPaper = {c.cx, c.cy};
    EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 1), c.result);
    const std::vector<PLAT_MESSAGEBOX> boxes = Boxes();
    // Also guards the access to the first box below, as it ends the test on a mismatch.
    ASSERT_EQ(boxes.size(), c.slot ? 1u : 0u);
    if (!c.slot) continue;
    EXPECT_EQ(std::u16string(boxes[0].caption), u"Envelope");
    EXPECT_EQ(std::u16string(boxes[0].text),
              c.slot == 451 ? u"size mm" : std::u16string(u"size inch"));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  }
  // A plain medium is never measured.
  s.nMediaType = 1;
  // Far below the limits, so only the medium can explain the acceptance.
  s.nOutPaperSize = 256;
  s.sizOutPaper = {10, 10};
  EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 1), CST_ENVELOPE_ALLOWED);
}

TEST_F(FixedValuesTest, fusing_unit_and_held_output_at_document_start) {
  OEMDEV& s = Settings();
  s.nPaperSize = 9;
  s.nOutPaperSize = 9;
  // Without the unit an envelope needs method 3 or 7. With it, an envelope passes one-sided from
  // source 260, but two-sided printing or source 257 is refused. Method 7 lets a plain medium pass
  // with the unit mounted, yet not an envelope from source 1. Slot numbers only select the
  // expected text.
  struct {
    const char* name;
    bool unit;
    SHORT medium;
    BYTE method, duplex;
    SHORT source;
    int result;
    int slot;
  } cases[] = {
      {"no unit, plain", false, 1, 0, 1, 1, 1, 0},
      {"no unit, envelope", false, 270, 0, 1, 260, 2, 453},
      {"no unit, envelope held 3", false, 270, 3, 1, 1, 1, 0},
      {"no unit, envelope held 7", false, 270, 7, 1, 1, 1, 0},
      {"unit, envelope one-sided tray 4", true, 270, 0, 1, 260, 1, 0},
      {"unit, envelope two-sided", true, 270, 0, 2, 260, 2, 454},
      {"unit, envelope tray 1", true, 270, 0, 1, 257, 2, 454},
      {"unit, plain", true, 1, 0, 1, 260, 2, 454},
      {"unit, plain held 7", true, 1, 7, 1, 1, 1, 0},
      {"unit, envelope held 7", true, 270, 7, 1, 1, 2, 454},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plat_ClearMessageBoxes();
    SetFusingUnit(sheet_->options(), c.unit);
    s.nMediaType = c.medium;
    s.nOutputMethod = c.method;
    s.nDuplex = c.duplex;
    s.nDefaultSource = c.source;
    EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 0), c.result);
    const std::vector<PLAT_MESSAGEBOX> boxes = Boxes();
    ASSERT_EQ(boxes.size(), c.slot ? 1u : 0u);
    if (c.slot) {
      EXPECT_EQ(std::u16string(boxes[0].text),
                c.slot == 453 ? u"needs hold" : std::u16string(u"unit"));
    }
  }
}

// The same 999 x 2000 paper is refused twice for different reasons; the box text tells them apart.
TEST_F(FixedValuesTest, size_check_at_document_start_needs_the_unit_or_a_held_output) {
  OEMDEV& s = Settings();
  s.nMediaType = CST_MEDIA_ENVELOPE;
  s.nOutPaperSize = 256;
  s.sizOutPaper = {999, 2000};
  // Without the unit and with output method 3 the size decides.
  SetFusingUnit(sheet_->options(), false);
  s.nOutputMethod = 3;
  EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 0), CST_ENVELOPE_REFUSED);
  s.sizOutPaper = {1000, 2000};
  EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 0), CST_ENVELOPE_ALLOWED);
  // Without the unit and a normal output the size is not looked at: the
  // missing unit refuses.
  Plat_ClearMessageBoxes();
  // Width 999 would also fail the size check, so the text below proves that the missing unit is
  // judged first.
  s.nOutputMethod = 0;
  s.sizOutPaper = {999, 2000};
  EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 0), CST_ENVELOPE_REFUSED);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(std::u16string(Boxes()[0].text), u"needs hold");
}

TEST_F(FixedValuesTest, at_the_dialog_the_medium_is_the_chosen_tray_s) {
  config_->PaperSourceTraySetting = 1;
  OEMDEV& s = Settings();
  s.nMediaType = 1;
  s.nOutPaperSize = 256;
  s.sizOutPaper = {999, 2000};
  // The document's own medium is plain, so the refusal shows that the automatic tray's paper type
  // was used, and with it the width of 999.
  s.nDefaultSource = static_cast<SHORT>(Ui_GetAutoTrayId());
  s.PTInfoAuto.nPaperType2 = CST_MEDIA_ENVELOPE;
  EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 1), CST_ENVELOPE_REFUSED);
  // The job itself is judged by its own medium.
  SetFusingUnit(sheet_->options(), true);
  s.nOutputMethod = 7;
  EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), &s, 0), CST_ENVELOPE_ALLOWED);
  // Null settings are accepted and count as allowed.
  EXPECT_EQ(CheckEnvelopeFusingUnitDepend(&sheet_->options(), nullptr, 0), CST_ENVELOPE_ALLOWED);
}

}  // namespace
