// The Cover Page in a real property sheet on the shipped model, driven as
// the user clicks, picks and types: the cover mode, tray and per-page
// lists, values that no row has, the booklet's shared cover tray, the
// insert pages checked only on leaving, Default, the features the model
// lacks, the PI covers under the rules, and the booklet and poster tests
// other pages ask. Pictures are kept when QUARTEN_KEEP_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/mytab_record.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/per_page_list.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/cover/cover_lists.h"
#include "uiproc/pages/cover/cover_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/startup/model_default_settings.h"

namespace pages_test {
namespace cover_page_test {

// Control ids on the page. A control is looked up in `page`, so an id is usable only after Open()
// and until that sheet is destroyed.
constexpr int kFront = TAB_COVER_FRONT;
constexpr int kFrontMode = TAB_COVER_FRONT_MODE;
constexpr int kFrontTray = TAB_COVER_FRONT_TRAY;
constexpr int kBack = TAB_COVER_BACK;
constexpr int kBackMode = TAB_COVER_BACK_MODE;
constexpr int kBackTray = TAB_COVER_BACK_TRAY;
constexpr int kOhp = TAB_COVER_OHP;
constexpr int kOhpMode = TAB_COVER_OHP_MODE;
constexpr int kOhpTray = TAB_COVER_OHP_TRAY;
constexpr int kPerPage = TAB_COVER_PER_PAGE;
constexpr int kPerPageList = TAB_COVER_PER_PAGE_LIST;
constexpr int kPerPageEdit = 1215;
constexpr int kPIFront = TAB_COVER_PI_FRONT;
constexpr int kPIFrontTray = TAB_COVER_PI_FRONT_TRAY;
constexpr int kFrontInsert = 2290;
constexpr int kFrontInsertSpin = 2291;
constexpr int kFrontInsertRange = 2292;
constexpr int kBackInsert = 2294;
constexpr int kFrontProfile = 3307;
constexpr int kFrontEntry = 3020;
constexpr int kDefault = 1032;

// Each test edits Settings(), config_ or the rules first, then calls Open(), then acts through
// Control() and reads back both the stored settings and what the controls show. A change to the
// model made after Open() is not what these tests check, so those that need one destroy the sheet
// and open another.
class CoverPageTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // Slots 2 and 54 are joined into the insert page warning. With a minimum of 2 the second
    // becomes "from 2 to N.", and the trailing space in the first keeps the two apart. The
    // out-of-range test compares the whole sentence, so a change here must be made there too.
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 2, u"Enter an insert page ");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 54, u"from %d to %d.");
    // The library holds the image library the list pictures come from.
    ui_ = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
    // A fatal failure here returns from SetUp with ui_ still null, which is why TearDown tests it
    // before freeing.
    ASSERT_NE(ui_, nullptr);
    // The model's defaults and list texts, as the library's start-up loads
    // them.
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults([this](Kpd_File* file) {
      // The built-in rows are found by list name, not through the fixture, and are relabelled in
      // place. They outlast the test, so TearDown resets them. The row size is passed as the
      // stride from one row to the next.
      for (const char* list : {"FrontCover", "BackCover", "PerPageSetting"})
        Kpd_RelabelOptionRows(file, list, Cfg_GetBuiltinRows(list), sizeof(Cfg_TextRow));
      Kpd_RelabelOptionRows(file, "FrontCover", config_->FCover, sizeof(Cfg_TextRow));
      Kpd_RelabelOptionRows(file, "BackCover", config_->BCover, sizeof(Cfg_TextRow));
    }));
    // The rules in the refusal test apply under Orientation Portrait, and that test sets no
    // orientation of its own, so it relies on this value.
    Settings().nOrientation = 1;
    Settings().nBookletOrder = 1;
  }
  // The library with the pictures goes last, after the base class has cleaned up and the built-in
  // lists are reset.
  void TearDown() override {
    ModelPageTest::TearDown();
    Cfg_ResetBuiltinLists();
    if (ui_) FreeLibrary(ui_);
  }
  // Tests that loop over cases call this once per case and destroy the sheet at the end of the
  // round, so the next opening builds its lists from the new settings.
  HWND Open() { return OpenInFront(203, Prc_DocCoverPageProc_T3); }
  // The item data of a combo box entry is the address of its option row. The index must lie
  // between 0 and Count() - 1: for others the message returns CB_ERR, which is no row to read
  // from.
  const Cfg_OptionRow* Row(int listId, int index) const {
    return reinterpret_cast<const Cfg_OptionRow*>(
        SendDlgItemMessageW(page, listId, CB_GETITEMDATA, index, 0));
  }
  // Values are kept in list order, so comparing the vector checks the number and order of the rows
  // as well as their contents.
  std::vector<int32_t> Values(int listId) const {
    std::vector<int32_t> values;
    for (int i = 0; i < Count(listId); ++i) values.push_back(Row(listId, i)->Value);
    return values;
  }
  // Gives the first row with the value, or -1 when no row has it. Selection() also gives -1 for an
  // empty choice, so comparing the two says something only if the value is known to be in the
  // list.
  int IndexOf(int listId, int32_t value) const {
    for (int i = 0; i < Count(listId); ++i)
      if (Row(listId, i)->Value == value) return i;
    return -1;
  }
  // CB_GETLBTEXT is given no buffer size, so an item must fit in 255 characters plus the
  // terminator. If the index is bad the zeroed buffer comes back as an empty string.
  std::u16string ItemText(int listId, int index) const {
    WCHAR text[256] = {};
    SendDlgItemMessageW(page, listId, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // The position is turned from screen into page coordinates, so that values taken from two
  // sheets, which may stand at different places on the screen, can be compared.
  int Top(int id) const {
    RECT r = {};
    GetWindowRect(Control(id), &r);
    POINT p = {r.left, r.top};
    ScreenToClient(page, &p);
    return p.y;
  }
  // `edit` is a plain function pointer, so a lambda passed here cannot capture anything. What it
  // needs travels through `value`.
  static void SetDefaults(void (*edit)(OEMDEV*, void*), void* value) {
    DMode_EditDefaultOemDev(edit, value);
  }
  // A per-page list record as the Per Page Setting popup makes them.
  static Pop_PerPageList* NewList(const char16_t* name) {
    // Ownership goes to the page state, and closing the sheet frees the record, so it comes from
    // GlobalAlloc and not from new. GPTR zeroes it, leaving the fields after the name at 0.
    auto* list = static_cast<Pop_PerPageList*>(GlobalAlloc(GPTR, sizeof(Pop_PerPageList)));
    // Copies the terminator too: "Monthly report" is 14 characters, so 15 times 2, or 30 bytes.
    // The name must fit in szName, as nothing here checks the length.
    std::memcpy(list->Head.szName, name,
                (std::char_traits<char16_t>::length(name) + 1) * sizeof(char16_t));
    return list;
  }

  HMODULE ui_ = nullptr;
};

// ---- the lists ----

TEST_F(CoverPageTest,
       cover_modes_come_built_in_or_from_the_model_and_a_host_gets_no_printed_covers) {
  // The model's own cover list, for a model whose covers the printer prints.
  Cfg_TextRow modelRows[3] = {};
  const char* keywords[] = {"FCover_Blank", "FCover_Tray"};
  // Two rows are filled and the third stays zeroed to end the list. Their values 4 and 5 do not
  // occur in the built-in list, so the test can tell which list the page used.
  for (int i = 0; i < 2; ++i) {
    modelRows[i].Head.RowSize = sizeof(Cfg_TextRow);
    std::strcpy(modelRows[i].Head.Keyword, keywords[i]);
    modelRows[i].Head.Value = i == 0 ? 4 : 5;
  }
  struct Case {
    const char* name;
    int32_t driverPrints;
    bool host;
    std::vector<int32_t> values;
  };
  // With driverPrints at 1 the built-in modes 1, 2 and 3 appear although the model has a list of
  // its own; at 0 the model's 4 and 5 do. The host case keeps just mode 1 of the built-in list.
  const Case cases[] = {
      {"driver", 1, false, {1, 2, 3}},
      {"model", 0, false, {4, 5}},
      {"host", 1, true, {1}},
  };
  // config_ is about to point at modelRows, a local array, so the shipped pointers are kept and
  // put back before the array goes out of scope.
  Cfg_TextRow* const shippedFront = config_->FCover;
  Cfg_TextRow* const shippedBack = config_->BCover;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->FCoverPrint = config_->BCoverPrint = c.driverPrints;
    config_->FCover = config_->BCover = modelRows;
    // Bit 0 of LayoutWord stands for a host session. Both branches write it because sheet_ is
    // shared by the cases, and a bit left from an earlier one would change the result.
    if (c.host)
      sheet_->LayoutWord |= 1;
    else
      sheet_->LayoutWord &= ~1;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Values(kFrontMode), c.values);
    EXPECT_EQ(Values(kBackMode), c.values);
    // The pictures come in 32-pixel items.
    EXPECT_EQ(SendDlgItemMessageW(page, kFrontMode, CB_GETITEMHEIGHT, 0, 0), 32);
    DestroyWindow(sheet);
  }
  config_->FCover = shippedFront;
  config_->BCover = shippedBack;
}

TEST_F(CoverPageTest, trays_and_pi_trays_come_from_the_model_and_show_the_stored_tray) {
  // Rows 2 and 1 are stored rather than row 0, so a page that simply selected the first item would
  // fail the checks at the end.
  Settings().nFrontCoverTray = config_->FCoverTray[2].Head.Value;
  Settings().CoverMFP.nPIFCoverTray = static_cast<SHORT>(config_->PIFrontCover[1].Head.Value);
  ASSERT_NE(Open(), nullptr);
  struct Case {
    int listId;
    const Cfg_TextRow* rows;
  };
  const Case cases[] = {{kFrontTray, config_->FCoverTray},
                        {kBackTray, config_->BCoverTray},
                        {kOhpTray, config_->OHPIntTray},
                        {kPIFrontTray, config_->PIFrontCover},
                        {TAB_COVER_PI_BACK_TRAY, config_->PIBackCover}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listId);
    // The count stops at 100 rows. The check for more than 0 keeps an empty model list from
    // passing the loop below without comparing anything.
    const size_t rows = Cfg_CountOptionRows(c.rows, sizeof(Cfg_TextRow), 100);
    ASSERT_GT(rows, 0u);
    ASSERT_EQ(Count(c.listId), static_cast<int>(rows));
    // Addresses are compared, not contents: the items point straight at the model's rows, so those
    // rows must live as long as the page does.
    for (int i = 0; i < Count(c.listId); ++i) EXPECT_EQ(Row(c.listId, i), &c.rows[i].Head);
  }
  EXPECT_EQ(Selection(kFrontTray), 2);
  EXPECT_EQ(Selection(kPIFrontTray), 1);
}

TEST_F(CoverPageTest, a_value_no_row_has_leaves_the_list_empty_and_reading_keeps_it) {
  Settings().bFrontCover = 1;
  Settings().nFrontCoverMode = 4;  // not in the built-in list
  Settings().nOHPTray = 999;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Selection(kFrontMode), -1);
  EXPECT_EQ(Selection(kOhpTray), -1);
  // Reading a list with nothing selected returns 0 and leaves the field as it was. Without this,
  // opening and reading the page would replace a stored 4 or 999 that the model cannot show.
  EXPECT_EQ(Tab_CoverReadList(page, sheet_.context(), kFrontMode), 0);
  EXPECT_EQ(Tab_CoverReadList(page, sheet_.context(), kOhpTray), 0);
  EXPECT_EQ(Settings().nFrontCoverMode, 4);
  EXPECT_EQ(Settings().nOHPTray, 999);
  // A list the page lacks reads as done.
  EXPECT_EQ(Tab_CoverReadList(page, sheet_.context(), 4242), 1);
  // A chosen row is stored in the field's width.
  ASSERT_TRUE(Plat_UserSelect(Control(kFrontMode), IndexOf(kFrontMode, 3)));
  EXPECT_EQ(Settings().nFrontCoverMode, 3);
  // One entry stands for the one selection by the user. The direct calls to Tab_CoverReadList
  // reported no change.
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
}

TEST_F(CoverPageTest, per_page_items_show_a_named_list_else_the_built_in_text) {
  // The state belongs to the fixture's sheet_ and not to the window, so this reference can still
  // be read after DestroyWindow at the end of the test.
  Ui_PageState& state = sheet_.state();
  // Three situations are covered: slot 0 has no record, slot 1 has a named one, and slot 2 has a
  // record with an empty name. The first and last both fall back to the built-in text.
  state.pPerPageLists[1] = NewList(u"Monthly report");
  state.pPerPageLists[2] = NewList(u"");
  Settings().CoverMFP.bUsePerPageSet = 1;
  // The stored number counts from 1, so 2 selects the item at index 1, "Monthly report".
  Settings().CoverMFP.nPerPageList = 2;
  ASSERT_NE(Open(), nullptr);
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("PerPageSetting"));
  ASSERT_NE(rows, nullptr);
  // The number of items comes from the built-in rows: there are ten although just two records
  // exist.
  ASSERT_EQ(Count(kPerPageList), 10);
  EXPECT_EQ(ItemText(kPerPageList, 0), std::u16string(rows[0].Text));
  EXPECT_EQ(ItemText(kPerPageList, 1), u"Monthly report");
  EXPECT_EQ(ItemText(kPerPageList, 2), std::u16string(rows[2].Text));
  EXPECT_EQ(Selection(kPerPageList), 1);
  // Closing the sheet frees the lists the page state held.
  DestroyWindow(sheet);
  for (const Pop_PerPageList* list : state.pPerPageLists) EXPECT_EQ(list, nullptr);
}

// ---- what the page shows and enables ----

TEST_F(CoverPageTest, controls_follow_the_model_and_the_boxes) {
  // The shipped model names cover papers by profile, has OHP modes, per-page
  // lists and PI covers with insert pages.
  ASSERT_NE(Open(), nullptr);
  for (int id : {kFrontProfile, 3310, kOhpMode, kPerPageList, kPIFront, kFrontInsert, 3150, 3010})
    EXPECT_TRUE(Visible(page, id)) << id;
  for (int id : {kFrontEntry, 3023, 3101, 3100}) EXPECT_FALSE(Visible(page, id)) << id;
  // Nothing is ticked: what each box governs is grey.
  for (int id : {kFrontMode, kFrontTray, kBackMode, kOhpTray, kPerPageList, kPerPageEdit,
                 kPIFrontTray, kFrontInsert})
    EXPECT_FALSE(Enabled(page, id)) << id;
  // Ticking the front cover enables the front mode and tray, while the back cover's list stays
  // grey, so each box governs its own group.
  ASSERT_TRUE(Plat_UserClick(Control(kFront)));
  EXPECT_EQ(Settings().bFrontCover, 1);
  EXPECT_TRUE(Enabled(page, kFrontMode));
  EXPECT_TRUE(Enabled(page, kFrontTray));
  EXPECT_TRUE(Enabled(page, kFrontProfile));
  EXPECT_FALSE(Enabled(page, kBackMode));
  ASSERT_TRUE(Plat_UserClick(Control(kPIFront)));
  EXPECT_EQ(int(Settings().CoverMFP.bPIFCover), 1);
  EXPECT_TRUE(Enabled(page, kPIFrontTray));
  EXPECT_TRUE(Enabled(page, kFrontInsert));
  // The page appears twice because two boxes were clicked, and each click reports a change.
  EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{page, page}));
  // The insert page's range label shows the model's range.
  std::string range = "(";
  range += std::to_string(config_->PIFInsertPageMin) + "-";
  range += std::to_string(config_->PIFInsertPageMax) + ")";
  EXPECT_EQ(Text(page, kFrontInsertRange), quarten_test::W(range));
}

TEST_F(CoverPageTest, without_an_ohp_mode_list_the_tray_row_moves_up_into_its_place) {
  ASSERT_NE(Open(), nullptr);
  // The positions with the mode list present are measured first, as the reference for the second
  // opening.
  const int modeTop = Top(kOhpMode);
  const int labelTop = Top(1321), trayTop = Top(kOhpTray);
  // The tray row must lie below the mode list, label first, or the distance used at the end would
  // not describe a move upwards.
  ASSERT_LT(modeTop, labelTop);
  ASSERT_LT(labelTop, trayTop);
  DestroyWindow(sheet);
  config_->OHP_Interleave_op = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Visible(page, kOhpMode));
  EXPECT_TRUE(Visible(page, kOhpTray));
  // The label was the row's highest control: it now stands where the list
  // stood, and the row keeps its shape.
  EXPECT_EQ(Top(1321), modeTop);
  // The whole row moves by the distance from the label to the list. If the list stood at 100, the
  // label at 130 and the tray at 134, the shift is 30 and they end at 100 and 104.
  EXPECT_EQ(Top(kOhpTray), trayTop - (labelTop - modeTop));
}

TEST_F(CoverPageTest, with_emf_spooling_per_page_cannot_be_switched_but_its_list_follows_it) {
  struct Case {
    SHORT emf;
    bool host;  // the engine turns per-page off only in a native session
    // What bUsePerPageSet holds after opening. It goes in as 1 in each case, so a 0 here means
    // that opening the page itself changed the setting.
    BYTE stored;
    bool boxEnabled, listEnabled;
  };
  const Case cases[] = {
      {1, true, 1, false, true},    // the box is grey, its list still follows it
      {1, false, 0, false, false},  // spooling as EMF turned per-page off
      {0, false, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "emf " << c.emf << " host " << c.host);
    sheet_.options().nEMFSpool = c.emf;
    if (c.host)
      sheet_->LayoutWord |= 1;
    else
      sheet_->LayoutWord &= ~1;
    // Set again in each round, because the native EMF case leaves it at 0 and the next case would
    // start from that.
    Settings().CoverMFP.bUsePerPageSet = 1;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(int(Settings().CoverMFP.bUsePerPageSet), c.stored);
    EXPECT_EQ(Checked(page, kPerPage), c.stored != 0);
    EXPECT_EQ(Enabled(page, kPerPage), c.boxEnabled);
    EXPECT_EQ(Enabled(page, kPerPageList), c.listEnabled);
    EXPECT_EQ(Enabled(page, kPerPageEdit), c.listEnabled);
    DestroyWindow(sheet);
  }
}

// ---- changes ----

TEST_F(CoverPageTest, in_a_booklet_the_back_cover_comes_from_the_front_cover_tray) {
  struct Case {
    BYTE duplex;
    bool follows;
  };
  // Duplex 3 and 4 are the booklet cases, where the back tray follows; with 2 the covers stay
  // independent.
  for (const Case& c : {Case{3, true}, Case{4, true}, Case{2, false}}) {
    SCOPED_TRACE(int(c.duplex));
    Settings().nDuplex = c.duplex;
    Settings().bFrontCover = Settings().bBackCover = 1;
    // Both covers start from row 0, so after the front moves to row 2 the back tray shows plainly
    // whether it followed or stayed.
    Settings().nFrontCoverTray = Settings().nBackCoverTray =
        static_cast<SHORT>(config_->FCoverTray[0].Head.Value);
    ASSERT_NE(Open(), nullptr);
    const int32_t chosen = config_->FCoverTray[2].Head.Value;
    ASSERT_TRUE(Plat_UserSelect(Control(kFrontTray), IndexOf(kFrontTray, chosen)));
    EXPECT_EQ(Settings().nFrontCoverTray, chosen);
    const int32_t back = c.follows ? chosen : config_->FCoverTray[0].Head.Value;
    EXPECT_EQ(Settings().nBackCoverTray, back);
    // The setting alone is not enough: the back tray's list must show the new tray as well.
    EXPECT_EQ(Selection(kBackTray), IndexOf(kBackTray, back));
    DestroyWindow(sheet);
  }
}

TEST_F(CoverPageTest, a_forbidden_cover_mode_or_pi_tray_is_refused_and_shown_back) {
  // This keyword belongs to the mode with value 3, the one picked below. The rule's action shows
  // the message in kForbidSlot.
  quarten_test::Rule mode =
      quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"FrontCover_op", u"Print_D_FCover");
  mode.conditions = {{u"Orientation", u"Portrait"}};
  mode.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  // The keyword is read from the model's row 1, so the rule matches whatever tray the model has
  // there.
  quarten_test::Rule tray =
      quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"PIFrontCover_op",
                             quarten_test::W(config_->PIFrontCover[1].Head.Keyword));
  tray.conditions = {{u"Orientation", u"Portrait"}};
  tray.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  ASSERT_EQ(LoadRules({mode, tray}), 1);
  // These are the values a refusal must return to: mode 1 and PI tray row 0, both outside the two
  // rules.
  Settings().bFrontCover = 1;
  Settings().nFrontCoverMode = 1;
  Settings().CoverMFP.bPIFCover = 1;
  Settings().CoverMFP.nPIFCoverTray = static_cast<SHORT>(config_->PIFrontCover[0].Head.Value);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserSelect(Control(kFrontMode), IndexOf(kFrontMode, 3)));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Settings().nFrontCoverMode, 1);
  EXPECT_EQ(Selection(kFrontMode), IndexOf(kFrontMode, 1));
  ASSERT_TRUE(Plat_UserSelect(Control(kPIFrontTray), 1));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverTray), config_->PIFrontCover[0].Head.Value);
  EXPECT_EQ(Selection(kPIFrontTray), 0);
  // A refused choice is undone before it counts as a change, so the sheet has heard nothing after
  // two attempts.
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  // An allowed mode goes through.
  ASSERT_TRUE(Plat_UserSelect(Control(kFrontMode), IndexOf(kFrontMode, 2)));
  EXPECT_EQ(Settings().nFrontCoverMode, 2);
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
}

// ---- insert pages ----

TEST_F(CoverPageTest, an_insert_page_out_of_range_is_taken_while_typing_and_refused_on_leaving) {
  // A minimum of 2 makes a typed 1 out of range while still being the start of valid numbers such
  // as 12.
  config_->PIFInsertPageMin = 2;
  Settings().CoverMFP.bPIFCover = 1;
  Settings().CoverMFP.nPIFCoverNum = 5;
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(Plat_UserType(Control(kFrontInsert), u"1"), 0);
  // Typing replaces the old 5, and the 1 is stored at once without a warning. Refusing it here
  // would make 12 impossible to type, so the range is checked on leaving.
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), 1);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_FALSE(Leave());
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  const auto [caption, text] = Box(0);
  EXPECT_EQ(caption, u"Check");
  EXPECT_EQ(text, u"Enter an insert page from 2 to " +
                      quarten_test::W(std::to_string(config_->PIFInsertPageMax)) + u".");
  EXPECT_EQ(GetFocus(), Control(kFrontInsert));
  ASSERT_GT(Plat_UserType(Control(kFrontInsert), u"7"), 0);
  EXPECT_TRUE(Leave());
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), 7);
  // Still the one box from before: leaving with 7 raised no second warning.
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
}

TEST_F(CoverPageTest, the_back_insert_page_is_checked_after_the_front_one) {
  config_->PIFInsertPageMin = config_->PIBInsertPageMin = 2;
  Settings().CoverMFP.bPIFCover = Settings().CoverMFP.bPIBCover = 1;
  Settings().CoverMFP.nPIFCoverNum = Settings().CoverMFP.nPIBCoverNum = 5;
  ASSERT_NE(Open(), nullptr);
  // The front number is still 5 and passes, so the check reaches the back one and stops there.
  ASSERT_GT(Plat_UserType(Control(kBackInsert), u"1"), 0);
  EXPECT_FALSE(Leave());
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(GetFocus(), Control(kBackInsert));
  // Both wrong: the front one is named first.
  ASSERT_GT(Plat_UserType(Control(kFrontInsert), u"0"), 0);
  EXPECT_FALSE(Leave());
  // The count rises by one, not two, though both numbers are wrong: the check stops at the first
  // bad field and puts the focus there.
  EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
  EXPECT_EQ(GetFocus(), Control(kFrontInsert));
}

TEST_F(CoverPageTest, the_arrows_step_the_insert_page_within_its_range) {
  Settings().CoverMFP.bPIFCover = 1;
  // Starting one below the maximum lets the first step reach the limit and the second run into it.
  // With a maximum of 99 the values go 98, 99, 99 and then 96.
  Settings().CoverMFP.nPIFCoverNum = static_cast<SHORT>(config_->PIFInsertPageMax - 1);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserSpin(Control(kFrontInsertSpin), 1));
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), config_->PIFInsertPageMax);
  ASSERT_TRUE(Plat_UserSpin(Control(kFrontInsertSpin), 1));
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), config_->PIFInsertPageMax);
  ASSERT_TRUE(Plat_UserSpin(Control(kFrontInsertSpin), -3));
  // Three below the maximum exactly, so the step that was held at the limit left no hidden surplus
  // to be worked off first.
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), config_->PIFInsertPageMax - 3);
}

TEST_F(CoverPageTest, unticking_a_pi_cover_puts_a_bad_insert_page_back_to_the_default) {
  config_->PIFInsertPageMin = 1;
  SHORT defaultNumber = 3;
  SetDefaults([](OEMDEV* d, void* v) { d->CoverMFP.nPIFCoverNum = *static_cast<SHORT*>(v); },
              &defaultNumber);
  struct Case {
    SHORT number, expected;
  };
  // With a minimum of 1, 0 is too low and 150 too high, and both become the default 3. 12 is in
  // range and survives unticking.
  for (const Case& c : {Case{0, 3}, Case{150, 3}, Case{12, 12}}) {
    SCOPED_TRACE(c.number);
    Settings().CoverMFP.bPIFCover = 1;
    Settings().CoverMFP.nPIFCoverNum = c.number;
    ASSERT_NE(Open(), nullptr);
    // The cover was stored as on, so this click turns it off.
    ASSERT_TRUE(Plat_UserClick(Control(kPIFront)));
    EXPECT_EQ(int(Settings().CoverMFP.bPIFCover), 0);
    EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), c.expected);
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(page, kFrontInsert, nullptr, FALSE)), c.expected);
    EXPECT_TRUE(Leave()) << "a cover that is off leaves no bad number behind";
    DestroyWindow(sheet);
  }
}

// ---- Default ----

TEST_F(CoverPageTest, default_restores_the_page_and_clears_a_chosen_cover_profile) {
  // The default record names a front cover profile too: Default still
  // leaves the cover without one.
  SetDefaults([](OEMDEV* d, void*) { d->FCoverPPFValue.nPPFIndex = 4; }, nullptr);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserClick(Control(kDefault)));
  EXPECT_TRUE(ChangedFrom(sheet).empty()) << "nothing differed";
  // Taken after the first Default, so it holds the state that Default produces and is what the
  // second one must bring back.
  const OEMDEV before = Settings();
  ASSERT_TRUE(Plat_UserClick(Control(kFront)));
  ASSERT_TRUE(Plat_UserSelect(Control(kFrontMode), IndexOf(kFrontMode, 2)));
  ASSERT_TRUE(Plat_UserClick(Control(kOhp)));
  ASSERT_TRUE(Plat_UserClick(Control(kPIFront)));
  ASSERT_GT(Plat_UserType(Control(kFrontInsert), u"9"), 0);
  // The profile is written straight into the settings, as no click here chooses one. Index and
  // name are both set so that both can be seen to be cleared.
  Settings().FCoverPPFValue.nPPFIndex = 4;
  Settings().FCoverPPFValue.szPPFName[0] = u'P';
  // Forgets the changes reported by the clicks and typing above, so that the last check counts
  // just the one from Default.
  ForgetChanged(sheet);
  ASSERT_TRUE(Plat_UserClick(Control(kDefault)));
  EXPECT_EQ(Settings().bFrontCover, before.bFrontCover);
  EXPECT_EQ(Settings().nFrontCoverMode, before.nFrontCoverMode);
  EXPECT_EQ(Settings().bOHP, before.bOHP);
  EXPECT_EQ(int(Settings().CoverMFP.bPIFCover), int(before.CoverMFP.bPIFCover));
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), int(before.CoverMFP.nPIFCoverNum));
  // The result is 0 and not the 4 in the default record: the profile is cleared, not copied like
  // the other fields.
  EXPECT_EQ(Settings().FCoverPPFValue.nPPFIndex, 0);
  EXPECT_EQ(Settings().FCoverPPFValue.szPPFName[0], 0);
  EXPECT_FALSE(Checked(page, kFront));
  EXPECT_FALSE(Enabled(page, kFrontMode));
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(page, kFrontInsert, nullptr, FALSE)),
            int(before.CoverMFP.nPIFCoverNum));
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
}

TEST_F(CoverPageTest, while_my_tab_routes_a_refresh_the_cover_lists_are_left_alone) {
  ASSERT_NE(Open(), nullptr);
  // Both lists are emptied by hand, so that items found after the refresh can have come only from
  // the refresh.
  for (int id : {kFrontMode, kOhpTray}) SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0);
  Tab_MyTabRecord record = {};
  record.Flags = TAB_MYTAB_ROUTING_REFRESH;
  sheet_.state().pMyTabRecord = &record;
  Tab_CoverRefresh(page, sheet_.context());
  // With the flag set the cover mode list stays empty while the OHP tray list is filled again, so
  // the flag holds back the cover lists and not the whole refresh.
  EXPECT_EQ(Count(kFrontMode), 0);
  EXPECT_GT(Count(kOhpTray), 0);
  record.Flags = 0;
  Tab_CoverRefresh(page, sheet_.context());
  EXPECT_GT(Count(kFrontMode), 0);
  // `record` is a local, so the state must stop pointing at it before the test returns and the
  // sheet is torn down.
  sheet_.state().pMyTabRecord = nullptr;
}

// ---- booklet and poster ----

TEST_F(CoverPageTest, booklet_and_poster_are_selectable_until_the_engine_marks_them) {
  Cst_Item* printType = nullptr;
  // Takes the first item for the feature and ignores later ones.
  for (Cst_Item* item = Cst_GetItems(); !Cst_ItemIsEnd(item); ++item)
    if (!printType && Cst_ItemFeatureIsA(item, "DoubleSides")) printType = item;
  ASSERT_NE(printType, nullptr);
  // Options is pointed at a local array further down, so the shipped pointer is kept to be put
  // back before the poster checks.
  BYTE* const shipped = printType->Options;
  // The shipped model gives its print types no option list: nothing to
  // refuse.
  EXPECT_EQ(Tab_IsBookletSelectable(), 1);
  // The engine's print types (keywords compared without case).
  Cst_OptionEntryHead rows[5] = {};
  const char* keywords[] = {"Simplex", "Duplex", "BOOKLET", "Booklet_Noreduction"};
  for (int i = 0; i < 5; ++i) {
    rows[i].RecordSize = sizeof(Cst_OptionEntryHead);
    if (i < 4) std::strcpy(rows[i].Keyword, keywords[i]);
    rows[i].ValueId = i + 1;
  }
  printType->Options = reinterpret_cast<BYTE*>(rows);
  struct Case {
    int32_t bookletMark, noReductionMark, duplexMark;
    int booklet, noReduction;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 1},  // another option's mark
      {1, 0, 0, 0, 1},
      {0, 1, 0, 1, 0},
      {1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // The three marks are rewritten for each case, so none carries over. Marking just the booklet
    // row, for example, gives 0 for the booklet and 1 for the one without reduction, as each test
    // looks at its own row.
    rows[1].Disabled = c.duplexMark;
    rows[2].Disabled = c.bookletMark;
    rows[3].Disabled = c.noReductionMark;
    EXPECT_EQ(Tab_IsBookletSelectable(), c.booklet);
    EXPECT_EQ(Tab_IsBookletNoReductionSelectable(), c.noReduction);
  }
  printType->Options = shipped;
  // Posters: any of 2x2, 3x3 and 4x4 marked.
  EXPECT_EQ(Tab_IsPosterSelectable(), 1);
  // Each poster size is marked alone and cleared before the next, which shows that a single mark
  // is enough to refuse posters.
  for (const char* poster : {"2x2", "3x3", "4x4"}) {
    BYTE* entry = Cst_FindOptionEntry(u"Nup_op", poster);
    ASSERT_NE(entry, nullptr) << poster;
    Cst_SetEntryDisabled(entry, 1);
    EXPECT_EQ(Tab_IsPosterSelectable(), 0) << poster;
    Cst_SetEntryDisabled(entry, 0);
  }
  // 4up sits in the same Nup_op list but is no poster size, so marking it must leave posters
  // selectable.
  Cst_SetEntryDisabled(Cst_FindOptionEntry(u"Nup_op", "4up"), 1);
  EXPECT_EQ(Tab_IsPosterSelectable(), 1);
  // The entry belongs to the loaded model's own list and not to this test, so the mark is taken
  // off again.
  Cst_SetEntryDisabled(Cst_FindOptionEntry(u"Nup_op", "4up"), 0);
}

// ---- pictures ----

TEST_F(CoverPageTest, the_page_at_the_defaults_and_with_covers_ohp_and_pi_covers_on) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Picture(page, "cover-defaults"));
  ASSERT_TRUE(Plat_UserClick(Control(kFront)));
  ASSERT_TRUE(Plat_UserSelect(Control(kFrontMode), IndexOf(kFrontMode, 3)));
  ASSERT_TRUE(Plat_UserSelect(Control(kFrontTray), 2));
  ASSERT_TRUE(Plat_UserClick(Control(kBack)));
  ASSERT_TRUE(Plat_UserSelect(Control(kBackMode), IndexOf(kBackMode, 2)));
  ASSERT_TRUE(Plat_UserClick(Control(kOhp)));
  ASSERT_TRUE(Plat_UserSelect(Control(kOhpMode), IndexOf(kOhpMode, 2)));
  ASSERT_TRUE(Plat_UserClick(Control(kPIFront)));
  ASSERT_GT(Plat_UserType(Control(kFrontInsert), u"3"), 0);
  // These checks make sure the clicks reached the settings before the second picture is taken, so
  // that it shows the state its name promises.
  EXPECT_EQ(Settings().bFrontCover, 1);
  EXPECT_EQ(Settings().nFrontCoverMode, 3);
  EXPECT_EQ(Settings().nBackCoverMode, 2);
  EXPECT_EQ(Settings().nOHPMode, 2);
  EXPECT_EQ(int(Settings().CoverMFP.nPIFCoverNum), 3);
  EXPECT_TRUE(Picture(page, "cover-covers-on"));
}

}  // namespace cover_page_test
}  // namespace pages_test
