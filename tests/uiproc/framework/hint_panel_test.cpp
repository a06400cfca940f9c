// The hint panel: rule hints and context hints one per line, the page to
// group mapping, My Tab hosting, placing and hiding, and the texts of the
// constraint messages.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/mytab_record.h"
#include "tests/uiproc/framework/hint_fixture.h"

namespace framework_test {
namespace {

class HintPanelTest : public HintPageTest {
 protected:
  void SetUp() override {
    HintPageTest::SetUp();
    SetHint(1, u"Booklet printing switches on 2-sided printing.");
    SetHint(2, u"Stapling is off for transparencies.\\nChoose plain paper to staple.");
    SetHint(304, u"Click the paper picture.");
    MakePage();
  }
  void Show(int dialogId) { DispHintControl(page_, context(), dialogId); }
  bool PanelHidden() const {
    return Box(RectOf(UI_HINT_EDIT_CONTROL)) == Box(RECT{}) &&
           Box(RectOf(UI_HINT_ICON_CONTROL)) == Box(RECT{});
  }
};

TEST_F(HintPanelTest, rule_hints_show_one_per_line_for_the_page_group) {
  const RECT templateEdit = RectOf(UI_HINT_EDIT_CONTROL);
  SetRowHints(200, {1, 2});
  Show(100);  // the Basics page shows group 200
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL),
            u"Booklet printing switches on 2-sided printing.\r\n"
            u"Stapling is off for transparencies.\r\nChoose plain paper to staple.");
  // Placed at the recorded client area of the template's edit.
  RECT client{};
  GetClientRect(GetDlgItem(page_, UI_HINT_EDIT_CONTROL), &client);
  const RECT placed = RectOf(UI_HINT_EDIT_CONTROL);
  EXPECT_GE(placed.left, templateEdit.left);
  EXPECT_LE(placed.right, templateEdit.right);
  EXPECT_GT(placed.right - placed.left, 0);

  // A slot number 0 ends the list; the count bounds it.
  SetRowHints(200, {2, 0, 1});
  Show(100);
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL),
            u"Stapling is off for transparencies.\r\nChoose plain paper to staple.");

  // A rule hint whose text the model leaves empty shows nothing: no icon
  // beside an empty panel.
  SetHint(3, u"");
  SetRowHints(200, {3});
  Show(100);
  EXPECT_TRUE(PanelHidden());
  SetRowHints(200, {3, 1});
  Show(100);
  EXPECT_FALSE(PanelHidden());
}

TEST_F(HintPanelTest, page_156_shows_slot_304_through_its_group) {
  Show(156);
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL), u"Click the paper picture.");
  EXPECT_FALSE(PanelHidden());
  // Without the text there is nothing to show: the panel goes.
  SetHint(304, u"");
  Show(156);
  EXPECT_TRUE(PanelHidden());
}

TEST_F(HintPanelTest, a_page_hosted_by_my_tab_keeps_its_panel) {
  Tab_MyTabRecord record{};
  sheet_.state().pMyTabRecord = &record;
  SetRowHints(200, {1});
  Show(100);
  const std::u16string before = TextOf(UI_HINT_EDIT_CONTROL);
  const auto where = Box(RectOf(UI_HINT_EDIT_CONTROL));

  SetRowHints(200, {2});
  record.Marker = TAB_MYTAB_MARKER;  // hosted
  Show(100);
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL), before);
  ClearRowHints();
  Show(100);
  EXPECT_EQ(Box(RectOf(UI_HINT_EDIT_CONTROL)), where) << "not hidden either";

  record.Marker = 0;  // a popup is open: the My Tab page itself still keeps its own
  record.hChild = page_;
  Show(100);
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL), before);
  // Without the override flag the panel is built all the same.
  SetRowHints(200, {2});
  UiKit_ShowHintPanel(page_, context(), 100, FALSE);
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL),
            u"Stapling is off for transparencies.\r\nChoose plain paper to staple.");
  sheet_.state().pMyTabRecord = nullptr;
}

TEST_F(HintPanelTest, user_setting_hint_follows_the_output_method) {
  SetHint(55, u"Sent encrypted.");
  SetHint(56, u"Secure Print box.");
  SetHint(57, u"Printed with the job.");
  SetHint(58, u"Used for every job.");
  struct Case {
    const char* name;
    DWORD bits;
    bool withContext;
    const char16_t* text;
  } cases[] = {
      {"output method 3", 8, true, u"Secure Print box."},
      {"another method", 16, true, u"Printed with the job."},
      {"opened elsewhere", 0, true, u"Used for every job."},
      {"no page context", 0, false, u"Printed with the job."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_.state().dwPopupModeBits = c.bits;
    SetDlgItemTextW(page_, kUserSettingText, u"");
    DispHintControl(page_, c.withContext ? context() : nullptr, 132);
    EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL), c.text);
    // No rule hints: the note beside the fields gets slot 55.
    EXPECT_EQ(TextOf(kUserSettingText), u"Sent encrypted.");
  }
}

TEST_F(HintPanelTest, a_row_no_longer_active_hides_the_panel_unless_a_context_hint_applies) {
  const RECT edit = RectOf(UI_HINT_EDIT_CONTROL);
  SetRowHints(201, {1});
  Show(101);
  EXPECT_FALSE(PanelHidden());
  ClearRowHints();  // the next pass found no hints for the Layout page
  Show(101);
  EXPECT_TRUE(PanelHidden());
  // Shown again later, it comes back where the template had it.
  SetRowHints(201, {2});
  Show(101);
  EXPECT_FALSE(PanelHidden());
  EXPECT_LE(Box(RectOf(UI_HINT_EDIT_CONTROL))[2], edit.right);

  // The Finish page (110, group 202) with a crease on a booklet fold has a
  // context hint of its own: the panel stays with that hint alone.
  SetHint(320, u"Creasing is done on the fold line.");
  oem().bCrease = 1;
  oem().bFolding = 1;
  oem().nFoldingMode = 13;
  SetRowHints(202, {1});
  Show(110);
  EXPECT_EQ(
      TextOf(UI_HINT_EDIT_CONTROL),
      u"Creasing is done on the fold line.\r\nBooklet printing switches on 2-sided printing.");
  ClearRowHints();
  Show(110);
  EXPECT_FALSE(PanelHidden());
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL), u"Creasing is done on the fold line.");
}

// A dialog the hint table has no row for (the Date / Time / Page Edit
// popups 191, 2055 and 223, the tabbed Color Adjustment 228) has no
// recorded layout to move its panel by: with nothing to show the panel is
// hidden where it stands, bulb and all, and a hint that applies later
// shows it there again.
TEST_F(HintPanelTest, a_dialog_without_a_row_hides_its_empty_panel_where_it_stands) {
  const RECT edit = RectOf(UI_HINT_EDIT_CONTROL);
  const RECT icon = RectOf(UI_HINT_ICON_CONTROL);
  auto shown = [&](int id) { return IsWindowVisible(GetDlgItem(page_, id)) != FALSE; };
  for (int dialogId : {191, 2055, 223}) {
    ASSERT_EQ(Row(dialogId), nullptr) << dialogId;
    Show(dialogId);
    EXPECT_FALSE(shown(UI_HINT_ICON_CONTROL)) << dialogId;
    EXPECT_FALSE(shown(UI_HINT_EDIT_CONTROL)) << dialogId;
    EXPECT_EQ(Box(RectOf(UI_HINT_ICON_CONTROL)), Box(icon)) << dialogId;
  }
  // The tabbed Color Adjustment's own hint: blank, then given.
  ASSERT_EQ(Row(228), nullptr);
  SetHint(317, u"");
  Show(228);
  EXPECT_FALSE(shown(UI_HINT_ICON_CONTROL));
  SetHint(317, u"Brightness applies to photographs.");
  Show(228);
  EXPECT_TRUE(shown(UI_HINT_ICON_CONTROL));
  EXPECT_TRUE(shown(UI_HINT_EDIT_CONTROL));
  EXPECT_EQ(Box(RectOf(UI_HINT_EDIT_CONTROL)), Box(edit));
  EXPECT_EQ(TextOf(UI_HINT_EDIT_CONTROL), u"Brightness applies to photographs.");
  // A dialog with a row still moves its panel away and back.
  ClearRowHints();
  Show(101);
  EXPECT_TRUE(PanelHidden());
  EXPECT_TRUE(shown(UI_HINT_ICON_CONTROL));
}

TEST_F(HintPanelTest, the_panel_text_is_capped_at_2048_characters) {
  std::vector<int> slots;
  for (int slot = 400; slot < 420; ++slot) {
    SetHint(slot, std::u16string(UI_POOL_SLOT_CHARS - 1, static_cast<char16_t>(u'a' + slot % 26)));
    slots.push_back(slot);
  }
  UiKit_HintTableRow* row = Row(200);
  auto* numbers = static_cast<uint32_t*>(GlobalLock(row->hSlots));
  for (size_t i = 0; i < slots.size(); ++i) numbers[i] = static_cast<uint32_t>(slots[i]);
  GlobalUnlock(row->hSlots);
  row->Count = static_cast<DWORD>(slots.size());
  row->Active = 1;
  Show(100);
  const std::u16string text = TextOf(UI_HINT_EDIT_CONTROL);
  EXPECT_EQ(text.size(), UI_HINT_PANEL_CHARS - 1u);
  EXPECT_EQ(text.substr(0, 3), u"kkk");
  EXPECT_EQ(text.substr(289, 3), u"\r\nl");
}

TEST_F(HintPanelTest, context_hints_of_the_dialogs) {
  const std::u16string longHint = u"The shared folder holds the forms of every user.";
  // Each slot's text names it: "H" and its last and first digits.
  auto hint = [](int slot) {
    std::u16string text = u"H";
    text += static_cast<char16_t>(u'0' + slot % 10);
    text += u'-';
    text += static_cast<char16_t>(u'0' + slot / 100);
    return text;
  };
  for (int slot : {33,  34,  35,  36,  54,  55,  60,  61,  100, 101, 130, 200, 201, 202,
                   203, 204, 285, 290, 291, 295, 306, 308, 315, 316, 317, 319, 321})
    SetHint(slot, hint(slot));
  {
    HGLOBAL block = Ui_GetHintLongText();
    ASSERT_NE(block, nullptr);
    auto* text = static_cast<WCHAR*>(GlobalLock(block));
    std::memcpy(text, longHint.c_str(), (longHint.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(block);
  }
  HWND name =
      CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, page_,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1553)), nullptr, nullptr);
  HWND file =
      CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, page_,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1572)), nullptr, nullptr);
  HWND note =
      CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, page_,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(3453)), nullptr, nullptr);
  ASSERT_TRUE(name && file && note);
  struct Case {
    const char* name;
    int dialogId;
    std::function<void()> set;
    std::u16string text;
    int found;
  };
  const std::vector<Case> cases = {
      {"N-up with a cover", 112,
       [&] {
         oem().bNup = 1;
         oem().bFrontCover = 1;
       },
       hint(130), 1},
      {"N-up without covers", 112, [&] { oem().bNup = 1; }, u"", 0},
      {"user paper", 3312, [] {}, hint(306), 1},
      {"print-time user setting", 199, [] {}, hint(54) + u"\r\n" + hint(55), 1},
      {"crease and centre staple", 202,
       [&] {
         oem().bCrease = 1;
         oem().bCenterStapleFold = 1;
       },
       hint(321), 1},
      {"slit on a booklet fold", 202,
       [&] {
         oem().bSlit = 1;
         oem().bFolding = 1;
         oem().nFoldingMode = 14;
       },
       hint(319), 1},
      {"crease text empty", 202,
       [&] {
         oem().bCrease = 1;
         oem().bFolding = 1;
         oem().nFoldingMode = 13;
       },
       u"", 0},
      {"custom paper without a name", 210,
       [&] {
         sheet_.state().nCustomPaperCount = 1;
         SetWindowTextW(name, u"   ");
       },
       hint(291), 1},
      {"custom paper named", 210,
       [&] {
         sheet_.state().nCustomPaperCount = 1;
         SetWindowTextW(name, u"Thick A4");
       },
       u"", 0},
      {"no custom papers yet", 210, [&] { sheet_.state().nCustomPaperCount = 0; }, u"", 0},
      {"shared folder", 221, [] {}, longHint, 1},
      {"eight custom papers", 2225, [&] { sheet_.state().nCustomPaperCount = 8; }, hint(290), 1},
      {"nine custom papers", 2225, [&] { sheet_.state().nCustomPaperCount = 9; }, u"", 0},
      {"no stored forms", 2516, [] {}, hint(200), 1},
      {"no form file name", 2517, [&] { SetWindowTextW(file, u""); }, hint(202), 1},
      {"form file name not 8.3", 2517,
       [&] {
         config().PrinterOverlay_FileName = 2;
         SetWindowTextW(file, u"LETTERHEAD.FORM");
       },
       hint(203), 1},
      {"entry name", 3002, [] {}, hint(295), 1},
      {"list items", 3154, [] {}, hint(60), 1},
      {"automatic tray, which has no list", 3155, [] {}, hint(61), 1},
      {"items to show", 3376, [] {}, hint(100), 1},
      {"fixed user name", 3467, [&] { config().FixUserNamePassword = 1; }, hint(308), 1},
      {"user name not fixed", 3467, [] {}, u"", 0},
      {"fixed secure print", 3490,
       [&] {
         config().FixSecurePrint = 1;
         sheet_.options().nFixSecurePrint = 1;
       },
       hint(285), 1},
      {"fixed secure print, popup asked", 3490,
       [&] {
         config().FixSecurePrint = 1;
         sheet_.options().nFixSecurePrint = 1;
         sheet_.options().nPopupUserSettingDlg = 1;
       },
       u"", 0},
      {"colour adjustment", 228, [] {}, u"", 0},  // slot 317 text is empty below
      {"no hint for this dialog", 4000, [] {}, u"", 0},
  };
  SetHint(317, u"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OEMDEV saved = oem();
    c.set();
    WCHAR panel[UI_HINT_PANEL_CHARS] = {};
    EXPECT_EQ(UiKit_GetDialogHintText(page_, context(), c.dialogId, panel), c.found);
    EXPECT_EQ(std::u16string(panel), c.text);
    oem() = saved;
    config().PrinterOverlay_FileName = 0;
    config().FixUserNamePassword = 0;
    config().FixSecurePrint = 0;
    sheet_.options().nFixSecurePrint = 0;
    sheet_.options().nPopupUserSettingDlg = 0;
  }
  // Dialogs 230 and 231 put their hint beside their fields.
  WCHAR panel[UI_HINT_PANEL_CHARS] = {};
  EXPECT_EQ(UiKit_GetDialogHintText(page_, context(), 231, panel), 1);
  EXPECT_EQ(std::u16string(panel), u"");
  EXPECT_EQ(TextOf(3453), hint(316));
}

TEST(EasySetHint, slots_by_rights_marks_and_name) {
  struct Case {
    bool admin, installed, shared, type2, nameEmpty;
    std::vector<int> slots;
  } cases[] = {
      {true, true, false, false, false, {33}}, {true, true, false, false, true, {33, 35}},
      {false, true, false, true, false, {34}}, {false, false, true, false, false, {34}},
      {true, false, true, true, false, {36}},  {false, false, false, true, false, {36}},
      {false, false, false, false, false, {}}, {false, false, false, true, true, {35}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UiKit_EasySetHintSlots(c.admin, c.installed, c.shared, c.type2, c.nameEmpty), c.slots)
        << c.admin << c.installed << c.shared << c.type2 << c.nameEmpty;
}

TEST_F(HintPanelTest, the_layout_widens_the_icon_to_the_bulb_and_the_bulb_is_drawn) {
  HWND icon = GetDlgItem(page_, UI_HINT_ICON_CONTROL);
  // A narrow icon control: the recorded rectangle grows about its centre.
  MoveWindow(icon, 20, 200, 10, 30, TRUE);
  UiKit_HintPanelLayout layout{};
  UiKit_InitHintLayout(&layout, page_);
  EXPECT_EQ(layout.Recorded, 1u);
  EXPECT_EQ(Box(layout.IconRect), (std::array<LONG, 4>{13, 200, 37, 230}));
  // Recorded once: a later call keeps it.
  MoveWindow(icon, 0, 0, 5, 5, TRUE);
  UiKit_InitHintLayout(&layout, page_);
  EXPECT_EQ(layout.IconRect.left, 13);

  MoveWindow(icon, 14, 150, 16, 16, TRUE);
  SetRowHints(200, {1});
  Show(100);
  const RECT placed = RectOf(UI_HINT_ICON_CONTROL);
  EXPECT_EQ(Box(placed), (std::array<LONG, 4>{10, 146, 34, 170}));
  wm_test::Picture picture(page_);
  ASSERT_TRUE(picture.ok());
  ASSERT_GE(picture.height(), placed.bottom);
  // The bulb's yellow lies inside the icon's place.
  EXPECT_GT(picture.Count(RGB(240, 210, 30), placed), 50);
}

TEST_F(HintPanelTest, control_text_buffers_cut_and_break_lines) {
  UiKit_SetControlTextEx(page_, kUserSettingText, u"ab\\ncd", 14);  // 7 characters with the NUL
  EXPECT_EQ(TextOf(kUserSettingText), u"ab\r\ncd");
  UiKit_SetControlTextEx(page_, kUserSettingText, u"ab\\ncd", 12);
  EXPECT_EQ(TextOf(kUserSettingText), u"ab\r\nc");
  // A pair cut in two is no line break.
  UiKit_SetControlTextEx(page_, kUserSettingText, u"ab\\ncd", 8);
  EXPECT_EQ(TextOf(kUserSettingText), u"ab\\");
  UiKit_SetControlTextEx(page_, kUserSettingText, nullptr, 8);
  EXPECT_EQ(TextOf(kUserSettingText), u"");
}

TEST_F(HintPanelTest, constraint_texts_and_messages) {
  SetSlot(Ui_GetConstraintMessagePool(), 5, u"%s cannot be used with %s.\\n");
  SetSlot(Ui_GetConstraintMessagePool(), 6, u"Change %s first (%d%%).");
  WCHAR text[16] = {};
  UiKit_GetConstraintText(5, text, 16);
  EXPECT_EQ(std::u16string(text), u"%s cannot be us");
  WCHAR full[64] = {};
  UiKit_GetConstraintText(5, full, 64);
  EXPECT_EQ(std::u16string(full), u"%s cannot be used with %s. \n");
  UiKit_GetConstraintText(5, nullptr, 16);  // nothing happens

  WCHAR message[128] = {};
  UiKit_FormatConstraintMessage(message, 128, 5, 0, u"Stapling", u"Transparency");
  EXPECT_EQ(std::u16string(message), u"Stapling cannot be used with Transparency.\\n");
  // The second slot joins; its "%d" has no argument and stays as it is.
  UiKit_FormatConstraintMessage(message, 128, 5, 6, u"Stapling", nullptr);
  EXPECT_EQ(std::u16string(message), u"Stapling cannot be used with .\\nChange %s first (%d%).");
  UiKit_FormatConstraintMessage(message, 9, 5, 0, u"Stapling", u"x");
  EXPECT_EQ(std::u16string(message), u"Stapling");
}

// Each thread that runs a sheet keeps its own hints.
TEST_F(HintPanelTest, another_thread_has_its_own_hint_table) {
  SetRowHints(200, {1, 2});
  UiKit_HintTableRow* mine = UiKit_GetHintTable();
  bool separate = false, inactive = false, blocks = false;
  std::thread([&] {
    UiKit_HintTableRow* theirs = UiKit_GetHintTable();
    separate = theirs != mine;
    inactive = theirs[0].DialogId == 200 && theirs[0].Active == 0 && theirs[0].Count == 0;
    blocks = theirs[0].hSlots != nullptr && theirs[0].hLayout != nullptr;
  }).join();
  EXPECT_TRUE(separate);
  EXPECT_TRUE(inactive);
  EXPECT_TRUE(blocks) << "the library is attached: a new thread gets its blocks";
  EXPECT_EQ(Row(200)->Count, 2u);
}

}  // namespace
}  // namespace framework_test
