// The stamp popups opened from the Stamp page of a real sheet on the
// shipped model (Header / Footer Detail, Date / Time / Page Edit and the
// popups it opens), and by their launchers over it where their opener is
// another popup (Distribution Number, Numbering): lists filled with the
// model's words, values refused outside their limits, previews, OK staying
// open on what it cannot store, and Cancel putting back every byte of the
// settings. Pictures are kept when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/devinfo_sections.h"
#include "common/kpd_reader.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/stamp_popups.h"
#include "uiproc/popups/text_mark_popups.h"

namespace pages_test {
namespace stamp_popups_test {

// Ids of the two Stamp page buttons that RunButton clicks; each must be enabled by the settings in
// force when the page opens.
constexpr int kHeaderFooterSetting = 1162, kDateTimeSetting = 2115;

// The tests share the built-in option lists, the message pool, config_ and the settings behind
// Settings(). Popups write edits to Settings() as they are made, so a test can read a value while
// the popup is still open, and Cancel has to undo what is already stored. Values that decide which
// popup or controls appear are set before the page opens.
class StampPopupTest : public ModelPageTest {
 protected:
  // Gives the lists and messages known contents before a popup reads them. The base SetUp comes
  // first, and each list is copied before its rows are relabelled in place, since TearDown can
  // only put back what was saved here.
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    LoadModelTexts({"Dlg_DateTimeFormat"});
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    for (const char* name : {"HF_Type",
                             "HF_PagetoPrint",
                             "HF_Color",
                             "NME_Type",
                             "NME_PagetoPrint",
                             "NME2_Style",
                             "NME2_FontSize",
                             "DPE_DateTimePagetoPrint",
                             "DPE_DateTimeColor",
                             "DPE_DateTimePosition",
                             "DPE_PageNumColor",
                             "DPE_PageNumPosition",
                             "DPE_PageNumSkipPages",
                             "DPE_PageNumPrintCover",
                             "DPE_PN_Font",
                             "DPE_PN_FontSize",
                             "DateFormat",
                             "TimeFormat",
                             "DPE_Numbering_PagetoPrint",
                             "DPE_NumberingColor",
                             "DPE_NumberingPosition"}) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
      ASSERT_NE(list, nullptr) << name;
      // The copy covers RowSize * Capacity bytes, the list's whole storage and not just the rows
      // in use, so restoring it brings back whatever the relabelling touched.
      savedLists_.emplace_back(
          list, std::vector<BYTE>(list->Rows, list->Rows + list->RowSize * list->Capacity));
      Kpd_RelabelOptionRows(file, name, list->Rows, list->RowSize);
    }
    // Two lists carry the name DPE_PN_PageNumFormat, and a lookup by name alone cannot tell them
    // apart. Both occurrences are saved and relabelled.
    for (int occurrence : {0, 1}) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList("DPE_PN_PageNumFormat", occurrence);
      ASSERT_NE(list, nullptr);
      savedLists_.emplace_back(
          list, std::vector<BYTE>(list->Rows, list->Rows + list->RowSize * list->Capacity));
      Kpd_RelabelOptionRows(file, "DPE_PN_PageNumFormat", list->Rows, list->RowSize);
    }
    Kpd_CloseFile(file);
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 97, u"Start page: %d to %d.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 448, u"Chapter: %d to %d.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 544, u"Distribution number: %d to %d.");
  }
  // Copies each saved block back over the rows it came from, before the base class takes down its
  // own state. A list that SetUp did not reach has no entry and is left alone.
  void TearDown() override {
    for (auto& [list, rows] : savedLists_) std::memcpy(list->Rows, rows.data(), rows.size());
    ModelPageTest::TearDown();
  }
  HWND OpenStampPage() { return OpenInFront(204, Prc_DocWOProc); }
  // Clicks a button of the Stamp page; act runs in each popup that shows.
  void RunButton(int id, std::function<void(HWND)> act) {
    // A disabled button ends the helper before the click, so a wrong setting is reported by the
    // button's id. ASSERT leaves only this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(IsWindowEnabled(Control(id))) << id;
    RunPopup(Control(id), std::move(act));
    // Without this a button that opens nothing would pass, because the expectations inside act
    // would never run. More than one popup is allowed, since a popup may open others.
    ASSERT_GE(popups_.size(), 1u) << id;
  }
  // Opens a popup directly over the Stamp page, with the page as owner and the sheet's context as
  // the parameter. The result is the launcher's own answer, so a test can tell IDOK from other
  // endings.
  INT_PTR RunLauncher(INT_PTR (*launcher)(HWND, LPARAM), std::function<void(HWND)> act) {
    return RunModal([&] { return launcher(page, reinterpret_cast<LPARAM>(sheet_.context())); },
                    std::move(act));
  }
  // The popup's id equals its template number, which lets one act function serve several popups by
  // switching on it.
  static int Id(HWND popup) { return static_cast<int>(GetWindowLongPtrW(popup, GWLP_ID)); }
  static void Click(HWND popup, int id) {
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, id))) << id;
  }
  // Replaces the field's text: it is emptied first, then the characters go in as user input, so
  // the popup's limits on length and characters apply. The popup reacts during typing, so
  // intermediate values can be stored too. An empty text just clears the field.
  static void Type(HWND popup, int id, const char16_t* text) {
    SetDlgItemTextW(popup, id, u"");
    Plat_UserType(GetDlgItem(popup, id), text);
  }
  static int Count(HWND popup, int id) {
    return static_cast<int>(SendDlgItemMessageW(popup, id, CB_GETCOUNT, 0, 0));
  }
  // Reads the option values in list order, so comparing the result checks order as well as
  // content. Every item's data must point to a Cfg_OptionRow; do not use it on a combo box filled
  // in another way.
  static std::vector<int32_t> Values(HWND popup, int id) {
    std::vector<int32_t> values;
    for (int i = 0; i < Count(popup, id); ++i) {
      const auto* row = reinterpret_cast<const Cfg_OptionRow*>(
          SendDlgItemMessageW(popup, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      values.push_back(row->Value);
    }
    return values;
  }
  static std::u16string SelectedText(HWND popup, int id) {
    const auto at = static_cast<int>(SendDlgItemMessageW(popup, id, CB_GETCURSEL, 0, 0));
    WCHAR text[128] = {};
    // With nothing selected the index is negative and the result is an empty string. CB_GETLBTEXT
    // is given no buffer size, so an entry must fit in 127 characters and the terminator.
    if (at >= 0)
      SendDlgItemMessageW(popup, id, CB_GETLBTEXT, static_cast<WPARAM>(at),
                          reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Selects by stored value, not by position: in a list of 1, 2, 3, 4 the value 2 is index 1. The
  // first match wins, and a value that is not listed gives false with the selection untouched.
  static bool PickValue(HWND popup, int id, int32_t value) {
    const std::vector<int32_t> values = Values(popup, id);
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i] == value) return Plat_UserSelect(GetDlgItem(popup, id), static_cast<int>(i));
    return false;
  }
  // Compares the two structures byte by byte and returns the offsets that differ. An empty result
  // means a full match, and a failure prints where in the settings the change lies.
  static std::vector<size_t> Differences(const OEMDEV& a, const OEMDEV& b) {
    std::vector<size_t> at;
    const auto* x = reinterpret_cast<const BYTE*>(&a);
    const auto* y = reinterpret_cast<const BYTE*>(&b);
    for (size_t i = 0; i < sizeof(OEMDEV); ++i)
      if (x[i] != y[i]) at.push_back(i);
    return at;
  }

  // Pairs each list with its original bytes. The pointer refers to the live list, whose rows
  // TearDown overwrites.
  std::vector<std::pair<const Cfg_BuiltinList*, std::vector<BYTE>>> savedLists_;
};

// ---- Header / Footer Detail ----

TEST_F(StampPopupTest, header_footer_refuses_start_numbers_outside_1_to_9999_and_cancel_restores) {
  Settings().bHeadFooter = 1;
  Settings().bNumbering = 0;
  Settings().nNumberingStartNum = 5;
  ASSERT_NE(OpenStampPage(), nullptr);
  // Taken after the page has opened, so that anything opening it changes in the settings is not
  // blamed on the popup.
  const OEMDEV before = Settings();
  RunButton(kHeaderFooterSetting, [&](HWND popup) {
    EXPECT_EQ(Id(popup), POP_HF_TEMPLATE);
    EXPECT_EQ(Values(popup, POP_NUM_PAGES), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(SelectedText(popup, POP_NUM_COLOR), u"Black");
    // Numbering off: its controls are disabled, their values kept.
    EXPECT_FALSE(Enabled(popup, POP_HF_START));
    // The tick reaches the settings at once, before OK, and enables the start number field that
    // the following steps type into.
    Click(popup, POP_HF_NUMBERING);
    EXPECT_EQ(int{Settings().bNumbering}, 1);
    EXPECT_TRUE(Enabled(popup, POP_HF_START));
    EXPECT_TRUE(Picture(popup, "header-footer"));
    // Neither the emptied field nor the 0 is stored, so the earlier 5 stays in the settings while
    // the field shows 0.
    Type(popup, POP_HF_START, u"0");
    EXPECT_EQ(Settings().nNumberingStartNum, 5);
    // The field takes four characters: "12345" reads 1234.
    Type(popup, POP_HF_START, u"12345");
    EXPECT_EQ(Text(popup, POP_HF_START), u"1234");
    EXPECT_EQ(Settings().nNumberingStartNum, 1234);
    // The field now shows 0 while 1234 is still stored. OK goes by the field: it keeps the popup
    // open and puts the focus on the field at fault, so Cancel is needed to end the popup.
    Type(popup, POP_HF_START, u"0");
    Click(popup, IDOK);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, POP_HF_START));
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// The counterpart of the Cancel case: numbering is already on, so its controls can be used at
// once, and all three edits must outlast OK.
TEST_F(StampPopupTest, header_footer_ok_stores_the_numbering) {
  Settings().bHeadFooter = 1;
  Settings().bNumbering = 1;
  ASSERT_NE(OpenStampPage(), nullptr);
  RunButton(kHeaderFooterSetting, [&](HWND popup) {
    Type(popup, POP_HF_START, u"42");
    ASSERT_TRUE(PickValue(popup, POP_NUM_PAGES, 1));
    ASSERT_TRUE(PickValue(popup, POP_NUM_COLOR, 2));
    Click(popup, IDOK);
  });
  EXPECT_EQ(Settings().nNumberingStartNum, 42);
  EXPECT_EQ(int{Settings().nNumberingMode}, 1);
  EXPECT_EQ(int{Settings().nNumberingColor}, 2);
}

// ---- Date / Time / Page Edit ----

TEST_F(StampPopupTest, date_time_page_of_kind_2_keeps_its_start_values_in_1_to_9999) {
  Settings().DateTimePageNo.bPageNo = 1;
  Settings().DateTimePageNo.nPN_StartPage = 3;
  ASSERT_NE(OpenStampPage(), nullptr);
  const OEMDEV before = Settings();
  // config_ is left as the shipped model sets it, kind 2, which selects the plain template.
  RunButton(kDateTimeSetting, [&](HWND popup) {
    EXPECT_EQ(Id(popup), POP_DTP_PLAIN_TEMPLATE);
    // No hint applies to the popup: no bulb beside an empty panel.
    EXPECT_FALSE(Visible(popup, UI_HINT_ICON_CONTROL));
    EXPECT_FALSE(Visible(popup, UI_HINT_EDIT_CONTROL));
    EXPECT_EQ(Text(popup, POP_DTP_START_PAGE_RANGE), u"(1-9999)");
    EXPECT_EQ(Values(popup, POP_DTP_COVER_PAGES), (std::vector<int32_t>{0, 1, 2}));
    // A letter after 12 is cut off; 12 is stored.
    Type(popup, POP_DTP_START_PAGE, u"12a");
    EXPECT_EQ(Text(popup, POP_DTP_START_PAGE), u"12");
    // Stored while typing, 12 replaces the 3 set above. Cancel must therefore bring back the 3,
    // which the comparison at the end checks.
    EXPECT_EQ(Settings().DateTimePageNo.nPN_StartPage, 12);
    EXPECT_FALSE(Visible(popup, UI_HINT_ICON_CONTROL));
    EXPECT_TRUE(Picture(popup, "date-time-page"));
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

TEST_F(StampPopupTest, with_the_page_number_off_an_invalid_start_page_becomes_the_default) {
  Settings().DateTimePageNo.bPageNo = 1;
  Settings().DateTimePageNo.bDateTime = 1;
  // Message boxes are counted across the whole run, so the tests compare with a starting count
  // instead of expecting zero.
  const int boxes = Plat_GetMessageBoxCount();
  ASSERT_NE(OpenStampPage(), nullptr);
  RunButton(kDateTimeSetting, [&](HWND popup) {
    Click(popup, POP_DTP_PAGE_NUMBER);
    EXPECT_FALSE(Enabled(popup, POP_DTP_START_PAGE));
    // Set directly because the field is disabled and takes no user input. The 0 lies below the
    // lower limit of 1 and would be refused if the page number were on.
    SetDlgItemTextW(popup, POP_DTP_START_PAGE, u"0");
    Click(popup, IDOK);
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), boxes);
  EXPECT_EQ(int{Settings().DateTimePageNo.bPageNo}, 0);
  // OK closes without a message and stores the start page of the model's default settings, not the
  // 0 in the field.
  EXPECT_EQ(Settings().DateTimePageNo.nPN_StartPage,
            Ui_GetDefaultDevMode(sheet_.context())->DateTimePageNo.nPN_StartPage);
}

TEST_F(StampPopupTest, kind_1_opens_the_format_and_page_number_popups_and_cancel_restores) {
  // Kind 1 moves the start number out of the main popup into a Page Number Setting popup; the
  // values here also make its chapter field available. They must be in place before the button is
  // clicked, since the template is chosen by kind.
  config_->DateTimePage_DlgType = 1;
  config_->PageNumberType = 2;
  config_->DPE_PN_ChapterNum = 1;
  Settings().DateTimePageNo.bPageNo = 1;
  Settings().DateTimePageNo.bDateTime = 1;
  Settings().DateTimePageNo.nPN_StartNum = 1;
  Settings().DateTimePageNo.nPN_ChapterNum = 3;
  Settings().DPE_DateTime = {0, 1, 2};
  ASSERT_NE(OpenStampPage(), nullptr);
  const OEMDEV before = Settings();
  const int boxes = Plat_GetMessageBoxCount();
  // Counts visits to the date format popup. Its checks sit in a case of the switch below and would
  // be skipped silently if the popup never opened.
  int formatSeen = 0;
  RunButton(kDateTimeSetting, [&](HWND popup) {
    // This function runs once for each popup, nested: a click that opens another popup returns
    // only after that one has closed. The outer case can therefore check the effect on its next
    // line.
    switch (Id(popup)) {
      case POP_DTP_KIND1_TEMPLATE:
        EXPECT_EQ(Text(popup, POP_DTP_DATE_SAMPLE), u"YY/MM/DD HH:MM");
        EXPECT_FALSE(Visible(popup, POP_DTP_START_NUMBER));
        EXPECT_TRUE(Visible(popup, POP_DTP_PAGE_SETTING));
        EXPECT_EQ(Values(popup, POP_DTP_PAGE_POSITION).size(), 9u);
        EXPECT_FALSE(Visible(popup, UI_HINT_ICON_CONTROL));
        EXPECT_TRUE(Picture(popup, "date-time-page-kind1"));
        Click(popup, POP_DTP_PAGE_SETTING);
        // The nested popup ended with start number 12 and format 0, so the sample reads P12.
        EXPECT_EQ(Text(popup, POP_DTP_PAGE_SAMPLE), u"P12");
        Click(popup, POP_DTP_DATE_FORMAT);
        EXPECT_EQ(formatSeen, 1);
        // This Cancel must also undo what the nested popup stored with its own OK, such as the
        // start number 12. The comparison after RunButton relies on that.
        Click(popup, IDCANCEL);
        break;
      case POP_PNS_TEMPLATE:
        EXPECT_EQ(Values(popup, POP_PNS_FORMAT), (std::vector<int32_t>{0, 1, 2, 3, 4}));
        Type(popup, POP_DTP_START_NUMBER, u"12");
        // Format 4 puts the chapter before the page number: chapter 3 and start number 12 give
        // "3-12". Format 0, picked further down, leaves the chapter out and gives "P12".
        ASSERT_TRUE(PickValue(popup, POP_PNS_FORMAT, 4));
        EXPECT_EQ(Text(popup, POP_PNS_PREVIEW), u"3-12");
        // Typed digit by digit: 10 is stored, 101 is not.
        Type(popup, POP_PNS_CHAPTER, u"101");
        EXPECT_EQ(Settings().DateTimePageNo.nPN_ChapterNum, 10);
        Click(popup, IDOK);
        EXPECT_TRUE(IsWindow(popup));
        EXPECT_EQ(Plat_GetMessageBoxCount(), boxes + 1);
        // Boxes are indexed from zero, so the count taken before the popup is the index of the
        // first new box.
        EXPECT_NE(Box(boxes).second.find(u"Chapter: 1 to 100."), std::u16string::npos);
        // A chapter within the range is needed before OK can close the popup.
        Type(popup, POP_PNS_CHAPTER, u"3");
        ASSERT_TRUE(PickValue(popup, POP_PNS_FORMAT, 0));
        EXPECT_EQ(Text(popup, POP_PNS_PREVIEW), u"P12");
        EXPECT_TRUE(Picture(popup, "page-number-setting"));
        Click(popup, IDOK);
        break;
      case POP_DATE_TIME_TEMPLATE:
        ++formatSeen;
        EXPECT_EQ(int{sheet_.state().DateTimeTarget}, 2);
        Click(popup, IDCANCEL);
        break;
    }
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// The chapter number out of its range is told in the model's own words,
// with the range filled in.
TEST_F(StampPopupTest, page_number_setting_tells_the_chapter_range_in_the_model_words) {
  {
    // Loads the model's own messages over the short ones from SetUp. The pool is a global memory
    // handle, so it is locked to get a pointer and unlocked once the text is in.
    Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(model, nullptr);
    auto* messages = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(Kpd_LoadStringPool(model, "MessageStr", messages, UI_POOL_SLOT_CHARS), 1);
    GlobalUnlock(Ui_GetMessagePool());
    Kpd_CloseFile(model);
  }
  config_->DateTimePage_DlgType = 1;
  config_->PageNumberType = 2;
  config_->DPE_PN_ChapterNum = 1;
  Settings().DateTimePageNo.bPageNo = 1;
  ASSERT_NE(OpenStampPage(), nullptr);
  const int boxes = Plat_GetMessageBoxCount();
  RunButton(kDateTimeSetting, [&](HWND popup) {
    switch (Id(popup)) {
      case POP_DTP_KIND1_TEMPLATE:
        Click(popup, POP_DTP_PAGE_SETTING);
        Click(popup, IDCANCEL);
        break;
      case POP_PNS_TEMPLATE:
        Type(popup, POP_PNS_CHAPTER, u"101");
        Click(popup, IDOK);
        ASSERT_EQ(Plat_GetMessageBoxCount(), boxes + 1);
        EXPECT_EQ(Box(boxes).first, u"Printer Driver");
        EXPECT_EQ(Box(boxes).second,
                  u"The value is outside the allowed range. \n"
                  u"Enter a chapter number from 1 to 100.");
        Click(popup, IDCANCEL);
        break;
    }
  });
  // Clears every slot, those filled by SetUp included, so that none of the model's wording loaded
  // above stays in the pool.
  auto* messages = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
  std::memset(messages, 0, GlobalSize(Ui_GetMessagePool()));
  GlobalUnlock(Ui_GetMessagePool());
}

// ---- launched by other popups ----

TEST_F(StampPopupTest, distribution_number_previews_eight_digits_and_cancel_restores) {
  Settings().dwStartNumber = 1;
  Settings().bDigit = 0;
  ASSERT_NE(OpenStampPage(), nullptr);
  const OEMDEV before = Settings();
  const int boxes = Plat_GetMessageBoxCount();
  RunLauncher(UiKit_OpenShareNumber, [&](HWND popup) {
    EXPECT_EQ(Id(popup), POP_SHARE_TEMPLATE);
    EXPECT_TRUE(Checked(popup, POP_SHARE_FIXED));
    // Leading zeros do not count: the text is read as 123, and with bDigit at 0 the preview pads
    // it to eight digits, 00000123.
    Type(popup, POP_SHARE_START, u"000123");
    EXPECT_EQ(Text(popup, POP_SHARE_PREVIEW), u"00000123");
    EXPECT_EQ(Settings().dwStartNumber, 123);
    EXPECT_TRUE(Picture(popup, "distribution-number"));
    // Only clears the field. An empty number is refused by OK with one message, and the popup
    // stays open until Cancel.
    Type(popup, POP_SHARE_START, u"");
    Click(popup, IDOK);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(Plat_GetMessageBoxCount(), boxes + 1);
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// With the model's range and words: the warning names the range the
// popup's label shows and its check keeps (1 to 99999999), and a number of
// eight digits is taken.
TEST_F(StampPopupTest, distribution_number_warns_with_the_range_it_takes) {
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  // The parse on the next line replaces both limits in config_, so the old ones are kept and put
  // back at the end of the test.
  const int32_t savedMin = config_->CPEStartNumberMin, savedMax = config_->CPEStartNumberMax;
  Cfg_ParseCPE_StartNumber(model, config_);
  auto* pool = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
  ASSERT_NE(pool, nullptr);
  Kpd_LoadStringPool(model, "MessageStr", pool, UI_POOL_SLOT_CHARS);
  GlobalUnlock(Ui_GetMessagePool());
  Kpd_CloseFile(model);
  ASSERT_NE(OpenStampPage(), nullptr);
  const INT_PTR answer = RunLauncher(UiKit_OpenShareNumber, [&](HWND popup) {
    EXPECT_EQ(Text(popup, 2166), u"(1-99999999)");
    Type(popup, POP_SHARE_START, u"12345678");
    Click(popup, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Settings().dwStartNumber, 12345678);
  // Starts the count again, so the warning of the second launch is the only box and has index 0.
  Plat_ClearMessageBoxes();
  RunLauncher(UiKit_OpenShareNumber, [&](HWND popup) {
    Type(popup, POP_SHARE_START, u"");
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    PLAT_MESSAGEBOX box = {};
    ASSERT_TRUE(Plat_GetMessageBox(0, &box));
    EXPECT_NE(std::u16string(box.text).find(u"from 1 to 99999999."), std::u16string::npos)
        << quarten_test::U8(box.text);
    Click(popup, IDCANCEL);
  });
  config_->CPEStartNumberMin = savedMin;
  config_->CPEStartNumberMax = savedMax;
}

TEST_F(StampPopupTest, numbering_of_kind_3_sets_style_start_and_size) {
  // Kind 3 makes the same launcher open the second numbering template, the one with a style list.
  config_->DateTimePage_DlgType = 3;
  ASSERT_NE(OpenStampPage(), nullptr);
  const INT_PTR answer = RunLauncher(UiKit_OpenNumbering, [&](HWND popup) {
    EXPECT_EQ(Id(popup), POP_NUMBERING2_TEMPLATE);
    EXPECT_EQ(Values(popup, POP_NUM_STYLE), (std::vector<int32_t>{1, 2, 3, 4}));
    ASSERT_TRUE(PickValue(popup, POP_NUM_STYLE, 2));
    Type(popup, POP_NUM_START, u"0042");
    // The field keeps the zeros as typed, while the stored start number is plain 42.
    EXPECT_EQ(Text(popup, POP_NUM_START), u"0042");
    EXPECT_TRUE(Picture(popup, "numbering-styles"));
    Click(popup, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  const int start = Settings().DateTimePageNo.nNM_StartNum;
  EXPECT_EQ(start, 42);
  EXPECT_EQ(int{Settings().DateTimePageNo.nNM_Style}, 2);
}

TEST_F(StampPopupTest, numbering_shows_its_type_and_density_and_never_its_colour) {
  config_->NumberDlg_Type = 1;
  // Colour is switched on in the model here, and the popup must hide the colour list all the same.
  config_->NumberDlg_Color = 1;
  ASSERT_NE(OpenStampPage(), nullptr);
  RunLauncher(UiKit_OpenNumbering, [&](HWND popup) {
    EXPECT_EQ(Id(popup), POP_NUMBERING_TEMPLATE);
    EXPECT_TRUE(Visible(popup, POP_NUM_TYPE));
    EXPECT_TRUE(Visible(popup, POP_NUM_DENSITY));
    EXPECT_FALSE(Visible(popup, POP_NUM_COLOR));
    EXPECT_EQ(Count(popup, POP_NUM_DENSITY), 3);
    EXPECT_TRUE(Picture(popup, "numbering"));
    Click(popup, IDCANCEL);
  });
}

TEST_F(StampPopupTest, kind_3_shows_the_numbering_stamp_with_its_sample) {
  config_->DateTimePage_DlgType = 3;
  config_->PageNumberType = 2;
  Settings().DateTimePageNo.bNumbering = 1;
  Settings().DateTimePageNo.nNM_Style = 3;
  Settings().DateTimePageNo.nNM_StartNum = 7;
  ASSERT_NE(OpenStampPage(), nullptr);
  RunLauncher(UiKit_OpenDateTimePageEdit, [&](HWND popup) {
    EXPECT_EQ(Id(popup), POP_DTP_KIND3_TEMPLATE);
    // The sample comes from the start number 7 set above and shows it without padding in style 3.
    EXPECT_EQ(Text(popup, POP_DTP_NUMBERING_SAMPLE), u"7");
    EXPECT_TRUE(Enabled(popup, POP_DTP_NUMBERING_PAGES));
    // Numbering starts on, so this click turns it off. The page list was seen enabled just before,
    // which ties the disabled state of the whole group to the click.
    Click(popup, POP_DTP_NUMBERING);
    for (int id : {POP_DTP_NUMBERING_SAMPLE, POP_DTP_NUMBERING_SETTING, POP_DTP_NUMBERING_PAGES,
                   POP_DTP_NUMBERING_COLOR, POP_DTP_NUMBERING_POSITION, 2607})
      EXPECT_FALSE(Enabled(popup, id)) << id;
    EXPECT_FALSE(Visible(popup, UI_HINT_ICON_CONTROL));
    EXPECT_TRUE(Picture(popup, "date-time-page-kind3"));
    Click(popup, IDCANCEL);
  });
}

}  // namespace stamp_popups_test
}  // namespace pages_test
