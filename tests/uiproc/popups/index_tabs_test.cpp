// Index paper: the tab picture shared by the per-page previews (the fit of
// the tab, its caption font and lines, grey in black-and-white printing),
// and the Index Paper Setting and Caption Detail popups, opened from the
// Per Page Setting popup of the Cover page in a real sheet on the shipped
// model. Pictures are kept when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/inter_sheet_list.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/inter_sheet_rows.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/cover/cover_lists.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/index_paper_popup.h"
#include "uiproc/popups/per_page_popup_state.h"
#include "uiproc/popups/per_page_preview.h"
#include "uiproc/popups/tab_drawing.h"

namespace pages_test {
namespace index_tabs_test {

// ---- the tab picture ----

Pop_TabText Caption(const char16_t* text, int size = 12) {
  // Builds the caption record the drawing tests share; fields not set here stay zero. The copy
  // takes the terminator along (size + 1 characters of two bytes), and the text has to fit szText,
  // as nothing here cuts it.
  Pop_TabText c = {};
  std::u16string t(text);
  std::memcpy(c.szText, t.c_str(), (t.size() + 1) * 2);
  std::memcpy(c.szFontName, u"DejaVu Sans", sizeof u"DejaVu Sans");
  c.dwSize = size;
  c.nPositionH = 1;
  c.nPositionV = 1;
  return c;
}
// An A4 tab sheet, 2100 by 2970 tenths of a millimetre, with five tabs. Tests copy it and change a
// field, and one compares the popup's record with it byte for byte, so a changed value here
// changes what that test demands.
constexpr Pop_TabSetting kA4Five = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};

TEST(TabShape, pitch_fit_and_points_follow_the_tab_layout) {
  const Pop_TabText caption = Caption(u"A");
  struct Case {
    Pop_TabSetting tabs;
    int length;         // the tab's outer edge in pixels (p5 to p4)
    int slant, margin;  // m1, m2
    int captionHeight;
  };
  // 200 pixels high. A4, five tabs: P = (2970 - 780 - 5 + 1) / 5 = 437;
  // k = 0.9 gives L 180, m1 8, m2 12, 180 + 40 > 200; the factor falls by
  // 0.02 until 0.82: L 164, m1 7, m2 11, 164 + 36 = 200 fits. Caption
  // (12 points, 42 tenths): 42 / 437 x 164 = 15.
  // Fifteen tabs: P = (2970 - 780 - 15 + 1) / 15 = 145, below 378: fitted
  // at 378 (k 0.8: L 160, m1 8, m2 12 fit), then drawn at that scale at
  // its own length: k = (int)(145 / 378 x 160) / 200, L 61, m1 8, m2 12;
  // caption 42 / 145 x 61 = 17.
  Pop_TabSetting fifteen = kA4Five;
  fifteen.nTabsPerSet = 15;
  const Case cases[] = {
      {kA4Five, 164, 7, 11, 15},
      {fifteen, 61, 8, 12, 17},
  };
  const int left = 0, top = 0, right = 100, bottom = 200;
  for (const Case& c : cases) {
    Pop_TabGeometry g = {};
    ASSERT_TRUE(Pop_FitTabShape(&caption, &c.tabs, left, top, right, bottom, 2970, &g));
    // From top to bottom the points lie in the order p0, p6, p5, p4, p3, p1, with y growing
    // downwards: margin, slant, length, slant, margin. The differences below are taken in that
    // order to come out positive.
    const POINT* p = g.Points;
    EXPECT_EQ(p[4].y - p[5].y, c.length) << c.tabs.nTabsPerSet;
    EXPECT_EQ(g.Slant, c.slant) << c.tabs.nTabsPerSet;
    EXPECT_EQ(p[6].y - p[0].y, c.margin) << c.tabs.nTabsPerSet;
    EXPECT_EQ(g.CaptionHeight, c.captionHeight) << c.tabs.nTabsPerSet;
    // The outline: strip, foot, outer edge, head, strip again.
    EXPECT_EQ(p[0].x, p[1].x);
    EXPECT_EQ(p[2].x, p[3].x);
    EXPECT_EQ(p[3].x, p[6].x);
    EXPECT_EQ(p[6].x, p[7].x);
    EXPECT_EQ(p[4].x, p[5].x);
    EXPECT_EQ(p[3].y - p[4].y, g.Slant);
    EXPECT_EQ(p[5].y - p[6].y, g.Slant);
    // Five tabs: 164 + 2 x (7 + 11) = 200 fills the picture. Fifteen: 61 + 2 x (8 + 12) = 101
    // leaves 99 rows, which cannot be split evenly above and below, hence the tolerance of one
    // pixel in the centring check.
    EXPECT_EQ(p[1].y - p[0].y, c.length + 2 * (c.slant + c.margin));
    // Centred vertically in the picture.
    EXPECT_LE(std::abs((p[0].y - top) - (bottom - p[1].y)), 1);
  }
}

TEST(TabShape, nothing_is_drawn_without_a_caption_size_a_paper_length_or_tabs) {
  Pop_TabGeometry g = {};
  // One condition is broken at a time: the size is 0 here and is put back to 12 before the paper
  // length and the number of tabs are tried.
  Pop_TabText caption = Caption(u"A", 0);
  EXPECT_FALSE(Pop_FitTabShape(&caption, &kA4Five, 0, 0, 100, 200, 2970, &g));
  caption.dwSize = 12;
  EXPECT_FALSE(Pop_FitTabShape(&caption, &kA4Five, 0, 0, 100, 200, 0, &g));
  Pop_TabSetting none = kA4Five;
  none.nTabsPerSet = 0;
  EXPECT_FALSE(Pop_FitTabShape(&caption, &none, 0, 0, 100, 200, 2970, &g));
  // The picture keeps what was drawn before.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 80);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, 40, 80};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // The effect of the drawing call is read from the pixels, so the bitmap is painted blue first
  // and sampled afterwards; a sample that is no longer blue would show that something was drawn.
  FillRect(dc, &all, blue);
  caption.dwSize = 0;
  Pop_TabShapeMetrics(dc, nullptr, &caption, &kA4Five, nullptr, 0, 0, 40, 80, 2100, 2970);
  for (int y = 0; y < 80; y += 7)
    for (int x = 0; x < 40; x += 5) EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 255));
  // The old bitmap goes back in first: GDI does not delete a bitmap that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(blue);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST(CaptionFont, turns_weights_and_vertical_faces_follow_the_caption) {
  struct Case {
    int orient, style;
    LONG escapement, weight;
    BYTE italic;
    const char16_t* face;
  };
  // Angles are in tenths of a degree. Orientation 0 turns the text by 270 degrees, 1 by 90, and 2
  // keeps 270 but asks for the vertical face by its "@" name. In the style, 1 is bold (weight 700)
  // and 2 italic, so 3 is both.
  const Case cases[] = {
      {0, 0, 2700, 400, 0, u"DejaVu Sans"},
      {1, 1, 900, 700, 0, u"DejaVu Sans"},
      {2, 2, 2700, 400, 1, u"@DejaVu Sans"},
      {0, 3, 2700, 700, 1, u"DejaVu Sans"},
  };
  HDC dc = GetDC(nullptr);
  for (const Case& c : cases) {
    Pop_TabText caption = Caption(u"A");
    caption.nOrient = c.orient;
    caption.nStyle = c.style;
    LOGFONTW font = {};
    Pop_MakeCaptionFont(&font, &caption, dc, -70000);
    // -70000 does not fit 16 bits and wraps to -70000 + 65536 = -4464.
    EXPECT_EQ(font.lfHeight, static_cast<SHORT>(-70000)) << "the height is kept to 16 bits";
    EXPECT_EQ(font.lfEscapement, c.escapement) << c.orient;
    EXPECT_EQ(font.lfOrientation, c.escapement) << c.orient;
    EXPECT_EQ(font.lfWeight, c.weight) << c.style;
    EXPECT_EQ(font.lfItalic, c.italic) << c.style;
    EXPECT_EQ(std::u16string(font.lfFaceName), c.face) << c.orient;
  }
  // A 31-character face still ends in the field with its "@".
  Pop_TabText caption = Caption(u"A");
  // The face field holds 32 characters with its terminator. A name of 31 leaves no room for the
  // added "@", so the last letter is dropped and 30 remain.
  for (int i = 0; i < 31; ++i) caption.szFontName[i] = u'F';
  caption.szFontName[31] = 0;
  caption.nOrient = 2;
  LOGFONTW font = {};
  Pop_MakeCaptionFont(&font, &caption, dc, 20);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"@" + std::u16string(30, u'F'));
  ReleaseDC(nullptr, dc);
}

TEST(CaptionLines, line_breaks_end_lines_and_a_last_break_adds_none) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  };
  // A carriage return with its line feed counts as one break, and either alone is one too. Two
  // breaks in a row give an empty line, an empty text gives no lines, and a line of 120 characters
  // is cut to 100 with the rest dropped, not wrapped.
  const Case cases[] = {
      {u"A\r\nB", {u"A", u"B"}},
      {u"A\r\nB\r\n", {u"A", u"B"}},
      {u"A\rB\nC", {u"A", u"B", u"C"}},
      {u"A\r\n\r\nB", {u"A", u"", u"B"}},
      {u"", {}},
      {std::u16string(120, u'x'), {std::u16string(100, u'x')}},
  };
  for (const Case& c : cases) {
    // Filled with zeros to the full length and passed with that length, so the lines must end at
    // the first zero and not at the end of the buffer. The zeros also supply the terminator that
    // the copy leaves out.
    std::vector<WCHAR> text(POP_PER_PAGE_CAPTION_CHARS, 0);
    std::memcpy(text.data(), c.text.c_str(), c.text.size() * 2);
    EXPECT_EQ(Pop_CaptionLines(text.data(), text.size()), c.lines);
  }
}

// The caption colour of a drawn tab, and black-and-white printing's grey.
TEST(CaptionColour, black_and_white_printing_draws_the_colour_grey) {
  // The figures fit the usual weights of red 0.299 and blue 0.114 with the fraction cut off: 255 x
  // 0.299 = 76.2 gives 76, and 128 x 0.114 = 14.6 gives 14. White stays white.
  EXPECT_EQ(Pop_CaptionGrey(RGB(255, 0, 0)), RGB(76, 76, 76));
  EXPECT_EQ(Pop_CaptionGrey(RGB(0, 0, 128)), RGB(14, 14, 14));
  EXPECT_EQ(Pop_CaptionGrey(RGB(255, 255, 255)), RGB(255, 255, 255));
  HDC screen = GetDC(nullptr);
  // 0 draws in colour and 1 in grey. Each mode has its own fresh bitmap, so pixels of the first
  // cannot be counted in the second.
  for (int mode : {0, 1}) {
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all = {0, 0, 120, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LOGFONTW font = {};
    font.lfHeight = -40;
    std::memcpy(font.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    Pop_DrawCaptionLine(RGB(255, 0, 0), dc, &font, 5, 5, u"HH", &all, TA_LEFT, mode);
    int red = 0, grey = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (c == RGB(255, 0, 0)) ++red;
        if (c == RGB(76, 76, 76)) ++grey;
      }
    EXPECT_EQ(red > 0, mode == 0) << mode;
    EXPECT_EQ(grey > 0, mode == 1) << mode;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  ReleaseDC(nullptr, screen);
}

// ---- the Index Paper Setting picture's texts and the largest gap ----

TEST(IndexPaper, the_largest_gap_shrinks_with_the_tabs) {
  struct Case {
    int paper, tabs, gap;
  };
  // Paper 1 (Letter) allows 20 up to nine tabs and then 29 minus the tabs, so 12 tabs give 17.
  // Paper 9 (A4) still allows 20 at ten and then 30 minus the tabs, so 12 give 18. Sixteen tabs
  // lie beyond the steps and give 20 again.
  const Case cases[] = {{1, 1, 20},  {1, 9, 20},  {1, 10, 19}, {1, 11, 18}, {1, 12, 17},
                        {1, 13, 16}, {1, 14, 15}, {1, 15, 14}, {9, 10, 20}, {9, 11, 19},
                        {9, 12, 18}, {9, 13, 17}, {9, 14, 16}, {9, 15, 15}, {9, 16, 20}};
  for (const Case& c : cases) {
    Pop_TabSetting record = kA4Five;
    record.nPaperCode = c.paper;
    record.nTabsPerSet = c.tabs;
    EXPECT_EQ(Pop_TabPaperMaxGap(&record), c.gap) << c.paper << " " << c.tabs;
  }
}

TEST(IndexPaper, picture_labels_name_every_tab_or_the_first_and_last_two) {
  struct Case {
    int tabs;
    std::vector<std::u16string> labels;
  };
  // The picture has five places. Up to five tabs each gets its own label; beyond that the first
  // two and the last two are named and the fifth place stays empty, while TabCount keeps the real
  // number.
  const Case cases[] = {
      {1, {u"1/1", u"", u"", u"", u""}},
      {5, {u"1/5", u"2/5", u"3/5", u"4/5", u"5/5"}},
      {7, {u"1/7", u"2/7", u"6/7", u"7/7", u""}},
      {15, {u"1/15", u"2/15", u"14/15", u"15/15", u""}},
  };
  for (const Case& c : cases) {
    Pop_TabSetting record = kA4Five;
    record.nTabsPerSet = c.tabs;
    Pop_TabPaperPreview preview = {};
    Pop_TabPaperPreviewTexts(&preview, &record);
    EXPECT_EQ(preview.TabCount, c.tabs);
    for (int i = 0; i < POP_TAB_PAPER_PLACES; ++i)
      EXPECT_EQ(std::u16string(preview.Tabs[i]), c.labels[static_cast<size_t>(i)]) << c.tabs;
    EXPECT_EQ(std::u16string(preview.TopSpace), u"Top Space");
  }
}

// ---- the popups in a real sheet ----

constexpr int kPerPageEdit = 1215;
// These two buttons are in the Per Page Setting popup. The ids from kSize to kTextPosition are
// controls of the Index Paper Setting popup, those from kOrientation on belong to Caption Detail.
constexpr int kIndexPaperButton = 1109;
constexpr int kCaptionDetailButton = 1620;
constexpr int kSize = 1000;
constexpr int kTabs = 1002;
constexpr int kTypeList = 2499;
constexpr int kAbove = 1645;
constexpr int kGap = 1654;
constexpr int kGapLabel = 1655;
constexpr int kTextPosition = 1656;
constexpr int kOrientation = 1664;
constexpr int kAcross = 1004;
constexpr int kFace = 1669;
constexpr int kColour = 3295;
constexpr int kColourTitle = 3294;
constexpr int kCaptionSize = 1672;

// Fixture for popups nested two deep. GiveList puts a list into the sheet, and RunFromPerPage
// opens the outer popup and from it the inner one. While they are open, tests look at the working
// data in Cst_PerPageInputs(); SheetList() is read after both have closed with OK.
class IndexTabPopupTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // The library holds the image library the colour swatches come from.
    ui_ = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
    ASSERT_NE(ui_, nullptr);
    // The callback gives the options of these lists their built-in texts as part of loading the
    // model, because the tests choose and compare options by name, such as "Flipped", "Left" or
    // "Navy".
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults([](Kpd_File* file) {
      for (const char* list :
           {"PerPageSetting", "TabPaperNumofTab", "TabIndexType", "TabTextOrientation",
            "TabTextPositionV", "TabTextPositionH", "TabTextFontStyle", "TabTextColor"})
        Kpd_RelabelOptionRows(file, list, Cfg_GetBuiltinRows(list), sizeof(Cfg_TextRow));
    }));
    LoadModelTexts({"Dlg_TabPaperSettings", "Dlg_TabTextDetails"});
    // Endings of the refusal messages, among others. The leading space joins them to the text
    // before, as in "look again above" for slot 60 and "look again size" for slot 64.
    for (const auto& [slot, text] : std::vector<std::pair<int, std::u16string>>{
             {60, u" above"}, {61, u" below"}, {62, u" gap"}, {63, u" position"}, {64, u" size"}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 0, u"Paper");
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 1, u"Change the output size?\\n..");
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 181, u"%s needs %s");
    sheet_.options().nEMFSpool = 0;
    Settings().CoverMFP.bUsePerPageSet = 1;
    Settings().CoverMFP.nPerPageList = 1;
    ASSERT_NE(config_->TabPaperPaperSize, nullptr);
    savedCountry_ = config_->Country;
    savedTabColour_ = config_->PPS_TabTextColor;
  }
  void TearDown() override {
    // The two model settings that tests change are put back first, before the base class takes its
    // part down. The library is released last, and only if it was loaded.
    config_->Country = savedCountry_;
    config_->PPS_TabTextColor = savedTabColour_;
    ModelPageTest::TearDown();
    Cfg_ResetBuiltinLists();
    if (ui_) FreeLibrary(ui_);
  }

  // The sheet's first list, with one row on index paper.
  void GiveList(const Pop_TabSetting& tabs, const std::u16string& caption, int tabPos = 0) {
    Ui_PageState& state = sheet_.state();
    Pop_PerPageList empty = {};
    // Copying an empty list gives a new one, which the sheet takes over below; the list it
    // replaces is freed first, so that none is lost when a test calls this in a loop.
    Pop_PerPageList* list = Cfg_CopyInterSheetList(&empty);
    std::memcpy(list->Head.szName, u"Report", sizeof u"Report");
    list->Head.TabSetting1 = tabs;
    list->Head.TabSetting2 = tabs;
    Pop_PerPageRow row = Pop_DefaultPerPageRow;
    row.szPageNumber[0] = u'1';
    row.fgUseTabPaper = 1;
    std::memcpy(row.TabText.szText, caption.c_str(), (caption.size() + 1) * 2);
    std::memcpy(row.TabText.szFontName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    row.TabText.nTabPos = tabPos;
    // 500 is the output size that goes with the A4 tab sheet and 499 the Letter one, so a row
    // given here raises no question at OK until another sheet size is picked.
    row.nOutPaperSize = 500;
    Ui_InterSheetListAppend(list, &row);
    Cfg_FreeInterSheetList(state.pPerPageLists[0]);
    state.pPerPageLists[0] = list;
  }
  const Pop_PerPageList* SheetList() { return sheet_.state().pPerPageLists[0]; }

  // The Cover page, its Per Page Setting popup, and there the button
  // given: act runs in the popup it opens, then the Per Page Setting popup
  // ends with endWith.
  void RunFromPerPage(int button, const std::function<void(HWND)>& act, int endWith = IDOK) {
    ASSERT_NE(OpenInFront(203, Prc_DocCoverPageProc_T3), nullptr);
    ASSERT_TRUE(Enabled(page, kPerPageEdit));
    bool ran = false;
    // The callback runs for each popup that opens. For the outer one (2297) it clicks the button,
    // and that click runs the callback again for the inner popup, where act works. When the inner
    // one has closed, the outer click returns and endWith ends the outer popup.
    RunPopup(Control(kPerPageEdit), [&](HWND popup) {
      const auto id = GetWindowLongPtrW(popup, GWLP_ID);
      if (id == 2297) {
        // The caption of the row chosen in the list.
        // The Per Page Setting popup's own backup of the settings.
        if (const OEMDEV* backup = Ui_GetPopupBackupDevMode(sheet_.context()))
          outerAtOpen_ = *backup;
        // Item 0 of the list view is the start item, so the first row of the list is item 1.
        if (button == kCaptionDetailButton) {
          EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, 1539), 1));
        }
        EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, button)));
        Plat_UserClick(GetDlgItem(popup, endWith));
        return;
      }
      ran = true;
      act(popup);
    });
    EXPECT_TRUE(ran);
  }
  // Chooses an option by its exact text; the -1 searches from the first item on. If the text is
  // missing, the index is -1 and the failed check names the text looked for.
  static int Pick(HWND popup, int list, const std::u16string& text) {
    const auto at = static_cast<int>(SendDlgItemMessageW(popup, list, CB_FINDSTRINGEXACT,
                                                         static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(text.c_str())));
    EXPECT_GE(at, 0) << std::string(text.begin(), text.end());
    EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, list), at));
    return at;
  }
  // An empty text stands for no choice. CB_GETLBTEXT takes no length, so option texts have to fit
  // the 128 characters.
  static std::u16string Shown(HWND popup, int list) {
    const auto at = static_cast<int>(SendDlgItemMessageW(popup, list, CB_GETCURSEL, 0, 0));
    if (at < 0) return u"";
    WCHAR text[128] = {};
    SendDlgItemMessageW(popup, list, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static std::vector<std::u16string> Items(HWND popup, int list) {
    std::vector<std::u16string> items;
    const auto n = static_cast<int>(SendDlgItemMessageW(popup, list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(popup, list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }

  HMODULE ui_ = nullptr;
  OEMDEV outerAtOpen_ = {};
  int32_t savedCountry_ = 0;
  int32_t savedTabColour_ = 0;
};

TEST_F(IndexTabPopupTest, index_paper_opens_from_the_per_page_popup_and_cancel_puts_all_back) {
  Pop_TabSetting odd = kA4Five;
  odd.nPaperCode = 77;  // not a tab paper of the model
  odd.nSheetWidth = 1;
  GiveList(odd, u"Intro");
  Pop_PerPageList before = {};
  OEMDEV settings = {};
  // A popup opened from a popup keeps its own copy of the settings: the
  // sheet's popup backup stays the outer popup's.
  OEMDEV* outerBackup = Ui_GetPopupBackupDevMode(sheet_.context());
  ASSERT_NE(outerBackup, nullptr);
  // A recognisable pattern. If nCopies still reads 0x5A5A in the copy taken when the outer popup
  // opened, that popup made no backup; and if the backup differs from that copy at the end, the
  // inner popup wrote over it.
  std::memset(outerBackup, 0x5A, sizeof *outerBackup);
  RunFromPerPage(kIndexPaperButton, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 209) << "the model chooses tab types";
    const Pop_PerPageList* list = Cst_PerPageInputs()->CurrentList;
    ASSERT_NE(list, nullptr);
    // The unknown size became the A4 tab sheet at opening.
    EXPECT_EQ(std::memcmp(&list->Head.TabSetting1, &kA4Five, sizeof kA4Five), 0);
    EXPECT_EQ(Shown(popup, kSize), u"A4 Tab");
    EXPECT_EQ(Shown(popup, kTabs), u"5");
    EXPECT_EQ(Items(popup, kTabs).size(), 15u);
    EXPECT_EQ(SendDlgItemMessageW(popup, kTypeList, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(Text(popup, kAbove), u"34");
    EXPECT_EQ(Text(popup, kGapLabel), u"mm [0...20]");
    // Taken after the opening has replaced the unknown size, so Cancel is expected to return to
    // the A4 record and not to paper 77.
    before = *list;
    settings = Settings();
    EXPECT_TRUE(Picture(popup, "index-paper-5-tabs"));

    // Letter tabs, ten of them: the gap may be 19 at most.
    Pick(popup, kSize, u"Letter Tab");
    EXPECT_EQ(int{list->Head.TabSetting1.nPaperCode}, 1);
    EXPECT_EQ(int{list->Head.TabSetting1.nSheetLength}, 2794);
    Pick(popup, kTabs, u"10");
    // The label follows both choices: Letter with ten tabs allows 19, where A4 would still allow
    // 20.
    EXPECT_EQ(Text(popup, kGapLabel), u"mm [0...19]");
    Plat_UserType(GetDlgItem(popup, kGap), u"19");
    EXPECT_EQ(int{list->Head.TabSetting1.nGap}, 19);
    // Typed key by key: "2" is stored, "25" lies beyond the largest gap.
    Plat_UserType(GetDlgItem(popup, kGap), u"25");
    EXPECT_EQ(int{list->Head.TabSetting1.nGap}, 2) << "a gap beyond the largest is not stored";
    // One tab: the gap row is off and the gap 0.
    Pick(popup, kTabs, u"1");
    EXPECT_FALSE(Enabled(popup, kGap));
    EXPECT_EQ(int{list->Head.TabSetting1.nGap}, 0);
    EXPECT_EQ(Text(popup, kGap), u"0");
    // The second tab type is edited on its own.
    EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTypeList), 1));
    // Negative positions are allowed. The first type keeps its 0, so edits go to the type chosen
    // in the list.
    Plat_UserType(GetDlgItem(popup, kTextPosition), u"-7");
    EXPECT_EQ(int{list->Head.TabSetting2.nTextMargin}, -7);
    EXPECT_EQ(int{list->Head.TabSetting1.nTextMargin}, 0);
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    EXPECT_EQ(std::memcmp(&list->Head, &before.Head, sizeof before.Head), 0);
    EXPECT_EQ(std::memcmp(&Settings(), &settings, sizeof settings), 0);
  });
  EXPECT_NE(outerAtOpen_.nCopies, 0x5A5A) << "the Per Page Setting popup keeps its backup";
  EXPECT_EQ(std::memcmp(outerBackup, &outerAtOpen_, sizeof outerAtOpen_), 0);
}

TEST_F(IndexTabPopupTest, seven_tabs_show_the_first_and_last_two_in_the_picture) {
  Pop_TabSetting seven = kA4Five;
  seven.nTabsPerSet = 7;
  GiveList(seven, u"Intro");
  RunFromPerPage(kIndexPaperButton, [&](HWND popup) {
    EXPECT_EQ(Shown(popup, kTabs), u"7");
    EXPECT_TRUE(Picture(popup, "index-paper-7-tabs"));
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
}

TEST_F(IndexTabPopupTest, ok_reports_a_length_out_of_range_and_stays_open) {
  GiveList(kA4Five, u"Intro");
  RunFromPerPage(kIndexPaperButton, [&](HWND popup) {
    Plat_UserType(GetDlgItem(popup, kAbove), u"51");
    EXPECT_EQ(int{Cst_PerPageInputs()->CurrentList->Head.TabSetting1.nTopMargin}, 5)
        << "each keystroke stores what lies inside: \"5\"";
    Plat_ClearMessageBoxes();
    Plat_UserClick(GetDlgItem(popup, IDOK));
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_NE(Box(0).second.find(u"look again above"), std::u16string::npos);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, kAbove));
    Plat_UserType(GetDlgItem(popup, kAbove), u"50");
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  ASSERT_NE(SheetList(), nullptr);
  EXPECT_EQ(int{SheetList()->Head.TabSetting1.nTopMargin}, 50) << "OK of both popups keeps it";
}

TEST_F(IndexTabPopupTest, rows_on_another_output_size_are_asked_about_at_ok) {
  GiveList(kA4Five, u"Intro");
  RunFromPerPage(kIndexPaperButton, [&](HWND popup) {
    Pop_PerPageList* list = Cst_PerPageInputs()->CurrentList;
    Pick(popup, kSize, u"Letter Tab");
    // No: the popup stays and the row keeps its size.
    Plat_ClearMessageBoxes();
    // The answer is queued before the click, since the box opens and is answered while the click
    // is still running.
    Plat_PushMessageBoxAnswer(IDNO);
    Plat_UserClick(GetDlgItem(popup, IDOK));
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).first, u"Paper");
    // Only the first tab type is named, because the size was picked for it alone and the second is
    // still A4.
    EXPECT_EQ(Box(0).second, u"Change the output size? \n\n\n\r\nTab Type 1 needs Letter Tab");
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(int{list->pRows[0].nOutPaperSize}, 500);
    // Yes: the row takes the Letter tab size.
    Plat_PushMessageBoxAnswer(IDYES);
    Plat_UserClick(GetDlgItem(popup, IDOK));
    EXPECT_EQ(int{list->pRows[0].nOutPaperSize}, 499);
  });
}

TEST_F(IndexTabPopupTest, caption_detail_edits_the_row_and_cancel_puts_it_back) {
  config_->Country = 1;
  GiveList(kA4Five, u"Chapter\r\nOne", 7);
  Pop_TabText before = {};
  RunFromPerPage(kCaptionDetailButton, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 141);
    // The popup edits this copy of the row, not the row in the list; the list receives the edits
    // when both popups close with OK, which the caption size test checks.
    Pop_PerPageRow& row = Cst_PerPageInputs()->RowCopy;
    EXPECT_EQ(int{row.TabText.nTabPos}, 0) << "a position beyond five tabs follows on";
    EXPECT_EQ(Items(popup, kOrientation), (std::vector<std::u16string>{u"Normal", u"Flipped"}));
    EXPECT_EQ(Items(popup, kColour).size(), 15u);
    EXPECT_EQ(Shown(popup, kFace), u"DejaVu Sans");
    EXPECT_EQ(Text(popup, kCaptionSize), u"12");
    // Taken after the position was corrected from 7 to 0, so Cancel returns to the corrected
    // caption.
    before = row.TabText;
    struct Choice {
      std::u16string colour;
      int32_t value;
    };
    // Colours are stored with red in the lowest byte: Maroon, a half red, is 0x000080, and Navy, a
    // half blue, is 0x800000.
    for (const Choice& c :
         {Choice{u"Maroon", 0x000080}, Choice{u"Navy", 0x800000}, Choice{u"Olive", 0x008080}}) {
      Pick(popup, kColour, c.colour);
      EXPECT_EQ(int{row.TabText.TextColor}, c.value)
          << std::string(c.colour.begin(), c.colour.end());
    }
    Pick(popup, kOrientation, u"Flipped");
    EXPECT_EQ(int{row.TabText.nOrient}, 1);
    Pick(popup, kAcross, u"Left");
    EXPECT_EQ(int{row.TabText.nPositionH}, 0);
    Plat_UserType(GetDlgItem(popup, kCaptionSize), u"20");
    EXPECT_EQ(int{row.TabText.dwSize}, 20);
    EXPECT_TRUE(Picture(popup, "caption-detail"));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    EXPECT_EQ(std::memcmp(&row.TabText, &before, sizeof before), 0);
  });
}

TEST_F(IndexTabPopupTest, vertical_captions_are_offered_where_fonts_have_them) {
  struct Case {
    int32_t country;
    size_t orientations;
  };
  // The first four country values offer three orientations, one more than the two listed in the
  // test above; the last offers just those two.
  for (const Case& c : {Case{17, 3}, Case{18, 3}, Case{1028, 3}, Case{2052, 3}, Case{81, 2}}) {
    config_->Country = c.country;
    GiveList(kA4Five, u"A");
    RunFromPerPage(
        kCaptionDetailButton,
        [&](HWND popup) {
          EXPECT_EQ(Items(popup, kOrientation).size(), c.orientations) << c.country;
          Plat_UserClick(GetDlgItem(popup, IDCANCEL));
        },
        IDCANCEL);
    // Each round opens a sheet of its own, so the one before is destroyed here.
    if (HWND s = GetAncestor(page, GA_ROOT)) DestroyWindow(s);
  }
}

TEST_F(IndexTabPopupTest, caption_size_out_of_range_is_refused_at_ok_and_colour_can_be_hidden) {
  config_->PPS_TabTextColor = 0;
  GiveList(kA4Five, u"A");
  RunFromPerPage(kCaptionDetailButton, [&](HWND popup) {
    EXPECT_FALSE(Visible(popup, kColour));
    EXPECT_FALSE(Visible(popup, kColourTitle));
    // Typed key by key: "9" is stored, "99" lies beyond the largest size.
    Plat_UserType(GetDlgItem(popup, kCaptionSize), u"99");
    EXPECT_EQ(int{Cst_PerPageInputs()->RowCopy.TabText.dwSize}, 9);
    Plat_ClearMessageBoxes();
    Plat_UserClick(GetDlgItem(popup, IDOK));
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_NE(Box(0).second.find(u"look again size"), std::u16string::npos);
    EXPECT_TRUE(IsWindow(popup));
    Plat_UserType(GetDlgItem(popup, kCaptionSize), u"18");
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  ASSERT_NE(SheetList(), nullptr);
  EXPECT_EQ(int{SheetList()->pRows[0].TabText.dwSize}, 18);
}

// The tab view of the Per Page Setting popup's picture: the tab sheet with
// the row's tab and caption, drawn only when the list view holds a row
// between its start and end items. The picture is kept as
// per-page-tab-view.png.
TEST_F(IndexTabPopupTest, the_per_page_tab_view_draws_the_tab_of_the_row_edited) {
  Pop_PerPageList empty = {};
  Pop_PerPageList* list = Cfg_CopyInterSheetList(&empty);
  list->Head.TabSetting1 = kA4Five;
  Pop_PerPageRow row = Pop_DefaultPerPageRow;
  row.szPageNumber[0] = u'3';
  row.fgUseTabPaper = 1;
  std::memcpy(row.TabText.szText, u"Part\r\nTwo", sizeof u"Part\r\nTwo");
  std::memcpy(row.TabText.szFontName, u"DejaVu Sans", sizeof u"DejaVu Sans");
  row.TabText.dwSize = 16;
  row.TabText.TextColor = RGB(0, 0, 160);
  Ui_InterSheetListAppend(list, &row);
  // No popup runs in this test, so the state the drawing reads is filled by hand: the list, the
  // row number and the copy of the row. Row numbers count the start item, so row 1 is pRows[0].
  Pop_PerPagePopupState& state = *Cst_PerPageInputs();
  state.CurrentList = list;
  state.CurrentRow = 1;
  state.RowCopy = list->pRows[0];

  HWND popup = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 260, nullptr, nullptr,
                               nullptr, nullptr);
  // The list view gets the id 1539, the same that the Per Page Setting popup gives its own; a bare
  // window stands in for that popup.
  HWND view = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | LVS_REPORT, 0, 0, 100, 100,
                              popup, reinterpret_cast<HMENU>(1539), nullptr, nullptr);
  auto add = [&](int n) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = n;
    item.pszText = const_cast<WCHAR*>(u"x");
    SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  };
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 300;
  info.bmiHeader.biHeight = -260;  // top-down, as the picture writer takes it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, 300, 260};
  // Samples every second pixel each way, 150 x 130 = 19500 in all, so the limit of 200 asks for
  // about one in a hundred to be in the fill colour.
  auto tabPixels = [&] {
    int n = 0;
    for (int y = 0; y < 260; y += 2)
      for (int x = 0; x < 300; x += 2) n += GetPixel(dc, x, y) == POP_TAB_FILL;
    return n;
  };
  // Start and end items only: nothing is drawn.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  add(0);
  add(1);
  Pop_DrawPerPageTabView(sheet_.context(), dc, popup, &all);
  EXPECT_EQ(GetPixel(dc, 150, 130), RGB(255, 255, 255));
  add(2);
  Pop_DrawPerPageTabView(sheet_.context(), dc, popup, &all);
  EXPECT_GT(tabPixels(), 200);
  int caption = 0;
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x) caption += GetPixel(dc, x, y) == RGB(0, 0, 160);
  EXPECT_GT(caption, 20) << "the caption in its colour";
  SelectObject(dc, old);
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    std::string error;
    EXPECT_TRUE(Uishot_WritePng(bitmap, std::string(keep) + "/per-page-tab-view.png", error))
        << error;
  }
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DestroyWindow(popup);
  // The state outlives this test, so its pointer is cleared before the list it points to is freed.
  state.CurrentList = nullptr;
  state.CurrentRow = 0;
  Cfg_FreeInterSheetList(list);
}

}  // namespace index_tabs_test
}  // namespace pages_test
