// Per-page setting lists: a new list's name and tab sheets, a new row's
// values and texts, and the tab positions of rows printed on tab sheets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_range.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/stores/per_page/per_page_list.h"

namespace per_page_list_test {

// The block the rendering side gets: the head, then the rows.
static_assert(POP_PER_PAGE_HEAD_SIZE + 3 * POP_PER_PAGE_ROW_SIZE == 3822);

constexpr Pop_TabSetting kA4Tabs = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};

// A text of a packed record, which may lie at an odd address.
std::u16string TextAt(const void* field, size_t bytes) {
  std::u16string copy(bytes / sizeof(WCHAR), u'\0');
  std::memcpy(copy.data(), field, bytes);
  return copy.substr(0, copy.find(u'\0'));
}
#define Text(field) TextAt(&(field), sizeof(field))

bool SameTabs(const Pop_TabSetting& a, const Pop_TabSetting& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Sets the display text of a built-in row for the test's life.
class BuiltinText {
 public:
  BuiltinText(LPCSTR section, int value, const char16_t* text) {
    for (auto* row = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows(section));
         row && row->Head.Keyword[0]; ++row)
      if (row->Head.Value == value) {
        row_ = row;
        break;
      }
    EXPECT_NE(row_, nullptr) << section;
    if (!row_) return;
    std::memcpy(saved_, row_->Text, sizeof saved_);
    std::memset(row_->Text, 0, sizeof row_->Text);
    for (size_t i = 0; text[i] && i + 1 < 48; ++i) row_->Text[i] = text[i];
  }
  ~BuiltinText() {
    if (row_) std::memcpy(row_->Text, saved_, sizeof saved_);
  }

 private:
  Cfg_TextRow* row_ = nullptr;
  WCHAR saved_[48] = {};
};

TEST(PerPageList, a_new_list_is_named_after_its_number_and_gets_the_a4_tab_sheets) {
  BuiltinText name("PerPageSetting", 3, u"Quarterly Report Inserts");
  struct Case {
    const char* what;
    const char16_t* stored;  // the head's name before
    int number;
    int result;
    const char16_t* name;  // afterwards
    bool defaultTabs;
  } cases[] = {
      {"named: left alone", u"Mine", 3, 0, u"Mine", false},
      {"number 3: the first 16 characters", u"", 3, 1, u"Quarterly Report", true},
      {"number 11: no name, tab sheets all the same", u"", 11, 1, u"", true},
      {"number 0: no name", u"", 0, 1, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pop_PerPageHead head = {};
    for (size_t i = 0; c.stored[i]; ++i) head.szName[i] = c.stored[i];
    head.nRowCount = 7;
    head.TabSetting1.nTabsPerSet = 3;
    head.TabSetting2.nGap = 4;
    EXPECT_EQ(Pop_InitPerPageListDefaults(&head, c.number), c.result);
    EXPECT_EQ(Text(head.szName), c.name);
    EXPECT_EQ(head.szName[POP_PER_PAGE_NAME_CHARS - 1], 0);
    EXPECT_EQ(SameTabs(head.TabSetting1, kA4Tabs), c.defaultTabs);
    EXPECT_EQ(SameTabs(head.TabSetting2, kA4Tabs), c.defaultTabs);
    EXPECT_EQ(+head.nRowCount, 7u);
  }
  EXPECT_EQ(Pop_InitPerPageListDefaults(nullptr, 1), 0);
}

TEST(PerPageList, a_new_row_follows_the_document_and_names_no_entry_paper_and_no_profile) {
  const Pop_PerPageRow& r = Pop_BuiltInPerPageRow;
  EXPECT_EQ(+r.szPageNumber[0], 0);
  EXPECT_EQ(+r.nPrintType, 0);
  EXPECT_EQ(+r.nPaperSource, 32767);
  EXPECT_EQ(+r.nStaple, 255);
  EXPECT_EQ(+r.nStapleWidth, 255);
  EXPECT_EQ(+r.nHolePunch, 255);
  EXPECT_EQ(+r.nPPSGlossyMode, 255);
  EXPECT_EQ(+r.fgUseTabPaper, 0);
  EXPECT_EQ(+r.TabText.nPositionV, 1);
  EXPECT_EQ(+r.TabText.nPositionH, 1);
  EXPECT_EQ(+r.TabText.dwSize, 12);
  EXPECT_EQ(+r.TabText.nRealTabPos, 1);
  EXPECT_EQ(Text(r.TabText.szFontName), u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  EXPECT_EQ(+r.nIndex, 1);
  EXPECT_EQ(+r.nPPSInsertPage, 1);
  EXPECT_EQ(+r.nOutPaperSize, 0);
  EXPECT_EQ(+r.byPPS_UserPaperUnit, 0);
  EXPECT_EQ(+r.sizPPS_UserPaperMM.cx, 2100);
  EXPECT_EQ(+r.sizPPS_UserPaperMM.cy, 2970);
  EXPECT_EQ(+r.sizPPS_UserPaperIN.cx, 827);
  EXPECT_EQ(+r.sizPPS_UserPaperIN.cy, 1169);
  EXPECT_EQ(+r.fgPPSConflict, 0);
  EXPECT_EQ(+r.fgPPSDeclined, 0);

  BuiltinText entry("SelectEntryPaperName", 0, u"No entry paper");
  BuiltinText profile("PerPageListPaperProFile", 0, u"No paper profile");
  Pop_PerPageRow row;
  std::memset(&row, 0xAB, sizeof row);
  Pop_InitPerPageRow(&row, nullptr, nullptr);
  EXPECT_EQ(Text(row.szPPSEntryName), u"No entry paper");
  EXPECT_EQ(Text(row.nPPSPPFValue.szPPFName), u"No paper profile");
  // Apart from the two texts the row is the default row.
  Pop_PerPageRow expected = Pop_DefaultPerPageRow;
  std::memcpy(expected.szPPSEntryName, row.szPPSEntryName, sizeof row.szPPSEntryName);
  std::memcpy(expected.nPPSPPFValue.szPPFName, row.nPPSPPFValue.szPPFName,
              sizeof row.nPPSPPFValue.szPPFName);
  EXPECT_EQ(std::memcmp(&row, &expected, sizeof row), 0);
}

struct TabRow {
  const char16_t* pages;
  int tab;  // fgUseTabPaper
  int fixed;
  int printType;
};

std::vector<std::u16string> Numbered(const std::vector<TabRow>& rows, int setting,
                                     int32_t tabsPerSet1 = 5, int32_t tabsPerSet2 = 3) {
  std::vector<Pop_PerPageRow> block(rows.size(), Pop_BuiltInPerPageRow);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t k = 0; rows[i].pages[k]; ++k) block[i].szPageNumber[k] = rows[i].pages[k];
    block[i].fgUseTabPaper = rows[i].tab;
    block[i].TabText.nTabPos = rows[i].fixed;
    block[i].nPrintType = rows[i].printType;
  }
  Pop_PerPageList list = {};
  list.Head.nRowCount = static_cast<uint32_t>(rows.size());
  list.Head.TabSetting1.nTabsPerSet = tabsPerSet1;
  list.Head.TabSetting2.nTabsPerSet = tabsPerSet2;
  list.pRows = block.data();
  std::vector<int32_t> positions(rows.size() + 1, -1);
  std::vector<BOOL> continued(rows.size() + 1, -1);
  Pop_NumberTabs(&list, setting, positions.data(), continued.data(), rows.size());
  std::vector<std::u16string> texts;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!positions[i]) {
      texts.push_back(u"-");
      continue;
    }
    WCHAR text[16];
    const Pop_TabSetting* tabs = Pop_TabSettingOfRow(&list.Head, &block[i]);
    Pop_FormatTabPosition(positions[i], continued[i], tabs->nTabsPerSet, text, 16);
    texts.push_back(text);
  }
  EXPECT_EQ(positions[rows.size()], -1);  // nothing written past the rows
  return texts;
}

using Texts = std::vector<std::u16string>;

TEST(PerPageList, tab_sheets_are_numbered_by_first_page_each_set_on_its_own) {
  // Listed out of page order: numbered by first page, continuing after
  // the last position and starting again after the set's last tab.
  EXPECT_EQ(Numbered({{u"9", 1, 0, 1}, {u"2", 1, 0, 1}, {u"5", 1, 4, 1}, {u"12", 1, 0, 1}}, 0),
            (Texts{u"*5/5", u"*1/5", u"4/5", u"*1/5"}));
  // The second tab setting counts by itself; rows without tab sheets and
  // ranges that begin with no page get no position.
  EXPECT_EQ(Numbered({{u"1", 2, 0, 1},
                      {u"3", 1, 0, 1},
                      {u"4", 0, 0, 1},
                      {u"6", 2, 0, 1},
                      {u"", 1, 0, 1},
                      {u"8", 2, 0, 1},
                      {u"9", 2, 0, 1}},
                     0),
            (Texts{u"*1/3", u"*1/5", u"-", u"*2/3", u"-", u"*3/3", u"*1/3"}));
  // Rows on one page: list order, or by print type 4, 1, 0 where the
  // model inserts blank sheets in front.
  const std::vector<TabRow> samePage = {{u"7", 1, 0, 0}, {u"7", 1, 0, 1}, {u"7", 1, 0, 4}};
  EXPECT_EQ(Numbered(samePage, 1), (Texts{u"*1/5", u"*2/5", u"*3/5"}));
  EXPECT_EQ(Numbered(samePage, 2), (Texts{u"*3/5", u"*2/5", u"*1/5"}));
  // A set of no tabs numbers nothing (and divides by nothing).
  EXPECT_EQ(Numbered({{u"1", 1, 0, 1}, {u"2", 1, 2, 1}}, 0, 0), (Texts{u"-", u"2/0"}));
}

// ---- page ranges ----

class PerPageRangeTest : public quarten_test::ConstraintTest {
 protected:
  // A row of print type, source and tab sheet with its page text.
  static Pop_PerPageRow Row(const char16_t* pages, int32_t printType = 1, int32_t tab = 0,
                            int32_t source = POP_PER_PAGE_DOCUMENT_SOURCE) {
    Pop_PerPageRow row = {};
    WCHAR text[POP_PER_PAGE_RANGE_CHARS] = {};
    for (size_t i = 0; pages[i] && i + 1 < POP_PER_PAGE_RANGE_CHARS; ++i) text[i] = pages[i];
    std::memcpy(row.szPageNumber, text, sizeof text);
    row.nPrintType = printType;
    row.fgUseTabPaper = tab;
    row.nPaperSource = source;
    return row;
  }
};

// The model's largest page number bounds pages and their total; its tab
// paper setting decides which rows may share a page. A list that passes
// is rewritten in normal form, one that fails is left as it was.
TEST_F(PerPageRangeTest, the_texts_are_checked_against_the_model_and_kept_in_normal_form) {
  config_->PerPageNumberMax = 100;
  struct Case {
    int tabPaperSetting;
    std::vector<Pop_PerPageRow> rows;
    int result;
    std::vector<std::u16string> after;  // the texts after the check
    std::u16string overlap;
  } cases[] = {
      {0, {Row(u"10-6,4,2,"), Row(u"12")}, PAGELIST_OK, {u"2,4,6-10", u"12"}, u""},
      {0, {Row(u"3-5"), Row(u"5-7")}, PAGELIST_ERR_OVERLAP, {u"3-5", u"5-7"}, u"5"},
      {0, {Row(u"1,1")}, PAGELIST_ERR_OVERLAP, {u"1,1"}, u"1"},
      {0, {Row(u"0")}, PAGELIST_ERR_ZERO, {u"0"}, u""},
      {0, {Row(u"07")}, PAGELIST_ERR_ZERO, {u"07"}, u""},
      {0, {Row(u"101")}, PAGELIST_ERR_ABOVE_MAX, {u"101"}, u""},
      {0, {Row(u"1,,2")}, PAGELIST_ERR_EMPTY_ELEMENT, {u"1,,2"}, u""},
      {0, {Row(u"1 2")}, PAGELIST_ERR_CHARACTER, {u"1 2"}, u""},
      {0, {Row(u"4-", 1)}, PAGELIST_ERR_EMPTY_NUMBER, {u"4-"}, u""},
      // A tab sheet holds one page.
      {0, {Row(u"3-4", 1, 1)}, PAGELIST_ERR_SINGLE_PAGE, {u"3-4"}, u""},
      {0, {Row(u"3", 1, 1), Row(u"1-2")}, PAGELIST_OK, {u"3", u"1-2"}, u""},
      // Rows of other kinds may share pages, but not pass the total.
      {0, {Row(u"1-60", 0), Row(u"30-100", 1)}, PAGELIST_ERR_TOO_MANY, {u"1-60", u"30-100"}, u""},
      {0, {Row(u"5", 1), Row(u"5", 0)}, PAGELIST_OK, {u"5", u"5"}, u""},
      // With tab paper setting 2 a printed page and a blank one from the
      // same kind of tray are alike; from an inserter tray they are not.
      {2, {Row(u"5", 1), Row(u"5", 0)}, PAGELIST_ERR_OVERLAP, {u"5", u"5"}, u"5"},
      {2, {Row(u"5", 1, 0, 1001), Row(u"5", 0, 0, 1001)}, PAGELIST_OK, {u"5", u"5"}, u""},
      // ...and two blank tab sheets never are.
      {2, {Row(u"5", 0, 1), Row(u"5", 0, 2)}, PAGELIST_OK, {u"5", u"5"}, u""},
  };
  int n = 0;
  for (Case& c : cases) {
    config_->PPS_TabPaperSetting = c.tabPaperSetting;
    LPWSTR overlap = nullptr;
    EXPECT_EQ(Pop_CheckPerPageRanges(c.rows.data(), static_cast<int32_t>(c.rows.size()), &overlap),
              c.result)
        << n;
    EXPECT_EQ(overlap ? std::u16string(overlap) : std::u16string(), c.overlap) << n;
    Cfg_FreePageRangeBuffer(overlap);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(Text(c.rows[i].szPageNumber), c.after[i]) << n;
    ++n;
  }
}

#undef Text

}  // namespace per_page_list_test
