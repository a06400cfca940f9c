// The dialog hook and the functions the Colour Setting dialogs share, on a
// test dialog of the headless window manager standing where a page of
// QUARTENU would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddproc/dialog_hook.h"
#include "ddproc/hook_dispatch.h"
#include "ddproc/module_entry.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/state_root.h"
#include "tools/sheet_session/sheet_session.h"

namespace {

// Open gives this id to the first combo box. The second one takes DDPROC_SIMULATION_COMBO, because
// DDProc_StoreSimulationProfile is handed just the dialog and has to find its combo box by a fixed
// id.
constexpr int kRgbCombo = 1003;

// What the host page saw of the messages the hook left to it.
UINT g_dialogId;
std::vector<UINT> g_hostSaw;

// A page procedure as QUARTENU writes them: the hook first, then its own.
INT_PTR CALLBACK HostPage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Stored before the hook runs, so that anything called with just the dialog handle, already
  // during WM_INITDIALOG, can reach the page context through DWLP_USER.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
  // Has to start at 0: for a dialog id outside its table DDProc_DlgProc leaves the flag as it
  // found it.
  int handled = 0;
  INT_PTR result = DDProc_DlgProc(g_dialogId, hwnd, message, wParam, lParam, &handled);
  if (handled) return result;
  // Reached when the hook did not claim the message, so a WM_INITDIALOG in this list means the
  // hook passed it on.
  g_hostSaw.push_back(message);
  return message == WM_INITDIALOG;
}

// Both lengths are doubled because memcpy counts bytes and a char16_t has two. The zeroed record
// supplies the terminators, so a name must be shorter than its field.
OemDev_ColorProfile Profile(const char16_t* download, const char16_t* name, LONG location) {
  OemDev_ColorProfile p = {};
  std::memcpy(p.szDownloadName, download, std::char_traits<char16_t>::length(download) * 2);
  std::memcpy(p.szProfileName, name, std::char_traits<char16_t>::length(name) * 2);
  p.dwSrcType = location;
  return p;
}

// The page state borrows the storage of residents_, so a test must not resize that vector after
// SetUp. Dialogs are made on demand with Open, which lets a test choose the dialog id and change
// the sheet first.
class DialogHook : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The shipped model: its Prof_Location list names location 1 "Printer".
    DDProc_LoadTablesFrom(quarten_test::DriverPath("QUARTEND.KPD").c_str(), nullptr);
    // A failure here ends SetUp and skips the test body, but TearDown still runs, which is why it
    // checks dialog_ for null.
    ASSERT_NE(DDProc_GetDeviceConfig(), nullptr);
    g_hostSaw.clear();
    // The three records cover the forms of a label: both names with a known location, no profile
    // name and hence no parentheses, and location 7, which has no name and leaves the label ending
    // in a space.
    residents_ = {Profile(u"DL1", u"Vivid", 1), Profile(u"DL2", u"", 1),
                  Profile(u"DL3", u"Press", 7)};
    // RGB sources and simulations share one array, so a test tells them apart by item data alone:
    // record 1 is 257 as an RGB source (256 + 1) and 129 as a simulation (128 + 1).
    state_.pRgbSourceProfiles = residents_.data();
    state_.nRgbSourceProfiles = static_cast<DWORD>(residents_.size());
    state_.pSimulationProfiles = residents_.data();
    state_.nSimulationProfiles = static_cast<DWORD>(residents_.size());
    // A plug-in host's layout unless a test says otherwise.
    sheet_->LayoutWord = 1;
  }
  void TearDown() override {
    // A test that destroys its dialog itself must set dialog_ back to null, or the window would be
    // destroyed twice.
    if (dialog_) DestroyWindow(dialog_);
    Plat_ResetWindows();
    DDProc_FreeTables();
    StateRootTest::TearDown();
  }

  // The test dialog with two combo boxes, its page context in DWL_USER.
  HWND Open(UINT dialogId) {
    // Must be set before the dialog is created, because WM_INITDIALOG reaches HostPage inside
    // CreateDialogIndirectParamW.
    g_dialogId = dialogId;
    wm_test::DialogBuilder builder(false, WS_POPUP | WS_CAPTION, u"Colour");
    // Neither combo box has CBS_SORT or an owner-draw style: items keep the order in which they
    // were added, and CB_GETLBTEXT returns their strings.
    builder.Item(0x0085, u"", kRgbCombo, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 5, 100, 60)
        .Item(0x0085, u"", DDPROC_SIMULATION_COMBO, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 25,
              100, 60);
    dialog_ = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, HostPage,
                                         reinterpret_cast<LPARAM>(&context_));
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. Callers that cannot
    // go on without a window check the result themselves.
    EXPECT_NE(dialog_, nullptr);
    return dialog_;
  }
  // Reads the combo box back as pairs of text and item data in list order, so that one comparison
  // covers contents, order and count.
  std::vector<std::pair<std::u16string, LRESULT>> Items(int combo) {
    std::vector<std::pair<std::u16string, LRESULT>> items;
    LRESULT n = SendDlgItemMessageW(dialog_, combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // CB_GETLBTEXT takes no buffer size, so the array must hold the longest label with its
      // terminator.
      WCHAR text[DDPROC_PATH_CHARS] = {};
      SendDlgItemMessageW(dialog_, combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
      items.push_back(
          {text, SendDlgItemMessageW(dialog_, combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)});
    }
    return items;
  }
  // Returns the index the combo box assigned, which the tests later pass to CB_SETCURSEL.
  LRESULT Add(int combo, const char16_t* text, LRESULT data) {
    LRESULT at =
        SendDlgItemMessageW(dialog_, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(dialog_, combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
    return at;
  }

  std::vector<OemDev_ColorProfile> residents_;
  quarten_test::SheetSession sheet_;
  // These references are bound while the fixture is constructed, in declaration order, so sheet_
  // must stay declared above them.
  Ui_PageState& state_ = sheet_.state();
  Ui_PageContext& context_ = *sheet_.context();
  OEMDEV& settings_ = sheet_.settings();
  HWND dialog_ = nullptr;
};

TEST_F(DialogHook, ids_outside_the_model_table_are_left_to_the_page) {
  // A value that is neither 0 nor 1 shows that the flag was left alone and not merely cleared.
  int handled = 5;
  EXPECT_EQ(DDProc_DlgProc(100, nullptr, WM_INITDIALOG, 0, 0, &handled), 0);
  EXPECT_EQ(handled, 5);
  // Most of these ids sit right beside accepted ones: 155 and 157 enclose 156, and 2504 and 2591
  // lie just outside 2505 and 2590.
  for (UINT id : {100u, 121u, 126u, 155u, 157u, 2504u, 2591u})
    EXPECT_EQ(DDProc_FindHookHandler(id), nullptr) << id;
  for (UINT id :
       {122u, 123u, 124u, 125u, 128u, 156u, 2505u, 2506u, 2507u, 2508u, 2529u, 2530u, 2589u, 2590u})
    EXPECT_NE(DDProc_FindHookHandler(id), nullptr) << id;

  // A page of another id gets every message; a colour page's own dialog
  // takes its WM_INITDIALOG.
  for (UINT id : {100u, 2505u}) {
    SCOPED_TRACE(id);
    g_hostSaw.clear();
    HWND dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    // The check for an empty list guards front(), since the hook may leave the page nothing at all
    // for 2505.
    const bool hostSawInit = !g_hostSaw.empty() && g_hostSaw.front() == WM_INITDIALOG;
    EXPECT_EQ(hostSawInit, id == 100u);
    DestroyWindow(dialog);
    dialog_ = nullptr;
  }
}

TEST_F(DialogHook, resident_profiles_follow_the_list_items_in_plugin_hosts_only) {
  // Id 100 has no hook handler, so the combo box holds just what the test adds and what the direct
  // call appends.
  Open(100);
  Add(kRgbCombo, u"sRGB", 1);
  Add(kRgbCombo, u"Adobe RGB", 128);
  DDProc_FillResidentProfiles(dialog_, kRgbCombo);
  using Items_ = std::vector<std::pair<std::u16string, LRESULT>>;
  // Resident items carry the RGB base plus their index, so the third record gets 256 + 2 = 258.
  // The items already present keep their place and data.
  EXPECT_EQ(Items(kRgbCombo), (Items_{{u"sRGB", 1},
                                      {u"Adobe RGB", 128},
                                      {u"DL1 (Vivid) Printer", 256},
                                      {u"DL2 Printer", 257},
                                      {u"DL3 (Press) ", 258}}));

  sheet_->LayoutWord = 0;
  // Emptied first, so that any item found afterwards must come from the second call.
  SendDlgItemMessageW(dialog_, kRgbCombo, CB_RESETCONTENT, 0, 0);
  DDProc_FillResidentProfiles(dialog_, kRgbCombo);
  EXPECT_TRUE(Items(kRgbCombo).empty());
}

TEST_F(DialogHook, rgb_source_list_by_session) {
  struct Case {
    const DDProc_ColorListRow* (*list)(const void*);
    const char* section;
  };
  const Case cases[] = {{DDProc_ImageRgbSourceList, "Img_RGBProf"},
                        {DDProc_TextRgbSourceList, "Text_RGBProf"},
                        {DDProc_GraphicsRgbSourceList, "Graph_RGBProf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // The layout word is read at each call: 0 selects the short list and 1 the long one. The
    // comparisons are of pointers, so each function must return the table itself and not an equal
    // copy.
    sheet_->LayoutWord = 0;
    EXPECT_EQ(c.list(&context_), DDProc_GetShortRgbSourceList(c.section));
    sheet_->LayoutWord = 1;
    EXPECT_EQ(c.list(&context_), DDProc_GetColorList(c.section));
    EXPECT_EQ(c.list(nullptr), DDProc_GetColorList(c.section)) << "no context: the long list";
    // Gives the checks above their meaning: if both lookups returned the same pointer, or both
    // null, they would pass whatever the layout.
    EXPECT_NE(DDProc_GetShortRgbSourceList(c.section), DDProc_GetColorList(c.section));
  }
}

TEST_F(DialogHook, simulation_store_takes_the_resident_record_or_the_built_in_name) {
  Open(100);
  const DDProc_ColorListRow* simulation = DDProc_GetColorList("SimulationProf");
  ASSERT_NE(simulation, nullptr);
  const DDProc_ColorListRow& swop = simulation[1];
  Add(DDPROC_SIMULATION_COMBO, u"SWOP", swop.Head.Value);
  // Simulation residents count from 128, so 130 selects residents_[2]. The 140 below would be
  // index 12, well past the three records held.
  const LRESULT resident = Add(DDPROC_SIMULATION_COMBO, u"DL3 (Press) ", 130);
  const LRESULT beyond = Add(DDPROC_SIMULATION_COMBO, u"gone", 140);

  SendDlgItemMessageW(dialog_, DDPROC_SIMULATION_COMBO, CB_SETCURSEL, static_cast<WPARAM>(resident),
                      0);
  DDProc_StoreSimulationProfile(dialog_);
  EXPECT_EQ(settings_.nSimProfileMode, 130);
  EXPECT_EQ(std::memcmp(&settings_.SimProfile, &residents_[2], sizeof settings_.SimProfile), 0);

  // Filled with junk so that the store has to write the whole record: any byte it skipped would
  // stay 0xAB and fail the comparison with the zeroed expected record.
  std::memset(&settings_.SimProfile, 0xAB, sizeof settings_.SimProfile);
  SendDlgItemMessageW(dialog_, DDPROC_SIMULATION_COMBO, CB_SETCURSEL, 0, 0);
  DDProc_StoreSimulationProfile(dialog_);
  EXPECT_EQ(settings_.nSimProfileMode, swop.Head.Value);
  OemDev_ColorProfile expected = {};
  // The limit of 41 includes the terminator, so at most 40 characters of the row's text are kept.
  // The other fields of the expected record stay zero.
  lstrcpynW(expected.szProfileName, swop.Text, 41);
  EXPECT_EQ(std::memcmp(&settings_.SimProfile, &expected, sizeof expected), 0);

  // An item naming a resident profile the sheet does not hold changes no
  // record.
  const OemDev_ColorProfile before = settings_.SimProfile;
  SendDlgItemMessageW(dialog_, DDPROC_SIMULATION_COMBO, CB_SETCURSEL, static_cast<WPARAM>(beyond),
                      0);
  DDProc_StoreSimulationProfile(dialog_);
  // The mode is stored even though no record matches; just the profile record keeps its former
  // contents.
  EXPECT_EQ(settings_.nSimProfileMode, 140);
  EXPECT_EQ(std::memcmp(&settings_.SimProfile, &before, sizeof before), 0);
}

TEST_F(DialogHook, owner_drawn_items_find_their_text_in_the_list_then_the_residents) {
  const DDProc_ColorListRow* list = DDProc_GetColorList("Text_RGBProf");
  WCHAR text[DDPROC_PATH_CHARS];
  // Starts at a value other than 0, so that the 0 expected below must have been written by the
  // lookup.
  WORD icon = 9;
  ASSERT_TRUE(DDProc_FindItemText(list, list[1].Head.Value, residents_.data(), 3,
                                  DDPROC_RESIDENT_RGB_BASE, text, &icon));
  EXPECT_EQ(std::u16string(text), std::u16string(list[1].Text));
  EXPECT_EQ(icon, 0) << "rows built from the file draw no icon";
  ASSERT_TRUE(
      DDProc_FindItemText(list, 257, residents_.data(), 3, DDPROC_RESIDENT_RGB_BASE, text, &icon));
  EXPECT_EQ(std::u16string(text), u"DL2 Printer");
  // 259 - 256 = 3 equals the record count, making it the first index past the end.
  EXPECT_FALSE(
      DDProc_FindItemText(list, 259, residents_.data(), 3, DDPROC_RESIDENT_RGB_BASE, text, &icon));
  EXPECT_FALSE(DDProc_FindItemText(list, 257, residents_.data(), 3, 0, text, &icon))
      << "plain lists show no resident profiles";
}

TEST_F(DialogHook, names_of_resident_profiles_and_of_sibling_libraries) {
  OemDev_ColorProfile full = {};
  // Both arrays are filled to the last element with no terminator, so the formatter has to stop at
  // the field size. Each name then contributes exactly 41 characters.
  for (WCHAR& c : full.szDownloadName) c = u'd';
  for (WCHAR& c : full.szProfileName) c = u'p';
  full.dwSrcType = 0;
  WCHAR text[DDPROC_PATH_CHARS];
  ASSERT_EQ(DDProc_FormatProfileName(&full, text), 1);
  EXPECT_EQ(std::u16string(text),
            std::u16string(41, u'd') + u" (" + std::u16string(41, u'p') + u") Computer");

  HMODULE library = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
  ASSERT_NE(library, nullptr);
  // The sibling path is built from the module handle in this shared state, so the test sets it by
  // hand and clears it before FreeLibrary, lest later tests find a stale handle.
  DDProc_GetModuleState().Module = library;
  WCHAR path[DDPROC_PATH_CHARS];
  DDProc_GetSiblingDllPath(path, u"QUARTEND.DLL", u"QUARTENU.DLL");
  EXPECT_EQ(std::u16string(path), quarten_test::DriverPath("QUARTENU.DLL"));
  DDProc_GetModuleState().Module = nullptr;
  FreeLibrary(library);
}

// A 32-bit picture of one list item, painted through a memory DC.
class ItemCanvas {
 public:
  static constexpr int kWidth = 200, kHeight = 16;
  ItemCanvas() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the bitmap top-down, so row y starts at bits_[y * kWidth]. With 32
    // bits a pixel the rows have no padding.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    // The previous bitmap is kept because the destructor must select it back before deleting
    // bitmap_; a bitmap still selected into a DC cannot be deleted.
    old_ = SelectObject(dc_, bitmap_);
    // Magenta marks pixels that no painter has touched; the focus cases rely on this.
    Fill(RGB(255, 0, 255));
  }
  ~ItemCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // COLORREF keeps red in the low byte while the bitmap keeps blue there, so the channels are
  // swapped: RGB(1, 2, 3) is 0x030201 as a COLORREF and is stored as 0x010203. At reverses this.
  void Fill(COLORREF colour) {
    for (int i = 0; i < kWidth * kHeight; ++i)
      bits_[i] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  }
  COLORREF At(int x, int y) const {
    const DWORD p = bits_[y * kWidth + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Pixels of colour within columns [left, right).
  int Count(COLORREF colour, int left = 0, int right = kWidth) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = left; x < right; ++x) n += At(x, y) == colour;
    return n;
  }
  // Compares whole DWORDs, including the top byte that At ignores, so both pictures should be
  // produced by the same kind of GDI calls.
  bool SameAs(const ItemCanvas& other) const {
    return std::memcmp(bits_, other.bits_, sizeof(DWORD) * kWidth * kHeight) == 0;
  }
  // The structure borrows this canvas's DC and is usable just as long as the canvas lives.
  DRAWITEMSTRUCT Item(HWND combo, ULONG_PTR data, UINT action = ODA_DRAWENTIRE, UINT state = 0,
                      UINT id = 0) const {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
    item.itemID = id;
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = combo;
    item.hDC = dc_;
    item.rcItem = {0, 0, kWidth, kHeight};
    item.itemData = data;
    return item;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
};

// What an item with text looks like: the background colour, the text in
// its colour from x = indent, vertically centred.
void Expected(ItemCanvas& canvas, int background, int textColour, const std::u16string& text,
              int indent = 20) {
  RECT all = {0, 0, ItemCanvas::kWidth, ItemCanvas::kHeight};
  // A system colour brush belongs to the system and must not be deleted here.
  FillRect(canvas.dc(), &all, GetSysColorBrush(background));
  SetTextColor(canvas.dc(), GetSysColor(textColour));
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT r = all;
  // The default indent of 20 is a 16-pixel icon cell plus a gap of 4.
  r.left += indent;
  // An empty string draws nothing, so the cases without text compare against bare background.
  // DT_NOPREFIX keeps an ampersand in a name literal.
  DrawTextW(canvas.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

TEST_F(DialogHook, owner_drawn_items_paint_their_text_background_and_focus) {
  ASSERT_NE(Open(100), nullptr);
  HWND combo = GetDlgItem(dialog_, kRgbCombo);
  std::vector<OemDev_ColorProfile> destinations = {Profile(u"Dest", u"Proof", 1)};
  state_.pDestinationProfiles = destinations.data();
  state_.nDestinationProfiles = 1;
  const DDProc_ColorListRow* list = DDProc_GetColorList("Text_RGBProf");
  const std::u16string first(list[0].Text);
  ASSERT_FALSE(first.empty());
  typedef void (*Painter)(HWND, const DRAWITEMSTRUCT*, const DDProc_ColorListRow*);
  struct Case {
    const char* what;
    Painter paint;
    ULONG_PTR data;
    UINT state;
    int background;
    int textColour;
    std::u16string text;  // empty: none drawn
  };
  // Resident data is resolved per painter: 257 is record 1 for RGB sources, 128 is record 0 for
  // simulations and destinations, and 131 is index 3, one past the three simulations. Unresolved
  // data still gets its background.
  const Case cases[] = {
      {"list row", DDProc_DrawRgbSourceItem, static_cast<ULONG_PTR>(list[0].Head.Value), 0,
       COLOR_WINDOW, COLOR_WINDOWTEXT, first},
      {"selected", DDProc_DrawListItem, static_cast<ULONG_PTR>(list[0].Head.Value), ODS_SELECTED,
       COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, first},
      {"selected and disabled", DDProc_DrawListItem, static_cast<ULONG_PTR>(list[0].Head.Value),
       ODS_SELECTED | ODS_DISABLED, COLOR_INACTIVECAPTION, COLOR_GRAYTEXT, first},
      {"disabled", DDProc_DrawListItem, static_cast<ULONG_PTR>(list[0].Head.Value), ODS_DISABLED,
       COLOR_BTNFACE, COLOR_GRAYTEXT, first},
      {"resident RGB source", DDProc_DrawRgbSourceItem, 257, 0, COLOR_WINDOW, COLOR_WINDOWTEXT,
       u"DL2 Printer"},
      {"resident simulation", DDProc_DrawSimulationItem, 128, 0, COLOR_WINDOW, COLOR_WINDOWTEXT,
       u"DL1 (Vivid) Printer"},
      {"resident destination", DDProc_DrawDestinationItem, 128, 0, COLOR_WINDOW, COLOR_WINDOWTEXT,
       u"Dest (Proof) Printer"},
      {"plain list, resident data", DDProc_DrawListItem, 257, 0, COLOR_WINDOW, COLOR_WINDOWTEXT,
       u""},
      {"past the residents", DDProc_DrawSimulationItem, 131, 0, COLOR_WINDOW, COLOR_WINDOWTEXT,
       u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemCanvas painted, expected;
    const DRAWITEMSTRUCT item = painted.Item(combo, c.data, ODA_DRAWENTIRE, c.state);
    c.paint(dialog_, &item, list);
    Expected(expected, c.background, c.textColour, c.text);
    EXPECT_TRUE(painted.SameAs(expected));
    EXPECT_EQ(painted.Count(GetSysColor(c.background), 0, 20), 20 * ItemCanvas::kHeight)
        << "rows of the model's lists draw no icon";
    if (!c.text.empty()) {
      // Without this the case could pass with no text at all, if drawing failed alike on both
      // canvases.
      EXPECT_GT(painted.Count(GetSysColor(c.textColour), 20), 10);
    }
  }
}

TEST_F(DialogHook, owner_drawn_items_with_icons_and_focus) {
  ASSERT_NE(Open(100), nullptr);
  HWND combo = GetDlgItem(dialog_, kRgbCombo);
  // A row asking for the warning icon.
  DDProc_ColorListRow rows[2] = {};
  // Just the first row is filled in; the second stays all zero, as DDProc_DrawListItem is given no
  // row count.
  rows[0].Head.RowSize = sizeof rows[0];
  std::strcpy(rows[0].Head.Keyword, "Warned");
  rows[0].Head.Value = 5;
  rows[0].Head.IconFlag = 1;
  rows[0].Head.IconId = 32515;
  // Seven characters: the six letters and the terminator.
  std::memcpy(rows[0].Text, u"Warned", 7 * sizeof(WCHAR));
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF magenta = RGB(255, 0, 255);
  {
    ItemCanvas painted;
    const DRAWITEMSTRUCT item = painted.Item(combo, 5);
    DDProc_DrawListItem(dialog_, &item, rows);
    // The warning triangle covers about half of its 16 x 16 cell.
    EXPECT_GT(16 * 16 - painted.Count(window, 0, 16), 16 * 16 / 3) << "the icon in its cell";
    // The gap of 4 columns by 16 rows must stay background, so the icon may not spill out of its
    // cell and the text may not start before 20.
    EXPECT_EQ(painted.Count(window, 16, 20), 4 * 16);
  }
  {
    // Without an icon the edit part of the combo box starts its text at 4.
    rows[0].Head.IconFlag = 0;
    ItemCanvas painted, expected;
    const DRAWITEMSTRUCT item = painted.Item(combo, 5, ODA_DRAWENTIRE, ODS_COMBOBOXEDIT);
    DDProc_DrawListItem(dialog_, &item, rows);
    Expected(expected, COLOR_WINDOW, COLOR_WINDOWTEXT, u"Warned", 4);
    EXPECT_TRUE(painted.SameAs(expected));
  }
  // The focus rectangle: alone for item -1 and for a focus change; with the
  // focus state only while the combo box has the keyboard focus.
  struct FocusCase {
    const char* what;
    UINT id;
    UINT action;
    UINT state;
    bool comboFocused;
    bool background;
    bool focus;
  };
  // Item -1 and a focus change draw the rectangle without repainting the background, so the
  // magenta shows through. The last case has keyboard focus but no ODS_FOCUS, and gets no
  // rectangle.
  const FocusCase cases[] = {
      {"no item", static_cast<UINT>(-1), ODA_DRAWENTIRE, 0, false, false, true},
      {"focus changed", 0, ODA_FOCUS, 0, false, false, true},
      {"focus state, combo focused", 0, ODA_DRAWENTIRE, ODS_FOCUS, true, true, true},
      {"focus state, combo not focused", 0, ODA_DRAWENTIRE, ODS_FOCUS, false, true, false},
      {"selection changed", 0, ODA_SELECT, 0, true, true, false},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetFocus(c.comboFocused ? combo : nullptr);
    ItemCanvas painted;
    // Relies on the block above having cleared IconFlag: with an icon, the pixel sampled at (8, 8)
    // would lie inside it.
    const DRAWITEMSTRUCT item = painted.Item(combo, 5, c.action, c.state, c.id);
    DDProc_DrawListItem(dialog_, &item, rows);
    // The middle of the left edge's column lies under no text.
    EXPECT_EQ(painted.At(8, 8), c.background ? window : magenta);
    const COLORREF unpainted = c.background ? window : magenta;
    // Counts the pixels of the top row that differ from the untouched or background colour. A
    // focus rectangle is dotted, so the test asks for more than none and not for the full width of
    // 200.
    const int edgeChanged = ItemCanvas::kWidth - [&] {
      int n = 0;
      for (int x = 0; x < ItemCanvas::kWidth; ++x) n += painted.At(x, 0) == unpainted;
      return n;
    }();
    EXPECT_EQ(edgeChanged > 0, c.focus) << edgeChanged;
  }
  SetFocus(nullptr);
}

}  // namespace
