// The tray media editors on the shipped model, opened from the Basics
// page of a real sheet: the Default Paper Setting popup (its button on the
// page) with its Each Tray and Auto Tray pages, the Paper Setting popup and
// the automatic tray's popup (their launchers, which the Basics page runs
// from its buttons on templates that have them); the printer's tray list;
// the starting row, the row-change rules, the copy from the printer, and
// Cancel putting every byte back. Pictures are kept when
// QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/devmode_records.h"
#include "common/media_type_list.h"
#include "common/page_context.h"
#include "platform/plat_control.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/media_type_list_view.h"
#include "uiproc/popups/tray_media_editor.h"
#include "uiproc/popups/tray_popup_mode.h"

namespace pages_test {
namespace tray_media_popups_test {

constexpr int kDefaultPaperButton = 3150;
constexpr int kTab = 3153;
constexpr int kTray1 = 257;
constexpr int kTray2 = 258;
constexpr int kTray3 = 259;
constexpr int kAuto = 7;
constexpr int kPlain = 1;
constexpr int kThick1 = 262;

class TrayMediaPopupsTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(model, nullptr);
    media_ = Kpd_BuildMediaTypeList(model, config_);
    Kpd_CloseFile(model);
    ASSERT_NE(media_, nullptr);
    savedMedia_ = Cfg_GetMediaTypeList();
    Cfg_SetMediaTypeList(media_);
    Settings().nDefaultSource = kTray2;
  }
  void TearDown() override {
    ModelPageTest::TearDown();
    Cfg_SetMediaTypeList(savedMedia_);
    Cfg_FreeMediaTypeList(media_);
  }

  HWND OpenBasics() {
    HWND shown = OpenInFront(200, Prc_DocPaper1Proc);
    LoadModelTexts({"Dlg_DefaultMediaType", "Dlg_MediaType", "Dlg_MediaTypeAuto",
                    "Dlg_PaperSourceTraySetting"});
    return shown;
  }
  // Runs a launcher from the Basics page; act runs inside the popup.
  INT_PTR Launch(INT_PTR (*launcher)(HWND, LPARAM), std::function<void(HWND)> act) {
    return RunModal([&] { return launcher(page, reinterpret_cast<LPARAM>(sheet_.context())); },
                    std::move(act));
  }
  // Clicks the page's Default Paper Type button.
  void RunDefaultPaper(std::function<void(HWND)> act) {
    RunPopup(Control(kDefaultPaperButton), std::move(act));
    ASSERT_EQ(popups_.size(), 1u);
  }

  static HWND PageOf(HWND popup, int index) {
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    SendDlgItemMessageW(popup, kTab, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<HWND>(item.lParam);
  }
  static int RowCount(HWND dialog, int list) {
    return static_cast<int>(SendDlgItemMessageW(dialog, list, LVM_GETITEMCOUNT, 0, 0));
  }
  static int SelectedRow(HWND dialog, int list) {
    return static_cast<int>(
        SendDlgItemMessageW(dialog, list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  static std::u16string Cell(HWND dialog, int list, int row, int column) {
    WCHAR text[128] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendDlgItemMessageW(dialog, list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static std::u16string Header(HWND dialog, int list, int column) {
    WCHAR text[64] = {};
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_TEXT;
    lvc.pszText = text;
    lvc.cchTextMax = 64;
    if (!SendDlgItemMessageW(dialog, list, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                             reinterpret_cast<LPARAM>(&lvc)))
      return u"(none)";
    return text;
  }
  static std::u16string ComboText(HWND dialog, int id) {
    const auto at = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
    if (at < 0) return u"(none)";
    WCHAR text[128] = {};
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Picks the item of a drop-down list whose text begins with text.
  static bool Choose(HWND dialog, int id, const std::u16string& text) {
    const auto count = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR item[128] = {};
      SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(item));
      if (std::u16string(item).rfind(text, 0) == 0)
        return Plat_UserSelect(GetDlgItem(dialog, id), i) != FALSE;
    }
    return false;
  }
  static bool ChooseRow(HWND dialog, int row) {
    return Plat_UserSelect(GetDlgItem(dialog, POP_TRAY_LIST), row) != FALSE;
  }
  int RowOf(int trayId) const { return Pop_RowOfTray(trayId); }

  Cfg_MediaTypeList* media_ = nullptr;
  Cfg_MediaTypeList* savedMedia_ = nullptr;
};

// The shipped model (default paper kind 1, media dialog kind 2) opens the
// first template; its Each Tray page shows the document's tray; choosing
// "Thick 1" there stores it for tray 2 and, while tray 2 is the
// document's tray, as the document's media type; OK keeps it, and the
// launcher gives the source back.
TEST_F(TrayMediaPopupsTest, the_default_paper_popup_edits_the_paper_of_the_document_tray) {
  ASSERT_NE(OpenBasics(), nullptr);
  ASSERT_TRUE(IsWindowVisible(Control(kDefaultPaperButton)));
  const int tray2 = RowOf(kTray2);
  ASSERT_GE(tray2, 0);
  RunDefaultPaper([&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 3151);
    EXPECT_EQ(Text(popup, 3252), u"Basis Weight Unit");
    ASSERT_EQ(SendDlgItemMessageW(popup, kTab, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageW(popup, kTab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Pop_GetTrayPopupMode(), POP_TRAY_POPUP_ONE_TRAY);
    HWND trays = PageOf(popup, 0);
    ASSERT_TRUE(IsWindowVisible(trays));
    EXPECT_EQ(GetDlgCtrlID(trays) >= 0, true);
    // The printer's trays, and one row per tray of the model.
    EXPECT_EQ(RowCount(popup, POP_TRAY_DEVICE_LIST), RowCount(trays, POP_TRAY_LIST));
    EXPECT_EQ(SelectedRow(trays, POP_TRAY_LIST), tray2);
    EXPECT_EQ(Cell(trays, POP_TRAY_LIST, tray2, 0), u"Tray 2");
    EXPECT_EQ(ComboText(trays, POP_TRAY_TYPE), u"Plain Paper");
    EXPECT_TRUE(Picture(popup, "default-paper-3151-each-tray"));
    ASSERT_TRUE(Choose(trays, POP_TRAY_TYPE, u"Thick 1"));
    EXPECT_EQ(int{Settings().PTInfoEach[tray2].nPaperType2}, kThick1);
    EXPECT_EQ(int{Settings().nMediaType}, kThick1);
    EXPECT_EQ(Cell(trays, POP_TRAY_LIST, tray2, 1), u"Thick 1");
    // Another row: its type no longer becomes the document's.
    ASSERT_TRUE(ChooseRow(trays, RowOf(kTray3)));
    EXPECT_EQ(int{Settings().nDefaultSource}, kTray3);
    ASSERT_TRUE(Choose(trays, POP_TRAY_TYPE, u"Envelope"));
    EXPECT_EQ(int{Settings().PTInfoEach[RowOf(kTray3)].nPaperType2}, 258);
    EXPECT_EQ(int{Settings().nMediaType}, kThick1);
    // The Auto Tray page makes the automatic source the document's.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTab), 1));
    EXPECT_EQ(Pop_GetTrayPopupMode(), POP_TRAY_POPUP_AUTO_TRAY);
    EXPECT_EQ(int{Settings().nDefaultSource}, kAuto);
    // Its hint panel: the icon shows only beside a hint.
    HWND automatic = PageOf(popup, 1);
    RECT icon = {};
    GetWindowRect(GetDlgItem(automatic, 1015), &icon);
    EXPECT_EQ(icon.right > icon.left, !Text(automatic, 1016).empty());
    EXPECT_TRUE(Picture(popup, "default-paper-3151-auto-tray"));
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(int{Settings().PTInfoEach[tray2].nPaperType2}, kThick1);
  EXPECT_EQ(int{Settings().nDefaultSource}, kTray2);
  EXPECT_EQ(Pop_GetTrayPopupMode(), POP_TRAY_POPUP_NONE);
}

// Opened with the automatic source the popup starts on the Auto Tray page;
// on a model of another default paper kind it is the second template,
// without the document's weight unit, and each tray has its own unit.
TEST_F(TrayMediaPopupsTest, the_template_and_first_page_follow_the_model_and_the_source) {
  struct Case {
    int32_t kind;
    int source;
    int templateId;
    int tab;
    int mode;
  } cases[] = {{1, kTray2, 3151, 0, POP_TRAY_POPUP_ONE_TRAY},
               {1, kAuto, 3151, 1, POP_TRAY_POPUP_AUTO_TRAY},
               {2, kTray1, 3302, 0, POP_TRAY_POPUP_ONE_TRAY}};
  ASSERT_NE(OpenBasics(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId + c.tab);
    config_->Dlg_DefaultMediaType = c.kind;
    config_->Dlg_MediaType = 1;  // every media attribute shown
    Settings().nDefaultSource = static_cast<SHORT>(c.source);
    Settings().PTInfoEach[0].nPaperWeight = 2;
    Settings().PTInfoEach[0].nPaperWeightUnit = 5;  // lb Bond
    Settings().byDocWeightUnit = 0;                 // g/m2
    RunDefaultPaper([&](HWND popup) {
      EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), c.templateId);
      EXPECT_EQ(SendDlgItemMessageW(popup, kTab, TCM_GETCURSEL, 0, 0), c.tab);
      EXPECT_EQ(Pop_GetTrayPopupMode(), c.mode);
      EXPECT_EQ(GetDlgItem(popup, POP_TRAY_UNIT) != nullptr, c.kind == 1);
      HWND trays = PageOf(popup, 0);
      EXPECT_EQ(GetDlgItem(trays, POP_TRAY_UNIT) != nullptr, c.kind != 1);
      if (c.kind != 1) {
        // Tray 1's weight is shown in its own unit.
        EXPECT_EQ(ComboText(trays, POP_TRAY_UNIT), u"lb Bond");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(trays, POP_TRAY_UNIT)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(trays, POP_TRAY_WEIGHT)));
        EXPECT_TRUE(Picture(popup, "default-paper-3302"));
      }
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
    EXPECT_EQ(int{Settings().nDefaultSource}, c.source);
  }
}

// Cancel after changes on both pages gives back every byte; the source and
// type are those of the opening.
TEST_F(TrayMediaPopupsTest, cancel_gives_back_every_byte_of_the_settings) {
  ASSERT_NE(OpenBasics(), nullptr);
  OEMDEV before = Settings();
  RunDefaultPaper([&](HWND popup) {
    HWND trays = PageOf(popup, 0);
    HWND automatic = PageOf(popup, 1);
    ASSERT_TRUE(Choose(trays, POP_TRAY_TYPE, u"Thick 2"));
    ASSERT_TRUE(ChooseRow(trays, RowOf(kTray1)));
    ASSERT_TRUE(Choose(trays, POP_TRAY_COLOR, u""));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTab), 1));
    ASSERT_TRUE(Choose(automatic, POP_TRAY_TYPE, u"Letterhead"));
    ASSERT_TRUE(Choose(popup, POP_TRAY_UNIT, u"lb Book"));
    EXPECT_NE(std::memcmp(&before, &Settings(), sizeof before), 0);
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof before), 0);
}

// The Paper Setting popup: a flagged document tray starts on the next
// unflagged one; the source follows the chosen row; OK keeps the tray's new paper but gives back
// the source and type.
TEST_F(TrayMediaPopupsTest, the_paper_setting_popup_starts_past_a_flagged_tray) {
  ASSERT_NE(OpenBasics(), nullptr);
  Cfg_InTrayRow* tray2 = nullptr;
  for (Cfg_InTrayRow* t = config_->InTray; t->Head.Keyword[0]; ++t)
    if (t->Head.Value == kTray2) tray2 = t;
  ASSERT_NE(tray2, nullptr);
  tray2->Head.IconFlag = 1;
  Settings().nMediaType = kPlain;
  const INT_PTR result = Launch(UiKit_OpenPaperSetting, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 130);
    EXPECT_EQ(Pop_GetTrayPopupMode(), POP_TRAY_POPUP_ONE_TRAY);
    EXPECT_EQ(SelectedRow(popup, POP_TRAY_LIST), RowOf(kTray3));
    EXPECT_EQ(int{Settings().nDefaultSource}, kTray3);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(popup, POP_TRAY_DEVICE_LIST)));
    // Media kind 2: no weight.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, POP_TRAY_WEIGHT)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(popup, POP_TRAY_COLOR)));
    EXPECT_TRUE(Picture(popup, "paper-setting-130"));
    // Accepted row changes move the document's source with the row.
    ASSERT_TRUE(ChooseRow(popup, RowOf(kTray1)));
    EXPECT_EQ(SelectedRow(popup, POP_TRAY_LIST), RowOf(kTray1));
    EXPECT_EQ(int{Settings().nDefaultSource}, kTray1);
    ASSERT_TRUE(ChooseRow(popup, RowOf(kTray2)));
    EXPECT_EQ(SelectedRow(popup, POP_TRAY_LIST), RowOf(kTray2));
    EXPECT_EQ(int{Settings().nDefaultSource}, kTray2);
    ASSERT_TRUE(Choose(popup, POP_TRAY_TYPE, u"Thick 1"));
    EXPECT_EQ(int{Settings().PTInfoEach[RowOf(kTray2)].nPaperType2}, kThick1);
    EXPECT_EQ(int{Settings().nMediaType}, kThick1);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(int{Settings().PTInfoEach[RowOf(kTray2)].nPaperType2}, kThick1);
  EXPECT_EQ(int{Settings().nDefaultSource}, kTray2);
  EXPECT_EQ(int{Settings().nMediaType}, kPlain);
  EXPECT_EQ(Pop_GetTrayPopupMode(), POP_TRAY_POPUP_NONE);
}

// Copy from Printer takes, for every tray the printer reports, the media
// the model shows and the printer knows; the popup runs no check after it.
TEST_F(TrayMediaPopupsTest, copy_from_printer_takes_only_shown_and_known_media) {
  ASSERT_NE(OpenBasics(), nullptr);
  DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(sheet_.context());
  ASSERT_NE(device, nullptr);
  const int row1 = RowOf(kTray1);
  const int row3 = RowOf(kTray3);
  OEMDEV before = Settings();
  const INT_PTR result = Launch(UiKit_OpenPaperSetting, [&](HWND popup) {
    // The list wrote the model's keywords into the printer's rows.
    ASSERT_STREQ(device->TrayRows[row1].szTrayKey, "InTray1");
    device->TrayRows[row1].TrayInfo = {};
    device->TrayRows[row1].TrayInfo.nMediaType = kThick1;
    device->TrayRows[row1].TrayInfo.nWeight = 4;  // not shown on this model
    device->TrayRows[row1].TrayInfo.nColor = 2;
    device->TrayRows[row1].TrayInfo.byPunched = 255;  // unknown
    device->TrayRows[row3].TrayInfo = {};
    device->TrayRows[row3].TrayInfo.nMediaType = -1;  // unknown
    device->TrayRows[row3].TrayInfo.nColor = -1;
    device->TrayRows[row3].TrayInfo.byPunched = 1;
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_TRAY_COPY_DEVICE)));
    const OemDev_PaperTypeInfo& one = Settings().PTInfoEach[row1];
    EXPECT_EQ(int{one.nPaperType2}, kThick1);
    EXPECT_EQ(int{one.nPaperWeight}, int{before.PTInfoEach[row1].nPaperWeight});
    EXPECT_EQ(int{one.nPaperColor}, 2);
    EXPECT_EQ(int{one.nPaperPrePunched}, int{before.PTInfoEach[row1].nPaperPrePunched});
    const OemDev_PaperTypeInfo& three = Settings().PTInfoEach[row3];
    EXPECT_EQ(int{three.nPaperType2}, int{before.PTInfoEach[row3].nPaperType2});
    EXPECT_EQ(int{three.nPaperColor}, int{before.PTInfoEach[row3].nPaperColor});
    EXPECT_EQ(int{three.nPaperPrePunched}, 1);
    EXPECT_EQ(Cell(popup, POP_TRAY_LIST, row1, 1), u"Thick 1");
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof before), 0);
}

// Without the printer's status the popup has no device list and no copy
// button, and is shorter by the distance between the two groups.
TEST_F(TrayMediaPopupsTest, without_the_printer_status_the_popup_is_shorter) {
  ASSERT_NE(OpenBasics(), nullptr);
  int tall = 0;
  Launch(UiKit_OpenPaperSetting, [&](HWND popup) {
    RECT r = {};
    GetWindowRect(popup, &r);
    tall = r.bottom - r.top;
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  config_->Dlg_MediaType_DevStatus = 0;
  Launch(UiKit_OpenPaperSetting, [&](HWND popup) {
    RECT r = {};
    GetWindowRect(popup, &r);
    EXPECT_LT(r.bottom - r.top, tall);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, POP_TRAY_DEVICE_LIST)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, POP_TRAY_COPY_DEVICE)));
    RECT group = {};
    GetWindowRect(GetDlgItem(popup, POP_TRAY_GROUP), &group);
    MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&group), 2);
    EXPECT_LT(group.top, 20);
    EXPECT_TRUE(Picture(popup, "paper-setting-130-no-status"));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

// The automatic tray's popup edits PTInfoAuto; Default takes the default
// record's four values; Cancel gives back every byte.
TEST_F(TrayMediaPopupsTest, the_auto_tray_popup_edits_the_automatic_source_paper) {
  ASSERT_NE(OpenBasics(), nullptr);
  Settings().PTInfoAuto.nPaperColor = 9999;  // no such colour
  OEMDEV before = Settings();
  const INT_PTR result = Launch(UiKit_OpenPaperSettingsAutoTray, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 164);
    EXPECT_EQ(Pop_GetTrayPopupMode(), POP_TRAY_POPUP_AUTO_TRAY);
    EXPECT_EQ(ComboText(popup, POP_TRAY_COLOR), u"(none)");
    EXPECT_GT(RowCount(popup, POP_TRAY_DEVICE_LIST), 0);
    EXPECT_TRUE(Picture(popup, "auto-tray-164"));
    ASSERT_TRUE(Choose(popup, POP_TRAY_TYPE, u"Thick 1"));
    EXPECT_EQ(int{Settings().PTInfoAuto.nPaperType2}, kThick1);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_ID_DEFAULT)));
    EXPECT_EQ(int{Settings().PTInfoAuto.nPaperType2},
              int{DMode_DefaultOemDev.PTInfoAuto.nPaperType2});
    EXPECT_EQ(int{Settings().PTInfoAuto.nPaperColor},
              int{DMode_DefaultOemDev.PTInfoAuto.nPaperColor});
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof before), 0);
}

// The printer's tray list: the profile column only with paper profiles,
// the orientation column after it, never the entry paper name.
TEST_F(TrayMediaPopupsTest, the_device_list_columns_follow_the_model) {
  ASSERT_NE(OpenBasics(), nullptr);
  for (int32_t profiles : {0, 1}) {
    SCOPED_TRACE(profiles);
    config_->MediaPaperProfile = profiles;
    Launch(UiKit_OpenPaperSettingsAutoTray, [&](HWND popup) {
      EXPECT_EQ(Header(popup, POP_TRAY_DEVICE_LIST, 0), u"Tray");
      EXPECT_EQ(Header(popup, POP_TRAY_DEVICE_LIST, 1), profiles ? u"Paper Profile" : u"Size");
      EXPECT_EQ(Header(popup, POP_TRAY_DEVICE_LIST, profiles ? 3 : 2), u"Orientation");
      for (int column = 0; column < 9; ++column)
        EXPECT_NE(Header(popup, POP_TRAY_DEVICE_LIST, column), u"Entry Paper Name");
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
  }
}

// Which media the editors show, by the model's media dialog kind and its
// weight, colour and pre-punched switches.
TEST_F(TrayMediaPopupsTest, the_media_attributes_shown_follow_the_dialog_kind) {
  struct Case {
    int32_t kind;
    int32_t weight, color, hole;
    int type, shownWeight, shownColor, shownHole;
  } cases[] = {
      {1, 1, 1, 1, 1, 1, 1, 1}, {4, 1, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 0, 1, 1},
      {3, 1, 1, 1, 1, 0, 0, 0}, {5, 1, 1, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.weight * 100 + c.color * 10 + c.hole);
    config_->Dlg_MediaType = c.kind;
    config_->MediaWeight = c.weight;
    config_->MediaColor = c.color;
    config_->MediaPrePunched = c.hole;
    EXPECT_EQ(Pop_IsMediaAttributeShown(POP_MTL_TYPE), c.type);
    EXPECT_EQ(Pop_IsMediaAttributeShown(POP_MTL_WEIGHT), c.shownWeight);
    EXPECT_EQ(Pop_IsMediaAttributeShown(POP_MTL_COLOR), c.shownColor);
    EXPECT_EQ(Pop_IsMediaAttributeShown(POP_MTL_HOLE), c.shownHole);
    for (const char* never : {POP_MTL_SIZE, POP_MTL_ORIENT, POP_MTL_EPN, POP_MTL_PROFILE})
      EXPECT_EQ(Pop_IsMediaAttributeShown(never), 0);
  }
}

}  // namespace tray_media_popups_test
}  // namespace pages_test
