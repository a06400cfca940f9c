// The Consumables popup as the Configure page opens it: a printer whose
// supplies the model-specific library answers as the test scripts, and the
// shipped library asking snmpd on loopback (or a peer that garbles its
// answers).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/disp_string_catalogue.h"
#include "common/kpd_reader.h"
#include "common/mib_records.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_shell.h"
#include "platform/win_user_control.h"
#include "tests/ddproc/fake_agent.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/page_lists.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/snmpd_agent/snmpd_agent.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/popups/consumables_popup.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace consumables_popup_test {

using Override = quarten_test::SnmpdAgent::Override;

// A missing control leaves the zeroed buffer alone and reads as an empty string. Texts of more
// than 255 characters come back cut.
std::u16string Text(HWND dialog, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}
// A control that does not exist counts as hidden. IsWindowVisible also needs the parent to be
// shown, so the answer is only useful while the popup is on screen, that is, from inside the
// script.
bool Visible(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowVisible(control);
}
bool Enabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowEnabled(control);
}
// The position is compared with the percentage the row shows, so a bar that kept an old value is
// noticed even when its text is right.
int BarPosition(HWND dialog, int n) {
  return static_cast<int>(SendDlgItemMessageW(dialog, TAB_CONSUMABLES_BAR(n), PBM_GETPOS, 0, 0));
}
COLORREF BarColour(HWND dialog, int n) {
  return static_cast<COLORREF>(
      SendDlgItemMessageW(dialog, TAB_CONSUMABLES_BAR(n), PBM_GETBARCOLOR, 0, 0));
}

// What a row shows: "label|status|percent" with "-" for a hidden control.
std::u16string Row(HWND dialog, int n) {
  std::u16string out;
  for (int id : {TAB_CONSUMABLES_LABEL(n), TAB_CONSUMABLES_STATUS(n), TAB_CONSUMABLES_PERCENT(n)}) {
    // A hidden control still writes "-", so the fields keep their places: a row hidden whole reads
    // "-|-|-", not an empty string.
    if (!out.empty()) out += u"|";
    out += Visible(dialog, id) ? Text(dialog, id) : u"-";
  }
  // The bar adds a fourth field only when it is shown, so comparing the whole string also proves
  // that a state row or a heading has no bar.
  if (Visible(dialog, TAB_CONSUMABLES_BAR(n))) out += u"|bar";
  return out;
}

// The popup runs modally: the script acts on it the first time it waits
// for the user, then it is closed as by Escape.
struct PopupScript {
  // Runs inside the modal loop, with the popup's handle, so it can read controls and click them
  // while the popup is open.
  std::function<void(HWND)> act;
  // Lets Open tell a popup that waited for the user from one that returned at once, in which case
  // the script's expectations were never checked.
  bool ran = false;
};
BOOL RunScript(HWND dialog, void* context) {
  auto* script = static_cast<PopupScript*>(context);
  if (!script->ran) {
    // Set before the script is called, so that a further idle call, even one made while the
    // script's own clicks are handled, does not run it again.
    script->ran = true;
    script->act(dialog);
  }
  return FALSE;
}

// Builds one supply answer. As the tests use it, Kind 1 makes Value a percentage with a bar, Kind
// 2 makes it a state from 1 to 5, and Kind 3 hides the row. Copying one byte less than the field
// holds keeps the zeroed last byte as the terminator.
MibMarkerStateRow Answer(const char* name, int32_t kind, int32_t value, int32_t colour = 0) {
  MibMarkerStateRow row = {};
  std::strncpy(row.ItemName, name, sizeof row.ItemName - 1);
  row.Kind = kind;
  row.Value = value;
  row.Colour = colour;
  return row;
}

class ConsumablesTest : public PageTest {
 protected:
  // A failed ASSERT leaves this method early, but gtest still calls TearDown, which is why the
  // handles start as null and are tested there.
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    // The library's start-up state first (made on first use, it starts
    // from empty texts), then the model's texts.
    Ui_StartupStateOf();
    Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(model, nullptr);
    for (const char* section : {"Property_0", "Dlg_Consumables"})
      Kpd_LoadDispStringTable(model, section, Ui_FindDispStringTable(section, 0)->Rows);
    Kpd_CloseFile(model);
    printer_ = quarten_test::OpenTestPrinter(
        {.name = u"Office MFP", .port = u"IP_127.0.0.1", .address = u"127.0.0.1"});
    ASSERT_NE(printer_, nullptr);
    // The session belongs to the base fixture; only a pointer is kept. It is made on the open
    // printer, so the printer has to come first.
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    // The popup asks the printer at this address; a test that wants no request empties it before
    // opening.
    std::strcpy(session_->state().szPrinterAddress, "127.0.0.1");
    StoreCommunity("office-read");
    Plat_ClearShellCalls();
  }
  // Puts back what lives outside the fixture object: the idle handler, the UDP redirection, the
  // start-up state and the loaded texts. Left as they were, they would reach into the next test in
  // the same process.
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_RedirectUdpPort(161, 0);
    Ui_ResetNameValues(Ui_StartupStateOf());
    Ui_ClearDispStringTexts();
    Plat_ClearShellCalls();
    if (printer_) ClosePrinter(printer_);
    if (shipped_) {
      // The binding goes before the library is freed, so that nothing stays bound to a module that
      // is no longer loaded.
      Cfg_UnbindDeviceLib();
      FreeLibrary(shipped_);
    }
    PageTest::TearDown();
  }

  void StoreCommunity(const char* community) {
    pages_test::StoreReadCommunity(printer_, community);
  }

  // The printer's answers, given by the model-specific library.
  void Supplies(const std::vector<MibMarkerStateRow>& answers, int modelOk = 1, int requestOk = 1) {
    // The fixture library is loaded at run time, so its function is found by name and cast. The
    // compiler cannot check this signature against the library's: change both together. Tests rely
    // on each call starting the request count anew.
    reinterpret_cast<void (*)(int, int, const MibMarkerStateRow*, int)>(
        GetProcAddress(device_, "Fixture_SetSupplies"))(modelOk, requestOk, answers.data(),
                                                        static_cast<int>(answers.size()));
  }
  // Gives the number of supply requests since the last Supplies call, and on demand the address
  // and community they were made with. Both outputs may be left out.
  int SupplyRequests(std::string* address = nullptr, std::string* community = nullptr) {
    char a[64] = {}, c[64] = {};
    const int n = reinterpret_cast<int (*)(char*, char*)>(
        GetProcAddress(device_, "Fixture_SupplyRequests"))(a, c);
    if (address) *address = a;
    if (community) *community = c;
    return n;
  }

  // Opens the popup as the Configure page does; the script acts on it.
  INT_PTR Open(std::function<void(HWND)> act) {
    PopupScript script{std::move(act)};
    // The handler receives the address of a local variable. Opening the popup blocks until it is
    // closed, so the script outlives its use, and the handler is removed before this method
    // returns.
    Plat_SetDialogIdleHandler(RunScript, &script);
    const INT_PTR result =
        UiKit_OpenConsumables(nullptr, reinterpret_cast<LPARAM>(session_->context()));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    // Without this check a popup that closed straight away would pass, because the expectations
    // inside the script would simply not run.
    EXPECT_TRUE(script.ran) << "the popup never waited for the user";
    return result;
  }

  // The shipped model-specific library in place of the fixture's.
  void UseShippedLibrary() {
    // The fixture's library is unbound before the shipped one takes its place. Supplies and
    // SupplyRequests still talk to the fixture's library, so they tell nothing about a popup
    // opened after this.
    Cfg_UnbindDeviceLib();
    shipped_ = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
    ASSERT_NE(shipped_, nullptr);
    Cfg_BindDeviceLib(shipped_);
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  // Stays null unless UseShippedLibrary loaded it; TearDown takes a non-null value as the sign to
  // unbind and free.
  HMODULE shipped_ = nullptr;
};

TEST_F(ConsumablesTest, rows_show_levels_states_and_hide_what_the_printer_lacks) {
  // The answers cover a heading, two levels, a state and a hidden row. Consumable2 with kind 1 and
  // value 40, for example, must give "40%", a bar at 40 and no status text.
  Supplies({Answer("Consumable1", MIB_MARKER_HEADING, 0), Answer("Consumable2", 1, 40, 0xFF00FF),
            Answer("Consumable3", 1, 100, 0x00FFFF), Answer("Consumable4", 2, 5),
            Answer("Consumable5", 3, 0)});
  const INT_PTR result = Open([](HWND popup) {
    WCHAR caption[64] = {};
    GetWindowTextW(popup, caption, 64);
    EXPECT_EQ(std::u16string(caption), u"Consumables");
    // Sub-items are indented by four blanks; the model's texts have none.
    EXPECT_EQ(Row(popup, 1), u"Toner|-|-");
    EXPECT_EQ(Row(popup, 2), u"    Cyan|-|40%|bar");
    EXPECT_EQ(BarPosition(popup, 2), 40);
    // The colour has to reach the bar exactly as the library answered it.
    EXPECT_EQ(BarColour(popup, 2), static_cast<COLORREF>(0xFF00FF));
    EXPECT_EQ(Row(popup, 3), u"    Magenta|-|100%|bar");
    EXPECT_EQ(Row(popup, 4), u"Yellow|Ready|-");
    EXPECT_EQ(Row(popup, 5), u"-|-|-") << "a row of kind 3 is hidden whole";
    EXPECT_FALSE(Enabled(popup, TAB_CONSUMABLES_LABEL(5))) << "hidden controls are disabled";
    // Rows the printer does not answer show their label only.
    EXPECT_EQ(Row(popup, 6), u"Print Unit|-|-");
    EXPECT_EQ(Text(popup, TAB_CONSUMABLES_REFRESH), u"Refresh");
    EXPECT_EQ(Text(popup, TAB_CONSUMABLES_SHOP), u"Order on-line");
    EXPECT_FALSE(Visible(popup, 1016)) << "no hint, no panel";
  });
  // The popup is closed as by Escape, so its result is the cancel code.
  EXPECT_EQ(result, IDCANCEL);
  std::string address, community;
  // Opening the popup costs a single request for all rows together, not one for each row.
  EXPECT_EQ(SupplyRequests(&address, &community), 1);
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_EQ(community, "office-read");
}

TEST_F(ConsumablesTest, refresh_shows_each_state_in_the_models_words) {
  struct Case {
    int32_t state;
    const char16_t* text;
  };
  // States 1 to 5 have words; 0, 6 and -1 lie just outside on both sides and give an empty text.
  // The status control stays visible then: state 0 reads "Yellow||-", where a hidden status would
  // read "Yellow|-|-".
  const Case cases[] = {{1, u"Empty: replace"},
                        {2, u"Nearly empty"},
                        {3, u"Nearly full"},
                        {4, u"Full: replace"},
                        {5, u"Ready"},
                        {0, u""},
                        {6, u""},
                        {-1, u""}};
  Supplies({Answer("Consumable4", 2, 5)});
  Open([&](HWND popup) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.state);
      // The new answer must be in place before the click. It also restarts the count, so the 1
      // expected below is this Refresh alone, without the request made on opening.
      Supplies({Answer("Consumable4", 2, c.state)});
      // ASSERT_TRUE in a lambda leaves only the lambda: the remaining cases are skipped, but the
      // popup still closes and Open still cleans up.
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, TAB_CONSUMABLES_REFRESH)));
      EXPECT_EQ(SupplyRequests(), 1);
      EXPECT_EQ(Row(popup, 4), std::u16string(u"Yellow|") + c.text + u"|-");
    }
    // A level that turns into a state: the bar goes, the text comes.
    Supplies({Answer("Consumable2", 1, 7)});
    Plat_UserClick(GetDlgItem(popup, TAB_CONSUMABLES_REFRESH));
    EXPECT_EQ(Row(popup, 2), u"    Cyan|-|7%|bar");
    // The same row now answers with kind 2, so Refresh must also hide the percentage and the bar
    // that the level left behind.
    Supplies({Answer("Consumable2", 2, 1)});
    Plat_UserClick(GetDlgItem(popup, TAB_CONSUMABLES_REFRESH));
    EXPECT_EQ(Row(popup, 2), u"    Cyan|Empty: replace|-");
  });
}

TEST_F(ConsumablesTest, nothing_changes_when_the_printer_cannot_be_asked) {
  // Status, percentage and bar are all visible at once only in the unfilled template. A filled row
  // hides the status or the percentage, so any update would change this string.
  const std::u16string untouched = u"    Cyan|Status2|100%|bar";
  // No address: the template's rows stay and Refresh asks nothing.
  session_->state().szPrinterAddress[0] = 0;
  Supplies({Answer("Consumable2", 1, 40)});
  Open([&](HWND popup) {
    EXPECT_EQ(Row(popup, 2), untouched);
    Plat_UserClick(GetDlgItem(popup, TAB_CONSUMABLES_REFRESH));
    EXPECT_EQ(Row(popup, 2), untouched);
  });
  // Covers both the opening and the click on Refresh.
  EXPECT_EQ(SupplyRequests(), 0);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);

  // A failed request: the rows stay, nobody is told.
  std::strcpy(session_->state().szPrinterAddress, "127.0.0.1");
  // The library accepts the printer but the request fails. The request is counted, yet the 40%
  // handed over with it must not appear.
  Supplies({Answer("Consumable2", 1, 40)}, 1, 0);
  Open([&](HWND popup) { EXPECT_EQ(Row(popup, 2), untouched); });
  EXPECT_EQ(SupplyRequests(), 1);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);

  // A printer the library cannot ask: the user is told, with the printer's
  // name as the caption, and the supplies are not asked.
  Supplies({Answer("Consumable2", 1, 40)}, 0);
  Open([&](HWND popup) { EXPECT_EQ(Row(popup, 2), untouched); });
  EXPECT_EQ(SupplyRequests(), 0);
  // The two cases before expected no box, so the one counted here, at index 0, comes from this
  // opening.
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), u"Printer is not support.");
  EXPECT_EQ(std::u16string(box.caption), u"Office MFP");
  // The type also carries button bits; the mask leaves only the icon to compare.
  EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
}

// A printer without a stored read community is asked with the standard one.
TEST_F(ConsumablesTest, without_a_stored_community_the_standard_one_asks) {
  const std::u16string untouched = u"    Cyan|Status2|100%|bar";
  // SetUp stored a community, so the value has to be removed for the popup to find none.
  ASSERT_EQ(DeletePrinterDataW(printer_, u"SNMPReadCommunityName"),
            static_cast<DWORD>(ERROR_SUCCESS));
  Plat_ClearMessageBoxes();
  Supplies({Answer("Consumable2", 1, 40)});
  // Any difference from the template is enough here: it proves that the answer was accepted and
  // shown.
  Open([&](HWND popup) { EXPECT_NE(Row(popup, 2), untouched); });
  std::string address, community;
  EXPECT_EQ(SupplyRequests(&address, &community), 1);
  EXPECT_EQ(community, "public");
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
}

TEST_F(ConsumablesTest, order_on_line_opens_only_web_addresses) {
  struct Case {
    std::string model;
    std::u16string opened;
  };
  const std::u16string builtIn = quarten_test::W(UI_DEFAULT_SHOP_ADDRESS);
  const Case cases[] = {
      {"https://shop.example/toner", u"https://shop.example/toner"},
      {"HTTP://shop.example/", u"HTTP://shop.example/"},
      {"", builtIn},
      {"file:///bin/sh", builtIn},
      {"C:\\Windows\\notepad.exe", builtIn},
      {"javascript:alert(1)", builtIn},
      {"http://", builtIn},
      {"http://shop.example/a b", builtIn},
      {"http://shop.example/\t", builtIn},
  };
  Supplies({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Each case counts from zero, so exactly one call, at index 0, belongs to its own click.
    Plat_ClearShellCalls();
    Ui_StartupState& state = Ui_StartupStateOf();
    // Clearing the whole field first keeps the tail of a longer earlier address from following a
    // shorter one, and the copy leaves room for the terminator.
    std::memset(state.ShopAddress, 0, sizeof state.ShopAddress);
    std::memcpy(state.ShopAddress, c.model.data(),
                std::min(c.model.size(), sizeof state.ShopAddress - 1));
    Open([](HWND popup) {
      EXPECT_TRUE(Enabled(popup, TAB_CONSUMABLES_SHOP));
      EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, TAB_CONSUMABLES_SHOP)));
    });
    ASSERT_EQ(Plat_GetShellCallCount(), 1);
    PLAT_SHELLCALL call = {};
    ASSERT_TRUE(Plat_GetShellCall(0, &call));
    EXPECT_EQ(std::u16string(call.verb), u"open");
    EXPECT_EQ(std::u16string(call.file), c.opened);
  }

  // The model file holds at most 255 characters; a longer address is never
  // opened whatever holds it.
  const std::string longest = "https://shop.example/" + std::string(235, 'a');
  EXPECT_TRUE(Tab_IsShopAddress(longest.c_str()));
  EXPECT_FALSE(Tab_IsShopAddress((longest + "a").c_str()));
  // A null address is refused like any other bad one, so callers need not test for it first.
  EXPECT_FALSE(Tab_IsShopAddress(nullptr));

  // A model whose switch is off offers no shop.
  Ui_StartupStateOf().ShopSwitch = 0;
  Plat_ClearShellCalls();
  Open([](HWND popup) {
    RECT r = {};
    GetWindowRect(GetDlgItem(popup, TAB_CONSUMABLES_SHOP), &r);
    // The button still exists but has no width and is disabled. The click on it must therefore
    // fail, and no shell call may follow.
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_FALSE(Enabled(popup, TAB_CONSUMABLES_SHOP));
    EXPECT_FALSE(Plat_UserClick(GetDlgItem(popup, TAB_CONSUMABLES_SHOP)));
  });
  EXPECT_EQ(Plat_GetShellCallCount(), 0);
}

// The shipped library asks snmpd on loopback: the model's toner levels and
// the waste toner box's state fill the popup.
TEST_F(ConsumablesTest, the_shipped_library_fills_the_popup_from_snmpd) {
  ASSERT_TRUE(quarten_test::SnmpdAgent::Installed());
  // Each supply has a pair of values in the standard printer MIB: column 8 is its capacity and
  // column 9 its level, with the supply's index last. The percentage is level over capacity: 820
  // of 1000 gives 82%, and 1300 of 2000 gives 65%. The community must match the one SetUp stored.
  quarten_test::SnmpdAgent agent(root(), "office-read",
                                 {
                                     {".1.3.6.1.2.1.43.11.1.1.8.1.1", "integer", "1000"},
                                     {".1.3.6.1.2.1.43.11.1.1.9.1.1", "integer", "820"},
                                     {".1.3.6.1.2.1.43.11.1.1.8.1.2", "integer", "1000"},
                                     {".1.3.6.1.2.1.43.11.1.1.9.1.2", "integer", "450"},
                                     {".1.3.6.1.2.1.43.11.1.1.8.1.3", "integer", "1000"},
                                     {".1.3.6.1.2.1.43.11.1.1.9.1.3", "integer", "90"},
                                     {".1.3.6.1.2.1.43.11.1.1.8.1.4", "integer", "2000"},
                                     {".1.3.6.1.2.1.43.11.1.1.9.1.4", "integer", "1300"},
                                     {".1.3.6.1.2.1.43.11.1.1.8.1.8", "integer", "100"},
                                     {".1.3.6.1.2.1.43.11.1.1.9.1.8", "integer", "1"},
                                 });
  ASSERT_TRUE(agent.Ready()) << agent.Log();
  // The library sends to the standard SNMP port; the redirection leads those datagrams to the port
  // the test's agent listens on. It has to be set before the popup opens, as opening already asks.
  Plat_RedirectUdpPort(161, agent.Port());
  UseShippedLibrary();
  Open([](HWND popup) {
    EXPECT_EQ(Row(popup, 1), u"Toner|-|-");
    EXPECT_EQ(Row(popup, 2), u"    Cyan|-|82%|bar");
    EXPECT_EQ(Row(popup, 3), u"    Magenta|-|45%|bar");
    EXPECT_EQ(Row(popup, 4), u"    Yellow|-|9%|bar");
    EXPECT_EQ(Row(popup, 5), u"    Black|-|65%|bar");
    // A COLORREF holds blue in the high byte, then green, then red, so 0xFFFF00 is full blue and
    // green: cyan, like the row's label.
    EXPECT_EQ(BarColour(popup, 2), static_cast<COLORREF>(0xFFFF00));
    // Filled from the supply with index 8, which is shown as a state in words and not as a
    // percentage.
    EXPECT_EQ(Row(popup, 11), u"Waste Toner Box|Nearly full|-");
    for (int n : {6, 7, 8, 9, 10, 12}) EXPECT_EQ(Row(popup, n), u"-|-|-") << n;
    // The picture is written only when the variable names a folder; an unset or empty one skips
    // this step. It is taken inside the script because the window is gone once Open returns.
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
      HBITMAP shot = Plat_CaptureWindow(popup);
      HBITMAP framed = Uishot_Frame(shot, u"Consumables", true);
      std::string error;
      EXPECT_TRUE(Uishot_WritePng(framed, std::string(keep) + "/consumables.png", error)) << error;
      // The framed picture is a bitmap of its own, so both have to be deleted.
      DeleteObject(framed);
      DeleteObject(shot);
    }
  });
}

// A peer that answers with garbage: the popup opens, shows no level and
// closes; nothing crashes.
TEST_F(ConsumablesTest, a_garbled_answer_shows_no_levels) {
  // Every request gets the same two datagrams, whatever it asked for.
  quarten_test::FakeAgent agent([](const quarten_test::SeenRequest&, size_t) {
    return std::vector<quarten_test::Datagram>{{0x30, 0x82, 0xFF, 0xFF, 0x02, 0x01},
                                               {0x30, 0x03, 0x02, 0x01, 0x00}};
  });
  Plat_RedirectUdpPort(161, agent.Port());
  UseShippedLibrary();
  const INT_PTR result = Open([](HWND popup) {
    for (int n = 1; n <= 12; ++n) {
      SCOPED_TRACE(n);
      const std::u16string row = Row(popup, n);
      // Only the bar is ruled out. Which labels or texts a row keeps after a garbled answer is
      // left open here.
      EXPECT_EQ(row.find(u"|bar"), std::u16string::npos) << "no level from a garbled answer";
    }
  });
  EXPECT_EQ(result, IDCANCEL);
  // Without this the test would also pass if the popup had never sent a request and so never met
  // the garbled answer.
  EXPECT_FALSE(agent.Requests().empty()) << "the printer was asked";
}

}  // namespace consumables_popup_test
}  // namespace pages_test
