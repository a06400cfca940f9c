// The Watermark Setting popup run modally from its template, with the
// user's actions scripted: who may add, share and delete which watermark,
// the name checks, the Default button, what OK gives the sheet and what
// Cancel puts back, and what the popup looks like.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/kpd_reader.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/watermark/watermark_popup.h"
#include "uiproc/stores/watermark/font_names.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace watermark_popup_test {

// The user's own watermarks are stored under all three names, the shared ones under the printer's
// name alone.
constexpr char16_t kMaker[] = u"ZEPHRA LUMERIS";
constexpr char16_t kPrinter[] = u"Office MFP";
constexpr char16_t kDriver[] = u"Quarten PCL XL";

// Copies each character as two bytes, so the field need not lie on an even address. It stops at
// the first NUL or after chars characters, which makes a full field without a terminator readable.
std::u16string Text(const WCHAR* field, size_t chars) {
  std::u16string out;
  for (size_t i = 0; i < chars; ++i) {
    WCHAR c;
    std::memcpy(&c, reinterpret_cast<const BYTE*>(field) + i * 2, 2);
    if (!c) break;
    out.push_back(c);
  }
  return out;
}

// Starts from the template for new watermarks and uses the same words as title and text. The title
// must fit the title field, since nothing here checks its length.
Tab_WatermarkRecord Record(const char16_t* title) {
  Tab_WatermarkRecord r = Tab_NewWatermarkTemplate;
  // Counts bytes without the terminator, 8 for "Copy". The end of the string therefore comes from
  // the template's own bytes behind it.
  const size_t n = std::char_traits<char16_t>::length(title) * 2;
  std::memcpy(r.szWmkTitle, title, n);
  std::memcpy(r.szWmkStr, title, n);
  return r;
}

std::u16string ItemText(HWND dialog, int id) {
  WCHAR text[300] = {};
  GetDlgItemTextW(dialog, id, text, 300);
  return text;
}
bool Enabled(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
// A failed assertion leaves this helper but not the step that called it, so the step's later
// actions still run. The same holds for Type and Select.
void Click(HWND dialog, int id) {
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))) << id;
}
// A negative result means the text could not be typed and fails the test.
void Type(HWND dialog, int id, const char16_t* text) {
  ASSERT_GE(Plat_UserType(GetDlgItem(dialog, id), text), 0) << id;
}
// Rows count from 0 in display order. With the six shared watermarks in front, the user's first
// one is row 6.
void Select(HWND dialog, int row) {
  ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, TAB_WM_LIST), row)) << row;
}

using Step = std::function<void(HWND)>;

// A test stores watermarks, may take away the administrator's right, and then hands Run its steps.
// After that it examines the session: the two lists, the order entries that tie them together, and
// the chosen watermark in Settings().
class WatermarkPopupTest : public pages_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    // The popup's template comes from this module, so it must be set before a popup is opened;
    // TearDown takes it back.
    Ui_SetDialogLibInstance(templates_);
    // The warnings are put together from several slots. For a taken name, slot 4 with the name
    // filled in and slot 180 give "Copy" in quotes followed by "is taken.".
    HGLOBAL pool = Ui_GetMessagePool();
    quarten_test::SetPoolSlot(pool, 1, u"Watermark");
    quarten_test::SetPoolSlot(pool, 3, u"Enter ");
    quarten_test::SetPoolSlot(pool, 140, u"a name.");
    quarten_test::SetPoolSlot(pool, 141, u"a text.");
    quarten_test::SetPoolSlot(pool, 4, u"\"%s\" ");
    quarten_test::SetPoolSlot(pool, 180, u"is taken.");
    quarten_test::SetPoolSlot(pool, 5, u"Delete");
    quarten_test::SetPoolSlot(pool, 6, u"Delete \"%s\"");
    quarten_test::SetPoolSlot(pool, 320, u"?");
    session_ = &NewSession(printer_);
    // Tests that store no shared list of their own count on six shared watermarks from here on,
    // with CONFIDENTIAL first.
    ASSERT_TRUE(Prc_RegDefWMarkW(kPrinter));
  }
  void TearDown() override {
    // The handler holds a pointer to this test object and must not outlive it.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_ResetSpoolerControls();
    // Still null if SetUp stopped at an earlier assertion. The lists and the font names hang on
    // the session, so they are released before the base class cleans up.
    if (session_) {
      Tab_FreeSheetWatermarkLists(session_->context());
      Ui_PageState& state = session_->state();
      if (state.pFontNameList) static_cast<Tab_FontNameList*>(state.pFontNameList)->Destroy(1);
    }
    Ui_SetDialogLibInstance(nullptr);
    if (printer_) ClosePrinter(printer_);
    PageTest::TearDown();
  }

  // Must come before the lists are loaded, because Run does not load them a second time. The
  // assertion demands the return value 1.
  void StoreUser(const std::vector<Tab_WatermarkRecord>& user) {
    ASSERT_EQ(Tab_WriteUserWatermarks(kMaker, kPrinter, kDriver, user.data(),
                                      static_cast<DWORD>(user.size())),
              1);
  }
  // Replaces the shared list as a whole: after storing 30 records a test finds 30, not 36.
  void StoreShared(const std::vector<Tab_WatermarkRecord>& shared) {
    ASSERT_EQ(Tab_WriteSharedWatermarks(kPrinter, shared.data(), static_cast<DWORD>(shared.size())),
              1);
  }
  // Lasts until Plat_ResetSpoolerControls in TearDown. Tests that do not call it run the popup as
  // an administrator.
  void NotAdministrator() { Plat_SetPrinterAccessDenied(kPrinter, PRINTER_ACCESS_ADMINISTER); }

  // Loads the sheet's lists (unless loaded) and runs the popup, one step per idle moment;
  // the popup's end code.
  INT_PTR Run(std::vector<Step> steps) {
    // A test may load the lists itself beforehand, as the one for Cancel does to compare pointers.
    // Loading again would replace what it remembered.
    if (!session_->state().pWatermarkOrder) Tab_LoadSheetWatermarkLists(session_->context());
    steps_ = std::move(steps);
    next_ = 0;
    // The handler is a plain function pointer, so the lambda captures nothing and gets the test
    // object through the second argument.
    Plat_SetDialogIdleHandler(
        [](HWND dialog, void* self) -> BOOL {
          auto* test = static_cast<WatermarkPopupTest*>(self);
          // FALSE says that there is nothing left to do. The last step therefore has to end the
          // popup itself, with OK or Cancel.
          if (test->next_ >= test->steps_.size()) return FALSE;
          // The index moves on before the step runs. Should a step lead to another idle moment
          // before it returns, the next step is taken and not the same one again.
          test->steps_[test->next_++](dialog);
          return TRUE;
        },
        this);
    owner_ = quarten_test::MakeConstraintPage(session_->context(), TAB_PAGE_OVERLAY);
    const INT_PTR result =
        UiKit_OpenWatermarkSetting(owner_, reinterpret_cast<LPARAM>(session_->context()));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    DestroyWindow(owner_);
    // A popup that closes early would leave the remaining steps, and the checks in them, silently
    // undone.
    EXPECT_EQ(next_, steps_.size()) << "the popup ended before its last step";
    return result;
  }

  // Shows the order entries as short strings: S: for a shared watermark, U: for one of the user's
  // own, followed by the name.
  std::vector<std::u16string> OrderNames() {
    std::vector<std::u16string> out;
    const Ui_PageState& s = session_->state();
    for (DWORD i = 0; i < s.nWatermarkOrder; ++i)
      out.push_back((s.pWatermarkOrder[i].bPublic ? u"S:" : u"U:") +
                    Text(s.pWatermarkOrder[i].szName, 32));
    return out;
  }
  OEMDEV& Settings() { return session_->settings(); }

  HANDLE printer_ = nullptr;
  HWND owner_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  std::vector<Step> steps_;
  // Index of the step to run next; equal to the number of steps once the script is through.
  size_t next_ = 0;
};

// A user who may not administer the printer adds to the own list, up to
// 20; shared watermarks are shown but cannot be edited.
TEST_F(WatermarkPopupTest, a_user_adds_to_the_own_list_until_it_is_full) {
  // One short of the limit, so a single click on New fills the list.
  std::vector<Tab_WatermarkRecord> user;
  for (int i = 1; i <= 19; ++i)
    user.push_back(Record(quarten_test::W("Mine " + std::to_string(i)).c_str()));
  StoreUser(user);
  NotAdministrator();
  const INT_PTR result = Run({
      [](HWND d) {
        // The first row is the shared CONFIDENTIAL: nothing of it is editable.
        EXPECT_EQ(ItemText(d, TAB_WM_NAME), u"CONFIDENTIAL");
        EXPECT_FALSE(Enabled(d, TAB_WM_NAME));
        EXPECT_FALSE(Enabled(d, TAB_WM_DELETE));
        EXPECT_FALSE(Enabled(d, TAB_WM_SHARING));
        EXPECT_TRUE(Enabled(d, TAB_WM_NEW));
        Click(d, TAB_WM_NEW);
      },
      [](HWND d) {
        // Six shared and 19 own make 25 rows. The new one is the 26th and is selected at once, as
        // row 25.
        EXPECT_EQ(Ui_ListGetCount(d, TAB_WM_LIST), 26);
        EXPECT_EQ(Ui_ListGetCurSel(d, TAB_WM_LIST), 25);
        EXPECT_TRUE(Enabled(d, TAB_WM_NAME));
        EXPECT_FALSE(Enabled(d, TAB_WM_NEW)) << "20 watermarks of the user's own";
        Type(d, TAB_WM_NAME, u"Mine 20");
        Type(d, TAB_WM_TEXT, u"Twenty");
        Click(d, IDOK);
      },
  });
  EXPECT_EQ(result, IDOK);
  const Ui_PageState& s = session_->state();
  EXPECT_EQ(s.nSharedWatermarks, 6u);
  ASSERT_EQ(s.nUserWatermarks, 20u);
  EXPECT_EQ(Text(s.pUserWatermarks[19].szWmkTitle, 32), u"Mine 20");
  EXPECT_EQ(Text(s.pUserWatermarks[19].szWmkStr, 129), u"Twenty");
  ASSERT_EQ(OrderNames().size(), 26u);
  EXPECT_EQ(OrderNames().back(), u"U:Mine 20");
  // The position counts over both lists in display order: row 25 is the user's entry 19 behind the
  // six shared ones.
  EXPECT_EQ(Settings().wWmkListPos, 25);
  EXPECT_EQ(Text(Settings().WmkInfo.szWmkTitle, 32), u"Mine 20");
}

// An administrator's new watermarks are shared until the shared list
// holds 30; the 31st goes to the administrator's own list.
TEST_F(WatermarkPopupTest, an_administrators_thirty_first_watermark_is_their_own) {
  // Fills the shared list to its limit, so the very next new watermark has to go elsewhere.
  std::vector<Tab_WatermarkRecord> shared;
  for (int i = 1; i <= 30; ++i)
    shared.push_back(Record(quarten_test::W("Shared " + std::to_string(i)).c_str()));
  StoreShared(shared);
  const INT_PTR result = Run({
      [](HWND d) { Click(d, TAB_WM_NEW); },
      [](HWND d) {
        // The new watermark starts out unshared although an administrator added it, and the
        // disabled check box keeps it so.
        EXPECT_EQ(Ui_ButtonGetCheck(d, TAB_WM_SHARING), BST_UNCHECKED);
        EXPECT_FALSE(Enabled(d, TAB_WM_SHARING)) << "the shared list is full";
        Type(d, TAB_WM_NAME, u"Own");
        Type(d, TAB_WM_TEXT, u"Own");
        Click(d, IDOK);
      },
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(session_->state().nSharedWatermarks, 30u);
  ASSERT_EQ(session_->state().nUserWatermarks, 1u);
  EXPECT_EQ(OrderNames().back(), u"U:Own");
}

// A built-in shared watermark cannot be deleted nor made private; Default
// gives it back its built-in values, title included.
TEST_F(WatermarkPopupTest, a_built_in_keeps_its_place_and_default_restores_it) {
  // Begins with the real built-ins and alters the third. Its title no longer matches, so the popup
  // has to know it as a built-in by something other than its name.
  std::vector<Tab_WatermarkRecord> shared(Tab_DefaultWatermarks, Tab_DefaultWatermarks + 6);
  // Cleared first because the copy below brings five characters, 10 bytes, and no terminator.
  std::memset(shared[2].szWmkTitle, 0, sizeof shared[2].szWmkTitle);
  std::memcpy(shared[2].szWmkTitle, u"Kopie", 10);
  shared[2].wSize = 99;
  StoreShared(shared);
  const INT_PTR result = Run({
      [](HWND d) { Select(d, 2); },
      [this](HWND d) {
        // Selecting a row already writes its position to the sheet's settings, before OK.
        EXPECT_EQ(Settings().wWmkListPos, 2);
        EXPECT_EQ(ItemText(d, TAB_WM_NAME), u"Kopie");
        EXPECT_EQ(ItemText(d, TAB_WM_SIZE), u"99");
        EXPECT_FALSE(Enabled(d, TAB_WM_DELETE));
        EXPECT_FALSE(Enabled(d, TAB_WM_SHARING));
        EXPECT_TRUE(Enabled(d, TAB_WM_NAME));
        Click(d, TAB_WM_DEFAULT);
      },
      [this](HWND d) {
        // Default takes effect in the settings at once: the record matches the built-in before OK
        // is pressed. The shared list is compared after the popup has closed.
        EXPECT_EQ(std::memcmp(&Settings().WmkInfo, &Tab_DefaultWatermarks[2], 449), 0);
        EXPECT_EQ(ItemText(d, TAB_WM_NAME), u"COPY");
        EXPECT_EQ(ItemText(d, TAB_WM_SIZE), u"48");
        Click(d, IDOK);
      },
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(session_->state().nSharedWatermarks, 6u);
  EXPECT_EQ(std::memcmp(&session_->state().pSharedWatermarks[2], &Tab_DefaultWatermarks[2], 449),
            0);
}

// Names are unique (case counts): a taken name is refused with the name
// in the warning and the popup stays; the other spelling is taken.
TEST_F(WatermarkPopupTest, a_taken_name_is_refused_and_another_spelling_taken) {
  // Copy is row 6 and Other row 7. Copy can stand beside the shared COPY because the two differ in
  // case.
  StoreUser({Record(u"Copy"), Record(u"Other")});
  NotAdministrator();
  // Queued before the popup runs, since the warning comes up in the middle of a step and needs its
  // answer ready.
  Plat_PushMessageBoxAnswer(IDOK);
  const INT_PTR result = Run({
      [](HWND d) { Select(d, 7); },
      [](HWND d) {
        EXPECT_EQ(ItemText(d, TAB_WM_NAME), u"Other");
        Type(d, TAB_WM_NAME, u"Copy");
        Click(d, IDOK);
      },
      [](HWND d) {
        // Looked at in the next step, when the warning has been answered and the popup is waiting
        // again.
        ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
        PLAT_MESSAGEBOX box{};
        Plat_GetMessageBox(0, &box);
        EXPECT_EQ(std::u16string(box.caption), u"Watermark");
        EXPECT_EQ(std::u16string(box.text), u"\"Copy\" is taken.");
        EXPECT_TRUE(IsWindowVisible(d));
        Type(d, TAB_WM_NAME, u"copy");
        Click(d, IDOK);
      },
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(session_->state().nUserWatermarks, 2u);
  EXPECT_EQ(Text(session_->state().pUserWatermarks[1].szWmkTitle, 32), u"copy");
  // Still the one warning from the first try, so the second OK passed without another.
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
}

// OK: every row in display order goes to the list its sharing names, and
// gives one order entry.
TEST_F(WatermarkPopupTest, ok_rebuilds_the_lists_in_display_order) {
  StoreUser({Record(u"A"), Record(u"B")});
  const INT_PTR result = Run({
      [](HWND d) { Select(d, 7); },  // B
      [](HWND d) {
        // B moves from row 7 to row 5, past A and FINAL. A is then the last row, 7, which is why
        // the same number selects a different watermark below.
        Click(d, TAB_WM_UP);
        Click(d, TAB_WM_UP);
      },
      [](HWND d) {
        EXPECT_EQ(Ui_ListGetCurSel(d, TAB_WM_LIST), 5);
        Select(d, 7);  // A
      },
      [](HWND d) {
        EXPECT_EQ(ItemText(d, TAB_WM_NAME), u"A");
        // Unticks nothing but turns A from the user's own into a shared one; OK then files it
        // accordingly.
        Click(d, TAB_WM_SHARING);
        Click(d, IDOK);
      },
  });
  EXPECT_EQ(result, IDOK);
  // B keeps its place between two shared entries although it lives in the other list. The display
  // order is thus independent of the split into lists.
  EXPECT_EQ(OrderNames(), (std::vector<std::u16string>{u"S:CONFIDENTIAL", u"S:TOP SECRET",
                                                       u"S:COPY", u"S:DO NOT COPY", u"S:DRAFT",
                                                       u"U:B", u"S:FINAL", u"S:A"}));
  const Ui_PageState& s = session_->state();
  ASSERT_EQ(s.nSharedWatermarks, 7u);
  // A was the last shared row on display, so it comes last in the shared list, at index 6.
  EXPECT_EQ(Text(s.pSharedWatermarks[6].szWmkTitle, 32), u"A");
  ASSERT_EQ(s.nUserWatermarks, 1u);
  EXPECT_EQ(Text(s.pUserWatermarks[0].szWmkTitle, 32), u"B");
}

// Cancel puts the document's settings back and leaves the lists alone.
TEST_F(WatermarkPopupTest, cancel_restores_the_settings_only) {
  StoreUser({Record(u"A")});
  // Row 6 is A, and WmkInfo holds the matching record, so the popup opens on a consistent choice.
  Settings().wWmkListPos = 6;
  Settings().WmkInfo = Record(u"A");
  // Loaded here so that the order and the list pointer can be noted before the popup runs; Run
  // then leaves the lists as they are.
  Tab_LoadSheetWatermarkLists(session_->context());
  const OEMDEV before = Settings();
  const std::vector<std::u16string> order = OrderNames();
  const Ui_PageState& s = session_->state();
  const Tab_WatermarkRecord* shared = s.pSharedWatermarks;
  const INT_PTR result = Run({
      [](HWND d) {
        // Changes the existing watermark before adding another, so Cancel has both an edit and a
        // new row to drop.
        Type(d, TAB_WM_SIZE, u"99");
        Click(d, TAB_WM_NEW);
      },
      [this](HWND d) {
        // Six shared and one own fill rows 0 to 6, so the new watermark is row 7. The settings
        // have really changed by now, which gives Cancel something to put back.
        EXPECT_EQ(Settings().wWmkListPos, 7);
        Click(d, IDCANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof before), 0);
  EXPECT_EQ(OrderNames(), order);
  // The same address as before: the list was not rebuilt, not even with equal contents.
  EXPECT_EQ(s.pSharedWatermarks, shared);
  EXPECT_EQ(s.nUserWatermarks, 1u);
}

// Monochrome models set a grey level instead of a colour.
TEST_F(WatermarkPopupTest, monochrome_models_set_a_density) {
  // The configuration is shared beyond this test, so the old value is kept and put back after the
  // run. No assertion that leaves the test may stand between the two.
  auto* config = const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
  ASSERT_NE(config, nullptr);
  const int32_t kept = config->WatermarkColor;
  config->WatermarkColor = 2;
  const INT_PTR result = Run({
      [](HWND d) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, TAB_WM_COLOR)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, TAB_WM_DENSITY)));
        Type(d, TAB_WM_DENSITY, u"100");
        Click(d, IDOK);
      },
  });
  config->WatermarkColor = kept;
  EXPECT_EQ(result, IDOK);
  // Density 100 becomes the grey level 255 - 100 = 155, the same in all three colour bytes:
  // 0x9B9B9B. The plus sign makes a temporary value, so the macro binds no reference to the field
  // itself.
  EXPECT_EQ(+Settings().WmkInfo.crColor, 155 * 0x010101);
}

// The popup as the user sees it: the list, the fields of CONFIDENTIAL and
// its red, circled text in the preview. Kept as a PNG when
// QUARTEN_KEEP_PICTURES names a folder.
TEST_F(WatermarkPopupTest, the_popup_shows_the_selected_watermark) {
  StoreUser({Record(u"Mine")});
  // The option texts of the shipped model, as the start-up loader gives them.
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  for (const char* list : {"WM_Style", "WM_Color", "WM_Box"})
    EXPECT_EQ(Kpd_RelabelOptionRows(model, list, Cfg_GetBuiltinRows(list), 144), 1) << list;
  Kpd_CloseFile(model);
  const INT_PTR result = Run({
      [](HWND d) {
        // Paints what is still pending, so the picture does not show an unfinished window.
        UpdateWindow(d);
        RECT preview{};
        GetWindowRect(GetDlgItem(d, TAB_WM_PREVIEW), &preview);
        // Turns the preview's two corners from screen coordinates into the dialog's own, which the
        // loops below use as pixel positions in the picture.
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&preview), 2);
        HBITMAP shot = Plat_CaptureWindow(d);
        ASSERT_NE(shot, nullptr);
        BITMAP bm{};
        GetObjectW(shot, sizeof bm, &bm);
        // The pixels are read directly from memory, which works only if the bitmap exposes its
        // bits.
        ASSERT_NE(bm.bmBits, nullptr);
        int red = 0;
        for (LONG y = preview.top; y < preview.bottom && y < bm.bmHeight; ++y)
          for (LONG x = preview.left; x < preview.right && x < bm.bmWidth; ++x) {
            // The row length in bytes divided by 4 gives the pixels per row, as each pixel takes
            // 32 bits. The mask drops the top byte, which is no colour.
            const uint32_t p =
                static_cast<const uint32_t*>(bm.bmBits)[y * (bm.bmWidthBytes / 4) + x] & 0xFFFFFF;
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Counts clearly red pixels and leaves out pale ones: 255, 0, 0 counts, but 210, 160,
            // 160 does not, because 160 is not below 150.
            if (r > 200 && g < r - 60 && b < r - 60) ++red;
          }
        EXPECT_GT(red, 50) << "the red watermark in the preview";
        if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
          WCHAR caption[128] = {};
          GetWindowTextW(d, caption, 128);
          // Makes a second bitmap with the window's frame and caption around the first, so both
          // have to be deleted.
          HBITMAP framed = Uishot_Frame(shot, caption, true);
          std::string error;
          EXPECT_TRUE(Uishot_WritePng(framed, std::string(keep) + "/watermark-setting.png", error))
              << error;
          DeleteObject(framed);
        }
        DeleteObject(shot);
        Click(d, IDCANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  // Drops the option texts taken from the model file, so later tests start from the built-in ones.
  Cfg_ResetBuiltinLists();
}

// The two icons at the ends of the sliders are drawn where the template
// puts them: drawing one must not move it to the dialog's corner, over the
// list's group title.
TEST_F(WatermarkPopupTest, the_slider_icons_stay_at_their_places_when_drawn) {
  const INT_PTR result = Run({
      [](HWND d) {
        // Gives a control's rectangle in the dialog's own coordinates, so a move of the whole
        // dialog would not count as a move of the icon.
        auto placeOf = [d](int id) {
          RECT r{};
          GetWindowRect(GetDlgItem(d, id), &r);
          MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
          return r;
        };
        const RECT before[2] = {placeOf(1439), placeOf(1440)};
        // Draws the dialog and its child controls before returning, so the places are measured
        // after real drawing and not before it.
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The picture itself is not used; taking it is one more way of having the icons drawn.
        HBITMAP shot = Plat_CaptureWindow(d);
        DeleteObject(shot);
        const int ids[2] = {1439, 1440};
        for (int i = 0; i < 2; ++i) {
          SCOPED_TRACE(ids[i]);
          const RECT after = placeOf(ids[i]);
          // An icon already in the corner before drawing would pass the comparisons below, so its
          // starting place is checked as well.
          EXPECT_GT(before[i].left, 0);
          EXPECT_EQ(after.left, before[i].left);
          EXPECT_EQ(after.top, before[i].top);
          EXPECT_EQ(after.right, before[i].right);
          EXPECT_EQ(after.bottom, before[i].bottom);
        }
        Click(d, IDCANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace watermark_popup_test
