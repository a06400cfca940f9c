// The quality and copy-protect item controls on a real dialog: what each
// fill lists, what select shows for a stored value, what read stores when
// the user picks an item, and the copy-guard pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devinfo_sections.h"
#include "common/option_catalogue.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "tests/uiproc/framework/screen_picture.h"
#include "uiproc/framework/item_controls.h"

namespace framework_test {
namespace {

// Runs the functions that fill, select, read and draw item controls against a real dialog built in
// memory, with process-wide built-in lists and the settings fields behind oem() as the data. A
// typical test writes list rows, fills a combo from them, stores a value and asks Combo_Select to
// show it. It then imitates a user's pick and checks what Combo_Read puts back. The fill has to
// come first, because both selecting and reading work on the items it adds. Windows and lists are
// reset around each test that uses the dialog, and the drawing tests compare pixels painted on an
// off-screen bitmap.
constexpr int kCopyGuard = 3200;

INT_PTR CALLBACK QualityProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The pointer given at creation is the fixture's context; it is kept in the dialog's own user
    // slot so that it can be found from the window alone.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Only the owner-drawn combo needs painting; TRUE is returned for a draw message from another
    // control too.
    if (item->CtlID == kCopyGuard) Combo_DrawCopyGuardItem(dialog, item);
    return TRUE;
  }
  return FALSE;
}

// A row of a built-in list, written bytewise (rows of 146 bytes lie at odd
// addresses).
void SetListRow(LPCSTR list, int index, const char16_t* text, int registered, int second) {
  // A failed ASSERT here leaves only this helper, so the calling test would run on with its row
  // unwritten.
  const Cfg_BuiltinList* l = Cfg_FindBuiltinList(list);
  ASSERT_NE(l, nullptr);
  // The list's own RowSize is used as the stride, as the lists do not all share one row layout.
  BYTE* row = l->Rows + static_cast<size_t>(index) * l->RowSize;
  WCHAR field[48] = {};
  // At most 47 characters are taken, so element 47 stays zero and ends the text. The whole field
  // is then copied, which also wipes the tail of a longer earlier text.
  for (size_t i = 0; text[i] && i < 47; ++i) field[i] = text[i];
  std::memcpy(row + sizeof(Cfg_OptionRow), field, sizeof field);
  // A negative argument leaves the flag byte as the list already has it. Pass -1 for rows whose
  // flag does not matter or whose list has no such flag.
  if (registered >= 0) row[UI_ROW_REGISTERED_FLAG] = static_cast<BYTE>(registered);
  if (second >= 0) row[UI_ROW_SECOND_FLAG] = static_cast<BYTE>(second);
}

// Sets the mark that makes the copy-guard drawing take its second row of pictures. The list name
// must be a known one, since the result is used without a check. The flag goes in through memcpy
// because a row may start at an odd address.
void MarkListRow(LPCSTR list, int index) {
  const Cfg_BuiltinList* l = Cfg_FindBuiltinList(list);
  BYTE* row = l->Rows + static_cast<size_t>(index) * l->RowSize;
  const uint32_t marked = 1;
  std::memcpy(row + offsetof(Cfg_OptionRow, IconFlag), &marked, sizeof marked);
}

// Fixture that gives each test a fresh dialog holding the quality controls, the stamp and pattern
// combos and an owner-drawn copy-guard combo, plus helpers that look at them as a user would.
class ItemControlsTest : public FrameworkTest {
 protected:
  // The base fixture comes first and the dialog last: creating the dialog passes on context(), and
  // leftovers of an earlier test have to be gone before new windows are made.
  void SetUp() override {
    FrameworkTest::SetUp();
    Plat_ResetWindows();
    Cfg_ResetBuiltinLists();
    // CBS_DROPDOWNLIST allows a choice from the list but no typed text, so a combo's state is
    // fully described by its selected index.
    const DWORD drop = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    wm_test::DialogBuilder builder(false, WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Quality", 320, 200);
    // The numbers that open each item are the predefined window class atoms of dialog templates:
    // 0x0080 is a button, 0x0082 a static text and 0x0085 a combo box.
    builder.Font(8, u"MS Shell Dlg")
        .Item(0x0082, u"Resolution:", 1, WS_CHILD | WS_VISIBLE, 10, 8, 90, 8)
        .Item(0x0085, u"", UI_RESOLUTION_COMBO, drop, 10, 18, 120, 80)
        .Item(0x0080, u"Toner Save", UI_TONER_SAVE_CHECK, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
              10, 36, 120, 10)
        .Item(0x0082, u"Compression:", 2, WS_CHILD | WS_VISIBLE, 10, 52, 90, 8)
        .Item(0x0085, u"", UI_COMPRESSION_COMBO, drop, 10, 62, 120, 80)
        .Item(0x0082, u"Colour Pattern:", 3, WS_CHILD | WS_VISIBLE, 10, 80, 90, 8)
        .Item(0x0085, u"", UI_COLOR_PATTERN_COMBO, drop, 10, 90, 120, 80)
        .Item(0x0080, u"Print Black", UI_PRINT_BLACK_CHECK, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
              10, 108, 120, 10)
        .Item(0x0085, u"", UI_PRINT_BLACK_COMBO, drop, 10, 120, 120, 80)
        .Item(0x0082, u"Stamp String:", 4, WS_CHILD | WS_VISIBLE, 160, 8, 90, 8)
        .Item(0x0085, u"", UI_STAMP_STRING_COMBO, drop, 160, 18, 150, 120)
        .Item(0x0082, u"Background Pattern:", 5, WS_CHILD | WS_VISIBLE, 160, 36, 90, 8)
        .Item(0x0085, u"", UI_BACK_PATTERN_COMBO, drop, 160, 46, 150, 120)
        .Item(0x0082, u"Copy Guard:", 6, WS_CHILD | WS_VISIBLE, 160, 64, 90, 8)
        .Item(0x0085, u"", kCopyGuard, drop | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 160, 74, 150,
              120);
    // WM_INITDIALOG is handled inside this call, before dialog_ is assigned, so the procedure has
    // to work with its own window argument.
    dialog_ = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, QualityProc,
                                         reinterpret_cast<LPARAM>(context()));
    ASSERT_NE(dialog_, nullptr);
  }
  // Rows written by SetListRow live in lists outside the fixture, so they are reset here as well;
  // otherwise the next suite in the process could see them.
  void TearDown() override {
    Plat_ResetWindows();
    Cfg_ResetBuiltinLists();
    FrameworkTest::TearDown();
  }

  // Reads the texts back through combo messages, so a test compares what the control holds and not
  // the list it was filled from.
  std::vector<std::u16string> Items(int id) const {
    std::vector<std::u16string> items;
    HWND combo = GetDlgItem(dialog_, id);
    int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // CB_GETLBTEXT is given no buffer size, so this array must be longer than the longest item.
      // A text from SetListRow has at most 47 characters, or 48 with the leading star.
      WCHAR text[128] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  // Gives the zero-based index, or -1 (CB_ERR) when nothing is selected.
  int Selection(int id) const {
    return static_cast<int>(SendDlgItemMessageW(dialog_, id, CB_GETCURSEL, 0, 0));
  }
  // The user picks an item.
  void Pick(int id, int index) { ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog_, id), index)); }

  HWND dialog_ = nullptr;
};

// Value 1 stands in rows 0 and 2 with different resolutions. Picking the later row stores the
// value and then looks the row up by that value, which finds row 0.
TEST_F(ItemControlsTest, a_resolution_listed_twice_takes_its_first_rows_resolutions) {
  // Four rows are allocated for three entries. The configuration receives a pointer without a
  // count, so the untouched last row is what ends the list.
  auto* rows = static_cast<Cfg_ResolutionRow*>(Cfg_AllocBlock(4 * sizeof(Cfg_ResolutionRow)));
  struct Row {
    const char* keyword;
    int32_t value;
    const char16_t* text;
    uint16_t h, v, bits;
  } defs[] = {{"Res600", 1, u"600 dpi", 600, 600, 24},
              {"Res1200", 2, u"1200 dpi", 1200, 1200, 1},
              {"Res600Fast", 1, u"600 dpi (fast)", 300, 300, 24}};
  for (int i = 0; i < 3; ++i) {
    Cfg_SetRowHead(&rows[i].Head, sizeof(Cfg_ResolutionRow), defs[i].keyword, defs[i].value);
    // The copied length leaves out the terminator, so the end of each text relies on the block
    // being zeroed.
    std::char_traits<char16_t>::copy(rows[i].Text, defs[i].text,
                                     std::char_traits<char16_t>::length(defs[i].text));
    rows[i].Horizontal = defs[i].h;
    rows[i].Vertical = defs[i].v;
    rows[i].BitsPerPixel = defs[i].bits;
  }
  config().Resolution = rows;
  // The rows must already be in the configuration here, as the fill is given only the dialog and
  // the item.
  Combo_Fill(dialog_, UI_ITEM_RESOLUTION);
  EXPECT_EQ(Items(UI_RESOLUTION_COMBO),
            (std::vector<std::u16string>{u"600 dpi", u"1200 dpi", u"600 dpi (fast)"}));
  // Value 2 belongs to the second row, hence index 1.
  oem().byResolution = 2;
  Combo_Select(dialog_, context(), UI_ITEM_RESOLUTION);
  EXPECT_EQ(Selection(UI_RESOLUTION_COMBO), 1);
  // Item 2 carries value 1 and 300 dpi in its own row, yet 600, 600 and 24 are expected below
  // because row 0 is the first with value 1.
  Pick(UI_RESOLUTION_COMBO, 2);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_RESOLUTION), 1);
  EXPECT_EQ(oem().byResolution, 1);
  EXPECT_EQ(oem().nResoH, 600);
  EXPECT_EQ(oem().nResoV, 600);
  EXPECT_EQ(oem().nBitsPixel, 24);
  oem().byResolution = 7;  // no row: nothing selected, nothing read
  Combo_Select(dialog_, context(), UI_ITEM_RESOLUTION);
  EXPECT_EQ(Selection(UI_RESOLUTION_COMBO), -1);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_RESOLUTION), 0);
  EXPECT_EQ(oem().byResolution, 7);
}

// Three combos share one scheme: the field holds the value of a list row, not its index. A pointer
// to member lets the same steps run on each field.
TEST_F(ItemControlsTest, list_backed_settings_round_trip_through_their_combos) {
  struct Case {
    const char* what;
    int id;
    Ui_ItemControl item;
    BYTE OEMDEV::*field;
    // For print black the order is 2, 0, 1, so index and value differ. Stored value 0 must select
    // item 1, and picking item 0 must store 2. A mix-up of index and value shows up here.
    std::vector<int32_t> values;  // the list's values in order
  } cases[] = {
      {"compression", UI_COMPRESSION_COMBO, UI_ITEM_COMPRESSION, &OEMDEV::nCompressMode, {3, 4}},
      {"colour pattern",
       UI_COLOR_PATTERN_COMBO,
       UI_ITEM_COLOR_PATTERN,
       &OEMDEV::nColorPattern,
       {0, 1}},
      {"print black", UI_PRINT_BLACK_COMBO, UI_ITEM_PRINT_BLACK, &OEMDEV::nPrintBlack, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Combo_Fill(dialog_, c.item);
    ASSERT_EQ(SendDlgItemMessageW(dialog_, c.id, CB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(c.values.size()));
    // Tries every value in turn. The loop ends with the last item selected and its value stored,
    // so the pick of item 0 that follows has to change both.
    for (size_t i = 0; i < c.values.size(); ++i) {
      oem().*c.field = static_cast<BYTE>(c.values[i]);
      Combo_Select(dialog_, context(), c.item);
      EXPECT_EQ(Selection(c.id), static_cast<int>(i));
    }
    Pick(c.id, 0);
    EXPECT_EQ(Combo_Read(dialog_, context(), c.item), 1);
    EXPECT_EQ(oem().*c.field, c.values[0]);
    // Index -1 clears the selection. The 9 stored next occurs in none of the three lists, so a
    // write by the read could not go unnoticed.
    SendDlgItemMessageW(dialog_, c.id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    oem().*c.field = 9;
    EXPECT_EQ(Combo_Read(dialog_, context(), c.item), 0) << "nothing chosen: the old value stays";
    EXPECT_EQ(oem().*c.field, 9);
  }
  // The copy-guard combo: its id is the caller's, its items 32 pixels high.
  Combo_Fill(dialog_, UI_ITEM_COPY_GUARD, kCopyGuard);
  EXPECT_EQ(SendDlgItemMessageW(dialog_, kCopyGuard, CB_GETCOUNT, 0, 0), 4);
  // An index of 0 or more asks for the height of a list item; -1 would ask for the closed
  // selection field instead.
  EXPECT_EQ(SendDlgItemMessageW(dialog_, kCopyGuard, CB_GETITEMHEIGHT, 3, 0), 32);
  // Modes count from 1 and items from 0: mode 3 is item 2, and item 3 picked below is stored as 4.
  oem().nCSE_CopyProtectOp = 3;
  Combo_Select(dialog_, context(), UI_ITEM_COPY_GUARD, kCopyGuard);
  EXPECT_EQ(Selection(kCopyGuard), 2);
  Pick(kCopyGuard, 3);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_COPY_GUARD, kCopyGuard), 1);
  EXPECT_EQ(oem().nCSE_CopyProtectOp, 4);
  // With no such control the answer is 1, while an existing combo without a selection gives 0. A
  // result of 1 is therefore no proof that something was stored.
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_COPY_GUARD, 4321), 1) << "no control";
}

// The two flags start opposite to each other, so one click on each covers both directions: 1
// becomes 0 and 0 becomes 1.
TEST_F(ItemControlsTest, check_boxes_show_and_store_their_flags) {
  oem().bTonerSave = 1;
  oem().bPrintBlack = 0;
  // Selecting must come before the clicks. The boxes toggle by themselves, so a click gives the
  // opposite of whatever this step has shown.
  Combo_Select(dialog_, context(), UI_ITEM_TONER_SAVE);
  Combo_Select(dialog_, context(), UI_ITEM_PRINT_BLACK_CHECK);
  EXPECT_EQ(SendDlgItemMessageW(dialog_, UI_TONER_SAVE_CHECK, BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog_, UI_TONER_SAVE_CHECK)));
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog_, UI_PRINT_BLACK_CHECK)));
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_TONER_SAVE), 1);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_PRINT_BLACK_CHECK), 1);
  EXPECT_EQ(oem().bTonerSave, 0);
  EXPECT_EQ(oem().bPrintBlack, 1);
}

TEST_F(ItemControlsTest, registered_stamps_are_marked_and_empty_ones_left_out) {
  // Rows 0 to 7 are the fixed strings, 8 to 15 those kept on the machine.
  SetListRow(UI_STAMP_STRING_LIST, 0, u"Invalid Copy", -1, -1);
  // The text is longer than the row's field, so SetListRow keeps its first 47 characters, ending
  // in "the li".
  SetListRow(UI_STAMP_STRING_LIST, 1, u"A fixed string whose text is longer than the list shows",
             -1, -1);
  SetListRow(UI_STAMP_STRING_LIST, 8, u"Confidential A", 1, 1);
  // Registered but without text: this row gets no item, so from here on an item's index is one
  // less than its row's.
  SetListRow(UI_STAMP_STRING_LIST, 9, u"", 1, 1);
  SetListRow(UI_STAMP_STRING_LIST, 10, u"Plain", 1, 0);
  Combo_Fill(dialog_, UI_ITEM_STAMP_STRING);
  std::vector<std::u16string> items = Items(UI_STAMP_STRING_COMBO);
  // Sixteen rows less the empty one leave fifteen items.
  ASSERT_EQ(items.size(), 15u) << "the registered row without text is left out";
  EXPECT_EQ(items[0], u"Invalid Copy");
  EXPECT_EQ(items[1], u"A fixed string whose text is longer than the li");
  // The second flag puts the star in front. Row 10 has that flag at 0 and appears as plain text,
  // moved up to item 9.
  EXPECT_EQ(items[8], u"*Confidential A");
  EXPECT_EQ(items[9], u"Plain");
  // Selecting: the registered row of nRecordStamp, else the fixed row.
  oem().nStampType = 1;
  // Registered stamp 3 is row 8 + 3 - 1 = 10. As row 9 was left out, that row is item 9, so the
  // selection must go by the row behind an item and not by arithmetic on indices.
  oem().nRecordStamp = 3;
  Combo_Select(dialog_, context(), UI_ITEM_STAMP_STRING);
  EXPECT_EQ(Selection(UI_STAMP_STRING_COMBO), 9);
  oem().nStampType = 0;
  oem().nFixedStamp = 1;
  Combo_Select(dialog_, context(), UI_ITEM_STAMP_STRING);
  EXPECT_EQ(Selection(UI_STAMP_STRING_COMBO), 0);
  // Item 8 is the first registered row, which gives type 1 and number 1. The fixed number keeps
  // its old value, as a read writes only the number of the kind picked.
  Pick(UI_STAMP_STRING_COMBO, 8);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_STAMP_STRING), 1);
  EXPECT_EQ(oem().nStampType, 1);
  EXPECT_EQ(oem().nRecordStamp, 1);
  EXPECT_EQ(oem().nFixedStamp, 1);
  // Item 4 is a fixed row, and numbers count from 1, so type 0 and fixed number 5 are stored.
  Pick(UI_STAMP_STRING_COMBO, 4);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_STAMP_STRING), 1);
  EXPECT_EQ(oem().nStampType, 0);
  EXPECT_EQ(oem().nFixedStamp, 5);
}

// A registered flag of 0 does not remove a pattern from the list. It keeps the row from being
// selected for a stored value and from being stored when picked.
TEST_F(ItemControlsTest, an_unregistered_back_pattern_is_not_stored) {
  SetListRow(UI_BACK_PATTERN_LIST, 0, u"Pattern 1", -1, -1);
  SetListRow(UI_BACK_PATTERN_LIST, 1, u"Pattern 2", 0, -1);  // not registered
  SetListRow(UI_BACK_PATTERN_LIST, 2, u"Pattern 3", -1, -1);
  Combo_Fill(dialog_, UI_ITEM_BACK_PATTERN);
  // The unregistered row is counted too, so item indices here match row indices.
  EXPECT_EQ(Items(UI_BACK_PATTERN_COMBO).size(), 8u);
  oem().nBackPattern = 3;
  Combo_Select(dialog_, context(), UI_ITEM_BACK_PATTERN);
  EXPECT_EQ(Selection(UI_BACK_PATTERN_COMBO), 2);
  oem().nBackPattern = 2;  // only an unregistered row has it
  Combo_Select(dialog_, context(), UI_ITEM_BACK_PATTERN);
  EXPECT_EQ(Selection(UI_BACK_PATTERN_COMBO), -1);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_BACK_PATTERN), 0);
  // Item 1 is the unregistered row. The read still returns 1, because an item is chosen, but the 6
  // stored beforehand must survive.
  Pick(UI_BACK_PATTERN_COMBO, 1);
  oem().nBackPattern = 6;
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_BACK_PATTERN), 1);
  EXPECT_EQ(oem().nBackPattern, 6);
  Pick(UI_BACK_PATTERN_COMBO, 2);
  EXPECT_EQ(Combo_Read(dialog_, context(), UI_ITEM_BACK_PATTERN), 1);
  EXPECT_EQ(oem().nBackPattern, 3);
}

// An owner-drawn item painted on a white 32-bit canvas; its pixels.
std::vector<uint32_t> PaintItem(void (*paint)(const DRAWITEMSTRUCT*, const void*),
                                const void* arg) {
  // The height equals the 32 pixels of a copy-guard list item. The paint argument is a plain
  // function pointer, so the lambdas passed in cannot capture and get their data through arg.
  const int width = 200, height = 32;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so the pixels come out in reading order from the
  // top left.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  uint32_t* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::memset(bits, 0xFF, static_cast<size_t>(width) * height * 4);
  // Fields not set below stay zero, so the item is drawn without selection or focus state.
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_COMBOBOX;
  item.itemAction = ODA_DRAWENTIRE;
  item.hDC = dc;
  item.rcItem = RECT{0, 0, width, height};
  paint(&item, arg);
  // The pixel memory belongs to the bitmap, so it is copied out before the bitmap goes.
  std::vector<uint32_t> pixels(bits, bits + width * height);
  // A bitmap cannot be deleted properly while selected into a device context, hence the old object
  // goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

TEST_F(ItemControlsTest, a_marked_copy_protect_mode_draws_the_forbidden_cell) {
  HMODULE ui = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(ui, nullptr);  // it holds the image library the pictures come from
  SetListRow(UI_COPY_GUARD_LIST, 2, u"Copy Protect", -1, -1);
  // Row 2 holds mode 3, whose plain picture is cell 2. The mark adds four, which gives cell 6.
  MarkListRow(UI_COPY_GUARD_LIST, 2);
  const BYTE* row = Cfg_FindBuiltinList(UI_COPY_GUARD_LIST)->Rows + 2 * sizeof(Cfg_TextRow);
  auto drawn = PaintItem(
      [](const DRAWITEMSTRUCT* item, const void* data) {
        // The structure arrives as const and without item data, so a copy carries the row's
        // address, which is where the drawing looks for mode and mark.
        DRAWITEMSTRUCT copy = *item;
        copy.itemData = reinterpret_cast<ULONG_PTR>(data);
        Combo_DrawCopyGuardItem(nullptr, &copy);
      },
      row);
  // Paints the expected picture straight from a given cell of the strip. The cell number travels
  // inside the pointer argument and is never dereferenced.
  auto cell = [](intptr_t strip) {
    return PaintItem(
        [](const DRAWITEMSTRUCT* item, const void* s) {
          Ui_FillItemBackground(item, 0);
          Ui_DrawBitmapItem32(item, UI_COPY_GUARD_IMAGE, UI_COPY_GUARD_MASK,
                              static_cast<int>(reinterpret_cast<intptr_t>(s)), u"Copy Protect");
        },
        reinterpret_cast<const void*>(strip));
  };
  EXPECT_TRUE(drawn == cell(6));
  // This also rules out a match of two blank canvases, since then cell 2 would be equal as well.
  EXPECT_FALSE(drawn == cell(2)) << "the unmarked picture differs";
  FreeLibrary(ui);
}

// The dialog filled as a page fills it, the copy-guard list open.
TEST_F(ItemControlsTest, picture_of_the_filled_controls) {
  HMODULE ui = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(ui, nullptr);
  // Again one row more than is written, to end the list.
  auto* rows = static_cast<Cfg_ResolutionRow*>(Cfg_AllocBlock(3 * sizeof(Cfg_ResolutionRow)));
  Cfg_SetRowHead(&rows[0].Head, sizeof(Cfg_ResolutionRow), "Res600", 1);
  std::char_traits<char16_t>::copy(rows[0].Text, u"600 dpi", 7);
  Cfg_SetRowHead(&rows[1].Head, sizeof(Cfg_ResolutionRow), "Res1200", 2);
  std::char_traits<char16_t>::copy(rows[1].Text, u"1200 dpi", 8);
  config().Resolution = rows;
  SetListRow(UI_COMPRESSION_LIST, 0, u"Delta Row", -1, -1);
  SetListRow(UI_COMPRESSION_LIST, 1, u"JPEG", -1, -1);
  SetListRow(UI_COLOR_PATTERN_LIST, 0, u"Fine", -1, -1);
  SetListRow(UI_COLOR_PATTERN_LIST, 1, u"Coarse", -1, -1);
  SetListRow(UI_PRINT_BLACK_LIST, 0, u"Text", -1, -1);
  SetListRow(UI_STAMP_STRING_LIST, 0, u"Invalid Copy", -1, -1);
  SetListRow(UI_STAMP_STRING_LIST, 8, u"Confidential A", 1, 1);
  SetListRow(UI_BACK_PATTERN_LIST, 0, u"Pattern 1", -1, -1);
  const char16_t* modes[] = {u"Copy Guard", u"Password Copy", u"Copy Protect", u"Repeatable Stamp"};
  for (int i = 0; i < 4; ++i) SetListRow(UI_COPY_GUARD_LIST, i, modes[i], -1, -1);
  MarkListRow(UI_COPY_GUARD_LIST, 2);
  for (Ui_ItemControl item : {UI_ITEM_COMPRESSION, UI_ITEM_COLOR_PATTERN, UI_ITEM_PRINT_BLACK,
                              UI_ITEM_STAMP_STRING, UI_ITEM_BACK_PATTERN})
    Combo_Fill(dialog_, item);
  // The copy-guard combo has no fixed id, so it is filled and selected outside the loops with its
  // id given.
  Combo_Fill(dialog_, UI_ITEM_COPY_GUARD, kCopyGuard);
  Combo_Fill(dialog_, UI_ITEM_RESOLUTION);
  oem().byResolution = 2;
  oem().nCompressMode = 4;
  oem().nStampType = 1;
  oem().nRecordStamp = 1;
  oem().nBackPattern = 1;
  oem().nCSE_CopyProtectOp = 3;
  oem().bTonerSave = 1;
  for (Ui_ItemControl item :
       {UI_ITEM_RESOLUTION, UI_ITEM_COMPRESSION, UI_ITEM_COLOR_PATTERN, UI_ITEM_PRINT_BLACK,
        UI_ITEM_STAMP_STRING, UI_ITEM_BACK_PATTERN, UI_ITEM_TONER_SAVE})
    Combo_Select(dialog_, context(), item);
  Combo_Select(dialog_, context(), UI_ITEM_COPY_GUARD, kCopyGuard);
  // Registered stamp 1 is row 8, and the eight fixed rows before it all have items, so index and
  // row agree.
  EXPECT_EQ(Selection(UI_STAMP_STRING_COMBO), 8);
  // Virtual key 0x73 is F4, which drops the list of a combo box.
  ASSERT_TRUE(Plat_UserKey(GetDlgItem(dialog_, kCopyGuard), 0x73));
  // The dropped list is a window of its own, not part of the dialog's area, so it is found by its
  // class and passed to the picture separately.
  HWND list = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(KeepScreenPicture({dialog_, list}, "item-controls"));
  // Escape closes the list before the library with the pictures is released.
  ASSERT_TRUE(Plat_UserKey(GetDlgItem(dialog_, kCopyGuard), VK_ESCAPE));
  FreeLibrary(ui);
}

// The cell is the mode less 1, plus 4 when marked: mode 4 with the mark gives 3 + 4 = 7. Modes 0
// and 9 fall back to cell 0, and for 0 the mark changes nothing.
TEST(CopyGuardCellTest, modes_take_their_cell_and_the_mark_the_second_row_of_four) {
  struct Case {
    int32_t value;
    BOOL marked;
    int cell;
  } cases[] = {{1, FALSE, 0}, {3, FALSE, 2}, {3, TRUE, 6},
               {4, TRUE, 7},  {0, TRUE, 0},  {9, FALSE, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Combo_CopyGuardCell(c.value, c.marked), c.cell) << c.value << " " << c.marked;
}

TEST_F(ItemControlsTest, stored_passwords_come_back_as_wide_text) {
  // The stored form of the default configuration is the text itself.
  const BYTE stored[8] = {'P', 'a', 's', 's', 0xE9, 0, 0, 0};
  WCHAR wide[8];
  // Filling with 0xFF makes sure that a zero found later was written by the call and was not there
  // by chance.
  std::memset(wide, 0xFF, sizeof wide);
  // Five bytes are in use in a field of eight. Each byte becomes one wide character, so 0xE9 turns
  // into U+00E9.
  UiKit_DecryptPasswordToWide(nullptr, stored, 5, 8, wide);
  EXPECT_EQ(std::u16string(wide), u"Pass\u00e9");
  EXPECT_EQ(wide[7], 0);
  // A stored length beyond the field stays inside it.
  const BYTE full[4] = {'a', 'b', 'c', 'd'};
  WCHAR four[4];
  // The length of 100 is cut to the field of 4, and the last place goes to the terminator, so only
  // three of the four characters remain.
  UiKit_DecryptPasswordToWide(nullptr, full, 100, 4, four);
  EXPECT_EQ(std::u16string(four, 3), u"abc");
  EXPECT_EQ(four[3], 0);
}

}  // namespace
}  // namespace framework_test
