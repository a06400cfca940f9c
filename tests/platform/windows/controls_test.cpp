// Built-in controls: state kept across messages, notifications only where
// the system sends them, and the user-simulation calls.
#include "tests/platform/windows/window_fixture.h"

namespace controls_test {

using wm_test::Note;
using wm_test::Notes;
using wm_test::WindowTest;

using ControlTest = WindowTest;

// Three clicks on each kind, with the check read after each one. The auto kinds change it
// themselves: the three-state box goes through checked, indeterminate and unchecked, 1, 2, 0, and
// a radio button stays on once set. Whatever the kind, a click reports BN_CLICKED once and takes
// the focus.
TEST_F(ControlTest, button_clicks_by_kind) {
  struct Case {
    const char* kind;
    DWORD style;
    std::vector<LRESULT> checksAfterClicks;
  } cases[] = {
      {"auto check box", BS_AUTOCHECKBOX, {1, 0, 1}},
      {"check box (the application checks it)", BS_CHECKBOX, {0, 0, 0}},
      {"auto three-state", BS_AUTO3STATE, {1, 2, 0}},
      {"auto radio", BS_AUTORADIOBUTTON, {1, 1, 1}},
      {"push button", BS_PUSHBUTTON, {0, 0, 0}},
  };
  // Each button gets the next id, from 11 for the first row to 15 for the push button; the lookups
  // after the loop depend on the order of the rows.
  int id = 10;
  for (const Case& c : cases) {
    HWND button = Control(u"Button", c.style, ++id);
    Notes().clear();
    std::vector<LRESULT> checks;
    for (size_t i = 0; i < c.checksAfterClicks.size(); ++i) {
      EXPECT_TRUE(Plat_UserClick(button)) << c.kind;
      checks.push_back(SendMessageW(button, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(checks, c.checksAfterClicks) << c.kind;
    EXPECT_EQ(Notes(), std::vector<Note>(3, Note{id, BN_CLICKED})) << c.kind;
    EXPECT_EQ(GetFocus(), button) << c.kind;
  }
  HWND push = GetDlgItem(host_, 15);
  SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);  // a push button has no check
  HWND twoState = GetDlgItem(host_, 12);
  SendMessageW(twoState, BM_SETCHECK, BST_INDETERMINATE, 0);
  // A box with two states has no indeterminate one, so asking for it leaves the box checked.
  EXPECT_EQ(SendMessageW(twoState, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlTest, clicks_the_user_cannot_make_are_refused) {
  HWND disabled = Control(u"Button", BS_PUSHBUTTON | WS_DISABLED, 1);
  HWND hidden = Control(u"Button", BS_PUSHBUTTON, 2);
  ShowWindow(hidden, SW_HIDE);
  HWND group = Control(u"Button", BS_GROUPBOX, 3);
  HWND label = Control(u"Static", SS_LEFT, 4);
  HWND notifying = Control(u"Static", SS_NOTIFY, 5);
  Notes().clear();
  for (HWND h : {disabled, hidden, group, label}) EXPECT_FALSE(Plat_UserClick(h));
  EXPECT_FALSE(Plat_UserClick(reinterpret_cast<HWND>(0x7FFFFFF0)));
  SendMessageW(disabled, BM_CLICK, 0, 0);  // a disabled button ignores clicks from code too
  EXPECT_TRUE(Notes().empty());
  EXPECT_TRUE(Plat_UserClick(notifying));
  EXPECT_EQ(Notes(), (std::vector<Note>{{5, STN_CLICKED}}));
}

TEST_F(ControlTest, auto_radio_clears_only_its_own_group) {
  // WS_GROUP starts a group that runs to the next control with the style, so the first three
  // buttons belong together and the fourth starts another group.
  HWND r1 = Control(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, 1);
  HWND r2 = Control(u"Button", BS_AUTORADIOBUTTON, 2);
  HWND r3 = Control(u"Button", BS_AUTORADIOBUTTON, 3);
  HWND other = Control(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, 4);
  // Buttons on both sides of r2 are checked from code, so the click has to clear backwards and
  // forwards within the group.
  SendMessageW(r1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(r3, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  Notes().clear();
  EXPECT_TRUE(Plat_UserClick(r2));
  std::vector<LRESULT> checks;
  for (HWND h : {r1, r2, r3, other}) checks.push_back(SendMessageW(h, BM_GETCHECK, 0, 0));
  EXPECT_EQ(checks, (std::vector<LRESULT>{0, 1, 0, 1}));
  EXPECT_EQ(Notes(), (std::vector<Note>{{2, BN_CLICKED}}));  // only the clicked button reports
}

TEST_F(ControlTest, typing_into_edits) {
  struct Case {
    const char* what;
    DWORD style;
    WPARAM limit;  // 0: the default
    std::u16string typed;
    std::u16string text;
    // The characters that had an effect. Backspaces count: abc, two backspaces and d make 6, and
    // the text ends as ad.
    int accepted;
    // Refusals differ: a letter in a number field and typing into a read-only edit beep, while
    // typing past the limit sends EN_MAXTEXT instead. With limit 4, the 5 and 6 of 123456 give the
    // two notes.
    int beeps;
    int maxTextNotes;
  } cases[] = {
      {"replaces the old text", 0, 0, u"cd", u"cd", 2, 0, 0},
      {"digits only", ES_NUMBER, 0, u"12a3", u"123", 3, 1, 0},
      {"text limit", 0, 4, u"123456", u"1234", 4, 0, 2},
      {"upper case", ES_UPPERCASE, 0, u"abC", u"ABC", 3, 0, 0},
      {"read-only", ES_READONLY, 0, u"x", u"old", 0, 1, 0},
      {"backspace", 0, 0, u"abc\b\bd", u"ad", 6, 0, 0},
      {"backspace on nothing", 0, 0, u"\b\b", u"", 1, 0, 0},
  };
  int id = 100;
  for (const Case& c : cases) {
    // A new edit for each case, holding "old". Typing starts with that text selected, so the first
    // character replaces it. In the last case the first backspace deletes the selection and the
    // second finds nothing, hence one accepted.
    HWND edit = Control(u"Edit", c.style, ++id, u"old");
    if (c.limit) SendMessageW(edit, EM_LIMITTEXT, c.limit, 0);
    Plat_ClearMessageBoxes();  // also clears the beep count
    Notes().clear();
    EXPECT_EQ(Plat_UserType(edit, c.typed.c_str()), c.accepted) << c.what;
    EXPECT_EQ(Text(edit), c.text) << c.what;
    EXPECT_EQ(Plat_GetBeepCount(), c.beeps) << c.what;
    int maxText = 0, changes = 0;
    for (const Note& n : Notes()) {
      maxText += n.code == EN_MAXTEXT;
      changes += n.code == EN_CHANGE;
    }
    EXPECT_EQ(maxText, c.maxTextNotes) << c.what;
    EXPECT_EQ(changes, c.accepted) << c.what << ": one EN_CHANGE per accepted character";
  }
  // -1 means the control takes no typing at all, where 0 is an edit that refused what was typed.
  EXPECT_EQ(Plat_UserType(Control(u"Static", 0, 200), u"x"), -1);
}

TEST_F(ControlTest, edit_text_from_code) {
  HWND single = Control(u"Edit", 0, 1);
  HWND multi = Control(u"Edit", ES_MULTILINE, 2);
  Notes().clear();
  SetWindowTextW(single, u"12");
  SetWindowTextW(multi, u"a\r\nb");
  // A single-line edit reports the text it is given; a multi-line one does not.
  EXPECT_EQ(Notes(), (std::vector<Note>{{1, EN_UPDATE}, {1, EN_CHANGE}}));
  EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 2);

  // 32767 is the limit a single-line edit starts with; setting the limit to 0 below asks for the
  // largest one, not for no text.
  EXPECT_EQ(SendMessageW(single, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessageW(single, EM_LIMITTEXT, 1, 0);
  SetWindowTextW(single, u"longer than the limit");  // the limit binds the user only
  EXPECT_EQ(Text(single), u"longer than the limit");
  SendMessageW(single, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(single, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  EXPECT_FALSE(SendMessageW(single, EM_GETMODIFY, 0, 0));

  SetWindowTextW(single, u"abcdef");
  // On abcdef, ends given backwards are swapped, 0 to -1 takes the whole text, and an end past the
  // text is cut to 6. A start of -1 drops the selection and leaves an empty one at 6, where the
  // row before it ended.
  struct Sel {
    int start, end;
    DWORD wantStart, wantEnd;
  } selections[] = {{2, 5, 2, 5}, {5, 2, 2, 5}, {0, -1, 0, 6}, {3, 100, 3, 6}, {-1, 0, 6, 6}};
  for (const Sel& s : selections) {
    SendMessageW(single, EM_SETSEL, static_cast<WPARAM>(s.start), s.end);
    // 99 lies past the text, so an output left untouched would show. EM_GETSEL also returns both
    // ends packed into its result, which the last check compares.
    DWORD a = 99, b = 99;
    LRESULT packed =
        SendMessageW(single, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, s.wantStart) << s.start << "," << s.end;
    EXPECT_EQ(b, s.wantEnd) << s.start << "," << s.end;
    EXPECT_EQ(packed, MAKELRESULT(s.wantStart, s.wantEnd));
  }
  // Takes bc, from position 1 up to but not including 3. Putting three characters in its place
  // counts as one change, with a single EN_UPDATE and EN_CHANGE pair.
  SendMessageW(single, EM_SETSEL, 1, 3);
  Notes().clear();
  SendMessageW(single, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"XYZ"));
  EXPECT_EQ(Text(single), u"aXYZdef");
  EXPECT_EQ(Notes(), (std::vector<Note>{{1, EN_UPDATE}, {1, EN_CHANGE}}));
  EXPECT_TRUE(SendMessageW(single, EM_GETMODIFY, 0, 0));
  SendMessageW(single, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongW(single, GWL_STYLE) & ES_READONLY);
}

// The control losing the focus reports before the one gaining it. The list box takes part only
// because it has LBS_NOTIFY.
TEST_F(ControlTest, focus_moves_report_to_the_parent) {
  HWND first = Control(u"Edit", 0, 1);
  HWND second = Control(u"Edit", 0, 2);
  HWND list = Control(u"ListBox", LBS_NOTIFY, 3);
  HWND combo = Control(u"ComboBox", CBS_DROPDOWNLIST, 4);
  Notes().clear();
  Plat_UserFocus(first);
  Plat_UserFocus(second);
  Plat_UserFocus(list);
  Plat_UserFocus(combo);
  SetFocus(nullptr);
  EXPECT_EQ(Notes(), (std::vector<Note>{{1, EN_SETFOCUS},
                                        {1, EN_KILLFOCUS},
                                        {2, EN_SETFOCUS},
                                        {2, EN_KILLFOCUS},
                                        {3, LBN_SETFOCUS},
                                        {3, LBN_KILLFOCUS},
                                        {4, CBN_SETFOCUS},
                                        {4, CBN_KILLFOCUS}}));
}

// The same list operations give the same answers in a list box and in the
// list of a combo box.
enum class Op {
  Add,
  Insert,
  Delete,
  Count,
  SetSel,
  GetSel,
  GetText,
  TextLen,
  Find,
  FindExact,
  Select,
  SetData,
  GetData
};

// One row of a test: the message, its index and text, the answer wanted and the selection wanted
// afterwards. For GetText the text is what must come back, not what is sent.
struct ListStep {
  Op op;
  int index;
  const char16_t* text;
  LRESULT result;
  int selAfter;
};

// Runs the same rows against both controls: the parameter is true for the combo box and false for
// the list box. A row names an Op and Message picks the CB_ or LB_ number for it, so an expected
// answer must hold for both; where they differ, a separate test is needed.
class ItemListTest : public WindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool combo() const { return GetParam(); }
  UINT Message(Op op) const {
    switch (op) {
      case Op::Add:
        return combo() ? CB_ADDSTRING : LB_ADDSTRING;
      case Op::Insert:
        return combo() ? CB_INSERTSTRING : LB_INSERTSTRING;
      case Op::Delete:
        return combo() ? CB_DELETESTRING : LB_DELETESTRING;
      case Op::Count:
        return combo() ? CB_GETCOUNT : LB_GETCOUNT;
      case Op::SetSel:
        return combo() ? CB_SETCURSEL : LB_SETCURSEL;
      case Op::GetSel:
        return combo() ? CB_GETCURSEL : LB_GETCURSEL;
      case Op::GetText:
        return combo() ? CB_GETLBTEXT : LB_GETTEXT;
      case Op::TextLen:
        return combo() ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
      case Op::Find:
        return combo() ? CB_FINDSTRING : LB_FINDSTRING;
      case Op::FindExact:
        return combo() ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
      case Op::Select:
        return combo() ? CB_SELECTSTRING : LB_SELECTSTRING;
      case Op::SetData:
        return combo() ? CB_SETITEMDATA : LB_SETITEMDATA;
      case Op::GetData:
        return combo() ? CB_GETITEMDATA : LB_GETITEMDATA;
    }
    return 0;
  }
  // The style is given in list box terms. For a combo box only the sorting flag is carried over,
  // as CBS_SORT; other LBS_ bits are dropped.
  HWND Make(DWORD style) {
    return combo() ? Control(u"ComboBox", CBS_DROPDOWNLIST | ((style & LBS_SORT) ? CBS_SORT : 0), 7)
                   : Control(u"ListBox", style, 7);
  }
  void Run(HWND list, const std::vector<ListStep>& steps) {
    int row = 0;
    for (const ListStep& s : steps) {
      ++row;
      WCHAR buffer[64] = u"";
      LPARAM lParam = reinterpret_cast<LPARAM>(s.text);
      // The control writes its answer here, so it must not be handed the expected text.
      if (s.op == Op::GetText) lParam = reinterpret_cast<LPARAM>(buffer);
      if (s.op == Op::SetData) lParam = 99;
      // An index of -1 becomes a WPARAM with all bits set, which the messages read as -1: append
      // for an insert, begin at the first item for a search.
      EXPECT_EQ(SendMessageW(list, Message(s.op), static_cast<WPARAM>(s.index), lParam), s.result)
          << "row " << row;
      // A row that expects an error carries a null text, which must not be turned into a string.
      if (s.op == Op::GetText && s.result >= 0) {
        EXPECT_EQ(std::u16string(buffer), s.text) << "row " << row;
      }
      // Checked after every row, also those that only ask, so a query that moved the selection
      // would fail on its own row.
      EXPECT_EQ(SendMessageW(list, Message(Op::GetSel), 0, 0), s.selAfter) << "row " << row;
    }
  }
};

// The rows build on one another. After the inserts the list is Legal, Letter, A4, B5; selecting 2
// takes A4, and deleting Legal moves it to 1. Selecting by "b" finds B5 at 2, and Ledger going in
// at 1 pushes it to 3, where it is deleted. Delete answers with the count left, GetText and
// TextLen with the length.
TEST_P(ItemListTest, list_operations_keep_items_and_selection) {
  HWND list = Make(0);
  Notes().clear();
  Run(list, {
                {Op::Add, 0, u"Letter", 0, -1},
                {Op::Add, 0, u"A4", 1, -1},
                {Op::Insert, 0, u"Legal", 0, -1},  // Legal, Letter, A4
                {Op::Insert, -1, u"B5", 3, -1},    // ... B5 at the end
                {Op::Insert, 9, u"x", -1, -1},     // past the end
                {Op::Count, 0, nullptr, 4, -1},
                {Op::SetSel, 2, nullptr, 2, 2},
                {Op::Delete, 0, nullptr, 3, 1},  // the selection follows its item
                {Op::GetText, 1, u"A4", 2, 1},
                {Op::TextLen, 0, nullptr, 6, 1},
                {Op::GetText, 5, nullptr, -1, 1},
                {Op::Find, -1, u"le", 0, 1},  // prefix, case-blind
                {Op::Find, 0, u"le", 0, 1},   // searches after 0 and wraps round
                {Op::Find, -1, u"", 0, 1},
                {Op::FindExact, -1, u"a4", 1, 1},
                {Op::FindExact, -1, u"A", -1, 1},
                {Op::Select, -1, u"b", 2, 2},
                {Op::Select, -1, u"zz", -1, 2},  // no match keeps the selection
                {Op::SetData, 2, nullptr, TRUE, 2},
                {Op::GetData, 2, nullptr, 99, 2},
                {Op::GetData, 7, nullptr, -1, 2},
                {Op::Insert, 1, u"Ledger", 1, 3},  // inserting before the selection moves it
                {Op::Delete, 3, nullptr, 3, -1},   // deleting the selected item clears it
                {Op::Delete, 3, nullptr, -1, -1},
                {Op::SetSel, -1, nullptr, -1, -1},
            });
  EXPECT_TRUE(Notes().empty());  // nothing done from code is reported
  SendMessageW(list, combo() ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  Run(list, {{Op::Count, 0, nullptr, 0, -1}, {Op::Find, -1, u"L", -1, -1}});
}

// The selected b starts at 0 and moves to 1 when A goes in before it, to 2 with a, and to 3 with
// zz. The list ends as zz, A, a, b, c, which puts c at 4.
TEST_P(ItemListTest, sorted_lists_insert_in_order) {
  HWND list = Make(LBS_SORT);
  Run(list, {
                {Op::Add, 0, u"b", 0, -1},
                {Op::SetSel, 0, nullptr, 0, 0},
                {Op::Add, 0, u"A", 0, 1},  // before the selection: it moves along
                {Op::Add, 0, u"c", 2, 1},
                {Op::Add, 0, u"a", 1, 2},      // equal names keep their arrival order
                {Op::Insert, 0, u"zz", 0, 3},  // an insert at an index is not sorted
                {Op::GetText, 4, u"c", 1, 3},
            });
}

INSTANTIATE_TEST_SUITE_P(Controls, ItemListTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ComboBox" : "ListBox"; });

// Where the two differ.
TEST_F(ControlTest, combo_box_shows_its_selection_as_text) {
  HWND combo = Control(u"ComboBox", CBS_DROPDOWNLIST, 4);
  for (const char16_t* s : {u"A4", u"Letter", u"Legal"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(Text(combo), u"");
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(combo), u"Letter");
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);  // out of range clears the selection
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(Text(combo), u"");
  EXPECT_TRUE(SetWindowTextW(combo, u"legal"));  // a drop list takes text only as one of its items
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(combo), u"Legal");
  // A text that is no item is refused and the selection stays, unlike an index out of range, which
  // clears it.
  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"B5")), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);

  HWND list = Control(u"ListBox", LBS_NOTIFY, 5);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one"));
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 4, 0), LB_ERR);  // out of range keeps the selection
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ControlTest, user_selection_notifies_as_the_system_does) {
  HWND drop = Control(u"ComboBox", CBS_DROPDOWNLIST, 4);
  HWND simple = Control(u"ComboBox", CBS_SIMPLE, 5);
  HWND quiet = Control(u"ListBox", 0, 6);
  HWND notifying = Control(u"ListBox", LBS_NOTIFY, 7);
  for (HWND h : {drop, simple})
    for (const char16_t* s : {u"A4", u"Letter"})
      SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  for (HWND h : {quiet, notifying})
    for (const char16_t* s : {u"A4", u"Letter"})
      SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));

  // The parent reads the selection when the choice is reported.
  static LRESULT selAtEndOk;
  // The host gets a window procedure that asks for the combo's selection at the moment
  // CBN_SELENDOK arrives, then passes the message on to HostProc. The lambda captures nothing, as
  // a window procedure must be a plain function, so the value goes into a static.
  SetWindowLongPtrW(host_, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_COMMAND && HIWORD(w) == CBN_SELENDOK)
                        selAtEndOk = SendMessageW(reinterpret_cast<HWND>(l), CB_GETCURSEL, 0, 0);
                      return wm_test::HostProc(h, m, w, l);
                    }));
  // The first case starts with the focus here because this list, made without LBS_NOTIFY, says
  // nothing when it loses it.
  Plat_UserFocus(quiet);
  Notes().clear();
  // The cases depend on their order, since each starts with the focus where the last one left it:
  // choosing in the simple combo makes the drop list report CBN_KILLFOCUS first. The simple combo
  // has its list on show, so it sends no CBN_DROPDOWN or CBN_CLOSEUP. The lists hold two items, so
  // index 2 is refused, and a refused choice does not even move the focus.
  struct Case {
    HWND control;
    int index;
    BOOL done;
    std::vector<Note> notes;
  } cases[] = {
      {drop,
       1,
       TRUE,
       {{4, CBN_SETFOCUS},
        {4, CBN_DROPDOWN},
        {4, CBN_SELCHANGE},
        {4, CBN_SELENDOK},
        {4, CBN_CLOSEUP}}},
      {simple,
       0,
       TRUE,
       {{4, CBN_KILLFOCUS}, {5, CBN_SETFOCUS}, {5, CBN_SELCHANGE}, {5, CBN_SELENDOK}}},
      {quiet, 1, TRUE, {{5, CBN_KILLFOCUS}}},
      {notifying, 1, TRUE, {{7, LBN_SETFOCUS}, {7, LBN_SELCHANGE}}},
      {notifying, 2, FALSE, {}},
      {drop, -1, FALSE, {}},
  };
  for (const Case& c : cases) {
    Notes().clear();
    EXPECT_EQ(Plat_UserSelect(c.control, c.index), c.done)
        << GetDlgCtrlID(c.control) << " " << c.index;
    EXPECT_EQ(Notes(), c.notes) << GetDlgCtrlID(c.control) << " " << c.index;
  }
  EXPECT_EQ(selAtEndOk, 0);  // the last drop-list choice was the simple combo's item 0
  EXPECT_EQ(SendMessageW(drop, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(drop), u"Letter");
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(SendMessageW(drop, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ControlTest, combo_keys_and_mouse_notify_as_the_system_does) {
  HWND combo = Control(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 4);
  HWND other = Control(u"Button", BS_PUSHBUTTON, 6);
  for (const char16_t* s : {u"A4", u"A5", u"B5", u"Letter"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  const int F4 = 0x73;
  // A case starts from the selection, and the open or closed list, the last one left. Two Downs go
  // from none to 0 and 1; the extended Down opens the list and moves nothing. The Escape case
  // finds it still open, so it hears no CBN_DROPDOWN; Down and End move to 2 and 3, and 3 stays.
  // Up then gives 2, and Home gives 0.
  struct Case {
    const char* what;
    bool extended;
    std::vector<int> keys;
    int selection;
    std::vector<Note> notes;
  } cases[] = {
      {"Down changes a closed list's selection",
       false,
       {VK_DOWN, VK_DOWN},
       1,
       {{4, CBN_SELCHANGE}, {4, CBN_SELCHANGE}}},
      {"Down opens an extended one", true, {VK_DOWN}, 1, {{4, CBN_DROPDOWN}}},
      {"Escape abandons, keeping the move",
       true,
       {VK_DOWN, VK_END, VK_ESCAPE},
       3,
       {{4, CBN_SELCHANGE}, {4, CBN_SELCHANGE}, {4, CBN_SELENDCANCEL}, {4, CBN_CLOSEUP}}},
      {"F4 opens, Enter keeps",
       false,
       {F4, VK_UP, VK_RETURN},
       2,
       {{4, CBN_DROPDOWN}, {4, CBN_SELCHANGE}, {4, CBN_SELENDOK}, {4, CBN_CLOSEUP}}},
      {"Home in an open list, F4 closes",
       false,
       {F4, VK_HOME, F4},
       0,
       {{4, CBN_DROPDOWN}, {4, CBN_SELCHANGE}, {4, CBN_SELENDOK}, {4, CBN_CLOSEUP}}},
  };
  for (const Case& c : cases) {
    // With the extended interface on, Down opens a closed list instead of moving the selection.
    SendMessageW(combo, CB_SETEXTENDEDUI, c.extended, 0);
    Plat_UserFocus(combo);
    Notes().clear();
    for (int key : c.keys) EXPECT_TRUE(Plat_UserKey(combo, key)) << c.what;
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selection) << c.what;
    EXPECT_EQ(Notes(), c.notes) << c.what;
  }
  // The mouse opens the list; a click elsewhere abandons it.
  ASSERT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Starts on the last item, so that the pointer over the first row shows as a change from 3 to 0.
  SendMessageW(combo, CB_SETCURSEL, 3, 0);
  ASSERT_TRUE(Plat_UserClickAt(combo, 3, 3));
  HWND list = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  // The list opened on its selection; scrolled back to its first item.
  SendMessageW(combo, CB_SETTOPINDEX, 0, 0);
  Notes().clear();
  EXPECT_TRUE(Plat_UserMoveMouse(list, 5, 2));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "the selection follows the pointer";
  EXPECT_TRUE(Notes().empty()) << "without a notification";
  // The list closes before the focus goes, and the button still gets its click: the click that
  // closes the list is not swallowed.
  EXPECT_TRUE(Plat_UserClick(other));
  EXPECT_EQ(Notes(),
            (std::vector<Note>{
                {4, CBN_SELENDCANCEL}, {4, CBN_CLOSEUP}, {4, CBN_KILLFOCUS}, {6, BN_CLICKED}}));
  EXPECT_FALSE(IsWindow(list));
}

TEST_F(ControlTest, typing_into_an_editable_combo) {
  HWND combo = Control(u"ComboBox", CBS_DROPDOWN, 4, u"old");
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
  SendMessageW(combo, CB_LIMITTEXT, 3, 0);
  Notes().clear();
  // The first character replaces "old"; with a limit of 3, the y of B5xy is refused and sends
  // nothing. The three taken give one CBN_EDITUPDATE and CBN_EDITCHANGE pair each.
  EXPECT_EQ(Plat_UserType(combo, u"B5xy"), 3);
  EXPECT_EQ(Text(combo), u"B5x");
  EXPECT_EQ(Notes(), (std::vector<Note>{{4, CBN_SETFOCUS},
                                        {4, CBN_EDITUPDATE},
                                        {4, CBN_EDITCHANGE},
                                        {4, CBN_EDITUPDATE},
                                        {4, CBN_EDITCHANGE},
                                        {4, CBN_EDITUPDATE},
                                        {4, CBN_EDITCHANGE}}));
  HWND dropList = Control(u"ComboBox", CBS_DROPDOWNLIST, 5);
  EXPECT_EQ(Plat_UserType(dropList, u"x"), -1);
}

TEST_F(ControlTest, owner_drawn_list_without_strings_keeps_item_data) {
  // Owner drawn without LBS_HASSTRINGS, so the list stores the pointer it is given instead of
  // copying text. The sort style has no text to go by, and the items stay in the order added: 30,
  // 10, 20.
  HWND list = Control(u"ListBox", LBS_OWNERDRAWFIXED | LBS_SORT, 1);
  int items[3] = {30, 10, 20};
  for (int& item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 0, 0),
            reinterpret_cast<LPARAM>(&items[0]));  // no sorting by text
  // Without strings the search compares the stored value itself, here the address of the third
  // item.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(&items[2])),
            2);
  LPARAM out = 0;
  // LB_GETTEXT copies out the stored value and answers with its size, so the buffer must have room
  // for an LPARAM.
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&out)),
            static_cast<LRESULT>(sizeof(LPARAM)));
  EXPECT_EQ(out, reinterpret_cast<LPARAM>(&items[1]));
}

// A list box shows whole rows unless it is made with LBS_NOINTEGRALHEIGHT:
// its height shrinks to the rows it holds when it is made, resized or
// given another row height, and never below one row.
TEST_F(ControlTest, list_box_height_holds_whole_rows) {
  auto clientHeight = [](HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return static_cast<int>(r.bottom - r.top);
  };
  auto resize = [](HWND hwnd, int height) {
    SetWindowPos(hwnd, nullptr, 0, 0, 80, height, SWP_NOMOVE | SWP_NOZORDER);
  };
  HWND list = Control(u"ListBox", WS_BORDER, 1);
  HWND loose = Control(u"ListBox", WS_BORDER | LBS_NOINTEGRALHEIGHT, 2);
  // A fixed row height keeps the numbers below from depending on the font.
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 16);
  SendMessageW(loose, LB_SETITEMHEIGHT, 0, 16);
  struct Case {
    int height;  // the window height asked for
    int rows;    // the whole rows an integral list box keeps
  };
  // The border takes a pixel at top and bottom. 70 leaves 68, cut to four rows of 16; 66 leaves
  // exactly 64; 40 leaves 38, which holds two; 10 leaves 8, less than a row, and is raised to one.
  for (Case c : {Case{70, 4}, Case{66, 4}, Case{40, 2}, Case{10, 1}}) {
    resize(list, c.height);
    resize(loose, c.height);
    EXPECT_EQ(clientHeight(list), c.rows * 16) << c.height;
    RECT r;
    GetWindowRect(loose, &r);
    EXPECT_EQ(r.bottom - r.top, c.height) << c.height;
  }
  // The list first settles at six rows of 16, 96 inside. That holds three rows of 30, so the new
  // row height shrinks it again to 90.
  resize(list, 100);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 30);
  EXPECT_EQ(clientHeight(list), 90);
}

TEST_F(ControlTest, scroll_bar_keeps_its_position_in_range) {
  HWND bar = Control(u"ScrollBar", SBS_HORZ, 1);
  SendMessageW(bar, SBM_SETRANGE, 10, 20);
  // The new range starts above the bar's position, which is pulled up to 10. Setting 99 then
  // answers with the old 10 and stops at 20.
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 99, TRUE), 10);
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 20);
  int low = 0, high = 0;
  SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 20);
}

// The open list of a drop-down combo is a window of its own, found by its
// class among the top-level windows, below the combo, showing the items.
TEST_F(ControlTest, an_open_combo_list_is_a_top_level_window_below_the_combo) {
  // The 200 is the height of the field and its open list together, which leaves room for more than
  // the three items added.
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10,
                               20, 120, 200, host_, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  for (const char16_t* item : {u"A4", u"Letter", u"Legal"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"ComboLBox", nullptr), nullptr);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = FindWindowExW(nullptr, nullptr, u"ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  RECT field, drop, asked;
  GetWindowRect(combo, &field);
  GetWindowRect(list, &drop);
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&asked)));
  EXPECT_EQ((std::vector<LONG>{drop.left, drop.top, drop.right, drop.bottom}),
            (std::vector<LONG>{asked.left, asked.top, asked.right, asked.bottom}));
  EXPECT_EQ(drop.left, field.left);
  EXPECT_EQ(drop.top, field.bottom);
  EXPECT_EQ(drop.right, field.right);
  LRESULT item = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
  // The 2 is the border, one pixel above the rows and one below; the colour checks further down
  // skip the upper one with their 1.
  EXPECT_EQ(drop.bottom - drop.top, 3 * item + 2);  // room for more, three items
  // The selection shows highlighted in the list.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  wm_test::Picture p(list);
  ASSERT_TRUE(p.ok());
  // Halfway down the second row, which is item 1; the next check looks at the middle of the first
  // row, which must not be highlighted.
  EXPECT_EQ(p.At(100, 1 + (LONG)item + (LONG)item / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(p.At(100, 1 + (LONG)item / 2), GetSysColor(COLOR_WINDOW));
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(IsWindow(list));
  // The user's pick opens and closes it; the dialog going takes it along.
  Notes().clear();
  EXPECT_TRUE(Plat_UserSelect(combo, 2));
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"ComboLBox", nullptr), nullptr);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  list = FindWindowExW(nullptr, nullptr, u"ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  // The list is a top-level window, not a child of the host, so its going has to be checked by its
  // own handle.
  DestroyWindow(host_);
  EXPECT_FALSE(IsWindow(list));
}

// A list opens with its selected item in sight: at its top when it lay
// below the rows shown, as far as the items after it fill the list; a
// selection in sight leaves the list where it is.
TEST_F(ControlTest, an_open_combo_list_shows_its_selected_item) {
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10,
                               20, 120, 100, host_, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  // Thirty different names, more than the list can show at once. The letters run past Z into the
  // signs after it, which does not matter as the names are not read back.
  for (int i = 0; i < 30; ++i) {
    const std::u16string item = u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  RECT drop;
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
  // The number of rows depends on the row height, so it is worked out from the list's height
  // without the two border pixels.
  const int rows =
      static_cast<int>((drop.bottom - drop.top - 2) / SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  // The cases need a list of more than one row, and one short enough for item 20 to be out of
  // sight from the top.
  ASSERT_GT(rows, 1);
  ASSERT_LT(rows, 20);
  // With five rows, say, item 4 is in sight and the top stays 0; item 20 is below and goes to the
  // top; item 1 lies above a top of 20 and goes there too. Item 29 has nothing after it, so the
  // list stops at 25 with the last five showing.
  const struct {
    int top;  // the list's top item before it opens
    int selected;
    int opensAt;  // its top item open
  } cases[] = {{0, 0, 0}, {0, rows - 1, 0}, {0, 20, 20}, {20, 1, 1}, {0, 29, 30 - rows}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    SendMessageW(combo, CB_SETTOPINDEX, static_cast<WPARAM>(c.top), 0);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), c.opensAt);
    // Closed again, since the list finds its selection on opening and the next case must open it
    // afresh.
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  }
}

}  // namespace controls_test
