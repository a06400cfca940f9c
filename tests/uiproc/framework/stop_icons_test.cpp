// Stop and information icons beside the settings, and the tooltips of the
// dialog kit: placement by the shown flag, drawing, the tips' settings and
// texts, view tips, the tooltip windows' lifetimes, and a picture of a page
// with a forbidden setting and its tip.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/page_context.h"
#include "tests/uiproc/framework/hint_fixture.h"
#include "tools/uishot/png_picture.h"

namespace framework_test {
namespace {

constexpr COLORREF kStopRed = RGB(210, 40, 40);
constexpr COLORREF kInfoBlue = RGB(40, 80, 200);

// The row of a control id in the calling thread's table, and its index.
int RowIndex(int controlId) {
  int i = 0;
  for (UiKit_StopIconRow* row = UiKit_GetStopIconTable(); row->ControlId; ++row, ++i)
    if (row->ControlId == controlId) return i;
  return -1;
}
UiKit_StopIconRow& RowOf(int controlId) {
  return UiKit_GetStopIconTable()[RowIndex(controlId)];
}
void SetRowText(int controlId, const std::u16string& text) {
  UiKit_StopIconRow& row = RowOf(controlId);
  std::memcpy(row.Text, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
}

// Records the tool records a tooltip window receives.
WNDPROC g_tipProc = nullptr;
UINT g_lastToolSize = 0;
LRESULT CALLBACK RecordingTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TTM_ADDTOOLW) g_lastToolSize = reinterpret_cast<TOOLINFOW*>(lParam)->cbSize;
  return CallWindowProcW(g_tipProc, hwnd, message, wParam, lParam);
}

class StopIconTest : public HintPageTest {
 protected:
  void SetUp() override {
    HintPageTest::SetUp();
    MakePage();
  }
  // What the constraint pass does for a row after a pass.
  void Refresh(int controlId) {
    ReqDrawStopInfoIconExp(page_, controlId, nullptr);
    UiKit_AddRowToolTip(page_, RowOf(controlId).ToolWindow, RowOf(controlId).Text,
                        UiKit_GetStopIconTable(), RowIndex(controlId));
  }
  HWND Icon(int id) const { return GetDlgItem(page_, id); }
  std::u16string ShownTip(HWND tooltip) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    if (!SendMessageW(tooltip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
      return u"?";
    WCHAR text[512] = {};
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
  }
};

TEST_F(StopIconTest, the_shown_flag_places_or_hides_each_icon) {
  const RECT recorded = RowOf(kStapleStop).Rect;
  EXPECT_EQ(Box(recorded), Box(RectOf(kStapleStop))) << "recorded at WM_INITDIALOG";
  EXPECT_GT(recorded.right - recorded.left, 0);

  // Not shown: out of sight and disabled, though the template placed it.
  ReqDrawStopInfoIconExp(page_, kStapleStop, nullptr);
  EXPECT_EQ(Box(RectOf(kStapleStop)), Box(RECT{}));
  EXPECT_FALSE(IsWindowEnabled(Icon(kStapleStop)));
  EXPECT_TRUE(UiKit_IsStopIconHidden(page_, kStapleStop));

  RowOf(kStapleStop).Shown = 1;
  ReqDrawStopInfoIconExp(page_, kStapleStop, nullptr);
  EXPECT_EQ(Box(RectOf(kStapleStop)), Box(recorded));
  EXPECT_TRUE(IsWindowEnabled(Icon(kStapleStop)));
  EXPECT_FALSE(UiKit_IsStopIconHidden(page_, kStapleStop));

  // A control the page hid is moved into place but stays hidden and off.
  RowOf(kPunchInfo).Shown = 1;
  ShowWindow(Icon(kPunchInfo), SW_HIDE);
  EnableWindow(Icon(kPunchInfo), FALSE);
  ReqDrawStopInfoIconExp(page_, kPunchInfo, nullptr);
  EXPECT_EQ(Box(RectOf(kPunchInfo)), Box(RowOf(kPunchInfo).Rect));
  EXPECT_FALSE(IsWindowVisible(Icon(kPunchInfo)));
  EXPECT_FALSE(IsWindowEnabled(Icon(kPunchInfo)));

  // Ids without a row, and rows whose control the page lacks.
  EXPECT_TRUE(UiKit_IsStopIconHidden(page_, 4242));
  EXPECT_TRUE(UiKit_IsStopIconHidden(page_, 0));
  RowOf(1110).Shown = 1;
  ReqDrawStopInfoIconExp(page_, 1110, nullptr);  // not on this page: nothing
  ReqDrawStopInfoIconExp(page_, 4242, nullptr);
  EXPECT_EQ(Box(RowOf(1110).Rect), Box(RECT{}));
}

// An icon whose place runs over the dialog's right or bottom edge is moved
// back inside whole, keeping its size, instead of showing cut.
TEST_F(StopIconTest, an_icon_at_the_dialogs_edge_shows_whole) {
  RECT client{};
  ASSERT_TRUE(GetClientRect(page_, &client));
  const RECT recorded = RowOf(kStapleStop).Rect;
  const LONG w = recorded.right - recorded.left, h = recorded.bottom - recorded.top;
  ASSERT_GT(w, 0);
  struct Case {
    const char* what;
    RECT place, shown;
  };
  const Case cases[] = {
      {"inside", RECT{10, 10, 10 + w, 10 + h}, RECT{10, 10, 10 + w, 10 + h}},
      {"over the right edge", RECT{client.right - w / 2, 10, client.right - w / 2 + w, 10 + h},
       RECT{client.right - w, 10, client.right, 10 + h}},
      {"over the bottom corner",
       RECT{client.right - 2, client.bottom - 3, client.right - 2 + w, client.bottom - 3 + h},
       RECT{client.right - w, client.bottom - h, client.right, client.bottom}},
  };
  RowOf(kStapleStop).Shown = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowOf(kStapleStop).Rect = c.place;
    ReqDrawStopInfoIconExp(page_, kStapleStop, nullptr);
    EXPECT_EQ(Box(RectOf(kStapleStop)), Box(c.shown));
  }
}

TEST_F(StopIconTest, icons_are_drawn_from_their_bitmap_pairs) {
  RowOf(kStapleStop).Shown = 1;
  RowOf(kPunchInfo).Shown = 1;
  ReqDrawStopInfoIconExp(page_, kStapleStop, nullptr);
  ReqDrawStopInfoIconExp(page_, kPunchInfo, nullptr);
  wm_test::Picture picture(page_);
  ASSERT_TRUE(picture.ok());
  EXPECT_GT(picture.Count(kStopRed, RectOf(kStapleStop)), 60);
  EXPECT_EQ(picture.Count(kInfoBlue, RectOf(kStapleStop)), 0);
  EXPECT_GT(picture.Count(kInfoBlue, RectOf(kPunchInfo)), 60);

  // A pair that the image library lacks leaves the control blank.
  const RECT place{300, 10, 321, 32};
  UiKit_DrawMaskedBitmapInControl(page_, kStapleStop, nullptr, &place, TRUE, 9990, 9991);
  EXPECT_EQ(Box(RectOf(kStapleStop)), Box(place));
  UiKit_DrawMaskedBitmapInControl(page_, kStapleStop, nullptr, &place, FALSE, 198, 199);
  EXPECT_EQ(Box(RectOf(kStapleStop)), Box(RECT{}));
  EXPECT_FALSE(IsWindowEnabled(Icon(kStapleStop)));
}

TEST_F(StopIconTest, tooltips_carry_the_kit_settings_and_the_row_text) {
  HWND tip = RowOf(kStapleStop).ToolWindow;
  ASSERT_NE(tip, nullptr) << "CreateToolWnd made the row's tooltip";
  WCHAR cls[64] = {};
  GetClassNameW(tip, cls, 64);
  EXPECT_EQ(std::u16string(cls), u"tooltips_class32");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(tip, GWL_STYLE)) & (TTS_ALWAYSTIP | TTS_NOPREFIX),
            static_cast<DWORD>(TTS_ALWAYSTIP | TTS_NOPREFIX));
  // Owned through the icon control by its top-level window, as the
  // system records the owner of a tip made for a child window.
  EXPECT_EQ(GetWindow(tip, GW_OWNER), page_);
  EXPECT_EQ(GetWindow(Tip(), GW_OWNER), page_);

  g_tipProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingTipProc)));
  RowOf(kStapleStop).Shown = 1;
  SetRowText(kStapleStop, u"Stapling is not available:\\nTransparency is selected.");
  Refresh(kStapleStop);
  EXPECT_EQ(g_lastToolSize, TTTOOLINFOW_V2_SIZE) << "the record of the version with lParam";
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), UI_TIP_MAX_WIDTH);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
  ASSERT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(tool.uFlags, static_cast<UINT>(TTF_SUBCLASS));
  EXPECT_EQ(tool.hwnd, Icon(kStapleStop));
  RECT client{};
  GetClientRect(Icon(kStapleStop), &client);
  EXPECT_EQ(Box(tool.rect), Box(client));

  // Resting the mouse on the icon shows the text, its "\n" a line break.
  ASSERT_TRUE(Plat_UserHover(Icon(kStapleStop)));
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(ShownTip(tip), u"Stapling is not available: \nTransparency is selected.");

  // A new text after the next pass replaces the tool.
  SetRowText(kStapleStop, u"Set by the administrator.");
  Refresh(kStapleStop);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  ASSERT_TRUE(Plat_UserHover(Icon(kStapleStop)));
  EXPECT_EQ(ShownTip(tip), u"Set by the administrator.");
  SetWindowLongPtrW(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tipProc));

  // Without a tooltip window nothing is added.
  UiKit_AddRowToolTip(page_, nullptr, u"x", UiKit_GetStopIconTable(), RowIndex(kStapleStop));
  UiKit_AddRowToolTip(page_, tip, u"x", UiKit_GetStopIconTable(), RowIndex(1110));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(StopIconTest, a_second_create_tool_wnd_replaces_the_row_tips) {
  HWND firstRowTip = RowOf(kStapleStop).ToolWindow;
  HWND firstDialogTip = Tip();
  ASSERT_TRUE(firstRowTip && firstDialogTip);
  EXPECT_EQ(RowOf(1110).ToolWindow, nullptr) << "rows of other dialogs get none";
  HWND second = CreateToolWnd(page_);
  EXPECT_FALSE(IsWindow(firstRowTip));
  EXPECT_TRUE(IsWindow(RowOf(kStapleStop).ToolWindow));
  EXPECT_NE(RowOf(kStapleStop).ToolWindow, firstRowTip);
  EXPECT_TRUE(IsWindow(firstDialogTip)) << "the dialog keeps the tips it was given";
  EXPECT_NE(second, firstDialogTip);
  // One row by id.
  HWND remade = UiKit_CreateStopIconTip(page_, kPunchInfo, UiKit_GetStopIconTable());
  EXPECT_EQ(remade, RowOf(kPunchInfo).ToolWindow);
  EXPECT_EQ(UiKit_CreateStopIconTip(page_, 1110, UiKit_GetStopIconTable()), nullptr);
  EXPECT_EQ(UiKit_CreateStopIconTip(page_, 4242, UiKit_GetStopIconTable()), nullptr);
  // The detach destroys those still recorded.
  Ui_DestroyStopIconTooltips();
  EXPECT_FALSE(IsWindow(remade));
  EXPECT_EQ(RowOf(kPunchInfo).ToolWindow, nullptr);
}

TEST_F(StopIconTest, pool_tips_and_view_tips) {
  SetSlot(Ui_GetTooltipPool(), 7, u"Choose the paper type.\\nTransparencies print one-sided.");
  HWND combo = GetDlgItem(page_, kPaperTypeCombo);
  UiKit_SetToolTipFromPool(combo, Tip(), -1);
  UiKit_SetToolTipFromPool(combo, nullptr, 7);
  EXPECT_EQ(SendMessageW(Tip(), TTM_GETTOOLCOUNT, 0, 0), 0);
  UiKit_SetToolTipFromPool(combo, Tip(), 7);
  ASSERT_TRUE(Plat_UserHover(combo));
  EXPECT_EQ(ShownTip(Tip()), u"Choose the paper type. \nTransparencies print one-sided.");

  SetSlot(Ui_GetViewTipPool(), 2, u"Finishing");
  SetSlot(Ui_GetViewTipPool(), 151, u"Watermark: %s (%d)");
  const std::u16string title = u"A";
  std::memcpy(oem().WmkInfo.szWmkTitle, title.c_str(), (title.size() + 1) * sizeof(WCHAR));
  const int slots[] = {2, 151};
  UiKit_SetViewTip(page_, Tip(), 5, 6, 40, 30, slots, 2);
  const RECT area = RectOf(kPreviewArea);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  ASSERT_TRUE(SendMessageW(Tip(), TTM_ENUMTOOLSW, 1, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(tool.hwnd, page_);
  EXPECT_EQ(Box(tool.rect),
            (std::array<LONG, 4>{area.left + 5, area.top + 6, area.left + 40, area.top + 30}));
  WCHAR text[256] = {};
  tool.lpszText = text;
  SendMessageW(Tip(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::u16string(text), u"Finishing\r\nWatermark: A (%d)");
  // Given again for the same rectangle, the tip is replaced.
  UiKit_SetViewTip(page_, Tip(), 5, 6, 40, 30, slots, 1);
  EXPECT_EQ(SendMessageW(Tip(), TTM_GETTOOLCOUNT, 0, 0), 2);
}

TEST_F(StopIconTest, rectangles_between_windows) {
  HWND combo = GetDlgItem(page_, kStapleCombo);
  RECT inParent{};
  UiKit_GetRectInParent(combo, &inParent);
  RECT client{};
  GetClientRect(combo, &client);
  const RECT window = RectOf(kStapleCombo);
  EXPECT_EQ(inParent.left, window.left);
  EXPECT_EQ(inParent.right - inParent.left, client.right);
  int32_t record[4] = {};
  UiKit_MapRectToParent(combo, record);
  EXPECT_EQ((std::array<LONG, 4>{record[0], record[1], record[2], record[3]}), Box(inParent));
  RECT round = inParent;
  UiKit_ClientToScreenRect(page_, &round);
  EXPECT_NE(Box(round), Box(inParent));
  UiKit_ScreenToClientRect(page_, &round);
  EXPECT_EQ(Box(round), Box(inParent));
  RECT untouched{1, 2, 3, 4};
  UiKit_GetControlRectInDialog(page_, 4242, &untouched);
  EXPECT_EQ(Box(untouched), (std::array<LONG, 4>{1, 2, 3, 4}));
}

// Each thread that runs a sheet keeps its own icons.
TEST_F(StopIconTest, another_thread_has_its_own_stop_icons) {
  RowOf(kStapleStop).Shown = 1;
  UiKit_StopIconRow* mine = UiKit_GetStopIconTable();
  bool separate = false, clear = false;
  std::thread([&] {
    UiKit_StopIconRow* theirs = UiKit_GetStopIconTable();
    separate = theirs != mine;
    UiKit_StopIconRow* row = UiKit_FindStopIconRow(kStapleStop);
    clear = row && row->Shown == 0 && UiKit_IsStopIconHidden(nullptr, kStapleStop);
  }).join();
  EXPECT_TRUE(separate);
  EXPECT_TRUE(clear);
  EXPECT_FALSE(UiKit_IsStopIconHidden(page_, kStapleStop));
}

// A page whose staple setting a rule forbids: the stop sign beside it, its
// tip on hover, and the hint panel. Kept as a PNG when
// QUARTEN_KEEP_PICTURES names a folder.
TEST_F(StopIconTest, a_page_with_a_forbidden_setting_shows_the_sign_and_its_tip) {
  SetHint(2, u"Stapling and hole punching are not available for envelopes and transparencies.");
  RowOf(kStapleStop).Shown = 1;
  SetRowText(kStapleStop, u"Stapling is not available:\\nTransparency is selected as paper type.");
  Refresh(kStapleStop);
  SetRowHints(202, {2});
  DispHintControl(page_, context(), 110);
  UpdateWindow(page_);

  HWND icon = Icon(kStapleStop);
  HWND tip = RowOf(kStapleStop).ToolWindow;
  ASSERT_TRUE(Plat_UserHover(icon));
  EXPECT_EQ(ShownTip(tip), u"Stapling is not available: \nTransparency is selected as paper type.");

  HBITMAP shot = Plat_CaptureWindow(page_);
  ASSERT_NE(shot, nullptr);
  {
    wm_test::Picture picture(page_);
    const RECT beside = RectOf(kStapleStop);
    EXPECT_GT(beside.left, RectOf(kStapleCombo).right - 1) << "right of the staple list";
    EXPECT_GT(picture.Count(kStopRed, beside), 60);
  }
  // The tip is a window of its own: the picture lays it over the framed
  // page where it shows, on a desktop large enough for both.
  HBITMAP tipShot = Plat_CaptureWindow(tip);
  ASSERT_NE(tipShot, nullptr);
  BITMAP tipBits{};
  GetObjectW(tipShot, sizeof tipBits, &tipBits);
  EXPECT_GT(tipBits.bmWidth, 100);
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    HBITMAP framed = Uishot_Frame(shot, u"Finishing", true);
    BITMAP page{}, frame{};
    GetObjectW(shot, sizeof page, &page);
    GetObjectW(framed, sizeof frame, &frame);
    const LONG border = (frame.bmWidth - page.bmWidth) / 2;
    const LONG top = frame.bmHeight - page.bmHeight - border;
    RECT tipRect{};
    GetWindowRect(tip, &tipRect);
    POINT at{tipRect.left, tipRect.top};
    ScreenToClient(page_, &at);
    at.x += border;
    at.y += top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = std::max<LONG>(frame.bmWidth, at.x + tipBits.bmWidth + 8);
    info.bmiHeader.biHeight = -std::max<LONG>(frame.bmHeight, at.y + tipBits.bmHeight + 8);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP desktop = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(desktop, nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTarget = SelectObject(target, desktop);
    RECT all{0, 0, info.bmiHeader.biWidth, -info.bmiHeader.biHeight};
    HBRUSH back = CreateSolidBrush(RGB(58, 110, 165));
    FillRect(target, &all, back);
    DeleteObject(back);
    HGDIOBJ oldSource = SelectObject(source, framed);
    BitBlt(target, 0, 0, frame.bmWidth, frame.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, tipShot);
    BitBlt(target, at.x, at.y, tipBits.bmWidth, tipBits.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    std::string error;
    EXPECT_TRUE(Uishot_WritePng(desktop, std::string(keep) + "/stop-icon-page.png", error))
        << error;
    DeleteObject(desktop);
    DeleteObject(framed);
  }
  DeleteObject(tipShot);
  DeleteObject(shot);
}

// The table's rows: 248 icons by their bitmap pairs, in the table's order,
// and each pair in the image library at its size.
TEST_F(StopIconTest, the_table_holds_every_icon_with_its_pair) {
  std::map<std::pair<int, int>, int> rowsByPair;
  std::vector<int> firstIds;
  size_t rows = 0;
  for (UiKit_StopIconRow* row = UiKit_GetStopIconTable(); row->ControlId; ++row, ++rows) {
    ++rowsByPair[{row->ImageId, row->MaskId}];
    if (firstIds.size() < 10) firstIds.push_back(row->ControlId);
  }
  EXPECT_EQ(rows, 248u);
  EXPECT_EQ(UiKit_StopIconRows(), 248u);
  EXPECT_EQ(rowsByPair,
            (std::map<std::pair<int, int>, int>{
                {{198, 199}, 152}, {{202, 203}, 90}, {{403, 404}, 2}, {{405, 406}, 4}}));
  EXPECT_EQ(firstIds,
            (std::vector<int>{1115, 1110, 1108, 1111, 2242, 1140, 1195, 1196, 2536, 2537}));
  // 3159 has two rows: a lookup takes the first.
  UiKit_StopIconRow* first = UiKit_FindStopIconRow(3159);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[1].ControlId, 3159);

  struct Pair {
    int image, mask, width, height;
  } pairs[] = {{198, 199, 21, 22},
               {202, 203, 26, 17},
               {403, 404, 21, 22},
               {405, 406, 21, 22},
               {UI_HINT_ICON_IMAGE, UI_HINT_ICON_MASK, 24, 24}};
  for (const Pair& p : pairs) {
    for (int id : {p.image, p.mask}) {
      SCOPED_TRACE(id);
      HBITMAP bitmap = LoadBitmapW(images_, MAKEINTRESOURCEW(id));
      ASSERT_NE(bitmap, nullptr);
      BITMAP bm{};
      GetObjectW(bitmap, sizeof bm, &bm);
      EXPECT_EQ(bm.bmWidth, p.width);
      EXPECT_EQ(bm.bmHeight, p.height);
      DeleteObject(bitmap);
    }
  }
}

using StopIconExports = quarten_test::StateRootTest;

TEST_F(StopIconExports, the_library_exports_the_kit_by_name) {
  HMODULE library = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(library, nullptr);
  for (const char* name :
       {"DispHintControl", "StoreStopIconRectExp", "ReqDrawStopInfoIconExp", "CreateToolWnd"})
    EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
  FreeLibrary(library);
}

}  // namespace
}  // namespace framework_test
