// The control-item table, the built-in option lists and the constraint
// items built from them with the shipped model.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/option_catalogue.h"
#include "platform/win_user.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/framework/small_kit.h"

namespace {

using quarten_test::ConstraintTest;
using quarten_test::Narrow;

// Reads an id array up to its first zero, or through all CST_ID_SLOTS when the array is full and
// has no zero to end it. Zero can therefore not stand for a real id.
std::vector<int> Ids(const int32_t* ids) {
  std::vector<int> out;
  for (int i = 0; i < CST_ID_SLOTS && ids[i]; ++i) out.push_back(ids[i]);
  return out;
}

// Turns a packed option list into (keyword, value) pairs, in list order. The walk ends when
// Cst_NextEntry gives null or at an entry with an empty keyword, so a null list yields an empty
// vector. A keyword is cut at 32 bytes because its field may have no terminator.
std::vector<std::pair<std::string, int>> Entries(const BYTE* list) {
  std::vector<std::pair<std::string, int>> out;
  for (const BYTE* e = list; e; e = Cst_NextEntry(e)) {
    const Cst_OptionEntryHead head = Cst_ReadEntryHead(e);
    if (!head.Keyword[0]) break;
    out.emplace_back(std::string(head.Keyword, strnlen(head.Keyword, 32)), head.ValueId);
  }
  return out;
}

const Cfg_ControlItemRow* Rows() {
  return Cst_GetControlItemTable();
}

// ---- the control-item table ----

TEST(ControlItemTable, has_the_shape_the_rules_were_written_for) {
  // Stops the test on a mismatch, because the lines below index the table by this number: rows 0
  // to 498 are data and row 499 is read as the end mark.
  ASSERT_EQ(Cst_ControlItemRowCount(), 499u);
  // The end mark is a row with an empty Feature, and the row count leaves it out.
  EXPECT_EQ(Rows()[499].Feature[0], 0);
  std::set<std::string> features;
  std::map<int, int> kinds;
  for (size_t r = 0; r < 499; ++r) {
    const Cfg_ControlItemRow& row = Rows()[r];
    // Keywords are terminated within their 32 bytes.
    EXPECT_LT(strnlen(row.Feature, 32), 32u) << r;
    EXPECT_LT(strnlen(row.Option, 32), 32u) << r;
    EXPECT_EQ(row.OptionSourceId, 0) << row.Feature;
    EXPECT_FALSE(Ids(row.DialogIds).empty()) << row.Feature;
    EXPECT_NE(row.ControlId, 0) << row.Feature;
    // Only buttons of one option name an option.
    EXPECT_EQ(row.Option[0] != 0, row.Kind == CST_KIND_OPTION_BUTTON) << row.Feature;
    features.insert(row.Feature);
    ++kinds[row.Kind];
  }
  // 499 rows with 475 names means that 24 rows repeat a feature. Orientation, for example, has one
  // row for Portrait and one for Landscape, so a feature name alone does not identify a row.
  EXPECT_EQ(features.size(), 475u);
  // The counts add up to 499. Kind 3 is the option button, and its 34 rows come back as 34 button
  // items in the test on built items below. A row added to the table needs its kind's count, the
  // row total and perhaps the feature count changed together.
  const std::map<int, int> expected = {{1, 177}, {2, 5},  {3, 34}, {4, 82},
                                       {5, 123}, {6, 61}, {7, 16}, {8, 1}};
  EXPECT_EQ(kinds, expected);
}

// A dialog and a control id together pick one row of this table. That holds for the table, not for
// the built items: several device options become several items on control 1081.
TEST(ControlItemTable, no_two_rows_share_a_control_on_one_dialog) {
  std::map<std::pair<int, int>, std::string> seen;
  for (size_t r = 0; r < Cst_ControlItemRowCount(); ++r) {
    const Cfg_ControlItemRow& row = Rows()[r];
    for (int dialog : Ids(row.DialogIds)) {
      // A row that stands on two dialogs adds two keys. emplace leaves an existing key alone, so
      // on a clash at->second still names the row that came first and the message shows both.
      auto [at, inserted] = seen.emplace(std::make_pair(dialog, row.ControlId), row.Feature);
      EXPECT_TRUE(inserted) << "dialog " << dialog << " control " << row.ControlId << ": "
                            << at->second << " and " << row.Feature;
    }
  }
}

// Samples rows of different kinds field by field. An empty option, a stop icon of 0 and an empty
// related list mean that the row has none.
TEST(ControlItemTable, telling_rows_are_as_the_pages_define_them) {
  struct Case {
    std::vector<int> dialogs;
    int control;
    int kind;
    const char* feature;
    const char* option;
    int stop;
    std::vector<int> related;
  };
  const Case cases[] = {
      {{100, 200}, 1138, 1, "OutputMethod", "", 1140, {1136}},
      {{100, 200}, 1020, 3, "Orientation", "Portrait", 0, {1063}},
      {{100, 200}, 1023, 3, "Orientation", "Landscape", 0, {1063}},
      {{100, 200}, 1033, 4, "ZoomValue", "", 1115, {1206, 1067}},
      {{100, 200, 203, 2309, 3154, 3155}, 1003, 1, "MediaType", "", 1108, {1005}},
      {{101, 201}, 1046, 1, "BindingEdge", "", 2223, {1049}},
      {{110, 202}, 1047, 1, "Staple_op", "", 0, {}},
      {{137}, 1539, 7, "PerPageSettingList", "", 0, {}},
      {{137}, 1610, 7, "PerPageListPrintType", "", 0, {1616}},
      {{104, 204}, 2338, 5, "Numbering", "", 2340, {2339}},
      {{104, 204}, 2629, 5, "Numbering", "", 2630, {2115}},
      {{156, 207}, 1081, 1, "OptionSetting", "", 2502, {1079}},
      {{156, 207}, 1844, 8, "MediaTypeList_Tray", "", 0, {}},
  };
  // The search needs the control as well as the feature: Numbering has a row for control 2338 and
  // another for 2629, with different stop icons and related ids. It ends at the first match, and a
  // missing row stops the test before the pointer is used.
  for (const Case& c : cases) {
    const Cfg_ControlItemRow* row = nullptr;
    for (size_t r = 0; r < Cst_ControlItemRowCount() && !row; ++r)
      if (Rows()[r].ControlId == c.control && std::string(Rows()[r].Feature) == c.feature)
        row = &Rows()[r];
    ASSERT_NE(row, nullptr) << c.feature << " " << c.control;
    EXPECT_EQ(Ids(row->DialogIds), c.dialogs) << c.feature;
    EXPECT_EQ(row->Kind, c.kind) << c.feature;
    EXPECT_STREQ(row->Option, c.option);
    EXPECT_EQ(row->StopIconId, c.stop) << c.feature;
    EXPECT_EQ(Ids(row->RelatedIds), c.related) << c.feature;
  }
}

// ---- the built-in option lists ----

TEST(FeatureOptionTable, lists_the_built_in_choices) {
  size_t rows = 0;
  while (Cst_FeatureOptionTable[rows].Keyword[0]) ++rows;
  EXPECT_EQ(rows, 251u);
  // The lists of these features come from the model, so the search in the built-in table has to
  // answer null for them. A built-in list under one of these names would break that split.
  for (const char* modelFed : {"PaperSize", "OutPaperSize", "MediaType", "InTray", "Resolution",
                               "DeviceOption", "SelectColor"})
    EXPECT_EQ(Cst_FindBuiltinOptionList(modelFed), nullptr) << modelFed;
  using List = std::vector<std::pair<std::string, int>>;
  // Pairs are compared in list order, because position and value are separate things. In Ovl_Pages
  // the first entry has value 2 and the last has value 0, and Orientation counts its values from 1
  // while its positions count from 0.
  const std::pair<const char*, List> cases[] = {
      {"FrontCover", {{"FrontCoverOFF", 0}, {"FrontCoverON", 1}}},
      {"Overlay", {{"OverlayOFF", 0}, {"OverlayON", 1}}},
      {"PerPageSetting", {{"PerPageOFF", 0}, {"PerPageON", 1}}},
      {"FrontCover_op", {{"Blank_FCover", 1}, {"Print_S_FCover", 2}, {"Print_D_FCover", 3}}},
      {"SeparatePage_op", {{"HeaderEachJob", 1}, {"HeaderEachCopy", 2}, {"TrailerEachCopy", 3}}},
      {"PerPageListHolePunch",
       {{"PPSHolePunchSameAsBody", 255}, {"PPSHolePunch_OFF", 0}, {"PPSHolePunch_ON", 1}}},
      {"Ovl_Pages",
       {{"Ovl_AllPage", 2},
        {"Ovl_FirstPage", 3},
        {"Ovl_EvenPage", 4},
        {"Ovl_OddPage", 5},
        {"Ovl_FirstPageOnly", 0}}},
      {"CreaseSide", {{"Crease_Front", 0}, {"Crease_Back", 1}}},
      {"Orientation", {{"Portrait", 1}, {"Landscape", 2}}},
  };
  for (const auto& [feature, list] : cases) {
    const BYTE* rowsOf = Cst_FindBuiltinOptionList(feature);
    ASSERT_NE(rowsOf, nullptr) << feature;
    EXPECT_EQ(Entries(rowsOf), list) << feature;
  }
  // Switches are 48-byte records, choices 144.
  EXPECT_EQ(Cst_ReadEntryHead(Cst_FindBuiltinOptionList("Overlay")).RecordSize, 48u);
  EXPECT_EQ(Cst_ReadEntryHead(Cst_FindBuiltinOptionList("Ovl_Pages")).RecordSize, 144u);
}

TEST(FeatureOptionTable, every_row_names_an_item_feature_or_a_list_the_rules_use) {
  std::set<std::string> features;
  for (size_t r = 0; r < Cst_ControlItemRowCount(); ++r) features.insert(Rows()[r].Feature);
  // These names are accepted without a row of their own in the control table.
  // BindingEdge_PRN_Landscape, for one, is a name that an item gets later, when
  // Cst_RenameBindingEdgeItem renames it.
  for (const char* extra : {"DeviceOption", "SeparatePage_op", "BindingEdge_PRN_Landscape"})
    features.insert(extra);
  for (size_t r = 0; Cst_FeatureOptionTable[r].Keyword[0]; ++r) {
    const Cst_FeatureOptionRow& row = Cst_FeatureOptionTable[r];
    EXPECT_TRUE(features.count(row.Keyword)) << row.Keyword;
    for (const auto& [keyword, value] : Entries(row.OptionList)) {
      // Entries cuts a keyword at 32 bytes, so a length of 32 here means that the field had no
      // terminator.
      EXPECT_LT(keyword.size(), 32u) << row.Keyword;
      (void)value;
    }
  }
}

// ---- items built from the shipped model ----

TEST_F(ConstraintTest, every_option_button_names_an_option_of_its_feature) {
  Build();
  int buttons = 0;
  for (Cst_Item* item = items_; !Cst_ItemIsEnd(item); ++item) {
    // Items of other kinds have an empty Option, so there is no name to look up.
    if (item->Kind != CST_KIND_OPTION_BUTTON) continue;
    ++buttons;
    const std::string option = Narrow(item->Option);
    // The search takes the feature as the item's own wide text but the option as narrow text,
    // hence the conversion of the option alone.
    EXPECT_NE(Cst_FindOptionEntry(item->Feature, option.c_str()), nullptr)
        << Narrow(item->Feature) << " " << option;
  }
  // The same number as the table's rows of kind 3, so building for the shipped model neither drops
  // nor adds an option button.
  EXPECT_EQ(buttons, 34);
}

TEST_F(ConstraintTest, device_options_become_items_named_after_them) {
  // Three options of the model's list, each with its own value rows.
  std::vector<Cfg_DeviceOptionRow> three(options_, options_ + 3);
  // The zeroed row ends the list. Without it the build would read on past the three copied rows.
  three.push_back(Cfg_DeviceOptionRow{});
  // With false as second argument the fixture hands over this list in place of the model's own.
  Build(three.data(), false);
  std::vector<int> made;
  for (int i = 0; !Cst_ItemIsEnd(&items_[i]); ++i)
    if (items_[i].DeviceOption) made.push_back(i);
  // made is indexed up to 2 below, so a different number of items has to stop the test here.
  ASSERT_EQ(made.size(), 3u);
  // The k-th item belongs to the k-th option, so the build keeps the order of the list. The one
  // OptionSetting row of the table is repeated for each option: control, dialogs and kind come
  // from the row, while name and values come from the option.
  for (size_t k = 0; k < 3; ++k) {
    const Cst_Item& item = items_[made[k]];
    EXPECT_EQ(Narrow(item.Feature), std::string(three[k].Keyword));
    EXPECT_EQ(item.ControlId, 1081);
    EXPECT_EQ(Ids(item.DialogIds), (std::vector<int>{156, 207}));
    EXPECT_EQ(item.Kind, CST_KIND_COMBO);
    // -1 means that no value is waiting to be applied.
    EXPECT_EQ(item.Pending, -1);
    EXPECT_EQ(item.Options, reinterpret_cast<BYTE*>(three[k].Values));
  }
  // No item keeps the row's own keyword.
  EXPECT_EQ(Find("OptionSetting"), -1);
}

// Builds the items twice under different model settings. NME_Color is left out both times, while
// its siblings appear in the second round alone. OHPIntTray is made both times, and what changes
// there is its stop icon, 0 or 1155.
TEST_F(ConstraintTest, colourless_and_switched_off_rows_make_no_item_or_no_stop_icon) {
  struct Case {
    int number;       // HeaderFooterNumber "Number"
    int ohp;          // OHP_Interleave
    bool nmeItems;    // NME_Type and its siblings made
    int ohpTrayStop;  // stop icon of OHPIntTray
  };
  for (const Case& c : {Case{0, 0, false, 0}, Case{1, 1, true, 1155}}) {
    // The build is not handed the configuration. It sees these changes because config_ is the
    // record that the fixture registered as the loaded one, so they have to be made before Build.
    config_->HeaderFooterNumber_Number = c.number;
    config_->OHP_Interleave = c.ohp;
    Build();
    EXPECT_EQ(Find("NME_Color"), -1);
    for (const char* nme : {"NME_Type", "NME_PagetoPrint", "NME_StartNumber", "NME_Density"})
      EXPECT_EQ(Find(nme) >= 0, c.nmeItems) << nme;
    const int tray = Find("OHPIntTray");
    // tray is used as an index next, and -1 would read in front of the array.
    ASSERT_GE(tray, 0);
    EXPECT_EQ(items_[tray].ControlId, 1322);
    EXPECT_EQ(items_[tray].StopIconId, c.ohpTrayStop);
  }
}

// Compares addresses, not contents: an item points at a list that belongs to the model, to the
// built-in rows or to the feature option table, and makes no copy. This is why the fixture frees
// the items before the configuration.
TEST_F(ConstraintTest, items_take_their_lists_and_remember_the_known_ones) {
  Build();
  struct Case {
    const char* feature;
    const void* list;
  };
  // The list is not always stored under the item's own name. MediaType_Tray2 shares the MediaType
  // list and Nup_op takes the rows called Nup. Copies has no list at all, since its option is a
  // plain number.
  const Case cases[] = {
      {"PaperSize", config_->PaperSize},
      {"MediaType_Tray2", config_->MediaType},
      {"PerPageListMediaWeight", config_->MediaWeightList},
      {"PerPageStaple", config_->StapleList},
      {"Zoom", config_->ZoomAuto},
      {"Crease_cb", Cfg_GetBuiltinRows("Crease_cb")},
      {"Nup_op", Cfg_GetBuiltinRows("Nup")},
      {"Overlay", Cst_FindBuiltinOptionList("Overlay")},
      {"Copies", nullptr},
  };
  for (const Case& c : cases) {
    const int i = Find(c.feature);
    ASSERT_GE(i, 0) << c.feature;
    EXPECT_EQ(items_[i].Options, c.list) << c.feature;
  }
  // Building the items also notes the index of certain features, which callers then fetch without
  // a search by name. These indexes go with the item list that was built last.
  const std::pair<Cst_KnownItem, const char*> known[] = {
      {CST_KNOWN_PAPER_SIZE, "PaperSize"},
      {CST_KNOWN_OUT_PAPER_SIZE, "OutPaperSize"},
      {CST_KNOWN_STAPLE_OP, "Staple_op"},
      {CST_KNOWN_USER_PAPER_LENGTH, "UserPaper_Length"},
      {CST_KNOWN_PER_PAGE_LIST_HOLE_PUNCH, "PerPageListHolePunch"},
      {CST_KNOWN_HEADER_FOOTER, "HeaderFooter"},
  };
  for (const auto& [slot, feature] : known) EXPECT_EQ(Cst_KnownItemIndex(slot), Find(feature));
  // Per-page items are those of the two per-page popups.
  EXPECT_EQ(items_[Find("PerPageListStaple")].PerPage, 1);
  EXPECT_EQ(items_[Find("PerPageStaple")].PerPage, 1);
  EXPECT_EQ(items_[Find("Staple_op")].PerPage, 0);
}

// The lookups differ in how they report an unknown control. Cst_FindItemByControlId answers -1,
// while Cst_ItemIndexOfControl and Cst_ControlRowIndex answer 0, which is also a valid index:
// control 1138 really stands in row 0.
TEST_F(ConstraintTest, lookups_by_control_answer_the_first_item) {
  Build();
  const int orientation = Find("Orientation");
  EXPECT_EQ(Cst_FindItemByControlId(items_, 1020), orientation);
  // The cast drops the upper half, so 66559 becomes 1023. The Landscape radio is the item right
  // after Portrait, hence orientation + 1.
  EXPECT_EQ(Cst_FindItemByControlId(items_, static_cast<uint16_t>(0x10000 + 1023)),
            orientation + 1);
  EXPECT_EQ(Cst_FindItemByControlId(items_, 9), -1);
  EXPECT_EQ(Cst_ItemIndexOfControl(items_, 9), 0);
  EXPECT_EQ(Cst_ItemIndexOfControl(items_, 1023), orientation + 1);
  EXPECT_EQ(Cst_ControlRowIndex(1138), 0);
  EXPECT_EQ(std::string(Rows()[Cst_ControlRowIndex(1047)].Feature), "Staple_op");
  EXPECT_EQ(Cst_ControlRowIndex(9), 0);
  EXPECT_EQ(Cst_FindItemByControlId(nullptr, 1020), -1);
}

TEST_F(ConstraintTest, locks_are_asked_per_dialog_or_of_the_first_item) {
  Build();
  // Numbering stands on 104 and 204 with two controls; lock the second.
  int second = -1;
  for (int i = 0; !Cst_ItemIsEnd(&items_[i]); ++i)
    if (items_[i].ControlId == 2629) second = i;
  ASSERT_GE(second, 0);
  items_[second].Locked = 1;
  // A lock belongs to an item, and the item counts for the dialogs it stands on. Dialog 200 has no
  // Numbering item, so it reports no lock, and the other Numbering control, 2338, is not affected
  // by the lock on 2629.
  EXPECT_EQ(Cst_IsControlLocked(204, 2629, items_), 1);
  EXPECT_EQ(Cst_IsControlLocked(0, 2629, items_), 1);
  EXPECT_EQ(Cst_IsControlLocked(200, 2629, items_), 0);
  EXPECT_EQ(Cst_IsControlLocked(204, 2338, items_), 0);
  // Dialog 0 answers for the first item of the control, whatever comes later.
  const int paper = Find("MediaType");
  items_[paper].Locked = 0;
  EXPECT_EQ(Cst_IsControlLocked(0, 1003, items_), 0);
  items_[paper].Locked = 1;
  // The upper half of the id is ignored: 66539 is looked up as 1003.
  EXPECT_EQ(Cst_IsControlLocked(0, 0x10000 | 1003, items_), 1);
}

TEST_F(ConstraintTest, forbid_marks_of_the_pass_survive_an_enable) {
  Build();
  // The list is shared by the whole process, so entries left there by an earlier test would change
  // the result.
  UiKit_PtrListClear(UiKit_GetEnabledOptionList());
  // Both names are found whatever their case.
  BYTE* portrait = Cst_FindOptionEntry(u"orientation", "PORTRAIT");
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(Cst_ReadEntryHead(portrait).ValueId, 1);
  EXPECT_EQ(Cst_MarkOptionDisabled(u"Orientation", "Portrait", TRUE), 1);
  // Read through the pointer fetched before the call, so the mark is written into the option list
  // itself and not into a copy. Whoever holds the entry sees the change.
  EXPECT_EQ(Cst_ReadEntryHead(portrait).Disabled, 1);
  // While an entry is on this list, a call with FALSE answers 0 and leaves Disabled at 1. Once the
  // list is cleared, the same call removes the mark.
  UiKit_PtrListAddUnique(UiKit_GetEnabledOptionList(), portrait);
  EXPECT_EQ(Cst_MarkOptionDisabled(u"Orientation", "Portrait", FALSE), 0);
  EXPECT_EQ(Cst_ReadEntryHead(portrait).Disabled, 1);
  UiKit_PtrListClear(UiKit_GetEnabledOptionList());
  Cst_MarkOptionDisabled(u"Orientation", "Portrait", FALSE);
  EXPECT_EQ(Cst_ReadEntryHead(portrait).Disabled, 0);
  // An unknown option or feature is answered with 0 and is no error.
  EXPECT_EQ(Cst_MarkOptionDisabled(u"Orientation", "Sideways", TRUE), 0);
  EXPECT_EQ(Cst_MarkOptionDisabled(u"NoSuchFeature", "Portrait", TRUE), 0);
}

TEST_F(ConstraintTest, the_binding_edge_item_is_named_for_the_sheet) {
  Build();
  // The index stays valid when the item is renamed. A search for the old name would find nothing
  // afterwards.
  const int edge = Cst_KnownItemIndex(CST_KNOWN_BINDING_EDGE);
  ASSERT_GE(edge, 0);
  EXPECT_EQ(items_[edge].ControlId, CST_BINDING_EDGE_CONTROL);
  auto settings = std::make_unique<OEMDEV>();
  // Without settings there is no orientation to go by, so nothing is renamed.
  EXPECT_EQ(Cst_RenameBindingEdgeItem(config_, nullptr), 0);

  config_->BindingEdge = 0;
  // With BindingEdge at 0 the name does not depend on the orientation, and the list comes from the
  // model. With 1 the name follows the orientation and the list comes from the built-in rows. Name
  // and list have to change together, or options would be looked up in the wrong list.
  EXPECT_EQ(Cst_RenameBindingEdgeItem(config_, settings.get()), 1);
  EXPECT_EQ(Narrow(items_[edge].Feature), "BindingEdge_MFP");
  EXPECT_EQ(items_[edge].Options, reinterpret_cast<BYTE*>(config_->BindingEdge_MFP));

  config_->BindingEdge = 1;
  settings->nOrientation = 1;  // portrait, no N-up
  Cst_RenameBindingEdgeItem(config_, settings.get());
  EXPECT_EQ(Narrow(items_[edge].Feature), "BindingEdge_PRN_Portrait");
  EXPECT_EQ(items_[edge].Options, Cfg_GetBuiltinRows("BindingEdge_PRN_Portrait"));
  settings->nOrientation = 2;
  Cst_RenameBindingEdgeItem(config_, settings.get());
  EXPECT_EQ(Narrow(items_[edge].Feature), "BindingEdge_PRN_Landscape");
  EXPECT_STREQ(Cst_GetBindingEdgeFeature(), "BindingEdge_PRN_Landscape");
  EXPECT_EQ(items_[edge].Options, Cfg_GetBuiltinRows("BindingEdge_PRN_Landscape"));
}

TEST_F(ConstraintTest, numbering_items_follow_the_date_and_page_popup_type) {
  for (const int type : {1, 3}) {
    config_->DateTimePage_DlgType = type;
    Build();
    // Works on the built items and not on the table, so each round builds afresh before applying
    // its type.
    Cst_ApplyNumberingType(items_, config_);
    std::vector<std::pair<int, int>> numbering;
    for (Cst_Item* item = items_; !Cst_ItemIsEnd(item); ++item)
      if (Narrow(item->Feature) == "Numbering")
        numbering.emplace_back(item->ControlId, item->StopIconId);
    // Type 3 moves the first Numbering item from control 2338 to 2629 and its stop icon from 2340
    // to 2630, so both items then share one control. Type 1 leaves them as the table has them.
    const std::vector<std::pair<int, int>> expected =
        type == 3 ? std::vector<std::pair<int, int>>{{2629, 2630}, {2629, 2630}}
                  : std::vector<std::pair<int, int>>{{2338, 2340}, {2629, 2630}};
    EXPECT_EQ(numbering, expected) << type;
  }
}

// A page with one visible control of the Finish page.
class EnableTest : public ConstraintTest {
 protected:
  // The page gets no context and dialog id 0, which is enough here because the call under test is
  // given the dialog id as an argument.
  void SetUp() override {
    ConstraintTest::SetUp();
    page_ = quarten_test::MakeConstraintPage(nullptr, 0);
    ASSERT_NE(page_, nullptr);
    quarten_test::MakeControl(page_, u"BUTTON", 1047);
    Build();
  }
  void TearDown() override {
    // Destroying the page also destroys its child control.
    DestroyWindow(page_);
    ConstraintTest::TearDown();
  }
  HWND page_ = nullptr;
};

TEST_F(EnableTest, a_locked_control_stays_disabled) {
  HWND control = GetDlgItem(page_, 1047);
  ASSERT_NE(control, nullptr);
  // The result tells the state the control ends in, 1 for enabled and 0 for disabled. A 0 does not
  // prove a lock: the last call of this test gets it by asking for FALSE on an unlocked item.
  EXPECT_EQ(Cst_EnableControlUnlessLocked(page_, 202, 1047, items_, TRUE), 1);
  EXPECT_TRUE(IsWindowEnabled(control));
  items_[Find("Staple_op")].Locked = 1;
  // The lock outweighs the TRUE and also disables a control that was enabled a moment ago.
  EXPECT_EQ(Cst_EnableControlUnlessLocked(page_, 202, 1047, items_, TRUE), 0);
  EXPECT_FALSE(IsWindowEnabled(control));
  // Locked on another dialog only: enabled here.
  EXPECT_EQ(Cst_EnableControlUnlessLocked(page_, 200, 1047, items_, TRUE), 1);
  items_[Find("Staple_op")].Locked = 0;
  EXPECT_EQ(Cst_EnableControlUnlessLocked(page_, 202, 1047, items_, FALSE), 0);
  EXPECT_FALSE(IsWindowEnabled(control));
}

// An ordinal is a tray's place in the model's list with the automatic source left out. In a list
// of tray A, automatic, tray B the ordinals are 0, -1 and 1, so the trays are numbered without a
// gap.
TEST_F(ConstraintTest, tray_ordinals_skip_the_automatic_source) {
  const int32_t automatic = Cst_AutoTrayId(config_);
  EXPECT_EQ(Cst_InTrayOrdinal(config_, automatic), -1);
  std::vector<int32_t> trays;
  for (const BYTE* e = reinterpret_cast<const BYTE*>(config_->InTray); e; e = Cst_NextEntry(e))
    if (Cst_ReadEntryHead(e).ValueId != automatic) trays.push_back(Cst_ReadEntryHead(e).ValueId);
  // Requires enough trays for the numbering below to mean something.
  ASSERT_GE(trays.size(), 3u);
  for (size_t t = 0; t < trays.size(); ++t) EXPECT_EQ(Cst_InTrayOrdinal(config_, trays[t]), int(t));
  EXPECT_EQ(Cst_InTrayOrdinal(config_, 31999), -1);
  EXPECT_EQ(Cst_InTrayOrdinal(nullptr, trays[0]), -1);
}

}  // namespace
