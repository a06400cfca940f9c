// The document and device property sheets of QUARTENC: the sheet record and
// its marks, the pages by My Tab switch and access level, their titles,
// the results of OK and Cancel through the common property sheet UI, and
// printer properties with and without the administer right.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/page_context.h"
#include "common/sheet_record.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_compstui.h"
#include "platform/win_prsht.h"
#include "platform/win_registry.h"
#include "platform/win_resource.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/uicore/uicore_fixture.h"
#include "tools/sheet_session/sheet_session.h"
#include "tools/uishot/png_picture.h"
#include "uicore/property_sheets.h"

namespace {

using uicore_test::ChecksumOf;
using uicore_test::UicoreTest;

// The host side of the common property sheet UI as far as INIT needs it:
// pages are accepted and counted.
struct HostRecorder {
  int pages = 0;
  bool refuse = false;
  std::vector<HPROPSHEETPAGE> handles;  // destroyed by the test, as a host would
};
// Global because the callback gets no pointer of the test's own. Init sets it back before each
// opening.
HostRecorder g_host;
// A non-zero answer tells the sheet that its page was taken, and the page then belongs to the
// host, which is why its handle is kept. Requests other than adding a page are answered with 0.
LONG_PTR CALLBACK RecordingHost(HANDLE, UINT function, LPARAM lParam1, LPARAM) {
  if (function != CPSFUNC_ADD_HPROPSHEETPAGE) return 0;
  if (g_host.refuse) {
    DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
    return 0;
  }
  ++g_host.pages;
  g_host.handles.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
  return lParam1;
}

// Keeps the order of the record, so comparing with a list checks the sequence of the pages as well
// as their presence.
std::vector<int> PageIds(const Udc_Session* session) {
  std::vector<int> ids;
  for (int i = 0; i < session->PageCount; ++i) ids.push_back(session->Pages[i].TemplateId);
  return ids;
}

class PropertySheetsTest : public UicoreTest {
 protected:
  void TearDown() override {
    // The pages go first, while the window layer and the loaded module they came from are still in
    // place.
    ForgetPages();
    Plat_ResetWindows();
    UicoreTest::TearDown();
  }
  // Clearing the list after destroying its pages makes a repeated call harmless; both Init and
  // TearDown rely on that.
  void ForgetPages() {
    for (HPROPSHEETPAGE page : g_host.handles) DestroyPropertySheetPage(page);
    g_host.handles.clear();
  }
  // Runs INIT of a sheet function with the recording host; the record, or
  // null when INIT failed.
  Udc_Session* Init(LONG(WINAPI* sheets)(PPROPSHEETUI_INFO, LPARAM), void* header) {
    // Has to come before the reset on the next line, which would drop the handles without
    // destroying their pages.
    ForgetPages();
    g_host = {};
    info_ = {};
    info_.cbSize = sizeof info_;
    info_.Reason = PROPSHEETUI_REASON_INIT;
    info_.pfnComPropSheet = RecordingHost;
    info_.lParamInit = reinterpret_cast<LPARAM>(header);
    if (sheets(&info_, 0) != 1) return nullptr;
    // INIT leaves the address of its record in UserData. The tests read the record through it, and
    // the later reasons find it there again.
    return reinterpret_cast<Udc_Session*>(info_.UserData);
  }
  // Passes the same info_ that Init filled, with only the reason changed. It needs a successful
  // Init first, since UserData is how the sheet function gets its record back.
  LONG Reason(LONG(WINAPI* sheets)(PPROPSHEETUI_INFO, LPARAM), WORD reason, LPARAM lParam = 0) {
    info_.Reason = reason;
    return sheets(&info_, lParam);
  }
  DOCUMENTPROPERTYHEADER DocumentHeader(DEVMODEW* in, DEVMODEW* out, DWORD mode) {
    return {sizeof(DOCUMENTPROPERTYHEADER), 0, printer(), name(), in, out, 0, mode};
  }
  // Sets the switch for each of the three access levels; the tests use "on", "off" and "only". The
  // blanks belong to the searched text, and they also keep the first row from matching the two
  // longer names.
  void UseMyTab(const std::string& admin, const std::string& user, const std::string& client) {
    std::string source = uicore_test::ModelSource();
    uicore_test::Replace(&source, "row MyTab_Open                     on",
                         "row MyTab_Open                     " + admin);
    uicore_test::Replace(&source, "row MyTab_Open_User                on",
                         "row MyTab_Open_User                " + user);
    uicore_test::Replace(&source, "row MyTab_Open_Client              on",
                         "row MyTab_Open_Client              " + client);
    UseModel(source);
  }

  PROPSHEETUI_INFO info_ = {};
};

TEST_F(PropertySheetsTest, document_sheet_record_carries_its_marks_and_a_broken_one_is_refused) {
  Load();
  // With no DEVMODE given in either direction, the sheet opens with the printer's own settings.
  DOCUMENTPROPERTYHEADER header = DocumentHeader(nullptr, nullptr, DM_COPY);
  Udc_Session* session = Init(core().DocumentPropertySheets, &header);
  ASSERT_NE(session, nullptr);
  // The record holds its own address twice, and its size. These are the marks that the later
  // reasons check before they trust the pointer in UserData.
  EXPECT_EQ(session->Self, session);
  EXPECT_EQ(session->SelfEnd, session);
  EXPECT_EQ(session->Size, sizeof(Udc_Session));
  EXPECT_EQ(session->LayoutWord, UDC_LAYOUT_DOCUMENT);
  EXPECT_EQ(session->SheetMode, UDC_MODE_DOCUMENT);
  EXPECT_EQ(session->OptionTableStatus, static_cast<DWORD>(UDC_OPTION_TABLES_COMPLETE));
  // PageCount covers exactly the pages that the host accepted.
  EXPECT_EQ(g_host.pages, session->PageCount);
  EXPECT_EQ(std::u16string(session->HelpFileName), u"QUARTEN_.HLP");
  // The work record is the printer's settings, its copy as the sheet opened.
  EXPECT_EQ(std::memcmp(session->Work, session->Initial, sizeof(Udc_WorkDevMode)), 0);
  EXPECT_EQ(ChecksumOf(session->Work->DevMode.oemPrivate),
            session->Work->DevMode.oemPrivate.dwChecksum);

  PROPSHEETUI_INFO_HEADER title = {};
  title.cbSize = sizeof title;
  EXPECT_EQ(Reason(core().DocumentPropertySheets, PROPSHEETUI_REASON_GET_INFO_HEADER,
                   reinterpret_cast<LPARAM>(&title)),
            1);
  // The flags ask the common UI for a dialog without an Apply button and with the word Properties
  // in its title.
  EXPECT_EQ(title.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  EXPECT_EQ(title.IconID, 64062u);

  // A record whose marks do not hold is refused by every later reason.
  session->Size -= 1;
  SETRESULT_INFO result = {sizeof result, 0, nullptr, CPSUI_OK};
  EXPECT_EQ(Reason(core().DocumentPropertySheets, PROPSHEETUI_REASON_SET_RESULT,
                   reinterpret_cast<LPARAM>(&result)),
            -1);
  // A refused DESTROY must leave the record standing. The two lines after this depend on it: they
  // repair the size in that same record and then destroy it properly.
  EXPECT_EQ(Reason(core().DocumentPropertySheets, PROPSHEETUI_REASON_DESTROY), -1);
  session->Size += 1;
  EXPECT_EQ(Reason(core().DocumentPropertySheets, PROPSHEETUI_REASON_DESTROY), 1);
}

TEST_F(PropertySheetsTest, opening_the_document_sheet_again_and_again_leaves_no_icon_behind) {
  Load();
  DOCUMENTPROPERTYHEADER header = DocumentHeader(nullptr, nullptr, DM_COPY);
  // An assertion inside a lambda ends only that call, not the whole test.
  auto open = [&] {
    Udc_Session* session = Init(core().DocumentPropertySheets, &header);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->Pages[0].TemplateId, 800);  // My Tab, with its own icon
    EXPECT_EQ(Reason(core().DocumentPropertySheets, PROPSHEETUI_REASON_DESTROY), 1);
    ForgetPages();
  };
  // One opening comes before the count, so that an icon loaded once and kept is not taken for one
  // left behind by each opening.
  open();
  const int icons = Plat_GetIconCount();
  for (int i = 0; i < 100; ++i) open();
  EXPECT_EQ(Plat_GetIconCount(), icons);
}

TEST_F(PropertySheetsTest, pages_follow_the_my_tab_switch_of_the_printers_access_level) {
  // One of the three switches decides by access level: admin for an administrator, user without
  // that right, client for a connection. In each row the deciding switch differs from the other
  // two, so reading the wrong one fails. For example, only/off/on with User follows "off" and
  // gives the seven standard pages.
  struct Case {
    const char* admin;
    const char* user;
    const char* client;
    enum { Administrator, User, Connection } access;
    std::vector<int> pages;
  };
  const std::vector<int> standard = {200, 201, 202, 203, 204, 205, 206};
  // My Tab is added in front of the standard pages, which is where the checks of page 0 look for
  // it.
  std::vector<int> withMyTab = {800};
  withMyTab.insert(withMyTab.end(), standard.begin(), standard.end());
  const Case cases[] = {
      {"on", "off", "off", Case::Administrator, withMyTab},
      {"off", "on", "on", Case::Administrator, standard},
      {"on", "only", "on", Case::User, {800}},
      {"only", "off", "on", Case::User, standard},
      {"off", "off", "on", Case::Connection, withMyTab},
      {"on", "on", "off", Case::Connection, standard},
      {"on", "on", "only", Case::Connection, {800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.admin) + "/" + c.user + "/" + c.client + " access " +
                 std::to_string(c.access));
    UseMyTab(c.admin, c.user, c.client);
    // Takes back the denied right of an earlier row, which would otherwise turn an administrator
    // row into a user row.
    Plat_ResetSpoolerControls();
    if (c.access == Case::User)
      Plat_SetPrinterAccessDenied(uicore_test::kPrinter, PRINTER_ACCESS_ADMINISTER);
    // A printer with a key here is a local one, and without it the printer counts as a connection.
    // The key is therefore removed or created to suit each row.
    const std::u16string key =
        std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Printers\\") +
        uicore_test::kPrinter;
    if (c.access == Case::Connection) {
      // The result is not checked, because the key may already be missing after an earlier
      // connection row.
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    } else {
      HKEY created = nullptr;
      // Opens the key if it is already there, so it makes no difference which row ran before.
      ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &created, nullptr),
                ERROR_SUCCESS);
      RegCloseKey(created);
    }
    Load();
    DOCUMENTPROPERTYHEADER header = DocumentHeader(nullptr, nullptr, DM_COPY);
    Udc_Session* session = Init(core().DocumentPropertySheets, &header);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(PageIds(session), c.pages);
    // Both marks are derived from the expected list: My Tab is shown when page 800 leads it, and
    // it stands alone when the list has one entry.
    EXPECT_EQ(session->PageState.bMyTabShown != 0, c.pages[0] == 800);
    EXPECT_EQ(session->PageState.bMyTabOnly != 0, c.pages.size() == 1);
    for (int i = 0; i < session->PageCount; ++i)
      EXPECT_EQ(session->Pages[i].Flags & (UDC_PAGE_HAS_HELP | UDC_PAGE_USE_INSTANCE),
                static_cast<DWORD>(UDC_PAGE_HAS_HELP | UDC_PAGE_USE_INSTANCE));
    EXPECT_EQ(Reason(core().DocumentPropertySheets, PROPSHEETUI_REASON_DESTROY), 1);
    // The module has to go before the next round, which writes another model and loads it afresh.
    Unload();
  }
}

TEST_F(PropertySheetsTest, page_titles_come_from_the_models_display_texts_cut_to_47) {
  std::string source = uicore_test::ModelSource();
  // Sixty letters, 13 more than a title keeps, so the cut is certain to be reached.
  const std::string sixty(60, 'B');
  uicore_test::Replace(&source, "entry Prop_Basic text \"Basics\"",
                       "entry Prop_Basic text \"" + sixty + "\"");
  UseModel(source);
  Load();
  DOCUMENTPROPERTYHEADER header = DocumentHeader(nullptr, nullptr, DM_COPY);
  Udc_Session* session = Init(core().DocumentPropertySheets, &header);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(session->Pages[0].TemplateId, 800);
  // My Tab takes index 0, so the renamed Basics page is at index 1. The page after it shows that a
  // short text stays whole.
  EXPECT_EQ(std::u16string(session->Pages[1].Title), std::u16string(47, u'B'));
  EXPECT_EQ(std::u16string(session->Pages[2].Title), u"Layout");
  EXPECT_EQ(Reason(core().DocumentPropertySheets, PROPSHEETUI_REASON_DESTROY), 1);

  // The device sheet: its two pages, titled too.
  DEVICEPROPERTYHEADER device = {sizeof device, 0, printer(), name()};
  // Init starts from a cleared info_ and gives up the pages of the document sheet, whose record
  // was destroyed just above.
  session = Init(core().DevicePropertySheets, &device);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(PageIds(session), (std::vector<int>{207, 208}));
  EXPECT_EQ(session->LayoutWord, UDC_LAYOUT_DEVICE);
  EXPECT_EQ(session->SheetMode, UDC_MODE_PRINTER);
  // Only the presence of a title is checked; its text is left to the model.
  EXPECT_NE(session->Pages[0].Title[0], 0);
  EXPECT_EQ(Reason(core().DevicePropertySheets, PROPSHEETUI_REASON_DESTROY), 1);
}

TEST_F(PropertySheetsTest, a_page_the_host_refuses_fails_the_opening) {
  Load();
  DOCUMENTPROPERTYHEADER header = DocumentHeader(nullptr, nullptr, DM_COPY);
  g_host = {};
  g_host.refuse = true;
  PROPSHEETUI_INFO info = {};
  info.cbSize = sizeof info;
  info.Reason = PROPSHEETUI_REASON_INIT;
  // Refuses each page by answering 0, after destroying it, since a page handed over belongs to the
  // host. Having no captures, the lambda converts to the plain function pointer the record needs.
  info.pfnComPropSheet = [](HANDLE, UINT, LPARAM page, LPARAM) -> LONG_PTR {
    DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(page));
    return 0;
  };
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  EXPECT_EQ(core().DocumentPropertySheets(&info, 0), -1);
  // A failed opening must leave no address behind, or a later reason could be given a record that
  // is no longer there.
  EXPECT_EQ(info.UserData, 0u);
}

// What the user does in the headless sheet: set the copies, then OK or
// Cancel.
struct Script {
  // The first three fields steer or track the handler, and the rest bring back what it found. Zero
  // copies means leave the setting alone. mayChange starts at 2, which is neither of the values 0
  // and 1 that the tests expect, so a session that was never reached is noticed.
  bool ok = true;
  int copies = 0;
  int idles = 0;
  int pagesSeen = 0;
  int pagesPictured = 0;
  DWORD mayChange = 2;
};

// A picture of the sheet with its current page in front. With
// QUARTEN_KEEP_PICTURES naming a folder it is also written there as
// <sheet title>-<page>.png, to look at.
bool PictureSheet(HWND sheet, int page) {
  HBITMAP client = Plat_CaptureWindow(sheet);
  if (!client) return false;
  BITMAP bm{};
  // A picture counts as drawn when the captured bitmap has an area; its content is not examined.
  const bool drawn = GetObjectW(client, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0;
  // Stays true when no folder is named, so that writing a file can fail the picture only where one
  // was asked for.
  bool kept = true;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); drawn && keep && *keep) {
    WCHAR title[256] = {};
    GetWindowTextW(sheet, title, 256);
    std::string name;
    // Makes a file name from the title. ASCII letters and digits stay, and a run of other
    // characters becomes one dash, or nothing at the start: "Office MFP: Basics" gives
    // "Office-MFP-Basics". The range test comes first because isalnum is defined only for values
    // that fit an unsigned char.
    for (const WCHAR* c = title; *c; ++c)
      if (*c < 0x80 && std::isalnum(static_cast<int>(*c)))
        name += static_cast<char>(*c);
      else if (!name.empty() && name.back() != '-')
        name += '-';
    // The framed picture is a second bitmap, so it is deleted apart from the captured one.
    HBITMAP framed = Uishot_Frame(client, title, true);
    std::string error;
    kept = framed &&
           Uishot_WritePng(
               framed, std::string(keep) + "/" + name + "-" + std::to_string(page) + ".png", error);
    if (framed) DeleteObject(framed);
  }
  DeleteObject(client);
  return drawn && kept;
}

// Plays the user from the idle handler while the modal sheet is running. The first call walks
// through the tabs, makes the change and presses the button, and later calls do nothing. Its
// findings go back through the Script.
BOOL ActAsUser(HWND sheet, void* user) {
  auto* script = static_cast<Script*>(user);
  // The sheet can fall idle again before it closes. A second walk would count the pages twice.
  if (script->idles++ > 0) return FALSE;
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    // Selecting a tab brings its page window into being. A page is counted only when its context
    // leads back to the sheet's session.
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (page && Ui_GetSession(Ui_GetPageContext(page))) ++script->pagesSeen;
    if (PictureSheet(sheet, i)) ++script->pagesPictured;
  }
  // After the walk the last tab is current, and its context is used to reach the session and the
  // settings.
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  const void* context = Ui_GetPageContext(page);
  if (Udc_Session* session = Ui_GetSession(context)) script->mayChange = session->MayChange;
  // The copies are written straight into the settings the pages work on, not typed into a control,
  // so the test does not depend on the layout of a page.
  if (script->copies)
    if (OEMDEV* settings = Ui_GetPrivateDevMode(context))
      settings->nCopies = static_cast<WORD>(script->copies);
  SendMessageW(sheet, PSM_PRESSBUTTON, script->ok ? PSBTN_OK : PSBTN_CANCEL, 0);
  return TRUE;
}

TEST_F(PropertySheetsTest, ok_hands_back_the_sheets_settings_and_cancel_changes_nothing) {
  Load();
  const auto stored = DriverDefault();
  // The starting value has to differ from the 3 that the script sets, or the change would not be
  // visible.
  ASSERT_EQ(stored->oemPrivate.nCopies, 1);

  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    auto out = std::make_unique<DMode_DriverDevMode>();
    // Filled with a pattern, so that a write to the caller's buffer on Cancel would show up
    // against the saved copy.
    std::memset(out.get(), 0x5A, sizeof *out);
    const auto before = std::make_unique<DMode_DriverDevMode>(*out);
    Script script;
    script.ok = ok;
    script.copies = 3;
    Plat_SetDialogIdleHandler(ActAsUser, &script);
    const LONG answer = core().DocumentProperties(nullptr, printer(), name(), &out->dmPublic,
                                                  &stored->dmPublic, DM_PROMPT | DM_COPY);
    // The handler holds a pointer to the local script, so it is taken away as soon as the sheet
    // has closed.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_EQ(script.pagesSeen, 8);  // My Tab and the seven standard pages
    EXPECT_EQ(script.pagesPictured, 8);
    if (!ok) {
      EXPECT_EQ(answer, CPSUI_CANCEL);
      EXPECT_EQ(std::memcmp(out.get(), before.get(), sizeof *out), 0);
      continue;
    }
    EXPECT_EQ(answer, CPSUI_OK);
    // What the same sheet hands back when the user changes nothing (the
    // pages derive their fields on leaving), with the copies the script set
    // and the checksum over them; nothing else moved.
    EXPECT_EQ(out->oemPrivate.nCopies, 3);
    EXPECT_EQ(out->oemPrivate.dwChecksum, ChecksumOf(out->oemPrivate));
    auto expected = std::make_unique<DMode_DriverDevMode>();
    // A second run with copies left at 0 presses OK without a change, giving the settings the
    // pages produce by themselves. Comparing with those, instead of with the stored DEVMODE,
    // leaves out what the pages derive on their own.
    Script untouched;
    untouched.ok = true;
    Plat_SetDialogIdleHandler(ActAsUser, &untouched);
    ASSERT_EQ(core().DocumentProperties(nullptr, printer(), name(), &expected->dmPublic,
                                        &stored->dmPublic, DM_PROMPT | DM_COPY),
              CPSUI_OK);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_EQ(expected->oemPrivate.nCopies, 1);
    expected->oemPrivate.nCopies = 3;
    // The printer handle is taken over from the result, so that it plays no part in the
    // comparison.
    expected->oemPrivate.hPrinter = out->oemPrivate.hPrinter;
    expected->dmPublic.dmCopies = out->dmPublic.dmCopies;
    // Has to follow the changes to the private part, since the checksum is computed from its
    // content.
    DMode_StoreChecksum(&expected->oemPrivate);
    EXPECT_EQ(std::memcmp(&expected->oemPrivate, &out->oemPrivate, sizeof(OEMDEV)), 0);

    EXPECT_EQ(out->dwSignature, stored->dwSignature);
  }
}

TEST_F(PropertySheetsTest, printer_properties_probe_the_right_without_writing_printer_data) {
  Load();
  for (const bool admin : {true, false}) {
    SCOPED_TRACE(admin ? "administrator" : "user");
    // Clears the denial first, so that the administrator round has the right and only the user
    // round loses it.
    Plat_ResetSpoolerControls();
    if (!admin) Plat_SetPrinterAccessDenied(uicore_test::kPrinter, PRINTER_ACCESS_ADMINISTER);
    Script script;
    script.ok = false;
    Plat_SetDialogIdleHandler(ActAsUser, &script);
    // The script presses Cancel, which PrinterProperties reports as FALSE. The pages seen and the
    // right are what this test is after.
    EXPECT_FALSE(core().PrinterProperties(nullptr, printer()));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    // The two pages of the device sheet, 207 and 208.
    EXPECT_EQ(script.pagesSeen, 2);
    EXPECT_EQ(script.mayChange, admin ? 1u : 0u);
    std::vector<BYTE> bytes;
    // No value of this name may be left in the printer's data, whether or not the right was
    // granted.
    EXPECT_FALSE(ReadData(u"Permission", &bytes));
  }
}

}  // namespace

namespace {

TEST(OptionTables, a_full_item_table_shows_its_overflow_box) {
  quarten_test::SheetSession sheet;
  sheet->PageCount = 1;
  // Called directly on a session made by the test tool, with one page and without the driver
  // module or a printer.
  ASSERT_EQ(Udc_InitOptItemTables(sheet.get()), 1);
  // The two calls differ only in the last argument: 100 is still accepted, while 101 goes past the
  // end, is refused and leaves the status at 1.
  EXPECT_TRUE(Udc_AddOptItem(sheet.get(), 1, MAKEINTRESOURCEW(64734), 64000, 100));
  EXPECT_FALSE(Udc_AddOptItem(sheet.get(), 1, MAKEINTRESOURCEW(64734), 64000, 101));
  EXPECT_EQ(sheet->OptionTableStatus, 1u);
  Plat_ClearMessageBoxes();
  // The answer is queued before the box opens, because no user is there to press OK. Clearing the
  // earlier boxes makes this one number 0.
  Plat_PushMessageBoxAnswer(IDOK);
  Udc_ReportOptionTableError(sheet.get());
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(std::u16string(box.caption), u"TreeViewMakeError");
  EXPECT_EQ(std::u16string(box.text), u"ItemTable OverFlow!!\n( 2 )");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_SETFOREGROUND | MB_ICONERROR));
  EXPECT_EQ(Plat_GetBeepCount(), 1);
  // The heap behind the option tables is released by the test itself once the box has been
  // checked.
  HeapDestroy(sheet->OptionHeap);
}

}  // namespace
