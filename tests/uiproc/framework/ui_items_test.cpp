// Window chores and owner-drawn pictures of the framework: centring on the
// desktop, opening addresses, context help over the pane buttons, and the
// strip pictures of the image library.
#include <gtest/gtest.h>

#include <cstring>

#include "common/ui_controls.h"
#include "platform/win_gdi.h"
#include "platform/win_shell.h"
#include "tests/support/item_canvas.h"
#include "tests/support/state_root.h"
#include "tests/uiproc/framework/model_framework_fixture.h"
#include "uiproc/framework/pane_buttons.h"

namespace framework_test {
namespace {

TEST(WindowChoresTest, a_window_is_centred_on_the_desktop_keeping_its_size) {
  TestDialog dialog(u"Popup", {});
  // The window starts off centre with a known size, so the checks below can tell a move from a
  // resize.
  ASSERT_TRUE(MoveWindow(dialog.get(), 10, 20, 200, 100, FALSE));
  RECT desktop = {};
  ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &desktop));
  Ui_CenterOnDesktop(dialog.get());
  RECT placed = {};
  GetWindowRect(dialog.get(), &placed);
  EXPECT_EQ(placed.right - placed.left, 200);
  EXPECT_EQ(placed.bottom - placed.top, 100);
  // Midpoints are compared, not corners, so the check holds for whatever desktop size the platform
  // reports.
  EXPECT_EQ((placed.left + placed.right) / 2, (desktop.left + desktop.right) / 2);
  EXPECT_EQ((placed.top + placed.bottom) / 2, (desktop.top + desktop.bottom) / 2);
}

TEST(WindowChoresTest, addresses_open_with_the_shell_and_report_its_answer) {
  Plat_ClearShellCalls();
  EXPECT_TRUE(Ui_OpenUrl(nullptr, u"http://192.0.2.7/"));
  ASSERT_EQ(Plat_GetShellCallCount(), 1);
  PLAT_SHELLCALL call{};
  ASSERT_TRUE(Plat_GetShellCall(0, &call));
  EXPECT_EQ(U8(call.verb), "open");
  EXPECT_EQ(U8(call.file), "http://192.0.2.7/");
  EXPECT_EQ(U8(call.directory), "");
  EXPECT_EQ(call.show, SW_SHOWNORMAL);
  // ShellExecute reports success with values above 32, so 32 is the highest failure and tests the
  // exact border.
  Plat_SetShellExecuteResult(32);  // a failure code of the shell
  EXPECT_FALSE(Ui_OpenUrl(nullptr, u"http://192.0.2.7/"));
  Plat_ClearShellCalls();
}

// A disabled window gets no mouse input, so help asked for over it arrives at the dialog.
// Prv_HitTestPaneButtons then has to find the button from the screen point. The buttons cover x 10
// to 40 and 60 to 90, both at y 10 to 30, so (70, 15) lies in the disabled one and (150, 80) in
// neither.
TEST(PaneButtonsTest, help_on_the_dialog_reaches_a_disabled_pane_button) {
  TestDialog dialog(u"Page", {});
  auto button = [&](int id, int x) {
    HWND b = CreateWindowExW(0, u"Button", u"b", WS_CHILD | WS_VISIBLE, x, 10, 30, 20, dialog.get(),
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(b, nullptr);
    return b;
  };
  HWND web = button(1201, 10);
  HWND other = button(1130, 60);  // offered on every model
  EnableWindow(other, FALSE);
  // The hit test works in screen coordinates, while the buttons were placed in the dialog's client
  // area.
  auto screen = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(dialog.get(), &p);
    return p;
  };
  EXPECT_EQ(Prv_HitTestPaneButtons(dialog.get(), dialog.get(), screen(70, 15)), other);
  EXPECT_EQ(Prv_HitTestPaneButtons(dialog.get(), dialog.get(), screen(15, 15)), web);
  EXPECT_EQ(Prv_HitTestPaneButtons(dialog.get(), dialog.get(), screen(150, 80)), dialog.get());
  // The point lies over the other button, but a window that is not the dialog is answered as it
  // came in, without a search.
  EXPECT_EQ(Prv_HitTestPaneButtons(dialog.get(), web, screen(70, 15)), web);  // not the dialog
}

using quarten_test::ItemCanvas;

class BitmapItemTest : public quarten_test::StateRootTest {};

TEST_F(BitmapItemTest, strip_pictures_come_from_the_image_library_that_quartenu_holds) {
  // Half the average character width is the left margin of an item; the expected columns below are
  // counted from it.
  const int half = LOWORD(GetDialogBaseUnits()) / 2;
  if (!GetModuleHandleW(u"QUARTENU.DLL")) {
    // QUARTENU is not loaded: no picture, the text still follows its place.
    EXPECT_EQ(Ui_GetImageLibrary(), nullptr);
    ItemCanvas canvas(200, 24);
    // The 16 columns of the picture stay reserved even when there is nothing to draw, so the text
    // begins at half + 16 in both situations.
    Ui_DrawBitmapTextItem(canvas.item(), UI_NO_ICON_COLUMN, 480, 481, 1, u"Preset", 16, 16);
    EXPECT_EQ(canvas.Marked(0, half + 16), 0);
    EXPECT_GT(canvas.Marked(half + 16, 200), 0);
  }
  // The load has to follow the block above, which needs the library to be absent. From here on
  // Ui_GetImageLibrary finds it without being told.
  HMODULE ui = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(Ui_GetImageLibrary(), nullptr);
  {
    ItemCanvas canvas(200, 24);
    // With a null text the picture alone leaves marks, so its columns can be checked by
    // themselves.
    Ui_DrawBitmapTextItem(canvas.item(), UI_NO_ICON_COLUMN, 480, 481, 1, nullptr, 16, 16);
    EXPECT_GT(canvas.Marked(half, half + 16), 0);
    EXPECT_EQ(canvas.Marked(half + 16, 200), 0);
  }
  {
    // With an icon column the picture moves right by half a unit and 16.
    ItemCanvas canvas(200, 24);
    // For a base unit of 8, half is 4: the picture moves from column 4 to 4 + 4 + 16 = 24 and ends
    // before 40.
    Ui_DrawBitmapTextItem(canvas.item(), 0, 480, 481, 1, nullptr, 16, 16);
    EXPECT_EQ(canvas.Marked(0, 2 * half + 16), 0);
    EXPECT_GT(canvas.Marked(2 * half + 16, 2 * half + 32), 0);
  }
  {
    // The 32 x 32 orientation picture, with and without its mask.
    ItemCanvas canvas(200, 40);
    Ui_DrawBitmap32TextItem(canvas.item(), 178, 180, 0, nullptr, 0, 0);
    EXPECT_GT(canvas.Marked(half, half + 32), 0);
    ItemCanvas bare(200, 40);
    // A mask id of 0 leaves the whole item unmarked; the picture is not drawn as a plain block
    // instead.
    Ui_DrawBitmap32TextItem(bare.item(), 178, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(bare.Marked(0, 200), 0);
    ItemCanvas cell(200, 40);
    Ui_DrawBitmapItem32(cell.item(), 178, 180, 0, nullptr);
    EXPECT_GT(cell.Marked(half, half + 32), 0);
  }
  // Releases the reference taken by LoadLibraryW above. The canvases are gone by then, as each
  // lives in a block of its own.
  FreeLibrary(ui);
}

}  // namespace
}  // namespace framework_test
