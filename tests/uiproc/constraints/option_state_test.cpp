// Binding the items to the settings: width codes, the field of every item
// of the shipped model, and the conditional groups.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/sheet_feed.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/popups/tray_popup_mode.h"

namespace {

using quarten_test::ConstraintTest;
using quarten_test::Narrow;

// Checks how option items are tied to fields of the settings record and of the device option
// block, and how values pass through those ties. The width table drives the read and write
// functions on a bare 32-bit word. The BindingTest cases load the option state into the fixture's
// item table and compare an item's Setting pointer, taken as an offset, with the expected place.
// Loading looks at the settings and the configuration as they stand at that moment, so a case
// changes a field first and loads again before it inspects an item.
Cst_Item ItemOfCode(int32_t code) {
  Cst_Item item = {};
  item.WidthCode = code;
  return item;
}

TEST(WidthCodes, read_and_write_the_field_width) {
  // The read and the write start from separate words: stored feeds the read, while after is the
  // 0xAAAAAAAA pattern with the written bytes replaced. Code 5 writing 0x12345 keeps the low 16
  // bits and gives 0xAAAA2345.
  struct Case {
    int32_t code;
    uint32_t stored;  // the bytes in the record (little-endian)
    int32_t read;     // what reading answers
    int32_t written;  // value written over 0xAAAAAAAA ...
    uint32_t after;   // ... leaves these bytes
  };
  // Codes 4 and 9 cover one byte, 5 and 6 two bytes, and each pair differs in sign when read: 0xFF
  // is 255 under 4 but -1 under 9, 0xFFFF is -1 under 5 but 65535 under 6. The codes 0, 11 and -1
  // read as 0 and leave the word as it was.
  const Case cases[] = {
      {4, 0x000000FF, 255, 0x1234, 0xAAAAAA34},
      {9, 0x000000FF, -1, -2, 0xAAAAAAFE},
      {5, 0x0000FFFF, -1, 0x12345, 0xAAAA2345},
      {6, 0x0000FFFF, 65535, -1, 0xAAAAFFFF},
      {1, 0xFFFFFFFE, -2, 7, 7},
      {2, 5, 5, 7, 7},
      {3, 5, 5, 7, 7},
      {7, 5, 5, 7, 7},
      {8, 0x80000000, INT32_MIN, 7, 7},
      {10, 0x00FF00FF, 0x00FF00FF, 7, 0xAAAAAAAA},  // read, never written
      {0, 5, 0, 7, 0xAAAAAAAA},
      {11, 5, 0, 7, 0xAAAAAAAA},
      {-1, 5, 0, 7, 0xAAAAAAAA},
  };
  for (const Case& c : cases) {
    Cst_Item item = ItemOfCode(c.code);
    uint32_t field = c.stored;
    EXPECT_EQ(Cst_ReadItemValue(&field, &item), c.read) << "code " << c.code;
    // The word is refilled before the write, so the bytes beyond the field's width show whether
    // the write spilled over.
    field = 0xAAAAAAAA;
    Cst_WriteItemValue(&item, &field, c.written);
    EXPECT_EQ(field, c.after) << "code " << c.code;
  }
  Cst_Item item = ItemOfCode(8);
  // Without a field the answer is 0 even for a four-byte code, so a 0 does not tell an unbound
  // item from a stored zero.
  EXPECT_EQ(Cst_ReadItemValue(nullptr, &item), 0);
  Cst_WriteItemValue(&item, nullptr, 5);  // dropped
}

// Owns one settings record, one device option block and one page state. After a load the items
// hold raw pointers into the first two, so these must stay at their addresses for as long as the
// items are used.
class BindingTest : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    settings_ = std::make_unique<OEMDEV>();
    block_ = std::make_unique<DMode_DeviceOptionBlock>();
    state_ = std::make_unique<Ui_PageState>();
    Build();
  }

  // The media test passes 3020 as changed and then finds MediaType under that control id; the
  // other cases leave it at 0.
  void Load(int32_t changed = 0) {
    Cst_LoadOptionState(nullptr, changed, items_, settings_.get(), block_.get(), state_.get(),
                        options_);
  }

  // Offset of an item's field in the private settings (or device block when
  // device is set); -1 when it is bound elsewhere or not at all.
  long OffsetOf(const Cst_Item& item, bool device = false) const {
    const BYTE* base = device ? reinterpret_cast<const BYTE*>(block_.get())
                              : reinterpret_cast<const BYTE*>(settings_.get());
    const size_t size = device ? sizeof(DMode_DeviceOptionBlock) : sizeof(OEMDEV);
    const BYTE* field = static_cast<const BYTE*>(item.Setting);
    // The upper bound is exclusive. A null Setting gives -1 as well, so a caller that must tell
    // unbound from bound elsewhere has to look at Setting first.
    if (!field || field < base || field >= base + size) return -1;
    return static_cast<long>(field - base);
  }

  // An unknown feature records a failure without ending the test. The first item is returned to
  // keep the reference valid, so expectations that follow may fail on the wrong item too.
  const Cst_Item& Item(const char* feature) {
    const int i = Find(feature);
    EXPECT_GE(i, 0) << feature;
    return items_[i < 0 ? 0 : i];
  }

  std::unique_ptr<OEMDEV> settings_;
  std::unique_ptr<DMode_DeviceOptionBlock> block_;
  std::unique_ptr<Ui_PageState> state_;
};

// Features that are stored in one field under several keywords: a value
// written through one is read through the others.
const std::vector<std::set<std::string>> kSharedFields = {
    {"PerPageStaple", "Staple_op"},
    {"PerPagePunch", "HolePunch_op"},
    {"PerPageListName", "PerPageSetting_op"},
    {"HF_Numbering", "Numbering"},
    {"HF_Type", "NME_Type"},
    {"HF_PagetoPrint", "NME_PagetoPrint"},
    {"HF_StartNumber", "NME_StartNumber"},
    {"HF_Color", "NME_Color"},
    {"DateTime", "DPE_DateTime"},
    {"PageNumber", "DPE_PageNumber"},
    {"CP_StampText", "CSE_String"},
    {"CP_FixedStamp_op", "CSE_String_op"},
    {"CPE_DistributionNumber", "CSE_DistributionNumber"},
    {"CP_Angle", "CSE_TextAngle"},
    {"CP_PatternSize", "CSE_TextSize"},
    {"CPE_CP_Color", "CSE_CP_Color"},
    {"CPE_CP_Placement", "CSE_CP_Placement"},
    {"CPE_CP_Pattern", "CSE_CP_Pattern"},
    {"CP_Pattern", "CSE_CP_Effect"},
    // the profile of the object the colour adjustment edits
    {"ColAdj_RGBProf", "Text_RGBProf", "Img_RGBProf", "Graph_RGBProf"},
    {"ColAdj_DestinationProf", "Text_Destination", "Img_Destination", "Graph_Destination"},
};

// One group must hold both names; being listed in two different groups is not enough. Text_RGBProf
// and Img_RGBProf pass, Text_RGBProf and Text_Destination do not.
bool MayShare(const std::string& a, const std::string& b) {
  for (const auto& group : kSharedFields)
    if (group.count(a) && group.count(b)) return true;
  return false;
}

TEST_F(BindingTest, every_item_of_the_shipped_model_reads_back_what_it_wrote) {
  Load();
  struct Bound {
    std::string feature;
    bool device;
    long offset;
    size_t bytes;
  };
  std::vector<Bound> bound;
  for (Cst_Item* item = items_; !Cst_ItemIsEnd(item); ++item) {
    if (!item->Setting) continue;
    // The device block is tried first. An offset of -1 there sends the search to the settings, and
    // -1 from both stops the test.
    const bool device = OffsetOf(*item, true) >= 0;
    const long offset = device ? OffsetOf(*item, true) : OffsetOf(*item);
    ASSERT_GE(offset, 0) << Narrow(item->Feature) << " is bound outside the records";
    const size_t bytes = Cst_WidthCodeBytes(item->WidthCode);
    ASSERT_GT(bytes, 0u) << Narrow(item->Feature);
    // OffsetOf tests the first byte alone, so a two-byte field that starts on the record's last
    // byte would get past it; the width has to be added here.
    ASSERT_LE(offset + bytes, device ? sizeof(DMode_DeviceOptionBlock) : sizeof(OEMDEV));
    // The flag is expected on items in the device block that are not device options. Installed
    // options lie in the same block with the flag clear.
    EXPECT_EQ(item->DeviceSheet != 0, device && !item->DeviceOption) << Narrow(item->Feature);
    bound.push_back({Narrow(item->Feature), device, offset, bytes});
  }
  // Unbound items were skipped above, so without this floor the test would also pass on a table
  // where hardly anything was bound.
  EXPECT_GT(bound.size(), 280u);

  // Every binding of the tables reaches an item (radio buttons and the
  // colour-block items bind through the groups).
  size_t count = 0;
  const Cst_FieldBinding* chain = Cst_GetSettingsBindings(&count);
  // Keyed by keyword, so a name that occurs twice keeps its last offset. That does no harm, as the
  // loop below asks whether the name is present and not where it lies.
  std::map<std::string, long> boundAt;
  for (const Bound& b : bound)
    if (!b.device) boundAt[b.feature] = b.offset;
  for (size_t i = 0; i < count; ++i) {
    if (Find(chain[i].Keyword) < 0) continue;  // a keyword of the rules only
    EXPECT_TRUE(boundAt.count(chain[i].Keyword)) << chain[i].Keyword;
  }

  // Write a distinct value through every item that the rules may write and
  // read it back from the record at the item's offset and width.
  auto* record = reinterpret_cast<BYTE*>(settings_.get());
  auto* device = reinterpret_cast<BYTE*>(block_.get());
  int32_t next = 1;
  for (Cst_Item* item = items_; !Cst_ItemIsEnd(item); ++item) {
    // Read-only items drop a write, so reading back the written value would fail for them.
    if (!item->Setting || item->WidthCode == CST_WIDTH_READ_ONLY32) continue;
    const bool inDevice = OffsetOf(*item, true) >= 0;
    const long offset = inDevice ? OffsetOf(*item, true) : OffsetOf(*item);
    const size_t bytes = Cst_WidthCodeBytes(item->WidthCode);
    // The values run up to 100 and start over: next = 1 gives 2, 99 gives 100 and 100 gives 1.
    // They fit a signed byte, so one comparison serves the narrow and wide codes, signed or not.
    const int32_t value = (next++ % 100) + 1;
    Cst_WriteItemValue(item, item->Setting, value);
    // Starts at zero because the copy fills just the low bytes of a narrow field on a
    // little-endian machine; leftovers in the upper bytes would spoil the comparison.
    int32_t stored = 0;
    std::memcpy(&stored, (inDevice ? device : record) + offset, bytes);
    EXPECT_EQ(stored, value) << Narrow(item->Feature);
    EXPECT_EQ(Cst_ReadItemValue(item->Setting, item), value) << Narrow(item->Feature);
  }

  // No two items overlap unless their keywords name one field.
  for (size_t i = 0; i < bound.size(); ++i) {
    for (size_t j = i + 1; j < bound.size(); ++j) {
      const Bound& a = bound[i];
      const Bound& b = bound[j];
      // Equal offsets in different records do not collide, and items of the same name are let
      // through.
      if (a.device != b.device || a.feature == b.feature) continue;
      // The ranges are half open, so neighbours do not count as overlapping: a two-byte field at
      // 126 ends at 128, where the next one may begin. The casts keep the sums signed like the
      // offsets.
      const bool overlap =
          a.offset < b.offset + long(b.bytes) && b.offset < a.offset + long(a.bytes);
      if (overlap) {
        EXPECT_TRUE(MayShare(a.feature, b.feature))
            << a.feature << " at " << a.offset << " and " << b.feature << " at " << b.offset;
      }
    }
  }
}

TEST_F(BindingTest, telling_fields_by_offset_and_code) {
  Load();
  struct Case {
    const char* feature;
    long offset;
    int32_t code;
  };
  // Two-byte fields can sit at odd offsets, as UserPaper_Width does at 89, so a member added early
  // in the record moves what lies behind it and these numbers with it. Staple_op and PerPageStaple
  // both stand at 3245 because they name one field.
  const Case cases[] = {
      {"Orientation", 72, 4},
      {"PaperSize", 74, 5},
      {"OutPaperSize", 104, 5},
      {"UserPaper_Width", 89, 5},
      {"Zoom", 124, 4},
      {"ZoomValue", 126, 5},
      {"InTray", 128, 5},
      {"Copies", 826, 6},
      {"Collate", 828, 4},
      {"OutputMethod", 831, 4},
      {"Nup_op", 2120, 4},
      {"DoubleSides", 3152, 4},
      {"Staple_op", 3245, 4},
      {"HolePunch_op", 3248, 4},
      {"PerPageStaple", 3245, 4},
      {"Watermark", 3791, 4},
      {"WM_Color", 4216, 10},
      {"Overlay_op", 4586, 5},
      {"CopyProtect_op", 4279, 4},
      {"SetCenterStaple", 11332, 3},
      {"Crease", 11372, 3},
      {"SelectColor", 5509, 4},
      {"ColAdj_Object", 5515, 4},
      {"OverlayForPPT", 8892, 3},
  };
  for (const Case& c : cases) {
    const Cst_Item& item = Item(c.feature);
    EXPECT_EQ(OffsetOf(item), c.offset) << c.feature;
    EXPECT_EQ(item.WidthCode, c.code) << c.feature;
    EXPECT_EQ(item.DeviceSheet, 0) << c.feature;
  }
  const Cst_Item& message = Item("DisplayConstMsg");
  EXPECT_EQ(OffsetOf(message, true), 7242);
  EXPECT_EQ(message.WidthCode, 5);
  EXPECT_EQ(message.DeviceSheet, 1);
  // Device option k binds to its installed value.
  int k = 0;
  for (Cst_Item* item = items_; !Cst_ItemIsEnd(item); ++item) {
    if (!item->DeviceOption) continue;
    // k counts the device options in table order, skipping other items: the first is expected at
    // 6984, the second at 6988 and the third at 6992.
    EXPECT_EQ(OffsetOf(*item, true), 6984 + 4 * k) << Narrow(item->Feature);
    EXPECT_EQ(item->WidthCode, 8);
    ++k;
  }
  EXPECT_GT(k, 0);
}

TEST_F(BindingTest, shared_fields_and_unit_dependent_shifts) {
  Load();
  Cst_Item& perPage = items_[Find("PerPageStaple")];
  Cst_Item& staple = items_[Find("Staple_op")];
  Cst_WriteItemValue(&perPage, perPage.Setting, 6);
  // Both items point at offset 3245, so the value arrives without being copied from one item to
  // the other.
  EXPECT_EQ(Cst_ReadItemValue(staple.Setting, &staple), 6);

  EXPECT_EQ(OffsetOf(Item("BindShift_Front")), 3172);
  EXPECT_EQ(OffsetOf(Item("BindShift_Back")), 3174);
  settings_->byBindingUnit = 1;
  settings_->byImageShiftUnit = 1;
  // The unit is looked at while binding, not while a value is read. Until this load the items stay
  // on 3172 and 3174; it moves them on by 4 to 3176 and 3178.
  Load();
  EXPECT_EQ(OffsetOf(Item("BindShift_Front")), 3176);
  EXPECT_EQ(OffsetOf(Item("BindShift_Back")), 3178);
  EXPECT_EQ(OffsetOf(Item("ImgShiftMFP_FrontH")), 3194);
  EXPECT_EQ(OffsetOf(Item("ImgShiftMFP_BackO")), 3225);
}

TEST_F(BindingTest, media_fields_follow_the_tray) {
  config_->MediaTypeDetail = 0;
  std::strcpy(settings_->PTInfoEach[3].szKey, "InTray2");
  Load();
  EXPECT_EQ(OffsetOf(Item("MediaType")), 130);
  // The slot that holds the key decides, not the 2 in the name: slot 3 of the 45-byte records from
  // 180 starts at 315, and the field lies 36 bytes in, at 351.
  EXPECT_EQ(OffsetOf(Item("MediaType_Tray2")), 180 + 3 * 45 + 36);
  EXPECT_EQ(Item("MediaType_Tray1").Setting, nullptr);

  config_->MediaTypeDetail = 1;
  int32_t third = -1;
  // The model decides the tray ids, so the third tray is searched for by its ordinal. The loop
  // does not stop at a match; a later one would replace it.
  for (const BYTE* e = reinterpret_cast<const BYTE*>(config_->InTray); e; e = Cst_NextEntry(e))
    if (Cst_InTrayOrdinal(config_, Cst_ReadEntryHead(e).ValueId) == 2)
      third = Cst_ReadEntryHead(e).ValueId;
  ASSERT_NE(third, -1);
  settings_->nDefaultSource = static_cast<SHORT>(third);
  Load();
  // Ordinal 2 selects the record at 180 + 2 * 45 = 270. The weight lies 38 bytes in, at 308, and
  // the pre-punched field 44 bytes in, at 314.
  EXPECT_EQ(OffsetOf(Item("MediaWeight")), 308);
  EXPECT_EQ(Item("MediaWeight").WidthCode, 5);
  EXPECT_EQ(Item("MediaWeight").ControlId, 1086);
  EXPECT_EQ(OffsetOf(Item("MediaPrePunched")), 224 + 2 * 45);
  EXPECT_EQ(Item("MediaPrePunched").WidthCode, 4);
  // While the automatic tray's paper popup is open its block is edited,
  // whatever the input tray; a tray's own popup keeps the tray's record.
  Pop_SetTrayPopupMode(POP_TRAY_POPUP_AUTO_TRAY);
  Load();
  EXPECT_EQ(OffsetOf(Item("MediaWeight")), 173);
  Pop_SetTrayPopupMode(POP_TRAY_POPUP_ONE_TRAY);
  Load();
  EXPECT_EQ(OffsetOf(Item("MediaWeight")), 308);
  // The tray page of the Default Paper Setting popup edits the tray's
  // record though the popup's open flag is raised.
  state_->bDefaultPaperPopup = 1;
  Load();
  EXPECT_EQ(OffsetOf(Item("MediaWeight")), 308);
  // With no popup mode set, the raised flag sends the items to the automatic tray's block,
  // although nDefaultSource still names the third tray.
  Pop_SetTrayPopupMode(POP_TRAY_POPUP_NONE);
  Load();
  EXPECT_EQ(OffsetOf(Item("MediaWeight")), 173);
  state_->bDefaultPaperPopup = 0;

  settings_->nDefaultSource = static_cast<SHORT>(Cst_AutoTrayId(config_));
  Load();
  // The offsets 171, 173 and 179 are 36, 38 and 44 past 135, so this block is laid out like a tray
  // record and ends where those begin.
  EXPECT_EQ(OffsetOf(Item("MediaType")), 171);
  EXPECT_EQ(OffsetOf(Item("MediaPrePunched")), 179);

  // The front cover's entry paper, once it names one, holds the media.
  config_->EntryPaperName = 1;
  Load(3020);
  EXPECT_EQ(OffsetOf(Item("MediaType")), 171);
  settings_->TrayEntryNameSetInfo.FCTaryEntryName.nEntryNameIndex = 4;
  Load(3020);
  // In an entry paper the two fields lie 6 bytes apart, at 260 and 266, against 8 in a tray
  // record, so the tray offsets cannot be reused here.
  EXPECT_EQ(OffsetOf(Item("MediaType")), 10214 + 260);
  EXPECT_EQ(Item("MediaType").ControlId, 3020);
  EXPECT_EQ(OffsetOf(Item("MediaPrePunched")), 10214 + 266);
}

TEST_F(BindingTest, colour_blocks_numbering_and_binding_edge) {
  struct Case {
    int matchSettings, matchType, dialogType;
    long saturation;
  };
  // Match settings 0 leads to the block at 5520. With it on, type 1 leads to 5542, and type 2 to
  // 5555 if the dialog type is 2; with dialog type 1 it falls back to 5531, as type 0 does.
  for (const Case& c : {Case{0, 0, 1, 5520}, Case{1, 1, 1, 5542}, Case{1, 2, 2, 5555},
                        Case{1, 2, 1, 5531}, Case{1, 0, 1, 5531}}) {
    settings_->ColorAdjustMFP.nMatchSettings = static_cast<BYTE>(c.matchSettings);
    settings_->ColorAdjustMFP.nMatchType = static_cast<BYTE>(c.matchType);
    config_->Dlg_ColorAdjust = c.dialogType;
    Load();
    EXPECT_EQ(OffsetOf(Item("ColAdj_Saturation")), c.saturation);
    EXPECT_EQ(Item("ColAdj_Saturation").WidthCode, 9);
    EXPECT_EQ(OffsetOf(Item("ColAdj_Screen")), c.saturation + 6);
    // Brightness and contrast end on the fields bound last.
    EXPECT_EQ(OffsetOf(Item("ColAdj_Brightness")), 5564);
    EXPECT_EQ(OffsetOf(Item("ColAdj_Contrast")), 5565);
  }
  // Builds on the last round of the loop, which left nMatchSettings and the dialog type at 1.
  settings_->ColorAdjustMFP.nMatchType = 1;
  Load();
  EXPECT_EQ(OffsetOf(Item("ColAdj_RGBProf")), 5966);
  EXPECT_EQ(OffsetOf(Item("ColAdj_DestinationProf")), 6490);

  config_->DateTimePage_DlgType = 3;
  Load();
  EXPECT_EQ(OffsetOf(Item("Numbering")), 4418);
  config_->DateTimePage_DlgType = 1;
  Load();
  EXPECT_EQ(OffsetOf(Item("Numbering")), 4244);

  // The item is kept by index because its Feature changes with the configuration, and a search for
  // the old name would miss it.
  const int edge = Cst_KnownItemIndex(CST_KNOWN_BINDING_EDGE);
  config_->BindingEdge = 0;
  Cst_RenameBindingEdgeItem(config_, settings_.get());
  Load();
  EXPECT_EQ(OffsetOf(items_[edge]), 3169);
  config_->BindingEdge = 1;
  settings_->nOrientation = 1;
  Load();
  EXPECT_EQ(Narrow(items_[edge].Feature), "BindingEdge_PRN_Portrait");
  EXPECT_EQ(OffsetOf(items_[edge]), 3169);
  // N-up codes from 6: the sheet's turn is unknown, nothing bound.
  settings_->bNup = 1;
  settings_->nNup = 6;
  Load();
  ASSERT_EQ(Ui_IsNupSheetLandscape(settings_.get()), -1);
  EXPECT_EQ(items_[edge].Setting, nullptr);
}

TEST_F(BindingTest, missing_records_leave_their_items_unbound) {
  Cst_LoadOptionState(nullptr, 0, items_, nullptr, block_.get(), state_.get(), options_);
  EXPECT_EQ(Item("Copies").Setting, nullptr);
  EXPECT_EQ(Cst_ReadItemValue(Item("Copies").Setting, &Item("Copies")), 0);
  EXPECT_NE(Item("DisplayConstMsg").Setting, nullptr);
  // DisplayConstMsg was bound by the load before, so the null expected next shows that a load
  // clears old pointers and the DeviceSheet flag as well as setting new ones.
  Cst_LoadOptionState(nullptr, 0, items_, settings_.get(), nullptr, state_.get(), options_);
  EXPECT_EQ(Item("DisplayConstMsg").Setting, nullptr);
  EXPECT_EQ(Item("DisplayConstMsg").DeviceSheet, 0);
  EXPECT_NE(Item("Copies").Setting, nullptr);
  // Without an item table there is nothing to inspect afterwards; the call passes by returning.
  Cst_LoadOptionState(nullptr, 0, nullptr, settings_.get(), block_.get(), state_.get(), options_);
}

}  // namespace
