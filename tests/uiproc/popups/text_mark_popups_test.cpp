// The Font Setting and Out Line popups opened by their buttons on the
// Quality page of a real sheet on the shipped model, and the Date/Time
// Format and Cropmark Setting popups opened by their launchers over it:
// lists filled for the document, the table of printer fonts standing in for
// TrueType faces, the rules of what may be edited, OK staying open on what
// it cannot store, and Cancel putting back every setting. Pictures are kept
// when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/font_substitution.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/gdi_control.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/text_mark_popups.h"

namespace pages_test {
namespace text_mark_popups_test {

// Buttons on the Quality page that RunButton presses. The Date/Time Format and Cropmark Setting
// popups are not opened from this page, so their tests go through RunLauncher.
constexpr int kFontSetting = 1301, kOutLine = 3341;

// A test sets the document settings and the model's flags, opens the Quality page, then drives a
// popup from inside a callback that runs while the popup is open. What the popup must leave
// behind, stored values or untouched bytes, is checked after RunButton or RunLauncher has
// returned.
class TextMarkPopupTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // A fatal assertion inside a helper returns from that helper only. The wrapper is what ends
    // SetUp when the defaults do not load.
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    // The printer fonts are listed from the font library beside the
    // driver's own libraries.
    Ui_SetModuleInstance(images_);
    LoadModelTexts({"Dlg_FontSetting", "Dlg_Outline", "Dlg_DateTimeFormat", "Dlg_CropMark"});
    LoadListTexts();
    // The popup builds its range message from this text, putting the limits in place of the two
    // %s: with -5.0 and 5.0 it reads "Offset X: -5.0 to 5.0 mm.", which the cropmark test looks
    // for.
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 605, u"Offset X: %s to %s mm.");
  }
  void TearDown() override {
    // The relabelled rows belong to tables that outlive the test, so the saved bytes are copied
    // back over the full size of each table. The font families some tests add are cleared for the
    // same reason: a later test would find them among its faces.
    for (auto& [list, rows] : savedLists_) std::memcpy(list->Rows, rows.data(), rows.size());
    Plat_ClearFontFamilies();
    Ui_SetModuleInstance(nullptr);
    ModelPageTest::TearDown();
  }
  // The model's texts of the popups' lists, put back after the test.
  void LoadListTexts() {
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    for (const char* name :
         {"FontDownload", "DateFormat", "TimeFormat", "DateTimeFont", "DateTimeFontSize",
          "CM_Position", "CM_CornerType", "CM_WithImposition"}) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
      ASSERT_NE(list, nullptr) << name;
      // The copy must be made before the relabelling on the next step, or TearDown would put the
      // model's texts back instead of the built-in ones. It takes the full capacity, not just the
      // rows in use, so whatever changes inside the table is covered.
      savedLists_.emplace_back(
          list, std::vector<BYTE>(list->Rows, list->Rows + list->RowSize * list->Capacity));
      Kpd_RelabelOptionRows(file, name, list->Rows, list->RowSize);
    }
    Kpd_CloseFile(file);
  }
  HWND OpenQuality() { return OpenInFront(205, Prc_DocQualityMonoProc); }
  // Presses a page button and runs act in the popup it opens. The count afterwards must be exactly
  // one, also when a test presses the same button many times in one sheet. Without it, a button
  // that opened nothing could let a test pass, because the checks inside act would not have run.
  void RunButton(int id, std::function<void(HWND)> act) {
    ASSERT_TRUE(IsWindowEnabled(Control(id))) << id;
    RunPopup(Control(id), std::move(act));
    ASSERT_EQ(popups_.size(), 1u) << id;
  }
  // Opens a popup by its launcher over the page, as the popup that owns it
  // does; its answer.
  INT_PTR RunLauncher(INT_PTR (*launcher)(HWND, LPARAM), std::function<void(HWND)> act) {
    return RunModal([&] { return launcher(page, reinterpret_cast<LPARAM>(sheet_.context())); },
                    std::move(act));
  }
  static void Click(HWND popup, int id) {
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, id))) << id;
  }
  // The field is emptied first, so the typed text replaces the old one instead of joining it. The
  // outcome of the typing is not checked here, since a field may drop characters: "-2.5" typed
  // into the cropmark length leaves "2.5".
  static void Type(HWND popup, int id, const char16_t* text) {
    SetDlgItemTextW(popup, id, u"");
    Plat_UserType(GetDlgItem(popup, id), text);
  }
  static int ComboCount(HWND popup, int id) {
    return static_cast<int>(SendDlgItemMessageW(popup, id, CB_GETCOUNT, 0, 0));
  }
  // Gives CB_ERR, which is -1, when no row is selected. Tests rely on this for a stored value that
  // matches no row of the list.
  static int ComboSelection(HWND popup, int id) {
    return static_cast<int>(SendDlgItemMessageW(popup, id, CB_GETCURSEL, 0, 0));
  }
  static std::u16string ComboText(HWND popup, int id, int index) {
    // CB_GETLBTEXT carries no buffer size, so a row's text must stay below 128 characters. The
    // buffer starts zeroed, so a call that copies nothing gives an empty text.
    WCHAR text[128] = {};
    SendDlgItemMessageW(popup, id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
    return text;
  }
  // The width of a text in the control's font.
  static LONG TextWidth(HWND popup, int id, const std::u16string& text) {
    HWND control = GetDlgItem(popup, id);
    HDC dc = GetDC(control);
    // A fresh device context does not carry the control's font, so the font must be selected
    // before measuring or the width would be that of another face. The old object goes back before
    // the context is released.
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
  }
  static std::vector<int32_t> Values(HWND popup, int id) {
    std::vector<int32_t> values;
    for (int i = 0; i < ComboCount(popup, id); ++i) {
      // An entry's item data is the address of the option row behind it. The value is copied out
      // by its offset in the common row head, so the same code serves lists whose rows differ in
      // size.
      const auto* row = reinterpret_cast<const BYTE*>(
          SendDlgItemMessageW(popup, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      int32_t value = 0;
      std::memcpy(&value, row + offsetof(Cfg_OptionRow, Value), sizeof value);
      values.push_back(value);
    }
    return values;
  }
  // Selects by stored value because position and value differ: the date formats are listed as 0,
  // 3, 1, 4, 2, so value 4 is found at index 3. Returns false when no row has the value, which the
  // callers assert on.
  static bool PickValue(HWND popup, int id, int32_t value) {
    const std::vector<int32_t> values = Values(popup, id);
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i] == value) return Plat_UserSelect(GetDlgItem(popup, id), static_cast<int>(i));
    return false;
  }
  static bool PickText(HWND popup, int id, const std::u16string& text) {
    for (int i = 0; i < ComboCount(popup, id); ++i)
      if (ComboText(popup, id, i) == text) return Plat_UserSelect(GetDlgItem(popup, id), i);
    return false;
  }
  // The substitution table: the faces in their order.
  static std::vector<std::u16string> Faces(HWND popup) {
    std::vector<std::u16string> faces;
    const auto n = static_cast<int>(SendDlgItemMessageW(popup, POP_FONT_TABLE, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(popup, POP_FONT_TABLE, LB_GETTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
      faces.emplace_back(text);
    }
    return faces;
  }
  // Compares whole names, case included, and gives -1 for a face that is not listed. The tests use
  // the negative result to show that a face was left out.
  static int FaceIndex(HWND popup, const std::u16string& face) {
    const auto faces = Faces(popup);
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == face) return static_cast<int>(i);
    return -1;
  }
  // The printer font the table pairs with a face; empty for none.
  static std::u16string PairedFont(HWND popup, const std::u16string& face) {
    const LRESULT data = SendDlgItemMessageW(popup, POP_FONT_TABLE, LB_GETITEMDATA,
                                             static_cast<WPARAM>(FaceIndex(popup, face)), 0);
    // Item data is the address of the printer font's row, and 0 means the face has no pair. A face
    // missing from the table ends up here too, so an empty answer alone does not prove that the
    // face is listed.
    if (data == LB_ERR || data == 0) return u"";
    return reinterpret_cast<const Pop_PrinterFontRow*>(data)->Name;
  }
  // Pairs a face with a printer font as the user does.
  static void Pair(HWND popup, const std::u16string& face, const std::u16string& font) {
    // The face must be selected first, because the printer font list acts on the selected face. A
    // failed assertion leaves only this helper, so the calling test goes on.
    const int at = FaceIndex(popup, face);
    ASSERT_GE(at, 0) << std::string(face.begin(), face.end());
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, POP_FONT_TABLE), at));
    ASSERT_TRUE(PickText(popup, POP_FONT_PRINTER_FONT, font));
  }
  // Gives the offsets of the bytes that differ, so a failed Cancel check prints where in the
  // settings the change sits. An empty result means the two are equal in every byte, including
  // fields no control of the popup shows.
  static std::vector<size_t> Differences(const OEMDEV& a, const OEMDEV& b) {
    std::vector<size_t> at;
    const auto* x = reinterpret_cast<const BYTE*>(&a);
    const auto* y = reinterpret_cast<const BYTE*>(&b);
    for (size_t i = 0; i < sizeof(OEMDEV); ++i)
      if (x[i] != y[i]) at.push_back(i);
    return at;
  }
  // Taking the field as a reference to an array keeps sizeof at the full field size; with a plain
  // pointer it would be the pointer's size. A name as long as the field leaves no terminator,
  // which is why Entries reads names with a length limit.
  static void SetName(CHAR (&field)[OEMDEV_FONT_NAME_SIZE], const char* name) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, name, sizeof field);
  }
  // The settings' substitution entries as "face=font/ordinal".
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    const OEMDEV& s = Settings();
    // Bounded both by the stored count and by the size of the arrays, so a count that is too large
    // cannot lead past their end.
    for (int i = 0; i < s.SubFontEntryNum && i < OEMDEV_FONT_SUBSTITUTES; ++i) {
      // Beside the two names an entry stores a number that must equal the byte sum of its face
      // name. Checking it here covers every test that lists the pairs.
      EXPECT_EQ(s.SubTTFontNameNumber[i], Kpd_FontNameByteSum(s.SubTTFontName[i])) << i;
      entries.push_back(std::string(s.SubTTFontName[i], strnlen(s.SubTTFontName[i], 32)) + "=" +
                        std::string(s.SubPrnFontName[i], strnlen(s.SubPrnFontName[i], 32)) + "/" +
                        std::to_string(s.bySubPrnFontIndex[i]));
    }
    return entries;
  }

  // Each relabelled list with a copy of its table's bytes from before. LoadListTexts fills it and
  // TearDown writes it back; the lists themselves are not owned here.
  std::vector<std::pair<const Cfg_BuiltinList*, std::vector<BYTE>>> savedLists_;
};

// ---- Font Setting ----

TEST_F(TextMarkPopupTest, font_setting_lists_the_faces_and_the_printer_fonts_of_the_library) {
  // Faces the table must leave out: vertical, hidden, device and raster.
  ASSERT_TRUE(Plat_AddFontFamily(u"@Vertical Face", ANSI_CHARSET, TRUETYPE_FONTTYPE));
  ASSERT_TRUE(Plat_AddFontFamily(u"$Hidden Face", ANSI_CHARSET, TRUETYPE_FONTTYPE));
  ASSERT_TRUE(Plat_AddFontFamily(u"&Symbol Face", ANSI_CHARSET, TRUETYPE_FONTTYPE));
  ASSERT_TRUE(Plat_AddFontFamily(u"Device Face", ANSI_CHARSET, DEVICE_FONTTYPE));
  ASSERT_TRUE(Plat_AddFontFamily(u"Raster Face", ANSI_CHARSET, RASTER_FONTTYPE));
  // The counterpart to the faces above: a plain TrueType face added in the same way must be
  // listed. Its presence shows that the others are missing because of their first character or
  // font type, and not because added faces go unseen.
  ASSERT_TRUE(Plat_AddFontFamily(u"Extra Face", ANSI_CHARSET, TRUETYPE_FONTTYPE));
  // The check box is the reverse of this field: 0 shows it checked, 1 shows it clear.
  Settings().nTTFont = 0;
  Settings().nFontDownLoad = 2;
  ASSERT_NE(OpenQuality(), nullptr);
  RunButton(kFontSetting, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), POP_FONT_TEMPLATE);
    EXPECT_TRUE(Picture(popup, "font-setting"));
    // A sheet of the system's own: automatic, outline or bitmap fonts.
    EXPECT_EQ(Values(popup, POP_FONT_DOWNLOAD), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ComboText(popup, POP_FONT_DOWNLOAD, ComboSelection(popup, POP_FONT_DOWNLOAD)),
              u"Download as Bitmap Font");
    EXPECT_TRUE(Checked(popup, POP_FONT_SUBSTITUTE));
    const auto faces = Faces(popup);
    EXPECT_GE(FaceIndex(popup, u"DejaVu Serif"), 0);
    EXPECT_GE(FaceIndex(popup, u"Extra Face"), 0);
    for (const char16_t* hidden :
         {u"@Vertical Face", u"$Hidden Face", u"&Symbol Face", u"Device Face", u"Raster Face"})
      EXPECT_LT(FaceIndex(popup, hidden), 0) << std::string(hidden, hidden + 4);
    // The printer fonts of the library, "no printer font" first.
    int fonts = 0;
    const Pop_PrinterFontRow* table = Pop_PrinterFontTable(&fonts);
    EXPECT_GT(fonts, 20);
    EXPECT_LE(fonts, POP_PRINTER_FONT_ROWS);
    // The font table holds printer fonts only. The list adds the "Do not substitute" row in front,
    // hence one entry more.
    EXPECT_EQ(ComboCount(popup, POP_FONT_PRINTER_FONT), fonts + 1);
    EXPECT_EQ(ComboText(popup, POP_FONT_PRINTER_FONT, 0), u"Do not substitute");
    // It reads whole in the closed list (the drop button takes the right of
    // it) and in the table, from the "Printer Font" heading to the edge.
    const std::u16string none = ComboText(popup, POP_FONT_PRINTER_FONT, 0);
    RECT closed = {};
    GetClientRect(GetDlgItem(popup, POP_FONT_PRINTER_FONT), &closed);
    // The client rectangle starts at 0, so its right edge is the width. Taking off the drop button
    // and 6 pixels of margin leaves the room for text: a client 150 wide with a button of 17 would
    // leave 127.
    EXPECT_LE(TextWidth(popup, POP_FONT_PRINTER_FONT, none),
              closed.right - GetSystemMetrics(SM_CXVSCROLL) - 6);
    RECT column = {}, list = {};
    GetWindowRect(GetDlgItem(popup, 1495), &column);
    // Turns both corners of the heading's rectangle from screen coordinates into the table's own,
    // so column.left is where the printer font column begins inside the table. The room for the
    // text is then the table's right edge less that, with 4 pixels to spare.
    MapWindowPoints(nullptr, GetDlgItem(popup, POP_FONT_TABLE), reinterpret_cast<POINT*>(&column),
                    2);
    GetClientRect(GetDlgItem(popup, POP_FONT_TABLE), &list);
    EXPECT_LE(TextWidth(popup, POP_FONT_TABLE, none), list.right - column.left - 4);
    bool times = false;
    // The ordinal matters as much as the name, since OK stores it in the settings: a pair with
    // this font is written as "Times New Roman/23".
    for (int i = 0; i < fonts; ++i)
      times =
          times || (std::u16string(table[i].Name) == u"Times New Roman" && table[i].Ordinal == 23);
    EXPECT_TRUE(times);
    // The model's pairs: the installed faces among them show their font.
    EXPECT_EQ(PairedFont(popup, u"DejaVu Serif"), u"");
    // The first face is selected and shown with its printer font.
    EXPECT_EQ(Text(popup, POP_FONT_FACE), faces.front());
    Click(popup, IDCANCEL);
  });
}

// The download list opens on the stored method, whichever it is: the
// model's default (Auto) included, and in a sheet of the system's own also
// the TrueType method that only a plug-in host's sheet offers otherwise.
// OK with nothing touched keeps it; Default goes back to the model's.
TEST_F(TextMarkPopupTest, font_setting_download_list_shows_the_stored_method) {
  struct Case {
    int32_t stored;
    const char16_t* shown;
  };
  const Case cases[] = {{0, u"Auto"},
                        {1, u"Download as Outline Font"},
                        {2, u"Download as Bitmap Font"},
                        {3, u"Download as TrueType Font"}};
  const BYTE modelDefault = Ui_GetDefaultDevMode(sheet_.context())->nFontDownLoad;
  EXPECT_EQ(int{modelDefault}, 0);
  ASSERT_NE(OpenQuality(), nullptr);
  // Two kinds of sheet times four stored methods make eight openings over one page. Both
  // LayoutWord and the stored method change while the page stays open, so the popup has to take
  // them afresh each time.
  for (const bool host : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << (host ? "host" : "native") << " sheet, stored " << c.stored);
      sheet_->LayoutWord = host ? 1 : 0;
      Settings().nFontDownLoad = static_cast<BYTE>(c.stored);
      RunButton(kFontSetting, [&](HWND popup) {
        const int selected = ComboSelection(popup, POP_FONT_DOWNLOAD);
        ASSERT_GE(selected, 0);
        EXPECT_EQ(Values(popup, POP_FONT_DOWNLOAD)[static_cast<size_t>(selected)], c.stored);
        EXPECT_EQ(ComboText(popup, POP_FONT_DOWNLOAD, selected), c.shown);
        // A sheet of the system's own offers the TrueType method only when
        // it is the stored one.
        const std::vector<int32_t> offered = Values(popup, POP_FONT_DOWNLOAD);
        // The conditional applies to the whole "host or stored is 3" test. A host sheet with 0
        // stored expects four rows, a native one with 2 stored expects three, and a native one
        // with 3 stored expects four.
        EXPECT_EQ(offered.size(), host || c.stored == 3 ? 4u : 3u);
        Click(popup, IDOK);
      });
      EXPECT_EQ(int{Settings().nFontDownLoad}, c.stored);
    }
  }
  // Default puts back the model's method, and the list shows it.
  sheet_->LayoutWord = 0;
  Settings().nFontDownLoad = 2;
  RunButton(kFontSetting, [&](HWND popup) {
    Click(popup, POP_ID_DEFAULT);
    EXPECT_EQ(ComboText(popup, POP_FONT_DOWNLOAD, ComboSelection(popup, POP_FONT_DOWNLOAD)),
              u"Auto");
    EXPECT_TRUE(Picture(popup, "font-setting-default"));
    Click(popup, IDOK);
  });
  EXPECT_EQ(Settings().nFontDownLoad, modelDefault);
}

// Starts with two pairs, adds one, takes one back and expects two again. The settings' entries are
// rebuilt on OK from the table of faces, so the order in which the user made the pairs does not
// show in them.
TEST_F(TextMarkPopupTest, font_setting_ok_writes_the_pairs_in_the_table_order) {
  OEMDEV& s = Settings();
  s.SubFontEntryNum = 2;
  SetName(s.SubTTFontName[0], "DejaVu Serif");
  SetName(s.SubPrnFontName[0], "Times New Roman");
  SetName(s.SubTTFontName[1], "DejaVu Sans Mono");
  SetName(s.SubPrnFontName[1], "Courier");
  // A stale third entry keeps its bytes.
  SetName(s.SubTTFontName[2], "Stale");
  ASSERT_NE(OpenQuality(), nullptr);
  RunButton(kFontSetting, [&](HWND popup) {
    EXPECT_EQ(PairedFont(popup, u"DejaVu Serif"), u"Times New Roman");
    EXPECT_EQ(PairedFont(popup, u"DejaVu Sans Mono"), u"Courier");
    // The face selected shows its printer font in the list.
    ASSERT_TRUE(
        Plat_UserSelect(GetDlgItem(popup, POP_FONT_TABLE), FaceIndex(popup, u"DejaVu Serif")));
    EXPECT_EQ(Text(popup, POP_FONT_FACE), u"DejaVu Serif");
    EXPECT_EQ(ComboText(popup, POP_FONT_PRINTER_FONT, ComboSelection(popup, POP_FONT_PRINTER_FONT)),
              u"Times New Roman");
    Pair(popup, u"DejaVu Sans", u"Arial");
    Pair(popup, u"DejaVu Sans Mono", u"Do not substitute");
    // Nothing is written before OK.
    EXPECT_EQ(Settings().SubFontEntryNum, 2);
    EXPECT_TRUE(Picture(popup, "font-setting-pairs"));
    Click(popup, IDOK);
  });
  // DejaVu Sans was paired last but comes first, as in the table, which moves DejaVu Serif from
  // entry 0 to entry 1. The Mono pair is gone, and the count of 2 leaves the third entry outside
  // what is written.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"DejaVu Sans=Arial/5", "DejaVu Serif=Times New Roman/23"}));
  EXPECT_STREQ(Settings().SubTTFontName[2], "Stale");
}

TEST_F(TextMarkPopupTest, font_setting_pairs_no_more_faces_than_the_settings_hold) {
  for (int i = 0; i < 30; ++i) {
    // Builds names in tens: 0 gives "Face A0", 13 gives "Face B3", 29 gives "Face C9". The number
    // of pairs the settings hold must stay below 30, or "Face C9" would be paired too and the
    // check for an unpaired face would fail.
    const std::u16string name =
        u"Face " + std::u16string(1, u'A' + i / 10) + std::u16string(1, u'0' + i % 10);
    ASSERT_TRUE(Plat_AddFontFamily(name.c_str(), ANSI_CHARSET, TRUETYPE_FONTTYPE));
  }
  // The shipped defaults may bring pairs of their own. Starting from none lets the loop below use
  // up the pairs exactly.
  Settings().SubFontEntryNum = 0;
  ASSERT_NE(OpenQuality(), nullptr);
  RunButton(kFontSetting, [&](HWND popup) {
    for (int i = 0; i < OEMDEV_FONT_SUBSTITUTES; ++i) {
      const std::u16string name =
          u"Face " + std::u16string(1, u'A' + i / 10) + std::u16string(1, u'0' + i % 10);
      Pair(popup, name, u"Courier");
    }
    // All pairs in use: an unpaired face cannot get a font, a paired one can
    // change its own.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, POP_FONT_TABLE), FaceIndex(popup, u"Face C9")));
    EXPECT_FALSE(Enabled(popup, POP_FONT_PRINTER_FONT));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, POP_FONT_TABLE), FaceIndex(popup, u"Face A3")));
    EXPECT_TRUE(Enabled(popup, POP_FONT_PRINTER_FONT));
    // Taking one back frees a pair for another face.
    ASSERT_TRUE(PickText(popup, POP_FONT_PRINTER_FONT, u"Do not substitute"));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, POP_FONT_TABLE), FaceIndex(popup, u"Face C9")));
    EXPECT_TRUE(Enabled(popup, POP_FONT_PRINTER_FONT));
    Click(popup, IDOK);
  });
  // One less than the full number: "Face A3" gave its pair back, and "Face C9" was only selected,
  // not given a font.
  EXPECT_EQ(Settings().SubFontEntryNum, OEMDEV_FONT_SUBSTITUTES - 1);
  EXPECT_EQ(Entries().front(), "Face A0=Courier/11");
}

TEST_F(TextMarkPopupTest, font_setting_cancel_puts_back_every_setting) {
  Settings().nTTFont = 1;
  Settings().nFontDownLoad = 1;
  ASSERT_NE(OpenQuality(), nullptr);
  // Taken after the page is open, so anything the opening itself changes is not held against the
  // popup.
  const OEMDEV before = Settings();
  RunButton(kFontSetting, [&](HWND popup) {
    Click(popup, POP_FONT_SUBSTITUTE);
    EXPECT_EQ(int{Settings().nTTFont}, 0);
    ASSERT_TRUE(PickValue(popup, POP_FONT_DOWNLOAD, 2));
    EXPECT_EQ(int{Settings().nFontDownLoad}, 2);
    // The check box and the download method have already reached the settings, as the checks above
    // show, while a pair stays in the popup until OK. Cancel therefore has to undo the first two
    // and drop the third.
    Pair(popup, u"DejaVu Sans", u"Arial");
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// A host sheet lists download method 3 whatever is stored, while a native sheet adds it only when
// it is the stored one. The substitution table and its frame are hidden, and the buttons close the
// gap.
TEST_F(TextMarkPopupTest, font_setting_in_a_host_sheet_offers_every_download_and_no_table) {
  sheet_->LayoutWord = 1;
  ASSERT_NE(OpenQuality(), nullptr);
  RunButton(kFontSetting, [&](HWND popup) {
    EXPECT_EQ(Values(popup, POP_FONT_DOWNLOAD), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(Visible(popup, POP_FONT_TABLE));
    EXPECT_FALSE(Visible(popup, POP_FONT_TABLE_GROUP));
    RECT ok = {}, check = {};
    GetWindowRect(GetDlgItem(popup, IDOK), &ok);
    GetWindowRect(GetDlgItem(popup, POP_FONT_SUBSTITUTE), &check);
    EXPECT_LT(ok.top - check.bottom, 80);  // the buttons moved up over the table
    EXPECT_TRUE(Picture(popup, "font-setting-host"));
    Click(popup, IDCANCEL);
  });
}

TEST_F(TextMarkPopupTest, a_font_library_that_cannot_be_loaded_keeps_the_listed_fonts) {
  ASSERT_TRUE(Pop_LoadPrinterFonts(images_));
  int before = 0;
  const Pop_PrinterFontRow* table = Pop_PrinterFontTable(&before);
  // Kept as a copy of the text, not a pointer into the table, because the table is shared and a
  // second load could write over its rows.
  const std::u16string first = table[0].Name;
  ASSERT_GT(before, 0);
  // The test program's own folder has no font library.
  EXPECT_FALSE(Pop_LoadPrinterFonts(nullptr));
  int after = 0;
  table = Pop_PrinterFontTable(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::u16string(table[0].Name), first);
  // The row just past the count has an empty name and marks the end of the table. A failed load
  // must leave that mark in place as well as the rows before it.
  EXPECT_EQ(table[after].Name[0], 0);
}

// ---- Out Line ----

TEST_F(TextMarkPopupTest, outline_objects_follow_the_treatments_and_cancel_puts_back) {
  // With every treatment off there is nothing for the object list to apply to, so the list and its
  // label open grey. Turning on a single treatment, the edge one below, is enough to enable the
  // list.
  Settings().bSmoothing = 0;
  Settings().bThinning = 0;
  Settings().bEdgeType = 0;
  Settings().bAutoTrapping = 0;
  Settings().nOutlineArea = 0;
  ASSERT_NE(OpenQuality(), nullptr);
  const OEMDEV before = Settings();
  RunButton(kOutLine, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), POP_OUTLINE_TEMPLATE);
    EXPECT_EQ(ComboCount(popup, POP_OUTLINE_AREA), 2);
    EXPECT_EQ(ComboText(popup, POP_OUTLINE_AREA, 0), u"Text and graphics");
    EXPECT_FALSE(Enabled(popup, POP_OUTLINE_AREA));
    EXPECT_FALSE(Enabled(popup, POP_OUTLINE_AREA_LABEL));
    Click(popup, POP_OUTLINE_EDGE);
    EXPECT_EQ(int{Settings().bEdgeType}, 1);
    EXPECT_TRUE(Enabled(popup, POP_OUTLINE_AREA));
    ASSERT_TRUE(PickValue(popup, POP_OUTLINE_AREA, 1));
    EXPECT_EQ(int{Settings().nOutlineArea}, 1);
    EXPECT_TRUE(Picture(popup, "outline"));
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

TEST_F(TextMarkPopupTest, outline_hides_what_the_model_does_not_offer_and_ok_needs_an_object) {
  config_->Thinning = 0;
  config_->AutoTrapping = 0;
  Settings().bSmoothing = 1;
  Settings().nOutlineArea = 7;  // no such row
  ASSERT_NE(OpenQuality(), nullptr);
  RunButton(kOutLine, [&](HWND popup) {
    EXPECT_TRUE(Visible(popup, POP_OUTLINE_SMOOTHING));
    EXPECT_FALSE(Visible(popup, POP_OUTLINE_THINNING));
    EXPECT_FALSE(Visible(popup, POP_OUTLINE_TRAPPING));
    EXPECT_EQ(ComboSelection(popup, POP_OUTLINE_AREA), -1);
    // With no object selected OK keeps the popup open and moves the focus to the list that needs a
    // choice. After row 0 is picked the same click closes it, and the stored 7 has become 0.
    Click(popup, IDOK);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, POP_OUTLINE_AREA));
    ASSERT_TRUE(PickValue(popup, POP_OUTLINE_AREA, 0));
    Click(popup, IDOK);
  });
  EXPECT_EQ(int{Settings().nOutlineArea}, 0);
  EXPECT_EQ(int{Settings().bSmoothing}, 1);
}

// ---- Date/Time Format ----

TEST(DateTimePreviewText, shows_each_format_without_its_enclosing_characters) {
  // A null time stands for a time that is not shown. The first and last characters of each format
  // are taken off and a space is put between the two only when both leave something: "(YY/MM/DD)"
  // and "(HH:MM)" give 8 + 1 + 5 = 14 characters.
  struct Case {
    const char16_t* date;
    const char16_t* time;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"(YY/MM/DD)", u"(HH:MM)", u"YY/MM/DD HH:MM"},
      {u"(YY/MM/DD)", nullptr, u"YY/MM/DD"},
      {u"", u"(HH:MM)", u"HH:MM"},   // no date row selected
      {u"(", u"(HH:MM)", u"HH:MM"},  // too short to enclose anything
      {u"()", nullptr, u""},
  };
  for (const Case& c : cases) {
    WCHAR shown[POP_DATE_TIME_PREVIEW_CHARS] = {};
    Pop_DateTimePreviewText(c.date, c.time, shown, POP_DATE_TIME_PREVIEW_CHARS);
    EXPECT_EQ(std::u16string(shown), c.shown);
  }
  // Cut to the room given, always ended.
  WCHAR small[5];
  // The result counts the characters without the terminator: room for 5 gives 4. The array is not
  // initialised, so the comparison below also depends on the call writing the terminator itself.
  EXPECT_EQ(Pop_DateTimePreviewText(u"(YY/MM/DD)", u"(HH:MM)", small, 5), 4);
  EXPECT_EQ(std::u16string(small), u"YY/M");
}

TEST_F(TextMarkPopupTest, date_time_format_previews_and_edits_the_opener_s_record) {
  config_->DateTimeFont = 1;
  config_->DateTimeFontSize = 0;
  Settings().DPE_DateTime = {0, 1, 2};
  Settings().DateTimePageNo.nDT_Font = 1;
  ASSERT_NE(OpenQuality(), nullptr);
  // Chooses the record the popup works on: 2 for DPE_DateTime, 1 for CP_DateTime in the next test.
  // The popup takes no argument for it, so it must be set before the launcher is called.
  sheet_.state().DateTimeTarget = 2;
  const INT_PTR answer = RunLauncher(UiKit_OpenDateTime, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), POP_DATE_TIME_TEMPLATE);
    EXPECT_EQ(Values(popup, POP_DATE_FORMAT), (std::vector<int32_t>{0, 3, 1, 4, 2}));
    EXPECT_EQ(Text(popup, POP_DATE_TIME_PREVIEW), u"YY/MM/DD HH:MM");
    EXPECT_TRUE(Visible(popup, POP_DATE_TIME_FONT));
    EXPECT_FALSE(Visible(popup, POP_DATE_TIME_FONT_SIZE));
    EXPECT_TRUE(Picture(popup, "date-time-format"));
    // Switching the time off shortens the preview at once and greys the time list. After OK the
    // record's time format is 0.
    Click(popup, POP_TIME_ON);
    EXPECT_EQ(Text(popup, POP_DATE_TIME_PREVIEW), u"YY/MM/DD");
    EXPECT_FALSE(Enabled(popup, POP_TIME_FORMAT));
    ASSERT_TRUE(PickValue(popup, POP_DATE_FORMAT, 4));
    EXPECT_EQ(Text(popup, POP_DATE_TIME_PREVIEW), u"DD/MM/YY");
    ASSERT_TRUE(PickValue(popup, POP_DATE_TIME_FONT, 2));
    Click(popup, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(int{Settings().DPE_DateTime.wDateFormat}, 4);
  EXPECT_EQ(int{Settings().DPE_DateTime.bTimeFormat}, 0);
  // The font is not part of the date and time record; it is stored with the page number settings,
  // whichever format the popup was opened for.
  EXPECT_EQ(int{Settings().DateTimePageNo.nDT_Font}, 2);
}

TEST_F(TextMarkPopupTest, date_time_format_of_the_copy_protection_refuses_a_missing_format) {
  config_->DateTimeFont = 1;
  Settings().CP_DateTime = {9, 1, 1};  // no date row has 9
  Settings().DPE_DateTime = {2, 0, 2};
  Settings().DateTimePageNo.nDT_Font = 2;
  ASSERT_NE(OpenQuality(), nullptr);
  sheet_.state().DateTimeTarget = 1;
  const OEMDEV before = Settings();
  const INT_PTR answer = RunLauncher(UiKit_OpenDateTime, [&](HWND popup) {
    EXPECT_EQ(ComboSelection(popup, POP_DATE_FORMAT), -1);
    // With no date row selected the preview shows the time alone, without a leading space.
    EXPECT_EQ(Text(popup, POP_DATE_TIME_PREVIEW), u"H:MM");
    Click(popup, IDOK);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, POP_DATE_FORMAT));
    // Default takes the copy protection's formats alone.
    Click(popup, POP_ID_DEFAULT);
    const OEMDEV* d = Ui_GetDefaultDevMode(sheet_.context());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(int{Settings().CP_DateTime.wDateFormat}, int{d->CP_DateTime.wDateFormat});
    EXPECT_EQ(int{Settings().DateTimePageNo.nDT_Font}, 2);
    EXPECT_EQ(int{Settings().DPE_DateTime.wDateFormat}, 2);
    // Default has already overwritten the record, so Cancel has to bring back even the 9 that no
    // row of the list has.
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// ---- Cropmark Setting ----

TEST(CropmarkRules, plain_decimals_and_picture_orientation) {
  // A text passes once a digit follows at most one leading minus or point. Lone signs and points
  // fail, as they are what a field holds while "-1.5" is still being typed. A minus after the
  // digit, as in "5-", still passes.
  const std::pair<const char16_t*, int> texts[] = {
      {u"-", 0},    {u"--1", 0},  {u"-.", 0}, {u".", 0},  {u" -", 0}, {u"1.5", 1},
      {u"-1.5", 1}, {u"-0.5", 1}, {u".5", 1}, {u"12", 1}, {u"5-", 1}};
  // The failure label reads two characters of the text, so every text needs at least one before
  // its terminator.
  for (const auto& [text, plain] : texts)
    EXPECT_EQ(Pop_IsPlainDecimal(text), plain) << std::string(text, text + 2);
  struct Case {
    SHORT orientation;
    BYTE nupOn;
    SHORT nup;
    SHORT duplex;
    int picture;
  };
  // The picture starts from the document's orientation and is turned once for 1, 3 or 6 in nNup
  // when bNup is on, and once for duplex 3 or 4; nNup 2 and 8 do not turn it. Two turns cancel
  // out: orientation 1 with nNup 1 and duplex 4 goes to 2 and back to 1, and orientation 2 with
  // nNup 6 and duplex 3 ends at 2 again.
  const Case cases[] = {{1, 0, 0, 1, 1}, {2, 0, 0, 1, 2}, {1, 1, 1, 1, 2},
                        {1, 1, 3, 1, 2}, {1, 1, 2, 1, 1}, {1, 0, 0, 3, 2},
                        {1, 1, 1, 4, 1}, {2, 1, 6, 3, 2}, {1, 1, 8, 1, 1}};
  for (const Case& c : cases) {
    OEMDEV s = {};
    s.nOrientation = c.orientation;
    s.bNup = c.nupOn;
    s.nNup = c.nup;
    s.nDuplex = c.duplex;
    EXPECT_EQ(Pop_CropmarkPictureOrientation(&s), c.picture)
        << c.orientation << " " << c.nup << " " << c.duplex;
  }
}

TEST(CropmarkRules, marks_move_with_the_offsets_and_two_pages_get_a_second_set) {
  OEMDEV s = {};
  s.nOrientation = 1;
  s.nDuplex = 1;
  s.nCM_Position = 3;
  s.nCM_WithImposition = 2;
  // Twelve is the largest layout: two sets of four corner marks and two centre marks.
  Pop_CropmarkMark marks[12];
  // Position 1 stands for the corners, 2 for the centre marks and 3 for both, so one set here is 4
  // + 2. Imposition 2 asks for marks on each page, but with duplex 1 there is only one page and so
  // one set.
  ASSERT_EQ(Pop_CropmarkLayout(&s, marks, 12), 6);
  EXPECT_EQ(marks[0].X, 47);
  EXPECT_EQ(marks[2].X, 137);
  // A negative offset X moves the left marks right and the right ones left.
  s.nCM_OffsetX = -5;
  ASSERT_EQ(Pop_CropmarkLayout(&s, marks, 12), 6);
  // The offset of -5 moves the marks by 4 in the picture: the left one from 47 to 51, the right
  // one from 137 to 133. Offset Y is 0, so only X changes.
  EXPECT_EQ(marks[0].X, 51);
  EXPECT_EQ(marks[0].Y, 21);
  EXPECT_EQ(marks[2].X, 133);
  EXPECT_EQ(marks[4].Kind, 5);
  EXPECT_EQ(marks[4].Y, 91);  // the centre marks keep their middle
  // Two pages, marks for each page: eight corners.
  s.nDuplex = 3;
  s.nCM_Position = 1;
  EXPECT_EQ(Pop_CropmarkLayout(&s, marks, 12), 8);
  // Imposition 3 gives the two pages one common set, so the corners drop from 8 to 4, and position
  // 2 then leaves just the 2 centre marks.
  s.nCM_WithImposition = 3;
  EXPECT_EQ(Pop_CropmarkLayout(&s, marks, 12), 4);
  s.nCM_Position = 2;
  EXPECT_EQ(Pop_CropmarkLayout(&s, marks, 12), 2);
}

TEST_F(TextMarkPopupTest, cropmark_lengths_are_stored_in_range_and_ok_names_the_range) {
  Settings().nCM_Position = 1;
  Settings().nCM_CornerType = 1;
  // Lengths and offsets are stored in tenths of a millimetre: 10 shows as "1.0", and typing 2.5
  // stores 25.
  Settings().nCM_CornerLength = 10;
  Settings().nCM_OffsetX = 0;
  Settings().nCM_OffsetY = 0;
  Settings().nCM_WithImposition = 1;
  ASSERT_NE(OpenQuality(), nullptr);
  // Empties the record of message boxes, so the single box counted after OK is known to come from
  // this popup.
  Plat_ClearMessageBoxes();
  const OEMDEV before = Settings();
  RunLauncher(UiKit_OpenCropmarkSetting, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), POP_CROPMARK_TEMPLATE);
    EXPECT_EQ(Text(popup, POP_CROPMARK_LENGTH), u"1.0");
    EXPECT_EQ(Text(popup, POP_CROPMARK_OFFSET_X_RANGE), u"mm [-5.0...5.0]");
    EXPECT_EQ(ComboText(popup, POP_CROPMARK_POSITION, 0), u"Corners");
    EXPECT_TRUE(Picture(popup, "cropmark"));
    // Centre marks only: nothing to shape at the corners.
    ASSERT_TRUE(PickValue(popup, POP_CROPMARK_POSITION, 2));
    EXPECT_FALSE(Enabled(popup, POP_CROPMARK_CORNER_TYPE));
    EXPECT_FALSE(Enabled(popup, POP_CROPMARK_LENGTH));
    ASSERT_TRUE(PickValue(popup, POP_CROPMARK_POSITION, 3));
    EXPECT_TRUE(Enabled(popup, POP_CROPMARK_LENGTH));
    Type(popup, POP_CROPMARK_LENGTH, u"-2.5");  // no sign for a length
    EXPECT_EQ(Text(popup, POP_CROPMARK_LENGTH), u"2.5");
    EXPECT_EQ(int{Settings().nCM_CornerLength}, 25);
    Type(popup, POP_CROPMARK_LENGTH, u"9");  // above the range: not stored
    EXPECT_EQ(int{Settings().nCM_CornerLength}, 25);
    // A lone minus is not yet a number, so the stored offset stays at 0 until a digit follows.
    Type(popup, POP_CROPMARK_OFFSET_X, u"-");
    EXPECT_EQ(int{Settings().nCM_OffsetX}, 0);
    Type(popup, POP_CROPMARK_OFFSET_X, u"-1.5");
    EXPECT_EQ(int{Settings().nCM_OffsetX}, -15);
    Type(popup, POP_CROPMARK_OFFSET_X, u"-");
    // The length field still shows the refused 9. A valid length takes its place so that the
    // unfinished offset is the only thing left for OK to complain about.
    Type(popup, POP_CROPMARK_LENGTH, u"2");
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_NE(Box(0).second.find(u"Offset X: -5.0 to 5.0 mm."), std::u16string::npos)
        << std::string(Box(0).second.begin(), Box(0).second.end());
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, POP_CROPMARK_OFFSET_X));
    Click(popup, IDCANCEL);
  });
  // Cancel must also undo the values that were in range and stored while typing, such as the
  // offset of -15 and the changed length.
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// The model's defaults name a row of every list of the two popups, so OK
// takes them as they open.
TEST_F(TextMarkPopupTest, the_shipped_defaults_open_with_a_choice_in_every_list) {
  // Both flags are on so that the font and font size lists are offered and can be checked with the
  // others.
  config_->DateTimeFont = 1;
  config_->DateTimeFontSize = 1;
  ASSERT_NE(OpenQuality(), nullptr);
  const OEMDEV before = Settings();
  EXPECT_EQ(RunLauncher(UiKit_OpenCropmarkSetting,
                        [&](HWND popup) {
                          for (int list : {POP_CROPMARK_POSITION, POP_CROPMARK_CORNER_TYPE,
                                           POP_CROPMARK_IMPOSITION})
                            EXPECT_GE(ComboSelection(popup, list), 0) << list;
                          Click(popup, IDOK);
                        }),
            IDOK);
  sheet_.state().DateTimeTarget = 2;
  EXPECT_EQ(RunLauncher(UiKit_OpenDateTime,
                        [&](HWND popup) {
                          for (int list : {POP_DATE_FORMAT, POP_TIME_FORMAT, POP_DATE_TIME_FONT,
                                           POP_DATE_TIME_FONT_SIZE})
                            EXPECT_GE(ComboSelection(popup, list), 0) << list;
                          Click(popup, IDOK);
                        }),
            IDOK);
  // Both popups were closed with OK, not Cancel, so equal bytes show that accepting the defaults
  // untouched writes back the same values.
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

}  // namespace text_mark_popups_test
}  // namespace pages_test
