// The string pools' readers, the message boxes built from them, and the
// relabelling of dialogs from display-string tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/disp_strings.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/framework/model_framework_fixture.h"
#include "tools/kpdc/kpd_writer.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/string_pool.h"

namespace framework_test {
namespace {

// Each test starts with both pools allocated and no message box on record. The pools live inside
// the base fixture's lifetime: set up after it, freed before it. Clearing the boxes at both ends
// means that Box(0) is the test's own first box.
class PoolTest : public ModelFrameworkTest {
 protected:
  void SetUp() override {
    ModelFrameworkTest::SetUp();
    Ui_AllocMessagePool();
    Ui_AllocHintPool();
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    Ui_FreeMessagePool();
    Ui_FreeHintPool();
    Plat_ClearMessageBoxes();
    ModelFrameworkTest::TearDown();
  }
  // Builds a section file in memory and loads it through Kpd_LoadStringPool, so the tests read
  // slots laid out by the real loader. The number at the end of a key picks the slot: "Msg2" is
  // read back as slot 2. The pool is a memory handle, so it has to be locked to get the pointer
  // the loader writes through.
  void Fill(const char* section, HGLOBAL pool,
            const std::vector<std::pair<std::string, std::u16string>>& entries) {
    kpdw::SectionFile image;
    auto& keywords = image.AddKeywords(section);
    for (const auto& [key, text] : entries) keywords.AddEntry(key, "", text);
    auto file = Open(image.Build());
    auto* texts = static_cast<WCHAR*>(GlobalLock(pool));
    ASSERT_EQ(Kpd_LoadStringPool(file.get(), section, texts, UI_POOL_SLOT_CHARS), 1);
    GlobalUnlock(pool);
  }
  // EXPECT_TRUE is used because a fatal assertion cannot stand in a function that returns a value.
  // A missing index therefore fails the test and still answers a zeroed box.
  static PLAT_MESSAGEBOX Box(int index) {
    PLAT_MESSAGEBOX box{};
    EXPECT_TRUE(Plat_GetMessageBox(index, &box));
    return box;
  }
};

TEST_F(PoolTest, readers_answer_slots_and_make_escaped_line_breaks) {
  // The doubled backslash in the source puts the two characters backslash and n into the pool.
  // Msg3 holds a real line feed and a lone backslash, both of which must pass unchanged, and
  // Msg998 fills the last readable slot.
  Fill("MessageStr", Ui_GetMessagePool(),
       {{"Msg1", u"Caption"},
        {"Msg2", u"First\\nSecond"},
        {"Msg3", u"Real\nbreak and a \\ alone"},
        {"Msg4", u"Copies: %d"},
        {"Msg998", u"last"}});
  Fill("HintStr", Ui_GetHintPool(), {{"Hint5", u"hint\\n"}});

  WCHAR text[64];
  // The length counts characters without the end: 5 for "First", 2 for the converted break and 6
  // for "Second" make 13.
  EXPECT_EQ(Ui_GetMessageText(2, text, 64), 13);
  EXPECT_EQ(U8(text), "First \nSecond");  // same length: blank + line feed
  Ui_GetMessageText(3, text, 64);
  EXPECT_EQ(U8(text), "Real\nbreak and a \\ alone");
  Ui_GetHintText(5, text, 64);
  EXPECT_EQ(U8(text), "hint \n");

  // Slots outside 0..998 read empty, whichever way they are outside.
  for (int slot : {999, 1000, -1, -1000}) {
    // The fill leaves non-zero characters in the buffer, so a zero in text[0] proves that the
    // reader wrote an empty text and did not merely return 0.
    std::memset(text, 0x55, sizeof text);
    EXPECT_EQ(Ui_GetMessageText(slot, text, 64), 0) << slot;
    EXPECT_EQ(text[0], 0) << slot;
    EXPECT_FALSE(Ui_HasMessageText(slot)) << slot;
  }
  // The length and slot helpers take a pointer and not the handle, so the pool stays locked while
  // they are checked.
  auto* pool = static_cast<const WCHAR*>(GlobalLock(Ui_GetMessagePool()));
  EXPECT_EQ(Ui_GetPoolTextLength(pool, 998), 4);
  EXPECT_EQ(Ui_GetPoolTextLength(pool, 999), 0);
  EXPECT_EQ(Ui_GetPoolTextLength(nullptr, 1), 0);
  // A slot outside the range still yields a readable empty text, not a null pointer; building the
  // string from it relies on that.
  EXPECT_EQ(std::u16string(Ui_PoolSlot(pool, -5)), u"");
  GlobalUnlock(Ui_GetMessagePool());

  // A short destination holds a cut text; none at all is left alone.
  WCHAR small[4];
  // Room for 4 characters means 3 of text plus the ending zero, and the answer is the length that
  // was copied, not the full 7 of "Caption".
  EXPECT_EQ(Ui_GetMessageText(1, small, 4), 3);
  EXPECT_EQ(U8(small), "Cap");
  EXPECT_EQ(Ui_GetMessageText(1, nullptr, 4), 0);
  WCHAR kept[1] = {u'k'};
  EXPECT_EQ(Ui_GetMessageText(1, kept, 0), 0);
  EXPECT_EQ(kept[0], u'k');

  EXPECT_TRUE(Ui_HasMessageText(1));
  // Slot 7 is inside the range but was never filled, so an empty slot counts as having no text.
  EXPECT_FALSE(Ui_HasMessageText(7));
  EXPECT_TRUE(Ui_MessageHasNumberField(4));
  EXPECT_FALSE(Ui_MessageHasNumberField(1));
}

TEST_F(PoolTest, message_boxes_join_slots_and_fill_only_expected_fields) {
  Fill("MessageStr", Ui_GetMessagePool(),
       {{"Msg1", u"Printer"},
        {"Msg2", u"Enter %d to %d."},
        {"Msg3", u"\\nCheck the tray."},
        {"Msg4", u"Bad data %s%n%x"},
        {"Msg5", u"Replace %s with %s?"}});
  // The answers are used up in the order they are queued, one for each box shown below. A call
  // added or moved there needs its answer at the same place here.
  Plat_PushMessageBoxAnswer(IDOK);
  Plat_PushMessageBoxAnswer(IDYES);
  Plat_PushMessageBoxAnswer(IDOK);
  Plat_PushMessageBoxAnswer(IDNO);

  // An extra slot of 0 or below shows the text slot alone.
  EXPECT_EQ(Ui_MessageBoxPool(nullptr, 1, 2, 0, MB_OK, 1, 99), IDOK);
  // The two slots are joined first, giving "Enter %d to %d." followed by the tray text. The
  // numbers fill the fields, and the escaped break becomes a blank and a line feed.
  EXPECT_EQ(Ui_MessageBoxPool(nullptr, 1, 2, 3, MB_YESNO, 5, 7), IDYES);
  // A text from data with specifiers the caller did not mean is shown as
  // it stands, never handed to printf.
  EXPECT_EQ(Ui_MessageBoxPool(nullptr, 1, 4, -1, MB_OK, 10, 255), IDOK);
  // The null second text fills its field as an empty one, which leaves "Replace A4 with ?".
  EXPECT_EQ(Ui_MessageBoxPoolWithText(nullptr, 1, 5, 0, MB_YESNO, u"A4", nullptr), IDNO);

  ASSERT_EQ(Plat_GetMessageBoxCount(), 4);
  EXPECT_EQ(U8(Box(0).text), "Enter 1 to 99.");
  EXPECT_EQ(U8(Box(0).caption), "Printer");
  EXPECT_EQ(U8(Box(1).text), "Enter 5 to 7. \nCheck the tray.");
  EXPECT_EQ(Box(1).type, static_cast<UINT>(MB_YESNO));
  // Only the number field is filled in "Bad data %s%n%x". The %s and %n stay as plain characters
  // and use up no argument, so %x takes the first number, 10, and prints it as a; 255 is left
  // over.
  EXPECT_EQ(U8(Box(2).text), "Bad data %s%na");
  EXPECT_EQ(U8(Box(3).text), "Replace A4 with ?");
}

// The offsets count characters from the start of the pool, so slot n begins at n *
// UI_POOL_SLOT_CHARS. The result says whether a box was shown, not which button was pressed: the
// first call is true although the answer is IDCANCEL. One queued answer is enough because the
// other calls show nothing.
TEST_F(PoolTest, message_at_offsets_is_shown_only_with_both_texts) {
  Fill("MessageStr", Ui_GetMessagePool(), {{"Msg1", u"Caption"}, {"Msg2", u"Body"}});
  Plat_PushMessageBoxAnswer(IDCANCEL);
  EXPECT_TRUE(
      Ui_MessageBoxAtOffsets(nullptr, 1 * UI_POOL_SLOT_CHARS, 2 * UI_POOL_SLOT_CHARS, MB_OK));
  EXPECT_FALSE(
      Ui_MessageBoxAtOffsets(nullptr, 1 * UI_POOL_SLOT_CHARS, 3 * UI_POOL_SLOT_CHARS, MB_OK));
  EXPECT_FALSE(Ui_MessageBoxAtOffsets(nullptr, -1, 2 * UI_POOL_SLOT_CHARS, MB_OK));
  // This text offset is the first one behind the last slot.
  EXPECT_FALSE(Ui_MessageBoxAtOffsets(nullptr, 0, UI_POOL_SLOTS * UI_POOL_SLOT_CHARS, MB_OK));
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(U8(Box(0).text), "Body");
}

// A display-string table: rows of (ids, text, key), ended by a zero row.
std::vector<Cfg_DispStringRow> Table(
    const std::vector<std::tuple<std::vector<int>, std::u16string, std::string>>& rows) {
  // The extra row stays all zero and ends the table. Zeroing everything first also ends each id
  // list and text that does not fill its array. Ids and texts are copied at their full length, so
  // a row must fit the fields.
  std::vector<Cfg_DispStringRow> table(rows.size() + 1);
  std::memset(table.data(), 0, table.size() * sizeof(Cfg_DispStringRow));
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& [ids, text, key] = rows[r];
    for (size_t i = 0; i < ids.size(); ++i) table[r].ControlIds[i] = ids[i];
    std::copy(text.begin(), text.end(), table[r].Text);
    std::strncpy(table[r].Key, key.c_str(), CFG_DISP_KEY_BYTES - 1);
  }
  return table;
}

TEST(DisplayStringTest, dialogs_are_relabelled_from_their_table) {
  TestDialog dialog(u"Old caption", {1001, 1002, 1003, 1004, 1108});
  auto table = Table({{{CFG_DISP_NO_CONTROL}, u"New caption", "Title"},
                      {{1001, -1, 1002}, u"Two labels", "Pair"},
                      {{1003}, u"", "EmptyKeepsTemplate"},
                      {{1004, 0, 1001}, u"Stops at zero", "Stop"}});
  // Row 0 names the dialog itself whatever its id; a placeholder id is
  // skipped like in every other row.
  table[0].ControlIds[0] = 500;
  EXPECT_EQ(ReplaceDlgDispString(dialog.get(), table.data()), 1);
  EXPECT_EQ(TextOf(dialog.get()), "New caption");
  // The -1 between the two ids is passed over without ending the list, so 1002 gets the label as
  // well. The check on 1001 also covers the last row: had its 0 not ended the list, 1001 would now
  // read "Stops at zero".
  EXPECT_EQ(dialog.Text(1001), "Two labels");
  EXPECT_EQ(dialog.Text(1002), "Two labels");
  // A row with an empty text leaves the control's own text in place.
  EXPECT_EQ(dialog.Text(1003), "template");
  EXPECT_EQ(dialog.Text(1004), "Stops at zero");
}

TEST(DisplayStringTest, common_items_never_touch_the_caption_and_skip_rows_1_to_5) {
  // The controls are created with WS_TABSTOP so that its removal can be seen further down.
  TestDialog dialog(u"Caption", {1001, 1002, 1003, 1108, 3673, 1109}, WS_TABSTOP);
  // Rows 1 to 5 all aim at 1002, which no other row names, so a single one of them being applied
  // would show there. Row 6 proves that labelling goes on after the gap.
  auto table = Table({{{1001}, u"row 0 labels a control", "R0"},
                      {{1002}, u"skipped 1", "R1"},
                      {{1002}, u"skipped 2", "R2"},
                      {{1002}, u"skipped 3", "R3"},
                      {{1002}, u"skipped 4", "R4"},
                      {{1002}, u"skipped 5", "R5"},
                      {{1003}, u"row 6", "R6"}});
  EXPECT_EQ(ReplaceDlgDispStringCmnItem(dialog.get(), table.data(), 200, 0), 1);
  EXPECT_EQ(TextOf(dialog.get()), "Caption");
  EXPECT_EQ(dialog.Text(1001), "row 0 labels a control");
  EXPECT_EQ(dialog.Text(1002), "template");
  EXPECT_EQ(dialog.Text(1003), "row 6");
  auto tabStop = [&](int id) {
    return (GetWindowLongPtrW(GetDlgItem(dialog.get(), id), GWL_STYLE) & WS_TABSTOP) != 0;
  };
  // The tab stop is taken from a fixed list of ids, not from the table: neither 1108 nor 3673
  // appears in a row.
  EXPECT_FALSE(tabStop(1108));  // first of the list
  EXPECT_FALSE(tabStop(3673));  // last of the list
  EXPECT_TRUE(tabStop(1109));   // not listed
}

TEST(DisplayStringTest, lookups_and_formatted_labels) {
  TestDialog dialog(u"Caption", {2000});
  auto table = Table({{{1}, u"Brightness", "ColorBright"},
                      {{2}, u"", "ColorContrast"},
                      {{3}, u"%d%% %s%n", "ColorSat"}});
  WCHAR text[80] = {};
  EXPECT_EQ(Ui_GetDisplayString(table.data(), "ColorBright", text, 80), 1);
  EXPECT_EQ(U8(text), "Brightness");
  EXPECT_EQ(Ui_GetDisplayString(table.data(), "colorbright", text, 80), 0);  // case counts
  EXPECT_EQ(Ui_GetDisplayString(table.data(), "ColorBr", text, 80), 0);      // whole key

  // keyLength is how many characters of key are compared, so "ColorSatXYZ" with 8 finds the row
  // "ColorSat". With an empty row text the label is the bare number, preceded by a plus sign
  // unless plain is set. The plus is put there whatever the sign of the value, hence "+-3".
  struct Case {
    const char* key;
    int keyLength;
    int value;
    BOOL plain;
    const char* label;
  } cases[] = {
      {"ColorContrast", 13, 5, FALSE, "+5"},  // empty row text, plain clear
      {"ColorContrast", 13, 5, TRUE, "5"},    // plain
      {"ColorContrast", 13, -3, FALSE, "+-3"},
      {"ColorSatXYZ", 8, 40, FALSE, "40% %s%n"},  // prefix of the key; data text kept safe
      {"Missing", 7, 1, FALSE, "40% %s%n"},       // no row: label unchanged
  };
  // The cases share one control and must keep their order: the last one finds no row and expects
  // the label that the case before it left behind.
  for (const Case& c : cases) {
    Ui_SetDlgItemFormatted(dialog.get(), nullptr, c.key, c.keyLength, table.data(), c.value, 2000,
                           c.plain);
    EXPECT_EQ(dialog.Text(2000), c.label) << c.key << " " << c.value;
  }
}

}  // namespace
}  // namespace framework_test
