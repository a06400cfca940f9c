// The preview pane: the feature summary's icons and tips, the printer-view
// request, the view control's scrolling, the toggle and its label, the web
// button and the addresses it refuses, the repainting of the pane from a
// popup, the quality sample, and pictures of the whole pane (kept as PNG
// files in QUARTEN_KEEP_PICTURES when it names a folder).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "common/tray_sections.h"
#include "platform/win_resource.h"
#include "platform/win_shell.h"
#include "tests/uiproc/framework/hint_fixture.h"
#include "tests/uiproc/framework/preview_picture.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/framework/upper_services.h"

namespace framework_test {
namespace {

// Tests the pane at three levels: summary cells computed from the settings and compared by image
// and tip numbers, icons drawn on a canvas and judged by their pixels, and a live dialog page. The
// live page's procedure hands each message to the pane's handler, then paints the owner-drawn
// controls. The sheet's page state carries the view toggle, scroll origin and printer address
// between these calls, so a test can set them directly or read what a press left there. OpenPage
// has to come before anything that uses the page, and TearDown destroys windows before it unloads
// libraries.
constexpr int kBasicPage = 200;
constexpr int kQualityPage = 205;
constexpr int kViewControl = 1235;

// Flattens the used layers into image and mask pairs in drawing order, the lowest first, so {907,
// 906} is one layer and an empty vector means an empty cell. Both numbers are listed because the
// mask is not always the image plus one: perfect binding pairs 11164 with 11166.
std::vector<int> Layers(const Prv_SummaryIcon& icon) {
  std::vector<int> out;
  for (int i = 0; i < icon.nLayers; ++i) {
    out.push_back(icon.Image[i]);
    out.push_back(icon.Mask[i]);
  }
  return out;
}
// Takes just the first nTips entries; what lies behind them in the array is not compared.
std::vector<int> Tips(const Prv_SummaryIcon& icon) {
  return std::vector<int>(icon.Tips, icon.Tips + icon.nTips);
}

// ---- the summary's cells ----

class SummaryIconsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The copy protection cell starts switched off, so it shows something only where a test sets
    // the model value itself.
    config().CopyProtect = 0;
  }
  // Recomputes the whole table on each call, so a settings change just made is seen. The returned
  // reference points into cells_, which the next call overwrites.
  const Prv_SummaryIcon& Cell(int row, int column, BOOL pluginHost = FALSE) {
    Prv_GetSummaryIcons(&oem(), &config(), &sheet_.options(), pluginHost, cells_);
    return cells_[row * PRV_SUMMARY_COLUMNS + column];
  }
  Prv_SummaryIcon cells_[PRV_SUMMARY_CELLS];
};

// Covers and the watermark have no switch: every model shows them.
TEST_F(SummaryIconsTest, a_model_without_switches_shows_only_the_covers_and_watermark) {
  Prv_GetSummaryIcons(&oem(), &config(), &sheet_.options(), FALSE, cells_);
  EXPECT_EQ(Layers(cells_[PRV_SUMMARY_COLUMNS + 3]), (std::vector<int>{907, 906}));
  EXPECT_EQ(Tips(cells_[PRV_SUMMARY_COLUMNS + 3]), (std::vector<int>{150}));
  for (int i = 0; i < PRV_SUMMARY_CELLS; ++i) {
    // These two cells are the covers and the watermark, checked separately; each other cell must
    // have neither a layer nor a tip.
    if (i == PRV_SUMMARY_COLUMNS || i == PRV_SUMMARY_COLUMNS + 3) continue;
    EXPECT_EQ(cells_[i].nLayers, 0) << "cell " << i;
    EXPECT_EQ(cells_[i].nTips, 0) << "cell " << i;
  }
  EXPECT_EQ(Layers(cells_[PRV_SUMMARY_COLUMNS]), (std::vector<int>{871, 872}));
  EXPECT_EQ(Tips(cells_[PRV_SUMMARY_COLUMNS]), (std::vector<int>{103, 108}));
}

TEST_F(SummaryIconsTest, copy_protection_by_model_value_and_operation) {
  struct Case {
    int model, set, op, composite;
    std::vector<int> layers, tips;
  };
  // With model value 2 the operation picks the picture. With 1 and 256 the composite method picks
  // it instead: both show 11110 when it is 1, and differ in the tip, 227 against 250.
  const Case cases[] = {
      {2, 0, 0, 0, {1101, 1102}, {245}},
      {2, 1, 2, 0, {1095, 1096}, {247}},
      {2, 1, 4, 0, {1099, 1100}, {249}},
      {2, 1, 7, 0, {}, {}},  // an unknown operation: the cell stays empty
      {1, 0, 0, 0, {956, 957}, {226}},
      {1, 1, 0, 1, {11110, 11111}, {227}},
      {256, 1, 0, 1, {11110, 11111}, {250}},
      {1, 1, 0, 0, {11108, 11109}, {228}},
  };
  for (const Case& c : cases) {
    // Settings persist from case to case, so all four fields are written each time.
    config().CopyProtect = c.model;
    oem().bCopyProtect = static_cast<BYTE>(c.set);
    oem().nCSE_CopyProtectOp = static_cast<BYTE>(c.op);
    oem().bCompositeMethod = static_cast<BYTE>(c.composite);
    const Prv_SummaryIcon& icon = Cell(1, 4);
    EXPECT_EQ(Layers(icon), c.layers) << c.model << " " << c.set << " " << c.op;
    EXPECT_EQ(Tips(icon), c.tips) << c.model << " " << c.set << " " << c.op;
  }
}

TEST_F(SummaryIconsTest, layered_icons_and_their_tip_lines) {
  // Output method 3 on a tandem model: the second printer first, the
  // method's picture and its sign over it, and the tandem line last.
  config().JobRetention = 1;
  config().Tandem = 1;
  oem().bTandem = 1;
  oem().nOutputMethod = 3;
  // Six numbers are three layers. Tip 4 belongs to the output method and 7 to tandem.
  EXPECT_EQ(Layers(Cell(0, 0)), (std::vector<int>{813, 814, 803, 804, 811, 812}));
  EXPECT_EQ(Tips(Cell(0, 0)), (std::vector<int>{4, 7}));
  config().Overlay_DlgType = 2;
  oem().nOverlay_Switch_op = 4;  // form creation wins over the method
  // Form creation replaces the method's picture and its sign by the single pair 801 and 802, while
  // the second printer stays at the bottom and the tandem tip stays last.
  EXPECT_EQ(Layers(Cell(0, 0)), (std::vector<int>{813, 814, 801, 802}));
  EXPECT_EQ(Tips(Cell(0, 0)), (std::vector<int>{8, 7}));

  // Covers: back cover behind, body, front cover, inserter front over all.
  config().PerPageSetting = 1;
  config().PICover = 1;
  oem().bFrontCover = 1;
  oem().nFrontCoverMode = 2;
  oem().bBackCover = 1;
  oem().nBackCoverMode = 4;
  oem().CoverMFP.bPIFCover = 1;
  EXPECT_EQ(Layers(Cell(1, 0)), (std::vector<int>{867, 868, 873, 874, 879, 880, 883, 884}));
  // Four layers come with five tips, so tips must not be matched to layers by index.
  EXPECT_EQ(Tips(Cell(1, 0)), (std::vector<int>{101, 106, 109, 114, 115}));

  // Folding mode 15 with trim and slit; tips of every finisher switch.
  config().Folding = config().CenterStaple = config().Trim = config().Slit = 1;
  oem().bFolding = 1;
  oem().nFoldingMode = 15;
  oem().bTrim = 1;
  oem().bSlit = 1;
  // The fold, trim and slit share one combined picture instead of being stacked, but the tips
  // still have one line for each of the four model switches.
  EXPECT_EQ(Layers(Cell(0, 4)), (std::vector<int>{11352, 11353}));
  EXPECT_EQ(Tips(Cell(0, 4)), (std::vector<int>{65, 80, 91, 263}));
  // Without folding: centre staple with trim alone; without the staple a
  // trim leaves no picture.
  oem().bFolding = 0;
  oem().bSlit = 0;
  oem().bCenterStapleFold = 1;
  EXPECT_EQ(Layers(Cell(0, 4)), (std::vector<int>{839, 840}));
  // Against the list before, 65 becomes 50 as folding goes off, 80 becomes 81 as the centre staple
  // goes on, 91 stays with the trim, and 263 becomes 262 as the slit goes off.
  EXPECT_EQ(Tips(Cell(0, 4)), (std::vector<int>{50, 81, 91, 262}));
  oem().bCenterStapleFold = 0;
  // The trim is still on here, so the empty cell shows that trim alone does not choose a picture.
  EXPECT_EQ(Cell(0, 4).nLayers, 0);
}

TEST_F(SummaryIconsTest, watermark_overlay_stamps_and_the_rest) {
  // A plug-in host's booklet built by the driver shows the watermark off.
  config().BookletPrint = 1;
  oem().bWmk = 1;
  oem().nDuplex = 3;
  // 908 is the watermark switched on and 907 switched off. The same settings give either one,
  // depending on the plug-in host argument alone.
  EXPECT_EQ(Layers(Cell(1, 3)), (std::vector<int>{908, 906}));
  EXPECT_EQ(Layers(Cell(1, 3, TRUE)), (std::vector<int>{907, 906}));
  EXPECT_EQ(Tips(Cell(1, 3, TRUE)), (std::vector<int>{150}));

  config().Overlay = 1;
  config().Overlay_DlgType = 2;
  oem().nOverlay_Switch_op = 3;
  // The watermark is still on here, so the overlay operation takes the shared cell from it.
  EXPECT_EQ(Layers(Cell(1, 3)), (std::vector<int>{11120, 11121}));
  EXPECT_EQ(Tips(Cell(1, 3)), (std::vector<int>{244}));
  oem().bWmk = 0;
  // With dialog type 0 the plain bOverlay switch decides, although the operation field still holds
  // 3.
  config().Overlay_DlgType = 0;
  oem().bOverlay = 1;
  EXPECT_EQ(Layers(Cell(1, 3)), (std::vector<int>{11114, 11115}));
  EXPECT_EQ(Tips(Cell(1, 3)), (std::vector<int>{222}));

  config().DateTimePage = 1;
  struct Stamp {
    int dialog, date, page, numbering, image, tip;
  };
  // With dialog 3 the rows with numbering on share picture 11128 and differ in the tip. With
  // dialog 1 numbering does not count: numbering alone gives picture 11126 and tip 229, the same
  // as nothing set.
  const Stamp stamps[] = {{3, 1, 1, 1, 11128, 232}, {3, 1, 0, 1, 11128, 335},
                          {3, 0, 0, 1, 11128, 339}, {3, 0, 0, 0, 11126, 229},
                          {1, 1, 0, 0, 11130, 231}, {1, 0, 1, 1, 11124, 230},
                          {1, 0, 0, 1, 11126, 229}};
  for (const Stamp& s : stamps) {
    config().DateTimePage_DlgType = s.dialog;
    oem().DateTimePageNo.bDateTime = static_cast<BYTE>(s.date);
    oem().DateTimePageNo.bPageNo = static_cast<BYTE>(s.page);
    oem().DateTimePageNo.bNumbering = static_cast<BYTE>(s.numbering);
    EXPECT_EQ(Layers(Cell(2, 3)), (std::vector<int>{s.image, s.image + 1})) << s.tip;
    EXPECT_EQ(Tips(Cell(2, 3)), (std::vector<int>{s.tip}));
  }

  config().PerfectBinding = 1;
  oem().nCoverMode = 0;
  // The model can do perfect binding, yet cover mode 0 leaves the cell empty.
  EXPECT_EQ(Cell(1, 1).nLayers, 0);
  oem().nCoverMode = 3;
  oem().bPerfectBinding = 1;
  EXPECT_EQ(Layers(Cell(1, 1)), (std::vector<int>{11164, 11166}));
  config().CropMark = 1;
  oem().bCropMark = 1;
  EXPECT_EQ(Layers(Cell(2, 4)), (std::vector<int>{11172, 11170}));
  EXPECT_EQ(Cell(2, 0).nLayers, 0) << "the first cell of the last row stays empty";
}

// ---- pictures of icons in cells ----

class IconFitTest : public HintPageTest {};

TEST_F(IconFitTest, icons_sit_top_left_or_shrink_into_small_cells) {
  const Pixels image = ReadBitmap(images_, 803);
  const Pixels mask = ReadBitmap(images_, 804);
  ASSERT_TRUE(image && mask);
  PreviewCanvas big(100, 60);
  // The cell is 80 by 50 pixels, large enough to take the icon at its own size.
  ASSERT_TRUE(Prv_DrawIconFit(big.dc(), 10, 5, 90, 55, 803, 804));
  EXPECT_TRUE(big.Whole(image, mask, 10, 5)) << "unscaled at the top-left corner";

  // Half as high as the icon: half its size, centred across.
  PreviewCanvas small(100, 60);
  const int h = image.height / 2;
  ASSERT_TRUE(Prv_DrawIconFit(small.dc(), 0, 0, 100, h, 803, 804));
  // The width shrinks by the same ratio as the height. An icon of 48 by 40 would get h = 20, w =
  // 24 and left = 38.
  const int w = image.width * h / image.height;
  const int left = (100 - w) / 2;
  // Checks three zones: the strip left of the icon is blank, the icon's own box has some ink, and
  // everything below the cell is blank.
  EXPECT_EQ(small.Count(RECT{0, 0, left, h}, [](uint32_t p) { return p != 0xFFFFFF; }), 0);
  EXPECT_GT(small.Count(RECT{left, 0, left + w, h}, [](uint32_t p) { return p != 0xFFFFFF; }), 0);
  EXPECT_EQ(small.Count(RECT{0, h, 100, 60}, [](uint32_t p) { return p != 0xFFFFFF; }), 0);
  EXPECT_FALSE(Prv_DrawIconFit(small.dc(), 0, 0, 50, 50, 9, 10)) << "no such bitmaps";
}

// ---- the pane on a page ----

// The Basic page of the dialog library, run by a procedure that does what
// the document pages do for the pane.
class PaneTest : public HintPageTest {
 protected:
  void SetUp() override {
    HintPageTest::SetUp();
    // Loaded as a data file because just the dialog templates are needed; none of the library's
    // code runs.
    dialogs_ = LoadLibraryExW(quarten_test::DriverPath("QUARTENS.DLL").c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(dialogs_, nullptr);
    // The record of shell calls outlasts a test, so it is cleared before and after each one.
    Plat_ClearShellCalls();
    // The view labels of the common display-string table.
    table_ = Ui_FindDispStringTable("Property_0", 0);
    ASSERT_NE(table_, nullptr);
    // The texts go into the table itself, which other tests can find too, so TearDown clears them.
    Label("ViewPrinter", u"Printer Figure");
    Label("ViewPaper", u"Paper Figure");
    Label("ViewQuality", u"Quality Figure");
    config().ColorDevice = 1;
    config().WatermarkColor = 1;
    oem().nCopies = 1;
    // 357 is the same-as-document output paper.
    oem().nOutPaperSize = 357;
  }
  void TearDown() override {
    // The page goes before its host, and both before the libraries, because destroying a window
    // still sends messages through PaneProc into the pane.
    if (page_) DestroyWindow(page_);
    page_ = nullptr;
    if (host_) DestroyWindow(host_);
    Cfg_UnbindDeviceLib();
    if (device_) FreeLibrary(device_);
    Ui_ClearDispStringTexts();
    Plat_ClearShellCalls();
    if (dialogs_) FreeLibrary(dialogs_);
    // Empty services replace any a test installed, so its counting function is not called from
    // later tests.
    Ui_SetUpperServices({});
    HintPageTest::TearDown();
  }
  // Copies the text with its terminator into each row with this key; the row's buffer must have
  // room for both. An unknown key changes nothing.
  void Label(const char* key, const std::u16string& text) {
    for (int i = 0; i < table_->RowCount; ++i)
      if (std::strcmp(table_->Rows[i].Key, key) == 0)
        std::memcpy(table_->Rows[i].Text, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  }

  // A window procedure has no object, so it is static, and the page id it reads must be static as
  // well.
  static INT_PTR CALLBACK PaneProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      // Stored before the pane handles the same message, so the context is already in place on the
      // page when the pane sets itself up.
      SetWindowLongPtrW(page, DWL_USER, lParam);
      dialogTip_ = CreateToolWnd(page);
    }
    Prv_HandlePaneMessage(pageId_, page, message, wParam, lParam);
    if (message == WM_DRAWITEM) {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const void* context = Ui_GetPageContext(page);
      // The view control's id depends on the page, so it is looked up instead of being a case
      // label. While a popup is open the pane is painted with the snapshot flag.
      if (static_cast<int>(item->CtlID) == Prv_GetViewControl(pageId_))
        Prv_PaintPane(pageId_, page, item->hDC, &item->rcItem, context,
                      Ui_IsPopupOpen(context) ? PRV_PAINT_SNAPSHOT : 0);
      else if (item->CtlID == PRV_SUMMARY_CONTROL)
        Prv_DrawSummaryIcons(item->hDC, &item->rcItem, page, dialogTip_);
      return TRUE;
    }
    // TRUE at WM_INITDIALOG lets the system set the default focus; FALSE elsewhere leaves the
    // message to the dialog's default handling.
    return message == WM_INITDIALOG ? TRUE : FALSE;
  }

  HWND OpenPage(int pageId) {
    // Set before the dialog is created, because WM_INITDIALOG reaches PaneProc inside
    // CreateDialogParamW.
    pageId_ = pageId;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = u"PaneTestHost";
    // The result is not checked: in a later test the name is already registered, the call fails,
    // and the existing class serves.
    RegisterClassW(&wc);
    host_ = CreateWindowExW(0, u"PaneTestHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                            nullptr, nullptr, nullptr);
    page_ = CreateDialogParamW(dialogs_, MAKEINTRESOURCEW(pageId), host_, PaneProc,
                               reinterpret_cast<LPARAM>(context()));
    // EXPECT instead of ASSERT, because ASSERT needs a function returning void.
    EXPECT_NE(page_, nullptr);
    if (page_) {
      EnableWindow(page_, TRUE);
      ShowWindow(page_, SW_SHOWNA);
      Prv_EnableWebButton(page_, context());
    }
    return page_;
  }
  // Must run before a paint that should show the printer, since the pane reaches the picture
  // through the bound library. TearDown undoes the binding.
  void BindPrinterPicture() {
    device_ = LoadLibraryW(quarten_test::W(QUARTEN_POSTCARD_FIXTURE).c_str());
    ASSERT_NE(device_, nullptr);
    Cfg_BindDeviceLib(device_);
    ASSERT_NE(Cfg_GetDeviceLibFunctions()->DrawPrinterView, nullptr);
    take_ = reinterpret_cast<TakeView>(
        reinterpret_cast<void*>(GetProcAddress(device_, "Fixture_TakePrinterView")));
    ASSERT_NE(take_, nullptr);
  }
  // Notification code 0 is a click. The message goes straight to the page, so it arrives even when
  // the button is disabled.
  void Press(int id) { SendMessageW(page_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  std::u16string ButtonText(int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(page_, id, text, 64);
    return text;
  }
  // The page as shown, kept as a PNG when asked.
  void Keep(const std::string& name) {
    const char* keep = std::getenv("QUARTEN_KEEP_PICTURES");
    // The picture is taken whether or not a folder is named, so the capture runs in every test
    // that calls Keep.
    HBITMAP picture = Plat_CaptureWindow(page_);
    ASSERT_NE(picture, nullptr);
    if (keep && *keep) {
      std::string error;
      EXPECT_TRUE(Uishot_WritePng(picture, std::string(keep) + "/pane-" + name + ".png", error))
          << error;
    }
    DeleteObject(picture);
  }
  // The pane's view control drawn alone on a white canvas.
  void PaintView(PreviewCanvas& canvas) {
    // The canvas size is used as the control's rectangle, so a test picks the view size by the
    // canvas it makes.
    RECT rect{0, 0, canvas.width(), canvas.height()};
    Prv_PaintPane(pageId_, page_, canvas.dc(), &rect, context(), 0);
  }

  // The caller's block must hold 201 bytes. The result counts the recorded requests; the tests
  // expect 1 after one paint, also when an earlier request was already taken.
  typedef int (*TakeView)(BYTE* block, RECT* rect, int* pointers);
  static inline int pageId_ = kBasicPage;
  HMODULE dialogs_ = nullptr;
  HMODULE device_ = nullptr;
  HWND host_ = nullptr;
  TakeView take_ = nullptr;
  const Ui_DispStringTable* table_ = nullptr;
};

TEST_F(PaneTest, the_web_button_opens_only_a_plain_host_address) {
  struct Case {
    const char* address;
    const char16_t* url;  // null: nothing opens and the button is off
  };
  // An IPv6 address gets brackets and loses its zone, so fe80::1%4 opens as [fe80::1]. Refused are
  // text that would add a user, path, port, query or fragment, blanks and control characters, a
  // leading hyphen, and malformed numbers such as an octet of 999, nine groups or a second double
  // colon.
  const Case cases[] = {
      {"192.0.2.7", u"http://192.0.2.7/"},
      {"fe80::1%4", u"http://[fe80::1]/"},
      {"2001:db8::10", u"http://[2001:db8::10]/"},
      {"::ffff:192.0.2.1", u"http://[::ffff:192.0.2.1]/"},
      {"mfp-3.office.example", u"http://mfp-3.office.example/"},
      {"", nullptr},
      {"a@b", nullptr},
      {"h/x", nullptr},
      {"h x", nullptr},
      {"[::1", nullptr},
      {"::1]/x", nullptr},
      {"h\x01x", nullptr},
      {"h\r\nx", nullptr},
      {"h\x7fx", nullptr},
      {"host:80", nullptr},
      {"h?x", nullptr},
      {"h#x", nullptr},
      {"-h", nullptr},
      {"192.0.2.999", nullptr},
      {"1:2:3:4:5:6:7:8:9", nullptr},
      {"fe80::1::2", nullptr},
      {"%4", nullptr},
  };
  OpenPage(kBasicPage);
  Ui_PageState& state = sheet_.state();
  for (const Case& c : cases) {
    // Cleared for each case, so an accepted address must show exactly one call.
    Plat_ClearShellCalls();
    // With the field zeroed and one byte held back from the copy, the address stays terminated.
    std::memset(state.szPrinterAddress, 0, sizeof state.szPrinterAddress);
    std::strncpy(state.szPrinterAddress, c.address, sizeof state.szPrinterAddress - 1);
    Prv_EnableWebButton(page_, context());
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_, PRV_WEB_BUTTON)) != FALSE, c.url != nullptr)
        << c.address;
    // Pressed even when the button is off, so the handler itself has to refuse the address and not
    // rely on the disabled button.
    Press(PRV_WEB_BUTTON);
    if (!c.url) {
      EXPECT_EQ(Plat_GetShellCallCount(), 0) << c.address;
      continue;
    }
    ASSERT_EQ(Plat_GetShellCallCount(), 1) << c.address;
    PLAT_SHELLCALL call{};
    ASSERT_TRUE(Plat_GetShellCall(0, &call));
    EXPECT_EQ(std::u16string(call.verb), u"open");
    EXPECT_EQ(std::u16string(call.file), std::u16string(c.url)) << c.address;
  }
  // A full 64-character address without its terminator is read as 64.
  std::memset(state.szPrinterAddress, 'a', sizeof state.szPrinterAddress);
  WCHAR url[PRV_WEB_ADDRESS_CHARS] = {};
  EXPECT_FALSE(Prv_BuildPrinterWebAddress(state.szPrinterAddress, url, PRV_WEB_ADDRESS_CHARS))
      << "a label is at most 63 characters";
}

TEST_F(PaneTest, the_toggle_flips_the_view_its_label_and_the_scroll) {
  OpenPage(kBasicPage);
  HWND view = GetDlgItem(page_, kViewControl);
  EXPECT_FALSE(IsWindowEnabled(view)) << "no scrolling in the paper view";
  Press(PRV_VIEW_TOGGLE_BUTTON);
  EXPECT_EQ(sheet_.state().bViewToggle, 1u);
  // The label names the view the next press would bring, not the one on show.
  EXPECT_EQ(ButtonText(PRV_VIEW_TOGGLE_BUTTON), u"Paper Figure");
  EXPECT_TRUE(IsWindowEnabled(view));
  Press(PRV_VIEW_TOGGLE_BUTTON);
  EXPECT_EQ(sheet_.state().bViewToggle, 0u);
  EXPECT_EQ(ButtonText(PRV_VIEW_TOGGLE_BUTTON), u"Printer Figure");
  // A notification code other than 0 is not a press.
  SendMessageW(page_, WM_COMMAND, MAKEWPARAM(PRV_VIEW_TOGGLE_BUTTON, 1), 0);
  EXPECT_EQ(sheet_.state().bViewToggle, 0u);

  // The quality page of a colour model with radio buttons offers the
  // quality sample back; with the combo box, the paper picture.
  DestroyWindow(page_);
  page_ = nullptr;
  config().SelectColorUI = 2;
  OpenPage(kQualityPage);
  // The two presses before left the toggle at 0, so this one switches to the printer view and the
  // label offers the way back.
  Press(PRV_VIEW_TOGGLE_BUTTON);
  EXPECT_EQ(ButtonText(PRV_VIEW_TOGGLE_BUTTON), u"Quality Figure");
  config().SelectColorUI = 1;
  // Activating the page refreshes the label without a press, so the toggle stays at 1 and just the
  // changed colour control decides the text.
  NMHDR active{page_, 0, static_cast<UINT>(PSN_SETACTIVE)};
  SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
  EXPECT_EQ(ButtonText(PRV_VIEW_TOGGLE_BUTTON), u"Paper Figure");
}

TEST_F(PaneTest, a_400_pixel_view_scrolls_over_the_560_pixel_printer) {
  // The page's view control made 400 pixels wide.
  OpenPage(kBasicPage);
  HWND view = GetDlgItem(page_, kViewControl);
  ASSERT_NE(view, nullptr);
  SetWindowPos(view, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(sheet_.state().nViewSubclasses, 1u) << "subclassed at WM_INITDIALOG";
  // Called again after the resize, because the range depends on the width of the control.
  Prv_SetupViewScroll(page_, context(), TRUE);
  auto bar = [&](int which) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(view, which, &info);
    return std::array<int, 4>{info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos};
  };
  // The visible part is 398, the 400 pixels less one at each side. The furthest position is 560 -
  // 398 = 162, and the view starts in the middle at 81.
  EXPECT_EQ(bar(SB_HORZ), (std::array<int, 4>{0, 560, 398, 81}));
  // A maximum of 0 means there is nothing to scroll vertically.
  EXPECT_EQ(bar(SB_VERT)[1], 0);
  struct Step {
    int code, thumb, position;
  };
  // Each step starts where the last one ended. A line moves 10, so 81 becomes 91; a page left from
  // 91 stops at 0; a line right at 162 stays there; the thumb sets its own value; and the end of
  // scrolling changes nothing.
  const Step steps[] = {{SB_LINERIGHT, 0, 91},  {SB_PAGELEFT, 0, 0},     {SB_RIGHT, 0, 162},
                        {SB_LINERIGHT, 0, 162}, {SB_THUMBTRACK, 40, 40}, {SB_LEFT, 0, 0},
                        {SB_ENDSCROLL, 0, 0}};
  for (const Step& s : steps) {
    SendMessageW(view, WM_HSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(bar(SB_HORZ)[3], s.position) << s.code;
  }
  SendMessageW(view, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 120), 0);
  EXPECT_EQ(sheet_.state().nViewScrollX, 120) << "the sheet keeps the position";
  // A second setup keeps the stored origin; the paper view turns it off.
  Prv_SetupViewScroll(page_, context(), TRUE);
  EXPECT_EQ(bar(SB_HORZ)[3], 120);
  Prv_SetupViewScroll(page_, context(), FALSE);
  EXPECT_EQ(bar(SB_HORZ), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_FALSE(IsWindowEnabled(view));
}

TEST_F(PaneTest, a_popup_repaints_the_pane_of_its_page) {
  OpenPage(kBasicPage);
  // Paints what is pending, so the update region found below comes from Prv_InvalidatePane alone.
  UpdateWindow(page_);
  HWND popup =
      CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, page_, nullptr, nullptr, nullptr);
  // The call gets the popup and has to find the page from it.
  Prv_InvalidatePane(popup);
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(page_, &dirty, FALSE));
  RECT frame{};
  UiKit_GetControlRectInDialog(page_, PRV_PANE_FRAME_CONTROL, &frame);
  // Just the pane's frame may be dirty; repainting the whole page would give a larger box.
  EXPECT_EQ(Box(dirty), Box(frame));
  DestroyWindow(popup);
}

TEST_F(PaneTest, the_printer_view_request) {
  OpenPage(kBasicPage);
  BindPrinterPicture();
  // Three rows for two trays; the third is left as the end of the list.
  auto* trays = static_cast<Cfg_InTrayRow*>(Cfg_AllocBlock(3 * sizeof(Cfg_InTrayRow)));
  Cfg_SetRowHead(&trays[0].Head, sizeof(Cfg_InTrayRow), "InTrayAuto", 7);
  Cfg_SetRowHead(&trays[1].Head, sizeof(Cfg_InTrayRow), "InTray2", 3);
  config().InTray = trays;
  // Source 3 is the id of the second row, so the request must carry its keyword "InTray2".
  oem().nDefaultSource = 3;
  oem().nOutBin = 262;
  oem().CoverMFP.bPIFCover = 1;
  oem().CoverMFP.nPIFCoverTray = 1003;
  oem().bFolding = 1;
  oem().nFoldingMode = 15;
  oem().bTrim = 1;
  Ui_PageState& state = sheet_.state();
  state.bViewToggle = 1;
  // A pinned trim is not the request's: only the settings' value counts.
  PreviewCanvas canvas(300, 360);
  PaintView(canvas);
  BYTE block[201] = {};
  RECT drawn{};
  int pointers = 0;
  ASSERT_EQ(take_(block, &drawn, &pointers), 1);
  EXPECT_EQ(pointers, 2) << "the settings travel beside the block (no option list here)";
  EXPECT_EQ(block[0], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(block + 9), "InTray2");
  auto flag = [&](int offset) {
    int32_t v = 0;
    // The offsets are not multiples of four, so the value is copied out instead of being read
    // through a pointer.
    std::memcpy(&v, block + offset, 4);
    return v;
  };
  std::vector<int> set;
  // Forty flags of four bytes lie from offset 41 to the block's end: 197 + 4 = 201. Collecting the
  // offsets that are set also catches a flag that should have stayed off.
  for (int offset = 41; offset <= 197; offset += 4)
    if (flag(offset)) set.push_back(offset);
  EXPECT_EQ(set, (std::vector<int>{53, 113, 141, 145, 189}));
  // The picture keeps its width of 560, from 2 to 562, although the canvas is 300 wide. Its height
  // follows the canvas: 360 less 2 at the top and 2 at the bottom.
  EXPECT_EQ(Box(drawn), (std::array<LONG, 4>{2, 2, 562, 358}));
  EXPECT_FALSE(canvas.AllWhite());

  // Pinned values win for the fields that have pins.
  state.PrinterPins[1] = Ui_PrinterPin{1, 284};  // nOutBin
  // A pin to 0 still counts as a pin: folding is on in the settings but must be off in the
  // request.
  state.PrinterPins[7] = Ui_PrinterPin{1, 0};    // bFolding
  state.PrinterPins[10] = Ui_PrinterPin{1, 1};   // bPerfectBinding
  PaintView(canvas);
  ASSERT_EQ(take_(block, &drawn, &pointers), 1);
  set.clear();
  for (int offset = 41; offset <= 197; offset += 4)
    if (flag(offset)) set.push_back(offset);
  // The three pins are the only change between the two paints, so they account for 53, 145 and 189
  // going and for 97 and 193 coming, while 113 and 141 stay.
  EXPECT_EQ(set, (std::vector<int>{97, 113, 141, 193}));

  // The printer pages fill only the head of the request.
  Prv_PrinterViewRequest request{};
  // FALSE leaves the block unfilled and the tray name empty, but the device settings pointer is
  // still set.
  Prv_BuildPrinterViewRequest(&request, FALSE, context());
  EXPECT_EQ(request.Block.bFilled, 0);
  EXPECT_EQ(request.Block.szInputTray[0], 0);
  EXPECT_EQ(request.pDeviceSettings, &sheet_.options());
}

TEST_F(PaneTest, without_the_printer_picture_the_view_stays_unpainted) {
  OpenPage(kBasicPage);
  // No library is bound in this test, so the printer view has nothing to draw with.
  sheet_.state().bViewToggle = 1;
  PreviewCanvas canvas(240, 240);
  PaintView(canvas);
  EXPECT_TRUE(canvas.AllWhite());
  // The paper view is drawn whatever the library offers.
  sheet_.state().bViewToggle = 0;
  PaintView(canvas);
  EXPECT_FALSE(canvas.AllWhite());
}

TEST_F(PaneTest, the_quality_sample_by_colour_matching) {
  // Values 0 and 7 share sample 371; each other value listed has a sample of its own.
  const std::pair<int, int> ids[] = {{2, 389}, {3, 393},  {4, 383}, {5, 401}, {6, 375},
                                     {8, 379}, {9, 1084}, {0, 371}, {7, 371}};
  for (auto [match, id] : ids) EXPECT_EQ(Prv_GetQualitySampleId(match), id) << match;
  config().SelectColorUI = 2;
  OpenPage(kQualityPage);
  for (int match : {2, 9, 0}) {
    oem().nColorMatch = static_cast<BYTE>(match);
    PreviewCanvas canvas(240, 240);
    PaintView(canvas);
    const Pixels sample = ReadBitmap(images_, Prv_GetQualitySampleId(match));
    ASSERT_TRUE(sample);
    // The sample is expected unscaled in the middle of the 240 by 240 canvas.
    const LONG x = 120 - sample.width / 2, y = 120 - sample.height / 2;
    EXPECT_GT(canvas.Match(sample, nullptr, x, y), 0.99) << match;
    canvas.Keep("quality-" + std::to_string(match));
  }
}

TEST_F(PaneTest, the_first_page_loads_the_address_once_and_the_header_footer) {
  config().HeaderFooterNumber_HeaderFooter = 1;
  // A counting function where the library's attach installs the device
  // communication's.
  static int applied = 0;
  // The function installed here captures nothing and so counts in a static variable. That value
  // outlasts a repeated run, which is why the test compares with the count before.
  Ui_UpperServices services{};
  services.ApplyDeviceHeaderFooter = [](HWND, const void*) { ++applied; };
  Ui_SetUpperServices(services);
  const int before = applied;
  // With this setting the address comes from the options, so the test needs no printer. It is
  // stored there as wide text and arrives in the state as narrow text.
  sheet_.options().byFixedAddress = 2;
  const std::u16string fixed = u"192.0.2.40";
  std::memcpy(sheet_.options().szFixedAddress, fixed.c_str(), fixed.size() * sizeof(WCHAR));
  OpenPage(kBasicPage);
  EXPECT_STREQ(sheet_.state().szPrinterAddress, "192.0.2.40");
  EXPECT_EQ(sheet_.state().bPrinterAddressLoaded, 1u);
  EXPECT_EQ(applied, before + 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page_, PRV_WEB_BUTTON)));
  // A second page of the sheet keeps what the first loaded.
  std::strcpy(sheet_.state().szPrinterAddress, "198.51.100.1");
  // page_ is about to name the second page and TearDown destroys just that one, so the first is
  // kept here and destroyed at the end of the test.
  HWND first = page_;
  page_ = CreateDialogParamW(dialogs_, MAKEINTRESOURCEW(201), host_, PaneProc,
                             reinterpret_cast<LPARAM>(context()));
  ASSERT_NE(page_, nullptr);
  EXPECT_STREQ(sheet_.state().szPrinterAddress, "198.51.100.1");
  // Both pages are alive, and each has subclassed its own view control.
  EXPECT_EQ(sheet_.state().nViewSubclasses, 2u);
  DestroyWindow(first);
}

TEST_F(PaneTest, the_summary_registers_a_tip_per_icon) {
  // The texts are set by tip number; 103 and 108 are the two lines of the covers cell.
  SetSlot(Ui_GetViewTipPool(), 103, u"Front cover: off");
  SetSlot(Ui_GetViewTipPool(), 108, u"Back cover: off");
  SetSlot(Ui_GetViewTipPool(), 20, u"Image shift: off");
  config().ImageShift = 1;
  OpenPage(kBasicPage);
  // The tips are registered while the summary is drawn, so the page is captured before the tools
  // are counted.
  Keep("tips");
  const int tools = static_cast<int>(SendMessageW(Tip(), TTM_GETTOOLCOUNT, 0, 0));
  std::vector<std::u16string> texts;
  for (int i = 0; i < tools; ++i) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    if (!SendMessageW(Tip(), TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool))) continue;
    WCHAR text[256] = {};
    // Points the tool at a buffer of its own before the text is asked for; 256 is that buffer's
    // size in characters.
    tool.lpszText = text;
    SendMessageW(Tip(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    texts.push_back(text);
  }
  // The two tips of one cell arrive as a single text, joined by a line break.
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Front cover: off\r\nBack cover: off"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Image shift: off"), texts.end());
}

// Pictures of the pane for three settings, looked at as a user would.
TEST_F(PaneTest, pictures_of_the_pane) {
  // These model switches come first because a cell stays empty while its switch is off, whatever
  // the settings say.
  config().JobRetention = config().ImageShift = config().Chapter = config().DivideOutput = 1;
  config().Folding = config().CenterStaple = config().PerfectBinding = 1;
  config().OHP_Interleave = config().CopyProtect = config().UserAuthentication = 1;
  config().AccountTrackSetting = config().DateTimePage = config().CropMark = 1;
  OpenPage(kBasicPage);
  Keep("portrait-plain");

  OEMDEV& o = oem();
  o.nOrientation = 2;
  o.bNup = 1;
  o.nNup = 2;
  o.bWmk = 1;
  o.nOutputMethod = 4;
  o.bImgShift = 1;
  o.bFrontCover = 1;
  o.nFrontCoverMode = 1;
  o.bFolding = 1;
  o.nFoldingMode = 5;
  o.bCopyProtect = 1;
  o.DateTimePageNo.bDateTime = 1;
  o.bCropMark = 1;
  o.nCopies = 3;
  // The settings were changed behind the page's back, so it has to be told to repaint before the
  // next picture.
  InvalidateRect(page_, nullptr, TRUE);
  Keep("landscape-4up-features");

  // Bound before the toggle is pressed, so that the repaint it causes already finds the printer
  // picture.
  BindPrinterPicture();
  Press(PRV_VIEW_TOGGLE_BUTTON);
  Keep("printer-view");
  BYTE block[201];
  RECT drawn{};
  int pointers = 0;
  // At least one, because the number of repaints behind the press and the capture is not fixed.
  EXPECT_GE(take_(block, &drawn, &pointers), 1);
}

TEST_F(PaneTest, a_printer_page_shows_the_middle_of_the_picture) {
  // The Configure page does not scroll its view: a narrow view shows the
  // middle of the 560-pixel picture, where the printer body is.
  ASSERT_NE(OpenPage(207), nullptr);
  Prv_SetupViewScroll(page_, context(), FALSE);  // no scroll range, as on the page
  BindPrinterPicture();
  // Of the 560 pixels some 230 fit, so about 165 are cut off at each side.
  PreviewCanvas canvas(230, 200);
  PaintView(canvas);
  BYTE block[201] = {};
  RECT drawn{};
  int pointers = 0;
  ASSERT_EQ(take_(block, &drawn, &pointers), 1);
  EXPECT_EQ(block[0], 0) << "the installed options only";
  // The canvas gives red in the high byte: 5A, 64 and 78 are 90, 100 and 120. A COLORREF would
  // have them the other way round.
  const uint32_t body = 0x5A6478;  // the fixture's printer body, RGB(90, 100, 120)
  // The centre and the points 75 pixels to either side must all lie on the body, which a picture
  // drawn from its left edge would not ensure.
  EXPECT_EQ(canvas.At(115, 100), body);
  EXPECT_EQ(canvas.At(40, 100), body);
  EXPECT_EQ(canvas.At(190, 100), body);
}

}  // namespace
}  // namespace framework_test
