// Rules of the edit fields: the rule sections of the model file, the
// filtering while the user types, the checks on OK and their warnings.
#include "uiproc/framework/edit_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_commctrl.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/framework/model_framework_fixture.h"
#include "tools/kpdc/kpd_source.h"
#include "uiproc/framework/edit_units.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/string_pool.h"

namespace framework_test {
namespace {

// Checks the rules that govern the edit fields, from the bytes of the model file to the warning
// the user sees. The fixture loads the shipped configuration, the message texts and the rule
// descriptors, in that order. RulesDialog then acts as a page: typed or pasted text raises
// EN_UPDATE, its procedure passes that to the filter with the units in g_units, and the tests read
// back the text, the caret and the recorded message boxes. Some tests change a loaded descriptor
// to reach one limit, and others parse damaged sections or check texts without a window.
constexpr int kPaperName = 1553, kUserWidth = 1555, kCopies = 1011, kSecPassword = 2027,
              kImgShiftFrontH = 1258, kPerPageNumber = 1614, kWmString = 1678, kDocFileName = 3364,
              kRangeLabel = 2000, kUpDown = 2001;

// Turns UTF-16 into UTF-8 so that failures print readable text. U+3042 becomes E3 81 82 by the
// last branch. Each code unit is encoded alone, so it suits texts without surrogate pairs, like
// the inputs in this file.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// How the dialog's fields are read: the units and the skip flag its
// procedure hands to the rules.
struct FieldUnits {
  // The cases set it to TRUE for inches and for signed shifts, where a "." or a "-" has to stay in
  // the field while the user types.
  BOOL skip = FALSE;
  // Unit in which the rule's minimum and maximum are stored; edit is the unit of the number the
  // user types.
  int bound = 0;
  int edit = 0;
};
// Global because the window procedure has no other way to reach the units of the running case. It
// has to be set before text is typed, and SetUp clears it.
FieldUnits g_units;

// A dialog procedure as the pages write it: EN_UPDATE goes to the rules.
LRESULT CALLBACK RulesDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // EN_UPDATE arrives after the text has changed and before it is drawn, which lets the rules take
  // characters out again. The control id is in the low word of wParam.
  if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) {
    UiKit_OnEditFieldUpdate(hwnd, nullptr, LOWORD(wParam), g_units.skip, g_units.bound,
                            g_units.edit, 0);
    return 0;
  }
  return DefDlgProcW(hwnd, message, wParam, lParam);
}

class RulesDialog {
 public:
  RulesDialog() {
    // A window class can be registered only once per process under its name, while the tests make
    // many dialogs; the static initialiser runs for the first one only.
    static bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = RulesDialogProc;
      // DefDlgProcW keeps its own data in the extra window bytes, so a class that passes messages
      // to it must reserve DLGWINDOWEXTRA.
      wc.cbWndExtra = DLGWINDOWEXTRA;
      wc.lpszClassName = u"FwRulesDialog";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    window_ = CreateWindowExW(0, u"FwRulesDialog", u"Rules", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
  }
  // Destroying the parent also destroys the controls made by Add.
  ~RulesDialog() { DestroyWindow(window_); }
  // The object owns its window; a copy would destroy the same window a second time.
  RulesDialog(const RulesDialog&) = delete;
  RulesDialog& operator=(const RulesDialog&) = delete;

  // For a child window the menu argument carries the control id, which the rules use to find the
  // field's descriptor.
  HWND Add(int id, LPCWSTR className = u"Edit") {
    return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 120, 20,
                           window_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                           nullptr);
  }
  HWND get() const { return window_; }
  std::u16string Text(int id) const {
    WCHAR text[1100] = {};
    GetDlgItemTextW(window_, id, text, 1100);
    return text;
  }
  // Start and end are equal when nothing is selected, and then give the position of the caret.
  std::pair<DWORD, DWORD> Selection(int id) const {
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(window_, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // A paste: the text replaces the selection as it stands, control
  // characters and all.
  void Paste(int id, const std::u16string& text) {
    SendDlgItemMessageW(window_, id, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  }

 private:
  HWND window_ = nullptr;
};

class EditRulesTest : public ModelFrameworkTest {
 protected:
  // The configuration comes first because the descriptors take the user-paper range from it, and
  // the message pool must be filled before a check can show a warning.
  void SetUp() override {
    ModelFrameworkTest::SetUp();
    config_ = UseShippedConfig();
    ASSERT_NE(config_, nullptr);
    Ui_AllocMessagePool();
    // The pool is a global memory block, so its address may be used only between the lock and the
    // unlock.
    auto* texts = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
    ASSERT_EQ(Kpd_LoadStringPool(shipped(), "MessageStr", texts, UI_POOL_SLOT_CHARS), 1);
    GlobalUnlock(Ui_GetMessagePool());
    UiKit_LoadEditFieldDescs(shipped(), config_);
    Plat_ClearMessageBoxes();
    g_units = {};
  }
  // Frees the descriptors and the pool made in SetUp. The code page goes back to 1252 because some
  // tests switch it to 932, which would change the byte lengths measured by later tests.
  void TearDown() override {
    UiKit_FreeEditFieldDescs();
    Ui_FreeMessagePool();
    Plat_ClearMessageBoxes();
    Plat_SetACP(1252);
    ModelFrameworkTest::TearDown();
  }
  // Returns the boxes recorded since the last clear as "caption: text", so one comparison covers
  // their number, order and wording.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box{};
      Plat_GetMessageBox(i, &box);
      texts.push_back(Narrow(box.caption) + ": " + Narrow(box.text));
    }
    return texts;
  }
  // Gives write access to the loaded descriptor, the one that the filter and the checks also use.
  // Changes last until the descriptors are freed, so they do not reach the next test.
  static UiKit_EditFieldDesc* Desc(int controlId) {
    for (const UiKit_EditFieldRule* row = UiKit_GetEditFieldRules(); row->ControlId; ++row)
      if (row->ControlId == controlId) return row->pDesc;
    return nullptr;
  }

  Cfg_DeviceConfig* config_ = nullptr;
};

// ---- the rule sections ----

TEST_F(EditRulesTest, every_row_of_the_table_finds_its_rule_in_the_shipped_model) {
  int rows = 0;
  // A control id of 0 ends the table. That row is not counted, so UI_EDIT_FIELD_RULES is the
  // number of real rows.
  for (const UiKit_EditFieldRule* row = UiKit_GetEditFieldRules(); row->ControlId; ++row) {
    ++rows;
    const UiKit_EditFieldDesc* desc = row->pDesc;
    ASSERT_NE(desc, nullptr) << row->SectionName;
    EXPECT_EQ(UiKit_FindEditFieldDesc(row->ControlId), desc) << row->SectionName;
    EXPECT_EQ(UiKit_GetEditFieldDesc(row->SectionName), desc);
    // A list count that did not match its characters would shift both
    // check blocks: their modes and slots land only when every count holds.
    EXPECT_TRUE(desc->Numeric.Mode == UI_CHECK_FILTER || desc->Numeric.Mode == UI_CHECK_NUMERIC)
        << row->SectionName;
    EXPECT_EQ(desc->Numeric.CaptionSlot, 108) << row->SectionName;
    EXPECT_EQ(desc->Numeric.InchFormatSlot, 103) << row->SectionName;
    EXPECT_TRUE(desc->Length.Mode == 0 || desc->Length.Mode == UI_CHECK_LENGTH) << row->SectionName;
    EXPECT_GE(desc->TextKind, UI_TEXT_KIND_CHARS);
    EXPECT_LE(desc->TextKind, UI_TEXT_KIND_NONE);
  }
  EXPECT_EQ(rows, UI_EDIT_FIELD_RULES);
  // Id 0 must find nothing, although the row that ends the table carries it.
  EXPECT_EQ(UiKit_FindEditFieldDesc(0), nullptr);
  EXPECT_EQ(UiKit_FindEditFieldDesc(4242), nullptr);

  const UiKit_EditFieldDesc* name = UiKit_FindEditFieldDesc(kPaperName);
  EXPECT_EQ(name->TextKind, UI_TEXT_KIND_ANSI);
  EXPECT_EQ(name->MaxLength, 30);
  // A text field has no value range, and the checks on OK depend on this mark to choose between
  // value and length.
  EXPECT_EQ(name->MinValue, UI_NO_BOUND);
  const UiKit_CharList& symbols = name->Lists[UI_LIST_SYMBOLS];
  EXPECT_EQ(symbols.Mode, UI_LIST_DENY);
  ASSERT_EQ(symbols.Count, 41);
  // Symbols are stored as two-byte characters behind a byte pointer: Count is 41 characters, thus
  // 82 bytes. The length is given because the list is not read as a zero-terminated string.
  std::u16string denied(reinterpret_cast<const char16_t*>(symbols.pChars), 41);
  EXPECT_NE(denied.find(u'\\'), std::u16string::npos);
  EXPECT_NE(denied.find(u'\x1f'), std::u16string::npos);

  // The user-paper sizes take the model's user-paper range.
  const UiKit_EditFieldDesc* width = UiKit_FindEditFieldDesc(kUserWidth);
  SIZE minimum{}, maximum{};
  // The expected bounds come from the same function that serves the pages, so the test holds for
  // whatever range the shipped model has.
  Ui_GetUserPaperRange(config_, &minimum, &maximum);
  EXPECT_EQ(width->MinValue, minimum.cx);
  EXPECT_EQ(width->MaxValue, maximum.cx);
  EXPECT_EQ(UiKit_FindEditFieldDesc(1559)->MaxValue, maximum.cy);
  EXPECT_EQ(UiKit_FindEditFieldDesc(kCopies)->MaxValue, 9999);

  // After this the lookup must find nothing. TearDown frees once more, so freeing when nothing is
  // loaded has to work too.
  UiKit_FreeEditFieldDescs();
  EXPECT_EQ(UiKit_FindEditFieldDesc(kPaperName), nullptr);
}

// Section bytes from the header on: the fixed part, then the lists and the
// check blocks as given.
std::vector<BYTE> SectionBytes(const std::vector<int32_t>& behindHead) {
  std::vector<BYTE> bytes(sizeof(UiKit_EditFieldSectionHead), 0);
  // Values that differ from zero and from each other, so that a field read from the wrong offset
  // is noticed.
  UiKit_EditFieldSectionHead head{};
  head.TextKind = UI_TEXT_KIND_CHARS;
  head.MinLength = 1;
  head.MaxLength = 8;
  head.MinValue = -5;
  head.MaxValue = 5;
  std::memcpy(bytes.data(), &head, sizeof head);
  // Copied bytewise, because later parts of a section need not be aligned.
  for (int32_t v : behindHead) {
    BYTE b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
  return bytes;
}

TEST(EditRuleSectionTest, list_counts_are_held_to_the_bytes_the_section_has_left) {
  // Laid out by hand: letters allow "A", digits none, symbols deny "-" "+",
  // others allow one code, then both blocks.
  std::vector<BYTE> bytes = SectionBytes({});
  // Appends a 32-bit value at the end, wherever that is. Behind the single byte of the letter list
  // all later values lie at odd distances, so the parser must not count on alignment.
  auto put32 = [&](int32_t v) {
    BYTE b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  };
  put32(UI_LIST_ALLOW);
  put32(1);
  bytes.push_back('A');
  put32(0);
  put32(0);
  put32(UI_LIST_DENY);
  // Symbol counts are in characters, so 2 means four bytes. The letter list and the list of other
  // codes are counted in bytes, which is why the single code 0x82 0xA0 below has the count 2.
  put32(2);
  for (char16_t c : {u'-', u'+'}) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(0);
  }
  put32(UI_LIST_ALLOW);
  put32(2);
  bytes.push_back(0x82);
  bytes.push_back(0xA0);
  // Five values for each check block. The first five begin with mode 112 and end with the inch
  // slot 103; the next five begin with mode 114 and hold the length format slot 105 in fourth
  // place.
  for (int32_t v : {112, 100, 101, 102, 103, 114, 100, 104, 105, 0}) put32(v);

  UiKit_EditFieldDesc desc{};
  ASSERT_TRUE(UiKit_ReadEditFieldSection(bytes.data(), bytes.size(), &desc));
  EXPECT_EQ(desc.TextKind, UI_TEXT_KIND_CHARS);
  EXPECT_EQ(desc.MinValue, -5);
  EXPECT_EQ(desc.MaxValue, 5);
  EXPECT_EQ(desc.Lists[0].Count, 1);
  EXPECT_EQ(desc.Lists[0].pChars[0], 'A');
  EXPECT_EQ(desc.Lists[2].Count, 2);
  EXPECT_EQ(desc.Lists[3].Count, 2);
  EXPECT_EQ(desc.Numeric.Mode, 112);
  EXPECT_EQ(desc.Numeric.InchFormatSlot, 103);
  EXPECT_EQ(desc.Length.Mode, 114);
  EXPECT_EQ(desc.Length.FormatSlot, 105);
  // The descriptor owns its copies of the lists, so each one that was read has to be released,
  // also those from damaged sections.
  UiKit_FreeEditFieldDescLists(&desc);

  // Counts the section cannot hold: each is cut to what is left, and what
  // follows reads as zeros.
  struct Damage {
    const char* name;
    size_t countAt;  // offset of the count to damage
    int32_t count;
    size_t keep;          // bytes of the section kept
    int32_t expected[4];  // -1: whatever the shifted bytes say
  } damages[] = {
      {"letters claim 2 GB",
       sizeof(UiKit_EditFieldSectionHead) + 4,
       0x7FFFFFFF,
       bytes.size(),
       {static_cast<int32_t>(bytes.size() - sizeof(UiKit_EditFieldSectionHead) - 8), 0, 0, 0}},
      {"negative count", sizeof(UiKit_EditFieldSectionHead) + 4, -7, bytes.size(), {0, -1, -1, -1}},
      {"section ends inside the symbols",
       0,
       0,
       sizeof(UiKit_EditFieldSectionHead) + 9 + 8 + 8 + 3,
       {1, 0, 1, 0}},
      {"section ends in the first count",
       0,
       0,
       sizeof(UiKit_EditFieldSectionHead) + 6,
       {0, 0, 0, 0}},
  };
  for (const Damage& d : damages) {
    std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + static_cast<long>(d.keep));
    // Offset 0 lies in the head and cannot be a list count, so it marks the rows that only shorten
    // the section.
    if (d.countAt) std::memcpy(damaged.data() + d.countAt, &d.count, 4);
    // An exact-size copy: a read past it is caught.
    std::vector<BYTE> exact(damaged);
    UiKit_EditFieldDesc read{};
    ASSERT_TRUE(UiKit_ReadEditFieldSection(exact.data(), exact.size(), &read)) << d.name;
    for (int i = 0; i < 4; ++i) {
      if (d.expected[i] >= 0) {
        EXPECT_EQ(read.Lists[i].Count, d.expected[i]) << d.name << i;
      }
    }
    UiKit_FreeEditFieldDescLists(&read);
  }

  // One byte less than the head is refused as a whole, and the caller's descriptor keeps its old
  // content, here the 9.
  UiKit_EditFieldDesc untouched{};
  untouched.TextKind = 9;
  EXPECT_FALSE(
      UiKit_ReadEditFieldSection(bytes.data(), sizeof(UiKit_EditFieldSectionHead) - 1, &untouched));
  EXPECT_EQ(untouched.TextKind, 9);
}

TEST_F(EditRulesTest, a_section_that_claims_more_than_the_file_holds_loads_what_is_there) {
  // The last section of the file: its symbol list claims 1000 characters.
  auto compiled = kpdw::Kpdw_CompileSource(R"(
section WM_String range
  min 0x80000000
  max 0x80000000
  lengths 101 1 10
  u32 0 0
  u32 0 0
  u32 108 1000
  u16 0x2D
)"
                                           "end\n");
  auto file = Open(compiled.bytes);
  // Loads over the descriptors from SetUp. Afterwards only the section in this file has one, and
  // no configuration is needed because it is not a user-paper field.
  UiKit_LoadEditFieldDescs(file.get(), nullptr);
  const UiKit_EditFieldDesc* desc = UiKit_FindEditFieldDesc(kWmString);
  ASSERT_NE(desc, nullptr);
  // The fixed part before the damaged list must still be read in full.
  EXPECT_EQ(desc->MaxLength, 10);
  EXPECT_EQ(desc->Lists[UI_LIST_SYMBOLS].Mode, UI_LIST_DENY);
  EXPECT_LE(desc->Lists[UI_LIST_SYMBOLS].Count, 2);  // the "-" and the padding
  EXPECT_EQ(reinterpret_cast<const char16_t*>(desc->Lists[UI_LIST_SYMBOLS].pChars)[0], u'-');
  EXPECT_EQ(UiKit_FindEditFieldDesc(kPaperName), nullptr) << "sections the file lacks";
}

// ---- filtering while typing ----

TEST_F(EditRulesTest, a_symbol_deny_list_removes_every_dash_and_moves_the_caret_back) {
  UiKit_EditFieldDesc* desc = Desc(kWmString);
  ASSERT_NE(desc, nullptr);
  // The shipped lists are released before their pointers are overwritten; the new block is freed
  // with the descriptors in TearDown.
  UiKit_FreeEditFieldDescLists(desc);
  desc->Lists[UI_LIST_SYMBOLS].Mode = UI_LIST_DENY;
  desc->Lists[UI_LIST_SYMBOLS].Count = 1;
  // One two-byte character with the low byte first. GMEM_FIXED returns a pointer that can be used
  // directly, without a lock.
  desc->Lists[UI_LIST_SYMBOLS].pChars = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, 2));
  desc->Lists[UI_LIST_SYMBOLS].pChars[0] = '-';
  desc->Lists[UI_LIST_SYMBOLS].pChars[1] = 0;

  RulesDialog dialog;
  HWND edit = dialog.Add(kWmString);
  // The result counts the characters sent, not those that stayed: five are typed and two dashes
  // are taken out at once.
  EXPECT_EQ(Plat_UserType(edit, u"a-b-c"), 5);
  EXPECT_EQ(dialog.Text(kWmString), u"abc");
  EXPECT_EQ(dialog.Selection(kWmString), (std::pair<DWORD, DWORD>{3, 3}));

  // Pasted in the middle: the caret stays behind what the user pasted.
  SetDlgItemTextW(dialog.get(), kWmString, u"abcd");
  // The paste gives "ab-x-cd" with the caret at 5. Both removed dashes lie before it, so it has to
  // move back to 3, just behind the "x".
  SendMessageW(edit, EM_SETSEL, 2, 2);
  dialog.Paste(kWmString, u"-x-");
  EXPECT_EQ(dialog.Text(kWmString), u"abxcd");
  EXPECT_EQ(dialog.Selection(kWmString), (std::pair<DWORD, DWORD>{3, 3}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(EditRulesTest, length_limits_cut_on_whole_characters_in_their_measure) {
  RulesDialog dialog;
  dialog.Add(kWmString);
  dialog.Add(kDocFileName);
  dialog.Add(kPaperName);
  // The UTF-8 row keeps three characters with 9 bytes, as a fourth would make 12 and pass the
  // limit of 10. In code page 932 "ab" and two kana take 2 + 2 + 2 bytes; limits of 5 and 4 both
  // leave one kana, because half of a double-byte character may not remain.
  struct Case {
    const char* name;
    int controlId, textKind, maxLength, codePage;
    std::u16string pasted, kept;
  } cases[] = {
      {"UTF-8 limit 10: four 3-byte characters keep three", kDocFileName, UI_TEXT_KIND_UTF8, 10,
       1252, u"\u3042\u3044\u3046\u3048", u"\u3042\u3044\u3046"},
      {"ANSI limit in the middle of a double-byte character", kPaperName, UI_TEXT_KIND_ANSI, 5, 932,
       u"ab\u3042\u3044", u"ab\u3042"},
      {"ANSI limit after a whole double-byte character", kPaperName, UI_TEXT_KIND_ANSI, 4, 932,
       u"ab\u3042\u3044", u"ab\u3042"},
      {"character limit", kWmString, UI_TEXT_KIND_CHARS, 3, 1252, u"abcdef", u"abc"},
  };
  for (const Case& c : cases) {
    // The code page is set before the paste, since the ANSI length of the same text depends on it.
    Plat_SetACP(c.codePage);
    UiKit_EditFieldDesc* desc = Desc(c.controlId);
    desc->TextKind = c.textKind;
    desc->MaxLength = c.maxLength;
    // Emptied first, so that the paste is measured alone and not added to the text of the previous
    // row.
    SetDlgItemTextW(dialog.get(), c.controlId, u"");
    dialog.Paste(c.controlId, c.pasted);
    EXPECT_EQ(dialog.Text(c.controlId), c.kept) << c.name;
  }
}

// ---- checks on OK ----

TEST_F(EditRulesTest, both_value_bounds_skip_the_length_check) {
  RulesDialog dialog;
  dialog.Add(kWmString);
  UiKit_EditFieldDesc* desc = Desc(kWmString);
  // Set before the limit drops to 4, so the update filter cannot cut the six characters before the
  // check sees them.
  SetDlgItemTextW(dialog.get(), kWmString, u"123456");
  desc->MaxLength = 4;
  desc->MinValue = 1;
  desc->MaxValue = 999999;
  EXPECT_EQ(UiKit_CheckTextLength(desc, dialog.get(), kWmString, FALSE, 0), 1);
  EXPECT_TRUE(Boxes().empty());
  // With one bound missing the field no longer counts as a number, and the length is checked
  // again: six characters against a limit of 4.
  desc->MaxValue = UI_NO_BOUND;
  EXPECT_EQ(UiKit_CheckTextLength(desc, dialog.get(), kWmString, FALSE, 0), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Input Check: The entry is too long or too short. \nEnter 1 to 4 "
                         "characters."}));
  // After a refusal the focus is on the field, so the user can correct it at once.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog.get(), kWmString));
}

TEST_F(EditRulesTest, user_paper_width_in_millimetres_shows_the_exact_tenths_it_cannot_reach) {
  // 2103 tenths are 210.3 mm, a minimum that whole millimetres cannot express. The other two
  // settings are zeroed so that they do not shift the range, which the assertion below confirms.
  config_->UserPaperWidthMin = 2103;
  config_->UserPaperMinWidth = 0;
  config_->UseLongLengthPaper = 0;
  // The range is copied into the descriptors when they are loaded, so a changed configuration
  // takes effect only after a reload.
  UiKit_LoadEditFieldDescs(shipped(), config_);
  SIZE minimum{}, maximum{};
  Ui_GetUserPaperRange(config_, &minimum, &maximum);
  ASSERT_EQ(UiKit_FindEditFieldDesc(kUserWidth)->MinValue, 2103);
  // Rounds to the nearest millimetre, as the label does: (2103 + 5) / 10 gives 210 for the
  // minimum.
  const std::string max = std::to_string((maximum.cx + 5) / 10);

  RulesDialog dialog;
  dialog.Add(kUserWidth);
  dialog.Add(kRangeLabel, u"Static");
  dialog.Add(kUpDown, UPDOWN_CLASSW);
  Unit_SetEditRangeText(dialog.get(), nullptr, kUserWidth, kUpDown, kRangeLabel, UI_UNIT_TENTH_MM,
                        UI_UNIT_MM);
  EXPECT_EQ(Narrow(dialog.Text(kRangeLabel)), "mm [210..." + max + "]");
  LONG low = 0, high = 0;
  SendDlgItemMessageW(dialog.get(), kUpDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                      reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 210);
  EXPECT_EQ(std::to_string(high), max);
  // The field must hold the longer of the two bounds, and "210" already needs three characters.
  EXPECT_EQ(SendDlgItemMessageW(dialog.get(), kUserWidth, EM_GETLIMITTEXT, 0, 0),
            static_cast<LRESULT>(max.size() > 3 ? max.size() : 3));

  // 200 mm lies below the minimum under either rounding. The message adds the exact value in
  // brackets, "210(210.3)", because the rounded bound alone would mislead the user.
  SetDlgItemTextW(dialog.get(), kUserWidth, u"200");
  EXPECT_EQ(UiKit_CheckEditField(dialog.get(), nullptr, kUserWidth, FALSE, UI_UNIT_TENTH_MM,
                                 UI_UNIT_MM, 0),
            0);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Input Check: The entry holds characters that cannot be "
                                      "used, or its value is outside the allowed range. \nEnter a "
                                      "value from 210(210.3) to " +
                                      max + "."}));

  // In inches the bounds are rounded inwards and written with two decimals.
  Plat_ClearMessageBoxes();
  Unit_SetEditRangeText(dialog.get(), nullptr, kUserWidth, kUpDown, kRangeLabel, UI_UNIT_TENTH_MM,
                        UI_UNIT_HUNDREDTH_INCH);
  // 210.3 mm are 8.2795 inches, so the smallest two-decimal value inside the range is 8.28.
  EXPECT_EQ(Narrow(dialog.Text(kRangeLabel)).substr(0, 11), "inch [8.28.");
}

TEST_F(EditRulesTest, a_filtered_number_above_its_maximum_is_set_to_the_maximum_on_ok) {
  RulesDialog dialog;
  HWND edit = dialog.Add(kPerPageNumber);
  // While the user types, only the characters are judged and not the value, so 250 stays in the
  // field until OK.
  Plat_UserType(edit, u"250");
  EXPECT_EQ(dialog.Text(kPerPageNumber), u"250");
  // The check corrects the field itself and answers 1 without a message: 250 becomes the maximum
  // 100, and 0 below becomes the minimum 1.
  EXPECT_EQ(UiKit_CheckEditField(dialog.get(), nullptr, kPerPageNumber, FALSE, 0, 0, 0), 1);
  EXPECT_EQ(dialog.Text(kPerPageNumber), u"100");
  SetDlgItemTextW(dialog.get(), kPerPageNumber, u"0");
  EXPECT_EQ(UiKit_CheckEditField(dialog.get(), nullptr, kPerPageNumber, FALSE, 0, 0, 0), 1);
  EXPECT_EQ(dialog.Text(kPerPageNumber), u"1");
  // A range is not a number and is kept as typed.
  SetDlgItemTextW(dialog.get(), kPerPageNumber, u"2-300");
  EXPECT_EQ(UiKit_CheckEditField(dialog.get(), nullptr, kPerPageNumber, FALSE, 0, 0, 0), 1);
  EXPECT_EQ(dialog.Text(kPerPageNumber), u"2-300");
  EXPECT_TRUE(Boxes().empty());
}

// Every kind of field of the shipped model, typed into as a user would:
// the text that lands and what OK answers and shows.
TEST_F(EditRulesTest, typed_inputs_per_kind_of_field_land_or_are_refused_with_a_message) {
  // Typing sends single characters and so filters after each one; a paste delivers the whole text,
  // including control characters, to the filter at once.
  enum Action { kType, kPaste };
  struct Case {
    const char* field;
    int controlId;
    FieldUnits units;
    Action action;
    std::u16string input;
    std::u16string lands;
    // The expected answer of the check: 1 lets the dialog close, 0 goes with a warning.
    int ok;
    const char* message;  // the warning shown on OK ("" none)
  };
  const FieldUnits plain{}, mm{FALSE, UI_UNIT_TENTH_MM, UI_UNIT_MM},
      inch{TRUE, UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH}, signedValue{TRUE, 0, 0};
  const std::u16string seventy(70, u'x');
  const std::string rangeMessage =
      "Input Check: The entry holds characters that cannot be used, or its value is outside the "
      "allowed range. \nEnter a value from ";
  const std::string lengthMessage = "Input Check: The entry is too long or too short. \nEnter ";
  // The long inputs are sized to their limits: 20 accented letters take 20 bytes in code page 1252
  // and leave room for ten digits of the 30, and 85 kana take exactly 255 bytes in UTF-8. The page
  // list is cut after 20 characters even inside a number, so "17" leaves a "1".
  const Case cases[] = {
      // Text in characters (watermark text: 1 to 63, no control characters).
      {"WM_String", kWmString, plain, kType, u"", u"", 0, "1 to 63 characters."},
      {"WM_String", kWmString, plain, kPaste, seventy, seventy.substr(0, 63), 1, ""},
      {"WM_String", kWmString, plain, kPaste, u"Draft\tcopy\x01\r\n", u"Draftcopy", 1, ""},
      // Text in ANSI bytes (paper name: 1 to 30, no \ / : * ? " < > |).
      {"Paper_Name", kPaperName, plain, kType, u"A4/wide", u"A4wide", 1, ""},
      {"Paper_Name", kPaperName, plain, kPaste, std::u16string(20, u'\u00e9') + u"0123456789xyz",
       std::u16string(20, u'\u00e9') + u"0123456789", 1, ""},
      {"Paper_Name", kPaperName, plain, kType, u"", u"", 0,
       "1 to 30 bytes (a double-byte character counts 2)."},
      // Text in UTF-8 bytes (document file name: 1 to 255).
      {"DocFileName", kDocFileName, plain, kPaste, std::u16string(90, u'\u3042'),
       std::u16string(85, u'\u3042'), 1, ""},
      {"DocFileName", kDocFileName, plain, kPaste, u"report?.pdf\x07", u"report.pdf", 1, ""},
      // Digits only, clamped on OK (copies: 1 to 9999).
      {"Copies", kCopies, plain, kType, u"12a", u"12", 1, ""},
      {"Copies", kCopies, plain, kType, u"0", u"1", 1, ""},
      {"Copies", kCopies, plain, kPaste, u"123456", u"1234", 1, ""},
      {"Copies", kCopies, plain, kPaste, u"-5", u"5", 1, ""},
      // A page range: digits, "-" and "," only, up to 20 characters, kept
      // as typed on OK (the per-page popup checks the ranges).
      {"PerPageNumber", kPerPageNumber, plain, kType, u"2-3, 5a", u"2-3,5", 1, ""},
      {"PerPageNumber", kPerPageNumber, plain, kPaste, u"1,3,5,7,9,11,13,15,17,19",
       u"1,3,5,7,9,11,13,15,1", 1, ""},
      // Password digits (4 to 8, length checked on OK).
      {"SecPassword", kSecPassword, plain, kType, u"12ab34", u"1234", 1, ""},
      {"SecPassword", kSecPassword, plain, kType, u"12", u"12", 0, "4 to 8 characters."},
      // A size in millimetres, checked on OK (user paper width).
      {"UserPaper_Width", kUserWidth, mm, kType, u"", u"", 0, "range"},
      {"UserPaper_Width", kUserWidth, mm, kType, u"50", u"50", 0, "range"},
      {"UserPaper_Width", kUserWidth, mm, kType, u"210mm", u"210mm", 0, "range"},
      {"UserPaper_Width", kUserWidth, mm, kType, u"210", u"210", 1, ""},
      // The same field in inches.
      {"UserPaper_Width", kUserWidth, inch, kType, u"8.5", u"8.5", 1, ""},
      {"UserPaper_Width", kUserWidth, inch, kType, u"40", u"40", 0, "inches"},
      // A signed shift, checked on OK (-100 to 100 in tenths of the field).
      {"ImgShiftPrn_FrontH", kImgShiftFrontH, signedValue, kType, u"-150", u"-150", 0, "range"},
      {"ImgShiftPrn_FrontH", kImgShiftFrontH, signedValue, kType, u"-15", u"-15", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <" + Narrow(c.input) + ">");
    // A new dialog for each row, so no text, limit or caret is carried over from the row before.
    RulesDialog dialog;
    HWND edit = dialog.Add(c.controlId);
    UiKit_LimitEditFieldText(dialog.get(), nullptr, c.controlId, 0);
    // Set before any input, because the filter reads the units while the text is still arriving.
    g_units = c.units;
    Plat_ClearMessageBoxes();
    if (c.action == kType)
      Plat_UserType(edit, c.input.c_str());
    else
      dialog.Paste(c.controlId, c.input);
    // Takes the same units as the filter did; with others the typed number would be compared with
    // bounds in a different measure.
    int ok = UiKit_CheckEditField(dialog.get(), nullptr, c.controlId, c.units.skip, c.units.bound,
                                  c.units.edit, 0);
    EXPECT_EQ(dialog.Text(c.controlId), c.lands);
    EXPECT_EQ(ok, c.ok);
    std::vector<std::string> boxes = Boxes();
    if (c.message[0] == 0) {
      EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      std::string expected = c.message;
      // "range" and "inches" are keywords and not message texts. For them only the beginning of
      // the warning is compared, since the bounds behind it depend on the field and the model;
      // other rows are compared in full.
      if (expected == "range" || expected == "inches") {
        EXPECT_EQ(boxes[0].rfind(rangeMessage, 0), 0u) << boxes[0];
      } else {
        EXPECT_EQ(boxes[0], lengthMessage + expected);
      }
      if (expected == "inches") {
        EXPECT_NE(boxes[0].find(" inches."), std::string::npos);
      }
    }
  }
}

// ---- texts from outside a dialog ----

TEST_F(EditRulesTest, texts_from_outside_obey_the_rule_of_their_section) {
  // In code page 932 a kana takes two bytes, so 15 of them fill the 30 bytes of a paper name
  // exactly and 16 are refused.
  Plat_SetACP(932);
  struct Case {
    const char* section;
    std::u16string text;
    // 0 leaves the section's own limit in force. A smaller limit tightens it: 20 characters are
    // refused with 10, although the section allows 63.
    int maxLength;
    int acceptable;
  } cases[] = {
      {"WM_String", u"Confidential", 0, 1},
      {"WM_String", std::u16string(64, u'x'), 0, 0},
      {"WM_String", std::u16string(20, u'x'), 10, 0},
      {"WM_String", u"", 0, 0},
      {"WM_String", u"tab\there", 0, 0},
      {"wm_str", u"tab\there", 0, 0},  // names compared over the shorter one
      {"Paper_Name", std::u16string(15, u'\u3042'), 0, 1},
      {"Paper_Name", std::u16string(16, u'\u3042'), 0, 0},
      {"DocFileName", std::u16string(86, u'\u3042'), 0, 0},
      {"DocFileName", std::u16string(85, u'\u3042'), 0, 1},
      {"NoSuchField", u"a\tb", 0, 1},
      {"", u"a\tb", 0, 1},
  };
  // Nothing is cut or corrected here, as there is no field to write to: a text is accepted whole
  // or refused. A section name without a rule accepts the text, even with a tab in it.
  for (const Case& c : cases)
    EXPECT_EQ(UiKit_ValidateFieldText(c.section, c.text.c_str(), c.maxLength), c.acceptable)
        << c.section << " " << Narrow(c.text);
}

}  // namespace
}  // namespace framework_test
