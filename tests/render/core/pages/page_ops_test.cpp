// BeginPage media attributes from the model tables and the BeginPage
// templates, and EndPage copies and counters.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "common/per_page_list.h"
#include "common/tray_sections.h"
#include "render/core/core_kit.h"
#include "render/core/page_ops.h"
#include "render/core/private_settings.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "tests/render/device/output_fixture.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// nBinding in the page information block.
constexpr size_t kBlockBinding = 20;

// Runs the page operators against tables the test controls. SetUp swaps two configuration tables
// for its own rows and gives the record a memory store; Templates installs the BeginPage texts,
// and Begin writes one page from an information block and returns the decoded operators. The
// record remembers the tray, media type and sides it last wrote and leaves out repeats, so
// successive Begin calls in a test influence each other unless the remembered field is set back.
class PageTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Bytes model = RenderModel();
    UseFolder(&model);
    ASSERT_EQ(Rdr_AcquireConfig(), 1);
    config_ = Rdr_GetConfig();
    // The original table pointers are kept because the replacements live in this fixture and
    // disappear with it.
    savedInTray_ = config_->InTray;
    savedMediaType_ = config_->MediaType;
    // Trays: 257 (Tray1), 2 (Manual), 3 (Bypass); media types 1 (Plain), 5 (Thick).
    inTray_.assign(4, Cfg_InTrayRow{});
    SetRow(inTray_[0].Head, "Tray1", 257);
    SetRow(inTray_[1].Head, "Manual", 2);
    SetRow(inTray_[2].Head, "Bypass", 3);
    mediaType_.assign(3, Cfg_ShortTextExtraRow{});
    SetRow(mediaType_[0].Head, "Plain", 1);
    SetRow(mediaType_[1].Head, "Thick", 5);
    // The configuration now points into the vectors, so they must not grow or shrink until
    // TearDown has put the old pointers back.
    config_->InTray = inTray_.data();
    config_->MediaType = mediaType_.data();

    pdev_ = Rdr_AllocPdev();
    ASSERT_NE(pdev_, nullptr);
    store_ = Spl_CreateStore(0, SPL_KIND_MEMORY);
    ASSERT_NE(store_, nullptr);
    Rdr_SetSlot(pdev_->pPageStore, Rdr_LiveOf(pdev_)->pPageStore, store_);
    pdev_->dwHold = 1;
    Private().nOutPaperSize = 356;  // the output paper is the document's
    Private().nPaperSize = 9;
  }
  void TearDown() override {
    // The command groups belong to the fixture, so they are taken out of the record before it is
    // freed.
    Rdr_SetSlot(pdev_->pPjlBeginPage, Rdr_LiveOf(pdev_)->pPjlBeginPage,
                static_cast<Pjl_PageCommandGroup*>(nullptr));
    Spl_FreeStore(store_);
    Rdr_FreePdev(pdev_);
    // Has to happen before the base TearDown, while the configuration is still held.
    config_->InTray = savedInTray_;
    config_->MediaType = savedMediaType_;
    RenderTest::TearDown();
  }

  // Copies at most one character less than the field holds, so the keyword stays terminated as
  // long as the row was zeroed before.
  static void SetRow(Cfg_OptionRow& head, const char* keyword, int value) {
    head.RowSize = 1;
    std::strncpy(head.Keyword, keyword, sizeof head.Keyword - 1);
    head.Value = value;
  }

  OEMDEV& Private() { return pdev_->Settings.DevMode.oemPrivate; }

  // The BeginPage section: groups of named texts.
  void Templates(const std::map<std::string, Entries>& groups) {
    rows_.clear();
    // Groups and rows both get one blank element at the end to close the list; an empty map leaves
    // just the blank group.
    groups_.assign(groups.size() + 1, Pjl_PageCommandGroup{});
    for (const auto& [name, entries] : groups) {
      auto& rows = rows_.emplace_back(entries.size() + 1, Pjl_PageCommandRow{});
      for (size_t i = 0; i < entries.size(); ++i) {
        std::strncpy(rows[i].Name, entries[i].first.c_str(), PJL_NAME_SIZE - 1);
        std::strncpy(rows[i].Text, entries[i].second.c_str(), PJL_PAGE_TEXT_SIZE - 1);
      }
    }
    // Row pointers are taken in a second pass, once rows_ has stopped growing. The map is walked
    // in the same order both times, so index g pairs each group with its own rows.
    size_t g = 0;
    for (const auto& entry : groups) {
      std::strncpy(groups_[g].Name, entry.first.c_str(), PJL_NAME_SIZE - 1);
      groups_[g].Rows = rows_[g].data();
      ++g;
    }
    Rdr_SetSlot(pdev_->pPjlBeginPage, Rdr_LiveOf(pdev_)->pPjlBeginPage, groups_.data());
  }

  // A page information block.
  Bytes Block(SHORT paper, WORD source = 257, WORD media = 1, BYTE orientation = 1,
              BYTE duplex = 1) {
    // Fields not written here stay zero, the binding among them. The defaults describe a portrait,
    // one-sided page on plain paper from Tray1.
    Bytes block(520, 0);
    std::memcpy(&block[RDR_PI_PAPER_CODE], &paper, 2);
    std::memcpy(&block[RDR_PI_PAPER_SOURCE], &source, 2);
    std::memcpy(&block[RDR_PI_MEDIA_TYPE], &media, 2);
    block[RDR_PI_ORIENTATION] = orientation;
    block[RDR_PI_DUPLEX] = duplex;
    return block;
  }

  xl::Operators Begin(const Bytes& block) {
    Xl_BeginPageWithMedia(pdev_, block.data());
    return TakeOps();
  }

  // Empties the store after reading it, so each call returns only what was written since the last
  // one.
  xl::Operators TakeOps() {
    Bytes bytes = StoreBytes(store_);
    Spl_CloseStore(store_, 1);
    return xl::Decode(bytes);
  }

  Cfg_DeviceConfig* config_ = nullptr;
  Rdr_Pdev* pdev_ = nullptr;

 private:
  Spl_Store* store_ = nullptr;
  Cfg_InTrayRow* savedInTray_ = nullptr;
  Cfg_ShortTextExtraRow* savedMediaType_ = nullptr;
  // These vectors own the memory that the configuration and the record point to.
  std::vector<Cfg_InTrayRow> inTray_;
  std::vector<Cfg_ShortTextExtraRow> mediaType_;
  std::vector<std::vector<Pjl_PageCommandRow>> rows_;
  std::vector<Pjl_PageCommandGroup> groups_;
};

// A plain entry is a built-in name or a number. A second value after a comma counts only under
// full bleed, so "7,151" gives 151 there and "eA4Paper,150" gives 2 without it. Unknown names and
// missing entries end at 50.
TEST_F(PageTest, media_size_from_the_paper_entry) {
  struct SizeCase {
    const char* name;
    SHORT paper;
    const char* entry;  // the A4 entry of BP_OutPaperSize; null: none
    bool fullBleed;
    int expected;
  } cases[] = {
      {"built-in name", 9, "eA4Paper", false, 2},
      {"name and full-bleed value", 9, "eA4Paper,150", false, 2},
      {"full bleed takes the value", 9, "eA4Paper,150", true, 150},
      {"full bleed without a comma", 9, "eA4Paper", true, 2},
      {"numeric", 9, "7", false, 7},
      {"numeric under full bleed", 9, "7,151", true, 151},
      {"unknown name", 9, "eNoSuchPaper", false, 50},
      {"no entry", 9, nullptr, false, 50},
      {"user slot 12", 523, "eA4Paper", false, 142},
      {"user slot 30", 541, "eA4Paper", false, 80},
      {"user slot 1", 512, "eA4Paper", false, 51},
      {"user slot 25", 536, "eA4Paper", false, 205},
  };
  // Paper codes from 512 are user sizes, slot = code - 511, and pass the A4 entry by: 523 is slot
  // 12 and gives 142, 536 is slot 25 and gives 205.
  for (const auto& c : cases) {
    Entries paper;
    if (c.entry) paper.push_back({"A4", c.entry});
    Templates({{RDR_BP_OUT_PAPER_SIZE, paper}});
    config_->FullBleed = c.fullBleed ? 1 : 0;
    Private().nFullBleed = c.fullBleed ? 1 : 0;
    Private().nPaperSize = c.paper;
    xl::Operators ops = Begin(Block(c.paper));
    ASSERT_EQ(ops.size(), 1u) << c.name;
    EXPECT_EQ(ops[0].Int("MediaSize"), c.expected) << c.name;
  }
}

// The values run in blocks of ten: slots 0 to 9 start at 50, 10 to 19 at 140, 20 to 29 at 200.
// Slot 30 is 50 + 30 again.
TEST_F(PageTest, user_size_values_of_every_slot_range) {
  const std::pair<int, int> cases[] = {{0, 50},   {9, 59},   {10, 140}, {19, 149},
                                       {20, 200}, {29, 209}, {30, 80}};
  for (auto [slot, value] : cases) EXPECT_EQ(Rdr_UserSizeMediaBase(slot), value) << slot;
}

// A text that begins with VDU/ is sent as a VendorUnique operator ahead of BeginPage. It stands in
// for the tray attribute alone; orientation and size are still written.
TEST_F(PageTest, vendor_unique_tray_entry_replaces_media_source) {
  Templates({{RDR_BP_IN_TRAY, {{"Tray1", "VDU/"}}}, {RDR_BP_OUT_PAPER_SIZE, {{"A4", "eA4Paper"}}}});
  xl::Operators ops = Begin(Block(9, 257));
  ASSERT_EQ(xl::OpNames(ops), (std::vector<std::string>{"VendorUnique", "BeginPage"}));
  EXPECT_FALSE(ops[1].Has("MediaSource"));
  EXPECT_TRUE(ops[1].Has("Orientation"));
  EXPECT_TRUE(ops[1].Has("MediaSize"));
}

// The paper entry works the same way, and here it is the size that drops out of BeginPage.
TEST_F(PageTest, vendor_unique_paper_entry_replaces_media_size) {
  Templates({{RDR_BP_OUT_PAPER_SIZE, {{"A4", "VDU/"}}}});
  xl::Operators ops = Begin(Block(9));
  ASSERT_EQ(xl::OpNames(ops), (std::vector<std::string>{"VendorUnique", "BeginPage"}));
  EXPECT_FALSE(ops[1].Has("MediaSize"));
}

TEST_F(PageTest, media_source_values) {
  struct SourceCase {
    const char* name;
    WORD source;
    const char* entry;  // the Tray1 entry; null: none
    int expected;
  } cases[] = {
      {"built-in name", 257, "eUpperCassette", 4}, {"tray 5 name", 257, "eTray5", 255},
      {"unknown name", 257, "eNoSuchTray", 1},     {"numeric", 257, "12", 12},
      {"no entry for the row", 257, nullptr, 1},   {"no InTray row", 999, "eUpperCassette", 1},
  };
  // Value 1 is the fallback whether the name is unknown, the entry is missing or the tray has no
  // InTray row, as with 999.
  for (const auto& c : cases) {
    Entries tray;
    if (c.entry) tray.push_back({"Tray1", c.entry});
    Templates({{RDR_BP_IN_TRAY, tray}});
    // Forgets the tray of the previous case; an unchanged tray would not be written and there
    // would be no value to compare.
    pdev_->wMediaSource = 0;
    xl::Operators ops = Begin(Block(9, c.source));
    EXPECT_EQ(ops.at(0).Int("MediaSource"), c.expected) << c.name;
  }
}

TEST_F(PageTest, same_tray_and_media_type_are_not_written_again) {
  Templates({{RDR_BP_IN_TRAY, {{"Tray1", "eUpperCassette"}}},
             {RDR_BP_OUT_PAPER_SIZE, {{"A4", "eA4Paper"}}},
             {RDR_BP_MEDIA_TYPE, {{"Thick", "Thick1"}, {"Plain", "12"}}}});
  xl::Operators first = Begin(Block(9, 257, 5));
  EXPECT_EQ(first[0].Int("MediaSource"), 4);
  EXPECT_EQ(first[0].Text("MediaType"), "Thick1");
  // Only the orientation differs from the first page. Orientation and size are written every time,
  // while tray and media type are left out as unchanged.
  xl::Operators second = Begin(Block(9, 257, 5, 2));
  EXPECT_FALSE(second[0].Has("MediaSource"));
  EXPECT_FALSE(second[0].Has("MediaType"));
  EXPECT_EQ(second[0].Int("Orientation"), 1);
  EXPECT_EQ(second[0].Int("MediaSize"), 2);
  xl::Operators numeric = Begin(Block(9, 257, 1));
  EXPECT_FALSE(numeric[0].Has("MediaType")) << "a numeric media type entry writes nothing";
  // The type is remembered even when nothing was written for it.
  EXPECT_EQ(pdev_->wMediaType, 1);
}

TEST_F(PageTest, media_type_per_tray_from_the_private_settings) {
  Templates({{RDR_BP_MEDIA_TYPE, {{"Thick", "Thick1"}, {"Plain", "Plain1"}}}});
  config_->MediaTypeDetail = 1;
  // The index is the tray number minus 257, so tray 259 uses element 2.
  Private().PTInfoEach[2].nPaperType2 = 5;  // tray 259
  Private().PTInfoAuto.nPaperType2 = 1;
  // The block says type 1, yet Thick1 is written: with MediaTypeDetail set, the tray's private
  // setting overrides the block. Tray 7 has no element of its own and uses the automatic setting.
  EXPECT_EQ(Begin(Block(9, 259, 1))[0].Text("MediaType"), "Thick1");
  EXPECT_EQ(Begin(Block(9, 7, 5))[0].Text("MediaType"), "Plain1") << "automatic tray";
}

// With no groups installed, source and size take their fallbacks 1 and 50, and the sides are not
// written.
TEST_F(PageTest, without_templates_only_the_plain_attributes_are_written) {
  xl::Operators ops = Begin(Block(9, 257));
  ASSERT_EQ(xl::OpNames(ops), std::vector<std::string>{"BeginPage"});
  EXPECT_EQ(ops[0].Int("MediaSource"), 1);
  EXPECT_EQ(ops[0].Int("MediaSize"), 50);
  EXPECT_FALSE(ops[0].Has("SimplexPageMode"));
}

TEST_F(PageTest, sides_written_only_with_the_double_sides_group) {
  Templates({{RDR_BP_DOUBLE_SIDES, {{"x", "y"}}}});
  xl::Operators ops = Begin(Block(9, 257, 1, 1, 1));
  EXPECT_EQ(ops[0].Int("SimplexPageMode"), 0);
  // The same sides a second time are left out, as the record already holds them as written.
  EXPECT_FALSE(Begin(Block(9, 257, 1, 1, 1))[0].Has("SimplexPageMode")) << "unchanged";
  // The binding follows the page's binding edge (four-edge codes): a page
  // bound on its left or right edge is bound vertically, one bound on its
  // top or bottom edge horizontally, in either orientation.
  const int savedBindingEdge = config_->BindingEdge;
  config_->BindingEdge = 1;
  const struct {
    BYTE orientation, binding;
    int mode;
  } sides[] = {{1, 0, 1}, {1, 1, 1}, {1, 6, 0}, {1, 7, 0},
               {2, 2, 0}, {2, 3, 0}, {2, 4, 1}, {2, 5, 1}};
  for (const auto& c : sides) {
    Bytes block = Block(9, 257, 1, c.orientation, 2);
    // Block has no parameter for the binding, so it is set directly at its offset.
    block[kBlockBinding] = c.binding;
    // Pretends the last written page was one-sided; otherwise only the first two-sided case would
    // count as a change and be written.
    pdev_->byLastDuplexWritten = 1;
    EXPECT_EQ(Begin(block)[0].Int("DuplexPageMode"), c.mode)
        << "orientation " << int(c.orientation) << ", binding " << int(c.binding);
  }
  config_->BindingEdge = savedBindingEdge;

  // The loop ended on two-sided pages, so finding 1 afterwards shows that this page was recorded
  // although no group was there to write it.
  Templates({});
  Begin(Block(9, 257, 1, 1, 1));
  EXPECT_EQ(pdev_->byLastDuplex, 1);
  EXPECT_EQ(pdev_->byLastDuplexWritten, 1) << "recorded without the group too";
}

TEST_F(PageTest, orientation_latched_for_n_up_sheets) {
  Private().bNup = 1;
  Private().nNup = 2;
  // The latch matters only in n-up mode, so the test stops if the settings do not produce one.
  ASSERT_NE(Rdr_GetNupMode(&pdev_->Settings), 0);
  EXPECT_EQ(Rdr_PageOrientationValue(pdev_, Block(9, 257, 1, 2).data()), 1);
  // The second page is portrait but still gets the landscape value 1 of the first, because one
  // sheet can have only one orientation.
  EXPECT_EQ(Rdr_PageOrientationValue(pdev_, Block(9, 257, 1, 1).data()), 1)
      << "the sheet's first page decides";
  Private().bNup = 0;
  // Without n-up the page's own orientation counts again, and the latched value is cleared.
  EXPECT_EQ(Rdr_PageOrientationValue(pdev_, Block(9, 257, 1, 1).data()), 0);
  EXPECT_EQ(pdev_->bySheetOrientation, 0);
}

TEST_F(PageTest, end_page_side_advance_and_copies) {
  // One-sided pages use both sides of a sheet, and an odd counter is first brought to even: 4 goes
  // to 6, but 5 goes to 8. Two-sided pages advance by one unless a separate sheet side is asked
  // for, which ends on an even count: 4 to 6 and 5 to 6.
  struct EndCase {
    const char* name;
    BYTE duplex;
    DWORD counter, sheetBreak;
    DWORD advance;
  } cases[] = {
      {"one-sided on an even count", 1, 4, 0, 2},
      {"one-sided after an odd count", 1, 5, 0, 3},
      {"two-sided", 2, 4, 0, 1},
      {"two-sided separate side on even", 2, 4, 1, 2},
      {"two-sided separate side on odd", 2, 5, 1, 1},
  };
  for (const auto& c : cases) {
    // EndPage goes by the sides recorded in the record, so they can be set here without beginning
    // a page.
    pdev_->byLastDuplex = c.duplex;
    pdev_->dwSideCounter = c.counter;
    pdev_->dwSheetBreak = c.sheetBreak;
    pdev_->dwImpressions = 10;
    Xl_EndPageWithCopies(pdev_, 3);
    EXPECT_EQ(pdev_->dwSideCounter, c.counter + c.advance) << c.name;
    // Impressions grow by copies times sides: three copies with an advance of 3 take 10 to 19.
    EXPECT_EQ(pdev_->dwImpressions, 10 + 3 * c.advance) << c.name;
    EXPECT_EQ(TakeOps().at(0).Int("PageCopies"), 3) << c.name;
  }
}

TEST_F(PageTest, page_copies_follow_collate_and_the_override) {
  pdev_->byLastDuplex = 1;
  Private().nCopies = 4;
  Private().bCollate = 1;
  Xl_EndPageFromSettings(pdev_);
  EXPECT_EQ(TakeOps()[0].Int("PageCopies"), 1) << "collated copies come from the job, not the page";
  Private().bCollate = 0;
  Xl_EndPageFromSettings(pdev_);
  EXPECT_EQ(TakeOps()[0].Int("PageCopies"), 4);

  // The override changes only the number written to the stream and holds for both pages that
  // follow. The counters still use 5: each one-sided page adds 5 * 2 impressions, 20 in all.
  pdev_->wPageCopyOverride = 3;
  pdev_->dwImpressions = 0;
  pdev_->dwSideCounter = 0;
  Xl_EndPageWithCopies(pdev_, 5);
  Xl_EndPageWithCopies(pdev_, 5);
  xl::Operators ops = TakeOps();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].Int("PageCopies"), 3);
  EXPECT_EQ(ops[1].Int("PageCopies"), 3);
  EXPECT_EQ(pdev_->dwImpressions, 5u * 2 + 5u * 2) << "the counters use the copies argument";
  EXPECT_EQ(pdev_->wLastEndCopies, 5);
}

// Group and entry names are compared with their case: "tray2" is found at index 1, "Tray2" is not.
// A missing entry and a null list both give -1, while a missing group gives null.
TEST_F(PageTest, template_lookups_are_exact) {
  Templates({{RDR_BP_IN_TRAY, {{"Tray1", "1"}, {"tray2", "2"}}}});
  const Pjl_PageCommandRow* rows = Rdr_FindTemplateGroup(RDR_BP_IN_TRAY, pdev_);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(Rdr_FindTemplateGroup("bp_intray", pdev_), nullptr);
  EXPECT_EQ(Rdr_FindTemplateEntry(rows, "tray2"), 1);
  EXPECT_EQ(Rdr_FindTemplateEntry(rows, "Tray2"), -1);
  EXPECT_EQ(Rdr_FindTemplateEntry(nullptr, "Tray1"), -1);
}

TEST_F(PageTest, entry_text_filling_its_row_is_read_within_it) {
  Templates({{RDR_BP_OUT_PAPER_SIZE, {{"A4", "eA4Paper"}}}});
  Pjl_PageCommandRow* rows = Rdr_FindTemplateGroup(RDR_BP_OUT_PAPER_SIZE, pdev_);
  // The lookup returned the fixture's own row, so this changes the text Begin reads. The reader
  // has to stop at the row's size; what it finds is no known name, hence 50.
  std::memset(rows[0].Text, 'x', PJL_PAGE_TEXT_SIZE);  // no NUL anywhere in the row
  EXPECT_EQ(Begin(Block(9))[0].Int("MediaSize"), 50);
}

// ---- tab sheets of the per-page list ----

class TabSheetTest : public PageTest {
 protected:
  void SetUp() override {
    // The base comes first because it creates the record the list is attached to.
    PageTest::SetUp();
    list_.Head.TabSetting1.nPaperCode = 9;  // A4 tab sheet
    list_.Head.TabSetting2.nPaperCode = 1;  // letter tab sheet
    Rdr_SetSlot(pdev_->pPerPageList, Rdr_LiveOf(pdev_)->pPerPageList, &list_);
    Private().CoverMFP.bUsePerPageSet = 1;
    Templates(
        {{RDR_BP_OUT_PAPER_SIZE, {{"A4", "eA4Paper"}, {"A4TAB", "151"}, {"LetterTAB", "152"}}}});
  }
  void TearDown() override {
    // The list is a member of this fixture, so it leaves the record before the base frees it.
    Rdr_SetSlot(pdev_->pPerPageList, Rdr_LiveOf(pdev_)->pPerPageList, static_cast<void*>(nullptr));
    PageTest::TearDown();
  }
  void Rows(std::vector<Pop_PerPageRow> rows) {
    // The rows are kept in the fixture because the list holds only a pointer to them; count and
    // pointer are renewed together.
    rows_ = std::move(rows);
    list_.Head.nRowCount = static_cast<uint32_t>(rows_.size());
    list_.pRows = rows_.data();
  }
  static Pop_PerPageRow Row(const char16_t* pages, int32_t kind, int32_t tab,
                            const char16_t* text = u"") {
    Pop_PerPageRow row{};
    // Copies the terminator too, in bytes: u"3" takes (1 + 1) * 2 = 4.
    std::memcpy(row.szPageNumber, pages, (std::char_traits<char16_t>::length(pages) + 1) * 2);
    row.nPrintType = kind;
    row.fgUseTabPaper = tab;
    std::memcpy(row.TabText.szText, text, (std::char_traits<char16_t>::length(text) + 1) * 2);
    return row;
  }
  int MediaSizeAtSides(DWORD sides) {
    // The counter holds the sides already finished, so it decides which sheet the new page starts.
    pdev_->dwSideCounter = sides;
    return static_cast<int>(Begin(Block(9)).at(0).Int("MediaSize"));
  }

  Pop_PerPageList list_{};
  // Per-page rows, apart from the template rows that PageTest keeps under the same name.
  std::vector<Pop_PerPageRow> rows_;
};

TEST_F(TabSheetTest, rows_that_apply_to_the_sheet_take_the_tab_paper) {
  // Four finished sides mean sheet 3 for one-sided pages, 4 / 2 + 1, and page 5 for two-sided
  // ones, 4 + 1. A kind 0 row for page 2 applies to the sheet after it, again sheet 3. A matching
  // row without a tab entry does not end the search, and an entry beyond the two settings leaves
  // the ordinary paper.
  struct TabCase {
    const char* name;
    std::vector<Pop_PerPageRow> rows;
    DWORD sides, insertedSheet;
    BYTE duplex;
    int expected;
  } cases[] = {
      {"sheet 3 of one-sided pages", {Row(u"3", 1, 1)}, 4, 0, 1, 151},
      {"other sheet", {Row(u"3", 1, 1)}, 2, 0, 1, 2},
      {"row without a tab entry skipped", {Row(u"3", 1, 0), Row(u"3", 1, 2)}, 4, 0, 1, 152},
      {"kind 4 needs the tab page and text", {Row(u"3", 4, 1)}, 4, 1, 1, 2},
      {"kind 4 with text on a tab page", {Row(u"3", 4, 1, u"Ch 1")}, 4, 1, 1, 151},
      {"kind 0 the sheet after, with text", {Row(u"2", 0, 2, u"A")}, 4, 1, 1, 152},
      {"two-sided counts sides", {Row(u"5", 1, 1)}, 4, 0, 2, 151},
      {"tab entry past the two settings", {Row(u"3", 1, 7)}, 4, 0, 1, 2},
  };
  for (auto& c : cases) {
    Rows(c.rows);
    pdev_->dwInsertedSheet = c.insertedSheet;
    Private().nDuplex = c.duplex;
    EXPECT_EQ(MediaSizeAtSides(c.sides), c.expected) << c.name;
  }
}

TEST_F(TabSheetTest, core_drawn_tabs_use_the_current_row) {
  config_->PPS_TabPaperSetting = 2;
  // Both rows name page 9 while the page is the first, so a match by number would find nothing;
  // only the current row index can lead to 152.
  Rows({Row(u"9", 1, 1), Row(u"9", 1, 2)});
  pdev_->TabProc[0] = 1;
  pdev_->dwTabRow = 1;
  EXPECT_EQ(MediaSizeAtSides(0), 152);
  // Two rows have the indexes 0 and 1, so 2 is just past the end and the ordinary size is used.
  pdev_->dwTabRow = 2;  // no such row
  EXPECT_EQ(MediaSizeAtSides(0), 2);
  // Row 0 exists again, so here it is the cleared flag alone that keeps the tab paper away.
  pdev_->dwTabRow = 0;
  pdev_->TabProc[0] = 0;
  EXPECT_EQ(MediaSizeAtSides(0), 2) << "without the tab flag";
  config_->PPS_TabPaperSetting = 0;
}

}  // namespace
}  // namespace quarten_test
