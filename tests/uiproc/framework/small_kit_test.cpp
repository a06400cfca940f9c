// The small kit: wait cursor, pointer list, control and blank tests, the
// font lookup and the display-font check, the character test of stamp
// texts, the tab tooltips from a model file on a real property sheet, the
// texts and marks of the image library, the watermark selection after a
// preset, and the exports that stand for absent dialogs.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/kpd_reader.h"
#include "platform/gdi_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "tests/uiproc/framework/preview_picture.h"
#include "tools/kpdc/kpd_writer.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/ui_tables.h"

namespace framework_test {
namespace {

// Calls the kit's functions directly and checks what the pointer, a window, a device context or a
// record holds afterwards. Driver gives the path of a library in the driver folder, for the tests
// that load the real image and UI libraries. Several tests work on state the kit holds beyond a
// single call: the image library instance, the loaded tab tips and the sheet's watermark lists.
// Such state is set before the call under test and taken back at the end, in TearDown or in the
// test's last lines, and the image library is unregistered before it is unloaded.
std::u16string Driver(const char16_t* file) {
  return quarten_test::W(QUARTEN_DRIVER_DIR) + u"/" + file;
}

// ---- wait cursor ----

TEST(WaitCursor, nested_steps_restore_the_cursor_shown_before) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  // With equal handles the later checks could not tell the wait cursor from the restored one.
  ASSERT_NE(arrow, wait);
  SetCursor(arrow);
  {
    // The inner block ends the cursor's life before the last check, so its destructor is covered
    // as well.
    UiKit_WaitCursor cursor;
    EXPECT_EQ(cursor.hWait, wait);
    UiKit_WaitCursorStep(&cursor, 1);
    EXPECT_EQ(GetCursor(), wait);
    // The count runs 1, 2, 1 here. The wait cursor has to stay until it reaches 0.
    UiKit_WaitCursorStep(&cursor, 1);
    UiKit_WaitCursorStep(&cursor, -1);
    EXPECT_EQ(GetCursor(), wait) << "one step still open";
    UiKit_WaitCursorStep(&cursor, -1);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(cursor.nCount, 0);
    // Below 0 the count stays 0 and the saved cursor is shown.
    UiKit_WaitCursorStep(&cursor, -1);
    EXPECT_EQ(cursor.nCount, 0);
    EXPECT_EQ(GetCursor(), arrow);
  }
  // All steps were closed inside the block, so the destructor has nothing to restore and must
  // leave the arrow.
  EXPECT_EQ(GetCursor(), arrow);
}

TEST(WaitCursor, a_step_of_two_from_zero_still_restores_the_cursor) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  UiKit_WaitCursor cursor;
  // The count jumps from 0 to 2 without passing 1. Code that saved the old cursor when the count
  // became exactly 1 would miss it, and SetCursor with a null handle removes the pointer from the
  // screen.
  UiKit_WaitCursorStep(&cursor, 2);
  EXPECT_EQ(GetCursor(), cursor.hWait);
  EXPECT_EQ(cursor.hSaved, arrow) << "the pointer must not disappear afterwards";
  UiKit_WaitCursorStep(&cursor, -2);
  EXPECT_EQ(GetCursor(), arrow);
}

TEST(WaitCursor, the_destructor_restores_an_open_step) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  {
    UiKit_WaitCursor cursor;
    UiKit_WaitCursorStep(&cursor, 1);
    EXPECT_NE(GetCursor(), arrow);
  }
  EXPECT_EQ(GetCursor(), arrow);
  // A cursor that never stepped up leaves the pointer alone.
  {
    UiKit_WaitCursor cursor;
    // No cursor has been saved at this point, so neither this step nor the destructor may set one.
    UiKit_WaitCursorStep(&cursor, -1);
  }
  EXPECT_EQ(GetCursor(), arrow);
}

// ---- pointer list ----

TEST(PtrList, keeps_one_node_per_pointer_in_order) {
  UiKit_PtrList list;
  // The pointers are addresses of locals: the list may free its nodes but not what they point to.
  int a = 0, b = 0, c = 0;
  UiKit_PtrListAddUnique(&list, &a);
  UiKit_PtrListAddUnique(&list, &b);
  // The second &a must add no node and must not move the first one, which gives a, b, c below.
  UiKit_PtrListAddUnique(&list, &a);
  UiKit_PtrListAddUnique(&list, &c);
  std::vector<void*> seen;
  for (UiKit_PtrNode* n = list.head; n; n = n->next) seen.push_back(n->pointer);
  EXPECT_EQ(seen, (std::vector<void*>{&a, &b, &c}));
  // Appending relies on tail, so it has to name the last node and not just be non-null.
  EXPECT_EQ(list.tail->pointer, &c);
  EXPECT_NE(UiKit_PtrListFind(&list, &b), nullptr);
  EXPECT_EQ(UiKit_PtrListFind(&list, nullptr), nullptr);
  UiKit_PtrListClear(&list);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  // After a clear, the next pointer has to become both ends of the list. A stale tail would hang
  // the new node behind a freed one.
  UiKit_PtrListAddUnique(&list, &c);
  EXPECT_EQ(list.head, list.tail);
  // The library's own list is there for the whole run.
  EXPECT_EQ(UiKit_GetEnabledOptionList(), UiKit_GetEnabledOptionList());
  EXPECT_NE(UiKit_GetEnabledOptionList(), nullptr);
}

// ---- controls and texts ----

class KitWindowTest : public wm_test::WindowTest {};

TEST_F(KitWindowTest, control_presence_and_blank_texts) {
  Control(u"BUTTON", BS_PUSHBUTTON, 1040, u"OK");
  EXPECT_TRUE(UiKit_HasControl(host_, 1040));
  EXPECT_FALSE(UiKit_HasControl(host_, 1041));
  // A null dialog is answered with FALSE, as is an id without a control.
  EXPECT_FALSE(UiKit_HasControl(nullptr, 1040));

  EXPECT_TRUE(UiKit_IsAllBlanks(u"   ", 3));
  EXPECT_TRUE(UiKit_IsAllBlanks(u"  x", 2)) << "only count characters are looked at";
  EXPECT_FALSE(UiKit_IsAllBlanks(u" x ", 3));
  EXPECT_FALSE(UiKit_IsAllBlanks(u"\t", 1)) << "only code 32 is a blank";
  // Zero characters do not count as all blanks, so an empty text and a text of spaces get
  // different answers.
  EXPECT_FALSE(UiKit_IsAllBlanks(u"", 0));
  EXPECT_FALSE(UiKit_IsAllBlanks(nullptr, 3));
}

// ---- fonts ----

TEST_F(KitWindowTest, font_lookup_takes_a_regular_face_for_an_italic_request) {
  HDC dc = GetDC(host_);
  LOGFONTW font{};
  // Set to a bold weight beforehand, so that the 0 expected below proves that the lookup writes
  // the field and does not leave the caller's value.
  font.lfWeight = 700;
  ASSERT_EQ(UiKit_FindFontByFace(dc, 0, u"DejaVu Sans", TRUE, &font), 1);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
  // The record asks for italic although the face found may be a regular one: the flag follows the
  // request.
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfWeight, 0);
  EXPECT_EQ(font.lfWidth, 0);
  // The same record is used again, so lfItalic has to go back from 1 to 0.
  ASSERT_EQ(UiKit_FindFontByFace(dc, 0, u"DejaVu Sans", FALSE, &font), 1);
  EXPECT_EQ(font.lfItalic, 0);
  // A face without a TrueType font, and one that is not there.
  ASSERT_TRUE(Plat_AddFontFamily(u"Raster Only", ANSI_CHARSET, RASTER_FONTTYPE));
  // Both failures give the same 0: a family that exists but is a raster font, and a name that is
  // not found.
  EXPECT_EQ(UiKit_FindFontByFace(dc, 0, u"Raster Only", FALSE, &font), 0);
  EXPECT_EQ(UiKit_FindFontByFace(dc, 0, u"No Such Face", FALSE, &font), 0);
  Plat_ClearFontFamilies();
  ReleaseDC(host_, dc);
}

TEST(DisplayFont, a_face_the_display_lacks_becomes_arial) {
  Tab_WatermarkRecord record{};
  // sizeof counts the terminating zero too, so the copied name is complete without further work.
  std::memcpy(record.szFontName, u"No Such Face", sizeof u"No Such Face");
  Ui_ResolveDisplayFont(&record);
  EXPECT_EQ(std::u16string(record.szFontName), u"Arial");
  // Wipes the substituted name, so nothing of the first half can reach the second check.
  std::memset(record.szFontName, 0, sizeof record.szFontName);
  std::memcpy(record.szFontName, u"DejaVu Serif", sizeof u"DejaVu Serif");
  Ui_ResolveDisplayFont(&record);
  EXPECT_EQ(std::u16string(record.szFontName), u"DejaVu Serif");
  // A null record has to be accepted; the test passes if the call returns.
  Ui_ResolveDisplayFont(nullptr);
}

TEST_F(KitWindowTest, stamp_text_needs_widths_for_every_character) {
  HDC dc = GetDC(host_);
  // The negative height asks for a character height of 40 units, and 450 is in tenths of a degree,
  // so the text runs at 45 degrees.
  HFONT font =
      CreateFontW(-40, 0, 450, 450, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
  HGDIOBJ old = SelectObject(dc, font);
  WORD width = 0;
  ASSERT_EQ(Ui_GetCharAdvance(dc, u'W', &width), 1);
  WORD narrow = 0;
  ASSERT_EQ(Ui_GetCharAdvance(dc, u'i', &narrow), 1);
  // Compares two letters of a proportional font, which shows that the width belongs to the
  // character and is not one value for the whole font.
  EXPECT_GT(width, narrow);
  EXPECT_EQ(Ui_GetCharAdvance(dc, u'W', nullptr), 0);
  EXPECT_EQ(Ui_GetCharAdvance(nullptr, u'W', &width), 0);
  EXPECT_TRUE(Wm_MeasureRotatedText(dc, POINT{0, 0}, SIZE{2100, 2970}, u"CONFIDENTIAL"));
  EXPECT_FALSE(Wm_MeasureRotatedText(dc, POINT{0, 0}, SIZE{2100, 2970}, nullptr));
  EXPECT_FALSE(Wm_MeasureRotatedText(nullptr, POINT{0, 0}, SIZE{2100, 2970}, u"COPY"));
  RECT page{0, 0, 2100, 2970};
  EXPECT_TRUE(Wm_GetRotatedTextBounds(dc, &page, SIZE{300, 200}, u"COPY"));
  EXPECT_FALSE(Wm_GetRotatedTextBounds(nullptr, &page, SIZE{300, 200}, u"COPY"));
  // Left and right are both 10, so the page has no width. The answer is TRUE even with a null
  // device context, whereas the real page above fails without one.
  RECT empty{10, 10, 10, 40};
  EXPECT_TRUE(Wm_GetRotatedTextBounds(nullptr, &empty, SIZE{300, 200}, u"COPY"))
      << "no tile to draw";
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(host_, dc);
}

// ---- tab tooltips ----

class TabTipTest : public wm_test::WindowTest {
 protected:
  void TearDown() override {
    // The loaded tips are held by the kit and would otherwise still be there for the next test.
    UiKit_ClearTabTips();
    WindowTest::TearDown();
  }
  void LoadTips(const std::vector<uint8_t>& image) {
    const std::string path = root() + "/TIPS.KPD";
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before it is opened for reading.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    Kpd_File* file = Kpd_OpenFileW(quarten_test::W(path).c_str());
    ASSERT_NE(file, nullptr);
    UiKit_LoadTabTips(file);
    // The file is closed before a test reads any tip, so the loader has to keep its own copies of
    // the texts.
    Kpd_CloseFile(file);
  }
  // Section Property_N describes page N. Its Prop_ entry gives the title and also names the
  // section Tab_Prop_... that holds the tip lines. The Size entry stands first to show that
  // another key is not taken for the title, and Property_6 has no tip section on purpose.
  static std::vector<uint8_t> TipModel() {
    kpdw::SectionFile file;
    file.AddKeywords("Property_1")
        .AddEntry("Size", "", u"Size")
        .AddEntry("prop_basic", "", u"Basic");
    file.AddKeywords("Tab_Prop_Basic")
        .AddEntry("Tip1", "", u"A")
        .AddEntry("Tip2", "", u"")
        .AddEntry("Tip3", "", u"B");
    file.AddKeywords("Property_2").AddEntry("Prop_Layout", "", u"Layout");
    // The file holds a backslash and the letter n, two characters, which come back from the kit as
    // one CR LF.
    file.AddKeywords("Tab_Prop_Layout").AddEntry("Tip1", "", u"first\\nsecond");
    file.AddKeywords("Property_6").AddEntry("Prop_Quality", "", u"Quality");
    return file.Build();
  }
};

TEST_F(TabTipTest, tips_join_their_entries_with_line_breaks) {
  LoadTips(TipModel());
  EXPECT_EQ(std::u16string(UiKit_GetTabTitle(1)), u"Basic") << "key compared without case";
  EXPECT_EQ(std::u16string(UiKit_GetTabTip(1)), u"A\r\nB") << "the empty entry adds nothing";
  EXPECT_EQ(std::u16string(UiKit_GetTabTip(2)), u"first\r\nsecond");
  EXPECT_EQ(std::u16string(UiKit_GetTabTitle(6)), u"Quality");
  EXPECT_EQ(std::u16string(UiKit_GetTabTip(6)), u"") << "no tip section";
  EXPECT_EQ(std::u16string(UiKit_GetTabTitle(0)), u"") << "no property section";
}

TEST_F(TabTipTest, long_tips_are_cut_per_line_and_in_all) {
  kpdw::SectionFile file;
  file.AddKeywords("Property_1").AddEntry("Prop_Basic", "", u"Basic");
  auto& tips = file.AddKeywords("Tab_Prop_Basic");
  // Three lines of 300 exceed both limits: each line is cut to 255 characters and the whole tip to
  // 511.
  const std::u16string line(300, u'x');
  for (int i = 0; i < 3; ++i) tips.AddEntry("Tip" + std::to_string(i), "", line);
  LoadTips(file.Build());
  const std::u16string tip = UiKit_GetTabTip(1);
  // The first line and its break take 255 + 2 = 257 characters, which leaves 254 for the second.
  // The cut falls one character before that line's end, and the third is lost.
  EXPECT_EQ(tip.size(), 511u);
  EXPECT_EQ(tip.substr(0, 257), std::u16string(255, u'x') + u"\r\n");
}

// Passes each message of a page to the two kit hooks, the pre-handler first, as a page's own
// procedure would. TRUE for WM_INITDIALOG leaves setting the focus to the system.
INT_PTR CALLBACK TipPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  UiKit_TabPreHandler(page, message, wParam, nullptr);
  UiKit_InstallTabTips(page, message, wParam, lParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(TabTipTest, the_first_page_gives_the_sheet_its_tab_tips) {
  LoadTips(TipModel());
  // The pages refer to this template memory by pointer, so it has to live until they are created.
  // One template serves all three.
  const std::vector<BYTE> page = wm_test::DialogBuilder(false, WS_CHILD, u"").Bytes();
  const char16_t* titles[] = {u"Basic", u"Layout", u"Other"};
  HPROPSHEETPAGE handles[3];
  for (int i = 0; i < 3; ++i) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    p.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(page.data());
    p.pfnDlgProc = TipPageProc;
    p.pszTitle = titles[i];
    handles[i] = CreatePropertySheetPageW(&p);
    ASSERT_NE(handles[i], nullptr);
  }
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  // PSH_MODELESS makes PropertySheetW return the sheet's window at once; a modal sheet would block
  // the test here.
  h.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW;
  h.hwndParent = host_;
  h.pszCaption = u"Printing Preferences";
  h.nPages = 3;
  h.phpage = handles;
  auto sheet = reinterpret_cast<HWND>(PropertySheetW(&h));
  ASSERT_TRUE(IsWindow(sheet));
  HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  auto tooltip = reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(GetWindow(tooltip, GW_OWNER), sheet) << "owned by the sheet";
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2)
      << "the tab without a tip has no tool";
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
  // A maximum width is also what makes a tooltip break lines at CR LF; without one the joined tips
  // would show as a single line.
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
  // Tab indices start at 0 while the model's sections start at 1: tab 0 shows the tip found under
  // Property_1. Tab 2 has no tip and -1 is no tab, and both give null.
  EXPECT_EQ(std::u16string(UiKit_GetTabTipText(nullptr, tab, 0)), u"A\r\nB");
  EXPECT_EQ(UiKit_GetTabTipText(nullptr, tab, 2), nullptr);
  EXPECT_EQ(UiKit_GetTabTipText(nullptr, tab, -1), nullptr);
  // Another page's first showing keeps the one tooltip window.
  SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
  // Showing the second page sends it WM_INITDIALOG and so runs the install hook again. A second
  // install would change the window or raise the tool count above 2.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0)), tooltip);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);
  DestroyWindow(sheet);
}

// ---- image library ----

class ImageLibTest : public quarten_test::StateRootTest {
 protected:
  void TearDown() override {
    // Unregistered before the library is freed, so the kit is not left with the handle of an
    // unloaded module.
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
    StateRootTest::TearDown();
  }
  // Stays null until a test loads the library; TearDown frees it just when it is set.
  HMODULE images_ = nullptr;
};

TEST_F(ImageLibTest, duplex_texts_and_marks_come_from_the_image_library) {
  // Starts with a letter, so the check for an empty text proves that a failed load clears the
  // buffer.
  WCHAR text[32] = u"x";
  EXPECT_EQ(UiKit_LoadDuplexNoneText(nullptr, text, 32), 0) << "no image library yet";
  EXPECT_EQ(text[0], 0);
  // Without the image library the result is an empty list and not null. The caller owns it in both
  // cases and has to destroy it.
  HIMAGELIST empty = UiKit_CreateMarkImageList();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(empty), 0);
  ImageList_Destroy(empty);

  images_ = LoadLibraryW(Driver(u"QUARTENR.DLL").c_str());
  ASSERT_NE(images_, nullptr);
  Ui_SetImageLibInstance(images_);
  EXPECT_GT(UiKit_LoadDuplexNoneText(nullptr, text, 32), 0);
  EXPECT_EQ(std::u16string(text), u"None");
  UiKit_LoadDuplexNoTumbleText(nullptr, text, 32);
  EXPECT_EQ(std::u16string(text), u"DuplexNoTumble");
  UiKit_LoadDuplexTumbleText(nullptr, text, 32);
  EXPECT_EQ(std::u16string(text), u"DuplexTumble");

  HIMAGELIST marks = UiKit_CreateMarkImageList();
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(marks), 3);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(marks, &cx, &cy));
  EXPECT_EQ(cx, 15);
  EXPECT_EQ(cy, 15);
  ImageList_Destroy(marks);
}

// A white 32-bit picture to draw on.
class Canvas {
 public:
  // The negative height makes the bitmap top-down, so row 0 is the top row and pixel (x, y) is at
  // y * width + x. With 32 bits per pixel the rows have no padding.
  Canvas(int width, int height) : width_(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    // A new DIB section starts as zeros, which is black; the tests count what differs from white.
    for (int i = 0; i < width * height; ++i) bits_[i] = 0xFFFFFF;
    count_ = width * height;
  }
  ~Canvas() {
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The DIB stores 0xRRGGBB while a COLORREF is 0xBBGGRR, so the channels are swapped: a stored
  // 0x112233 comes back as 0x332211.
  COLORREF At(int x, int y) const {
    const uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int NonWhite() const {
    int n = 0;
    // The top byte is masked off because it carries no colour and drawing may change it.
    for (int i = 0; i < count_; ++i) n += (bits_[i] & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }

 private:
  int width_;
  int count_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  // Points into the bitmap's own memory, so it ends with bitmap_ and is not freed separately.
  uint32_t* bits_ = nullptr;
};

TEST_F(ImageLibTest, preview_elements_are_masked_and_framed) {
  Canvas canvas(100, 100);
  EXPECT_FALSE(Prv_DrawMaskedBitmap(canvas.dc(), 10034, 10035, 0, 0)) << "no image library";
  EXPECT_EQ(canvas.NonWhite(), 0);
  images_ = LoadLibraryW(Driver(u"QUARTENR.DLL").c_str());
  ASSERT_NE(images_, nullptr);
  Ui_SetImageLibInstance(images_);
  EXPECT_FALSE(Prv_DrawMaskedBitmap(canvas.dc(), 10034, 9, 0, 0)) << "a missing mask";
  EXPECT_TRUE(Prv_DrawMaskedBitmap(canvas.dc(), 10034, 10035, 10, 10));
  const int drawn = canvas.NonWhite();
  EXPECT_GT(drawn, 0);
  // 45 * 15 = 675 is the area of the whole element; an unmasked copy of a picture without white
  // would reach it.
  EXPECT_LT(drawn, 45 * 15) << "transparent where the mask is white";
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255)) << "outside the element";

  Canvas framed(100, 100);
  const RECT box{10, 10, 90, 90};
  Prv_DrawSunkenFrame(framed.dc(), &box);
  EXPECT_EQ(framed.At(50, 10), GetSysColor(COLOR_BTNSHADOW)) << "top edge";
  EXPECT_EQ(framed.At(10, 50), GetSysColor(COLOR_BTNSHADOW)) << "left edge";
  // The lower and right lines lie on coordinate 90 itself, one pixel beyond what a RECT normally
  // includes. Code that places something next to the frame has to allow for that.
  EXPECT_EQ(framed.At(50, 90), GetSysColor(COLOR_3DLIGHT)) << "bottom edge";
  EXPECT_EQ(framed.At(90, 50), GetSysColor(COLOR_3DLIGHT)) << "right edge";
  EXPECT_EQ(framed.At(50, 50), RGB(255, 255, 255)) << "inside";
}

// The tile's pixels as colours, row by row.
std::vector<COLORREF> TilePixels(HMODULE library, int id, int* width, int* height) {
  const framework_test::Pixels tile = framework_test::ReadBitmap(library, id);
  *width = tile.width;
  *height = tile.height;
  std::vector<COLORREF> colours;
  for (uint32_t p : tile.p) colours.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  return colours;
}

TEST_F(ImageLibTest, a_tiled_rectangle_repeats_the_tile_from_its_corner_and_cuts_the_last) {
  images_ = LoadLibraryW(Driver(u"QUARTENR.DLL").c_str());
  ASSERT_NE(images_, nullptr);
  Ui_SetImageLibInstance(images_);
  constexpr int kBackground = 204;
  int w = 0, h = 0;
  const std::vector<COLORREF> tile = TilePixels(images_, kBackground, &w, &h);
  ASSERT_GT(w, 1);
  ASSERT_GT(h, 1);
  int spots = 0;
  for (COLORREF c : tile) spots += c != tile[0];
  ASSERT_GT(spots, 0) << "a tile of one colour would not show where it starts";

  struct Case {
    const char* what;
    RECT rect;
    RECT clip;  // empty: none
  };
  // The first case adds 3 columns and 2 rows to whole tiles, so the last ones are cut. In the last
  // case the tiles start at 1 but the clip at 2 * w and 3 * h, one pixel before a tile edge, so a
  // tile laid from the clip's corner would come out shifted.
  const Case cases[] = {
      {"many rows, cut on the right and at the bottom", {3, 5, 3 + 7 * w + 3, 5 + 6 * h + 2}, {}},
      {"one row", {4, 2, 4 + 5 * w + 1, 2 + h}, {}},
      {"clipped", {1, 1, 1 + 9 * w, 1 + 9 * h}, {2 * w, 3 * h, 5 * w + 1, 7 * h + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(100, 100);
    // A case without a clip has an all-zero rectangle, where right is not greater than left.
    const bool clipped = c.clip.right > c.clip.left;
    if (clipped) {
      HRGN region = CreateRectRgnIndirect(&c.clip);
      SelectClipRgn(canvas.dc(), region);
      // SelectClipRgn keeps a copy of the region, so this one can go at once.
      DeleteObject(region);
    }
    ASSERT_TRUE(Prv_TileBitmap(canvas.dc(), kBackground, &c.rect));
    // Wrong pixels are counted, so a shifted tile gives one failure per case and not up to 10,000.
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const POINT at{x, y};
        const bool inside = PtInRect(&c.rect, at) && (!clipped || PtInRect(&c.clip, at));
        // The remainder counts from the rectangle's corner and not from the canvas. In the first
        // case x = 3 + w gives column w % w = 0, the start of the second tile. Outside points skip
        // the lookup, so no negative index arises.
        const COLORREF want =
            inside ? tile[static_cast<size_t>((y - c.rect.top) % h * w + (x - c.rect.left) % w)]
                   : RGB(255, 255, 255);
        wrong += canvas.At(x, y) != want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// ---- watermark selection ----

Tab_WatermarkRecord Watermark(const char* key, const char16_t* title, const char16_t* text) {
  // The zeroed record supplies the terminators: strncpy stops one byte short of the key field, and
  // the two memcpy calls copy the characters without their final zero. The lengths are not
  // checked, so the texts have to fit their fields.
  Tab_WatermarkRecord r{};
  std::strncpy(r.szKey, key, sizeof r.szKey - 1);
  std::memcpy(r.szWmkTitle, title, std::char_traits<char16_t>::length(title) * 2);
  std::memcpy(r.szWmkStr, text, std::char_traits<char16_t>::length(text) * 2);
  std::memcpy(r.szFontName, u"DejaVu Sans", sizeof u"DejaVu Sans");
  r.wSize = 48;
  r.nAngle = 45;
  r.bMultiStamp = 1;
  return r;
}

// Builds an entry of the order list, which refers to a record by key or name. bPublic is 1 for a
// shared watermark and 0 for one of the user's.
Tab_WatermarkOrder Order(const char* key, const char16_t* name, int shared) {
  Tab_WatermarkOrder o{};
  std::strncpy(o.szKey, key, sizeof o.szKey - 1);
  std::memcpy(o.szName, name, std::char_traits<char16_t>::length(name) * 2);
  o.bPublic = shared;
  return o;
}

using WatermarkTest = FrameworkTest;

TEST_F(WatermarkTest, entries_name_records_by_key_or_by_title) {
  const Tab_WatermarkRecord keyed = Watermark("K1", u"Draft", u"DRAFT");
  const Tab_WatermarkRecord unkeyed = Watermark("", u"Draft", u"DRAFT");
  // Takes the entry by value, so that a temporary from Order has an address to pass on.
  auto same = [](Tab_WatermarkOrder entry, const Tab_WatermarkRecord& record) {
    return Ui_IsSameNamedEntry(&entry, &record) != 0;
  };
  EXPECT_TRUE(same(Order("K1", u"Other", 1), keyed));
  // Once the record has a key, the key alone decides: equal titles do not help here, and a
  // different name did no harm above.
  EXPECT_FALSE(same(Order("K2", u"Draft", 1), keyed));
  // A record without a key matches an entry that has none either, and then by title. A key on just
  // one side is a mismatch even with equal titles.
  EXPECT_FALSE(same(Order("K1", u"Draft", 1), unkeyed));
  EXPECT_TRUE(same(Order("", u"Draft", 0), unkeyed));
  EXPECT_FALSE(same(Order("", u"Draft", 0), keyed));
  EXPECT_FALSE(same(Order("", u"draft", 0), unkeyed)) << "exact";
  Tab_WatermarkOrder filled{};
  Ui_FillNamedEntry(&filled, &keyed, TRUE);
  EXPECT_STREQ(filled.szKey, "K1");
  EXPECT_EQ(std::u16string(filled.szName), u"Draft");
  EXPECT_EQ(filled.bPublic, 1);
}

TEST_F(WatermarkTest, a_preset_points_the_list_at_its_watermark_or_takes_the_selected_one) {
  std::vector<Tab_WatermarkRecord> shared = {Watermark("S1", u"Confidential", u"CONFIDENTIAL"),
                                             Watermark("S2", u"Copy", u"COPY")};
  std::vector<Tab_WatermarkRecord> user = {Watermark("", u"Mine", u"MINE")};
  // The order mixes both lists: entry 0 is shared[0], entry 1 is user[0] and entry 2 is shared[1].
  // A position in this list is therefore not an index into either record list.
  std::vector<Tab_WatermarkOrder> order = {Order("S1", u"Confidential", 1), Order("", u"Mine", 0),
                                           Order("S2", u"Copy", 1)};
  Ui_PageState& s = sheet_.state();
  // The state borrows the vectors' memory, so they must not grow or go away while these pointers
  // are set.
  s.pSharedWatermarks = shared.data();
  s.nSharedWatermarks = 2;
  s.pUserWatermarks = user.data();
  s.nUserWatermarks = 1;
  s.pWatermarkOrder = order.data();
  s.nWatermarkOrder = 3;

  // The preset holds the user's watermark: the list points at its entry.
  oem().bWmk = 1;
  // Deliberately wrong, so the expected 1 can come just from finding the preset's watermark in the
  // order list.
  oem().wWmkListPos = 0;
  oem().WmkInfo = user[0];
  oem().WmkInfo.bFstPg = 1;  // the switches at the end do not count
  UiKit_ResyncWatermarkSelection(context(), &oem());
  EXPECT_EQ(oem().wWmkListPos, 1);
  EXPECT_EQ(std::u16string(oem().WmkInfo.szWmkStr), u"MINE");

  // A watermark that no longer matches: the entry at the position is taken.
  oem().WmkInfo = Watermark("S2", u"Copy", u"COPY, changed");
  oem().wWmkListPos = 2;
  UiKit_ResyncWatermarkSelection(context(), &oem());
  EXPECT_EQ(oem().wWmkListPos, 2);
  EXPECT_EQ(std::u16string(oem().WmkInfo.szWmkStr), u"COPY");
  EXPECT_EQ(oem().WmkInfo.bMultiStamp, 1);

  // Past the end of the order list: entry 0.
  oem().bWmk = 0;
  // 9 lies beyond the 3 entries. The repair is expected with bWmk at 0 too, so the selection is
  // valid even while the watermark is switched off.
  oem().wWmkListPos = 9;
  UiKit_ResyncWatermarkSelection(context(), &oem());
  EXPECT_EQ(oem().wWmkListPos, 0);
  EXPECT_EQ(std::u16string(oem().WmkInfo.szWmkStr), u"CONFIDENTIAL");

  // An empty order list changes nothing.
  s.nWatermarkOrder = 0;
  // Out of range again: with no entry to fall back on, the position has to stay 9 and is not reset
  // to 0.
  oem().wWmkListPos = 9;
  UiKit_ResyncWatermarkSelection(context(), &oem());
  EXPECT_EQ(oem().wWmkListPos, 9);
  // The vectors end with this function while the sheet state belongs to the fixture, which would
  // otherwise keep pointers to freed memory.
  s.pSharedWatermarks = s.pUserWatermarks = nullptr;
  s.pWatermarkOrder = nullptr;
}

// ---- stub exports ----

using StubExportTest = quarten_test::StateRootTest;

TEST_F(StubExportTest, absent_dialogs_answer_by_name) {
  HMODULE library = LoadLibraryW(Driver(u"QUARTENU.DLL").c_str());
  ASSERT_NE(library, nullptr);
  // The exports are found by name at run time, so the casts have to repeat their exact signatures
  // and calling convention; the compiler cannot check them.
  auto cover =
      reinterpret_cast<int(WINAPI*)(void)>(GetProcAddress(library, "FaxCoverSheet_PopupDialog"));
  auto sendTo =
      reinterpret_cast<int(WINAPI*)(void*)>(GetProcAddress(library, "Popup_FaxSendToDlg"));
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(sendTo, nullptr);
  EXPECT_EQ(cover(), -1);
  EXPECT_EQ(sendTo(nullptr), 2);
  for (const char* name :
       {"FPB_Request_Abbr", "Prc_DocCoverPageProc", "Prc_DocCoverPageProc_T2", "Prc_DocFaxProc",
        "Prc_DocFinishingProc_T1", "Prc_DocQualityPrnMonoProc", "Prc_DocQualityProc"}) {
    auto proc = reinterpret_cast<DLGPROC>(GetProcAddress(library, name));
    ASSERT_NE(proc, nullptr) << name;
    // From a dialog procedure 0 means that the message was not handled. The window is null, so the
    // procedures have to answer without using it.
    EXPECT_EQ(proc(nullptr, WM_INITDIALOG, 0, 0), 0) << name;
    EXPECT_EQ(proc(nullptr, WM_COMMAND, 1, 0), 0) << name;
  }
  // Freed after the last call, since the fetched function pointers are no longer valid once the
  // library is unloaded.
  FreeLibrary(library);
}

}  // namespace
}  // namespace framework_test
