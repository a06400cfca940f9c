// The rows of the overlay form lists and the texts built from them: form
// file rows (shared files first), host form rows, the four rows of the
// two-page layout, the form at a list position and the form names of edit
// 3106, on a real list box.
#include <string>
#include <vector>

#include "platform/win_user.h"
#include "tests/uiproc/stores/overlay/form_fixture.h"
#include "uiproc/stores/overlay/overlay_form_rows.h"

namespace form_test {
namespace form_rows_test {

// Fills a store with two registered form files and, when a test asks for it, one shared file, lets
// the row builders write into a real list box, and reads that box back as text. The store is a
// zeroed structure filled through the store's own add and scan calls, so no stored printer
// settings come into it. Positions passed to the builders are list positions, and they shift when
// shared files are counted, since those come first. The host form test builds its list and
// location table by hand instead. Rows are appended, so a test empties the list box before it
// builds again.
constexpr char16_t kForms[] = u"C:\\Forms";
constexpr char16_t kSharedForms[] = u"C:\\SharedForms";

class FormRowsTest : public FormTest {
 protected:
  // The files have to be on disk before they are added, because adding reads the form header.
  // b.ZFO gets neither an ANSI nor a wide name, so its row must do without the parentheses.
  void SetUp() override {
    FormTest::SetUp();
    WriteForm(In(kForms, u"a.ZFO"), 2, "Letterhead");
    WriteForm(In(kForms, u"b.ZFO"), 2, "");
    WriteForm(In(kSharedForms, u"s.ZFO"), 1, "Shared");
    for (const char16_t* name : {u"a.ZFO", u"b.ZFO"})
      ASSERT_NE(Tab_FormStore_AddFile(&store_, In(kForms, name).c_str()), nullptr);
    list_ = CreateWindowExW(0, u"ListBox", u"", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
  }
  // The window goes first because its rows still carry pointers to the store's nodes. The
  // registered nodes are then removed one by one from the head.
  void TearDown() override {
    DestroyWindow(list_);
    while (store_.pFirst) Tab_FormStore_RemoveFile(&store_, store_.pFirst);
    // Each scan replaces the shared list, so scanning a folder without forms empties it.
    Tab_FormStore_ScanSharedFolder(&store_, u"C:\\Empty");
    FormTest::TearDown();
  }
  // Kept apart from SetUp so that a test can compare the same store before and after the shared
  // file appears. It has to return void, since a failing ASSERT_EQ leaves with a plain return.
  void Shared() {
    CreateDirectoryW(u"C:\\Empty", nullptr);
    ASSERT_EQ(Tab_FormStore_ScanSharedFolder(&store_, kSharedForms), 1);
  }
  // Each row's text and whether it carries a node.
  std::vector<std::u16string> Rows() const {
    std::vector<std::u16string> rows;
    const auto n = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // LB_GETTEXT takes no buffer size, so the array must hold the longest row the builders can
      // make.
      WCHAR text[TAB_OVL_ROW_CHARS] = {};
      SendMessageW(list_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      // The sign puts the item data into the compared text: "+" for a row with a node, "-" for a
      // heading without one. One vector comparison thus checks both.
      rows.push_back(std::u16string(SendMessageW(list_, LB_GETITEMDATA, i, 0) ? u"+" : u"-") +
                     text);
    }
    return rows;
  }
  std::u16string At(int position, BOOL withShared) const {
    const Tab_FormFileNode* node = Tab_OvlFormAtPosition(&store_, position, withShared);
    return node ? Tab_OvlFileNameOf(node->pszPath) : u"<none>";
  }

  Tab_FormStore store_{};
  HWND list_ = nullptr;
};

TEST_F(FormRowsTest, file_rows_put_shared_files_first_and_name_the_form_when_it_has_one) {
  EXPECT_EQ(Tab_OvlAddFileRows(list_, &store_, TRUE), 2);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"+a.ZFO (Letterhead)", u"+b.ZFO"}));
  Shared();
  // Without the reset the three new rows would follow the two old ones and five would be read
  // back.
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(Tab_OvlAddFileRows(list_, &store_, TRUE), 3);
  EXPECT_EQ(Rows(),
            (std::vector<std::u16string>{u"+s.ZFO (Shared)", u"+a.ZFO (Letterhead)", u"+b.ZFO"}));
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  Tab_OvlAddFileRows(list_, &store_, FALSE);
  EXPECT_EQ(Rows().size(), 2u) << "shared files not listed";
}

// A shared folder that became readable moves the registered files down:
// the chosen form is found again by its path, not by its row.
TEST_F(FormRowsTest, positions_count_shared_files_first_and_paths_find_the_same_form) {
  const std::u16string b = In(kForms, u"b.ZFO");
  // Alone, the registered files give a=0 and b=1. With the one shared file in front they become
  // s=0, a=1, b=2.
  EXPECT_EQ(Tab_OvlPositionOf(&store_, Tab_OvlFindPath(&store_, b.c_str(), TRUE), TRUE), 1);
  Shared();
  EXPECT_EQ(Tab_OvlPositionOf(&store_, Tab_OvlFindPath(&store_, b.c_str(), TRUE), TRUE), 2);
  EXPECT_EQ(Tab_OvlFindPath(&store_, In(kForms, u"B.ZFO").c_str(), TRUE), nullptr)
      << "an exact comparison";
  // Position 9 lies past the end either way, but the fallback differs: the first shared file when
  // shared files count, the last registered one when they don't. A negative position finds nothing
  // in both modes.
  const struct {
    int position;
    BOOL withShared;
    const char16_t* form;
  } cases[] = {
      {0, TRUE, u"s.ZFO"},   {1, TRUE, u"a.ZFO"},
      {2, TRUE, u"b.ZFO"},   {9, TRUE, u"s.ZFO"},  // past both lists: the first shared file
      {0, FALSE, u"a.ZFO"},  {1, FALSE, u"b.ZFO"},
      {9, FALSE, u"b.ZFO"},  // past the registered list: its last file
      {-1, TRUE, u"<none>"}, {-1, FALSE, u"<none>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(At(c.position, c.withShared), c.form) << c.position << " " << c.withShared;
  Tab_FormStore empty{};
  EXPECT_EQ(Tab_OvlFormAtPosition(&empty, 0, TRUE), nullptr);
}

TEST_F(FormRowsTest, two_page_rows_and_text_show_both_pages_and_refuse_a_missing_position) {
  EXPECT_TRUE(Tab_OvlAddTwoPageRows(list_, &store_, FALSE, 0, 1));
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"-FirstPage", u"+ a.ZFO (Letterhead)",
                                                 u"-OtherPages", u"+ b.ZFO"}));
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  // One missing page refuses the whole layout: no heading or half of the four rows may stay
  // behind, which the empty list box below confirms.
  EXPECT_FALSE(Tab_OvlAddTwoPageRows(list_, &store_, FALSE, 0, -1));
  EXPECT_FALSE(Tab_OvlAddTwoPageRows(list_, &store_, FALSE, -1, 0));
  EXPECT_TRUE(Rows().empty());

  WCHAR text[300];
  Tab_OvlTwoPageText(&store_, FALSE, 0, 1, text, 300);
  EXPECT_EQ(std::u16string(text),
            u"FirstPage\r\n  a.ZFO (Letterhead)\r\nOtherPages\r\n  b.ZFO\r\n");
  // Unlike the rows, the text does not refuse a missing position: the heading stays and an empty
  // line stands in for the form.
  Tab_OvlTwoPageText(&store_, FALSE, 1, -1, text, 300);
  EXPECT_EQ(std::u16string(text), u"FirstPage\r\n  b.ZFO\r\nOtherPages\r\n\r\n");
  // "FirstPage" and its line break take 11 characters, and the NUL fills the twelfth. The next
  // line has no room and is left out.
  Tab_OvlTwoPageText(&store_, FALSE, 0, 1, text, 12);
  EXPECT_EQ(std::u16string(text), u"FirstPage\r\n");
}

TEST_F(FormRowsTest, host_form_rows_name_the_comment_and_the_location) {
  // Two of the three rows are filled and the last stays zero. The configuration receives the table
  // as a bare pointer, with no count beside it.
  Cfg_TextExtraRow locations[3] = {};
  const struct {
    const char* keyword;
    int32_t value;
    const char16_t* text;
  } rows[] = {{"OvlFormLoc_RAM", 0, u"RAM"}, {"OvlFormLoc_HDD", 2, u"Hard Disk"}};
  for (int i = 0; i < 2; ++i) {
    std::strcpy(locations[i].Head.Keyword, rows[i].keyword);
    locations[i].Head.Value = rows[i].value;
    // copy() writes no terminating NUL; the zeroed array provides it, which is why at most 47
    // characters are taken.
    std::u16string(rows[i].text).copy(locations[i].Text, 47);
  }
  Cfg_DeviceConfig config{};
  config.OvlForm_Location = locations;
  // The entries live on the stack and are linked by hand, so this list must not go to the closing
  // function. The one whose bRegistered stays 0 gets no row, hence a count of 2 for three entries.
  Tab_HostFormEntry memo{}, plain{}, dropped{};
  std::strcpy(memo.szName, "Memo");
  std::strcpy(memo.szComment, "Monthly");
  memo.nLocation = 2;
  memo.bRegistered = 1;
  std::strcpy(plain.szName, "Plain");
  plain.nLocation = 0;
  plain.bRegistered = 1;
  std::strcpy(dropped.szName, "Device only");
  memo.pNext = &plain;
  plain.pNext = &dropped;
  Tab_HostFormList forms{nullptr, &memo, &dropped};
  EXPECT_EQ(Tab_OvlAddHostRows(list_, &forms, &config), 2);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"+Memo (Monthly) Hard Disk", u"+Plain RAM"}));
}

}  // namespace form_rows_test
}  // namespace form_test
