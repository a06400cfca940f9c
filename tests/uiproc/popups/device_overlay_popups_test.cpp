// The popups of the overlays kept on the printer, opened from the Overlay
// page of a real sheet: "Printer Overlay" (3108) from the page's overlay
// button, and the list of the printer's overlays (3141) from its "List..."
// buttons. The user's order of the overlays is kept in the registry and
// read back as outside input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/kpd_reader.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_commctrl.h"
#include "platform/win_registry.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/devcomm/fixtures/device_link.h"
#include "tests/uiproc/pages/real_page_fixture.h"
#include "tests/uiproc/stores/overlay/form_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/upper_services.h"
#include "uiproc/pages/overlay/device_overlays.h"
#include "uiproc/pages/overlay/overlay_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/overlay/device_overlay_popups.h"
#include "uiproc/stores/overlay/device_overlay_order.h"

namespace pages_test {
namespace device_overlay_popups_test {

constexpr int kDeviceSwitch = 3;

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

class DeviceOverlayTest : public RealPageTest {
 protected:
  void SetUp() override {
    RealPageTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    Cfg_SetMakerName(form_test::kMaker);
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    Ui_SetImageLibInstance(images_);
    LoadModelTexts({"Dlg_DevOverlayInfo", "Dlg_DevOvlDevFile"});
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), OVL_DEVINFO_MSG_NO_SIDE_CAPTION, u"Overlay");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), OVL_DEVINFO_MSG_NO_SIDE,
                              u"Choose a side to print on.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), OVL_DEVINFO_MSG_DENSITY,
                              u" The density runs from %d to %d.");
    Ui_UpperServices services{};
    services.FetchDeviceOverlays = Tab_ApplyDeviceHeaderFooter;
    Ui_SetUpperServices(services);
    config_->Overlay_DlgType = 2;
    session_ = &NewSession(printer_);
    Settings().nOverlay_Switch_op = kDeviceSwitch;
    OemDev_DevOvlInfo& info = Settings().DevOvlInfo;
    info.bDevOvlSurfacePrint = 1;
    info.DevOvlSurface = {3, 1, 60, 0};
    info.bDevOvlBackPrint = 1;
    info.DevOvlBack = {5, 2, 40, 1};
    info.bDevOvlSameSurface = 0;
    info.nDevOvlPages = 0;
  }
  void TearDown() override {
    if (sheet) DestroyWindow(sheet);
    sheet = nullptr;
    Ui_SetUpperServices({});
    Plat_ClearMessageBoxes();
    RealPageTest::TearDown();
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
    if (printer_) ClosePrinter(printer_);
  }

  OEMDEV& Settings() { return session_->settings(); }
  OemDev_DevOvlInfo& Info() { return Settings().DevOvlInfo; }
  Ui_PageState& State() { return session_->state(); }
  Tab_DevOvlEntry* Table() { return reinterpret_cast<Tab_DevOvlEntry*>(State().DevOverlayTable); }

  // The Overlay page in front of the fixture's Basics page.
  HWND OpenOverlayPage() {
    HWND shown = OpenPages(*session_, {{204, Prc_DocWOProc}, {200, FixtureBasicsProc}});
    Plat_PumpMessages();
    return shown;
  }
  // Names the printer's overlays as the page's table shows them: overlay n
  // is called "Form <200 - n>" (so that names sort against the numbers),
  // overlays 10 and 20 both "Twin".
  void NameOverlays() {
    for (int n = 1; n <= TAB_DEVOVL_ENTRIES; ++n) {
      Tab_DevOvlEntry& e = Table()[n - 1];
      std::memset(&e, 0, sizeof e);
      e.bValid = 1;
      const std::u16string name =
          n == 10 || n == 20 ? u"Twin" : u"Form " + quarten_test::W(std::to_string(200 - n));
      std::memcpy(e.szName, name.c_str(), name.size() * 2);
      std::memcpy(e.szPaper, u"A4", 4);
    }
  }
  // Clicks the Overlay page's printer overlay button; act runs in the popup 3108
  // (and again in any popup it opens). The popups seen.
  std::vector<HWND> OpenInfo(std::function<void(HWND)> act) {
    return RunPopup(GetDlgItem(page, TAB_OVL_DEVICE_INFO), std::move(act));
  }

  static bool IsFilePopup(HWND popup) { return GetDlgItem(popup, OVL_DEVFILE_LIST) != nullptr; }
  static int Rows(HWND popup) {
    return static_cast<int>(SendDlgItemMessageW(popup, OVL_DEVFILE_LIST, LVM_GETITEMCOUNT, 0, 0));
  }
  static int NumberAt(HWND popup, int row) {
    WCHAR text[16] = {};
    LVITEMW item = {};
    item.pszText = text;
    item.cchTextMax = 16;
    SendDlgItemMessageW(popup, OVL_DEVFILE_LIST, LVM_GETITEMTEXTW, row,
                        reinterpret_cast<LPARAM>(&item));
    return std::stoi(Narrow(text));
  }
  static std::vector<int> Numbers(HWND popup) {
    std::vector<int> out;
    for (int i = 0; i < Rows(popup); ++i) out.push_back(NumberAt(popup, i));
    return out;
  }
  static int SelectedRow(HWND popup) {
    return static_cast<int>(SendDlgItemMessageW(popup, OVL_DEVFILE_LIST, LVM_GETNEXTITEM,
                                                static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  // A click on a column title of the list.
  static void ClickColumn(HWND popup, int column) {
    HWND header =
        reinterpret_cast<HWND>(SendDlgItemMessageW(popup, OVL_DEVFILE_LIST, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
    ASSERT_TRUE(Plat_UserClickAt(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  // The option value of a drop list's selection.
  static int32_t ListValue(HWND popup, int id) {
    const LRESULT sel = SendDlgItemMessageW(popup, id, CB_GETCURSEL, 0, 0);
    if (sel < 0) return -1;
    const auto* row = reinterpret_cast<const Cfg_OptionRow*>(
        SendDlgItemMessageW(popup, id, CB_GETITEMDATA, sel, 0));
    return row ? row->Value : -1;
  }
  static void PickValue(HWND popup, int id, int32_t value) {
    const auto n = static_cast<int>(SendDlgItemMessageW(popup, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      const auto* row = reinterpret_cast<const Cfg_OptionRow*>(
          SendDlgItemMessageW(popup, id, CB_GETITEMDATA, i, 0));
      if (row && row->Value == value) {
        ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, id), i));
        return;
      }
    }
    ADD_FAILURE() << "no row " << value << " in " << id;
  }
  // The stored order value as the user's registry holds it.
  std::u16string OrderKey() {
    WCHAR printer[MAX_PATH] = {}, driver[MAX_PATH] = {};
    Ui_GetPrinterName(printer_, printer, MAX_PATH);
    Ui_GetDriverName(printer_, driver, MAX_PATH);
    std::u16string path;
    Cfg_BuildPrinterKeyPath(form_test::kMaker, driver, printer, &path);
    return path + u"\\DevOvlDevFile";
  }
  void StoreValue(DWORD type, const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(Cfg_OpenUserRegKey(TRUE, OrderKey().c_str(), &key), ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueExW(key, u"Order", 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static std::vector<BYTE> OrderBytes(const std::vector<uint32_t>& numbers) {
    std::vector<BYTE> bytes;
    for (uint32_t n : numbers)
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<BYTE>(n >> (8 * b)));
    return bytes;
  }
  static std::vector<uint32_t> Natural() {
    std::vector<uint32_t> v;
    for (uint32_t n = 1; n <= 100; ++n) v.push_back(n);
    return v;
  }

  HANDLE printer_ = nullptr;
  HMODULE images_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
};

// ---- the stored order ----

TEST_F(DeviceOverlayTest, a_damaged_stored_order_gives_the_natural_order) {
  std::vector<uint32_t> reversed = Natural();
  std::reverse(reversed.begin(), reversed.end());
  std::vector<uint32_t> repeated = Natural();
  repeated[40] = 41 + 1;
  std::vector<uint32_t> zero = Natural();
  zero[99] = 0;
  std::vector<uint32_t> beyond = Natural();
  beyond[0] = 101;
  std::vector<BYTE> shortValue = OrderBytes(reversed);
  shortValue.pop_back();
  std::vector<BYTE> longValue = OrderBytes(reversed);
  longValue.push_back(0);
  struct Case {
    const char* name;
    bool stored;
    DWORD type;
    std::vector<BYTE> bytes;
    bool read;
    bool usable;
  };
  const Case cases[] = {
      {"none stored", false, REG_BINARY, {}, false, false},
      {"a whole order", true, REG_BINARY, OrderBytes(reversed), true, true},
      {"a number twice", true, REG_BINARY, OrderBytes(repeated), true, false},
      {"a zero", true, REG_BINARY, OrderBytes(zero), true, false},
      {"a number past 100", true, REG_BINARY, OrderBytes(beyond), true, false},
      {"399 bytes", true, REG_BINARY, shortValue, false, false},
      {"401 bytes", true, REG_BINARY, longValue, false, false},
      {"text, not binary", true, REG_SZ, OrderBytes(reversed), false, false},
  };
  ASSERT_NE(OpenOverlayPage(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HKEY key = nullptr;
    if (Cfg_OpenUserRegKey(FALSE, OrderKey().c_str(), &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, u"Order");
      RegCloseKey(key);
    }
    if (c.stored) StoreValue(c.type, c.bytes);
    DevOvl_OrderList raw{};
    EXPECT_EQ(DevOvl_ReadOrder(session_->context(), &raw), c.read ? 1 : 0);
    (void)raw;
    DevOvl_OrderList order{};
    DevOvl_LoadOrder(session_->context(), &order);
    const std::vector<uint32_t> got(std::begin(order.Numbers), std::end(order.Numbers));
    EXPECT_EQ(got, c.usable ? reversed : Natural());
  }
}

// ---- the list of the printer's overlays ----

// From the "Printer Overlay" popup's front "List..." button: sorted by name
// ascending, descending and back to the opening order; OK picks the
// selected overlay for the front, keeps the order, and the number lists
// follow it.
TEST_F(DeviceOverlayTest, overlay_list_sorts_and_ok_keeps_the_order_and_the_pick) {
  ASSERT_NE(OpenOverlayPage(), nullptr);
  NameOverlays();
  State().bOverlayListFetched = 1;  // the table is the printer's
  std::vector<int> opening, ascending, descending, third;
  int chosenRow = -1;
  INT_PTR picked = 0;
  std::vector<HWND> seen = OpenInfo([&](HWND popup) {
    if (IsFilePopup(popup)) {
      opening = Numbers(popup);
      chosenRow = SelectedRow(popup);
      EXPECT_TRUE(Picture(popup, "overlay-list-3141"));
      ClickColumn(popup, 1);
      ascending = Numbers(popup);
      ClickColumn(popup, 1);
      descending = Numbers(popup);
      ClickColumn(popup, 1);
      third = Numbers(popup);
      ClickColumn(popup, 1);  // ascending again, and kept
      EXPECT_TRUE(Picture(popup, "overlay-list-3141-sorted"));
      ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, OVL_DEVFILE_LIST), 1));
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
      return;
    }
    EXPECT_TRUE(Picture(popup, "printer-overlay-3108"));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_DEVINFO_FRONT_FILES)));
    picked = Info().DevOvlSurface.nDevOvlNo;
    // The number lists take the new order: "Form 100" (overlay 100) first.
    const auto* first = reinterpret_cast<const Cfg_OptionRow*>(
        SendDlgItemMessageW(popup, OVL_DEVINFO_FRONT_NUMBER, CB_GETITEMDATA, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value, 100);
    EXPECT_EQ(ListValue(popup, OVL_DEVINFO_FRONT_NUMBER), picked);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  ASSERT_EQ(seen.size(), 2u);
  std::vector<int> natural;
  for (int n = 1; n <= 100; ++n) natural.push_back(n);
  EXPECT_EQ(opening, natural);
  EXPECT_EQ(chosenRow, 2) << "overlay 3, the front's";
  ASSERT_EQ(ascending.size(), 100u);
  // "Form 100" (overlay 100) first; the twins in the order of their
  // numbers; "Twin" after every "Form".
  EXPECT_EQ(ascending.front(), 100);
  EXPECT_EQ(ascending[98], 10);
  EXPECT_EQ(ascending[99], 20);
  EXPECT_EQ(descending.front(), 20);
  EXPECT_EQ(descending[1], 10);
  EXPECT_EQ(descending.back(), 100);
  EXPECT_EQ(third, natural) << "a third click returns to the opening order";
  EXPECT_EQ(picked, ascending[1]);
  EXPECT_EQ(Info().DevOvlSurface.nDevOvlNo, ascending[1]);
  DevOvl_OrderList stored{};
  ASSERT_EQ(DevOvl_ReadOrder(session_->context(), &stored), 1);
  EXPECT_EQ(std::vector<int>(std::begin(stored.Numbers), std::end(stored.Numbers)), ascending);
}

// Opened again, the list stands in the stored order, unsorted; with no row
// of the side's number none is selected, and Cancel leaves the number.
TEST_F(DeviceOverlayTest, overlay_list_reopens_in_the_stored_order) {
  std::vector<uint32_t> reversed = Natural();
  std::reverse(reversed.begin(), reversed.end());
  StoreValue(REG_BINARY, OrderBytes(reversed));
  Info().DevOvlBack.nDevOvlNo = 0;  // no overlay chosen yet
  ASSERT_NE(OpenOverlayPage(), nullptr);
  std::vector<int> rows;
  int selected = 0;
  OpenInfo([&](HWND popup) {
    if (IsFilePopup(popup)) {
      rows = Numbers(popup);
      selected = SelectedRow(popup);
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
      return;
    }
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_DEVINFO_BACK_FILES)));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front(), 100);
  EXPECT_EQ(rows.back(), 1);
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(Info().DevOvlBack.nDevOvlNo, 0);
}

// The list keeps its own copy of the settings: a Cancel of "Printer
// Overlay" after a pick in the list still puts back every byte the opener
// started with.
TEST_F(DeviceOverlayTest, cancel_after_a_pick_restores_what_the_opener_began_with) {
  ASSERT_NE(OpenOverlayPage(), nullptr);
  const OEMDEV before = Settings();
  OpenInfo([&](HWND popup) {
    if (IsFilePopup(popup)) {
      ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, OVL_DEVFILE_LIST), 9));
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
      return;
    }
    PickValue(popup, OVL_DEVINFO_FRONT_COLOR, 4);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_DEVINFO_FRONT_FILES)));
    EXPECT_EQ(Info().DevOvlSurface.nDevOvlNo, 10);
    EXPECT_EQ(Info().DevOvlSurface.nDevOvlColor, 4);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof(OEMDEV)), 0);
}

// ---- "Printer Overlay" ----

// With "same settings as the front" every change of the front goes to the
// back at once; the back's controls are off; OK copies the block again.
TEST_F(DeviceOverlayTest, same_settings_mirror_the_front_to_the_back) {
  ASSERT_NE(OpenOverlayPage(), nullptr);
  OpenInfo([&](HWND popup) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_DEVINFO_SAME)));
    EXPECT_EQ(std::memcmp(&Info().DevOvlBack, &Info().DevOvlSurface, 4), 0);
    EXPECT_EQ(ListValue(popup, OVL_DEVINFO_BACK_COLOR), 1);
    EXPECT_EQ(Text(popup, OVL_DEVINFO_BACK_DENSITY), u"60");
    for (int id : {OVL_DEVINFO_BACK_NUMBER, OVL_DEVINFO_BACK_COLOR, OVL_DEVINFO_BACK_DENSITY,
                   OVL_DEVINFO_BACK_PLACEMENT, OVL_DEVINFO_BACK_FILES})
      EXPECT_FALSE(Enabled(popup, id)) << id;
    PickValue(popup, OVL_DEVINFO_FRONT_COLOR, 4);
    EXPECT_EQ(Info().DevOvlBack.nDevOvlColor, 4);
    EXPECT_EQ(ListValue(popup, OVL_DEVINFO_BACK_COLOR), 4);
    PickValue(popup, OVL_DEVINFO_FRONT_NUMBER, 42);
    EXPECT_EQ(Info().DevOvlBack.nDevOvlNo, 42);
    EXPECT_EQ(Plat_UserType(GetDlgItem(popup, OVL_DEVINFO_FRONT_DENSITY), u"75"), 2);
    EXPECT_EQ(Info().DevOvlSurface.nDevOvlDensity, 75);
    EXPECT_EQ(Info().DevOvlBack.nDevOvlDensity, 75);
    EXPECT_EQ(Text(popup, OVL_DEVINFO_BACK_DENSITY), u"75");
    EXPECT_TRUE(Picture(popup, "printer-overlay-same-settings"));
    Info().DevOvlBack.nDevOvlPlacement = 2;  // what OK puts right again
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(Info().bDevOvlSameSurface, 1);
  EXPECT_EQ(std::memcmp(&Info().DevOvlBack, &Info().DevOvlSurface, 4), 0);
  EXPECT_EQ(Info().DevOvlSurface.nDevOvlNo, 42);
}

// Placement "in front of the page" leaves the density out.
TEST_F(DeviceOverlayTest, placement_in_front_turns_the_density_off) {
  ASSERT_NE(OpenOverlayPage(), nullptr);
  OpenInfo([&](HWND popup) {
    for (int placement : {2, 0, 1, 2}) {
      SCOPED_TRACE(placement);
      PickValue(popup, OVL_DEVINFO_FRONT_PLACEMENT, placement);
      EXPECT_EQ(Info().DevOvlSurface.nDevOvlPlacement, placement);
      EXPECT_EQ(Enabled(popup, OVL_DEVINFO_FRONT_DENSITY), placement != 2);
      EXPECT_EQ(Enabled(popup, OVL_DEVINFO_FRONT_SPIN), placement != 2);
      EXPECT_TRUE(Enabled(popup, OVL_DEVINFO_BACK_DENSITY)) << "the back keeps its own";
    }
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(Info().DevOvlSurface.nDevOvlPlacement, 2);
}

// OK refuses neither side printing and a density out of range on a side
// that prints (the popup stays open); a side that does not print keeps its
// stored density, held in range. Cancel then puts every byte back.
TEST_F(DeviceOverlayTest, ok_checks_the_sides_and_densities_and_cancel_restores) {
  struct Case {
    const char* name;
    bool front, back;
    const char16_t* frontDensity;
    BYTE storedBack;
    bool closes;
    const char16_t* box;  // the message's start, empty: none
    BYTE frontAfter, backAfter;
  };
  const Case cases[] = {
      {"neither side prints", false, false, u"60", 40, false, u"Choose a side", 60, 40},
      {"150 on a printing side", true, false, u"150", 40, false, u"Not valid", 60, 40},
      {"150 on a side that does not print", false, true, u"150", 40, true, u"", 60, 40},
      {"a stored density past the range", true, false, u"75", 130, true, u"", 75, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Info().bDevOvlSurfacePrint = c.front;
    Info().bDevOvlBackPrint = c.back;
    Info().DevOvlSurface.nDevOvlDensity = 60;
    Info().DevOvlBack.nDevOvlDensity = c.storedBack;
    ASSERT_NE(OpenOverlayPage(), nullptr);
    const OEMDEV before = Settings();
    Plat_ClearMessageBoxes();
    bool stayed = false;
    OpenInfo([&](HWND popup) {
      Plat_UserType(GetDlgItem(popup, OVL_DEVINFO_FRONT_DENSITY), c.frontDensity);
      if (!c.back) {
        // The back's edit holds what the user left there, as typed.
        SetDlgItemTextW(popup, OVL_DEVINFO_BACK_DENSITY, u"");
      }
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
      stayed = IsWindow(popup) && IsWindowVisible(popup);
      if (stayed) {
        EXPECT_TRUE(Picture(popup, std::string("printer-overlay-refused-") +
                                       (c.front || c.back ? "density" : "no-side")));
        ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
      }
    });
    EXPECT_EQ(stayed, !c.closes);
    const std::u16string box = Box(0).second;
    if (c.box[0]) {
      EXPECT_EQ(box.rfind(c.box, 0), 0u) << Narrow(box);
    } else {
      EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    }
    if (c.closes) {
      EXPECT_EQ(Info().DevOvlSurface.nDevOvlDensity, c.frontAfter);
      EXPECT_EQ(Info().DevOvlBack.nDevOvlDensity, c.backAfter);
    } else {
      EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof(OEMDEV)), 0) << "Cancel restores";
    }
    DestroyWindow(sheet);
    sheet = nullptr;
  }
}

// With the shipped model's own messages: a density below the range on a
// side that prints is refused with a warning that names the range, not by
// a popup that stays open without a word.
TEST_F(DeviceOverlayTest, a_refused_density_says_the_range_in_the_models_words) {
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  auto* pool = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
  ASSERT_NE(pool, nullptr);
  Kpd_LoadStringPool(model, "MessageStr", pool, UI_POOL_SLOT_CHARS);
  GlobalUnlock(Ui_GetMessagePool());
  Kpd_CloseFile(model);
  Info().bDevOvlSurfacePrint = 1;
  Info().bDevOvlBackPrint = 0;
  ASSERT_NE(OpenOverlayPage(), nullptr);
  Plat_ClearMessageBoxes();
  bool stayed = false;
  OpenInfo([&](HWND popup) {
    SetDlgItemTextW(popup, OVL_DEVINFO_FRONT_DENSITY, u"");
    Plat_UserType(GetDlgItem(popup, OVL_DEVINFO_FRONT_DENSITY), u"5");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
    stayed = IsWindow(popup) && IsWindowVisible(popup);
    if (stayed) ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  EXPECT_TRUE(stayed);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1) << "the refusal is told";
  const std::string text = Narrow(Box(0).second);
  EXPECT_NE(text.find("Enter a density from " + std::to_string(UiKit_GetDevOvlSurfaceDensityMin()) +
                      " to " + std::to_string(UiKit_GetDevOvlSurfaceDensityMax()) + "."),
            std::string::npos)
      << text;
  DestroyWindow(sheet);
  sheet = nullptr;
}

// As the popup opens with nothing to hint, its hint icon does not stand
// beside an empty panel: it is hidden or has no room.
TEST_F(DeviceOverlayTest, the_hint_icon_opens_only_beside_a_hint) {
  ASSERT_NE(OpenOverlayPage(), nullptr);
  bool checked = false;
  OpenInfo([&](HWND popup) {
    if (IsFilePopup(popup)) return;
    checked = true;
    WCHAR text[UI_HINT_PANEL_CHARS] = {};
    GetDlgItemTextW(popup, UI_HINT_EDIT_CONTROL, text, UI_HINT_PANEL_CHARS);
    const std::string hint = Narrow(text);
    HWND icon = GetDlgItem(popup, UI_HINT_ICON_CONTROL);
    ASSERT_NE(icon, nullptr);
    RECT r{};
    GetWindowRect(icon, &r);
    const bool iconShows = IsWindowVisible(icon) && r.right > r.left && r.bottom > r.top;
    const bool hintShown = hint.find_first_not_of(" \r\n") != std::string::npos;
    EXPECT_EQ(iconShows, hintShown) << "hint text: '" << hint << "'";
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  EXPECT_TRUE(checked);
  DestroyWindow(sheet);
  sheet = nullptr;
}

// "Get Printer Info" fills the list of the two overlays from the printer's
// answer; an overlay the printer did not report shows its "off" texts.
TEST_F(DeviceOverlayTest, printer_info_fills_the_two_overlays) {
  std::vector<BYTE> buffer(XAPI_OVERLAY_LIST_BYTES);
  Xapi_OverlayList answer{};
  answer.nCount = 1;
  answer.Entries[0].nNumber = 3;
  answer.Entries[0].bInUse = 1;
  std::strcpy(answer.Entries[0].szName, "Letterhead");
  std::strcpy(answer.Entries[0].szPaper, "A4");
  quarten_test::DeviceLink link;
  link.device().OverlayList.assign(reinterpret_cast<const BYTE*>(&answer),
                                   reinterpret_cast<const BYTE*>(&answer) + sizeof answer);
  State().pOverlayListAnswer = buffer.data();
  State().cbOverlayListAnswer = static_cast<DWORD>(buffer.size());
  Ui_GetDeviceSettings(session_->context())->nAutoAcquisition = 0;
  ASSERT_NE(OpenOverlayPage(), nullptr);
  std::u16string front, back, paper;
  OpenInfo([&](HWND popup) {
    HWND fetch = GetDlgItem(popup, OVL_DEVINFO_FETCH);
    if (IsWindowVisible(fetch)) {
      ASSERT_TRUE(Plat_UserClick(fetch));
    } else {
      Tab_ApplyDeviceHeaderFooter(popup, session_->context(), 1);
    }
    WCHAR text[64] = {};
    LVITEMW item = {};
    item.pszText = text;
    item.cchTextMax = 64;
    item.iSubItem = 1;
    SendDlgItemMessageW(popup, OVL_DEVINFO_VIEW, LVM_GETITEMTEXTW, 0,
                        reinterpret_cast<LPARAM>(&item));
    front = text;
    item.iSubItem = 2;
    SendDlgItemMessageW(popup, OVL_DEVINFO_VIEW, LVM_GETITEMTEXTW, 0,
                        reinterpret_cast<LPARAM>(&item));
    back = text;
    EXPECT_TRUE(Picture(popup, "printer-overlay-info"));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  State().pOverlayListAnswer = nullptr;
  State().cbOverlayListAnswer = 0;
  EXPECT_EQ(front, u"*Letterhead");
  EXPECT_EQ(back, std::u16string(Table()[4].szName)) << "overlay 5 as the page named it";
}

}  // namespace device_overlay_popups_test
}  // namespace pages_test
