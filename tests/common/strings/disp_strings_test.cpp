// Display-string tables, single texts, entry texts, string pools and the
// version page lines filled from small model files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/disp_strings.h"
#include "tests/common/kpd_fixture.h"
#include "tests/common/strings/module_folder.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/string_pool.h"

namespace {

using quarten_test::Bytes;
using quarten_test::KpdTest;
using quarten_test::W;

// Builds one table row. Clearing the row first matters twice: the unused control ids stay zero,
// and strncpy, which stops one byte short of the key's end, always leaves a terminator. The text
// is copied with its own terminator and without a length check, so it has to fit in row.Text.
Cfg_DispStringRow Row(int32_t id, const char* key, const char16_t* text = u"") {
  Cfg_DispStringRow row = {};
  row.ControlIds[0] = id;
  std::strncpy(row.Key, key, sizeof row.Key - 1);
  std::u16string t(text);
  std::memcpy(row.Text, t.c_str(), (t.size() + 1) * sizeof(char16_t));
  return row;
}

// Reads up to the terminator and must not get null. That is why results that may be null are
// compared as pointers instead.
std::u16string Text(const WCHAR* text) {
  return std::u16string(text);
}

class DispStringTest : public KpdTest {};

TEST_F(DispStringTest, table_rows_take_the_texts_of_their_keys) {
  kpdw::SectionFile file;
  file.AddKeywords("Dlg_Test")
      .AddEntry("dlg_TEST", "", u"Caption")
      .AddEntry("NAME", "", u"Name:")
      .AddEntry("NameFieldLonger", "", u"not a row")
      .AddEntry("Kept", "", u"")
      .AddEntry("Long", "", std::u16string(80, u'x'))
      .AddEntry("NotInTable", "", u"ignored");
  auto kpd = Open(file.Build());
  ASSERT_TRUE(kpd);

  // The loader is given no row count, so the all-zero row at the end is what closes the table.
  // Leave it last when adding rows.
  std::vector<Cfg_DispStringRow> table = {Row(100, "Dlg_Test"),
                                          Row(1001, "Name"),
                                          Row(1002, "Name", u"second"),
                                          Row(1003, "NameField"),
                                          Row(1004, "Kept", u"template"),
                                          Row(-1, "Long"),
                                          Cfg_DispStringRow{}};
  ASSERT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Dlg_Test", table.data()), 1);

  struct Case {
    size_t row;
    std::u16string text;
    const char* why;
  } cases[] = {
      {0, u"Caption", "keys match without regard to case"},
      {1, u"Name:", "the first row with the key is filled"},
      {2, u"second", "a second row with the same key never is"},
      {3, u"", "a key that is a prefix of the keyword is not matched"},
      {4, u"template", "an empty entry text leaves the row"},
      {5, std::u16string(63, u'x'), "texts are cut to 63 characters"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(table[c.row].Text), c.text) << c.why;
  // An entry without a matching row, such as NotInTable, must not be written into the closing row.
  EXPECT_EQ(table[6].Key[0], 0);
  EXPECT_EQ(table[6].Text[0], 0);
}

// Both loads fill the same table, so the order of the calls decides. B is first B1 and then B2,
// while A keeps A1 because the second section has no such key. A missing section returns 0 and
// changes nothing.
TEST_F(DispStringTest, a_later_section_overrides_only_the_keys_it_shares) {
  kpdw::SectionFile file;
  file.AddKeywords("First").AddEntry("A", "", u"A1").AddEntry("B", "", u"B1");
  file.AddKeywords("Second").AddEntry("B", "", u"B2").AddEntry("C", "", u"C2");
  auto kpd = Open(file.Build());
  std::vector<Cfg_DispStringRow> table = {
      Row(1, "A"), Row(2, "B"), Row(3, "C"), Row(4, "D", u"own"), {}};
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "First", table.data()), 1);
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Second", table.data()), 1);
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Missing", table.data()), 0);
  EXPECT_EQ(Text(table[0].Text), u"A1");
  EXPECT_EQ(Text(table[1].Text), u"B2");
  EXPECT_EQ(Text(table[2].Text), u"C2");
  EXPECT_EQ(Text(table[3].Text), u"own");
}

TEST_F(DispStringTest, an_entry_chain_that_loops_ends_at_what_the_file_can_hold) {
  kpdw::SectionFile file;
  file.AddKeywords("Loop").AddEntry("A", "", u"A1");
  Bytes image = file.Build();
  // Point the only entry back at itself and claim an enormous count.
  uint32_t entry = quarten_test::U32At(image, 8 + 32);
  // Offset 12 in the entry is its link to the next one, so the chain now never reaches an end. The
  // raised count keeps the walk from being stopped by the section's own entry count.
  quarten_test::SetU32(image, entry + 12, entry);
  quarten_test::SetU32(image, 8 + 52, 0x7FFFFFFF);
  // The open refuses such a file; the walk is bounded all the same.
  EXPECT_EQ(Open(image), nullptr);
  // Opens the damaged image without the checks that made Open refuse it, so the loader itself has
  // to end the walk. Returning at all is half of what is tested here.
  auto kpd = OpenInMemory(image);
  std::vector<Cfg_DispStringRow> table = {Row(1, "A"), {}};
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Loop", table.data()), 1);
  EXPECT_EQ(Text(table[0].Text), u"A1");
}

TEST_F(DispStringTest, single_text_lookup_finds_only_its_own_section) {
  kpdw::SectionFile file;
  file.AddKeywords("Property_1")
      .AddEntry("Prop_Basic", "", u"Basic")
      .AddEntry("prop_basic", "", u"later");
  file.AddKeywords("Property_2").AddEntry("Prop_Layout", "", u"Layout");
  auto kpd = Open(file.Build());

  WCHAR text[CFG_SINGLE_TEXT_CHARS];
  lstrcpynW(text, u"untouched", CFG_SINGLE_TEXT_CHARS);
  // Prop_Layout exists, but only in Property_2. A failed lookup returns 0 and leaves the caller's
  // buffer as it was, which the preset text makes visible.
  EXPECT_EQ(Kpd_GetDispString(kpd.get(), "Property_1", "Prop_Layout", text, 4), 0);
  EXPECT_EQ(Text(text), u"untouched");
  EXPECT_EQ(Kpd_GetDispString(kpd.get(), "Property_9", "Prop_Layout", text, 4), 0);
  EXPECT_EQ(Kpd_GetDispString(nullptr, "Property_2", "Prop_Layout", text, 4), 0);
  EXPECT_EQ(Text(text), u"untouched");
  EXPECT_EQ(Kpd_GetDispString(kpd.get(), "Property_1", "PROP_BASIC", text, 0), 1);
  EXPECT_EQ(Text(text), u"Basic");  // the first match wins
}

TEST_F(DispStringTest, exported_lookup_opens_the_file_beside_the_given_module) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr) << GetLastError();
  // The function is taken from the loaded copy of the DLL, not from code linked into the test. The
  // decltype keeps the pointer's type in step with the header's declaration.
  auto lookup = reinterpret_cast<decltype(&SetDispStringSingle)>(
      GetProcAddress(folder.module(), "SetDispStringSingle"));
  ASSERT_NE(lookup, nullptr);

  WCHAR text[CFG_SINGLE_TEXT_CHARS];
  lstrcpynW(text, u"untouched", CFG_SINGLE_TEXT_CHARS);
  EXPECT_EQ(lookup(folder.module(), "Property_1", "Prop_Basic", text, 4), 0);  // no file yet
  EXPECT_EQ(Text(text), u"untouched");

  kpdw::SectionFile file;
  file.AddKeywords("Property_1").AddEntry("Prop_Basic", "", std::u16string(300, u'b'));
  file.AddKeywords("Property_2").AddEntry("Prop_Layout", "", u"Layout");
  // The same module was asked before this file existed and answered 0. The lookups below succeed
  // only if that earlier failure is not remembered.
  folder.Write("QUARTEND.KPD", file.Build());

  EXPECT_EQ(lookup(folder.module(), "Property_1", "Prop_Layout", text, 4), 0);
  EXPECT_EQ(Text(text), u"untouched");
  // The last argument makes no difference to the result. Either way the text of 300 characters is
  // cut to 289.
  for (int reserved : {4, 0}) {
    EXPECT_EQ(lookup(folder.module(), "Property_1", "prop_basic", text, reserved), 1);
    EXPECT_EQ(Text(text), std::u16string(289, u'b'));
  }
}

TEST_F(DispStringTest, entry_texts_go_to_their_slots_or_all_to_one) {
  kpdw::SectionFile file;
  file.AddKeywords("Overlay")
      .AddEntry("One", "", u"<None>")
      .AddEntry("Two", "", u"Second")
      .AddEntry("Three", "", u"")
      .AddEntry("Four", "", u"past the slots");
  auto kpd = Open(file.Build());

  WCHAR single[48] = {};
  // With a stride of 0 every entry is written to the same place, and the slot count of 1 does not
  // stop the later ones. Three is empty and skipped, so Four overwrites Second.
  EXPECT_EQ(Kpd_LoadEntryTexts(kpd.get(), "Overlay", single, 0, 48, 1), 1);
  EXPECT_EQ(Text(single), u"past the slots");  // the last entry that has a text

  // Here the stride is 16 bytes, one row of 8 characters, and the count of 3 does limit the
  // entries: Four is dropped. The third row is preset so that a skipped empty text can be told
  // from a cleared slot.
  WCHAR slots[3][8] = {{}, {}, {u'k', u'e', u'p', u't', 0}};
  EXPECT_EQ(Kpd_LoadEntryTexts(kpd.get(), "Overlay", slots[0], sizeof slots[0], 8, 3), 1);
  EXPECT_EQ(Text(slots[0]), u"<None>");
  EXPECT_EQ(Text(slots[1]), u"Second");
  EXPECT_EQ(Text(slots[2]), u"kept");  // empty text, and entry 3 has no slot
  EXPECT_EQ(Kpd_LoadEntryTexts(kpd.get(), "Missing", single, 0, 48, 1), 0);
}

class StringPoolTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    Ui_AllocHintPool();
    Ui_AllocTooltipPool();
    Ui_AllocMessagePool();
  }
  // A test may already have freed a pool itself, so the free functions have to accept a second
  // call.
  void TearDown() override {
    Ui_FreeHintPool();
    Ui_FreeTooltipPool();
    Ui_FreeMessagePool();
    KpdTest::TearDown();
  }
  // Slots lie back to back, so slot n starts n * UI_POOL_SLOT_CHARS characters into the block. The
  // text is copied before the unlock, because the pointer is only good while the block is locked.
  static std::u16string Slot(HGLOBAL pool, int slot) {
    auto* texts = static_cast<WCHAR*>(GlobalLock(pool));
    std::u16string text(texts + static_cast<size_t>(slot) * UI_POOL_SLOT_CHARS);
    GlobalUnlock(pool);
    return text;
  }
  static std::u16string Long(HGLOBAL block) {
    std::u16string text(static_cast<WCHAR*>(GlobalLock(block)));
    GlobalUnlock(block);
    return text;
  }
  // Keeps the pool locked for the whole load, as the loader writes through the raw pointer. The
  // stride can be changed to try one that does not fit the pool.
  int Load(Kpd_File* file, const char* section, HGLOBAL pool, int stride = UI_POOL_SLOT_CHARS) {
    auto* texts = static_cast<WCHAR*>(GlobalLock(pool));
    int result = Kpd_LoadStringPool(file, section, texts, stride);
    GlobalUnlock(pool);
    return result;
  }
};

TEST_F(StringPoolTest, keywords_name_their_slots_by_their_first_number) {
  kpdw::SectionFile file;
  file.AddKeywords("MessageStr")
      .AddEntry("Msg_012", "", u"twelve")
      .AddEntry("NoDigits", "", u"zero")
      .AddEntry("Msg998", "", std::u16string(400, u'm'))
      .AddEntry("Msg999", "", u"outside")
      .AddEntry("Msg1000000", "", u"outside")
      .AddEntry("Msg307", "", u"ordinary slot")
      .AddEntry(std::string(31, 'k') + "5", "", u"keyword too long");
  auto kpd = Open(file.Build());
  ASSERT_EQ(Load(kpd.get(), "MessageStr", Ui_GetMessagePool()), 1);
  // The digits are read as decimal despite the leading zero; as octal, 012 would land in slot 10.
  EXPECT_EQ(Slot(Ui_GetMessagePool(), 12), u"twelve");
  EXPECT_EQ(Slot(Ui_GetMessagePool(), 0), u"zero");
  // 998 is the last slot, so 999 and 1000000 are dropped instead of being written past the block.
  EXPECT_EQ(Slot(Ui_GetMessagePool(), 998), std::u16string(289, u'm'));
  EXPECT_EQ(Slot(Ui_GetMessagePool(), 307), u"ordinary slot");
  // The keyword ending in 5 is 32 characters long and is passed over, so its slot stays empty.
  EXPECT_EQ(Slot(Ui_GetMessagePool(), 5), u"");
  EXPECT_EQ(Load(kpd.get(), "HintStr", Ui_GetMessagePool()), 0);  // absent
  EXPECT_EQ(Load(kpd.get(), "MessageStr", Ui_GetMessagePool(), UI_POOL_SLOT_CHARS + 1), 0);
}

TEST_F(StringPoolTest, the_two_long_texts_go_to_their_own_blocks) {
  kpdw::SectionFile file;
  file.AddKeywords("HintStr")
      .AddEntry("Hint307", "", std::u16string(460, u'h'))
      .AddEntry("Hint1", "", u"one");
  file.AddKeywords("ToolChipStr")
      .AddEntry("Tip340", "", u"tooltip long text")
      .AddEntry("Tip307", "", u"plain");
  auto kpd = Open(file.Build());
  // Section names match without regard to case too.
  ASSERT_EQ(Load(kpd.get(), "hintstr", Ui_GetHintPool()), 1);
  ASSERT_EQ(Load(kpd.get(), "ToolChipStr", Ui_GetTooltipPool()), 1);

  // Number 307 is diverted only for hints and 340 for tooltips, so the same 307 stays an ordinary
  // slot among the tooltips. The long block takes 451 characters, more than a slot holds, and the
  // slot itself stays empty.
  EXPECT_EQ(Long(Ui_GetHintLongText()), std::u16string(451, u'h'));
  EXPECT_EQ(Slot(Ui_GetHintPool(), 307), u"");
  EXPECT_EQ(Slot(Ui_GetHintPool(), 1), u"one");
  EXPECT_EQ(Long(Ui_GetTooltipLongText()), u"tooltip long text");
  EXPECT_EQ(Slot(Ui_GetTooltipPool(), 340), u"");
  EXPECT_EQ(Slot(Ui_GetTooltipPool(), 307), u"plain");
}

TEST_F(StringPoolTest, freed_pools_answer_null) {
  Ui_FreeHintPool();
  EXPECT_EQ(Ui_GetHintPool(), nullptr);
  // Freeing the hint pool releases its long text block as well.
  EXPECT_EQ(Ui_GetHintLongText(), nullptr);
  EXPECT_EQ(Ui_GetChangeMessagePool(), nullptr);  // never allocated here
  // The other pools are not affected. The size is 999 slots of 290 characters, 289 and a
  // terminator, at 2 bytes each: 999 * 580 = 579420.
  EXPECT_EQ(GlobalSize(Ui_GetMessagePool()), static_cast<SIZE_T>(579420));
}

TEST_F(DispStringTest, version_page_lines_come_from_copyright_keys) {
  // The lines are kept outside the test object, so they are cleared before and after to keep tests
  // from seeing each other's texts.
  Kpd_ClearVersionDialogTexts();
  kpdw::SectionFile file;
  file.AddKeywords("Dlg_VersionInfo")
      .AddEntry("Copyright10", "", std::u16string(100, u'c'))
      .AddEntry("COPYRIGHT2", "", u"second")
      .AddEntry("Copyright3", "", u"third, first try")
      .AddEntry("Copyright3", "", u"third")
      .AddEntry("Copyright", "", u"ignored")
      .AddEntry("Version_Driver", "", u"ignored");
  auto kpd = Open(file.Build());
  Kpd_LoadVersionDialogTexts(kpd.get());
  EXPECT_EQ(Text(Kpd_GetVersionDialogText(0)), std::u16string(90, u'c'));
  EXPECT_EQ(Text(Kpd_GetVersionDialogText(1)), u"second");
  // With a repeated key the later entry wins here, unlike the single text lookup, where the first
  // does.
  EXPECT_EQ(Text(Kpd_GetVersionDialogText(2)), u"third");
  EXPECT_EQ(Kpd_GetVersionDialogText(3), nullptr);
  Kpd_ClearVersionDialogTexts();
}

}  // namespace
