// Per-page settings in the job header: the embedded groups that repeat
// their lines for each row of the job's per-page list, and the values of
// the current row.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/per_page_list.h"
#include "render/device/render_config.h"
#include "render/pjl/job_header.h"
#include "render/pjl/page_ranges.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Puts rows with their own page ranges, trays, staples and media into a job's per-page list and
// checks the PJL text made from them. Whole-header tests call SetList and then Header, which walks
// the rows itself and writes a group's lines for each. Single-value tests call SetList, then
// SetCurrent, which sets up one row the way the embedded groups would, and then expand a
// placeholder. That order matters because SetCurrent sizes its arrays from the rows of SetList.
// The device only points at data owned by the test fixture, so TearDown empties those slots before
// the data goes away.
constexpr int kAutoTray = 7;

// The defaults describe a plain printed row from the automatic tray without staple, punch or tab,
// so a test names just the fields it is about. A staple width of 255 means the width of the
// document.
struct RowSpec {
  std::u16string pages = {};
  int32_t printType = 1;
  int32_t source = kAutoTray;
  int16_t staple = 0;
  int32_t stapleWidth = 255;
  int16_t punch = 0;
  int32_t end = 0;
  int32_t tab = 0;
  int16_t inserts = 0;
  std::u16string mediaName = {};
};

class PerPageItemsTest : public PjlTest {
 protected:
  // The media table is cleared before it is filled. That leaves the fourth row with an empty
  // keyword as the end of the table, and leaves a closing zero in each keyword. The config's own
  // table pointer is saved before it is replaced, and bUsePerPageSet is switched on because the
  // embedded groups write nothing without it.
  void SetUp() override {
    PjlTest::SetUp();
    std::memset(media_, 0, sizeof media_);
    SetMedia(0, "Plain", 1);
    SetMedia(1, "Thick3_2nd", 2);
    SetMedia(2, "Unlisted", 3);
    savedMedia_ = config()->MediaType;
    config()->MediaType = media_;
    config()->MediaTypeDetail = 0;
    settings()->nMediaType = 1;
    settings()->CoverMFP.bUsePerPageSet = 1;
    settings()->nDuplex = 1;
    settings()->nBinding = 15;
  }
  // Empties every slot that SetList or SetCurrent may have filled and gives the config its own
  // media table back, since media_ ends with this object. The base class is torn down last because
  // the steps before it still use pdev_ and config().
  void TearDown() override {
    Rdr_PdevLive* live = Rdr_LiveOf(pdev_);
    Rdr_SetSlot(pdev_->pPerPageList, live->pPerPageList, static_cast<Pop_PerPageList*>(nullptr));
    Rdr_SetSlot(pdev_->pPjlPerPageList, live->pPjlPerPageList,
                static_cast<Pop_PerPageList*>(nullptr));
    Rdr_SetSlot(pdev_->pPjlItems1, live->pPjlItems1, static_cast<Pjl_RowText*>(nullptr));
    Rdr_SetSlot(pdev_->pPjlItems2, live->pPjlItems2, static_cast<DWORD*>(nullptr));
    config()->MediaType = savedMedia_;
    PjlTest::TearDown();
  }
  // Copies one byte less than the field holds, so the zero from the clearing in SetUp always ends
  // the keyword.
  void SetMedia(int i, const char* keyword, int32_t id) {
    std::strncpy(media_[i].Head.Keyword, keyword, sizeof media_[i].Head.Keyword - 1);
    media_[i].Head.Value = id;
  }

  // The job's per-page list.
  void SetList(const std::vector<RowSpec>& specs) {
    // All rows start again from zero, so nothing of an earlier list is left and the copied page
    // and name texts end in a zero.
    rows_.assign(specs.size(), Pop_PerPageRow{});
    for (size_t i = 0; i < specs.size(); ++i) {
      const RowSpec& spec = specs[i];
      Pop_PerPageRow& row = rows_[i];
      std::copy(spec.pages.begin(), spec.pages.end(), row.szPageNumber);
      row.nPrintType = spec.printType;
      row.nPaperSource = spec.source;
      row.nStaple = spec.staple;
      row.nStapleWidth = spec.stapleWidth;
      row.nHolePunch = spec.punch;
      row.fgStapleEnd = spec.end;
      row.fgUseTabPaper = spec.tab;
      row.nPPSInsertPage = spec.inserts;
      // A row has a media name of its own when this index is not 0; it is derived from the text so
      // that the two can't disagree.
      row.nPPSEntryNameIndex = spec.mediaName.empty() ? 0 : 1;
      std::copy(spec.mediaName.begin(), spec.mediaName.end(), row.szPPSEntryName);
    }
    list_ = Pop_PerPageList{};
    list_.Head.nRowCount = static_cast<uint32_t>(rows_.size());
    // The two tab settings differ on purpose: a row with tab 1 reports TAB and one with tab 2
    // reports TAB5, which shows which setting was used.
    list_.Head.TabSetting1.nTabsPerSet = 1;
    list_.Head.TabSetting2.nTabsPerSet = 5;
    // The pointer is taken after rows_ has its final size, because assigning to the vector may
    // move its memory.
    list_.pRows = rows_.data();
    Rdr_SetSlot(pdev_->pPerPageList, Rdr_LiveOf(pdev_)->pPerPageList, &list_);
  }

  // The current row for the values: row r of the job's list, as the
  // embedded groups set it.
  void SetCurrent(WORD r, DWORD kind, const char* text) {
    Rdr_PdevLive* live = Rdr_LiveOf(pdev_);
    // The parentheses set the new texts to zero, so the copy below is always closed by a zero. The
    // old array is freed here, and the slot is pointed at the new one a few lines further down.
    texts_.reset(new Pjl_RowText[rows_.size()]());
    kinds_.assign(rows_.size(), 0);
    std::strncpy(texts_[r], text, PJL_ROW_TEXT_SIZE - 1);
    kinds_[r] = kind;
    Rdr_SetSlot(pdev_->pPjlPerPageList, live->pPjlPerPageList, &list_);
    Rdr_SetSlot(pdev_->pPjlItems1, live->pPjlItems1, texts_.get());
    Rdr_SetSlot(pdev_->pPjlItems2, live->pPjlItems2, kinds_.data());
    pdev_->wPjlPerPageRow = r;
  }

  std::string Param2() { return Expand("%s{VAL(PPSParam2),-1,,}"); }
  std::string Param() { return Expand("%s{VAL(PPSParam),-1,,}"); }

  Cfg_ShortTextExtraRow media_[4];
  Cfg_ShortTextExtraRow* savedMedia_ = nullptr;
  std::vector<Pop_PerPageRow> rows_;
  Pop_PerPageList list_{};
  std::unique_ptr<Pjl_RowText[]> texts_;
  std::vector<DWORD> kinds_;
};

// Splits a value into its comma-separated fields.
std::vector<std::string> Fields(const std::string& value) {
  // Keeps empty fields: "A,,B" gives three parts and an empty text gives one. The tests rely on
  // this when they check for 13 fields and pick them by position.
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(value.substr(start, comma - start));
  // The last field has no comma after it, so the loop leaves it for this step.
  fields.push_back(value.substr(start));
  return fields;
}

TEST_F(PerPageItemsTest, embedded_group_repeats_for_each_row) {
  // Three rows give three lines, and "5-6" is still a single row. PPSIndex counts rows from 1,
  // while PPSIndex3 starts at 3, so the rows give 1 3, 2 4 and 3 5.
  SetList({{u"1"}, {u"3"}, {u"5-6"}});
  TemplateGroup embedded{"Embeded_1",
                         {{"PerPageSet",
                           "\"PerPageSet %s{VAL(PPSIndex),3,,} "
                           "%s{VAL(PPSIndex3),3,,}\\n\""}}};
  EXPECT_EQ(Header({embedded}), "PerPageSet 1 3\nPerPageSet 2 4\nPerPageSet 3 5\n");
  // While it writes the rows, the header works on copies held in the device's slots. Afterwards
  // all three slots must be empty, or later values would read freed memory.
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pPjlPerPageList, nullptr) << "the copies are released";
  EXPECT_EQ(pdev_->pPjlItems1, 0u);
  EXPECT_EQ(pdev_->pPjlItems2, 0u);

  // The list is still attached here, so it is the job's switch alone that silences the group.
  settings()->CoverMFP.bUsePerPageSet = 0;
  EXPECT_EQ(Header({embedded}), "") << "per-page settings off";
  settings()->CoverMFP.bUsePerPageSet = 1;
  embedded.name = "Embeded_5";
  EXPECT_EQ(Header({embedded}), "") << "slot 5 writes nothing";
}

TEST_F(PerPageItemsTest, inserted_pages_and_user_media_names) {
  // The insert lines need this config switch. The last step of the test turns it off: both kinds
  // of insert line disappear while the media name stays.
  config()->PPS_InsertPage = 1;
  SetList({{.pages = u"1", .source = 1003, .inserts = 2},
           {.pages = u"2", .source = 1003, .inserts = 1},
           {.pages = u"3", .source = 1003, .tab = 1, .inserts = 3},
           {.pages = u"4", .mediaName = u"Blue \"card\""}});
  std::vector<TemplateGroup> groups = {
      {"Embeded_1", {{"PerPageSet", "\"SET %s{VAL(PPSIndex),3,,}\\n\""}}},
      {"PPSInsertPage", {{"PPSInsertPage", "\"INSERT %s{VAL(PPSInsertPage),3,,}\\n\""}}},
      {"PPSUserMediaName",
       {{"PPSUserMediaName", "\"NAME %s{VAL(PPSUserMediaName),64,UTF8,}\\n\""}}},
  };
  // The insert and name groups are not written at their own place but after the row they belong
  // to. Row 1 asks for 2 inserts and gets its line; row 2 with a count of 1 and row 3, a tab
  // sheet, get none from this group.
  EXPECT_EQ(Header(groups), "SET 1\nINSERT 2\nSET 2\nSET 3\nSET 4\nNAME Blue card\n");

  // Several insert pages at once: the group's own row, for counts above 1.
  groups[0] = {"Embeded_2",
               {{"PerPageSet", "\"SET %s{VAL(PPSIndex),3,,}\\n\""},
                {"PPSInsertPages", "\"INSERTS %s{VAL(PPSInsertPages),3,,}\\n\""}}};
  // With an insert entry inside the embedded group, that entry writes the counts and the separate
  // insert group adds nothing. Here the tab sheet in row 3 is included with its 3, and the count
  // of 1 in row 2 still gives no line.
  EXPECT_EQ(Header(groups), "SET 1\nINSERTS 2\nSET 2\nSET 3\nINSERTS 3\nSET 4\nNAME Blue card\n");
  config()->PPS_InsertPage = 0;
  EXPECT_EQ(Header(groups), "SET 1\nSET 2\nSET 3\nSET 4\nNAME Blue card\n");
}

TEST_F(PerPageItemsTest, row_number_placeholders) {
  SetList({{u"1"}, {u"2"}, {u"3"}});
  // Row 1, counted from 0, is the second row: three of the placeholders give 2, and PPSIndex3
  // gives 1 + 3 = 4.
  SetCurrent(1, 1, "2");
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"PPSIndex", "2"}, {"PPSIndex1", "2"}, {"PPSIndex0", "2"}, {"PPSIndex3", "4"}};
  for (const auto& c : cases)
    EXPECT_EQ(Expand(std::string("%s{VAL(") + c.name + "),4,,}"), c.value) << c.name;
  EXPECT_EQ(Expand("%s{API(PPSIndex),4,,}"), "<dropped>");
  // Just the list is taken away and the row number is left as it was, so it is the missing list
  // that drops the values.
  Rdr_SetSlot(pdev_->pPjlPerPageList, Rdr_LiveOf(pdev_)->pPjlPerPageList,
              static_cast<Pop_PerPageList*>(nullptr));
  EXPECT_EQ(Expand("%s{VAL(PPSIndex),4,,}"), "<dropped>") << "outside the per-page rows";
  EXPECT_EQ(Expand("%s{VAL(PPSUserMediaName),64,,}"), "<dropped>");
}

TEST_F(PerPageItemsTest, row_description_fields) {
  // With per-page staple widths off, a two-point staple is plain ANY2POINT without a pitch.
  config()->PPS_StapleWidth = 0;
  config()->PPS_HolePunch = 1;
  // The document punches with code 8, reported as "3". A row with punch 1 takes this over, while a
  // row with punch 2 is OFF although the document punches.
  settings()->bPunch = 1;
  settings()->nPunchNum = 8;
  // The 13 fields of a row are, by index: 0 printed or blank, 1 binding, 2 two-sided, 3 tray, 4 to
  // 7 media, 8 tab, 9 staple, 10 punch, 11 end of a set and 12 the pages. A case lists those it
  // cares about and the others are not compared.
  const struct {
    const char* what;
    RowSpec row;
    DWORD kind;
    BYTE duplex;
    std::vector<std::pair<size_t, std::string>> fields;  // index, text
  } cases[] = {
      {"as the document, one-sided", {.pages = u"1"}, 3, 1, {{0, "PRINT"}, {2, "OFF"}}},
      {"as the document, two-sided", {.pages = u"1"}, 3, 2, {{0, "PRINT"}, {2, "ON"}}},
      {"two-sided", {.pages = u"1"}, 2, 1, {{2, "ON"}}},
      {"blank", {.pages = u"1"}, 0, 2, {{0, "BLANK"}, {2, "OFF"}}},
      {"binding and tray", {.pages = u"1"}, 1, 1, {{1, "LEFT"}, {3, "InTrayAuto"}}},
      {"plain media",
       {.pages = u"1"},
       1,
       1,
       {{4, "PAPER"}, {5, "NORMAL"}, {6, "NONE"}, {7, "OFF"}}},
      {"five tabs", {.pages = u"1", .tab = 2}, 1, 1, {{4, "TAB"}, {8, "TAB5"}}},
      {"one tab", {.pages = u"1", .tab = 1}, 1, 1, {{8, "TAB"}}},
      {"no tab", {.pages = u"1"}, 1, 1, {{8, "NONE"}}},
      {"centre staple", {.pages = u"1", .staple = 266, .stapleWidth = 7}, 1, 1, {{9, "CENTER"}}},
      {"left staple", {.pages = u"1", .staple = 261}, 1, 1, {{9, "LEFT1POINT"}}},
      {"two staples", {.pages = u"1", .staple = 264}, 1, 1, {{9, "ANY2POINT"}}},
      {"staple code 260", {.pages = u"1", .staple = 260}, 1, 1, {{9, "OFF"}}},
      {"punch code 2", {.pages = u"1", .punch = 2}, 1, 1, {{10, "OFF"}}},
      {"punch of the document", {.pages = u"1", .punch = 1}, 1, 1, {{10, "3"}}},
      {"end of a set", {.pages = u"1", .end = 1}, 1, 1, {{11, "END"}}},
      {"page text", {.pages = u"1"}, 1, 1, {{11, "CONT"}, {12, "7-9"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings()->nDuplex = c.duplex;
    SetList({c.row});
    // The text "7-9" differs from the row's own page "1", so field 12 shows that the pages come
    // from the prepared text.
    SetCurrent(0, c.kind, "7-9");
    std::vector<std::string> fields = Fields(Param2());
    // Stops the test if the number of fields is wrong, because the loop below indexes the vector
    // without a check.
    ASSERT_EQ(fields.size(), 13u);
    for (const auto& [index, text] : c.fields) EXPECT_EQ(fields[index], text) << index;
  }
}

TEST_F(PerPageItemsTest, staple_widths_follow_the_row_or_the_document) {
  // With this switch on, a two-point staple carries a pitch: width 0 is PITCH3, 1 is PITCH2 and 2
  // is PITCH1.
  config()->PPS_StapleWidth = 1;
  settings()->bStaple = 1;
  settings()->nStapleMode = 6;
  settings()->nStapleWidth = 2;
  settings()->bCenterStapleFold = 0;
  // Width 255 takes the document's width of 2 and gives PITCH1. Staple 255 takes the document's
  // two-point staple, yet the row's own width 0 still wins and gives PITCH3. Width 5 has no pitch,
  // so a two-point staple becomes OFF, while centre and single staples ignore it.
  const struct {
    int16_t staple;
    int32_t width;
    const char* word;
  } cases[] = {
      {263, 0, "ANY2POINTPITCH3"},
      {265, 1, "ANY2POINTPITCH2"},
      {264, 255, "ANY2POINTPITCH1"},
      {263, 5, "OFF"},
      {266, 5, "CENTER"},
      {261, 5, "LEFT1POINT"},
      {255, 0, "ANY2POINTPITCH3"},
      {1, 255, "ANY2POINTPITCH1"},
  };
  for (const auto& c : cases) {
    SetList({{.pages = u"1", .staple = c.staple, .stapleWidth = c.width}});
    SetCurrent(0, 1, "1");
    EXPECT_EQ(Fields(Param2())[9], c.word) << c.staple << " " << c.width;
  }
  // The document's staple, off or folded at the centre.
  settings()->bStaple = 0;
  SetList({{.pages = u"1", .staple = 255}});
  SetCurrent(0, 1, "1");
  EXPECT_EQ(Fields(Param2())[9], "OFF");
  // bStaple is still 0, so CENTER comes from the fold alone, as it does for the document's own
  // staple value.
  settings()->bCenterStapleFold = 1;
  EXPECT_EQ(Fields(Param2())[9], "CENTER");
}

// Every entry of the model's per-page staple list reaches the row's staple
// field with its own word; so do rows stored while the list held the
// document's staple modes.
TEST_F(PerPageItemsTest, every_per_page_staple_entry_gives_its_word) {
  config()->PPS_StapleWidth = 0;
  settings()->bStaple = 1;
  settings()->nStapleMode = 4;  // the document staples top right
  settings()->bCenterStapleFold = 0;
  // Ties the keywords to words by hand. The first entry gives RIGHT1POINT because the document's
  // mode is 4, and the three two-staple positions share one word.
  const struct {
    const char* keyword;
    const char* word;
  } kWords[] = {{"PPSStapleSameAsBody", "RIGHT1POINT"}, {"PPSStaple_OFF", "OFF"},
                {"PPSOneStapleLTop", "LEFT1POINT"},     {"PPSOneStapleRTop", "RIGHT1POINT"},
                {"PPSTwoStaplesL", "ANY2POINT"},        {"PPSTwoStaplesR", "ANY2POINT"},
                {"PPSTwoStaplesTop", "ANY2POINT"},      {"PPSTwoStaplesCenter", "CENTER"}};
  const Cfg_ShortTextExtraRow* entry = config()->PerPageListStaple;
  ASSERT_NE(entry, nullptr);
  int staples = 0;
  // The model's table has no count; an empty keyword marks its end.
  for (; entry->Head.Keyword[0]; ++entry) {
    // The length is bounded by the field, since a keyword that fills it completely would have no
    // closing zero.
    const std::string keyword(entry->Head.Keyword,
                              strnlen(entry->Head.Keyword, sizeof entry->Head.Keyword));
    SCOPED_TRACE(keyword);
    const char* word = nullptr;
    for (const auto& w : kWords)
      if (keyword == w.keyword) word = w.word;
    // A keyword missing from kWords fails here, so a model that gains a staple entry needs a line
    // in that table too.
    ASSERT_NE(word, nullptr) << "an entry of the list without a known position";
    SetList({{.pages = u"2-3", .staple = static_cast<int16_t>(entry->Head.Value)}});
    SetCurrent(0, 1, "2-3");
    EXPECT_EQ(Fields(Param2())[9], word) << entry->Head.Value;
    // OFF and the entry that follows the document don't count as positions. Without this tally a
    // table holding nothing else would pass the loop unnoticed.
    if (std::string(word) != "OFF" && keyword != "PPSStapleSameAsBody") ++staples;
  }
  EXPECT_GE(staples, 2) << "the model offers staple positions per page";

  // Older rows may hold document modes such as 3 instead of list codes such as 261. Both must lead
  // to the same word, here LEFT1POINT.
  for (const auto& [stored, word] : {std::pair<int16_t, const char*>{3, "LEFT1POINT"},
                                     {4, "RIGHT1POINT"},
                                     {5, "ANY2POINT"},
                                     {8, "CENTER"}}) {
    SetList({{.pages = u"2-3", .staple = stored}});
    SetCurrent(0, 1, "2-3");
    EXPECT_EQ(Fields(Param2())[9], word) << "stored " << stored;
  }
}

TEST_F(PerPageItemsTest, printer_media_keywords) {
  // The row uses the automatic tray and names no media, so the document's media type 2 decides the
  // words. Its keyword gives THICK3 in field 5 and, apart from the fields, ON for the pre-printed
  // placeholder.
  settings()->nMediaType = 2;  // "Thick3_2nd"
  SetList({{.pages = u"1"}});
  SetCurrent(0, 1, "1");
  std::vector<std::string> fields = Fields(Param2());
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 4, fields.begin() + 8),
            (std::vector<std::string>{"PAPER", "THICK3", "NONE", "OFF"}));
  EXPECT_EQ(Expand("%s{VAL(PPSMediaPrePrinted),4,,}"), "ON");
  settings()->nMediaType = 3;  // a keyword the printer does not know
  // An unknown keyword falls back to the same words as plain paper, and the pre-printed value goes
  // back to OFF.
  fields = Fields(Param2());
  EXPECT_EQ(fields[4] + fields[5] + fields[6], "PAPERNORMALNONE");
  EXPECT_EQ(Expand("%s{VAL(PPSMediaPrePrinted),4,,}"), "OFF");
  // For a row without inserts the single form still gives "0", while the form for several pages is
  // dropped.
  EXPECT_EQ(Expand("%s{VAL(PPSInsertPage),4,,}"), "0");
  EXPECT_EQ(Expand("%s{VAL(PPSInsertPages),4,,}"), "<dropped>") << "a count of 0";
}

// The first form describes the tray's media by the model's own tables.
TEST_F(PerPageItemsTest, first_form_uses_the_model_tables) {
  // No paper-type record is set up for this tray, so its name is followed by NOSET for type,
  // weight and colour.
  SetList({{.pages = u"1", .source = 1002}});
  SetCurrent(0, 2, "1");
  std::vector<std::string> fields = Fields(Param());
  ASSERT_EQ(fields.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 3, fields.begin() + 8),
            (std::vector<std::string>{"PITray2", "NOSET", "NOSET", "NOSET", "OFF"}));
  EXPECT_EQ(fields[0] + "," + fields[2], "PRINT,ON");

  // A tray with a paper-type record: its media in the model's PJL texts.
  OemDev_PaperTypeInfo& record = settings()->PTInfoEach[0];
  record.nValue = 1;
  record.nPaperType2 = 1;
  record.nPaperWeight = 12345;
  record.nPaperPrePunched = 1;
  // The config points at media_ itself, so a text added now is seen by the next expansion.
  std::strncpy(media_[0].Extra, "PLAIN", sizeof media_[0].Extra - 1);
  SetList({{.pages = u"1", .source = 1, .tab = 1}});
  SetCurrent(0, 0, "1");
  // The row is a tab sheet of kind 0, which would normally be blank. Setting 2 reports it as
  // PRINT, and setting 0 brings BLANK back for the very same row.
  config()->PPS_TabPaperSetting = 2;
  fields = Fields(Param());
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 4, fields.begin() + 8),
            (std::vector<std::string>{"PLAIN", "NOSET", fields[6] /* the model's colour of id 0 */,
                                      "ON"}));
  EXPECT_EQ(fields[0], "PRINT") << "a tab sheet of the second rule";
  config()->PPS_TabPaperSetting = 0;
  EXPECT_EQ(Fields(Param())[0], "BLANK");
}

// A job with per-page settings, colour adjustment and a date stamp: the
// lines come in the order of the templates.
TEST_F(PerPageItemsTest, header_lines_follow_the_template_order) {
  // These settings give each group a line to write. The date stamp group offers two entries, and
  // the date setting below selects the one for all pages.
  config()->ZLPJLVer = 1;
  config()->HeaderFooterNumber_HeaderFooter = 1;
  config()->HeaderFooterNumber_Number = 0;
  settings()->bHeadFooter = 1;
  settings()->DateTimePageNo.bDateTime = 1;
  settings()->DateTimePageNo.nDT_PagetoPrint = 1;
  settings()->ColorAdjustMFP.nMatchSettings = 0;
  settings()->nMonoBrightness = -3;
  settings()->ColorAdjustMFP.BalanceAll.nCyan = 2;
  // The rows differ in two fields: the first has a left staple and the second takes its paper from
  // source 1001, reported as PITray1. SetCurrent isn't called, so the page texts "1" and "2-3"
  // come from the header's own walk over the rows.
  SetList({{.pages = u"1", .staple = 261}, {.pages = u"2-3", .source = 1001}});
  std::vector<TemplateGroup> groups = {
      {"DateStamp",
       {{"DateStampNone", "\"@PJL SET DATESTAMP=OFF\\n\""},
        {"DateStampAllPages", "\"@PJL SET DATESTAMP=ALLPAGES\\n\""}}},
      {"ColAdj_Brightness",
       {{"ColAdj_Brightness", "\"@PJL SET BRIGHTNESS=%s{VAL(ColAdj_Brightness),4,,}\\n\""},
        {"ColAdj_BrightnessText",
         "\"@PJL SET TEXTBRIGHTNESS=%s{VAL(ColAdj_BrightnessText),4,,}\\n\""}}},
      {"ColAdj_Cyan", {{"ColAdj_Cyan", "\"@PJL SET CYAN=%s{VAL(ColAdj_Cyan),4,,}\\n\""}}},
      {"Embeded_1",
       {{"PerPageSet", "\"@PJL SET PERPAGE%s{VAL(PPSIndex),3,,}=%s{VAL(PPSParam2),255,,}\\n\""}}},
      {"CP_Pattern", {{"CP_PatternON", "\"@PJL SET CPPATTERN=%s{VAL(CP_Pattern),-1,,}\\n\""}}},
  };
  // The whole text is compared, so an extra line fails the test as surely as a missing or
  // misplaced one. The per-page lines stand between the colour and pattern lines, where their
  // group is in the templates.
  EXPECT_EQ(Header(groups),
            "@PJL SET DATESTAMP=ALLPAGES\n"
            "@PJL SET BRIGHTNESS=-3\n"
            "@PJL SET CYAN=2\n"
            "@PJL SET PERPAGE1=PRINT,LEFT,OFF,InTrayAuto,PAPER,NORMAL,NONE,OFF,NONE,LEFT1POINT,"
            "OFF,CONT,1\n"
            "@PJL SET PERPAGE2=PRINT,LEFT,OFF,PITray1,PAPER,NORMAL,NONE,OFF,NONE,OFF,OFF,CONT,2-3\n"
            "@PJL SET CPPATTERN=OFF,OFF,OFF,OFF,OFF,OFF,OFF,OFF\n");
}

}  // namespace
}  // namespace quarten_test
