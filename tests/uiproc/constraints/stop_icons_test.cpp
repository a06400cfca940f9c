// Locks, stop icons and their tips, the per-page lists under the rules and
// the built-in stop-icon rules: rule files built as data and loaded by the
// real reader, a page window with real controls and the sheet's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/custom_paper.h"
#include "common/per_page_list.h"
#include "platform/memory_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/sheet_session.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tests/uiproc/constraints/rule_file_builder.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/locks_and_icons.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/per_page_rules.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/stop_icon_rules.h"
#include "uiproc/framework/item_hints.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/popups/per_page_popup_state.h"

namespace {

using quarten_test::Rule;

constexpr int kBasics = 200;
constexpr int kOrientationPortrait = 1020;
constexpr int kOrientationLandscape = 1023;
constexpr int kJobOffset = 1018;
constexpr int kJobOffsetLabel = 1145;
constexpr int kJobOffsetIcon = 2242;

// Tooltip slots the tests fill with marker texts.
constexpr int kReason = 12;
constexpr int kOtherReason = 13;

std::u16string Text(const WCHAR* text) {
  return text ? std::u16string(text) : std::u16string();
}

// "IF Orientation is Landscape THEN lock JobOffset and show its icon".
Rule LandscapeLocksJobOffset(int32_t kind = CST_KIND_DEPENDENT, int slot = kReason) {
  Rule r = quarten_test::MakeRule(kind, u"JobOffset");
  r.conditions = {{u"Orientation", u"Landscape"}};
  r.pairs = {{CST_ACTION_LOCK, 0}, {CST_ACTION_STOP_ICON, slot}};
  return r;
}

class StopIconTest : public quarten_test::ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    Build();
    Ui_AllocMessagePool();
    Ui_AllocChangeMessagePool();
    Ui_AllocConstraintMessagePool();
    Ui_AllocTooltipPool();
    Ui_AllocHintPool();
    Ui_AllocHintTable();
    SetSlot(Ui_GetTooltipPool(), 1, u"Not available:\\n");
    SetSlot(Ui_GetTooltipPool(), 2, u"Note:\\n");
    SetSlot(Ui_GetTooltipPool(), kReason, u"Landscape pages.");
    SetSlot(Ui_GetTooltipPool(), kOtherReason, u"Another reason.");
    sheet_ = std::make_unique<quarten_test::SheetSession>();
    page_ = quarten_test::MakeConstraintPage(sheet_->context(), kBasics);
    for (int id : {kOrientationPortrait, kOrientationLandscape, kJobOffset})
      quarten_test::MakeControl(page_, u"BUTTON", id, BS_AUTOCHECKBOX);
    for (int id : {kJobOffsetLabel, kJobOffsetIcon})
      quarten_test::MakeControl(page_, u"STATIC", id);
    ClearTable();
  }

  void TearDown() override {
    if (page_) DestroyWindow(page_);
    ClearTable();
    UiKit_FreeItemHints();
    Ui_FreePageListBlocks();
    *Ui_GetWatermarkFitResult() = {};
    Cst_FreeRuleIndex();
    Cst_FreeRuleTables(&directory_);
    Ui_FreeHintTable();
    Ui_FreeHintPool();
    Ui_FreeTooltipPool();
    Ui_FreeConstraintMessagePool();
    Ui_FreeChangeMessagePool();
    Ui_FreeMessagePool();
    UiKit_PtrListClear(UiKit_GetEnabledOptionList());
    *Pop_GetPerPagePopupState() = Pop_PerPagePopupState{};
    Cst_SetPerPageRowsChanged(0);
    ConstraintTest::TearDown();
  }

  static void ClearTable() {
    for (UiKit_StopIconRow* row = UiKit_GetStopIconTable(); row->ControlId; ++row) {
      row->Shown = 0;
      row->Flags = 0;
      row->Text[0] = 0;
    }
  }

  static void SetSlot(HGLOBAL pool, int slot, const std::u16string& text) {
    auto* base = static_cast<WCHAR*>(GlobalLock(pool));
    ASSERT_NE(base, nullptr);
    WCHAR* at = base + static_cast<size_t>(slot) * UI_POOL_SLOT_CHARS;
    std::memset(at, 0, UI_POOL_SLOT_CHARS * sizeof(WCHAR));
    std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
    GlobalUnlock(pool);
  }

  int LoadRules(const std::vector<Rule>& rules) {
    return quarten_test::LoadRuleFile(root(), quarten_test::BuildRuleFile(rules), &directory_);
  }

  int32_t Run(int32_t changed) { return DoConstraints(0, page_, nullptr, changed, -1, 0); }
  // Binds the items as a pass does, for steps called on their own.
  void Bind() {
    Cst_LoadOptionState(page_, 0, items_, &Settings(), &sheet_->options(), &sheet_->state(),
                        options_);
  }

  OEMDEV& Settings() { return sheet_->settings(); }
  static UiKit_StopIconRow& Icon(int control) { return *UiKit_FindStopIconRow(control); }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(page_, id)) != FALSE; }

  std::unique_ptr<quarten_test::SheetSession> sheet_;
  HWND page_ = nullptr;
  Cst_RuleDirectory directory_ = {};
};

// ---- locks and stop icons of the rule file ----

TEST_F(StopIconTest, a_lock_and_icon_rule_locks_while_it_holds_and_frees_when_it_stops) {
  ASSERT_EQ(LoadRules({LandscapeLocksJobOffset()}), 1);
  const int jobOffset = Find("JobOffset");
  Settings().nOrientation = 2;
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(items_[jobOffset].Locked, 1);
  EXPECT_FALSE(Enabled(kJobOffset));
  EXPECT_FALSE(Enabled(kJobOffsetLabel));
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 1);
  EXPECT_EQ(Text(Icon(kJobOffsetIcon).Text), u"Not available: \nLandscape pages.");
  EXPECT_EQ(Icon(kJobOffsetIcon).Flags & CST_HEADING_SLOT_1, CST_HEADING_SLOT_1);

  // Portrait: the same kind of pass unlocks the item and hides the icon.
  Settings().nOrientation = 1;
  ASSERT_EQ(Run(kOrientationPortrait), CST_RESULT_DONE);
  EXPECT_EQ(items_[jobOffset].Locked, 0);
  EXPECT_TRUE(Enabled(kJobOffset));
  EXPECT_TRUE(Enabled(kJobOffsetLabel));
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 0);
  EXPECT_EQ(Text(Icon(kJobOffsetIcon).Text), u"");
}

// Items no lock rule names keep what the rest of the pass decided.
TEST_F(StopIconTest, items_no_rule_names_keep_their_lock) {
  ASSERT_EQ(LoadRules({LandscapeLocksJobOffset()}), 1);
  const int copies = Find("Copies");
  items_[copies].Locked = 1;
  Settings().nOrientation = 1;
  Bind();
  Cst_UpdateLocksAndStopIcons(page_, 0, 0, UiKit_GetStopIconTable());
  EXPECT_EQ(items_[copies].Locked, 1);
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 0);
}

TEST_F(StopIconTest, each_reason_is_in_the_tip_once_after_one_heading) {
  ASSERT_EQ(LoadRules({LandscapeLocksJobOffset(), LandscapeLocksJobOffset(),
                       LandscapeLocksJobOffset(CST_KIND_DEPENDENT, kOtherReason),
                       LandscapeLocksJobOffset()}),
            1);
  Settings().nOrientation = 2;
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Text(Icon(kJobOffsetIcon).Text),
            u"Not available: \nLandscape pages.\r\nAnother reason.");
}

// A rule that only shows the icon leaves the control enabled; one that
// only locks shows no icon.
TEST_F(StopIconTest, lock_and_icon_are_separate_actions) {
  Rule iconOnly = LandscapeLocksJobOffset();
  iconOnly.pairs = {{CST_ACTION_STOP_ICON, kReason}};
  ASSERT_EQ(LoadRules({iconOnly}), 1);
  Settings().nOrientation = 2;
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 1);
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 0);

  Rule lockOnly = LandscapeLocksJobOffset();
  lockOnly.pairs = {{CST_ACTION_LOCK, 0}};
  ASSERT_EQ(LoadRules({lockOnly}), 1);
  ClearTable();
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 0);
  EXPECT_EQ(Text(Icon(kJobOffsetIcon).Text), u"");
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 1);
}

TEST_F(StopIconTest, in_the_device_sheet_only_device_items_lock_or_show) {
  ASSERT_EQ(LoadRules({LandscapeLocksJobOffset()}), 1);
  Settings().nOrientation = 2;
  Bind();
  Cst_UpdateLocksAndStopIcons(page_, 0, 1, UiKit_GetStopIconTable());
  Cst_FillStopIconTexts(page_, 0, 1, UiKit_GetStopIconTable());
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 0);
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 0);
  EXPECT_EQ(Text(Icon(kJobOffsetIcon).Text), u"");
  // The same rules outside the device sheet.
  Cst_UpdateLocksAndStopIcons(page_, 0, 0, UiKit_GetStopIconTable());
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 1);
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 1);
}

// A control the page does not have: its rules neither lock nor show.
TEST_F(StopIconTest, rules_on_controls_the_page_lacks_are_skipped) {
  DestroyWindow(GetDlgItem(page_, kJobOffset));
  ASSERT_EQ(LoadRules({LandscapeLocksJobOffset()}), 1);
  Settings().nOrientation = 2;
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(items_[Find("JobOffset")].Locked, 0);
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 0);
}

// Without memory for their work the rule-file steps change nothing but
// the clearing of the icons; the built-in rules still run.
TEST_F(StopIconTest, without_memory_the_rule_file_steps_only_clear) {
  ASSERT_EQ(LoadRules({LandscapeLocksJobOffset()}), 1);
  quarten_test::MakeControl(page_, u"STATIC", 2264);
  SetSlot(Ui_GetTooltipPool(), 300, u"Set in the application.");
  Settings().nOrientation = 2;
  Bind();
  const int jobOffset = Find("JobOffset");
  items_[jobOffset].Locked = 0;
  Icon(kJobOffsetIcon).Shown = 1;
  Plat_SetGlobalAllocFault(0, 1);
  Cst_UpdateLocksAndStopIcons(page_, 0, 0, UiKit_GetStopIconTable());
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(items_[jobOffset].Locked, 0);
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 0);

  Cst_UpdateLocksAndStopIcons(page_, 0, 0, UiKit_GetStopIconTable());
  ASSERT_EQ(Icon(kJobOffsetIcon).Shown, 1);
  Plat_SetGlobalAllocFault(0, 1);
  Cst_FillStopIconTexts(page_, 0, 0, UiKit_GetStopIconTable());
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(Text(Icon(kJobOffsetIcon).Text), u"");
  EXPECT_EQ(Text(Icon(2264).Text), u"Set in the application.");
}

// A forbid rule with a stop-icon action explains the disabled entry of a
// drop list: the hint of (control, value id) holds its reason.
TEST_F(StopIconTest, forbid_rules_explain_disabled_list_entries) {
  Rule forbid = quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"FullBleed", u"FullBleedON");
  forbid.option = u"FullBleedON";
  forbid.conditions = {{u"Orientation", u"Landscape"}};
  forbid.pairs = {{CST_ACTION_FORBID_MESSAGE, 3}, {CST_ACTION_STOP_ICON, kReason}};
  Rule second = forbid;
  second.pairs = {{CST_ACTION_STOP_ICON, kOtherReason}};
  ASSERT_EQ(LoadRules({forbid, second}), 1);
  quarten_test::MakeControl(page_, u"BUTTON", 2500, BS_AUTOCHECKBOX);
  Settings().nOrientation = 2;
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  const WCHAR* hint = UiKit_FindItemHint(2500, 1);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(Text(hint), u"Landscape pages.\r\nAnother reason.");
  EXPECT_EQ(UiKit_FindItemHint(2500, 0), nullptr);
  // Portrait: the entry is allowed again and has no hint.
  Settings().nOrientation = 1;
  ASSERT_EQ(Run(0), CST_RESULT_DONE);
  EXPECT_EQ(UiKit_FindItemHint(2500, 1), nullptr);
}

// ---- the page as the user sees it ----

// A page as the pages run it: its context in DWL_USER, the icon places and
// the tooltip window at WM_INITDIALOG, the icons drawn by the kit.
HWND g_pageTip;
INT_PTR CALLBACK LockedPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(page, DWL_USER, lParam);
      StoreStopIconRectExp(page);
      g_pageTip = CreateToolWnd(page);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      ReqDrawStopInfoIconExp(page, static_cast<int>(item->CtlID), item);
      return TRUE;
    }
  }
  return FALSE;
}

std::u16string ShownTip(HWND tooltip) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  if (!SendMessageW(tooltip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return u"?";
  WCHAR text[512] = {};
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// Landscape locks the job offset: the check box and its label are
// disabled, the stop sign beside them shows, and hovering over it tells
// why. Kept as a PNG when QUARTEN_KEEP_PICTURES names a folder.
TEST_F(StopIconTest, a_locked_setting_shows_its_stop_sign_beside_the_disabled_control) {
  HMODULE images = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
  ASSERT_NE(images, nullptr);
  Ui_SetImageLibInstance(images);
  ASSERT_EQ(LoadRules({LandscapeLocksJobOffset()}), 1);
  wm_test::DialogBuilder b(false, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, u"Basic", 200,
                           70);
  b.Font(8, u"MS Shell Dlg");
  b.Item(0x0080, u"Portrait", kOrientationPortrait,
         WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 10, 10, 60, 10);
  b.Item(0x0080, u"Landscape", kOrientationLandscape, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
         80, 10, 60, 10);
  b.Item(0x0080, u"Divide", kJobOffset, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 30, 60, 10);
  b.Item(0x0082, u"(offset)", kJobOffsetLabel, WS_CHILD | WS_VISIBLE, 72, 31, 40, 8);
  b.Item(0x0080, u"", kJobOffsetIcon, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 116, 28, 14, 14);
  HWND page = CreateDialogIndirectParamW(nullptr, b.Template(), nullptr, LockedPageProc,
                                         reinterpret_cast<LPARAM>(sheet_->context()));
  ASSERT_NE(page, nullptr);
  Settings().nOrientation = 2;
  CheckRadioButton(page, kOrientationPortrait, kOrientationLandscape, kOrientationLandscape);
  EXPECT_EQ(DoConstraints(0, page, g_pageTip, kOrientationLandscape, -1, 0), CST_RESULT_DONE);
  UpdateWindow(page);

  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kJobOffset)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kJobOffsetLabel)));
  HWND icon = GetDlgItem(page, kJobOffsetIcon);
  EXPECT_TRUE(IsWindowVisible(icon));
  RECT beside{};
  UiKit_GetControlRectInDialog(page, kJobOffsetIcon, &beside);
  {
    wm_test::Picture picture(page);
    ASSERT_TRUE(picture.ok());
    EXPECT_GT(picture.Count(RGB(210, 40, 40), beside), 60);
  }
  ASSERT_TRUE(Plat_UserHover(icon));
  EXPECT_EQ(ShownTip(Icon(kJobOffsetIcon).ToolWindow), u"Not available: \nLandscape pages.");
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    HBITMAP shot = Plat_CaptureWindow(page);
    HBITMAP framed = Uishot_Frame(shot, u"Basic", true);
    std::string error;
    EXPECT_TRUE(Uishot_WritePng(framed, std::string(keep) + "/locked-setting.png", error)) << error;
    DeleteObject(framed);
    DeleteObject(shot);
  }

  // Portrait: the control comes back and the sign goes.
  Settings().nOrientation = 1;
  CheckRadioButton(page, kOrientationPortrait, kOrientationLandscape, kOrientationPortrait);
  EXPECT_EQ(DoConstraints(0, page, g_pageTip, kOrientationPortrait, -1, 0), CST_RESULT_DONE);
  UpdateWindow(page);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kJobOffset)));
  {
    wm_test::Picture picture(page);
    EXPECT_EQ(picture.Count(RGB(210, 40, 40), beside), 0);
  }
  DestroyWindow(page);
  Ui_SetImageLibInstance(nullptr);
  FreeLibrary(images);
}

// ---- the per-page lists ----

class PerPageListTest : public StopIconTest {
 protected:
  void SetUp() override {
    StopIconTest::SetUp();
    rows_.resize(2);
    for (Pop_PerPageRow& row : rows_) {
      row.nPrintType = 2;
      row.nStaple = 3;
    }
    rows_[1].nPrintType = 1;
    list_.Head.nRowCount = static_cast<uint32_t>(rows_.size());
    list_.pRows = rows_.data();
    sheet_->state().pPerPageLists[0] = &list_;
    Settings().CoverMFP.nPerPageList = 1;
    Settings().bStaple = 1;
    Settings().nStapleMode = 3;
    // "IF a row prints two-sided THEN its staple goes off".
    Rule rule =
        quarten_test::MakeRule(CST_KIND_PAGE_DEPENDENT, u"PerPageListStaple", u"PPSStaple_OFF");
    rule.conditions = {{u"PerPageListPrintType", u"PPSPrintDuplex"}};
    rule.pairs = {{CST_ACTION_QUESTION, 31}};
    ASSERT_EQ(LoadRules({rule}), 1);
    Ui_AllocPageListBlocks(1);
  }

  uint16_t Mark(const Pop_PerPageRow& row, size_t at) const {
    uint16_t mark = 0;
    std::memcpy(&mark, reinterpret_cast<const BYTE*>(&row) + at, sizeof mark);
    return mark;
  }
  Ui_PageListSlot& Work(size_t list, size_t row) {
    size_t count = 0;
    return Ui_GetPageListSlots(list, &count)[row];
  }
  int16_t CopyStaple(size_t list, size_t row) {
    auto* copy = static_cast<const Pop_PerPageRow*>(GlobalLock(Work(list, row).hRow));
    const int16_t staple = copy->nStaple;
    GlobalUnlock(Work(list, row).hRow);
    return staple;
  }
  int32_t ListMark(int list) {
    const BYTE* e = Cst_FindBuiltinOptionList("PerPageSetting_op");
    for (int i = 1; i < list; ++i) e = Cst_NextEntry(e);
    return Cst_ReadEntryHead(e).Disabled;
  }

  Pop_PerPageList list_ = {};
  std::vector<Pop_PerPageRow> rows_;
};

TEST_F(PerPageListTest, a_page_rule_marks_only_its_row_list_and_work_entry) {
  Bind();
  Cst_CheckPerPageLists(page_, 0, 0);
  // The two-sided row: marked, its work copy holds the new staple; the row
  // itself and the document's staple stay as they were.
  EXPECT_EQ(Mark(rows_[0], 1232), 1);
  EXPECT_EQ(Work(0, 0).bChanged, 1);
  EXPECT_EQ(CopyStaple(0, 0), 0);
  EXPECT_EQ(rows_[0].nStaple, 3);
  ASSERT_EQ(Work(0, 0).nRuleValues, 1u);
  EXPECT_EQ(static_cast<const int32_t*>(GlobalLock(Work(0, 0).hRuleValues))[0], 31);
  GlobalUnlock(Work(0, 0).hRuleValues);
  // The one-sided row: untouched.
  EXPECT_EQ(Mark(rows_[1], 1232), 0);
  EXPECT_EQ(Work(0, 1).bChanged, 0);
  EXPECT_EQ(CopyStaple(0, 1), 3);
  EXPECT_EQ(ListMark(1), 1);
  EXPECT_EQ(ListMark(2), 0);
  EXPECT_EQ(Settings().bStaple, 1);
  EXPECT_EQ(Settings().nStapleMode, 3);

  // The next check starts the marks again.
  rows_[0].nPrintType = 1;
  Work(0, 0).bChanged = 0;
  Cst_CheckPerPageLists(page_, 0, 0);
  EXPECT_EQ(Mark(rows_[0], 1232), 0);
  EXPECT_EQ(Work(0, 0).bChanged, 0);
  EXPECT_EQ(Work(0, 0).nRuleValues, 0u);
  EXPECT_EQ(ListMark(1), 0);
}

// Inside the Per Page Setting popup only the current row's flags are
// cleared and set, on the popup's working lists.
TEST_F(PerPageListTest, inside_the_popup_only_the_current_row_changes) {
  quarten_test::MakeControl(page_, u"STATIC", 1539);
  std::vector<Pop_PerPageRow> working = rows_;
  working[1].nPrintType = 2;
  Pop_PerPageList workingList = list_;
  workingList.pRows = working.data();
  const uint16_t old = 7;
  std::memcpy(reinterpret_cast<BYTE*>(&working[0]) + 1232, &old, sizeof old);
  Pop_PerPagePopupState* popup = Pop_GetPerPagePopupState();
  popup->WorkingLists[0] = &workingList;
  popup->CurrentList = &workingList;
  popup->CurrentRow = 2;
  popup->RowCopy = working[1];
  Bind();
  Cst_CheckPerPageLists(page_, 0, 0);
  EXPECT_EQ(Mark(working[0], 1232), 7);
  EXPECT_EQ(Mark(working[1], 1232), 1);
  EXPECT_EQ(Cst_PerPageRowsChanged(), 1);
  EXPECT_EQ(ListMark(1), 1);
  // The sheet's own lists are not the popup's.
  EXPECT_EQ(Mark(rows_[0], 1232), 0);
}

TEST(RowEntryPaperTrayTest, a_row_of_the_body_tray_is_checked_against_the_document_tray) {
  struct Case {
    int32_t rowTray, documentTray, checked;
  } cases[] = {
      {2, 3, 2},         {0x7FFF, 3, 3},    {0x7FFF, 1, 1}, {0x7FFF, 7, -1},
      {0x7FFF, 260, -1}, {0x7FFF, 263, -1}, {260, 3, 260},
  };
  for (const Case& c : cases) {
    Pop_PerPageRow row = {};
    row.nPaperSource = c.rowTray;
    EXPECT_EQ(Cst_RowEntryPaperTray(reinterpret_cast<const BYTE*>(&row), c.documentTray), c.checked)
        << c.rowTray << " " << c.documentTray;
  }
  EXPECT_EQ(Cst_RowEntryPaperTray(nullptr, 3), -1);
}

// ---- the built-in stop-icon rules ----

class BuiltinIconTest : public StopIconTest {
 protected:
  HWND Add(LPCWSTR cls, int id, DWORD style = 0) {
    return quarten_test::MakeControl(page_, cls, id, style);
  }
  void Check() { Cst_CheckFinishingAuthRules(page_, UiKit_GetStopIconTable()); }
};

TEST_F(BuiltinIconTest, the_watermark_fit_fills_its_format_and_nothing_else) {
  Add(u"STATIC", 2216);
  SetSlot(Ui_GetTooltipPool(), 164, u"At %d dpi the watermark fits at %d points.");
  SetSlot(Ui_GetTooltipPool(), 154, u"Booklet.");
  Settings().nDuplex = 3;
  Check();
  EXPECT_EQ(Icon(2216).Shown, 0);  // nothing fitted, and a native session

  *Ui_GetWatermarkFitResult() = {600, 48};
  Check();
  EXPECT_EQ(Icon(2216).Shown, 1);
  EXPECT_EQ(Text(Icon(2216).Text), u"At 600 dpi the watermark fits at 48 points.");

  // The text is data: a conversion it does not expect stays as it stands.
  ClearTable();
  SetSlot(Ui_GetTooltipPool(), 164, u"%s at %d, %d, %d");
  Check();
  EXPECT_EQ(Text(Icon(2216).Text), u"%s at 600, 48, %d");

  // Without a text for the fit: nothing at all.
  ClearTable();
  SetSlot(Ui_GetTooltipPool(), 164, u"");
  Check();
  EXPECT_EQ(Icon(2216).Shown, 0);
  // Only one of the two values: not fitted.
  *Ui_GetWatermarkFitResult() = {600, 0};
  SetSlot(Ui_GetTooltipPool(), 164, u"fit");
  Check();
  EXPECT_EQ(Icon(2216).Shown, 0);
}

TEST_F(BuiltinIconTest, nine_custom_papers_fill_the_list) {
  HWND list = Add(u"ListBox", 1547);
  Add(u"STATIC", 1548);
  SetSlot(Ui_GetTooltipPool(), 292, u"Nine papers at most.");
  // Each entry's item data is its paper, as the popup keeps them.
  std::vector<Cfg_CustomPaperEntry> papers(9);
  auto add = [&](WORD id) {
    Cfg_CustomPaperEntry& paper =
        papers[static_cast<size_t>(SendMessageW(list, LB_GETCOUNT, 0, 0))];
    paper.wPaperId = id;
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"paper"));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&paper));
  };
  for (WORD id = 512; id < 520; ++id) add(id);
  Check();
  EXPECT_EQ(Icon(1548).Shown, 0);
  add(530);
  config_->SetCustomPaper_Device = 1;  // the device's own paper does not count
  Check();
  EXPECT_EQ(Icon(1548).Shown, 0);
  config_->SetCustomPaper_Device = 0;
  Check();
  EXPECT_EQ(Icon(1548).Shown, 1);
  EXPECT_EQ(Text(Icon(1548).Text), u"Nine papers at most.");
}

TEST(EasySetLimitTest, presets_stop_at_thirty_shared_and_twenty_private) {
  struct Case {
    const char* name;
    int32_t control;
    int admin;
    Cst_PresetCounts presets;
    int slot;
  } cases[] = {
      {"edit private, admin, shared full", 1927, 1, {1, 0, 0, 30, 0}, 22},
      {"edit private, admin, shared room", 1927, 1, {1, 0, 0, 29, 20}, 0},
      {"edit private, user", 1927, 0, {1, 0, 0, 0, 0}, 20},
      {"edit shared, admin, private full", 1927, 1, {1, 1, 0, 0, 20}, 21},
      {"edit shared, admin, private room", 1927, 1, {1, 1, 0, 30, 19}, 0},
      {"edit shared, protected", 1927, 1, {1, 1, 1, 0, 20}, 0},
      {"edit shared, user", 1927, 0, {1, 1, 0, 30, 20}, 0},
      {"edit, nothing selected", 1927, 1, {0, 0, 0, 30, 20}, 0},
      {"new, private full", 1929, 0, {1, 0, 0, 0, 20}, 4},
      {"new, private room", 1929, 0, {1, 0, 0, 0, 19}, 0},
      {"new, nothing selected", 1929, 0, {0, 0, 0, 0, 20}, 0},
      {"save, admin, shared full", 1995, 1, {0, 0, 0, 30, 20}, 22},
      {"save, admin, private full", 1995, 1, {0, 0, 0, 29, 20}, 21},
      {"save, admin, room", 1995, 1, {0, 0, 0, 29, 19}, 0},
      {"save, user", 1995, 0, {0, 0, 0, 0, 0}, 20},
      {"another control", 1928, 0, {1, 0, 0, 30, 20}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cst_EasySetLimitSlot(c.control, c.admin, c.presets), c.slot) << c.name;
}

TEST_F(BuiltinIconTest, watermark_lists_stop_at_twenty_user_watermarks) {
  HWND list = Add(u"ListBox", 1681);
  for (int id : {2217, 2218, 2219, 2547}) Add(u"STATIC", id);
  for (int slot : {20, 151, 182, 183, 184, 185})
    SetSlot(Ui_GetTooltipPool(), slot, u"slot " + quarten_test::W(std::to_string(slot)));
  std::vector<std::vector<BYTE>> items;
  auto add = [&](int32_t shared, const char* key) {
    items.emplace_back(456, 0);
    std::memcpy(items.back().data(), &shared, sizeof shared);
    std::strcpy(reinterpret_cast<char*>(items.back().data()) + 4, key);
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"mark"));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                 reinterpret_cast<LPARAM>(items.back().data()));
  };
  items.reserve(64);
  for (int i = 0; i < 19; ++i) add(0, "");
  add(1, "");
  add(1, "Builtin");
  Check();
  EXPECT_EQ(Icon(2217).Shown, 0);                // 19 user watermarks
  EXPECT_EQ(Text(Icon(2219).Text), u"slot 20");  // only an administrator shares
  add(0, "");
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(2217).Text), u"slot 183");

  // The current watermark is shared: a user may not change it.
  sheet_->state().dwPopupModeBits = 0x20;
  SendMessageW(list, LB_SETCURSEL, 19, 0);
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(2218).Text), u"slot 184");
  EXPECT_EQ(Text(Icon(2547).Text), u"slot 151");
  // A built-in watermark.
  SendMessageW(list, LB_SETCURSEL, 20, 0);
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(2218).Text), u"slot 185");
  EXPECT_EQ(Icon(2547).Shown, 0);
  // Both sharing bits: not a shared watermark.
  sheet_->state().dwPopupModeBits = 0x60;
  SendMessageW(list, LB_SETCURSEL, 19, 0);
  ClearTable();
  Check();
  EXPECT_EQ(Icon(2218).Shown, 0);
}

// An administrator shares watermarks: the shared list stops at 30.
TEST_F(BuiltinIconTest, an_administrator_stops_at_thirty_shared_watermarks) {
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  DestroyWindow(page_);
  sheet_ = std::make_unique<quarten_test::SheetSession>(printer);
  page_ = quarten_test::MakeConstraintPage(sheet_->context(), kBasics);
  Cst_PrinterFacts facts = {};
  Cst_GetPrinterFacts(sheet_->context(), &facts);
  ASSERT_EQ(facts.MayAdminister, 1);
  HWND list = Add(u"ListBox", 1681);
  for (int id : {2217, 2219}) Add(u"STATIC", id);
  for (int slot : {21, 22, 182, 186})
    SetSlot(Ui_GetTooltipPool(), slot, u"slot " + quarten_test::W(std::to_string(slot)));
  std::vector<std::vector<BYTE>> items;
  items.reserve(64);
  auto add = [&](int32_t shared, const char* key) {
    items.emplace_back(456, 0);
    std::memcpy(items.back().data(), &shared, sizeof shared);
    std::strcpy(reinterpret_cast<char*>(items.back().data()) + 4, key);
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"mark"));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                 reinterpret_cast<LPARAM>(items.back().data()));
  };
  add(1, "Builtin");
  for (int i = 0; i < 28; ++i) add(1, "");
  for (int i = 0; i < 20; ++i) add(0, "");
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  Check();
  EXPECT_EQ(Icon(2217).Shown, 0);  // 29 shared
  EXPECT_EQ(Icon(2219).Shown, 0);  // a user watermark is current, 29 shared
  add(1, "");
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(2217).Text), u"slot 182");
  EXPECT_EQ(Text(Icon(2219).Text), u"slot 22");
  // The current watermark is shared: a built-in one cannot change, a
  // shared one cannot become private while the user list is full.
  sheet_->state().dwPopupModeBits = 0x20;
  for (const auto& [position, text] : {std::pair<WORD, std::u16string>{0, u"slot 186"},
                                       std::pair<WORD, std::u16string>{1, u"slot 21"}}) {
    Settings().wWmkListPos = position;
    ClearTable();
    Check();
    EXPECT_EQ(Text(Icon(2219).Text), text);
  }
  DestroyWindow(page_);
  page_ = nullptr;
  ClosePrinter(printer);
}

// Interleaved OHP sheets with uncollated copies: the icon explains it and
// the check box is disabled; the setting itself is not changed here (the
// dependent-change rules announce that change).
TEST_F(BuiltinIconTest, ohp_with_uncollated_copies_shows_its_icon_and_keeps_the_setting) {
  Add(u"STATIC", 1154);
  SetSlot(Ui_GetTooltipPool(), 132, u"OHP sheets need collated copies.");
  config_->OHP_Interleave = 1;
  config_->OHPPrint = 1;
  config_->MediaTypeDetail = 0;
  Settings().nDefaultSource = static_cast<SHORT>(Cst_AutoTrayId(config_));
  Settings().nMediaType = 2;  // "OHP"
  Settings().nCopies = 2;
  Settings().bCollate = 0;
  Settings().bOHP = 1;
  struct Case {
    const char* name;
    int copies, collate, medium, ohpPrint;
    bool conflict;
  } cases[] = {
      {"two uncollated copies on OHP", 2, 0, 2, 1, true},
      {"collated", 2, 1, 2, 1, false},
      {"one copy", 1, 0, 2, 1, false},
      {"plain paper", 2, 0, 1, 1, false},
      {"native session without OHPPrint", 2, 0, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings().nCopies = static_cast<WORD>(c.copies);
    Settings().bCollate = static_cast<BYTE>(c.collate);
    Settings().nMediaType = static_cast<SHORT>(c.medium);
    config_->OHPPrint = c.ohpPrint;
    ClearTable();
    Check();
    EXPECT_EQ(Icon(1154).Shown, c.conflict ? 1 : 0);
    EXPECT_EQ(Cst_IsOhpInterleaveAllowed(), c.conflict ? 0 : 1);
    EXPECT_EQ(Cst_IsOhpCopiesConflict(&Settings(), config_, 1), c.conflict ? 1 : 0);
    EXPECT_EQ(Settings().bOHP, 1);
  }
  // A row whose control the page lacks is skipped: no rule, no reset.
  DestroyWindow(GetDlgItem(page_, 1154));
  Settings().nCopies = 2;
  Settings().bCollate = 0;
  Settings().nMediaType = 2;
  config_->OHPPrint = 1;
  ClearTable();
  Icon(1154).Shown = 1;
  Check();
  EXPECT_EQ(Icon(1154).Shown, 1);
  EXPECT_EQ(Text(Icon(1154).Text), u"");
}

// Headings are added once per row, whether the rule file's reasons or the
// built-in rules bring them.
TEST_F(BuiltinIconTest, headings_never_repeat_in_a_row) {
  Add(u"STATIC", 2503);
  SetSlot(Ui_GetTooltipPool(), 6, u"Authentication:\\n");
  for (int slot : {316, 317, 318})
    SetSlot(Ui_GetTooltipPool(), slot, u"slot " + quarten_test::W(std::to_string(slot)));
  config_->EMFSpool = 1;
  config_->UserAuthentication = 1;
  config_->AccountTrackSetting = 0;
  Check();
  EXPECT_EQ(Text(Icon(2503).Text), u"Authentication:\r\nslot 316\r\nslot 317\r\nslot 318");
  EXPECT_EQ(Icon(2503).Flags, CST_HEADING_SLOT_6);
  // A second run over the same row adds the texts, not the heading.
  Check();
  EXPECT_EQ(Text(Icon(2503).Text),
            u"Authentication:\r\nslot 316\r\nslot 317\r\nslot 318\r\nslot 316\r\nslot 317\r\n"
            u"slot 318");
}

}  // namespace
