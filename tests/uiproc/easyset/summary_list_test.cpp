// The settings summary of the Edit Easy Set popup: the show-text table read
// from a model file, the tab titles, the list's columns and separator rows,
// the paper size texts and the rows the group drivers write for settings
// and models chosen to reach their special cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/device_config_record.h"
#include "common/font_substitution.h"
#include "common/option_catalogue.h"
#include "common/paper_sections.h"
#include "common/section_reading.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_source.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/stores/easyset/summary_list.h"
#include "uiproc/stores/easyset/summary_texts.h"

namespace summary_list_test {

// A model file image with the given source, opened in memory.
Kpd_File* Compile(const std::string& source) {
  // The bytes are copied into a block of the file's own because this vector ends with the
  // function. The caller passes the result to Kpd_CloseFile.
  const std::vector<uint8_t> bytes = kpdw::Kpdw_CompileSource(source).bytes;
  Kpd_File* file = Kpd_AllocFile();
  file->pImage = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, bytes.size()));
  std::memcpy(file->pImage, bytes.data(), bytes.size());
  file->ImageSize = static_cast<DWORD>(bytes.size());
  return file;
}

// Returns nothing because ASSERT needs a void function. A failed load ends only this helper, and
// the test that called it goes on.
void LoadTexts(const std::string& entries) {
  Kpd_File* file = Compile("section Easy_ShowSetting keywords\n" + entries + "end\n");
  ASSERT_EQ(EasySet_LoadShowTextTableFrom(file), 1);
  // The tests look texts up after this close, so the table has to hold its own copies and not
  // point into the image.
  Kpd_CloseFile(file);
}

std::u16string Lookup(const char* key, int capacity = EASYSET_SHOW_TEXT_CHARS) {
  // Filled with '#' so that a result the lookup did not write or end shows in the returned text
  // and is not taken for an empty one.
  std::vector<WCHAR> buffer(static_cast<size_t>(capacity) + 1, u'#');
  EasySet_LookupShowText(key, buffer.data(), capacity);
  return buffer.data();
}

TEST(ShowTextTable, keys_match_without_case_and_the_first_of_two_wins) {
  LoadTexts(
      "  entry ES_Orientation text \"Orientation\"\n"
      "  entry es_copies text \"Copies\"\n"
      "  entry ES_Orientation text \"Second\"\n"
      "  entry ES_Long text \"" +
      std::string(300, 'x') + "\"\n");
  // The double entry is counted too. It stays in the table, but lookups stop at the first of the
  // two.
  EXPECT_EQ(EasySet_GetShowTextTable()->Count, 4u);
  struct Case {
    const char* key;
    int capacity;
    std::u16string text;
  };
  // With a capacity of 4, "Copies" is cut to "Cop". The 300 characters of ES_Long come back as 259
  // even with room for 400, so the table itself limits a text to 259 and a terminator.
  for (const Case& c :
       {Case{"ES_Orientation", 260, u"Orientation"}, Case{"es_orientation", 260, u"Orientation"},
        Case{"ES_COPIES", 260, u"Copies"}, Case{"ES_Copies", 4, u"Cop"},
        Case{"ES_Missing", 260, u""}, Case{"", 260, u""},
        Case{"ES_Long", 400, std::u16string(259, u'x')}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Lookup(c.key, c.capacity), c.text);
  }
  EasySet_FreeShowTextTable();
  EXPECT_EQ(EasySet_GetShowTextTable()->Count, 0u);
  EXPECT_EQ(Lookup("ES_Orientation"), u"");
}

TEST(ShowTextTable, a_file_without_the_section_leaves_the_table_empty) {
  // Fills the table first, so that the failed load below can be seen to empty it and not just to
  // leave it alone.
  LoadTexts("  entry ES_Copies text \"Copies\"\n");
  Kpd_File* other = Compile("section Version keywords\n  entry Ver_driver text \"1\"\nend\n");
  EXPECT_EQ(EasySet_LoadShowTextTableFrom(other), 0);
  Kpd_CloseFile(other);
  EXPECT_EQ(EasySet_GetShowTextTable()->Count, 0u);
  EXPECT_EQ(EasySet_LoadShowTextTableFrom(nullptr), 0);
  EasySet_FreeShowTextTable();  // twice is harmless
}

// The shipped model file names the settings and their fixed words, and the
// overlay options its lists leave without a text.
TEST(ShowTextTable, the_shipped_model_file_has_the_words) {
  Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(EasySet_LoadShowTextTableFrom(file), 1);
  Kpd_CloseFile(file);
  // A lower bound, so entries added to the model file do not break the test.
  EXPECT_GE(EasySet_GetShowTextTable()->Count, 311u);
  struct Case {
    const char* key;
    std::u16string text;
  };
  // ES_Zoom keeps its number formats as they stand, because the table stores the text and fills
  // nothing in. Ovl_Back shows that the table also holds keys without the ES_ start.
  for (const Case& c :
       {Case{"ES_Portrait", u"Portrait"}, Case{"ES_PosterMarginLine", u"Poster Margin Lines"},
        Case{"ES_Zoom", u"Zoom (%d-%d%%)"}, Case{"ES_WM_Sharing", u"Shared"},
        Case{"Ovl_Back", u"Behind the Page"}}) {
    EXPECT_EQ(Lookup(c.key), c.text) << c.key;
  }
  EasySet_FreeShowTextTable();
}

TEST(TabTitles, accelerator_marks_are_removed) {
  struct Case {
    std::u16string text;
    std::u16string title;
  };
  // A single mark goes, a pair becomes one '&', and a mark at the very end stays. In "&&&x" the
  // first two give '&' and the third is dropped before the x, which leaves "&x".
  for (const Case& c : {Case{u"&Basics", u"Basics"}, Case{u"Stamp&&Forms", u"Stamp&Forms"},
                        Case{u"Other&", u"Other&"}, Case{u"&&&x", u"&x"}, Case{u"", u""}}) {
    std::u16string text = c.text;
    text.push_back(0);
    EasySet_RemoveAccelerators(text.data());
    // The text is changed in place and gets shorter, but the string object still has its old
    // length, so it is read only up to the terminator.
    EXPECT_EQ(std::u16string(text.c_str()), c.title) << std::string(c.text.begin(), c.text.end());
  }
  // The copies below leave out the terminator and rely on these zeros for it. The third row stays
  // empty after the two filled ones.
  Cfg_DispStringRow table[3] = {};
  std::strcpy(table[0].Key, "Prop_Basic");
  std::char_traits<char16_t>::copy(table[0].Text, u"&Basics", 7);
  std::strcpy(table[1].Key, "Prop_Layout");
  std::char_traits<char16_t>::copy(table[1].Text, u"La&&yout&", 9);
  WCHAR title[16] = {};
  EasySet_GetTabTitle(table, "prop_layout", title, 16);
  EXPECT_EQ(std::u16string(title), u"La&yout&");
  // The marks go before the cut: "&Basics" becomes "Basics" and then "Bas". Cutting to three
  // characters first would leave only "Ba".
  EasySet_GetTabTitle(table, "Prop_Basic", title, 4);
  EXPECT_EQ(std::u16string(title), u"Bas");
  // The buffer still holds "Bas", so this also shows that an unknown key clears the title.
  EasySet_GetTabTitle(table, "Prop_Other", title, 16);
  EXPECT_EQ(std::u16string(title), u"");
}

class SummaryListTest : public wm_test::WindowTest {
 protected:
  // The show texts, the loaded configuration and the built-in lists outlive a test object, so they
  // are put back here; a changed option row would otherwise show in the next test.
  void TearDown() override {
    EasySet_FreeShowTextTable();
    Ui_FreeLoadedConfig();
    for (HIMAGELIST marks : marks_) ImageList_Destroy(marks);
    Cfg_ResetBuiltinLists();
    WindowTest::TearDown();
  }
  HWND List(int width) {
    return CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0,
                           width, 200, host_, nullptr, nullptr, nullptr);
  }
  // The message takes the row as its parameter but the column inside the item. The buffer has room
  // for more than the 259 characters expected of the longest cell.
  static std::u16string Cell(HWND list, int row, int column) {
    WCHAR text[300] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 300;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // Asks for the mark, the indent and the row's own value only. The text is not fetched, so use
  // Cell for that.
  static LVITEMW Item(HWND list, int row) {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item;
  }
  static int Rows(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  }
  // The row whose name (column 0) is name; -1 when none.
  static int Find(HWND list, const std::u16string& name) {
    for (int r = 0; r < Rows(list); ++r)
      if (Cell(list, r, 0) == name) return r;
    return -1;
  }
  // A configuration of switches all off, handed to the library.
  Cfg_DeviceConfig* Config() {
    if (!config_) {
      config_ = static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig)));
      Ui_SetLoadedConfig(config_, nullptr);
    }
    return config_;
  }
  // Shows one group of the settings in a fresh list.
  HWND Show(int group, OEMDEV& settings) {
    // Makes sure a configuration is loaded even when the test has set no switch.
    Config();
    HWND list = List(600);
    marks_.push_back(EasySet_InitSummaryColumns(list, nullptr));
    // Only the address is stored, so settings must still exist when the group is shown. Each call
    // reads it anew, and tests change a field and call Show again.
    record_.pSettings = &settings;
    EasySet_ShowSummaryGroup(nullptr, list, group, &record_);
    return list;
  }
  // Writes text into the built-in option row of the list whose id is id,
  // with its registered and present flags.
  static void SetOptionRow(const char* listName, int32_t id, const std::u16string& text,
                           BYTE registered, BYTE present) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(listName);
    ASSERT_NE(list, nullptr) << listName;
    for (uint32_t r = 0; r < list->Capacity; ++r) {
      // The lists have rows of different sizes, so a row is found by counting bytes with the
      // list's own RowSize. The head is copied out because these bytes need not be aligned for its
      // type.
      BYTE* row = list->Rows + static_cast<size_t>(r) * list->RowSize;
      Cfg_OptionRow head;
      std::memcpy(&head, row, sizeof head);
      // A row without a keyword ends the filled part of the list. Getting there means that the id
      // is missing, and the test fails with the list's name.
      ASSERT_NE(head.Keyword[0], 0) << listName << " has no row " << id;
      // Where rows are long enough to have a registered flag it must match as well as the id. For
      // shorter rows the id alone decides and the flags passed in have no effect.
      if (head.Value != id ||
          (list->RowSize > UI_ROW_REGISTERED_FLAG && row[UI_ROW_REGISTERED_FLAG] != registered))
        continue;
      std::u16string padded = text;
      // Filling up to 32 characters overwrites all of a longer text from before. One of them has
      // to remain as the terminator, so text can have 31 at most.
      padded.resize(32, u'\0');
      std::memcpy(row + sizeof head, padded.data(), padded.size() * sizeof(char16_t));
      if (list->RowSize > UI_ROW_SECOND_FLAG) row[UI_ROW_SECOND_FLAG] = present;
      return;
    }
  }

  Cfg_DeviceConfig* config_ = nullptr;
  EasySet_Record record_ = {};
  std::vector<HIMAGELIST> marks_;
};

TEST_F(SummaryListTest, columns_tabs_and_marks) {
  Cfg_DispStringRow titles[3] = {};
  std::strcpy(titles[0].Key, "EditEasy_Control");
  std::char_traits<char16_t>::copy(titles[0].Text, u"Item", 4);
  std::strcpy(titles[1].Key, "EditEasy_Value1");
  std::char_traits<char16_t>::copy(titles[1].Text, u"Setting", 7);
  struct Case {
    int width;
    int third;
  };
  // The third column takes what the first two leave: 600 - 150 - 100 = 350. At a width of 200
  // nothing is left, and the column gets 0 and not a negative width.
  for (const Case& c : {Case{600, 350}, Case{200, 0}}) {
    HWND list = List(c.width);
    HIMAGELIST marks = EasySet_InitSummaryColumns(list, titles);
    ASSERT_EQ(EasySet_GetListViewColumnCount(list), 3);
    const int widths[] = {150, 100, c.third};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0), widths[i]);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
              marks);
    WCHAR title[16] = {};
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = 16;
    SendMessageW(list, LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(std::u16string(title), u"");  // no row for its key
    SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(std::u16string(title), u"Setting");
    // Takes the image list away from the list view before destroying it, so the window, which
    // lives on until the teardown, does not keep a dead handle.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    ImageList_Destroy(marks);
  }

  HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD, 0, 0, 300, 100, host_, nullptr,
                              nullptr, nullptr);
  EasySet_InitSummaryTabs(tabs);
  ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 7);
  // Each tab carries its position plus one, so the values run from 1 to 7 and 0 stands for no tab.
  for (int i = 0; i < 7; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam, i + 1);
  }

  LoadTexts("  entry ES_A text \"Alpha\"\n");
  HWND list = List(600);
  struct Mark {
    BOOL hasMark, checked;
    int image;
  };
  // The first entry is ticked but has no mark, and no image is expected: checked counts only when
  // hasMark is set.
  const Mark marks[] = {{FALSE, TRUE, EASYSET_MARK_NONE},
                        {TRUE, FALSE, EASYSET_MARK_BOX},
                        {TRUE, TRUE, EASYSET_MARK_TICKED}};
  for (int r = 0; r < 3; ++r) {
    // The third argument is the indent and the last one the row. Both are r here, so the checks
    // below can tell the rows apart by indent and by image.
    const int at = EasySet_InsertShowRow(list, "ES_A", r, marks[r].hasMark, marks[r].checked, r);
    EXPECT_EQ(at, r);
  }
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Cell(list, r, 0), u"Alpha");
    EXPECT_EQ(Item(list, r).iImage, marks[r].image);
    EXPECT_EQ(Item(list, r).iIndent, r);
    // An ordinary row carries 0, which is what sets it apart from a separator row.
    EXPECT_EQ(Item(list, r).lParam, 0);
  }
}

TEST_F(SummaryListTest, separator_rows_get_dashes_where_other_rows_have_text) {
  const std::u16string dashes(EASYSET_SEPARATOR_DASHES, u'-');
  HWND list = List(600);
  marks_.push_back(EasySet_InitSummaryColumns(list, nullptr));
  // Text in columns 0 and 1, never in 2.
  EasySet_InsertShowRow(list, "", 0, FALSE, FALSE, 0);
  LVITEMW item = {};
  WCHAR text[] = u"value";
  item.pszText = text;
  for (int column : {0, 1}) {
    item.iSubItem = column;
    SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  }
  EasySet_InsertSeparatorRow(list, 1);
  EasySet_InsertShowRow(list, "", 0, FALSE, FALSE, 2);
  EasySet_InsertSeparatorRow(list, 3);
  // Comes after all rows are in, because the texts of the other rows decide which columns get
  // dashes. Row 3 gets them although row 2 above it is empty: the text of row 0 counts for the
  // whole column.
  EasySet_FillSeparatorRows(list);
  for (int r : {1, 3}) {
    EXPECT_EQ(Item(list, r).lParam, EASYSET_SEPARATOR_ROW);
    EXPECT_EQ(Cell(list, r, 0), dashes);
    EXPECT_EQ(Cell(list, r, 1), dashes);
    EXPECT_EQ(Cell(list, r, 2), u"");
  }
  // An ordinary row stays empty even in a column that has dashes.
  EXPECT_EQ(Cell(list, 2, 0), u"");
  // No separator rows: nothing is written.
  HWND plain = List(600);
  marks_.push_back(EasySet_InitSummaryColumns(plain, nullptr));
  EasySet_InsertShowRow(plain, "", 0, FALSE, FALSE, 0);
  EasySet_FillSeparatorRows(plain);
  EXPECT_EQ(Cell(plain, 0, 1), u"");
}

TEST_F(SummaryListTest, paper_size_texts) {
  struct Case {
    BOOL inches;
    LONG width, length;
    bool figureMfp;
    std::u16string suffix;
  };
  // Sizes come in thousandths of a millimetre. Millimetres show one decimal and drop a zero:
  // 297500 gives 297.5 and 297049 gives 297. Inches divide by 25400: 215900 gives 8.5, and 100000
  // gives 3.937 after rounding to three decimals. The 8.5x11 case must read the same with the
  // model switch on and off.
  for (const Case& c : {Case{FALSE, 210000, 297500, false, u" (210x297.5mm)"},
                        Case{FALSE, 210040, 297049, false, u" (210x297mm)"},
                        Case{TRUE, 215900, 279400, true, u" (8.5x11\")"},
                        Case{TRUE, 215900, 279400, false, u" (8.5x11\")"},
                        Case{TRUE, 100000, 100000, true, u" (3.937x3.937\")"}}) {
    Config()->FigureTypeMFP = c.figureMfp ? 1 : 0;
    WCHAR text[64] = {};
    EasySet_FormatSizeSuffix(c.inches, c.width, c.length, nullptr, text, 64);
    EXPECT_EQ(std::u16string(text), c.suffix) << c.width << "x" << c.length;
  }
  // In thousandths of an inch. The width and length passed with it are 0, so the 8.5x14 can only
  // come from this stored size.
  const OemDev_Size32 stored = {8500, 14000};
  WCHAR text[64] = {};
  Config()->FigureTypeMFP = 1;
  EasySet_FormatSizeSuffix(TRUE, 0, 0, &stored, text, 64);
  EXPECT_EQ(std::u16string(text), u" (8.5x14\")");

  // "Same as the paper" takes the OutPaperSize row's text when there is one.
  OEMDEV settings = {};
  settings.nPaperSize = 9;
  settings.nOutPaperSize = 356;
  WCHAR paper[260] = {}, output[260] = {};
  // The model has no output size rows yet, so the output text falls back to that of the paper.
  EasySet_FormatPaperTexts(nullptr, &settings, paper, 260, output, 260);
  EXPECT_EQ(std::u16string(output), std::u16string(paper));
  // Two rows are allocated and one is filled, which leaves an empty row behind it. The value 356
  // ties the filled row to the nOutPaperSize set above.
  auto* rows = static_cast<Cfg_OutPaperSizeRow*>(Cfg_AllocBlock(2 * sizeof(Cfg_OutPaperSizeRow)));
  rows[0].Head.RowSize = sizeof(Cfg_OutPaperSizeRow);
  std::strcpy(rows[0].Head.Keyword, "SameAsPaper");
  rows[0].Head.Value = 356;
  std::char_traits<char16_t>::copy(rows[0].DisplayName[0], u"As Original", 11);
  Config()->OutPaperSize = rows;
  EasySet_FormatPaperTexts(nullptr, &settings, paper, 260, output, 260);
  EXPECT_EQ(std::u16string(output), u"As Original");
  // No row has this value, so the text of the paper is used again although the model now has
  // output size rows.
  settings.nOutPaperSize = 357;
  EasySet_FormatPaperTexts(nullptr, &settings, paper, 260, output, 260);
  EXPECT_EQ(std::u16string(output), std::u16string(paper));
}

TEST_F(SummaryListTest, layout_rows_for_poster_binding_and_long_chapters) {
  LoadTexts(
      "  entry ES_Nup text \"N-up\"\n  entry ES_NupStyle text \"Order\"\n"
      "  entry ES_PosterMarginLine text \"Margin Lines\"\n  entry ES_BindingEdge text \"Edge\"\n"
      "  entry ES_DoubleSides text \"Sides\"\n  entry ES_BindingShift text \"Shift\"\n"
      "  entry ES_BindShift_Mode text \"Mode\"\n  entry ES_BindShift_Auto text \"Auto\"\n"
      "  entry ES_ChapterText text \"Chapters\"\n");
  Config()->Chapter = 1;
  Config()->BindingShift = 1;
  OEMDEV settings = {};
  settings.bNup = 1;
  // A code and not a number of pages: 8 is the poster here, and the 6 further down is the 16-up
  // sheet.
  settings.nNup = 8;
  settings.nBindingMode = 1;
  // 300 characters, with the digit changing exactly where the first row is full: 259 ones go into
  // the first cell and the 41 twos into the next row.
  const std::u16string chapter = std::u16string(259, u'1') + std::u16string(41, u'2');
  std::memcpy(settings.szChapterPage, chapter.data(), chapter.size() * sizeof(char16_t));

  // Poster without the model's poster printing: the box without a value,
  // then the margin lines in place of the order and border rows.
  HWND list = Show(EASYSET_GROUP_LAYOUT, settings);
  ASSERT_EQ(Cell(list, 0, 0), u"N-up");
  EXPECT_EQ(Item(list, 0).iImage, EASYSET_MARK_TICKED);
  EXPECT_EQ(Cell(list, 0, 1), u"");
  EXPECT_EQ(Cell(list, 1, 0), u"Margin Lines");
  EXPECT_EQ(Find(list, u"Order"), -1);
  const int chapters = Find(list, u"Chapters");
  ASSERT_GE(chapters, 0);
  EXPECT_EQ(Cell(list, chapters, 1), chapter.substr(0, 259));
  EXPECT_EQ(Cell(list, chapters + 1, 0), u"");
  EXPECT_EQ(Cell(list, chapters + 1, 1), chapter.substr(259));
  EXPECT_EQ(Item(list, chapters + 1).iIndent, 1);

  // The binding edge of a 16-up sheet cannot be told: its row is left out
  // and the rows after it keep their values.
  Config()->BindingEdge = 1;
  settings.nNup = 6;
  list = Show(EASYSET_GROUP_LAYOUT, settings);
  EXPECT_EQ(Find(list, u"Edge"), -1);
  const int mode = Find(list, u"Mode");
  ASSERT_GE(mode, 0);
  EXPECT_EQ(Cell(list, mode, 1), u"Auto");
  // The sheet is no poster any more, so the order row is back. Its value does not come from the
  // show texts loaded above, which have no such words.
  EXPECT_EQ(Cell(list, Find(list, u"Order"), 1), u"Left to Right");

  // A chapter list of exactly 259 characters has no second row.
  settings.szChapterPage[259] = 0;
  list = Show(EASYSET_GROUP_LAYOUT, settings);
  EXPECT_EQ(Cell(list, Find(list, u"Chapters") + 1, 0), u"Sides");
}

TEST_F(SummaryListTest, watermark_stamp_and_font_rows) {
  LoadTexts(
      "  entry ES_Watermark text \"Watermark\"\n  entry ES_WM_TextDensity text \"Density\"\n"
      "  entry ES_CopyProtect text \"Protect\"\n  entry ES_CPE_String text \"Stamp\"\n"
      "  entry ES_CSE_DateTime text \"When\"\n  entry ES_FontSubTable text \"Table\"\n");
  // The ids 0 and 1 are what wDateFormat and wTimeFormat select further down. The brackets are
  // part of the stored text and must not be shown.
  SetOptionRow("DateFormat", 0, u"[YYYY/MM/DD]", 0, 0);
  SetOptionRow("TimeFormat", 1, u"[HH:MM]", 0, 0);
  Config()->WatermarkColor = 2;  // TypeMono
  Config()->CopyProtect = 1;     // Enable
  OEMDEV settings = {};
  settings.bWmk = 1;
  // The low byte of a COLORREF is red, here 0x40 or 64. The density shown is its distance from
  // full brightness: 255 - 64 = 191.
  settings.WmkInfo.crColor = 0x000040;
  settings.nStampType = 1;
  settings.nRecordStamp = 3;

  struct StampCase {
    std::u16string text;
    BYTE present;
    std::u16string shown;
  };
  // nRecordStamp selects the row with id 3. Its present flag puts a star before the text. When
  // that row has no text, the next row is shown instead, without a star because its own flag is 0.
  for (const StampCase& c : {StampCase{u"Seal", 1, u"*Seal"}, StampCase{u"Seal", 0, u"Seal"},
                             StampCase{u"", 1, u"Next"}}) {
    // Both rows are written anew in each round, since the built-in list keeps what the round
    // before put there.
    SetOptionRow("CPE_String", 3, c.text, 1, c.present);
    SetOptionRow("CPE_String", 4, u"Next", 1, 0);
    HWND list = Show(EASYSET_GROUP_WATERMARK, settings);
    EXPECT_EQ(Cell(list, Find(list, u"Density"), 1), u"191");
    EXPECT_EQ(Cell(list, Find(list, u"Stamp"), 1), c.shown)
        << std::string(c.text.begin(), c.text.end());
  }

  // The copy security's date and time: the inner characters of both texts.
  Config()->CopyProtect = 2;  // TYPE2
  settings.CP_DateTime.wDateFormat = 0;
  settings.CP_DateTime.wTimeFormat = 1;
  // The first and last characters of each stored text are dropped and the two parts are joined by
  // a blank. With bTimeFormat at 0 only the date is left.
  for (const auto& [withTime, shown] :
       {std::pair{1, u"YYYY/MM/DD HH:MM"}, std::pair{0, u"YYYY/MM/DD"}}) {
    settings.CP_DateTime.bTimeFormat = withTime;
    HWND list = Show(EASYSET_GROUP_WATERMARK, settings);
    EXPECT_EQ(Cell(list, Find(list, u"When"), 1), shown);
  }
  // A time format without a row: no value.
  settings.CP_DateTime.wTimeFormat = 0;
  HWND without = Show(EASYSET_GROUP_WATERMARK, settings);
  EXPECT_EQ(Cell(without, Find(without, u"When"), 1), u"");

  // Thirty substitution pairs: the settings hold 27 of them.
  settings.SubFontEntryNum = 30;
  for (int i = 0; i < OEMDEV_FONT_SUBSTITUTES; ++i) {
    std::snprintf(settings.SubTTFontName[i], OEMDEV_FONT_NAME_SIZE, "Face %d", i);
    std::snprintf(settings.SubPrnFontName[i], OEMDEV_FONT_NAME_SIZE, "Device %d", i);
  }
  HWND list = Show(EASYSET_GROUP_QUALITY, settings);
  const int table = Find(list, u"Table");
  ASSERT_GE(table, 0);
  // Counts the rows after the table's own row, which works because the pairs are the last thing in
  // this group. Pair i stands at table + 1 + i, so the last one, 26, is at table + 27.
  EXPECT_EQ(Rows(list) - table - 1, OEMDEV_FONT_SUBSTITUTES);
  EXPECT_EQ(Cell(list, table + 1, 0), u"Face 0");
  EXPECT_EQ(Cell(list, table + 27, 1), u"Device 26");
}

// The model writes the faces of its substitution pairs in the code page of
// its language (Japanese: 932); the Quality tab shows them in their own
// characters. A face the system's code page wrote, which is no text of the
// model's, shows as the system wrote it.
TEST_F(SummaryListTest, font_faces_are_read_in_the_model_code_page) {
  LoadTexts("  entry ES_FontSubTable text \"Table\"\n");
  Config()->Country = 17;  // Japanese
  OEMDEV settings = {};
  Kpd_SetBuiltInFontSubstitutes(&settings);
  ASSERT_EQ(settings.SubFontEntryNum, KPD_BUILTIN_FONT_SUBSTITUTES);
  // E9 starts a two-byte character in code page 932, but the string ends right after it, so the
  // name is no valid Japanese text and has to be read as 1252. Only the face is replaced; the
  // device font of this pair stays and is expected in the last row below.
  std::strcpy(settings.SubTTFontName[KPD_BUILTIN_FONT_SUBSTITUTES - 1], "Caf\xE9");  // 1252
  HWND list = Show(EASYSET_GROUP_QUALITY, settings);
  const int table = Find(list, u"Table");
  ASSERT_GE(table, 0);
  // One entry for each built-in pair, in their order: the face first, then the device font. The
  // loop below runs to the constant, so a pair added to the model needs an entry here.
  const std::u16string shown[][2] = {
      {u"Arial", u"Arial"},
      {u"Courier New", u"Courier"},
      {u"Times New Roman", u"Times New Roman"},
      {u"Symbol", u"Symbol"},
      {u"Wingdings", u"Wingdings"},
      {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", u"HGGothic-Bold"},
      {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", u"HGPGothic-Bold"},
      {u"\uFF2D\uFF33 \u660E\u671D", u"HGMincho-Light"},
      {u"Caf\u00E9", u"HGPMincho-Light"},
  };
  for (int i = 0; i < KPD_BUILTIN_FONT_SUBSTITUTES; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cell(list, table + 1 + i, 0), shown[i][0]);
    EXPECT_EQ(Cell(list, table + 1 + i, 1), shown[i][1]);
  }
}

TEST_F(SummaryListTest, without_show_texts_the_names_are_empty_but_values_stay) {
  OEMDEV settings = {};
  settings.nCopies = 7;
  settings.nOrientation = 1;
  // No show texts have been loaded in this test, so every name lookup comes back empty while the
  // rows are still made.
  HWND list = Show(EASYSET_GROUP_BASIC, settings);
  ASSERT_GT(Rows(list), 0);
  for (int r = 0; r < Rows(list); ++r) EXPECT_EQ(Cell(list, r, 0), u"") << r;
  EXPECT_NE(Find(list, u""), -1);
  bool copies = false;
  // The names are empty and cannot lead to the copies row, so its value is searched for in all
  // rows. That is why nCopies is set to a number that stands out.
  for (int r = 0; r < Rows(list); ++r) copies = copies || Cell(list, r, 1) == u"7";
  EXPECT_TRUE(copies);
  // No record: the list keeps what it showed.
  const int rows = Rows(list);
  // Asks for a different group than the one shown, so a list that was cleared or filled again
  // would most likely have another number of rows.
  EasySet_ShowSummaryGroup(nullptr, list, EASYSET_GROUP_LAYOUT, nullptr);
  EXPECT_EQ(Rows(list), rows);
}

}  // namespace summary_list_test
