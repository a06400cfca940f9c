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
#include "tests/support/test_printer.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tests/uiproc/constraints/rule_file_builder.h"
#include "tools/sheet_session/sheet_session.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/locks_and_icons.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/per_page_rules.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/stop_icon_rules.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_hints.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/pages/overlay/overlay_page.h"
#include "uiproc/popups/overlay/overlay_info_popup.h"
#include "uiproc/popups/per_page_popup_state.h"
#include "uiproc/stores/overlay/form_store.h"

namespace {

using quarten_test::Rule;

constexpr int kBasicsTab = 200;
constexpr int kPortraitButton = 1020;
constexpr int kLandscapeButton = 1023;
constexpr int kJobOffsetBox = 1018;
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
    page_ = quarten_test::MakeConstraintPage(sheet_->context(), kBasicsTab);
    for (int id : {kPortraitButton, kLandscapeButton, kJobOffsetBox})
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
  EXPECT_FALSE(Enabled(kJobOffsetBox));
  EXPECT_FALSE(Enabled(kJobOffsetLabel));
  EXPECT_EQ(Icon(kJobOffsetIcon).Shown, 1);
  EXPECT_EQ(Text(Icon(kJobOffsetIcon).Text), u"Not available: \nLandscape pages.");
  EXPECT_EQ(Icon(kJobOffsetIcon).Flags & CST_HEADING_SLOT_1, CST_HEADING_SLOT_1);

  // Portrait: the same kind of pass unlocks the item and hides the icon.
  Settings().nOrientation = 1;
  ASSERT_EQ(Run(kPortraitButton), CST_RESULT_DONE);
  EXPECT_EQ(items_[jobOffset].Locked, 0);
  EXPECT_TRUE(Enabled(kJobOffsetBox));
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

// The Settings page's switches are the items of its own check boxes: a
// rule on one locks that box and shows the icon beside it, whichever
// switch the rule looks at.
TEST_F(StopIconTest, the_settings_page_switches_follow_their_rules) {
  constexpr int kSettings = 208;
  constexpr int kSharedForm = 3287, kSharedFormIcon = 3286;
  constexpr int kPreserve = 3465, kPreserveIcon = 3464;
  DestroyWindow(page_);
  page_ = quarten_test::MakeConstraintPage(sheet_->context(), kSettings);
  for (int id : {kSharedForm, kPreserve}) quarten_test::MakeControl(page_, u"BUTTON", id);
  for (int id : {kSharedFormIcon, kPreserveIcon}) quarten_test::MakeControl(page_, u"STATIC", id);
  auto lockWhen = [](std::u16string target, std::u16string feature, std::u16string option) {
    Rule r = quarten_test::MakeRule(CST_KIND_DEPENDENT, std::move(target));
    r.conditions = {{std::move(feature), std::move(option)}};
    r.pairs = {{CST_ACTION_LOCK, 0}, {CST_ACTION_STOP_ICON, kReason}};
    return r;
  };
  ASSERT_EQ(
      LoadRules({lockWhen(u"Overlay_Shared", u"OutputMethodPreserve", u"OutputMethodPreserveON"),
                 lockWhen(u"OutputMethodPreserve", u"Overlay_Shared", u"Overlay_SharedON")}),
      1);
  DMode_DeviceOptionBlock& device = sheet_->options();
  // A writable shared folder: the folder's own icon rule stays quiet.
  device.dwSharedFolderState = UI_OVERLAY_SHARE_WRITABLE;
  struct Case {
    const char* name;
    SHORT preserve, shared;
    bool sharedLocked, preserveLocked;
  } cases[] = {
      {"neither", 0, 0, false, false},
      {"output method preserved", 1, 0, true, false},
      {"shared forms", 0, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.nPreserveOutputMethod = c.preserve;
    device.nSharedForm = c.shared;
    ClearTable();
    ASSERT_EQ(Run(0), CST_RESULT_DONE);
    EXPECT_EQ(Enabled(kSharedForm), !c.sharedLocked);
    EXPECT_EQ(Icon(kSharedFormIcon).Shown, c.sharedLocked ? 1 : 0);
    EXPECT_EQ(Enabled(kPreserve), !c.preserveLocked);
    EXPECT_EQ(Icon(kPreserveIcon).Shown, c.preserveLocked ? 1 : 0);
  }
  // The Secure Print Setting button is an item of its own control too.
  EXPECT_EQ(Cst_FindItemByControlId(items_, 3489), Find("SecPrintSetting"));
  device.nPreserveOutputMethod = device.nSharedForm = 0;
}

// A control the page does not have: its rules neither lock nor show.
TEST_F(StopIconTest, rules_on_controls_the_page_lacks_are_skipped) {
  DestroyWindow(GetDlgItem(page_, kJobOffsetBox));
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
  b.Item(0x0080, u"Portrait", kPortraitButton,
         WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 10, 10, 60, 10);
  b.Item(0x0080, u"Landscape", kLandscapeButton, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 80, 10,
         60, 10);
  b.Item(0x0080, u"Divide", kJobOffsetBox, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 30, 60, 10);
  b.Item(0x0082, u"(offset)", kJobOffsetLabel, WS_CHILD | WS_VISIBLE, 72, 31, 40, 8);
  b.Item(0x0080, u"", kJobOffsetIcon, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 116, 28, 14, 14);
  HWND page = CreateDialogIndirectParamW(nullptr, b.Template(), nullptr, LockedPageProc,
                                         reinterpret_cast<LPARAM>(sheet_->context()));
  ASSERT_NE(page, nullptr);
  Settings().nOrientation = 2;
  CheckRadioButton(page, kPortraitButton, kLandscapeButton, kLandscapeButton);
  EXPECT_EQ(DoConstraints(0, page, g_pageTip, kLandscapeButton, -1, 0), CST_RESULT_DONE);
  UpdateWindow(page);

  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kJobOffsetBox)));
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
  CheckRadioButton(page, kPortraitButton, kLandscapeButton, kPortraitButton);
  EXPECT_EQ(DoConstraints(0, page, g_pageTip, kPortraitButton, -1, 0), CST_RESULT_DONE);
  UpdateWindow(page);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kJobOffsetBox)));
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
  page_ = quarten_test::MakeConstraintPage(sheet_->context(), kBasicsTab);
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

// Paper named by a profile or an entry paper: the icon beside the list
// tells what the choice fixes, or that a profile is missing.
TEST_F(BuiltinIconTest, chosen_papers_explain_their_icons) {
  for (int id : {3070, 3071, 3072, 3073, 3340}) Add(u"STATIC", id);
  SetSlot(Ui_GetTooltipPool(), 337, u"Choose a paper profile.");
  SetSlot(Ui_GetTooltipPool(), 668, u"No entry paper for this cover tray.");
  SetSlot(Ui_GetTooltipPool(), 669, u"The entry paper sets the media.");
  OEMDEV& s = Settings();
  OemDev_TrayEntryNameSetInfo& places = s.TrayEntryNameSetInfo;
  struct Case {
    const char* name;
    int entryPaperName, paperType;
    SHORT outPaper, profile, coverTray;
    OemDev_EntryName* named;  // the place whose entry paper has a name
    std::vector<int> shown;
  } cases[] = {
      {"nothing chosen", 1, 1, 9, 0, 1, nullptr, {}},
      {"the input tray's entry paper", 1, 1, 9, 0, 1, &places.InTaryEntryName, {3070}},
      {"the front cover's", 1, 1, 9, 0, 1, &places.FCTaryEntryName, {3071}},
      {"the back cover's", 1, 1, 9, 0, 1, &places.BCTaryEntryName, {3072}},
      {"the binding cover's", 1, 1, 9, 0, 1, &places.PBTaryEntryName, {3073}},
      {"a binding cover tray without entry papers",
       1,
       1,
       9,
       0,
       22,
       &places.PBTaryEntryName,
       {3073}},
      {"model without entry papers", 0, 1, 9, 0, 22, &places.InTaryEntryName, {}},
      {"output by profile without one", 1, 2, 359, 0, 1, nullptr, {3340}},
      {"output by profile with one", 1, 2, 359, 4, 1, nullptr, {}},
      {"another output paper", 1, 2, 9, 0, 1, nullptr, {}},
      {"model naming entry papers, by profile", 1, 1, 359, 0, 1, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->EntryPaperName = c.entryPaperName;
    config_->EntryPaperType = c.paperType;
    s.nOutPaperSize = c.outPaper;
    s.InTrayPPFValue.nPPFIndex = c.profile;
    s.nCoverTray = c.coverTray;
    places = OemDev_TrayEntryNameSetInfo{};
    if (c.named) std::memcpy(c.named->szValueEntryName, u"Heavy 2", 8 * sizeof(WCHAR));
    ClearTable();
    Check();
    std::vector<int> shown;
    for (int id : {3070, 3071, 3072, 3073, 3340})
      if (Icon(id).Shown) shown.push_back(id);
    EXPECT_EQ(shown, c.shown);
  }
  // The texts: an entry paper's note, the missing cover tray under its
  // heading, the missing profile.
  config_->EntryPaperName = 1;
  config_->EntryPaperType = 1;
  s.nCoverTray = 1;
  places = OemDev_TrayEntryNameSetInfo{};
  std::memcpy(places.PBTaryEntryName.szValueEntryName, u"Heavy 2", 8 * sizeof(WCHAR));
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(3073).Text), u"The entry paper sets the media.");
  s.nCoverTray = 31;
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(3073).Text), u"Not available:\r\nNo entry paper for this cover tray.");
  config_->EntryPaperType = 2;
  s.nOutPaperSize = 359;
  s.InTrayPPFValue.nPPFIndex = 0;
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(3340).Text), u"Choose a paper profile.");
}

// The administrator fixed the user name or password for the device's kind
// of authentication: the icon beside the field says so.
TEST_F(BuiltinIconTest, a_fixed_user_name_or_password_shows_its_icon) {
  Add(u"STATIC", 3473);
  Add(u"STATIC", 3474);
  SetSlot(Ui_GetTooltipPool(), 349, u"The user name is fixed.");
  SetSlot(Ui_GetTooltipPool(), 338, u"The password is fixed.");
  size_t mode = 0;
  while (options_[mode].Keyword[0] && std::strcmp(options_[mode].Keyword, "DevUserAuthentication"))
    ++mode;
  ASSERT_TRUE(options_[mode].Keyword[0]);
  DMode_DeviceOptionBlock& device = sheet_->options();
  constexpr int kOff = 0, kEngine = 1, kServer = 2, kInterim = 3;
  struct Case {
    const char* name;
    int fixSwitch, targets, userKind, authMode, fixName, fixPassword;
    std::vector<int> shown;
  } cases[] = {
      {"both fixed, the device's own authentication", 1, 3, 1, kEngine, 1, 1, {3473, 3474}},
      {"the name fixed, a general server", 1, 2, 1, kServer, 1, 0, {3473}},
      {"the password fixed", 1, 1, 1, kEngine, 0, 1, {3474}},
      {"a mode fixing does not apply to", 1, 1, 1, kServer, 1, 1, {}},
      {"the interim server", 1, 3, 1, kInterim, 1, 1, {}},
      {"authentication off", 1, 3, 1, kOff, 1, 1, {}},
      {"a public user", 1, 3, 0, kEngine, 1, 1, {}},
      {"model without fixed accounts", 0, 3, 1, kEngine, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->FixUserNamePassword = c.fixSwitch;
    config_->FixUserNamePasswordTargetAuth = static_cast<uint16_t>(c.targets);
    Settings().byUserKind = static_cast<BYTE>(c.userKind);
    device.nOptionValue[mode] = static_cast<DWORD>(c.authMode);
    device.nChkFixUserName = static_cast<SHORT>(c.fixName);
    device.nChkFixPassword = static_cast<SHORT>(c.fixPassword);
    ClearTable();
    Check();
    std::vector<int> shown;
    for (int id : {3473, 3474})
      if (Icon(id).Shown) shown.push_back(id);
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_EQ(Text(Icon(3473).Text), u"");
  config_->FixUserNamePassword = 1;
  device.nOptionValue[mode] = kEngine;
  Settings().byUserKind = 1;
  ClearTable();
  Check();
  EXPECT_EQ(Text(Icon(3473).Text), u"The user name is fixed.");
  EXPECT_EQ(Text(Icon(3474).Text), u"The password is fixed.");
  device.nOptionValue[mode] = 0;
}

// The overlay icons tell whether the sheet has forms to overlay: the
// printer's forms for overlay kind 0, the form files for kinds 1 and 2.
TEST_F(BuiltinIconTest, overlay_icons_follow_the_forms_of_the_sheet) {
  Add(u"STATIC", 1219);
  Add(u"STATIC", 3105);
  SetSlot(Ui_GetTooltipPool(), 157, u"No overlay with booklets.");
  SetSlot(Ui_GetTooltipPool(), 158, u"No form registered.");
  SetSlot(Ui_GetTooltipPool(), 323, u"Register a form first.");
  config_->Overlay_Shared = 0;
  config_->ColorDevice = 0;
  Settings().nOverlay_Switch_op = 2;
  Tab_HostFormEntry hostEntry = {};
  Tab_HostFormList hostForms = {}, noHostForms = {};
  hostForms.pFirst = hostForms.pLast = &hostEntry;
  Tab_FormFileNode registered = {}, shared = {};
  shared.bShared = 1;
  Tab_FormStore files = {}, sharedOnly = {}, noFiles = {};
  files.pFirst = files.pLast = &registered;
  sharedOnly.pSharedFirst = sharedOnly.pSharedLast = &shared;
  void** forms = Tab_OvlFormsOf(sheet_->context()).Forms;
  ASSERT_NE(forms, nullptr);
  Tab_OvlHandRuleInputs();  // as the page does when it opens the sheet's forms
  struct Case {
    const char* name;
    int kind;
    void* list;
    int duplex;
    std::u16string overlayTip, switchTip;
  } cases[] = {
      {"a form on the printer", 0, &hostForms, 1, u"", u""},
      {"a form on the printer, booklet", 0, &hostForms, 3, u"No overlay with booklets.", u""},
      {"no form on the printer", 0, &noHostForms, 1, u"No form registered.", u""},
      {"no form list", 0, nullptr, 1, u"No form registered.", u""},
      {"a registered form file", 1, &files, 1, u"", u""},
      {"a shared form file only", 2, &sharedOnly, 4, u"No overlay with booklets.", u""},
      {"no form file", 2, &noFiles, 1, u"No form registered.", u"Register a form first."},
      {"another overlay kind", 3, &files, 1, u"No form registered.", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->Overlay_DlgType = c.kind;
    config_->BookletPrint = 1;
    Settings().nDuplex = static_cast<BYTE>(c.duplex);
    *forms = c.list;
    ClearTable();
    Check();
    EXPECT_EQ(Text(Icon(1219).Text), c.overlayTip);
    EXPECT_EQ(Icon(1219).Shown, c.overlayTip.empty() ? 0 : 1);
    EXPECT_EQ(Text(Icon(3105).Text), c.switchTip);
  }
  *forms = nullptr;
}

// The Overlay Information popup: a form of the shared folder names the
// folder; any other selection hides the icon, whatever set it before.
TEST_F(BuiltinIconTest, a_shared_form_names_its_folder) {
  HWND list = Add(u"ListBox", 1326);
  Add(u"STATIC", 3289);
  SetSlot(Ui_GetTooltipPool(), 335, u"Kept in %s.");
  Tab_OvlHandRuleInputs();  // as the page does when it opens the sheet's forms
  Tab_FormFileNode registered = {}, shared = {};
  shared.bShared = 1;
  for (const Tab_FormFileNode* node : {&registered, &shared}) {
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"form"));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(node));
  }
  DMode_DeviceOptionBlock& device = sheet_->options();
  std::memcpy(device.szSharedFolder, u"\\\\hub\\forms", 12 * sizeof(WCHAR));
  struct Case {
    const char* name;
    int sharedSwitch, sharedForm, kind, selected;
    bool shown;
  } cases[] = {
      {"a shared form selected", 1, 1, 2, 1, true},
      {"a registered form selected", 1, 1, 2, 0, false},
      {"nothing selected", 1, 1, 2, -1, false},
      {"shared forms off", 1, 0, 2, 1, false},
      {"model without shared forms", 0, 1, 2, 1, false},
      {"forms on the printer", 1, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->Overlay_Shared = c.sharedSwitch;
    config_->Overlay_DlgType = c.kind;
    device.nSharedForm = static_cast<SHORT>(c.sharedForm);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    ClearTable();
    Icon(3289).Shown = 1;  // as a rule of the file may have left it
    Check();
    EXPECT_EQ(Icon(3289).Shown, c.shown ? 1 : 0);
    EXPECT_EQ(Text(Icon(3289).Text), c.shown ? u"Kept in \\\\hub\\forms." : u"");
  }
  device.nSharedForm = 0;
}

// A shared folder the driver cannot read is named in the overlay switch's
// tip, from a slot of its own: the entry paper lists' "none" item has 336.
TEST_F(BuiltinIconTest, an_unreadable_shared_folder_has_a_tip_of_its_own) {
  Add(u"STATIC", 3105);
  SetSlot(Ui_GetTooltipPool(), 336, u"No entry paper name.");
  SetSlot(Ui_GetTooltipPool(), 348, u"Cannot read %s.");
  DMode_DeviceOptionBlock& device = sheet_->options();
  std::memcpy(device.szSharedFolder, u"\\\\hub\\forms", 12 * sizeof(WCHAR));
  config_->Overlay_Shared = 1;
  config_->Overlay_DlgType = 0;
  device.nSharedForm = 1;
  for (const DWORD state : {0u, 1u}) {
    SCOPED_TRACE(state);
    device.dwSharedFolderState = state;
    ClearTable();
    Check();
    EXPECT_EQ(Text(Icon(3105).Text), state & 1 ? u"" : u"Cannot read \\\\hub\\forms.");
  }
  device.nSharedForm = 0;
  config_->Overlay_Shared = 0;
}

// While the chosen machine's web-service interface does not take the
// driver's own account, the icon beside the device information password
// names the machines (and phases) whose interface does.
TEST_F(BuiltinIconTest, the_device_password_icon_names_the_machines_that_take_it) {
  Add(u"STATIC", 3283);
  SetSlot(Ui_GetTooltipPool(), 330, u"%s takes the password.");
  SetSlot(Ui_GetTooltipPool(), 331, u"%s, %s takes the password.");
  // The shipped machines C45, C55 and C65, and their version lists.
  Cfg_MachineInfoItem* lists[3] = {};
  for (uint32_t m = 0; m < config_->MachineInfoCount && config_->MachineInfo[m].Name[0]; ++m)
    for (uint32_t i = 0; i + 1 < config_->MachineInfo[m].ItemCount; ++i)
      if (std::string(config_->MachineInfo[m].Items[i].Key) == "XAPIVersion")
        lists[m] = &config_->MachineInfo[m].Items[i];
  for (Cfg_MachineInfoItem* list : lists) ASSERT_NE(list, nullptr);
  // A machine phase option, in place of the relay unit option.
  Cfg_DeviceOptionRow* relay = options_;
  while (relay->Keyword[0] && std::string(relay->Keyword) != "OpRelayUnit") ++relay;
  ASSERT_TRUE(relay->Keyword[0]);
  const Cfg_DeviceOptionRow shippedRelay = *relay;
  Cfg_TextRow phases[3] = {};
  std::strcpy(phases[0].Head.Keyword, "PhaseOne");
  std::strcpy(phases[1].Head.Keyword, "PhaseTwo");
  std::u16string(u"Phase 2").copy(phases[1].Text, 47);

  const char* kShipped[] = {"VERSION_4_0", "VERSION_4_2", "VERSION_5_0"};
  const char* kPerPhase[] = {"VERSION_4_0", "VERSION_4_0, VERSION_5_0", "VERSION_5_0"};
  const char* kOlder[] = {"VERSION_3_1", "VERSION_4_0", "VERSION_51_1"};
  struct Case {
    const char* name;
    int passwordSwitch, usable;
    const char* const* versions;  // null: as shipped
    bool phaseOption;
    std::u16string text;
  } cases[] = {
      {"the shipped machines", 1, 0, nullptr, false,
       u"Not available:\r\nC55 (55 ppm) takes the password.\r\n"
       u"C65 (65 ppm) takes the password."},
      {"the chosen machine takes it", 1, 1, kShipped, false, u""},
      {"model without the password", 0, 0, kShipped, false, u""},
      {"a machine with a version per phase", 1, 0, kPerPhase, true,
       u"Not available:\r\nC55 (55 ppm), Phase 2 takes the password.\r\n"
       u"C65 (65 ppm) takes the password."},
      {"a version per phase, no phase option", 1, 0, kPerPhase, false,
       u"Not available:\r\nC65 (65 ppm) takes the password."},
      {"only older interfaces", 1, 0, kOlder, true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->XAPIDriverUserPassword = c.passwordSwitch;
    sheet_->state().bDrvAccountUsable = static_cast<DWORD>(c.usable);
    for (size_t m = 0; c.versions && m < std::size(lists); ++m) {
      std::memset(lists[m]->Value, 0, sizeof lists[m]->Value);
      std::strcpy(lists[m]->Value, c.versions[m]);
    }
    if (c.phaseOption) {
      std::strcpy(relay->Keyword, "OpMachinePhase");
      relay->Values = phases;
    } else {
      *relay = shippedRelay;
    }
    ClearTable();
    Check();
    EXPECT_EQ(Text(Icon(3283).Text), c.text);
    EXPECT_EQ(Icon(3283).Shown, c.text.empty() ? 0 : 1);
  }
  // Without its text a machine adds nothing.
  *relay = shippedRelay;
  for (size_t m = 0; m < std::size(lists); ++m) std::strcpy(lists[m]->Value, kShipped[m]);
  SetSlot(Ui_GetTooltipPool(), 330, u"");
  ClearTable();
  Check();
  EXPECT_EQ(Icon(3283).Shown, 0);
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
