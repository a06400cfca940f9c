// The middle-server login dialog as a print job opens it (the export the
// user-interface core binds) and as a document page opens it: the template
// built from the stored form, the layout in columns, the filling from the
// stored answers, the checks of OK, what is stored and what Cancel puts
// back, and the forms that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/auth/middle_server.h"
#include "common/devmode_reset.h"
#include "platform/memory_control.h"
#include "platform/win_user_control.h"
#include "tests/common/auth/auth_fixture.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/middle_server_dialog.h"
#include "uiproc/devcomm/middle_server_template.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/startup/startup_loader.h"

namespace auth_test {
namespace middle_server_dialog_test {

// Drives the real middle-server dialog from inside its own message loop. A test describes a form
// with Item rows, MakeForm turns them into a MiddleServerForm, and Store writes it with its
// default answers for the test printer. RunAtPrint then opens the dialog, and the idle handler
// Idle calls the test's function once with the open window, where it reads controls, types and
// clicks. What happened is judged afterwards from the dialog's result, settings_, the recorded
// message boxes and the stored answers. Store has to come before the dialog is opened, except
// where the test is about a missing form.
struct Item {
  // As the tests use them: 1 text, 2 number, 3 yes/no, 4 date and time, 5 notice, 6 list, 9 user
  // name, 10 password.
  int type;
  const char* label;
  int mode = 1;     // input mode: 3 required, 4 disabled, 2 hidden
  int variant = 1;  // entry style of types 1 and 2, format of type 4
};

template <size_t N>
void Put(CHAR (&field)[N], const char* text) {
  // Writes at most N - 1 bytes and leaves the last one alone, so the terminator of a cut text
  // comes from the field having been zeroed before.
  std::strncpy(field, text, N - 1);
}

std::unique_ptr<MiddleServerForm> MakeForm(const std::vector<Item>& items) {
  auto form = std::make_unique<MiddleServerForm>();
  Put(form->szFormId, "form-7");
  Put(form->szSettingId, "setting-7");
  // The count is taken as given, while the loop below stops at MS_FORM_MAX_ITEMS.
  form->nCount = static_cast<WORD>(items.size());
  for (size_t i = 0; i < items.size() && i < MS_FORM_MAX_ITEMS; ++i) {
    MiddleServerFormItem& item = form->Items[i];
    const Item& wanted = items[i];
    item.nType = static_cast<BYTE>(wanted.type);
    Put(item.szLabel, wanted.label);
    std::snprintf(item.szKey, sizeof item.szKey, "k%zu", i);
    item.nVisibility = 1;
    item.nInputMode = static_cast<BYTE>(wanted.mode);
    // The variant goes to the text style, the number style and the date format alike, so one
    // column of the Item table serves whichever type the row has.
    item.Text.nEntryStyle = static_cast<BYTE>(wanted.variant);
    item.Number.nEntryStyle = static_cast<BYTE>(wanted.variant);
    item.nDateFormat = static_cast<BYTE>(wanted.variant);
    // Tests that give a date default values set this to 0 first. Text, password and list defaults
    // are put in with it left at 1.
    item.bNoDefault = 1;
    // Choice and list parts are filled for each item whatever its type, so a test can change a
    // type or a count afterwards and still have a filled item.
    Put(item.Choice.szFirst, "Yes");
    Put(item.Choice.szSecond, "No");
    item.List.nCount = 2;
    Put(item.List.Entries[0].szKey, "A");
    Put(item.List.Entries[0].szText, "Alpha");
    Put(item.List.Entries[1].szKey, "B");
    Put(item.List.Entries[1].szText, "Beta");
  }
  return form;
}

// What a dialog showed, read while it was open.
struct Control {
  int id;
  std::u16string cls;
  bool visible;
  bool enabled;
  RECT rect;  // in the dialog's client area
};

// Sets up what the dialog needs from its surroundings: the template module, message texts, the
// loaded model and default settings. The members are handed to the dialog by address, so a test
// sees the dialog's changes in settings_ and can steer it through options_ and config_.
class MiddleServerDialogTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(templates_, nullptr);
    // The library's start-up load of the shipped model: message texts,
    // display strings, switches and the secret encoding.
    Ui_AllocMessagePool();
    Kpd_LoadUiConfig(templates_);
    Ui_SetDialogLibInstance(templates_);
    // The cast gives write access to the loaded model itself, not a copy. That is how a test can
    // set AuthenticationVerify to 0 and have the next dialog hide its verify button.
    config_ = const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
    ASSERT_NE(config_, nullptr);
    config_->AuthenticationVerify = 1;
    DMode_CopyDefaultOemDev(&settings_);
    // Start as a user who is not public; the public-user check box turns this into 0, so both a
    // change and its undoing can be seen.
    settings_.byUserKind = 1;
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it goes first, before anything it could
    // reach is released.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_ClearMessageBoxes();
    Ui_SetDialogLibInstance(nullptr);
    Ui_FreeStartupLoad();
    Ui_FreeMessagePool();
    // The module is freed after the startup load that was read through it, and before the base
    // fixture is taken down.
    if (templates_) FreeLibrary(templates_);
    AuthTest::TearDown();
  }

  // Stores the form as the device query chain does, with its default
  // answers as "InterimUI" and "InterimUITmp".
  void Store(const MiddleServerForm& form) {
    ASSERT_EQ(Auth_WriteControlInfo(printer(), 9, &form), 0);
    // The renewal value 9 comes back later: the test of OK expects it as nRenewal in the stored
    // answers, and the test from a document page passes it to the dialog.
    ASSERT_EQ(Auth_WriteRenewalFlag(printer(), nullptr, 9), 0);
    ASSERT_EQ(Auth_CacheMiddleServerForm(printer(), nullptr, &form), 1);
  }

  // Opens the dialog through the print-time export; act runs once inside
  // it, after which the dialog is cancelled if still open. The result.
  int RunAtPrint(std::function<void(HWND)> act) {
    act_ = std::move(act);
    // Reset for each run, so afterwards opened_ tells whether this call brought up a dialog at
    // all; the refused forms rely on that.
    opened_ = false;
    Plat_SetDialogIdleHandler(Idle, this);
    // The call returns after the dialog has closed. The test's function may therefore capture the
    // test's local variables by reference.
    const int result = Popup_MiddleServerAuthenticDlg(printer(), &settings_, &options_, nullptr);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    return result;
  }
  // The first call runs the test's function and returns TRUE. The next finds opened_ set and
  // returns FALSE, which lets a dialog still open be cancelled, so a test that presses nothing
  // ends with IDCANCEL.
  static BOOL Idle(HWND dialog, void* context) {
    auto* self = static_cast<MiddleServerDialogTest*>(context);
    if (self->opened_) return FALSE;
    // Set before act_ runs, so that an idle call arriving while act_ is at work does not start it
    // a second time.
    self->opened_ = true;
    if (self->act_) self->act_(dialog);
    return TRUE;
  }

  // Child windows are walked in sibling order, which follows the order of the template, so the ids
  // can be compared as a sequence and not just as a set.
  static std::vector<Control> Controls(HWND dialog) {
    std::vector<Control> found;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      WCHAR cls[64] = {};
      GetClassNameW(c, cls, 64);
      RECT r{};
      GetWindowRect(c, &r);
      POINT a{r.left, r.top}, b{r.right, r.bottom};
      ScreenToClient(dialog, &a);
      ScreenToClient(dialog, &b);
      // IsWindowVisible also answers FALSE when the parent is hidden, so this must run while the
      // dialog is on screen.
      found.push_back({GetDlgCtrlID(c), cls, IsWindowVisible(c) != FALSE,
                       IsWindowEnabled(c) != FALSE, RECT{a.x, a.y, b.x, b.y}});
    }
    return found;
  }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[300] = {};
    GetDlgItemTextW(dialog, id, text, 300);
    return text;
  }
  // An empty text means that no box was recorded, so tests comparing it with a pool text also
  // check that the pool text is not empty.
  static std::u16string LastBox() {
    PLAT_MESSAGEBOX box{};
    const int n = Plat_GetMessageBoxCount();
    if (n == 0 || !Plat_GetMessageBox(n - 1, &box)) return u"";
    return box.text;
  }
  static std::u16string Pool(int slot) {
    WCHAR text[300] = {};
    Ui_GetMessageText(slot, text, 299);
    return text;
  }
  InterimUIRecord ReadTmp() {
    InterimUIRecord record{};
    // A fatal assertion cannot be used in a function that returns a value; on failure the test
    // goes on with whatever the record holds.
    EXPECT_EQ(Auth_ReadInterimUITmp(printer(), nullptr, &record), 1);
    return record;
  }
  std::string Decode(const InterimUIAnswer& answer) {
    // Decoding is handed a writable buffer, so it works on a copy and the caller's record stays as
    // it was read.
    InterimUIAnswer copy = answer;
    CHAR text[512] = {};
    Auth_DecodeTextField(printer(), copy.Value.Text.byText, sizeof copy.Value.Text.byText,
                         copy.Value.Text.nTextLen, text, sizeof text);
    return text;
  }
  std::string DecodeShort(const InterimUIShortText& field) {
    InterimUIShortText copy = field;
    CHAR text[64] = {};
    Auth_DecodeTextField(printer(), copy.byText, sizeof copy.byText, copy.nTextLen, text,
                         sizeof text);
    return text;
  }

  HMODULE templates_ = nullptr;
  Cfg_DeviceConfig* config_ = nullptr;
  OEMDEV settings_{};
  DMode_DeviceOptionBlock options_{};
  std::function<void(HWND)> act_;
  bool opened_ = false;
};

// ---- the template ----

TEST_F(MiddleServerDialogTest, the_template_has_its_header_controls_in_order_and_fresh_ids) {
  auto form = MakeForm({{1, "Code"}, {3, "Colour"}, {4, "When"}, {6, "Project"}, {10, "Pass"}});
  for (int round = 0; round < 2; ++round) {  // the counters start again for each dialog
    Auth_ItemNode* list = nullptr;
    ASSERT_EQ(Auth_BuildItemList(form.get(), &list), 1);
    size_t size = 0;
    int reason = -1;
    BYTE* bytes = Auth_BuildMiddleServerTemplate(list, &size, &reason);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(reason, MS_FORM_OK);
    // Text has 2 controls (edit, label), yes/no 3 (group, two radios), date 16 (six labels, six
    // fields, three marks, group), list 2 and password 2, which makes 25.
    const int controls = 2 + 3 + 16 + 2 + 2;
    EXPECT_EQ(Auth_CountItemControls(list), controls);
    // Six controls are there for any form: check box, frame, verify button, line, OK and Cancel.
    // With 25 for the items that is 94 + 242 * 31 = 7596 bytes.
    EXPECT_EQ(size, 94u + 242u * (6 + controls));
    const auto* header = reinterpret_cast<const DLGTEMPLATE*>(bytes);
    EXPECT_EQ(header->style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(header->x, 22);
    EXPECT_EQ(header->y, 17);
    EXPECT_EQ(header->cx, 180);
    EXPECT_GE(header->cy, 23);
    EXPECT_EQ(header->cdit, 6 + controls);
    const auto* words = reinterpret_cast<const char16_t*>(bytes + sizeof(DLGTEMPLATE));
    EXPECT_EQ(words[0], 0);  // no menu
    EXPECT_EQ(words[1], 0);  // the default class
    // The title takes words 2 to 5 with its terminator. DS_SETFONT then puts the point size in
    // word 6 and the typeface from word 7 on.
    EXPECT_EQ(std::u16string(words + 2), u"???");
    EXPECT_EQ(words[6], 9);
    EXPECT_EQ(std::u16string(words + 7), u"MS Shell Dlg");
    // The ids the nodes were given, in item order.
    const Auth_ItemNode* n = list;
    // Input ids count from a base of their own for each type, while labels, marks and group boxes
    // share one counter from 1000. The date uses ten of those, 1002 to 1011, so the list's label
    // is 1012.
    EXPECT_EQ(n->nInputId, 1500);
    EXPECT_EQ(n->nLabelId, 1000);
    n = n->pNext;
    EXPECT_EQ(n->nInputId, 2500);
    EXPECT_EQ(n->nGroupId, 1001);
    n = n->pNext;
    EXPECT_EQ(n->nInputId, 3000);
    EXPECT_EQ(n->nLabelId, 1002);
    EXPECT_EQ(n->nGroupId, 1011);
    n = n->pNext;
    EXPECT_EQ(n->nInputId, 3500);
    EXPECT_EQ(n->nLabelId, 1012);
    n = n->pNext;
    EXPECT_EQ(n->nInputId, 5000);
    EXPECT_EQ(n->nLabelId, 1013);
    // The caller owns both results: the template is one byte array, the nodes go through
    // Auth_FreeItemList. The ids are read from the nodes, so the list is freed last.
    delete[] bytes;
    Auth_FreeItemList(list);
  }

  // The controls as the dialog made them, in the template's order.
  Store(*form);
  std::vector<Control> made;
  RunAtPrint([&](HWND dialog) { made = Controls(dialog); });
  std::vector<int> ids;
  for (const Control& c : made) ids.push_back(c.id);
  // A text, list or password has its input before its label, but a date has its six labels first
  // and its group box last.
  const std::vector<int> expected = {999,  2172,        // check box, frame
                                     1500, 1000,        // text: edit, label
                                     1001, 2500, 2501,  // yes/no: group, radios
                                     1002, 1003, 1004, 1005,    1006, 1007,  // date labels
                                     3000, 1008, 3001, 1009,    3002, 3003,
                                     1010, 3004, 3005, 1011,  // fields, marks, group
                                     3500, 1012,              // list, label
                                     5000, 1013,              // password, label
                                     2177, 1069, IDOK, IDCANCEL};
  EXPECT_EQ(ids, expected);
}

TEST_F(MiddleServerDialogTest, a_text_item_of_an_unknown_entry_style_makes_no_control) {
  auto form = MakeForm({{1, "First"}, {1, "Ghost", 1, 0}, {1, "Last"}});
  Store(*form);
  std::vector<Control> made;
  RunAtPrint([&](HWND dialog) { made = Controls(dialog); });
  std::vector<int> ids;
  for (const Control& c : made) ids.push_back(c.id);
  // The item with style 0 uses up no ids either: "Last" gets 1501 and 1001, the numbers the second
  // item would have had.
  EXPECT_EQ(ids, (std::vector<int>{999, 2172, 1500, 1000, 1501, 1001, 2177, 1069, 1, 2}));
  // The last item sits where the second would have stood.
  RECT first{}, last{};
  for (const Control& c : made) {
    if (c.id == 1000) first = c.rect;
    if (c.id == 1001) last = c.rect;
  }
  // One text row is 40 pixels high; a gap left for the item without controls would make this 80.
  EXPECT_EQ(last.top - first.top, 40);
}

TEST_F(MiddleServerDialogTest, the_labels_of_a_long_form_pass_over_the_fixed_ids) {
  // Seven date items take 70 label ids from 1000: the counter steps over
  // the separator line's 1069.
  std::vector<Item> items(7, Item{4, "When", 1, 4});
  items.push_back({1, "Code"});
  Store(*MakeForm(items));
  std::vector<Control> made;
  RunAtPrint([&](HWND dialog) { made = Controls(dialog); });
  std::vector<int> ids;
  for (const Control& c : made) ids.push_back(c.id);
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  // Sorting brings equal ids together, so a label that took a fixed id would show up as a
  // neighbouring pair.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "every id once";
  // The seventh date item's labels start after the line; its group box is
  // placed with it, the line below the items.
  RECT line{}, group{}, ok{};
  for (const Control& c : made) {
    // The class is compared as well as the id, so a group box that had been given 1069 could not
    // be mistaken for the line.
    if (c.id == MS_ID_LINE && c.cls == u"Static") line = c.rect;
    // Six dates use 1000 to 1059. Ten more from 1060 would end on 1069, so the seventh takes 1070
    // to 1079, and the last of the ten is its group box.
    if (c.id == 1079) group = c.rect;
    if (c.id == IDOK) ok = c.rect;
  }
  EXPECT_EQ(line.bottom - line.top, 1);
  EXPECT_LT(line.top, ok.top);
  EXPECT_EQ(group.bottom - group.top, 3 * 13 + 20 + 13);
}

// ---- the layout ----

TEST_F(MiddleServerDialogTest, a_form_without_items_shows_the_check_box_and_buttons_525_wide) {
  Store(*MakeForm({}));
  std::vector<Control> made;
  RECT window{};
  RunAtPrint([&](HWND dialog) {
    made = Controls(dialog);
    GetWindowRect(dialog, &window);
  });
  std::vector<int> shown;
  // The frame 2172 is in the template of each form but stays hidden here, so just the visible
  // controls are compared.
  for (const Control& c : made)
    if (c.visible) shown.push_back(c.id);
  EXPECT_EQ(shown, (std::vector<int>{999, 2177, 1069, 1, 2}));
  EXPECT_EQ(window.right - window.left, 525);
}

TEST_F(MiddleServerDialogTest, ten_yes_no_items_fill_a_column_of_600_pixels_and_go_on_in_a_second) {
  std::vector<Item> items(10, Item{3, "Choice"});
  Store(*MakeForm(items));
  std::vector<Control> made;
  RECT window{}, client{};
  RunAtPrint([&](HWND dialog) {
    made = Controls(dialog);
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
  });
  std::vector<RECT> groups;
  for (const Control& c : made)
    if (c.id >= 1000 && c.id < 1010) groups.push_back(c.rect);
  ASSERT_EQ(groups.size(), 10u);
  // Height of the caption and borders: the whole window less its client area.
  const int h0 = (window.bottom - window.top) - (client.bottom - client.top);
  // Items of the first column have their left edge at 18, so the count of leading groups with that
  // edge is the length of the column.
  size_t firstColumn = 0;
  while (firstColumn < groups.size() && groups[firstColumn].left == 18) ++firstColumn;
  ASSERT_GT(firstColumn, 0u);
  ASSERT_LT(firstColumn, 10u) << "a second column";
  for (size_t i = 0; i < firstColumn; ++i) {
    EXPECT_EQ(groups[i].top, 57 + 70 * static_cast<int>(i));
    // h0 stands on both sides and cancels out, leaving a lower edge of at most 624. With tops at
    // 57 + 70 * i the eighth item ends at 617 and a ninth would end at 687, so at most eight fit.
    EXPECT_LE(groups[i].top + 70 + h0, 600 + 24 + h0);
  }
  // The first item of the second column starts at the top, right of the first.
  EXPECT_EQ(groups[firstColumn].top, 57);
  // Columns are 20 pixels apart, measured from the right edge of the first column's group box.
  EXPECT_EQ(groups[firstColumn].left, groups[0].right + 20);
  // The window holds both columns and the buttons under the lower one.
  EXPECT_GE(window.right - window.left, groups[firstColumn].right);
}

TEST_F(MiddleServerDialogTest, a_time_only_date_shows_hour_and_minute_with_their_colon) {
  auto form = MakeForm({{4, "Time", 1, 3}});
  Store(*form);
  std::vector<Control> made;
  RunAtPrint([&](HWND dialog) { made = Controls(dialog); });
  std::vector<int> shown;
  for (const Control& c : made)
    if (c.visible && ((c.id >= 1000 && c.id < 1010) || (c.id >= 3000 && c.id < 3006)))
      shown.push_back(c.id);
  // Hour and Minute labels, the hour field, ":", the minute field, the group.
  EXPECT_EQ(shown, (std::vector<int>{1003, 1004, 3003, 1008, 3004, 1009}));
}

// ---- the time-zone list ----

TEST_F(MiddleServerDialogTest, the_time_zone_list_has_52_rows_and_selects_the_stored_zone) {
  // Row 0 is the empty choice with value -1, rows 1 to 24 run from -12:00 to -00:30 in half hours,
  // and rows 25 to 51 from +00:00 to +13:00.
  const Auth_TimeZoneRow* rows = Auth_GetTimeZoneRows();
  EXPECT_EQ(std::u16string(rows[0].Text), u"");
  EXPECT_EQ(rows[0].Value, -1);
  EXPECT_EQ(std::u16string(rows[1].Text), u"-12:00");
  EXPECT_EQ(rows[1].Value, -12 * 65536);
  EXPECT_EQ(std::u16string(rows[24].Text), u"-00:30");
  EXPECT_EQ(rows[24].Value, -30);
  EXPECT_EQ(std::u16string(rows[25].Text), u"+00:00");
  EXPECT_EQ(std::u16string(rows[51].Text), u"+13:00");
  EXPECT_EQ(rows[51].Value, 13 * 65536);
  // A value is hours * 65536 plus minutes, with the minutes taking the sign of the hours: "-11"
  // and "30" give -720896 - 30 = -720926. "-0" has to count as negative, or -00:30 could not be
  // told from +00:30.
  EXPECT_EQ(Auth_TimeZoneValue("-0", "30"), -30);
  EXPECT_EQ(Auth_TimeZoneValue("-11", "30"), -11 * 65536 - 30);
  EXPECT_EQ(Auth_TimeZoneValue("5", "30"), 5 * 65536 + 30);
  EXPECT_EQ(Auth_TimeZoneValue("", "0"), -1);

  // A default of hours "0" and minutes "-20" is kept as -00:30.
  auto form = MakeForm({{4, "When", 1, 4}});
  form->Items[0].bNoDefault = 0;
  Put(form->Items[0].Date.szMonth, "1");
  Put(form->Items[0].Date.szDay, "2");
  Put(form->Items[0].Date.szZoneHours, "0");
  Put(form->Items[0].Date.szZoneMinutes, "-20");
  Store(*form);
  int count = 0;
  std::u16string chosen;
  RunAtPrint([&](HWND dialog) {
    count = static_cast<int>(SendDlgItemMessageW(dialog, 3005, CB_GETCOUNT, 0, 0));
    chosen = Text(dialog, 3005);
    Plat_UserClick(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(count, 52);
  EXPECT_EQ(chosen, u"-00:30");
  const InterimUIRecord stored = ReadTmp();
  // The sign has moved from the minutes to the hours: "0" and "-20" went in, the list rounded them
  // to its -00:30 row, and "-0" with "30" is stored.
  EXPECT_EQ(DecodeShort(stored.Answers[0].Value.Date.Fields[4]), "-0");
  EXPECT_EQ(DecodeShort(stored.Answers[0].Value.Date.Fields[5]), "30");
}

// ---- the checks ----

TEST_F(MiddleServerDialogTest, a_required_empty_text_warns_with_its_label_and_keeps_the_dialog) {
  Store(*MakeForm({{1, "Employee number", 3}}));
  bool stillOpen = false;
  const int result = RunAtPrint([&](HWND dialog) {
    // The star marks a required item on screen; it is not part of the label, and the message below
    // names the item without it.
    EXPECT_EQ(Text(dialog, 1000), u"Employee number *");
    SetDlgItemTextW(dialog, 1500, u"");
    Plat_UserClick(GetDlgItem(dialog, IDOK));
    stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    // After the warning the focus is put on the control that failed.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1500);
  });
  EXPECT_TRUE(stillOpen);
  // OK was refused, so the result comes from the cancelling that follows the test's function.
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  ASSERT_FALSE(Pool(432).empty()) << "the shipped model has the message";
  EXPECT_EQ(LastBox(), Pool(432) + u"\n[Employee number]");
  PLAT_MESSAGEBOX box{};
  Plat_GetMessageBox(0, &box);
  EXPECT_EQ(std::u16string(box.caption), Pool(1));
  EXPECT_EQ(box.type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
}

TEST_F(MiddleServerDialogTest, entries_pass_or_fail_by_their_item_rules) {
  struct Case {
    const char* name;
    Item item;
    std::vector<std::pair<int, const char16_t*>> typed;  // control, text
    bool passes;
    std::function<void(MiddleServerFormItem&)> adjust;
  };
  // A minimum of 10 with a maximum of 5 switches the range check off, yet twelve digits are still
  // too many. Class 3 refuses the hyphen in "ab-1", class 2 accepts it along with the space and
  // "~". A default key "b" finds the entry "B", so case does not matter, while "none" finds no
  // entry and leaves the required list without a choice.
  const std::vector<Case> cases = {
      // A number whose minimum is not below its maximum has no range.
      {"no range",
       {2, "N"},
       {{2000, u"12345678901"}},
       true,
       [](MiddleServerFormItem& i) { i.Number.nMinimum = 10, i.Number.nMaximum = 5; }},
      {"twelve digits",
       {2, "N"},
       {{2000, u"123456789012"}},
       false,
       [](MiddleServerFormItem& i) { i.Number.nMinimum = 10, i.Number.nMaximum = 5; }},
      {"in range",
       {2, "N"},
       {{2000, u"-5"}},
       true,
       [](MiddleServerFormItem& i) { i.Number.nMinimum = -9, i.Number.nMaximum = 9; }},
      {"past range",
       {2, "N"},
       {{2000, u"10"}},
       false,
       [](MiddleServerFormItem& i) { i.Number.nMinimum = -9, i.Number.nMaximum = 9; }},
      {"not a number", {2, "N", 3}, {{2000, u"1a"}}, false, nullptr},
      {"letters and digits",
       {1, "T"},
       {{1500, u"ab-1"}},
       false,
       [](MiddleServerFormItem& i) { i.Text.nCharClass = 3; }},
      {"printable",
       {1, "T"},
       {{1500, u"ab-1 ~"}},
       true,
       [](MiddleServerFormItem& i) { i.Text.nCharClass = 2; }},
      {"too short",
       {10, "P"},
       {{5000, u"abc"}},
       false,
       [](MiddleServerFormItem& i) { i.Password.nMinLength = 4; }},
      {"long enough",
       {10, "P"},
       {{5000, u"abcd"}},
       true,
       [](MiddleServerFormItem& i) { i.Password.nMinLength = 4; }},
      {"month 13",
       {4, "D", 3, 2},
       {{3001, u"13"}},
       false,
       [](MiddleServerFormItem& i) {
         // Year and day get valid defaults, so in this required date the typed month 13 is the one
         // thing that can fail.
         i.bNoDefault = 0;
         i.Date.nYear = 2026;
         Put(i.Date.szMonth, "1");
         Put(i.Date.szDay, "1");
       }},
      {"month 12",
       {4, "D", 3, 2},
       {{3001, u"12"}},
       true,
       [](MiddleServerFormItem& i) {
         i.bNoDefault = 0;
         i.Date.nYear = 2026;
         Put(i.Date.szMonth, "1");
         Put(i.Date.szDay, "1");
       }},
      {"optional date left empty", {4, "D", 1, 2}, {{3001, u""}}, true, nullptr},
      {"required list without a choice",
       {6, "L", 3},
       {},
       false,
       [](MiddleServerFormItem& i) { Put(i.List.szDefaultKey, "none"); }},
      {"required list with its default",
       {6, "L", 3},
       {},
       true,
       [](MiddleServerFormItem& i) { Put(i.List.szDefaultKey, "b"); }},
      // Every field typed, the required zone left at "none".
      {"required zone",
       {4, "D", 3, 4},
       {{3000, u"2026"}, {3001, u"1"}, {3002, u"1"}, {3003, u"8"}, {3004, u"0"}},
       false,
       nullptr},
      {"optional zone",
       {4, "D", 1, 4},
       {{3000, u"2026"}, {3001, u"1"}, {3002, u"1"}, {3003, u"8"}, {3004, u"0"}},
       true,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = MakeForm({c.item});
    if (c.adjust) c.adjust(form->Items[0]);
    Store(*form);
    // Boxes pile up across dialogs, and the count below is meant for this case alone.
    Plat_ClearMessageBoxes();
    const int result = RunAtPrint([&](HWND dialog) {
      // The dialog has been filled from the stored answers by now, so typed texts replace defaults
      // and controls not named keep theirs.
      for (const auto& [id, text] : c.typed) SetDlgItemTextW(dialog, id, text);
      Plat_UserClick(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(result, c.passes ? IDOK : IDCANCEL);
    // A refused entry brings exactly one box, an accepted one none.
    EXPECT_EQ(Plat_GetMessageBoxCount(), c.passes ? 0 : 1);
  }
}

TEST_F(MiddleServerDialogTest, public_user_disables_every_item_skips_the_checks_and_stores_type_0) {
  Store(*MakeForm({{1, "Code", 3}, {3, "Colour"}, {6, "Project", 3}}));
  std::vector<Control> made;
  const int result = RunAtPrint([&](HWND dialog) {
    // The required text is emptied on purpose: without the public user, OK would stop here with a
    // warning.
    SetDlgItemTextW(dialog, 1500, u"");
    Plat_UserClick(GetDlgItem(dialog, MS_ID_PUBLIC_USER));
    // Read between the two clicks, because OK closes the dialog and its controls are gone
    // afterwards.
    made = Controls(dialog);
    Plat_UserClick(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(settings_.byUserKind, 0);
  for (const Control& c : made) {
    // The line, frame and verify button have ids inside the range of the item controls, so they
    // must be left out by hand.
    const bool fixed = c.id == MS_ID_LINE || c.id == MS_ID_FRAME || c.id == MS_ID_VERIFY;
    if (c.id >= 1000 && c.id < MS_ID_INPUTS_END && !fixed) {
      EXPECT_FALSE(c.enabled) << c.id;
    }
  }
  // The record still has an answer for each of the three items; it is byUserKind that marks the
  // job as the public user's.
  EXPECT_EQ(ReadTmp().nCount, 3);
}

// ---- storing and Cancel ----

TEST_F(MiddleServerDialogTest, ok_stores_every_answer_encoded_as_the_jobs_answers) {
  auto form = MakeForm({{1, "Code"},
                        {2, "Copies"},
                        {3, "Colour"},
                        {4, "When", 1, 1},
                        {6, "Project"},
                        {9, "User"},
                        {10, "Password"},
                        {5, "Notice"}});
  // Longer than the other answers here, to show that a note is stored uncut and decodes to the
  // same 250 characters.
  const std::string note(250, 'n');
  Put(form->Items[7].szNote, note.c_str());
  Store(*form);
  const int result = RunAtPrint([&](HWND dialog) {
    SetDlgItemTextW(dialog, 1500, u"C-77");
    SetDlgItemTextW(dialog, 2000, u"12");
    // 2501 is the second radio button, "No", which is stored as "0".
    Plat_UserClick(GetDlgItem(dialog, 2501));
    for (auto [id, text] :
         {std::pair{3000, u"2027"}, {3001, u"3"}, {3002, u"4"}, {3003, u"5"}, {3004, u"6"}})
      SetDlgItemTextW(dialog, id, text);
    Plat_UserSelect(GetDlgItem(dialog, 3500), 2);  // after the "not selected" entry
    SetDlgItemTextW(dialog, 4500, u"bob");
    SetDlgItemTextW(dialog, 5000, u"Se+cret-P4ss");
    Plat_UserClick(GetDlgItem(dialog, IDOK));
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(settings_.byUserKind, 1);
  const InterimUIRecord stored = ReadTmp();
  EXPECT_EQ(stored.nCount, 8);
  EXPECT_EQ(stored.nRenewal, 9u);
  EXPECT_STREQ(stored.szFormId, "form-7");
  EXPECT_STREQ(stored.szSettingId, "setting-7");
  EXPECT_EQ(Decode(stored.Answers[0]), "C-77");
  EXPECT_EQ(DecodeShort(stored.Answers[1].Value.Number), "12");
  EXPECT_EQ(DecodeShort(stored.Answers[2].Value.Number), "0");
  // Year and list key are not InterimUIShortText fields, so the short helper does not fit; they
  // are decoded from copies with their own sizes, 17 and 33 bytes.
  InterimUIAnswer date = stored.Answers[3];
  CHAR year[32] = {};
  Auth_DecodeTextField(printer(), date.Value.Date.byYear, 17, date.Value.Date.nYearLen, year, 32);
  EXPECT_STREQ(year, "2027");
  // The year is kept apart, so Fields holds month, day, hour, minute and the two zone parts; index
  // 3 is the minute typed into 3004.
  EXPECT_EQ(DecodeShort(stored.Answers[3].Value.Date.Fields[3]), "6");
  EXPECT_EQ(stored.Answers[3].Value.Date.nDateFormat, 1);
  InterimUIAnswer list = stored.Answers[4];
  CHAR key[40] = {};
  Auth_DecodeTextField(printer(), list.Value.List.byKey, 33, list.Value.List.nKeyLen, key, 40);
  // The key of the chosen entry is stored, not its displayed text "Beta".
  EXPECT_STREQ(key, "B");
  EXPECT_EQ(Decode(stored.Answers[5]), "bob");
  EXPECT_EQ(Decode(stored.Answers[6]), "Se+cret-P4ss");
  EXPECT_EQ(Decode(stored.Answers[7]), note) << "the whole note";
  // Nothing typed is kept in the clear.
  std::vector<Bytes> values;
  // Collects the registry values under the printer's key, so text kept in the clear anywhere below
  // it would be found.
  CollectValues(HKEY_CURRENT_USER, kPrinterKey, &values);
  EXPECT_FALSE(AppearsIn(values, "Se+cret-P4ss"));
  EXPECT_FALSE(AppearsIn(values, "C-77"));
}

TEST_F(MiddleServerDialogTest, a_masked_entry_starts_empty_at_print_time_but_not_in_the_sheet) {
  auto form = MakeForm({{1, "PIN", 1, 2}, {10, "Password"}});
  Put(form->Items[0].Text.szDefault, "4711");
  Put(form->Items[1].Password.szDefault, "pw");
  Store(*form);
  // Starting from "-" makes sure that an empty result was really read from the dialog and is not
  // just the initial value.
  std::u16string pin = u"-", password = u"-";
  RunAtPrint([&](HWND dialog) {
    pin = Text(dialog, 1500);
    password = Text(dialog, 5000);
    EXPECT_NE(GetWindowLongW(GetDlgItem(dialog, 1500), GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_NE(GetWindowLongW(GetDlgItem(dialog, 5000), GWL_STYLE) & ES_PASSWORD, 0);
  });
  EXPECT_EQ(pin, u"");
  EXPECT_EQ(password, u"");

  // From a document page the stored answers fill them.
  auto state = std::make_unique<Ui_PageState>();
  // The dialog takes its answers from the page state, so they must be read into it before the
  // dialog runs.
  ASSERT_EQ(Auth_ReadInterimUI(printer(), nullptr,
                               reinterpret_cast<InterimUIRecord*>(state->InterimAnswers)),
            1);
  // RunAtPrint is bypassed here, so the flag, the function and the handler have to be set by hand.
  opened_ = false;
  act_ = [&](HWND dialog) { pin = Text(dialog, 1500); };
  Plat_SetDialogIdleHandler(Idle, this);
  auto stored = MakeForm({});
  Auth_ReadControlInfo(printer(), stored.get());
  Auth_RunMiddleServerDlg(reinterpret_cast<const void*>(1), nullptr, printer(), 9, &settings_,
                          &options_, stored.get(), FALSE, state.get());
  EXPECT_EQ(pin, u"4711");
}

TEST_F(MiddleServerDialogTest, cancel_puts_the_settings_back_exactly) {
  Store(*MakeForm({{1, "Code"}}));
  settings_.nCopies = 3;
  // Taken after nCopies is set to 3, so the comparison shows that Cancel returns to the values at
  // opening and not to the model's defaults.
  const OEMDEV before = settings_;
  const int result = RunAtPrint([&](HWND dialog) {
    Plat_UserClick(GetDlgItem(dialog, MS_ID_PUBLIC_USER));
    settings_.byUserKind = 0;  // as a check of the dialog might have
    settings_.nCopies = 9;
    Plat_UserClick(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(result, IDCANCEL);
  // Compares the whole block, so a field that Cancel failed to restore would show even if the test
  // never names it.
  EXPECT_EQ(std::memcmp(&settings_, &before, sizeof(OEMDEV)), 0);
}

// ---- forms that cannot be shown ----

TEST_F(MiddleServerDialogTest, a_missing_form_warns_and_offers_only_the_public_user) {
  // Both start with the opposite of what is expected, so the test fails if its function is never
  // run.
  bool checked = false, enabled = true;
  const int result = RunAtPrint([&](HWND dialog) {
    checked = IsDlgButtonChecked(dialog, MS_ID_PUBLIC_USER) == BST_CHECKED;
    enabled = IsWindowEnabled(GetDlgItem(dialog, MS_ID_PUBLIC_USER)) != FALSE;
  });
  EXPECT_EQ(result, IDCANCEL);
  // Unlike a form past its limits, a missing form still brings up the dialog, after the warning.
  EXPECT_TRUE(opened_);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(enabled);
  ASSERT_GE(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box{};
  Plat_GetMessageBox(0, &box);
  EXPECT_FALSE(Pool(439).empty());
  EXPECT_EQ(std::u16string(box.text), Pool(439));
  EXPECT_EQ(settings_.byUserKind, 1) << "put back after Cancel";
}

TEST_F(MiddleServerDialogTest, forms_past_their_limits_are_refused_with_a_message_never_shown) {
  struct Case {
    const char* name;
    std::function<void(MiddleServerForm&)> spoil;
  };
  const Case cases[] = {
      {"eleven items", [](MiddleServerForm& f) { f.nCount = 11; }},
      {"a list of 21 entries", [](MiddleServerForm& f) { f.Items[1].List.nCount = 21; }},
      {"a table of 21 columns",
       [](MiddleServerForm& f) {
         f.Items[2].nType = MS_ITEM_TYPE_TABLE;
         f.Items[2].Table.nColumns = 21;
       }},
      {"an item of type 11", [](MiddleServerForm& f) { f.Items[0].nType = 11; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = MakeForm({{1, "A"}, {6, "B"}, {1, "C"}});
    // Fills the places up to the eleventh with copies of a valid item, so that with a count of 11
    // the count itself is the one thing wrong.
    for (int i = 3; i < 11; ++i) form->Items[i] = form->Items[0];
    c.spoil(*form);
    // Storing succeeds even for a spoiled form; the refusal comes when the dialog is to be opened.
    Store(*form);
    Plat_ClearMessageBoxes();
    const int result = RunAtPrint(nullptr);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(opened_) << "no dialog";
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(LastBox(), Pool(MS_MSG_FORM_REFUSED));
    EXPECT_FALSE(LastBox().empty());
  }
}

// ---- the small exports ----

TEST_F(MiddleServerDialogTest, the_export_answers_5_when_its_record_cannot_be_had) {
  // The form is stored before the allocation fault is switched on, so the failure falls on the
  // export and not on the preparation.
  Store(*MakeForm({{1, "Code"}}));
  Plat_SetGlobalAllocFault(0, 1);
  const int result = RunAtPrint(nullptr);
  // Switched off at once, since the fault would otherwise reach allocations made after this call.
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(result, MS_RESULT_NO_MEMORY);
  EXPECT_FALSE(opened_);
}

TEST_F(MiddleServerDialogTest, document_event_create_dc_always_answers_1) {
  EXPECT_EQ(Bidi_DocumentEvent_CreateDC(0, 0, 0), 1);
  EXPECT_EQ(Bidi_DocumentEvent_CreateDC(0xFFFFFFFF, 7, 0x80000000), 1);
}

TEST_F(MiddleServerDialogTest, verify_is_enabled_only_with_a_cache_that_holds_the_device_answers) {
  Store(*MakeForm({{1, "Code"}}));
  auto* cache = static_cast<XAPICom*>(XAPICom_Create());
  ASSERT_NE(cache, nullptr);
  // The device authenticates its users (DevUserAuthentication's place in
  // the model's device option list, and its value "DevUserAuthentic_Engin").
  options_.nDeviceOptionCount = 64;
  options_.nOptionValue[18] = 1;
  // Stops here if position 18 no longer stands for user authentication in the model, instead of
  // failing later at the button.
  ASSERT_EQ(Auth_GetAuthKind(&options_), 1);
  for (bool answered : {false, true}) {
    // Two flags are set together: the button is shown in both rounds but can be pressed only when
    // the cache holds the device information and the capability.
    cache->bDeviceInfo = cache->bCapability = answered ? 1 : 0;
    bool shown = false, enabled = true;
    opened_ = false;
    act_ = [&](HWND dialog) {
      shown = IsWindowVisible(GetDlgItem(dialog, MS_ID_VERIFY)) != FALSE;
      enabled = IsWindowEnabled(GetDlgItem(dialog, MS_ID_VERIFY)) != FALSE;
    };
    Plat_SetDialogIdleHandler(Idle, this);
    Popup_MiddleServerAuthenticDlg(printer(), &settings_, &options_, cache);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(enabled, answered);
  }
  // User authentication is still set in options_, so it is the model's switch that is tried here;
  // RunAtPrint passes no cache.
  config_->AuthenticationVerify = 0;
  bool shown = true;
  RunAtPrint(
      [&](HWND dialog) { shown = IsWindowVisible(GetDlgItem(dialog, MS_ID_VERIFY)) != FALSE; });
  EXPECT_FALSE(shown);
  // The test owns the cache, so it is deleted after the last dialog that was given it has closed.
  XAPICom_Delete(cache);
}

TEST_F(MiddleServerDialogTest, verify_shows_the_devices_answer_and_keeps_the_jobs_answers) {
  Store(*MakeForm({{1, "Code"}}));
  // Read before the dialog opens, as the reference for what verifying must leave untouched.
  const InterimUIRecord before = ReadTmp();
  auto* cache = static_cast<XAPICom*>(XAPICom_Create());
  ASSERT_NE(cache, nullptr);
  cache->bDeviceInfo = cache->bCapability = 1;
  options_.nDeviceOptionCount = 64;
  options_.nOptionValue[18] = 1;
  bool open = false;
  opened_ = false;
  act_ = [&](HWND dialog) {
    // Typed but never confirmed with OK: "V-1" may go to the device for the check, but must not
    // reach the job's answers.
    SetDlgItemTextW(dialog, 1500, u"V-1");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, MS_ID_VERIFY)));
    open = IsWindowVisible(dialog) != FALSE;
  };
  Plat_SetDialogIdleHandler(Idle, this);
  const int result = Popup_MiddleServerAuthenticDlg(printer(), &settings_, &options_, cache);
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  XAPICom_Delete(cache);
  EXPECT_TRUE(open) << "the dialog stays open";
  // Verifying does not close the dialog, so it ends by the cancelling after the test's function.
  EXPECT_EQ(result, IDCANCEL);
  // The device's answer in a box; the job's answers are as they were.
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box{};
  Plat_GetMessageBox(0, &box);
  EXPECT_EQ(std::u16string(box.caption), Pool(MS_MSG_VERIFY_CAPTION));
  EXPECT_FALSE(std::u16string(box.text).empty());
  EXPECT_EQ(box.type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
  const InterimUIRecord after = ReadTmp();
  // A comparison of bytes works because ReadTmp zeroes the record before each read.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace middle_server_dialog_test
}  // namespace auth_test
