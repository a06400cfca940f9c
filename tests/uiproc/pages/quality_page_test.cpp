// The Quality page in a real property sheet on the shipped model, driven as
// the user clicks and picks: which controls the model and the session
// show, the enable rules, changes kept and refused, Default, the popup
// buttons, and in a plug-in host's sheet the watermark text fitted to the
// model's resolutions, whose size search stops at the smallest watermark
// size. Pictures of the page are kept when QUARTEN_KEEP_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/devinfo_sections.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/watermark/watermark_fit.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/version_texts.h"

namespace pages_test {
namespace quality_page_test {

// The tests reach the page's controls by these ids alone, so they must match its dialog template.
// Visible and Enabled answer false for an id the dialog does not have, so a check that a control
// is hidden or disabled also holds when its id is missing.
constexpr int kColorLabel = 1832, kColorList = 1833, kColorStop = 2280;
constexpr int kPrintBlack = 2355, kPrintBlackList = 2356, kColorAdjust = 1295;
constexpr int kSmoothing = 2344, kSmoothingStop = 2343, kSmoothingList = 2345;
constexpr int kThinning = 2352, kThinningList = 2353, kThinningArea = 3284, kAreaLabel = 3285;
constexpr int kOutLine = 3341, kOutLineStop = 3342;
constexpr int kResolutionLabel = 1165, kResolutionList = 1013, kResolutionStop = 1297;
constexpr int kPatternLabel = 1304, kPatternList = 1307;
constexpr int kCompressionLabel = 1299, kCompressionList = 1300, kCompressionStop = 2544;
constexpr int kTonerSave = 1009, kDraftPrint = 2350, kSeparation = 1310, kLuster = 1298;
constexpr int kFontSetting = 1301, kDefaultPaper = 3150, kDefault = 1032;

// The quality sample comes from the image library, as in the real sheet.
class QualityTest : public ModelPageTest {
 protected:
  void SetUp() override {
    // The fit result is reached without a session and so outlives a test. It is cleared on both
    // sides, because a test here plants {600, 20} in it and a later one must not start from that.
    ModelPageTest::SetUp();
    *Ui_GetWatermarkFitResult() = {};
  }
  void TearDown() override {
    // Entries are put back in the order they were saved. LoadListTexts should therefore run once
    // per test: a second call would save the already loaded texts, and that later copy would win
    // here.
    for (auto& [list, rows] : savedLists_) std::memcpy(list->Rows, rows.data(), rows.size());
    ModelPageTest::TearDown();
    *Ui_GetWatermarkFitResult() = {};
  }
  // The Quality page in front of the Version page, so that it can be left.
  HWND Open() {
    // OpenPages applies the sheet once and forgets the changes noted so far, so ChangedFrom starts
    // empty after this call. The Version page must stay at index 1, where Leave goes.
    return OpenPages(sheet_, {{205, Prc_DocQualityMonoProc}, {106, Prc_DocVersionProc}});
  }
  // The texts of the built-in lists the page shows, as the library loads
  // them at start-up (the lists are put back after the test).
  void LoadListTexts() {
    // A failed ASSERT in here ends this helper only. The calling test records the failure but runs
    // on unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    for (const char* name : {"PrintWithBlack_op", "ImageCompression", "Pattern"}) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
      ASSERT_NE(list, nullptr) << name;
      // The copy is taken before anything is loaded, and it covers the full capacity rather than
      // the rows in use, so it does not matter how many rows the load fills.
      savedLists_.emplace_back(
          list, std::vector<BYTE>(list->Rows, list->Rows + list->RowSize * list->Capacity));
      // The print-with-black list is loaded as a keyword list together with the model's config,
      // while the other two keep their built-in rows and have them relabelled in place.
      if (std::strcmp(name, "PrintWithBlack_op") == 0)
        Kpd_LoadKeywordList(file, name, config_);
      else
        Kpd_RelabelOptionRows(file, name, list->Rows, list->RowSize);
    }
    Kpd_CloseFile(file);
  }
  // A plug-in host's sheet rather than the system's own.
  void PluginHost() { sheet_->LayoutWord = 1; }
  bool Leave() {
    // This asks for the page at index 1. The sheet moves only if the current page lets go, so the
    // answer is true when the page in front is no longer the one Open returned. The page variable
    // itself keeps the old handle.
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    return CurrentPage(sheet) != page;
  }
  static void Click(HWND dialog, int id) { Plat_UserClick(GetDlgItem(dialog, id)); }
  // Each list item carries a pointer to its option row as item data. The index must be a valid
  // one: for a bad index CB_GETITEMDATA answers CB_ERR, which would be cast to a pointer here.
  // Callers stay below Count or check the selection first.
  const Cfg_OptionRow* Row(int id, int index) const {
    return reinterpret_cast<const Cfg_OptionRow*>(
        SendDlgItemMessageW(page, id, CB_GETITEMDATA, index, 0));
  }
  // A position cannot be taken from the stored value. The compression list has two items, yet its
  // settings are 3 and 4, so value 4 sits at position 0 or 1. The first match wins and -1 means no
  // row has the value.
  int IndexOf(int id, int32_t value) const {
    for (int i = 0; i < Count(id); ++i)
      if (Row(id, i)->Value == value) return i;
    return -1;
  }
  // The check on the index keeps -1 from reaching the combo box, where it would mean clearing the
  // selection. A missing value thus shows up as a failed Pick.
  bool Pick(int id, int32_t value) {
    const int index = IndexOf(id, value);
    return index >= 0 && Plat_UserSelect(GetDlgItem(page, id), index);
  }
  // The model's resolution rows.
  std::vector<const Cfg_ResolutionRow*> Resolutions() const {
    // The rows end at the first one with an empty keyword, and a null table gives an empty result.
    // The pointers lead into the model's own table, so they show later edits to it and must not
    // outlive it.
    std::vector<const Cfg_ResolutionRow*> rows;
    for (const Cfg_ResolutionRow* r = config_->Resolution; r && r->Head.Keyword[0]; ++r)
      rows.push_back(r);
    return rows;
  }

  // Each list is paired with the raw bytes its rows held before loading. A test that never calls
  // LoadListTexts leaves this empty, and TearDown then restores nothing.
  std::vector<std::pair<const Cfg_BuiltinList*, std::vector<BYTE>>> savedLists_;
};

// ---- what the page shows ----

TEST_F(QualityTest, the_shipped_model_shows_its_settings_in_the_page) {
  LoadModelTexts({"Property_6"});
  LoadListTexts();
  const auto resolutions = Resolutions();
  ASSERT_GE(resolutions.size(), 2u);
  // The second resolution is stored rather than the first, so the later check for selection 1
  // shows that the page looked the value up instead of leaving the first item chosen. The setting
  // is a BYTE, hence the cast.
  Settings().byResolution = static_cast<BYTE>(resolutions[1]->Head.Value);
  Settings().nColorMode = 1;
  Settings().bPrintBlack = 1;
  Settings().nPrintBlack = 2;
  Settings().bTonerSave = 1;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Picture(page, "quality-defaults"));
  // Lists: one item per row, the stored value selected.
  EXPECT_EQ(Count(kResolutionList), static_cast<int>(resolutions.size()));
  EXPECT_EQ(Selection(kResolutionList), 1);
  EXPECT_EQ(Selection(kColorList), IndexOf(kColorList, 1));
  EXPECT_EQ(Count(kPrintBlackList), 3);
  EXPECT_EQ(Selection(kPrintBlackList), IndexOf(kPrintBlackList, 2));
  EXPECT_EQ(Count(kPatternList), 2);
  EXPECT_EQ(Count(kCompressionList), 2);
  EXPECT_TRUE(Checked(page, kPrintBlack));
  EXPECT_TRUE(Enabled(page, kPrintBlackList));
  EXPECT_TRUE(Checked(page, kTonerSave));
  // The model offers "Out Line...", which takes the place of smoothing and
  // thinning.
  EXPECT_TRUE(Visible(page, kOutLine));
  for (int id : {kSmoothing, kSmoothingStop, kSmoothingList, kThinning, kThinningList,
                 kThinningArea, kAreaLabel})
    EXPECT_FALSE(Visible(page, id)) << id;
  for (int id : {kColorList, kResolutionList, kPatternList, kCompressionList, kTonerSave,
                 kDraftPrint, kSeparation, kLuster, kFontSetting, kDefaultPaper, kColorAdjust})
    EXPECT_TRUE(Visible(page, id)) << id;
  // Labels come from the model's table of this page, each on its control.
  EXPECT_EQ(Text(page, kTonerSave), u"Toner Save");
  EXPECT_EQ(Text(page, kResolutionLabel), u"Resolution:");
  EXPECT_EQ(Text(page, kOutLine), u"Out Line...");
  EXPECT_EQ(HookDialogId(WM_INITDIALOG), 196) << "the model hook knows the page";
  EXPECT_EQ(LastLogo(), 6);
}

// The model's defaults name one of the compression methods the page lists:
// a new document opens the page with the list's default entry chosen.
TEST_F(QualityTest, the_model_default_compression_opens_selected) {
  ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
  LoadListTexts();
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(Count(kCompressionList), 2);
  const int chosen = Selection(kCompressionList);
  // This must stop the test before Row is called with -1. The unary plus makes the byte print as a
  // number instead of a character.
  ASSERT_GE(chosen, 0) << "nothing selected for value " << +Settings().nCompressMode;
  EXPECT_EQ(Row(kCompressionList, chosen)->Value, Settings().nCompressMode);
  EXPECT_STREQ(Row(kCompressionList, chosen)->Keyword, "Comp_DeltaRow");
  ASSERT_TRUE(Leave());
  // The literal 3 is the row's value, not its position. A page that wrote back the list index
  // would store 0 or 1 and fail here.
  EXPECT_EQ(Settings().nCompressMode, 3) << "leaving keeps the method";
}

TEST_F(QualityTest, the_model_and_the_session_decide_which_controls_show) {
  // A case edits the model or the session before the sheet opens, then names controls that must
  // show and controls that must not. A control in neither list is not checked.
  struct Case {
    const char* name;
    void (*setUp)(Cfg_DeviceConfig& model, Udc_Session& session);
    std::vector<int> shown, hidden;
  };
  const Case cases[] = {
      {"one resolution",
       [](Cfg_DeviceConfig& m, Udc_Session&) { m.Resolution[1].Head.Keyword[0] = 0; },
       {},
       {kResolutionLabel, kResolutionList, kResolutionStop}},
      {"without out line",
       [](Cfg_DeviceConfig& m, Udc_Session&) { m.Outline = 0; },
       {kSmoothing, kSmoothingList, kThinning, kThinningList, kThinningArea, kAreaLabel},
       {kOutLine, kOutLineStop}},
      {"without thinning area nor default paper",
       [](Cfg_DeviceConfig& m, Udc_Session&) {
         // The out line button has to go first. While it is offered, all smoothing and thinning
         // controls are hidden, so a hidden thinning area would say nothing about the ThinningArea
         // switch.
         m.Outline = 0;
         m.ThinningArea = 0;
         m.DefMediaType_Quality = 0;
       },
       {kThinning, kThinningList},
       {kThinningArea, kAreaLabel, kDefaultPaper}},
      {"plug-in host",
       [](Cfg_DeviceConfig&, Udc_Session& s) { s.LayoutWord = 1; },
       {kColorLabel, kColorList, kResolutionList},
       {kPatternLabel, kPatternList, kCompressionLabel, kCompressionList, kCompressionStop}},
      {"plug-in host with radio buttons for colour",
       [](Cfg_DeviceConfig& m, Udc_Session& s) {
         // The colour list is visible in a plug-in host by itself, as the case before shows, so it
         // is the value 2 in SelectColorUI that hides it here.
         s.LayoutWord = 1;
         m.SelectColorUI = 2;
       },
       {},
       {kColorLabel, kColorList, kColorStop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Cfg_DeviceConfig saved = *config_;
    // The row needs its own copy. The first case blanks the keyword of a row that the config
    // refers to through its Resolution pointer, and copying the config back does not restore what
    // the pointer leads to.
    const Cfg_ResolutionRow second = config_->Resolution[1];
    c.setUp(*config_, *sheet_.get());
    ASSERT_NE(Open(), nullptr);
    for (int id : c.shown) EXPECT_TRUE(Visible(page, id)) << id;
    for (int id : c.hidden) EXPECT_FALSE(Visible(page, id)) << id;
    // Leaving is part of each case, so the page must also be able to let go while some of its
    // controls are hidden.
    EXPECT_TRUE(Leave());
    // The window goes before the model is put back, so no open page sees the model change under
    // it, and the next case opens a fresh sheet.
    DestroyWindow(sheet);
    *config_ = saved;
    config_->Resolution[1] = second;
    sheet_->LayoutWord = 0;
  }
}

TEST_F(QualityTest, with_out_line_offered_leaving_does_not_read_smoothing_or_thinning) {
  Settings().bSmoothing = 0;
  Settings().bThinning = 0;
  Settings().bDraftPrint = 0;
  ASSERT_NE(Open(), nullptr);
  // BM_SETCHECK sets the mark without the notification a real click sends. The settings are
  // therefore still 0 here, and only the page's reading of its controls on leaving can change
  // them.
  for (int id : {kSmoothing, kThinning, kDraftPrint})
    SendDlgItemMessageW(page, id, BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(Leave());
  EXPECT_EQ(Settings().bSmoothing, 0);
  EXPECT_EQ(Settings().bThinning, 0);
  // This is the counter-check: all three boxes were ticked the same way, so a stored draft print
  // shows that leaving did read the page, and the zeros above are not just the result of reading
  // nothing.
  EXPECT_EQ(Settings().bDraftPrint, 1) << "draft print is read";
}

// ---- enable rules ----

TEST_F(QualityTest, grey_scale_leaves_image_compression_disabled) {
  // Mode 0 is colour and 1 is grey scale, so the test starts with compression available and goes
  // there and back.
  Settings().nColorMode = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Enabled(page, kCompressionList));
  ASSERT_TRUE(Pick(kColorList, 1));
  EXPECT_EQ(Settings().nColorMode, 1);
  EXPECT_FALSE(Enabled(page, kCompressionList));
  EXPECT_FALSE(Enabled(page, kCompressionLabel));
  EXPECT_TRUE(Picture(page, "quality-grayscale"));
  ASSERT_TRUE(Pick(kColorList, 0));
  EXPECT_TRUE(Enabled(page, kCompressionList));
  // The two picks give two notices from the page, one each. Disabling and enabling the compression
  // controls adds none.
  EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{page, page}));
}

TEST_F(QualityTest, a_list_with_a_single_choice_stays_disabled_when_its_box_is_ticked) {
  config_->Outline = 0;
  Cfg_TextRow* const saved = config_->Smoothing_opList;
  // The list is one real row followed by a zeroed row that ends it.
  Cfg_TextRow single[2] = {};
  single[0] = saved[0];
  config_->Smoothing_opList = single;
  // Both boxes start clear, so the single clicks below tick them rather than clear them.
  Settings().bSmoothing = 0;
  Settings().bThinning = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Count(kSmoothingList), 1);
  EXPECT_FALSE(Enabled(page, kSmoothingList));
  EXPECT_FALSE(Enabled(page, kThinningArea));
  Click(page, kSmoothing);
  EXPECT_EQ(Settings().bSmoothing, 1);
  EXPECT_FALSE(Enabled(page, kSmoothingList));
  // The thinning list has choices: ticking thinning opens it and its area.
  ASSERT_GT(Count(kThinningList), 1);
  Click(page, kThinning);
  EXPECT_TRUE(Enabled(page, kThinningList));
  EXPECT_TRUE(Enabled(page, kThinningArea));
  // The sheet must be gone before the list pointer is put back and before the local array goes out
  // of scope, since the open page's items were made from those rows.
  DestroyWindow(sheet);
  config_->Smoothing_opList = saved;
}

// ---- changes ----

TEST_F(QualityTest, each_control_stores_its_setting_and_tells_the_sheet) {
  // Without this the out line button would replace the smoothing and thinning controls that the
  // table below works on.
  config_->Outline = 0;
  struct Case {
    int id;
    BYTE OEMDEV::*field;
    int32_t value;  // -1: a check box to tick
  };
  // The order matters. The boxes for smoothing, thinning and print black come before the lists
  // they open, and one page stays open throughout, so each list is already enabled when its turn
  // comes.
  const Case cases[] = {
      {kSmoothing, &OEMDEV::bSmoothing, -1},      {kThinning, &OEMDEV::bThinning, -1},
      {kDraftPrint, &OEMDEV::bDraftPrint, -1},    {kTonerSave, &OEMDEV::bTonerSave, -1},
      {kPrintBlack, &OEMDEV::bPrintBlack, -1},    {kSeparation, &OEMDEV::bColorSeparation, -1},
      {kLuster, &OEMDEV::bGlossyMode, -1},        {kPrintBlackList, &OEMDEV::nPrintBlack, 1},
      {kPatternList, &OEMDEV::nColorPattern, 1},  {kCompressionList, &OEMDEV::nCompressMode, 4},
      {kSmoothingList, &OEMDEV::nSmoothing, 1},   {kThinningList, &OEMDEV::nThinning, 1},
      {kThinningArea, &OEMDEV::nThinningArea, 1},
  };
  LoadModelTexts({"Property_6"});
  LoadListTexts();
  for (const Case& c : cases) Settings().*c.field = 0;
  // This has to follow the loop, which zeroes the compression too. Starting from 3 makes the later
  // pick of 4 a real change.
  Settings().nCompressMode = 3;
  Settings().nColorMode = 0;  // colour, so that there is something to compress
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Notices are dropped before each case, so the comparison at the end means exactly one notice
    // for this control, not a running total.
    ForgetChanged(sheet);
    if (c.value < 0) {
      // The loop above cleared the field, so one click takes it from 0 to 1.
      Click(page, c.id);
      EXPECT_EQ(Settings().*c.field, 1);
    } else {
      // Lists open with their boxes ticked above.
      ASSERT_TRUE(Enabled(page, c.id));
      ASSERT_TRUE(Pick(c.id, c.value));
      EXPECT_EQ(Settings().*c.field, c.value);
    }
    EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
  }
  EXPECT_TRUE(Picture(page, "quality-changed"));
}

TEST_F(QualityTest, a_resolution_brings_its_dots_and_depth_and_a_refused_one_is_put_back) {
  const auto resolutions = Resolutions();
  ASSERT_GE(resolutions.size(), 2u);
  const Cfg_ResolutionRow& first = *resolutions[0];
  const Cfg_ResolutionRow& second = *resolutions[1];
  // The rule forbids the second resolution under the condition set next. The keyword is widened
  // character by character, which is right for plain ASCII names.
  quarten_test::Rule rule = quarten_test::MakeRule(
      CST_KIND_FORBIDDEN, u"Resolution",
      std::u16string(second.Head.Keyword, second.Head.Keyword + std::strlen(second.Head.Keyword)));
  rule.conditions = {{u"Orientation", u"Landscape"}};
  rule.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  ASSERT_EQ(LoadRules({rule}), 1);
  Settings().byResolution = static_cast<BYTE>(first.Head.Value);
  // Orientation 1 does not meet the rule's landscape condition, so the first half shows an
  // accepted pick with the rule already loaded. Orientation 2 meets it further down.
  Settings().nOrientation = 1;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Pick(kResolutionList, second.Head.Value));
  EXPECT_EQ(Settings().byResolution, second.Head.Value);
  EXPECT_EQ(Settings().nResoH, second.Horizontal);
  EXPECT_EQ(Settings().nResoV, second.Vertical);
  EXPECT_EQ(Settings().nBitsPixel, second.BitsPerPixel);
  // Going back to the first resolution gives the second half its starting point: that is the value
  // the refused pick must fall back to.
  ASSERT_TRUE(Pick(kResolutionList, first.Head.Value));
  DestroyWindow(sheet);

  // In landscape the finer resolution is forbidden: the old one stays,
  // shown and stored, and the sheet hears nothing.
  Settings().nOrientation = 2;
  // The orientation was written straight into the settings, so the sheet is opened anew for the
  // page to start from it.
  ASSERT_NE(Open(), nullptr);
  Plat_ClearMessageBoxes();
  // Pick still answers true, because the user's selection did take place. The refusal shows only
  // in the message box, the settings and the selection put back.
  ASSERT_TRUE(Pick(kResolutionList, second.Head.Value));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Settings().byResolution, first.Head.Value);
  EXPECT_EQ(Settings().nResoV, first.Vertical);
  EXPECT_EQ(Selection(kResolutionList), IndexOf(kResolutionList, first.Head.Value));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
}

// ---- Default ----

TEST_F(QualityTest, default_puts_back_what_differs_and_otherwise_tells_nobody) {
  const OEMDEV* d = Ui_GetDefaultDevMode(sheet_.context());
  ASSERT_NE(d, nullptr);
  const auto resolutions = Resolutions();
  const Cfg_ResolutionRow* other = nullptr;
  // The loop keeps the last row that differs from the default; which one it is does not matter.
  for (const Cfg_ResolutionRow* r : resolutions)
    if (r->Head.Value != d->byResolution) other = r;
  ASSERT_NE(other, nullptr);
  // The logical not always gives a different value: a default of 0 becomes 1 and any other becomes
  // 0.
  Settings().nColorMode = !d->nColorMode;
  Settings().bColorSeparation = !d->bColorSeparation;
  Settings().bGlossyMode = !d->bGlossyMode;
  Settings().bDraftPrint = !d->bDraftPrint;
  Settings().bTonerSave = !d->bTonerSave;
  Settings().byResolution = static_cast<BYTE>(other->Head.Value);
  Settings().nResoV = static_cast<SHORT>(other->Vertical);
  // Compression has no 0 or 1 to flip to, so a default of 4 becomes 3 and anything else becomes 4.
  Settings().nCompressMode = d->nCompressMode == 4 ? 3 : 4;
  // The cast keeps the sum in a byte. Even a default of 255 would wrap to 0 and still differ.
  Settings().nJpegCompressRatio = static_cast<BYTE>(d->nJpegCompressRatio + 1);
  Settings().nColorPattern = !d->nColorPattern;
  Settings().bPrintBlack = !d->bPrintBlack;
  Settings().nPrintBlack = d->nPrintBlack == 2 ? 1 : 2;
  // Smoothing belongs to "Out Line..." on this model: Default leaves it.
  Settings().bSmoothing = !d->bSmoothing;
  ASSERT_NE(Open(), nullptr);
  Click(page, kDefault);
  EXPECT_EQ(Settings().nColorMode, d->nColorMode);
  EXPECT_EQ(Settings().bColorSeparation, d->bColorSeparation);
  EXPECT_EQ(Settings().bGlossyMode, d->bGlossyMode);
  EXPECT_EQ(Settings().bDraftPrint, d->bDraftPrint);
  EXPECT_EQ(Settings().bTonerSave, d->bTonerSave);
  EXPECT_EQ(Settings().byResolution, d->byResolution);
  EXPECT_EQ(Settings().nResoV, d->nResoV);
  EXPECT_EQ(Settings().nCompressMode, d->nCompressMode);
  EXPECT_EQ(Settings().nJpegCompressRatio, d->nJpegCompressRatio);
  EXPECT_EQ(Settings().nColorPattern, d->nColorPattern);
  EXPECT_EQ(Settings().bPrintBlack, d->bPrintBlack);
  EXPECT_EQ(Settings().nPrintBlack, d->nPrintBlack);
  EXPECT_NE(Settings().bSmoothing, d->bSmoothing);
  EXPECT_EQ(Selection(kResolutionList), IndexOf(kResolutionList, d->byResolution));
  EXPECT_EQ(Checked(page, kTonerSave), d->bTonerSave != 0);
  // A dozen settings were put back, yet the sheet is told once for the whole click.
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
  ForgetChanged(sheet);
  Click(page, kDefault);
  EXPECT_TRUE(ChangedFrom(sheet).empty()) << "nothing differed";
}

// ---- popups ----

TEST_F(QualityTest, color_adjustment_opens_the_popup_of_the_model_type) {
  struct Case {
    int32_t type;
    int32_t icc;
    DLGPROC proc;
  };
  const Case cases[] = {
      {1, 1, ColorDlg_DensityAdjustDlgProc},
      {3, 1, ColorDlg_ColorAdjustTabsDlgProc},
      {3, 0, ColorDlg_ColorAdjustTabsDlgProc},
      {2, 1, ColorDlg_DensityAdjustDlgProc},
      // ICC models of a type no popup lays out adjust per object in the host.
      {4, 1, ColorDlg_ColorAdjustHostDlgProc},
      {4, 0, ColorDlg_DensityAdjustDlgProc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.icc);
    // The popup's kind is set in the model before the page opens, and each case gets its own sheet
    // so that nothing carries over.
    config_->Dlg_ColorAdjust = 1;
    config_->Dlg_ColorAdjust_Type = c.type;
    config_->ColorAdjustIccProf = c.icc;
    ASSERT_NE(Open(), nullptr);
    DLGPROC shown = nullptr;
    const auto popups = RunPopup(GetDlgItem(page, kColorAdjust), [&](HWND popup) {
      // The dialog procedure tells the popups apart. It has to be read while the popup is up,
      // since its window is gone once RunPopup returns.
      shown = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(popup, DWLP_DLGPROC));
      Click(popup, IDOK);
    });
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(shown, c.proc);
    // Nothing was altered inside the popup, so it is OK itself that is reported.
    EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page}) << "OK tells the sheet";
    DestroyWindow(sheet);
  }
}

TEST_F(QualityTest, color_setting_opens_the_template_of_the_model_type) {
  constexpr int kColorSetting = 1834;
  struct Case {
    int32_t type;
    // Several types can share a template: 3 and 14 both use 123.
    int templateId;  // 0: no dialog, no button
    std::vector<int> has, lacks;
  };
  const Case cases[] = {
      {1, 128, {1599, 1524}, {2509, 1477}},
      {2, 2505, {2509, 1599, 1528}, {1477}},
      {3, 123, {1477, 1475}, {1524, 1528}},
      {7, 122, {1525, 1477}, {1599}},
      {13, 2530, {1522}, {1504, 1524}},
      {14, 123, {1477}, {1524}},
      {15, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    config_->Dlg_ColorSetting = c.type;
    // The template is worked out from the model's type alone, so it can be asked for before any
    // sheet is open.
    EXPECT_EQ(UiKit_ColorSettingTemplate(), c.templateId);
    ASSERT_NE(Open(), nullptr);
    // IsWindowVisible only promises a nonzero value, so both sides are reduced to true or false
    // before they are compared.
    EXPECT_EQ(IsWindowVisible(GetDlgItem(page, kColorSetting)) != FALSE, c.templateId != 0);
    if (c.templateId) {
      DLGPROC shown = nullptr;
      std::vector<int> present, absent;
      const auto popups = RunPopup(GetDlgItem(page, kColorSetting), [&](HWND popup) {
        shown = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(popup, DWLP_DLGPROC));
        // Found ids are gathered in the order of the case, so comparing the whole vectors
        // afterwards names the id that is missing from either list.
        for (int id : c.has)
          if (GetDlgItem(popup, id)) present.push_back(id);
        for (int id : c.lacks)
          if (!GetDlgItem(popup, id)) absent.push_back(id);
        Click(popup, IDOK);
      });
      ASSERT_EQ(popups.size(), 1u);
      EXPECT_EQ(shown, Pop_ColorSettingHostDlgProc);
      EXPECT_EQ(present, c.has);
      EXPECT_EQ(absent, c.lacks);
      EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page}) << "OK tells the sheet";
    }
    DestroyWindow(sheet);
  }
}

TEST_F(QualityTest, default_paper_type_takes_the_trays_media_on_ok_and_nothing_on_cancel) {
  // Entry 2 carries the value 3, the same as the default source set below, and media 9. The media
  // type starts at 0, so a 9 after OK shows that it came from the tray.
  Settings().PTInfoEach[2].nValue = 3;
  Settings().PTInfoEach[2].nPaperType2 = 9;
  Settings().nDefaultSource = 3;
  Settings().nMediaType = 0;
  ASSERT_NE(Open(), nullptr);
  // The copy is taken after opening, because the first refresh may already normalise settings and
  // that would look like a change made by Cancel.
  const OEMDEV before = Settings();
  auto popups =
      RunPopup(GetDlgItem(page, kDefaultPaper), [](HWND popup) { Click(popup, IDCANCEL); });
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof before), 0) << "Cancel changes nothing";
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  // The same page is used again. Cancel left no notice behind, so the single one expected at the
  // end belongs to OK.
  popups = RunPopup(GetDlgItem(page, kDefaultPaper), [](HWND popup) { Click(popup, IDOK); });
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(Settings().nMediaType, 9);
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
}

// ---- the watermark fitted to the resolutions ----

TEST(WatermarkSizeSearch, lowers_the_size_until_it_fits_and_never_below_the_smallest) {
  struct Case {
    const char* name;
    int start;
    int fitsUpTo;  // the largest size that fits; 0: none does
    int size;
    BOOL fitted;
    int asked;
  };
  // Sizes are tried one by one with both ends included: from 80 down to 40 makes 41 questions. A
  // start below the smallest is asked about once and handed back unchanged, marked as not fitting.
  const Case cases[] = {
      {"fits at once", 80, 600, 80, TRUE, 1},
      {"fits lower down", 80, 40, 40, TRUE, 41},
      {"never fits", 600, 0, TAB_WATERMARK_MIN_SIZE, FALSE, 600 - TAB_WATERMARK_MIN_SIZE + 1},
      {"starts below the smallest", 5, 0, 5, FALSE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Probe {
      int fitsUpTo;
      int asked = 0;
    } probe{c.fitsUpTo};
    // The value 2 is neither TRUE nor FALSE, so the comparison below also shows that the search
    // writes its answer in every case.
    BOOL fitted = 2;
    const int size = Tab_FitSizeDown(
        c.start, TAB_WATERMARK_MIN_SIZE,
        [](int size, void* data) -> BOOL {
          auto* p = static_cast<Probe*>(data);
          // The callback captures nothing, as a plain function pointer requires, so the count
          // travels through the data pointer.
          ++p->asked;
          return size <= p->fitsUpTo;
        },
        &probe, &fitted);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_EQ(probe.asked, c.asked);
  }
}

TEST_F(QualityTest, a_plug_in_host_fits_the_watermark_to_each_resolution_on_a_change) {
  const auto resolutions = Resolutions();
  ASSERT_GE(resolutions.size(), 2u);
  PluginHost();
  Settings().bWmk = 1;
  Tab_WatermarkRecord& w = Settings().WmkInfo;
  // The field is cleared before the text is copied in, so nothing of a longer old name remains.
  // The sizeof of the literal includes its terminating zero.
  std::memset(w.szFontName, 0, sizeof w.szFontName);
  std::memcpy(w.szFontName, u"DejaVu Sans", sizeof u"DejaVu Sans");
  std::memset(w.szWmkStr, 0, sizeof w.szWmkStr);
  std::memcpy(w.szWmkStr, u"CONFIDENTIAL", sizeof u"CONFIDENTIAL");
  w.wSize = 72;
  w.nAngle = 45;
  w.nStyle = 3;
  Settings().byResolution = static_cast<BYTE>(resolutions[0]->Head.Value);
  ASSERT_NE(Open(), nullptr);
  // A result left by an earlier fitting is cleared by the next one.
  *Ui_GetWatermarkFitResult() = {600, 20};
  // The sizes are zeroed, and the result above is planted, after the page has opened. Whatever is
  // found later must come from the pick, not from opening the sheet.
  for (WORD& size : sheet_.state().WatermarkFitSizes) size = 0;
  ASSERT_TRUE(Pick(kResolutionList, resolutions[1]->Head.Value));
  // Picking one resolution fits the text for all of them, so every row's slot is checked, not just
  // the chosen one's.
  for (size_t i = 0; i < resolutions.size(); ++i)
    EXPECT_EQ(sheet_.state().WatermarkFitSizes[i], 72) << "the text fits at its own size";
  EXPECT_EQ(Ui_GetWatermarkFitResult()->Resolution, 0);
  EXPECT_EQ(Ui_GetWatermarkFitResult()->FittedSize, 0);

  // The system's own sheet leaves the fitting to the printer.
  DestroyWindow(sheet);
  // The layout is switched while no sheet is open, so the next one starts as the system's own.
  sheet_->LayoutWord = 0;
  *Ui_GetWatermarkFitResult() = {600, 20};
  ASSERT_NE(Open(), nullptr);
  // The second resolution is stored by now, so picking the first is a real change that would set
  // off a fitting if this sheet did any.
  ASSERT_TRUE(Pick(kResolutionList, resolutions[0]->Head.Value));
  // A fitting clears the result first, as shown above, so the planted 600 still being there means
  // that none ran.
  EXPECT_EQ(Ui_GetWatermarkFitResult()->Resolution, 600);
}

TEST_F(QualityTest, without_a_watermark_every_resolution_keeps_the_watermarks_size) {
  PluginHost();
  Settings().bWmk = 0;
  Settings().WmkInfo.wSize = 48;
  // A wrong size is planted in the first slot to show that the call overwrites what is there.
  sheet_.state().WatermarkFitSizes[0] = 3;
  // The fitting is called directly with the session's context, and no sheet has to be open for it.
  Tab_FitWatermarkToResolutions(sheet_.context());
  // The loop covers the whole array, so slots beyond the model's own resolutions must hold the
  // size as well.
  for (WORD size : sheet_.state().WatermarkFitSizes) EXPECT_EQ(size, 48);
}

}  // namespace quality_page_test
}  // namespace pages_test
